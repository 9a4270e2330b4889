/*
 * Audits documents and supplies the shared writers for party, goods, order and money rows. An
 * audit runs inside RunAtomically: a conditional update first moves the header's status from 0 to
 * 1, then the post function writes the ledgers, and last an audited stocktake may still refuse it.
 * Table and column names come from lookup tables, by trading side or by document kind. A row put
 * into a running-balance ledger needs a recalculation from its date; some helpers here do that
 * themselves, others leave it to the caller.
 */
#include "services/core/codes.h"
#include "services/core/entryowner.h"
#include "services/core/context.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"
#include "services/core/sqlident.h"

#include <cmath>

namespace posting {

namespace {
// For the ASCII table, column and code names of the lookup tables. Chinese text must not pass
// through here, since Latin-1 would turn each UTF-8 byte into a character of its own.
QString L(const char* s) { return QString::fromLatin1(s); }
}  // namespace

// Lets one routine serve both trading sides by swapping names: the quantity column, for instance,
// is jh_sl for a purchase and ls_sl for a sale. The tables are static, so callers may keep the
// reference.
const SideTables& TablesOf(Side side) {
    // The values are matched to the fields of SideTables by position, so a field added or moved
    // there has to be added or moved in both initialisers.
    static const SideTables purchase{"ghs",      "jxc_ghsxx", "ghs_sn", "ghs_name", "g_cgpl",  "jxc_jhsp",
                                     "j_sn",     "jh_sl",     "jh_rksl", "jh_qxsl", "jxc_jhd", "j_sn",
                                     "j_crk",    "jxc_cgsp",  "jh_qxsl"};
    static const SideTables sales{"kh",        "jxc_khxx", "kh_sn",   "kh_name", "g_xspl",    "jxc_lsxssp",
                                  "gl_djh",    "ls_sl",    "ls_cksl", "ls_qxsl", "jxc_lsxsd", "gl_djh",
                                  "ls_crk",    "jxc_xssp", "ls_dhbz"};
    return side == Side::Purchase ? purchase : sales;
}

// ------------------------------------------------------------ status changes

const DocTable* DocTableOf(const QString& code) {
    // Several kinds share one header table: JH and HH use jxc_khjh, while SK, FK, YS and YF use
    // jxc_ysyfk_dj. The table name alone therefore doesn't tell the kind; the code has to travel
    // with it.
    static const DocTable kTables[] = {
        {"CJ", "jxc_jhd", "j_sn", "j_status", "j_checker", "j_chkrq"},
        {"CT", "jxc_thd", "gl_djh", "th_status", "th_checker", "th_chkrq"},
        {"CD", "jxc_cgd", "gl_djh", "j_status", "j_checker", "j_chkrq"},
        {"XS", "jxc_lsxsd", "gl_djh", "ls_status", "ls_checker", "ls_chkrq"},
        {"XT", "jxc_xsthd", "gl_djh", "th_status", "th_checker", "th_chkrq"},
        {"XD", "jxc_xsd", "gl_djh", "ls_status", "ls_checker", "ls_chkrq"},
        {"DB", "jxc_kcdbd", "gl_djh", "db_status", "db_checker", "db_chkrq"},
        {"PD", "jxc_kcpd", "gl_djh", "pd_status", "pd_checker", "pd_chkrq"},
        {"CF", "jxc_cfd", "gl_djh", "cf_status", "cf_checker", "cf_chkrq"},
        {"KB", "jxc_kbd", "gl_djh", "kb_status", "kb_checker", "kb_chkrq"},
        {"BS", "jxc_bsd", "gl_djh", "bs_status", "bs_checker", "bs_chkrq"},
        {"BY", "jxc_byd", "gl_djh", "by_status", "by_checker", "by_chkrq"},
        {"JH", "jxc_khjh", "gl_djh", "jh_status", "jh_checker", "jh_chkrq"},
        {"HH", "jxc_khjh", "gl_djh", "jh_status", "jh_checker", "jh_chkrq"},
        {"SK", "jxc_ysyfk_dj", "gl_djh", "k_check", "k_checker", "k_chkrq"},
        {"FK", "jxc_ysyfk_dj", "gl_djh", "k_check", "k_checker", "k_chkrq"},
        {"YS", "jxc_ysyfk_dj", "gl_djh", "k_check", "k_checker", "k_chkrq"},
        {"YF", "jxc_ysyfk_dj", "gl_djh", "k_check", "k_checker", "k_chkrq"},
        {"RK", "jxc_rkd", "gl_djh", "rk_status", "rk_checker", "rk_chkrq"},
        {"CK", "jxc_ckd", "gl_djh", "ck_status", "ck_checker", "ck_chkrq"},
        {"CP", "jxc_cgplan", "gl_djh", "cp_status", "cp_checker", "cp_chkrq"},
    };
    // The code matches in either case, so "cj" finds CJ. The pointer leads into the static table
    // and stays valid.
    for (const DocTable& t : kTables)
        if (code.compare(QLatin1String(t.code), Qt::CaseInsensitive) == 0) return &t;
    // An unknown code gives null. AuditClaimedById and AuditClaimed dereference the result at
    // once, so they may be called just with codes listed above.
    return nullptr;
}

QString DocumentChangedText(const QString& docNo) {
    return QStringLiteral("单据：") + docNo + QStringLiteral("，已被其他操作员更改，本次操作未执行！");
}

QString NoLinesRefusal(const QString& docNo) {
    return QStringLiteral("单据：") + docNo + QStringLiteral("，没有商品，不能审核！");
}

namespace {

// The lines table and number column of the kinds whose documents have lines.
QPair<const char*, const char*> linesOf(const QString& code) {
    // JH, HH, SK, FK, YS and YF are in DocTableOf but not here, which exempts them from the check
    // for lines in FlipStatus. A new kind with goods lines needs an entry in both tables.
    static const struct {
        const char* code;
        const char* lines;
        const char* number;
    } kLines[] = {
        {"CJ", "jxc_jhsp", "j_sn"},     {"CT", "jxc_thsp", "gl_djh"},    {"CD", "jxc_cgsp", "gl_djh"},
        {"CP", "jxc_cgplansp", "gl_djh"}, {"XS", "jxc_lsxssp", "gl_djh"}, {"XT", "jxc_xsthsp", "gl_djh"},
        {"XD", "jxc_xssp", "gl_djh"},   {"DB", "jxc_dbsp", "gl_djh"},    {"PD", "jxc_kcpdsp", "gl_djh"},
        {"CF", "jxc_cfsp", "gl_djh"},   {"KB", "jxc_kbsp", "gl_djh"},    {"BS", "jxc_bssp", "gl_djh"},
        {"BY", "jxc_bysp", "gl_djh"},   {"CK", "jxc_cksp", "gl_djh"},    {"RK", "jxc_rksp", "gl_djh"},
    };
    for (const auto& k : kLines)
        if (code.compare(QLatin1String(k.code), Qt::CaseInsensitive) == 0) return {k.lines, k.number};
    return {nullptr, nullptr};
}

}  // namespace

// Changes the status by compare-and-set: the update names the status the caller expects, and its
// row count tells whether that still held. Of two operators auditing one document, the second
// finds the status already 1, updates no row and is refused. `also` carries further header columns
// to write in the same statement.
void FlipStatus(const DocTable& t, qint64 id, const QString& no, int from, int to, const HeaderValues& also) {
    RequireFiguresInRange(also);
    const QString header = L(t.header), status = L(t.status);
    // A document without lines posts nothing but its money: an audit of one
    // is refused, whatever its kind, before anything is written.
    if (to == 1) {
        const auto [lines, number] = linesOf(L(t.code));
        // A kind without an entry gives a null `lines` and passes. For the others one line under
        // the document number is enough.
        if (lines && !Scalar(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(L(lines), L(number)), {no}).isValid())
            throw Refused(Outcome::refused(NoLinesRefusal(no)));
    }
    // Audited: the operator and today; back to unaudited: empty texts.
    QString sets = QStringLiteral("%1=?, %2=?, %3=?").arg(status, L(t.checker), L(t.chkrq));
    // The values must follow the order of the placeholders: status, checker, check date, the
    // columns of `also`, then id and the expected status for the where clause.
    QVariantList params{to};
    if (to != 0)
        params << CurrentOperatorName << Today();
    else
        params << QStringLiteral("") << QStringLiteral("");
    for (const auto& [column, value] : also) {
        // A column name can't be bound as a parameter and becomes part of the SQL text, so it goes
        // through CheckColumnName first; the value itself is bound.
        sets += QStringLiteral(", ") + CheckColumnName(header, column) + QStringLiteral("=?");
        params << value;
    }
    params << id << from;
    // A null status counts as 0, so a header whose status was never set can still be audited with
    // `from` 0.
    const int n = Exec(QStringLiteral("update %1 set %2 where id=? and coalesce(%3,0)=?").arg(header, sets, status),
                       params);
    // No row matched, so the status had moved on or the header is gone. The exception keeps the
    // caller from going on to post.
    if (n != 1) throw Refused(Outcome::changed(DocumentChangedText(no)));
}

// Claims by number where the caller has no header id, and returns the id of the row it flipped.
qint64 ClaimDocument(const DocTable& t, const QString& no, int from, int to, const HeaderValues& also) {
    const QString header = L(t.header);
    // Should several headers carry the number, the operator's own row comes first, then the lowest
    // id. Rows not in the expected status are left out, so an audited namesake doesn't hide an
    // open one.
    const Rows h = Sel(QStringLiteral("select id from %1 where %2=? and coalesce(%3,0)=? "
                                      "order by case when a_name=? then 0 else 1 end, id limit 1")
                           .arg(header, L(t.number), L(t.status)),
                       {no, from, CurrentOperatorName});
    if (h.empty()) {
        // Tells two failures apart: a number no header has is an error, while a number that exists
        // in another status means somebody else was faster and gives the "changed" refusal.
        if (!Scalar(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(header, L(t.number)), {no}).isValid())
            throw db::Error(QStringLiteral("单据：") + no + QStringLiteral("，不存在！"));
        throw Refused(Outcome::changed(DocumentChangedText(no)));
    }
    const qint64 id = h.i(0, "id");
    // The status is tested again in the update, as it may have changed since the select above.
    FlipStatus(t, id, no, from, to, also);
    return id;
}

// Gives the number of a header known by id, once it is certain that no other header of the table
// uses it. The posting functions receive just the number, so two holders of it could not be told
// apart later.
QString SoleNumberOf(const DocTable& t, qint64 headerId) {
    const QString header = L(t.header), number = L(t.number);
    auto numberOf = [&] {
        const Rows h = Sel(QStringLiteral("select %1 from %2 where id=?").arg(number, header), {headerId});
        if (h.empty()) throw db::Error(QStringLiteral("单据不存在！"));
        return h.s(0, t.number);
    };
    QString no = numberOf();
    // The kinds whose clashes the system repairs (ResolveDocNoConflict
    // knows them) are repaired first; for the others it changes nothing.
    ResolveDocNoConflict(no, L(t.code));
    // Read again because the repair may have given this header a new number; going on with the old
    // one would post another document.
    no = numberOf();
    const qint64 holders =
        qint64(ScalarNum(QStringLiteral("select count(*) from %1 where %2=?").arg(header, number), {no}));
    // For a number still shared by two headers the count is 2 and the audit stops before the
    // status is touched.
    if (holders != 1)
        throw Refused(Outcome::refused(QStringLiteral("单据号：") + no + QStringLiteral("，同时被") +
                                       QString::number(holders) + QStringLiteral("张单据使用，本次操作未执行！")));
    return no;
}

namespace {

// A sale or return rung up at the till: the counter's business of the
// moment, after whatever count was audited before it.
bool rungUpAtTill(const QString& code, const QString& no) {
    // The two kinds mark a till ticket differently: a sale by ls_dhbz equal to 1, a return by any
    // th_qk other than 0. A null mark counts as not from the till.
    if (code.compare(QLatin1String("XS"), Qt::CaseInsensitive) == 0)
        return Scalar(QStringLiteral("select 1 from jxc_lsxsd where gl_djh=? and coalesce(ls_dhbz,0)=1 limit 1"), {no})
            .isValid();
    if (code.compare(QLatin1String("XT"), Qt::CaseInsensitive) == 0)
        return Scalar(QStringLiteral("select 1 from jxc_xsthd where gl_djh=? and coalesce(th_qk,0)<>0 limit 1"), {no})
            .isValid();
    return false;
}

// The posting of a claimed document, then what a count holds: a document
// dated on or before an audited stocktake of its goods is refused. The
// till's tickets always post: a sale is never turned away at the counter,
// and it moves the stock on from the count.
void postClaimed(const QString& code, const QString& no, void (*post)(const QString& docNo)) {
    // Read before the posting: a ticket taken back in the back office and
    // audited there again is a till ticket once more only after it.
    const bool atTill = rungUpAtTill(code, no);
    // The stocktake check comes after the posting, so a refusal is thrown when ledger rows are
    // already written. This must therefore run inside RunAtomically, as it does in both callers.
    post(no);
    if (atTill) return;
    const QString counted = stock::CountedStockRefusal(no, false);
    if (!counted.isEmpty()) throw Refused(Outcome::refused(counted));
}

}  // namespace

// The entry for callers that hold the header's id: it settles the number first, then flips exactly
// that row. AuditClaimed starts from the number instead and lets ClaimDocument choose the row.
Outcome AuditClaimedById(const QString& code, qint64 headerId, const HeaderValues& also,
                         void (*post)(const QString& docNo)) {
    return RunAtomically([&] {
        const DocTable& t = *DocTableOf(code);
        const QString no = SoleNumberOf(t, headerId);
        // The claim precedes the posting, so an audit that lost the race stops here before it has
        // moved stock or money.
        FlipStatus(t, headerId, no, 0, 1, also);
        postClaimed(code, no, post);
    });
}

Outcome AuditClaimed(const QString& code, const QString& no, const HeaderValues& also,
                     void (*post)(const QString& docNo)) {
    return RunAtomically([&] {
        // The returned id isn't needed, since the posting works by number.
        ClaimDocument(*DocTableOf(code), no, 0, 1, also);
        postClaimed(code, no, post);
    });
}

// ---------------------------------------------------------- header and party

Rows ReadTradeHeader(Side side, const QString& table, const QString& key, const QString& status,
                     const QString& docNo, const QString& what) {
    const SideTables& t = TablesOf(side);
    // When the number is shared, the highest status wins: a header just claimed with status 1 is
    // read before a namesake still at 0, and equal ones go by id. The party key has the same
    // column name in the header as in the party table, hence %3 on both sides.
    const Rows h = Sel(QStringLiteral("select h.*, (select u_name from jxc_user where u_sn=h.u_sn limit 1) uname, "
                                      "(select %1 from %2 where %3=h.%3 limit 1) pname, "
                                      "(select ck_name from jxc_ckxx where ck_sn=h.ck_sn limit 1) ckname "
                                      "from %4 h where h.%5=? order by coalesce(h.%6,0) desc, h.id limit 1")
                           .arg(L(t.partyName), L(t.partyTable), L(t.partyKey), table, key, status),
                       {docNo});
    if (h.empty()) throw db::Error(what + docNo + QStringLiteral("不存在！"));
    return h;
}

// Clears a document's own rows and those that refer to it through gl_djh2. The rounding-off row of
// a receipt is of the second sort: it has a YS number of its own in gl_djh and the receipt's
// number in gl_djh2. The table must have both columns.
void DeleteRowsOfNumber(const QString& table, const QString& docNo) {
    Exec(QStringLiteral("delete from %1 where gl_djh=?").arg(table), {docNo});
    Exec(QStringLiteral("delete from %1 where gl_djh2=?").arg(table), {docNo});
}

// Writes the party ledger row with the balance it is given and recalculates nothing;
// PostPartyEntry does that next. In the running balance `due` adds and `paid` subtracts. Note that
// `balance` comes before `due` in the parameters.
void InsertPartyRow(const QString& type, const QVariant& party, const QVariant& handler, const QVariant& account,
                    double paid, double balance, double due, const QString& kind, const QString& kindText,
                    const QVariant& note, const QString& date, const QString& docNo) {
    Exec(QStringLiteral("insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_ljje, k_yfje, "
                        "k_type, k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh) "
                        "values (?,?,?,?,?,0,0,?,?,?,?,?,?,1,?,?)"),
         {party, CurrentOperatorName, handler, account, paid, balance, due, type, kind, kindText, note, date, docNo});
}

// Books what a trade document adds to the party's debt and what was paid on it, then does the same
// in the invoice ledger if cs_kp is on. With 500 owed before, 300 due and 100 paid, the new
// balance is 500 + 300 - 100 = 700.
void PostPartyEntry(Side side, const PartyEntry& e) {
    const QString type = L(TablesOf(side).partyType);
    const QString party = Text(e.party);
    // Settled in full means the amount due is booked as the amount paid, so the row cancels itself
    // out: with 300 due and 100 paid it books 100 against 100 and 500 owed stays 500.
    const double bookedDue = e.settledInFull ? e.paid : e.due;
    // Read before the insert, or the new row would be counted in its own opening balance. The id
    // "0" sets no upper bound on ids, so rows already dated the same day are included.
    const double before = Num(GetArApBalanceBefore(party, type, QStringLiteral("0"), e.date));
    InsertPartyRow(type, party, e.handler, e.account, e.paid, before + (e.settledInFull ? 0.0 : e.due - e.paid),
                   bookedDue, e.kind, e.kindText, e.note, e.date, e.docNo);
    // Needed for back-dated entries: the rows after this date have balances that don't yet include
    // it. It also updates the balance kept on the party's own record.
    RecalcArApBalances(party, type, e.date);
    if (!IsTrue(cs_kp)) return;
    // The invoice ledger has a running balance of its own, counting just rows with fp_check set.
    // It rises by the amount booked as due and falls by the amount invoiced.
    const double fb = Num(GetInvoiceBalanceBefore(party, type, QStringLiteral("0"), e.date));
    Exec(QStringLiteral("insert into jxc_fpdjb (fp_ghskh, a_name, u_sn, fp_sfje, fp_qcje, fp_ljje, fp_yfje, "
                        "fp_kpje, fp_no, fp_type, fp_djlx, fp_djtxt, fp_note, fp_flag, fp_rq, gl_djh, fp_check, "
                        "fp_checker, fp_chkrq) values (?,?,?,?,0,?,?,?,?,?,?,?,?,1,?,?,1,?,?)"),
         {party, CurrentOperatorName, e.handler, e.paid, fb + (e.settledInFull ? 0.0 : bookedDue - e.invoiced),
          bookedDue, e.invoiced, e.invoiceNo, type, e.kind, e.kindText, e.note, e.date, e.docNo, CurrentOperatorName,
          e.invoiceCheckDate});
    RecalcInvoiceBalances(party, type, e.date);
}

// --------------------------------------------------------------- goods rows

void MoveStockRow(const QString& goods, const QString& warehouse, double dQty, double dBook, double dSold,
                  double newCost) {
    // Noted ahead of the write, while the row still has its old figures.
    NoteStockRow(goods, warehouse);
    // The three quantities move separately and by signed amounts, with nulls taken as 0. The cost
    // of an existing row is left alone.
    const int n = Exec(QStringLiteral("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+?, kc_zsl=coalesce(kc_zsl,0)+?, "
                                      "kc_xssl=coalesce(kc_xssl,0)+? where g_sn=? and ck_sn=?"),
                       {dQty, dBook, dSold, goods, warehouse});
    // No row for these goods in this warehouse yet: the movements become its opening figures,
    // negative ones included, and this is the one case where newCost is used.
    if (n == 0)
        Exec(QStringLiteral("insert into jxc_kcsp (kc_sl, kc_cbj, kc_xssl, g_sn, ck_sn, kc_zsl) values (?,?,?,?,?,?)"),
             {dQty, newCost, dSold, goods, warehouse, dBook});
}

// Changes the total over all warehouses kept on the goods record; the stock per warehouse is moved
// by MoveStockRow. Both have to be called with the same quantity to stay in step.
void MoveGoodsStock(const QString& goods, double dQty) {
    Exec(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+? where g_sn=?"), {dQty, goods});
}

// Also moves the side's usage counter of the goods, g_cgpl for purchases or g_xspl for sales, by
// dCount.
void MoveGoodsStock(const QString& goods, double dQty, Side side, int dCount) {
    Exec(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+?, %1=coalesce(%1,0)+? where g_sn=?")
             .arg(L(TablesOf(side).goodsCount)),
         {dQty, dCount, goods});
}

void SetGoodsAverage(const QString& goods, double rowPrice) {
    const double avg = GoodsAverageCost(goods);
    // An average of -1 stands for none, and the price of the row at hand is taken instead.
    Exec(QStringLiteral("update jxc_goods set g_pjjj=? where g_sn=?"), {avg == -1 ? rowPrice : avg, goods});
    // Catches any other negative average: a computed -2.5 with a row price of 8 is stored as 8.
    Exec(QStringLiteral("update jxc_goods set g_pjjj=? where g_sn=? and g_pjjj<0"), {rowPrice, goods});
}

// The recalculation gets nothing but the row's id, so it has to run while the row still exists;
// the delete comes last.
void DropLedgerRow(qint64 rowId) {
    RecalcStockLedger(rowId, true);
    Exec(QStringLiteral("delete from jxc_goodslist where id=?"), {rowId});
}

// The batch is named by three columns of row n, so the query that filled `r` must have selected
// t_yxq, t_ph and t_scrq.
void MoveRowBatch(const Rows& r, int n, const QString& goods, const QString& warehouse, double delta) {
    IncreaseBatchStock(goods, warehouse, delta, r.s(n, "t_yxq"), r.s(n, "t_ph"), r.s(n, "t_scrq"));
}

namespace {
void walk(Pass pass, qint64 rowId) {
    if (pass == Pass::Post) RecalcStockLedger(rowId, false);
    else DropLedgerRow(rowId);
}
}  // namespace

// Posts a purchase row or takes it back, with the sign s turning the quantities round. countChange
// isn't multiplied by s: the caller passes it with the sign it wants. The average is set last,
// after the ledger walk and both stock movements.
void PassPurchaseRow(Pass pass, qint64 rowId, const QString& goods, const QString& warehouse, double received,
                     double qty, double price, int countChange) {
    const double s = pass == Pass::Post ? 1.0 : -1.0;
    // `received` moves the stock at hand and `qty` the booked stock, so 10 bought with 6 received
    // gives +6 and +10; taking it back gives -6 and -10.
    MoveStockRow(goods, warehouse, s * received, s * qty, 0, price);
    walk(pass, rowId);
    MoveGoodsStock(goods, s * received, Side::Purchase, countChange);
    SetGoodsAverage(goods, price);
}

// Posts a sale row or takes it back. With 5 sold and 3 issued, posting moves the stock at hand by
// -3, the booked stock by -5, the sold quantity by +5 and the sales counter by 1; undoing reverses
// all four. When undoing, the ledger row is deleted in the last step.
void PassSaleRow(Pass pass, qint64 rowId, const QString& goods, const QString& warehouse, double issued, double qty,
                 double cost) {
    const double s = pass == Pass::Post ? 1.0 : -1.0;
    MoveStockRow(goods, warehouse, -s * issued, -s * qty, s * qty, cost);
    MoveGoodsStock(goods, -s * issued, Side::Sales, pass == Pass::Post ? 1 : -1);
    walk(pass, rowId);
}

// Makes the same stock movements as PassSaleRow does when posting, but hands the ledger walk the
// row's goods, warehouse, date and kind directly. These must agree with what the row `rowId`
// holds.
void PostSaleRow(qint64 rowId, const QString& goods, const QString& warehouse, double issued, double qty, double cost,
                 const QString& rowWarehouse, const QString& rowDate, const QString& rowKind) {
    MoveStockRow(goods, warehouse, -issued, -qty, qty, cost);
    MoveGoodsStock(goods, -issued, Side::Sales, 1);
    RecalcStockLedger(rowId, goods, rowWarehouse, rowDate, rowKind);
}

// ------------------------------------------------------- orders and sources

void PassOrderProgress(Pass pass, Side side, const QString& docNo) {
    const SideTables& t = TablesOf(side);
    const QString orders = L(t.orderLines), done = L(t.done), closed = L(t.orderClosed);
    // Links order lines to the document's lines by c.id2 = l.id3 and the same goods. The quantity
    // q is the one on the document's line, not the one ordered, and a document made without an
    // order yields no rows.
    const Rows ord = Sel(QStringLiteral("select c.id, c.id2, l.%1 q from %2 c join %3 l on c.id2=l.id3 and c.g_sn=l.g_sn "
                                        "where l.%4=? order by c.id")
                             .arg(L(t.qty), orders, L(t.lines), L(t.linesKey)),
                         {docNo});
    for (int n = 0; n < ord.size(); ++n) {
        if (pass == Pass::Post) {
            Exec(QStringLiteral("update %1 set %2=coalesce(%2,0)+? where id=?").arg(orders, done),
                 {ord.d(n, "q"), ord.v(n, "id")});
            Exec(QStringLiteral("update %1 set %2=1 where id=? and coalesce(%3,0)>=coalesce(%4,0)")
                     .arg(orders, closed, done, L(t.qty)),
                 {ord.v(n, "id2")});
        } else {
            Exec(QStringLiteral("update %1 set %2=coalesce(%2,0)-?, %3=0 where id=?").arg(orders, done, closed),
                 {ord.d(n, "q"), ord.v(n, "id")});
            // Progress never stays below zero: with 5 done and 8 taken back, the -3 is stored as
            // 0.
            Exec(QStringLiteral("update %1 set %2=0 where id=? and %2<=0").arg(orders, done), {ord.v(n, "id")});
        }
    }
}

// Sets the header's done mark back to 0 if the document holding this line has something
// outstanding again. It only ever reopens; a document with nothing outstanding is left as it is.
void ReopenSourceDocument(Side side, qint64 lineId2) {
    const SideTables& t = TablesOf(side);
    const QString src = ScalarText(
        QStringLiteral("select %1 from %2 where id2=? order by id limit 1").arg(L(t.linesKey), L(t.lines)), {lineId2});
    if (src.isEmpty()) return;
    // One outstanding line is enough. With 10 on the line, 6 done and 2 cancelled, 10 > 8 counts
    // as open; with 8 done and 2 cancelled it doesn't.
    const bool open = Scalar(QStringLiteral("select 1 from %1 where %2=? and coalesce(%3,0)>coalesce(%4,0)+"
                                            "coalesce(%5,0) limit 1")
                                 .arg(L(t.lines), L(t.linesKey), L(t.qty), L(t.done), L(t.cancelled)),
                             {src})
                          .isValid();
    if (open)
        Exec(QStringLiteral("update %1 set %2=0 where %3=?").arg(L(t.header), L(t.headerDone), L(t.headerKey)), {src});
}

// ------------------------------------------------------------ money rows

void InsertCashRow(const QString& date, const QString& docNo, const QString& kind, double amount,
                   const QVariant& handlerName, const QVariant& partyName, const QVariant& partyCode,
                   const QVariant& warehouseName, const QVariant& account, const QVariant& note) {
    // The balance xj_ljje goes in as 0 and is wrong until RecalcAccountBalances has run for the
    // account from this date, which is left to the caller. The mark xj_chk '1' is what makes the
    // row count in that walk.
    Exec(QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, u_name, ghs_name, ghs_sn, ck_name, "
                        "xj_kmmc, xj_note, a_name, xj_chk, xj_ljje) values (?,?,?,?,?,?,?,?,?,?,?,'1',0)"),
         {date, docNo, kind, amount, handlerName, partyName, partyCode, warehouseName, account, note,
          CurrentOperatorName});
}

QString PostIncomeRow(const QString& docNo, const QString& date, double amount, const QVariant& handlerCode,
                      const QString& note, const QString& account, const QString& type, const QString& caption) {
    // The flag '2' makes InsertExpenseJournalRow label the cash row as income; '1' would label it
    // an expense.
    Exec(QStringLiteral("insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, fy_flag, "
                        "de_sn, fy_kmmc, fy_chk) values (?,?,?,?,?,?,?,?,'2','100001',?,'1')"),
         {docNo, date, type, amount, handlerCode, note, CurrentOperatorName, caption, account});
    // LastInsertId refers to the insert just above, so no other insert may come between them. The
    // returned account, empty if no money moved, tells the caller which balances to recalculate.
    return InsertExpenseJournalRow(LastInsertId());
}

void DeleteCashRowsOf(const QString& docNo) {
    // Accounts and their earliest dates are collected before the delete, because afterwards
    // nothing shows which balances the rows had moved.
    const Rows moved = Sel(QStringLiteral("select xj_kmmc, min(xj_rq) rq from jxc_xjyh where gl_djh=? group by xj_kmmc"),
                           {docNo});
    if (moved.empty()) return;
    Exec(QStringLiteral("delete from jxc_xjyh where gl_djh=?"), {docNo});
    // Each account is walked once, from its earliest deleted row. Cutting the date to ten
    // characters drops a time of day, so the whole day is covered.
    for (int n = 0; n < moved.size(); ++n) RecalcAccountBalances(moved.s(n, "xj_kmmc"), moved.s(n, "rq").left(10));
}

}  // namespace posting

