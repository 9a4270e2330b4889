/*
 * Serves two tabs, tickets and ticket lines, through one common set of handlers that pick their
 * view by the tab index. The constructor builds both pages and gives each view a source lambda, so
 * the criteria are read from the widgets whenever a source is called. onActivate puts the criteria
 * back to their defaults while m_activating is set, then runs the first search itself. After that
 * F2, the search buttons and a change of tab all end in searchPage, which opens the view of the
 * visible tab.
 */
#include "reports/posxs_lsz.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "reports/statscommon.h"
#include "services/core/context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Posxs_Lsz* F_Posxs_Lsz = nullptr;
REGISTER_FORM(TF_Posxs_Lsz, F_Posxs_Lsz);

namespace {
using LszKind = forms::QueryFormBase::Kind;
}

TF_Posxs_Lsz::TF_Posxs_Lsz(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Posxs_Lsz"), QStringLiteral("POS销售流水账"), QSize(1000, 640)) {
    cxPageControl1 = reports_ui::Tabs(this, "cxPageControl1");
    // The page order is part of the logic: the handlers below take index 0 for the tickets and
    // everything else for the lines, so a page put in front of this one would send them to the
    // wrong view.
    QWidget* tickets = reports_ui::AddPage(cxPageControl1, "cxTab1", QStringLiteral("单据流水表"));
    QWidget* lines = reports_ui::AddPage(cxPageControl1, "cxTab2", QStringLiteral("商品明细表"));
    rootLayout()->addWidget(cxPageControl1, 1);

    // The tickets.
    auto* v = static_cast<QVBoxLayout*>(tickets->layout());
    addToolbar({{"btnView1", QStringLiteral("查看单据"), nullptr, [this] { btnViewClick(); }},
                {"btnPrint1", QStringLiteral("打印"), nullptr, [this] { btnPrintClick(); }},
                {"btnExport1", QStringLiteral("导出"), nullptr, [this] { btnExportClick(); }},
                stretch(),
                {"btnExit1", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
               v, tickets);
    period1 = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { searchPage(); }, tickets);
    auto* row = reports_ui::PeriodRow(tickets, period1.from, period1.to, period1.presets);
    comSyy = makeCombo(QStringLiteral("comSyy"), 110, tickets);
    row->addLayout(captioned(QStringLiteral("收银员："), comSyy));
    comJbr = makeCombo(QStringLiteral("comJbr"), 110, tickets);
    row->addLayout(captioned(QStringLiteral("经办人："), comJbr));
    row->addWidget(makeTool({"btnSearch1", QStringLiteral("查询(F2)"), nullptr, [this] { searchPage(); }}, tickets));
    row->addStretch();
    v->addLayout(row);
    // btnViewClick reads gl_djh from the current row, so the query must go on delivering that
    // field even if the column is dropped here.
    qTickets = addView(v, tickets, QStringLiteral("cxGrid1"),
                       {{"pos_xsrq", QStringLiteral("销售日期"), 148},
                        {"gl_djh", QStringLiteral("单据号"), 110},
                        {"hy_bh", QStringLiteral("会员卡号"), 80},
                        {"hy_name", QStringLiteral("会员名称"), 70},
                        {"pos_sfje", QStringLiteral("总金额"), 75, LszKind::Amount, true},
                        {"pos_xj", QStringLiteral("现金"), 70, LszKind::Amount, true},
                        {"pos_czk", QStringLiteral("储值卡"), 65, LszKind::Amount, true},
                        {"pos_yhk", QStringLiteral("银行卡"), 65, LszKind::Amount, true},
                        {"pos_djq", QStringLiteral("医保卡"), 65, LszKind::Amount, true},
                        {"pos_mlje", QStringLiteral("抹零金额"), 65, LszKind::Amount, true},
                        {"pos_wxje", QStringLiteral("微信"), 65, LszKind::Amount, true},
                        {"pos_zfbje", QStringLiteral("支付宝"), 65, LszKind::Amount, true},
                        {"pos_yhzkje", QStringLiteral("优惠金额"), 65, LszKind::Amount, true},
                        {"pos_zlje", QStringLiteral("找零金额"), 65, LszKind::Amount, true},
                        {"a_name", QStringLiteral("收银员"), 65},
                        {"u_name", QStringLiteral("经办人"), 65},
                        {"pos_note", QStringLiteral("备注"), 80}},
                       QStringLiteral("pos_xsrq"));
    // The filter is built inside the lambda, not here, so each call sees the dates and combos as
    // they stand at that moment.
    qTickets->setSource([this] { return (reports::PosTicketJournal(ticketFilter())); });

    // The lines.
    v = static_cast<QVBoxLayout*>(lines->layout());
    // The buttons share their handlers with the first page. Of the two print buttons just this one
    // is kept in a member, because onActivate enables or disables it.
    addToolbar({{"btnView2", QStringLiteral("查看单据"), nullptr, [this] { btnViewClick(); }},
                {"btnPrint2", QStringLiteral("打印"), &btnPrint2, [this] { btnPrintClick(); }},
                {"btnExport2", QStringLiteral("导出"), nullptr, [this] { btnExportClick(); }},
                stretch(),
                {"btnExit2", QStringLiteral("退出"), nullptr, [this] { reject(); }}},
               v, lines);
    // This page has a period of its own; changing it leaves period1 and the tickets page as they
    // were.
    period2 = makePeriod(QStringLiteral("tdate3"), QStringLiteral("tdate4"), [this] { searchPage(); }, lines);
    row = reports_ui::PeriodRow(lines, period2.from, period2.to, period2.presets);
    tkey = makeSearchField(QStringLiteral("tkey"), 40, [this] { searchPage(); }, lines);
    row->addLayout(captioned(QStringLiteral("单据号/会员编号姓名/商品名称编号："), tkey), 1);
    row->addWidget(makeTool({"btnSearch2", QStringLiteral("查询(F2)"), nullptr, [this] { searchPage(); }}, lines));
    v->addLayout(row);
    qLines = addView(v, lines, QStringLiteral("cxGrid2"),
                     {{"pos_xsrq", QStringLiteral("销售时间"), 148},
                      {"gl_djh", QStringLiteral("单据号"), 110},
                      {"hy_bh", QStringLiteral("会员编号"), 80},
                      {"hy_name", QStringLiteral("会员名称"), 70},
                      {"g_sn", QStringLiteral("商品编号"), 75},
                      {"g_name", QStringLiteral("商品名称"), 150},
                      {"pos_dj", QStringLiteral("单价"), 65, LszKind::Price},
                      {"pos_dzl", QStringLiteral("打折率"), 55, LszKind::Price},
                      {"pos_sl", QStringLiteral("数量"), 60, LszKind::Qty, true},
                      {"pos_zje", QStringLiteral("总金额"), 75, LszKind::Amount, true},
                      {"dw_name", QStringLiteral("单位"), 45},
                      {"gg_name", QStringLiteral("规格型号"), 90}},
                     QStringLiteral("pos_xsrq"));
    qLines->setSource([this] { return (reports::PosTicketLineJournal(lineFilter())); });

    // Both views get the same colouring and double click. The rule reads "held", which is in
    // neither column list, so both queries have to return it as an extra field.
    for (forms::QueryView* q : {qTickets, qLines}) {
        // A held ticket is drawn red: it took no money.
        q->grid()->setRedRowRule([](const db::Query& rows, int row) {
            return rows.value(row, QStringLiteral("held")).toInt() == 1;
        });
        connect(q->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnViewClick(); });
    }
    // Connected only after both pages exist: QTabWidget emits currentChanged when its first page
    // goes in, and searchPage would then work on views that are still null.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
    setF2Action([this] { searchPage(); });
}

