#include "purchasing/cgd.h"

#include "data/dbo.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "platform/ui/msgbox.h"
#include "purchasing/purchasekinds.h"
#include "services/context.h"
#include "services/docentry.h"
#include "services/purchaseorder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TF_Cgd* F_Cgd = nullptr;
REGISTER_FORM(TF_Cgd, F_Cgd);
TF_Cgth* F_Cgth = nullptr;
REGISTER_FORM(TF_Cgth, F_Cgth);

namespace {

// The pending list of a purchase document: its unaudited headers with the
// supplier, warehouse and handler names, the warehouse rule of cs_cgyh, the
// supplier text against name, short code and code, the key against number,
// warehouse and note. `h` names the header's own columns.
struct PendingColumns {
    const char* header;  // jxc_cgd
    const char* number;  // gl_djh
    const char* date;    // j_jhrq
    const char* status;  // j_status
    const char* note;    // j_note
};

void openPending(db::Query* q, const PendingColumns& c, const QString& party, const QString& key, bool descending) {
    QVariantList p;
    QString sql = QStringLiteral(
                      "select h.*, g.ghs_name, c.ck_name, u.u_name from %1 h left join jxc_ghsxx g on g.ghs_sn=h.ghs_sn "
                      "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn "
                      "where coalesce(h.%2,0)=0")
                      .arg(QLatin1String(c.header), QLatin1String(c.status));
    documents::DocumentForm::appendPendingFilters(sql, p, party, key, QLatin1String(c.number),
                                                  QLatin1String(c.note));
    const QString dir = descending ? QStringLiteral(" desc") : QString();
    sql += QStringLiteral(" order by h.%2%1, h.%3%1, h.id%1").arg(dir, QLatin1String(c.date), QLatin1String(c.number));
    q->setConnection(MainDb());
    q->open(sql, p);
}

}  // namespace

// ------------------------------------------------------------------ orders

TF_Cgd::TF_Cgd(QWidget* parent) : documents::DocumentForm(parent, PurchaseOrderKind(), QStringLiteral("TF_Cgd")) {}

TF_Cgd::SaveResult TF_Cgd::saveEntry() {
    OrderHeader h;
    fillHeader(h);
    h.sourceNo = tsn2->text();
    h.settlement = qMax(0, comJsfs->currentIndex());
    h.paid = paidAmount();
    const ReceiptSaveResult r = SavePurchaseOrder(h);
    return {r.outcome, r.saved.number, r.audited, r.notice};
}

void TF_Cgd::openPendingList(const QString& party, const QString& key, bool descending) {
    openPending(pendingList(), {"jxc_cgd", "gl_djh", "j_jhrq", "j_status", "j_note"}, party, key, descending);
}

// ------------------------------------------------------------------ returns

TF_Cgth::TF_Cgth(QWidget* parent) : documents::DocumentForm(parent, PurchaseReturnKind(), QStringLiteral("TF_Cgth")) {
    QGridLayout* g = bottomGrid();
    const int row = extrasRow();
    lblFp = new QLabel(QStringLiteral("发票号："), cxTab1);
    g->addWidget(lblFp, row, 0, Qt::AlignRight);
    tfpno = forms::MakeLineEdit(cxTab1, QStringLiteral("tfpno"), 32);
    g->addWidget(tfpno, row, 1);
    lblFpje = new QLabel(QStringLiteral("发票金额："), cxTab1);
    g->addWidget(lblFpje, row, 2, Qt::AlignRight);
    tfpje = forms::MakeLineEdit(cxTab1, QStringLiteral("tfpje"), 20);
    g->addWidget(tfpje, row, 3);
}

void TF_Cgth::resetExtras() {
    tfpno->clear();
    tfpje->clear();
    const bool invoices = IsTrue(cs_kp);
    for (QWidget* w : {static_cast<QWidget*>(tfpno), static_cast<QWidget*>(tfpje), static_cast<QWidget*>(lblFp),
                       static_cast<QWidget*>(lblFpje)})
        w->setVisible(invoices);
    // A return settles the rest to payables, always.
    comJsfs->setCurrentIndex(comJsfs->count() > 1 ? 1 : comJsfs->currentIndex());
    comJsfs->setEnabled(false);
}

bool TF_Cgth::checkExtras() {
    if (!documents::FieldsAreNumbers({tfpje}, QStringLiteral("金额必须是数字！"))) return false;
    // Goods missing from the warehouse and batches going short: asked with
    // cs_kc on, refused otherwise.
    const ReturnSaveCheck c = CheckReturnSave(number(), warehouseCode());
    if (!c.refusal.isEmpty()) {
        ui::Info(c.refusal);
        return false;
    }
    return c.question.isEmpty() || ui::Ask(c.question);
}

TF_Cgth::SaveResult TF_Cgth::saveEntry() {
    ReturnHeader h;
    fillHeader(h);
    h.invoiceNo = tfpno->text();
    ParseLineNumber(tfpje->text(), &h.invoiceAmount);
    h.refund = paidAmount();
    h.sourceReceipt = m_source;
    const ReceiptSaveResult r = SavePurchaseReturn(h);
    if (r.outcome.ok()) m_source.clear();
    return {r.outcome, r.saved.number, r.audited, r.notice};
}

void TF_Cgth::openPendingList(const QString& party, const QString& key, bool descending) {
    openPending(pendingList(), {"jxc_thd", "gl_djh", "th_thrq", "th_status", "th_note"}, party, key, descending);
}

void TF_Cgth::done(int r) {
    // The receipt prepared for a whole return stays unmarked when the return is not saved.
    m_source.clear();
    documents::DocumentForm::done(r);
}
