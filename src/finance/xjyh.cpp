/*
 * Builds the cash and bank journal form with two tabs: rows still waiting for audit, and audited
 * statistics shown as detail or per-account totals. Each list has a source callback that reads its
 * tab's dates, account and keyword when the query runs, so a search click only has to reopen the
 * list. Handlers act on the current row through the finance service, show a failed Outcome and
 * then normally reload. onActivate resets the filters and applies the audit right, and it depends
 * on the widgets, views and menu actions the constructor has created. Page indexes matter: 0 is
 * pending, 1 is statistics.
 */
#include "finance/xjyh.h"

#include "finance/voucherpreview.h"
#include "finance/yhzh.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/finance/journal.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>

TF_Xjyh* F_Xjyh = nullptr;
REGISTER_FORM(TF_Xjyh, F_Xjyh);

namespace {

using XK = forms::QueryFormBase::Kind;

// Adapts a finance statement to the form's query type, passing the SQL text and its parameters on
// separately so that values are not merged into the SQL.
forms::QuerySource xjyhSource(const finance::JournalStatement& s) { return {s.sql, s.params}; }

// Gives the date as year-month-day text, for example 2024-03-05, whatever display format the
// editor uses. Queries, recalculation and print variables all use this one form.
QString xjyhDate(const QDateEdit* e) { return e->date().toString(QStringLiteral("yyyy-MM-dd")); }

// The columns of the journal's lists; the balance column's caption and
// whether it shows differ.
QVector<forms::QueryFormBase::Column> journalColumns(const QString& balanceCaption) {
    return {{QStringLiteral("xj_rq"), QStringLiteral("日期"), 90},
            {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
            {QStringLiteral("xj_dlx"), QStringLiteral("单据类型"), 100},
            {QStringLiteral("xj_je"), QStringLiteral("发生金额"), 90, XK::Amount, true},
            {QStringLiteral("xj_ljje"), balanceCaption, 90, XK::Amount},
            {QStringLiteral("xj_kmmc"), QStringLiteral("账户名称"), 100},
            {QStringLiteral("ghs_name"), QStringLiteral("往来单位"), 120},
            {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
            {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
            {QStringLiteral("xj_note"), QStringLiteral("备注"), 160}};
}

// Colours only the footers that show a sum. It walks the grid's existing columns, so it has to run
// after addView has created them; a column added later would keep its default colour.
void redFooters(forms::QueryView* v) {
    for (int i = 0; i < v->grid()->columnCount(); ++i) {
        ui::GridColumn* c = v->grid()->columnAt(i);
        if (c->footerKind() == ui::Summary::Sum) c->setFooterColor(ui::cxStyleRed());
    }
}

}  // namespace

// Creates both tabs and wires their actions. Button and filter members are filled in as each
// toolbar or row is built, and the callbacks capture this, so they read those members when they
// run rather than when they are defined.
TF_Xjyh::TF_Xjyh(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("F_Xjyh"), QStringLiteral("现金银行"), QSize(1000, 640)) {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // ------------------------------------------------------------ pending
    auto* page1 = new QWidget(PageControl1);
    page1->setObjectName(QStringLiteral("tabXjyh"));
    auto* v1 = new QVBoxLayout(page1);
    addToolbar({{"btn_Chuk", QStringLiteral("出款"), &btn_Chuk, [this] { btn_ChukClick(); }},
                {"btn_Rukuan", QStringLiteral("进款"), &btn_Rukuan, [this] { btn_RukuanClick(); }},
                {"btn_Yhzz", QStringLiteral("银行转账"), &btn_Yhzz, [this] { btn_YhzzClick(); }},
                {"btn_Modi", QStringLiteral("修改"), &btn_Modi, [this] { btn_ModiClick(); }},
                {"btn_Dele", QStringLiteral("删除"), &btn_Dele, [this] { btn_DeleClick(); }},
                {"btn_Check", QStringLiteral("审核"), &btn_Check, [this] { btn_CheckClick(); }},
                {"btn_ChaKan", QStringLiteral("查看单据"), &btn_ChaKan, [this] { btn_ChaKanClick(); }},
                {"btn_Prin", QStringLiteral("打印"), &btn_Prin, [this] { btn_PrinClick(); }},
                {"btn_Export0", QStringLiteral("导出"), &btn_Export0, [this] { btn_Export0Click(); }},
                {"btn_Qcjz", QStringLiteral("期初建账"), &btn_Qcjz, [this] { btn_QcjzClick(); }},
                stretch(),
                {"btn_Exit", QStringLiteral("退出"), &btn_Exit, [this] { reject(); }}},
               v1, page1);
    period1 = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearch1Click(); }, page1);
    QHBoxLayout* f1 = periodRow(QStringLiteral("查询日期："), period1);
    comYhzh1 = new QComboBox(page1);
    comYhzh1->setObjectName(QStringLiteral("comYhzh1"));
    comYhzh1->setMinimumWidth(96);
    f1->addLayout(captioned(QStringLiteral("账户名称："), comYhzh1));
    tkey1 = makeSearchField(QStringLiteral("tkey1"), 32, [this] { btnSearch1Click(); }, page1);
    tkey1->setPlaceholderText(QStringLiteral("单据号、单据类型、往来单位、备注信息进行查询"));
    tkey1->setToolTip(tkey1->placeholderText());
    f1->addLayout(captioned(QStringLiteral("单号/单据类型等："), tkey1), 1);
    f1->addWidget(makeTool({"btnSearch1", QStringLiteral("查询(F2)"), &btnSearch1, [this] { btnSearch1Click(); }}, page1));
    v1->addLayout(f1);
    pending = addView(v1, page1, QStringLiteral("cxGrid2"), journalColumns(QStringLiteral("期末余额")),
                      QStringLiteral("xj_rq"));
    // The column list is shared with the detail view, so the balance column exists here too and is
    // hidden instead of left out. Code that looks up xj_ljje on this grid still finds it.
    pending->grid()->column(QStringLiteral("xj_ljje"))->setVisible(false);
    pending->setLayoutName(QStringLiteral("xjyh"));
    // The filters are read inside the callback, so each reopen picks up the current dates, account
    // and keyword without setting the source again.
    pending->setSource([this] {
        return xjyhSource(finance::PendingJournalStatement(
            {xjyhDate(period1.from), xjyhDate(period1.to), accountOf(comYhzh1), searchText(tkey1)}));
    });
    redFooters(pending);
    // The action is looked up by the same object name given in the menu entry. If the two strings
    // drift apart, findChild returns null and onActivate would call setEnabled on a null pointer.
    btnRChk = addPopupMenu(pending, {{"btnRChk", QStringLiteral("审核(&Z)"), [this] { btn_CheckClick(); }}})
                  ->findChild<QAction*>(QStringLiteral("btnRChk"));
    connect(pending->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btn_ModiClick(); });
    PageControl1->addTab(page1, QStringLiteral("现金银行"));