// The cashier is passed by name but the guide by code, so the two combos cannot be treated alike
// although they look the same on the form.
reports::TicketJournalFilter TF_Posxs_Lsz::ticketFilter() const {
    reports::TicketJournalFilter f;
    f.period = reports_ui::PeriodOf(period1.from, period1.to);
    f.cashier = CurrentComboName(comSyy);
    f.guide = CurrentComboCode(comJbr);
    return f;
}

// Reads period2, not period1. One keyword serves for the ticket number, the member and the goods,
// as the field's caption says.
reports::TicketLinesFilter TF_Posxs_Lsz::lineFilter() const {
    reports::TicketLinesFilter f;
    f.period = reports_ui::PeriodOf(period2.from, period2.to);
    f.keyword = searchText(tkey);
    return f;
}

// The flag goes up first because setCurrentIndex(0) emits currentChanged if the form was left on
// the second tab. With index 1 going to 0, pageChanged would otherwise search before the combos
// are filled; with the flag up it returns, and a single search follows at the end.
void TF_Posxs_Lsz::onActivate() {
    m_activating = true;
    resetPeriod(period1);
    resetPeriod(period2);
    tkey->clear();
    cxPageControl1->setCurrentIndex(0);
    FillEmployeeCombo(comJbr, QStringLiteral("u_xs"), QStringLiteral("所有经办人"));
    FillOperatorCombo(comSyy, QStringLiteral("所有收银员"));
    // The first entry is chosen if there is one; an empty combo gets -1, Qt's index for no
    // selection.
    comJbr->setCurrentIndex(comJbr->count() > 0 ? 0 : -1);
    comSyy->setCurrentIndex(comSyy->count() > 0 ? 0 : -1);
    // Applied at each activation and to the lines grid alone. The keys must match the column list
    // in the constructor, and the print button follows the sale price right in the same step.
    reports_ui::ApplyPriceRights(qLines->grid(), {{}, {"pos_dj", "pos_dzl", "pos_zje"}, {}, {}});
    btnPrint2->setEnabled(MayViewSalePrice);
    m_activating = false;
    // Called outright, since a form that was already on tab 0 emits no currentChanged and would
    // otherwise show no fresh rows.
    searchPage();
}

