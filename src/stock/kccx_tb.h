// The synchronisation of stock and ledger ("库存同步") for the rows of the
// stock check.
#pragma once

#include "forms/tooldialog.h"
#include "services/stock/stockcheck.h"

class QComboBox;

class TF_Kccx_Tb : public forms::ToolDialogBase {
    Q_OBJECT
public:
    explicit TF_Kccx_Tb(QWidget* parent = nullptr);
    QComboBox* comKctb = nullptr;

    // Shows the dialog for the check list of `filter`.
    static int Run(QWidget* parent, const stock::CheckFilter& filter);
    void btnSaveClick();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnSaveClick(); }

private:
    stock::CheckFilter m_filter;
};

extern TF_Kccx_Tb* F_Kccx_Tb;
