// The partner account windows: "往来账务(客户)" (TF_WlzwKh) and
// "往来账务(供货商)" (TF_WlzwGhs), one query form told by side.
//
// - The documents tab (both): the audited documents of a period with their
//   goods lines, the fee summary, the document filter, the statement
//   print, the document's preview and its settling through the
//   receivables' dialogs (TF_Yskgl_Sk / TF_Yfkgl_Fk by the registry).
// - The customer window's consumption tab (summary with the goods' lines,
//   sale-line ledger, month chart) and analysis tab (per customer type and
//   region with their customers and charts; customers lapsed over N days
//   with their history).
// - The supplier window's supply tab and goods-sales tab.
// The goods tabs take a goods keyword from TF_WlzwKh_Cx / TF_WlzwGhs_GhsGh
// (wlzw_cx.h). Statements are the services' (services/finance/
// partneraccounts.h); the windows write nothing but the churn's scratch rows.
#pragma once

#include "forms/formregistry.h"
#include "forms/queryform.h"
#include "services/finance/partneraccounts.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

namespace finance_forms {
class PartyBox;
}
namespace report {
class Report;
}
namespace ui {
class NumberEdit;
class SeriesChart;
}

class PartnerAccountsForm : public forms::QueryFormBase, public forms::FormWithArgs {
    Q_OBJECT
public:
    PartnerAccountsForm(QWidget* parent, const QString& objectName, finance::ArApSide side);
    // The partner overviews open the window on a partner by its code.
    void setFormArgs(const forms::FormArgs& args) override;

    bool customerWindow() const { return m_side == finance::ArApSide::Receivable; }
    QTabWidget* cxPage = nullptr;

    // ------------------------------------------------------------ documents
    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    finance_forms::PartyBox* party1 = nullptr;
    QLineEdit* tdjh = nullptr;          // "单据号："
    QComboBox* comSort = nullptr;       // "日期排列：" 顺序 / 倒序
    QRadioButton* rDjb = nullptr;       // "单据表"
    QRadioButton* rFyb = nullptr;       // "费用汇总表"
    QPushButton* btnSearch1 = nullptr;
    QPushButton* btn_ChaKan = nullptr;  // "查看单据"
    QPushButton* btn_GuoLv = nullptr;   // "数据过滤"
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Fukuan = nullptr;  // "销售收款" / "采购付款"
    QPushButton* btn_Exit = nullptr;
    QMenu* filterMenu = nullptr;
    forms::QueryView* documents = nullptr;
    forms::QueryView* fees = nullptr;
    forms::QueryView* lines = nullptr;
    QLabel* lDjDetail = nullptr;
    QFrame* pnlLines = nullptr;

    void btnSearch1Click();
    void showFees(bool on);
    void setDjDetailList();
    void btn_ChaKanClick();
    // Replaces the list's filter: flag 0 the kind key in the number ("" all),
    // 1 still owing, 2 discounted.
    void filterPopUpMenu(const QString& kindKey, int flag);
    void btn_PrinClick();
    // The statement's report, ready to preview; false when the list is
    // empty, the partner is to be picked or the template cannot be read.
    bool loadStatement(report::Report& r);
    void btn_FukuanClick();

    // ------------------------------------------------------------ goods tabs
    // One goods tab: its period, partner box, order, views and buttons.
    struct GoodsTab {
        QWidget* page = nullptr;
        QDateEdit* from = nullptr;
        QDateEdit* to = nullptr;
        finance_forms::PartyBox* party = nullptr;
        QComboBox* sort = nullptr;
        QRadioButton* summaryChoice = nullptr;  // "汇总表"
        QRadioButton* ledgerChoice = nullptr;   // "流水表"
        QRadioButton* chartChoice = nullptr;    // "月消费统计图" (consumption)
        forms::QueryView* summary = nullptr;
        forms::QueryView* ledger = nullptr;
        QPushButton* search = nullptr;
        QPushButton* advanced = nullptr;  // "高级查询"
        QPushButton* print = nullptr;
        QPushButton* exportButton = nullptr;
        QStackedWidget* stack = nullptr;
    };
    GoodsTab consumption;  // customer: "客户消费情况表"
    GoodsTab supply;       // supplier: "供货商供货情况"
    GoodsTab goodsSales;   // supplier: "供货商商品销售情况"
    forms::QueryView* goodsLines = nullptr;  // the consumption summary's goods lines
    QLabel* lGoods = nullptr;
    QFrame* pnlGoods = nullptr;
    ui::SeriesChart* chart = nullptr;   // the month chart
    QRadioButton* rZxt = nullptr;       // "以柱形图显示"
    QRadioButton* rQxt = nullptr;       // "以曲线图显示"
    QComboBox* comNr = nullptr;         // "销售总金额" / "销售总数量" / "销售总毛利"

