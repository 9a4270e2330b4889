/*
 * A salesman's sales on one outer tab and his commission on the other, each with its own dates,
 * salesman box and toolbar. The sales tab holds three sub-tabs fed by salesmanFilter(); the
 * documents and goods sub-tabs also have a lower grid that follows the current row. searchPage is
 * the common entry for searching and passes to runCommission while the commission tab is in front.
 * Entering the commission tab resets most of its boxes and runs it, whereas returning to the sales
 * tab only makes its view current again. m_activating holds back searches while code sets the
 * boxes, and a staff code from setFormArgs is used for one showing.
 */
#include "reports/ywyxstj.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "reports/spxstj_cx.h"
#include "reports/statscommon.h"
#include "services/core/context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

TF_Ywyxstj* F_Ywyxstj = nullptr;
REGISTER_FORM(TF_Ywyxstj, F_Ywyxstj);

namespace {

using YwKind = forms::QueryFormBase::Kind;
using YwColumn = forms::QueryFormBase::Column;

// The categories of the commission, by position.
const QStringList kCategories{QStringLiteral("全部类别"),       QStringLiteral("业务员按销售额提成"),
                              QStringLiteral("业务员按毛利提成"), QStringLiteral("商品按件数提成"),
                              QStringLiteral("商品按销售额提成"), QStringLiteral("商品按毛利提成")};

// The columns of a list of one goods' or one document's ledger rows.
QVector<YwColumn> ywRowColumns(bool withDocument) {
    // Two shapes with a common middle: with the document, for rows of one goods, or with the
    // goods, for rows of one document. The leading pair must stay exactly two columns, because the
    // detail sub-tab cuts it off by count.
    QVector<YwColumn> c;
    if (withDocument) c << YwColumn{"gl_djh", QStringLiteral("单据号"), 110} << YwColumn{"gl_kdrq", QStringLiteral("开单日期"), 80};
    if (!withDocument) c << YwColumn{"g_sn", QStringLiteral("商品编号"), 75} << YwColumn{"g_name", QStringLiteral("商品名称"), 140};
    c << YwColumn{"dw_name", QStringLiteral("单位"), 40} << YwColumn{"gl_cbj", QStringLiteral("成本价"), 65, YwKind::Price}
      << YwColumn{"gl_dj", QStringLiteral("单价"), 65, YwKind::Price}
      << YwColumn{"gl_sl", QStringLiteral("数量"), 60, YwKind::Qty, true}
      << YwColumn{"gl_zcb", QStringLiteral("总成本"), 75, YwKind::Amount, true}
      << YwColumn{"gl_je", QStringLiteral("金额"), 75, YwKind::Amount, true}
      << YwColumn{"gl_tax", QStringLiteral("税率"), 45, YwKind::Price}
      << YwColumn{"gl_taxdj", QStringLiteral("含税单价"), 65, YwKind::Price}
      << YwColumn{"gl_taxje", QStringLiteral("税额"), 65, YwKind::Amount, true}
      << YwColumn{"gl_zje", QStringLiteral("总金额"), 80, YwKind::Amount, true};
    // Margin, colour and customer appear only in the shape with the document. The specification
    // comes from a different field in each shape, gg_name here and goods_gg below.
    if (withDocument)
        c << YwColumn{"gl_lr", QStringLiteral("毛利"), 70, YwKind::Amount, true}
          << YwColumn{"gg_name", QStringLiteral("规格型号"), 70} << YwColumn{"color_name", QStringLiteral("颜色"), 70}
          << YwColumn{"ghs_name", QStringLiteral("客户名称"), 120};
    else
        c << YwColumn{"goods_gg", QStringLiteral("规格型号"), 80};
    return c;
}

// One set for three grids that do not have the same columns: lrl exists only in the detail grid
// and gl_lr is not in the lines of a document. ApplyPriceRights passes over fields a grid lacks,
// so the set can be shared.
const reports_ui::PriceColumns kYwRowRights{{"gl_cbj", "gl_zcb"},
                                            {"gl_dj", "gl_zje"},
                                            {"gl_lr", "lrl"},
                                            {"gl_je", "gl_taxje", "gl_tax", "gl_taxdj"}};

}  // namespace

