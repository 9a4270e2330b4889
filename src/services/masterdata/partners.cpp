/*
 * Maintains customers and suppliers with their opening balances, contact logs, levels, supplier
 * types and regions. Constant descriptors supply table and column names, which are placed in the
 * SQL text while values are bound as parameters, so that one function can serve several tables.
 * Changes run inside RunAtomically, and a refusal found there is thrown as Refused. SaveParty
 * writes the party row and then lets bookOpening or changeOpening adjust the ledger. The deletions
 * of parties and list entries apply one refusal rule twice, before the question to the user and
 * again inside the transaction, because the data may change in between.
 */
#include "services/masterdata/partners.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/posting.h"
#include "services/posting/posting_sql.h"
#include "services/core/sqlident.h"

using namespace posting;

namespace {

// The values are positional and must follow the member order of PartyTables. Two swapped strings
// would still compile and send a statement to the wrong column.
const PartyTables kCustomer{"jxc_khxx",  "kh_sn",      "kh_name",  "kh_jm",      "kh_lwje", "kh_default",
                            "kh_forbid", "kh_note",    "kh",       "YS",         "期初应收款", "SK",
                            1,           "客户"};
const PartyTables kSupplier{"jxc_ghsxx",  "ghs_sn",     "ghs_name", "ghs_jm",     "ghs_lwje", "ghs_default",
                            "ghs_forbid", "ghs_note",   "ghs",      "YF",         "期初应付款", "FK",
                            4,            "供货商"};

// The descriptors hold UTF-8 text, some of it Chinese, so it has to be decoded as such.
QString s(const char* text) { return QString::fromUtf8(text); }

Outcome partnerRefusal(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

[[noreturn]] void partnerRefuse(const QString& text) { throw Refused(partnerRefusal(text)); }

// Appends its own limit, so `sql` must end in its where clause. One row is enough to answer the
// question.
bool anyRow(const QString& sql, const QVariantList& params) { return !Sel(sql + QStringLiteral(" limit 1"), params).empty(); }

// The partnerRefusal of deleting a party, or a done outcome.
Outcome deleteRefusal(PartyKind kind, const QString& code) {
    const PartyTables& t = PartyTablesOf(kind);
    // Any trade document blocks the deletion for everyone. For a customer either of two sales
    // tables is enough, for a supplier it is the purchase receipts.
    const bool business =
        kind == PartyKind::Customer
            ? anyRow(QStringLiteral("select id from jxc_lsxsd where kh_sn=?"), {code}) ||
                  anyRow(QStringLiteral("select id from jxc_posxsd where kh_sn=?"), {code})
            : anyRow(QStringLiteral("select id from jxc_jhd where ghs_sn=?"), {code});
    if (business) return partnerRefusal(QStringLiteral("该") + s(t.word) + QStringLiteral("已发生过业务，不能删除！"));
    if (code == kBuiltinCode)
        return partnerRefusal(QStringLiteral("该") + s(t.word) + QStringLiteral("为系统内置") + s(t.word) +
                       QStringLiteral("，不能删除！"));
    // Looks for money movements in the ledger, its documents and the cash book. The ledger tables
    // are narrowed by k_type. The cash book is narrowed by the first two letters of the document
    // number, "SK" for customers and "FK" for suppliers, so entries of the other kind under an
    // equal code do not count.
    const bool money =
        anyRow(QStringLiteral("select id from jxc_ysyfk where k_type=? and k_ghskh=?"), {s(t.ledgerType), code}) ||
        anyRow(QStringLiteral("select id from jxc_ysyfk_dj where k_type=? and k_ghskh=?"), {s(t.ledgerType), code}) ||
        anyRow(QStringLiteral("select id from jxc_xjyh where ghs_sn=? and substr(gl_djh,1,2)=?"), {code, s(t.cashPrefix)});
    // Money entries alone do not forbid the deletion. They only demand the ledger right, since
    // DeleteParty removes them together with the party.
    if (money && !HasPermission(QStringLiteral("wlzk"), t.ledgerRight))
        return partnerRefusal(QStringLiteral("该") + s(t.word) + QStringLiteral("有往来账款记录，您没有权限删除！"));
    return Outcome::done();
}

QString openingRefusalText(PartyKind kind) {
    return kind == PartyKind::Customer ? QStringLiteral("您没有权限登记客户的期初应收款！")
                                       : QStringLiteral("您没有权限登记供货商的期初应付款！");
}

// Books an opening entry for a party that has just been written: every
// earlier ledger and document row of the party goes, then the audited
// opening document and its ledger copy are written.
void bookOpening(PartyKind kind, const QString& code, double amount, const QString& openingNote) {
    const PartyTables& t = PartyTablesOf(kind);
    const QString type = s(t.ledgerType);
    Exec(QStringLiteral("delete from jxc_ysyfk_dj where k_type=? and k_ghskh=?"), {type, code});
    Exec(QStringLiteral("delete from jxc_ysyfk where k_type=? and k_ghskh=?"), {type, code});
    const QString today = Today();
    // Numbered after the old rows are gone, under the prefix of the opening document and for
    // today's date.
    const QString no = NextDocNoForDate(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), s(t.openingDoc), today);
    // Without a note one is put together from the descriptor, for a customer "客户的期初应收款".
    const QString note = openingNote.isEmpty() ? s(t.word) + QStringLiteral("的") + s(t.openingText) : openingNote;
    // The amount is both the sum due and the running balance, since this is the party's first
    // entry, and the payment columns are 0. The document is entered as already checked by the
    // current operator, today.
    Exec(QStringLiteral("insert into jxc_ysyfk_dj (gl_djh, k_ghskh, k_type, k_djlx, k_fkfs, k_djtxt, k_note, k_yfje, "
                        "k_ljje, k_sfje, k_yhje, k_qcje, k_flag, k_rq, a_name, u_sn, k_check, k_checker, k_chkrq) "
                        "values (?,?,?,?,?,?,?,?,?,0,0,0,1,?,?,?,1,?,?)"),
         {no, code, type, s(t.openingDoc), s(t.openingText), s(t.openingText), note, amount, amount, today,
          CurrentOperatorName, GetDefaultEmployeeCode(), CurrentOperatorName, today});
    // Copied from the document just written, so the two rows cannot differ. The order matters:
    // before the first insert the select would find nothing.
    Exec(QStringLiteral("insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_ljje, "
                        "k_yfje, k_type, k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh) "
                        "select k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_ljje, k_yfje, k_type, "
                        "k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh from jxc_ysyfk_dj where gl_djh=?"),
         {no});
}

// The newest ledger row of the party when it is the opening entry.
Rows openingEntry(PartyKind kind, const QString& code) {
    // Looks only at the row with the highest id. As soon as another entry follows the opening one,
    // the result is empty and the opening amount can no longer be changed.
    const PartyTables& t = PartyTablesOf(kind);
    const Rows r = Sel(QStringLiteral("select id, gl_djh, k_rq, k_yfje, k_djtxt from jxc_ysyfk "
                                      "where k_type=? and k_ghskh=? order by id desc limit 1"),
                       {s(t.ledgerType), code});
    // An opening entry is recognised by its text in k_djtxt, so that text must stay the same as
    // the one bookOpening writes.
    if (r.empty() || r.s(0, "k_djtxt") != s(t.openingText)) return {};
    return r;
}

// Replaces the amount of the opening entry and recomputes the ledger after it.
void changeOpening(PartyKind kind, const QString& code, const Rows& entry, double amount) {
    const PartyTables& t = PartyTablesOf(kind);
    // In the ledger only the amount is set here. The running balances follow from the
    // recalculation below, while the document, which that call is not asked to handle, gets its
    // k_ljje directly.
    Exec(QStringLiteral("update jxc_ysyfk set k_yfje=? where id=?"), {amount, entry.v(0, "id")});
    Exec(QStringLiteral("update jxc_ysyfk_dj set k_yfje=?, k_ljje=? where gl_djh=? and k_type=? and k_ghskh=?"),
         {amount, amount, entry.v(0, "gl_djh"), s(t.ledgerType), code});
    // Must come after the update, as it starts at the date of the entry and has to find the new
    // amount there.
    RecalcArApBalances(code, s(t.ledgerType), entry.s(0, "k_rq"));
}

// The first column of that name counts, whatever its case. A missing column gives an empty text,
// which SaveParty then refuses as a missing name.
QString valueOf(const ColumnValues& values, const QString& column) {
    for (const auto& v : values)
        if (v.first.compare(column, Qt::CaseInsensitive) == 0) return v.second.toString();
    return {};
}

}  // namespace

