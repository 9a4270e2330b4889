/*
 * Keeps what customers owe and what is owed to suppliers: it saves, changes and deletes the
 * entries and the receipts or payments in jxc_ysyfk_dj, settles single trade documents and builds
 * the queries over the ledger jxc_ysyfk. Both sides run through the same code; SideInfo, textsOf
 * and settledTableOf supply the tables, columns and texts that differ. A receipt tied to a trade
 * document raises that document's received-back amount, and changing or deleting the receipt moves
 * it again. The ArApStatement builders run nothing: they return SQL with its values, which must
 * stand in the order of the placeholders.
 */
#include "services/finance/arap.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/core/moneyrange.h"
#include "services/core/sqlconditions.h"
#include "services/finance/auditatsave.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"

#include <cmath>

using namespace posting;

namespace finance {

namespace {

// The tables below hold their names and Chinese texts as UTF-8 char pointers; this turns them into
// QString for arg() and messages.
QString A(const char* s) { return QString::fromUtf8(s); }

bool isReceivable(ArApSide side) { return side == ArApSide::Receivable; }

// For use inside a RunAtomically body, where the throw ends the transaction with this outcome.
[[noreturn]] void arapRefuse(const QString& text) { throw Refused(Outcome::refused(text)); }

// The partners a list may show, as a condition on the partner table under
// `alias`: not forbidden, and under cs_shtc (not the administrator's role)
// only those of the operator's warehouses.
QString partyScope(const ArApSideInfo& s, const QString& alias, QVariantList& params) {
    // A forbid column that is null counts as not forbidden. The returned text may contain a
    // placeholder whose value is appended to params here, so a caller must join the text on before
    // it binds anything that comes later in the statement.
    QString sql = QStringLiteral("coalesce(%1.%2,0)=0").arg(alias, A(s.partyForbid));
    if (IsTrue(cs_shtc) && CurrentRoleCode != kAdminRoleCode) {
        // A partner with ck_sn '-1' belongs to no single warehouse and is shown to every operator.
        sql += QStringLiteral(" and (%1.ck_sn='-1' or %1.ck_sn in (select ck_sn from jxc_ckxx where instr(ck_asn, ?)>0))")
                   .arg(alias);
        params << CurrentOperatorCode;
    }
    return sql;
}

// A whole select, to be put in brackets where a table name would stand.
QString scopedParties(const ArApSideInfo& s, QVariantList& params) {
    return QStringLiteral("select * from %1 sp where ").arg(A(s.partyTable)) + partyScope(s, QStringLiteral("sp"), params);
}

// The texts of each side and kind.
struct DocTexts {
    const char* zeroAmount;
    const char* noParty;
    const char* kindText;   // k_djtxt
    const char* fixedWay;   // k_fkfs of entries
    const char* addLog;
    const char* modiLog;
    const char* what;       // in the notice without the audit right
};
// Entries fill fixedWay because k_fkfs holds a fixed word for them; receipts and payments leave it
// empty, as the chosen account's name goes into that column.
const DocTexts& textsOf(ArApSide side, ArApDocKind kind) {
    static const DocTexts ys{"应收款不能为0！", "请选择客户！", "增加应收款", "应收款", "增加应收款，客户：", "修改应收款，客户：", "应收款"};
    static const DocTexts yf{"应付款不能为0！", "请选择供货商！", "增加应付款", "应付款", "增加未审核应付款，供货商：",
                             "修改未审核应付款，供货商：", "应付款"};
    static const DocTexts sk{"收款不能为0！", "请选择客户！", "收款", "", "增加收款，客户：", "修改收款，客户：", "收款单"};
    static const DocTexts fk{"付款不能为0！", "请选择供货商！", "付款", "", "增加付款，供货商：", "修改付款，供货商：", "付款单"};
    if (kind == ArApDocKind::Entry) return isReceivable(side) ? ys : yf;
    return isReceivable(side) ? sk : fk;
}

// The position within the right key wlzk that lets the operator audit this kind of document; it
// decides whether a save is followed by the audit at once.
int auditRightOf(ArApSide side, ArApDocKind kind) {
    if (kind == ArApDocKind::Entry) return isReceivable(side) ? 7 : 9;
    return isReceivable(side) ? 8 : 10;
}

QString partyNameOf(const ArApSideInfo& s, const QString& party) {
    return ScalarText(QStringLiteral("select %1 from %2 where %3=? limit 1").arg(A(s.partyName), A(s.partyTable), A(s.partyKey)),
                      {party});
}

// Amounts are rounded to 2 decimals before this test, so the smallest one that counts is 0.01, far
// above the tolerance; the rest is floating point noise.
bool isZero(double v) { return std::abs(v) < 0.000001; }

// The received-back column of a settled document, by its number's prefix.
struct SettledTable {
    // Lets one statement serve four document tables: due is what the document comes to, paid what
    // was settled with it, and back what later receipts or payments added.
    const char* table;
    const char* key;
    const char* back;
    const char* note;
    const char* due;
    const char* paid;
    const char* off;  // "" for returns
    const char* account;
    const char* partyKey;
};
// The first two letters decide, in upper or lower case. A number with another prefix, or an empty
// one, gives nullptr, which callers must test unless sideSettles has already accepted the number.
const SettledTable* settledTableOf(const QString& docNo) {
    static const SettledTable xs{"jxc_lsxsd", "gl_djh", "ls_hkje", "ls_note", "ls_yfje", "ls_sfje", "ls_yhje", "ls_kmmc", "kh_sn"};
    static const SettledTable xt{"jxc_xsthd", "gl_djh", "th_hkje", "th_note", "th_yfje", "th_sfje", "", "th_kmmc", "kh_sn"};
    static const SettledTable cj{"jxc_jhd", "j_sn", "j_hkje", "j_note", "j_yfje", "j_sfje", "j_yhje", "j_kmmc", "ghs_sn"};
    static const SettledTable ct{"jxc_thd", "gl_djh", "th_hkje", "th_note", "th_yfje", "th_sfje", "", "th_kmmc", "ghs_sn"};
    const QString p = docNo.left(2).toUpper();
    if (p == QLatin1String("XS")) return &xs;
    if (p == QLatin1String("XT")) return &xt;
    if (p == QLatin1String("CJ")) return &cj;
    if (p == QLatin1String("CT")) return &ct;
    return nullptr;
}

// The document kinds each side settles.
bool sideSettles(ArApSide side, const QString& docNo) {
    // Narrower than settledTableOf, which knows the prefixes of both sides: a customer's receipt
    // cannot settle a purchase, nor a supplier's payment a sale.
    const QString p = docNo.left(2).toUpper();
    return isReceivable(side) ? (p == QLatin1String("XS") || p == QLatin1String("XT"))
                              : (p == QLatin1String("CJ") || p == QLatin1String("CT"));
}

// A code that is no longer in the register gets the same text as an empty one: the operator has to
// choose again.
void checkParty(const ArApSideInfo& s, const DocTexts& t, const QString& party) {
    if (party.trimmed().isEmpty()) arapRefuse(A(t.noParty));
    if (!Scalar(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(A(s.partyTable), A(s.partyKey)), {party}).isValid())
        arapRefuse(A(t.noParty));
}

void checkHandler(const QString& handler) {
    // "-1" is the value that means all handlers in the ledger criteria, so it names no person who
    // could handle a document.
    if (handler.trimmed().isEmpty() || handler == QLatin1String("-1")) arapRefuse(QStringLiteral("经办人不能为空！"));
}

void checkAccount(ArApSide side, const QString& account) {
    const QString what = isReceivable(side) ? QStringLiteral("收款账户") : QStringLiteral("付款账户");
    if (account.trimmed().isEmpty()) arapRefuse(QStringLiteral("请选择") + what + QStringLiteral("！"));
    // Looked up by name, as documents store the account's name. An account renamed or deleted
    // while the dialog was open is refused here.
    if (!Scalar(QStringLiteral("select 1 from jxc_yhzh where yh_name=? limit 1"), {account}).isValid())
        arapRefuse(what + QStringLiteral("“") + account + QStringLiteral("”不存在，请重新选择！"));
}

QString changedText(const QString& no) {
    return QStringLiteral("单据：") + no + QStringLiteral("，已被其他操作员审核或删除，本次操作未执行！");
}

// A receipt or payment takes a date other than the one it keeps (a new one:
// today) only with the right to change their dates (wlzk 11).
void checkMoneyDate(const QString& date, const QString& kept) {
    // Only the day counts: a kept "2024-03-05 10:20:00" and an entered "2024-03-05" are the same
    // date and need no right.
    if (date.left(10) != kept.left(10) && !HasPermission(QStringLiteral("wlzk"), 11))
        arapRefuse(QStringLiteral("您没有修改收付款日期的权限！"));
}

// Moves the received-back amount of the document a receipt or payment
// settled (its gl_djh2) by `by`: a changed receipt moves it by the change.
void moveSettledDocument(const QString& settled, double by) {
    // A receipt that settles no document has an empty gl_djh2, for which settledTableOf gives
    // nullptr, so nothing is moved.
    const SettledTable* st = settledTableOf(settled);
    if (!st || isZero(by)) return;
    Exec(QStringLiteral("update %1 set %2=coalesce(%2,0)+? where %3=?").arg(A(st->table), A(st->back), A(st->key)),
         {by, settled});
}

}  // namespace

// The first value is what k_type holds in the documents and the ledger; the last two are the
// number prefixes of entries and of receipts or payments.
const ArApSideInfo& SideInfo(ArApSide side) {
    static const ArApSideInfo kh{"kh", "jxc_khxx", "kh_sn", "kh_name", "kh_forbid", "YS", "SK"};
    static const ArApSideInfo ghs{"ghs", "jxc_ghsxx", "ghs_sn", "ghs_name", "ghs_forbid", "YF", "FK"};
    return isReceivable(side) ? kh : ghs;
}

// The prefix opens the document number and is also stored as k_djlx, by which the queries here
// tell the kinds apart.
QString ArApPrefix(ArApSide side, ArApDocKind kind) {
    const ArApSideInfo& s = SideInfo(side);
    return A(kind == ArApDocKind::Entry ? s.entryPrefix : s.moneyPrefix);
}

QString ArApPartyName(ArApSide side, const QString& code) { return partyNameOf(SideInfo(side), code); }

// ------------------------------------------------------------ documents

ArApSaveResult SaveArApDocument(ArApSide side, ArApDocKind kind, const ArApDocInput& in) {
    // One routine for four kinds of document, new or changed. An id of 0 inserts, and the audit
    // may follow in the same transaction; another id updates a document that must still be pending
    // and is not audited here.
    const ArApSideInfo& s = SideInfo(side);
    const DocTexts& t = textsOf(side, kind);
    const bool money = kind == ArApDocKind::Money;
    const QString prefix = ArApPrefix(side, kind);
    ArApSaveResult r;
    r.outcome = money::CheckAmounts({in.amount, in.roundOff});
    if (!r.outcome.ok()) return r;
    const AuditAtSave atSave = DecideAuditAtSave(QStringLiteral("wlzk"), auditRightOf(side, kind), A(t.what));
    // Rounded before the zero test, so 0.004 is refused as 0 instead of being stored as an empty
    // document.
    const double amount = RoundToDecimals(in.amount, 2), roundOff = RoundToDecimals(in.roundOff, 2);
    const QString note = in.note.trimmed().left(200);
    r.outcome = RunAtomically([&] {
        if (isZero(amount)) arapRefuse(A(t.zeroAmount));
        RequireDocumentDate(in.date);
        checkHandler(in.handler);
        checkParty(s, t, in.party);
        if (money) checkAccount(side, in.account);
        const QString name = partyNameOf(s, in.party);
        const QString log = QStringLiteral("，金额：") + NumText(amount);
        if (in.id == 0) {
            const QString date = in.date.left(10);
            // A new document keeps no earlier date, so today is what its date is measured against.
            if (money) checkMoneyDate(date, Today());
            // Numbered for the document's own date, inside the transaction that inserts it, so
            // that two saves at once do not share a number.
            r.number = NextDocNoForDate(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), prefix, date);
            // An entry puts its amount in k_yfje with k_flag 1; a receipt or payment uses k_sfje,
            // with the rounding in k_mlje and k_flag -1. The document starts pending (k_check 0)
            // and with an empty gl_djh2, as it settles no particular document.
            Exec(QStringLiteral("insert into jxc_ysyfk_dj (gl_djh, k_rq, k_fkfs, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, "
                                "k_mlje, k_flag, k_type, k_djlx, k_djtxt, gl_djh2, k_note, k_check, k_checker, k_chkrq, "
                                "u_sn, a_name, k_ghskh) values (?,?,?,?,?,0,0,0,?,?,?,?,?,'',?,0,'','',?,?,?)"),
                 {r.number, date, money ? in.account : A(t.fixedWay), money ? 0.0 : amount, money ? amount : 0.0,
                  money ? roundOff : 0.0, money ? -1 : 1, A(s.type), prefix, A(t.kindText), note, in.handler,
                  CurrentOperatorName, in.party});
            // Read directly after the insert; another insert in between would replace it.
            r.id = LastInsertId();
            WriteLog(A(t.addLog) + name + log);
            if (atSave.audit) {
                // The status goes from 0 to 1 and the audit's postings follow in the transaction
                // of the insert. If either fails, the new document is not kept.
                FlipStatus(*DocTableOf(prefix), r.id, r.number, 0, 1);
                posting_steps::AuditArApDocument(r.id);
                r.audited = true;
            }
            // Ends the transaction body, not the function: the notice is still set after it.
            return;
        }
        r.id = in.id;
        // The pending document as it stands, read inside the transaction.
        const Rows was = Sel(QStringLiteral("select gl_djh, k_rq, coalesce(k_sfje,0)+coalesce(k_mlje,0) settles, gl_djh2 "
                                            "from jxc_ysyfk_dj where id=? and k_djlx=? "
                                            "and coalesce(k_check,0)=0"),
                             {in.id, prefix});
        // Without the pending condition, so the message can name a document that was audited
        // meanwhile.
        r.number = was.empty() ? ScalarText(QStringLiteral("select gl_djh from jxc_ysyfk_dj where id=?"), {in.id})
                               : was.s(0, "gl_djh");
        // Nothing was found because the document was audited, deleted or is of another kind; in
        // each case it is no longer the one on the operator's screen.
        if (was.empty()) throw Refused(Outcome::changed(changedText(r.number)));
        // An old document may keep its own date without the right, even though that is not today.
        if (money) checkMoneyDate(in.date, was.s(0, "k_rq"));
        // The partner, the number and the kind are not among the columns written: they stay as
        // first saved. The where clause repeats the pending condition, so an audited document is
        // not changed.
        const int n =
            money ? Exec(QStringLiteral("update jxc_ysyfk_dj set a_name=?, k_fkfs=?, u_sn=?, k_sfje=?, k_note=?, k_rq=?, "
                                        "k_mlje=? where id=? and k_djlx=? and coalesce(k_check,0)=0"),
                         {CurrentOperatorName, in.account, in.handler, amount, note, in.date.left(10), roundOff, in.id,
                          prefix})
                  : Exec(QStringLiteral("update jxc_ysyfk_dj set a_name=?, u_sn=?, k_yfje=?, k_note=?, k_rq=? "
                                        "where id=? and k_djlx=? and coalesce(k_check,0)=0"),
                         {CurrentOperatorName, in.handler, amount, note, in.date.left(10), in.id, prefix});
        if (n != 1) throw Refused(Outcome::changed(changedText(r.number)));
        // A receipt tied to a document: the document's received-back amount
        // follows the change of what the receipt settles, the amount and
        // what it rounds off (both leave the partner's balance).
        if (money) moveSettledDocument(was.s(0, "gl_djh2"), amount + roundOff - was.d(0, "settles"));
        WriteLog(A(t.modiLog) + name + log);
    });
    // The notice explains why a new document was not audited at once; a changed one was not going
    // to be.
    if (r.outcome.ok() && in.id == 0) r.notice = atSave.notice;
    return r;
}

