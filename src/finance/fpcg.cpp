/*
 * Runs the purchase and the sales invoice register as one window class, told apart by m_side. Each
 * of its two pages, pending invoices and the statement, has a filter row and a detail and a
 * summary view, and a search reopens the shown view with a statement built from the filters of
 * that moment. Row actions read the detail view's current row, call the finance service, tell a
 * failure and load the list again. onActivate resets the filters and asks for the audit right
 * before the first search. Both pages share m_party, the partner picked last, which adding needs.
 */
#include "finance/fpcg.h"

#include "finance/fpcg_sele.h"
#include "forms/docpreview.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "finance/partybox.h"
#include "masterdata/partypicker.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/formats.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>

TF_Fpcg* F_Fpcg = nullptr;
TF_Fpxs* F_Fpxs = nullptr;
REGISTER_FORM(TF_Fpcg, F_Fpcg);
REGISTER_FORM(TF_Fpxs, F_Fpxs);

namespace {

using FK = forms::QueryFormBase::Kind;

QString fpDateText(const QDateEdit* e) { return e->date().toString(QStringLiteral("yyyy-MM-dd")); }

// Keeps the SQL and its bound values together on the way from the service to the view.
forms::QuerySource fpSource(const finance::InvoiceStatement& s) { return {s.sql, s.params}; }

// A cell of the balance column is drawn red while the balance is not 0.
void redWhileOwing(forms::QueryView* v, const QString& field) {
    // The field is compared first, so cells of other columns are never read as numbers. Any
    // balance other than 0 counts: 50 and -50 are both red, while an empty value reads as 0 and is
    // not.
    v->grid()->setRedCellRule([field](const db::Query& q, int row, const QString& f) {
        return f == field && q.value(row, field).toDouble() != 0;
    });
}

}  // namespace

// Picks the text for this register's side; both arguments are read as UTF-8.
QString InvoiceRegister::word(const char* purchase, const char* sales) const {
    return QString::fromUtf8(m_side == finance::InvoiceSide::Purchase ? purchase : sales);
}

