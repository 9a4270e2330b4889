/*
 * Shows members' tickets with the lines of the current one on the first tab, and the ledger lines
 * of members' tickets on the second. Both tabs query through one filter, built from the period,
 * the level, the keyword and the ticket kind kept in m_kind. A search opens just the view of the
 * current tab, and a change of tab searches again, so the tab being entered follows the present
 * filter. When the ticket view opens or its row changes, refreshLines brings the caption and the
 * lines into step. Activation resets the fields and applies the price rights before it runs the
 * first search.
 */
#include "reports/posxs_hy.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "reports/statscommon.h"
#include "services/core/context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Posxs_Hy* F_Posxs_Hy = nullptr;
REGISTER_FORM(TF_Posxs_Hy, F_Posxs_Hy);

namespace {
using HyKind = forms::QueryFormBase::Kind;
}

TF_Posxs_Hy::TF_Posxs_Hy(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Posxs_Hy"), QStringLiteral("会员消费统计"), QSize(1000, 680)) {
    // The filter button has no action of its own because it opens the menu attached below. Its
    // pointer and that of the view button are filled in by this call, so it has to come before the
    // code that uses them.
    addToolbar({{"btnView", QStringLiteral("查看单据"), &btnView, [this] { btnViewClick(); }},
                {"btnFilter", QStringLiteral("数据过滤"), &btnFilter, {}},
                {"btnExport", QStringLiteral("导出"), nullptr, [this] { btnExportClick(); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    auto* kinds = new QMenu(btnFilter);
    kinds->setObjectName(QStringLiteral("PopupMenu1"));
    // The order of these entries must match the values of PosTicketKind, because setTicketKind
    // ticks the entry whose position equals the value of the kind.
    const struct {
        const char* name;
        QString caption;
        reports::PosTicketKind kind;
    } items[] = {{"mnuAll", QStringLiteral("所有单据(&X)"), reports::PosTicketKind::All},
                 {"mnuSales", QStringLiteral("商品销售单(&Y)"), reports::PosTicketKind::Sales},
                 {"mnuReturns", QStringLiteral("销售退货单(&Z)"), reports::PosTicketKind::Returns}};
    for (const auto& it : items) {
        QAction* a = kinds->addAction(it.caption);
        a->setObjectName(QString::fromLatin1(it.name));
        a->setCheckable(true);
        // The kind is captured by value, since the array is local to the constructor and gone by
        // the time an entry is chosen. A click toggles the tick of a checkable entry by itself;
        // setTicketKind then sets all the ticks anew, so choosing the current kind again leaves it
        // ticked.
        connect(a, &QAction::triggered, this, [this, k = it.kind] {
            setTicketKind(k);
            btnSearchClick();
        });
    }
    btnFilter->setMenu(kinds);

    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearchClick(); });
    auto* row = reports_ui::PeriodRow(this, period.from, period.to, period.presets);
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { btnSearchClick(); });
    row->addLayout(captioned(QStringLiteral("会员编号/名称/手机："), tkey), 1);
    comHyjb = makeCombo(QStringLiteral("comHyjb"), 100);
    row->addLayout(captioned(QStringLiteral("会员级别："), comHyjb));
    row->addWidget(makeTool({"btnSearch", QStringLiteral("查询(F2)"), nullptr, [this] { btnSearchClick(); }}));
    rootLayout()->addLayout(row);

    cxPageControl1 = reports_ui::Tabs(this, "cxPageControl1");
    QWidget* tickets = reports_ui::AddPage(cxPageControl1, "cxTab1", QStringLiteral("销售单据表"));
    // The cast relies on AddPage giving the page a QVBoxLayout; with another kind of layout it
    // would be invalid.
    auto* v = static_cast<QVBoxLayout*>(tickets->layout());
    qTickets = addView(v, tickets, QStringLiteral("cxGrid1"),
                       {{"gl_djh", QStringLiteral("单据号"), 110},
                        {"pos_xsrq", QStringLiteral("单据日期"), 148},
                        {"djlx", QStringLiteral("单据类型"), 75},
                        {"hy_bh", QStringLiteral("会员编号"), 75},
                        {"hy_name", QStringLiteral("会员名称"), 65},
                        {"hy_mobile", QStringLiteral("手机"), 100},
                        {"hl_name", QStringLiteral("会员级别"), 65},
                        {"pos_yfje", QStringLiteral("应收金额"), 70, HyKind::Amount, true},
                        {"pos_sfje", QStringLiteral("实收金额"), 70, HyKind::Amount, true},
                        {"pos_mlje", QStringLiteral("抹零金额"), 60, HyKind::Amount, true},
                        {"pos_xj", QStringLiteral("现金"), 60, HyKind::Amount, true},
                        {"pos_czk", QStringLiteral("储值卡"), 60, HyKind::Amount, true},
                        {"pos_yhk", QStringLiteral("银行卡"), 60, HyKind::Amount, true},
                        {"pos_djq", QStringLiteral("医保卡"), 60, HyKind::Amount, true},
                        {"pos_wxje", QStringLiteral("微信"), 60, HyKind::Amount, true},
                        {"pos_zfbje", QStringLiteral("支付宝"), 60, HyKind::Amount, true},
                        {"pos_zlje", QStringLiteral("找零金额"), 60, HyKind::Amount, true},
                        {"pos_bcjf", QStringLiteral("本次积分"), 60, HyKind::Qty, true},
                        {"a_name", QStringLiteral("操作员"), 60}},
                       QStringLiteral("gl_djh"), QStringLiteral("单据数："));
    // The caption and the lines grid share one panel, so that resizeEvent can set the height of
    // the lower part as a whole.
    pnlLines = new QWidget(tickets);
    pnlLines->setObjectName(QStringLiteral("pnlLines"));
    auto* lv = new QVBoxLayout(pnlLines);
    lv->setContentsMargins(0, 0, 0, 0);
    lblTicket = new QLabel(QStringLiteral("单据的详细信息："), pnlLines);
    lblTicket->setObjectName(QStringLiteral("lblDjxx"));
    lv->addWidget(lblTicket);
    qLines = addView(lv, pnlLines, QStringLiteral("cxGrid2"),
                     {{"g_sn", QStringLiteral("商品编号"), 80},
                      {"g_name", QStringLiteral("商品名称"), 180},
                      {"gg_name", QStringLiteral("规格型号"), 90},
                      {"dw_name", QStringLiteral("单位"), 45},
                      {"pos_dj", QStringLiteral("单价"), 65, HyKind::Price},
                      {"pos_dzl", QStringLiteral("打折率"), 55, HyKind::Price},
                      {"pos_sl", QStringLiteral("数量"), 60, HyKind::Qty, true},
                      {"pos_zje", QStringLiteral("总金额"), 75, HyKind::Amount, true}},
                     QStringLiteral("g_sn"), QStringLiteral("商品数："));
    v->addWidget(pnlLines);

    QWidget* ledger = reports_ui::AddPage(cxPageControl1, "cxTab2", QStringLiteral("销售商品汇总"));
    qLedger = addView(static_cast<QVBoxLayout*>(ledger->layout()), ledger, QStringLiteral("cxGrid3"),
                      {{"gl_djh", QStringLiteral("单据号"), 110},
                       {"gl_kdrq", QStringLiteral("开单日期"), 148},
                       {"g_sn", QStringLiteral("商品编号"), 75},
                       {"g_name", QStringLiteral("商品名称"), 140},
                       {"gg_name", QStringLiteral("规格型号"), 80},
                       {"dw_name", QStringLiteral("单位"), 40},
                       {"gl_dj", QStringLiteral("销售单价"), 65, HyKind::Price},
                       {"gl_sl", QStringLiteral("销售数量"), 60, HyKind::Qty, true},
                       {"gl_zje", QStringLiteral("总金额"), 70, HyKind::Amount, true},
                       {"gl_lr", QStringLiteral("毛利"), 65, HyKind::Amount, true},
                       {"lrl", QStringLiteral("毛利率(%)"), 60, HyKind::Rate},
                       {"hy_bh", QStringLiteral("会员编号"), 75},
                       {"hy_name", QStringLiteral("会员名称"), 65},
                       {"hy_mobile", QStringLiteral("手机"), 100},
                       {"hl_name", QStringLiteral("会员类别"), 65},
                       {"u_name", QStringLiteral("经办人"), 60},
                       {"a_name", QStringLiteral("操作员"), 60},
                       {"ck_name", QStringLiteral("仓库名称"), 70}},
                      QStringLiteral("gl_djh"));
    rootLayout()->addWidget(cxPageControl1, 1);

    // The tickets and the ledger ask for the same filter at the time they are opened. The lines
    // take their number from the current ticket, so they are opened through refreshLines, after
    // the tickets.
    qTickets->setSource([this] { return (reports::PosMemberTickets(memberFilter())); });
    qLines->setSource([this] { return (reports::PosTicketLines(qTickets->value(QStringLiteral("gl_djh")))); });
    qLedger->setSource([this] { return (reports::PosMemberLedgerLines(memberFilter())); });
    // Two signals lead to the lines: opened covers a new list, including an empty one, and
    // currentRowChanged covers a move within the list.
    connect(qTickets, &forms::QueryView::opened, this, [this] { refreshLines(); });
    connect(qTickets->grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { refreshLines(); });
    // This is connected after both pages exist, because adding the first page to a tab widget
    // already emits currentChanged and would start a query during construction.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] {
        if (!m_activating) btnSearchClick();
    });
    setF2Action([this] { btnSearchClick(); });
    // Ticks the entry of the initial kind. The menu must already be attached, as the entries are
    // reached through the button.
    setTicketKind(m_kind);
}

