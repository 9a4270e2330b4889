/*
 * Configures the shared audit confirmation for pending customer returns and passes the confirmed
 * values on to AuditConfirmedReturn().
 */
#include "sales/xsth_check.h"

#include "forms/formregistry.h"
#include "sales/xsth.h"
#include "services/sales/salereturn.h"

TF_Xsth_Check* F_Xsth_Check = nullptr;
REGISTER_FORM(TF_Xsth_Check, F_Xsth_Check);

namespace {

documents::AuditFamily family() {
    documents::AuditFamily f;
    f.dueCaption = QStringLiteral("应付金额：");
    f.paidCaption = QStringLiteral("实付金额：");
    f.accountCaption = QStringLiteral("付款账户：");
    f.partyCaption = QStringLiteral("客户名称：");
    f.settlementList = false;
    // With the settlement list switched off above, this fixed text is the settlement given to the
    // dialog.
    f.fixedSettlement = QStringLiteral("余款记入应收帐款");
    f.negative = true;
    f.showSourceNo = false;
    f.dateColumn = QStringLiteral("th_xsrq");
    f.dueColumn = QStringLiteral("th_yfje");
    f.paidColumn = QStringLiteral("th_sfje");
    f.noteColumn = QStringLiteral("th_note");
    f.accountColumn = QStringLiteral("th_kmmc");
    f.settlementColumn = QStringLiteral("th_jsfs");
    return f;
}

// The amount goes on as it arrives, with no change of sign here. The braces fill ReturnAuditValues
// by position, so paid, note and account must keep the order of its fields.
Outcome audit(qint64 id, const documents::AuditValues& v) {
    return AuditConfirmedReturn(id, ReturnAuditValues{v.paid, v.note, v.account});
}

}  // namespace

TF_Xsth_Check::TF_Xsth_Check(QWidget* parent)
    : documents::AuditConfirmDialog(parent, CustomerReturnKind(), family(), audit, QStringLiteral("TF_Xsth_Check")) {}

#include "moc_xsth_check.cpp"
