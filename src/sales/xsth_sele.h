// The line editor of the customer return: TF_Xsth_Sele ("商品信息(销售退货)"),
// the sales editor family in its return role. It edits a line of the return
// being entered, a line of a pending return, a new staged line of the
// return picker or a staged line; the price level button opens TF_Price.
#pragma once

#include "sales/salelineeditor.h"

class TF_Xsth_Sele : public documents::SaleLineEditor {
    Q_OBJECT
public:
    explicit TF_Xsth_Sele(QWidget* parent = nullptr);
};

extern TF_Xsth_Sele* F_Xsth_Sele;
