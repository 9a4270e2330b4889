// Posting of sales (XS) and customer returns (XT).
#include "common/context.h"
#include "common/lookups.h"
#include "common/posting.h"
#include "common/posting_internal.h"
#include "common/posting_spread.h"
#include "common/posting_sql.h"

using namespace posting;

namespace {

// Serves both sales and customer returns. Table and column names cannot be bound as values, so
// they are put into the text with arg and have to be fixed names from the code; the document
// number is bound. Among headers sharing a number the highest status wins, then the lowest id. An
// unknown customer, handler or warehouse gives a null name, while a missing header throws.
Rows readHeader(const QString& table, const QString& statusCol, const QString& no, const QString& what) {
    const Rows h = Sel(QStringLiteral("select h.*, (select u_name from jxc_user where u_sn=h.u_sn limit 1) uname, "
                                      "(select kh_name from jxc_khxx where kh_sn=h.kh_sn limit 1) pname, "
                                      "(select ck_name from jxc_ckxx where ck_sn=h.ck_sn limit 1) ckname "
                                      "from %1 h where h.gl_djh=? order by coalesce(h.%2,0) desc, h.id limit 1")
                           .arg(table, statusCol),
                       {no});
    if (h.empty()) throw db::Error(what + no + QStringLiteral("不存在！"));
    return h;
}

// Books the customer side of a sale or return: a ledger row, and an invoice row when cs_kp is on.
// Each insert is followed by the recalculation of its own balances. invoiceCheckDate fills only
// fp_chkrq; the other dates come from date.
void postReceivable(const QString& no, const QString& date, const QString& invoiceCheckDate, const QVariant& customer,
                    const QVariant& handler, const QVariant& account, double due, double paid, bool settledInFull,
                    const QString& kind, const QString& kindText, const QVariant& note, double invoiced,
                    const QVariant& invoiceNo) {
    const QString kh = Text(customer);
    // Settled in full, the document leaves the balance unchanged: due 200 and paid 190 are booked
    // as 190 against 190. Otherwise due 200 with paid 150 raises the balance by 50.
    const double bookedDue = settledInFull ? paid : due;
    const double before = Num(GetArApBalanceBefore(kh, QStringLiteral("kh"), QStringLiteral("0"), date));
    Exec(QStringLiteral("insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_ljje, k_yfje, "
                        "k_type, k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh) "
                        "values (?,?,?,?,?,0,0,?,?,'kh',?,?,?,1,?,?)"),
         {kh, CurrentOperatorName, handler, account, paid, before + (settledInFull ? 0.0 : due - paid), bookedDue, kind,
          kindText, note, date, no});
    RecalcArApBalances(kh, QStringLiteral("kh"), date);
    if (IsTrue(cs_kp)) {
        // The invoice balance is kept apart from the receivable one. It changes by due minus
        // invoiced, so due 200 with 150 invoiced adds 50, whatever was paid.
        const double fb = Num(GetInvoiceBalanceBefore(kh, QStringLiteral("kh"), QStringLiteral("0"), date));
        Exec(QStringLiteral("insert into jxc_fpdjb (fp_ghskh, a_name, u_sn, fp_sfje, fp_qcje, fp_ljje, fp_yfje, "
                            "fp_kpje, fp_no, fp_type, fp_djlx, fp_djtxt, fp_note, fp_flag, fp_rq, gl_djh, fp_check, "
                            "fp_checker, fp_chkrq) values (?,?,?,?,0,?,?,?,?,'kh',?,?,?,1,?,?,1,?,?)"),
             {kh, CurrentOperatorName, handler, paid, fb + (settledInFull ? 0.0 : bookedDue - invoiced), bookedDue,
              invoiced, invoiceNo, kind, kindText, note, date, no, CurrentOperatorName, invoiceCheckDate});
        RecalcInvoiceBalances(kh, QStringLiteral("kh"), date);
    }
}

// Line factor to the base unit (a missing or zero factor counts as 1).
const QString kFactor = QStringLiteral("(case when coalesce(l.g_zhxs,0)=0 then 1 else l.g_zhxs end)");

}  // namespace

// ------------------------------------------------------------------------ sale

