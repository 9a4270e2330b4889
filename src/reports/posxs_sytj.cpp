/*
 * Switches one form between a flat list of sold lines and a cashier summary with the tickets of
 * the current cashier below it. The radios rMxb and rHzb choose the panel, and btnSearchClick
 * shows it and opens its main view. In the summary, opening qCashiers or moving its current row
 * leads to refreshTickets, which opens qTickets for that cashier. All three queries take their
 * limits from cashierFilter, so they share the dates, times and cashier on the form. onActivate
 * sets the defaults under m_activating and then searches once.
 */
#include "reports/posxs_sytj.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "platform/os/clock.h"
#include "reports/statscommon.h"
#include "services/core/context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

TF_Posxs_Sytj* F_Posxs_Sytj = nullptr;
REGISTER_FORM(TF_Posxs_Sytj, F_Posxs_Sytj);

namespace {

using SytjKind = forms::QueryFormBase::Kind;

// Shows the seconds because cashierFilter passes them on; a shorter display format would hide part
// of the limit in force.
QTimeEdit* sytjTimeEdit(QWidget* parent, const char* name) {
    auto* t = new QTimeEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return t;
}

}  // namespace

TF_Posxs_Sytj::TF_Posxs_Sytj(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Posxs_Sytj"), QStringLiteral("收银员收银统计"), QSize(1000, 660)) {
    // The toolbar's layout is kept because the radios are added to it further down, once they
    // exist.
    QHBoxLayout* tools = addToolbar({{"btnView", QStringLiteral("查看单据"), nullptr, [this] { btnViewClick(); }},
                {"btnPrint", QStringLiteral("打印"), &btnPrint, [this] { btnPrintClick(); }},
                {"btnExport", QStringLiteral("导出"), nullptr, [this] { btnExportClick(); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearchClick(); });
    time1 = sytjTimeEdit(this, "ttime1");
    time2 = sytjTimeEdit(this, "ttime2");
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询时间："), this));
    row->addWidget(period.from);
    row->addWidget(time1);
    row->addWidget(new QLabel(QStringLiteral("至："), this));
    row->addWidget(period.to);
    row->addWidget(time2);
    row->addWidget(period.presets);
    comSyy = makeCombo(QStringLiteral("comSyy"));
    row->addLayout(captioned(QStringLiteral("收银员："), comSyy));
    row->addWidget(makeTool({"btnSearch", QStringLiteral("查询(F2)"), nullptr, [this] { btnSearchClick(); }}));
    // The handlers rely on exactly one radio being checked: btnViewClick and btnSearchClick test
    // rMxb, printing and exporting test rHzb, and each takes the other case for granted.
    rMxb = reports_ui::Radio(this, "rMxb", QStringLiteral("明细表"));
    rHzb = reports_ui::Radio(this, "rHzb", QStringLiteral("汇总表"));
    auto* choice = new QHBoxLayout;
    choice->addWidget(rMxb);
    choice->addWidget(rHzb);
    addToToolbar(tools, choice);
    row->addStretch();
    rootLayout()->addLayout(row);

    panels = new QStackedWidget(this);
    QVBoxLayout* l = nullptr;
    QWidget* detail = reports_ui::Page(panels, "pnlMxb", l);
    // The cost and price keys recur in the ApplyPriceRights call of onActivate, and pos_dzl in the
    // column lookup after it. A key renamed here has to be renamed there, or the rule no longer
    // reaches its column.
    qLines = addView(l, detail, QStringLiteral("cxGrid1"),
                     {{"pos_xsrq", QStringLiteral("销售时间"), 148},
                      {"gl_djh", QStringLiteral("单据号"), 110},
                      {"hy_bh", QStringLiteral("会员卡号"), 75},
                      {"hy_name", QStringLiteral("会员姓名"), 65},
                      {"g_sn", QStringLiteral("商品编号"), 75},
                      {"g_name", QStringLiteral("商品名称"), 140},
                      {"dw_name", QStringLiteral("单位"), 40},
                      {"gg_name", QStringLiteral("规格型号"), 80},
                      {"pos_dj", QStringLiteral("单价"), 60, SytjKind::Price},
                      {"pos_cbj", QStringLiteral("成本价"), 60, SytjKind::Price},
                      {"pos_dzl", QStringLiteral("打折率"), 50, SytjKind::Price},
                      {"pos_sl", QStringLiteral("数量"), 55, SytjKind::Qty, true},
                      {"pos_zcb", QStringLiteral("总成本"), 70, SytjKind::Amount, true},
                      {"pos_zje", QStringLiteral("总金额"), 70, SytjKind::Amount, true},
                      {"lr", QStringLiteral("毛利"), 65, SytjKind::Amount, true},
                      {"a_name", QStringLiteral("收银员"), 60},
                      {"u_name", QStringLiteral("导购"), 60}},
                     QStringLiteral("pos_xsrq"));
    QWidget* summary = reports_ui::Page(panels, "pnlHzb", l);
    qCashiers = addView(l, summary, QStringLiteral("cxGrid2"),
                        {{"a_sn", QStringLiteral("收银员编号"), 90},
                         {"a_name", QStringLiteral("收银员名称"), 120},
                         {"yfje", QStringLiteral("应收金额"), 100, SytjKind::Amount, true},
                         {"sfje", QStringLiteral("实收金额"), 100, SytjKind::Amount, true}},
                        QStringLiteral("a_name"));
    // The cap leaves the height of a tall window to the tickets below.
    qCashiers->grid()->setMaximumHeight(200);
    lblCashier = new QLabel(QStringLiteral("收银员收银明细："), summary);
    lblCashier->setObjectName(QStringLiteral("lblSyy"));
    l->addWidget(lblCashier);
    qTickets = addView(l, summary, QStringLiteral("cxGrid3"),
                       {{"gl_djh", QStringLiteral("单据号"), 110},
                        {"pos_xsrq", QStringLiteral("开单日期"), 148},
                        {"pos_yfje", QStringLiteral("应收金额"), 70, SytjKind::Amount, true},
                        {"pos_sfje", QStringLiteral("实收金额"), 70, SytjKind::Amount, true},
                        {"pos_mlje", QStringLiteral("抹零金额"), 60, SytjKind::Amount, true},
                        {"pos_xj", QStringLiteral("现金"), 65, SytjKind::Amount, true},
                        {"pos_czk", QStringLiteral("储值卡"), 60, SytjKind::Amount, true},
                        {"pos_yhk", QStringLiteral("银行卡"), 60, SytjKind::Amount, true},
                        {"pos_djq", QStringLiteral("医保卡"), 60, SytjKind::Amount, true},
                        {"pos_wxje", QStringLiteral("微信"), 60, SytjKind::Amount, true},
                        {"pos_zfbje", QStringLiteral("支付宝"), 60, SytjKind::Amount, true},
                        {"pos_zlje", QStringLiteral("找零金额"), 60, SytjKind::Amount, true},
                        {"pos_note", QStringLiteral("备注"), 70},
                        {"hy_bh", QStringLiteral("会员卡号"), 75},
                        {"hy_name", QStringLiteral("会员名称"), 65}},
                       QStringLiteral("gl_djh"));
    // Index 0 is the cashier grid, 1 the label and 2 the tickets grid, so these numbers hold only
    // while the three are added in that order. With 500 pixels to share, 2 to 3 gives 200 and 300;
    // beyond that the cap of 200 applies and the tickets take the rest.
    l->setStretch(0, 2);
    l->setStretch(2, 3);
    // btnSearchClick switches by number, 0 for the lines and 1 for the summary, so the lines panel
    // must be added first.
    panels->addWidget(detail);
    panels->addWidget(summary);
    rootLayout()->addWidget(panels, 1);

    qLines->setSource([this] { return (reports::PosCashierLines(cashierFilter())); });
    qCashiers->setSource([this] { return (reports::PosCashierSummary(cashierFilter())); });
    // Besides the common filter this query needs the name in the current row of qCashiers.
    // refreshTickets opens the view and first checks that there is such a row.
    qTickets->setSource([this] {
        return (reports::PosCashierTickets(cashierFilter(), qCashiers->value(QStringLiteral("a_name"))));
    });
    // Two signals are needed: opened follows a new search, currentRowChanged follows the user
    // moving through the cashiers.
    connect(qCashiers, &forms::QueryView::opened, this, [this] { refreshTickets(); });
    connect(qCashiers->grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { refreshTickets(); });
    // qCashiers is left out, as its rows stand for cashiers and carry no ticket number to open.
    for (forms::QueryView* q : {qLines, qTickets})
        connect(q->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnViewClick(); });
    // clicked comes from the user's press and not from the setChecked in onActivate. Pressing the
    // radio that is already checked simply searches again.
    for (QRadioButton* r : {rMxb, rHzb})
        connect(r, &QRadioButton::clicked, this, [this] {
            if (!m_activating) btnSearchClick();
        });
    setF2Action([this] { btnSearchClick(); });
}

// Joins each date with its own time into one text limit. With the default times a single day runs
// from 00:00:00 to 23:59:59. The fixed, zero-padded format makes the order of the texts the order
// in time, so it must stay the same for both ends.
reports::PosCashierFilter TF_Posxs_Sytj::cashierFilter() const {
    reports::PosCashierFilter f;
    f.from = period.from->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
             time1->time().toString(QStringLiteral("HH:mm:ss"));
    f.to = period.to->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           time2->time().toString(QStringLiteral("HH:mm:ss"));
    f.cashier = CurrentComboName(comSyy);
    return f;
}

// resetPeriod is given the dates only, so the two times are set apart from it. The flag stays up
// until the criteria, rights and columns are ready, and then one search runs.
void TF_Posxs_Sytj::onActivate() {
    m_activating = true;
    resetPeriod(period);
    time1->setTime(QTime(0, 0, 0));
    time2->setTime(QTime(23, 59, 59));
    lblCashier->setText(QStringLiteral("收银员收银明细："));
    FillOperatorCombo(comSyy, QStringLiteral("所有收银员"));
    comSyy->setCurrentIndex(comSyy->count() > 0 ? 0 : -1);
    // Checking this radio unchecks the other, but does not change the panel; that happens in
    // btnSearchClick at the end.
    rMxb->setChecked(true);
    reports_ui::ApplyPriceRights(qLines->grid(), {{"pos_cbj", "pos_zcb", "lr"}, {"pos_dj", "pos_zje"}, {}, {}});
    // The column is looked up by its key and tested for null before use. It shows only while the
    // setting cs_jhzk is true.
    if (auto* c = qLines->grid()->column(QStringLiteral("pos_dzl"))) c->setVisible(IsTrue(cs_jhzk));
    m_activating = false;
    btnSearchClick();
}

// Sets panel, print button and view together, so the radios take effect only through this call.
// Printing is always enabled for the summary, and for the lines only if figures may be printed. In
// the summary just qCashiers is opened here; its opened signal brings in the tickets.
void TF_Posxs_Sytj::btnSearchClick() {
    const bool detail = rMxb->isChecked();
    panels->setCurrentIndex(detail ? 0 : 1);
    // The lines' print carries costs and margins.
    btnPrint->setEnabled(!detail || reports_ui::MayPrintFigures());
    forms::QueryView* q = detail ? qLines : qCashiers;
    setCurrentView(q);
    q->open();
}

// With no cashier the tickets are closed and the name is taken off the label, so nothing of an
// earlier cashier remains on screen. Otherwise the label and the ticket query both read a_name
// from the same current row and so agree.
void TF_Posxs_Sytj::refreshTickets() {
    if (!qCashiers->hasRows()) {
        qTickets->close();
        lblCashier->setText(QStringLiteral("收银员收银明细："));
        return;
    }
    lblCashier->setText(QStringLiteral("收银员收银明细：") + qCashiers->value(QStringLiteral("a_name")));
    qTickets->open();
}

// In the summary the ticket comes from the lower grid, whichever cashier row is current above it.
void TF_Posxs_Sytj::btnViewClick() {
    forms::QueryView* q = rMxb->isChecked() ? qLines : qTickets;
    if (!q->hasRows()) return;
    reports_ui::ShowTicket(q->value(QStringLiteral("gl_djh")));
}

// The template numbers run against the panel order: the summary prints with possytj1, the lines
// with possytj2. The summary returns before the button's state is tested, since the right concerns
// the lines. Neither print is given any variables.
void TF_Posxs_Sytj::btnPrintClick() {
    if (rHzb->isChecked()) {
        printTemplate(qCashiers, QStringLiteral("possytj1.fr3"), QStringLiteral("possytj1"), {});
        return;
    }
    if (!btnPrint->isEnabled()) return;
    printTemplate(qLines, QStringLiteral("possytj2.fr3"), QStringLiteral("possytj2"), {});
}

// In the summary the cashier grid is exported, not the tickets shown below it.
void TF_Posxs_Sytj::btnExportClick() {
    if (rHzb->isChecked())
        exportView(qCashiers, QStringLiteral("收银员收银汇总表"));
    else
        exportView(qLines, QStringLiteral("收银员收银明细表"));
}

#include "moc_posxs_sytj.cpp"
