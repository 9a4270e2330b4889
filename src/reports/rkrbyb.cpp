/*
 * Builds the goods-in and goods-out reports from one form class, with m_out choosing texts,
 * columns, partner kind and rights. buildTab() runs once for the day tab and once for the month
 * tab and fills a parallel set of members, those of the month tab mostly ending in 1. In each tab
 * a search opens the summary, and its opened and currentRowChanged signals lead to refreshLines(),
 * which loads the ledger rows behind the current summary row. The two tabs have their own boxes
 * and pickers but share selectedPartner, so a partner picked on one tab is also the code used by
 * the other.
 */
#include "reports/rkrbyb.h"

#include "forms/formregistry.h"
#include "masterdata/partypicker.h"
#include "platform/os/clock.h"
#include "reports/statscommon.h"
#include "services/core/context.h"
#include "services/reports/goodsanalysis.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTabWidget>

TF_Rkrbyb* F_Rkrbyb = nullptr;
TF_Ckrbyb* F_Ckrbyb = nullptr;
REGISTER_FORM(TF_Rkrbyb, F_Rkrbyb);
REGISTER_FORM(TF_Ckrbyb, F_Ckrbyb);

namespace {

using IoKind = forms::QueryFormBase::Kind;
using IoColumn = forms::QueryFormBase::Column;

// What differs between the two reports.
struct InOutTexts {
    // inOutTexts() fills these by position, so a string added or moved here has to be added or
    // moved in both of its return lists.
    QString title, dayTab, monthTab, partner, partnerCaption, lowerCaption, dayReport, monthReport;
};
InOutTexts inOutTexts(bool out) {
    if (out)
        return {QStringLiteral("出库日报月报"), QStringLiteral("出库日报"), QStringLiteral("出库月报"),
                QStringLiteral("客户名称"), QStringLiteral("客户名称："), QStringLiteral("当前客户业务明细："),
                QStringLiteral("出库商品日报表"), QStringLiteral("出库商品月报表")};
    return {QStringLiteral("入库日报月报"), QStringLiteral("入库日报"), QStringLiteral("入库月报"),
            QStringLiteral("供货商名称"), QStringLiteral("供货商名称："), QStringLiteral("当前供货商业务明细："),
            QStringLiteral("入库商品日报表"), QStringLiteral("入库商品月报表")};
}

// The field of the date column depends on the tab: gl_kdrq for days, tjrq for months. The lines
// source and print() ask for the same names, so they must change together. zcb and lr exist for
// goods out only, which is why applyRights() touches them only when m_out is set.
QVector<IoColumn> summaryColumns(bool out, bool month) {
    QVector<IoColumn> c{{"ghs_name", inOutTexts(out).partner, 130},
                        {month ? "tjrq" : "gl_kdrq", month ? QStringLiteral("月份") : QStringLiteral("日期"), 80},
                        {"g_sn", QStringLiteral("商品编号"), 75},
                        {"g_name", QStringLiteral("商品名称"), 140},
                        {"dw_name", QStringLiteral("单位"), 40},
                        {"gg_name", QStringLiteral("规格型号"), 70},
                        {"color_name", QStringLiteral("颜色"), 70},
                        {"sl", QStringLiteral("数量"), 65, IoKind::Qty, true},
                        {"je", QStringLiteral("金额"), 80, IoKind::Amount, true},
                        {"taxje", QStringLiteral("税额"), 70, IoKind::Amount, true}};
    if (out) c << IoColumn{"zcb", QStringLiteral("销售成本"), 80, IoKind::Amount, true};
    c << IoColumn{"zje", month ? QStringLiteral("总金额") : QStringLiteral("合计金额"), 85, IoKind::Amount, true};
    if (out) c << IoColumn{"lr", QStringLiteral("毛利"), 80, IoKind::Amount, true};
    c << IoColumn{"g_bz", QStringLiteral("备注"), 100};
    return c;
}

// The same fields serve both tabs, but gg_name stands before the unit on the day tab and after the
// amounts on the month tab. The cost and profit fields gl_cbj, gl_zcb and gl_lr are added for
// goods out only.
QVector<IoColumn> lineColumns(bool out, bool month) {
    QVector<IoColumn> c{{"gl_djh", QStringLiteral("单据号"), 110},
                        {"gl_kdrq", QStringLiteral("开单日期"), 80},
                        {"g_sn", QStringLiteral("商品编号"), 75},
                        {"g_name", QStringLiteral("商品名称"), 130}};
    if (!month) c << IoColumn{"gg_name", QStringLiteral("规格型号"), 70};
    c << IoColumn{"dw_name", QStringLiteral("单位"), 40};
    if (out) c << IoColumn{"gl_cbj", QStringLiteral("成本价"), 65, IoKind::Price};
    c << IoColumn{"gl_dj", QStringLiteral("单价"), 65, IoKind::Price} << IoColumn{"gl_dzl", QStringLiteral("折扣"), 50}
      << IoColumn{"gl_sl", QStringLiteral("数量"), 60, IoKind::Qty, true};
    if (out) c << IoColumn{"gl_zcb", QStringLiteral("总成本"), 75, IoKind::Amount, true};
    c << IoColumn{"gl_je", QStringLiteral("金额"), 75, IoKind::Amount, true} << IoColumn{"gl_tax", QStringLiteral("税率"), 45}
      << IoColumn{"gl_taxdj", QStringLiteral("含税单价"), 65, IoKind::Price}
      << IoColumn{"gl_taxje", month ? QStringLiteral("税额") : QStringLiteral("税金"), 65, IoKind::Amount, true}
      << IoColumn{"gl_zje", QStringLiteral("总金额"), 80, IoKind::Amount, true};
    if (out) c << IoColumn{"gl_lr", QStringLiteral("毛利"), 75, IoKind::Amount, true};
    if (month) c << IoColumn{"gg_name", QStringLiteral("规格型号"), 70};
    c << IoColumn{"ckname", QStringLiteral("仓库名称"), 80};
    return c;
}

QSpinBox* ioSpin(QWidget* parent, const char* name, int lo, int hi) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    return s;
}

}  // namespace

