/*
 * Ties the audit confirmation dialog to sales: the family maps its captions and fields to columns
 * of the sale, and spxsAudit is the callback that checks the confirmed values and then audits with
 * them.
 */
#include "sales/spxs_check.h"

#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "sales/saleskinds.h"
#include "services/sales/saleaudit.h"

TF_Spxs_Check* F_Spxs_Check = nullptr;
REGISTER_FORM(TF_Spxs_Check, F_Spxs_Check);

namespace {

documents::AuditFamily spxsAuditFamily() {
    documents::AuditFamily f;
    f.dueCaption = QStringLiteral("应收金额：");
    f.paidCaption = QStringLiteral("实收金额：");
    f.accountCaption = QStringLiteral("收款账户：");
    f.partyCaption = QStringLiteral("客户名称：");
    f.dateColumn = QStringLiteral("ls_xsrq");
    f.dueColumn = QStringLiteral("ls_yfje");
    f.paidColumn = QStringLiteral("ls_sfje");
    f.noteColumn = QStringLiteral("ls_note");
    f.accountColumn = QStringLiteral("ls_kmmc");
    f.settlementColumn = QStringLiteral("ls_jsfs");
    f.sourceColumn = QStringLiteral("gl_djh2");
    return f;
}

Outcome spxsAudit(qint64 id, const documents::AuditValues& v) {
    // Filled by position, so paid, settlement, note and account must keep the order of the
    // struct's fields. The check and the audit share this one object, so the questions concern
    // exactly what is audited.
    const SaleAuditValues values{v.paid, v.settlement, v.note, v.account};
    // A "No" to a question audits nothing and says nothing more.
    if (!PassChecks(CheckSaleAudit(id, &values))) return Outcome::refused({});
    return AuditConfirmedSale(id, values);
}

}  // namespace

TF_Spxs_Check::TF_Spxs_Check(QWidget* parent)
    : documents::AuditConfirmDialog(parent, SaleKind(), spxsAuditFamily(), spxsAudit, QStringLiteral("TF_Spxs_Check")) {}

#include "moc_spxs_check.cpp"