// Splits one payment into a cash journal row per means of payment used. The balances are left at
// 0; the caller recalculates the accounts returned.
QStringList InsertTenderCashRows(const QString& date, const QString& docNo, const QString& kind, const TenderMoney& money,
                                 const QVariant& handlerName, const QVariant& partyName, const QVariant& partyCode,
                                 const QVariant& warehouseName, const QString& cashAccount, const QVariant& note) {
    using namespace posting;
    struct Tender {
        double amount;
        const char* accountCode;  // "" for the cash account given
        const char* seededName;   // the account's name when its row is missing
    };
    const Tender tenders[] = {{money.cash, "", ""},
                              {money.card, "100002", "POS刷银行卡"},
                              {money.wechat, "100003", "微信支付"},
                              {money.alipay, "100004", "支付宝支付"}};
    QStringList accounts;
    for (const Tender& t : tenders) {
        // Skips amounts that are zero to six decimals: 0.0000004 rounds to 0 and is left out, 0.01
        // gives 10000 and is kept. Negative amounts pass, so money paid back is written too.
        if (std::llround(t.amount * 1e6) == 0) continue;
        QString account = cashAccount;
        if (*t.accountCode) {
            // The account's current name is looked up by code, because the journal identifies
            // accounts by name and a renamed one must still be found.
            account = ScalarText(QStringLiteral("select yh_name from jxc_yhzh where yh_sn=? order by id limit 1"),
                                 {QString::fromLatin1(t.accountCode)});
            if (account.isEmpty()) account = QString::fromUtf8(t.seededName);
        }
        InsertCashRow(date, docNo, kind, t.amount, handlerName, partyName, partyCode, warehouseName, account, note);
        // Two means of payment may lead to the same account; listing it once spares the caller a
        // second walk.
        if (!accounts.contains(account)) accounts << account;
    }
    return accounts;
}

