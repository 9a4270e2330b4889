// The financial statements ("财务报表管理"): the open receivables and
// payables per partner with the partner's entries, the operating statement
// with the entries behind a row, the balance sheet of a day, and the income
// and expense pies and the monthly profit and expense charts.
#pragma once

#include "forms/queryform.h"
#include "reports/statscommon.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace ui {
class SeriesChart;
}

class TF_Cwbb : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Cwbb(QWidget* parent = nullptr);

    QTabWidget* cxPageControl1 = nullptr;
    // 应收应付表
    QLineEdit* tkey = nullptr;
    forms::QueryView* Q_Wldw = nullptr;
    QLabel* lblPartner = nullptr;
    Period period1;
    QComboBox* comFilter = nullptr;
    forms::QueryView* Q_Wlmx = nullptr;
    // 经营情况表
    Period period2;
    forms::QueryView* Q_Jyqk = nullptr;
    forms::QueryView* Q_Jymx = nullptr;
    // 资产负债表
    QDateEdit* tdate3 = nullptr;
    QLabel* lblDay = nullptr;
    forms::QueryView* Q_Zcfz = nullptr;
    // 财务图表
    QListWidget* lstCharts = nullptr;
    ui::SeriesChart* chart = nullptr;
    QWidget* pnlMonths = nullptr;
    reports_ui::MonthRange months;
    QRadioButton* rBar = nullptr;
    QRadioButton* rLine = nullptr;

    void searchPartners();
    void searchEntries();
    void searchStatement();
    void showStatementEntries();
    void searchBalanceSheet();
    // The chart of the list's entry (0..3).
    void showChart(int entry);
    void searchMonths();
    void btnPrintClick();
    void btnPrintDetailClick();
    void btnExportClick();

protected:
    void onActivate() override;
    void done(int r) override;

private:
    void tabChanged(int tab);
    void drawMonths();
    bool m_activating = false;
    db::ResultSet m_monthRows;
};

extern TF_Cwbb* F_Cwbb;