const PartyTables& PartyTablesOf(PartyKind kind) { return kind == PartyKind::Customer ? kCustomer : kSupplier; }

// Accepts blank text, or digits mixed with the listed separators. "010-1234" passes, "12a" fails
// at the letter, and "--" fails because it has no digit.
bool IsPlausibleTelephone(const QString& text) {
    static const QString separators = QStringLiteral(" +-()/,;#*.\u3000\uFF0B\uFF0D\uFF08\uFF09\uFF0F\uFF0C\uFF1B\uFF03"
                                                     "\uFF0A\u3001\u8F6C");
    bool digit = false;
    for (QChar c : text) {
        if (c.isDigit()) {
            digit = true;
            continue;
        }
        if (!separators.contains(c)) return false;
    }
    return text.trimmed().isEmpty() || digit;
}

QString TelephoneRefusal(const QString& caption) {
    return caption + QStringLiteral("只能填写数字和分隔符号（如 - + ( ) / , 转）！");
}

// The party being edited is passed as exceptCode, so that keeping its own name is no conflict. An
// empty exceptCode compares against all parties of the kind.
bool PartyNameTaken(PartyKind kind, const QString& name, const QString& exceptCode) {
    const PartyTables& t = PartyTablesOf(kind);
    QString sql = QStringLiteral("select id from %1 where %2=?").arg(s(t.table), s(t.name));
    QVariantList p{name};
    if (!exceptCode.isEmpty()) {
        // A comparison with null is never true in SQL. Without coalesce a row that has no code
        // would drop out and its name would pass as free.
        sql += QStringLiteral(" and coalesce(%1,'')<>coalesce(?,'')").arg(s(t.code));
        p << exceptCode;
    }
    return anyRow(sql, p);
}

