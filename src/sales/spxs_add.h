// The goods pickers of the sales document: TF_Spxs_Add ("增加商品(商品销售)")
// and the gift picker TF_Spxs_Add2 ("增加商品(商品赠送)"), the kit's sales
// picker family.
#pragma once

#include "sales/salepicker.h"

class TF_Spxs_Add : public documents::SaleGoodsPicker {
    Q_OBJECT
public:
    explicit TF_Spxs_Add(QWidget* parent = nullptr);
};

class TF_Spxs_Add2 : public documents::SaleGoodsPicker {
    Q_OBJECT
public:
    explicit TF_Spxs_Add2(QWidget* parent = nullptr);
};

extern TF_Spxs_Add* F_Spxs_Add;
extern TF_Spxs_Add2* F_Spxs_Add2;
