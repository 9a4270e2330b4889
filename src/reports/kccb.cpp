/*
 * Reads the monthly stock statement for a range of months and a warehouse into one view, and shows
 * it as a table or as a chart drawn from the same rows. A search, a change of tab and the
 * activation of the window all pass through btnSearch1Click, which opens the view and, on the
 * chart tab, redraws the chart from it. Activation first sets the range, the warehouse list and
 * the columns the user's rights allow, with searches by tab change held back until that is done.
 */
#include "reports/kccb.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "platform/os/clock.h"
#include "platform/ui/chart.h"
#include "services/core/context.h"
#include "services/reports/stockanalysis.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Kccb* F_Kccb = nullptr;
REGISTER_FORM(TF_Kccb, F_Kccb);

namespace {
using KcKind = forms::QueryFormBase::Kind;
}

TF_Kccb::TF_Kccb(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Kccb"), QStringLiteral("库存成本统计"), QSize(980, 620)) {
    auto* row = new QHBoxLayout;
    months = reports_ui::MakeMonthRange(this, row, QStringLiteral("统计月份："));
    comCk = makeCombo(QStringLiteral("comCk"), 120);
    row->addLayout(captioned(QStringLiteral("仓库："), comCk));
    row->addWidget(makeTool({"btnSearch1", QStringLiteral("查询(F2)"), nullptr, [this] { btnSearch1Click(); }}));
    row->addStretch();
    rootLayout()->addLayout(row);
    // The print button's pointer is stored through the third field, because onActivate enables or
    // disables it and btnPrin1Click tests it.
    addToolbar({{"btnExport1", QStringLiteral("导出"), nullptr, [this] { exportView(Q_Kcjs, QStringLiteral("库存成本统计")); }},
                {"btnPrin1", QStringLiteral("打印"), &btnPrin1, [this] { btnPrin1Click(); }},
                stretch(),
                {"btnExit1", QStringLiteral("退出"), nullptr, [this] { reject(); }}});

    cxPage = reports_ui::Tabs(this, "cxPage");
    cxPage->setTabPosition(QTabWidget::South);
    // Page sets this pointer to the layout of the page it has just made. The second call points it
    // at the chart page, so the grid has to be added before that call and the chart after it.
    QVBoxLayout* l = nullptr;
    QWidget* table = reports_ui::Page(cxPage, "cxTab1", l);
    Q_Kcjs = addView(l, table, QStringLiteral("cxGrid1"),
                     {{"js_rq", QStringLiteral("结算月份"), 80},
                      {"ckname", QStringLiteral("仓库名称"), 100},
                      {"sl", QStringLiteral("库存数量"), 80, KcKind::Qty},
                      {"zje", QStringLiteral("库存总成本"), 90, KcKind::Amount},
                      {"cgsl", QStringLiteral("进货数量"), 80, KcKind::Qty},
                      {"cgje3", QStringLiteral("进货金额"), 85, KcKind::Amount},
                      {"cgtaxje3", QStringLiteral("进货税额"), 80, KcKind::Amount},
                      {"cgje", QStringLiteral("进货总金额"), 90, KcKind::Amount},
                      {"xssl", QStringLiteral("销售数量"), 80, KcKind::Qty},
                      {"xsje3", QStringLiteral("销售金额"), 85, KcKind::Amount},
                      {"xstaxje3", QStringLiteral("销售税额"), 80, KcKind::Amount},
                      {"xsje", QStringLiteral("销售总金额"), 90, KcKind::Amount},
                      {"xslr", QStringLiteral("销售毛利"), 85, KcKind::Amount}},
                     QStringLiteral("js_rq"));
    // The chart is drawn from the rows this view holds, so the view needs the whole result and not
    // just a first portion of it.
    Q_Kcjs->setReadWhole();
    Q_Kcjs->setSource([this] { return reports::MonthlyStockStatement(months.from(), months.to(), CurrentComboCode(comCk)); });
    cxPage->addTab(table, QStringLiteral("表格显示"));
    QWidget* chartPage = reports_ui::Page(cxPage, "cxTab2", l);
    chart = new ui::SeriesChart(chartPage);
    chart->setObjectName(QStringLiteral("DBChart1"));
    l->addWidget(chart, 1);
    cxPage->addTab(chartPage, QStringLiteral("图形显示"));
    rootLayout()->addWidget(cxPage, 1);
    setCurrentView(Q_Kcjs);
    // Changing the tab searches again, because the chart is drawn only while its tab is current.
    // The connection is made after the pages are added, since adding the first tab already emits
    // currentChanged.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] {
        if (!m_activating) btnSearch1Click();
    });
    setF2Action([this] { btnSearch1Click(); });
}

// If the chart tab was left open, setCurrentIndex(0) emits currentChanged. The flag keeps that
// from starting a search before the columns are set for the user's rights, so one search runs, at
// the end.
void TF_Kccb::onActivate() {
    m_activating = true;
    months.reset(os::Clock::today().year());
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    cxPage->setCurrentIndex(0);
    // The cost right shows the costs, the purchases and the profit; the tax
    // split also needs tax-inclusive prices.
    const bool cost = MayViewCostPrice, tax = IsTrue(cs_hs);
    // With the cost right but without tax-inclusive prices, zje, cgsl, cgje and xslr are shown and
    // the four tax split columns are hidden. The month, the warehouse, the stock quantity, the
    // sales quantity and the sales total are not touched by either setting.
    for (const char* f : {"zje", "cgsl", "cgje", "xslr"}) Q_Kcjs->grid()->column(QLatin1String(f))->setVisible(cost);
    for (const char* f : {"cgje3", "cgtaxje3"}) Q_Kcjs->grid()->column(QLatin1String(f))->setVisible(cost && tax);
    for (const char* f : {"xsje3", "xstaxje3"}) Q_Kcjs->grid()->column(QLatin1String(f))->setVisible(tax);
    btnPrin1->setEnabled(cost);
    m_activating = false;
    btnSearch1Click();
}

// The view is opened on both tabs; index 1 is the chart tab, and the table needs nothing further.
void TF_Kccb::btnSearch1Click() {
    Q_Kcjs->open();
    if (cxPage->currentIndex() != 1) return;
    // The chart draws the months the table has just read.
    chart->setTitle(QStringLiteral("库存成本统计"));
    // The plotted value is the stock cost, so without the cost right the axis has no title and
    // ChartFromView is told so by its last argument.
    chart->setValueTitle(MayViewCostPrice ? QStringLiteral("库存总成本") : QString());
    chart->setStyle(ui::SeriesChart::Style::Bars);
    chart->setLegendVisible(false);
    reports_ui::ChartFromView(chart, Q_Kcjs, QStringLiteral("js_rq"), QStringLiteral("zje"), MayViewCostPrice);
}

// The method is public and can be called without the button, so it tests the button's state, which
// carries the cost right. The subtitle takes the start month from the first print variable and the
// end month from the second, so their order matters.
void TF_Kccb::btnPrin1Click() {
    if (!btnPrin1->isEnabled()) return;
    const auto vars = months.printVariables();
    printView(Q_Kcjs, QStringLiteral("库存成本统计"),
              {QStringLiteral("统计月份：") + vars[0].second + QStringLiteral(" 至 ") + vars[1].second +
               QStringLiteral("    仓库：") + comCk->currentText()});
}

#include "moc_kccb.cpp"
