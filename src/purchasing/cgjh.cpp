/*
 * Runs the purchase receipt window, adding invoice, freight, packing, direct stock entry, order
 * import and contract to the document form. The constructor builds these controls, and resetExtras
 * empties them and shows those the settings allow. Two links are held beside the fields:
 * m_contract for the contract made for this receipt and m_importedOrder for an order taken over
 * whole. Both go into the save and are emptied when it succeeds. A contract still held when the
 * window closes is deleted, so that order matters.
 */
#include "purchasing/cgjh.h"

#include "data/dbo.h"
#include "documents/docprint.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "masterdata/htgl.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "purchasing/purchasekinds.h"
#include "purchasing/purchaseimports.h"
#include "services/core/context.h"
#include "services/masterdata/contracts.h"
#include "services/documents/docentry.h"
#include "services/purchasing/purchasereceipt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TF_Cgjh* F_Cgjh = nullptr;
REGISTER_FORM(TF_Cgjh, F_Cgjh);

TF_Cgjh::TF_Cgjh(QWidget* parent) : documents::DocumentForm(parent, PurchaseReceiptKind(), QStringLiteral("TF_Cgjh")) {
    buildExtras(bottomGrid(), extrasRow());
    btnImportDd = forms::MakeButton(cxTab1, QStringLiteral("btnImportDd"), QStringLiteral("导入计划单"));
    btnHt = forms::MakeButton(cxTab1, QStringLiteral("btnHt"), QStringLiteral("添加合同"));
    lblHt = new QLabel(cxTab1);
    lblHt->setObjectName(QStringLiteral("lblHt"));
    // Inserts before the row's last item. The count grows with each call, so the three stay in
    // sequence: with five items they land at 4, 5 and 6.
    entryButtonRow()->insertWidget(entryButtonRow()->count() - 1, btnImportDd);
    entryButtonRow()->insertWidget(entryButtonRow()->count() - 1, btnHt);
    entryButtonRow()->insertWidget(entryButtonRow()->count() - 1, lblHt);
    btn_CkHt = forms::MakeButton(cxTab2, QStringLiteral("btn_CkHt"), QStringLiteral("查看合同"));
    // Two items stay behind this button, not one as in the entry row.
    pendingButtonRow()->insertWidget(pendingButtonRow()->count() - 2, btn_CkHt);
    connect(btnImportDd, &QPushButton::clicked, this, [this] { btnCgdImportClick(); });
    connect(btnHt, &QPushButton::clicked, this, [this] {
        // The contract dialog is opened on the contract made for this
        // receipt (a new one when none) and answers the contract it made.
        QVariant made;
        // Without a contract the dialog is opened to add one; otherwise it gets the existing
        // number to change.
        const forms::FormArgs args{m_contract.isEmpty() ? QStringLiteral("cgddadd") : QStringLiteral("modi"),
                                   m_contract};
        // A new contract is the receipt's: its supplier, fixed, and its handler.
        const auto preset = [this](QDialog* d) {
            if (auto* s = qobject_cast<TF_Htgl_Sele*>(d); s && m_contract.isEmpty())
                s->presetParty(partyCode(), tghs->text().trimmed(), comUser->currentText());
        };
        forms::OpenForm(QStringLiteral("TF_Htgl_Sele"), QStringLiteral("合同"), preset, args, &made);
        const QString contract = made.toString();
        // An empty answer means no contract was made, and the link already held is kept.
        if (!contract.isEmpty() && contract != m_contract) {
            m_contract = contract;
            lblHt->setText(QStringLiteral("合同编号：") + m_contract);
        }
    });
    connect(btn_CkHt, &QPushButton::clicked, this, [this] {
        if (!pendingList()->active() || pendingList()->isEmpty()) return;
        const QString contract = pendingList()->field(QStringLiteral("ht_sn")).asString();
        if (!contract.isEmpty())
            forms::OpenForm(QStringLiteral("TF_Htgl_Chakan"), QStringLiteral("合同"), {}, {QString(), contract});
    });
}

// The order's header is taken only when lines were written, but the grid is reloaded either way.
// The dialog is a shared form, so imported() and wholeOrder() have to be read before it is used
// again.
bool TF_Cgjh::btnCgdImportClick() {
    documents::DocTarget t = entryTarget();
    auto* dlg = ui::ensureForm(F_Cgjh_ImportDD);
    const bool wrote = dlg->importInto(t);
    if (wrote) takeOrderHeader(dlg->imported(), dlg->wholeOrder());
    openGridViewData(t.number);
    return wrote;
}

