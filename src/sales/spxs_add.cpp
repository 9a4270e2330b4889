/*
 * Sets up both goods pickers of a sale from one function: the gift flag selects where they differ,
 * and the constructors add the sale's document kind and the matching role.
 */
#include "sales/spxs_add.h"

#include "forms/formregistry.h"
#include "platform/ui/modal.h"
#include "sales/saleskinds.h"
#include "sales/spxs_sele.h"

TF_Spxs_Add* F_Spxs_Add = nullptr;
TF_Spxs_Add2* F_Spxs_Add2 = nullptr;
REGISTER_FORM(TF_Spxs_Add, F_Spxs_Add);
REGISTER_FORM(TF_Spxs_Add2, F_Spxs_Add2);

using namespace documents;

namespace {

PickerFamily salePickerFamily(bool gift) {
    PickerFamily f;
    f.caption = gift ? QStringLiteral("增加商品(商品赠送)") : QStringLiteral("增加商品(商品销售)");
    f.searchColumns = SaleGoodsSearchColumns();
    f.newGoods = false;
    // Only sold goods get the duplicate question, editing in the picked list and its menu; a gift
    // has all three switched off.
    f.askDuplicate = !gift;
    f.editPicked = !gift;
    f.pickedMenu = !gift;
    f.pickedWidth = 510;
    f.listColumns = SaleGoodsListColumns(gift);
    f.listKey = QStringLiteral("g_sn");  // a goods a line, with its stock in the warehouse
    f.warehouseBoxCaption = QStringLiteral("显示当前仓库的商品");
    f.partyBoxCaption = QStringLiteral("只显示当前客户的商品信息");
    f.closeQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    // Only gifts get a line editor of their own here, which also receives the remembered
    // registration; for sold goods editLine keeps its default.
    if (gift)
        f.editLine = [](DocTarget& t, LineEditMode m, qint64 id, const QString& goods) {
            return ui::ensureForm(F_Spxs_Sele2)->edit(t, m, id, goods, SaleRemembered());
        };
    return f;
}

}  // namespace

TF_Spxs_Add::TF_Spxs_Add(QWidget* parent)
    : SaleGoodsPicker(parent, SaleKind(), salePickerFamily(false), QStringLiteral("TF_Spxs_Add"), SalePickerRole::Sale) {}

TF_Spxs_Add2::TF_Spxs_Add2(QWidget* parent)
    : SaleGoodsPicker(parent, SaleKind(), salePickerFamily(true), QStringLiteral("TF_Spxs_Add2"), SalePickerRole::Gift) {}

#include "moc_spxs_add.cpp"
