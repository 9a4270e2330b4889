/*
 * Builds the business analysis window with three tabs: a sheet of figures for a period and
 * warehouse, a table by day and a table by month, both of which can also be shown as a chart. The
 * sheet is driven by one list of blocks, from which the labels are made, refilled after a
 * calculation and laid out for printing. The two tables share one builder and one drawing routine,
 * and the chart takes its rows from the table, so a table must be opened before its chart is
 * drawn. A flag, m_activating, is raised while code changes the controls, so that their handlers
 * do not start searches of their own.
 */
#include "reports/yyfx.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/chart.h"
#include "platform/ui/grid.h"
#include "services/core/context.h"
#include "services/core/formats.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Yyfx* F_Yyfx = nullptr;
REGISTER_FORM(TF_Yyfx, F_Yyfx);

namespace {

using YyKind = forms::QueryFormBase::Kind;

// How a figure of the sheet is written.
enum class Shown { Count, Number, Money, Total, Rate };
// One figure of the sheet. Its var is the key that ties everything together: the label's object
// name, the entry in the figures map, the lookup in figureOf and the variable on the printed page.
// Changing it in one place means changing it in figureOf as well.
struct Figure {
    const char* var;
    const char* caption;
    Shown shown;
};
// A titled group of figures. Its position in the list also picks the entry of kLinks that its
// title opens.
struct Block {
    const char* caption;
    QVector<Figure> figures;
};
// The order here is the order on screen and on paper. Blocks pair with kLinks by position, so a
// block added, moved or removed needs the same change there.
const QVector<Block>& sheetBlocks() {
    static const QVector<Block> blocks = {
        {"采购情况",
         {{"cgds", "采购单数：", Shown::Count}, {"cgsl", "采购数量：", Shown::Number}, {"cgje", "采购金额：", Shown::Money},
          {"cgthds", "退货单数：", Shown::Count}, {"cgthsl", "退货数量：", Shown::Number}, {"cgthje", "退货金额：", Shown::Money},
          {"cgzsl", "总数量：", Shown::Number}, {"cgzje", "总金额：", Shown::Total}}},
        {"销售情况",
         {{"xsds", "销售单数：", Shown::Count}, {"xssl", "销售数量：", Shown::Number}, {"xsje", "销售金额：", Shown::Money},
          {"xsthds", "退货单数：", Shown::Count}, {"xsthsl", "退货数量：", Shown::Number}, {"xsthje", "退货金额：", Shown::Money},
          {"xszsl", "总数量：", Shown::Number}, {"xszje", "总金额：", Shown::Total}}},
        {"库存调拨情况",
         {{"djzs", "单据总数：", Shown::Count}, {"dczl", "调出总量：", Shown::Number}, {"drzl", "调入总量：", Shown::Number}}},
        {"报损报溢情况",
         {{"bsds", "报损单数：", Shown::Count}, {"bssl", "报损数量：", Shown::Number}, {"bsje", "报损金额：", Shown::Money},
          {"byds", "报溢单数：", Shown::Count}, {"bysl", "报溢数量：", Shown::Number}, {"byje", "报溢金额：", Shown::Money}}},
        {"库存状况", {{"kczl", "库存总量：", Shown::Number}, {"kczj", "库存总价：", Shown::Money}}},
        {"付款收款情况",
         {{"ghsds", "向供货商付款单数：", Shown::Count}, {"yfghs", "应付供货商：", Shown::Money},
          {"sfghs", "实付供货商：", Shown::Money}, {"khds", "向客户收款单数：", Shown::Count},
          {"yskh", "应收客户：", Shown::Money}, {"sskh", "实收客户：", Shown::Money}}},
        {"财务分析", {{"xscb", "销售成本：", Shown::Money}, {"xslr", "销售毛利：", Shown::Money}, {"xsmll", "销售毛利率：", Shown::Rate}}},
    };
    return blocks;
}

// The form each block's link opens, the right it needs and how it is opened.
struct Link {
    const char* form;
    const char* module;
    // The list does not own its numbers. They stay valid because kLinks is brace-initialised with
    // static storage; an entry filled at run time from a braced list would be left pointing at
    // dead numbers.
    std::initializer_list<int> rights;
    const char* refusal;
    const char* mode;     // handed as the form's mode
    const char* caption;  // set as its caption before it shows
};
// One entry per block of sheetBlocks, in the same order: the fifth block, stock on hand, opens the
// fifth entry here.
const Link kLinks[] = {
    {"TF_Spcgtj", "tjgl", {2}, "商品采购统计！", "", ""},
    {"TF_Spxstj", "tjgl", {5}, "商品销售统计！", "", ""},
    {"TF_Kcdb", "kcgl", {1, 8, 12}, "库存调拨！", "pending", ""},
    {"TF_Bsby", "kcgl", {3, 10, 14}, "库存报损报溢！", "pending", ""},
    {"TF_Kccx", "tjgl", {7}, "库存变动查询！", "", "库存商品变动查询"},
    {"TF_Cwbb", "rcgl", {9}, "财务报表！", "", ""},
    {"TF_Spxsph", "tjgl", {10}, "商品销售排行！", "", ""},
};

// Money carries its unit, while a total has two fixed decimals and no unit: 12.5 as a Total reads
// 12.50.
QString shownText(double v, Shown how) {
    switch (how) {
    case Shown::Count:
    case Shown::Number:
        return report::plainNumber(v);
    case Shown::Money:
        return report::plainNumber(v) + QStringLiteral("元");
    case Shown::Total:
        return QString::number(v, 'f', 2);
    case Shown::Rate:
        return report::plainNumber(v) + QStringLiteral("%");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // checks enum switches can point out a newly added kind.
    return {};
}

// Finds a figure by its key. Four net totals are worked out here, and the rest are read through a
// table of member pointers. A key found in neither place gives 0 rather than an error, so a new
// figure must be entered here too.
double figureOf(const reports::BusinessSheet& b, const QString& var) {
    static const QMap<QString, double reports::BusinessSheet::*> fields = {
        {"cgds", &reports::BusinessSheet::cgds},     {"cgsl", &reports::BusinessSheet::cgsl},
        {"cgje", &reports::BusinessSheet::cgje},     {"cgthds", &reports::BusinessSheet::cgthds},
        {"cgthsl", &reports::BusinessSheet::cgthsl}, {"cgthje", &reports::BusinessSheet::cgthje},
        {"xsds", &reports::BusinessSheet::xsds},     {"xssl", &reports::BusinessSheet::xssl},
        {"xsje", &reports::BusinessSheet::xsje},     {"xsthds", &reports::BusinessSheet::xsthds},
        {"xsthsl", &reports::BusinessSheet::xsthsl}, {"xsthje", &reports::BusinessSheet::xsthje},
        {"djzs", &reports::BusinessSheet::djzs},     {"dczl", &reports::BusinessSheet::dczl},
        {"drzl", &reports::BusinessSheet::drzl},     {"bsds", &reports::BusinessSheet::bsds},
        {"bssl", &reports::BusinessSheet::bssl},     {"bsje", &reports::BusinessSheet::bsje},
        {"byds", &reports::BusinessSheet::byds},     {"bysl", &reports::BusinessSheet::bysl},
        {"byje", &reports::BusinessSheet::byje},     {"kczl", &reports::BusinessSheet::kczl},
        {"kczj", &reports::BusinessSheet::kczj},     {"ghsds", &reports::BusinessSheet::ghsds},
        {"yfghs", &reports::BusinessSheet::yfghs},   {"sfghs", &reports::BusinessSheet::sfghs},
        {"khds", &reports::BusinessSheet::khds},     {"yskh", &reports::BusinessSheet::yskh},
        {"sskh", &reports::BusinessSheet::sskh},     {"xscb", &reports::BusinessSheet::xscb},
        {"xslr", &reports::BusinessSheet::xslr},     {"xsmll", &reports::BusinessSheet::xsmll},
    };
    // Net totals are bought or sold less returned: with cgsl 100 and cgthsl 8 the sheet shows 92.
    // They are tested before the map because the sheet's data is not read for them under these
    // names.
    if (var == QLatin1String("cgzsl")) return b.cgsl - b.cgthsl;
    if (var == QLatin1String("cgzje")) return b.cgje - b.cgthje;
    if (var == QLatin1String("xszsl")) return b.xssl - b.xsthsl;
    if (var == QLatin1String("xszje")) return b.xsje - b.xsthje;
    const auto it = fields.constFind(var);
    return it == fields.cend() ? 0 : b.*(it.value());
}

// The chart's choices. They match kContentFields by position, and drawChart limits the index to
// 0..2 and treats index 2 as the profit, so a change of order or number has to be carried through
// there.
const char* const kContents[] = {"销售金额", "销售数量", "销售毛利"};
// These are the field names of the daily table; drawChart swaps the one that is named differently
// in the monthly table.
const char* const kContentFields[] = {"xszje", "xssl", "xslr"};

}  // namespace

// Sets up the tabs in order and hands the two tables their columns and statements. The period
// controls go into the criteria row first, and buildTable then appends its buttons to that same
// row.
TF_Yyfx::TF_Yyfx(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Yyfx"), QStringLiteral("营业分析"), QSize(980, 680)) {
    cxPageControl1 = reports_ui::Tabs(this, "cxPageControl1");
    rootLayout()->addWidget(cxPageControl1, 1);

    QWidget* p1 = reports_ui::AddPage(cxPageControl1, "cxTab1", QStringLiteral("综合分析"));
    buildSheet(p1);

    QWidget* p2 = reports_ui::AddPage(cxPageControl1, "cxTab2", QStringLiteral("按日分析"));
    auto* row2 = new QHBoxLayout;
    period2 = makePeriod(QStringLiteral("tdate2a"), QStringLiteral("tdate2b"), [this] { searchDays(); }, p2);
    row2->addLayout(forms::PeriodRow(period2.from, period2.to, period2.presets));
    // The margin rate is left without a sum, since rates do not add up: days at 10 and 30 percent
    // do not make 40.
    const QVector<Column> sums = {{"cgsl", QStringLiteral("采购数量"), 70, YyKind::Qty, true},
                                  {"cgje", QStringLiteral("采购金额"), 80, YyKind::Amount, true},
                                  {"cgtaxje", QStringLiteral("采购税额"), 70, YyKind::Amount, true},
                                  {"cgzje", QStringLiteral("采购总金额"), 85, YyKind::Amount, true},
                                  {"xssl", QStringLiteral("销售数量"), 70, YyKind::Qty, true},
                                  {"xsje", QStringLiteral("销售金额"), 80, YyKind::Amount, true},
                                  {"xstaxje", QStringLiteral("销售税额"), 70, YyKind::Amount, true},
                                  {"xszje", QStringLiteral("销售总金额"), 85, YyKind::Amount, true},
                                  {"xscb", QStringLiteral("销售成本"), 80, YyKind::Amount, true},
                                  {"xslr", QStringLiteral("销售毛利"), 80, YyKind::Amount, true},
                                  {"lrl", QStringLiteral("毛利率(%)"), 70, YyKind::Rate}};
    // The date column is put before the figures, and its field rq also serves as the label of the
    // chart's points.
    buildTable(days, p2, row2, QStringLiteral("按日分析"), QStringLiteral("显示内容："), QStringLiteral("cxGrid2"),
               QVector<Column>{{"rq", QStringLiteral("日期"), 85}} + sums, QStringLiteral("rq"));
    // The dates are read when the statement is asked for, not now, so a later search works with
    // whatever the user has entered by then.
    days.view->setSource([this] { return reports::DailyAnalysisStatement(reports_ui::PeriodOf(period2.from, period2.to)); });

    QWidget* p3 = reports_ui::AddPage(cxPageControl1, "cxTab3", QStringLiteral("按月分析"));
    auto* row3 = new QHBoxLayout;
    months = reports_ui::MakeMonthRange(p3, row3, QStringLiteral("统计月份："));
    // Field names do not mean the same as in the daily table. Here cgje and xsje are the totals
    // and cgje3 and xsje3 the plain amounts, while by day the totals are cgzje and xszje and the
    // plain amounts cgje and xsje. Both applyRights and drawChart depend on this difference.
    QVector<Column> monthCols = {{"js_rq", QStringLiteral("统计月份"), 70},
                                 // Stock at each month's end: no sum over months.
                                 {"sl", QStringLiteral("库存数量"), 75, YyKind::Qty},
                                 {"zje", QStringLiteral("库存总金额"), 85, YyKind::Amount},
                                 {"cgsl", QStringLiteral("采购数量"), 70, YyKind::Qty, true},
                                 {"cgje3", QStringLiteral("采购金额"), 80, YyKind::Amount, true},
                                 {"cgtaxje3", QStringLiteral("采购税额"), 70, YyKind::Amount, true},
                                 {"cgje", QStringLiteral("采购总金额"), 85, YyKind::Amount, true},
                                 {"xssl", QStringLiteral("销售数量"), 70, YyKind::Qty, true},
                                 {"xsje3", QStringLiteral("销售金额"), 80, YyKind::Amount, true},
                                 {"xstaxje3", QStringLiteral("销售税额"), 70, YyKind::Amount, true},
                                 {"xsje", QStringLiteral("销售总金额"), 85, YyKind::Amount, true},
                                 {"xscb2", QStringLiteral("销售成本"), 80, YyKind::Amount, true},
                                 {"xslr", QStringLiteral("销售毛利"), 80, YyKind::Amount, true},
                                 {"lrl", QStringLiteral("毛利率(%)"), 70, YyKind::Rate}};
    buildTable(monthRows, p3, row3, QStringLiteral("按月分析"), QStringLiteral("统计内容："), QStringLiteral("cxGrid3"), monthCols,
               QStringLiteral("js_rq"));
    monthRows.view->setSource(
        [this] { return reports::MonthlyStockStatement(months.from(), months.to(), QStringLiteral("-1")); });

    // Connected after all three pages are built, because the handler works on the controls of both
    // tables, and a tab widget already signals a change when it receives its first page.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int tab) { tabChanged(tab); });
    // The current tab is looked up at each key press, so one F2 action serves the three pages.
    setF2Action([this] {
        const int tab = cxPageControl1->currentIndex();
        if (tab == 0) btnSearch1Click();
        if (tab == 1) searchDays();
        if (tab == 2) searchMonths();
    });
}

// Lays out the criteria row and then one label per figure from sheetBlocks. The cast relies on the
// page having a vertical box layout.
void TF_Yyfx::buildSheet(QWidget* page) {
    auto* v = static_cast<QVBoxLayout*>(page->layout());
    auto* row = new QHBoxLayout;
    period1 = makePeriod(QStringLiteral("tdate1a"), QStringLiteral("tdate1b"), [this] { btnSearch1Click(); }, page);
    row->addLayout(forms::PeriodRow(period1.from, period1.to, period1.presets, QStringLiteral("统计时间：")));
    comCk = makeCombo(QStringLiteral("comCk"), 120, page);
    row->addLayout(captioned(QStringLiteral("仓库："), comCk));
    row->addWidget(makeTool({"btnSearch1", QStringLiteral("统计(F2)"), nullptr, [this] { btnSearch1Click(); }}, page));
    row->addWidget(makeTool({"btnToday", QStringLiteral("今日统计(F3)"), nullptr, [this] { btnTodayClick(); }}, page));
    row->addStretch();
    row->addWidget(makeTool({"btnPrint1", QStringLiteral("打印"), nullptr, [this] { btnPrintClick(); }}, page));
    row->addWidget(makeTool({"btnExit1", QStringLiteral("退出"), nullptr, [this] { reject(); }}, page));
    v->addLayout(row);
    // Choosing another warehouse recalculates at once. The flag keeps quiet the changes that come
    // from onActivate refilling the list.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_activating) btnSearch1Click();
    });

    // The sheet scrolls down where the screen is too short for it.
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("scrSheet"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* sheet = new QWidget(scroll);
    sheet->setObjectName(QStringLiteral("pnlSheet"));
    // The selector names the sheet itself, so the white background is not imposed on the labels
    // and boxes inside it.
    sheet->setStyleSheet(QStringLiteral("#pnlSheet { background: white; }"));
    auto* sv = new QVBoxLayout(sheet);
    auto* title = new QLabel(QStringLiteral("营业分析"), sheet);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    sv->addWidget(title);
    auto* times = new QHBoxLayout;
    lblPeriod = new QLabel(sheet);
    lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    lblNow = new QLabel(sheet);
    lblNow->setObjectName(QStringLiteral("lblNow"));
    times->addWidget(lblPeriod);
    times->addStretch();
    times->addWidget(lblNow);
    sv->addLayout(times);
    auto* blocks = new QGridLayout;
    int n = 0;
    for (const Block& b : sheetBlocks()) {
        auto* box = new QGroupBox(sheet);
        auto* bl = new QGridLayout(box);
        // The address is a dummy. A QLabel does not open links by itself unless told to, so a
        // click just emits linkActivated.
        auto* link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(QString::fromUtf8(b.caption)), box);
        link->setObjectName(QStringLiteral("lnk%1").arg(n + 1));
        // The click handler keeps this position by value; openLink uses it as an index from 0,
        // whereas the object names count from 1.
        const int index = n;
        connect(link, &QLabel::linkActivated, this, [this, index] { openLink(index); });
        bl->addWidget(link, 0, 0, 1, 2);
        int i = 0;
        for (const Figure& f : b.figures) {
            auto* value = new QLabel(QString::fromUtf8(f.caption), box);
            value->setObjectName(QLatin1String(f.var));
            // The same label shows caption and value together, so each refresh has to write the
            // caption again.
            figures.insert(QLatin1String(f.var), value);
            // Figures run in two columns below the title in row 0: figures 0 and 1 go to row 1,
            // figure 2 starts row 2.
            bl->addWidget(value, 1 + i / 2, i % 2);
            ++i;
        }
        // Blocks also fill two columns; the seventh, with n = 6, stands alone on the left of row
        // 3.
        blocks->addWidget(box, n / 2, n % 2);
        ++n;
    }
    sv->addLayout(blocks);
    sv->addStretch();
    scroll->setWidget(sheet);
    v->addWidget(scroll, 1);
}

