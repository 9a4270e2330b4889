// The goods picker of the customer return: TF_Xsth_Add ("增加商品(销售退货)"),
// the sales picker family in its return role. Goods are added one by one
// through the return line editor (TF_Xsth_Sele) into the operator's staged
// lines, or as one unit by a double click under cs_tmzdsc; "确定(F5)" puts
// them on the return being entered or on the pending return.
#pragma once

#include "sales/salepicker.h"

class TF_Xsth_Add : public documents::SaleGoodsPicker {
    Q_OBJECT
public:
    explicit TF_Xsth_Add(QWidget* parent = nullptr);
};

extern TF_Xsth_Add* F_Xsth_Add;