void posting_steps::AuditSale(const QString& no) {
    // Posts a sale in the order header postings, ledger rows, stock. The stock loop reads the
    // ledger rows back, so the insert must be complete before it starts. Each run adds rows and
    // quantities again, so a document may pass through here once, inside a transaction held by the
    // caller.
    const QString today = Today();
    const Rows h = readHeader(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_status"), no, QStringLiteral("销售单"));
    const QString date = h.s(0, "ls_xsrq");
    const QString wh = h.s(0, "ck_sn");
    const QString account = h.s(0, "ls_kmmc");
    const double paid = h.d(0, "ls_sfje");

    IncEmployeeSalesCount(h.s(0, "u_sn"));
    // Unlike a purchase, the paid sum goes in with its own sign, so a payment of 80 raises the
    // account by 80.
    InsertCashRow(date, no, QStringLiteral("商品销售"), paid, h.v(0, "uname"), h.v(0, "pname"), h.v(0, "kh_sn"),
                  h.v(0, "ckname"), account, h.v(0, "ls_note"));
    RecalcAccountBalances(account, date);
    // The invoice check date is cut to its first ten characters, "yyyy-MM-dd", in case ls_xsrq
    // also holds a time; the ledger date keeps the full text.
    postReceivable(no, date, date.left(10), h.v(0, "kh_sn"), h.v(0, "u_sn"), account, h.d(0, "ls_yfje"), paid,
                   h.s(0, "ls_jsfs") == QLatin1String("0"), QStringLiteral("XS"), QStringLiteral("商品销售单"),
                   h.v(0, "ls_note"), h.d(0, "ls_fpje"), h.v(0, "ls_fpno"));
    PostFreight(no, date, h.s(0, "ls_yffs"), h.d(0, "ls_yf"), h.d(0, "ls_bzf"), h.v(0, "u_sn"), h.v(0, "uname"),
                h.v(0, "kh_sn"), h.v(0, "pname"), account, QStringLiteral("销售单"));

    // With cs_spck off, every line counts as fully issued. With it on, ls_cksl keeps its value,
    // and a line still at 0 does not reduce the stock on hand below.
    if (!IsTrue(cs_spck)) Exec(QStringLiteral("update jxc_lsxssp set ls_cksl=ls_sl where gl_djh=?"), {no});
    // Gives each line the id2 that the insert copies into the ledger and the later join uses to
    // find the line again.
    Exec(QStringLiteral("update jxc_lsxssp set id2=id, ls_qxsl=0 where gl_djh=?"), {no});

    // Prices and unit cost are divided by the line factor, while quantities and amounts are taken
    // as stored: ls_dj 60 with a factor of 12 gives gl_dj 5, and a null or zero factor leaves 60.
    // Profit is amount less total cost, so 100 sold at a cost of 70 gives 30. kFactor names the
    // alias l, so the line table must keep it. The bound values follow the order of the question
    // marks across all the joined pieces.
    Exec(QStringLiteral(
             "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, "
             "gl_dj, gl_sl, gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, "
             "gl_dqkc, gl_kc, gl_kczje, gl_sqsl, gl_sqje, t_yxq, t_ph, t_scrq, gl_pjjj, gl_checker, gl_chkrq, gl_bz, "
             "gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, gl_cbj, gl_zcb, id2, gl_djh2, gl_qxsl, t_cfsm, "
             "gl_xm, gl_cardno, t_cfhm, t_addr, t_mobile, t_yaoshi) "
             "select 'xs', ?, ?, l.g_sn, coalesce(g.g_name,'')||coalesce(l.g_tmbz,'')||coalesce(l.t_zp,''), g.g_jm, "
             "g.dw_name, g.gg_name, g.color_name, l.ls_dj/") +
             kFactor +
             QStringLiteral(", l.ls_zsl, l.ls_zje, coalesce(l.ls_je,0)-coalesce(l.ls_zcb,0), l.ls_dzl, ?, l.a_name, "
                            "?, ?, ?, ?, l.ls_sl, '', 0, 0, 0, 0, 0, l.t_yxq, l.t_ph, l.t_scrq, g.g_pjjj, ?, ?, l.ls_bz, "
                            "?, l.ls_tax, l.ls_taxdj/") +
             kFactor + QStringLiteral(", l.ls_taxje, l.ls_je, l.ls_lsj/") + kFactor + QStringLiteral(", l.ls_cbj/") +
             kFactor +
             QStringLiteral(", l.ls_zcb, l.id2, ?, l.ls_qxsl, l.t_cfsm, l.ls_xm, l.ls_cardno, l.t_cfhm, l.t_addr, "
                            "l.t_mobile, l.t_yaoshi from jxc_lsxssp l left join jxc_goods g on g.g_sn=l.g_sn "
                            "where l.gl_djh=? order by l.id"),
         {no, date, h.v(0, "uname"), wh, h.v(0, "ckname"), h.v(0, "kh_sn"), h.v(0, "pname"), CurrentOperatorName, today,
          h.v(0, "ls_note"), h.v(0, "gl_djh2"), no});
    // A line with goods code 00000000 counts its whole amount as profit, replacing the figure
    // worked out by the insert.
    Exec(QStringLiteral("update jxc_goodslist set gl_lr=gl_je where gl_djh=? and gl_flag='xs' and g_sn='00000000'"),
         {no});

    // Joins each ledger row back to its line for ls_cksl and ls_zsl, which the ledger does not
    // hold under those names. Code 00000000 is left out because it moves no stock.
    const Rows rows = Sel(QStringLiteral("select a.id, a.g_sn, a.gl_sl, a.gl_cbj, a.t_yxq, a.t_ph, a.t_scrq, "
                                         "l.ls_cksl, l.ls_zsl from jxc_goodslist a "
                                         "join jxc_lsxssp l on l.id2=a.id2 and l.gl_djh=a.gl_djh "
                                         "where a.gl_djh=? and a.gl_flag='xs' and a.g_sn<>'00000000' order by a.id"),
                          {no});
    for (int n = 0; n < rows.size(); ++n) {
        const QString goods = rows.s(n, "g_sn");
        const double sl = rows.d(n, "gl_sl");
        // Only zero or non-zero matters in ls_cksl: any non-zero value issues the full ls_zsl. A
        // line of 3 with ls_cksl 0 changes kc_sl by 0, kc_zsl by -3 and kc_xssl by +3.
        const double issued = rows.d(n, "ls_cksl") == 0 ? 0.0 : rows.d(n, "ls_zsl");
        // If the warehouse has no row for the goods, one is created with these figures, negative
        // ones included, and gl_cbj as its cost.
        MoveStockRow(goods, wh, -issued, -sl, sl, rows.d(n, "gl_cbj"));
        Exec(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)-?, g_xspl=coalesce(g_xspl,0)+1 where g_sn=?"),
             {issued, goods});
        RecalcStockLedger(rows.i(n, "id"), false);
        // Batches are reduced only when goods left the stock on hand; in that case issued equals
        // sl.
        if (issued > 0) DecreaseBatchStock(goods, wh, sl, rows.s(n, "t_yxq"), rows.s(n, "t_ph"), rows.s(n, "t_scrq"));
    }
    // Runs once after the loop, when all stock movements of the sale are in place.
    RefreshMonthTotals(wh, date);

    if (IsTrue(cs_cs008)) {
        // With cs_cs008 on, finds the order lines this sale delivers, by id3 and goods code. Sale
        // lines without a match give no row and change nothing.
        const Rows ord = Sel(QStringLiteral("select c.id, c.id2, l.ls_sl from jxc_xssp c join jxc_lsxssp l "
                                            "on c.id2=l.id3 and c.g_sn=l.g_sn where l.gl_djh=? order by c.id"),
                             {no});
        for (int n = 0; n < ord.size(); ++n) {
            Exec(QStringLiteral("update jxc_xssp set ls_cksl=coalesce(ls_cksl,0)+? where id=?"),
                 {ord.d(n, "ls_sl"), ord.v(n, "id")});
            Exec(QStringLiteral("update jxc_xssp set ls_dhbz=1 where id=? and coalesce(ls_cksl,0)>=coalesce(ls_sl,0)"),
                 {ord.v(n, "id2")});
        }
    }
    WriteLog(QStringLiteral("审核销售单") + no + QStringLiteral("，共") + QString::number(rows.size()) +
             QStringLiteral("种商品"));
}

