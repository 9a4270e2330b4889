#include "services/sales/saleaudit.h"

#include "services/core/context.h"
#include "services/documents/docentry.h"
#include "services/core/lookups.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"
#include "services/documents/purchaseline.h"
#include "services/sales/saleentry.h"
#include "services/posting/stockledger.h"

#include <cmath>

using namespace posting;

namespace {

const QString kAuditKind = QStringLiteral("XS");

Outcome auditInfo(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

bool auditNegativeStockAllowed() { return cs_kc != QLatin1String("0") && cs_kc != QLatin1String("False"); }

bool auditHasLines(const QString& no) {
    return !Sel(QStringLiteral("select 1 from jxc_lsxssp where gl_djh=? limit 1"), {no}).empty();
}

// The refusals an audit re-checks inside its transaction: the per-sale
// limit and, when stock may not go negative, a short batch.
void refuseWhatTheAuditRefuses(const QString& no, const QString& warehouse) {
    if (!MayAuditSales()) throw Refused(NoSalesRight(QStringLiteral("审核销售单")));
    const QString limit = CheckMaxSaleQty(no);
    if (!limit.isEmpty()) throw Refused(auditInfo(limit));
    if (!auditNegativeStockAllowed()) {
        const QString shortage = CheckBatchStock(no, warehouse, kAuditKind);
        if (!shortage.isEmpty()) throw Refused(auditInfo(shortage));
    }
}

// Posts through the engine's audit by id; a refusal of it ends the caller's
// transaction too.
void postSaleAudit(qint64 id, const HeaderValues& also) {
    const Outcome o = AuditSale(id, also);
    if (!o.ok()) throw Refused(o);
}

}  // namespace


Checks CheckSaleAudit(qint64 id, const SaleAuditValues* confirmed) {
    Checks c;
    try {
        const Rows h = Sel(QStringLiteral("select gl_djh, ck_sn, kh_sn, ls_jsfs, coalesce(ls_yfje,0) yfje, "
                                          "coalesce(ls_sfje,0) sfje, coalesce(ls_status,0) st from jxc_lsxsd where id=?"),
                           {id});
        if (h.empty() || h.i(0, "st") != 0)
            return Checks::refuse(Outcome::changed(QStringLiteral("该单据已被其他操作员审核或删除，本次操作未执行！")));
        if (!MayAuditSales()) return Checks::refuse(NoSalesRight(QStringLiteral("审核销售单")));
        const QString no = h.s(0, "gl_djh");
        const QString limit = CheckMaxSaleQty(no);
        if (!limit.isEmpty()) return Checks::refuse(auditInfo(limit));
        if (!auditHasLines(no)) return c;  // nothing to audit: nothing to ask
        const QString shortage = CheckBatchStock(no, h.s(0, "ck_sn"), kAuditKind);
        if (!shortage.isEmpty()) {
            if (!auditNegativeStockAllowed()) return Checks::refuse(auditInfo(shortage));
            c.questions << shortage;
        }
        const int settlement = confirmed ? confirmed->settlement : h.s(0, "ls_jsfs").toInt();
        const double received = confirmed ? DocumentAmount(confirmed->received) : h.d(0, "sfje");
        if (settlement == 1 && IsTrue(cs_cs001)) {
            const QString q = SalePrepaymentQuestion(h.s(0, "kh_sn"), h.d(0, "yfje") - received);
            if (!q.isEmpty()) c.questions << q;
        }
    } catch (const db::Error& e) {
        return Checks::refuse(Outcome::failed(e.message()));
    }
    return c;
}

bool AuditSavedSaleInside(qint64 id) {
    const DocTable& t = *DocTableOf(kAuditKind);
    const QString no = SoleNumberOf(t, id);
    if (!auditHasLines(no)) return false;
    const Rows h = Sel(QStringLiteral("select ck_sn, ls_jsfs, coalesce(ls_yfje,0) yfje, coalesce(ls_sfje,0) sfje "
                                      "from jxc_lsxsd where id=?"),
                       {id});
    refuseWhatTheAuditRefuses(no, h.s(0, "ck_sn"));
    HeaderValues also;
    // Settled in full: what was not received is the discount.
    if (h.s(0, "ls_jsfs") == QLatin1String("0"))
        also << qMakePair(QStringLiteral("ls_yhje"), QVariant(KeptAmount(h.d(0, "yfje") - h.d(0, "sfje"))));
    postSaleAudit(id, also);
    return true;
}

Outcome AuditSavedSale(qint64 id) {
    return RunAtomically([&] { AuditSavedSaleInside(id); });
}

Outcome AuditConfirmedSale(qint64 id, const SaleAuditValues& v) {
    return RunAtomically([&] {
        const DocTable& t = *DocTableOf(kAuditKind);
        const QString no = SoleNumberOf(t, id);
        if (!auditHasLines(no)) return;
        const Rows h = Sel(QStringLiteral("select ck_sn, coalesce(ls_yfje,0) yfje from jxc_lsxsd where id=?"), {id});
        refuseWhatTheAuditRefuses(no, h.s(0, "ck_sn"));
        const double due = h.d(0, "yfje");
        const double received = DocumentAmount(v.received);
        // The note column holds 200 characters: it is kept whole up to there.
        const QString note = SanitizeName(v.note.trimmed()).left(200);
        // A ticket rung up at the till and taken back here is audited again
        // on the till's figures: its due, what was taken (the posting refuses
        // any other amount than the till took) and the difference as the
        // discount, as the checkout stored them. Its lines may already hold
        // that difference (a "00000000" line, or lines lowered at the till):
        // what is still to spread is measured against what they total now,
        // and the spreading never changes the amount taken.
        const bool tillTicket = v.settlement == 0 && KeptTillPayment(no).has_value();
        double discount = 0;
        double storedDue = due;
        if (tillTicket) discount = KeptAmount(due - received);
        else if (v.settlement == 0) {
            if (cs_xsjgts == QLatin1String("0")) storedDue = received;
            else discount = KeptAmount(due - received);
        }
        // The confirmed values first, so that the spreading below finds them.
        if (Exec(QStringLiteral("update jxc_lsxsd set ls_jsfs=?, ls_sfje=?, ls_note=?, ls_kmmc=?, ls_yhje=?, ls_yfje=? "
                                "where id=? and coalesce(ls_status,0)=0"),
                 {v.settlement, received, note, v.account, discount, storedDue, id}) != 1)
            throw Refused(Outcome::changed(DocumentChangedText(no)));
        if (tillTicket) {
            const double lines = ScalarNum(
                QStringLiteral("select coalesce(sum(ls_zje),0) from jxc_lsxssp where gl_djh=? and g_sn<>'00000000'"), {no});
            if (std::abs(received - lines) >= 0.000001) {
                posting_steps::SpreadSalesDifference(no, received, lines);
                Exec(QStringLiteral("update jxc_lsxsd set ls_yfje=?, ls_sfje=? where id=?"), {due, received, id});
            }
        } else if (v.settlement == 0 && std::abs(received - due) >= 0.000001) {
            posting_steps::SpreadSalesDifference(no, received, due);
        }
        postSaleAudit(id, {});
    });
}

Outcome UpdatePendingSaleTotals(qint64 id) { return UpdatePendingTotals(kAuditKind, id); }

Outcome DeletePendingSale(qint64 id) {
    if (!MayDeletePendingSales()) return NoSalesRight(QStringLiteral("删除待审核销售单"));
    return DeletePendingDocument(kAuditKind, id);
}

Outcome DeletePendingSaleLine(qint64 headerId, qint64 lineId, bool* documentGone) {
    if (documentGone) *documentGone = false;
    if (!MayDeletePendingSales()) return NoSalesRight(QStringLiteral("删除待审核销售单"));
    return DeletePendingLine(kAuditKind, headerId, lineId, documentGone);
}
