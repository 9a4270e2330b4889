// The till's commission window ("POS销售提成"): the commission summary of a
// period for one or every salesperson and category.
#pragma once

#include "forms/queryform.h"
#include "services/reports/commission.h"

class QComboBox;

class TF_Posxs_Tc : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Tc(QWidget* parent = nullptr);
    Period period;
    QComboBox* comYwy = nullptr;
    QComboBox* comLb = nullptr;
    forms::QueryView* qSummary = nullptr;  // Q_Xstj5, cxGrid4

    void btnSearchClick();
    reports::CommissionArgs commissionArgs() const;

protected:
    void onActivate() override;
};

extern TF_Posxs_Tc* F_Posxs_Tc;