bool OpeningBalanceEditable(PartyKind kind, const QString& code) { return !openingEntry(kind, code).empty(); }

// Gives 0 both for an opening of zero and for a party without one. OpeningBalanceEditable tells
// the two apart.
double OpeningAmount(PartyKind kind, const QString& code) {
    const Rows r = openingEntry(kind, code);
    return r.empty() ? 0.0 : r.d(0, "k_yfje");
}

bool MayBookOpeningBalance(PartyKind kind) {
    return HasPermission(QStringLiteral("wlzk"), PartyTablesOf(kind).ledgerRight);
}

// An empty code adds a party, any other code updates that party. Row, zone, copied names and
// ledger change in one RunAtomically call, and a refusal can still be thrown after the first
// statements have run.
Outcome SaveParty(const PartySave& ps, QString* savedCode) {
    const PartyTables& t = PartyTablesOf(ps.kind);
    QString code = ps.code;
    const Outcome o = RunAtomically([&] {
        const QString table = CheckTableName(s(t.table));
        const QString name = valueOf(ps.values, s(t.name)).trimmed();
        if (name.isEmpty()) partnerRefuse(s(t.word) + QStringLiteral("名称必须填写！"));
        QStringList cols;
        QVariantList params;
        for (const auto& v : ps.values) {
            // Column names come from the caller and end up in the SQL text, where they cannot be
            // bound, so each is checked against the table first.
            const QString c = CheckColumnName(table, v.first);
            // Values for the code, balance and quick code are ignored if the caller sends them.
            // Taken over, they would name the column twice in the insert and let an edit overwrite
            // the balance or move the party to another code.
            if (c.compare(s(t.code), Qt::CaseInsensitive) == 0 || c.compare(s(t.balance), Qt::CaseInsensitive) == 0 ||
                c.compare(s(t.quickCode), Qt::CaseInsensitive) == 0)
                continue;  // the service's own columns
            cols << c;
            // The trimmed name is stored, the same text that was tested and that yields the quick
            // code.
            params << (c.compare(s(t.name), Qt::CaseInsensitive) == 0 ? QVariant(name) : v.second);
        }
        cols << s(t.quickCode);
        params << GetPinyinInitials(name).left(ps.quickCodeLength);
        // Clears the flag of all parties before this row is written, so a flag that arrives
        // through `values` survives.
        if (ps.makeDefault) Exec(QStringLiteral("update %1 set %2=0").arg(table, s(t.isDefault)));

        if (code.isEmpty()) {
            // An opening of zero books nothing and needs no right. The new party then starts with
            // a balance of 0 and no ledger entry.
            const bool booking = ps.withOpening && ps.opening != 0;
            if (booking && !MayBookOpeningBalance(ps.kind)) partnerRefuse(openingRefusalText(ps.kind));
            code = NextCode(table, s(t.code));
            cols << s(t.code) << s(t.balance) << (ps.kind == PartyKind::Customer ? QStringLiteral("kh_pl")
                                                                                 : QStringLiteral("ghs_pl"));
            // Must stay in the order of the three columns added above, since columns and values
            // are matched by position alone.
            params << code << (booking ? ps.opening : 0.0) << 0;
            QStringList marks;
            // One mark per column, so the statement grows with whatever columns the caller
            // supplied.
            for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
            Exec(QStringLiteral("insert into %1 (%2) values (%3)")
                     .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 params);
            EnsureZone(ps.zone);
            // Only the ledger is booked here. The balance column of the party already received the
            // amount with the insert.
            if (booking) bookOpening(ps.kind, code, ps.opening, ps.openingNote);
            return;
        }

        // Read before the update, for two reasons: to notice a party deleted meanwhile, and to
        // keep the old name for the tables that hold a copy of it.
        const Rows old = Sel(QStringLiteral("select %1 from %2 where %3=? order by id limit 1")
                                 .arg(s(t.name), table, s(t.code)),
                             {code});
        if (old.empty())
            partnerRefuse(QStringLiteral("该") + s(t.word) + QStringLiteral("已被删除，不能保存！"));
        const QString oldName = old.s(0, t.name);
        QStringList sets;
        for (const auto& c : cols) sets << c + QStringLiteral("=?");
        // The code belongs to the last mark, the one in the where clause, so it is added after all
        // column values.
        params << code;
        Exec(QStringLiteral("update %1 set %2 where %3=?").arg(table, sets.join(QLatin1Char(',')), s(t.code)), params);
        EnsureZone(ps.zone);
        if (oldName != name) {
            // These tables keep the party's name beside its code, for customers too under the ghs_
            // columns. Asking for the old name as well as the code leaves rows recorded under a
            // different name as they are.
            for (const char* ledger : {"jxc_goodslist", "jxc_xjyh"})
                Exec(QStringLiteral("update %1 set ghs_name=? where ghs_name=? and ghs_sn=?").arg(s(ledger)),
                     {name, oldName, code});
        }
        if (ps.withOpening) {
            const Rows entry = openingEntry(ps.kind, code);
            // Differences up to 1e-9 count as rounding. An unchanged amount thus needs no right,
            // and an operator without it can still save the other fields: 100 against 100 passes,
            // 100 against 120 asks for permission. A party without an editable opening entry skips
            // the step silently.
            if (!entry.empty() && qAbs(entry.d(0, "k_yfje") - ps.opening) > 1e-9) {
                if (!MayBookOpeningBalance(ps.kind)) partnerRefuse(openingRefusalText(ps.kind));
                changeOpening(ps.kind, code, entry, ps.opening);
            }
        }
    });
    // The code may have been drawn before a later step failed, so it is reported only after
    // success.
    if (o.ok() && savedCode) *savedCode = code;
    return o;
}