// Removes a pending document and gives back what it had settled, in one transaction, so the trade
// document does not count a receipt that is gone.
Outcome DeleteArApDocument(qint64 id) {
    return RunAtomically([&] {
        const Rows d = Sel(QStringLiteral("select gl_djh, k_check, k_djlx, coalesce(k_sfje,0)+coalesce(k_mlje,0) settles, "
                                          "gl_djh2 from jxc_ysyfk_dj where id=?"),
                           {id});
        if (d.empty()) throw Refused(Outcome::changed(QStringLiteral("该单据已被其他操作员删除！")));
        // An audited document is a plain refusal, whereas one that has vanished is reported as
        // changed by someone else.
        if (d.i(0, "k_check") != 0) arapRefuse(QStringLiteral("该单据已审核，不能删除！"));
        if (Exec(QStringLiteral("delete from jxc_ysyfk_dj where id=? and coalesce(k_check,0)=0"), {id}) != 1)
            throw Refused(Outcome::changed(changedText(d.s(0, "gl_djh"))));
        const QString settled = d.s(0, "gl_djh2");
        const QString kind = d.s(0, "k_djlx").toUpper();
        // Entries settle nothing, and a receipt without gl_djh2 is tied to no document: for them
        // the delete is all there is to do.
        if (settled.isEmpty() || (kind != QLatin1String("SK") && kind != QLatin1String("FK"))) return;
        // The amount taken off depends on the sign of what is there. 100 received back less a
        // receipt of 30 leaves 70, and 20 less 30 stops at 0. For a return holding -50, deleting
        // one of -30 leaves -20.
        const SettledTable* st = settledTableOf(settled);
        if (!st) return;
        // What the receipt raised comes off again, towards 0 and not past it.
        Exec(QStringLiteral("update %1 set %2 = case when coalesce(%2,0)>=0 then max(0, coalesce(%2,0)-?) "
                            "else min(0, coalesce(%2,0)-?) end where %3=?")
                 .arg(A(st->table), A(st->back), A(st->key)),
             {d.d(0, "settles"), d.d(0, "settles"), settled});
    });
}