    // ------------------------------------------------------------ statistics
    auto* page2 = new QWidget(PageControl1);
    page2->setObjectName(QStringLiteral("tabXjyhtj"));
    auto* v2 = new QVBoxLayout(page2);
    // The toolbar layout is kept because the detail/summary selector is inserted into it further
    // down, once its own layout exists.
    QHBoxLayout* tools2 = addToolbar({{"btn_Cxjs", QStringLiteral("重新计算"), &btn_Cxjs, [this] { btn_CxjsClick(); }},
                {"btn_UnChk", QStringLiteral("取消审核"), &btn_UnChk, [this] { btn_UnChkClick(); }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export, [this] { btn_ExportClick(); }},
                {"btn_Prin2", QStringLiteral("打印"), &btn_Prin2, [this] { btn_Prin2Click(); }},
                stretch(),
                {"btn_Exit2", QStringLiteral("退出"), &btn_Exit2, [this] { reject(); }}},
               v2, page2);
    period2 = makePeriod(QStringLiteral("tdate3"), QStringLiteral("tdate4"), [this] { btnSearch2Click(); }, page2);
    QHBoxLayout* f2 = periodRow(QStringLiteral("查询日期："), period2);
    comYhzh2 = new QComboBox(page2);
    comYhzh2->setObjectName(QStringLiteral("comYhzh2"));
    comYhzh2->setMinimumWidth(96);
    f2->addLayout(captioned(QStringLiteral("账户名称："), comYhzh2));
    tkey2 = makeSearchField(QStringLiteral("tkey2"), 32, [this] { btnSearch2Click(); }, page2);
    tkey2->setPlaceholderText(QStringLiteral("单据号、单据类型、往来单位、备注信息进行查询"));
    tkey2->setToolTip(tkey2->placeholderText());
    f2->addLayout(captioned(QStringLiteral("单号/单据类型等："), tkey2), 1);
    // This layout goes into the toolbar while still empty; addViewChoice receives it later, when
    // both views it switches between have been created.
    auto* choice = new QHBoxLayout;
    addToToolbar(tools2, choice);
    f2->addWidget(makeTool({"btnSearch2", QStringLiteral("查询(F2)"), &btnSearch2, [this] { btnSearch2Click(); }}, page2));
    v2->addLayout(f2);
    // No layout is passed for the detail and summary views. Both are handed to addViewChoice
    // together with v2, since they are alternatives on the same page.
    forms::QueryView* detail = addView(nullptr, page2, QStringLiteral("cxGrid3"), journalColumns(QStringLiteral("累计余额")),
                                       QStringLiteral("xj_rq"));
    detail->setLayoutName(QStringLiteral("xjyhtj"));
    detail->setSource([this] {
        return xjyhSource(finance::JournalDetailStatement(
            {xjyhDate(period2.from), xjyhDate(period2.to), accountOf(comYhzh2), searchText(tkey2)}));
    });
    redFooters(detail);
    forms::QueryView* summary = addView(nullptr, page2, QStringLiteral("cxGrid1"),
                                        {{QStringLiteral("xj_kmmc"), QStringLiteral("账户名称"), 160},
                                         {QStringLiteral("sfje"), QStringLiteral("发生金额"), 120, XK::Amount, true},
                                         {QStringLiteral("ljje"), QStringLiteral("累计余额"), 120, XK::Amount, true}},
                                        QStringLiteral("xj_kmmc"));
    // Takes the same four filters as the detail source, so switching between detail and totals
    // keeps the same search criteria.
    summary->setSource([this] {
        return xjyhSource(finance::JournalSummaryStatement(
            {xjyhDate(period2.from), xjyhDate(period2.to), accountOf(comYhzh2), searchText(tkey2)}));
    });
    redFooters(summary);
    stats = addViewChoice(v2, choice, page2, detail, summary, QStringLiteral("rMxb"), QStringLiteral("rHzb"),
                          [this] { btnSearch2Click(); }, true);
    btnRUnChk = addPopupMenu(detail, {{"btnRUnChk", QStringLiteral("取消审核(&Z)"), [this] { btn_UnChkClick(); }}})
                    ->findChild<QAction*>(QStringLiteral("btnRUnChk"));
    PageControl1->addTab(page2, QStringLiteral("现金银行统计"));
    rootLayout()->addWidget(PageControl1, 1);

