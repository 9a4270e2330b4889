/*
 * Configures the shared sales goods picker for customer returns: the constructor hands the base
 * class the return kind, a picker family adjusted for returns and the Return role, and lines are
 * edited through TF_Xsth_Sele.
 */
#include "sales/xsth_add.h"

#include "forms/formregistry.h"
#include "platform/ui/modal.h"
#include "sales/xsth.h"
#include "sales/xsth_sele.h"

TF_Xsth_Add* F_Xsth_Add = nullptr;
REGISTER_FORM(TF_Xsth_Add, F_Xsth_Add);

using namespace documents;

namespace {

PickerFamily xsthAddFamily() {
    // A staged line changes through the editor only.
    PickerFamily f = SaleEditorPickerFamily(QStringLiteral("增加商品(销售退货)"),
                                            [](DocTarget& t, LineEditMode m, qint64 id, const QString& goods) {
                                                // The editor form is fetched at the moment of an
                                                // edit, not while the family is built, so it need
                                                // not exist when the picker is constructed.
                                                return ui::ensureForm(F_Xsth_Sele)->edit(t, m, id, goods);
                                            });
    f.addHint = QStringLiteral("把左侧选中的的商品添加到当前的退货单据上!\r快捷键 F8");
    f.filterBoxes = false;
    f.pickedWidth = 498;
    return f;
}

}  // namespace

TF_Xsth_Add::TF_Xsth_Add(QWidget* parent)
    : SaleGoodsPicker(parent, CustomerReturnKind(), xsthAddFamily(), QStringLiteral("TF_Xsth_Add"),
                      SalePickerRole::Return) {}

#include "moc_xsth_add.cpp"
