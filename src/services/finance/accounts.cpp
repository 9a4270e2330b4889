/*
 * Writes the cash and bank accounts, keeping two places in step: the register row in jxc_yhzh and
 * the account's opening row in the journal jxc_xjyh. The writers that take input test it first,
 * then work inside RunAtomically, where a refusal or a changed account is thrown as Refused. The
 * journal and the documents know an account by its name, so a rename has to reach them before the
 * running balances are walked again under the new name. AccountNameColumns is the shared list
 * behind both the rename and the test whether an account may be deleted.
 */
#include "services/finance/accounts.h"

#include "platform/os/clock.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/finance/finance_internal.h"
#include "services/posting/posting.h"
#include "services/posting/posting_sql.h"

#include <QDate>

using namespace posting;

namespace finance {

namespace {

// Leaves a RunAtomically body with a refusal. accountRefusal builds the same outcome as a return
// value, for checks made outside the transaction.
[[noreturn]] void accountRefuse(const QString& text) {
    throw Refused(Outcome::refused(text, Outcome::Icon::Information));
}

Outcome accountRefusal(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

// Sent as Outcome::changed, both when the row is gone and when ModifyAccount finds business booked
// on an account whose opening amount was still being edited.
const QString kGoneText = QStringLiteral("该账户已被其他操作员删除或修改，本次操作未执行！");

// The register row as it stood before a change. The name is the old one, under which the journal
// rows still have to be found.
struct AccountRow {
    QString code, name;
    double amount = 0;
};

// False when no row has that id; *out then keeps what it held.
bool readAccount(qint64 id, AccountRow* out) {
    const Rows r = Sel(QStringLiteral("select yh_sn, yh_name, yh_zje from jxc_yhzh where id=?"), {id});
    if (r.empty()) return false;
    out->code = r.s(0, "yh_sn");
    out->name = r.s(0, "yh_name");
    out->amount = r.d(0, "yh_zje");
    return true;
}

// The refusal of a name or type that is empty or taken by another account.
QString entryRefusal(const QString& name, const QString& type, qint64 exceptId) {
    if (name.isEmpty()) return QStringLiteral("账户名称必须填写！");
    if (type.isEmpty()) return QStringLiteral("账户类型必须填写！");
    // Stored values are trimmed here because the entered ones are. One match is enough to refuse:
    // a new name with a type another account has counts as a duplicate. AddAccount passes id 0,
    // ModifyAccount the account's own id, so an account may keep its name or type.
    if (!Sel(QStringLiteral("select 1 from jxc_yhzh where id<>? and (trim(yh_name)=? or trim(yh_type)=?) limit 1"),
             {exceptId, name, type})
             .empty())
        return QStringLiteral("账户名称或账户类型不能重复！");
    return {};
}

// The date an opening row written afterwards takes: the day the database
// was set up (its earliest opening row), not later than today, and before
// the account's first movement.
QString openingDateFor(const QString& name) {
    // Dates are "yyyy-MM-dd" text, so comparing strings compares days. With today 2024-05-10, a
    // database set up on 2024-01-01 and a first movement on 2024-03-01 the result is 2024-01-01;
    // with a first movement on 2024-01-01 it is 2023-12-31.
    QString d = Today();
    const QString seeded = ScalarText(QStringLiteral("select min(substr(xj_rq,1,10)) from jxc_xjyh where xj_dlx=? "
                                                     "and coalesce(xj_rq,'')<>''"),
                                      {kOpeningRowKind});
    if (!seeded.isEmpty() && seeded < d) d = seeded;
    const QString first = ScalarText(QStringLiteral("select min(substr(xj_rq,1,10)) from jxc_xjyh where xj_kmmc=? "
                                                    "and coalesce(xj_rq,'')<>''"),
                                     {name});
    // An equal day moves the opening back too, since the new row gets a higher id than the
    // movements already there and would come after them within one day.
    if (!first.isEmpty() && first <= d) {
        const QDate f = QDate::fromString(first, QStringLiteral("yyyy-MM-dd"));
        // A journal date that cannot be parsed leaves d as it is.
        if (f.isValid()) d = os::dateText(f.addDays(-1));
    }
    return d;
}

// The amount is bound twice, as the row's amount (xj_je) and as its running balance (xj_ljje):
// nothing precedes an opening row. The document number stays empty, as no document stands behind
// it.
void insertOpeningRow(const QString& name, const QString& date, double amount, const QString& note) {
    Exec(QStringLiteral("insert into jxc_xjyh (gl_djh, xj_rq, xj_chk, xj_dlx, u_name, ghs_sn, ghs_name, ck_name, xj_je, "
                        "xj_ljje, xj_kmmc, xj_note, a_name) values ('',?,'1',?,'','','','',?,?,?,?,?)"),
         {date, kOpeningRowKind, amount, amount, name, note, CurrentOperatorName});
}

// The opening row of the account (id and date), written first when the
// account has none (the seeded accounts "100002" to "100005").
struct OpeningRow {
    // 0 when the account has no opening row; the date is then empty too, and callers test both.
    qint64 id = 0;
    QString date;
};
// A row written here carries amount 0. The caller puts the real amount in afterwards through the
// returned id, the same way as for a row that was already there.
OpeningRow openingRowOf(const QString& name, bool create, const QString& note) {
    const Rows r = Sel(QStringLiteral("select id, xj_rq from jxc_xjyh where xj_kmmc=? and xj_dlx=? order by id limit 1"),
                       {name, kOpeningRowKind});
    if (!r.empty()) return {r.i(0, "id"), r.s(0, "xj_rq")};
    if (!create) return {};
    const QString date = openingDateFor(name);
    insertOpeningRow(name, date, 0, note);
    return {LastInsertId(), date};
}

// The journal is passed over because an opening row alone would make an account look used;
// AccountHasBusiness looks at the journal without that row.
bool usedByDocuments(const QString& name) {
    for (const auto& [table, column] : AccountNameColumns()) {
        if (table == QLatin1String("jxc_xjyh")) continue;
        // Table and column come from the fixed list and are put into the text; the account name is
        // bound.
        if (!Sel(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(table, column), {name}).empty()) return true;
    }
    return false;
}

void carryRename(const QString& before, const QString& after) {
    for (const auto& [table, column] : AccountNameColumns()) {
        // The receivable and payable entries name their kind in k_fkfs, not an account.
        const QString extra = column == QLatin1String("k_fkfs")
                                  ? QStringLiteral(" and coalesce(k_djlx,'') not in ('YS','YF')")
                                  : QString();
        // The new name is bound first because the set clause comes before the where.
        Exec(QStringLiteral("update %1 set %2=? where %2=?%3").arg(table, column, extra), {after, before});
    }
}

}  // namespace

// One entry per column, so a table with two payment columns stands here twice. A column that
// stores an account name has to be listed: otherwise a rename leaves the old name in it and
// DeleteAccount does not see that the account is in use there.
const QVector<QPair<QString, QString>>& AccountNameColumns() {
    static const QVector<QPair<QString, QString>> columns = {
        {QStringLiteral("jxc_xjyh"), QStringLiteral("xj_kmmc")},
        {QStringLiteral("jxc_jhd"), QStringLiteral("j_kmmc")},
        {QStringLiteral("jxc_thd"), QStringLiteral("th_kmmc")},
        {QStringLiteral("jxc_cgd"), QStringLiteral("j_kmmc")},
        {QStringLiteral("jxc_cgplan"), QStringLiteral("cp_kmmc")},
        {QStringLiteral("jxc_shdj"), QStringLiteral("sh_kmmc")},
        {QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_kmmc")},
        {QStringLiteral("jxc_xsthd"), QStringLiteral("th_kmmc")},
        {QStringLiteral("jxc_xsd"), QStringLiteral("ls_kmmc")},
        {QStringLiteral("jxc_khjhsp"), QStringLiteral("jh_kmmc")},
        {QStringLiteral("jxc_khjhsptmp"), QStringLiteral("jh_kmmc")},
        {QStringLiteral("jxc_yyfy"), QStringLiteral("fy_kmmc")},
        {QStringLiteral("jxc_ysyfk_dj"), QStringLiteral("k_fkfs")},
        {QStringLiteral("jxc_ysyfk"), QStringLiteral("k_fkfs")},
        // The clinic: registrations, prescriptions, examinations, charges,
        // prepaid balances and its sales, with the refund methods.
        {QStringLiteral("jxc_ghxxb"), QStringLiteral("gh_sffs")},
        {QStringLiteral("jxc_ghxxb"), QStringLiteral("gh_sffs2")},
        {QStringLiteral("jxc_mzd"), QStringLiteral("ls_kmmc")},
        {QStringLiteral("jxc_mzsp"), QStringLiteral("ls_kmmc")},
        {QStringLiteral("jxc_mzsp"), QStringLiteral("ls_kmmc2")},
        {QStringLiteral("jxc_mzjcd"), QStringLiteral("ls_kmmc")},
        {QStringLiteral("jxc_mzjcd"), QStringLiteral("ls_kmmc2")},
        {QStringLiteral("jxc_mzsf"), QStringLiteral("ls_kmmc")},
        {QStringLiteral("jxc_mzsf"), QStringLiteral("ls_kmmc2")},
        {QStringLiteral("jxc_mzcz"), QStringLiteral("cz_kmmc")},
        {QStringLiteral("jxc_mzxsd"), QStringLiteral("ls_kmmc")},
        {QStringLiteral("jxc_mzxssp"), QStringLiteral("ls_kmmc")},
        {QStringLiteral("jxc_mzxssp"), QStringLiteral("ls_kmmc2")},
    };
    return columns;
}

QString AccountsStatement() {
    return QStringLiteral("select id, yh_sn, yh_type, yh_name, yh_zje, yh_note from jxc_yhzh order by id");
}

// A row whose kind is null counts as business, since coalesce turns it into '' and that differs
// from the opening kind.
bool AccountHasBusiness(const QString& name) {
    return !Sel(QStringLiteral("select 1 from jxc_xjyh where xj_kmmc=? and coalesce(xj_dlx,'')<>? limit 1"),
                {name, kOpeningRowKind})
                .empty();
}

Outcome AddAccount(const AccountEntry& e, QString* codeOut) {
    const QString name = SanitizeName(e.name.trimmed());
    const QString type = SanitizeName(e.type.trimmed());
    const QString note = SanitizeName(e.note.trimmed());
    if (const QString range = MoneyRangeRefusal({e.amount}); !range.isEmpty()) return accountRefusal(range);
    // Tested on the text as entered. A name or type that becomes empty through SanitizeName is
    // caught by entryRefusal inside the transaction.
    if (e.name.trimmed().isEmpty()) return accountRefusal(QStringLiteral("账户名称必须填写！"));
    if (e.type.trimmed().isEmpty()) return accountRefusal(QStringLiteral("账户类型必须填写！"));
    QString code;
    const Outcome o = RunAtomically([&] {
        const QString refusal = entryRefusal(name, type, 0);
        if (!refusal.isEmpty()) accountRefuse(refusal);
        // The next code is taken in the transaction that inserts it, so two operators adding at
        // once do not get the same one.
        code = NextCode(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"));
        Exec(QStringLiteral("insert into jxc_yhzh (yh_sn, yh_type, yh_name, yh_zje, yh_note) values (?,?,?,?,?)"),
             {code, type, name, e.amount, note});
        // left(10) drops a time of day, keeping the journal date comparable with the others.
        insertOpeningRow(name, e.openingDate.left(10), e.amount, note);
    });
    // The code is handed out on success only; a caller that does not need it passes nullptr.
    if (o && codeOut) *codeOut = code;
    return o;
}

Outcome ModifyAccount(qint64 id, const AccountEntry& e, bool withAmount) {
    const QString name = SanitizeName(e.name.trimmed());
    const QString type = SanitizeName(e.type.trimmed());
    const QString note = SanitizeName(e.note.trimmed());
    if (const QString range = MoneyRangeRefusal({e.amount}); !range.isEmpty()) return accountRefusal(range);
    if (e.name.trimmed().isEmpty()) return accountRefusal(QStringLiteral("账户名称必须填写！"));
    if (e.type.trimmed().isEmpty()) return accountRefusal(QStringLiteral("账户类型必须填写！"));
    return RunAtomically([&] {
        AccountRow a;
        if (!readAccount(id, &a)) throw Refused(Outcome::changed(kGoneText));
        // The stored name is tested, not the entered one, so cash cannot be renamed away either.
        if (a.name == kCashAccountName) accountRefuse(QStringLiteral("“现金”不能修改！"));
        const QString refusal = entryRefusal(name, type, id);
        if (!refusal.isEmpty()) accountRefuse(refusal);
        // Business booked meanwhile takes the opening amount out of this dialog.
        if (withAmount && AccountHasBusiness(a.name)) throw Refused(Outcome::changed(kGoneText));
        // Decides whether a missing opening row gets written. An account without one whose name or
        // remark alone changes stays without one.
        const bool amountChanged = withAmount && e.amount != a.amount;
        if (withAmount)
            Exec(QStringLiteral("update jxc_yhzh set yh_type=?, yh_name=?, yh_zje=?, yh_note=? where id=?"),
                 {type, name, e.amount, note, id});
        else
            Exec(QStringLiteral("update jxc_yhzh set yh_type=?, yh_name=?, yh_note=? where id=?"), {type, name, note, id});
        // The journal still holds the old name at this point, so the row is looked up by a.name.
        const OpeningRow opening = openingRowOf(a.name, amountChanged, note);
        if (opening.id != 0) {
            if (withAmount)
                Exec(QStringLiteral("update jxc_xjyh set xj_je=?, xj_kmmc=?, xj_note=?, a_name=? where id=?"),
                     {e.amount, name, note, CurrentOperatorName, opening.id});
            else
                Exec(QStringLiteral("update jxc_xjyh set xj_kmmc=?, xj_note=?, a_name=? where id=?"),
                     {name, note, CurrentOperatorName, opening.id});
        }
        // Must come before the walk: RecalcAccountBalances finds the rows by the new name.
        if (name != a.name) carryRename(a.name, name);
        // The date is empty when there is no opening row; the amount has not changed then and
        // nothing is walked.
        if (!opening.date.isEmpty()) RecalcAccountBalances(name, opening.date);
    });
}

Checks OpeningAmountChecks(qint64 id) {
    Checks c;
    AccountRow a;
    if (!readAccount(id, &a)) return Checks::refuse(Outcome::changed(kGoneText));
    if (AccountHasBusiness(a.name))
        c.questions << QStringLiteral("该银行账户已有业务发生，\r\n\r\n建立期初帐将会改变该账户的余额，\r\n\r\n是否继续？");
    return c;
}

Outcome SetOpeningAmount(qint64 id, double amount) {
    if (const QString range = MoneyRangeRefusal({amount}); !range.isEmpty()) return accountRefusal(range);
    return RunAtomically([&] {
        AccountRow a;
        if (!readAccount(id, &a)) throw Refused(Outcome::changed(kGoneText));
        Exec(QStringLiteral("update jxc_yhzh set yh_zje=? where id=?"), {amount, id});
        const QString note = ScalarText(QStringLiteral("select yh_note from jxc_yhzh where id=?"), {id});
        // Here a missing row is written, dated before the account's first movement, so the walk
        // below covers the movements already booked. Raising an opening amount from 1000 to 1200
        // turns a later balance of 1500 into 1700.
        const OpeningRow opening = openingRowOf(a.name, true, note);
        Exec(QStringLiteral("update jxc_xjyh set xj_je=? where id=?"), {amount, opening.id});
        if (!opening.date.isEmpty()) RecalcAccountBalances(a.name, opening.date);
    });
}

namespace {

// Shared by DeleteAccountChecks and DeleteAccount, so the form and the transaction judge by the
// same rules. An empty text means the account may go.
QString deleteRefusal(const AccountRow& a) {
    if (a.code <= kLastBuiltInAccountCode) return QStringLiteral("该账户是系统内置账户，不能删除！");
    if (a.name == kCashAccountName) return QStringLiteral("“现金”不能删除！");
    if (AccountHasBusiness(a.name) || usedByDocuments(a.name)) return QStringLiteral("该账户已发生过业务，不能删除！");
    return {};
}

}  // namespace

Checks DeleteAccountChecks(qint64 id) {
    AccountRow a;
    if (!readAccount(id, &a)) return Checks::refuse(Outcome::changed(kGoneText));
    const QString refusal = deleteRefusal(a);
    if (!refusal.isEmpty()) return Checks::refuse(accountRefusal(refusal));
    Checks c;
    c.questions << QStringLiteral("您确定要删除该银行账户吗！");
    return c;
}

Outcome DeleteAccount(qint64 id) {
    return RunAtomically([&] {
        AccountRow a;
        if (!readAccount(id, &a)) throw Refused(Outcome::changed(kGoneText));
        const QString refusal = deleteRefusal(a);
        if (!refusal.isEmpty()) accountRefuse(refusal);
        // deleteRefusal has just found no other journal rows under this name, so this removes the
        // opening row. Both deletes share the transaction, so no opening row is left without its
        // account.
        Exec(QStringLiteral("delete from jxc_xjyh where xj_kmmc=?"), {a.name});
        Exec(QStringLiteral("delete from jxc_yhzh where id=?"), {id});
    });
}

}  // namespace finance
