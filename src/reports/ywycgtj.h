// The salesman purchase statistics ("业务员采购统计"): a purchaser's audited
// receipts and returns with their lines, his ledger lines and goods.
// Opened from the staff window with a staff code, it stands on that
// purchaser.
#pragma once

#include "forms/formregistry.h"
#include "forms/queryform.h"
#include "services/reports/purchasestats.h"

class QComboBox;
class QLabel;
class QTabWidget;

class TF_Ywycgtj : public forms::QueryFormBase, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Ywycgtj(QWidget* parent = nullptr);
    Period period;
    QComboBox* comUser = nullptr;
    QTabWidget* cxPage = nullptr;
    forms::QueryView* documents = nullptr;  // Q_Ywytj, cxGrid1
    QLabel* lblDoc = nullptr;
    forms::QueryView* docLines = nullptr;  // Q_Ywytj1, cxGrid11
    forms::QueryView* lines = nullptr;     // Q_Ywytj2, cxGrid2
    forms::QueryView* summary = nullptr;   // Q_GHZ, cxGrid3
    QPushButton* btn_Prin = nullptr;

    // The dialog's criteria (kept until the next showing).
    reports::PurchaseFilter criteria;

    void setFormArgs(const forms::FormArgs& args) override;
    void btnSearch1Click();
    void btn_Search1Click();
    void btn_ChaKanClick();
    void btn_PrinClick();
    reports::PurchaseFilter filter() const;

protected:
    void onActivate() override;

private:
    void refreshLines();
    bool m_activating = false;
    QString m_staffCode;
};

extern TF_Ywycgtj* F_Ywycgtj;
