/*
 * Saves a purchase receipt over the lines already entered under its number and audits purchase
 * receipts and purchase returns. A save settles the number first, since the line count, the due
 * amount, the header and the later line updates are all keyed by it, and then either audits inside
 * the same transaction or logs the receipt as unaudited. An audit moves the header status from 0
 * to 1 together with the money fields it settles, and then calls the posting step. Settlement 0
 * and the setting cs_xsjgts decide whether a gap between due and paid is kept as a discount or
 * taken out of the due amount.
 */
#include "services/purchasing/purchasereceipt.h"
#include "services/core/entryowner.h"

#include "services/core/codes.h"
#include "services/masterdata/contracts.h"
#include "services/core/context.h"
#include "services/documents/docentry.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

using namespace posting;

namespace {

const QString kReceiptKind = QStringLiteral("CJ");

// The audit as the receipt form runs it at save and from "审核全部", inside
// the caller's write transaction.
void auditSaved(qint64 id) {
    const DocTable& t = *DocTableOf(kReceiptKind);
    const QString no = SoleNumberOf(t, id);
    // A document without lines returns early and without an error, so the transaction ends
    // normally and the status stays as it was.
    if (Sel(QStringLiteral("select 1 from jxc_jhsp where j_sn=? limit 1"), {no}).empty()) return;
    const Rows h = Sel(QStringLiteral("select j_jsfs, j_yfje, j_sfje from jxc_jhd where id=?"), {id});
    HeaderValues also;
    // Only a receipt settled at the amount paid turns its gap into a discount: due 100 and paid 95
    // give 5 to KeptAmount. Where the save already stored the paid amount as the due one, the same
    // formula gives 0.
    if (h.s(0, "j_jsfs") == QLatin1String("0"))
        also << qMakePair(QStringLiteral("j_yhje"), QVariant(KeptAmount(h.d(0, "j_yfje") - h.d(0, "j_sfje"))));
    FlipStatus(t, id, no, 0, 1, also);
    posting_steps::AuditPurchaseReceipt(no);
    posting_steps::MarkPurchasePlanLines(no, QStringLiteral("1"));
}

}  // namespace

bool MayAuditPurchaseReceipts() { return HasPermission(QStringLiteral("cggl"), 6); }