QVector<forms::QueryFormBase::Column> CommissionSummaryColumns() {
    // The field names do not describe their content in this list; the captions do. g_sn holds the
    // salesman's code, hz_kc the sales amount and hz_cksl the commission quantity. Ratio and
    // minimum margin are not summed, as adding them over salesmen would mean nothing.
    return {{"g_sn", QStringLiteral("业务员编号"), 75},
            {"hz_txt1", QStringLiteral("业务员姓名"), 80},
            {"hz_txt2", QStringLiteral("统计类别"), 150},
            {"hz_kc", QStringLiteral("销售金额"), 85, YwKind::Amount, true},
            {"hz_kczje", QStringLiteral("可提成金额"), 85, YwKind::Amount, true},
            {"hz_rksl", QStringLiteral("销售毛利"), 80, YwKind::Amount, true},
            {"hz_rkzje", QStringLiteral("可提成毛利"), 85, YwKind::Amount, true},
            {"hz_cksl", QStringLiteral("提成数量"), 70, YwKind::Qty, true},
            {"hz_glkczje", QStringLiteral("提成比例"), 70},
            {"hz_glkc", QStringLiteral("最低提成毛利"), 85, YwKind::Amount},
            {"hz_ckzje", QStringLiteral("提成金额"), 85, YwKind::Amount, true}};
}

TF_Ywyxstj::TF_Ywyxstj(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Ywyxstj"), QStringLiteral("业务员销售统计"), QSize(1000, 680)) {
    cxPageControl1 = reports_ui::Tabs(this, "cxPageControl1");
    buildFirstPage(reports_ui::AddPage(cxPageControl1, "cxTab1", QStringLiteral("业务员销售明细")));
    buildCommissionPage(reports_ui::AddPage(cxPageControl1, "cxTab2", QStringLiteral("业务员业绩统计")));
    rootLayout()->addWidget(cxPageControl1, 1);
    // Connected after both pages are added, because a tab widget reports a change as soon as it
    // receives its first page, which would start work on a window still being built.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (m_activating) return;
        // Going back to the sales tab does not query again: its grids still hold their rows, and
        // only the current view has to be switched so that it is no longer a commission view.
        if (page == 1)
            enterCommissionPage();
        else
            setCurrentView(QVector<forms::QueryView*>{qDocs, qGoods, qDetail}[cxPageControl2->currentIndex()]);
    });
    setF2Action([this] { searchPage(); });
}

