/*
 * Builds a four-page finance window: partner balances with their entries, an operating statement
 * with its entries, a balance sheet, and charts. The grid pages share one pattern: a search marks
 * its view as current, gives it a source if it has no fixed one, and opens it; on the first two
 * pages the selected row of the upper grid then decides what the lower grid loads. The chart page
 * bypasses the views, runs its statements on MainDb() and feeds one shared chart widget.
 * m_activating ties the parts together: while it is set, the guarded signal handlers ignore
 * changes that the code itself makes to the controls.
 */
#include "reports/cwbb.h"

#include "data/dbo.h"
#include "forms/formregistry.h"
#include "platform/os/clock.h"
#include "platform/ui/chart.h"
#include "platform/ui/grid.h"
#include "services/core/context.h"
#include "services/reports/finstatements.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Cwbb* F_Cwbb = nullptr;
REGISTER_FORM(TF_Cwbb, F_Cwbb);

namespace {

using CwKind = forms::QueryFormBase::Kind;
// The position is the entry number used throughout: 0 and 1 are pies, 2 and 3 are monthly charts.
// showChart, searchMonths and drawMonths test these numbers directly, so reordering or inserting a
// text means changing all three.
const char* const kChartEntries[] = {"收入类饼图", "支出类饼图", "按月的利润图", "按月的费用图"};

// Gives the day as year-month-day text, used both as the argument of the balance sheet query and
// in labels and print headers.
QString dayText(const QDateEdit* d) { return d->date().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// Builds the pages in a fixed order, and that order is a contract: tabChanged, the F2 action,
// btnPrintClick and btnExportClick all choose their work by page index 0 to 3. No query is run
// here; the first one comes from onActivate.
TF_Cwbb::TF_Cwbb(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Cwbb"), QStringLiteral("财务报表管理"), QSize(980, 680)) {
    addToolbar({{"btnExport", QStringLiteral("导出"), nullptr, [this] { btnExportClick(); }},
                {"btnPrint", QStringLiteral("打印"), nullptr, [this] { btnPrintClick(); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    cxPageControl1 = reports_ui::Tabs(this, "cxPageControl1");
    rootLayout()->addWidget(cxPageControl1, 1);

    // ---- 应收应付表
    QWidget* p1 = reports_ui::AddPage(cxPageControl1, "cxTab1", QStringLiteral("应收应付表"));
    auto* v1 = static_cast<QVBoxLayout*>(p1->layout());
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("应收应付汇总表"), p1);
    title->setObjectName(QStringLiteral("lblTitle1"));
    head->addWidget(title);
    head->addStretch();
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { searchPartners(); }, p1);
    head->addLayout(captioned(QStringLiteral("输入单位相关信息进行查找："), tkey));
    head->addWidget(makeTool({"btnSearch1", QStringLiteral("查询"), nullptr, [this] { searchPartners(); }}, p1));
    v1->addLayout(head);
    Q_Wldw = addView(v1, p1, QStringLiteral("cxGrid1"),
                     {{"name", QStringLiteral("往来单位"), 260},
                      {"lx", QStringLiteral("单位类型"), 80},
                      {"ys", QStringLiteral("我方应收金额"), 120, CwKind::Amount, true},
                      {"yf", QStringLiteral("我方应付金额"), 120, CwKind::Amount, true}},
                     QStringLiteral("name"));
    // The search text is read when the source runs, not when it is set, so this one source serves
    // later searches as well and searchPartners only has to open the view.
    Q_Wldw->setSource([this] { return reports::PartnerBalances(searchText(tkey)); });
    auto* detail = new QHBoxLayout;
    lblPartner = new QLabel(QStringLiteral("应收应付明细："), p1);
    lblPartner->setObjectName(QStringLiteral("lblPartner"));
    detail->addWidget(lblPartner);
    period1 = makePeriod(QStringLiteral("tdate1a"), QStringLiteral("tdate1b"), [this] { searchPartners(); }, p1);
    detail->addLayout(forms::PeriodRow(period1.from, period1.to, period1.presets));
    comFilter = makeCombo(QStringLiteral("comFilter"), 110, p1);
    comFilter->addItems({QStringLiteral("所有单据"), QStringLiteral("仅欠款单据"), QStringLiteral("不欠款的单据")});
    detail->addLayout(captioned(QStringLiteral("单据过滤："), comFilter));
    detail->addWidget(makeTool({"btnSearch1b", QStringLiteral("查询"), nullptr, [this] { searchEntries(); }}, p1));
    detail->addWidget(makeTool({"btnPrintDetail", QStringLiteral("打印明细"), nullptr, [this] { btnPrintDetailClick(); }}, p1));
    detail->addStretch();
    v1->addLayout(detail);
    auto* entries1 = new QVBoxLayout;
    Q_Wlmx = addView(entries1, p1, QStringLiteral("cxGrid2"),
                     {{"k_rq", QStringLiteral("日期"), 85},
                      {"gl_djh", QStringLiteral("单据号"), 110},
                      {"k_djtxt", QStringLiteral("内容摘要"), 110},
                      {"k_yfje", QStringLiteral("应付金额"), 95, CwKind::Amount, true},
                      {"k_sfje", QStringLiteral("实付金额"), 95, CwKind::Amount, true},
                      {"qkje", QStringLiteral("欠款金额"), 95, CwKind::Amount, true},
                      {"a_name", QStringLiteral("操作员"), 70},
                      {"u_name", QStringLiteral("经办人"), 70},
                      {"k_note", QStringLiteral("备注"), 150}},
                     QStringLiteral("k_rq"));
    // The column stays in the grid definition but is hidden, and btnPrintDetailClick leaves it out
    // of its column list too.
    Q_Wlmx->grid()->column(QStringLiteral("qkje"))->setVisible(false);
    Q_Wlmx->grid()->setFixedHeight(244);
    v1->addLayout(entries1);
    // Reads the selected partner, the period and the filter at the time it runs. code and k_type
    // are not grid columns, so the partner query must keep returning them. The combo index is cast
    // straight to EntryFilter, which makes the order of the combo texts significant; qBound turns
    // the index -1 of an empty selection into 0, the first choice.
    Q_Wlmx->setSource([this] {
        return reports::PartnerEntries(Q_Wldw->value(QStringLiteral("code")), Q_Wldw->value(QStringLiteral("k_type")),
                                       reports_ui::PeriodOf(period1.from, period1.to),
                                       reports::EntryFilter(qBound(0, comFilter->currentIndex(), 2)));
    });
    // Moving to another partner reloads the entries below, so the lower grid follows the selection
    // without a button press.
    connect(Q_Wldw->grid(), &ui::DataGrid::currentRowChanged, this, [this] { searchEntries(); });
    // onActivate sets this combo back to its first choice; without the guard that would start an
    // entry search before the partner list has been reloaded.
    connect(comFilter, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_activating) searchEntries();
    });

    // ---- 经营情况表
    QWidget* p2 = reports_ui::AddPage(cxPageControl1, "cxTab2", QStringLiteral("经营情况表"));
    auto* v2 = static_cast<QVBoxLayout*>(p2->layout());
    auto* row2 = new QHBoxLayout;
    period2 = makePeriod(QStringLiteral("tdate2a"), QStringLiteral("tdate2b"), [this] { searchStatement(); }, p2);
    row2->addLayout(forms::PeriodRow(period2.from, period2.to, period2.presets));
    row2->addWidget(makeTool({"btnSearch2", QStringLiteral("查询(F2)"), nullptr, [this] { searchStatement(); }}, p2));
    row2->addStretch();
    v2->addLayout(row2);
    Q_Jyqk = addView(v2, p2, QStringLiteral("cxGrid3"),
                     {{"ts_note", QStringLiteral("科目名称"), 260},
                      {"ts_dj", QStringLiteral("发生金额"), 140, CwKind::Amount},
                      {"ts_zje", QStringLiteral("累计金额"), 140, CwKind::Amount}});
    Q_Jyqk->setReadWhole();
    auto* cap2 = new QLabel(QStringLiteral("经营情况明细表"), p2);
    cap2->setObjectName(QStringLiteral("lblDetail2"));
    v2->addWidget(cap2);
    auto* entries2 = new QVBoxLayout;
    Q_Jymx = addView(entries2, p2, QStringLiteral("cxGrid4"),
                     {{"rq", QStringLiteral("日期"), 85},
                      {"sm", QStringLiteral("说明"), 140},
                      {"je", QStringLiteral("金额"), 100, CwKind::Amount, true},
                      {"djh", QStringLiteral("单据号"), 110},
                      {"u_name", QStringLiteral("经办人"), 70},
                      {"note", QStringLiteral("备注"), 200}},
                     QStringLiteral("rq"));
    Q_Jymx->grid()->setFixedHeight(244);
    v2->addLayout(entries2);
    connect(Q_Jyqk->grid(), &ui::DataGrid::currentRowChanged, this, [this] { showStatementEntries(); });

    // ---- 资产负债表
    QWidget* p3 = reports_ui::AddPage(cxPageControl1, "cxTab3", QStringLiteral("资产负债表"));
    auto* v3 = static_cast<QVBoxLayout*>(p3->layout());
    auto* row3 = new QHBoxLayout;
    // No date is set here: tabChanged puts in the current day whenever the page is entered.
    tdate3 = new QDateEdit(p3);
    tdate3->setObjectName(QStringLiteral("tdate3"));
    tdate3->setCalendarPopup(true);
    tdate3->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    row3->addLayout(captioned(QStringLiteral("资产负债日："), tdate3));
    lblDay = new QLabel(p3);
    lblDay->setObjectName(QStringLiteral("lblDay"));
    row3->addWidget(lblDay);
    row3->addWidget(makeTool({"btnSearch3", QStringLiteral("查询(F2)"), nullptr, [this] { searchBalanceSheet(); }}, p3));
    row3->addStretch();
    v3->addLayout(row3);
    Q_Zcfz = addView(v3, p3, QStringLiteral("cxGrid5"),
                     {{"ts_note", QStringLiteral("科目名称"), 300}, {"ts_zje", QStringLiteral("期末金额"), 160, CwKind::Amount}});
    Q_Zcfz->setReadWhole();

    // ---- 财务图表
    QWidget* p4 = reports_ui::AddPage(cxPageControl1, "cxTab4", QStringLiteral("财务图表"));
    auto* h4 = new QHBoxLayout;
    static_cast<QVBoxLayout*>(p4->layout())->addLayout(h4, 1);
    lstCharts = new QListWidget(p4);
    lstCharts->setObjectName(QStringLiteral("lstCharts"));
    for (const char* e : kChartEntries) lstCharts->addItem(QString::fromUtf8(e));
    lstCharts->setFixedWidth(130);
    h4->addWidget(lstCharts);
    auto* right = new QVBoxLayout;
    // The month controls sit in a widget of their own, not just in a layout, so that showChart can
    // hide or show the whole row with one call.
    pnlMonths = new QWidget(p4);
    pnlMonths->setObjectName(QStringLiteral("pnlMonths"));
    auto* row4 = new QHBoxLayout(pnlMonths);
    row4->setContentsMargins(0, 0, 0, 0);
    months = reports_ui::MakeMonthRange(pnlMonths, row4, QStringLiteral("统计月份："));
    row4->addWidget(makeTool({"btnSearch4", QStringLiteral("统计(F2)"), nullptr, [this] { searchMonths(); }}, pnlMonths));
    rBar = reports_ui::Radio(pnlMonths, "rBar", QStringLiteral("柱状图形"));
    rLine = reports_ui::Radio(pnlMonths, "rLine", QStringLiteral("曲线图形"));
    rBar->setChecked(true);
    row4->addWidget(rBar);
    row4->addWidget(rLine);
    row4->addStretch();
    right->addWidget(pnlMonths);
    chart = new ui::SeriesChart(p4);
    chart->setObjectName(QStringLiteral("DBChart1"));
    right->addWidget(chart, 1);
    h4->addLayout(right, 1);
    // Qt reports row -1 when the list has no current item, hence the test for row >= 0. The flag
    // keeps tabChanged's own selection of row 0 from drawing the chart twice.
    connect(lstCharts, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_activating && row >= 0) showChart(row);
    });
    // clicked is emitted for user clicks but not for setChecked, so showChart can reset the style
    // to bars without redrawing the rows of the previous chart.
    for (QRadioButton* b : {rBar, rLine}) connect(b, &QRadioButton::clicked, this, [this] { drawMonths(); });