    // The entries follow the order of the addTab calls: pending first, statistics second. The view
    // is given as a callback because the second page's current list depends on the detail/summary
    // choice.
    setPages(PageControl1, {{[this] { return pending; }, [this] { btnSearch1Click(); }},
                            {[this] { return stats.shown(); }, [this] { btnSearch2Click(); }}});
}

// Rebuilds the account list from the database while trying to keep the selection, which is matched
// by displayed text. If account B was selected and still exists, it is selected again even if its
// index moved; if it was renamed or removed, findText gives -1 and index 0, all accounts, is
// chosen.
void TF_Xjyh::fillAccounts(QComboBox* c) {
    const QString keep = c->currentText();
    c->clear();
    AddComboItem(c, QStringLiteral("全部账户"), QStringLiteral("-1"));
    // The account name serves as both caption and code, so accountOf hands the queries a name and
    // not a numeric id.
    for (const db::Row& r : MainDb()->select(QStringLiteral("select yh_name from jxc_yhzh order by id"), {}).rows)
        AddComboItem(c, r.value(0).toString(), r.value(0).toString());
    const int at = c->findText(keep);
    c->setCurrentIndex(at >= 0 ? at : 0);
}

// Turns the -1 entry into an empty string, which is how the statements and the recalculation are
// told that no single account was picked.
QString TF_Xjyh::accountOf(const QComboBox* c) const {
    const QString code = CurrentComboCode(c);
    return code == QLatin1String("-1") ? QString() : code;
}

