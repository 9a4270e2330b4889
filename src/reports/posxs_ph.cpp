/*
 * Builds one kind of ranking page three times over, for goods, cashiers and goods classes, from a
 * Ranking struct that holds the page's period, grid, chart and print button. The handlers find the
 * Ranking they work on through current(), which goes by the outer tab. The grid takes its rows
 * from a source lambda, while drawChart runs the same kind of statement again for the chart's
 * points. While onActivate or tabChanged resets the controls, m_activating keeps their signals
 * from drawing or searching, and one search follows when the flag is down.
 */
#include "reports/posxs_ph.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "masterdata/goodsclasspicker.h"
#include "platform/os/clock.h"
#include "platform/ui/chart.h"
#include "reports/statscommon.h"
#include "services/core/context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Posxs_Ph* F_Posxs_Ph = nullptr;
REGISTER_FORM(TF_Posxs_Ph, F_Posxs_Ph);

namespace {

using PhKind = forms::QueryFormBase::Kind;

// The chart's figures in the order of the content box.
const char* const kPhFigures[] = {"zje", "sl", "lr", "lrl"};
// btnPrintClick indexes this with the value of PosRankingBy, so the entries must follow the order
// of that enum, and a further ranking needs a further entry.
const char* const kPhFiles[] = {"possxph1", "possxph2", "possxph3"};

}  // namespace