InOutReportForm::InOutReportForm(QWidget* parent, bool goodsOut)
    : forms::QueryFormBase(parent, goodsOut ? QStringLiteral("TF_Ckrbyb") : QStringLiteral("TF_Rkrbyb"),
                           inOutTexts(goodsOut).title, QSize(1000, 680)),
      m_out(goodsOut) {
    cxPage = reports_ui::Tabs(this, "cxPage");
    rootLayout()->addWidget(cxPage, 1);
    buildTab(false);
    buildTab(true);
    // Connected after both tabs are built, so the handler finds both summaries in place. Changing
    // to the month tab runs its query at once, as onActivate() searches the day tab only; changing
    // back to the day tab keeps the rows already there.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int tab) {
        setCurrentView(tab == 1 ? monthSummary : daySummary);
        if (tab == 1) btnSearch2Click();
    });
    setF2Action([this] { cxPage->currentIndex() == 1 ? btnSearch2Click() : btnSearch1Click(); });
}

// Each control is stored through a reference to the member of the tab being built, so one body
// fills both sets. The order matters: the partner box must exist before its picker, and the
// summary before the lines, whose source reads from it.
void InOutReportForm::buildTab(bool month) {
    const InOutTexts t = inOutTexts(m_out);
    QWidget* page = reports_ui::AddPage(cxPage, month ? "cxTabMonth" : "cxTabDay", month ? t.monthTab : t.dayTab);
    auto* v = static_cast<QVBoxLayout*>(page->layout());
    QHBoxLayout* row = nullptr;
    if (!month) {
        period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearch1Click(); }, page);
        row = reports_ui::PeriodRow(page, period.from, period.to, period.presets);
    } else {
        row = new QHBoxLayout;
        year1 = ioSpin(page, "year1", 1900, 2100);
        month1 = ioSpin(page, "month1", 1, 12);
        year2 = ioSpin(page, "year2", 1900, 2100);
        month2 = ioSpin(page, "month2", 1, 12);
        row->addWidget(new QLabel(QStringLiteral("统计月份："), page));
        // The list type is spelled out because the elements are a mix of QSpinBox and QLabel
        // pointers, from which no common type would be deduced. Their order is the order on
        // screen: year, month, to, year, month.
        for (QWidget* w : std::initializer_list<QWidget*>{year1, new QLabel(QStringLiteral("年"), page), month1,
                                                         new QLabel(QStringLiteral("月"), page),
                                                         new QLabel(QStringLiteral("至"), page), year2,
                                                         new QLabel(QStringLiteral("年"), page), month2,
                                                         new QLabel(QStringLiteral("月"), page)})
            row->addWidget(w);
    }
    // A reference to the member pointer: the assignment below sets tGhsName or tGhsName1 itself,
    // not a local copy.
    QLineEdit*& partner = month ? tGhsName1 : tGhsName;
    partner = new QLineEdit(page);
    partner->setObjectName(month ? QStringLiteral("tGhsName1") : QStringLiteral("tGhsName"));
    partner->setMaxLength(64);
    row->addLayout(captioned(t.partnerCaption, partner), 1);
    QLabel*& used = month ? lblPartner1 : lblPartner;
    used = new QLabel(page);
    used->setObjectName(month ? QStringLiteral("lblPartner1") : QStringLiteral("lblPartner"));
    row->addWidget(used);
    QLineEdit*& goods = month ? tGoods1 : tGoods;
    goods = makeSearchField(month ? QStringLiteral("tGoods1") : QStringLiteral("tGoods"), 40,
                            [this, month] { month ? btnSearch2Click() : btnSearch1Click(); }, page);
    row->addLayout(captioned(QStringLiteral("商品名称："), goods), 1);
    v->addLayout(row);
    // The export and print callbacks look up the summary when clicked, so it does not matter that
    // the views are made further down. The export and print buttons are stored in members, and
    // applyRights() later enables or disables the print ones.
    addToolbar({{month ? "btnSearch2" : "btnSearch1", QStringLiteral("查询(F2)"), nullptr,
                 [this, month] { month ? btnSearch2Click() : btnSearch1Click(); }},
                {month ? "btn_Export1" : "btn_Export", QStringLiteral("导出"), month ? &btn_Export1 : &btn_Export,
                 [this, month] { exportView(month ? monthSummary : daySummary, inOutTexts(m_out).title); }},
                {month ? "btn_Prin1" : "btn_Prin", QStringLiteral("打印"), month ? &btn_Prin1 : &btn_Prin,
                 [this, month] { print(month); }},
                stretch(),
                {month ? "btn_Exit1" : "btn_Exit", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
               v, page);
    forms::QueryView*& summary = month ? monthSummary : daySummary;
    forms::QueryView*& lines = month ? monthLines : dayLines;
    summary = addView(v, page, month ? QStringLiteral("cxGrid2") : QStringLiteral("cxGrid1"), summaryColumns(m_out, month),
                      QStringLiteral("g_sn"));
    QLabel*& label = month ? lblMonth : lblDay;
    label = new QLabel(t.lowerCaption, page);
    label->setObjectName(month ? QStringLiteral("lblMonth") : QStringLiteral("lblDay"));
    v->addWidget(label);
    lines = addView(v, page, month ? QStringLiteral("cxGrid4") : QStringLiteral("cxGrid3"), lineColumns(m_out, month),
                    QStringLiteral("gl_djh"));
    // A year's groups take long to count: the first page is shown at once.
    summary->setCountBeside();
    // The filter is built when the source is called, so a search uses the controls as they stand
    // then and not as they were during construction.
    summary->setSource([this, month] {
        return month ? reports::InOutMonthSummary(monthFilter()) : reports::InOutDaySummary(dayFilter());
    });
    // summary is captured by value, which copies the pointer the reference stands for at this
    // point; it must already be assigned. The lines are narrowed to the partner, the goods and the
    // day or month of the current summary row. ghs_sn is not among the grid columns, so the
    // summary query itself has to return it.
    lines->setSource([this, month, summary] {
        const QString partner = summary->value(QStringLiteral("ghs_sn"));
        const QString goodsCode = summary->value(QStringLiteral("g_sn"));
        return month ? reports::InOutMonthLines(monthFilter(), partner, goodsCode, summary->value(QStringLiteral("tjrq")))
                     : reports::InOutDayLines(dayFilter(), partner, goodsCode, summary->value(QStringLiteral("gl_kdrq")));
    });
    connect(summary, &forms::QueryView::opened, this, [this, month] { refreshLines(month); });
    connect(summary->grid(), &ui::DataGrid::currentRowChanged, this, [this, month](int) { refreshLines(month); });

    masterdata::PartyPicker*& p = month ? picker1 : picker;
    p = new masterdata::PartyPicker(this, m_out ? PartyKind::Customer : PartyKind::Supplier, partner,
                                    month ? QStringLiteral("pnlPartner1") : QStringLiteral("pnlPartner"), false);
    // The code goes into the members shared by both tabs, but the name is written only into the
    // box of the tab the picker belongs to. The members are set before the search, since the
    // filter and the label beside the box read them.
    connect(p, &forms::PickerPanel::picked, this, [this, month, partner](const QString& code, const QString& name) {
        selectedPartner = code;
        selectedPartnerName = name;
        partner->setText(name);
        month ? btnSearch2Click() : btnSearch1Click();
    });
}

reports::InOutFilter InOutReportForm::dayFilter() const {
    reports::InOutFilter f;
    f.goodsOut = m_out;
    f.period = reports_ui::PeriodOf(period.from, period.to);
    // The text of the box decides only whether to filter; the partner itself is the one last
    // picked. With an empty box partnerFiltered is false, although partnerCode may still hold an
    // earlier pick.
    f.partnerFiltered = !reports::CleanKeyword(tGhsName->text()).isEmpty();
    f.partnerCode = selectedPartner;
    f.keyword = searchText(tGoods);
    return f;
}

reports::InOutFilter InOutReportForm::monthFilter() const {
    reports::InOutFilter f;
    f.goodsOut = m_out;
    f.fromMonth = reports::MonthText(year1->value(), month1->value());
    f.toMonth = reports::MonthText(year2->value(), month2->value());
    f.partnerFiltered = !reports::CleanKeyword(tGhsName1->text()).isEmpty();
    f.partnerCode = selectedPartner;
    f.keyword = searchText(tGoods1);
    return f;
}

void InOutReportForm::onActivate() {
    // Keeps setCurrentIndex(0) below from reaching the currentChanged handler while the form is
    // being reset. The view is therefore made current by hand, and the search at the end is
    // started explicitly.
    const QSignalBlocker block(cxPage);
    for (QLineEdit* e : {tGoods, tGoods1, tGhsName, tGhsName1}) e->clear();
    selectedPartner.clear();
    selectedPartnerName.clear();
    // Clears the label of the month tab; the one of the day tab is refreshed by btnSearch1Click()
    // at the end.
    showFilteredPartner(true);
    resetPeriod(period);
    const QDate today = os::Clock::today();
    for (QSpinBox* y : {year1, year2}) y->setValue(today.year());
    for (QSpinBox* m : {month1, month2}) m->setValue(today.month());
    cxPage->setCurrentIndex(0);
    setCurrentView(daySummary);
    applyRights();
    btnSearch1Click();
}

void InOutReportForm::applyRights() {
    // Goods in: purchase values follow the cost right; goods out: sale
    // values the sale-price right, its cost and profit the cost right.
    const bool money = m_out ? MayViewSalePrice : MayViewCostPrice;
    // Tax columns depend on this setting as well as on the right to see money: with the setting on
    // but without the right, je and taxje stay hidden. The rate gl_tax is no amount and follows
    // the setting alone.
    const bool tax = IsTrue(cs_hs);
    for (forms::QueryView* q : {daySummary, monthSummary}) {
        ui::DataGrid* g = q->grid();
        g->column(QStringLiteral("zje"))->setVisible(money);
        for (const char* f : {"je", "taxje"}) g->column(QString::fromLatin1(f))->setVisible(money && tax);
        if (m_out)
            for (const char* f : {"zcb", "lr"}) g->column(QString::fromLatin1(f))->setVisible(MayViewCostPrice);
    }
    for (forms::QueryView* q : {dayLines, monthLines}) {
        ui::DataGrid* g = q->grid();
        for (const char* f : {"gl_dj", "gl_zje"}) g->column(QString::fromLatin1(f))->setVisible(money);
        for (const char* f : {"gl_je", "gl_taxdj", "gl_taxje"}) g->column(QString::fromLatin1(f))->setVisible(money && tax);
        g->column(QStringLiteral("gl_tax"))->setVisible(tax);
        // For goods in, the discount column follows the setting cs_jhzk; for goods out it is left
        // as it was built.
        if (!m_out) g->column(QStringLiteral("gl_dzl"))->setVisible(IsTrue(cs_jhzk));
        if (m_out)
            for (const char* f : {"gl_cbj", "gl_zcb", "gl_lr"}) g->column(QString::fromLatin1(f))->setVisible(MayViewCostPrice);
    }
    // A goods-out printout carries zcb and lr beside the sales amount, so it takes both rights;
    // goods in prints purchase values and takes the cost right.
    const bool print = m_out ? MayViewSalePrice && MayViewCostPrice : MayViewCostPrice;
    btn_Prin->setEnabled(print);
    btn_Prin1->setEnabled(print);
}

// Example: after picking A and then typing B over it, the label reads "按：A", since A is still the
// partner filtered on. With B typed and nothing picked before, it says that there is no data. An
// empty box, or one holding the picked name, leaves the label blank.
void InOutReportForm::showFilteredPartner(bool month) {
    // A name typed but not picked filters on the partner last picked: say
    // which, or that none was (no rows then).
    const QString typed = reports::CleanKeyword((month ? tGhsName1 : tGhsName)->text());
    QString text;
    if (!typed.isEmpty() && typed != selectedPartnerName)
        text = selectedPartner.isEmpty() ? QStringLiteral("未从列表选定，无数据")
                                         : QStringLiteral("按：") + selectedPartnerName;
    (month ? lblPartner1 : lblPartner)->setText(text);
}

void InOutReportForm::btnSearch1Click() {
    picker->hidePanel();
    showFilteredPartner(false);
    daySummary->open();
    // The grid gets the focus only while its tab is in front, so a search does not send the focus
    // to a page that is not showing.
    if (cxPage->currentIndex() == 0) daySummary->grid()->setFocus();
}

void InOutReportForm::btnSearch2Click() {
    picker1->hidePanel();
    showFilteredPartner(true);
    monthSummary->open();
    if (cxPage->currentIndex() == 1) monthSummary->grid()->setFocus();
}

// Runs after a summary has been opened and whenever its current row changes. A summary without
// rows closes the lines and takes the partner name off the caption, so that no rows of an earlier
// search stay below an empty summary.
void InOutReportForm::refreshLines(bool month) {
    forms::QueryView* summary = month ? monthSummary : daySummary;
    forms::QueryView* lines = month ? monthLines : dayLines;
    QLabel* label = month ? lblMonth : lblDay;
    if (!summary->hasRows()) {
        lines->close();
        label->setText(inOutTexts(m_out).lowerCaption);
        return;
    }
    label->setText(inOutTexts(m_out).lowerCaption + summary->value(QStringLiteral("ghs_name")));
    lines->open();
}

void InOutReportForm::btn_PrinClick() { print(false); }
void InOutReportForm::btn_Prin1Click() { print(true); }

// Prints the summary only, not the lines below it. The check covers direct calls through
// btn_PrinClick() and btn_Prin1Click() as well: without the right, or without rows, nothing is
// printed.
void InOutReportForm::print(bool month) {
    QPushButton* button = month ? btn_Prin1 : btn_Prin;
    forms::QueryView* summary = month ? monthSummary : daySummary;
    if (!button->isEnabled() || !summary->hasRows()) return;
    const InOutTexts t = inOutTexts(m_out);
    QString d1, d2;
    if (month) {
        // The month is padded to two digits: 2024 and 3 give "2024年 03月".
        d1 = QStringLiteral("%1年 %2月").arg(year1->value()).arg(month1->value(), 2, 10, QLatin1Char('0'));
        d2 = QStringLiteral("%1年 %2月").arg(year2->value()).arg(month2->value(), 2, 10, QLatin1Char('0'));
    } else {
        const reports::Period p = reports_ui::PeriodOf(period.from, period.to);
        d1 = p.from;
        d2 = p.to;
    }
    QStringList fields{"g_sn", "g_name", "dw_name", "sl", "zje", month ? "tjrq" : "gl_kdrq", "ghs_name", "gg_name"};
    // The captions go by position with the first five fields: the three empty ones stand for g_sn,
    // g_name and dw_name, the fourth for sl, the fifth for zje. A field inserted before zje needs
    // an entry here too.
    QStringList captions{QString(), QString(), QString(), QStringLiteral("数量"),
                         m_out && !month ? QStringLiteral("销售额") : QStringLiteral("总金额")};
    if (m_out) fields << "zcb" << "lr";
    printView(summary, month ? t.monthReport : t.dayReport, {QStringLiteral("查询日期：") + d1 + QStringLiteral(" 至 ") + d2},
              fields, captions);
}

// Limits the height of the lower grids so that the summary keeps the rest. A window 680 high gives
// (680 - 260) / 2 = 210 and a limit of 174; up to 650 the fixed 245 gives 209. The views are null
// until buildTab() has made them, hence the check.
void InOutReportForm::resizeEvent(QResizeEvent* e) {
    forms::QueryFormBase::resizeEvent(e);
    const int h = height() <= 650 ? 245 : (height() - 260) / 2;
    for (forms::QueryView* q : {dayLines, monthLines})
        if (q) q->grid()->setMaximumHeight(qMax(80, h - 36));
}

TF_Rkrbyb::TF_Rkrbyb(QWidget* parent) : InOutReportForm(parent, false) {}
TF_Ckrbyb::TF_Ckrbyb(QWidget* parent) : InOutReportForm(parent, true) {}

#include "moc_rkrbyb.cpp"
