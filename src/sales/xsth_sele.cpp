/*
 * Configures the shared sales line editor for customer returns: the constructor passes the return
 * kind and a family that starts from the sales settings and changes those that differ for a
 * return.
 */
#include "sales/xsth_sele.h"

#include "forms/formregistry.h"
#include "platform/ui/modal.h"
#include "sales/price.h"
#include "sales/xsth.h"

TF_Xsth_Sele* F_Xsth_Sele = nullptr;
REGISTER_FORM(TF_Xsth_Sele, F_Xsth_Sele);

namespace {

documents::EditorFamily xsthSeleFamily() {
    documents::EditorFamily f = documents::SalesEditorFamily(QStringLiteral("商品信息(销售退货)"));
    f.returnLine = true;
    f.prescriptionRule = false;
    f.historyLimit = 10;
    f.quotesOldestFirst = true;
    // The price form is fetched when a price is being chosen, not while this editor is built.
    f.choosePrice = [](const QString& goods, const QString& name, double* price) {
        return ui::ensureForm(F_Price)->choose(goods, name, price);
    };
    return f;
}

}  // namespace

TF_Xsth_Sele::TF_Xsth_Sele(QWidget* parent)
    : documents::SaleLineEditor(parent, CustomerReturnKind(), xsthSeleFamily(), QStringLiteral("TF_Xsth_Sele")) {}

#include "moc_xsth_sele.cpp"
