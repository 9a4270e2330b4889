// The line-entry dialogs of the purchase documents: receipt TF_Cgjh_Sele
// ("商品信息(采购进货)"), order TF_Cgd_Sele ("商品信息(采购计划单)") and return
// TF_Cgth_Sele ("商品信息(采购退货)"), members of the kit's line editor.
#pragma once

#include "documents/lineeditor.h"

class TF_Cgjh_Sele : public documents::LineEditor {
    Q_OBJECT
public:
    explicit TF_Cgjh_Sele(QWidget* parent = nullptr);
};

class TF_Cgd_Sele : public documents::LineEditor {
    Q_OBJECT
public:
    explicit TF_Cgd_Sele(QWidget* parent = nullptr);
};

class TF_Cgth_Sele : public documents::LineEditor {
    Q_OBJECT
public:
    explicit TF_Cgth_Sele(QWidget* parent = nullptr);
};

extern TF_Cgjh_Sele* F_Cgjh_Sele;
extern TF_Cgd_Sele* F_Cgd_Sele;
extern TF_Cgth_Sele* F_Cgth_Sele;