// Puts the form back to its starting state. The search comes last because its source reads the
// dates, account, keyword and view choice set before it.
void TF_Xjyh::onActivate() {
    resetPeriod(period1);
    resetPeriod(period2);
    tkey1->clear();
    tkey2->clear();
    // Clearing first leaves fillAccounts no text to keep, so both boxes fall back to all accounts
    // instead of the previous selection.
    comYhzh1->clear();
    comYhzh2->clear();
    fillAccounts(comYhzh1);
    fillAccounts(comYhzh2);
    stats.choose(true);
    showPage(PageControl1, 1);
    // One audit right governs two buttons and two menu actions. The actions are enabled separately
    // from the buttons, so all four must be kept in step.
    const bool mayAudit = finance::MayAuditJournal();
    for (QWidget* w : {static_cast<QWidget*>(btn_Check), static_cast<QWidget*>(btn_UnChk)}) w->setEnabled(mayAudit);
    btnRChk->setEnabled(mayAudit);
    btnRUnChk->setEnabled(mayAudit);
    btnSearch2Click();
}

void TF_Xjyh::btnSearch1Click() { pending->reopenKeeping(QStringLiteral("id")); }

void TF_Xjyh::btnSearch2Click() {
    forms::QueryView* v = stats.shown();
    v->reopenKeeping(QStringLiteral("id"));
}

// Opens a voucher form in add mode and then reloads the pending list, whether or not anything was
// saved.
void TF_Xjyh::enterVoucher(const QString& formKey, const QString& caption) {
    forms::OpenForm(formKey, caption, {}, forms::FormArgs{QStringLiteral("add")});
    btnSearch1Click();
}

void TF_Xjyh::btn_ChukClick() { enterVoucher(QStringLiteral("TF_Xjyh_Ck"), QStringLiteral("出款")); }
void TF_Xjyh::btn_RukuanClick() { enterVoucher(QStringLiteral("TF_Xjyh_Jk"), QStringLiteral("进款")); }
void TF_Xjyh::btn_YhzzClick() { enterVoucher(QStringLiteral("TF_Xjyh_Zz"), QStringLiteral("转账")); }

// Chooses the edit form from the first two characters of the voucher number, ignoring case: xc0012
// gives XC and opens the payment form, XJ opens the receipt form. Any other prefix, including XZ
// for transfers, leaves the key empty and ends with a message. Double-clicking a pending row comes
// here as well.
void TF_Xjyh::btn_ModiClick() {
    if (!pending->hasRows()) return;
    const QString prefix = pending->value(QStringLiteral("gl_djh")).left(2).toUpper();
    QString key;
    if (prefix == QLatin1String("XC")) key = QStringLiteral("TF_Xjyh_Ck");
    if (prefix == QLatin1String("XJ")) key = QStringLiteral("TF_Xjyh_Jk");
    if (key.isEmpty()) {
        ui::Info(QStringLiteral("只能修改出款和入款信息！"));
        return;
    }
    forms::OpenForm(key, {}, {}, forms::FormArgs{QStringLiteral("modi"), pending->value(QStringLiteral("id")).toLongLong()});
    btnSearch1Click();
}

// The reload runs after a failure too, so the list shows what the database holds now.
void TF_Xjyh::btn_DeleClick() {
    if (!pending->hasRows()) return;
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除该信息吗！"))) return;
    const Outcome o = finance::DeleteJournalRow(pending->value(QStringLiteral("id")).toLongLong());
    if (!o.ok()) ShowOutcome(o);
    btnSearch1Click();
}

void TF_Xjyh::btn_CheckClick() {
    // The enabled state is tested here as well because the context menu calls this handler
    // directly, without going through the button.
    if (!pending->hasRows() || !btn_Check->isEnabled()) return;
    if (!ui::Ask(QStringLiteral("您确定要审核当前信息吗！"))) return;
    const Outcome o = finance::AuditJournalRow(pending->value(QStringLiteral("id")).toLongLong());
    if (!o.ok()) ShowOutcome(o);
    btnSearch1Click();
}

