// The stock check ("库存核对"): the goods items and warehouses whose stock
// differs from the latest ledger balance, with the way to the ledger
// recalculation ("重新计算") and the synchronisation ("库存同步").
#pragma once

#include "forms/queryform.h"

class QComboBox;
class QLineEdit;

class TF_kccx_Hd : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_kccx_Hd(QWidget* parent = nullptr);

    QLineEdit* tKey = nullptr;
    QComboBox* comCk = nullptr;
    QPushButton *btnSearch1 = nullptr, *btnKchd = nullptr, *btn_Cxjs = nullptr, *btn_Export = nullptr;
    forms::QueryView* list = nullptr;

    void btnSearch1Click();
    void btnKchdClick();
    void btn_CxjsClick();

protected:
    void onActivate() override;

private:
    bool m_filling = false;
};

extern TF_kccx_Hd* F_kccx_Hd;