Checks DeletePartyChecks(PartyKind kind, const QString& code) {
    const Outcome r = deleteRefusal(kind, code);
    if (!r.ok()) return Checks::refuse(r);
    return {Outcome::done(),
            {QStringLiteral("您确定要删除当前") + s(PartyTablesOf(kind).word) + QStringLiteral("吗！")}};
}

// Collects everything that depends on the doomed rows first, then deletes, then repairs the
// account balances. This order is needed because the name for the log and the affected accounts
// can no longer be found after the deletes.
Outcome DeleteParty(PartyKind kind, const QString& code) {
    const PartyTables& t = PartyTablesOf(kind);
    return RunAtomically([&] {
        const Outcome r = deleteRefusal(kind, code);
        if (!r.ok()) throw Refused(r);
        const QString name = ScalarText(
            QStringLiteral("select %1 from %2 where %3=? order by id limit 1").arg(s(t.name), s(t.table), s(t.code)),
            {code});
        // The accounts the party's cash rows were booked on, each from its
        // earliest such row: their running balances change from there.
        const Rows accounts = Sel(QStringLiteral("select xj_kmmc, min(xj_rq) rq from jxc_xjyh "
                                                 "where ghs_sn=? and substr(gl_djh,1,2)=? group by xj_kmmc"),
                                  {code, s(t.cashPrefix)});
        Exec(QStringLiteral("delete from %1 where %2=?").arg(s(t.table), s(t.code)), {code});
        Exec(QStringLiteral("delete from jxc_ysyfk_dj where k_type=? and k_ghskh=?"), {s(t.ledgerType), code});
        Exec(QStringLiteral("delete from jxc_ysyfk where k_type=? and k_ghskh=?"), {s(t.ledgerType), code});
        Exec(QStringLiteral("delete from jxc_xjyh where ghs_sn=? and substr(gl_djh,1,2)=?"), {code, s(t.cashPrefix)});
        // Runs after the cash rows are gone, so that they no longer count. An account with the
        // party's rows on the 3rd and the 8th is recalculated from the 3rd.
        for (int i = 0; i < accounts.size(); ++i) RecalcAccountBalances(accounts.s(i, "xj_kmmc"), accounts.s(i, "rq"));
        WriteLog(QStringLiteral("删除") + s(t.word) + QStringLiteral("：") + name);
    });
}