void TF_Ywyxstj::buildFirstPage(QWidget* page) {
    auto* v = static_cast<QVBoxLayout*>(page->layout());
    addToolbar({{"btnFilter", QStringLiteral("查询"), &btnFilter, [this] { btnFilterClick(); }},
                {"btnView1", QStringLiteral("查看单据"), nullptr, [this] { btnViewClick(); }},
                {"btnPrint1", QStringLiteral("打印"), &btnPrint1, [this] { btnPrintClick(); }},
                {"btnExport1", QStringLiteral("导出"), nullptr, [this] { btnExportClick(); }},
                stretch(),
                {"btnExit1", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
               v, page);
    period1 = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { searchPage(); }, page);
    auto* row = reports_ui::PeriodRow(page, period1.from, period1.to, period1.presets);
    comYwy = new QComboBox(page);
    comYwy->setObjectName(QStringLiteral("comYwy"));
    comYwy->setMinimumWidth(120);
    row->addLayout(captioned(QStringLiteral("业务员名称："), comYwy));
    lblKey = new QLabel(QStringLiteral("商品相关信息："), page);
    row->addWidget(lblKey);
    tkey = makeSearchField(QStringLiteral("tkey"), 40, [this] { searchPage(); }, page);
    row->addWidget(tkey, 1);
    row->addWidget(makeTool({"btnSearch1", QStringLiteral("统计(F2)"), nullptr, [this] { searchPage(); }}, page));
    v->addLayout(row);
    lblFilter = new QLabel(page);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    lblFilter->setStyleSheet(QStringLiteral("color: #b00000;"));
    v->addWidget(lblFilter);

    cxPageControl2 = new QTabWidget(page);
    cxPageControl2->setObjectName(QStringLiteral("cxPageControl2"));
    QVBoxLayout* l = nullptr;
    // Page overwrites l with the new page's layout, so the addView calls for a sub-tab must come
    // before the next call of Page.
    QWidget* t21 = reports_ui::Page(cxPageControl2, "cxTab21", l);
    qDocs = addView(l, t21, QStringLiteral("cxGrid1"),
                    {{"djh", QStringLiteral("单据号"), 110},
                     {"khname", QStringLiteral("客户名称"), 130},
                     {"rq", QStringLiteral("开单日期"), 80},
                     {"yfje", QStringLiteral("应付金额"), 85, YwKind::Amount, true},
                     {"sfje", QStringLiteral("实付金额"), 85, YwKind::Amount, true},
                     {"lr", QStringLiteral("毛利"), 80, YwKind::Amount, true},
                     {"lrl", QStringLiteral("毛利率(%)"), 70, YwKind::Rate},
                     {"fktype", QStringLiteral("单据说明"), 70},
                     {"uname", QStringLiteral("业务员"), 70},
                     {"dnote", QStringLiteral("备注"), 120},
                     {"aname", QStringLiteral("操作员"), 60},
                     {"ckname", QStringLiteral("仓库名称"), 80}},
                    QStringLiteral("djh"));
    lblDoc = new QLabel(QStringLiteral("单据的详细信息："), t21);
    lblDoc->setObjectName(QStringLiteral("lblDoc"));
    l->addWidget(lblDoc);
    qDocRows = addView(l, t21, QStringLiteral("cxGrid11"), ywRowColumns(false), QStringLiteral("g_sn"));
    cxPageControl2->addTab(t21, QStringLiteral("销售单据表"));

    QWidget* t22 = reports_ui::Page(cxPageControl2, "cxTab22", l);
    qGoods = addView(l, t22, QStringLiteral("cxGrid2"),
                     {{"g_sn", QStringLiteral("商品编号"), 75},
                      {"g_name", QStringLiteral("商品名称"), 150},
                      {"dw_name", QStringLiteral("单位"), 40},
                      {"sl", QStringLiteral("销售数量"), 70, YwKind::Qty, true},
                      {"je", QStringLiteral("金额"), 80, YwKind::Amount, true},
                      {"taxje", QStringLiteral("税额"), 70, YwKind::Amount, true},
                      {"zje", QStringLiteral("销售总金额"), 85, YwKind::Amount, true},
                      {"lr", QStringLiteral("毛利"), 80, YwKind::Amount, true},
                      {"g_kc", QStringLiteral("库存数量"), 70, YwKind::Qty},
                      {"gg_name", QStringLiteral("规格型号"), 70},
                      {"color_name", QStringLiteral("颜色"), 70},
                      {"g_bz", QStringLiteral("备注"), 100}},
                     QStringLiteral("g_sn"));
    // Hidden but still needed: the source of qGoodsRows looks up the goods by this field, and the
    // print of the goods summary lists it.
    qGoods->grid()->column(QStringLiteral("g_sn"))->setVisible(false);
    lblGoods = new QLabel(QStringLiteral("商品销售明细："), t22);
    lblGoods->setObjectName(QStringLiteral("lblGoods"));
    l->addWidget(lblGoods);
    qGoodsRows = addView(l, t22, QStringLiteral("cxGrid21"), ywRowColumns(true), QStringLiteral("gl_djh"));
    addPopupMenu(qGoodsRows, {{"mnuExport21", QStringLiteral("导出为Excel(&E)"),
                               [this] { exportView(qGoodsRows, QStringLiteral("商品销售明细")); }}});
    cxPageControl2->addTab(t22, QStringLiteral("销售商品汇总"));

    QWidget* t23 = reports_ui::Page(cxPageControl2, "cxTab23", l);
    QVector<YwColumn> detail = {{"gl_djh", QStringLiteral("单据号"), 110}, {"gl_kdrq", QStringLiteral("销售日期"), 80},
                                {"g_sn", QStringLiteral("商品编号"), 75},   {"g_name", QStringLiteral("商品名称"), 140}};
    // mid(2) drops the document number and date, which are already at the head of the list. The
    // margin rate is slipped in before gg_name, so it stands right after gl_lr, and the colour is
    // left out. Of the 16 shared columns 14 remain, less the colour and plus the rate, which with
    // the 4 leading ones makes 18.
    for (const YwColumn& c : ywRowColumns(true).mid(2)) {
        if (c.field == QLatin1String("gg_name")) detail << YwColumn{"lrl", QStringLiteral("毛利率(%)"), 65, YwKind::Rate};
        if (c.field != QLatin1String("color_name")) detail << c;
    }
    qDetail = addView(l, t23, QStringLiteral("cxGrid3"), detail, QStringLiteral("gl_djh"));
    cxPageControl2->addTab(t23, QStringLiteral("销售商品明细"));
    v->addWidget(cxPageControl2, 1);

    qDocs->setSource([this] { return (reports::SalesmanDocuments(salesmanFilter())); });
    qDocRows->setSource([this] { return (reports::DocumentLedgerRows(qDocs->value(QStringLiteral("djh")))); });
    qGoods->setSource([this] { return (reports::SalesmanGoodsSummary(salesmanFilter())); });
    // Uses the same filter as the summary above it, so the lower rows are chosen by the same
    // dates, salesman and customer as the total they explain.
    qGoodsRows->setSource([this] {
        return (reports::SalesmanGoodsRows(salesmanFilter(), qGoods->value(QStringLiteral("g_sn"))));
    });
    qDetail->setSource([this] { return (reports::SalesmanGoodsDetail(salesmanFilter())); });
    // The lower grids follow on two signals: opened for a new result, even an empty one, and the
    // row signal for moving within it. qDetail has no lower grid and needs neither.
    connect(qDocs, &forms::QueryView::opened, this, [this] { refreshDocRows(); });
    connect(qDocs->grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { refreshDocRows(); });
    connect(qGoods, &forms::QueryView::opened, this, [this] { refreshGoodsRows(); });
    connect(qGoods->grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { refreshGoodsRows(); });
    for (forms::QueryView* q : {qDocs, qGoodsRows, qDetail})
        connect(q->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnViewClick(); });
    // The key box belongs to the third sub-tab alone. Connected after the three tabs are added, so
    // their adding starts no search. onActivate must hide the box itself, since this does not run
    // when the first sub-tab is already in front.
    connect(cxPageControl2, &QTabWidget::currentChanged, this, [this](int sub) {
        lblKey->setVisible(sub == 2);
        tkey->setVisible(sub == 2);
        if (!m_activating) searchPage();
    });
}