// An expense may be recorded without touching any account: a blank name or kNoAccountName means no
// journal row and no balance to move.
bool ExpenseMovesMoney(const QString& account) {
    return !account.trimmed().isEmpty() && account != kNoAccountName;
}

// Copies an expense or income row into the cash journal and returns its account. An empty result
// means there is no such row or it moves no money, and so nothing to recalculate.
QString InsertExpenseJournalRow(qint64 id) {
    using namespace posting;
    const Rows r = Sel(QStringLiteral("select y.gl_djh, y.fy_rq, y.fy_je, y.fy_flag, y.fy_kmmc, y.fy_note, "
                                      "(select u.u_name from jxc_user u where u.u_sn=y.u_sn limit 1) uname, "
                                      "(select d.de_name from jxc_dept d where d.de_sn=y.de_sn limit 1) dname "
                                      "from jxc_yyfy y where y.id=?"),
                       {id});
    if (r.empty()) return {};
    const QString account = r.s(0, "fy_kmmc");
    if (!ExpenseMovesMoney(account)) return {};
    // The amount is taken over with its sign, so an outgoing expense must already be negative in
    // jxc_yyfy. The flag decides just the label.
    Exec(QStringLiteral("insert into jxc_xjyh (gl_djh, xj_rq, xj_chk, xj_dlx, u_name, xj_je, xj_ljje, xj_kmmc, ghs_name, "
                        "xj_note, a_name, ghs_sn, ck_name) values (?,?,'1',?,?,?,0,?,?,?,?,'','')"),
         {r.v(0, "gl_djh"), r.s(0, "fy_rq"),
          r.s(0, "fy_flag") == QLatin1String("1") ? QStringLiteral("费用付款") : QStringLiteral("收入收款"), r.v(0, "uname"),
          r.d(0, "fy_je"), account, r.v(0, "dname"), r.v(0, "fy_note"), CurrentOperatorName});
    return account;
}