TF_Posxs_Ph::TF_Posxs_Ph(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Posxs_Ph"), QStringLiteral("POS 销售排行"), QSize(960, 640)) {
    cxPageControl1 = reports_ui::Tabs(this, "cxPageControl1");
    rootLayout()->addWidget(cxPageControl1, 1);
    auto* note = new QLabel(QStringLiteral("说明：查询显示的总金额不包括优惠金额"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    rootLayout()->addWidget(note);

    // by and name are set before buildRanking runs, which derives the object names from by. The
    // source and filter() also go by it later.
    goods.by = reports::PosRankingBy::Goods;
    goods.name = QStringLiteral("商品销售排行");
    QWidget* p1 = reports_ui::AddPage(cxPageControl1, "cxTab1", goods.name);
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { searchPage(); }, p1);
    buildRanking(goods, p1, tkey, QStringLiteral("商品名称："), QStringLiteral("商品编号"), QStringLiteral("商品名称"), "cxGrid1");

    cashiers.by = reports::PosRankingBy::Cashier;
    cashiers.name = QStringLiteral("收银员销售排行");
    QWidget* p2 = reports_ui::AddPage(cxPageControl1, "cxTab2", cashiers.name);
    comSyy = makeCombo(QStringLiteral("comSyy"), 120, p2);
    buildRanking(cashiers, p2, comSyy, QStringLiteral("收银员名称："), QStringLiteral("操作员编号"),
                 QStringLiteral("操作员姓名"), "cxGrid2");

    classes.by = reports::PosRankingBy::Class;
    classes.name = QStringLiteral("商品类别销售排行");
    QWidget* p3 = reports_ui::AddPage(cxPageControl1, "cxTab3", classes.name);
    // The criterion widget is made out here because its type differs from page to page;
    // buildRanking merely places it behind its caption.
    tlb = new masterdata::GoodsClassBox(p3, QStringLiteral("tlb"));
    buildRanking(classes, p3, tlb, QStringLiteral("类别名称："), QStringLiteral("类别编号"), QStringLiteral("类别名称"),
                 "cxGrid3");
    connect(tlb, &masterdata::GoodsClassBox::chosen, this, [this] { searchPage(); });
    // Comes after all three pages are built, because adding the first page already emits
    // currentChanged and goods.view would still be null in searchPage.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    setF2Action([this] { searchPage(); });
}

// Fills a page from top to bottom: toolbar, criteria row, then the inner tabs with grid and chart.
// The Ranking passed in must be a member of the form, since the lambdas connected here go on using
// it after the call returns.
void TF_Posxs_Ph::buildRanking(Ranking& r, QWidget* page, QWidget* criterion, const QString& criterionCaption,
                               const QString& codeCaption, const QString& nameCaption, const char* gridName) {
    auto* v = static_cast<QVBoxLayout*>(page->layout());
    // Keeps the object names of the three pages apart. An enum value of 0 gives the suffix 1, and
    // so btnPrint1, tdate1a, tdate1b and cxPageControl11.
    const QString n = QString::number(int(r.by) + 1);
    addToolbar({{"btnPrint", QStringLiteral("打印"), &r.print, [this] { btnPrintClick(); }},
                {"btnExport", QStringLiteral("导出"), nullptr, [this] { btnExportClick(); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
               v, page);
    // addToolbar fills r.print through the address in the button list, so the rename can only come
    // after it.
    r.print->setObjectName(QStringLiteral("btnPrint") + n);
    auto* row = new QHBoxLayout;
    row->addLayout(captioned(criterionCaption, criterion));
    r.period = makePeriod(QStringLiteral("tdate") + n + QStringLiteral("a"), QStringLiteral("tdate") + n + QStringLiteral("b"),
                          [this] { searchPage(); }, page);
    // Here "最近一月" ends yesterday.
    connect(r.period.presets, &ui::PeriodPresetButton::presetApplied, this, [to = r.period.to](ui::PeriodPreset p) {
        // If today is the 15th, the period ends on the 14th; the start date set by the preset is
        // not touched.
        if (p == ui::PeriodPreset::LastMonth) to->setDate(os::Clock::today().addDays(-1));
    });
    row->addLayout(forms::PeriodRow(r.period.from, r.period.to, r.period.presets, QStringLiteral("查询时间：")));
    row->addWidget(makeTool({"btnSearch", QStringLiteral("查询(F2)"), nullptr, [this] { searchPage(); }}, page));
    row->addStretch();
    v->addLayout(row);

    // The inner tabs hold the grid at index 0 and the chart at index 1. searchPage and the
    // currentChanged handler test for 1, so the two addTab calls must keep their order.
    r.pages = new QTabWidget(page);
    r.pages->setObjectName(QStringLiteral("cxPageControl") + n + QStringLiteral("1"));
    r.pages->setTabPosition(QTabWidget::South);
    QVBoxLayout* l = nullptr;
    QWidget* grid = reports_ui::Page(r.pages, "tabGrid", l);
    // The captions for code and name vary with the ranking, the keys do not. sl, zje, lr and lrl
    // recur in kPhFigures, so a key changed here must be changed there too.
    r.view = addView(l, grid, QString::fromLatin1(gridName),
                     {{"code", codeCaption, 90},
                      {"name", nameCaption, 220},
                      {"sl", QStringLiteral("销售数量"), 90, PhKind::Qty, true},
                      {"zje", QStringLiteral("总销售额"), 100, PhKind::Amount, true},
                      {"lr", QStringLiteral("毛利"), 100, PhKind::Amount, true},
                      {"lrl", QStringLiteral("毛利率(%)"), 80, PhKind::Rate}},
                     QStringLiteral("code"));
    r.pages->addTab(grid, QStringLiteral("表格显示"));
    QWidget* chartPage = reports_ui::Page(r.pages, "tabChart", l);
    auto* opts = new QHBoxLayout;
    r.content = new QComboBox(chartPage);
    r.content->setObjectName(QStringLiteral("comContent") + n);
    r.content->addItems({QStringLiteral("总销售额"), QStringLiteral("销售数量"), QStringLiteral("销售毛利"),
                         QStringLiteral("销售毛利率")});
    opts->addLayout(captioned(QStringLiteral("显示内容："), r.content));
    // Both radios are created with the same parent, and Qt keeps such buttons exclusive by itself,
    // so no button group is needed.
    r.bar = reports_ui::Radio(chartPage, "rBar", QStringLiteral("柱状显示"));
    r.pie = reports_ui::Radio(chartPage, "rPie", QStringLiteral("饼状显示"));
    r.bar->setChecked(true);
    opts->addWidget(r.bar);
    opts->addWidget(r.pie);
    opts->addStretch();
    l->addLayout(opts);
    r.chart = new ui::SeriesChart(chartPage);
    r.chart->setObjectName(QStringLiteral("DBChart") + n);
    l->addWidget(r.chart, 1);
    r.pages->addTab(chartPage, QStringLiteral("图形显示"));
    v->addWidget(r.pages, 1);

    // The lambdas hold a pointer to the Ranking, so they see its later state and not a copy taken
    // now.
    Ranking* rp = &r;
    r.view->setSource([this, rp] { return (reports::PosRanking(rp->by, filter(*rp))); });
    // The chart is drawn on entering its page; going back to the grid at index 0 costs no query.
    connect(r.pages, &QTabWidget::currentChanged, this, [this, rp](int page) {
        if (!m_activating && page == 1) drawChart(*rp);
    });
    connect(r.content, &QComboBox::currentIndexChanged, this, [this, rp] {
        if (!m_activating) drawChart(*rp);
    });
    // clicked is used because setChecked in resetChart does not emit it, and because toggled would
    // fire for both buttons on a switch and draw twice.
    for (QRadioButton* b : {r.bar, r.pie})
        connect(b, &QRadioButton::clicked, this, [this, rp] {
            if (!m_activating) drawChart(*rp);
        });
}

// Sets just the criterion of its own ranking. A keyword left in the goods page therefore does not
// narrow the cashier or class ranking.
reports::PosRankingFilter TF_Posxs_Ph::filter(const Ranking& r) const {
    reports::PosRankingFilter f;
    f.period = reports_ui::PeriodOf(r.period.from, r.period.to);
    if (r.by == reports::PosRankingBy::Goods) f.keyword = searchText(tkey);
    if (r.by == reports::PosRankingBy::Cashier) f.cashier = CurrentComboName(comSyy);
    if (r.by == reports::PosRankingBy::Class) f.classCode = tlb->code();
    return f;
}

// The default case also takes index -1, so callers get a valid reference whatever the tab widget
// reports.
TF_Posxs_Ph::Ranking& TF_Posxs_Ph::current() {
    switch (cxPageControl1->currentIndex()) {
    case 1:
        return cashiers;
    case 2:
        return classes;
    default:
        return goods;
    }
}

// Callers must have m_activating set: changing the figure or the inner page emits signals that
// would draw the chart. The cashier and class criteria are not reset here but in onActivate.
void TF_Posxs_Ph::resetChart(Ranking& r) {
    resetPeriod(r.period);
    r.content->setCurrentIndex(0);
    r.bar->setChecked(true);
    r.pages->setCurrentIndex(0);
}

void TF_Posxs_Ph::onActivate() {
    m_activating = true;
    FillOperatorCombo(comSyy, QStringLiteral("所有收银员"));
    comSyy->setCurrentIndex(comSyy->count() > 0 ? 0 : -1);
    cxPageControl1->setCurrentIndex(0);
    for (Ranking* r : {&goods, &cashiers, &classes}) resetChart(*r);
    tkey->clear();
    // Every class until one is chosen; the box names none.
    tlb->reset();
    tlb->clear();
    // The rights are applied to all three grids alike, on each activation, whichever tab is
    // showing.
    for (Ranking* r : {&goods, &cashiers, &classes}) {
        reports_ui::ApplyPriceRights(r->view->grid(), {{}, {"zje"}, {"lr", "lrl"}, {}});
        r->print->setEnabled(reports_ui::MayPrintFigures());
    }
    m_activating = false;
    searchPage();
}

// Going back to the goods ranking keeps its period, figure and inner page; the other two are reset
// and open on their grid.
void TF_Posxs_Ph::tabChanged() {
    if (m_activating) return;
    // Entering the cashier or the class ranking starts it afresh.
    if (cxPageControl1->currentIndex() != 0) {
        // Without the flag, resetChart would set off drawChart through the content box before the
        // new search had run.
        m_activating = true;
        resetChart(current());
        m_activating = false;
    }
    searchPage();
}

// The view is opened before the chart, because drawChart asks it whether there are rows. A hidden
// chart is left alone and drawn when its page is entered.
void TF_Posxs_Ph::searchPage() {
    Ranking& r = current();
    setCurrentView(r.view);
    r.view->open();
    if (r.pages->currentIndex() == 1) drawChart(r);
}

// With no rows the points are cleared, so the chart of an earlier search does not stay on screen.
void TF_Posxs_Ph::drawChart(Ranking& r) {
    if (!r.view->hasRows()) {
        r.chart->setPoints({}, {});
        return;
    }
    // qBound keeps the index within the four figures: -1, an empty selection, becomes 0 and draws
    // zje, while 3 draws lrl.
    const QString field = QString::fromLatin1(kPhFigures[qBound(0, r.content->currentIndex(), 3)]);
    // The same call as in the view's source, with the criteria read again from the widgets at the
    // time of drawing.
    const reports::Statement s = reports::PosRanking(r.by, filter(r));
    const db::ResultSet rs = MainDb()->select(s.sql, s.params);
    QStringList labels;
    QVector<double> values;
    // Each row adds one label and one value, so the two lists keep equal length. A figure that
    // does not convert to a number counts as 0.
    for (const db::Row& row : rs.rows) {
        labels << row.value(rs.fieldIndex(QStringLiteral("name"))).toString();
        values << row.value(rs.fieldIndex(field)).toDouble();
    }
    const reports::Period p = reports_ui::PeriodOf(r.period.from, r.period.to);
    r.chart->setTitle(r.name + QStringLiteral("(") + p.from + QStringLiteral("至") + p.to + QStringLiteral(")"));
    r.chart->setValueTitle(r.content->currentText());
    const bool pie = r.pie->isChecked();
    r.chart->setStyle(pie ? ui::SeriesChart::Style::Pie : ui::SeriesChart::Style::Bars);
    r.chart->setPieMarks(ui::PieMarks::Value);
    r.chart->setLegendVisible(pie);
    r.chart->setPoints(labels, values);
}

// The template goes by the enum value: 1 gives possxph2.fr3 with possxph2 as its name. The
// button's state is tested first, as it carries the right set in onActivate.
void TF_Posxs_Ph::btnPrintClick() {
    Ranking& r = current();
    if (!r.print->isEnabled()) return;
    const QString file = QString::fromLatin1(kPhFiles[int(r.by)]);
    printTemplate(r.view, file + QStringLiteral(".fr3"), file,
                    reports_ui::PeriodVariables(reports_ui::PeriodOf(r.period.from, r.period.to)));
}

void TF_Posxs_Ph::btnExportClick() {
    Ranking& r = current();
    exportView(r.view, r.name);
}

#include "moc_posxs_ph.cpp"
