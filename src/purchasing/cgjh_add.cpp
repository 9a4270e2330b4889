/*
 * Sets up the three goods pickers of purchasing, which differ only in data: each constructor hands
 * documents::GoodsPicker its document kind, a PickerFamily built here and its object name. The
 * family functions set just the fields where a picker departs from the PickerFamily defaults, so a
 * default changed in the kit reaches the pickers that do not set that field. Listing and picking
 * are left to the base class.
 */
#include "purchasing/cgjh_add.h"

#include "forms/formregistry.h"
#include "purchasing/purchasekinds.h"

TF_Cgjh_Add* F_Cgjh_Add = nullptr;
TF_Cgd_Add* F_Cgd_Add = nullptr;
TF_Cgth_Add* F_Cgth_Add = nullptr;
REGISTER_FORM(TF_Cgjh_Add, F_Cgjh_Add);
REGISTER_FORM(TF_Cgd_Add, F_Cgd_Add);
REGISTER_FORM(TF_Cgth_Add, F_Cgth_Add);

namespace {

// Gives six columns, or seven with g_jc, which goes in just before color_name. Only the order
// picker leaves g_jc out.
QStringList searched(bool shortName) {
    QStringList c{QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"), QStringLiteral("g_sptm"),
                  QStringLiteral("gg_name")};
    if (shortName) c << QStringLiteral("g_jc");
    c << QStringLiteral("color_name");
    return c;
}

documents::PickerFamily cgjhReceiptFamily() {
    documents::PickerFamily f;
    f.caption = QStringLiteral("增加商品(采购进货)");
    f.searchColumns = searched(true);
    return f;
}

documents::PickerFamily cgjhOrderFamily() {
    documents::PickerFamily f;
    f.caption = QStringLiteral("增加商品(采购计划单)");
    f.searchColumns = searched(false);
    // These three names describe one line table, its header table and the number column, so they
    // must change together.
    f.historyLines = QStringLiteral("jxc_cgsp");
    f.historyHeader = QStringLiteral("jxc_cgd");
    f.historyNumber = QStringLiteral("gl_djh");
    f.quickAdd = false;
    f.editPicked = false;
    return f;
}

documents::PickerFamily cgjhReturnsPicker() {
    documents::PickerFamily f;
    f.caption = QStringLiteral("增加商品(采购退货)");
    f.instruction = QStringLiteral("步骤一：请输入商品编号或名称查询商品,双击列表可以选择商品");
    f.searchColumns = searched(true);
    f.askDuplicate = false;
    f.editPicked = false;
    f.newGoods = false;
    f.returnList = true;
    return f;
}

}  // namespace

TF_Cgjh_Add::TF_Cgjh_Add(QWidget* parent)
    : documents::GoodsPicker(parent, PurchaseReceiptKind(), cgjhReceiptFamily(), QStringLiteral("TF_Cgjh_Add")) {}
TF_Cgd_Add::TF_Cgd_Add(QWidget* parent)
    : documents::GoodsPicker(parent, PurchaseOrderKind(), cgjhOrderFamily(), QStringLiteral("TF_Cgd_Add")) {}
TF_Cgth_Add::TF_Cgth_Add(QWidget* parent)
    : documents::GoodsPicker(parent, PurchaseReturnKind(), cgjhReturnsPicker(), QStringLiteral("TF_Cgth_Add")) {}

#include "moc_cgjh_add.cpp"
