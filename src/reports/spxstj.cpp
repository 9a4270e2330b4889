/*
 * Shows goods sales statistics on three tabs: goods lists with a class chart, sales by supplier,
 * and sales by customer or goods class. Each tab has a function that turns its boxes into a
 * filter, and its lists, charts and printouts all build their statements from that filter. Control
 * runs through searchPage, which picks the list for the showing tab, makes it current and opens
 * it. On the supplier and customer tabs the lower part follows the current row of the upper list.
 * The m_activating flag is raised while code resets boxes and tabs, so that the guarded signals
 * start no searches of their own.
 */
#include "reports/spxstj.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "masterdata/goodsclasspicker.h"
#include "masterdata/partypicker.h"
#include "platform/ui/chart.h"
#include "platform/ui/modal.h"
#include "reports/spxstj_cx.h"
#include "reports/spxstj_fx.h"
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

TF_Spxstj* F_Spxstj = nullptr;
REGISTER_FORM(TF_Spxstj, F_Spxstj);

namespace {

using SpKind = forms::QueryFormBase::Kind;
using SpColumn = forms::QueryFormBase::Column;

// Both texts are also markers: supplierFilter and customerFilter compare the box with them to
// decide that no partner restriction applies. Code that puts the "all" choice into a box has to
// use these constants, since a text differing by one character would bring the stored partner code
// back into the query.
const QString kAllSuppliers = QStringLiteral("全部供货商");
const QString kAllCustomers = QStringLiteral("全部客户");

// The columns of a list of ledger rows: the detail, the supplier's goods
// and the customer's goods (`partnerCaption` names the partner column).
QVector<SpColumn> ledgerColumns(const QString& priceCaption, const QString& qtyCaption, const QString& partnerCaption,
                                const QString& warehouseCaption) {
    // The keys are relied on elsewhere: btnViewClick reads gl_djh, btnAnalyseClick reads g_sn and
    // g_name, and kRowRights names the price columns. A key changed here must change there too.
    // The partner column has the key ghs_name even when its caption says customer.
    return {{"gl_djh", QStringLiteral("单据号"), 110},
            {"gl_kdrq", QStringLiteral("销售日期"), 80},
            {"ghs_name", partnerCaption, 120},
            {"g_sn", QStringLiteral("商品编号"), 75},
            {"g_name", QStringLiteral("商品名称"), 130},
            {"dw_name", QStringLiteral("单位"), 40},
            {"gl_cbj", QStringLiteral("成本价"), 65, SpKind::Price},
            {"gl_dj", priceCaption, 65, SpKind::Price},
            {"gl_sl", qtyCaption, 65, SpKind::Qty, true},
            {"gl_zcb", QStringLiteral("总成本"), 75, SpKind::Amount, true},
            {"gl_je", QStringLiteral("金额"), 75, SpKind::Amount, true},
            {"gl_tax", QStringLiteral("税率"), 45, SpKind::Price},
            {"gl_taxdj", QStringLiteral("含税单价"), 65, SpKind::Price},
            {"gl_taxje", QStringLiteral("税额"), 65, SpKind::Amount, true},
            {"gl_zje", QStringLiteral("总金额"), 80, SpKind::Amount, true},
            {"gl_lr", QStringLiteral("毛利"), 70, SpKind::Amount, true},
            {"lrl", QStringLiteral("毛利率(%)"), 65, SpKind::Rate},
            {"u_name", QStringLiteral("经办人"), 60},
            {"ck_name", warehouseCaption, 70},
            {"gg_name", QStringLiteral("规格型号"), 70},
            {"color_name", QStringLiteral("批准文号"), 90}};
}

// The figures of a grouped list after its own columns.
QVector<SpColumn> sumColumns(const char* sl, const char* zje, const char* lr, const QString& zjeCaption,
                             const QString& lrCaption) {
    // The quantity, total and profit keys are parameters because the statements name them
    // differently: sl, zje and lr for the goods lists, xssl, xsje and xslr for the customer lists.
    // The same total and profit keys must go to sumRights, or the rights would be applied to
    // columns the grid does not have.
    return {{QString::fromLatin1(sl), QStringLiteral("销售数量"), 70, SpKind::Qty, true},
            {"je", QStringLiteral("金额"), 80, SpKind::Amount, true},
            {"taxje", QStringLiteral("税额"), 70, SpKind::Amount, true},
            {"zcb", QStringLiteral("总成本"), 80, SpKind::Amount, true},
            {QString::fromLatin1(zje), zjeCaption, 85, SpKind::Amount, true},
            {QString::fromLatin1(lr), lrCaption, 80, SpKind::Amount, true},
            {"lrl", QStringLiteral("毛利率(%)"), 70, SpKind::Rate}};
}

// Column groups by position: cost, selling price and total, profit, then amount and tax. sumRights
// and the list written out for q5 in applyRights keep the same order, so a group moved here has to
// move in all three.
const reports_ui::PriceColumns kRowRights{{"gl_cbj", "gl_zcb"},
                                          {"gl_dj", "gl_zje"},
                                          {"gl_lr", "lrl"},
                                          {"gl_je", "gl_taxje", "gl_tax", "gl_taxdj"}};
// The counterpart of kRowRights for grouped lists, which have no unit prices. The margin rate
// stands with the profit because either one, read beside the sales total, gives away the other.
reports_ui::PriceColumns sumRights(const char* zje, const char* lr) {
    return {{"zcb"}, {QString::fromLatin1(zje)}, {QString::fromLatin1(lr), "lrl"}, {"je", "taxje"}};
}

}  // namespace

TF_Spxstj::TF_Spxstj(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Spxstj"), QStringLiteral("商品销售统计"), QSize(1000, 680)) {
    cxPageControl1 = reports_ui::Tabs(this, "cxPageControl1");
    buildFirstPage(reports_ui::AddPage(cxPageControl1, "cxTab1", QStringLiteral("商品销售统计表")));
    buildSupplierPage(reports_ui::AddPage(cxPageControl1, "cxTab2", QStringLiteral("按供货商统计")));
    buildCustomerPage(reports_ui::AddPage(cxPageControl1, "cxTab3", QStringLiteral("按客户统计")));
    rootLayout()->addWidget(cxPageControl1, 1);
    // Connected after the three pages are in place, because a tab widget reports a current page as
    // soon as it receives its first one. Connected earlier, pageChanged could run while the boxes
    // it resets were still missing.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int page) { pageChanged(page); });
    // F2 goes through the same dispatcher as the search buttons, so it searches whichever tab is
    // showing and needs no handling per page.
    setF2Action([this] { searchPage(); });
}

