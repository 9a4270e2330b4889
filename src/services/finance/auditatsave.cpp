#include "services/finance/auditatsave.h"

#include "services/core/context.h"

namespace finance {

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

}  // namespace finance
