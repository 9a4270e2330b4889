// The goods sales statistics ("商品销售统计"): what was sold, to whom, from
// which supplier's goods and with what margin over a period. Page one lists
// the ledger's sales and returns (detail, per goods, per class, the class
// chart) under its criteria and the filter dialog's; page two the suppliers
// with their purchases and the sales of their goods; page three the
// customers, per customer or per customer and class, with the chosen
// customer's goods below.
#pragma once

#include "forms/queryform.h"
#include "reports/spxstj_cx.h"
#include "services/reports/salesstats.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

namespace masterdata {
class GoodsClassBox;
class PartyPicker;
}  // namespace masterdata
namespace ui {
class SeriesChart;
}

class TF_Spxstj : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Spxstj(QWidget* parent = nullptr);

    QTabWidget* cxPageControl1 = nullptr;  // cxTab1, cxTab2, cxTab3
    QTabWidget* cxPageControl2 = nullptr;  // cxTab21 .. cxTab24

    // First page.
    Period period1;
    QLineEdit* tkey = nullptr;
    masterdata::GoodsClassBox* tsplb = nullptr;
    QComboBox* comCk = nullptr;
    QLabel* lblFilter = nullptr;  // the customer and the filter dialog's criteria in force
    forms::QueryView* q1 = nullptr;  // Q_Sptj1, cxGrid1
    forms::QueryView* q2 = nullptr;  // Q_Sptj2, cxGrid2
    forms::QueryView* q3 = nullptr;  // Q_Sptj3, cxGrid3
    QRadioButton* rBar = nullptr;
    QRadioButton* rPie = nullptr;
    ui::SeriesChart* chart1 = nullptr;
    QPushButton *btnFilter = nullptr, *btnView1 = nullptr, *btnAnalyse1 = nullptr, *btnPrint1 = nullptr;

    // Second page.
    Period period2;
    QLineEdit* tghs = nullptr;
    masterdata::PartyPicker* ghsPicker = nullptr;
    masterdata::GoodsClassBox* tsplb2 = nullptr;
    forms::QueryView* q5 = nullptr;  // Q_Sptj5, cxGrid21
    forms::QueryView* q6 = nullptr;  // Q_Sptj6, cxGrid22
    QLabel* lblGhsList = nullptr;
    QPushButton *btnPrint2 = nullptr, *btnExportLower = nullptr;

    // Third page.
    Period period3;
    QLineEdit* tkh = nullptr;
    masterdata::PartyPicker* khPicker = nullptr;
    masterdata::GoodsClassBox* tsplb3 = nullptr;
    QRadioButton* rByCustomer = nullptr;
    QRadioButton* rByClass = nullptr;
    QStackedWidget* customerViews = nullptr;
    forms::QueryView* q4 = nullptr;   // Q_Sptj4, cxGrid31
    forms::QueryView* q41 = nullptr;  // Q_GoodsPrice, cxGrid41
    QWidget* lowerPart = nullptr;
    QLabel* lblKhList = nullptr;
    QRadioButton *rLowerDetail = nullptr, *rLowerSummary = nullptr, *rLowerChart = nullptr;
    QStackedWidget* lowerViews = nullptr;
    forms::QueryView* q7 = nullptr;  // Q_Sptj7, cxGrid32
    forms::QueryView* q8 = nullptr;  // Q_Sptj8, cxGrid33
    QComboBox* comContent = nullptr;
    ui::SeriesChart* chart2 = nullptr;
    QPushButton* btnPrint3 = nullptr;

    // The filter dialog's criteria (persist across showings) and the
    // customer chosen in it or on a page (cleared on showing).
    SalesFilterChoice filter;
    // The advanced query's criteria of the second and third pages.
    QString filterRegionName;
    QString filterPartyType;
    QString selectedSupplierCode;

    void searchPage();  // F2: the query of the page on screen
    void btnFilterClick();
    void btnViewClick();
    void btnAnalyseClick();
    void btnPrintClick();
    void btnExportClick();
    void btnAdvancedClick();
    void drawClassChart();
    void drawCustomerChart();
    void refreshSupplierGoods();
    void refreshCustomerGoods();
    void pageChanged(int page);

    reports::GoodsSalesFilter firstPageFilter() const;
    reports::PartnerSalesFilter supplierFilter() const;
    reports::PartnerSalesFilter customerFilter() const;

protected:
    void onActivate() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildFirstPage(QWidget* page);
    void buildSupplierPage(QWidget* page);
    void buildCustomerPage(QWidget* page);
    void applyRights();
    void showFilter();
    bool m_activating = false;
};

extern TF_Spxstj* F_Spxstj;
