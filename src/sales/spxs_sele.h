// The line editors of the sales document: TF_Spxs_Sele ("商品信息(商品销售)")
// for sold lines and TF_Spxs_Sele2 (the same caption) for gift lines, the
// kit's sales editor family. Opened by the sales window (a line of the
// entry, a line of a pending document, a restricted or prescription goods
// scanned) and by its pickers (a new staged row, a staged row); the buyer's
// registration is remembered on the sales window for its next lines.
#pragma once

#include "sales/salelineeditor.h"

class TF_Spxs_Sele : public documents::SaleLineEditor {
    Q_OBJECT
public:
    explicit TF_Spxs_Sele(QWidget* parent = nullptr);
};

class TF_Spxs_Sele2 : public documents::SaleLineEditor {
    Q_OBJECT
public:
    explicit TF_Spxs_Sele2(QWidget* parent = nullptr);
};

// The sales window's remembered registration (a spare one while the window
// is not open).
documents::RememberedRegistration* SaleRemembered();

extern TF_Spxs_Sele* F_Spxs_Sele;
extern TF_Spxs_Sele2* F_Spxs_Sele2;
