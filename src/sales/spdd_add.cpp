/*
 * Supplies the goods picker of the sales order as settings only: it starts from the shared sale
 * editor's picker family, adjusts searching, captions and quick adding, and passes the result to
 * the base class with the order's document kind and role.
 */
#include "sales/spdd_add.h"

#include "forms/formregistry.h"
#include "platform/ui/modal.h"
#include "sales/spdd.h"
#include "sales/spdd_sele.h"

TF_Spdd_Add* F_Spdd_Add = nullptr;
REGISTER_FORM(TF_Spdd_Add, F_Spdd_Add);

using namespace documents;

namespace {

PickerFamily spddAddFamily() {
    PickerFamily f = SaleEditorPickerFamily(QStringLiteral("增加商品(商品销售)"),
                                            [](DocTarget& t, LineEditMode m, qint64 id, const QString& goods) {
                                                // F_Spdd_Sele starts out null, so the editor is
                                                // obtained when a line is edited, not captured when
                                                // the picker is built.
                                                return ui::ensureForm(F_Spdd_Sele)->edit(t, m, id, goods);
                                            });
    f.searchColumns = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                       QStringLiteral("gg_name"), QStringLiteral("g_jc")};
    f.searchPlaceholder = QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询");
    f.partyBoxCaption = QStringLiteral("只显示当前客户的商品信息");
    f.closeQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    f.quickAdd = false;
    f.pickedWidth = 510;
    return f;
}

}  // namespace

TF_Spdd_Add::TF_Spdd_Add(QWidget* parent)
    : SaleGoodsPicker(parent, SalesOrderKind(), spddAddFamily(), QStringLiteral("TF_Spdd_Add"), SalePickerRole::Order) {}

#include "moc_spdd_add.cpp"
