/*
 * Stores the operator's entry lines as a purchase plan and moves plans between pending and
 * audited. SavePurchasePlan settles the number, checks lines and header fields under it, writes
 * the header as pending and, where allowed, calls auditPlan, which the single and the batch audit
 * use as well. A failed check throws Refused inside the transaction, so nothing of the save
 * remains. The line marks cp_sele and cp_sele2 tie the two directions together: an audit clears
 * them, and an un-audit is refused while either is 1.
 */
#include "services/purchasing/purchaseplan.h"
#include "services/core/entryowner.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/documents/docentry.h"
#include "services/core/lookups.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"

using namespace posting;

namespace {

const QString kPlanKind = QStringLiteral("CP");

Outcome planRefused(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

// The audit inside the caller's write transaction; false when the plan was
// audited already.
bool auditPlan(qint64 id) {
    const DocTable& t = *DocTableOf(kPlanKind);
    const Rows h = Sel(QStringLiteral("select coalesce(cp_status,0) st from jxc_cgplan where id=?"), {id});
    if (h.empty()) throw Refused(Outcome::changed(QStringLiteral("该单据已被其他操作员删除，本次操作未执行！")));
    // Leaving before the update matters: running it again on an audited plan would clear the
    // cp_sele and cp_sele2 marks set since.
    if (h.i(0, "st") == 1) return false;
    // The lines are updated by number, so this header must be the only one holding it.
    const QString no = SoleNumberOf(t, id);
    FlipStatus(t, id, no, 0, 1);
    Exec(QStringLiteral("update jxc_cgplansp set id2=id, id3=id, cp_sele=0, cp_sele2=0 where gl_djh=?"), {no});
    return true;
}

}  // namespace

// Plans use the same cggl numbers, 14 and 15, as purchase orders, so a right granted for one holds
// for the other.
bool MayAuditPurchasePlans() { return HasPermission(QStringLiteral("cggl"), 14); }
bool MayUnauditPurchasePlans() { return HasPermission(QStringLiteral("cggl"), 15); }

PlanSaveResult SavePurchasePlan(const PlanHeader& in) {
    PlanSaveResult r;
    const bool auditAtSave = cs_shdj != QLatin1String("0") && cs_shdj != QLatin1String("False");
    const bool mayAudit = auditAtSave && MayAuditPurchasePlans();
    r.outcome = RunAtomically([&] {
        const QString no = SettleDocNo(kPlanKind, in.proposedNo, in.date);
        // Comes before the line checks below, which each search for a bad line and would find none
        // in an empty plan.
        const int lines = int(ScalarNum(QStringLiteral("select count(*) from jxc_cgplansp where gl_djh=? and "
                                                       "coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"),
                                        {no, CurrentOperatorName, ProgramKey()}));
        if (lines == 0) throw Refused(planRefused(QStringLiteral("单据中没有业务发生！")));
        if (in.supplier.trimmed().isEmpty()) throw Refused(planRefused(QStringLiteral("请选择供货商！")));
        if (in.handler.trimmed().isEmpty()) throw Refused(planRefused(QStringLiteral("请选择经办人！")));
        if (in.warehouse.trimmed().isEmpty()) throw Refused(planRefused(QStringLiteral("请选择仓库！")));
        if (Sel(QStringLiteral("select 1 from jxc_ghsxx where ghs_sn=? limit 1"), {in.supplier}).empty())
            throw Refused(planRefused(QStringLiteral("供货商已不存在（可能已被其他操作员删除），请重新选择供货商！")));
        // A goods taken out of use (or deleted) while the plan was entered.
        const Rows off = Sel(QStringLiteral("select p.g_sn, g.g_name from jxc_cgplansp p left join jxc_goods g on "
                                            "g.g_sn=p.g_sn where p.gl_djh=? and coalesce(p.a_name,'')=? and coalesce(p.a_inst,'') in ('',?) and "
                                            "coalesce(p.g_sn,'')<>'00000000' and (g.g_sn is null or "
                                            "coalesce(g.g_jy,0)<>0) order by p.id limit 1"),
                             {no, CurrentOperatorName, ProgramKey()});
        // The left join is what lets deleted goods show up, as rows with g.g_sn null; an inner
        // join would drop exactly those.
        if (!off.empty())
            throw Refused(planRefused(QStringLiteral("商品：") + off.s(0, "g_sn") + QStringLiteral(" ") +
                                  off.s(0, "g_name") + QStringLiteral(" 已停用或已删除，请删除该商品后再保存！")));
        // A missing quantity counts as 0 and is refused too.
        if (!Sel(QStringLiteral("select 1 from jxc_cgplansp where gl_djh=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?) and "
                                "coalesce(cp_sl,0)<=0 limit 1"),
                 {no, CurrentOperatorName, ProgramKey()})
                 .empty())
            throw Refused(planRefused(QStringLiteral("数量不能为0或负数！")));
        // The note is trimmed and sanitized before it is cut, so the limit of 200 characters
        // applies to the text that is stored.
        const HeaderValues values{
            {QStringLiteral("ghs_sn"), in.supplier},
            {QStringLiteral("ck_sn"), in.warehouse},
            {QStringLiteral("cp_rq"), in.date},
            {QStringLiteral("cp_yfje"), EntryDue(kPlanKind, no)},
            {QStringLiteral("u_sn"), in.handler},
            {QStringLiteral("cp_note"), SanitizeName(in.note.trimmed()).left(200)},
            {QStringLiteral("cp_status"), 0},
            {QStringLiteral("cp_checker"), QStringLiteral("")},
            {QStringLiteral("cp_chkrq"), QStringLiteral("")},
            {QStringLiteral("cp_jsfs"), in.settlement},
            {QStringLiteral("cp_kmmc"), in.account},
        };
        r.saved = SaveDocumentHeader(kPlanKind, no, in.date, values);
        if (mayAudit) {
            // The result needs no test: the header was stored at status 0 just above, in this same
            // transaction.
            auditPlan(r.saved.id);
            r.audited = true;
        } else {
            WriteLog(QStringLiteral("增加未审核采购计划单") + no + QStringLiteral("，共") + QString::number(lines) +
                     QStringLiteral("种商品"));
        }
    });
    if (r.outcome.ok() && auditAtSave && !mayAudit)
        r.notice = QStringLiteral("您没有审核采购计划单的权限，单据：") + r.saved.number +
                   QStringLiteral(" 已保存为“未审核”状态，\r\n\r\n请有审核权限的操作员在“待审核采购计划”中审核！");
    return r;
}

// A plan that is already audited gives a successful outcome with nothing changed; a deleted one
// answers Changed.
Outcome AuditPurchasePlan(qint64 headerId) {
    return RunAtomically([&] { auditPlan(headerId); });
}

// Each plan has its own transaction, so one failure does not undo or stop the others. With three
// ids, the first audited already, the second deleted and the third pending, *audited becomes 1 and
// the second plan's outcome is returned.
Outcome AuditPurchasePlans(const QVector<qint64>& ids, int* audited) {
    int n = 0;
    Outcome first;
    for (qint64 id : ids) {
        bool now = false;
        const Outcome o = RunAtomically([&] { now = auditPlan(id); });
        // Both tests are needed: `now` may already be true when the transaction fails afterwards,
        // and a plan audited earlier succeeds with `now` false.
        if (o.ok() && now) ++n;
        if (!o.ok() && first.ok()) first = o;
    }
    if (audited) *audited = n;
    return first;
}

Outcome UnauditPurchasePlan(qint64 headerId) {
    // The right is tested here, before a transaction is opened, so callers get the refusal without
    // asking first.
    if (!MayUnauditPurchasePlans()) return planRefused(QStringLiteral("您没有取消审核采购计划单的权限！"));
    return RunAtomically([&] {
        const DocTable& t = *DocTableOf(kPlanKind);
        const QString no = SoleNumberOf(t, headerId);
        // One marked line is enough to hold the whole plan, because the next audit would reset the
        // marks on all its lines.
        if (!Sel(QStringLiteral("select 1 from jxc_cgplansp where gl_djh=? and (coalesce(cp_sele,0)=1 or "
                                "coalesce(cp_sele2,0)=1) limit 1"),
                 {no})
                 .empty())
            throw Refused(planRefused(QStringLiteral("该计划已经有进货信息，不能取消审核！")));
        FlipStatus(t, headerId, no, 1, 0);
    });
}

Outcome RedatePurchasePlan(qint64 headerId, const QString& date) {
    return RunAtomically([&] {
        RequireDocumentDate(date);
        // The status condition is part of the update, so no audit can slip in between test and
        // write. Any count other than 1 means the plan is gone or no longer pending.
        if (Exec(QStringLiteral("update jxc_cgplan set cp_rq=? where id=? and coalesce(cp_status,0)=0"),
                 {date, headerId}) != 1)
            throw Refused(Outcome::changed(QStringLiteral("该单据已被其他操作员审核或删除，本次操作未执行！")));
    });
}
