// Posting of sales (XS) and customer returns (XT).
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_spread.h"
#include "services/posting/posting_sql.h"

#include <cmath>

using namespace posting;

namespace {

// Line factor to the base unit (a missing or zero factor counts as 1), as a
// real number: whole values are stored as integers, and a whole pack price
// over a whole factor must not be cut to an integer (75 / 10 is 7.5).
const QString kFactor = QStringLiteral("(case when coalesce(l.g_zhxs,0)=0 then 1.0 else l.g_zhxs*1.0 end)");

// The cash-journal rows of a sale or customer return, each account walked
// from the date. A ticket rung up at the till books its money by tender from
// its payment row (a return's tenders are negative, its change comes back
// into the drawer): the stored value it spent was booked when it was topped
// up. Any other document books what was paid in its account. True for a
// till ticket: its ledger rows then carry the till's mark (markTillRows).
//
// A till ticket taken back in the back office keeps its payment row (the
// money is still in the drawer): audited again it books the same tenders,
// and only while it still takes what the till took; it is then a till
// ticket again (`tillMark` of its header, "ls_dhbz" or "th_qk", back to 1).
bool postSalesCash(const QString& no, const QString& date, const QString& kind, double paid, bool refund,
                   const Rows& h, const QString& account, const QVariant& note, const QString& header,
                   const QString& status, const char* tillMark) {
    QStringList accounts{account};
    const std::optional<TillPayment> p = KeptTillPayment(no);
    if (p && h.i(0, tillMark) == 0) {
        if (std::fabs(paid - p->took) > 0.000001)
            throw Refused(Outcome::refused(
                QStringLiteral("单据：") + no + QStringLiteral("是收银台的") + kind +
                QStringLiteral("单，收银台") + (refund ? QStringLiteral("退款") : QStringLiteral("收款")) +
                NumText(std::fabs(p->took)) + QStringLiteral("元，现在的实收金额") + NumText(paid) +
                QStringLiteral("元与之不符，不能再审核！") + QStringLiteral("\r\n\r\n") +
                QStringLiteral("请改回原来的金额，或者删除该单据，然后在收银台重新办理！")));
        Exec(QStringLiteral("update %1 set %2=1 where gl_djh=? and %3=1").arg(header, QLatin1String(tillMark), status),
             {no});
    }
    if (!p) {
        InsertCashRow(date, no, kind, paid, h.v(0, "uname"), h.v(0, "pname"), h.v(0, "kh_sn"), h.v(0, "ckname"), account,
                      note);
    } else {
        TenderMoney m;
        m.cash = p->cash + (refund ? p->change : -p->change);
        m.card = p->card;
        m.wechat = p->wechat;
        m.alipay = p->alipay;
        accounts = InsertTenderCashRows(date, no, kind, m, h.v(0, "uname"), h.v(0, "pname"), h.v(0, "kh_sn"),
                                        h.v(0, "ckname"), account, note);
    }
    for (const QString& a : accounts) RecalcAccountBalances(a, date);
    return p.has_value();
}

// The till's mark on a till ticket's ledger rows, at checkout and at every
// audit again: the back office's rankings of the tills read only rows so
// marked, and agree with the handover through it.
void markTillRows(const QString& no) {
    Exec(QStringLiteral("update jxc_goodslist set gl_fdmc='99' where gl_djh=?"), {no});
}

}  // namespace

// ------------------------------------------------------------------------ sale