void TF_Xjyh::btn_UnChkClick() {
    // Only a row of the detail list on the statistics tab can be un-audited; summary rows are
    // totals per account and carry no voucher number. The page, view, row and right are all
    // checked before the row is read.
    if (PageControl1->currentIndex() != 1 || !stats.detailChosen() || !stats.detail->hasRows() || !btn_UnChk->isEnabled())
        return;
    const QString prefix = stats.detail->value(QStringLiteral("gl_djh")).left(2).toUpper();
    // Transfers (XZ) are accepted here, although btn_ModiClick refuses to edit them.
    if (prefix != QLatin1String("XC") && prefix != QLatin1String("XJ") && prefix != QLatin1String("XZ")) {
        ui::Info(QStringLiteral("只能取消审核出款、入款和转账信息！"));
        return;
    }
    if (!ui::Ask(QStringLiteral("您确定要取消审核当前信息吗！"))) return;
    const Outcome o = finance::UnauditJournalRow(stats.detail->value(QStringLiteral("id")).toLongLong());
    if (!o.ok()) ShowOutcome(o);
    btnSearch2Click();
}

// Recalculates from the start date of the statistics period, for the selected account or for all
// of them; the end date and keyword play no part. The prompt repeats account and date because it
// warns that the result cannot be undone. A failure shows the outcome and leaves the list as it
// was.
void TF_Xjyh::btn_CxjsClick() {
    const QString question = QStringLiteral("当前账户：") + comYhzh2->currentText() + QStringLiteral("，") +
                             QStringLiteral("开始计算日期：") + xjyhDate(period2.from) + QStringLiteral("\r\n\r\n") +
                             QStringLiteral("重新计算可能会修改期末金额，") + QStringLiteral("\r\n\r\n") +
                             QStringLiteral("并且不可恢复。现在是否重新计算？");
    if (!ui::Ask(question)) return;
    const Outcome o = finance::RecomputeJournal(accountOf(comYhzh2), xjyhDate(period2.from));
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    ui::Info(QStringLiteral("重新计算完成！"));
    btnSearch2Click();
}

void TF_Xjyh::btn_QcjzClick() {
    TF_Yhzh* f = ui::ensureForm(F_Yhzh);
    ui::showModal(f);
    // Accounts added or renamed there are offered at once.
    fillAccounts(comYhzh1);
    // Both boxes are refilled before the search, because refilling can move the selection to all
    // accounts and the query must use the selection now on screen.
    fillAccounts(comYhzh2);
    btnSearch1Click();
}

void TF_Xjyh::btn_ChaKanClick() {
    if (!pending->hasRows()) return;
    finance::VoucherPrint v;
    // The voucher is filled through the pointer and previewed only if the lookup succeeds;
    // otherwise the handler ends without a message.
    if (!finance::VoucherOfJournalRow(pending->value(QStringLiteral("id")).toLongLong(), &v)) return;
    finance::PreviewVoucher(QStringLiteral("xjyhd.fr3"), v, this);
}

void TF_Xjyh::btn_PrinClick() {
    printTemplate(pending, QStringLiteral("xjyhdsh.fr3"), QStringLiteral("xjyhdsh"),
                  {{QStringLiteral("date1"), xjyhDate(period1.from)}, {QStringLiteral("date2"), xjyhDate(period1.to)}});
}

void TF_Xjyh::btn_Prin2Click() {
    // Read once so that the template and its name come from the same choice.
    const bool detail = stats.detailChosen();
    printTemplate(stats.shown(), detail ? QStringLiteral("xjyhmxb.fr3") : QStringLiteral("xjyhhzb.fr3"),
                  detail ? QStringLiteral("xjyhmxb") : QStringLiteral("xjyhhzb"),
                  {{QStringLiteral("date1"), xjyhDate(period2.from)}, {QStringLiteral("date2"), xjyhDate(period2.to)}});
}

void TF_Xjyh::btn_Export0Click() { exportView(pending, QStringLiteral("待审核现金银行明细表")); }

// Exports whichever list is showing, with a title to match the detail or summary choice.
void TF_Xjyh::btn_ExportClick() {
    exportView(stats.shown(), stats.detailChosen() ? QStringLiteral("现金银行明细表") : QStringLiteral("现金及银行存款"));
}

#include "moc_xjyh.cpp"