void TF_Posxs_Lsz::pageChanged() {
    if (m_activating) return;
    searchPage();  // entering a page runs its query
}

void TF_Posxs_Lsz::searchPage() {
    forms::QueryView* q = cxPageControl1->currentIndex() == 0 ? qTickets : qLines;
    setCurrentView(q);
    q->open();
}

// Works for both tabs because both views carry gl_djh: double-clicking two lines of one ticket
// opens the same ticket. Without rows there is no number to read, so it returns first.
void TF_Posxs_Lsz::btnViewClick() {
    forms::QueryView* q = cxPageControl1->currentIndex() == 0 ? qTickets : qLines;
    if (!q->hasRows()) return;
    reports_ui::ShowTicket(q->value(QStringLiteral("gl_djh")));
}

void TF_Posxs_Lsz::btnPrintClick() {
    if (cxPageControl1->currentIndex() == 0) {
        printTemplate(qTickets, QStringLiteral("poslsz.fr3"), QStringLiteral("poslsz"),
                        reports_ui::PeriodVariables(reports_ui::PeriodOf(period1.from, period1.to)));
        return;
    }
    // The button's state stands for the right set in onActivate; testing it here holds back the
    // lines' print even when the handler is called in another way.
    if (!btnPrint2->isEnabled()) return;
    printTemplate(qLines, QStringLiteral("posmxb.fr3"), QStringLiteral("posmxb"),
                    reports_ui::PeriodVariables(reports_ui::PeriodOf(period2.from, period2.to)));
}

// The names passed on are the captions of the two tabs, so a renamed tab needs its text changed
// here too.
void TF_Posxs_Lsz::btnExportClick() {
    if (cxPageControl1->currentIndex() == 0)
        exportView(qTickets, QStringLiteral("单据流水表"));
    else
        exportView(qLines, QStringLiteral("商品明细表"));
}

#include "moc_posxs_lsz.cpp"