// The partner's values are collected apart because the partner subquery stands in the join, ahead
// of the conditions on the document, so they must come first in the parameters. The inner join
// drops documents whose partner the source does not contain, while a missing handler leaves the
// name empty.
ArApStatement ArApDocumentList(ArApSide side, ArApDocKind kind, const ArApListCriteria& c) {
    const ArApSideInfo& s = SideInfo(side);
    ArApStatement st;
    QVariantList partyParams;
    // Under cs_shtc only the operator's partners; otherwise every partner, forbidden ones too.
    const QString parties = (IsTrue(cs_shtc) && CurrentRoleCode != kAdminRoleCode) ? QStringLiteral("(") + scopedParties(s, partyParams) + QStringLiteral(")")
                                                                                  : A(s.partyTable);
    st.sql = QStringLiteral("select d.id, d.gl_djh, d.k_rq, p.%1, d.k_yfje, d.k_sfje, d.k_mlje, d.k_fkfs, d.k_check, "
                            "u.u_name, d.a_name, d.k_note, d.k_ghskh, d.u_sn, d.gl_djh2, d.k_djtxt from jxc_ysyfk_dj d "
                            "join %2 p on p.%3=d.k_ghskh left join jxc_user u on u.u_sn=d.u_sn "
                            "where d.k_djlx=? and d.k_rq>=? and d.k_rq<=?")
                 .arg(A(s.partyName), parties, A(s.partyKey));
    st.params = partyParams;
    // The end day is extended to its last second, so rows that carry a time of day are still
    // inside the range.
    st.params << ArApPrefix(side, kind) << c.from << c.to + QStringLiteral(" 23:59:59");
    if (!c.party.trimmed().isEmpty()) {
        st.sql += QStringLiteral(" and d.k_ghskh=?");
        st.params << c.party;
    }
    // ContainsAny appends its values to st.params, so it must be called after the partner's value
    // has been bound and its text joined on next.
    const QString kw = stock::ContainsAny({QStringLiteral("d.gl_djh"), QStringLiteral("d.k_note")}, c.keyword, st.params);
    if (!kw.isEmpty()) st.sql += QStringLiteral(" and ") + kw;
    st.sql += QStringLiteral(" order by d.id desc");
    return st;
}