namespace posting {

void PostFreight(const QString& docNo, const QString& date, const QString& payer, double freight, double packing,
                 const QVariant& handlerCode, const QVariant& handlerName, const QVariant& partyCode,
                 const QVariant& partyName, const QString& account, const QString& docWord) {
    // Freight is booked here solely when the payer text says that our side pays it; with any other
    // text nothing is written.
    if (payer != QStringLiteral("我方付运费")) return;
    struct Fee {
        double amount;
        QString kind;
        QString ending;
    };
    // Freight and packing are booked separately, each with an expense row and a journal row.
    // Freight of 30 and packing of 5 are stored as -30 and -5 and lower the account by 35.
    const Fee fees[] = {{freight, QStringLiteral("运费"), QStringLiteral("产生的运费")},
                        {packing, QStringLiteral("包装费"), QStringLiteral("产生的包装费")}};
    for (const Fee& f : fees) {
        if (!(f.amount > 0)) continue;
        const QString note = docWord + docNo + f.ending;
        // The expense row names the account its journal row pays from.
        Exec(QStringLiteral("insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, de_sn, "
                            "fy_kmmc, fy_chk, fy_flag) values (?,?,?,?,?,?,?,'费用','100001',?,'1','1')"),
             {docNo, date, f.kind, -f.amount, handlerCode, note, CurrentOperatorName, account});
        // Written directly and not through InsertExpenseJournalRow, whose row has no party code
        // and puts the department in ghs_name; this one carries the document's party.
        Exec(QStringLiteral("insert into jxc_xjyh (gl_djh, ghs_sn, ghs_name, xj_rq, xj_dlx, u_name, xj_je, xj_kmmc, "
                            "xj_note, a_name, xj_chk, xj_ljje) values (?,?,?,?,'费用付款',?,?,?,?,?,'1',0)"),
             {docNo, partyCode, partyName, date, handlerName, -f.amount, account, note, CurrentOperatorName});
    }
    // One walk after the loop covers both fees, as they share the account and the date.
    RecalcAccountBalances(account, date);
}

// Brings the monthly stock totals in line after a posting has moved stock, so it has to be called
// after the stock rows are written. The month is the first seven characters of the date.
void RefreshMonthTotals(const QString& warehouse, const QString& date) {
    const QString month = date.left(7);
    // Taken at the start, though the early return below makes no use of it.
    const StockChange change = TakeStockRowChange(warehouse);
    // The first posting of a month writes every warehouse's row of it from
    // the stock rows.
    const bool rewritten = RefreshDailyStockTotals(month);
    // Otherwise the month's row of the warehouse moves by what the posting
    // changed in its stock rows. A posting dated back into an older month
    // writes that month's row from the stock rows as they stand (what the
    // rewrite gives), and the warehouse's newest month, which follows its
    // stock, moves by the difference.
    const QString newest = NewestMonthOf(warehouse);
    // The rewrite has already read the stock rows with this posting in them; adding the change as
    // well would count it twice.
    if (newest == month && rewritten) return;
    if (newest != month && !rewritten) RefreshWarehouseDailyStock(warehouse, month);
    // Reached in three cases: the posting's month is the newest and wasn't rewritten, or it is an
    // older month, either just refreshed or just rewritten. The newest month still lacks the
    // change in all of them.
    MoveMonthTotals(warehouse, newest, change);
}

void LogGoodsCount(const QString& what, const QString& docNo, int count) {
    WriteLog(what + docNo + QStringLiteral("，共") + QString::number(count) + QStringLiteral("种商品"));
}

}  // namespace posting
