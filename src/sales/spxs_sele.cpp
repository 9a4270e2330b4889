/*
 * Provides two line editors for the sales document, one for sold lines and one for gift lines.
 * Both run the same base editor over SaleKind() and differ in the EditorFamily they pass: sold()
 * adds a price chooser, gift() marks the line as a gift and changes how past prices are listed.
 */
#include "sales/spxs_sele.h"

#include "forms/formregistry.h"
#include "platform/ui/modal.h"
#include "sales/price.h"
#include "sales/saleskinds.h"
#include "sales/spxs.h"

TF_Spxs_Sele* F_Spxs_Sele = nullptr;
TF_Spxs_Sele2* F_Spxs_Sele2 = nullptr;
REGISTER_FORM(TF_Spxs_Sele, F_Spxs_Sele);
REGISTER_FORM(TF_Spxs_Sele2, F_Spxs_Sele2);

namespace {

documents::EditorFamily sold() {
    documents::EditorFamily f = documents::SalesEditorFamily(QStringLiteral("商品信息(商品销售)"));
    // The price dialog is fetched when a price is chosen, so building the family does not need it.
    f.choosePrice = [](const QString& goods, const QString& name, double* price) {
        return ui::ensureForm(F_Price)->choose(goods, name, price);
    };
    return f;
}

documents::EditorFamily gift() {
    documents::EditorFamily f = documents::SalesEditorFamily(QStringLiteral("商品信息(商品销售)"));
    f.giftLine = true;
    f.historyLimit = 10;
    f.historyAudited = false;
    f.quotesOldestFirst = true;
    return f;
}

}  // namespace

TF_Spxs_Sele::TF_Spxs_Sele(QWidget* parent)
    : documents::SaleLineEditor(parent, SaleKind(), sold(), QStringLiteral("TF_Spxs_Sele")) {}

TF_Spxs_Sele2::TF_Spxs_Sele2(QWidget* parent)
    : documents::SaleLineEditor(parent, SaleKind(), gift(), QStringLiteral("TF_Spxs_Sele2")) {}

// The spare is static, so the pointer outlives the call and its contents last from one call to the
// next. Ask again for each use, since the answer changes when the sales window opens or closes.
documents::RememberedRegistration* SaleRemembered() {
    static documents::RememberedRegistration spare;
    return F_Spxs ? &F_Spxs->remembered() : &spare;
}

#include "moc_spxs_sele.cpp"
