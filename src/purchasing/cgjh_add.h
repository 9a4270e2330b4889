// The goods pickers of the purchase documents: receipt TF_Cgjh_Add
// ("增加商品(采购进货)"), order TF_Cgd_Add ("增加商品(采购计划单)") and return
// TF_Cgth_Add ("增加商品(采购退货)"), members of the kit's picker family.
#pragma once

#include "documents/goodspicker.h"

class TF_Cgjh_Add : public documents::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Cgjh_Add(QWidget* parent = nullptr);
};

class TF_Cgd_Add : public documents::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Cgd_Add(QWidget* parent = nullptr);
};

class TF_Cgth_Add : public documents::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Cgth_Add(QWidget* parent = nullptr);
};

extern TF_Cgjh_Add* F_Cgjh_Add;
extern TF_Cgd_Add* F_Cgd_Add;
extern TF_Cgth_Add* F_Cgth_Add;
