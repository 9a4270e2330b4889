/*
 * Builds the goods-issue picker by taking the kit's second-step family, changing its width, search
 * hint and two footers, and handing it to the base constructor.
 */
#include "sales/spck_add.h"

#include "forms/formregistry.h"
#include "sales/spck.h"
#include "services/sales/goodsissue.h"

TF_Spck_Add* F_Spck_Add = nullptr;
REGISTER_FORM(TF_Spck_Add, F_Spck_Add);

namespace {

documents::PickerFamily spckAddFamily() {
    documents::PickerFamily f =
        documents::StepPickerFamily(GoodsIssueStep(), QStringLiteral("增加商品(商品出库)"), QStringLiteral("销售单号"));
    f.pickedWidth = 457;
    f.searchPlaceholder = QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询");
    // The picked rows are counted under the expiry.
    f.pickedColumns[1].footer = ui::Summary::None;
    // Columns are reached by position, so the kit's list needs at least six entries in an
    // unchanged order.
    f.pickedColumns[5].footer = ui::Summary::Count;
    return f;
}

}  // namespace

TF_Spck_Add::TF_Spck_Add(QWidget* parent)
    : documents::StepPicker(parent, GoodsIssueKind(), GoodsIssueStep(), spckAddFamily(), QStringLiteral("整单出库"),
                            QStringLiteral("TF_Spck_Add")) {}

#include "moc_spck_add.cpp"
