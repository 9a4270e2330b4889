/*
 * Shows the running account with customers (receivable) or suppliers (payable) as a per-document
 * detail table or a per-partner summary, and offers recalculation, settlement, export and printing
 * from it. One form class and one dialog class serve both sides; m_side picks the captions, column
 * names, settings and document prefixes. The filter widgets are read by criteria() whenever a view
 * opens, so a changed filter takes effect at the next btnSearchClick(), which opens whichever view
 * is current. Opening the detail view or moving its current row leads to showLines(), which stores
 * the document number in m_linesNo and opens the goods lines beneath. onActivate() resets the
 * filters and settings-dependent widgets before it runs the first query, and the recalculation
 * dialog needs setTarget() before it is shown.
 */
#include "finance/yskgl.h"

#include "finance/partybox.h"
#include "data/dbo.h"
#include "documents/docprint.h"
#include "forms/combos.h"
#include "forms/docpreview.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "masterdata/partypicker.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/documents/printvars.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

using finance::ArApSide;

// These start out null; btnRecalcClick() obtains the two dialogs through ui::ensureForm instead of
// relying on the pointers being set.
TF_Yskgl* F_Yskgl = nullptr;
TF_Yfkgl* F_Yfkgl = nullptr;
TF_Yskgl_Js* F_Yskgl_Js = nullptr;
TF_Yfkgl_Js* F_Yfkgl_Js = nullptr;
REGISTER_FORM(TF_Yskgl, F_Yskgl);
REGISTER_FORM(TF_Yfkgl, F_Yfkgl);
REGISTER_FORM(TF_Yskgl_Js, F_Yskgl_Js);
REGISTER_FORM(TF_Yfkgl_Js, F_Yfkgl_Js);

