// Posting of purchase receipts (CJ) and purchase returns (CT).
#include "common/context.h"
#include "common/lookups.h"
#include "common/posting.h"
#include "common/posting_internal.h"
#include "common/posting_spread.h"
#include "common/posting_sql.h"

using namespace posting;

namespace {

// Fetches one header together with the names of its handler, supplier and warehouse. The names
// come from subselects, so an unknown code gives a null name and does not lose the header. If
// several headers share the number, the highest j_status wins, with null counting as 0, and then
// the lowest id. A missing document throws before the audit has written anything.
Rows readReceiptHeader(const QString& no) {
    const Rows h = Sel(QStringLiteral("select h.*, (select u_name from jxc_user where u_sn=h.u_sn limit 1) uname, "
                                      "(select ghs_name from jxc_ghsxx where ghs_sn=h.ghs_sn limit 1) pname, "
                                      "(select ck_name from jxc_ckxx where ck_sn=h.ck_sn limit 1) ckname "
                                      "from jxc_jhd h where h.j_sn=? order by coalesce(h.j_status,0) desc, h.id limit 1"),
                       {no});
    if (h.empty()) throw db::Error(QStringLiteral("采购进货单") + no + QStringLiteral("不存在！"));
    return h;
}

// Makes the same choice as readReceiptHeader, but on jxc_thd by gl_djh and th_status.
Rows readReturnHeader(const QString& no) {
    const Rows h = Sel(QStringLiteral("select h.*, (select u_name from jxc_user where u_sn=h.u_sn limit 1) uname, "
                                      "(select ghs_name from jxc_ghsxx where ghs_sn=h.ghs_sn limit 1) pname, "
                                      "(select ck_name from jxc_ckxx where ck_sn=h.ck_sn limit 1) ckname "
                                      "from jxc_thd h where h.gl_djh=? order by coalesce(h.th_status,0) desc, h.id limit 1"),
                       {no});
    if (h.empty()) throw db::Error(QStringLiteral("采购退货单") + no + QStringLiteral("不存在！"));
    return h;
}

// The goods' average over all warehouses, or the row's price when the book
// quantity totals 0 (or the average comes out negative).
void setGoodsAverage(const QString& goods, double rowPrice) {
    const double avg = GoodsAverageCost(goods);
    // An average of -1 means there is none to use, and rowPrice takes its place. Any other
    // negative average is stored here and replaced by the next statement.
    Exec(QStringLiteral("update jxc_goods set g_pjjj=? where g_sn=?"), {avg == -1 ? rowPrice : avg, goods});
    Exec(QStringLiteral("update jxc_goods set g_pjjj=? where g_sn=? and g_pjjj<0"), {rowPrice, goods});
}

// Party ledger and invoice rows of a purchase document.
void postPayable(const QString& no, const QString& date, const QVariant& supplier, const QVariant& handler,
                 const QVariant& account, double due, double paid, bool settledInFull, const QString& kind,
                 const QString& kindText, const QVariant& note, double invoiced, const QVariant& invoiceNo) {
    const QString sup = Text(supplier);
    // A document settled in full books the paid sum as its due and leaves the running balance
    // where it was. With due 100, paid 80 and a balance of 50 before, it books 80 and stays at 50;
    // otherwise it books 100 and the balance becomes 50+100-80=70.
    const double bookedDue = settledInFull ? paid : due;
    const double before = Num(GetArApBalanceBefore(sup, QStringLiteral("ghs"), QStringLiteral("0"), date));
    Exec(QStringLiteral("insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_ljje, k_yfje, "
                        "k_type, k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh) "
                        "values (?,?,?,?,?,0,0,?,?,'ghs',?,?,?,1,?,?)"),
         {sup, CurrentOperatorName, handler, account, paid, before + (settledInFull ? 0.0 : due - paid), bookedDue,
          kind, kindText, note, date, no});
    // Has to follow the insert, so that the new row takes part in the recalculation.
    RecalcArApBalances(sup, QStringLiteral("ghs"), date);
    if (IsTrue(cs_kp)) {
        const double fb = Num(GetInvoiceBalanceBefore(sup, QStringLiteral("ghs"), QStringLiteral("0"), date));
        // The invoice balance moves by due minus invoiced, not by due minus paid. With fb 20, due
        // 100 and invoiced 60 it becomes 60; settled in full it stays at 20.
        Exec(QStringLiteral("insert into jxc_fpdjb (fp_ghskh, a_name, u_sn, fp_sfje, fp_qcje, fp_ljje, fp_yfje, "
                            "fp_kpje, fp_no, fp_type, fp_djlx, fp_djtxt, fp_note, fp_flag, fp_rq, gl_djh, fp_check, "
                            "fp_checker, fp_chkrq) values (?,?,?,?,0,?,?,?,?,'ghs',?,?,?,1,?,?,1,?,?)"),
             {sup, CurrentOperatorName, handler, paid, fb + (settledInFull ? 0.0 : bookedDue - invoiced), bookedDue,
              invoiced, invoiceNo, kind, kindText, note, date, no, CurrentOperatorName, date});
        RecalcInvoiceBalances(sup, QStringLiteral("ghs"), date);
    }
}

// The receipt and the return match their select lists to these names by position, so a column
// added, dropped or moved here needs the same change in both. The receipt appends id2, gl_djh2 and
// gl_qxsl.
const QString kLedgerColumns = QStringLiteral(
    "gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, gl_zje, gl_lr, "
    "gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_kczje, gl_sqsl, "
    "gl_sqje, gl_lsj, t_yxq, t_ph, t_scrq, gl_pjjj, gl_checker, gl_chkrq, gl_bz, gl_note, gl_tax, gl_taxdj, "
    "gl_taxje, gl_je");

}  // namespace

