/*
 * Shows a modal analysis of one goods item: a table of totals and a line chart of quantities sold
 * by day or by month. Analyse() stores the goods code on the form and then shows it, and
 * activation builds the table and the first chart from that code. Both chart modes set default
 * dates, build their statement and end in drawQuantities(). Closing the dialog clears the analysis
 * data and closes the table, which the next activation builds anew.
 */
#include "reports/spxstj_fx.h"

#include "data/dbo.h"
#include "forms/formregistry.h"
#include "platform/os/clock.h"
#include "platform/ui/chart.h"
#include "reports/statscommon.h"
#include "services/reports/goodsanalysis.h"

#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

TF_Spxstj_Fx* F_Spxstj_Fx = nullptr;
REGISTER_FORM(TF_Spxstj_Fx, F_Spxstj_Fx);

namespace {
using FxKind = forms::QueryFormBase::Kind;
}

// Lays out the widgets and loads no data, since the goods code is not known until Analyse() sets
// it.
TF_Spxstj_Fx::TF_Spxstj_Fx(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Spxstj_Fx"), QStringLiteral("单品分析"), QSize(760, 520)) {
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("商品名称："), this));
    spmc = new QLabel(this);
    spmc->setObjectName(QStringLiteral("spmc"));
    QFont f = spmc->font();
    f.setBold(true);
    spmc->setFont(f);
    head->addWidget(spmc, 1);
    addToolbar({stretch(), {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}}, head);
    rootLayout()->addLayout(head);

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    auto* tab1 = new QWidget(cxPageControl1);
    tab1->setObjectName(QStringLiteral("cxTab1"));
    auto* v1 = new QVBoxLayout(tab1);
    // The captions say which total a column shows; the field names do not. The statement from
    // BuildGoodsAnalysis() has to deliver the year, month and day totals under ts_dj, ts_sl and
    // ts_zje in that order.
    table = addView(v1, tab1, QStringLiteral("cxGrid1"),
                    {{"ts_note", QStringLiteral("分析项目"), 230},
                     {"ts_dj", QStringLiteral("全年合计"), 120, FxKind::Amount},
                     {"ts_sl", QStringLiteral("当月合计"), 120, FxKind::Amount},
                     {"ts_zje", QStringLiteral("当日合计"), 120, FxKind::Amount}});
    cxPageControl1->addTab(tab1, QStringLiteral("表格显示"));

    auto* tab2 = new QWidget(cxPageControl1);
    tab2->setObjectName(QStringLiteral("cxTab2"));
    auto* v2 = new QVBoxLayout(tab2);
    auto* kinds = new QHBoxLayout;
    // Both radio buttons have the same parent, which makes them exclude each other, so checking
    // one in code unchecks the other.
    rDay = new QRadioButton(QStringLiteral("按日分析"), tab2);
    rDay->setObjectName(QStringLiteral("rDay"));
    rMonth = new QRadioButton(QStringLiteral("按月分析"), tab2);
    rMonth->setObjectName(QStringLiteral("rMonth"));
    kinds->addWidget(rDay);
    kinds->addWidget(rMonth);
    panels = new QStackedWidget(tab2);
    auto* dayPanel = new QWidget(panels);
    auto* dh = new QHBoxLayout(dayPanel);
    dh->setContentsMargins(0, 0, 0, 0);
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { byDayClick(); }, dayPanel);
    dh->addWidget(new QLabel(QStringLiteral("查询日期："), dayPanel));
    dh->addWidget(period.from);
    dh->addWidget(new QLabel(QStringLiteral("至"), dayPanel));
    dh->addWidget(period.to);
    dh->addWidget(period.presets);
    btnDay = makeTool({"btnDay", QStringLiteral("查询"), nullptr, [this] { byDayClick(); }}, dayPanel);
    dh->addWidget(btnDay);
    dh->addStretch();
    auto* monthPanel = new QWidget(panels);
    auto* mh = new QHBoxLayout(monthPanel);
    mh->setContentsMargins(0, 0, 0, 0);
    // Takes the member pointer by reference so that the new spin box ends up in it. The ranges
    // hold months to 1 to 12 and years to 1900 to 2100, so byMonthClick() needs no check of its
    // own for these limits.
    auto spin = [monthPanel](QSpinBox*& s, const char* name, int lo, int hi) {
        s = new QSpinBox(monthPanel);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(lo, hi);
    };
    spin(year1, "year1", 1900, 2100);
    spin(month1, "month1", 1, 12);
    spin(year2, "year2", 1900, 2100);
    spin(month2, "month2", 1, 12);
    mh->addWidget(new QLabel(QStringLiteral("统计月份："), monthPanel));
    mh->addWidget(year1);
    mh->addWidget(new QLabel(QStringLiteral("年"), monthPanel));
    mh->addWidget(month1);
    mh->addWidget(new QLabel(QStringLiteral("月"), monthPanel));
    mh->addWidget(new QLabel(QStringLiteral("至"), monthPanel));
    mh->addWidget(year2);
    mh->addWidget(new QLabel(QStringLiteral("年"), monthPanel));
    mh->addWidget(month2);
    mh->addWidget(new QLabel(QStringLiteral("月"), monthPanel));
    btnMonth = makeTool({"btnMonth", QStringLiteral("查询"), nullptr, [this] { byMonthClick(); }}, monthPanel);
    mh->addWidget(btnMonth);
    mh->addStretch();
    // The order matters: chooseDay() shows index 0 and chooseMonth() index 1.
    panels->addWidget(dayPanel);
    panels->addWidget(monthPanel);
    kinds->addWidget(panels, 1);
    v2->addLayout(kinds);
    chart = new ui::SeriesChart(tab2);
    chart->setObjectName(QStringLiteral("DBChart1"));
    chart->setStyle(ui::SeriesChart::Style::Line);
    v2->addWidget(chart, 1);
    cxPageControl1->addTab(tab2, QStringLiteral("图表显示"));
    rootLayout()->addWidget(cxPageControl1, 1);

    // Uses clicked, which setChecked() does not emit, so chooseDay() and chooseMonth() can check
    // their buttons without being called again. Clicking the button already checked puts its
    // default dates back.
    connect(rDay, &QRadioButton::clicked, this, [this] { chooseDay(); });
    connect(rMonth, &QRadioButton::clicked, this, [this] { chooseMonth(); });
    // Connected after both tabs are in place, because adding the first one already emits
    // currentChanged, at a time when the day widgets do not exist yet. A switch in either
    // direction returns the chart to the day mode with its default period.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { chooseDay(); });
    setF2Action([this] {
        // F2 repeats the query of the checked mode with the dates as entered. On the table tab it
        // does nothing.
        if (cxPageControl1->currentIndex() == 1) rMonth->isChecked() ? byMonthClick() : byDayClick();
    });
}