// Collects the search conditions anew on each call. The level is the code behind the chosen combo
// entry, not its caption, and the kind comes from m_kind and not from the ticks in the menu.
reports::PosMemberFilter TF_Posxs_Hy::memberFilter() const {
    reports::PosMemberFilter f;
    f.period = reports_ui::PeriodOf(period.from, period.to);
    f.level = CurrentComboCode(comHyjb);
    f.kind = m_kind;
    f.keyword = searchText(tkey);
    return f;
}

// The entries are not in an exclusive action group, so the single tick is kept by hand: a kind of
// value 2 ticks the third entry and clears the other two. The method does not search; the menu
// handler does that afterwards.
void TF_Posxs_Hy::setTicketKind(reports::PosTicketKind kind) {
    m_kind = kind;
    const QList<QAction*> actions = btnFilter->menu()->actions();
    for (int i = 0; i < actions.size(); ++i) actions[i]->setChecked(i == int(kind));
}

// The flag holds back the search that a return to the first tab would start through
// currentChanged, before the level list, the period and the rights are ready. The ticket kind is
// left as it was, so the first search still uses the last choice.
void TF_Posxs_Hy::onActivate() {
    m_activating = true;
    cxPageControl1->setCurrentIndex(0);
    FillCodedCombo(comHyjb, QStringLiteral("jxc_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"),
                   QStringLiteral("id"), QStringLiteral("所有级别"));
    // The first entry is chosen if there is one; an empty combo gets -1, which is Qt's index for
    // no selection.
    comHyjb->setCurrentIndex(comHyjb->count() > 0 ? 0 : -1);
    tkey->clear();
    resetPeriod(period);
    // The column lists are told apart by position: price and amount columns stand in the second,
    // profit and margin in the third. A new column of either sort has to be added to the matching
    // list, or its visibility will not follow the right.
    reports_ui::ApplyPriceRights(qLines->grid(), {{}, {"pos_dj", "pos_dzl", "pos_zje"}, {}, {}});
    reports_ui::ApplyPriceRights(qLedger->grid(), {{}, {"gl_dj", "gl_zje"}, {"gl_lr", "lrl"}, {}});
    // Opening a ticket depends on the sale price right, and btnViewClick reads that right back
    // from the button's state.
    btnView->setEnabled(MayViewSalePrice);
    m_activating = false;
    btnSearchClick();
}