ReceiptSaveResult SavePurchaseReceipt(const ReceiptHeader& in) {
    ReceiptSaveResult r;
    const bool auditAtSave = IsTrue(cs_shdj);
    // The right is only asked for when auditing at save is switched on, so with the setting off
    // mayAudit is false and no notice about a missing right is given.
    const bool mayAudit = auditAtSave && MayAuditPurchaseReceipts();
    // Asked before the write transaction; it answers "ok".
    const QString allowed = mayAudit ? CheckAuditAllowed(in.proposedNo, in.date) : QStringLiteral("ok");
    r.outcome = RunAtomically([&] {
        // The settled number can differ from the proposed one, so everything below must use no and
        // not in.proposedNo.
        const QString no = SettleDocNo(kReceiptKind, in.proposedNo, in.date);
        // Counts only lines this operator entered, either without a program key or with the key of
        // this program, so another operator's lines under the number do not make the receipt
        // savable.
        const int lines = int(ScalarNum(QStringLiteral("select count(*) from jxc_jhsp where j_sn=? and "
                                                       "coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"),
                                        {no, CurrentOperatorName, ProgramKey()}));
        if (lines == 0)
            throw Refused(Outcome::refused(QStringLiteral("单据中没有业务发生，不能保存！"), Outcome::Icon::Information));
        if (Sel(QStringLiteral("select 1 from jxc_ghsxx where ghs_sn=? limit 1"), {in.supplier}).empty())
            throw Refused(Outcome::refused(QStringLiteral("供货商已不存在（可能已被其他操作员删除），请重新选择供货商！"),
                                           Outcome::Icon::Information));
        const double paid = DocumentAmount(in.paid);
        const double due = EntryDue(kReceiptKind, no);
        // With due 100 and paid 95, spreading stores 95 as the due amount and leaves no discount
        // for the audit. Without it 100 stays stored, and the audit finds the 5.
        const bool spreadLines = in.settlement == 0 && cs_xsjgts == QLatin1String("0");
        // Goods count as in stock at once when cs_sprk is off, or when the box is both visible and
        // ticked. A ticked but hidden box has no effect.
        bool crk = !IsTrue(cs_sprk);
        if (in.directToStockShown && in.directToStock) crk = true;
        // Stays empty when there is neither freight nor packing, because then nobody has anything
        // to pay.
        QString payer;
        if (in.freight > 0 || in.packing > 0)
            payer = in.ourSidePays ? QStringLiteral("我方付运费") : QStringLiteral("对方付运费");
        // The header is written as pending even when the audit follows directly, because
        // auditSaved flips the status from 0 to 1 and works out j_yhje itself.
        const HeaderValues values{
            {QStringLiteral("ghs_sn"), in.supplier},
            {QStringLiteral("ck_sn"), in.warehouse},
            {QStringLiteral("j_jhrq"), in.date},
            {QStringLiteral("j_yfje"), spreadLines ? paid : due},
            {QStringLiteral("j_sfje"), paid},
            {QStringLiteral("u_sn"), in.handler},
            {QStringLiteral("j_note"), in.note.trimmed()},
            {QStringLiteral("j_sn2"), in.sourceNo.trimmed()},
            {QStringLiteral("j_status"), 0},
            {QStringLiteral("j_checker"), QStringLiteral("")},
            {QStringLiteral("j_chkrq"), QStringLiteral("")},
            {QStringLiteral("j_yhje"), 0},
            {QStringLiteral("j_fpno"), in.invoiceNo.trimmed()},
            {QStringLiteral("j_fpje"), in.invoiceAmount},
            {QStringLiteral("j_yf"), in.freight},
            {QStringLiteral("j_bzf"), in.packing},
            {QStringLiteral("j_jsfs"), in.settlement},
            {QStringLiteral("j_kmmc"), in.account},
            {QStringLiteral("j_hkje"), 0},
            {QStringLiteral("j_th"), 0},
            {QStringLiteral("j_crk"), crk ? 1 : 0},
            {QStringLiteral("j_qk"), in.directToStockShown && in.directToStock ? 1 : 0},
            {QStringLiteral("j_yffs"), payer},
            {QStringLiteral("ht_sn"), in.contract},
        };
        r.saved = SaveDocumentHeader(kReceiptKind, no, in.date, values);
        // Only an order imported whole is taken over; lines picked from orders leave them open.
        if (IsTrue(cs_cs007) && !in.importedOrder.isEmpty())
            Exec(QStringLiteral("update jxc_cgd set j_qk=1 where gl_djh=? and coalesce(j_status,0)=1"),
                 {in.importedOrder});
        if (in.directToStockShown && in.directToStock)
            Exec(QStringLiteral("update jxc_jhsp set jh_rksl=jh_sl where j_sn=?"), {no});
        // With cs_sprk off the ordered quantity counts as received in full, and jh_qxsl is cleared
        // as well, which the ticked box above does not do.
        if (!IsTrue(cs_sprk)) Exec(QStringLiteral("update jxc_jhsp set jh_rksl=jh_sl, jh_qxsl=0 where j_sn=?"), {no});
        if (!in.contract.isEmpty()) LinkContract(in.contract, in.supplier, no);
        // The gap is measured against due as computed from the lines, not against the stored
        // j_yfje, which may already equal the paid amount. It is booked before auditSaved posts
        // the receipt. The tolerance keeps floating point residue from counting as a difference.
        if (in.settlement == 0 && std::abs(due - paid) >= 0.000001)
            posting_steps::SpreadPurchaseDifference(no, paid, due);
        if (mayAudit && allowed == QLatin1String("ok")) {
            auditSaved(r.saved.id);
            r.audited = true;
        } else {
            WriteLog(QStringLiteral("增加未审核进货单") + no + QStringLiteral("，共") + QString::number(lines) +
                     QStringLiteral("种商品"));
        }
    });
    if (!r.outcome.ok()) return r;
    // The two notices exclude each other: without the right allowed keeps its initial "ok", so the
    // second branch is reached only when CheckAuditAllowed itself objected.
    if (auditAtSave && !mayAudit)
        r.notice = QStringLiteral("您没有审核采购进货单的权限，单据：") + r.saved.number +
                   QStringLiteral(" 已保存为“未审核”状态，\r\n\r\n请有审核权限的操作员在“待审核采购单”中审核！");
    else if (auditAtSave && allowed != QLatin1String("ok"))
        r.notice = allowed;
    return r;
}

