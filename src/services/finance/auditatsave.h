// The audit a finance document gets as it is saved: the setting cs_shdj
// asks for it, and only an operator holding the kind's audit right gets it.
// Without the right the document is saved unaudited and the operator is
// told so (the text below); the audit itself stays with whoever holds the
// right. Every finance window that saves documents asks here.
#pragma once

#include <QString>

namespace finance {

struct AuditAtSave {
    bool asked = false;    // cs_shdj is on
    bool allowed = false;  // the operator holds the audit right
    bool audit() const { return asked && allowed; }
    bool leftPending() const { return asked && !allowed; }
};

// cs_shdj and the right `moduleKey` / `position` of the current operator.
AuditAtSave AuditAtSaveFor(const QString& moduleKey, int position);

// "您没有审核<what>的权限，单据：<no> 已保存为“未审核”状态，\r\n\r\n请有审核权限的操作员审核！"
QString PendingForWantOfRightText(const QString& what, const QString& docNo);

}  // namespace finance