// Left joins on both names: the voucher row is found even when its partner or handler is no longer
// in the register.
ArApStatement ArApVoucherRow(ArApSide side, qint64 id) {
    const ArApSideInfo& s = SideInfo(side);
    return {QStringLiteral("select d.*, u.u_name, p.%1 from jxc_ysyfk_dj d left join jxc_user u on u.u_sn=d.u_sn "
                           "left join %2 p on p.%3=d.k_ghskh where d.id=?")
                .arg(A(s.partyName), A(s.partyTable), A(s.partyKey)),
            {id}};
}

// The balance to print on a voucher. A pending entry is not in the ledger balance yet, so its
// amount is added: a balance of 500 and a pending entry of 200 give 700. Once audited, the balance
// is taken as it is. A missing document gives "0".
QString ArApVoucherBalance(qint64 id) {
    const Rows d = Sel(QStringLiteral("select k_ghskh, k_type, k_djlx, k_check, k_yfje from jxc_ysyfk_dj where id=?"), {id});
    if (d.empty()) return QStringLiteral("0");
    double b = Num(GetArApBalance(d.s(0, "k_ghskh"), d.s(0, "k_type")));
    const QString kind = d.s(0, "k_djlx").toUpper();
    if ((kind == QLatin1String("YS") || kind == QLatin1String("YF")) && d.i(0, "k_check") == 0) b += d.d(0, "k_yfje");
    return NumText(RoundToDecimals(b, AmountDec()));
}

// ------------------------------------------------------ settling a document

SettleDocumentInfo ReadSettleDocument(ArApSide side, const QString& docNo) {
    // Number and kind are filled in even when no document is found; found tells whether the rest
    // was read.
    SettleDocumentInfo info;
    info.number = docNo;
    info.kind = docNo.left(2).toUpper();
    const ArApSideInfo& s = SideInfo(side);
    // Each side reads its own kinds; any other number reads the side's main document.
    const SettledTable* st =
        settledTableOf(sideSettles(side, docNo) ? docNo : (isReceivable(side) ? QStringLiteral("XS") : QStringLiteral("CJ")));
    // A single arg() call takes at most nine strings, so %10 and %11 are filled by a second one.
    const Rows r = Sel(QStringLiteral("select h.%1 party, p.%2 pname, u.u_name, h.%3 acc, h.%4 due, h.%5 paid, h.%6 back, "
                                      "h.%7 note from %8 h left join %9 p on p.%10=h.%1 left join jxc_user u on u.u_sn=h.u_sn "
                                      "where h.%11=? order by h.id limit 1")
                           .arg(A(st->partyKey), A(s.partyName), A(st->account), A(st->due), A(st->paid), A(st->back),
                                A(st->note), A(st->table), A(s.partyTable))
                           .arg(A(s.partyKey), A(st->key)),
                       {docNo});
    if (r.empty()) return info;
    info.found = true;
    info.party = r.s(0, "party");
    info.partyName = r.s(0, "pname");
    info.handlerName = r.s(0, "u_name");
    info.account = r.s(0, "acc");
    info.due = r.d(0, "due");
    info.paid = r.d(0, "paid");
    info.back = r.d(0, "back");
    info.note = r.s(0, "note");
    return info;
}