namespace {

bool ledgerReceivable(ArApSide s) { return s == ArApSide::Receivable; }
// Year-first, zero-padded text sorts in the same order as the dates themselves: 2024-02-09 comes
// before 2024-11-01.
QString ledgerDay(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// ======================================================================== recompute

ArApRecalcDialog::ArApRecalcDialog(QWidget* parent, ArApSide side) : ui::BaseDialog(parent), m_side(side) {
    // The side is fixed for the dialog's lifetime, so the captions are chosen once here. The
    // partner and date labels stay empty until setTarget() fills them for each use.
    const bool rec = ledgerReceivable(side);
    setWindowTitle(rec ? QStringLiteral("重新计算应收款") : QStringLiteral("重新计算应付款"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    lname = new QLabel(this);
    lname->setObjectName(QStringLiteral("lname"));
    ldate = new QLabel(this);
    ldate->setObjectName(QStringLiteral("ldate"));
    g->addWidget(new QLabel(rec ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), this), 0, 0);
    g->addWidget(lname, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("开始计算日期："), this), 1, 0);
    g->addWidget(ldate, 1, 1);
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    auto* box = new QGroupBox(rec ? QStringLiteral("重新计算应收款说明") : QStringLiteral("重新计算应付款说明"), this);
    auto* bl = new QVBoxLayout(box);
    auto* note = new QLabel(rec ? QStringLiteral("只有当客户的期末应收金额与期初应收、本期应收、本期已收金额不一致时，"
                                                 "才需要从开始计算日期起重新计算应收款。")
                                : QStringLiteral("只有当供货商的期末应付金额与期初应付、本期应付、本期已付金额不一致时，"
                                                 "才需要从开始计算日期起重新计算应付款。"),
                            box);
    note->setWordWrap(true);
    bl->addWidget(note);
    v->addWidget(box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = nullptr, *exit = nullptr;
    // This call has to come before the connect below, because ok is still null until the buttons
    // have been made.
    forms::AddDialogButtons(this, buttons, ok, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), exit,
                            QStringLiteral("btnExit"));
    connect(ok, &QPushButton::clicked, this, &ArApRecalcDialog::btnOKClick);
    v->addLayout(buttons);
    setMinimumWidth(420);
}

// Must run before each showing, since the dialog is kept and reused and btnOKClick() works from
// what is stored here. An empty party means every partner of the side: the label then reads 所有客户
// or 所有供货商 and partyName is ignored.
void ArApRecalcDialog::setTarget(const QString& party, const QString& partyName, const QString& fromDate) {
    m_party = party;
    m_from = fromDate;
    lname->setText(party.isEmpty() ? (ledgerReceivable(m_side) ? QStringLiteral("所有客户") : QStringLiteral("所有供货商"))
                                   : partyName);
    ldate->setText(fromDate);
}

// Declining the question closes the dialog as rejected, with nothing recalculated. A failed
// recalculation shows its outcome and leaves the dialog open with the same target, so the user can
// try again or leave. Only success reaches accept(), which is what btnRecalcClick() waits for
// before it queries again.
void ArApRecalcDialog::btnOKClick() {
    const QString question = ledgerReceivable(m_side)
                                 ? QStringLiteral("重新计算可能会修改期末应收金额，\r\n\r\n并且不可恢复。现在是否重新计算？")
                                 : QStringLiteral("重新计算可能会修改期末应付金额，\r\n\r\n并且不可恢复。现在是否重新计算？");
    if (!ui::Ask(question)) {
        reject();
        return;
    }
    const Outcome o = finance::RecalcArApParties(m_side, m_party, m_from);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    ui::Info(QStringLiteral("重新计算完成！"));
    accept();
}

TF_Yskgl_Js::TF_Yskgl_Js(QWidget* p) : ArApRecalcDialog(p, ArApSide::Receivable) { setObjectName(QStringLiteral("F_Yskgl_Js")); }
TF_Yfkgl_Js::TF_Yfkgl_Js(QWidget* p) : ArApRecalcDialog(p, ArApSide::Payable) { setObjectName(QStringLiteral("F_Yfkgl_Js")); }

// ======================================================================== ledger

ArApLedgerForm::ArApLedgerForm(QWidget* parent, const QString& objectName, ArApSide side)
    : forms::QueryFormBase(parent, objectName,
                           ledgerReceivable(side) ? QStringLiteral("应收款管理") : QStringLiteral("应付款管理"), {1000, 680}),
      m_side(side) {
    // rec, party and r (收 or 付) build the side-specific captions below. For receivables "期末应" + r
    // + "为零的" + party + "不显示" becomes 期末应收为零的客户不显示; for payables the same pieces give
    // 期末应付为零的供货商不显示.
    const bool rec = ledgerReceivable(side);
    const QString party = rec ? QStringLiteral("客户") : QStringLiteral("供货商");
    const QString r = rec ? QStringLiteral("收") : QStringLiteral("付");
    const Period period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearchClick(); });
    tdate1 = period.from;
    tdate2 = period.to;
    partyBox = new finance_forms::PartyBox(this, rec ? PartyKind::Customer : PartyKind::Supplier);
    // tkh and picker are only shortcuts to widgets inside partyBox; which partner is searched for
    // is asked of partyBox itself, in criteria().
    tkh = partyBox->edit();
    picker = partyBox->picker();
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { btnSearchClick(); });
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    comUser->setMinimumWidth(110);
    rbDetail = new QRadioButton(QStringLiteral("明细表"), this);
    rbDetail->setObjectName(QStringLiteral("rbDetail"));
    rbSummary = new QRadioButton(QStringLiteral("汇总表"), this);
    rbSummary->setObjectName(QStringLiteral("rbSummary"));
    // The group makes the two view buttons exclude each other, so checking one clears the other.
    auto* views = new QButtonGroup(this);
    views->addButton(rbDetail);
    views->addButton(rbSummary);
    chkZero = new QCheckBox(QStringLiteral("期末应") + r + QStringLiteral("为零的") + party + QStringLiteral("不显示"), this);
    chkZero->setObjectName(QStringLiteral("chkZero"));
    chkAll = new QCheckBox(QStringLiteral("所有") + party, this);
    chkAll->setObjectName(QStringLiteral("chkAll"));

    QGridLayout* top = finance_forms::PeriodPartyRow(this, QStringLiteral("开单日期："), tdate1, tdate2, period.presets,
                                                     party + QStringLiteral("名称："), partyBox,
                                                     QStringLiteral("单据号/备注："), tkey);
    // The handler filter takes column 7 of the grid that PeriodPartyRow returned, label in row 0
    // and combo in row 1. A change to that row's layout has to keep this column free.
    top->addWidget(new QLabel(QStringLiteral("经办人："), this), 0, 7);
    top->addWidget(comUser, 1, 7);
    rootLayout()->addLayout(top);
    auto* opts = new QHBoxLayout;
    opts->addWidget(rbDetail);
    opts->addWidget(rbSummary);
    opts->addSpacing(16);
    opts->addWidget(chkZero);
    opts->addWidget(chkAll);
    opts->addStretch();
    auto* blue = new QLabel(rec ? QStringLiteral("说明：期末应收为负数表示该客户在我方存有货品的预付款。")
                                : QStringLiteral("说明：期末应付为负数表示我方在该供货商那里有预存款。"),
                            this);
    blue->setObjectName(QStringLiteral("lNote"));
    blue->setStyleSheet(QStringLiteral("color: blue;"));
    opts->addWidget(blue);
    rootLayout()->addLayout(opts);
    // The handlers run at click time, so export asks currentView() then and follows the user's
    // switch between detail and summary.
    addToolbar({{"btnSearch", QStringLiteral("查询(F2)"), &btnSearch, [this] { btnSearchClick(); }},
                {"btnView", QStringLiteral("查看单据"), &btnView, [this] { btnViewClick(); }},
                {"btnRecalc", QStringLiteral("重新计算"), &btnRecalc, [this] { btnRecalcClick(); }},
                {"btnSettle", rec ? QStringLiteral("销售收款") : QStringLiteral("采购付款"), &btnSettle, [this] { btnSettleClick(); }},
                {"btnExport", QStringLiteral("导出"), &btnExport,
                 [this] { exportView(currentView(), windowTitle()); }},
                {"btnPrint", QStringLiteral("打印"), &btnPrint, [this] { btnPrintClick(); }},
                {"btnExit", QStringLiteral("退出"), &btnExit, [this] { reject(); }},
                stretch()});

    using K = forms::QueryFormBase::Kind;
    // The partner's name is held in a different column on each side, so the name comes from
    // SideInfo. showLines() reads the same column for its caption.
    const QString pn = QString::fromLatin1(finance::SideInfo(side).partyName);
    detail = addView(rootLayout(), this, QStringLiteral("cxGrid"),
                     {{QStringLiteral("k_ghskh"), party + QStringLiteral("编号"), 80},
                      {pn, party + QStringLiteral("名称"), 160},
                      {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                      {QStringLiteral("k_rq"), QStringLiteral("开单日期"), 90},
                      {QStringLiteral("k_fkfs"), r + QStringLiteral("款方式"), 80},
                      {QStringLiteral("k_djtxt"), QStringLiteral("单据类型"), 100},
                      {QStringLiteral("k_qcje"), QStringLiteral("期初应") + r, 90, K::Amount, true},
                      {QStringLiteral("k_yfje"), QStringLiteral("本期应") + r, 90, K::Amount, true},
                      {QStringLiteral("k_sfje"), QStringLiteral("本期已") + r, 90, K::Amount, true},
                      {QStringLiteral("k_ljje"), QStringLiteral("期末应") + r, 90, K::Amount},
                      {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
                      {QStringLiteral("k_note"), QStringLiteral("备注"), 180}},
                     QStringLiteral("k_ghskh"));
    detail->setLayoutName(rec ? QStringLiteral("yskgl") : QStringLiteral("yfkgl"));
    // The first page at once, the count and the sums after it.
    detail->query()->setCountAfter(true);
    // The source is a callback, so the criteria are collected anew at each opening and not frozen
    // at construction.
    detail->setSource([this] { return finance::LedgerDetail(m_side, criteria()); });
    // Marks any closing balance other than zero, negative ones included. The small tolerance keeps
    // floating-point residue from counting: 0.01 and -5 turn red, while 0.0000001 does not.
    detail->grid()->setRedCellRule([](const db::Query& q, int row, const QString& field) {
        return field == QLatin1String("k_ljje") && qAbs(q.value(row, field).toDouble()) > 0.0000005;
    });
    summary = addView(rootLayout(), this, QStringLiteral("cxGridHz"),
                      {{QStringLiteral("k_ghskh"), party + QStringLiteral("编号"), 90},
                       {pn, party + QStringLiteral("名称"), 220},
                       {QStringLiteral("qcje"), QStringLiteral("期初应") + r, 110, K::Amount, true},
                       {QStringLiteral("yfje"), QStringLiteral("本期应") + r, 110, K::Amount, true},
                       {QStringLiteral("sfje"), QStringLiteral("本期已") + r, 110, K::Amount, true},
                       {QStringLiteral("wfje"), QStringLiteral("期末应") + r, 110, K::Amount, true}},
                      QStringLiteral("k_ghskh"));
    // One row a partner: read whole, once (its count and sums from the rows held).
    summary->setReadWhole();
    summary->setSource([this] { return finance::LedgerSummary(m_side, criteria()); });
    // The same rule as for the detail table, applied to the summary's own closing column wfje.
    summary->grid()->setRedCellRule([](const db::Query& q, int row, const QString& field) {
        return field == QLatin1String("wfje") && qAbs(q.value(row, field).toDouble()) > 0.0000005;
    });

    // The goods lines of the current row's document.
    pnlLines = new QFrame(this);
    pnlLines->setObjectName(QStringLiteral("pnlLines"));
    auto* pl = new QVBoxLayout(pnlLines);
    pl->setContentsMargins(0, 0, 0, 0);
    lLines = new QLabel(QStringLiteral("单据详细信息："), pnlLines);
    lLines->setObjectName(QStringLiteral("lLines"));
    pl->addWidget(lLines);
    lines = addView(pl, pnlLines, QStringLiteral("cxGridLines"),
                    {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                     {QStringLiteral("g_name"), QStringLiteral("商品名称"), 160},
                     {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
                     {QStringLiteral("color_name"), QStringLiteral("颜色"), 60},
                     {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
                     {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, K::Price},
                     {QStringLiteral("gl_dzl"), QStringLiteral("打折率"), 60},
                     {QStringLiteral("gl_sl"), QStringLiteral("数量"), 60, K::Qty, true},
                     {QStringLiteral("gl_je"), QStringLiteral("金额"), 80, K::Amount, true},
                     {QStringLiteral("gl_tax"), QStringLiteral("税率"), 50},
                     {QStringLiteral("gl_taxdj"), QStringLiteral("含税单价"), 70, K::Price},
                     {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, K::Amount, true},
                     {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 80, K::Amount, true},
                     {QStringLiteral("a_name"), QStringLiteral("操作员"), 70}},
                    QStringLiteral("g_sn"));
    // m_linesNo is read when the view opens, so showLines() has to set it before calling
    // lines->open(). Ordering by id gives the lines a fixed sequence.
    lines->setSource([this] {
        return forms::QuerySource{QStringLiteral("select * from jxc_goodslist where gl_djh=? order by id"), {m_linesNo}};
    });
    rootLayout()->addWidget(pnlLines);
    setCurrentView(detail);
    setF2Action([this] { btnSearchClick(); });

    // clicked and activated fire on user action only, unlike toggled or currentIndexChanged. That
    // lets onActivate() and showSummary() set these widgets from code without starting a query for
    // each one.
    connect(rbDetail, &QRadioButton::clicked, this, [this] { showSummary(false); });
    connect(rbSummary, &QRadioButton::clicked, this, [this] { showSummary(true); });
    connect(chkZero, &QCheckBox::clicked, this, [this] { btnSearchClick(); });
    connect(chkAll, &QCheckBox::clicked, this, [this] { btnSearchClick(); });
    connect(comUser, &QComboBox::activated, this, [this] { btnSearchClick(); });
    connect(detail->grid(), &ui::DataGrid::currentRowChanged, this, [this] { showLines(); });
    connect(detail->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btnViewClick(); });
    // Needed besides currentRowChanged so that a finished query updates the panel too; an empty
    // result, for instance, has to clear the lines of the former document.
    connect(detail, &forms::QueryView::opened, this, [this] { showLines(); });

    connect(partyBox, &finance_forms::PartyBox::chosen, this, [this] { btnSearchClick(); });
    // onActivate() finds this action by the name miSettle to enable or disable it, so the two
    // names must stay the same.
    addPopupMenu(detail, {{"miSettle", rec ? QStringLiteral("单据收款(&Z)") : QStringLiteral("单据付款(&Z)"),
                           [this] { btnSettleClick(); }}});
    ui::fitToScreen(this, QSize(1000, 680));
}

// Puts the form back to its starting state: all filters cleared, detail view shown. Everything
// that criteria() reads is reset first, because showSummary(false) at the end runs the query.
void ArApLedgerForm::onActivate() {
    partyBox->reset();
    FillEmployeeCombo(comUser, {}, QStringLiteral("所有经办人"));
    // An empty combo gets index -1, which criteria() turns into the handler code "-1".
    comUser->setCurrentIndex(comUser->count() ? 0 : -1);
    resetPeriod({tdate1, tdate2, nullptr});
    tkey->clear();
    // Each side has its own setting for settlement: cs_zerocost for receivables, cs_barunique for
    // payables. The button's visibility doubles as the switch that btnSettleClick() tests, so
    // hiding it also turns the action off.
    const bool settle = IsTrue(ledgerReceivable(m_side) ? cs_zerocost : cs_barunique);
    btnSettle->setVisible(settle);
    if (auto* mi = findChild<QAction*>(QStringLiteral("miSettle"))) mi->setEnabled(settle);
    chkZero->setChecked(false);
    chkAll->setChecked(false);
    // Tax columns by the settings (the payable side also by the cost-price right), discount by cs_jhzk.
    const bool tax = ledgerReceivable(m_side) ? IsTrue(cs_hs) : MayShowPrices(cs_hs, QStringLiteral("cj"));
    // With tax off, gl_je disappears together with the three tax columns, and the total gl_zje
    // remains as the amount shown. column() is checked for null before use.
    for (const char* f : {"gl_taxdj", "gl_je", "gl_taxje", "gl_tax"})
        if (ui::GridColumn* c = lines->grid()->column(QString::fromLatin1(f))) c->setVisible(tax);
    if (ui::GridColumn* c = lines->grid()->column(QStringLiteral("gl_dzl"))) c->setVisible(IsTrue(cs_jhzk));
    rbDetail->setChecked(true);
    // Called explicitly because setChecked() above does not emit clicked. It also brings the
    // visible widgets and the current view into line with the button.
    showSummary(false);
}

// Snapshot of the filter widgets, taken by both views' sources when they open. Dates go out as
// yyyy-MM-dd text and the keyword is trimmed and passed through SanitizeInput.
finance::LedgerCriteria ArApLedgerForm::criteria() const {
    finance::LedgerCriteria c;
    c.from = ledgerDay(tdate1->date());
    c.to = ledgerDay(tdate2->date());
    c.party = partyBox->searchParty();
    c.keyword = SanitizeInput(tkey->text().trimmed());
    c.handler = comUser->currentIndex() >= 0 ? CurrentComboCode(comUser) : QStringLiteral("-1");
    c.hideZero = chkZero->isChecked();
    // The box is offered in the summary only, so its tick counts only while it is visible and the
    // detail query never gets allParties.
    c.allParties = chkAll->isVisible() && chkAll->isChecked();
    return c;
}

QString ArApLedgerForm::chosenParty() const { return partyBox->picked(); }

// The partner has to be in the box before the search, since criteria() reads it from there.
void ArApLedgerForm::chooseParty(const QString& code, const QString& name) {
    partyBox->choose(code, name);
    btnSearchClick();
}

// Switches between detail with its goods lines and the summary, then queries. chkAll is unticked
// at every switch, so the summary starts without the partners that option adds. setCurrentView()
// must precede btnSearchClick(), which decides by the current view what to open.
void ArApLedgerForm::showSummary(bool on) {
    detail->grid()->setVisible(!on);
    pnlLines->setVisible(!on);
    summary->grid()->setVisible(on);
    chkAll->setVisible(on);
    chkAll->setChecked(false);
    setCurrentView(on ? summary : detail);
    btnSearchClick();
}

void ArApLedgerForm::btnSearchClick() {
    // Stops before either view is opened when the box holds a name typed without picking a
    // partner; the rows already shown stay as they are.
    if (partyBox->refusesTyped()) return;
    // The summary's current partner code is read before the reload and handed over with its key
    // column; the detail view is opened without a key.
    if (currentView() == summary)
        summary->open(QStringLiteral("k_ghskh"), summary->value(QStringLiteral("k_ghskh")));
    else
        detail->open();
}

// Shows goods lines only for documents whose number starts with a fitting prefix: XS, XT or XH for
// receivables, CJ or CT for payables. The comparison ignores case, so xs0012 passes as XS. With no
// rows the number is empty, matches no prefix and clears the panel.
void ArApLedgerForm::showLines() {
    const QString no = detail->hasRows() ? detail->value(QStringLiteral("gl_djh")) : QString();
    const QString p = no.left(2).toUpper();
    const bool shown = ledgerReceivable(m_side) ? (p == QLatin1String("XS") || p == QLatin1String("XT") || p == QLatin1String("XH"))
                                                : (p == QLatin1String("CJ") || p == QLatin1String("CT"));
    if (!shown) {
        // Forgetting the number along with closing the view makes a later return to the same
        // document load its lines again.
        m_linesNo.clear();
        lLines->setText(QStringLiteral("单据详细信息："));
        lines->close();
        return;
    }
    // Both the row change and the opened signal can arrive for the same document; this avoids a
    // second identical query. The active() test still lets a closed view be opened again.
    if (no == m_linesNo && lines->query()->active()) return;
    // Has to be set before lines->open() below, whose source binds this number as the query
    // parameter.
    m_linesNo = no;
    lLines->setText(QStringLiteral("单据详细信息：") + no + QStringLiteral("  ") +
                    detail->value(QString::fromLatin1(finance::SideInfo(m_side).partyName)));
    lines->open();
}

void ArApLedgerForm::resizeEvent(QResizeEvent* e) {
    forms::QueryFormBase::resizeEvent(e);
    placeLinesPanel();
}

// Gives the panel a fixed height that follows the window: 205 up to a height of 650, above that
// half of what remains after 260, less 40. A height of 680 gives (680 - 260) / 2 - 40 = 170, and
// 1000 gives 330.
void ArApLedgerForm::placeLinesPanel() {
    const int h = height();
    pnlLines->setFixedHeight(h <= 650 ? 205 : (h - 260) / 2 - 40);
}

// Also the handler for a double click on a detail row. The prefixes are narrower than in
// showLines(): an XH document shows its goods lines but has no preview here, and other numbers are
// passed over silently.
void ArApLedgerForm::btnViewClick() {
    if (currentView() != detail || !detail->hasRows()) return;
    const QString no = detail->value(QStringLiteral("gl_djh"));
    const QString p = no.left(2).toUpper();
    const bool mine = ledgerReceivable(m_side) ? (p == QLatin1String("XS") || p == QLatin1String("XT"))
                                               : (p == QLatin1String("CJ") || p == QLatin1String("CT"));
    if (mine) forms::PreviewDocument(no, this);
}

// Hands the dialog the partner from the box and the start of the period; the end date plays no
// part. With no partner in the search the party is empty, which setTarget() takes as all partners.
// The ledger is queried again only after a completed recalculation, as a declined one has changed
// nothing.
void ArApLedgerForm::btnRecalcClick() {
    // The cast gives both branches of the conditional a common type, since the two dialog classes
    // are related only through their base.
    ArApRecalcDialog* d = ledgerReceivable(m_side) ? static_cast<ArApRecalcDialog*>(ui::ensureForm(F_Yskgl_Js))
                                                   : ui::ensureForm(F_Yfkgl_Js);
    if (partyBox->refusesTyped()) return;
    d->setTarget(partyBox->searchParty(), partyBox->pickedName(), ledgerDay(tdate1->date()));
    if (ui::showModal(d) == QDialog::Accepted) btnSearchClick();
}

// Reached from the button and from the right-click menu. In the summary no single document is
// meant, so the number stays empty; in the detail view a current row is required.
void ArApLedgerForm::btnSettleClick() {
    if (!btnSettle->isVisible()) return;
    const bool sum = currentView() == summary;
    if (!sum && !detail->hasRows()) return;
    const QString no = sum ? QString() : detail->value(QStringLiteral("gl_djh"));
    // The service decides whether settlement may go ahead and answers with the text to show; an
    // empty text means yes. It is given the document's amount due and the amount already settled.
    const QString refusal = finance::LedgerSettleRefusal(m_side, sum, no, detail->value(QStringLiteral("k_yfje")).toDouble(),
                                                         detail->value(QStringLiteral("k_sfje")).toDouble());
    if (!refusal.isEmpty()) {
        ui::Info(refusal);
        return;
    }
    const bool rec = ledgerReceivable(m_side);
    // The settlement form receives the side's keyword (sk or pay) and the document number. Only a
    // result above zero reloads the detail view, and the current row's id is read before that
    // reload and passed along with it.
    if (forms::OpenForm(rec ? QStringLiteral("TF_Yskgl_Sk") : QStringLiteral("TF_Yfkgl_Fk"),
                        rec ? QStringLiteral("单据收款") : QStringLiteral("单据付款"), {},
                        {rec ? QStringLiteral("sk") : QStringLiteral("pay"), no}) > 0)
        detail->open(QStringLiteral("id"), detail->value(QStringLiteral("id")));
}

// Fills r from the current view and reports whether it can be printed. An empty view gives false
// without a message, an unreadable template gives false after a warning.
bool ArApLedgerForm::loadPrint(report::Report& r) {
    forms::QueryView* v = currentView();
    if (!v->hasRows()) return false;
    const bool rec = ledgerReceivable(m_side);
    const QString name = v == summary ? (rec ? QStringLiteral("yskglhzb") : QStringLiteral("yfkglhzb"))
                                      : (rec ? QStringLiteral("yskmxb") : QStringLiteral("yfkmxb"));
    try {
        r.loadFromFile(ReportTemplatePath(name + QStringLiteral(".fr3")));
    } catch (const std::exception& e) {
        ui::Warn(QStringLiteral("打印模板“") + name + QStringLiteral(".fr3”不能读取：") + QString::fromUtf8(e.what()));
        return false;
    }
    r.setVariable(QStringLiteral("comName"), c_name);
    r.setVariable(QStringLiteral("date1"), ledgerDay(tdate1->date()));
    r.setVariable(QStringLiteral("date2"), ledgerDay(tdate2->date()));
    // The dataset is registered under the template's base name, so the receivable detail uses
    // yskmxb for both the .fr3 file and the data. Renaming one means renaming the other.
    r.setDataset(name, v->query());
    return true;
}

void ArApLedgerForm::btnPrintClick() {
    report::Report r;
    if (loadPrint(r)) documents::PrintReport(r, documents::PrintOutput::Preview);
}

// The side passed here settles everything that differs between the two windows; the object name
// matches the global pointer each is registered with.
TF_Yskgl::TF_Yskgl(QWidget* p) : ArApLedgerForm(p, QStringLiteral("F_Yskgl"), ArApSide::Receivable) {}
TF_Yfkgl::TF_Yfkgl(QWidget* p) : ArApLedgerForm(p, QStringLiteral("F_Yfkgl"), ArApSide::Payable) {}

#include "moc_yskgl.cpp"
