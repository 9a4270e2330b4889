// The line dialog of the goods receipt, TF_Cgrk_Sele ("商品信息(商品入库)"):
// the kit's line dialog of a second-step document (documents/stepeditor.h)
// over open purchase-receipt lines.
#pragma once

#include "documents/stepeditor.h"

class TF_Cgrk_Sele : public documents::StepLineEditor {
    Q_OBJECT
public:
    explicit TF_Cgrk_Sele(QWidget* parent = nullptr);
};

extern TF_Cgrk_Sele* F_Cgrk_Sele;
