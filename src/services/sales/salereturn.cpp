/*
 * Takes goods back from customers: copies a whole sale into the return being entered, saves the
 * entry, audits it, and deletes it while it is pending. The lines wait in jxc_xsthsp under the
 * entry's number, and OwnRows picks out those of the current entry. PrepareWholeSaleReturn fills
 * them and hands back the sale's header values; the save then takes the sale's number as
 * sourceSale and marks the sale. Inside a transaction a refusal is thrown as Refused, and callers
 * see it as the Outcome of RunAtomically. The save and both audit calls share auditInside, which
 * must run within a transaction.
 */
#include "services/sales/salereturn.h"

#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"
#include "services/core/entryowner.h"
#include "services/documents/purchaseline.h"
#include "services/sales/goodsissue.h"

#include <cmath>

using namespace posting;

namespace {

const QString kReturnKind = QStringLiteral("XT");

Outcome returnInfo(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

Outcome noRight(const QString& what) {
    return Outcome::refused(QStringLiteral("您没有权限进行") + what + QStringLiteral("！"), Outcome::Icon::Information);
}

// The refusal of a whole return while the sale has goods not issued yet
// ("" when every line left the shelf or its rest was cancelled): the
// return would put back goods that never left.
QString notIssuedRefusal(const QString& sale) {
    // The tolerance keeps floating-point residue from counting as goods still on the shelf, and
    // the discount line '00000000' is left out because it is never issued.
    const QString open = OutstandingIssueQtySql();
    if (Sel(QStringLiteral("select 1 from jxc_lsxssp l where l.gl_djh=? and l.g_sn<>'00000000' and ") + open +
                QStringLiteral(">0.0000005 limit 1"),
            {sale})
            .empty())
        return {};
    return QStringLiteral("销售单：") + sale + QStringLiteral("，还有商品没有出库，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("整单退货只能退回已经出库的商品，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("请先在“商品出库”中对该单据进行“取消出库”，然后再退货！");
}

bool returnHasLines(const QString& no) {
    return !Sel(QStringLiteral("select 1 from jxc_xsthsp where gl_djh=? limit 1"), {no}).empty();
}

// Posts the return by its header's id inside the caller's transaction
// (false when it has no line: nothing to audit). Throws what the audit
// refuses.
bool auditInside(qint64 id, const HeaderValues& also) {
    // The right is checked here, so the save and both audit calls are covered alike.
    if (!MayAuditReturns()) throw Refused(noRight(QStringLiteral("审核顾客退货单")));
    const DocTable& t = *DocTableOf(kReturnKind);
    const QString no = SoleNumberOf(t, id);
    // Returning false instead of throwing lets the caller's transaction end normally, and the
    // return stays unaudited.
    if (!returnHasLines(no)) return false;
    const Outcome o = AuditCustomerReturn(id, also);
    // The refusal must leave as an exception: if it were merely returned, the caller's lambda
    // would finish normally and whatever the audit had written by then would be committed.
    if (!o.ok()) throw Refused(o);
    return true;
}

}  // namespace

bool MayEnterReturns() { return HasPermission(QStringLiteral("xsgl"), 2); }
bool MayAuditReturns() { return HasPermission(QStringLiteral("xsgl"), 8); }

// ------------------------------------------------------------ whole return

Outcome PrepareWholeSaleReturn(const QString& saleNo, QString* entryNo, const QString& date, ReturnedSale* out) {
    if (!MayEnterReturns()) return noRight(QStringLiteral("顾客退货"));
    const QString sale = saleNo.trimmed();
    if (!sale.startsWith(QLatin1String("XS"), Qt::CaseInsensitive))
        return returnInfo(QStringLiteral("单据") + sale + QStringLiteral("不能退货，只有“XS”开头的单据才能退货！"));
    // The work is done on local copies; *entryNo and *out change only after success, so a refused
    // call leaves the caller's values as they were.
    QString no = *entryNo;
    ReturnedSale src;
    const Outcome o = RunAtomically([&] {
        no = SettleDocNo(kReturnKind, no, date);
        // The entry must be empty, because the amount due is later summed over all its own lines;
        // earlier lines would be mixed into the sale's total.
        if (ScalarNum(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=? and ") + OwnRows(),
                      QVariantList{no} + OwnParams()) > 0)
            throw Refused(returnInfo(QStringLiteral("请先保存本次的退货单据！")));
        // Only an audited sale is found. The left join keeps the sale even when its customer
        // record is gone; the name is then missing.
        const Rows h = Sel(QStringLiteral("select h.*, k.kh_name from jxc_lsxsd h left join jxc_khxx k on k.kh_sn=h.kh_sn "
                                          "where h.gl_djh=? and coalesce(h.ls_status,0)=1 order by h.id limit 1"),
                           {sale});
        if (h.empty())
            throw Refused(returnInfo(QStringLiteral("单据") + sale + QStringLiteral("不能退货，只有“XS”开头的单据才能退货！")));
        // An early answer for the operator. The sale can still be returned elsewhere before this
        // entry is saved, so SaveCustomerReturn tests the mark again in its update.
        if (h.i(0, "ls_th") == 1) throw Refused(returnInfo(QStringLiteral("该单据已经进行过整单退货，不能重复退货！")));
        if (const QString open = notIssuedRefusal(sale); !open.isEmpty()) throw Refused(returnInfo(open));
        // Every line of the sale, the discount line too; of a line whose
        // rest was cancelled (its audited cancellation return keeps the
        // line's key) only what was issued, its amounts less what the
        // cancellation credited.
        const QString cancelled = QStringLiteral(
            "(select l.id2, sum(l.th_sl) sl, sum(l.th_zsl) zsl, sum(l.th_zje) zje, sum(l.th_je) je, "
            "sum(l.th_taxje) taxje, sum(l.th_zcb) zcb from jxc_xsthsp l join jxc_xsthd r on r.gl_djh=l.gl_djh "
            "and coalesce(r.th_status,0)=1 where l.id2 in (select id2 from jxc_lsxssp where gl_djh=? and "
            "coalesce(id2,0)<>0) group by l.id2)");
        // Counts the goods lines touched by a cancellation; only whether there are any matters,
        // for the paid amount below. The sale is bound twice, once inside the subquery and once
        // for the outer condition.
        const int cut = int(ScalarNum(QStringLiteral("select count(*) from jxc_lsxssp s join ") + cancelled +
                                          QStringLiteral(" c on c.id2=s.id2 where s.gl_djh=? and s.g_sn<>'00000000'"),
                                      {sale, sale}));
        // Quantities and amounts are reduced, unit prices are not: of 10 sold for 100 with 4
        // cancelled for 40, the return takes 6 for 60. A line cancelled in full fails the abs()
        // test and is skipped. The join leaves out '00000000', so the discount line is copied
        // whole. The sale's number is bound first for the subquery and then for the outer
        // condition.
        Exec(QStringLiteral("insert into jxc_xsthsp (gl_djh, a_name, a_inst, g_sn, th_dj, th_sl, th_dzl, th_zje, t_ph, "
                            "t_scrq, t_yxq, th_je, th_tax, th_taxdj, th_taxje, th_zsl, dw_name, g_sptm, th_lsj, th_cbj, "
                            "th_zcb, g_zhxs, th_bz) "
                            "select ?, ?, ?, s.g_sn, s.ls_dj, s.ls_sl-coalesce(c.sl,0), s.ls_dzl, "
                            "s.ls_zje-coalesce(c.zje,0), s.t_ph, s.t_scrq, s.t_yxq, s.ls_je-coalesce(c.je,0), s.ls_tax, "
                            "s.ls_taxdj, s.ls_taxje-coalesce(c.taxje,0), s.ls_zsl-coalesce(c.zsl,0), s.dw_name, "
                            "s.g_sptm, s.ls_lsj, s.ls_cbj, s.ls_zcb-coalesce(c.zcb,0), s.g_zhxs, s.ls_bz "
                            "from jxc_lsxssp s left join ") +
                 cancelled +
                 QStringLiteral(" c on c.id2=s.id2 and s.g_sn<>'00000000' where s.gl_djh=? and "
                                "(c.id2 is null or abs(s.ls_sl-c.sl)>0.0000005) order by s.id"),
             {no, CurrentOperatorName, ProgramKey(), sale, sale});
        src.sale = sale;
        src.customer = h.s(0, "kh_sn");
        src.customerName = h.s(0, "kh_name");
        src.warehouse = h.s(0, "ck_sn");
        src.handler = h.s(0, "u_sn");
        src.note = h.s(0, "ls_note");
        src.invoiceNo = h.s(0, "ls_fpno");
        src.invoiceAmount = h.d(0, "ls_fpje");
        // What the return owes is what its lines come to, the discount line
        // included: a sale settled at the amount paid gives back what was
        // paid, and the customer's balance ends where it was before the sale.
        src.due = DocumentAmount(
            ScalarNum(QStringLiteral("select coalesce(sum(th_zje),0) from jxc_xsthsp where gl_djh=? and ") + OwnRows(),
                      QVariantList{no} + OwnParams()));
        src.paid = h.d(0, "ls_sfje");
        // Part of the payment was already credited by the cancellation: with 100 paid and 60 left
        // to return, 60 is proposed. Without cancelled lines the paid amount stays as the sale has
        // it.
        if (cut > 0 && src.paid > src.due) src.paid = src.due;
    });
    if (o.ok()) {
        *entryNo = no;
        if (out) *out = src;
    }
    return o;
}

// ------------------------------------------------------------ the save

ReturnSaveResult SaveCustomerReturn(const ReturnEntryHeader& in) {
    ReturnSaveResult r;
    if (!MayEnterReturns()) {
        r.outcome = noRight(QStringLiteral("顾客退货"));
        return r;
    }
    const bool auditAtSave = cs_shdj != QLatin1String("0") && cs_shdj != QLatin1String("False");
    const bool mayAudit = auditAtSave && MayAuditReturns();
    // Asked before the transaction opens. Any answer but "ok" is a text for the user: the return
    // is then saved unaudited and the text becomes the notice.
    const QString allowed = mayAudit ? CheckAuditAllowed(in.proposedNo, in.date) : QStringLiteral("ok");
    // Lives outside the lambda so that the reason for a refused audit is still there when the
    // notice is chosen.
    QString auditRefusal;
    r.outcome = RunAtomically([&] {
        const QString no = SettleDocNo(kReturnKind, in.proposedNo, in.date);
        const int lines = int(ScalarNum(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=? and ") + OwnRows(),
                                        QVariantList{no} + OwnParams()));
        if (lines == 0) throw Refused(returnInfo(QStringLiteral("单据中没有业务发生，不能保存！")));
        // `supplier` holds the customer here. The record is looked up again inside the transaction
        // because it may have been deleted while the entry was open.
        if (Sel(QStringLiteral("select 1 from jxc_khxx where kh_sn=? limit 1"), {in.supplier}).empty())
            throw Refused(returnInfo(QStringLiteral("客户已不存在（可能已被其他操作员删除），请重新选择客户！")));
        // The amount owed is taken from the stored lines, not from the caller, so header and lines
        // agree.
        const double due = EntryDue(kReturnKind, no);
        const double paid = DocumentAmount(in.paid);
        // Amounts arrive positive and are stored negated: 60 owed and 60 paid back become -60 in
        // th_yfje and in th_sfje. AuditConfirmedReturn follows the same sign rule.
        const HeaderValues values{
            {QStringLiteral("kh_sn"), in.supplier},
            {QStringLiteral("ck_sn"), in.warehouse},
            {QStringLiteral("th_xsrq"), in.date},
            {QStringLiteral("th_yfje"), -due},
            {QStringLiteral("th_sfje"), -paid},
            {QStringLiteral("th_hkje"), 0},
            {QStringLiteral("u_sn"), in.handler},
            {QStringLiteral("th_note"), SanitizeInput(in.note.trimmed())},
            {QStringLiteral("th_qk"), 0},
            {QStringLiteral("th_status"), 0},
            {QStringLiteral("th_checker"), QStringLiteral("")},
            {QStringLiteral("th_chkrq"), QStringLiteral("")},
            {QStringLiteral("th_jsfs"), 1},
            {QStringLiteral("th_kmmc"), in.account},
            {QStringLiteral("th_fpno"), in.invoiceNo.trimmed()},
            {QStringLiteral("th_fpje"), -in.invoiceAmount},
            // The sale it takes back as a whole: its mark follows this header.
            {QStringLiteral("th_fdmc"), in.sourceSale},
        };
        r.saved = SaveDocumentHeader(kReturnKind, no, in.date, values);
        // The sale returned as a whole is marked with this return; a sale
        // returned or un-audited meanwhile refuses the save.
        if (!in.sourceSale.isEmpty() &&
            Exec(QStringLiteral("update jxc_lsxsd set ls_th=1, ls_fdmc=? where gl_djh=? and coalesce(ls_status,0)=1 "
                                "and coalesce(ls_th,0)=0"),
                 {no, in.sourceSale}) == 0)
            throw Refused(returnInfo(QStringLiteral("单据") + in.sourceSale +
                               QStringLiteral("已经进行过整单退货或已取消审核，不能整单退货！")));
        // An issue taken back meanwhile left goods on the shelf again.
        if (!in.sourceSale.isEmpty())
            if (const QString open = notIssuedRefusal(in.sourceSale); !open.isEmpty()) throw Refused(returnInfo(open));
        // The audit has a RunAtomically of its own, whose outcome is read and not thrown again; a
        // refused audit therefore leaves the saved return standing as unaudited.
        if (mayAudit && allowed == QLatin1String("ok")) {
            bool posted = false;
            const Outcome audited = RunAtomically([&] { posted = auditInside(r.saved.id, {}); });
            // Both parts are needed, because auditInside also ends without a refusal when there
            // was nothing to post.
            r.audited = audited.ok() && posted;
            if (!audited.ok()) auditRefusal = audited.text();
        }
        if (!r.audited)
            WriteLog(QStringLiteral("增加未审核销售退货单") + no + QStringLiteral("，共") + QString::number(lines) +
                     QStringLiteral("种商品"));
    });
    if (!r.outcome.ok()) {
        // The lambda may have set the flag before the surrounding transaction failed, so it is
        // taken back here.
        r.audited = false;
        return r;
    }
    // At most one notice is given, the missing right first. In that case `allowed` is still "ok",
    // since CheckAuditAllowed was not asked.
    if (auditAtSave && !MayAuditReturns())
        r.notice = QStringLiteral("您没有审核顾客退货单的权限，单据：") + r.saved.number +
                   QStringLiteral(" 已保存为“未审核”状态，\r\n\r\n请有审核权限的操作员在“待审核退货单”中审核！");
    else if (auditAtSave && allowed != QLatin1String("ok"))
        r.notice = allowed;
    else if (!auditRefusal.isEmpty())
        r.notice = auditRefusal;
    return r;
}

// ------------------------------------------------------------ the audit

Outcome AuditSavedReturn(qint64 id) {
    // The result of auditInside is dropped, so a return without lines counts as success. The empty
    // list leaves the header's values as saved.
    return RunAtomically([&] { auditInside(id, {}); });
}

Outcome AuditConfirmedReturn(qint64 id, const ReturnAuditValues& v) {
    // The note column holds 200 characters: it is kept whole up to there.
    const QString note = SanitizeName(v.note.trimmed()).left(200);
    const HeaderValues also{{QStringLiteral("th_sfje"), -DocumentAmount(v.paid)},
                            {QStringLiteral("th_note"), note},
                            {QStringLiteral("th_kmmc"), v.account}};
    return RunAtomically([&] { auditInside(id, also); });
}

// ------------------------------------------------------------ pending

Outcome DeletePendingReturn(qint64 id) {
    // Deleting needs the right to enter returns, not the right to audit them.
    if (!MayEnterReturns()) return noRight(QStringLiteral("删除待审核退货单"));
    return DeletePendingDocument(kReturnKind, id);
}

Outcome DeletePendingReturnLine(qint64 headerId, qint64 lineId, bool* documentGone) {
    // Cleared before the rights check, so that a refused call never leaves an old true with the
    // caller.
    if (documentGone) *documentGone = false;
    if (!MayEnterReturns()) return noRight(QStringLiteral("删除待审核退货单"));
    return DeletePendingLine(kReturnKind, headerId, lineId, documentGone);
}