void TF_Cgjh::takeOrderHeader(const ImportedOrder& o, bool whole) {
    tnote->setText(o.note);
    setParty(o.supplier, o.supplierName);
    // An index outside the combo leaves the current choice: with three entries 0 to 2 are taken,
    // -1 and 3 are not.
    if (o.settlement >= 0 && o.settlement < comJsfs->count()) comJsfs->setCurrentIndex(o.settlement);
    // Warehouse, handler and account are taken when this entry offers them.
    if (const int i = FindComboItemByCode(comCk, o.warehouse); i >= 0) comCk->setCurrentIndex(i);
    if (const int i = FindComboItemByCode(comUser, o.handler); i >= 0) comUser->setCurrentIndex(i);
    if (const int i = comKmmc->findText(o.account); i >= 0) comKmmc->setCurrentIndex(i);
    // An order taken in part lends its header fields but is not linked: m_importedOrder and the
    // source number are set for a whole one alone.
    if (!whole) return;
    m_importedOrder = o.number;
    tsn2->setText(o.number);
    tfpno->clear();
    tfpje->setText(QStringLiteral("0"));
    tyf->setText(QStringLiteral("0"));
    tbzf->setText(QStringLiteral("0"));
}

// Uses two grid rows, the given one and the next. The buddy set here is also how resetExtras finds
// a field's caption, so a field added without one would leave its label standing when hidden.
void TF_Cgjh::buildExtras(QGridLayout* g, int row) {
    // Each field's caption is its buddy: both are shown or hidden together.
    auto caption = [this](const char* text, QWidget* field) {
        auto* l = new QLabel(QString::fromUtf8(text), cxTab1);
        l->setBuddy(field);
        return l;
    };
    tfpno = forms::MakeLineEdit(cxTab1, QStringLiteral("tfpno"), 32);
    g->addWidget(caption("发票号：", tfpno), row, 0, Qt::AlignRight);
    g->addWidget(tfpno, row, 1);
    tfpje = forms::MakeLineEdit(cxTab1, QStringLiteral("tfpje"), 20);
    g->addWidget(caption("发票金额：", tfpje), row, 2, Qt::AlignRight);
    g->addWidget(tfpje, row, 3);
    auto* freight = new QHBoxLayout;
    tyf = forms::MakeLineEdit(cxTab1, QStringLiteral("tyf"), 20);
    g->addWidget(caption("运费：", tyf), row, 5, Qt::AlignRight);
    freight->addWidget(tyf);
    tbzf = forms::MakeLineEdit(cxTab1, QStringLiteral("tbzf"), 20);
    freight->addWidget(caption("包装费：", tbzf));
    freight->addWidget(tbzf);
    chkWf = new QCheckBox(QStringLiteral("我方付费"), cxTab1);
    chkWf->setObjectName(QStringLiteral("chkWf"));
    freight->addWidget(chkWf);
    g->addLayout(freight, row, 6);
    chkRk = new QCheckBox(QStringLiteral("本单商品直接入库"), cxTab1);
    chkRk->setObjectName(QStringLiteral("chkRk"));
    g->addWidget(chkRk, row + 1, 1, 1, 3);
}

// Reads the settings anew at each reset, so a changed setting shows from the next reset on.
void TF_Cgjh::resetExtras() {
    tfpno->clear();
    tfpje->clear();
    tyf->clear();
    tbzf->clear();
    chkWf->setChecked(cs_djsh == QLatin1String("0"));
    chkRk->setChecked(false);
    chkRk->setVisible(IsTrue(cs_sprk));
    // Freight, packing fee and payer with cs_kddy, the invoice with cs_kp:
    // shown only then, with their captions.
    const auto show = [this](QWidget* field, bool on) {
        field->setVisible(on);
        // Looks through all labels of the entry tab, as captions are not kept in members.
        for (QLabel* l : cxTab1->findChildren<QLabel*>())
            if (l->buddy() == field) l->setVisible(on);
    };
    const bool freight = IsTrue(cs_kddy);
    show(tyf, freight);
    show(tbzf, freight);
    chkWf->setVisible(freight);
    show(tfpno, IsTrue(cs_kp));
    show(tfpje, IsTrue(cs_kp));
    btnImportDd->setVisible(IsTrue(cs_cs007));
    btnHt->setVisible(IsTrue(cs_ht));
    btn_CkHt->setVisible(IsTrue(cs_ht));
    // Dropped here so that the next receipt is not saved with the contract or order of the
    // previous one.
    m_contract.clear();
    m_importedOrder.clear();
    lblHt->clear();
}

