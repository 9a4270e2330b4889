/*
 * Decides whether a finance document is audited while it is saved, and runs the save in one
 * transaction. The decision is made first and passed in; the write callback must itself act on its
 * audit flag, because the wrapper merely reports that flag back.
 */
#include "services/finance/auditatsave.h"

#include "services/core/context.h"
#include "services/posting/posting_sql.h"

namespace finance {

// An empty setting also counts as wanted.
bool AuditAtSaveWanted() { return cs_shdj != QLatin1String("0") && cs_shdj != QLatin1String("False"); }

QString SavedPendingNotice(const QString& what) {
    return QStringLiteral("您没有审核") + what + QStringLiteral("的权限，单据已保存为“未审核”状态！");
}

AuditAtSave DecideAuditAtSave(const QString& moduleKey, int position, const QString& what) {
    AuditAtSave d;
    if (!AuditAtSaveWanted()) return d;
    d.audit = HasPermission(moduleKey, position);
    if (!d.audit) d.notice = SavedPendingNotice(what);
    return d;
}

FinanceSaved SaveWithAuditAtSave(const QString& refusal, const AuditAtSave& audit,
                                  const std::function<QString()>& write) {
    FinanceSaved r;
    if (!refusal.isEmpty()) {
        r.outcome = Outcome::refused(refusal, Outcome::Icon::Information);
        return r;
    }
    QString number;
    r.outcome = posting::RunAtomically([&] { number = write(); });
    // A failed write leaves number, audited and notice at their defaults.
    if (!r.outcome) return r;
    r.number = number;
    r.audited = audit.audit;
    r.notice = audit.notice;
    return r;
}

}  // namespace finance