void TF_Spxstj_Fx::Analyse(QWidget* parent, const QString& goods, const QString& goodsName) {
    Q_UNUSED(parent);
    // For an empty code or "00000000" it returns without showing the dialog.
    if (goods.isEmpty() || goods == QLatin1String("00000000")) return;
    TF_Spxstj_Fx* f = ui::ensureForm(F_Spxstj_Fx);
    // Has to be set before the form is shown, because activation builds both the table and the
    // chart from m_goods.
    f->m_goods = goods;
    f->spmc->setText(goodsName);
    ui::showModal(f);
}

void TF_Spxstj_Fx::onActivate() { initFxValue(); }

void TF_Spxstj_Fx::initFxValue() {
    const reports::Statement s = reports::BuildGoodsAnalysis(m_goods, os::Clock::today());
    // The lambda holds its own copy of the statement, since the local one is gone once this method
    // returns while the view keeps the source.
    table->setSource([s] { return (s); });
    table->open();
    setCurrentView(table);
    // If the form was last left on the chart tab, going back to index 0 would emit currentChanged
    // and run chooseDay() in addition to the explicit call below, querying twice.
    const QSignalBlocker block(cxPageControl1);
    cxPageControl1->setCurrentIndex(0);
    chooseDay();
}

// Resets the period before querying, as byDayClick() reads the dates from the edits. Dates typed
// earlier are lost here; to keep them, call byDayClick() directly.
void TF_Spxstj_Fx::chooseDay() {
    rDay->setChecked(true);
    panels->setCurrentIndex(0);
    resetPeriod(period);
    byDayClick();
}

// Defaults to the whole current year: in 2024 the span runs from 2024/1 to 2024/12, months still
// to come included. The spin boxes have no change handler, so the four setValue() calls start no
// query and the one at the end draws the chart once.
void TF_Spxstj_Fx::chooseMonth() {
    rMonth->setChecked(true);
    panels->setCurrentIndex(1);
    const int y = os::Clock::today().year();
    year1->setValue(y);
    year2->setValue(y);
    month1->setValue(1);
    month2->setValue(12);
    byMonthClick();
}

void TF_Spxstj_Fx::byDayClick() {
    const reports::Statement s = reports::GoodsQuantityByDay(m_goods, reports_ui::PeriodOf(period.from, period.to));
    drawQuantities(s.sql, s.params, QStringLiteral("按日分析"));
}

void TF_Spxstj_Fx::byMonthClick() {
    const reports::Statement s =
        reports::GoodsQuantityByMonth(m_goods, reports::MonthText(year1->value(), month1->value()),
                                      reports::MonthText(year2->value(), month2->value()));
    drawQuantities(s.sql, s.params, QStringLiteral("按月分析"));
}

// Reads the result by position: column 0 is the label, column 1 the quantity. Rows ("a", 5) and
// ("b", 3) become the labels a, b and the values 5.0, 3.0 in the order the statement returns them.
// With no rows, empty lists go to the chart in place of the former points.
void TF_Spxstj_Fx::drawQuantities(const QString& sql, const QVariantList& params, const QString& title) {
    const db::ResultSet rs = MainDb()->select(sql, params);
    QStringList labels;
    QVector<double> values;
    for (const db::Row& r : rs.rows) {
        labels << r.value(0).toString();
        values << r.value(1).toDouble();
    }
    chart->setTitle(title);
    chart->setValueTitle(QStringLiteral("销售数量"));
    chart->setPoints(labels, values);
}

// QDialog passes both accept() and reject() through done(), so the cleanup runs whichever way the
// dialog is left. The base call comes last because it hides the dialog and ends the modal showing.
void TF_Spxstj_Fx::done(int r) {
    reports::ClearGoodsAnalysis();
    table->close();
    forms::QueryFormBase::done(r);
}

#include "moc_spxstj_fx.cpp"
