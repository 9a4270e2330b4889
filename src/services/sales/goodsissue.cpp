// Goods issues (CK) and the cancellation of the rest of a sale.
#include "services/sales/goodsissue.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"
#include "services/posting/unaudit.h"
#include "services/documents/purchaseline.h"
#include "platform/format/rounding.h"
#include "services/sales/salereturn.h"

using namespace posting;

int UnauditGoodsIssues(const QStringList& docNos) {
    int done = 0;
    for (const QString& no : docNos) {
        if (CheckUnauditGoodsIssue(no).refused()) continue;
        if (UnauditGoodsIssue(no).ok()) ++done;
    }
    return done;
}

Outcome CancelSaleRest(const QString& saleNo, QString* returnNo) {
    if (returnNo) returnNo->clear();
    if (!MayAuditReturns())
        return Outcome::refused(QStringLiteral("您没有审核顾客退货单的权限，不能取消出库！"));
    QString made;
    const Outcome o = RunAtomically([&] {
        const Rows r = Sel(QStringLiteral("select gl_djh, ck_sn, kh_sn, ls_kmmc from jxc_lsxsd where gl_djh=? and "
                                          "coalesce(ls_status,0)=1 order by id limit 1"),
                           {saleNo});
        if (r.empty())
            throw Refused(Outcome::refused(QStringLiteral("单据：") + saleNo + QStringLiteral("，不是已审核的销售单！")));
        const QString wh = r.s(0, "ck_sn");
        if (!StepMayUseWarehouse(wh)) throw Refused(Outcome::refused(StepWarehouseRefusal(wh)));
        // This run's quantities: what is outstanding now; a part cancelled
        // before (its return still audited) is not returned twice.
        const QString open = OutstandingIssueQtySql();
        const Rows lines = Sel(QStringLiteral("select l.id, ") + open +
                                   QStringLiteral(" q from jxc_lsxssp l where l.gl_djh=? and l.g_sn<>'00000000' and ") +
                                   open + QStringLiteral(">0 order by l.id"),
                               {saleNo});
        if (lines.empty())
            throw Refused(Outcome::refused(QStringLiteral("单据：") + saleNo + QStringLiteral("，没有未出库的商品！")));

        const QString T = Today();
        const QString note = QStringLiteral("单据") + saleNo + QStringLiteral("取消出库");
        // Over the header table too: a return being entered or saved may
        // hold a number its lines table does not.
        made = NextDocNoOverBoth(QStringLiteral("jxc_xsthd"), QStringLiteral("jxc_xsthsp"), QStringLiteral("gl_djh"),
                                 QStringLiteral("XT"), T);
        for (int n = 0; n < lines.size(); ++n) {
            const double q = lines.d(n, "q");
            const qint64 id = lines.i(n, "id");
            Exec(QStringLiteral("update jxc_lsxssp set ls_qxsl=coalesce(ls_qxsl,0)+? where id=?"), {q, id});
            // The base quantity by the line's own ratio: what the sale booked.
            Exec(QStringLiteral(
                     "insert into jxc_xsthsp (gl_djh, th_dj, th_sl, th_zje, th_dzl, th_zhje, g_sn, a_name, th_je, "
                     "th_tax, th_taxdj, th_taxje, th_zsl, dw_name, g_sptm, th_lsj, th_cbj, th_zcb, g_zhxs, t_scrq, "
                     "t_yxq, t_ph, id2) select ?, ls_dj, ?, ?*ls_taxdj*ls_dzl, ls_dzl, ?*ls_taxdj*ls_dzl, g_sn, a_name, "
                     "?*ls_dj*ls_dzl, ls_tax, ls_taxdj, ?*ls_taxdj*ls_dzl-?*ls_dj*ls_dzl, "
                     "case when coalesce(ls_sl,0)<>0 and coalesce(ls_zsl,0)<>0 then ls_zsl*1.0/ls_sl*? "
                     "else ?*(case when coalesce(g_zhxs,0)=0 then 1 else g_zhxs end) end, dw_name, g_sptm, ls_lsj, "
                     "ls_cbj, ?*ls_cbj, g_zhxs, t_scrq, t_yxq, t_ph, id2 from jxc_lsxssp where id=?"),
                 {made, q, q, q, q, q, q, q, q, q, id});
        }
        Exec(QStringLiteral("update jxc_lsxssp set ls_qxsl=0 where gl_djh=? and coalesce(ls_qxsl,0)<0"), {saleNo});
        Exec(QStringLiteral("update jxc_lsxsd set ls_crk=1 where gl_djh=?"), {saleNo});
        if (IsTrue(cs_zjews)) {
            const int d = cs_jews.toInt();
            Exec(QStringLiteral("update jxc_xsthsp set th_zje=%1, th_zhje=%2, th_je=%3, th_zcb=%4 where gl_djh=?")
                     .arg(numbers::roundStoredSql(QStringLiteral("th_zje"), d),
                          numbers::roundStoredSql(QStringLiteral("th_zhje"), d),
                          numbers::roundStoredSql(QStringLiteral("th_je"), d),
                          numbers::roundStoredSql(QStringLiteral("th_zcb"), d)),
                 {made});
        }
        // The tax is the total less the amount before tax, in the money's decimals.
        Exec(QStringLiteral("update jxc_xsthsp set th_taxje=%1 where gl_djh=?")
                 .arg(numbers::roundStoredSql(QStringLiteral("th_zje-th_je"), CurrentLineDecimals().amount)),
             {made});
        const double S = ScalarNum(QStringLiteral("select coalesce(sum(th_zje),0) from jxc_xsthsp where gl_djh=?"), {made});
        Exec(QStringLiteral("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, u_sn, th_xsrq, th_yfje, th_sfje, th_note, a_name, "
                            "th_status, th_checker, th_chkrq, th_fpno, th_fpje, th_jsfs, th_hkje, th_kmmc, th_qk) "
                            "select ?, kh_sn, ck_sn, u_sn, ?, ?, 0, ?, ?, 1, ?, ?, '', 0, 1, 0, ls_kmmc, 0 "
                            "from jxc_lsxsd where gl_djh=? and coalesce(ls_status,0)=1 order by id limit 1"),
             {made, T, -S, note, CurrentOperatorName, CurrentOperatorName, T, saleNo});
        // Posted as every customer return is: cash, receivable, invoice,
        // ledger rows and the book quantity (the lines keep the key); the
        // one log line is the cancellation's.
        posting_steps::PostCancellationReturn(made);
        WriteLog(QStringLiteral("销售单") + saleNo + QStringLiteral("通过审核，共") + QString::number(lines.size()) +
                 QStringLiteral("种商品"));
    });
    if (o.ok() && returnNo) *returnNo = made;
    return o;
}

// The shared un-audit (CheckUnaudit, UnauditDocument) routes goods issues here.
static const UnauditRoute kGoodsIssueUnauditRoute("CK", CheckUnauditGoodsIssue, UnauditGoodsIssue);