// Builds both pages with their views, menus and handlers, but loads no rows itself; the first
// search comes from onActivate. The side is fixed here and decides captions, the partner column
// and the kind of partner.
InvoiceRegister::InvoiceRegister(QWidget* parent, finance::InvoiceSide side)
    : forms::QueryFormBase(parent,
                           side == finance::InvoiceSide::Purchase ? QStringLiteral("F_Fpcg") : QStringLiteral("F_Fpxs"),
                           side == finance::InvoiceSide::Purchase ? QStringLiteral("进货发票管理")
                                                                  : QStringLiteral("销售发票管理"),
                           QSize(1000, 640)),
      m_side(side) {
    const finance::InvoiceSideInfo& s = finance::InvoiceSideOf(side);
    const bool purchase = side == finance::InvoiceSide::Purchase;
    const QString partyName = QString::fromLatin1(s.partyName);
    const QString party = word("供货商", "客户");
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // A page's filter row: period, partner box with its picker, keyword, search.
    auto filterRow = [&](QWidget* page, Period& period, finance_forms::PartyBox*& box, QLineEdit*& keyword,
                         QPushButton*& search, const char* suffix, std::function<void()> run) {
        // The suffix completes the object names: page "2" gets the dates tdate12 and tdate22 and
        // the keyword tkey2, page "1" gets tdate11, tdate21 and tkey1.
        const QString n = QString::fromLatin1(suffix);
        period = makePeriod(QStringLiteral("tdate1") + n, QStringLiteral("tdate2") + n, run, page);
        box = new finance_forms::PartyBox(this, purchase ? PartyKind::Supplier : PartyKind::Customer,
                                          QStringLiteral("tghs") + n, QStringLiteral("btnGhsSele") + n,
                                          QStringLiteral("pnlParty") + n);
        // Suppliers can be found by their code too, customers only by name and jm.
        box->picker()->setSearchFields(purchase
                                           ? QStringList{QStringLiteral("name"), QStringLiteral("jm"), QStringLiteral("code")}
                                           : QStringList{QStringLiteral("name"), QStringLiteral("jm")});
        if (ui::GridColumn* c = box->picker()->grid()->column(QStringLiteral("name")))
            c->setCaption(party + QStringLiteral("名称"));
        // Picking a partner searches at once. The handler holds its own copy of run because it
        // outlives this lambda's call, and m_party is overwritten by a pick on either page.
        connect(box, &finance_forms::PartyBox::chosen, this, [this, run](const QString& code) {
            m_party = code;
            run();
        });
        keyword = makeSearchField(QStringLiteral("tkey") + n, 32, run, page);
        QGridLayout* row = finance_forms::PeriodPartyRow(page, QStringLiteral("查询日期："), period.from, period.to,
                                                         period.presets, party + QStringLiteral("名称："), box, 
                                                         QStringLiteral("单据号/备注："), keyword);
        search = forms::MakeButton(page, QStringLiteral("btnSearch") + n, QStringLiteral("查询(F2)"), 84);
        // Places the button in the grid that PeriodPartyRow laid out; a change to that layout has
        // to keep this cell free.
        row->addWidget(search, 1, 7);
        connect(search, &QPushButton::clicked, this, [run] { run(); });
        return row;
    };

    // ------------------------------------------------------------ pending page
    auto* page2 = new QWidget(PageControl1);
    page2->setObjectName(QStringLiteral("tabPending"));
    auto* v2 = new QVBoxLayout(page2);
    addToolbar({{"btn_Add", QStringLiteral("增加"), &btn_Add, [this] { btn_AddClick(); }},
                {"btn_Modi", QStringLiteral("修改"), &btn_Modi, [this] { btn_ModiClick(); }},
                {"btn_Dele", QStringLiteral("删除"), &btn_Dele, [this] { btn_DeleClick(); }},
                {"btn_Check", QStringLiteral("审核全部"), &btn_Check, [this] { btn_CheckClick(); }},
                {"btn_Prin2", QStringLiteral("打印"), &btn_Prin2, [this] { btn_Prin2Click(); }},
                {"btn_Export2", QStringLiteral("导出"), &btn_Export2, [this] { btn_Export2Click(); }},
                stretch(),
                {"btn_Exit", QStringLiteral("退出"), &btn_Exit, [this] { reject(); }}},
               v2, page2);
    v2->addLayout(filterRow(page2, period2, party2, tkey2, btnSearch2, "2", [this] { btnSearch2Click(); }));
    auto* choice2 = new QHBoxLayout;
    lNote = forms::MakeNote(page2, QStringLiteral("注：修改、删除功能只对单据号以“") + QString::fromLatin1(s.prefix) +
                                       QStringLiteral("”开头的单据起作用。"));
    lNote->setObjectName(QStringLiteral("lNote"));
    choice2->addWidget(lNote);
    choice2->addStretch();
    v2->addLayout(choice2);
    // The partner's name is stored under a different column on each side, so that field comes from
    // the side info while the others are named directly.
    forms::QueryView* pd = addView(nullptr, page2, QStringLiteral("cxGrid3"),
                                   {{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                                    {QStringLiteral("fp_rq"), QStringLiteral("开单日期"), 90},
                                    {QStringLiteral("fp_no"), QStringLiteral("发票号码"), 100},
                                    {QStringLiteral("fp_yfje"), QStringLiteral("应开票金额"), 90, FK::Amount, true},
                                    {QStringLiteral("fp_kpje"), QStringLiteral("已开票金额"), 90, FK::Amount, true},
                                    {QStringLiteral("fp_djtxt"), QStringLiteral("单据类型"), 90},
                                    {partyName, party + QStringLiteral("名称"), 150},
                                    {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
                                    {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
                                    {QStringLiteral("fp_note"), QStringLiteral("备注"), 140}},
                                   QStringLiteral("gl_djh"));
    // The source is a function rather than a finished statement, so each opening reads the period,
    // partner and keyword as they stand then.
    pd->setSource([this] { return fpSource(finance::PendingInvoicesStatement(m_side, criteria(period2, party2, tkey2))); });
    forms::QueryView* ps = addView(nullptr, page2, QStringLiteral("cxGrid4"),
                                   {{QStringLiteral("fp_ghskh"), party + QStringLiteral("编号"), 100},
                                    {partyName, party + QStringLiteral("名称"), 220},
                                    {QStringLiteral("yfje"), QStringLiteral("未开票金额"), 120, FK::Amount, true}},
                                   QStringLiteral("fp_ghskh"));
    ps->setSource(
        [this] { return fpSource(finance::PendingInvoiceSummaryStatement(m_side, criteria(period2, party2, tkey2))); });
    // Changing between detail and summary has to search, because a search fills only the view that
    // is shown and the other may hold rows of older filters.
    pendingViews = addViewChoice(v2, choice2, page2, pd, ps, QStringLiteral("rMxb2"), QStringLiteral("rHzb2"),
                                 [this] { btnSearch2Click(); });
    QMenu* pm = addPopupMenu(pd, {{"btnRChk", word("单据审核(&W)", "审核单据(&W)"), [this] { btnRChkClick(); }},
                                  {"btnRAdd", QStringLiteral("增加(&X)"), [this] { btn_AddClick(); }},
                                  {"btnRModi", QStringLiteral("修改(&Y)"), [this] { btn_ModiClick(); }},
                                  {"btnRDele", QStringLiteral("删除(&Z)"), [this] { btn_DeleClick(); }}});
    // The actions are found by the object names given in the list above. A name changed in one
    // place only leaves a null pointer, which onActivate would then use.
    btnRChk = pm->findChild<QAction*>(QStringLiteral("btnRChk"));
    btnRAdd = pm->findChild<QAction*>(QStringLiteral("btnRAdd"));
    btnRModi = pm->findChild<QAction*>(QStringLiteral("btnRModi"));
    btnRDele = pm->findChild<QAction*>(QStringLiteral("btnRDele"));
    // Changing and deleting touch own rows only.
    connect(pm, &QMenu::aboutToShow, this, [this] {
        // Worked out each time the menu opens, since the current row changes in between. The
        // handlers test the row again because the toolbar, and for changing the double click, lead
        // to them as well.
        btnRModi->setEnabled(ownRowCurrent());
        btnRDele->setEnabled(ownRowCurrent());
    });
    connect(pd->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btn_ModiClick(); });
    // Added first, this page is tab 0, the index onActivate shows and the first entry given to
    // setPages.
    PageControl1->addTab(page2, word("进货发票管理", "销售发票管理"));

    // ------------------------------------------------------------ statement page
    auto* page1 = new QWidget(PageControl1);
    page1->setObjectName(QStringLiteral("tabStatement"));
    auto* v1 = new QVBoxLayout(page1);
    addToolbar({{"btn_ChaKan", QStringLiteral("查看单据"), &btn_ChaKan, [this] { btn_ChaKanClick(); }},
                {"btn_Xgjj", QStringLiteral("发票登记"), &btn_Xgjj, [this] { btn_XgjjClick(); }},
                {"btn_UnChk", QStringLiteral("排除单据"), &btn_UnChk, [this] { btn_UnChkClick(); }},
                {"btn_Cxjs", QStringLiteral("重新计算"), &btn_Cxjs, [this] { btn_CxjsClick(); }},
                {"btn_Prin", QStringLiteral("打印"), &btn_Prin, [this] { btn_PrinClick(); }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export, [this] { btn_ExportClick(); }},
                stretch(),
                {"btn_Exit2", QStringLiteral("退出"), &btn_Exit2, [this] { reject(); }}},
               v1, page1);
    v1->addLayout(filterRow(page1, period1, party1, tkey1, btnSearch1, "1", [this] { btnSearch1Click(); }));
    auto* choice1 = new QHBoxLayout;
    choice1->addStretch();
    v1->addLayout(choice1);
    forms::QueryView* sd = addView(nullptr, page1, QStringLiteral("cxGrid1"),
                                   {{QStringLiteral("fp_ghskh"), party + QStringLiteral("编号"), 90},
                                    {partyName, party + QStringLiteral("名称"), 140},
                                    {QStringLiteral("fp_rq"), QStringLiteral("开单日期"), 90},
                                    {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                                    {QStringLiteral("fp_no"), QStringLiteral("发票号码"), 90},
                                    {QStringLiteral("fp_qcje"), QStringLiteral("期初应开"), 85, FK::Amount, true},
                                    {QStringLiteral("fp_yfje"), QStringLiteral("本期应开"), 85, FK::Amount, true},
                                    {QStringLiteral("fp_kpje"), QStringLiteral("本期已开"), 85, FK::Amount, true},
                                    {QStringLiteral("fp_ljje"), QStringLiteral("期末应开金额"), 95, FK::Amount},
                                    {QStringLiteral("fp_djtxt"), QStringLiteral("单据类型"), 90},
                                    {QStringLiteral("fp_kprq"), QStringLiteral("开票日期"), 90},
                                    {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
                                    {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
                                    {QStringLiteral("fp_note"), QStringLiteral("备注"), 120}},
                                   QStringLiteral("fp_ghskh"));
    sd->setSource([this] { return fpSource(finance::InvoiceStatementDetail(m_side, criteria(period1, party1, tkey1))); });
    // The detail marks its running balance red and the summary below its closing balance, under
    // different field names, so each view gets its own rule.
    redWhileOwing(sd, QStringLiteral("fp_ljje"));
    forms::QueryView* ss = addView(nullptr, page1, QStringLiteral("cxGrid2"),
                                   {{QStringLiteral("fp_ghskh"), party + QStringLiteral("编号"), 100},
                                    {partyName, party + QStringLiteral("名称"), 200},
                                    {QStringLiteral("qcje"), QStringLiteral("期初应开"), 110, FK::Amount, true},
                                    {QStringLiteral("yfje"), QStringLiteral("本期应开"), 110, FK::Amount, true},
                                    {QStringLiteral("kpje"), QStringLiteral("本期已开"), 110, FK::Amount, true},
                                    {QStringLiteral("wfje"), QStringLiteral("期末应开票金额"), 120, FK::Amount, true}},
                                   QStringLiteral("fp_ghskh"));
    ss->setSource([this] { return fpSource(finance::InvoiceStatementSummary(m_side, criteria(period1, party1, tkey1))); });
    redWhileOwing(ss, QStringLiteral("wfje"));
    statement = addViewChoice(v1, choice1, page1, sd, ss, QStringLiteral("rMxb"), QStringLiteral("rHzb"),
                              [this] { btnSearch1Click(); });
    btnRUnChk = addPopupMenu(sd, {{"btnRUnChk", word("排除单据(&Z)", "单据排除(&Z)"), [this] { btn_UnChkClick(); }}})
                    ->findChild<QAction*>(QStringLiteral("btnRUnChk"));
    // The sales register shows the document on a double click.
    if (!purchase) connect(sd->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btn_ChaKanClick(); });
    PageControl1->addTab(page1, word("进货发票统计", "销售发票统计"));
    rootLayout()->addWidget(PageControl1, 1);

    // Shortcuts into the partner boxes, which exist only once filterRow has run for both pages.
    tghs1 = party1->edit();
    tghs2 = party2->edit();
    picker1 = party1->picker();
    picker2 = party2->picker();

    // One pair for each tab, in tab order: the view now shown and the page's search. The view is a
    // function because the choice between detail and summary changes while the window is open.
    setPages(PageControl1, {{[this] { return pendingViews.shown(); }, [this] { btnSearch2Click(); }},
                            {[this] { return statement.shown(); }, [this] { btnSearch1Click(); }}});
    // A picker panel left open would otherwise stay up over the page that comes to the front.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        picker1->hidePanel();
        picker2->hidePanel();
    });
}

// All four statements take their filters from here, so the detail and the summary of a page are
// always cut to the same period, partner and keyword.
finance::InvoiceCriteria InvoiceRegister::criteria(const Period& p, const finance_forms::PartyBox* box,
                                                   const QLineEdit* keyword) const {
    // The partner the box holds as picked; a typed name stands for none
    // (the searches ask for a pick first).
    return {fpDateText(p.from), fpDateText(p.to), box->searchParty(), searchText(keyword)};
}

// Brings a reused window back to its starting state: no partner, both periods reset, empty
// keywords, detail views and the pending page. Clearing m_party means a partner must be picked
// again before an invoice can be added. The search comes last so that it runs with the reset
// filters.
void InvoiceRegister::onActivate() {
    m_party.clear();
    party1->reset();
    party2->reset();
    resetPeriod(period1);
    resetPeriod(period2);
    tkey1->clear();
    tkey2->clear();
    pendingViews.choose(true);
    statement.choose(true);
    showPage(PageControl1, 0);
    // Asked again at each activation, so the controls follow the rights the operator has now. The
    // audit and exclude handlers test the enabled state themselves, which covers calls that do not
    // come through the control.
    const bool mayAudit = finance::MayAuditInvoices(m_side);
    btn_Check->setEnabled(mayAudit);
    btnRChk->setEnabled(mayAudit);
    // Taking a row out of the balance is an un-audit: the same right.
    btn_UnChk->setEnabled(mayAudit);
    btnRUnChk->setEnabled(mayAudit);
    btnSearch2Click();
}

void InvoiceRegister::btnSearch1Click() {
    // A name typed without a pick stops the search and leaves the rows as they were; otherwise the
    // list would not be limited to the name the box shows.
    if (party1->refusesTyped()) return;
    forms::QueryView* v = statement.shown();
    // Reopening by id lets the cursor return to the row it stood on, which matters after an action
    // that loads the list again.
    v->reopenKeeping(QStringLiteral("id"));
}

// Works like btnSearch1Click for the pending page. Adding, deleting and auditing end here so that
// the list shows what is stored.
void InvoiceRegister::btnSearch2Click() {
    if (party2->refusesTyped()) return;
    forms::QueryView* v = pendingViews.shown();
    v->reopenKeeping(QStringLiteral("id"));
}

// True when the detail view's current row has a document number that starts with this side's
// prefix, in upper or lower case. An empty list gives false before any value is read. It looks at
// the detail view even while the summary is shown, so callers that change data test detailChosen
// first.
bool InvoiceRegister::ownRowCurrent() const {
    return pendingViews.detail->hasRows() &&
           pendingViews.detail->value(QStringLiteral("gl_djh"))
               .startsWith(QString::fromLatin1(finance::InvoiceSideOf(m_side).prefix), Qt::CaseInsensitive);
}

// Needs a partner picked from the box, on either page; a typed name does not set m_party.
void InvoiceRegister::btn_AddClick() {
    if (m_party.isEmpty()) {
        ui::Info(QString::fromUtf8(finance::InvoiceSideOf(m_side).noParty));
        return;
    }
    // The two editors are different classes, so one branch is cast to the common base to give the
    // conditional expression a single type. The other dialogs below are chosen the same way.
    InvoiceRowEditor* d = m_side == finance::InvoiceSide::Purchase ? static_cast<InvoiceRowEditor*>(ui::ensureForm(F_Fpcg_Sele))
                                                                    : ui::ensureForm(F_Fpxs_Sele);
    d->openAdd(m_party);
    ui::showModal(d);
    // A cancelled dialog leaves the list as it is and saves the query.
    if (d->saved()) btnSearch2Click();
}

void InvoiceRegister::btn_ModiClick() {
    if (!pendingViews.detailChosen()) {
        ui::Info(QStringLiteral("修改操作只能在“明细表”进行。"));
        return;
    }
    // An empty list or a row without this side's prefix ends here without a message; a double
    // click on such a row therefore does nothing.
    if (!ownRowCurrent()) return;
    // Read before the dialog opens, as the same id is needed afterwards to find the row again.
    const qint64 id = pendingViews.detail->value(QStringLiteral("id")).toLongLong();
    InvoiceRowEditor* d = m_side == finance::InvoiceSide::Purchase ? static_cast<InvoiceRowEditor*>(ui::ensureForm(F_Fpcg_Sele))
                                                                    : ui::ensureForm(F_Fpxs_Sele);
    d->openModify(id);
    ui::showModal(d);
    // Opens the list directly and places the cursor on the changed row, instead of going through
    // the search.
    if (d->saved()) pendingViews.detail->open(QStringLiteral("id"), id);
}

void InvoiceRegister::btn_DeleClick() {
    if (!pendingViews.detailChosen()) {
        ui::Info(QStringLiteral("删除操作只能在“明细表”进行。"));
        return;
    }
    if (!ownRowCurrent()) return;
    // The question rests on "No", so a hasty Enter does not delete.
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除该发票信息吗！"))) return;
    const Outcome o = finance::DeleteOwnInvoice(m_side, pendingViews.detail->value(QStringLiteral("id")).toLongLong());
    if (!o.ok()) ShowOutcome(o);
    // Searched again after a failure too, since the row may have been changed or removed elsewhere
    // in the meantime.
    btnSearch2Click();
}

void InvoiceRegister::btn_CheckClick() {
    // The enabled state carries the audit right, and an empty list has nothing to ask about.
    if (!btn_Check->isEnabled() || !pendingViews.detail->hasRows()) return;
    if (!ui::Ask(QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）")))
        return;
    // Every row the detail list shows, as it was listed.
    db::Query* q = pendingViews.detail->query();
    // The ids are collected from the loaded rows, not by running the filter again. An invoice that
    // someone else enters after the list was loaded is thus not audited unseen.
    QVector<qint64> ids;
    const int n = q->recordCount();
    ids.reserve(n);
    for (int i = 0; i < n; ++i) ids << q->value(i, QStringLiteral("id")).toLongLong();
    const Outcome o = finance::AuditInvoiceRows(m_side, ids);
    if (!o.ok()) ShowOutcome(o);
    btnSearch2Click();
}

// Audits the current row through the same service call as the whole list, with a list of one id.
// The right is tested first, then the view, then whether there is a row.
void InvoiceRegister::btnRChkClick() {
    if (!btnRChk->isEnabled()) return;
    if (!pendingViews.detailChosen()) {
        ui::Info(QStringLiteral("审核操作只能在“明细表”进行。"));
        return;
    }
    if (!pendingViews.detail->hasRows()) return;
    if (!ui::Ask(QStringLiteral("您确定要审核当前选中的单据吗！"))) return;
    const Outcome o = finance::AuditInvoiceRows(m_side, {pendingViews.detail->value(QStringLiteral("id")).toLongLong()});
    if (!o.ok()) ShowOutcome(o);
    btnSearch2Click();
}

void InvoiceRegister::btn_ChaKanClick() {
    if (!statement.detailChosen() || !statement.detail->hasRows()) return;
    const QString no = statement.detail->value(QStringLiteral("gl_djh"));
    // Upper case makes the test independent of how the number was written: "cj0001" gives "CJ" and
    // opens in the purchase register. Numbers with another beginning, or none, are passed over
    // without a message.
    const QString prefix = no.left(2).toUpper();
    const bool shown = m_side == finance::InvoiceSide::Purchase
                           ? (prefix == QLatin1String("CJ") || prefix == QLatin1String("CT"))
                           : (prefix == QLatin1String("XS") || prefix == QLatin1String("XT"));
    if (shown) forms::PreviewDocument(no, this);
}

// Registers an invoice for the document of the current statement row. The service's refusal is
// asked before the question about an invoice already issued, so the user is not asked to confirm
// something that would then be refused.
void InvoiceRegister::btn_XgjjClick() {
    if (!statement.detailChosen()) {
        ui::Info(QStringLiteral("发票登记只能在“明细表”进行！"));
        return;
    }
    if (!statement.detail->hasRows()) return;
    const QString no = statement.detail->value(QStringLiteral("gl_djh"));
    const QString refusal = finance::RegistrationRefusal(m_side, no);
    if (!refusal.isEmpty()) {
        ui::Info(refusal);
        return;
    }
    // Any issued amount other than 0 brings up the question, a negative one as well; with 0 the
    // dialog opens straight away.
    if (statement.detail->value(QStringLiteral("fp_kpje")).toDouble() != 0 &&
        !ui::Ask(QStringLiteral("该单据发票已开，需要继续开票吗？")))
        return;
    const qint64 id = statement.detail->value(QStringLiteral("id")).toLongLong();
    InvoiceRegistrationDialog* d = m_side == finance::InvoiceSide::Purchase
                                       ? static_cast<InvoiceRegistrationDialog*>(ui::ensureForm(F_Fpcg_Sele2))
                                       : ui::ensureForm(F_Fpxs_Sele2);
    d->openFor(id, no);
    ui::showModal(d);
    // Reloads the detail only after a save and returns to the same row, whose amounts may have
    // changed.
    if (d->saved()) statement.detail->open(QStringLiteral("id"), id);
}

// Takes the current row out of the statement under the same right as the audit. The view, the row
// and the document number are checked before the question is asked.
void InvoiceRegister::btn_UnChkClick() {
    if (!btn_UnChk->isEnabled()) return;
    if (!statement.detailChosen()) {
        ui::Info(QStringLiteral("排除发票只能在明细表进行！"));
        return;
    }
    if (!statement.detail->hasRows()) return;
    const QString no = statement.detail->value(QStringLiteral("gl_djh"));
    // A number of blanks only counts as empty. The number is needed below, where it goes to the
    // service together with the row's id.
    if (no.trimmed().isEmpty()) {
        ui::Info(QStringLiteral("单据号为空不能排除！"));
        return;
    }
    if (!ui::Ask(QStringLiteral("该单据不开发票或发票不正确，从列表中排除，\r\n\r\n转到发票管理中等待处理，继续吗？"))) return;
    const Outcome o = finance::ExcludeInvoiceRow(m_side, statement.detail->value(QStringLiteral("id")).toLongLong(), no);
    if (!o.ok()) ShowOutcome(o);
    btnSearch1Click();
}

// Opens the recalculation with the statement page's partner, as shown text and as code, and with
// the start of its period; the end of the period is not handed over. It works from either view,
// since it reads no current row.
void InvoiceRegister::btn_CxjsClick() {
    InvoiceRecomputeDialog* d = m_side == finance::InvoiceSide::Purchase
                                    ? static_cast<InvoiceRecomputeDialog*>(ui::ensureForm(F_Fpcg_Js))
                                    : ui::ensureForm(F_Fpxs_Js);
    if (party1->refusesTyped()) return;
    d->openFor(tghs1->text(), party1->searchParty(), fpDateText(period1.from));
    ui::showModal(d);
    // The balances on screen are loaded again only when the dialog reports that it did
    // recalculate.
    if (d->recomputed()) btnSearch1Click();
}

void InvoiceRegister::btn_Prin2Click() {
    const QString head = QStringLiteral("统计日期：") + fpDateText(period2.from) + QStringLiteral("至") + fpDateText(period2.to);
    const QString party = word("供货商", "客户");
    // A total in the report's own expression language, with the field name filled in later: "yfje"
    // gives [SUM(<frxDBDataset1."yfje">)]. The report works it out while printing, not this code.
    const QString sum = QStringLiteral("[SUM(<frxDBDataset1.\"%1\">)]");
    if (pendingViews.detailChosen()) {
        // Fields and captions are matched by position, the partner's name with the first caption
        // and fp_note with the last, so an added column needs an entry at the same place in both
        // lists.
        printView(pendingViews.detail, word("待审核进货发票明细表", "待审核销售发票明细表"), {head},
                  {QString::fromLatin1(finance::InvoiceSideOf(m_side).partyName), QStringLiteral("gl_djh"),
                   QStringLiteral("fp_rq"), QStringLiteral("fp_djtxt"), QStringLiteral("fp_yfje"),
                   QStringLiteral("fp_kpje"), QStringLiteral("fp_note")},
                  {party + QStringLiteral("名称"), QStringLiteral("单据号"), QStringLiteral("发生日期"),
                   QStringLiteral("单据类型"), QStringLiteral("应开发票"), QStringLiteral("已开发票"), QStringLiteral("备注")},
                  {},
                  QStringLiteral("本期应开合计：") + sum.arg(QStringLiteral("fp_yfje")) + QStringLiteral("　　本期已开合计：") +
                      sum.arg(QStringLiteral("fp_kpje")),
                  AmountFooterFormat());
        return;
    }
    // The summary has the same title on both sides; only the partner column and its captions
    // differ.
    printView(pendingViews.summary, QStringLiteral("未开发票汇总表"), {head},
              {QStringLiteral("fp_ghskh"), QString::fromLatin1(finance::InvoiceSideOf(m_side).partyName),
               QStringLiteral("yfje")},
              {party + QStringLiteral("编号"), party + QStringLiteral("名称"), QStringLiteral("未开票金额")}, {},
              QStringLiteral("金额合计：") + sum.arg(QStringLiteral("yfje")), AmountFooterFormat());
}

void InvoiceRegister::btn_PrinClick() {
    // Side and view together make the template's name: the purchase detail prints with
    // fpcgmxb.fr3, the sales summary with fpxshzb.fr3.
    const QString base = word("fpcg", "fpxs") + (statement.detailChosen() ? QStringLiteral("mxb") : QStringLiteral("hzb"));
    // The period goes along as the variables date1 and date2; a template that prints it has to use
    // these names.
    printTemplate(statement.shown(), base + QStringLiteral(".fr3"), base,
                  {{QStringLiteral("date1"), fpDateText(period1.from)}, {QStringLiteral("date2"), fpDateText(period1.to)}});
}

void InvoiceRegister::btn_Export2Click() {
    // Exports the view on screen, under the same titles that btn_Prin2Click prints.
    exportView(pendingViews.shown(), pendingViews.detailChosen() ? word("待审核进货发票明细表", "待审核销售发票明细表")
                                                                 : QStringLiteral("未开发票汇总表"));
}

void InvoiceRegister::btn_ExportClick() {
    // The title follows both the view and the side: the sales summary, for instance, is exported
    // as 销售发票汇总表.
    exportView(statement.shown(), statement.detailChosen() ? word("进货发票明细表", "销售发票明细表")
                                                           : word("进货发票汇总表", "销售发票汇总表"));
}

// The two windows differ only in the side they pass on; they are separate classes so that each can
// be registered with its own global pointer.
TF_Fpcg::TF_Fpcg(QWidget* parent) : InvoiceRegister(parent, finance::InvoiceSide::Purchase) {}
TF_Fpxs::TF_Fpxs(QWidget* parent) : InvoiceRegister(parent, finance::InvoiceSide::Sales) {}

#include "moc_fpcg.cpp"