// Settles a sale, purchase or return in one of two ways. Normally it writes a receipt or payment
// tied to the document and raises the received-back amount; with clearOnly it raises that amount
// alone and leaves no receipt. Both add a line to the document's note.
SettleResult SettleDocument(ArApSide side, const SettleInput& in) {
    SettleResult r;
    // owedSeen is optional; when it is not given, 0 takes its place in the range test.
    r.outcome = money::CheckAmounts({in.amount, in.owedSeen.value_or(0)});
    if (!r.outcome.ok()) return r;
    const ArApSideInfo& s = SideInfo(side);
    const bool rec = isReceivable(side);
    const QString prefix = ArApPrefix(side, ArApDocKind::Money);
    const AuditAtSave atSave = DecideAuditAtSave(QStringLiteral("wlzk"), auditRightOf(side, ArApDocKind::Money),
                                                 rec ? QStringLiteral("收款单") : QStringLiteral("付款单"));
    const double amount = RoundToDecimals(in.amount, 2);
    const QString date = in.date.left(10);
    // Cut to 64 characters, since it becomes part of the longer receipt note and of the line added
    // to the document's note.
    const QString note = SanitizeInput(in.note.trimmed()).left(64);
    r.outcome = RunAtomically([&] {
        if (isZero(amount)) arapRefuse(rec ? QStringLiteral("收款不能为0！") : QStringLiteral("付款不能为0！"));
        checkHandler(in.handler);
        // Clearing moves no money, so it needs no account.
        if (!in.clearOnly) checkAccount(side, in.account);
        checkMoneyDate(date, Today());
        // Also guards the next line: a number accepted here has an entry in settledTableOf, so st
        // is not null.
        if (!sideSettles(side, in.docNo)) arapRefuse(QStringLiteral("单据：") + in.docNo + QStringLiteral("，不能在此结算！"));
        const SettledTable* st = settledTableOf(in.docNo);
        const Rows doc = Sel(QStringLiteral("select id, %1 party, coalesce(%2,0)-coalesce(%3,0)-coalesce(%4,0) owed "
                                            "from %5 where %6=? order by id limit 1")
                                 .arg(A(st->partyKey), A(st->due), A(st->paid), A(st->back), A(st->table), A(st->key)),
                             {in.docNo});
        if (doc.empty())
            throw Refused(Outcome::changed(QStringLiteral("单据：") + in.docNo + QStringLiteral("，已不存在，本次操作未执行！")));
        // What is still owed, read again here: another operator may have
        // settled the document since the dialog showed its figure.
        const double owed = doc.d(0, "owed");
        // A caller that passes no owedSeen skips this comparison. If the dialog showed 500 and 200
        // was settled meanwhile, the 300 read here stops the settlement and is named in the
        // message.
        if (in.owedSeen && std::abs(owed - *in.owedSeen) >= 0.000001) {
            // Set on the result outside the body, so it survives the throw and tells the caller
            // which change happened.
            r.owedChanged = true;
            throw Refused(Outcome::changed(QStringLiteral("单据：") + in.docNo +
                                           (rec ? QStringLiteral("，未收金额已变为：") : QStringLiteral("，未付金额已变为：")) +
                                           NumText(RoundToDecimals(owed, AmountDec())) +
                                           QStringLiteral("，本次操作未执行！")));
        }
        // The partner is taken from the document itself, so the receipt is booked to the one who
        // owes it.
        const QString party = doc.s(0, "party");
        // Both branches fill this line, and the last statement appends it. The note is cut at 200
        // characters counted from its beginning, so earlier text is kept first.
        QString line;
        if (!in.clearOnly) {
            r.receiptNo = NextDocNoForDate(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), prefix, date);
            const QString docWord = rec ? QStringLiteral("】收款 ") : QStringLiteral("】付款 ");
            // gl_djh2 receives the document's number. SaveArApDocument and DeleteArApDocument rely
            // on it to move the received-back amount when this receipt is changed or deleted.
            Exec(QStringLiteral("insert into jxc_ysyfk_dj (gl_djh, k_rq, k_fkfs, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, "
                                "k_mlje, k_flag, k_type, k_djlx, k_djtxt, gl_djh2, k_note, k_check, k_checker, k_chkrq, "
                                "u_sn, a_name, k_ghskh) values (?,?,?,0,?,0,0,0,0,-1,?,?,?,?,?,0,'','',?,?,?)"),
                 {r.receiptNo, date, in.account, amount, A(s.type), prefix,
                  rec ? QStringLiteral("单据收款") : QStringLiteral("单据付款"), in.docNo,
                  QStringLiteral("单据【") + in.docNo + docWord + note, in.handler, CurrentOperatorName, party});
            const qint64 id = LastInsertId();
            WriteLog((rec ? QStringLiteral("增加收款，客户：") : QStringLiteral("增加付款，供货商：")) + partyNameOf(s, party) +
                     QStringLiteral("，金额：") + NumText(amount));
            // As in SaveArApDocument, the audit shares the transaction, so the receipt, its
            // postings and the document's new amount stand or fall together.
            if (atSave.audit) {
                FlipStatus(*DocTableOf(prefix), id, r.receiptNo, 0, 1);
                posting_steps::AuditArApDocument(id);
                r.audited = true;
            }
            line = (rec ? QStringLiteral("  收款:") : QStringLiteral("  付款:")) + r.receiptNo + QStringLiteral("金额:") +
                   NumText(amount) + (rec ? QStringLiteral("，收款日期：") : QStringLiteral("，付款日期：")) + date +
                   QStringLiteral(" ") + note;
        } else {
            line = QStringLiteral("  单据清款:") + NumText(amount) + QStringLiteral("，清款日期：") + date + QStringLiteral(" ") + note;
        }
        // Raised by the amount and the line appended in the statement itself.
        Exec(QStringLiteral("update %1 set %2=coalesce(%2,0)+?, %3=substr(coalesce(%3,'')||?, 1, 200) where id=?")
                 .arg(A(st->table), A(st->back), A(st->note)),
             {amount, line, doc.v(0, "id")});
    });
    // Clearing writes no receipt, so there is no missing audit to explain.
    if (r.outcome.ok() && !in.clearOnly) r.notice = atSave.notice;
    return r;
}