// ------------------------------------------------------------ first page

void TF_Spxstj::buildFirstPage(QWidget* page) {
    // The cast is unchecked: the page handed in must already have a QVBoxLayout. The same holds
    // for the other two page builders.
    auto* v = static_cast<QVBoxLayout*>(page->layout());
    // Buttons with a nullptr slot are not needed after they are built. The print button is kept
    // because applyRights enables or disables it.
    addToolbar({{"btnFilter", QStringLiteral("过滤"), &btnFilter, [this] { btnFilterClick(); }},
                {"btnView1", QStringLiteral("查看单据"), &btnView1, [this] { btnViewClick(); }},
                {"btnAnalyse1", QStringLiteral("单品分析"), &btnAnalyse1, [this] { btnAnalyseClick(); }},
                {"btnExport1", QStringLiteral("导出"), nullptr, [this] { btnExportClick(); }},
                {"btnPrint1", QStringLiteral("打印"), &btnPrint1, [this] { btnPrintClick(); }},
                stretch(),
                {"btnExit1", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
               v, page);
    period1 = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { searchPage(); }, page);
    auto* row = reports_ui::PeriodRow(page, period1.from, period1.to, period1.presets);
    tkey = makeSearchField(QStringLiteral("tkey"), 40, [this] { searchPage(); }, page);
    row->addLayout(captioned(QStringLiteral("商品名称或编号："), tkey), 1);
    v->addLayout(row);
    auto* row2 = new QHBoxLayout;
    tsplb = new masterdata::GoodsClassBox(page, QStringLiteral("tsplb"));
    row2->addLayout(captioned(QStringLiteral("商品类别："), tsplb));
    comCk = new QComboBox(page);
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setMinimumWidth(130);
    row2->addLayout(captioned(QStringLiteral("仓库："), comCk));
    row2->addWidget(makeTool({"btnSearch1", QStringLiteral("查询(F2)"), nullptr, [this] { searchPage(); }}, page));
    lblFilter = new QLabel(page);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    lblFilter->setStyleSheet(QStringLiteral("color: #b00000;"));
    row2->addWidget(lblFilter, 1);
    v->addLayout(row2);

    cxPageControl2 = new QTabWidget(page);
    cxPageControl2->setObjectName(QStringLiteral("cxPageControl2"));
    // Filled by each reports_ui::Page call with the layout of the page just made and then reused
    // for the next one. Whatever is added to l must therefore come between its own Page call and
    // the following one.
    QVBoxLayout* l = nullptr;
    QWidget* t21 = reports_ui::Page(cxPageControl2, "cxTab21", l);
    q1 = addView(l, t21, QStringLiteral("cxGrid1"),
                 ledgerColumns(QStringLiteral("销售单价"), QStringLiteral("销售数量"), QStringLiteral("客户名称"),
                               QStringLiteral("仓库名称")),
                 QStringLiteral("gl_djh"), QStringLiteral("合计："));
    cxPageControl2->addTab(t21, QStringLiteral("销售商品明细表"));
    QWidget* t22 = reports_ui::Page(cxPageControl2, "cxTab22", l);
    q2 = addView(l, t22, QStringLiteral("cxGrid2"),
                 QVector<SpColumn>{{"g_sn", QStringLiteral("商品编号"), 80},
                                   {"gname", QStringLiteral("商品名称"), 160},
                                   {"ghsname", QStringLiteral("最近供货商名称"), 150}} +
                     sumColumns("sl", "zje", "lr", QStringLiteral("总销售额"), QStringLiteral("毛利")),
                 QStringLiteral("g_sn"), QStringLiteral("品种合计："));
    cxPageControl2->addTab(t22, QStringLiteral("销售商品汇总表"));
    QWidget* t23 = reports_ui::Page(cxPageControl2, "cxTab23", l);
    q3 = addView(l, t23, QStringLiteral("cxGrid3"),
                 QVector<SpColumn>{{"gc_sn", QStringLiteral("类别编号"), 70}, {"gcname", QStringLiteral("类别名称"), 160}} +
                     sumColumns("sl", "zje", "lr", QStringLiteral("总销售额"), QStringLiteral("毛利")),
                 QStringLiteral("gcname"), QStringLiteral("品种合计："));
    // The class code stays among the columns of the list but is not shown; the class name is what
    // the user sees.
    q3->grid()->column(QStringLiteral("gc_sn"))->setVisible(false);
    cxPageControl2->addTab(t23, QStringLiteral("销售商品分类统计表"));
    QWidget* t24 = reports_ui::Page(cxPageControl2, "cxTab24", l);
    auto* styles = new QHBoxLayout;
    rBar = reports_ui::Radio(t24, "rBar", QStringLiteral("柱状显示"));
    rPie = reports_ui::Radio(t24, "rPie", QStringLiteral("饼状显示"));
    rBar->setChecked(true);
    styles->addWidget(rBar);
    styles->addWidget(rPie);
    styles->addStretch();
    l->addLayout(styles);
    chart1 = new ui::SeriesChart(t24);
    chart1->setObjectName(QStringLiteral("DBChart1"));
    l->addWidget(chart1, 1);
    cxPageControl2->addTab(t24, QStringLiteral("分类销售额图表显示"));
    v->addWidget(cxPageControl2, 1);

    // The sources capture the form, not a filter, so the boxes are read when a source is called. A
    // changed date or keyword therefore reaches the next opening without setting the source again.
    q1->setSource([this] { return (reports::GoodsSalesDetail(firstPageFilter())); });
    q2->setSource([this] { return (reports::GoodsSalesSummary(firstPageFilter())); });
    q3->setSource([this] { return (reports::GoodsSalesByClass(firstPageFilter())); });
    addPopupMenu(q1, {{"mnuAnalyse1", QStringLiteral("单品分析(&Y)"), [this] { btnAnalyseClick(); }},
                      {"mnuView1", QStringLiteral("查看单据(&Z)"), [this] { btnViewClick(); }},
                      {"mnuExport1", QStringLiteral("导出Excel(&E)"), [this] { btnExportClick(); }}});
    addPopupMenu(q2, {{"mnuAnalyse2", QStringLiteral("单品分析(&Y)"), [this] { btnAnalyseClick(); }},
                      {"mnuView2", QStringLiteral("查看单据(&Z)"), [this] { btnViewClick(); }},
                      {"mnuExport2", QStringLiteral("导出Excel(&E)"), [this] { btnExportClick(); }}});
    // The handler does not learn which grid was clicked; btnAnalyseClick works that out from the
    // showing tabs. A double click on the class list has no goods to analyse and ends there
    // without effect.
    for (forms::QueryView* q : {q1, q2, q3})
        connect(q->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnAnalyseClick(); });
    // The guard matters in onActivate, which moves this control back to its first tab and then
    // searches once itself. Without it, coming back from another sub-tab would run the query
    // twice.
    connect(cxPageControl2, &QTabWidget::currentChanged, this, [this] {
        if (!m_activating) searchPage();
    });
    // Filling the box in onActivate and taking over the dialog's warehouse in btnFilterClick both
    // move the index. The guard keeps those moves silent, as both functions end with their own
    // searchPage.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_activating) searchPage();
    });
    connect(tsplb, &masterdata::GoodsClassBox::chosen, this, [this] { searchPage(); });
    // The clicked signal comes from the user's action and not from setChecked, so setting the
    // buttons in code draws no chart.
    for (QRadioButton* r : {rBar, rPie}) connect(r, &QRadioButton::clicked, this, [this] { drawClassChart(); });
}

