#include "purchasing/cgrk_add.h"

#include "forms/formregistry.h"
#include "purchasing/purchasekinds.h"
#include "services/purchasing/goodsreceipt.h"


TF_Cgrk_Add* F_Cgrk_Add = nullptr;
REGISTER_FORM(TF_Cgrk_Add, F_Cgrk_Add);

using documents::Column;
using documents::Format;
using documents::Shown;
using S = ui::Summary;

namespace {

documents::PickerFamily goodsReceiptFamily() {
    documents::PickerFamily f;
    f.caption = QStringLiteral("增加商品(商品入库)");
    f.searchColumns = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                       QStringLiteral("gg_name"), QStringLiteral("g_sptm"), QStringLiteral("g_jc")};
    f.askDuplicate = false;
    f.editPicked = false;
    f.newGoods = false;
    f.filterBoxes = false;
    f.pickedMenu = false;
    f.instruction = QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品");
    f.searchCaption = QStringLiteral("输入商品编号或名称查询：");
    f.listColumns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150, Format::Text, Shown::Always, {}, S::Count},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 44},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("jh_sl"), QStringLiteral("进货数量"), 64, Format::Qty},
        {QStringLiteral("jh_rksl"), QStringLiteral("入库数量"), 64, Format::Qty},
        {QStringLiteral("j_sn"), QStringLiteral("单据号"), 110},
        {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 110},
    };
    f.pickedColumns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 130, Format::Text, Shown::Always, {}, S::Count},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 44},
        {QStringLiteral("ts_sl"), QStringLiteral("数量"), 60, Format::Qty, Shown::Always, {}, S::Sum},
        {QStringLiteral("t_ph"), QStringLiteral("批号"), 70},
        {QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 70},
    };
    return f;
}

}  // namespace

TF_Cgrk_Add::TF_Cgrk_Add(QWidget* parent)
    : documents::StepPicker(parent, GoodsReceiptKind(), GoodsReceiptStep(), goodsReceiptFamily(), QStringLiteral("整单入库"),
                            QStringLiteral("TF_Cgrk_Add")) {}