// ------------------------------------------------------------- customer return

void posting_steps::AuditCustomerReturn(const QString& no) {
    // Takes the same path as AuditSale, but turns the signs when the ledger rows are written. From
    // then on each quantity is negative and the sale's formulas can be used unchanged. The caller
    // must hold a transaction and post each return once.
    const QString today = Today();
    const Rows h =
        readHeader(QStringLiteral("jxc_xsthd"), QStringLiteral("th_status"), no, QStringLiteral("顾客退货单"));
    const QString date = h.s(0, "th_xsrq");
    const QString wh = h.s(0, "ck_sn");
    const QString account = h.s(0, "th_kmmc");

    IncEmployeeSalesCount(h.s(0, "u_sn"));
    InsertCashRow(date, no, QStringLiteral("顾客退货"), h.d(0, "th_sfje"), h.v(0, "uname"), h.v(0, "pname"),
                  h.v(0, "kh_sn"), h.v(0, "ckname"), account, h.v(0, "th_note"));
    RecalcAccountBalances(account, date);
    // Passing false books th_yfje and th_sfje as stored, without looking at a settlement type.
    postReceivable(no, date, date, h.v(0, "kh_sn"), h.v(0, "u_sn"), account, h.d(0, "th_yfje"), h.d(0, "th_sfje"),
                   false, QStringLiteral("XT"), QStringLiteral("顾客退货单"), h.v(0, "th_note"), h.d(0, "th_fpje"),
                   h.v(0, "th_fpno"));

    // The profit is cost less amount, the reverse of a sale: goods returned for 100 that cost 70
    // give -30. Quantity, amounts and total cost are negated, while the unit prices stay positive
    // and are divided by the factor as in a sale.
    Exec(QStringLiteral(
             "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, "
             "gl_dj, gl_sl, gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, "
             "gl_dqkc, gl_kc, gl_kczje, gl_sqsl, gl_sqje, t_yxq, t_ph, t_scrq, gl_pjjj, gl_checker, gl_chkrq, gl_bz, "
             "gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, gl_cbj, gl_zcb) "
             "select 'xt', ?, ?, l.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, l.th_dj/") +
             kFactor +
             QStringLiteral(", -l.th_zsl, -l.th_zje, coalesce(l.th_zcb,0)-coalesce(l.th_je,0), l.th_dzl, ?, l.a_name, "
                            "?, ?, ?, ?, l.th_sl, '', 0, 0, 0, 0, 0, l.t_yxq, l.t_ph, l.t_scrq, g.g_pjjj, ?, ?, l.th_bz, "
                            "?, l.th_tax, l.th_taxdj/") +
             kFactor + QStringLiteral(", -l.th_taxje, -l.th_je, l.th_lsj/") + kFactor + QStringLiteral(", l.th_cbj/") +
             kFactor +
             QStringLiteral(", -l.th_zcb from jxc_xsthsp l left join jxc_goods g on g.g_sn=l.g_sn "
                            "where l.gl_djh=? order by l.id"),
         {no, date, h.v(0, "uname"), wh, h.v(0, "ckname"), h.v(0, "kh_sn"), h.v(0, "pname"), CurrentOperatorName, today,
          h.v(0, "th_note"), no});

    // No join to the lines is needed, because a return has no issued quantity to consult: what the
    // ledger row holds is what moves.
    const Rows rows = Sel(QStringLiteral("select id, g_sn, gl_sl, gl_cbj, t_yxq, t_ph, t_scrq from jxc_goodslist "
                                         "where gl_djh=? and gl_flag='xt' and g_sn<>'00000000' order by id"),
                          {no});
    for (int n = 0; n < rows.size(); ++n) {
        const QString goods = rows.s(n, "g_sn");
        const double sl = rows.d(n, "gl_sl");
        // With 3 returned, sl is -3, so the on-hand and book quantities each rise by 3 and the
        // sold quantity drops by 3.
        MoveStockRow(goods, wh, -sl, -sl, sl, rows.d(n, "gl_cbj"));
        // Subtracting the negative sl raises g_kc by the returned quantity.
        Exec(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)-?, g_xspl=coalesce(g_xspl,0)+1 where g_sn=?"),
             {sl, goods});
        RecalcStockLedger(rows.i(n, "id"), false);
        // Receives the negative sl, the mirror of the purchase return, which hands a negative sl
        // to IncreaseBatchStock.
        DecreaseBatchStock(goods, wh, sl, rows.s(n, "t_yxq"), rows.s(n, "t_ph"), rows.s(n, "t_scrq"));
    }
    WriteLog(QStringLiteral("审核顾客退货单") + no + QStringLiteral("，共") + QString::number(rows.size()) +
             QStringLiteral("种商品"));
    RefreshMonthTotals(wh, date);
}

