/*
 * Configures the two dialogs that confirm an audit, one for receipts and one for returns. Each
 * constructor gives documents::AuditConfirmDialog the document kind, an AuditFamily of captions
 * and header columns, and a function taking the document id with the entered values. That function
 * passes them to the purchasing service and returns its Outcome; for a return it may first put a
 * stock question to the operator.
 */
#include "purchasing/cgjh_check.h"

#include "forms/formregistry.h"
#include "platform/ui/msgbox.h"
#include "purchasing/purchasekinds.h"
#include "services/core/context.h"
#include "services/purchasing/purchasereceipt.h"
#include "services/posting/stockledger.h"

TF_Cgjh_Check* F_Cgjh_Check = nullptr;
TF_Cgth_Check* F_Cgth_Check = nullptr;
REGISTER_FORM(TF_Cgjh_Check, F_Cgjh_Check);
REGISTER_FORM(TF_Cgth_Check, F_Cgth_Check);

namespace {

documents::AuditFamily receiptAudit() {
    documents::AuditFamily f;
    f.dueCaption = QStringLiteral("应付金额：");
    f.paidCaption = QStringLiteral("实付金额：");
    f.accountCaption = QStringLiteral("付款账户：");
    f.dateColumn = QStringLiteral("j_jhrq");
    f.dueColumn = QStringLiteral("j_yfje");
    f.paidColumn = QStringLiteral("j_sfje");
    f.noteColumn = QStringLiteral("j_note");
    f.accountColumn = QStringLiteral("j_kmmc");
    f.settlementColumn = QStringLiteral("j_jsfs");
    f.sourceColumn = QStringLiteral("j_sn2");
    return f;
}

// For a return the money comes in, so the captions speak of receiving. The settlement is one fixed
// text in place of a list, and the th_ columns stand where a receipt has its j_ columns.
documents::AuditFamily returnsAudit() {
    documents::AuditFamily f;
    f.dueCaption = QStringLiteral("应收金额：");
    f.paidCaption = QStringLiteral("实收金额：");
    f.accountCaption = QStringLiteral("收款账户：");
    f.settlementList = false;
    f.fixedSettlement = QStringLiteral("余款记入应付帐款");
    f.negative = true;
    f.showSourceNo = false;
    f.dateColumn = QStringLiteral("th_thrq");
    f.dueColumn = QStringLiteral("th_yfje");
    f.paidColumn = QStringLiteral("th_sfje");
    f.noteColumn = QStringLiteral("th_note");
    f.accountColumn = QStringLiteral("th_kmmc");
    return f;
}

Outcome auditReceipt(qint64 id, const documents::AuditValues& v) {
    // The braces fill the service's argument by position, so the order paid, settlement, note,
    // account has to match its declaration.
    return AuditConfirmedReceipt(id, {v.paid, v.settlement, v.note, v.account});
}

// The return's batches are asked about first: a shortage is a question with
// negative stock allowed (cs_kc), a refusal otherwise.
Outcome auditReturn(qint64 id, const documents::AuditValues& v) {
    const ReturnAuditCheck c = CheckReturnAudit(id);
    if (!c.question.isEmpty()) {
        if (IsTrue(cs_kc)) {
            // A no ends here, before AuditConfirmedReturn is reached; a yes falls through to it.
            if (!ui::Ask(c.question)) return Outcome::done();
        } else {
            ui::Info(c.question);
            return Outcome::done();
        }
    }
    return AuditConfirmedReturn(id, {v.paid, v.settlement, v.note, v.account});
}

}  // namespace

TF_Cgjh_Check::TF_Cgjh_Check(QWidget* parent)
    : documents::AuditConfirmDialog(parent, PurchaseReceiptKind(), receiptAudit(), auditReceipt,
                                    QStringLiteral("TF_Cgjh_Check")) {}
TF_Cgth_Check::TF_Cgth_Check(QWidget* parent)
    : documents::AuditConfirmDialog(parent, PurchaseReturnKind(), returnsAudit(), auditReturn,
                                    QStringLiteral("TF_Cgth_Check")) {}

#include "moc_cgjh_check.cpp"
