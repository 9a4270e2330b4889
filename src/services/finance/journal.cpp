/*
 * Records receipts, payments and transfers between accounts in jxc_xjyh, audits them and reverses
 * audits, and builds the SQL of the journal lists. A voucher is inserted pending, with xj_chk '0';
 * auditRows sets it to '1' and walks the balances of the accounts concerned, whether at save or
 * later. Rows that share a number are audited, reversed and deleted together, so the two halves of
 * a transfer change state as one. Amounts are stored with a sign, money out below zero. The list
 * functions only return SQL and parameters.
 */
#include "services/finance/journal.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/core/sqlconditions.h"
#include "services/finance/auditatsave.h"
#include "services/finance/finance_internal.h"
#include "services/posting/posting.h"

#include <QMap>
#include <cmath>

using namespace posting;

namespace finance {

namespace {

const QString kJournalWhat = QStringLiteral("现金银行单据");
// Used by the pending list and the detail list, so both return the same columns in the same order.
const QString kJournalColumns = QStringLiteral(
    "id, xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_kmmc, ghs_name, ghs_sn, u_name, a_name, xj_note, xj_chk");

// Compares in millionths, so a floating point remainder such as 0.0000004 counts as zero.
bool isZeroAmount(double v) { return std::llround(v * 1e6) == 0; }

// The journal's pending rows of a number (or the row alone when it has no
// number), inside the caller's transaction.
struct JournalRows {
    QString number;
    Rows rows;  // id, xj_kmmc, xj_rq
};

// An empty result has two meanings, a missing row or a row without a number; *found tells them
// apart.
QString numberOfRow(qint64 rowId, bool* found) {
    const Rows r = Sel(QStringLiteral("select gl_djh from jxc_xjyh where id=?"), {rowId});
    *found = !r.empty();
    return r.empty() ? QString() : r.s(0, "gl_djh");
}

// "gl_djh=?" of a number, "id=?" of a row without one.
QString rowsOf(const QString& number, qint64 rowId, QVariantList& params) {
    // Rows without a number must be addressed by id, since "gl_djh=''" would catch unrelated rows
    // that have none either.
    if (number.isEmpty()) {
        params << rowId;
        return QStringLiteral("id=?");
    }
    params << number;
    return QStringLiteral("gl_djh=?");
}

// Walks each account of the rows from its earliest date among them.
void walkAccountsOf(const Rows& rows) {
    // Collects the earliest date per account, so an account with several rows is walked once from
    // the first of them. A transfer yields two entries, one per account.
    QMap<QString, QString> from;
    for (int i = 0; i < rows.size(); ++i) {
        const QString acc = rows.s(i, "xj_kmmc");
        const QString d = rows.s(i, "xj_rq");
        if (!from.contains(acc) || d < from.value(acc)) from[acc] = d;
    }
    for (auto it = from.cbegin(); it != from.cend(); ++it) RecalcAccountBalances(it.key(), it.value());
}

// The audit of the pending rows of a number, inside the caller's transaction.
void auditRows(const QString& number, qint64 rowId) {
    // The rowId matters only when the number is empty; callers that have a number pass 0.
    QVariantList p;
    const QString where = rowsOf(number, rowId, p);
    // Read before the update, because afterwards the rows no longer match xj_chk='0' and their
    // accounts and dates would be lost to the walk.
    const Rows rows = Sel(QStringLiteral("select id, xj_kmmc, xj_rq from jxc_xjyh where %1 and xj_chk='0' order by id")
                              .arg(where),
                          p);
    // Nothing pending means that the rows were audited or deleted in the meantime; the throw ends
    // the caller's transaction.
    if (rows.empty()) FinanceChanged(number);
    Exec(QStringLiteral("update jxc_xjyh set xj_chk='1' where %1 and xj_chk='0'").arg(where), p);
    walkAccountsOf(rows);
}

// Refuses by throwing, so it belongs inside a transaction body. Vouchers refer to accounts by
// name, and a renamed or deleted account would otherwise receive rows.
void requireAccount(const QString& name) {
    if (Sel(QStringLiteral("select 1 from jxc_yhzh where yh_name=? limit 1"), {name}).empty())
        FinanceRefuse(QStringLiteral("账户“") + name + QStringLiteral("”已不存在，请重新选择账户！"));
}

// Returns the first refusal that applies. The date comes last, and its result, empty when the date
// is acceptable, is also the final answer.
QString voucherRefusal(const VoucherEntry& e) {
    if (const QString range = MoneyRangeRefusal({e.amount}); !range.isEmpty()) return range;
    if (isZeroAmount(e.amount)) return QStringLiteral("金额必须填写！");
    if (e.handler.trimmed().isEmpty()) return QStringLiteral("请选择经办人！");
    if (e.account.trimmed().isEmpty()) return QStringLiteral("请选择账户！");
    return DocumentDateRefusal(e.date);
}

QString kindText(VoucherKind k) { return k == VoucherKind::Receipt ? kReceiptVoucherKind : kPaymentVoucherKind; }
// A payment of 80 is stored as -80. Applied twice it gives the original amount, so it also serves
// to read stored amounts back.
double signedAmount(VoucherKind k, double amount) { return k == VoucherKind::Receipt ? amount : -amount; }

void insertVoucherRow(const QString& no, const QString& date, const QString& kind, const QString& handler, double amount,
                      const QString& account, const QString& note) {
    // The amount must arrive with its sign. The row starts pending with a balance of 0; auditing
    // is left to auditRows.
    Exec(QStringLiteral("insert into jxc_xjyh (gl_djh, xj_rq, xj_chk, xj_dlx, u_name, xj_je, xj_ljje, xj_kmmc, xj_note, "
                        "a_name, ghs_sn, ghs_name, ck_name) values (?,?,'0',?,?,?,0,?,?,?,'','','')"),
         {no, date, kind, handler, amount, account, note, CurrentOperatorName});
}

}  // namespace

bool MayAuditJournal() { return HasPermission(QStringLiteral("rcgl"), 13); }

QString VoucherPrefix(VoucherKind k) { return k == VoucherKind::Receipt ? QStringLiteral("XJ") : QStringLiteral("XC"); }

VoucherSave AddVoucher(VoucherKind kind, const VoucherEntry& e) {
    const AuditAtSave audit = DecideAuditAtSave(QStringLiteral("rcgl"), 13, kJournalWhat);
    const QString date = e.date.left(10);
    // The input checks are evaluated before the save begins, while the account check and the
    // number are left to the body, where the database is read.
    return SaveWithAuditAtSave(voucherRefusal(e), audit, [&] {
        requireAccount(e.account);
        const QString no =
            NextDocNoForDate(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh"), VoucherPrefix(kind), date);
        insertVoucherRow(no, date, kindText(kind), e.handler, signedAmount(kind, e.amount), e.account,
                         SanitizeName(e.note.trimmed()));
        // Runs after the insert and finds the new row by its number, so an audit at save takes the
        // same path as a later one.
        if (audit.audit) auditRows(no, 0);
        return no;
    });
}

// The caller passes the kind because it decides the sign: a payment stored as -80 comes back as
// 80. The query does not compare it with the row's own kind.
bool StoredVoucher(qint64 rowId, VoucherKind kind, VoucherEntry* out) {
    const Rows r = Sel(QStringLiteral("select xj_kmmc, u_name, xj_note, xj_je, xj_rq from jxc_xjyh where id=?"), {rowId});
    if (r.empty()) return false;
    *out = {r.s(0, "xj_kmmc"), r.s(0, "u_name"), r.s(0, "xj_note"), r.s(0, "xj_rq").left(10),
            signedAmount(kind, r.d(0, "xj_je"))};
    return true;
}

Outcome ModifyVoucher(qint64 rowId, VoucherKind kind, const VoucherEntry& e) {
    const QString refusal = voucherRefusal(e);
    if (!refusal.isEmpty()) return FinanceRefusal(refusal);
    return RunAtomically([&] {
        requireAccount(e.account);
        // Read only to name the document if the update fails; it decides nothing itself.
        const Rows r = Sel(QStringLiteral("select gl_djh from jxc_xjyh where id=?"), {rowId});
        const QString no = r.empty() ? QString() : r.s(0, "gl_djh");
        // Matches only while the row is pending and of the expected kind, so a transfer row cannot
        // be changed here. As an audited row never matches, no account has to be walked.
        const int n = Exec(QStringLiteral("update jxc_xjyh set xj_rq=?, u_name=?, xj_je=?, xj_kmmc=?, xj_note=? "
                                          "where id=? and xj_chk='0' and xj_dlx=?"),
                           {e.date.left(10), e.handler, signedAmount(kind, e.amount), e.account,
                            SanitizeName(e.note.trimmed()), rowId, kindText(kind)});
        if (n != 1) FinanceChanged(no);
    });
}

VoucherSave AddTransfer(const TransferEntry& e) {
    QString refusal = MoneyRangeRefusal({e.amount});
    if (!refusal.isEmpty())
        return {FinanceRefusal(refusal)};
    // The first condition that applies sets the message; two empty accounts are equal and
    // therefore get the message about the same account.
    if (e.from == e.to)
        refusal = QStringLiteral("出款、入款不能为同一个账户！");
    else if (std::llround(e.amount * 1e6) <= 0)
        refusal = QStringLiteral("金额必须大于0！");
    else if (e.handler.trimmed().isEmpty())
        refusal = QStringLiteral("请选择经办人！");
    else if (e.from.trimmed().isEmpty() || e.to.trimmed().isEmpty())
        refusal = QStringLiteral("请选择账户！");
    else
        refusal = DocumentDateRefusal(e.date);
    const AuditAtSave audit = DecideAuditAtSave(QStringLiteral("rcgl"), 13, kJournalWhat);
    const QString date = e.date.left(10);
    return SaveWithAuditAtSave(refusal, audit, [&] {
        requireAccount(e.from);
        requireAccount(e.to);
        // The audited balance of the source, whatever the transfer's date.
        const double balance = Num(GetAccountBalance(e.from));
        // The rounded difference lets the whole balance be moved: 500 out of 500 gives 0 and
        // passes, 500.01 gives 10000 and is refused.
        if (std::llround((e.amount - balance) * 1e6) > 0)
            FinanceRefuse(QStringLiteral("转出的金额不能大于出款账户中的金额！"));
        const QString no = NextDocNoForDate(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh"), QStringLiteral("XZ"), date);
        // Both rows carry the same number, with the amount negative at the source and positive at
        // the target: moving 200 stores -200 and 200, which cancel out over all accounts.
        insertVoucherRow(no, date, kTransferVoucherKind, e.handler, -e.amount, e.from, SanitizeName(e.note.trimmed()));
        insertVoucherRow(no, date, kTransferVoucherKind, e.handler, e.amount, e.to, e.note);
        // One call audits both rows through their shared number and walks both accounts.
        if (audit.audit) auditRows(no, 0);
        return no;
    });
}

Outcome AuditJournalRow(qint64 rowId) {
    if (!MayAuditJournal()) return NoRightRefusal(QStringLiteral("现金银行审核"));
    return RunAtomically([&] {
        bool found = false;
        const QString no = numberOfRow(rowId, &found);
        if (!found) FinanceChanged(no);
        // The id goes along for rows without a number, which are audited alone; otherwise every
        // pending row of the number is audited.
        auditRows(no, rowId);
    });
}

Outcome AuditVoucherNumber(const QString& docNo) {
    if (!MayAuditJournal()) return NoRightRefusal(QStringLiteral("现金银行审核"));
    // A blank number is answered at once. An empty one would make auditRows fall back to a search
    // for row id 0.
    if (docNo.trimmed().isEmpty()) return Outcome::changed(FinanceChangedText(docNo));
    return RunAtomically([&] { auditRows(docNo, 0); });
}

Outcome UnauditJournalRow(qint64 rowId) {
    if (!MayAuditJournal()) return NoRightRefusal(QStringLiteral("现金银行审核"));
    return RunAtomically([&] {
        bool found = false;
        const QString no = numberOfRow(rowId, &found);
        if (!found) FinanceChanged(no);
        // Upper case makes the comparison independent of how the number was written; a row without
        // a number has an empty prefix and is refused too.
        const QString prefix = no.left(2).toUpper();
        if (prefix != QLatin1String("XC") && prefix != QLatin1String("XJ") && prefix != QLatin1String("XZ"))
            FinanceRefuse(QStringLiteral("只能取消审核出款、入款和转账信息！"));
        // The kinds are tested in addition to the prefix, and the same list serves the select and
        // the update, so its order must follow the placeholders of the condition.
        const QVariantList p{no, kReceiptVoucherKind, kPaymentVoucherKind, kTransferVoucherKind};
        const QString where = QStringLiteral("gl_djh=? and xj_chk='1' and xj_dlx in (?,?,?)");
        const Rows rows = Sel(QStringLiteral("select id, xj_kmmc, xj_rq from jxc_xjyh where %1 order by id").arg(where), p);
        if (rows.empty()) FinanceChanged(no);
        Exec(QStringLiteral("update jxc_xjyh set xj_chk='0' where %1").arg(where), p);
        // Works from the rows read while they were still audited; the walk has to follow the
        // update so that they no longer count.
        walkAccountsOf(rows);
    });
}

Outcome DeleteJournalRow(qint64 rowId) {
    return RunAtomically([&] {
        bool found = false;
        const QString no = numberOfRow(rowId, &found);
        if (!found) FinanceChanged(no);
        QVariantList p;
        const QString where = rowsOf(no, rowId, p);
        // Takes out every pending row of the number, both halves of a transfer included. Audited
        // rows never match, so no balances are walked, and a count of 0 is reported as changed.
        if (Exec(QStringLiteral("delete from jxc_xjyh where %1 and xj_chk='0'").arg(where), p) == 0) FinanceChanged(no);
    });
}

Outcome RecomputeJournal(const QString& account, const QString& fromDate) {
    return RunAtomically([&] {
        if (!account.isEmpty()) {
            RecalcAccountBalances(account, fromDate);
            return;
        }
        // With no account given, every account in the table is walked from the same date within
        // one transaction.
        const Rows accounts = Sel(QStringLiteral("select yh_name from jxc_yhzh order by id"));
        for (int i = 0; i < accounts.size(); ++i) RecalcAccountBalances(accounts.s(i, "yh_name"), fromDate);
    });
}

bool VoucherOfJournalRow(qint64 rowId, VoucherPrint* out) {
    const Rows r = Sel(QStringLiteral("select * from jxc_xjyh where id=?"), {rowId});
    if (r.empty()) return false;
    const bool in = r.s(0, "xj_dlx") == kReceiptVoucherKind;
    out->title = VoucherTitle(in);
    out->operatorName = r.s(0, "a_name");
    out->handler = r.s(0, "u_name");
    out->item = r.s(0, "xj_dlx");
    out->account = r.s(0, "xj_kmmc");
    out->note = r.s(0, "xj_note");
    out->date = r.s(0, "xj_rq");
    out->number = r.s(0, "gl_djh");
    // The printed voucher shows a payment without its sign: a stored -80 prints as 80, with the
    // title telling the direction.
    out->amount = in ? r.d(0, "xj_je") : -r.d(0, "xj_je");
    return true;
}

// ---------------------------------------------------------------- the lists

namespace {

// The columns have no alias, so the text fits only where jxc_xjyh is the one table in scope;
// values are appended to p in the order of the conditions.
QString journalFilter(const JournalCriteria& c, QVariantList& p) {
    QString w;
    if (!c.account.isEmpty()) {
        w += QStringLiteral(" and xj_kmmc=?");
        p << c.account;
    }
    const QString k = stock::ContainsAny({QStringLiteral("gl_djh"), QStringLiteral("xj_dlx"), QStringLiteral("ghs_name"),
                                          QStringLiteral("xj_note")},
                                         c.keyword, p);
    if (!k.isEmpty()) w += QStringLiteral(" and ") + k;
    return w;
}

}  // namespace

JournalStatement PendingJournalStatement(const JournalCriteria& c) {
    JournalStatement s;
    s.params = {c.from, c.to};
    s.sql = QStringLiteral("select %1 from jxc_xjyh where xj_chk='0' and xj_rq>=? and xj_rq<=?").arg(kJournalColumns) +
            journalFilter(c, s.params) + QStringLiteral(" order by id desc");
    return s;
}

JournalStatement JournalDetailStatement(const JournalCriteria& c) {
    JournalStatement s;
    // The time suffix keeps rows stamped during the last day, since text comparison would place
    // them after the bare date.
    s.params = {c.from, c.to + QStringLiteral(" 23:59:59")};
    s.sql = QStringLiteral("select %1 from jxc_xjyh where xj_chk='1' and xj_rq>=? and xj_rq<=?").arg(kJournalColumns) +
            journalFilter(c, s.params) + QStringLiteral(" order by xj_kmmc, xj_rq, id");
    return s;
}

JournalStatement JournalSummaryStatement(const JournalCriteria& c) {
    JournalStatement s;
    const QString end = c.to + QStringLiteral(" 23:59:59");
    // The first value belongs to the balance subquery, which stands ahead of the inner select in
    // the text although it concerns the end of the period.
    s.params = {end, c.from, end};
    // The sum keeps the signs: 500 in and 80 out give a sfje of 420. The filter narrows only this
    // sum; ljje is the balance of the account's last audited row up to the end, whether or not
    // that row matches the keyword or lies within the period.
    s.sql = QStringLiteral("select m.xj_kmmc, m.sfje, (select b.xj_ljje from jxc_xjyh b where b.xj_kmmc=m.xj_kmmc "
                           "and b.xj_chk='1' and b.xj_rq<=? order by b.xj_rq desc, b.id desc limit 1) ljje "
                           "from (select xj_kmmc, sum(xj_je) sfje from jxc_xjyh where xj_chk='1' and xj_rq>=? "
                           "and xj_rq<=?") +
            journalFilter(c, s.params) + QStringLiteral(" group by xj_kmmc) m order by m.xj_kmmc");
    return s;
}

}  // namespace finance