// The view of the other tab keeps its old rows for now; they are replaced when its tab is chosen,
// since that runs this method again. On the ticket tab the opened signal carries on to the lines.
void TF_Posxs_Hy::btnSearchClick() {
    forms::QueryView* q = cxPageControl1->currentIndex() == 0 ? qTickets : qLedger;
    setCurrentView(q);
    q->open();
}

// With no ticket the lines are closed and the number is taken out of the caption, or both would
// still show the ticket of the previous search. Otherwise the caption gets the number, two spaces
// and the text for its kind, and the lines query reads the same number from the current row.
void TF_Posxs_Hy::refreshLines() {
    if (!qTickets->hasRows()) {
        qLines->close();
        lblTicket->setText(QStringLiteral("单据的详细信息："));
        return;
    }
    const QString no = qTickets->value(QStringLiteral("gl_djh"));
    lblTicket->setText(QStringLiteral("单据的详细信息：") + no + QStringLiteral("  ") + reports::PosTicketKindText(no));
    qLines->open();
}

// Both views have a gl_djh field, so the same code serves either tab; from the ledger it opens the
// ticket that the current line belongs to.
void TF_Posxs_Hy::btnViewClick() {
    if (!btnView->isEnabled()) return;
    forms::QueryView* q = cxPageControl1->currentIndex() == 0 ? qTickets : qLedger;
    if (!q->hasRows()) return;
    reports_ui::ShowTicket(q->value(QStringLiteral("gl_djh")));
}

// Exports the view of the tab on show, under that tab's caption.
void TF_Posxs_Hy::btnExportClick() {
    if (cxPageControl1->currentIndex() == 0)
        exportView(qTickets, QStringLiteral("销售单据表"));
    else
        exportView(qLedger, QStringLiteral("销售商品汇总"));
}

void TF_Posxs_Hy::resizeEvent(QResizeEvent* e) {
    forms::QueryFormBase::resizeEvent(e);
    // Up to a window height of 650 the panel is 205 high. Above that it takes half of what remains
    // after 260, less 30: at 900 this is 640 / 2 - 30 = 290. The grid gets 36 less than the panel,
    // which leaves room for the caption, so 290 gives 254 and 205 gives 169.
    const int h = height() <= 650 ? 205 : (height() - 260) / 2 - 30;
    pnlLines->setFixedHeight(h);
    qLines->grid()->setFixedHeight(h - 36);
}

#include "moc_posxs_hy.cpp"
