#include "services/finance/auditatsave.h"

#include "services/core/context.h"
#include "services/core/lookups.h"

namespace finance {

AuditAtSave AuditAtSaveFor(const QString& moduleKey, int position) {
    AuditAtSave a;
    a.asked = IsTrue(cs_shdj);
    a.allowed = a.asked && HasPermission(moduleKey, position);
    return a;
}

QString PendingForWantOfRightText(const QString& what, const QString& docNo) {
    return QStringLiteral("您没有审核") + what + QStringLiteral("的权限，单据：") + docNo +
           QStringLiteral(" 已保存为“未审核”状态，\r\n\r\n请有审核权限的操作员审核！");
}

}  // namespace finance
