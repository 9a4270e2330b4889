/*
 * Configures the kit's goods picker for purchase plans: planPickerFamily() fills in the caption,
 * the searched columns and the tables the history is read from, and the constructor passes it to
 * the base class with the purchase plan kind.
 */
#include "purchasing/cgplan_add.h"

#include "forms/formregistry.h"
#include "purchasing/purchasekinds.h"

TF_Cgplan_Add* F_Cgplan_Add = nullptr;
REGISTER_FORM(TF_Cgplan_Add, F_Cgplan_Add);

namespace {

documents::PickerFamily planPickerFamily() {
    documents::PickerFamily f;
    f.caption = QStringLiteral("增加商品(采购计划)");
    f.searchColumns = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                       QStringLiteral("gg_name")};
    f.historyLines = QStringLiteral("jxc_cgplansp");
    f.historyHeader = QStringLiteral("jxc_cgplan");
    f.historyNumber = QStringLiteral("gl_djh");
    f.historyStatus = QStringLiteral("cp_status");
    // A duplicate is refused outright, so there is no question left to ask about it.
    f.askDuplicate = false;
    f.refuseDuplicate = true;  // one line per goods and plan
    f.newGoods = false;
    return f;
}

}  // namespace

TF_Cgplan_Add::TF_Cgplan_Add(QWidget* parent)
    : documents::GoodsPicker(parent, PurchasePlanKind(), planPickerFamily(), QStringLiteral("TF_Cgplan_Add")) {}

#include "moc_cgplan_add.cpp"
