// Posting of purchase receipts (CJ) and purchase returns (CT).
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_spread.h"
#include "services/posting/posting_sql.h"

using namespace posting;

namespace {

// Posts approved purchase receipts and purchase returns. Both read the document header, book cash
// and party entries, and copy the document's lines into jxc_goodslist; they then read those ledger
// rows back and move stock and batches row by row, so the insert has to come before the loop. Two
// smaller steps spread a price difference over a receipt and flag the plan lines behind it. The
// functions at the end hand each step to AuditClaimed, AuditClaimedById or RunAtomically. Both
// inserts take this column list, so their selects must keep its order.
const QString kLedgerColumns = QStringLiteral(
    "gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, gl_zje, gl_lr, "
    "gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_kczje, gl_sqsl, "
    "gl_sqje, gl_lsj, t_yxq, t_ph, t_scrq, gl_pjjj, gl_checker, gl_chkrq, gl_bz, gl_note, gl_tax, gl_taxdj, "
    "gl_taxje, gl_je");

// The divisions below multiply by 1.0 first: whole values are stored as
// integers, and a whole pack price over a whole factor must not be cut to an
// integer (55 / 10 is 5.5).

}  // namespace

// ------------------------------------------------------------ purchase receipt

void posting_steps::AuditPurchaseReceipt(const QString& no) {
    const QString today = Today();
    const Rows h = ReadTradeHeader(Side::Purchase, QStringLiteral("jxc_jhd"), QStringLiteral("j_sn"),
                                   QStringLiteral("j_status"), no, QStringLiteral("采购进货单"));
    const QString date = h.s(0, "j_jhrq");
    const QString wh = h.s(0, "ck_sn");
    const QString account = h.s(0, "j_kmmc");
    const double paid = h.d(0, "j_sfje");

    // Money paid to the supplier leaves the account, so 500 paid is booked as -500. The balances
    // are recalculated from the document's date only after this row exists, otherwise they would
    // miss it.
    InsertCashRow(date, no, QStringLiteral("采购进货"), -paid, h.v(0, "uname"), h.v(0, "pname"), h.v(0, "ghs_sn"),
                  h.v(0, "ckname"), account, h.v(0, "j_note"));
    RecalcAccountBalances(account, date);

    // Only a j_jsfs of exactly "0" counts as settled in full. The party entry receives the paid
    // amount unnegated, unlike the cash row.
    PostPartyEntry(Side::Purchase, {.docNo = no, .date = date, .invoiceCheckDate = date, .party = h.v(0, "ghs_sn"),
                                    .handler = h.v(0, "u_sn"), .account = account, .note = h.v(0, "j_note"),
                                    .invoiceNo = h.v(0, "j_fpno"), .due = h.d(0, "j_yfje"), .paid = paid,
                                    .invoiced = h.d(0, "j_fpje"),
                                    .settledInFull = h.s(0, "j_jsfs") == QLatin1String("0"),
                                    .kind = QStringLiteral("CJ"), .kindText = QStringLiteral("采购进货单")});

    PostFreight(no, date, h.s(0, "j_yffs"), h.d(0, "j_yf"), h.d(0, "j_bzf"), h.v(0, "u_sn"), h.v(0, "uname"),
                h.v(0, "ghs_sn"), h.v(0, "pname"), account, QStringLiteral("采购单"));

    // Without cs_sprk the whole line counts as received at audit. With it, jh_rksl keeps its
    // stored value, and a zero there makes the loop below book the line as not yet received.
    if (!IsTrue(cs_sprk)) Exec(QStringLiteral("update jxc_jhsp set jh_rksl=jh_sl where j_sn=?"), {no});
    // Each line takes its own id as id2. The insert copies that key into the ledger and the select
    // after it joins on it, so this must run first; jh_qxsl is cleared here because it is copied
    // too.
    Exec(QStringLiteral("update jxc_jhsp set id2=id, jh_qxsl=0 where j_sn=?"), {no});

    // jh_dj is the price per line unit, while the ledger wants it per base unit: 2 packs at 55
    // with jh_zsl 20 give a factor of 10 and a gl_dj of 5.5. Equal quantities skip the division,
    // which also covers both being zero or missing. The left join keeps a line whose goods have no
    // jxc_goods row. The bound values follow the order of the question marks, the last one being
    // the filter on j_sn.
    Exec(QStringLiteral("insert into jxc_goodslist (") + kLedgerColumns +
             QStringLiteral(", id2, gl_djh2, gl_qxsl) select 'cj', ?, ?, l.g_sn, g.g_name, g.g_jm, g.dw_name, "
                            "g.gg_name, g.color_name, "
                            "case when coalesce(l.jh_sl,0)=coalesce(l.jh_zsl,0) then l.jh_dj "
                            "else l.jh_dj*1.0/(l.jh_zsl*1.0/l.jh_sl) end, l.jh_zsl, l.jh_zje, 0, l.jh_dzl, ?, l.a_name, ?, ?, "
                            "?, ?, l.jh_sl, '', 0, 0, 0, 0, 0, 0, l.t_yxq, l.t_ph, l.t_scrq, g.g_pjjj, ?, ?, l.jh_bz, ?, "
                            "l.jh_tax, case when l.jh_zsl>0 then l.jh_zje*1.0/l.jh_zsl else 0 end, l.jh_taxje, l.jh_je, "
                            "l.id2, ?, l.jh_qxsl from jxc_jhsp l left join jxc_goods g on g.g_sn=l.g_sn "
                            "where l.j_sn=? order by l.id"),
         {no, date, h.v(0, "uname"), wh, h.v(0, "ckname"), h.v(0, "ghs_sn"), h.v(0, "pname"), CurrentOperatorName,
          today, h.v(0, "j_note"), h.v(0, "j_sn2"), no});

    // Rows of goods 00000000 stay in the ledger but are left out here, so they move no stock. The
    // join brings back jh_rksl, which the ledger does not hold.
    const Rows rows = Sel(QStringLiteral("select a.id, a.g_sn, a.gl_sl, a.gl_dj, a.t_yxq, a.t_ph, a.t_scrq, "
                                         "l.jh_rksl, l.jh_zsl from jxc_goodslist a "
                                         "join jxc_jhsp l on l.id2=a.id2 and l.g_sn=a.g_sn and l.j_sn=a.gl_djh "
                                         "where a.gl_djh=? and a.gl_flag='cj' and a.g_sn<>'00000000' order by a.id"),
                          {no});
    for (int n = 0; n < rows.size(); ++n) {
        const QString goods = rows.s(n, "g_sn");
        const double sl = rows.d(n, "gl_sl");
        // Already per base unit, so g_scjj is too. If the same goods stand on two lines, the later
        // row's price remains, as rows come in id order.
        const double price = rows.d(n, "gl_dj");
        // jh_rksl is in line units like jh_sl, so it serves only as a yes or no and the base
        // quantity comes from jh_zsl: 2 packs received out of a line of 20 pieces give 20, not 2.
        const double received = rows.d(n, "jh_rksl") == 0 ? 0.0 : rows.d(n, "jh_zsl");
        // The last purchase price and supplier follow the receipt.
        Exec(QStringLiteral("update jxc_goods set g_scjj=?, ghs_sn=? where g_sn=?"), {price, h.v(0, "ghs_sn"), goods});
        // Received and booked quantities go in separately: a line of 20 not yet received passes 0
        // and 20.
        PassPurchaseRow(Pass::Post, rows.i(n, "id"), goods, wh, received, sl, price, +1);
        // Goods booked but not yet received leave the batch alone.
        if (received > 0) MoveRowBatch(rows, n, goods, wh, sl);
    }

    RefreshMonthTotals(wh, date);
    IncEmployeePurchaseCount(h.s(0, "u_sn"));

    if (IsTrue(cs_cs007)) PassOrderProgress(Pass::Post, Side::Purchase, no);
    // The count covers only the rows selected above, without goods 00000000.
    LogGoodsCount(QStringLiteral("审核采购进货单"), no, rows.size());
}