// A code that no party has changes no row and is not refused.
Outcome SetPartyForbidden(PartyKind kind, const QString& code, bool forbidden) {
    const PartyTables& t = PartyTablesOf(kind);
    return RunAtomically([&] {
        Exec(QStringLiteral("update %1 set %2=? where %3=?").arg(s(t.table), s(t.forbid), s(t.code)),
             {forbidden ? 1 : 0, code});
    });
}

// Stores a quick code typed by hand, in upper case. It lasts until the next SaveParty, which
// derives the code from the name again.
Outcome SetPartyQuickCode(PartyKind kind, const QString& code, const QString& quickCode) {
    const PartyTables& t = PartyTablesOf(kind);
    return RunAtomically([&] {
        Exec(QStringLiteral("update %1 set %2=? where %3=?").arg(s(t.table), s(t.quickCode), s(t.code)),
             {SanitizeName(quickCode.trimmed().toUpper()), code});
    });
}

Outcome SetPartyNote(PartyKind kind, const QString& code, const QString& note) {
    const PartyTables& t = PartyTablesOf(kind);
    return RunAtomically([&] {
        Exec(QStringLiteral("update %1 set %2=? where %3=?").arg(s(t.table), s(t.note), s(t.code)),
             {note.trimmed(), code});
    });
}

// ------------------------------------------------ overviews and contact logs

QString PartyLedgerBalance(PartyKind kind, const QString& code) {
    // Takes the last entry by date and uses the id only to order entries of the same day. A party
    // without entries gives "", which stays distinct from a balance of 0.
    const Rows r = Sel(QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? "
                                      "order by k_rq desc, id desc limit 1"),
                       {s(PartyTablesOf(kind).ledgerType), code});
    return r.empty() ? QString() : NumText(r.d(0, "k_ljje"));
}

SalesmanAmounts SalesmanAmountsOf(const QString& employeeCode) {
    SalesmanAmounts a;
    // Each sum has its own coalesce, because a sum over no rows is null and would make the whole
    // addition null. Receipts of 500 with no rows in the second table give 500. The second table
    // is added, not subtracted, so its amounts lower the total only where they are stored as
    // negative; the same holds for the sales below.
    a.purchases = ScalarNum(QStringLiteral("select coalesce((select sum(j_yfje) from jxc_jhd where u_sn=?),0) + "
                                           "coalesce((select sum(th_yfje) from jxc_thd where u_sn=?),0)"),
                            {employeeCode, employeeCode});
    a.sales = ScalarNum(QStringLiteral("select coalesce((select sum(ls_yfje) from jxc_lsxsd where u_sn=?),0) + "
                                       "coalesce((select sum(th_yfje) from jxc_xsthd where u_sn=?),0)"),
                        {employeeCode, employeeCode});
    return a;
}

