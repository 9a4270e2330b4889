/*
 * Sets up the order's line editor by changing a few fields of the shared sales editor family and
 * passing it to the base constructor with the order's document kind.
 */
#include "sales/spdd_sele.h"

#include "forms/formregistry.h"
#include "platform/ui/modal.h"
#include "sales/price.h"
#include "sales/spdd.h"

TF_Spdd_Sele* F_Spdd_Sele = nullptr;
REGISTER_FORM(TF_Spdd_Sele, F_Spdd_Sele);

namespace {

documents::EditorFamily spddSeleFamily() {
    documents::EditorFamily f = documents::SalesEditorFamily(QStringLiteral("商品信息(销售订单)"));
    f.salesOrderLine = true;
    f.prescriptionRule = false;
    f.historyLines = QStringLiteral("jxc_xssp");
    f.historyHeader = QStringLiteral("jxc_xsd");
    f.historyAudited = false;
    f.historyLimit = 10;
    // The price form is obtained only when a price is asked for; its result goes straight back to
    // the editor.
    f.choosePrice = [](const QString& goods, const QString& name, double* price) {
        return ui::ensureForm(F_Price)->choose(goods, name, price);
    };
    return f;
}

}  // namespace

TF_Spdd_Sele::TF_Spdd_Sele(QWidget* parent)
    : documents::SaleLineEditor(parent, SalesOrderKind(), spddSeleFamily(), QStringLiteral("TF_Spdd_Sele")) {}

#include "moc_spdd_sele.cpp"