void posting_steps::AuditSale(const QString& no) {
    const QString today = Today();
    const Rows h = ReadTradeHeader(Side::Sales, QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"),
                                   QStringLiteral("ls_status"), no, QStringLiteral("销售单"));
    const QString date = h.s(0, "ls_xsrq");
    const QString wh = h.s(0, "ck_sn");
    const QString account = h.s(0, "ls_kmmc");
    const double paid = h.d(0, "ls_sfje");
    // The sale of a loan sold to the customer (its borrow named in gl_djh2)
    // stands only beside its internal return: with that return taken back
    // the loan is open again, and the sale would sell the goods a second time.
    const QString borrowNo = h.s(0, "gl_djh2");
    if (!borrowNo.isEmpty() &&
        Scalar(QStringLiteral("select 1 from jxc_khjh where gl_djh=? and coalesce(jh_flag,'jh')='jh' limit 1"), {borrowNo})
            .isValid() &&
        !Scalar(QStringLiteral("select 1 from jxc_khjhsp where xs_djh=? and jh_flag='销售' limit 1"), {no}).isValid())
        throw Refused(Outcome::refused(QStringLiteral("销售单：") + no + QStringLiteral("是借货转销售产生的，对应的还货单已取消审核，") +
                                       QStringLiteral("\r\n\r\n") + QStringLiteral("不能再审核，请删除该销售单！")));

    IncEmployeeSalesCount(h.s(0, "u_sn"));
    const bool tillTicket = postSalesCash(no, date, QStringLiteral("商品销售"), paid, false, h, account,
                                          h.v(0, "ls_note"), QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_status"),
                                          "ls_dhbz");
    PostPartyEntry(Side::Sales, {.docNo = no, .date = date, .invoiceCheckDate = date.left(10),
                                 .party = h.v(0, "kh_sn"), .handler = h.v(0, "u_sn"), .account = account,
                                 .note = h.v(0, "ls_note"), .invoiceNo = h.v(0, "ls_fpno"), .due = h.d(0, "ls_yfje"),
                                 .paid = paid, .invoiced = h.d(0, "ls_fpje"),
                                 .settledInFull = h.s(0, "ls_jsfs") == QLatin1String("0"),
                                 .kind = QStringLiteral("XS"), .kindText = QStringLiteral("商品销售单")});
    PostFreight(no, date, h.s(0, "ls_yffs"), h.d(0, "ls_yf"), h.d(0, "ls_bzf"), h.v(0, "u_sn"), h.v(0, "uname"),
                h.v(0, "kh_sn"), h.v(0, "pname"), account, QStringLiteral("销售单"));

    if (!IsTrue(cs_spck)) Exec(QStringLiteral("update jxc_lsxssp set ls_cksl=ls_sl where gl_djh=?"), {no});
    Exec(QStringLiteral("update jxc_lsxssp set id2=id, ls_qxsl=0 where gl_djh=?"), {no});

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
    Exec(QStringLiteral("update jxc_goodslist set gl_lr=gl_je where gl_djh=? and gl_flag='xs' and g_sn='00000000'"),
         {no});
    if (tillTicket) markTillRows(no);

    const Rows rows = Sel(QStringLiteral("select a.id, a.g_sn, a.ck_sn, a.gl_kdrq, a.gl_flag, a.gl_sl, a.gl_cbj, "
                                         "a.t_yxq, a.t_ph, a.t_scrq, l.ls_cksl, l.ls_zsl from jxc_goodslist a "
                                         "join jxc_lsxssp l on l.id2=a.id2 and l.gl_djh=a.gl_djh "
                                         "where a.gl_djh=? and a.gl_flag='xs' and a.g_sn<>'00000000' order by a.id"),
                          {no});
    for (int n = 0; n < rows.size(); ++n) {
        const QString goods = rows.s(n, "g_sn");
        const double sl = rows.d(n, "gl_sl");
        const double issued = rows.d(n, "ls_cksl") == 0 ? 0.0 : rows.d(n, "ls_zsl");
        PostSaleRow(rows.i(n, "id"), goods, wh, issued, sl, rows.d(n, "gl_cbj"), rows.s(n, "ck_sn"),
                    rows.s(n, "gl_kdrq"), rows.s(n, "gl_flag"));
        // A line of negative quantity takes goods back: its batch rises, as
        // its stock row does (the un-audits lower it again).
        if (issued != 0) MoveRowBatch(rows, n, goods, wh, -sl);
    }
    RefreshMonthTotals(wh, date);

    if (IsTrue(cs_cs008)) PassOrderProgress(Pass::Post, Side::Sales, no);
    LogGoodsCount(QStringLiteral("审核销售单"), no, rows.size());
}

// ------------------------------------------------------------- customer return