    // Connected only after the pages are built, because Qt already emits currentChanged when the
    // first page is added to a tab widget, and tabChanged works with controls of the later pages.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int tab) { tabChanged(tab); });
    setF2Action([this] {
        const int tab = cxPageControl1->currentIndex();
        if (tab == 1) searchStatement();
        if (tab == 2) searchBalanceSheet();
    });
}

// Brings the window back to its starting state and then loads the partners once. The flag covers
// the resets because changing the combo or the page emits signals that would start searches of
// their own. The search must be called explicitly: if page 0 is already current, Qt emits no page
// change, and tabChanged would not search there anyway.
void TF_Cwbb::onActivate() {
    m_activating = true;
    tkey->clear();
    resetPeriod(period1);
    comFilter->setCurrentIndex(0);
    cxPageControl1->setCurrentIndex(0);
    m_activating = false;
    searchPartners();
}

// Clears the statement rows before the base class finishes the dialog. The exit button gets here
// as well, since reject() ends in done().
void TF_Cwbb::done(int r) {
    reports::ClearStatementRows();
    forms::QueryFormBase::done(r);
}

// Entering page 1 or 2 resets its period or date and searches again, so a range chosen earlier is
// not kept. Page 0 merely becomes the current view again and keeps its rows.
void TF_Cwbb::tabChanged(int tab) {
    if (m_activating) return;
    if (tab == 0) {
        setCurrentView(Q_Wldw);
    } else if (tab == 1) {
        resetPeriod(period2);
        searchStatement();
    } else if (tab == 2) {
        tdate3->setDate(os::Clock::today());
        searchBalanceSheet();
    } else {
        // The row is selected silently and the chart drawn by a direct call. The list's signal
        // would not do: on a second visit row 0 may still be current, and then Qt emits nothing.
        m_activating = true;
        lstCharts->setCurrentRow(0);
        m_activating = false;
        showChart(0);
    }
}