Outcome AuditSavedReceipt(qint64 headerId) {
    return RunAtomically([&] { auditSaved(headerId); });
}

Outcome AuditConfirmedReceipt(qint64 id, const AuditConfirmation& c) {
    return RunAtomically([&] {
        const DocTable& t = *DocTableOf(kReceiptKind);
        const QString no = SoleNumberOf(t, id);
        if (Sel(QStringLiteral("select 1 from jxc_jhsp where j_sn=? limit 1"), {no}).empty()) return;
        // The note column holds 200 characters: it is kept whole up to there.
        const QString note = SanitizeName(c.note.trimmed()).left(200);
        const double paid = DocumentAmount(c.paid);
        // Read before FlipStatus, which may overwrite j_yfje with the paid amount. Read
        // afterwards, the gap would vanish and nothing would be spread below.
        const double due = ScalarNum(QStringLiteral("select coalesce(j_yfje,0) from jxc_jhd where id=?"), {id});
        HeaderValues also{{QStringLiteral("j_jsfs"), c.settlement},
                          {QStringLiteral("j_sfje"), paid},
                          {QStringLiteral("j_note"), note},
                          {QStringLiteral("j_kmmc"), c.account}};
        double discount = 0;
        // With due 100 and paid 90, cs_xsjgts "0" makes the stored due 90 with discount 0, and
        // another value keeps 100 with discount 10. Under a different settlement the due stays and
        // the discount is written as 0.
        if (c.settlement == 0) {
            if (cs_xsjgts == QLatin1String("0")) also << qMakePair(QStringLiteral("j_yfje"), QVariant(paid));
            else discount = KeptAmount(due - paid);
        }
        also << qMakePair(QStringLiteral("j_yhje"), QVariant(discount));
        FlipStatus(t, id, no, 0, 1, also);
        if (c.settlement == 0 && std::abs(paid - due) >= 0.000001)
            posting_steps::SpreadPurchaseDifference(no, paid, due);
        posting_steps::AuditPurchaseReceipt(no);
    });
}

ReturnAuditCheck CheckReturnAudit(qint64 id) {
    ReturnAuditCheck c;
    const Rows h = Sel(QStringLiteral("select gl_djh, ck_sn from jxc_thd where id=?"), {id});
    // An id without a header leaves the question empty, the same answer as when every batch
    // suffices.
    if (!h.empty()) c.question = CheckBatchStock(h.s(0, "gl_djh"), h.s(0, "ck_sn"), QStringLiteral("CT"));
    return c;
}

Outcome AuditConfirmedReturn(qint64 id, const AuditConfirmation& c) {
    return RunAtomically([&] {
        const DocTable& t = *DocTableOf(QStringLiteral("CT"));
        const QString no = SoleNumberOf(t, id);
        if (Sel(QStringLiteral("select 1 from jxc_thsp where gl_djh=? limit 1"), {no}).empty()) return;
        // The refund is entered as a positive amount and negated here, so 50 is stored as -50.
        const HeaderValues also{{QStringLiteral("th_sfje"), -DocumentAmount(c.paid)},
                                {QStringLiteral("th_note"), SanitizeName(c.note.trimmed()).left(200)},
                                {QStringLiteral("th_kmmc"), c.account}};
        FlipStatus(t, id, no, 0, 1, also);
        posting_steps::AuditPurchaseReturn(no);
    });
}