// ------------------------------------------------------------ purchase receipt

void posting_steps::AuditPurchaseReceipt(const QString& no) {
    // Posts in dependent steps: cash, payable and freight from the header, ledger rows copied from
    // the lines, then stock, costs and batches driven by those ledger rows. Each run adds its rows
    // and quantities anew, so it must run once per document. It opens no transaction and lets
    // exceptions out, so the caller has to hold one.
    const QString today = Today();
    const Rows h = readReceiptHeader(no);
    // The postings carry the document's own date; today goes only into the ledger's gl_chkrq.
    const QString date = h.s(0, "j_jhrq");
    const QString wh = h.s(0, "ck_sn");
    const QString account = h.s(0, "j_kmmc");
    const double paid = h.d(0, "j_sfje");

    InsertCashRow(date, no, QStringLiteral("采购进货"), -paid, h.v(0, "uname"), h.v(0, "pname"), h.v(0, "ghs_sn"),
                  h.v(0, "ckname"), account, h.v(0, "j_note"));
    // The cash row was stored with a balance of 0, so the account is recalculated right after it.
    RecalcAccountBalances(account, date);

    postPayable(no, date, h.v(0, "ghs_sn"), h.v(0, "u_sn"), account, h.d(0, "j_yfje"), paid,
                h.s(0, "j_jsfs") == QLatin1String("0"), QStringLiteral("CJ"), QStringLiteral("采购进货单"),
                h.v(0, "j_note"), h.d(0, "j_fpje"), h.v(0, "j_fpno"));

    PostFreight(no, date, h.s(0, "j_yffs"), h.d(0, "j_yf"), h.d(0, "j_bzf"), h.v(0, "u_sn"), h.v(0, "uname"),
                h.v(0, "ghs_sn"), h.v(0, "pname"), account, QStringLiteral("采购单"));

    // With cs_sprk off, the whole line counts as taken in. With it on, jh_rksl keeps its value,
    // and the loop below uses it to decide whether the goods reach the stock on hand.
    if (!IsTrue(cs_sprk)) Exec(QStringLiteral("update jxc_jhsp set jh_rksl=jh_sl where j_sn=?"), {no});
    // Must come before the ledger insert, which copies id2; the join after it finds the line of
    // each ledger row by that value.
    Exec(QStringLiteral("update jxc_jhsp set id2=id, jh_qxsl=0 where j_sn=?"), {no});

    // gl_dj is the price per unit of jh_zsl: jh_sl 2, jh_zsl 20 and jh_dj 50 give 50/(20/2)=5.
    // Equal quantities keep the price as it is, which also avoids dividing 0 by 0. The left join
    // keeps lines whose goods code is unknown, with null goods fields. g_pjjj is copied before the
    // loop changes it, so the ledger shows the average from before this receipt.
    Exec(QStringLiteral("insert into jxc_goodslist (") + kLedgerColumns +
             QStringLiteral(", id2, gl_djh2, gl_qxsl) select 'cj', ?, ?, l.g_sn, g.g_name, g.g_jm, g.dw_name, "
                            "g.gg_name, g.color_name, "
                            "case when coalesce(l.jh_sl,0)=coalesce(l.jh_zsl,0) then l.jh_dj "
                            "else l.jh_dj/(l.jh_zsl/l.jh_sl) end, l.jh_zsl, l.jh_zje, 0, l.jh_dzl, ?, l.a_name, ?, ?, "
                            "?, ?, l.jh_sl, '', 0, 0, 0, 0, 0, 0, l.t_yxq, l.t_ph, l.t_scrq, g.g_pjjj, ?, ?, l.jh_bz, ?, "
                            "l.jh_tax, case when l.jh_zsl>0 then l.jh_zje/l.jh_zsl else 0 end, l.jh_taxje, l.jh_je, "
                            "l.id2, ?, l.jh_qxsl from jxc_jhsp l left join jxc_goods g on g.g_sn=l.g_sn "
                            "where l.j_sn=? order by l.id"),
         {no, date, h.v(0, "uname"), wh, h.v(0, "ckname"), h.v(0, "ghs_sn"), h.v(0, "pname"), CurrentOperatorName,
          today, h.v(0, "j_note"), h.v(0, "j_sn2"), no});

    // Lines with goods code 00000000 stay in the ledger but are left out here, so they move no
    // stock, cost or batch.
    const Rows rows = Sel(QStringLiteral("select a.id, a.g_sn, a.gl_sl, a.gl_dj, a.t_yxq, a.t_ph, a.t_scrq, "
                                         "l.jh_rksl, l.jh_zsl from jxc_goodslist a "
                                         "join jxc_jhsp l on l.id2=a.id2 and l.g_sn=a.g_sn and l.j_sn=a.gl_djh "
                                         "where a.gl_djh=? and a.gl_flag='cj' and a.g_sn<>'00000000' order by a.id"),
                          {no});
    for (int n = 0; n < rows.size(); ++n) {
        const QString goods = rows.s(n, "g_sn");
        const double sl = rows.d(n, "gl_sl");
        const double price = rows.d(n, "gl_dj");
        // jh_rksl acts as a switch and not as an amount: 0 moves nothing on hand, any other value
        // moves the full jh_zsl. A line of 20 with jh_rksl 0 adds 0 to kc_sl but 20 to kc_zsl, so
        // the book quantity can run ahead of the stock on hand.
        const double received = rows.d(n, "jh_rksl") == 0 ? 0.0 : rows.d(n, "jh_zsl");
        MoveStockRow(goods, wh, received, sl, 0, price);
        RecalcStockLedger(rows.i(n, "id"), false);
        // g_kc follows the on-hand change, while g_cgpl rises by 1 per line. If the goods appear
        // on two lines, the later one sets g_scjj.
        Exec(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+?, g_cgpl=coalesce(g_cgpl,0)+1, g_scjj=?, "
                            "ghs_sn=? where g_sn=?"),
             {received, price, h.v(0, "ghs_sn"), goods});
        setGoodsAverage(goods, price);
        // Batches follow the stock on hand, so a line that moved nothing leaves them alone. When
        // received is above 0 it equals sl.
        if (received > 0)
            IncreaseBatchStock(goods, wh, sl, rows.s(n, "t_yxq"), rows.s(n, "t_ph"), rows.s(n, "t_scrq"));
    }

    RefreshMonthTotals(wh, date);
    IncEmployeePurchaseCount(h.s(0, "u_sn"));

    if (IsTrue(cs_cs007)) {
        // Matches order lines by id3 and goods code. Two receipt lines for one order line give two
        // result rows, and each adds its own jh_sl.
        const Rows ord = Sel(QStringLiteral("select c.id, c.id2, l.jh_sl from jxc_cgsp c join jxc_jhsp l "
                                            "on c.id2=l.id3 and c.g_sn=l.g_sn where l.j_sn=? order by c.id"),
                             {no});
        for (int n = 0; n < ord.size(); ++n) {
            Exec(QStringLiteral("update jxc_cgsp set jh_rksl=coalesce(jh_rksl,0)+? where id=?"),
                 {ord.d(n, "jh_sl"), ord.v(n, "id")});
            Exec(QStringLiteral("update jxc_cgsp set jh_qxsl=1 where id=? and coalesce(jh_rksl,0)>=coalesce(jh_sl,0)"),
                 {ord.v(n, "id2")});
        }
    }
    // rows.size() counts lines, so goods entered twice count twice.
    WriteLog(QStringLiteral("审核采购进货单") + no + QStringLiteral("，共") + QString::number(rows.size()) +
             QStringLiteral("种商品"));
}

