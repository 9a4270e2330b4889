/*
 * Sets up the three line-entry dialogs of purchasing by handing documents::LineEditor a document
 * kind, an EditorFamily and an object name. The receipt uses the family with nothing but its
 * caption set; the order and the return start from the same base and add their own fields. Entry
 * and checking of a line belong to the base class.
 */
#include "purchasing/cgjh_sele.h"

#include "forms/formregistry.h"
#include "purchasing/purchasekinds.h"

TF_Cgjh_Sele* F_Cgjh_Sele = nullptr;
TF_Cgd_Sele* F_Cgd_Sele = nullptr;
TF_Cgth_Sele* F_Cgth_Sele = nullptr;
REGISTER_FORM(TF_Cgjh_Sele, F_Cgjh_Sele);
REGISTER_FORM(TF_Cgd_Sele, F_Cgd_Sele);
REGISTER_FORM(TF_Cgth_Sele, F_Cgth_Sele);

namespace {

// The common start of all three families, so a setting added here reaches receipt, order and
// return alike.
documents::EditorFamily cgjhEditorFamily(const QString& caption) {
    documents::EditorFamily f;
    f.caption = caption;
    return f;
}

documents::EditorFamily orderEditor() {
    documents::EditorFamily f = cgjhEditorFamily(QStringLiteral("商品信息(采购计划单)"));
    // The same history tables and number column as in the order's goods picker (cgjhOrderFamily);
    // keep the two in step.
    f.historyLines = QStringLiteral("jxc_cgsp");
    f.historyHeader = QStringLiteral("jxc_cgd");
    f.historyNumber = QStringLiteral("gl_djh");
    f.orderLine = true;
    return f;
}

// A return line leaves one of the goods' batches in the warehouse.
documents::EditorFamily cgjhReturnsFamily() {
    documents::EditorFamily f = cgjhEditorFamily(QStringLiteral("商品信息(采购退货)"));
    f.stockBatches = true;
    f.noteLength = 60;
    f.quantityTakesMinus = true;
    return f;
}

}  // namespace

TF_Cgjh_Sele::TF_Cgjh_Sele(QWidget* parent)
    : documents::LineEditor(parent, PurchaseReceiptKind(), cgjhEditorFamily(QStringLiteral("商品信息(采购进货)")),
                            QStringLiteral("TF_Cgjh_Sele")) {}
TF_Cgd_Sele::TF_Cgd_Sele(QWidget* parent)
    : documents::LineEditor(parent, PurchaseOrderKind(), orderEditor(), QStringLiteral("TF_Cgd_Sele")) {}
TF_Cgth_Sele::TF_Cgth_Sele(QWidget* parent)
    : documents::LineEditor(parent, PurchaseReturnKind(), cgjhReturnsFamily(), QStringLiteral("TF_Cgth_Sele")) {}

#include "moc_cgjh_sele.cpp"
