// The customer window's analysis tab: sales per customer type and region
// with the customers of the current group and a chart, and the customers
// whose last sale or return is older than a number of days, with the
// history of the current one.
#include "finance/wlzw.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "platform/ui/chart.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "forms/outcomebox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Runs the group statistics, their charts and the search for lapsed customers on three pages of
// cxPage6. buildAnalysisTab creates the widgets, enterAnalysis resets and runs the type page, and
// analysisPageChanged does the same for the other two pages when they become current. On a group
// page runGroup either opens the statistic, whose current row drives the customers below it, or
// has setGroupChart read and draw the figures. The lapsed page marks the customers first and then
// opens its list, whose current row drives the history. Period dates reach the queries as
// yyyy-MM-dd text.
QString analysisDay(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// Builds one group page and returns its widget pointers by value. The caller has to store the
// result in the member that belongs to g, byType for Type and byRegion for Region, because the
// callbacks connected here work on that member.
PartnerAccountsForm::GroupTab PartnerAccountsForm::makeGroupTab(finance::CustomerGroup g) {
    const bool type = g == finance::CustomerGroup::Type;
    // Ends the object names of the page's controls, so the two group pages stay distinguishable:
    // Type gives tdate611, tdate612 and cxGrid61, Region gives tdate621, tdate622 and cxGrid62.
    const QString n = type ? QStringLiteral("61") : QStringLiteral("62");
    GroupTab t;
    t.group = g;
    t.page = new QWidget(cxPage6);
    t.page->setObjectName(type ? QStringLiteral("tabType") : QStringLiteral("tabRegion"));
    cxPage6->addTab(t.page, type ? QStringLiteral("按客户类型统计") : QStringLiteral("按所属地区统计"));
    auto* v = new QVBoxLayout(t.page);
    v->setContentsMargins(6, 6, 6, 6);
    // The local t is gone once this method returns, so a callback holding a reference to it would
    // dangle. self points at the member instead, which lives as long as the form and holds the
    // widgets after the caller's assignment. No callback may run before that.
    GroupTab* self = type ? &byType : &byRegion;
    const Period period = makePeriod(QStringLiteral("tdate") + n + QStringLiteral("1"),
                                     QStringLiteral("tdate") + n + QStringLiteral("2"), [this, self] { runGroup(*self); },
                                     t.page);
    t.from = period.from;
    t.to = period.to;
    t.choice = new QComboBox(t.page);
    t.choice->setObjectName(type ? QStringLiteral("comKhlx") : QStringLiteral("comZone"));
    t.choice->setMinimumWidth(120);
    // Both radio buttons have the page as parent, so Qt makes them exclude each other without a
    // button group, and the pair on the other group page stays independent.
    t.table = new QRadioButton(QStringLiteral("表格显示"), t.page);
    t.table->setObjectName(QStringLiteral("rBg") + n);
    t.graph = new QRadioButton(QStringLiteral("图形显示"), t.page);
    t.graph->setObjectName(QStringLiteral("rTx") + n);
    t.table->setChecked(true);
    t.shown = new QComboBox(t.page);
    t.shown->setObjectName(QStringLiteral("comNr") + n);
    // setGroupChart goes by the position of these entries, not by their text: 0 is the amount, 1
    // the quantity, 2 the profit. Reordering them means changing its column choice too.
    t.shown->addItems({QStringLiteral("按销售金额显示"), QStringLiteral("按销售数量显示"), QStringLiteral("按销售毛利显示")});
    t.shown->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    t.shown->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询时间："), t.page));
    row->addWidget(t.from);
    row->addWidget(new QLabel(QStringLiteral("至"), t.page));
    row->addWidget(t.to);
    row->addWidget(period.presets);
    row->addSpacing(8);
    row->addLayout(captioned(type ? QStringLiteral("客户类型：") : QStringLiteral("所属地区："), t.choice));
    QPushButton* run = makeTool({"btnSearch", QStringLiteral("统计"), nullptr, [this, self] { runGroup(*self); }}, t.page);
    run->setObjectName(QStringLiteral("btnSearch") + n);
    row->addWidget(run);
    row->addStretch();
    v->addLayout(row);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(t.table);
    row2->addWidget(t.graph);
    row2->addSpacing(16);
    row2->addLayout(captioned(QStringLiteral("显示内容："), t.shown));
    row2->addStretch();
    v->addLayout(row2);

    // runGroup selects the pages by number, so the table page has to be added first (0) and the
    // chart second (1).
    t.stack = new QStackedWidget(t.page);
    v->addWidget(t.stack, 1);
    auto* tablePage = new QWidget(t.stack);
    auto* tl = new QVBoxLayout(tablePage);
    tl->setContentsMargins(0, 0, 0, 0);
    using K = Kind;
    t.statistic = addView(tl, tablePage, QStringLiteral("cxGrid") + n,
                          {{QStringLiteral("khtype"), type ? QStringLiteral("客户类型") : QStringLiteral("客户所属地区"), 140},
                           {QStringLiteral("xssl"), QStringLiteral("消费数量"), 90, K::Qty, true},
                           {QStringLiteral("je"), QStringLiteral("金额"), 100, K::Amount, true},
                           {QStringLiteral("taxje"), QStringLiteral("税额"), 90, K::Amount, true},
                           {QStringLiteral("xsje"), QStringLiteral("消费总金额"), 110, K::Amount, true},
                           {QStringLiteral("xslr"), QStringLiteral("毛利"), 100, K::Amount, true}},
                          QStringLiteral("khtype"));
    t.statistic->setReadWhole();
    // The source reads the controls each time it is asked for a statement, so it picks up the
    // dates and the choice as they then stand. Entry 0 of the choice is "all", and -1 means
    // nothing is selected; both give an empty text, which stands for no restriction.
    t.statistic->setSource([this, self] {
        const GroupTab& g = *self;
        const QString choice = g.choice->currentIndex() <= 0 ? QString() : g.choice->currentText();
        return finance::CustomerGroupStatistic(g.group, analysisDay(g.from->date()), analysisDay(g.to->date()), choice);
    });
    t.detail = new QFrame(tablePage);
    auto* dl = new QVBoxLayout(t.detail);
    dl->setContentsMargins(0, 0, 0, 0);
    t.detailLabel = new QLabel(t.detail);
    t.detailLabel->setObjectName(QStringLiteral("lDetail") + n);
    dl->addWidget(t.detailLabel);
    t.customers = addView(dl, t.detail, QStringLiteral("cxGridDetail") + n,
                          {{QStringLiteral("kh_name"), QStringLiteral("客户名称"), 160},
                           {QStringLiteral("xssl"), QStringLiteral("消费数量"), 90, K::Qty, true},
                           {QStringLiteral("je"), QStringLiteral("金额"), 100, K::Amount, true},
                           {QStringLiteral("taxje"), QStringLiteral("税额"), 90, K::Amount, true},
                           {QStringLiteral("xsje"), QStringLiteral("消费总金额"), 110, K::Amount, true},
                           {QStringLiteral("xslr"), QStringLiteral("毛利"), 100, K::Amount, true}},
                          QStringLiteral("kh_name"));
    t.customers->setReadWhole();
    // Depends on the statistic having a current row, since the group's name is taken from its
    // khtype. setGroupCustomers checks for rows before it opens this view.
    t.customers->setSource([this, self] {
        const GroupTab& g = *self;
        return finance::CustomerGroupCustomers(g.group, analysisDay(g.from->date()), analysisDay(g.to->date()),
                                               g.statistic->value(QStringLiteral("khtype")));
    });
    tl->addWidget(t.detail);
    t.stack->addWidget(tablePage);
    t.chart = new ui::SeriesChart(t.stack);
    t.chart->setObjectName(QStringLiteral("chart") + n);
    t.chart->setTitle(type ? QStringLiteral("按客户类型统计") : QStringLiteral("按所属地区统计"));
    t.stack->addWidget(t.chart);
    // Two signals lead to the same refresh: cursorMoved follows the user from group to group, and
    // opened covers a fresh result, including one without rows, for which the customers must be
    // cleared.
    connect(t.statistic->query(), &db::Query::cursorMoved, this, [this, self] { setGroupCustomers(*self); });
    connect(t.statistic, &forms::QueryView::opened, this, [this, self] { setGroupCustomers(*self); });
    for (QRadioButton* r : {t.table, t.graph}) connect(r, &QRadioButton::clicked, this, [this, self] { runGroup(*self); });
    // The shown value matters to the chart alone. With the table on display nothing is redrawn,
    // and the new choice takes effect when the chart is next drawn.
    connect(t.shown, &QComboBox::activated, this, [this, self] {
        if (self->graph->isChecked()) setGroupChart(*self);
    });
    return t;
}

// Only creates and connects; the first search comes from enterAnalysis. The type page must be
// added first because enterAnalysis selects page 0. The toolbar at the bottom serves all three
// pages, so its print and export handlers look up the current page themselves.
void PartnerAccountsForm::buildAnalysisTab() {
    auto* page = new QWidget(cxPage);
    page->setObjectName(QStringLiteral("tabAnalysis"));
    m_analysisPage = page;
    cxPage->addTab(page, QStringLiteral("客户消费分析"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    cxPage6 = new QTabWidget(page);
    cxPage6->setObjectName(QStringLiteral("cxPage6"));
    v->addWidget(cxPage6, 1);
    byType = makeGroupTab(finance::CustomerGroup::Type);
    byRegion = makeGroupTab(finance::CustomerGroup::Region);

    // The churn: customers without business for more than N days.
    auto* churn = new QWidget(cxPage6);
    churn->setObjectName(QStringLiteral("tabChurn"));
    cxPage6->addTab(churn, QStringLiteral("客户流失分析"));
    auto* cv = new QVBoxLayout(churn);
    cv->setContentsMargins(6, 6, 6, 6);
    auto* row = new QHBoxLayout;
    // Accepts 0 to 9999 days. The 60 set here is also what analysisPageChanged puts back whenever
    // the page is entered, so a changed default has to be changed in both places.
    tDays = forms::MakeNumberEdit(churn, QStringLiteral("tDays"), 0, 9999);
    tDays->setValue(60);
    tDays->setCaption(QStringLiteral("查询天数"));
    tDays->setFixedWidth(60);
    row->addWidget(new QLabel(QStringLiteral("查询最近："), churn));
    row->addWidget(tDays);
    row->addWidget(new QLabel(QStringLiteral("天 没有业务往来的客户"), churn));
    QPushButton* run = makeTool({"btnSearch63", QStringLiteral("统计"), nullptr, [this] { btnSearch63Click(); }}, churn);
    row->addWidget(run);
    row->addStretch();
    cv->addLayout(row);
    using K = Kind;
    lapsed = addView(cv, churn, QStringLiteral("cxGrid631"),
                     {{QStringLiteral("kh_name"), QStringLiteral("客户名称"), 130},
                      {QStringLiteral("kh_lxr"), QStringLiteral("联系人"), 70},
                      {QStringLiteral("kh_tele"), QStringLiteral("联系电话"), 100},
                      {QStringLiteral("kh_address"), QStringLiteral("客户地址"), 150},
                      {QStringLiteral("kt_name"), QStringLiteral("客户类型"), 80},
                      {QStringLiteral("z_name"), QStringLiteral("所属地区"), 80},
                      {QStringLiteral("xssl"), QStringLiteral("历史消费总数量"), 100, K::Qty, true},
                      {QStringLiteral("xsje"), QStringLiteral("历史消费总金额"), 110, K::Amount, true},
                      {QStringLiteral("xslr"), QStringLiteral("历史销售毛利总金额"), 120, K::Amount, true}},
                     QStringLiteral("kh_name"));
    lapsed->setReadWhole();
    // LapsedCustomers takes no number of days. btnSearch63Click passes the days to
    // MarkLapsedCustomers and opens this view afterwards, so opening it without that step would
    // not take account of the days typed.
    lapsed->setSource([] { return finance::LapsedCustomers(); });
    pnlHistory = new QFrame(churn);
    auto* hl = new QVBoxLayout(pnlHistory);
    hl->setContentsMargins(0, 0, 0, 0);
    lHistory = new QLabel(pnlHistory);
    lHistory->setObjectName(QStringLiteral("lHistory"));
    hl->addWidget(lHistory);
    history = addView(hl, pnlHistory, QStringLiteral("cxGrid632"),
                      {{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 115},
                       {QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 90},
                       {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                       {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
                       {QStringLiteral("dw_name"), QStringLiteral("单位"), 45},
                       {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 70},
                       {QStringLiteral("color_name"), QStringLiteral("批准文号"), 100},
                       {QStringLiteral("gl_dj"), QStringLiteral("单价"), 65, K::Price},
                       {QStringLiteral("gl_sl"), QStringLiteral("数量"), 60, K::Qty, true},
                       {QStringLiteral("gl_je"), QStringLiteral("金额"), 75, K::Amount, true},
                       {QStringLiteral("gl_tax"), QStringLiteral("税金"), 45},
                       {QStringLiteral("gl_taxdj"), QStringLiteral("含税单价"), 70, K::Price},
                       {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, K::Amount, true},
                       {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 80, K::Amount, true}},
                      QStringLiteral("gl_djh"));
    // kh_sn is not among the grid's columns but is read from the current row, so the statement
    // behind the lapsed list has to keep selecting it.
    history->setSource([this] { return finance::CustomerHistory(lapsed->value(QStringLiteral("kh_sn"))); });
    cv->addWidget(pnlHistory);
    // As on the group pages, the history follows both a move of the cursor and a newly opened
    // list.
    connect(lapsed->query(), &db::Query::cursorMoved, this, [this] { setKhList8(); });
    connect(lapsed, &forms::QueryView::opened, this, [this] { setKhList8(); });

    addToolbar({{"btn_Prin6", QStringLiteral("打印"), &btn_Prin6, [this] { btn_Prin6Click(); }},
                {"btn_Export6", QStringLiteral("导出"), &btn_Export6, [this] { btn_Export6Click(); }},
                {"btn_Exit6", QStringLiteral("退出"), nullptr, [this] { reject(); }},
                stretch()},
               v, page);
    // Connected after the pages are complete. Adding the first page to a QTabWidget makes it
    // current and emits currentChanged, and analysisPageChanged would then use controls such as
    // tDays that did not exist yet.
    connect(cxPage6, &QTabWidget::currentChanged, this, [this](int i) { analysisPageChanged(i); });
}

// Starts the analysis afresh: period, customer types, first page and table view are reset before
// the one search at the end. The combo is filled again on each entry, and entry 0, "所有类型", leaves
// the statistic unrestricted.
void PartnerAccountsForm::enterAnalysis() {
    resetPeriod({byType.from, byType.to, nullptr});
    FillCodedCombo(byType.choice, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QStringLiteral("kt_sn"),
                   QStringLiteral("id"), QStringLiteral("所有类型"));
    byType.choice->setCurrentIndex(0);
    {
        // Keeps this page change from reaching analysisPageChanged, so entering the tab is handled
        // here alone. The braces end the blocking before the search runs.
        const QSignalBlocker b(cxPage6);
        cxPage6->setCurrentIndex(0);
    }
    // setChecked does not emit clicked, so this runs no search by itself; the explicit runGroup
    // below is needed.
    byType.table->setChecked(true);
    runGroup(byType);
}

// Resets and runs the region or the lapsed page each time it becomes current, discarding the
// period, choice or days set there before. Going back to the type page does nothing, so it keeps
// its rows and settings until enterAnalysis.
void PartnerAccountsForm::analysisPageChanged(int index) {
    QWidget* page = cxPage6->widget(index);
    if (page == byRegion.page) {
        resetPeriod({byRegion.from, byRegion.to, nullptr});
        FillCodedCombo(byRegion.choice, QStringLiteral("jxc_zone"), QStringLiteral("z_name"), QStringLiteral("z_sn"),
                       QStringLiteral("id"), QStringLiteral("所有地区"));
        byRegion.choice->setCurrentIndex(0);
        byRegion.table->setChecked(true);
        runGroup(byRegion);
    } else if (page != byType.page) {
        tDays->setValue(60);
        btnSearch63Click();
    }
}

// The radio buttons, not the visible stack page, decide what is run. In chart mode the statistic
// is not opened, so the table keeps its earlier rows. In table mode opening it also refreshes the
// customers through its opened signal.
void PartnerAccountsForm::runGroup(GroupTab& tab) {
    if (tab.graph->isChecked()) {
        tab.stack->setCurrentIndex(1);
        setGroupChart(tab);
        return;
    }
    tab.stack->setCurrentIndex(0);
    tab.statistic->open();
    tab.statistic->grid()->setFocus();
}

// Brings the lower grid in line with the current group. Without a group both the caption and the
// grid are emptied, so no customers of an earlier result stay on display.
void PartnerAccountsForm::setGroupCustomers(GroupTab& tab) {
    if (!tab.statistic->hasRows()) {
        tab.detailLabel->clear();
        tab.customers->close();
        return;
    }
    const QString name = tab.statistic->value(QStringLiteral("khtype"));
    tab.detailLabel->setText(QStringLiteral("[") + name +
                             (tab.group == finance::CustomerGroup::Type ? QStringLiteral("]类型客户的详细消费")
                                                                        : QStringLiteral("]地区客户的详细消费")));
    tab.customers->open();
    // A group without customers leaves the view closed, the same state as when there is no group
    // at all, while the caption still names the group.
    if (tab.customers->query()->isEmpty()) tab.customers->close();
}

void PartnerAccountsForm::setGroupChart(GroupTab& tab) {
    // The chart reads the statistic apart: the table keeps the rows it
    // showed (and prints them).
    const QString choice = tab.choice->currentIndex() <= 0 ? QString() : tab.choice->currentText();
    const ListStatement st = finance::CustomerGroupStatistic(tab.group, analysisDay(tab.from->date()),
                                                             analysisDay(tab.to->date()), choice);
    // A combo without a selection reports -1, which the bound turns into 0, the amount. The entry
    // then picks the result column: entry 0 reads column 2, entry 1 column 1 and entry 2 column 3,
    // while column 0 supplies the label under the bar.
    const int which = qBound(0, tab.shown->currentIndex(), 2);
    QStringList labels;
    QVector<double> values;
    for (const db::Row& r : MainDb()->select(st.sql, st.params).rows) {
        labels << db::valueText(r.value(0));
        values << r.value(which == 0 ? 2 : which == 1 ? 1 : 3).toDouble();  // xsje, xssl, xslr
    }
    tab.chart->setLegendVisible(false);
    tab.chart->setStyle(ui::SeriesChart::Style::Bars);
    tab.chart->setValueTitle(tab.shown->currentText());
    tab.chart->setPoints(labels, values);
}

// Works in a fixed order: read the days, mark the customers, open the list. If the number can't be
// read or the marking fails, it stops there and the rows of the previous search stay as they were.
void PartnerAccountsForm::btnSearch63Click() {
    if (!ui::ReadNumberEdits({tDays})) return;
    // The edit's value is a floating-point number, while the service is given whole days, so it is
    // rounded: the default goes in as 60.
    const Outcome o = finance::MarkLapsedCustomers(qRound(tDays->value()));
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    lapsed->open();
    if (lapsed->hasRows()) lapsed->grid()->setFocus();
}

// Opens the history of the current lapsed customer, or clears caption and grid when the list is
// empty, so the history source is not asked for a kh_sn without a row.
void PartnerAccountsForm::setKhList8() {
    if (!lapsed->hasRows()) {
        lHistory->clear();
        history->close();
        return;
    }
    lHistory->setText(QStringLiteral("客户：") + lapsed->value(QStringLiteral("kh_name")) + QStringLiteral(" 历史消费清单"));
    history->open();
}

// Prints the current page's main grid, never the lower grids or the chart: with the chart on
// display the statistic's own rows are still what is printed.
void PartnerAccountsForm::btn_Prin6Click() {
    if (!btn_Prin6->isEnabled()) return;
    QWidget* page = cxPage6->currentWidget();
    for (GroupTab* t : {&byType, &byRegion}) {
        if (page != t->page) continue;
        printView(t->statistic, QStringLiteral("按客户类型/地区统计"),
                  {QStringLiteral("统计日期：") + analysisDay(t->from->date()) + QStringLiteral(" 至 ") +
                   analysisDay(t->to->date())},
                  {QStringLiteral("khtype"), QStringLiteral("xssl"), QStringLiteral("xsje"), QStringLiteral("xslr")},
                  {QStringLiteral("客户类型/地区"), QStringLiteral("消费数量"), QStringLiteral("消费金额"),
                   QStringLiteral("消费毛利")});
        return;
    }
    // The headings go by position with the field list. Six empty entries hold the places of
    // kh_name to xssl, so the two texts fall on xsje and xslr, the seventh and eighth fields. A
    // field added in front needs another entry here.
    printView(lapsed, QStringLiteral("客户流失分析"),
              {QStringLiteral("最近") + QString::number(qRound(tDays->value())) + QStringLiteral("天没有发生业务往来的客户信息清单")},
              {QStringLiteral("kh_name"), QStringLiteral("kh_lxr"), QStringLiteral("kh_tele"), QStringLiteral("kt_name"),
               QStringLiteral("z_name"), QStringLiteral("xssl"), QStringLiteral("xsje"), QStringLiteral("xslr")},
              {{}, {}, {}, {}, {}, {}, QStringLiteral("历史消费总额"), QStringLiteral("历史毛利总金额")});
}

// Chooses the grid as printing does: the statistic of a group page, otherwise the lapsed list. The
// tab's caption goes along as the title.
void PartnerAccountsForm::btn_Export6Click() {
    QWidget* page = cxPage6->currentWidget();
    forms::QueryView* v = page == byType.page ? byType.statistic : page == byRegion.page ? byRegion.statistic : lapsed;
    exportView(v, cxPage6->tabText(cxPage6->currentIndex()));
}

// Hides the columns the user may not see. Profit needs the right to both cost and sale price,
// since the two together give it; totals need the sale price, and net amounts and tax follow the
// tax setting for sales.
void PartnerAccountsForm::applyAnalysisRights() {
    // Skips a view that is not built and a field the grid lacks, so one list can be applied to
    // grids with different columns. The lapsed list, for example, has no je or taxje.
    const auto show = [](forms::QueryView* v, const QStringList& fields, bool on) {
        if (!v) return;
        for (const QString& f : fields)
            if (ui::GridColumn* c = v->grid()->column(f)) c->setVisible(on);
    };
    const bool both = MayViewCostPrice && MayViewSalePrice;
    const bool tax = MayShowPrices(cs_hs, QStringLiteral("xs"));
    for (forms::QueryView* v : {byType.statistic, byType.customers, byRegion.statistic, byRegion.customers, lapsed}) {
        show(v, {QStringLiteral("xslr")}, both);
        show(v, {QStringLiteral("xsje")}, MayViewSalePrice);
        show(v, {QStringLiteral("je"), QStringLiteral("taxje")}, tax);
    }
    show(history, {QStringLiteral("gl_dj"), QStringLiteral("gl_zje")}, MayViewSalePrice);
    show(history, {QStringLiteral("gl_je"), QStringLiteral("gl_taxje"), QStringLiteral("gl_tax"), QStringLiteral("gl_taxdj")},
         tax);
    // The printed lists name xsje and xslr outright, so printing needs both rights and not just
    // the hidden columns. The button must exist by now; unlike the views, it is not checked for
    // null.
    btn_Prin6->setEnabled(both);
}