// The partners must be opened first, since searchEntries takes its partner from the current row of
// that view. The direct call also covers an empty result, where the old entries and the old name
// have to go.
void TF_Cwbb::searchPartners() {
    setCurrentView(Q_Wldw);
    Q_Wldw->open();
    searchEntries();
}

// With no partner there is nothing to look up, so the caption loses its name and the lower view is
// closed rather than left with the entries of an earlier search.
void TF_Cwbb::searchEntries() {
    if (!Q_Wldw->hasRows()) {
        lblPartner->setText(QStringLiteral("应收应付明细："));
        Q_Wlmx->close();
        return;
    }
    lblPartner->setText(QStringLiteral("应收应付明细：") + Q_Wldw->value(QStringLiteral("name")));
    Q_Wlmx->open();
}

void TF_Cwbb::searchStatement() {
    setCurrentView(Q_Jyqk);
    const reports::Statement s = reports::BuildOperatingStatement(reports_ui::PeriodOf(period2.from, period2.to));
    // The statement is captured by value because the view keeps the source after this function has
    // returned; a reference would dangle.
    Q_Jyqk->setSource([s] { return s; });
    Q_Jyqk->open();
    // Closing comes before the reload because showStatementEntries returns early on an empty
    // statement or a heading row, and entries of the previous period would otherwise remain below
    // the new statement.
    Q_Jymx->close();
    showStatementEntries();
}