// Builds a table page for either days or months and fills in t. The handlers keep a pointer to t,
// so it must be a member that lives as long as the window, never a local.
void TF_Yyfx::buildTable(Table& t, QWidget* page, QHBoxLayout* criteria, const QString& chartCaption,
                         const QString& contentCaption, const QString& gridName, const QVector<Column>& columns,
                         const QString& labelField) {
    auto* v = static_cast<QVBoxLayout*>(page->layout());
    Table* tp = &t;
    // Anything other than days is searched as months, so a third table would need a case of its
    // own here.
    criteria->addWidget(makeTool({"btnSearch", QStringLiteral("统计(F2)"), nullptr,
                                  [this, tp] { tp == &days ? searchDays() : searchMonths(); }},
                                 page));
    t.grid = reports_ui::Radio(page, "rGrid", QStringLiteral("表格显示"));
    t.chart = reports_ui::Radio(page, "rChart", QStringLiteral("图表显示"));
    t.grid->setChecked(true);
    criteria->addWidget(t.grid);
    criteria->addWidget(t.chart);
    criteria->addStretch();
    criteria->addWidget(makeTool({"btnExport", QStringLiteral("导出"), nullptr, [this] { btnExportClick(); }}, page));
    criteria->addWidget(makeTool({"btnPrint", QStringLiteral("打印"), nullptr, [this] { btnPrintClick(); }}, page));
    criteria->addWidget(makeTool({"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}, page));
    v->addLayout(criteria);
    t.stack = new QStackedWidget(page);
    QVBoxLayout* gl = nullptr;
    QWidget* gridPage = reports_ui::Page(t.stack, "pnlGrid", gl);
    t.view = addView(gl, gridPage, gridName, columns, labelField);
    // The chart is plotted from the rows held by this view, so the view has to hold the whole
    // result and not just the part on screen.
    t.view->setReadWhole();
    addPopupMenu(t.view, {{"mnuExport", QStringLiteral("导出为Excel(&E)"), [this] { btnExportClick(); }}});
    t.stack->addWidget(gridPage);
    QVBoxLayout* cl = nullptr;
    QWidget* chartPage = reports_ui::Page(t.stack, "pnlChart", cl);
    auto* opts = new QHBoxLayout;
    auto* cap = new QLabel(chartCaption, chartPage);
    cap->setStyleSheet(QStringLiteral("font-weight: bold;"));
    opts->addWidget(cap);
    t.content = new QComboBox(chartPage);
    t.content->setObjectName(QStringLiteral("comContent"));
    // Filled before the change handler is connected, since the first item added becomes current
    // and would otherwise ask for a chart with no rows yet.
    for (const char* c : kContents) t.content->addItem(QString::fromUtf8(c));
    opts->addLayout(captioned(contentCaption, t.content));
    opts->addStretch();
    cl->addLayout(opts);
    t.plot = new ui::SeriesChart(chartPage);
    t.plot->setObjectName(QStringLiteral("DBChart"));
    cl->addWidget(t.plot, 1);
    t.stack->addWidget(chartPage);
    v->addWidget(t.stack, 1);
    t.labelField = labelField;
    // Uses clicked, which setChecked does not emit. A switch made by the user thus passes through
    // showTable, while tabChanged has to turn the stack itself.
    for (QRadioButton* b : {t.grid, t.chart}) connect(b, &QRadioButton::clicked, this, [this, tp] { showTable(*tp); });
    connect(t.content, &QComboBox::currentIndexChanged, this, [this, tp] {
        if (!m_activating) drawChart(*tp);
    });
}

// Puts the window back to today, the first warehouse choice and the first tab. The handlers for
// the warehouse and the tab are held back meanwhile, and a single calculation follows once
// everything is set.
void TF_Yyfx::onActivate() {
    m_activating = true;
    period1.from->setDate(os::Clock::today());
    period1.to->setDate(os::Clock::today());
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    cxPageControl1->setCurrentIndex(0);
    m_activating = false;
    btnSearch1Click();
    applyRights();
}

// Hides what the operator may not see or what the tax setting makes pointless. Cost, profit and
// margin need the cost price right. With the right but without tax, the daily table keeps the
// purchase total cgzje and drops cgje and cgtaxje.
void TF_Yyfx::applyRights() {
    const bool cost = MayViewCostPrice, tax = IsTrue(cs_hs);
    // Hiding the label is also what keeps the figure off the printed sheet, as sheetVariables
    // checks for it.
    for (const char* f : {"xscb", "xslr", "xsmll"}) figures.value(QLatin1String(f))->setVisible(cost);
    auto show = [](const Table& t, std::initializer_list<const char*> fields, bool visible) {
        for (const char* f : fields)
            if (auto* c = t.view->grid()->column(QLatin1String(f))) c->setVisible(visible);
    };
    show(days, {"cgje", "cgtaxje", "xstaxje"}, tax && cost);
    show(days, {"cgzje", "xscb", "xslr", "lrl"}, cost);
    show(days, {"xsje"}, tax);
    show(monthRows, {"cgje3", "cgtaxje3"}, tax && cost);
    // Here cgje is the purchase total, so it depends on the cost right alone, unlike the daily
    // cgje above.
    show(monthRows, {"cgje", "zje", "xscb2", "xslr", "lrl"}, cost);
    show(monthRows, {"xsje3", "xstaxje3"}, tax);
}

// Entering a table's tab resets its range and returns it to the grid, then searches. Going back to
// the sheet changes nothing, so its last figures remain.
void TF_Yyfx::tabChanged(int tab) {
    if (m_activating) return;
    m_activating = true;
    if (tab == 1) {
        // From the first of the current month to today: on 17 May the range is 1 to 17 May.
        period2.from->setDate(QDate(os::Clock::today().year(), os::Clock::today().month(), 1));
        period2.to->setDate(os::Clock::today());
        days.grid->setChecked(true);
        days.stack->setCurrentIndex(0);
    } else if (tab == 2) {
        months.reset(os::Clock::today().year());
        monthRows.grid->setChecked(true);
        monthRows.stack->setCurrentIndex(0);
    }
    m_activating = false;
    // The search waits until the flag is down and both ends of the range are set.
    if (tab == 1) searchDays();
    if (tab == 2) searchMonths();
}

// Calculates the sheet for the chosen period and warehouse and rewrites its labels, hidden ones
// included, together with the period and the time of calculation.
void TF_Yyfx::btnSearch1Click() {
    const reports::Period p = reports_ui::PeriodOf(period1.from, period1.to);
    const reports::BusinessSheet b = reports::BuildBusinessSheet(p, CurrentComboCode(comCk));
    lblPeriod->setText(QStringLiteral("统计时间：") + p.from + QStringLiteral(" 至 ") + p.to);
    const QDateTime now = os::Clock::now();
    lblNow->setText(QStringLiteral("当前时间：") + now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char(' ') +
                    GetWeekdayName());
    // The lookup is not checked for null: buildSheet made a label for each key of this same list,
    // so it must have run before.
    for (const Block& block : sheetBlocks())
        for (const Figure& f : block.figures)
            figures.value(QLatin1String(f.var))
                ->setText(QString::fromUtf8(f.caption) + shownText(figureOf(b, QLatin1String(f.var)), f.shown));
}

// Moves just the dates to today; the chosen warehouse still applies.
void TF_Yyfx::btnTodayClick() {
    m_activating = true;
    period1.from->setDate(os::Clock::today());
    period1.to->setDate(os::Clock::today());
    m_activating = false;
    btnSearch1Click();
}

// Opens the table first, because the chart reads its rows. The chart is redrawn only if it is on
// show; otherwise showTable draws it when the user switches over.
void TF_Yyfx::searchDays() {
    setCurrentView(days.view);
    days.view->open();
    if (days.chart->isChecked()) drawChart(days);
}

void TF_Yyfx::searchMonths() {
    setCurrentView(monthRows.view);
    monthRows.view->open();
    if (monthRows.chart->isChecked()) drawChart(monthRows);
}

// Draws on every switch to the chart, since searches made while the grid was showing did not
// update it.
void TF_Yyfx::showTable(Table& t) {
    t.stack->setCurrentIndex(t.chart->isChecked() ? 1 : 0);
    if (t.chart->isChecked()) drawChart(t);
}

void TF_Yyfx::drawChart(Table& t) {
    // A combo with nothing selected reports -1, which becomes 0, the sales amount.
    const int c = qBound(0, t.content->currentIndex(), 2);
    QString field = QString::fromLatin1(kContentFields[c]);
    // For the sales amount the monthly table needs xsje, its total. The quantity xssl and the
    // profit xslr have the same name in both tables.
    if (&t == &monthRows && field == QLatin1String("xszje")) field = QStringLiteral("xsje");
    const bool hidden = !MayViewCostPrice && c == 2;  // the profit needs the cost right
    // The rows the table has read, not its statement built again.
    t.plot->setTitle(QString());
    t.plot->setValueTitle(t.content->currentText());
    t.plot->setStyle(ui::SeriesChart::Style::Bars);
    t.plot->setLegendVisible(false);
    reports_ui::ChartFromView(t.plot, t.view, t.labelField, field, !hidden);
}

// Opens the form that belongs to a block, subject to the right named in its entry. An index
// outside the table is ignored. Index 4, for example, opens TF_Kccx under a title of its own, and
// indexes 2 and 3 pass the mode pending.
void TF_Yyfx::openLink(int index) {
    if (index < 0 || index >= int(std::size(kLinks))) return;
    const Link& l = kLinks[index];
    const QString caption = QString::fromUtf8(l.caption);
    forms::OpenFormWithRight(QLatin1String(l.form), QLatin1String(l.module), l.rights, QString::fromUtf8(l.refusal),
                             [caption](QDialog* d) {
                                 // With no caption in the entry, the form keeps the title it gave
                                 // itself.
                                 if (!caption.isEmpty()) d->setWindowTitle(caption);
                             },
                             {QLatin1String(l.mode), {}});
}

// Collects the values for the placeholders of the printed sheet. Figures are taken as the text of
// their labels, so they come with caption and unit and match the screen.
QVector<QPair<QString, QString>> TF_Yyfx::sheetVariables() const {
    const reports::Period p = reports_ui::PeriodOf(period1.from, period1.to);
    const QDateTime now = os::Clock::now();
    QVector<QPair<QString, QString>> vars = {{"date1", p.from},
                                             {"date2", p.to},
                                             {"date3", now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
                                             {"week", GetWeekdayName()}};
    for (const Block& block : sheetBlocks())
        for (const Figure& f : block.figures) {
            const QLabel* l = figures.value(QLatin1String(f.var));
            // Asks whether the label itself was hidden, not whether it can be seen at this moment.
            // A hidden figure still gets a variable, but an empty one, so its place on the page
            // stays blank.
            vars.push_back({QLatin1String(f.var), l->isVisibleTo(l->parentWidget()) ? l->text() : QString()});
        }
    vars.push_back({QStringLiteral("aName"), QStringLiteral("操作员：") + CurrentOperatorName});
    return vars;
}

// The two tables print through their views with the range as a heading. The sheet has no grid
// behind it, so a page is composed here from text objects and filled by variables.
void TF_Yyfx::btnPrintClick() {
    const int tab = cxPageControl1->currentIndex();
    if (tab == 1) {
        const reports::Period p = reports_ui::PeriodOf(period2.from, period2.to);
        printView(days.view, QStringLiteral("营业(每日)分析"),
                  {QStringLiteral("查询日期：'") + p.from + QStringLiteral("' 至 '") + p.to + QStringLiteral("'")});
        return;
    }
    if (tab == 2) {
        // The first two entries are used as the first and last month, so their order matters.
        const auto v = months.printVariables();
        printView(monthRows.view, QStringLiteral("营业(每月)分析"),
                  {QStringLiteral("统计月份：") + v[0].second + QStringLiteral(" 至 ") + v[1].second});
        return;
    }
    // The sheet: its figures as plain variables on a design of its own.
    report::Template t;
    t.title = QStringLiteral("营业(综合)分析");
    report::Band title;
    title.type = report::BandType::ReportTitle;
    title.name = QStringLiteral("ReportTitle1");
    // Makes one text object of fixed height 7; callers adjust alignment or weight afterwards on
    // the object just appended.
    auto text = [](const QString& name, double x, double y, double w, const QString& s, int size = 10) {
        report::Object o;
        o.name = name;
        o.x = x;
        o.y = y;
        o.w = w;
        o.h = 7;
        o.text = s;
        o.font.size = size;
        return o;
    };
    title.objects << text(QStringLiteral("Title"), 0, 0, 180, QStringLiteral("营业(综合)分析"), 16);
    title.objects.back().hAlign = QStringLiteral("center");
    title.objects << text(QStringLiteral("Period"), 0, 10, 110, QStringLiteral("统计时间：[date1] 至 [date2]"));
    title.objects << text(QStringLiteral("Now"), 110, 10, 70, QStringLiteral("[date3] [week]"));
    // Running height of the page, starting below the title at 0 and the period line at 10. The
    // first block puts its heading at 20 and its eight figures in rows at 27, 33, 39 and 45; the
    // next block then starts at 53.
    double y = 20;
    int n = 0;
    for (const Block& block : sheetBlocks()) {
        title.objects << text(QStringLiteral("Block%1").arg(++n), 0, y, 180, QString::fromUtf8(block.caption), 11);
        title.objects.back().font.bold = true;
        y += 7;
        int i = 0;
        for (const Figure& f : block.figures) {
            // The bracketed name is a placeholder for the variable with the same key, which
            // already includes the caption.
            title.objects << text(QStringLiteral("M") + QLatin1String(f.var), (i % 2) * 90, y, 90,
                                  QStringLiteral("[") + QLatin1String(f.var) + QStringLiteral("]"));
            if (i % 2 == 1) y += 6;
            ++i;
        }
        // Closes a half-filled row. With three figures the third stands alone on the left, and
        // without this step the next heading would move up against it.
        if (i % 2 == 1) y += 6;
        y += 2;
    }
    title.objects << text(QStringLiteral("Operator"), 0, y + 4, 90, QStringLiteral("[aName]"));
    // The operator line starts at y + 4 and is 7 high, so it ends at y + 11 and leaves 3 below it.
    // The band has to be this tall because it holds the entire sheet.
    title.height = y + 14;
    t.bands << title;
    report::Report r;
    r.setTemplate(t);
    // The values must be in place before the preview is shown, or the placeholders would have
    // nothing to stand for.
    for (const auto& v : sheetVariables()) r.setVariable(v.first, v.second);
    r.showPreview(this);
}

// Exports the table of the current tab. On the sheet it does nothing, as there is no grid to write
// out.
void TF_Yyfx::btnExportClick() {
    const int tab = cxPageControl1->currentIndex();
    if (tab == 1) exportView(days.view, QStringLiteral("营业(每日)分析"));
    if (tab == 2) exportView(monthRows.view, QStringLiteral("营业(每月)分析"));
}

#include "moc_yyfx.cpp"