// ------------------------------------------------------------- purchase return

void posting_steps::AuditPurchaseReturn(const QString& no) {
    const QString today = Today();
    const Rows h = ReadTradeHeader(Side::Purchase, QStringLiteral("jxc_thd"), QStringLiteral("gl_djh"),
                                   QStringLiteral("th_status"), no, QStringLiteral("采购退货单"));
    const QString date = h.s(0, "th_thrq");
    const QString wh = h.s(0, "ck_sn");
    const QString account = h.s(0, "th_kmmc");

    IncEmployeePurchaseCount(h.s(0, "u_sn"));
    // The sign is turned just as for a receipt, so the direction of the money rests on the stored
    // th_sfje: -300 is booked as +300.
    InsertCashRow(date, no, QStringLiteral("采购退货"), -h.d(0, "th_sfje"), h.v(0, "uname"), h.v(0, "pname"),
                  h.v(0, "ghs_sn"), h.v(0, "ckname"), account, h.v(0, "th_note"));
    RecalcAccountBalances(account, date);
    // A return books its amounts as stored, whatever the settlement.
    PostPartyEntry(Side::Purchase, {.docNo = no, .date = date, .invoiceCheckDate = date, .party = h.v(0, "ghs_sn"),
                                    .handler = h.v(0, "u_sn"), .account = account, .note = h.v(0, "th_note"),
                                    .invoiceNo = h.v(0, "th_fpno"), .due = h.d(0, "th_yfje"),
                                    .paid = h.d(0, "th_sfje"), .invoiced = h.d(0, "th_fpje"),
                                    .settledInFull = false, .kind = QStringLiteral("CT"),
                                    .kindText = QStringLiteral("采购退货单")});

    // Quantities and amounts are negated while unit prices keep their sign: 2 packs of 10 at 55
    // become gl_sl -20, gl_sysl -2 and gl_dj 5.5. The id2, gl_djh2 and gl_qxsl columns a receipt
    // fills are not set for a return.
    Exec(QStringLiteral("insert into jxc_goodslist (") + kLedgerColumns +
             QStringLiteral(") select 'ct', ?, ?, l.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, "
                            "case when coalesce(l.th_sl,0)=coalesce(l.th_zsl,0) then l.th_dj "
                            "else l.th_dj*1.0/(l.th_zsl*1.0/l.th_sl) end, -l.th_zsl, -l.th_zje, 0, l.th_dzl, ?, l.a_name, ?, ?, "
                            "?, ?, -l.th_sl, '', 0, 0, 0, 0, 0, 0, l.t_yxq, l.t_ph, l.t_scrq, g.g_pjjj, ?, ?, l.th_bz, ?, "
                            "l.th_tax, case when l.th_zsl>0 then l.th_zje*1.0/l.th_zsl else 0 end, -l.th_taxje, -l.th_je "
                            "from jxc_thsp l left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? order by l.id"),
         {no, date, h.v(0, "uname"), wh, h.v(0, "ckname"), h.v(0, "ghs_sn"), h.v(0, "pname"), CurrentOperatorName,
          today, h.v(0, "th_note"), no});

    // No join to the document's lines is needed, since a return has no separate received quantity
    // to look up.
    const Rows rows = Sel(QStringLiteral("select id, g_sn, gl_sl, gl_dj, t_yxq, t_ph, t_scrq from jxc_goodslist "
                                         "where gl_djh=? and gl_flag='ct' and g_sn<>'00000000' order by id"),
                          {no});
    for (int n = 0; n < rows.size(); ++n) {
        const QString goods = rows.s(n, "g_sn");
        const double sl = rows.d(n, "gl_sl");
        const double price = rows.d(n, "gl_dj");
        // gl_sl of a return is negative: received and booked stock both fall.
        PassPurchaseRow(Pass::Post, rows.i(n, "id"), goods, wh, sl, sl, price, -1);
        // sl is already negative, so the same call that raises the batch for a receipt lowers it
        // here.
        MoveRowBatch(rows, n, goods, wh, sl);
    }
    LogGoodsCount(QStringLiteral("增加采购退货单"), no, rows.size());
    RefreshMonthTotals(wh, date);
}