// Loads the entries behind the selected statement line, identified by its g_sn and ts_note values
// together with the period of the page. It runs on row changes and after searchStatement.
void TF_Cwbb::showStatementEntries() {
    if (!Q_Jyqk->hasRows()) return;
    const auto entries = reports::StatementEntries(Q_Jyqk->value(QStringLiteral("g_sn")), Q_Jyqk->value(QStringLiteral("ts_note")),
                                                   reports_ui::PeriodOf(period2.from, period2.to));
    if (!entries) return;  // a heading: the entries stay
    const reports::Statement s = *entries;
    Q_Jymx->setSource([s] { return s; });
    Q_Jymx->open();
}

void TF_Cwbb::searchBalanceSheet() {
    setCurrentView(Q_Zcfz);
    // The label adds the end of the day for the reader only; the query gets the plain day.
    lblDay->setText(dayText(tdate3) + QStringLiteral(" 23:59:59"));
    const reports::Statement s = reports::BuildBalanceSheet(dayText(tdate3));
    Q_Zcfz->setSource([s] { return s; });
    Q_Zcfz->open();
}

// Entries 0 and 1 are queried and drawn right here as pies. Entries 2 and 3 show the month row,
// reset it to the current year and to bars, and leave the rest to searchMonths. Entry 3, for
// example, passes through to MonthlyExpense with a freshly reset range, so months picked for entry
// 2 are not carried over.
void TF_Cwbb::showChart(int entry) {
    const QString title = QString::fromUtf8(kChartEntries[qBound(0, entry, 3)]);
    pnlMonths->setVisible(entry >= 2);
    if (entry >= 2) {
        months.reset(os::Clock::today().year());
        rBar->setChecked(true);
        searchMonths();
        return;
    }
    const reports::Statement s = entry == 0 ? reports::BuildIncomePie() : reports::BuildExpensePie();
    const db::ResultSet rs = MainDb()->select(s.sql, s.params);
    QStringList labels;
    QVector<double> values;
    for (const db::Row& r : rs.rows) {
        // The pie statements must return the label in column 1 and the amount in column 2, unlike
        // the monthly ones, which drawMonths reads from columns 0 and 1.
        labels << r.value(1).toString();
        values << r.value(2).toDouble();
    }
    chart->setTitle(title);
    chart->setValueTitle(QString());
    chart->setStyle(ui::SeriesChart::Style::Pie);
    chart->setPieMarks(ui::PieMarks::Value);
    chart->setLegendVisible(true);
    chart->setPoints(labels, values);
}