// ------------------------------------------------------------- purchase return

void posting_steps::AuditPurchaseReturn(const QString& no) {
    // Follows the path of the receipt, but the ledger rows are written with negated quantities and
    // the stock steps then simply add them. The receipt's conditions hold here too: one run per
    // document, inside the caller's transaction.
    const QString today = Today();
    const Rows h = readReturnHeader(no);
    const QString date = h.s(0, "th_thrq");
    const QString wh = h.s(0, "ck_sn");
    const QString account = h.s(0, "th_kmmc");

    IncEmployeePurchaseCount(h.s(0, "u_sn"));
    // The sign is turned as for a receipt: a stored th_sfje of -80 becomes a cash row of +80.
    InsertCashRow(date, no, QStringLiteral("采购退货"), -h.d(0, "th_sfje"), h.v(0, "uname"), h.v(0, "pname"),
                  h.v(0, "ghs_sn"), h.v(0, "ckname"), account, h.v(0, "th_note"));
    RecalcAccountBalances(account, date);
    // A return books its amounts as stored, whatever the settlement.
    postPayable(no, date, h.v(0, "ghs_sn"), h.v(0, "u_sn"), account, h.d(0, "th_yfje"), h.d(0, "th_sfje"), false,
                QStringLiteral("CT"), QStringLiteral("采购退货单"), h.v(0, "th_note"), h.d(0, "th_fpje"),
                h.v(0, "th_fpno"));

    // Quantities and amounts are negated, unit prices are not: a line with th_sl and th_zsl 5 at
    // price 10 is stored as gl_sl -5 and gl_dj 10. The tax price is therefore worked out from the
    // line's own values before negation.
    Exec(QStringLiteral("insert into jxc_goodslist (") + kLedgerColumns +
             QStringLiteral(") select 'ct', ?, ?, l.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, "
                            "case when coalesce(l.th_sl,0)=coalesce(l.th_zsl,0) then l.th_dj "
                            "else l.th_dj/(l.th_zsl/l.th_sl) end, -l.th_zsl, -l.th_zje, 0, l.th_dzl, ?, l.a_name, ?, ?, "
                            "?, ?, -l.th_sl, '', 0, 0, 0, 0, 0, 0, l.t_yxq, l.t_ph, l.t_scrq, g.g_pjjj, ?, ?, l.th_bz, ?, "
                            "l.th_tax, case when l.th_zsl>0 then l.th_zje/l.th_zsl else 0 end, -l.th_taxje, -l.th_je "
                            "from jxc_thsp l left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? order by l.id"),
         {no, date, h.v(0, "uname"), wh, h.v(0, "ckname"), h.v(0, "ghs_sn"), h.v(0, "pname"), CurrentOperatorName,
          today, h.v(0, "th_note"), no});

    const Rows rows = Sel(QStringLiteral("select id, g_sn, gl_sl, gl_dj, t_yxq, t_ph, t_scrq from jxc_goodslist "
                                         "where gl_djh=? and gl_flag='ct' and g_sn<>'00000000' order by id"),
                          {no});
    for (int n = 0; n < rows.size(); ++n) {
        const QString goods = rows.s(n, "g_sn");
        const double sl = rows.d(n, "gl_sl");
        const double price = rows.d(n, "gl_dj");
        // sl is already negative, so returning 5 adds -5 to both the on-hand and the book
        // quantity. Unlike the receipt, no intake quantity is consulted.
        MoveStockRow(goods, wh, sl, sl, 0, price);
        RecalcStockLedger(rows.i(n, "id"), false);
        // g_cgpl drops by 1 per line, undoing one receipt line's count; g_scjj and ghs_sn keep the
        // values of the last receipt.
        Exec(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+?, g_cgpl=coalesce(g_cgpl,0)-1 where g_sn=?"),
             {sl, goods});
        setGoodsAverage(goods, price);
        // Gets the negative sl as it stands, so the quantity must not be negated again here.
        IncreaseBatchStock(goods, wh, sl, rows.s(n, "t_yxq"), rows.s(n, "t_ph"), rows.s(n, "t_scrq"));
    }
    WriteLog(QStringLiteral("增加采购退货单") + no + QStringLiteral("，共") + QString::number(rows.size()) +
             QStringLiteral("种商品"));
    RefreshMonthTotals(wh, date);
}