    QString goodsKeyword() const { return m_goodsKey; }
    void btnSearch2Click();   // consumption
    void btnSearch11Click();  // supply
    void btnSearch3Click();   // goods sales
    void setGoodsList();
    void setChartValue();
    // "高级查询" of a goods tab.
    void advancedQuery(GoodsTab& tab);
    void printGoodsTab(GoodsTab& tab);
    void exportGoodsTab(GoodsTab& tab);

    // ------------------------------------------------------------ analysis
    struct GroupTab {
        QWidget* page = nullptr;
        finance::CustomerGroup group = finance::CustomerGroup::Type;
        QDateEdit* from = nullptr;
        QDateEdit* to = nullptr;
        QComboBox* choice = nullptr;       // "客户类型：" / "所属地区："
        QRadioButton* table = nullptr;     // "表格显示"
        QRadioButton* graph = nullptr;     // "图形显示"
        QComboBox* shown = nullptr;        // "显示内容："
        forms::QueryView* statistic = nullptr;
        forms::QueryView* customers = nullptr;
        QLabel* detailLabel = nullptr;
        QFrame* detail = nullptr;
        ui::SeriesChart* chart = nullptr;
        QStackedWidget* stack = nullptr;
    };
    QTabWidget* cxPage6 = nullptr;
    GroupTab byType;
    GroupTab byRegion;
    ui::NumberEdit* tDays = nullptr;  // "查询最近：" N "天 没有业务往来的客户"
    forms::QueryView* lapsed = nullptr;
    forms::QueryView* history = nullptr;
    QLabel* lHistory = nullptr;
    QFrame* pnlHistory = nullptr;
    QPushButton* btn_Prin6 = nullptr;
    QPushButton* btn_Export6 = nullptr;

    void runGroup(GroupTab& tab);
    void setGroupCustomers(GroupTab& tab);
    void setGroupChart(GroupTab& tab);
    void btnSearch63Click();  // churn
    void setKhList8();
    void btn_Prin6Click();
    void btn_Export6Click();

protected:
    void onActivate() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildDocumentsTab();
    void buildConsumptionTab();
    void buildSupplierTabs();
    void buildAnalysisTab();
    GoodsTab makeGoodsTab(const char* pageName, const QString& caption, bool chartView);
    GroupTab makeGroupTab(finance::CustomerGroup g);
    // Shows the tab's chosen view.
    void showGoodsView(GoodsTab& tab);
    void applyGoodsRights();
    void applyAnalysisRights();
    void enterAnalysis();
    void pageChanged(int index);
    void analysisPageChanged(int index);
    void applyRights();
    void placePanes();
    void searchActiveTab();
    finance::AccountCriteria documentCriteria() const;
    finance::GoodsViewCriteria goodsCriteria(const GoodsTab& tab) const;
    QString partyWord() const;

    finance::ArApSide m_side;
    QString m_linesNo;      // the document whose lines are shown
    QWidget* m_analysisPage = nullptr;
    QString m_presetParty;  // the partner code an overview opened the window on
    QString m_goodsKey;
};

class TF_WlzwKh : public PartnerAccountsForm {
    Q_OBJECT
public:
    explicit TF_WlzwKh(QWidget* parent = nullptr);
};
class TF_WlzwGhs : public PartnerAccountsForm {
    Q_OBJECT
public:
    explicit TF_WlzwGhs(QWidget* parent = nullptr);
};

extern TF_WlzwKh* F_WlzwKh;
extern TF_WlzwGhs* F_WlzwGhs;