void TF_Cwbb::searchMonths() {
    // Row 3 alone means expense; any other row, including -1 for no selection, counts as profit.
    // drawMonths clamps the row in a matching way, so title and figures agree.
    const bool profit = lstCharts->currentRow() != 3;
    const reports::Statement s =
        profit ? reports::MonthlyProfit(months.from(), months.to()) : reports::MonthlyExpense(months.from(), months.to());
    // The rows are kept in a member so that switching between bars and line redraws them without
    // another query.
    m_monthRows = MainDb()->select(s.sql, s.params);
    drawMonths();
}

void TF_Cwbb::drawMonths() {
    QStringList labels;
    QVector<double> values;
    for (const db::Row& r : m_monthRows.rows) {
        labels << r.value(0).toString();
        values << r.value(1).toDouble();
    }
    // Clamps to the two monthly titles: row -1 becomes 2, the profit title, and row 3 stays 3.
    chart->setTitle(QString::fromUtf8(kChartEntries[qBound(2, lstCharts->currentRow(), 3)]));
    chart->setValueTitle(QString());
    chart->setStyle(rLine->isChecked() ? ui::SeriesChart::Style::Line : ui::SeriesChart::Style::Bars);
    // The chart widget is shared with the pies, which switch the legend on, so it has to be
    // switched off again here.
    chart->setLegendVisible(false);
    chart->setPoints(labels, values);
}

// Prints the main view of the current page with the print time in its header. The chart page,
// index 3, falls to the default branch and prints nothing.
void TF_Cwbb::btnPrintClick() {
    const QString printed = QStringLiteral("打印时间：") + os::Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    switch (cxPageControl1->currentIndex()) {
    case 0:
        printView(Q_Wldw, QStringLiteral("应收应付汇总表"), {printed}, {}, {}, {}, {}, {}, QStringLiteral("合计："));
        return;
    case 1: {
        const reports::Period p = reports_ui::PeriodOf(period2.from, period2.to);
        printView(Q_Jyqk, QStringLiteral("经营情况表"),
                  {QStringLiteral("统计日期：") + p.from + QStringLiteral(" 至 ") + p.to, printed});
        return;
    }
    case 2:
        printView(Q_Zcfz, QStringLiteral("资产负债表"), {QStringLiteral("资产负债日：") + dayText(tdate3), printed});
        return;
    default:
        return;
    }
}

// Prints the lower grid of the first page with an explicit column list. The footer is a report
// expression that sums k_yfje and k_sfje by name, so renaming either field means changing it in
// the grid, in the list and inside this text.
void TF_Cwbb::btnPrintDetailClick() {
    const reports::Period p = reports_ui::PeriodOf(period1.from, period1.to);
    printView(Q_Wlmx, QStringLiteral("应收应付明细表"),
              {QStringLiteral("往来单位：") + Q_Wldw->value(QStringLiteral("name")),
               QStringLiteral("查询日期：") + p.from + QStringLiteral(" 至 ") + p.to,
               QStringLiteral("打印时间：") + os::Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
              {QStringLiteral("k_rq"), QStringLiteral("gl_djh"), QStringLiteral("k_djtxt"), QStringLiteral("k_yfje"),
               QStringLiteral("k_sfje"), QStringLiteral("a_name"), QStringLiteral("u_name"), QStringLiteral("k_note")},
              {}, {},
              QStringLiteral("应付合计：[SUM(<frxDBDataset1.\"k_yfje\">)]    实付合计：[SUM(<frxDBDataset1.\"k_sfje\">)]"),
              QStringLiteral("#,##0.00"));
}

void TF_Cwbb::btnExportClick() {
    static const char* const names[] = {"应收应付表", "经营情况表", "资产负债表"};
    const int tab = cxPageControl1->currentIndex();
    // Runs parallel to names and to the first three pages: index 1 pairs the operating statement's
    // title with Q_Jyqk. The range check below must stay ahead of the indexing, as the chart page
    // gives 3 and a tab widget without a current page gives -1.
    forms::QueryView* views[] = {Q_Wldw, Q_Jyqk, Q_Zcfz};
    if (tab < 0 || tab > 2) return;
    exportView(views[tab], QString::fromUtf8(names[tab]));
}

#include "moc_cwbb.cpp"
