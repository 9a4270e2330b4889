// The expiry query ("药品过期查询"): batches expired or expiring within a
// number of days, per warehouse.
#pragma once

#include "forms/queryform.h"

class QComboBox;
class QLineEdit;

class TF_Bzqcx : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Bzqcx(QWidget* parent = nullptr);
    QLineEdit* tKey = nullptr;
    QComboBox* comCk = nullptr;
    QLineEdit* tDays = nullptr;
    QPushButton *btnSearch = nullptr, *btnTx = nullptr, *btnPrin = nullptr, *btnExport = nullptr;
    forms::QueryView* list = nullptr;

    void btnSearchClick();
    void btnTxClick();
    void btnPrinClick();

protected:
    void onActivate() override;
};

extern TF_Bzqcx* F_Bzqcx;
