// The goods-receipt picker TF_Cgrk_Add ("增加商品(商品入库)"): the kit's
// picker of a second-step document (documents/steppicker.h) over the open
// lines of the audited purchase receipts of the document's warehouse and
// supplier, with "整单入库".
#pragma once

#include "documents/steppicker.h"

class TF_Cgrk_Add : public documents::StepPicker {
    Q_OBJECT
public:
    explicit TF_Cgrk_Add(QWidget* parent = nullptr);
};

extern TF_Cgrk_Add* F_Cgrk_Add;