// Joins the page's own boxes with the choices of the filter dialog. The lists, the class chart and
// the printout all call it, which keeps them on the same restrictions. There are two warehouses in
// it: the one in the page's box and the one from the dialog. The customer code is shared with the
// customer page, whose picker writes the same field.
reports::GoodsSalesFilter TF_Spxstj::firstPageFilter() const {
    reports::GoodsSalesFilter f;
    f.period = reports_ui::PeriodOf(period1.from, period1.to);
    f.keyword = searchText(tkey);
    f.classCode = tsplb->code();
    f.warehouse = CurrentComboCode(comCk);
    f.customerCode = filter.customerCode;
    f.filterWarehouse = filter.warehouse;
    f.docKind = filter.docKind;
    f.handlerName = filter.handlerName;
    return f;
}

// The restrictions that come from outside the page's own boxes, shown so
// that none is hidden.
void TF_Spxstj::showFilter() { lblFilter->setText(SalesFilterText(QStringLiteral("过滤条件"), filter)); }

void TF_Spxstj::btnFilterClick() {
    // A false answer skips just the change of the warehouse box; the label and the search below
    // run in both cases.
    if (AskSalesFilter(ui::ensureForm(F_Spxstj_Cx), filter)) {
        // The page's warehouse box takes the dialog's warehouse.
        const int i = FindComboItemByCode(comCk, filter.warehouse.isEmpty() ? QStringLiteral("-1") : filter.warehouse);
        // Moving the box would start a search through its signal. Raising the flag leaves the
        // single searchPage at the end, which then sees the box and the dialog's other choices
        // together. If the warehouse is not in the box, the index is negative and the box keeps
        // its choice.
        m_activating = true;
        if (i >= 0) comCk->setCurrentIndex(i);
        m_activating = false;
    }
    showFilter();
    searchPage();
}

// Opens the class list and then reads the same statement again for the chart. The list is a paged
// view, while the chart needs the rows of all classes at once, so it takes them directly from the
// database.
void TF_Spxstj::drawClassChart() {
    q3->open();
    QStringList labels;
    QVector<double> values;
    // The text and the parameters come from two separate builds of the statement. They fit
    // together because both read the same boxes and nothing changes these in between.
    const db::ResultSet rs = MainDb()->select(reports::GoodsSalesByClass(firstPageFilter()).sql,
                                              reports::GoodsSalesByClass(firstPageFilter()).params);
    // One label and one value are added per row, so the two lists stay equally long and position i
    // in both belongs to the same class.
    for (const db::Row& r : rs.rows) {
        labels << r.value(rs.fieldIndex(QStringLiteral("gcname"))).toString();
        values << r.value(rs.fieldIndex(QStringLiteral("zje"))).toDouble();
    }
    chart1->setTitle(QStringLiteral("分类销售额(") + period1.from->date().toString(QStringLiteral("yyyy-MM-dd")) +
                     QStringLiteral("至") + period1.to->date().toString(QStringLiteral("yyyy-MM-dd")) +
                     QStringLiteral(") 统计仓库：") + comCk->currentText());
    chart1->setValueTitle(QStringLiteral("销售额(元)"));
    chart1->setLegendVisible(false);
    chart1->setPieMarks(ui::PieMarks::LabelAndPercent);
    // Bars are the fallback: anything but a checked rPie gives them. Changing the style reads the
    // data again, since the radio buttons call this whole function.
    chart1->setStyle(rPie->isChecked() ? ui::SeriesChart::Style::Pie : ui::SeriesChart::Style::Bars);
    chart1->setPoints(labels, values);
}

// ------------------------------------------------------------ supplier page