bool TF_Cgjh::checkExtras() {
    // Has to pass before saveEntry, which parses these three fields and ignores the parser's
    // answer.
    return documents::FieldsAreAmounts({tfpje, tyf, tbzf});
}

TF_Cgjh::SaveResult TF_Cgjh::saveEntry() {
    ReceiptHeader h;
    fillHeader(h);
    h.sourceNo = tsn2->text();
    h.invoiceNo = tfpno->text();
    ParseLineNumber(tfpje->text(), &h.invoiceAmount);
    ParseLineNumber(tyf->text(), &h.freight);
    ParseLineNumber(tbzf->text(), &h.packing);
    h.ourSidePays = chkWf->isChecked();
    h.settlement = qMax(0, comJsfs->currentIndex());
    h.paid = paidAmount();
    // isVisible is also false while the tab or window around the box is hidden, so the setting
    // itself is asked as well.
    h.directToStockShown = chkRk->isVisible() || IsTrue(cs_sprk);
    h.directToStock = chkRk->isChecked();
    h.contract = m_contract;
    h.importedOrder = m_importedOrder;
    const ReceiptSaveResult r = SavePurchaseReceipt(h);
    // Emptying m_contract is essential: done deletes whatever contract is still held, which would
    // otherwise be that of a saved receipt. After a failed save both links stay for the next try.
    if (r.outcome.ok()) {
        m_contract.clear();
        m_importedOrder.clear();
    }
    return {r.outcome, r.saved.number, r.audited, r.notice};
}

void TF_Cgjh::afterSave(const SaveResult& r) {
    if (IsTrue(cs_cs016)) documents::PrintDocument(kind(), r.number, documents::PrintOutput::Printer, {}, false);
}

// Adds three variables to those of the base form. They are the texts as typed, trimmed but not
// parsed or rounded.
QMap<QString, QString> TF_Cgjh::entryPrintVariables() const {
    QMap<QString, QString> v = documents::DocumentForm::entryPrintVariables();
    v[QStringLiteral("yunfei")] = tyf->text().trimmed();
    v[QStringLiteral("baozfei")] = tbzf->text().trimmed();
    v[QStringLiteral("fpno")] = tfpno->text().trimmed();
    return v;
}

void TF_Cgjh::openPendingList(const QString& party, const QString& key, bool descending) {
    QVariantList p;
    // The computed wfje is what remains open, with nulls counted as 0: 1000 less 600 less 50 gives
    // 350. This table has its number in j_sn, which the filter and the sorting below use.
    QString sql = QStringLiteral(
        "select h.*, g.ghs_name, c.ck_name, u.u_name, coalesce(h.j_yfje,0)-coalesce(h.j_sfje,0)-coalesce(h.j_yhje,0) wfje "
        "from jxc_jhd h left join jxc_ghsxx g on g.ghs_sn=h.ghs_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
        "left join jxc_user u on u.u_sn=h.u_sn where coalesce(h.j_status,0)=0");
    appendPendingFilters(sql, p, party, key, QStringLiteral("j_sn"), QStringLiteral("j_note"));
    const QString dir = descending ? QStringLiteral(" desc") : QString();
    sql += QStringLiteral(" order by h.j_jhrq%1, h.j_sn%1, h.id%1").arg(dir);
    pendingList()->setConnection(MainDb());
    pendingList()->open(sql, p);
}

// QDialog ends both accept and reject here, so the contract is dealt with however the window is
// closed. Clearing the number keeps a second call from deleting again.
void TF_Cgjh::done(int r) {
    // A contract made for a receipt that was never saved goes with it.
    if (!m_contract.isEmpty()) {
        DeleteContract(m_contract);
        m_contract.clear();
    }
    documents::DocumentForm::done(r);
}

#include "moc_cgjh.cpp"
