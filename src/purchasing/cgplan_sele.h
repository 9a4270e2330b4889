// The line editor of the purchase plan, TF_Cgplan_Sele ("商品信息(采购计划)"):
// the kit's line editor without lot and expiry, with the goods' lines on
// audited plans ("该商品采购计划记录") and the supplier's quotations.
#pragma once

#include "documents/lineeditor.h"

class TF_Cgplan_Sele : public documents::LineEditor {
    Q_OBJECT
public:
    explicit TF_Cgplan_Sele(QWidget* parent = nullptr);
};

extern TF_Cgplan_Sele* F_Cgplan_Sele;