namespace {

// Describes one log table. `owner` is the column of the party or salesman the log belongs to, and
// `blank` is the message for an entry without text.
struct LogTables {
    const char* table;
    const char* date;
    const char* note;
    const char* owner;
    const char* blank;
};
// Anything that is neither a supplier nor a customer log is treated as the salesman's diary.
const LogTables& logOf(ContactLog l) {
    static const LogTables supplier{"jxc_ghslx", "lx_rq", "lx_note", "ghs_sn", "联系内容必须填写！"};
    static const LogTables customer{"jxc_khlx", "lx_rq", "lx_note", "kh_sn", "联系内容必须填写！"};
    static const LogTables salesman{"jxc_ywyrz", "rz_rq", "rz_note", "u_sn", "日志内容必须填写！"};
    return l == ContactLog::Supplier ? supplier : l == ContactLog::Customer ? customer : salesman;
}

}  // namespace

Outcome SaveContactLogEntry(ContactLog log, const ContactLogEntry& e) {
    const LogTables& t = logOf(log);
    if (e.note.trimmed().isEmpty()) return partnerRefusal(s(t.blank));
    // In the diary the salesman is the owner, so there is no second person to choose and u_sn
    // takes the owner's code. In the other two logs u_sn holds the employee and a separate column
    // the party.
    const bool diary = log == ContactLog::Salesman;
    if (!diary && e.employeeCode.isEmpty()) return partnerRefusal(QStringLiteral("请选择联系人！"));
    return RunAtomically([&] {
        const QString note = SanitizeName(e.note);
        // An id of 0 marks a new entry. An update leaves the owner column out, so an existing
        // entry cannot move to another party or salesman.
        if (e.id == 0) {
            if (diary)
                Exec(QStringLiteral("insert into jxc_ywyrz (rz_rq, rz_note, u_sn) values (?,?,?)"),
                     {e.date, note, e.ownerCode});
            else
                Exec(QStringLiteral("insert into %1 (lx_rq, lx_note, u_sn, %2) values (?,?,?,?)").arg(s(t.table), s(t.owner)),
                     {e.date, note, e.employeeCode, e.ownerCode});
            return;
        }
        if (diary)
            Exec(QStringLiteral("update jxc_ywyrz set rz_rq=?, rz_note=? where id=?"), {e.date, note, e.id});
        else
            Exec(QStringLiteral("update %1 set lx_rq=?, lx_note=?, u_sn=? where id=?").arg(s(t.table)),
                 {e.date, note, e.employeeCode, e.id});
    });
}

Outcome DeleteContactLogEntry(ContactLog log, qint64 id) {
    return RunAtomically([&] { Exec(QStringLiteral("delete from %1 where id=?").arg(s(logOf(log).table)), {id}); });
}

// ------------------------------------------------- levels, types and regions

Outcome RenameCustomerLevel(const QString& levelCode, const QString& newName) {
    // Customers refer to their level by its name, not its code, so a rename has to reach jxc_khxx
    // as well.
    return RunAtomically([&] {
        // Cleaned before the duplicate test, so that the comparison uses the text that will be
        // stored.
        const QString name = SanitizeInput(newName.trimmed());
        if (name.isEmpty()) partnerRefuse(QStringLiteral("级别名称必须填写！"));
        if (anyRow(QStringLiteral("select id from jxc_khtype where kt_name=? and kt_sn<>?"), {name, levelCode}))
            partnerRefuse(QStringLiteral("级别名称不能重复！"));
        // Must be read before the update, because afterwards the name by which the customers are
        // found is lost.
        const QString old =
            ScalarText(QStringLiteral("select kt_name from jxc_khtype where kt_sn=? order by id limit 1"), {levelCode});
        Exec(QStringLiteral("update jxc_khtype set kt_name=? where kt_sn=?"), {name, levelCode});
        if (old != name) Exec(QStringLiteral("update jxc_khxx set kt_name=? where kt_name=?"), {name, old});
    });
}