void TF_Spxstj::buildSupplierPage(QWidget* page) {
    auto* v = static_cast<QVBoxLayout*>(page->layout());
    addToolbar({{"btnView2", QStringLiteral("查看单据"), nullptr, [this] { btnViewClick(); }},
                {"btnExport2", QStringLiteral("导出"), nullptr, [this] { btnExportClick(); }},
                {"btnPrint2", QStringLiteral("打印"), &btnPrint2, [this] { btnPrintClick(); }},
                {"btnAdvanced2", QStringLiteral("高级查询"), nullptr, [this] { btnAdvancedClick(); }},
                stretch(),
                {"btnExit2", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
               v, page);
    period2 = makePeriod(QStringLiteral("tdate3"), QStringLiteral("tdate4"), [this] { searchPage(); }, page);
    auto* row = reports_ui::PeriodRow(page, period2.from, period2.to, period2.presets);
    tghs = new QLineEdit(page);
    tghs->setObjectName(QStringLiteral("tghs"));
    tghs->setMaxLength(64);
    row->addLayout(captioned(QStringLiteral("供货商名称："), tghs), 1);
    tsplb2 = new masterdata::GoodsClassBox(page, QStringLiteral("tsplb2"));
    row->addLayout(captioned(QStringLiteral("商品类别："), tsplb2));
    row->addWidget(makeTool({"btnSearch2", QStringLiteral("查询(F2)"), nullptr, [this] { searchPage(); }}, page));
    v->addLayout(row);
    ghsPicker = new masterdata::PartyPicker(this, PartyKind::Supplier, tghs, QStringLiteral("pnlGhs"), false);
    // Clearing the code matters even though the marker text alone lifts the restriction. If the
    // user later types over that text, supplierFilter goes back to the stored code, which would
    // otherwise still be the supplier picked earlier.
    ghsPicker->addButton(QStringLiteral("btnAllGhs"), QStringLiteral("查询全部供货商"), 0, [this] {
        selectedSupplierCode.clear();
        tghs->setText(kAllSuppliers);
        ghsPicker->hidePanel();
        searchPage();
    });
    // Both the code and the text must be set before the search: supplierFilter looks at the text
    // to see whether a supplier applies and then takes the code.
    connect(ghsPicker, &forms::PickerPanel::picked, this, [this](const QString& code, const QString& name) {
        selectedSupplierCode = code;
        tghs->setText(name);
        searchPage();
    });
    q5 = addView(v, page, QStringLiteral("cxGrid21"),
                 {{"ghs_sn", QStringLiteral("供货商编号"), 80},
                  {"ghs_name", QStringLiteral("供货商名称"), 200},
                  {"jhsl", QStringLiteral("进货数量"), 80, SpKind::Qty, true},
                  {"jhje", QStringLiteral("进货金额"), 90, SpKind::Amount, true},
                  {"xssl", QStringLiteral("销售数量"), 80, SpKind::Qty, true},
                  {"xsje", QStringLiteral("销售金额"), 90, SpKind::Amount, true},
                  {"xslr", QStringLiteral("销售毛利"), 90, SpKind::Amount, true},
                  {"xswcl", QStringLiteral("销售完成率(%)"), 90, SpKind::Amount},
                  {"lrl", QStringLiteral("毛利率(%)"), 75, SpKind::Rate}},
                 QStringLiteral("ghs_sn"), QStringLiteral("供货商数："));
    auto* note = new QLabel(
        QStringLiteral("说明：若某商品从多个供货商处进货，统计时，最后一次采购的供货商，将作为该商品的供货商。"), page);
    note->setObjectName(QStringLiteral("lblGhsNote"));
    v->addWidget(note);
    auto* lowerHead = new QHBoxLayout;
    lblGhsList = new QLabel(QStringLiteral("供货商商品销售明细："), page);
    lblGhsList->setObjectName(QStringLiteral("lblGhsList"));
    lowerHead->addWidget(lblGhsList, 1);
    // Has its own export call because btnExportClick takes the upper list, q5, on this page.
    btnExportLower = makeTool({"btnExportLower", QStringLiteral("导出Excel"), nullptr,
                               [this] { exportView(q6, QStringLiteral("供货商商品销售明细")); }},
                              page);
    lowerHead->addWidget(btnExportLower);
    v->addLayout(lowerHead);
    q6 = addView(v, page, QStringLiteral("cxGrid22"),
                 ledgerColumns(QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("客户名称"),
                               QStringLiteral("仓库")),
                 QStringLiteral("gl_djh"));
    q5->setSource([this] { return (reports::SupplierSales(supplierFilter())); });
    // A row a supplier: read in one pass, not a page, its count and the rest.
    q5->setReadWhole();
    // Depends on the current row of q5, so it has to be opened after q5 has its rows.
    // refreshSupplierGoods sees to that order.
    q6->setSource([this] {
        return (reports::SupplierGoodsRows(supplierFilter(), q5->value(QStringLiteral("ghs_sn"))));
    });
    addPopupMenu(q5, {{"mnuExport5", QStringLiteral("导出Excel(&E)"), [this] { btnExportClick(); }}});
    // Two signals lead to the same refresh. The row change covers moving through the list; opened
    // covers a new result in which the current row may have the same number as before but belong
    // to another supplier.
    connect(q5, &forms::QueryView::opened, this, [this] { refreshSupplierGoods(); });
    connect(q5->grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { refreshSupplierGoods(); });
    connect(q6->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnAnalyseClick(); });
    connect(tsplb2, &masterdata::GoodsClassBox::chosen, this, [this] { searchPage(); });
}

// Text typed into the box is not searched for by itself: unless the box shows the marker, the code
// of the last picked supplier counts, and that is empty if none was picked. For example, with
// "全部供货商" showing, the partner code is empty whatever is stored. Region and party type come from
// the advanced dialog.
reports::PartnerSalesFilter TF_Spxstj::supplierFilter() const {
    reports::PartnerSalesFilter f;
    f.period = reports_ui::PeriodOf(period2.from, period2.to);
    f.classCode = tsplb2->code();
    f.partnerCode = tghs->text() == kAllSuppliers ? QString() : selectedSupplierCode;
    f.region = filterRegionName;
    f.partyType = filterPartyType;
    return f;
}

// Follows the current supplier: first the heading, then the goods. With no suppliers in the upper
// list the lower one is closed, so that it does not keep the goods of an earlier search.
void TF_Spxstj::refreshSupplierGoods() {
    lblGhsList->setText(QStringLiteral("供货商商品销售明细：") + q5->value(QStringLiteral("ghs_name")));
    if (q5->hasRows())
        q6->open();
    else
        q6->close();
}

// ------------------------------------------------------------ customer page

void TF_Spxstj::buildCustomerPage(QWidget* page) {
    auto* v = static_cast<QVBoxLayout*>(page->layout());
    addToolbar({{"btnView3", QStringLiteral("查看单据"), nullptr, [this] { btnViewClick(); }},
                {"btnAnalyse3", QStringLiteral("单品分析"), nullptr, [this] { btnAnalyseClick(); }},
                {"btnExport3", QStringLiteral("导出"), nullptr, [this] { btnExportClick(); }},
                {"btnPrint3", QStringLiteral("打印"), &btnPrint3, [this] { btnPrintClick(); }},
                {"btnAdvanced3", QStringLiteral("高级查询"), nullptr, [this] { btnAdvancedClick(); }},
                stretch(),
                {"btnExit3", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
               v, page);
    period3 = makePeriod(QStringLiteral("tdate5"), QStringLiteral("tdate6"), [this] { searchPage(); }, page);
    auto* row = reports_ui::PeriodRow(page, period3.from, period3.to, period3.presets);
    tkh = new QLineEdit(page);
    tkh->setObjectName(QStringLiteral("tkh"));
    tkh->setMaxLength(64);
    row->addLayout(captioned(QStringLiteral("客户名称："), tkh), 1);
    tsplb3 = new masterdata::GoodsClassBox(page, QStringLiteral("tsplb3"));
    row->addLayout(captioned(QStringLiteral("商品类别："), tsplb3));
    v->addLayout(row);
    auto* row2 = new QHBoxLayout;
    rByCustomer = reports_ui::Radio(page, "rByCustomer", QStringLiteral("按客户统计"));
    rByClass = reports_ui::Radio(page, "rByClass", QStringLiteral("按商品分类统计"));
    row2->addWidget(rByCustomer);
    row2->addWidget(rByClass);
    row2->addStretch();
    row2->addWidget(makeTool({"btnSearch3", QStringLiteral("查询(F2)"), nullptr, [this] { searchPage(); }}, page));
    v->addLayout(row2);
    khPicker = new masterdata::PartyPicker(this, PartyKind::Customer, tkh, QStringLiteral("pnlKh"), false);
    khPicker->addButton(QStringLiteral("btnAllKh"), QStringLiteral("查询全部客户"), 0, [this] {
        filter.customerCode.clear();
        filter.customerName.clear();
        tkh->setText(kAllCustomers);
        khPicker->hidePanel();
        searchPage();
    });
    // The picked customer goes into the filter the first page uses as well, not into a field of
    // its own as on the supplier page. That is why the first page's restriction label is renewed
    // here.
    connect(khPicker, &forms::PickerPanel::picked, this, [this](const QString& code, const QString& name) {
        filter.customerCode = code;
        filter.customerName = name;
        tkh->setText(name);
        showFilter();
        searchPage();
    });

    customerViews = new QStackedWidget(page);
    QVBoxLayout* l = nullptr;
    QWidget* c1 = reports_ui::Page(customerViews, "pnlByCustomer", l);
    q4 = addView(l, c1, QStringLiteral("cxGrid31"),
                 QVector<SpColumn>{{"ghs_sn", QStringLiteral("客户编号"), 70}, {"khname", QStringLiteral("客户名称"), 200}} +
                     sumColumns("xssl", "xsje", "xslr", QStringLiteral("销售总额"), QStringLiteral("销售毛利")),
                 QStringLiteral("ghs_sn"), QStringLiteral("客户数："));
    // Hidden but needed: q7 and q8 take the customer's code from this field of the current row.
    // Removing the column as unused would put that at risk.
    q4->grid()->column(QStringLiteral("ghs_sn"))->setVisible(false);
    QWidget* c2 = reports_ui::Page(customerViews, "pnlByClass", l);
    q41 = addView(l, c2, QStringLiteral("cxGrid41"),
                  QVector<SpColumn>{{"khname", QStringLiteral("客户名称"), 180}, {"gcname", QStringLiteral("商品类别"), 120}} +
                      sumColumns("xssl", "xsje", "xslr", QStringLiteral("销售总额"), QStringLiteral("销售毛利")),
                  QStringLiteral("khname"));
    // The order gives the stack its indexes, which searchPage uses: 0 for the list by customer, 1
    // for the list by goods class.
    customerViews->addWidget(c1);
    customerViews->addWidget(c2);
    v->addWidget(customerViews, 1);

    lowerPart = new QWidget(page);
    lowerPart->setObjectName(QStringLiteral("pnlLower"));
    auto* lv = new QVBoxLayout(lowerPart);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* lh = new QHBoxLayout;
    lblKhList = new QLabel(QStringLiteral("客户销售商品："), lowerPart);
    lblKhList->setObjectName(QStringLiteral("lblKhList"));
    lh->addWidget(lblKhList, 1);
    // These three get lowerPart as parent and the two above get the page. Qt makes radio buttons
    // of one parent exclude each other, so the separate parents let one of each group be checked
    // at the same time.
    rLowerDetail = reports_ui::Radio(lowerPart, "rLowerDetail", QStringLiteral("明细表"));
    rLowerSummary = reports_ui::Radio(lowerPart, "rLowerSummary", QStringLiteral("汇总表"));
    rLowerChart = reports_ui::Radio(lowerPart, "rLowerChart", QStringLiteral("图表"));
    lh->addWidget(rLowerDetail);
    lh->addWidget(rLowerSummary);
    lh->addWidget(rLowerChart);
    lv->addLayout(lh);
    lowerViews = new QStackedWidget(lowerPart);
    QWidget* d1 = reports_ui::Page(lowerViews, "pnlLowerDetail", l);
    q7 = addView(l, d1, QStringLiteral("cxGrid32"),
                 ledgerColumns(QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("客户名称"),
                               QStringLiteral("仓库")),
                 QStringLiteral("gl_djh"));
    QWidget* d2 = reports_ui::Page(lowerViews, "pnlLowerSummary", l);
    q8 = addView(l, d2, QStringLiteral("cxGrid33"),
                 {{"g_sn", QStringLiteral("商品编号"), 80},
                  {"gname", QStringLiteral("商品名称"), 160},
                  {"ghsname", QStringLiteral("供货商名称"), 140},
                  {"xssl", QStringLiteral("销售数量"), 70, SpKind::Qty, true},
                  {"je", QStringLiteral("金额"), 80, SpKind::Amount, true},
                  {"taxje", QStringLiteral("税额"), 70, SpKind::Amount, true},
                  {"xsje", QStringLiteral("销售总额"), 85, SpKind::Amount, true},
                  {"xslr", QStringLiteral("销售毛利"), 80, SpKind::Amount, true},
                  {"lrl", QStringLiteral("毛利率(%)"), 70, SpKind::Rate}},
                 QStringLiteral("g_sn"), QStringLiteral("品种合计："));
    QWidget* d3 = reports_ui::Page(lowerViews, "pnlLowerChart", l);
    auto* contentRow = new QHBoxLayout;
    comContent = new QComboBox(d3);
    comContent->setObjectName(QStringLiteral("comContent"));
    // The order must match the fields array in drawCustomerChart, which is indexed with this box:
    // 0 is the sales amount, 1 the quantity, 2 the profit.
    comContent->addItems({QStringLiteral("销售金额"), QStringLiteral("销售数量"), QStringLiteral("销售毛利")});
    contentRow->addLayout(captioned(QStringLiteral("显示内容："), comContent));
    contentRow->addStretch();
    l->addLayout(contentRow);
    chart2 = new ui::SeriesChart(d3);
    chart2->setObjectName(QStringLiteral("DBChart2"));
    l->addWidget(chart2, 1);
    // Indexes again: 0 detail, 1 summary, 2 chart, as refreshCustomerGoods computes them from the
    // radio buttons.
    lowerViews->addWidget(d1);
    lowerViews->addWidget(d2);
    lowerViews->addWidget(d3);
    lv->addWidget(lowerViews, 1);
    v->addWidget(lowerPart, 1);

    q4->setSource([this] { return (reports::CustomerSales(customerFilter())); });
    q41->setSource([this] { return (reports::CustomerClassSales(customerFilter())); });
    // A row a customer (and class): read in one pass.
    for (forms::QueryView* q : {q4, q41}) q->setReadWhole();
    // Both lower lists combine the page's filter with the customer in the current row of q4, so q4
    // must be open and have rows before they are opened.
    q7->setSource([this] {
        return (reports::CustomerGoodsRows(customerFilter(), q4->value(QStringLiteral("ghs_sn"))));
    });
    q8->setSource([this] {
        return (reports::CustomerGoodsSummary(customerFilter(), q4->value(QStringLiteral("ghs_sn"))));
    });
    addPopupMenu(q4, {{"mnuExport4", QStringLiteral("导出Excel(&E)"), [this] { btnExportClick(); }}});
    connect(q4, &forms::QueryView::opened, this, [this] { refreshCustomerGoods(); });
    connect(q4->grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { refreshCustomerGoods(); });
    for (forms::QueryView* q : {q7, q8})
        connect(q->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnAnalyseClick(); });
    for (QRadioButton* r : {rByCustomer, rByClass})
        connect(r, &QRadioButton::clicked, this, [this] {
            if (!m_activating) searchPage();
        });
    // Changing the lower view calls the refresh directly rather than searchPage, so the customer
    // list is not queried again and keeps its current row.
    for (QRadioButton* r : {rLowerDetail, rLowerSummary, rLowerChart})
        connect(r, &QRadioButton::clicked, this, [this] { refreshCustomerGoods(); });
    // Connected after the box has been filled, because adding the first items to an empty box also
    // changes its index and would ask for a chart before a customer list exists.
    connect(comContent, &QComboBox::currentIndexChanged, this, [this] { drawCustomerChart(); });
    connect(tsplb3, &masterdata::GoodsClassBox::chosen, this, [this] { searchPage(); });
}

// Works like supplierFilter, but the partner code is the customer of the shared filter. Region and
// party type are the same two fields the supplier page uses; pageChanged empties them on entering
// either page, so a choice made on one does not reach the other.
reports::PartnerSalesFilter TF_Spxstj::customerFilter() const {
    reports::PartnerSalesFilter f;
    f.period = reports_ui::PeriodOf(period3.from, period3.to);
    f.classCode = tsplb3->code();
    f.partnerCode = tkh->text() == kAllCustomers ? QString() : filter.customerCode;
    f.region = filterRegionName;
    f.partyType = filterPartyType;
    return f;
}

// Brings the lower part in line with the upper list and the three radio buttons. It belongs to the
// list by customer alone: with the statistics by class it is hidden and nothing is read. Otherwise
// it sets the heading, shows the chosen view and loads just the data that view needs.
void TF_Spxstj::refreshCustomerGoods() {
    const bool byCustomer = rByCustomer->isChecked();
    lowerPart->setVisible(byCustomer);
    if (!byCustomer) return;
    lblKhList->setText(QStringLiteral("客户销售商品：") + q4->value(QStringLiteral("khname")));
    const int view = rLowerSummary->isChecked() ? 1 : rLowerChart->isChecked() ? 2 : 0;
    lowerViews->setCurrentIndex(view);
    // Without a customer there is nothing to read. Both lists and the chart are emptied, including
    // those not showing, so that switching views does not bring back an earlier customer's goods.
    if (!q4->hasRows()) {
        q7->close();
        q8->close();
        chart2->setPoints({}, {});
        return;
    }
    // The summary goes through drawCustomerChart too. With view 1 that function opens q8 and
    // returns before drawing; with view 2 it goes on to the chart.
    if (view == 0)
        q7->open();
    else
        drawCustomerChart();
}

// Loads the summary list, and the chart as well when the chart view is chosen. It reads the
// customer from q4 and the title from the heading label, so refreshCustomerGoods sets the heading
// before calling it.
void TF_Spxstj::drawCustomerChart() {
    q8->open();
    if (!rLowerChart->isChecked()) return;
    static const char* const fields[] = {"xsje", "xssl", "xslr"};
    // The bound keeps the index inside the three fields. An empty selection gives -1, which
    // becomes 0 and so charts the sales amount.
    const QString field = QString::fromLatin1(fields[qBound(0, comContent->currentIndex(), 2)]);
    const reports::Statement s = reports::CustomerGoodsSummary(customerFilter(), q4->value(QStringLiteral("ghs_sn")));
    // The chart reads the complete result itself instead of taking the rows from the q8 grid, as
    // drawClassChart does for the classes.
    const db::ResultSet rs = MainDb()->select(s.sql, s.params);
    QStringList labels;
    QVector<double> values;
    for (const db::Row& r : rs.rows) {
        labels << r.value(rs.fieldIndex(QStringLiteral("gname"))).toString();
        values << r.value(rs.fieldIndex(field)).toDouble();
    }
    chart2->setTitle(lblKhList->text());
    chart2->setValueTitle(comContent->currentText());
    chart2->setStyle(ui::SeriesChart::Style::Pie);
    chart2->setPieMarks(ui::PieMarks::Percent);
    chart2->setLegendVisible(true);
    chart2->setPoints(labels, values);
}

// ------------------------------------------------------------ commands

void TF_Spxstj::onActivate() {
    // Resetting the tabs, the warehouse box and the period would otherwise set off several
    // searches, some with half of the boxes still at their old values. With the flag raised,
    // pageChanged and the guarded handlers return at once, and the one search at the end sees the
    // finished state.
    m_activating = true;
    // Of the shared filter just the customer is cleared here. The dialog's warehouse, document
    // kind and handler stay as they were, and showFilter below puts them before the user.
    filter.customerCode.clear();
    filter.customerName.clear();
    tsplb->reset();
    tkey->clear();
    resetPeriod(period1);
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setCurrentIndex(0);
    rByCustomer->setChecked(true);
    rLowerDetail->setChecked(true);
    // Done before the search, so that the columns are already set according to the user's rights
    // when the rows arrive.
    applyRights();
    showFilter();
    m_activating = false;
    searchPage();
}

// The lists are grouped by their columns: ledger rows, sums of the goods lists, and sums of the
// customer lists. A new list has to be added to the group whose keys it uses, or its price columns
// are left out of the rights.
void TF_Spxstj::applyRights() {
    for (forms::QueryView* q : {q1, q6, q7}) reports_ui::ApplyPriceRights(q->grid(), kRowRights);
    for (forms::QueryView* q : {q2, q3}) reports_ui::ApplyPriceRights(q->grid(), sumRights("zje", "lr"));
    for (forms::QueryView* q : {q4, q41, q8}) reports_ui::ApplyPriceRights(q->grid(), sumRights("xsje", "xslr"));
    // The supplier list has neither amount nor tax columns, so its fourth group is empty; it is
    // still given to keep the positions. The purchase amount takes the place of the cost.
    reports_ui::ApplyPriceRights(q5->grid(), {{"jhje"}, {"xsje"}, {"xslr", "lrl"}, {}});
    for (QPushButton* b : {btnPrint1, btnPrint2, btnPrint3}) b->setEnabled(reports_ui::MayPrintFigures());
}

// Prepares a main tab on entry. The supplier and customer tabs start afresh each time, with
// default period, all partners and no advanced choices, and are then searched. The first tab keeps
// its boxes and its rows, and just its list is made current again.
void TF_Spxstj::pageChanged(int page) {
    if (m_activating) return;
    m_activating = true;
    if (page == 1) {
        selectedSupplierCode.clear();
        filterRegionName.clear();
        filterPartyType.clear();
        resetPeriod(period2);
        tsplb2->reset();
        tghs->setText(kAllSuppliers);
        ghsPicker->hidePanel();
    } else if (page == 2) {
        // The first page reads the same two fields, so a customer chosen in its filter dialog is
        // dropped here. showFilter runs afterwards to keep that page's label true to the filter.
        filter.customerCode.clear();
        filter.customerName.clear();
        filterRegionName.clear();
        filterPartyType.clear();
        resetPeriod(period3);
        tsplb3->reset();
        tkh->setText(kAllCustomers);
        rLowerDetail->setChecked(true);
        khPicker->hidePanel();
    }
    showFilter();
    m_activating = false;
    // Sub-tab 3 is the chart and has no list of its own. Its data is that of q3, and index 3 would
    // lie beyond the three-element list, so it is handled apart.
    if (page != 0) searchPage();
    else setCurrentView(cxPageControl2->currentIndex() < 3 ? QVector<forms::QueryView*>{q1, q2, q3}[cxPageControl2->currentIndex()] : q3);
}

// The common end of the search buttons, F2, the period, the pickers and the tab changes. In each
// case the list becomes the current view before it is opened. The chart sub-tab counts as q3 and
// draws instead of just opening.
void TF_Spxstj::searchPage() {
    switch (cxPageControl1->currentIndex()) {
    case 0: {
        const int sub = cxPageControl2->currentIndex();
        if (sub == 3) {
            setCurrentView(q3);
            drawClassChart();
            return;
        }
        forms::QueryView* q = QVector<forms::QueryView*>{q1, q2, q3}[sub];
        setCurrentView(q);
        q->open();
        return;
    }
    case 1:
        setCurrentView(q5);
        q5->open();
        q5->grid()->setFocus();
        return;
    default: {
        const bool byCustomer = rByCustomer->isChecked();
        customerViews->setCurrentIndex(byCustomer ? 0 : 1);
        forms::QueryView* q = byCustomer ? q4 : q41;
        setCurrentView(q);
        q->open();
        // q4 triggers this refresh through its opened signal, but q41 is not connected to it. The
        // direct call is what hides the lower part when the statistics are by goods class.
        if (!byCustomer) refreshCustomerGoods();
        q->grid()->setFocus();
    }
    }
}

// A document can be shown from the lists of ledger rows alone, as the grouped ones carry no
// document number. On the supplier page the row comes from the lower list, on the customer page
// from the detail view. In other positions q stays null and the command does nothing.
void TF_Spxstj::btnViewClick() {
    forms::QueryView* q = nullptr;
    switch (cxPageControl1->currentIndex()) {
    case 0:
        if (cxPageControl2->currentIndex() == 0) q = q1;
        break;
    case 1:
        q = q6;
        break;
    default:
        if (rByCustomer->isChecked() && rLowerDetail->isChecked()) q = q7;
    }
    if (!q || !q->hasRows()) return;
    reports_ui::PreviewSaleDocument(q->value(QStringLiteral("gl_djh")), this);
}

// Looks for a showing list whose rows are single goods. The class list, the charts and the
// customer statistics by class have none, so q stays null and the command ends quietly.
void TF_Spxstj::btnAnalyseClick() {
    forms::QueryView* q = nullptr;
    // Ledger rows carry the goods name as g_name, the summaries as gname. Where q is switched to a
    // summary the field has to be switched with it.
    QString nameField = QStringLiteral("g_name");
    switch (cxPageControl1->currentIndex()) {
    case 0:
        if (cxPageControl2->currentIndex() == 0) q = q1;
        if (cxPageControl2->currentIndex() == 1) {
            q = q2;
            nameField = QStringLiteral("gname");
        }
        break;
    case 1:
        break;  // the supplier page analyses nothing
    default:
        if (!rByCustomer->isChecked()) break;
        if (rLowerDetail->isChecked()) q = q7;
        if (rLowerSummary->isChecked()) {
            q = q8;
            nameField = QStringLiteral("gname");
        }
    }
    if (!q || !q->hasRows()) return;
    TF_Spxstj_Fx::Analyse(this, q->value(QStringLiteral("g_sn")), q->value(nameField));
}

void TF_Spxstj::btnExportClick() {
    switch (cxPageControl1->currentIndex()) {
    case 0: {
        const int sub = cxPageControl2->currentIndex();
        // The chart has no rows to export. Leaving here also keeps sub within the three names and
        // the three lists below.
        if (sub == 3) return;
        static const char* const names[] = {"销售商品明细表", "销售商品汇总表", "销售商品分类统计表"};
        exportView(QVector<forms::QueryView*>{q1, q2, q3}[sub], QString::fromUtf8(names[sub]));
        return;
    }
    case 1:
        exportView(q5, QStringLiteral("按供货商统计"));
        return;
    default:
        // On this page the upper list is exported, chosen by the same radio button that decides
        // which one searchPage shows.
        exportView(rByCustomer->isChecked() ? q4 : q41,
                   rByCustomer->isChecked() ? QStringLiteral("按客户统计") : QStringLiteral("按商品分类统计"));
    }
}

// Prints from a statement built at this moment, not from the rows in the grid. If a box was
// changed without a new search, the printout follows the box. The right to print is asked again
// here, besides the disabling of the buttons in applyRights.
void TF_Spxstj::btnPrintClick() {
    if (!reports_ui::MayPrintFigures()) return;
    // Gives the report its two date variables, taken through the same PeriodOf conversion as the
    // filters, so the printed period is the one queried. The first page adds the warehouse name to
    // them.
    auto dates = [](const Period& p) {
        const reports::Period d = reports_ui::PeriodOf(p.from, p.to);
        return QList<QPair<QString, QString>>{{QStringLiteral("date1"), d.from}, {QStringLiteral("date2"), d.to}};
    };
    switch (cxPageControl1->currentIndex()) {
    case 0: {
        const int sub = cxPageControl2->currentIndex();
        if (sub == 3) return;  // the chart prints nothing
        auto vars = dates(period1);
        vars << qMakePair(QStringLiteral("ckName"), comCk->currentText().trimmed());
        // The order follows the sub-tabs and must agree with the choice of statement below.
        // Sub-tab 1, for example, prints GoodsSalesSummary with spxstjhzb.fr3. The chart has
        // already returned, so the index stays at 0 to 2.
        static const char* const files[] = {"spxstjmxb", "spxstjhzb", "spxstjflb"};
        const reports::GoodsSalesFilter f = firstPageFilter();
        const reports::Statement s = sub == 0   ? reports::GoodsSalesDetail(f)
                                     : sub == 1 ? reports::GoodsSalesSummary(f)
                                                : reports::GoodsSalesByClass(f);
        const QString name = QString::fromLatin1(files[sub]);
        reports_ui::PrintStatement(this, name + QStringLiteral(".fr3"), name, s, vars);
        return;
    }
    case 1:
        reports_ui::PrintStatement(this, QStringLiteral("spxstjghs.fr3"), QStringLiteral("spxstjghs"),
                                   reports::SupplierSales(supplierFilter()), dates(period2));
        return;
    default:
        if (rByCustomer->isChecked())
            reports_ui::PrintStatement(this, QStringLiteral("spxstjkh.fr3"), QStringLiteral("spxstjkh"),
                                       reports::CustomerSales(customerFilter()), dates(period3));
        else
            reports_ui::PrintStatement(this, QStringLiteral("spxstjsplb.fr3"), QStringLiteral("spxstjsplb"),
                                       reports::CustomerClassSales(customerFilter()), dates(period3));
    }
}

// Serves the supplier and customer tabs, each with its own dialog; the first tab has
// btnFilterClick instead. The two fields it sets are read by supplierFilter and customerFilter
// when the search at the end opens the lists.
void TF_Spxstj::btnAdvancedClick() {
    const int page = cxPageControl1->currentIndex();
    if (page == 0) return;
    // The two dialogs are of different classes, so both branches are cast to their common base;
    // the conditional expression needs one type for its result.
    PartyAdvancedQuery* d = page == 1 ? static_cast<PartyAdvancedQuery*>(ui::ensureForm(F_Spxstj_Ghs))
                                      : static_cast<PartyAdvancedQuery*>(ui::ensureForm(F_Spxstj_Kh));
    ui::showModal(d);
    // Confirmed or left, the dialog's choices hold.
    filterRegionName = d->region();
    filterPartyType = d->partyType();
    searchPage();
}

// Limits the lower parts so that the upper lists keep their room. Up to a height of 650 the limit
// is 260; above that it is half the height plus 40, so 680 gives 380, and 344 for the q6 grid. The
// pointers are tested because a resize can arrive before the pages are built.
void TF_Spxstj::resizeEvent(QResizeEvent* e) {
    forms::QueryFormBase::resizeEvent(e);
    const int h = height() <= 650 ? 260 : height() / 2 + 40;
    if (lowerPart) lowerPart->setMaximumHeight(h);
    if (q6) q6->grid()->setMaximumHeight(h - 36);
}

#include "moc_spxstj.cpp"
