// The salesman sales statistics ("业务员销售统计"): the posted sales and
// returns of a salesperson with their ledger rows, the goods sold in total
// and line by line (first page), and the salespeople's commission (second
// page, summary or detail). Opened from the staff window with a staff code,
// it stands on that salesperson.
#pragma once

#include "forms/formregistry.h"
#include "forms/queryform.h"
#include "reports/spxstj_cx.h"
#include "services/reports/commission.h"
#include "services/reports/salesstats.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

// The commission summary grid and its columns, shared with the till's
// commission window.
QVector<forms::QueryFormBase::Column> CommissionSummaryColumns();

class TF_Ywyxstj : public forms::QueryFormBase, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Ywyxstj(QWidget* parent = nullptr);

    QTabWidget* cxPageControl1 = nullptr;  // cxTab1, cxTab2
    QTabWidget* cxPageControl2 = nullptr;  // cxTab21 .. cxTab23

    // First page.
    Period period1;
    QComboBox* comYwy = nullptr;
    QLabel* lblKey = nullptr;
    QLineEdit* tkey = nullptr;
    QLabel* lblFilter = nullptr;
    forms::QueryView* qDocs = nullptr;     // Q_Xstj, cxGrid1
    QLabel* lblDoc = nullptr;
    forms::QueryView* qDocRows = nullptr;  // Q_Xstj1, cxGrid11
    forms::QueryView* qGoods = nullptr;    // Q_Xstj2, cxGrid2
    QLabel* lblGoods = nullptr;
    forms::QueryView* qGoodsRows = nullptr;  // Q_Xstj3, cxGrid21
    forms::QueryView* qDetail = nullptr;     // Q_Xstj4, cxGrid3
    QPushButton *btnFilter = nullptr, *btnPrint1 = nullptr;

    // Second page.
    Period period2;
    QComboBox* comYwy2 = nullptr;
    QComboBox* comLb = nullptr;
    QRadioButton* rHzb = nullptr;
    QRadioButton* rMxb = nullptr;
    QCheckBox* chkGift = nullptr;
    QStackedWidget* commissionViews = nullptr;
    forms::QueryView* qSummary = nullptr;  // Q_Xstj5, cxGrid4
    forms::QueryView* qLines = nullptr;    // Q_Ckjth1, cxGrid41

    // The filter dialog's criteria (persist across showings) and the
    // customer chosen in it or on a page (cleared on showing).
    SalesFilterChoice filter;

    void setFormArgs(const forms::FormArgs& args) override;

    void searchPage();
    void btnFilterClick();
    void btnViewClick();
    void btnPrintClick();
    void btnExportClick();
    void runCommission();
    void refreshDocRows();
    void refreshGoodsRows();

    reports::SalesmanFilter salesmanFilter() const;
    reports::CommissionArgs commissionArgs() const;

protected:
    void onActivate() override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildFirstPage(QWidget* page);
    void buildCommissionPage(QWidget* page);
    void enterCommissionPage();
    void showFilter();
    bool m_activating = false;
    QString m_staffCode;  // handed over by the staff window
};

extern TF_Ywyxstj* F_Ywyxstj;