// ------------------------------------------------------- difference and plans

void posting_steps::SpreadPurchaseDifference(const QString& no, double target, double lineTotal) {
    // Describes the receipt tables to SpreadDifference, which is shared with sales. The header and
    // its lines are both found by j_sn, and the prefix is that of the line columns.
    SpreadSpec s;
    s.header = QStringLiteral("jxc_jhd");
    s.headerKey = QStringLiteral("j_sn");
    s.headerDue = QStringLiteral("j_yfje");
    s.headerPaid = QStringLiteral("j_sfje");
    s.lines = QStringLiteral("jxc_jhsp");
    s.lineKey = QStringLiteral("j_sn");
    s.prefix = QStringLiteral("jh_");
    s.purchase = true;
    SpreadDifference(s, no, target, lineTotal);
}

// Sets cp_sele2 on the plan lines that a receipt's lines came from. Lines without a gl_djh2 are
// skipped, and a null id3 counts as 0 on both sides, since null would never compare equal.
void posting_steps::MarkPurchasePlanLines(const QString& no, const QString& flag) {
    const Rows l = Sel(QStringLiteral("select gl_djh2, coalesce(id3,0) id3 from jxc_jhsp "
                                      "where j_sn=? and coalesce(gl_djh2,'')<>'' order by id"),
                       {no});
    for (int n = 0; n < l.size(); ++n)
        Exec(QStringLiteral("update jxc_cgplansp set cp_sele2=? where gl_djh=? and coalesce(id3,0)=?"),
             {flag, l.v(n, "gl_djh2"), l.i(n, "id3")});
}

// Runs the step of the same name in one transaction and gives false after a failure. The
// posting_steps qualifier matters: without it the call would reach this function again and recurse
// without end.
bool AuditPurchaseReceipt(const QString& no) {
    return RunAtomically([&] { posting_steps::AuditPurchaseReceipt(no); });
}
bool AuditPurchaseReturn(const QString& no) {
    return RunAtomically([&] { posting_steps::AuditPurchaseReturn(no); });
}
bool SpreadPurchaseDifference(const QString& no, double target, double lineTotal) {
    return RunAtomically([&] { posting_steps::SpreadPurchaseDifference(no, target, lineTotal); });
}
bool MarkPurchasePlanLines(const QString& no, const QString& flag) {
    return RunAtomically([&] { posting_steps::MarkPurchasePlanLines(no, flag); });
}
