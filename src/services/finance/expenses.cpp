/*
 * Keeps expense and income documents in jxc_yyfy and moves them between pending (fy_chk '0') and
 * audited ('1'). Amounts carry the sign of their effect, so an expense is negated on the way in
 * and again on the way out. Auditing flips the state, adds a journal row, and notes the account in
 * a map; balances are recalculated after the last document is done. Un-auditing reverses those
 * steps. Updates repeat the expected state in their where clause, and the list builders return SQL
 * with parameters in placeholder order.
 */
#include "services/finance/expenses.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/core/sqlconditions.h"
#include "services/finance/finance_internal.h"
#include "services/posting/posting.h"

#include <QMap>
#include <cmath>

using namespace posting;

namespace finance {

namespace {

const QString kExpenseWhat = QStringLiteral("费用及收入");
// Un-audit finds the journal rows to delete by these two texts, so they must equal what the audit
// writes into xj_dlx.
const QString kExpenseJournalOut = QStringLiteral("费用付款");
const QString kExpenseJournalIn = QStringLiteral("收入收款");
// A document this window made: "FY" with kind "1", or "SR" with kind "2".
const QString kOwnDocument = QStringLiteral(
    "((fy_flag='1' and upper(substr(gl_djh,1,2))='FY') or (fy_flag='2' and upper(substr(gl_djh,1,2))='SR'))");
const QString kNotOwnText = QStringLiteral("该信息由其他单据生成，不能在此修改、删除或取消审核！");
// Both subqueries refer to the alias y, so a query using them must name jxc_yyfy that way. As
// scalar subqueries they keep a document whose handler or department is gone, with an empty name,
// and limit 1 stops a duplicate code from yielding two values.
const QString kHandlerNameOf = QStringLiteral("(select u.u_name from jxc_user u where u.u_sn=y.u_sn limit 1)");
const QString kDeptNameOf = QStringLiteral("(select d.de_name from jxc_dept d where d.de_sn=y.de_sn limit 1)");

QString flagOf(ExpenseKind k) { return k == ExpenseKind::Expense ? QStringLiteral("1") : QStringLiteral("2"); }
QString captionOf(ExpenseKind k) { return k == ExpenseKind::Expense ? QStringLiteral("费用") : QStringLiteral("收入"); }
// Its own inverse: an expense entered as 100 is stored as -100, and passing -100 through again
// gives 100. Income is unchanged both ways.
double storedAmount(ExpenseKind k, double entered) { return k == ExpenseKind::Expense ? -entered : entered; }


// The first failing check decides the message, and an empty text means the entry is acceptable. A
// department of "-1" is the list's "none chosen" value.
QString entryRefusal(ExpenseKind kind, const ExpenseEntry& e) {
    if (const QString range = MoneyRangeRefusal({e.amount}); !range.isEmpty()) return range;
    if (std::llround(e.amount * 1e6) == 0) return QStringLiteral("金额必须填写！");
    if (e.type.trimmed().isEmpty())
        return kind == ExpenseKind::Expense ? QStringLiteral("请选择费用类型！") : QStringLiteral("请选择收入类型！");
    if (e.handler.trimmed().isEmpty()) return QStringLiteral("请选择经办人！");
    if (e.department.trimmed().isEmpty() || e.department == QLatin1String("-1")) return QStringLiteral("请选择部门！");
    return DocumentDateRefusal(e.date);
}

// Called inside the write transaction, so the account is looked up together with the write that
// depends on it. A document that moves no money skips the lookup.
void requireExpenseAccount(const QString& account) {
    if (!ExpenseMovesMoney(account)) return;
    if (Sel(QStringLiteral("select 1 from jxc_yhzh where yh_name=? limit 1"), {account}).empty())
        FinanceRefuse(QStringLiteral("账户“") + account + QStringLiteral("”已不存在，请重新选择账户！"));
}

// Audits the pending document with that id inside the caller's
// transaction; notes its account and date for the walk.
void auditExpense(qint64 id, QMap<QString, QString>& walks) {
    const Rows r = Sel(QStringLiteral("select fy_rq from jxc_yyfy where id=? and fy_chk='0'"), {id});
    // The row is either gone or no longer pending. Reading the number without the state condition
    // lets the message name the document in the second case.
    if (r.empty()) FinanceChanged(ScalarText(QStringLiteral("select gl_djh from jxc_yyfy where id=?"), {id}));
    Exec(QStringLiteral("update jxc_yyfy set fy_chk='1' where id=? and fy_chk='0'"), {id});
    const QString account = InsertExpenseJournalRow(id);
    // No account means no balance to recalculate, so nothing is noted for the walk.
    if (account.isEmpty()) return;
    const QString date = r.s(0, "fy_rq");
    // Keeps the earliest date per account. With documents of 2024-03-05 and 2024-03-02 on one
    // account, the walk starts at 2024-03-02 and covers both. Comparing as text works because the
    // dates are written year first.
    if (!walks.contains(account) || date < walks.value(account)) walks[account] = date;
}

// Run after the last journal row is in, so an account shared by several documents is recalculated
// once instead of per document.
void walkAll(const QMap<QString, QString>& walks) {
    for (auto it = walks.cbegin(); it != walks.cend(); ++it) RecalcAccountBalances(it.key(), it.value());
}

}  // namespace

// kOwnDocument tests for these same prefixes; changing one without the other would make new
// documents count as foreign.
QString ExpensePrefix(ExpenseKind k) { return k == ExpenseKind::Expense ? QStringLiteral("FY") : QStringLiteral("SR"); }

bool MayAuditExpenses() { return HasPermission(QStringLiteral("rcgl"), 12); }

FinanceSaved AddExpense(ExpenseKind kind, const ExpenseEntry& e) {
    const AuditAtSave audit = DecideAuditAtSave(QStringLiteral("rcgl"), 12, kExpenseWhat);
    const QString date = e.date.left(10);
    return SaveWithAuditAtSave(entryRefusal(kind, e), audit, [&] {
        requireExpenseAccount(e.account);
        // Drawn inside the transaction, so the number and the row that uses it stand or fall
        // together. The date passed is the document's, not today's.
        const QString no = NextDocNoForDate(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh"), ExpensePrefix(kind), date);
        // Inserted as pending even when an audit follows, because auditExpense accepts nothing but
        // pending rows.
        Exec(QStringLiteral("insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, u_sn, de_sn, fy_kmmc, fy_chk, fy_je, fy_note, "
                            "a_name, fy_sc, fy_flag) values (?,?,?,?,?,?,'0',?,?,?,?,?)"),
             {no, date, e.type.trimmed(), e.handler, e.department, e.account, storedAmount(kind, e.amount),
              SanitizeInput(e.note.trimmed()), CurrentOperatorName, captionOf(kind), flagOf(kind)});
        if (audit.audit) {
            QMap<QString, QString> walks;
            // LastInsertId is evaluated before auditExpense starts, and has to be: the journal row
            // inserted there would change the last id.
            auditExpense(LastInsertId(), walks);
            walkAll(walks);
        }
        return no;
    });
}

Outcome ModifyExpense(qint64 id, ExpenseKind kind, const ExpenseEntry& e) {
    const QString refusal = entryRefusal(kind, e);
    if (!refusal.isEmpty()) return FinanceRefusal(refusal);
    return RunAtomically([&] {
        requireExpenseAccount(e.account);
        // The kind is part of the match, so a document cannot be edited as the other kind, which
        // would store its amount with the wrong sign.
        const Rows r = Sel(QStringLiteral("select gl_djh, fy_chk from jxc_yyfy where id=? and fy_flag=? and ") + kOwnDocument,
                           {id, flagOf(kind)});
        if (r.empty()) {
            // A second look by id alone separates a row that exists but did not match from one
            // that has been deleted, giving each its own message.
            if (!Sel(QStringLiteral("select 1 from jxc_yyfy where id=?"), {id}).empty()) FinanceRefuse(kNotOwnText);
            FinanceChanged({});
        }
        const int n = Exec(QStringLiteral("update jxc_yyfy set fy_rq=?, fy_lx=?, u_sn=?, de_sn=?, fy_kmmc=?, fy_je=?, "
                                          "fy_note=? where id=? and fy_chk='0'"),
                           {e.date.left(10), e.type.trimmed(), e.handler, e.department, e.account,
                            storedAmount(kind, e.amount), SanitizeInput(e.note.trimmed()), id});
        // The row was found above, so a count other than 1 points to its state: an audited
        // document is left untouched and reported by number.
        if (n != 1) FinanceChanged(r.s(0, "gl_djh"));
    });
}

Outcome DeleteExpense(qint64 id) {
    return RunAtomically([&] {
        // The ownership test is selected as a column rather than used as a filter, so one query
        // can tell a missing row from a foreign one.
        const Rows r = Sel(QStringLiteral("select gl_djh, fy_chk, ") + kOwnDocument +
                               QStringLiteral(" own from jxc_yyfy where id=?"),
                           {id});
        if (r.empty()) FinanceChanged({});
        if (r.i(0, "own") == 0) FinanceRefuse(kNotOwnText);
        if (Exec(QStringLiteral("delete from jxc_yyfy where id=? and fy_chk='0'"), {id}) != 1) FinanceChanged(r.s(0, "gl_djh"));
    });
}

// One failing id undoes the whole batch. An id listed twice fails too, since its first pass has
// already set fy_chk to '1'. An empty list changes nothing.
Outcome AuditExpenses(const QVector<qint64>& ids) {
    if (!MayAuditExpenses()) return NoRightRefusal(QStringLiteral("费用及收入审核"));
    return RunAtomically([&] {
        QMap<QString, QString> walks;
        for (qint64 id : ids) auditExpense(id, walks);
        walkAll(walks);
    });
}

Outcome UnauditExpense(qint64 id) {
    if (!MayAuditExpenses()) return NoRightRefusal(QStringLiteral("费用及收入审核"));
    return RunAtomically([&] {
        const Rows r = Sel(QStringLiteral("select gl_djh, fy_rq, fy_kmmc, fy_flag, ") + kOwnDocument +
                               QStringLiteral(" own from jxc_yyfy where id=?"),
                           {id});
        if (r.empty()) FinanceChanged({});
        if (r.i(0, "own") == 0) FinanceRefuse(kNotOwnText);
        const QString no = r.s(0, "gl_djh");
        // Claiming the state comes before the journal is touched, so a document that is not
        // audited stops here with its journal row intact.
        if (Exec(QStringLiteral("update jxc_yyfy set fy_chk='0' where id=? and fy_chk='1'"), {id}) != 1) FinanceChanged(no);
        const QString account = r.s(0, "fy_kmmc");
        if (!ExpenseMovesMoney(account)) return;
        // Narrowed by account and by the two journal kinds, so other journal rows under the same
        // number stay.
        Exec(QStringLiteral("delete from jxc_xjyh where gl_djh=? and xj_kmmc=? and xj_dlx in (?,?)"),
             {no, account, kExpenseJournalOut, kExpenseJournalIn});
        // Has to follow the delete; otherwise the recalculated balances would still include the
        // removed row.
        RecalcAccountBalances(account, r.s(0, "fy_rq"));
    });
}

bool OwnExpenseKind(qint64 id, ExpenseKind* kind) {
    const Rows r = Sel(QStringLiteral("select fy_flag from jxc_yyfy where id=? and ") + kOwnDocument, {id});
    if (r.empty()) return false;
    *kind = r.s(0, "fy_flag") == QLatin1String("1") ? ExpenseKind::Expense : ExpenseKind::Income;
    return true;
}

// Unlike OwnExpenseKind, this also answers rows written by other postings. A flag other than "2"
// is read as an expense, and kind may be null when the caller does not need it.
bool StoredExpense(qint64 id, ExpenseKind* kind, ExpenseEntry* out) {
    const Rows r = Sel(QStringLiteral("select * from jxc_yyfy where id=?"), {id});
    if (r.empty()) return false;
    const ExpenseKind k = r.s(0, "fy_flag") == QLatin1String("2") ? ExpenseKind::Income : ExpenseKind::Expense;
    if (kind) *kind = k;
    *out = {r.s(0, "fy_lx"),   r.s(0, "u_sn"), r.s(0, "de_sn"), r.s(0, "fy_kmmc"), r.s(0, "fy_rq").left(10),
            r.s(0, "fy_note"), storedAmount(k, r.d(0, "fy_je"))};
    return true;
}

// Without a match the text is empty and converts to 0. If a number occurs twice, the lowest id
// wins.
qint64 ExpenseIdOfNumber(const QString& number) {
    return ScalarText(QStringLiteral("select id from jxc_yyfy where gl_djh=? order by id limit 1"), {number}).toLongLong();
}

bool ExpenseVoucher(qint64 id, VoucherPrint* out) {
    const Rows r = Sel(QStringLiteral("select y.*, ") + kHandlerNameOf + QStringLiteral(" uname from jxc_yyfy y where y.id=?"),
                       {id});
    if (r.empty()) return false;
    // The voucher goes by the caption in fy_sc, not by fy_flag. An expense stored as -100 prints
    // as 100.
    const bool income = r.s(0, "fy_sc") == QStringLiteral("收入");
    out->title = VoucherTitle(income);
    out->amount = income ? r.d(0, "fy_je") : -r.d(0, "fy_je");
    out->operatorName = r.s(0, "a_name");
    out->handler = r.s(0, "uname");
    out->item = r.s(0, "fy_lx");
    out->account = r.s(0, "fy_kmmc");
    out->note = r.s(0, "fy_note");
    out->date = r.s(0, "fy_rq");
    out->number = r.s(0, "gl_djh");
    return true;
}

// ---------------------------------------------------------------- the lists

namespace {

const QString kExpenseColumns = QStringLiteral(
    "y.id, y.gl_djh, y.fy_rq, y.fy_je, y.fy_lx, y.fy_kmmc, y.fy_note, y.a_name, y.fy_flag, y.fy_sc, y.de_sn, y.u_sn, y.fy_chk");

// Appends its values to p while building the text, so the caller must have put the date bounds in
// p already and must place this fragment after them. The fragment starts with " and", so a where
// clause has to precede it.
QString expenseFilter(const ExpenseCriteria& c, QVariantList& p) {
    QString w;
    if (!c.type.isEmpty()) {
        w += QStringLiteral(" and y.fy_lx=?");
        p << c.type;
    }
    if (!c.department.isEmpty() && c.department != QLatin1String("-1")) {
        w += QStringLiteral(" and y.de_sn=?");
        p << c.department;
    }
    return w;
}

}  // namespace

ExpenseStatement PendingExpensesStatement(const ExpenseCriteria& c) {
    ExpenseStatement s;
    s.params = {c.from, c.to + QStringLiteral(" 23:59:59")};
    s.sql = QStringLiteral("select %1, %2 de_name, %3 u_name from jxc_yyfy y where y.fy_chk='0' and y.fy_rq>=? and y.fy_rq<=?")
                .arg(kExpenseColumns, kDeptNameOf, kHandlerNameOf) +
            expenseFilter(c, s.params) + QStringLiteral(" order by y.id");
    return s;
}

ExpenseStatement ExpenseDetailStatement(const ExpenseCriteria& c) {
    ExpenseStatement s;
    s.params = {c.from, c.to + QStringLiteral(" 23:59:59")};
    // Wrapped as a subquery because the keyword also searches u_name, a computed column that the
    // outer where can refer to by name.
    QString inner = QStringLiteral("select %1, %2 de_name, %3 u_name from jxc_yyfy y where y.fy_chk='1' and "
                                   "y.fy_flag in ('1','2') and y.fy_rq>=? and y.fy_rq<=?")
                        .arg(kExpenseColumns, kDeptNameOf, kHandlerNameOf) +
                    expenseFilter(c, s.params);
    const QString k = stock::ContainsAny({QStringLiteral("gl_djh"), QStringLiteral("fy_kmmc"), QStringLiteral("fy_note"),
                                          QStringLiteral("u_name")},
                                         c.keyword, s.params);
    s.sql = QStringLiteral("select * from (") + inner + QStringLiteral(")") +
            (k.isEmpty() ? QString() : QStringLiteral(" where ") + k) + QStringLiteral(" order by id desc");
    return s;
}

ExpenseStatement ExpenseSummaryStatement(const ExpenseCriteria& c) {
    ExpenseStatement s;
    s.params = {c.from, c.to + QStringLiteral(" 23:59:59")};
    QString where = expenseFilter(c, s.params);
    // These conditions sit inside the grouped query, so the keyword selects which documents are
    // summed, not which totals are shown.
    const QString k = stock::ContainsAny({QStringLiteral("y.gl_djh"), QStringLiteral("y.fy_kmmc"), QStringLiteral("y.fy_note")},
                                         c.keyword, s.params);
    if (!k.isEmpty()) where += QStringLiteral(" and ") + k;
    // Totals are formed before the type table is joined, so its remark and id need no grouping.
    // Signed amounts offset each other: -100 and 30 under one type and department give -70. The
    // inner join leaves out totals whose type has no row in jxc_fylx.
    s.sql = QStringLiteral("select m.fy_lx, m.de_sn, (select d.de_name from jxc_dept d where d.de_sn=m.de_sn limit 1) de_name, "
                           "m.fyje, t.fy_note, t.id tid from (select y.fy_lx, y.de_sn, sum(y.fy_je) fyje from jxc_yyfy y "
                           "where y.fy_chk='1' and y.fy_flag in ('1','2') and y.fy_rq>=? and y.fy_rq<=?") +
            where +
            QStringLiteral(" group by y.fy_lx, y.de_sn) m join jxc_fylx t on t.fy_lx=m.fy_lx order by t.id, m.de_sn");
    return s;
}

}  // namespace finance
