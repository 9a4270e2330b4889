// Goods receipts (RK) and the rest cancellation of a purchase receipt.
#include "services/purchasing/goodsreceipt.h"
#include "services/core/entryowner.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"
#include "services/posting/unaudit.h"

using namespace posting;

namespace {

// Only the presence of a row matters here: the query selects the constant 1, so a valid Scalar
// means at least one line still has an open quantity. Lines whose g_sn is '00000000' do not count,
// the same exclusion CancelReceiptRest makes when it collects what to cancel.
bool hasOpenLine(const QString& receiptNo) {
    return Scalar(QStringLiteral("select 1 from jxc_jhsp l where l.j_sn=? and l.g_sn<>'00000000' and ") +
                      OpenReceiptQtySql() + QStringLiteral(">0 limit 1"),
                  {receiptNo})
        .isValid();
}

}  // namespace

// ------------------------------------------------------------ rest cancellation

Outcome CancelReceiptRest(const QString& receiptNo, QString* returnNo) {
    // Cleared before the first check, so a caller that reuses its string never reads an earlier
    // return's number after a refusal.
    if (returnNo) returnNo->clear();
    if (!HasPermission(QStringLiteral("cggl"), 7))
        return Outcome::refused(QStringLiteral("您没有审核采购退货单的权限，不能取消入库！"));
    QString made;
    // `made` lives outside the lambda because the number is needed after the transaction ends. The
    // refusals inside are thrown as Refused, not returned, so that they leave the lambda at once.
    const Outcome o = RunAtomically([&] {
        // The names come from subqueries and not from joins, so a receipt whose supplier,
        // warehouse or user record is gone is still found, with an empty name. A receipt that is
        // missing and one that is not audited both give no row and get the same refusal.
        const Rows r = Sel(QStringLiteral("select h.j_sn, h.ck_sn, h.u_sn, h.ghs_sn, h.j_kmmc, "
                                          "(select ghs_name from jxc_ghsxx where ghs_sn=h.ghs_sn limit 1) ghs_name, "
                                          "(select ck_name from jxc_ckxx where ck_sn=h.ck_sn limit 1) ck_name, "
                                          "(select u_name from jxc_user where u_sn=h.u_sn limit 1) u_name "
                                          "from jxc_jhd h where h.j_sn=? and coalesce(h.j_status,0)=1 limit 1"),
                           {receiptNo});
        if (r.empty())
            throw Refused(Outcome::refused(QStringLiteral("单据：") + receiptNo + QStringLiteral("，不是已审核的采购进货单！")));
        if (!StepMayUseWarehouse(r.s(0, "ck_sn"))) throw Refused(Outcome::refused(StepWarehouseRefusal(r.s(0, "ck_sn"))));
        // This run's quantities: what is open now, and nothing cancelled before.
        const Rows open = Sel(QStringLiteral("select l.id, l.id2, ") + OpenReceiptQtySql() +
                                  QStringLiteral(" q from jxc_jhsp l where l.j_sn=? and l.g_sn<>'00000000' and ") +
                                  OpenReceiptQtySql() + QStringLiteral(">0 order by l.id"),
                              {receiptNo});
        // Stops before a number is drawn, so a return without lines is never made. A second run on
        // the same receipt ends here, because the first one left nothing open.
        if (open.empty())
            throw Refused(Outcome::refused(QStringLiteral("单据：") + receiptNo + QStringLiteral("，没有未入库的商品！")));

        // One date is taken for the whole run, so the return, its ledger rows, the cash row and
        // the payable agree even when the run passes midnight.
        const QString T = Today();
        const QString wh = r.s(0, "ck_sn"), party = r.s(0, "ghs_sn"), account = r.s(0, "j_kmmc");
        const QString note = QStringLiteral("单据") + receiptNo + QStringLiteral("取消出库");
        // The header table too: a saved return may hold a number its lines do not.
        made = NextDocNoOverBoth(QStringLiteral("jxc_thd"), QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh"),
                                 QStringLiteral("CT"), T);

        // The quantities were read into `open` before the loop, so raising jh_qxsl in one
        // statement does not change the q that the next one books.
        for (int n = 0; n < open.size(); ++n) {
            const double q = open.d(n, "q");
            // Adds to what was cancelled before and closes the line. Bought 10, received 6,
            // cancelled 1 gives q = 3; jh_qxsl becomes 4 and 10 - 6 - 4 leaves 0 open.
            Exec(QStringLiteral("update jxc_jhsp set jh_qxsl=coalesce(jh_qxsl,0)+? where id=?"), {q, open.i(n, "id")});
            // The return line is computed from the purchase line, with q bound six times by
            // position, so a changed column list needs the bindings changed too. With q = 3, jh_dj
            // 10, jh_taxdj 11.3, jh_tax 13 and jh_dzl 1 it gives th_zje 33.9, th_je 30 and
            // th_taxje 3.9. The base quantity keeps the line's ratio: jh_sl 2 and jh_zsl 20 turn q
            // = 1 into 10. The factor 1.0 keeps SQLite from dividing as integers.
            Exec(QStringLiteral("insert into jxc_thsp (gl_djh, th_dj, th_sl, th_zje, g_sn, a_name, th_je, th_tax, "
                                "th_taxdj, th_taxje, th_zsl, dw_name, g_sptm, th_dzl, t_scrq, t_yxq, t_ph, id2) "
                                "select ?, jh_dj, ?, ?*jh_taxdj*jh_dzl, g_sn, a_name, ?*jh_dj*jh_dzl, jh_tax, jh_taxdj, "
                                "?*jh_dj*jh_dzl*jh_tax/100.0, case when coalesce(jh_sl,0)<>0 "
                                "then jh_zsl*1.0/jh_sl*? else ? end, dw_name, g_sptm, jh_dzl, t_scrq, t_yxq, t_ph, id2 "
                                "from jxc_jhsp where id=?"),
                 {made, q, q, q, q, q, q, open.i(n, "id")});
        }
        Exec(QStringLiteral("update jxc_jhd set j_crk=1 where j_sn=?"), {receiptNo});
        // Rounding has to come before the sum below, so that the header total is the sum of the
        // amounts the lines really hold. The tiny addend lifts values stored just under a half:
        // 1.005 is held as slightly less and would round to 1.00 at two decimals, but goes to 1.01
        // with it.
        if (IsTrue(cs_zjews)) {
            const int d = cs_jews.toInt();
            Exec(QStringLiteral("update jxc_thsp set th_zje=round(th_zje+0.000000001, ?), th_je=round(th_je+0.000000001, ?), "
                                "th_taxje=round(th_taxje+0.000000001, ?) where gl_djh=?"),
                 {d, d, d, made});
        }
        // Summed from the stored lines; the header and the payable both take this value with its
        // sign turned, so the two agree.
        const double S = ScalarNum(QStringLiteral("select coalesce(sum(th_zje),0) from jxc_thsp where gl_djh=?"), {made});

        // The header goes in with th_status 1 and the current operator as checker, so no separate
        // audit runs; the bookings an audit would make follow below. Nothing is paid back here:
        // th_sfje is 0 and the whole amount stands in th_yfje as -S.
        Exec(QStringLiteral("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, u_sn, th_note, "
                            "a_name, th_status, th_checker, th_chkrq, th_fpno, th_fpje, th_jsfs, th_hkje, th_kmmc, th_qk) "
                            "values (?,?,?,?,?,0,?,?,?,1,?,?,'',0,1,0,?,0)"),
             {made, party, wh, T, -S, r.v(0, "u_sn"), note, CurrentOperatorName, CurrentOperatorName, T, account});

        InsertCashRow(T, made, QStringLiteral("采购退货"), 0, r.v(0, "u_name"), r.v(0, "ghs_name"), party,
                      r.v(0, "ck_name"), account, note);
        // Comes after the cash row, so that the recalculation finds that row in place.
        RecalcAccountBalances(account, T);
        PostPartyEntry(Side::Purchase, {.docNo = made, .date = T, .invoiceCheckDate = T, .party = party,
                                        .handler = r.v(0, "u_sn"), .account = account, .note = note,
                                        .invoiceNo = QString(), .due = -S, .paid = 0, .invoiced = 0,
                                        .settledInFull = false, .kind = QStringLiteral("CT"),
                                        .kindText = QStringLiteral("采购退货单")});

        // The ledger rows are taken from the saved return lines, after rounding, with quantities
        // and amounts negated. Prices are per base unit: th_je 90 over th_zsl 30 gives gl_dj 3 and
        // gl_sl -30, and a zero th_zsl gives price 0 instead of a division by zero. The left join
        // keeps a line whose goods record is gone.
        Exec(QStringLiteral(
                 "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, "
                 "gl_dj, gl_sl, gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, "
                 "gl_dqkc, gl_kc, gl_kczje, gl_sqsl, gl_sqje, gl_lsj, t_ph, t_yxq, t_scrq, gl_pjjj, gl_checker, gl_chkrq, "
                 "gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, id2) "
                 "select 'ct', ?, ?, l.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, "
                 "case when l.th_zsl<>0 then l.th_je*1.0/l.th_zsl else 0 end, -l.th_zsl, -l.th_zje, 0, l.th_dzl, ?, "
                 "l.a_name, ?, ?, ?, ?, -l.th_sl, '', 0, 0, 0, 0, 0, 0, l.t_ph, l.t_yxq, l.t_scrq, g.g_pjjj, ?, ?, ?, "
                 "l.th_tax, case when l.th_zsl<>0 then l.th_zje*1.0/l.th_zsl else 0 end, -l.th_taxje, -l.th_je, l.id2 "
                 "from jxc_thsp l left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? order by l.id"),
             {made, T, r.v(0, "u_name"), wh, r.v(0, "ck_name"), party, r.v(0, "ghs_name"), CurrentOperatorName, T, note,
              made});
        // Read back for the new row ids, which the posting below needs. gl_sl is already negative
        // here, so it is passed on without another change of sign.
        const Rows led = Sel(QStringLiteral("select id, g_sn, gl_sl, gl_dj from jxc_goodslist where gl_djh=? "
                                            "and g_sn<>'00000000' order by id"),
                             {made});
        // Only the book quantity falls: the cancelled rest never reached the
        // shelf. Posted as a return is (its count and average), so the
        // return's un-audit takes it back exactly.
        for (int n = 0; n < led.size(); ++n)
            PassPurchaseRow(Pass::Post, led.i(n, "id"), led.s(n, "g_sn"), wh, 0, led.d(n, "gl_sl"), led.d(n, "gl_dj"), -1);
        IncEmployeePurchaseCount(r.s(0, "u_sn"));
        // Needs the ledger rows and their posting done first, since the month's figures are
        // refreshed for the warehouse and date just booked.
        RefreshMonthTotals(wh, T);
        LogGoodsCount(QStringLiteral("增加采购退货单"), made, led.size());
    });
    // `made` may hold a number even when a later step failed and the writes were undone, so it is
    // handed out only on success.
    if (o.ok() && returnNo) *returnNo = made;
    return o;
}

// ------------------------------------------------------------- whole return

QString WholeReturnRefusal(const QString& receiptNo) {
    // With cs_sprk off the query is not run at all and the return is let through, whatever the
    // line quantities say.
    if (!IsTrue(cs_sprk) || !hasOpenLine(receiptNo)) return {};
    return QStringLiteral("采购进货单：") + receiptNo + QStringLiteral("，还有商品没有入库，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("整单退货只能退回已经入库的商品，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("请先在“商品入库”中对该单据进行“取消入库”，然后再退货！");
}

// The shared un-audit (CheckUnaudit, UnauditDocument) routes goods receipts
// here.
static const UnauditRoute kGoodsReceiptUnaudit("RK", CheckUnauditGoodsReceipt, UnauditGoodsReceipt);
