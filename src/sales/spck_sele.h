// The line dialog of the goods issue, TF_Spck_Sele ("商品信息(商品出库)"):
// the kit's line dialog of a second-step document (documents/stepeditor.h)
// over outstanding sales lines; the stock shown is the issuing warehouse's.
#pragma once

#include "documents/stepeditor.h"

class TF_Spck_Sele : public documents::StepLineEditor {
    Q_OBJECT
public:
    explicit TF_Spck_Sele(QWidget* parent = nullptr);
};

extern TF_Spck_Sele* F_Spck_Sele;
