// The audit at save of the finance documents. The setting cs_shdj asks for
// a document to be audited as it is saved; in finance that audit needs the
// same right as an audit from the list. Without it the document is saved
// pending and the operator is told so, in the words of the other document
// kinds.
#pragma once

#include "services/core/outcome.h"

#include <QString>
#include <functional>

namespace finance {

// cs_shdj asks for the audit at save (anything but "0" and "False").
bool AuditAtSaveWanted();

// What a save should do about its audit.
struct AuditAtSave {
    bool audit = false;  // audit inside the save's transaction
    QString notice;      // told after the save when the audit was wanted but the right is missing
};
// `moduleKey`/`position`: the audit right of what is saved (HasPermission);
// `what`: its name in the notice ("现金银行单据", "进货发票").
AuditAtSave DecideAuditAtSave(const QString& moduleKey, int position, const QString& what);

// "您没有审核" + what + "的权限，单据已保存为“未审核”状态！"
QString SavedPendingNotice(const QString& what);

// What the save of a finance document answers.
struct FinanceSaved {
    Outcome outcome;
    QString number;        // the number it was saved under ("" when not saved)
    bool audited = false;  // audited in the same transaction
    QString notice;        // the audit at save was wanted but the right is missing
};
// A save with its audit at save: a non-empty `refusal` answers at once;
// otherwise `write` runs in one write transaction (it draws the number,
// writes the rows, audits them when `audit.audit` says so, and returns the
// number; it throws to refuse or fail, and everything rolls back).
FinanceSaved SaveWithAuditAtSave(const QString& refusal, const AuditAtSave& audit,
                                  const std::function<QString()>& write);

}  // namespace finance