void posting_steps::SpreadSalesDifference(const QString& no, double target, double lineTotal) {
    // Names the sales tables and columns for the shared SpreadDifference. Header and lines are
    // both found by gl_djh, and purchase is false, the one switch that differs from the purchase
    // side.
    SpreadSpec s;
    s.header = QStringLiteral("jxc_lsxsd");
    s.headerKey = QStringLiteral("gl_djh");
    s.headerDue = QStringLiteral("ls_yfje");
    s.headerPaid = QStringLiteral("ls_sfje");
    s.lines = QStringLiteral("jxc_lsxssp");
    s.lineKey = QStringLiteral("gl_djh");
    s.prefix = QStringLiteral("ls_");
    s.purchase = false;
    SpreadDifference(s, no, target, lineTotal);
}

// The wrappers from here on add the transaction and turn an exception into a message and false.
// Code that already holds a transaction may call them as well, as they then work on a savepoint.
bool AuditSale(const QString& no) { return RunAtomically([&] { posting_steps::AuditSale(no); }); }
bool AuditCustomerReturn(const QString& no) {
    return RunAtomically([&] { posting_steps::AuditCustomerReturn(no); });
}
bool SpreadSalesDifference(const QString& no, double target, double lineTotal) {
    return RunAtomically([&] { posting_steps::SpreadSalesDifference(no, target, lineTotal); });
}
