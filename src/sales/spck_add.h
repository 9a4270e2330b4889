// The goods-issue picker TF_Spck_Add ("增加商品(商品出库)"): the kit's picker
// of a second-step document (documents/steppicker.h) over the outstanding
// lines of the customer's audited sales in the document's warehouse, with
// "整单出库".
#pragma once

#include "documents/steppicker.h"

class TF_Spck_Add : public documents::StepPicker {
    Q_OBJECT
public:
    explicit TF_Spck_Add(QWidget* parent = nullptr);
};

extern TF_Spck_Add* F_Spck_Add;