namespace {

// Describes a small list in the same way PartyTables describes a party. The code tests quickCode
// for null before using it.
struct ListTables {
    const char* table;
    const char* code;
    const char* name;
    const char* isDefault;
    const char* quickCode;  // nullptr: none
    const char* word;       // "供货商类型" / "地区名称"
    const char* inUse;
    const char* question;
};
const ListTables kTypes{"jxc_ghstype", "gt_sn", "gt_name", "gt_default", nullptr, "供货商类型",
                        "该类型供货商在使用，不能删除！", "您确定要删除当前类型吗！"};
const ListTables kRegions{"jxc_zone", "z_sn", "z_name", "z_default", "z_jm", "地区名称",
                          "该地区供货商在使用，不能删除！", "您确定要删除当前地区吗！"};
const ListTables& listOf(PartyList l) { return l == PartyList::SupplierType ? kTypes : kRegions; }

Outcome listDeleteRefusal(PartyList list, const QString& code) {
    // Parties hold the entry's name and not its code, so the name is fetched first and then
    // searched for. A region is looked for among suppliers and customers, a supplier type among
    // suppliers only.
    const ListTables& t = listOf(list);
    const QString name = ScalarText(
        QStringLiteral("select %1 from %2 where %3=? order by id limit 1").arg(s(t.name), s(t.table), s(t.code)), {code});
    const bool used = list == PartyList::SupplierType
                          ? anyRow(QStringLiteral("select id from jxc_ghsxx where gt_name=?"), {name})
                          : anyRow(QStringLiteral("select id from jxc_ghsxx where z_name=?"), {name}) ||
                                anyRow(QStringLiteral("select id from jxc_khxx where z_name=?"), {name});
    return used ? partnerRefusal(s(t.inUse)) : Outcome::done();
}

}  // namespace

// An empty code adds an entry, any other code updates it. Both ways share the column list built
// first, and only the insert adds the code as a further column.
Outcome SavePartyListEntry(PartyList list, const QString& code, const QString& name, bool makeDefault,
                           QString* savedCode) {
    const ListTables& t = listOf(list);
    QString c = code;
    const Outcome o = RunAtomically([&] {
        const QString clean = SanitizeName(name.trimmed());
        if (clean.isEmpty()) partnerRefuse(s(t.word) + QStringLiteral("必须填写！"));
        // The entry's own row is left out, so saving it under its present name is allowed. For a
        // new entry c is empty and every row that has a code is compared.
        if (anyRow(QStringLiteral("select id from %1 where %2=? and coalesce(%3,'')<>coalesce(?,'')").arg(s(t.table), s(t.name), s(t.code)),
                   {clean, c}))
            partnerRefuse(s(t.word) + QStringLiteral("不能重复！"));
        // Clears the flag everywhere first, and the write below then sets it on this entry alone.
        if (makeDefault) Exec(QStringLiteral("update %1 set %2=0").arg(s(t.table), s(t.isDefault)));
        QStringList cols{s(t.name), s(t.isDefault)};
        // The flag is written on each save, so saving the default entry without makeDefault takes
        // the flag away from it.
        QVariantList p{clean, makeDefault ? 1 : 0};
        // Of the two lists only the regions have a quick code column. It is derived again from the
        // name on each save.
        if (t.quickCode) {
            cols << s(t.quickCode);
            p << GetPinyinInitials(clean);
        }
        if (c.isEmpty()) {
            c = NextCode(s(t.table), s(t.code));
            cols << s(t.code);
            p << c;
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
            Exec(QStringLiteral("insert into %1 (%2) values (%3)")
                     .arg(s(t.table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 p);
        } else {
            QStringList sets;
            for (const auto& col : cols) sets << col + QStringLiteral("=?");
            // Belongs to the mark in the where clause, so it has to come after the column values.
            p << c;
            Exec(QStringLiteral("update %1 set %2 where %3=?").arg(s(t.table), sets.join(QLatin1Char(',')), s(t.code)), p);
        }
    });
    if (o.ok() && savedCode) *savedCode = c;
    return o;
}

// Returns either the refusal or the question to ask. It changes nothing, and a yes to the question
// has to be followed by DeletePartyListEntry.
Checks DeletePartyListEntryChecks(PartyList list, const QString& code) {
    const Outcome r = listDeleteRefusal(list, code);
    if (!r.ok()) return Checks::refuse(r);
    return {Outcome::done(), {s(listOf(list).question)}};
}

Outcome DeletePartyListEntry(PartyList list, const QString& code) {
    const ListTables& t = listOf(list);
    return RunAtomically([&] {
        // Asked again here because a party may have taken the entry's name while the question was
        // on the screen. Deleting it then would leave that party with a name the list no longer
        // has.
        const Outcome r = listDeleteRefusal(list, code);
        if (!r.ok()) throw Refused(r);
        Exec(QStringLiteral("delete from %1 where %2=?").arg(s(t.table), s(t.code)), {code});
    });
}
