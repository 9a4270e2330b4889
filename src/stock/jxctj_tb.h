// Re-pricing the outbound ledger rows from a date with the average cost
// valid at each ("出库成本价同步"), opened by the movement ledger's price check.
#pragma once

#include "forms/tooldialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;

class TF_Jxctj_Tb : public forms::ToolDialogBase {
    Q_OBJECT
public:
    explicit TF_Jxctj_Tb(QWidget* parent = nullptr);
    QComboBox* comCk = nullptr;
    QDateEdit* tdate1 = nullptr;
    QCheckBox* chkJg = nullptr;
    void btnSaveClick();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnSaveClick(); }
};

extern TF_Jxctj_Tb* F_Jxctj_Tb;