// Tells whether the selected ledger row can be settled; an empty text means yes. The view is
// tested first, then the kind of document, and last whether something is still open.
QString LedgerSettleRefusal(ArApSide side, bool summaryShown, const QString& docNo, double rowDue, double rowPaid) {
    const bool rec = isReceivable(side);
    if (summaryShown) return rec ? QStringLiteral("收款只能在“明细表”进行！") : QStringLiteral("付款只能在“明细表”进行！");
    if (!sideSettles(side, docNo))
        return rec ? QStringLiteral("只能对销售单或退货单进行收款！") : QStringLiteral("只能对采购单或采购退货单进行付款！");
    const QString settled = rec ? QStringLiteral("该单据不欠款，不需要收款！") : QStringLiteral("该单据不欠款，不需要付款！");
    const SettledTable* st = settledTableOf(docNo);
    // Returns have no discount column, shown by the empty name, so a literal 0 takes its place in
    // the subtraction.
    const bool isReturn = QString::fromUtf8(st->off).isEmpty();
    const QString off = isReturn ? QStringLiteral("0") : QStringLiteral("coalesce(%1,0)").arg(A(st->off));
    // What is open now, from the document itself. The row's figures may be older than a receipt
    // entered since.
    const double open = ScalarNum(QStringLiteral("select coalesce(%1,0)-coalesce(%2,0)-%3-coalesce(%4,0) from %5 where %6=? "
                                                 "order by id limit 1")
                                      .arg(A(st->due), A(st->paid), off, A(st->back), A(st->table), A(st->key)),
                                  {docNo});
    // Sales and purchases are open while the figure is above 0, returns while it is below 0. A
    // return with -200 due and -50 paid leaves -150 and can be settled; once its open figure
    // reaches 0 it is refused.
    if (!isReturn) {
        if (rowPaid >= rowDue || open <= 0) return settled;
    } else {
        if (rowPaid <= rowDue || open >= 0) return settled;
    }
    return {};
}

// ------------------------------------------------------------ the ledgers

