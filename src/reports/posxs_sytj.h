// The cashier statistics ("收银员收银统计") over a span given to the second:
// every line the paid tickets sold ("明细表"), or per cashier what was due
// and taken with the chosen cashier's tickets ("汇总表").
#pragma once

#include "forms/queryform.h"
#include "services/reports/posstats.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QTimeEdit;

class TF_Posxs_Sytj : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Sytj(QWidget* parent = nullptr);

    Period period;
    QTimeEdit* time1 = nullptr;
    QTimeEdit* time2 = nullptr;
    QComboBox* comSyy = nullptr;
    QRadioButton* rMxb = nullptr;  // 明细表
    QRadioButton* rHzb = nullptr;  // 汇总表
    QStackedWidget* panels = nullptr;
    forms::QueryView* qLines = nullptr;
    forms::QueryView* qCashiers = nullptr;
    QLabel* lblCashier = nullptr;
    forms::QueryView* qTickets = nullptr;
    QPushButton* btnPrint = nullptr;

    void btnSearchClick();
    void btnViewClick();
    void btnPrintClick();
    void btnExportClick();
    void refreshTickets();
    reports::PosCashierFilter cashierFilter() const;

protected:
    void onActivate() override;

private:
    bool m_activating = false;
};

extern TF_Posxs_Sytj* F_Posxs_Sytj;