namespace {
void postCustomerReturn(const QString& no, bool logLine) {
    const QString today = Today();
    const Rows h = ReadTradeHeader(Side::Sales, QStringLiteral("jxc_xsthd"), QStringLiteral("gl_djh"),
                                   QStringLiteral("th_status"), no, QStringLiteral("顾客退货单"));
    const QString date = h.s(0, "th_xsrq");
    const QString wh = h.s(0, "ck_sn");
    const QString account = h.s(0, "th_kmmc");

    IncEmployeeSalesCount(h.s(0, "u_sn"));
    const bool tillTicket = postSalesCash(no, date, QStringLiteral("顾客退货"), h.d(0, "th_sfje"), true, h, account,
                                          h.v(0, "th_note"), QStringLiteral("jxc_xsthd"), QStringLiteral("th_status"),
                                          "th_qk");
    PostPartyEntry(Side::Sales, {.docNo = no, .date = date, .invoiceCheckDate = date, .party = h.v(0, "kh_sn"),
                                 .handler = h.v(0, "u_sn"), .account = account, .note = h.v(0, "th_note"),
                                 .invoiceNo = h.v(0, "th_fpno"), .due = h.d(0, "th_yfje"), .paid = h.d(0, "th_sfje"),
                                 .invoiced = h.d(0, "th_fpje"), .settledInFull = false, .kind = QStringLiteral("XT"),
                                 .kindText = QStringLiteral("顾客退货单")});

    Exec(QStringLiteral(
             "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, "
             "gl_dj, gl_sl, gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, "
             "gl_dqkc, gl_kc, gl_kczje, gl_sqsl, gl_sqje, t_yxq, t_ph, t_scrq, gl_pjjj, gl_checker, gl_chkrq, gl_bz, "
             "gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, gl_cbj, gl_zcb, id2) "
             "select 'xt', ?, ?, l.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, l.th_dj/") +
             kFactor +
             QStringLiteral(", -l.th_zsl, -l.th_zje, coalesce(l.th_zcb,0)-coalesce(l.th_je,0), l.th_dzl, ?, l.a_name, "
                            "?, ?, ?, ?, l.th_sl, '', 0, 0, 0, 0, 0, l.t_yxq, l.t_ph, l.t_scrq, g.g_pjjj, ?, ?, l.th_bz, "
                            "?, l.th_tax, l.th_taxdj/") +
             kFactor + QStringLiteral(", -l.th_taxje, -l.th_je, l.th_lsj/") + kFactor + QStringLiteral(", l.th_cbj/") +
             kFactor +
             QStringLiteral(", -l.th_zcb, l.id2 from jxc_xsthsp l left join jxc_goods g on g.g_sn=l.g_sn "
                            "where l.gl_djh=? order by l.id"),
         {no, date, h.v(0, "uname"), wh, h.v(0, "ckname"), h.v(0, "kh_sn"), h.v(0, "pname"), CurrentOperatorName, today,
          h.v(0, "th_note"), no});
    if (tillTicket) markTillRows(no);

    const Rows rows = Sel(QStringLiteral("select id, g_sn, gl_sl, gl_cbj, t_yxq, t_ph, t_scrq, coalesce(id2,0) id2 "
                                         "from jxc_goodslist where gl_djh=? and gl_flag='xt' and g_sn<>'00000000' "
                                         "order by id"),
                          {no});
    for (int n = 0; n < rows.size(); ++n) {
        const QString goods = rows.s(n, "g_sn");
        const double sl = rows.d(n, "gl_sl");
        // gl_sl of a return is negative: the goods come back in. A line
        // keeping a sales line's key returns what was never issued (the rest
        // of a sale cancelled): only the book quantity comes back, the shelf
        // and the batch never gave it; the un-audit takes it back alike.
        const bool neverIssued = rows.i(n, "id2") != 0;
        PassSaleRow(Pass::Post, rows.i(n, "id"), goods, wh, neverIssued ? 0.0 : sl, sl, rows.d(n, "gl_cbj"));
        if (!neverIssued) MoveRowBatch(rows, n, goods, wh, -sl);
    }
    if (logLine) LogGoodsCount(QStringLiteral("审核顾客退货单"), no, rows.size());
    RefreshMonthTotals(wh, date);
}
}  // namespace

void posting_steps::AuditCustomerReturn(const QString& no) { postCustomerReturn(no, true); }
void posting_steps::PostCancellationReturn(const QString& no) { postCustomerReturn(no, false); }

std::optional<TillPayment> posting::KeptTillPayment(const QString& no) {
    const Rows p = Sel(QStringLiteral("select coalesce(pos_sfje,0) took, coalesce(pos_xj,0) xj, coalesce(pos_zlje,0) zl, "
                                      "coalesce(pos_yhk,0) yhk, coalesce(pos_wxje,0) wx, coalesce(pos_zfbje,0) zfb "
                                      "from jxc_posxsd where gl_djh=? and coalesce(pos_note,'')<>'gd' order by id limit 1"),
                       {no});
    if (p.empty()) return std::nullopt;
    return TillPayment{.took = p.d(0, "took"), .cash = p.d(0, "xj"), .change = p.d(0, "zl"), .card = p.d(0, "yhk"),
                       .wechat = p.d(0, "wx"), .alipay = p.d(0, "zfb")};
}

void posting_steps::SpreadSalesDifference(const QString& no, double target, double lineTotal) {
    SpreadDifference({.header = QStringLiteral("jxc_lsxsd"), .headerKey = QStringLiteral("gl_djh"),
                      .headerDue = QStringLiteral("ls_yfje"), .headerPaid = QStringLiteral("ls_sfje"),
                      .lines = QStringLiteral("jxc_lsxssp"), .lineKey = QStringLiteral("gl_djh"),
                      .prefix = QStringLiteral("ls_"), .purchase = false},
                     no, target, lineTotal);
}

Outcome AuditSale(const QString& no, const HeaderValues& also) {
    return AuditClaimed(QStringLiteral("XS"), no, also, posting_steps::AuditSale);
}
Outcome AuditCustomerReturn(const QString& no, const HeaderValues& also) {
    return AuditClaimed(QStringLiteral("XT"), no, also, posting_steps::AuditCustomerReturn);
}
Outcome AuditSale(qint64 id, const HeaderValues& also) {
    return AuditClaimedById(QStringLiteral("XS"), id, also, posting_steps::AuditSale);
}
Outcome AuditCustomerReturn(qint64 id, const HeaderValues& also) {
    return AuditClaimedById(QStringLiteral("XT"), id, also, posting_steps::AuditCustomerReturn);
}
Outcome SpreadSalesDifference(const QString& no, double target, double lineTotal) {
    return RunAtomically([&] { posting_steps::SpreadSalesDifference(no, target, lineTotal); });
}