ArApStatement LedgerDetail(ArApSide side, const LedgerCriteria& c) {
    // Builds the detail list and the queries for its count and sums from two pieces, openings and
    // movements. Each piece appends its values while it builds its text, so the order of calls is
    // the order of the placeholders.
    const ArApSideInfo& s = SideInfo(side);
    const bool rec = isReceivable(side);
    const QString opening = rec ? QStringLiteral("期初应收") : QStringLiteral("期初应付");
    const QString pn = A(s.partyName), pk = A(s.partyKey), type = A(s.type);
    // Used in the column lists of both parts, as the two halves of a union need the same number of
    // columns.
    const QString extra = rec ? QStringLiteral(", p.kh_tele, p.kh_address") : QString();
    const QString d2 = c.to + QStringLiteral(" 23:59:59");
    const bool allHandlers = c.handler == QLatin1String("-1") || c.handler.isEmpty();
    // The partner p read first, in code order (its index), and its rows of
    // the side by the ledger's index of partner and date: both parts come
    // in the list's order, so the first page is read without sorting the
    // rest. `shown` are the columns the list shows, `counted` those its
    // count and sums read.
    auto openings = [&](const QString& shown, QVariantList& params, const QString& half) {
        // The partner's last ledger row before the start date, the higher id winning within one
        // date; its running balance is the opening amount. If the last rows before the start are
        // id 7 with 250 and id 9 with 400 on the same date, 400 is taken. A partner without an
        // earlier row gets no opening line.
        QString o = QStringLiteral("select %1 from %2 p join jxc_ysyfk l on l.id=(select x.id from jxc_ysyfk x "
                                   "where x.k_ghskh=p.%3 and x.k_type=? and x.k_rq<? order by x.k_rq desc, x.id desc "
                                   "limit 1) where ")
                        .arg(shown, A(s.partyTable), pk);
        params << type << c.from;
        o += partyScope(s, QStringLiteral("p"), params);
        if (!c.party.isEmpty()) {
            o += QStringLiteral(" and p.%1=?").arg(pk);
            params << c.party;
        }
        // half is a comparison with its right side, joined directly to the partner's code; empty
        // means no restriction.
        if (!half.isEmpty()) o += QStringLiteral(" and p.%1").arg(pk) + half;
        if (c.hideZero) o += QStringLiteral(" and coalesce(l.k_ljje,0)<>0");
        return o;
    };
    auto movements = [&](const QString& shown, QVariantList& params, const QString& half) {
        // In SQLite a cross join fixes the order of reading: partners outside, their ledger rows
        // inside. An ordinary join would leave that choice to the planner.
        QString m = QStringLiteral("select %1 from %2 p cross join jxc_ysyfk l on l.k_ghskh=p.%3 where ")
                        .arg(shown, A(s.partyTable), pk);
        m += partyScope(s, QStringLiteral("p"), params);
        m += QStringLiteral(" and l.k_type=? and l.k_rq>=? and l.k_rq<=?");
        params << type << c.from << d2;
        if (!allHandlers) {
            m += QStringLiteral(" and l.u_sn=?");
            params << c.handler;
        }
        if (!c.party.isEmpty()) {
            m += QStringLiteral(" and p.%1=?").arg(pk);
            params << c.party;
        }
        if (!half.isEmpty()) m += QStringLiteral(" and p.%1").arg(pk) + half;
        // The keyword's values fall between those of the partner and of the zero test, matching
        // the place of the text in the statement.
        const QString kw = stock::ContainsAny({QStringLiteral("l.gl_djh"), QStringLiteral("l.k_note")}, c.keyword, params);
        if (!kw.isEmpty()) m += QStringLiteral(" and ") + kw;
        if (c.hideZero) {
            // Partners whose last row on or before the end carries a balance.
            m += QStringLiteral(" and coalesce((select x.k_ljje from jxc_ysyfk x where x.k_ghskh=p.%1 and x.k_type=? and "
                                "x.k_rq<=? order by x.k_rq desc, x.id desc limit 1),0)<>0")
                     .arg(pk);
            params << type << d2;
        }
        return m;
    };
    ArApStatement st;
    // The opening line is dated on the start day, and part 0 puts it ahead of movements (part 1)
    // of the same date. Its four placeholders are for that date and for the opening word used in
    // three columns.
    const QString openingShown =
        QStringLiteral("p.%1 k_ghskh, p.%2%3, '' gl_djh, ? k_rq, ? k_fkfs, ? k_djlx, ? k_djtxt, l.k_ljje k_qcje, "
                       "0 k_yfje, 0 k_sfje, 0 k_yhje, l.k_ljje k_ljje, '' u_sn, '' u_name, '' k_note, 0 part, l.id id")
            .arg(pk, pn, extra);
    const QString movementShown =
        QStringLiteral("p.%1 k_ghskh, p.%2%3, l.gl_djh, l.k_rq, l.k_fkfs, l.k_djlx, l.k_djtxt, l.k_qcje, l.k_yfje, "
                       "l.k_sfje, l.k_yhje, l.k_ljje, l.u_sn, coalesce((select u.u_name from jxc_user u where "
                       "u.u_sn=l.u_sn limit 1),'') u_name, l.k_note, 1 part, l.id id")
            .arg(pk, pn, extra);
    QStringList parts;
    // With one handler chosen the list holds that handler's movements alone: the opening balance
    // belongs to the partner as a whole.
    if (allHandlers) {
        // Bound before openings() runs, because the select list precedes the conditions that call
        // adds.
        st.params << c.from << opening << opening << opening;
        parts << openings(openingShown, st.params, {});
    }
    parts << movements(movementShown, st.params, {});
    // An ordered union inside brackets is read by merging its ordered parts.
    st.sql = QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) +
             QStringLiteral(" order by k_ghskh, k_rq, part, id)");

    // The count and the footer's sums: openings, and the movements of the
    // partners before the middle code and of the rest, read side by side
    // (both halves find the middle code in the snapshot they share).
    const QString openingCounted = QStringLiteral("p.%1 k_ghskh, l.k_ljje k_qcje, 0 k_yfje, 0 k_sfje").arg(pk);
    // Fewer columns than the list but the same conditions, so the count and sums cover the same
    // rows.
    const QString movementCounted = QStringLiteral("p.%1 k_ghskh, l.k_qcje, l.k_yfje, l.k_sfje").arg(pk);
    QStringList counted;
    if (allHandlers) counted << openings(openingCounted, st.countParams, {});
    counted << movements(movementCounted, st.countParams, {});
    st.countSql = counted.join(QStringLiteral(" union all "));
    // countParts holds the rows of countSql again, cut into separate statements that do not
    // overlap; adding up their results gives the whole.
    if (allHandlers) {
        QVariantList p;
        const QString sql = openings(openingCounted, p, {});
        st.countParts.push_back({sql, p});
    }
    if (c.party.isEmpty()) {
        // The division is between integers: with codes A to E the offset is 5/2 = 2 and the middle
        // is C. The first half then reads A and B, the second C, D and E. With no partners the
        // middle is null, and both halves find nothing.
        const QString middle = QStringLiteral("(select m.%1 from %2 m where m.%1 is not null order by m.%1 limit 1 offset "
                                              "(select count(n.%1)/2 from %2 n))")
                                   .arg(pk, A(s.partyTable));
        for (const QString& half : {QStringLiteral("<") + middle, QStringLiteral(">=") + middle}) {
            QVariantList p;
            const QString sql = movements(movementCounted, p, half);
            st.countParts.push_back({sql, p});
        }
    } else {
        // One partner is not worth splitting, and no middle code is needed.
        QVariantList p;
        const QString sql = movements(movementCounted, p, {});
        st.countParts.push_back({sql, p});
    }
    return st;
}

