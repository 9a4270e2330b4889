// The goods picker of the purchase plan, TF_Cgplan_Add ("增加商品(采购计划)"):
// the kit's picker over the goods in use; "只显示当前供货商的商品信息" lists
// the goods on the supplier's audited plans.
#pragma once

#include "documents/goodspicker.h"

class TF_Cgplan_Add : public documents::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Cgplan_Add(QWidget* parent = nullptr);
};

extern TF_Cgplan_Add* F_Cgplan_Add;
