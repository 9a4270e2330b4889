/*
 * Keeps the ledger jxc_fpdjb of amounts due and amounts invoiced per partner, for purchases and
 * sales alike, and builds the SQL of its lists. The entry that InvoiceSideOf returns supplies the
 * tables, columns and messages the queries are assembled from. Writers check plain input first,
 * then open a transaction, look the row up by id and state, and throw through FinanceChanged when
 * it no longer fits. A change that touches audited rows ends in RecalcInvoiceBalances, after the
 * write, so that the walk sees the new state. The list functions run nothing: they return SQL with
 * its parameters in placeholder order.
 */
#include "services/finance/invoices.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/sqlconditions.h"
#include "services/finance/auditatsave.h"
#include "services/finance/finance_internal.h"
#include "services/posting/posting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <cmath>

using namespace posting;

namespace finance {

namespace {

// The side entries hold plain char pointers, some with Chinese text, so they are decoded as UTF-8
// before they go into SQL or messages.
QString fs(const char* t) { return QString::fromUtf8(t); }

// Stored in fp_djtxt of own rows; the lists return that column, so it is the text by which an own
// row is described there.
const QString kOwnRowText = QStringLiteral("增加发票");

// The partner's name; "" when it is gone.
QString partyNameOf(const InvoiceSideInfo& s, const QString& party) {
    return ScalarText(QStringLiteral("select %1 from %2 where %3=? limit 1")
                          .arg(fs(s.partyName), fs(s.partyTable), fs(s.partyCode)),
                      {party});
}

QString amountText(double v) { return NumText(v); }

// The rows a keyword finds: its text in the number, invoice number or note.
QString keywordCondition(const QString& alias, const QString& keyword, QVariantList& p) {
    // The columns are qualified with the alias because callers place this condition in queries
    // that join a partner table; p goes along to take the keyword's values.
    return stock::ContainsAny({alias + QStringLiteral(".gl_djh"), alias + QStringLiteral(".fp_no"),
                               alias + QStringLiteral(".fp_note")},
                              keyword, p);
}

// Partner and keyword conditions on the rows of alias `f`.
QString rowFilter(const InvoiceCriteria& c, QVariantList& p, bool withKeyword = true) {
    // Each part starts with " and ", so the result can only follow an existing where condition.
    // The caller must already have put the values of its earlier placeholders into p, since the
    // values here are appended.
    QString w;
    if (!c.party.isEmpty()) {
        w += QStringLiteral(" and f.fp_ghskh=?");
        p << c.party;
    }
    if (withKeyword) {
        const QString k = keywordCondition(QStringLiteral("f"), c.keyword, p);
        // Without a keyword condition nothing is added; a bare " and " would break the statement.
        if (!k.isEmpty()) w += QStringLiteral(" and ") + k;
    }
    return w;
}

// Dates are compared as text, and a bare day sorts before the same day with a time. Without the
// suffix a row stamped 10:00:00 on the last day would fall out of the period.
QString periodEnd(const InvoiceCriteria& c) { return c.to + QStringLiteral(" 23:59:59"); }

// The handler's name of a row, empty when the handler is gone.
const QString kHandlerName = QStringLiteral("(select u.u_name from jxc_user u where u.u_sn=f.u_sn limit 1)");

// The id of the partner's latest audited row dated before `?` (bound by the
// caller after the side's type), or null.
QString openingRowId(const InvoiceSideInfo& s) {
    // Correlated on p, so the enclosing query must name the partner table p. The strict < leaves
    // rows of the first day to the period itself, and the id decides between rows of the same
    // date. It brings two placeholders, the type and then the date, which must be bound at the
    // position where this text is inserted.
    return QStringLiteral("(select g.id from jxc_fpdjb g where g.fp_type=? and g.fp_ghskh=p.%1 "
                          "and coalesce(g.fp_check,0)<>0 and g.fp_rq<? order by g.fp_rq desc, g.id desc limit 1)")
        .arg(fs(s.partyCode));
}

// Lets one placeholder carry a list of any length: ids 7 and 9 become [7,9], which json_each
// unpacks in the query. The ids pass through double, which is exact for integers up to 2^53.
QString idsJson(const QVector<qint64>& ids) {
    QJsonArray a;
    for (qint64 id : ids) a.append(double(id));
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// Shared by own rows and registrations, so both refuse a missing number with the same words.
const QString kNoInvoiceNumber = QStringLiteral("发票号码不能为空！");

// Separates own rows from document rows in the same table; an empty number is never an own one.
// Changing and deleting depend on this test.
bool isOwnNumber(const InvoiceSideInfo& s, const QString& no) { return no.startsWith(fs(s.prefix), Qt::CaseInsensitive); }

// Returns the first refusal that applies, or an empty string when the row may be saved. It needs
// no database, so it can run before a transaction is opened.
QString ownRowRefusal(const OwnInvoice& e) {
    if (const QString range = MoneyRangeRefusal({e.amount}); !range.isEmpty()) return range;
    // Amounts count in millionths here: 0.0000004 becomes 0.4, rounds to 0 and is refused, while
    // -5 passes because own rows may be negative.
    if (std::llround(e.amount * 1e6) == 0) return QStringLiteral("开票金额不能为0！");
    if (e.handler.trimmed().isEmpty()) return QStringLiteral("经办人不能为空！");
    // An invoice always carries its number.
    if (e.invoiceNo.trimmed().isEmpty()) return kNoInvoiceNumber;
    return {};
}

}  // namespace

// The entries are filled by position, so their order must follow the fields of InvoiceSideInfo.
// They are static and live until the program ends, which lets callers keep the reference. Table
// and column names go into SQL as text and cannot be bound, so they must stay fixed literals.
const InvoiceSideInfo& InvoiceSideOf(InvoiceSide side) {
    static const InvoiceSideInfo purchase{"ghs",       "CP",       "jxc_ghsxx", "ghs_sn",
                                          "ghs_name",  "ghs_jm",   "ghs_forbid", 14,
                                          "进货发票审核", "进货发票", "请选择供货商！", "供货商：",
                                          {QStringLiteral("CJ")},    "只能登记采购单的发票信息！"};
    static const InvoiceSideInfo sales{"kh",        "XP",       "jxc_khxx",  "kh_sn",
                                       "kh_name",   "kh_jm",    "kh_forbid", 15,
                                       "销售发票审核", "销售发票", "请选择客户！", "客户：",
                                       {QStringLiteral("XS"), QStringLiteral("WX")}, "只能登记销售单的发票信息！"};
    return side == InvoiceSide::Purchase ? purchase : sales;
}

QString InvoicePartyName(InvoiceSide side, const QString& party) { return partyNameOf(InvoiceSideOf(side), party); }

bool MayAuditInvoices(InvoiceSide side) { return HasPermission(QStringLiteral("wlzk"), InvoiceSideOf(side).auditRight); }

QString InvoiceBalanceText(InvoiceSide side, const QString& party) {
    // Uses the same order as the opening rows, date and then id, so of two audited rows on one day
    // the higher id supplies the balance.
    return ScalarText(QStringLiteral("select fp_ljje from jxc_fpdjb where fp_ghskh=? and fp_type=? and "
                                     "coalesce(fp_check,0)<>0 order by fp_rq desc, id desc limit 1"),
                      {party, fs(InvoiceSideOf(side).type)});
}

QString NextOwnInvoiceNo(InvoiceSide side, const QString& date) {
    // A date that carries a time is cut to its first ten characters, the day, before the number is
    // formed.
    return NextDocNoForDate(QStringLiteral("jxc_fpdjb"), QStringLiteral("gl_djh"), fs(InvoiceSideOf(side).prefix),
                            date.left(10));
}

bool InvoiceRowOf(InvoiceSide side, qint64 id, InvoiceRow* out) {
    const InvoiceSideInfo& s = InvoiceSideOf(side);
    // Partner and handler names come from subqueries instead of joins, so a row is still found
    // when either has been removed. The fp_type condition keeps an id of the other register from
    // being returned.
    const Rows r = Sel(QStringLiteral("select f.*, (select p.%1 from %2 p where p.%3=f.fp_ghskh limit 1) pname, %4 uname "
                                      "from jxc_fpdjb f where f.id=? and f.fp_type=?")
                           .arg(fs(s.partyName), fs(s.partyTable), fs(s.partyCode), kHandlerName),
                       {id, fs(s.type)});
    // Leaves *out untouched, so the caller must not read it after false.
    if (r.empty()) return false;
    out->id = id;
    out->number = r.s(0, "gl_djh");
    out->date = r.s(0, "fp_rq");
    out->invoiceNo = r.s(0, "fp_no");
    out->note = r.s(0, "fp_note");
    out->party = r.s(0, "fp_ghskh");
    out->partyName = r.s(0, "pname");
    out->handlerName = r.s(0, "uname");
    out->due = r.d(0, "fp_yfje");
    out->invoiced = r.d(0, "fp_kpje");
    out->audited = r.i(0, "fp_check") != 0;
    return true;
}

// Saves an own row and audits it in the same step when DecideAuditAtSave says so. That decision is
// made once, up front, and then governs both the state columns of the insert and the walk after
// it.
OwnInvoiceSave AddOwnInvoice(InvoiceSide side, const OwnInvoice& e) {
    const InvoiceSideInfo& s = InvoiceSideOf(side);
    const AuditAtSave audit = DecideAuditAtSave(QStringLiteral("wlzk"), s.auditRight, fs(s.kindName));
    const QString d = e.date.left(10);
    const QString type = fs(s.type);
    // The argument ownRowRefusal(e) is evaluated before the call, so the input checks come ahead
    // of the partner check, which needs the database.
    return SaveWithAuditAtSave(ownRowRefusal(e), audit, [&] {
        const QString name = partyNameOf(s, e.party);
        // Existence is tested by code and not by the name read above, since a partner with a blank
        // name would otherwise look like a missing one.
        if (e.party.isEmpty() || Sel(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(fs(s.partyTable), fs(s.partyCode)),
                                     {e.party})
                                     .empty())
            FinanceRefuse(fs(s.noParty));
        // The balance comes back as text and Num turns it into a number. With 500 before the row
        // and an amount of 200, the insert stores 300 in fp_ljje.
        const double before = Num(GetInvoiceBalanceBefore(e.party, type, QStringLiteral("0"), d));
        // Taken inside the save and not from the editor: the number shown there is only a
        // forecast, and another save may have used it since.
        const QString no = NextOwnInvoiceNo(side, d);
        // The columns due and paid start at 0, so the row only lowers what is outstanding. Checker
        // and check date are filled only together with fp_check=1 and stay empty on a pending row.
        Exec(QStringLiteral("insert into jxc_fpdjb (gl_djh, fp_rq, fp_no, fp_yfje, fp_sfje, fp_kpje, fp_qcje, fp_ljje, "
                            "fp_flag, fp_type, fp_djlx, fp_djtxt, fp_note, fp_ghskh, fp_check, fp_checker, fp_chkrq, "
                            "fp_kprq, u_sn, a_name) values (?,?,?,0,0,?,0,?,1,?,?,?,?,?,?,?,?,'',?,?)"),
             {no, d, e.invoiceNo.trimmed(), e.amount, before - e.amount, type, fs(s.prefix), kOwnRowText,
              e.note.trimmed(), e.party, audit.audit ? 1 : 0, audit.audit ? CurrentOperatorName : QStringLiteral(""),
              audit.audit ? d : QStringLiteral(""), e.handler, CurrentOperatorName});
        WriteLog(QStringLiteral("增加开票，") + fs(s.logParty) + name + QStringLiteral("，金额：") + amountText(e.amount));
        // A pending row does not count in the balance, so a walk is needed only after an audit. It
        // has to follow the insert, or the new row would be missed.
        if (audit.audit) RecalcInvoiceBalances(e.party, type, d);
        return no;
    });
}

// Checks the input like a new row, then changes the row in place. The partner cannot be changed
// here, and since only a pending row can match the update, no balances are walked.
Outcome ModifyOwnInvoice(InvoiceSide side, qint64 id, const OwnInvoice& e) {
    const InvoiceSideInfo& s = InvoiceSideOf(side);
    const QString refusal = ownRowRefusal(e);
    if (!refusal.isEmpty()) return FinanceRefusal(refusal);
    return RunAtomically([&] {
        const Rows row = Sel(QStringLiteral("select gl_djh, fp_ghskh from jxc_fpdjb where id=? and fp_type=?"),
                             {id, fs(s.type)});
        const QString no = row.empty() ? QString() : row.s(0, "gl_djh");
        // A row that is gone, belongs to the other side or carries a document's number ends here;
        // for a missing row the message has an empty number.
        if (row.empty() || !isOwnNumber(s, no)) FinanceChanged(no);
        // The where clause repeats the pending test, so a row audited in the meantime matches
        // nothing and the count is 0 instead of 1.
        const int n = Exec(QStringLiteral("update jxc_fpdjb set a_name=?, u_sn=?, fp_kpje=?, fp_no=?, fp_note=?, fp_rq=? "
                                          "where id=? and coalesce(fp_check,0)=0"),
                           {CurrentOperatorName, e.handler, e.amount, e.invoiceNo.trimmed(), e.note.trimmed(),
                            e.date.left(10), id});
        if (n != 1) FinanceChanged(no);
        WriteLog(QStringLiteral("修改开票，") + fs(s.logParty) + partyNameOf(s, row.s(0, "fp_ghskh")) +
                 QStringLiteral("，金额：") + amountText(e.amount));
    });
}

Outcome DeleteOwnInvoice(InvoiceSide side, qint64 id) {
    const InvoiceSideInfo& s = InvoiceSideOf(side);
    return RunAtomically([&] {
        const Rows row = Sel(QStringLiteral("select gl_djh, fp_ghskh, fp_rq, coalesce(fp_check,0) chk from jxc_fpdjb "
                                            "where id=? and fp_type=?"),
                             {id, fs(s.type)});
        const QString no = row.empty() ? QString() : row.s(0, "gl_djh");
        // The state is tested on the row just read, in the same transaction, which is why the
        // delete below can go by id alone.
        if (row.empty() || !isOwnNumber(s, no) || row.i(0, "chk") != 0) FinanceChanged(no);
        Exec(QStringLiteral("delete from jxc_fpdjb where id=?"), {id});
        // Partner and date come from the row read before the delete; afterwards they could no
        // longer be looked up.
        RecalcInvoiceBalances(row.s(0, "fp_ghskh"), fs(s.type), row.s(0, "fp_rq"));
    });
}

// Claims the whole list or nothing. The rows are read while still pending, compared with the
// requested ids, marked as audited, and then each partner is walked once.
Outcome AuditInvoiceRows(InvoiceSide side, const QVector<qint64>& ids) {
    const InvoiceSideInfo& s = InvoiceSideOf(side);
    if (!MayAuditInvoices(side)) return NoRightRefusal(fs(s.auditWhat));
    // An empty list counts as done and opens no transaction, though the audit right is still
    // required first.
    if (ids.isEmpty()) return Outcome::done();
    const QString json = idsJson(ids);
    const QString type = fs(s.type);
    return RunAtomically([&] {
        const QString where = QStringLiteral("id in (select value from json_each(?)) and fp_type=? and coalesce(fp_check,0)=0");
        const Rows rows = Sel(QStringLiteral("select id, gl_djh, fp_ghskh, fp_rq from jxc_fpdjb where ") + where, {json, type});
        // Compared with the distinct ids, because the query returns a row once however often its
        // id is listed: ids 7, 7, 9 expect two rows. Fewer rows mean that at least one is gone,
        // already audited or of the other side.
        if (rows.size() != QSet<qint64>(ids.cbegin(), ids.cend()).size()) {
            // Name the first row that another operator took.
            QSet<qint64> found;
            for (int i = 0; i < rows.size(); ++i) found.insert(rows.i(i, "id"));
            QString no;
            for (qint64 id : ids)
                if (!found.contains(id)) {
                    // Looks up the number without the state condition, so a row that was merely
                    // audited can still be named; a deleted one gives no number.
                    no = ScalarText(QStringLiteral("select gl_djh from jxc_fpdjb where id=?"), {id});
                    break;
                }
            FinanceChanged(no);
        }
        // After this update the same condition matches nothing, so the walk below has to work from
        // the rows read earlier.
        Exec(QStringLiteral("update jxc_fpdjb set fp_check=1, fp_checker=?, fp_chkrq=? where ") + where,
             {CurrentOperatorName, Today(), json, type});
        // Keeps the earliest date per partner. Rows of one partner from the 2nd and the 5th of a
        // month lead to a single walk from the 2nd, which covers both; the text comparison relies
        // on dates written year first.
        QMap<QString, QString> from;
        for (int i = 0; i < rows.size(); ++i) {
            const QString party = rows.s(i, "fp_ghskh");
            const QString d = rows.s(i, "fp_rq");
            if (!from.contains(party) || d < from.value(party)) from[party] = d;
        }
        for (auto it = from.cbegin(); it != from.cend(); ++it) RecalcInvoiceBalances(it.key(), type, it.value());
    });
}

// Reverses an audit: the row goes back to pending with checker and check date cleared, and can
// then be audited again.
Outcome ExcludeInvoiceRow(InvoiceSide side, qint64 id, const QString& listedNo) {
    const InvoiceSideInfo& s = InvoiceSideOf(side);
    if (listedNo.trimmed().isEmpty()) return FinanceRefusal(QStringLiteral("单据号为空不能排除！"));
    if (!MayAuditInvoices(side)) return NoRightRefusal(fs(s.auditWhat));
    return RunAtomically([&] {
        // Matching the number as well as the id makes sure that the row is still the one the
        // operator saw in the list.
        const Rows row = Sel(QStringLiteral("select fp_ghskh, fp_rq from jxc_fpdjb where id=? and gl_djh=? and fp_type=? "
                                            "and coalesce(fp_check,0)<>0"),
                             {id, listedNo, fs(s.type)});
        if (row.empty()) FinanceChanged(listedNo);
        Exec(QStringLiteral("update jxc_fpdjb set fp_check=0, fp_checker='', fp_chkrq='' where id=?"), {id});
        // The walk starts at the date of the excluded row, because the balances from there on
        // included it.
        RecalcInvoiceBalances(row.s(0, "fp_ghskh"), fs(s.type), row.s(0, "fp_rq"));
    });
}

// Compares without regard to case, so "xs" passes on the sales side like "XS". An empty number
// matches no prefix and is refused.
QString RegistrationRefusal(InvoiceSide side, const QString& listedNo) {
    const InvoiceSideInfo& s = InvoiceSideOf(side);
    for (const QString& p : s.registerPrefixes)
        if (listedNo.startsWith(p, Qt::CaseInsensitive)) return {};
    return fs(s.registerRefusal);
}

// Overwrites the invoiced amount of an audited row instead of adding to it: registering 300 and
// later 200 on the same row leaves 200. The input checks run before the transaction, and the first
// one that fails decides the message.
Outcome RegisterInvoice(InvoiceSide side, qint64 id, const QString& listedNo, const InvoiceRegistration& r) {
    const InvoiceSideInfo& s = InvoiceSideOf(side);
    if (const QString range = MoneyRangeRefusal({r.amount}); !range.isEmpty()) return FinanceRefusal(range);
    const QString refusal = RegistrationRefusal(side, listedNo);
    if (!refusal.isEmpty()) return FinanceRefusal(refusal);
    // Rounded to millionths first, so a tiny negative remainder such as -0.0000004 counts as 0 and
    // is not refused.
    if (std::llround(r.amount * 1e6) < 0) return FinanceRefusal(QStringLiteral("开票金额不能为负数！"));
    if (r.handler.trimmed().isEmpty()) return FinanceRefusal(QStringLiteral("经办人不能为空！"));
    // An invoice registered with an amount carries its number; an amount of
    // 0 clears the registration and needs none.
    if (std::llround(r.amount * 1e6) != 0 && r.invoiceNo.trimmed().isEmpty()) return FinanceRefusal(kNoInvoiceNumber);
    return RunAtomically([&] {
        const Rows row = Sel(QStringLiteral("select fp_ghskh, fp_rq from jxc_fpdjb where id=? and gl_djh=? and fp_type=? "
                                            "and coalesce(fp_check,0)<>0"),
                             {id, listedNo, fs(s.type)});
        if (row.empty()) FinanceChanged(listedNo);
        // The invoice date goes to fp_kprq and fp_rq stays as it is. The row therefore keeps its
        // place in the chain, and the walk below starts from fp_rq, not from the invoice date.
        Exec(QStringLiteral("update jxc_fpdjb set a_name=?, u_sn=?, fp_kpje=?, fp_no=?, fp_note=?, fp_kprq=? where id=?"),
             {CurrentOperatorName, r.handler, r.amount, r.invoiceNo.trimmed(), r.note.trimmed(), r.date.left(10), id});
        RecalcInvoiceBalances(row.s(0, "fp_ghskh"), fs(s.type), row.s(0, "fp_rq"));
        WriteLog(QStringLiteral("发票登记，") + fs(s.logParty) + partyNameOf(s, row.s(0, "fp_ghskh")) +
                 QStringLiteral("，金额：") + amountText(r.amount));
    });
}

Outcome RecomputeInvoices(InvoiceSide side, const QString& party, const QString& fromDate) {
    const InvoiceSideInfo& s = InvoiceSideOf(side);
    const QString type = fs(s.type);
    return RunAtomically([&] {
        if (!party.isEmpty()) {
            // A named partner is walked directly, without a check that it exists or has rows.
            RecalcInvoiceBalances(party, type, fromDate);
            return;
        }
        // Every partner of the side, disabled ones too; a partner without
        // rows of the side has nothing to walk.
        const Rows parties = Sel(QStringLiteral("select p.%1 code from %2 p where exists (select 1 from jxc_fpdjb f "
                                                "where f.fp_type=? and f.fp_ghskh=p.%1) order by p.id")
                                     .arg(fs(s.partyCode), fs(s.partyTable)),
                                 {type});
        // The whole loop shares one transaction, so a failure at a later partner does not leave
        // only the earlier ones recomputed.
        for (int i = 0; i < parties.size(); ++i) RecalcInvoiceBalances(parties.s(i, "code"), type, fromDate);
    });
}

// ---------------------------------------------------------------- the lists

InvoiceStatement PendingInvoicesStatement(InvoiceSide side, const InvoiceCriteria& c) {
    const InvoiceSideInfo& s = InvoiceSideOf(side);
    InvoiceStatement st;
    // Type, start and end match the three placeholders of the base query; rowFilter appends the
    // partner and keyword values after them, as its text follows theirs.
    st.params = {fs(s.type), c.from, periodEnd(c)};
    // Rows of disabled or removed partners stay out; a row whose handler is
    // gone shows with an empty name.
    st.sql = QStringLiteral("select f.id, f.gl_djh, f.fp_rq, f.fp_no, f.fp_yfje, f.fp_kpje, f.fp_djtxt, f.fp_ghskh, "
                            "p.%1, %2 u_name, f.a_name, f.fp_note, f.fp_check, f.u_sn "
                            "from jxc_fpdjb f join %3 p on p.%4=f.fp_ghskh and coalesce(p.%5,0)=0 "
                            "where coalesce(f.fp_check,0)=0 and f.fp_type=? and f.fp_rq>=? and f.fp_rq<=?")
                 .arg(fs(s.partyName), kHandlerName, fs(s.partyTable), fs(s.partyCode), fs(s.partyForbid)) +
             rowFilter(c, st.params) + QStringLiteral(" order by f.id desc");
    return st;
}

InvoiceStatement PendingInvoiceSummaryStatement(InvoiceSide side, const InvoiceCriteria& c) {
    const InvoiceSideInfo& s = InvoiceSideOf(side);
    InvoiceStatement st;
    st.params = {fs(s.type), c.from, periodEnd(c)};
    // The name is looked up after grouping and not joined, so a partner that is disabled or gone
    // still shows its total. The name column serves twice, as the field read and as the heading of
    // the result.
    st.sql = QStringLiteral("select m.fp_ghskh, (select p.%1 from %2 p where p.%3=m.fp_ghskh limit 1) %1, m.yfje "
                            "from (select f.fp_ghskh, sum(coalesce(f.fp_yfje,0)) yfje from jxc_fpdjb f "
                            "where coalesce(f.fp_check,0)=0 and f.fp_type=? and f.fp_rq>=? and f.fp_rq<=?")
                 .arg(fs(s.partyName), fs(s.partyTable), fs(s.partyCode)) +
             rowFilter(c, st.params) + QStringLiteral(" group by f.fp_ghskh) m order by m.fp_ghskh");
    return st;
}

// Joins two selects by position, so both must keep the same 18 columns in the same order; a column
// added to one has to be added to the other.
InvoiceStatement InvoiceStatementDetail(InvoiceSide side, const InvoiceCriteria& c) {
    const InvoiceSideInfo& s = InvoiceSideOf(side);
    InvoiceStatement st;
    const QString type = fs(s.type);
    // The opening rows: the partner's latest audited row before the period.
    st.params = {c.from, type, c.from};
    // Turns the last audited row before the period into an opening line: its closing balance
    // fp_ljje appears as both opening and closing balance, and its own amounts are shown as 0. The
    // id is still that of the earlier row, while the number is blank.
    QString opening = QStringLiteral("select f.id, '' gl_djh, ? fp_rq, '' fp_no, f.fp_ljje fp_qcje, 0 fp_yfje, 0 fp_kpje, "
                                     "f.fp_ljje, '期初应开' fp_djtxt, '' fp_kprq, f.fp_ghskh, p.%1, %2 u_name, "
                                     "'' a_name, '' fp_note, '' fp_djlx, '' fp_checker, 0 sortkey "
                                     "from %3 p join jxc_fpdjb f on f.id=%4 where coalesce(p.%5,0)=0")
                          .arg(fs(s.partyName), kHandlerName, fs(s.partyTable), openingRowId(s), fs(s.partyForbid));
    // The opening select has its own partner condition because rowFilter works on the period's
    // rows only. A keyword thus narrows the movements but leaves the opening balance whole.
    if (!c.party.isEmpty()) {
        opening += QStringLiteral(" and p.%1=?").arg(fs(s.partyCode));
        st.params << c.party;
    }
    st.params << type << c.from << periodEnd(c);
    const QString moves = QStringLiteral("select f.id, f.gl_djh, f.fp_rq, f.fp_no, f.fp_qcje, f.fp_yfje, f.fp_kpje, "
                                         "f.fp_ljje, f.fp_djtxt, f.fp_kprq, f.fp_ghskh, p.%1, %2 u_name, f.a_name, "
                                         "f.fp_note, f.fp_djlx, f.fp_checker, 1 sortkey "
                                         "from jxc_fpdjb f join %3 p on p.%4=f.fp_ghskh and coalesce(p.%5,0)=0 "
                                         "where f.fp_type=? and coalesce(f.fp_check,0)<>0 and f.fp_rq>=? and f.fp_rq<=?")
                              .arg(fs(s.partyName), kHandlerName, fs(s.partyTable), fs(s.partyCode), fs(s.partyForbid)) +
                          rowFilter(c, st.params);
    // The opening row carries the first day of the period, so a movement dated that same day would
    // tie with it; sortkey 0 before 1 puts the opening first.
    st.sql = QStringLiteral("select * from (") + opening + QStringLiteral(" union all ") + moves +
             QStringLiteral(") order by fp_ghskh, fp_rq, sortkey, id");
    return st;
}

InvoiceStatement InvoiceStatementSummary(InvoiceSide side, const InvoiceCriteria& c) {
    const InvoiceSideInfo& s = InvoiceSideOf(side);
    InvoiceStatement st;
    const QString type = fs(s.type);
    st.params = {type, c.from, periodEnd(c)};
    // With an opening of 100, 300 due and 250 invoiced, wfje is 150. The left join keeps partners
    // without an earlier audited row, whose opening then counts as 0, but a partner without
    // matching rows in the period does not appear.
    st.sql = QStringLiteral("select m.fp_ghskh, p.%1, coalesce(o.fp_ljje,0) qcje, m.yfje, m.kpje, "
                            "coalesce(o.fp_ljje,0)+m.yfje-m.kpje wfje "
                            "from (select f.fp_ghskh, sum(coalesce(f.fp_yfje,0)) yfje, sum(coalesce(f.fp_kpje,0)) kpje "
                            "from jxc_fpdjb f where f.fp_type=? and coalesce(f.fp_check,0)<>0 and f.fp_rq>=? and f.fp_rq<=?")
                 .arg(fs(s.partyName)) +
             rowFilter(c, st.params) +
             QStringLiteral(" group by f.fp_ghskh) m join %1 p on p.%2=m.fp_ghskh and coalesce(p.%3,0)=0 "
                            "left join jxc_fpdjb o on o.id=%4 order by m.fp_ghskh")
                 .arg(fs(s.partyTable), fs(s.partyCode), fs(s.partyForbid), openingRowId(s));
    // The subquery of openingRowId stands in the last join, behind the filter's placeholders, so
    // its values must be appended after rowFilter has run.
    st.params << type << c.from;
    return st;
}

}  // namespace finance