// Gives one line per partner: the opening amount, the period's sums and what is left, which is
// opening plus due less paid. An opening of 200, 500 due and 300 paid leave 400.
ArApStatement LedgerSummary(ArApSide side, const LedgerCriteria& c) {
    const ArApSideInfo& s = SideInfo(side);
    const QString pn = A(s.partyName), pk = A(s.partyKey), type = A(s.type);
    const QString d2 = c.to + QStringLiteral(" 23:59:59");
    const bool allHandlers = c.handler == QLatin1String("-1") || c.handler.isEmpty();
    // The period's rows of a partner l (alias) as the movements filter them.
    auto periodRows = [&](const QString& l, QVariantList& params) {
        // The alias is a parameter because the same conditions are needed twice: for the rows that
        // are summed and for the test that a partner has none.
        QString w = QStringLiteral("%1.k_type=? and %1.k_rq>=? and %1.k_rq<=?").arg(l);
        params << type << c.from << d2;
        if (!allHandlers) {
            w += QStringLiteral(" and %1.u_sn=?").arg(l);
            params << c.handler;
        }
        const QString kw =
            stock::ContainsAny({l + QStringLiteral(".gl_djh"), l + QStringLiteral(".k_note")}, c.keyword, params);
        if (!kw.isEmpty()) w += QStringLiteral(" and ") + kw;
        return w;
    };
    auto partyFilter = [&](QVariantList& params) {
        QString w = partyScope(s, QStringLiteral("p"), params);
        if (!c.party.isEmpty()) {
            w += QStringLiteral(" and p.%1=?").arg(pk);
            params << c.party;
        }
        return w;
    };
    ArApStatement st;
    // The opening amount: the last row before the start; with a handler,
    // the partner's last row on the latest day before the start that has a
    // row of that handler.
    QString qc;
    // The opening amount stands in the select list, so its values are bound ahead of the others,
    // and their number differs between the two forms.
    if (allHandlers) {
        qc = QStringLiteral("coalesce((select x.k_ljje from jxc_ysyfk x where x.k_ghskh=p.%1 and x.k_type=? and x.k_rq<? "
                            "order by x.k_rq desc, x.id desc limit 1),0)")
                 .arg(pk);
        st.params << type << c.from;
    } else {
        qc = QStringLiteral("coalesce((select x.k_ljje from jxc_ysyfk x where x.k_ghskh=p.%1 and x.k_type=? and x.k_rq="
                            "(select max(y.k_rq) from jxc_ysyfk y where y.k_ghskh=p.%1 and y.k_type=? and y.k_rq<? and "
                            "y.u_sn=?) order by x.id desc limit 1),0)")
                 .arg(pk);
        st.params << type << type << c.from << c.handler;
    }
    // Partners in code order with their rows of the period by the ledger's
    // index of partner and date: the sums come group after group, unsorted.
    QString rows = QStringLiteral("select p.%1 k_ghskh, p.%2, %3 qcje, sum(coalesce(l.k_yfje,0)) yfje, "
                                  "sum(coalesce(l.k_sfje,0)) sfje from %4 p cross join jxc_ysyfk l on l.k_ghskh=p.%1 where ")
                       .arg(pk, pn, qc, A(s.partyTable));
    // Each piece binds its values as it is appended: the text and the values
    // keep one order.
    rows += partyFilter(st.params);
    rows += QStringLiteral(" and ") + periodRows(QStringLiteral("l"), st.params);
    // Partners without a row in the period form no group and are missing from this part; the union
    // below can add them.
    rows += QStringLiteral(" group by p.%1, p.id").arg(pk);
    // Needs all handlers, as the balance added is the partner's own and not tied to one handler.
    if (c.allParties && allHandlers) {
        // Partners without movement in the period but with a balance before it.
        rows += QStringLiteral(" union all select p.%1, p.%2, l.k_ljje, 0, 0 from %3 p join jxc_ysyfk l on l.id=(select x.id "
                               "from jxc_ysyfk x where x.k_ghskh=p.%1 and x.k_type=? and x.k_rq<? order by x.k_rq desc, "
                               "x.id desc limit 1) where ")
                    .arg(pk, pn, A(s.partyTable));
        st.params << type << c.from;
        rows += partyFilter(st.params);
        // The same conditions under another alias keep a partner from appearing in both parts.
        // They include the keyword, so a partner whose rows in the period do not match it counts
        // as one without movement and is listed with its opening amount.
        rows += QStringLiteral(" and not exists (select 1 from jxc_ysyfk m where m.k_ghskh=p.%1 and ").arg(pk);
        rows += periodRows(QStringLiteral("m"), st.params) + QStringLiteral(")");
    }
    st.sql = QStringLiteral("select k_ghskh, %1, qcje, yfje, sfje, coalesce(yfje,0)+coalesce(qcje,0)-coalesce(sfje,0) wfje "
                            "from (")
                 .arg(pn) +
             rows + QStringLiteral(")");
    // Tests the remainder against a small bound instead of 0, as sums of floating point amounts
    // may miss 0 by a trace.
    if (c.hideZero) st.sql += QStringLiteral(" where abs(coalesce(yfje,0)+coalesce(qcje,0)-coalesce(sfje,0))>=0.0000005");
    st.sql += QStringLiteral(" order by k_ghskh");
    return st;
}

// Rebuilds the running balances from a date on, for one partner or for the whole register. The
// balance before the date is the base, and each row adds opening plus due less paid. From a base
// of 100, rows of +50 and -30 become 150 and 120. Rows before the date are left alone, and in the
// pass over the register a row whose balance is already right is not written.
Outcome RecalcArApParties(ArApSide side, const QString& party, const QString& fromDate) {
    const ArApSideInfo& s = SideInfo(side);
    const QString type = A(s.type), from = fromDate.left(10);
    return RunAtomically([&] {
        if (!party.trimmed().isEmpty()) {
            RecalcArApBalances(party, type, from);
            return;
        }
        // Every partner of the register in one pass: the same running sums
        // as the walk of one partner, partner by partner.
        Exec(QStringLiteral("with r as (select id, k_ghskh, k_rq, coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0) mv, "
                            "row_number() over (partition by k_ghskh order by k_rq, id) rn from jxc_ysyfk "
                            "where k_type=? and k_rq>=? and k_ghskh in (select %1 from %2)), "
                            "ob as (select o.party, coalesce((select x.k_ljje from jxc_ysyfk x where x.k_ghskh=o.party and "
                            "x.k_type=? and x.k_rq<? order by x.k_rq desc, x.id desc limit 1),0) b "
                            "from (select distinct k_ghskh party from r) o), "
                            "w as (select r.id, sum(case when r.rn=1 then ob.b+r.mv else r.mv end) over (partition by "
                            "r.k_ghskh order by r.k_rq, r.id rows unbounded preceding) b from r join ob on ob.party=r.k_ghskh) "
                            "update jxc_ysyfk set k_ljje=w.b from w where jxc_ysyfk.id=w.id and "
                            "(jxc_ysyfk.k_ljje is null or jxc_ysyfk.k_ljje<>w.b)")
                 .arg(A(s.partyKey), A(s.partyTable)),
             {type, from, type, from});
        // Follows the ledger update because it copies the last running balance of each partner
        // into the register; a partner without ledger rows gets 0.
        Exec(QStringLiteral("update %1 set %2=coalesce((select x.k_ljje from jxc_ysyfk x where x.k_ghskh=%1.%3 and "
                            "x.k_type=? order by x.k_rq desc, x.id desc limit 1),0)")
                 .arg(A(s.partyTable), isReceivable(side) ? QStringLiteral("kh_lwje") : QStringLiteral("ghs_lwje"), A(s.partyKey)),
             {type});
    });
}

}  // namespace finance