void TF_Ywyxstj::buildCommissionPage(QWidget* page) {
    auto* v = static_cast<QVBoxLayout*>(page->layout());
    auto* tools = addToolbar({{"btnView2", QStringLiteral("查看单据"), nullptr,
                               [this] {
                                   // The outer tab has to change first. searchPage, which a change
                                   // of sub-tab calls, looks at the outer index and would run the
                                   // commission again if that were still 1.
                                   cxPageControl1->setCurrentIndex(0);
                                   cxPageControl2->setCurrentIndex(0);
                               }},
                              {"btnExport2", QStringLiteral("导出"), nullptr, [this] { btnExportClick(); }},
                              {"btnPrint2", QStringLiteral("打印"), nullptr, [this] { btnPrintClick(); }},
                              {"btnExit2", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
                             v, page);
    chkGift = new QCheckBox(QStringLiteral("赠品不参与提成"), page);
    chkGift->setObjectName(QStringLiteral("chkGift"));
    tools->addWidget(chkGift);
    tools->addStretch();
    period2 = makePeriod(QStringLiteral("tdate3"), QStringLiteral("tdate4"), [this] { runCommission(); }, page);
    auto* row = reports_ui::PeriodRow(page, period2.from, period2.to, period2.presets);
    comYwy2 = new QComboBox(page);
    comYwy2->setObjectName(QStringLiteral("comYwy2"));
    comYwy2->setMinimumWidth(110);
    row->addLayout(captioned(QStringLiteral("业务员名称："), comYwy2));
    comLb = new QComboBox(page);
    comLb->setObjectName(QStringLiteral("comLb"));
    comLb->addItems(kCategories);
    row->addWidget(comLb);
    // No button group is needed: radio buttons with the same parent exclude each other in Qt.
    rHzb = reports_ui::Radio(page, "rHzb", QStringLiteral("汇总表"));
    rMxb = reports_ui::Radio(page, "rMxb", QStringLiteral("明细表"));
    auto* choice = new QHBoxLayout;
    choice->addWidget(rHzb);
    choice->addWidget(rMxb);
    addToToolbar(tools, choice);
    row->addStretch();
    row->addWidget(makeTool({"btnSearch2", QStringLiteral("统计(F2)"), nullptr, [this] { runCommission(); }}, page));
    v->addLayout(row);

    commissionViews = new QStackedWidget(page);
    QVBoxLayout* l = nullptr;
    QWidget* s = reports_ui::Page(commissionViews, "pnlSummary", l);
    qSummary = addView(l, s, QStringLiteral("cxGrid4"), CommissionSummaryColumns(), QStringLiteral("g_sn"),
                       QStringLiteral("记录数:"));
    QWidget* d = reports_ui::Page(commissionViews, "pnlDetail", l);
    qLines = addView(l, d, QStringLiteral("cxGrid41"),
                     {{"u_sn", QStringLiteral("业务员编号"), 75},
                      {"u_name", QStringLiteral("业务员姓名"), 80},
                      {"tcfs", QStringLiteral("提成方式"), 150},
                      {"gl_kdrq", QStringLiteral("开单日期"), 80},
                      {"gl_djh", QStringLiteral("单据号"), 110},
                      {"gl_sl", QStringLiteral("销售数量"), 70, YwKind::Qty, true},
                      {"gl_zje", QStringLiteral("销售金额"), 80, YwKind::Amount, true},
                      {"gl_lr", QStringLiteral("提成毛利"), 80, YwKind::Amount, true},
                      {"u_tc", QStringLiteral("提成比例"), 65},
                      {"u_zdlr", QStringLiteral("最低提成毛利"), 85, YwKind::Amount},
                      {"tcje", QStringLiteral("提成金额"), 80, YwKind::Amount, true},
                      {"g_sn", QStringLiteral("商品编号"), 75},
                      {"g_name", QStringLiteral("商品名称"), 130},
                      {"dw_name", QStringLiteral("单位"), 40},
                      {"gg_name", QStringLiteral("规格型号"), 70},
                      {"ghs_name", QStringLiteral("客户名称"), 120}},
                     QStringLiteral("u_sn"));
    // The order matters to runCommission, which shows index 0 for the summary and 1 for the
    // detail.
    commissionViews->addWidget(s);
    commissionViews->addWidget(d);
    v->addWidget(commissionViews, 1);
    // The rows of a run are written when it runs; the summary view only reads them.
    qSummary->setSource([this] { return (reports::CommissionSummary(commissionArgs())); });
    qLines->setSource([this] { return (reports::CommissionDetail(commissionArgs())); });
    // The first page is shown at once, its count and sums when the window next idles.
    qLines->query()->setCountAfter(true);
    // clicked is used because it comes from the user only: the setChecked in enterCommissionPage
    // does not raise it. toggled would also fire for both buttons on one switch and run the query
    // twice.
    for (QRadioButton* r : {rHzb, rMxb}) connect(r, &QRadioButton::clicked, this, [this] { runCommission(); });
    connect(chkGift, &QCheckBox::clicked, this, [this] { runCommission(); });
}

// Kept until onActivate finds the entry in the salesman box. A non-empty code is also the sign
// that the window must test the right itself.
void TF_Ywyxstj::setFormArgs(const forms::FormArgs& args) { m_staffCode = args.key.toString(); }

void TF_Ywyxstj::showEvent(QShowEvent* e) {
    forms::QueryFormBase::showEvent(e);
    // Opened from the staff window, the window checks its own right.
    if (!m_staffCode.isEmpty() && !HasPermission(QStringLiteral("tjgl"), 6)) {
        // Dropped so that the refused code does not carry over to a later showing.
        m_staffCode.clear();
        ui::MessageBox(QStringLiteral("您没有权限进行业务员销售统计！\n\n或者没有可用的仓库。"), ui::kTitleSystem,
                       ui::MB_OK | ui::MB_ICONINFORMATION);
        // Closing is put off until control is back in the event loop, because rejecting the dialog
        // inside its own show event would hide it while it is still being shown.
        QTimer::singleShot(0, this, [this] { reject(); });
    }
}

void TF_Ywyxstj::onActivate() {
    // The same test as in showEvent. Without the right no box is filled and no query runs, and the
    // code is left in place because showEvent tests it too.
    if (!m_staffCode.isEmpty() && !HasPermission(QStringLiteral("tjgl"), 6)) return;
    // Moving either tab widget back to 0 raises its change signal. With the flag up these neither
    // search nor switch views, and the one search comes at the end.
    m_activating = true;
    filter.customerCode.clear();
    filter.customerName.clear();
    lblDoc->setText(QStringLiteral("单据的详细信息："));
    resetPeriod(period1);
    FillEmployeeCombo(comYwy, QStringLiteral("u_xs"), QStringLiteral("所有员工"));
    // Must follow the filling of the combo. An unknown code or none gives -1 and so entry 0, all
    // staff.
    const int staff = m_staffCode.isEmpty() ? -1 : FindComboItemByCode(comYwy, m_staffCode);
    comYwy->setCurrentIndex(staff >= 0 ? staff : 0);
    m_staffCode.clear();
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setCurrentIndex(0);
    lblKey->hide();
    tkey->hide();
    tkey->clear();
    // Rights are applied at each activation, not in the constructor, so a window that is kept and
    // shown again follows the rights then in force.
    for (forms::QueryView* q : {qDocRows, qDetail, qGoodsRows}) reports_ui::ApplyPriceRights(q->grid(), kYwRowRights);
    reports_ui::ApplyPriceRights(qDocs->grid(), {{}, {"yfje", "sfje"}, {"lr", "lrl"}, {}});
    reports_ui::ApplyPriceRights(qGoods->grid(), {{}, {"zje"}, {"lr"}, {"je", "taxje"}});
    // The commission lines show gl_lr on the cost right alone, unlike the other grids, where the
    // margin takes both rights.
    reports_ui::ApplyPriceRights(qLines->grid(), {{"gl_lr"}, {}, {}, {}});
    // The enabled state doubles as the stored permission: btnPrintClick tests it before printing a
    // sales sub-tab.
    btnPrint1->setEnabled(reports_ui::MayPrintFigures());
    showFilter();
    m_activating = false;
    searchPage();
}

reports::SalesmanFilter TF_Ywyxstj::salesmanFilter() const {
    reports::SalesmanFilter f;
    f.period = reports_ui::PeriodOf(period1.from, period1.to);
    // The salesman goes by name here, and the code -1 of the entry for all staff becomes an empty
    // name. The combo text must therefore be the plain name.
    f.salesman = CurrentComboCode(comYwy) == QLatin1String("-1") ? QString() : comYwy->currentText();
    f.customerCode = filter.customerCode;
    f.filterWarehouse = filter.warehouse;
    f.docKind = filter.docKind;
    f.keyword = searchText(tkey);
    return f;
}

reports::CommissionArgs TF_Ywyxstj::commissionArgs() const {
    reports::CommissionArgs a;
    a.period = reports_ui::PeriodOf(period2.from, period2.to);
    // Here the salesman goes by code, not by name as in salesmanFilter, and -1 for all staff is
    // handed on unchanged.
    a.salesman = CurrentComboCode(comYwy2);
    // The category is the position in the combo, so kCategories and the enum must keep the same
    // order. The bounds 0 to 5 fit its six entries, and an empty selection, -1, becomes 0, all
    // categories. A new category needs the upper bound raised.
    a.category = static_cast<reports::CommissionCategory>(qBound(0, comLb->currentIndex(), 5));
    a.giftsExcluded = chkGift->isChecked();
    return a;
}

void TF_Ywyxstj::showFilter() {
    lblFilter->setText(SalesFilterText(QStringLiteral("查询条件"), filter));
    // An empty condition text hides the label, so it takes no room in the layout when nothing is
    // filtered.
    lblFilter->setVisible(!lblFilter->text().isEmpty());
}

void TF_Ywyxstj::searchPage() {
    // F2 and the search controls of the sales tab all arrive here, so the outer tab is tested
    // before the sub-tab is used to choose a view.
    if (cxPageControl1->currentIndex() == 1) {
        runCommission();
        return;
    }
    // Indexed by sub-tab, so the list must keep the order in which the sub-tabs were added. The
    // lower grids are not opened here; the opened signal of the upper one brings them along.
    forms::QueryView* q = QVector<forms::QueryView*>{qDocs, qGoods, qDetail}[cxPageControl2->currentIndex()];
    setCurrentView(q);
    q->open();
}

void TF_Ywyxstj::refreshDocRows() {
    // Without a document the lower grid is closed and the label goes back to its bare heading, so
    // no lines of an earlier document stay on screen.
    if (!qDocs->hasRows()) {
        lblDoc->setText(QStringLiteral("单据的详细信息："));
        qDocRows->close();
        return;
    }
    lblDoc->setText(QStringLiteral("单据的详细信息：") + qDocs->value(QStringLiteral("djh")) + QStringLiteral("  ") +
                    qDocs->value(QStringLiteral("uname")) + QStringLiteral("  ") + qDocs->value(QStringLiteral("khname")));
    qDocRows->open();
}

void TF_Ywyxstj::refreshGoodsRows() {
    lblGoods->setText(QStringLiteral("商品销售明细：") + qGoods->value(QStringLiteral("g_name")));
    // The lower source needs the goods code of the current row, so it is opened only while there
    // is one.
    if (qGoods->hasRows())
        qGoodsRows->open();
    else
        qGoodsRows->close();
}

void TF_Ywyxstj::btnFilterClick() {
    if (cxPageControl2->currentIndex() == 1) return;  // the goods summary takes no filter
    // The dialog works on the member filter directly. Label and search follow however it was
    // closed, so both always match what filter then holds.
    AskSalesFilter(ui::ensureForm(F_Ywyxstj_Cx), filter);
    showFilter();
    searchPage();
}

void TF_Ywyxstj::btnViewClick() {
    forms::QueryView* q = nullptr;
    QString field = QStringLiteral("gl_djh");
    switch (cxPageControl2->currentIndex()) {
    case 0:
        q = qDocs;
        field = QStringLiteral("djh");
        break;
    case 1:
        // A goods total covers many documents, so the number comes from the current row of the
        // lower grid. Its field is gl_djh like that of the detail, while the document list calls
        // it djh.
        q = qGoodsRows;
        break;
    default:
        q = qDetail;
    }
    if (!q->hasRows()) return;
    // Only sales and returns, XS and XT, open a preview; for other numbers the call returns false,
    // which is ignored here.
    reports_ui::PreviewSaleDocument(q->value(field), this);
}

void TF_Ywyxstj::btnExportClick() {
    if (cxPageControl1->currentIndex() == 1) {
        if (rMxb->isChecked())
            exportView(qLines, QStringLiteral("业务员提成明细表"));
        else
            exportView(qSummary, QStringLiteral("业务员提成汇总表"));
        return;
    }
    // The names run parallel to the views in the list below, both in sub-tab order. They are plain
    // char literals holding Chinese text, hence fromUtf8 and not fromLatin1.
    static const char* const names[] = {"销售单据表", "销售商品汇总", "销售商品明细"};
    const int sub = cxPageControl2->currentIndex();
    exportView(QVector<forms::QueryView*>{qDocs, qGoods, qDetail}[sub], QString::fromUtf8(names[sub]));
}

void TF_Ywyxstj::btnPrintClick() {
    const QString d1 = period1.from->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString d2 = period1.to->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (cxPageControl1->currentIndex() == 1) {
        // This page has dates of its own, so its heading is built from period2 while d1 and d2
        // come from the sales tab.
        const reports::Period p = reports_ui::PeriodOf(period2.from, period2.to);
        const QStringList head{QStringLiteral("统计日期：") + p.from + QStringLiteral(" 至 ") + p.to};
        if (rMxb->isChecked())
            printView(qLines, QStringLiteral("业务员提成明细表"), head,
                      {"u_name", "tcfs", "gl_kdrq", "gl_djh", "g_sn", "g_name", "gl_sl", "gl_zje", "gl_lr", "u_tc", "u_zdlr",
                       "tcje"},
                      {QStringLiteral("业务员名称")});
        else
            printView(qSummary, QStringLiteral("业务员提成汇总表"), head,
                      {"hz_txt1", "hz_kc", "hz_kczje", "hz_rksl", "hz_rkzje", "hz_cksl", "hz_ckzje", "hz_glkczje", "hz_glkc"},
                      {QStringLiteral("业务员名称")});
        return;
    }
    if (!btnPrint1->isEnabled()) return;
    const QStringList head{QStringLiteral("统计日期：") + d1 + QStringLiteral(" 至 ") + d2};
    // The name in the box begins the titles of the three prints below; with all staff chosen the
    // first reads 所有员工销售明细单据表.
    const QString who = comYwy->currentText();
    switch (cxPageControl2->currentIndex()) {
    case 0:
        printView(qDocs, who + QStringLiteral("销售明细单据表"), head,
                  {"khname", "rq", "fktype", "yfje", "sfje", "ckname", "lr", "djh", "dnote"});
        return;
    case 1:
        // Five empty captions keep the first five fields as they are, so 数量 falls on sl and 总金额 on
        // zje. g_kc after them keeps its own caption.
        printView(qGoods, who + QStringLiteral("商品销售汇总表"), head,
                  {"g_sn", "g_name", "dw_name", "gg_name", "color_name", "sl", "zje", "g_kc"},
                  {QString(), QString(), QString(), QString(), QString(), QStringLiteral("数量"), QStringLiteral("总金额")});
        return;
    default:
        printView(qDetail, who + QStringLiteral("商品销售明细表"), head,
                  {"gl_kdrq", "gl_djh", "g_name", "dw_name", "gg_name", "gl_dj", "gl_sl", "gl_zje"},
                  {QStringLiteral("开单日期"), QStringLiteral("销售单号")});
    }
}

// Each entry starts afresh with the default period, all staff and the summary. The category and
// the gift box are not touched and keep the user's last choice.
void TF_Ywyxstj::enterCommissionPage() {
    m_activating = true;
    resetPeriod(period2);
    FillEmployeeCombo(comYwy2, QStringLiteral("u_xs"), QStringLiteral("所有员工"));
    comYwy2->setCurrentIndex(0);
    rHzb->setChecked(true);
    // Must be lowered before the call below, because runCommission returns at once while the flag
    // is up.
    m_activating = false;
    runCommission();
}

void TF_Ywyxstj::runCommission() {
    // Setting the dates or boxes in code may lead here through their handlers; the flag turns such
    // calls into nothing.
    if (m_activating) return;
    const bool detail = rMxb->isChecked();
    // The page is switched before the query opens, so the grid in front is the one being filled,
    // and setCurrentView keeps the window's current view in step with it.
    commissionViews->setCurrentIndex(detail ? 1 : 0);
    forms::QueryView* q = detail ? qLines : qSummary;
    setCurrentView(q);
    q->open();
}

void TF_Ywyxstj::resizeEvent(QResizeEvent* e) {
    forms::QueryFormBase::resizeEvent(e);
    // Caps the lower grids so that the upper ones keep their share of the height. A window 680
    // high gives (680 - 260) / 2 - 30 = 180, less 36 makes 144. At 650 or less the fixed 245
    // applies, which makes 209.
    const int h = height() <= 650 ? 245 : (height() - 260) / 2 - 30;
    for (forms::QueryView* q : {qDocRows, qGoodsRows})
        if (q) q->grid()->setMaximumHeight(h - 36 > 80 ? h - 36 : 80);
}

#include "moc_ywyxstj.cpp"