// ------------------------------------------------------- difference and plans

void posting_steps::SpreadPurchaseDifference(const QString& no, double target, double lineTotal) {
    // Describes the receipt's tables and columns to the routine that sales share; header and lines
    // are both keyed by j_sn.
    SpreadDifference({.header = QStringLiteral("jxc_jhd"), .headerKey = QStringLiteral("j_sn"),
                      .headerDue = QStringLiteral("j_yfje"), .headerPaid = QStringLiteral("j_sfje"),
                      .lines = QStringLiteral("jxc_jhsp"), .lineKey = QStringLiteral("j_sn"),
                      .prefix = QStringLiteral("jh_"), .purchase = true},
                     no, target, lineTotal);
}

// Writes the given flag to the plan lines this receipt's lines refer to through gl_djh2, so one
// function can set or clear the mark. Lines naming no plan are skipped. A missing id3 counts as 0
// on both sides; without that, a null would match nothing in SQL.
void posting_steps::MarkPurchasePlanLines(const QString& no, const QString& flag) {
    const Rows l = Sel(QStringLiteral("select gl_djh2, coalesce(id3,0) id3 from jxc_jhsp "
                                      "where j_sn=? and coalesce(gl_djh2,'')<>'' order by id"),
                       {no});
    for (int n = 0; n < l.size(); ++n)
        Exec(QStringLiteral("update jxc_cgplansp set cp_sele2=? where gl_djh=? and coalesce(id3,0)=?"),
             {flag, l.v(n, "gl_djh2"), l.i(n, "id3")});
}

// The step of the same name needs its posting_steps qualifier; it is passed as a callback and does
// the actual booking.
Outcome AuditPurchaseReceipt(const QString& no, const HeaderValues& also) {
    return AuditClaimed(QStringLiteral("CJ"), no, also, posting_steps::AuditPurchaseReceipt);
}
Outcome AuditPurchaseReturn(const QString& no, const HeaderValues& also) {
    return AuditClaimed(QStringLiteral("CT"), no, also, posting_steps::AuditPurchaseReturn);
}
// Same posting, for callers that hold the document's row id instead of its number.
Outcome AuditPurchaseReceipt(qint64 id, const HeaderValues& also) {
    return AuditClaimedById(QStringLiteral("CJ"), id, also, posting_steps::AuditPurchaseReceipt);
}
Outcome AuditPurchaseReturn(qint64 id, const HeaderValues& also) {
    return AuditClaimedById(QStringLiteral("CT"), id, also, posting_steps::AuditPurchaseReturn);
}
Outcome SpreadPurchaseDifference(const QString& no, double target, double lineTotal) {
    return RunAtomically([&] { posting_steps::SpreadPurchaseDifference(no, target, lineTotal); });
}
// The step runs one update per receipt line, so the whole loop is wrapped as a single unit.
Outcome MarkPurchasePlanLines(const QString& no, const QString& flag) {
    return RunAtomically([&] { posting_steps::MarkPurchasePlanLines(no, flag); });
}
