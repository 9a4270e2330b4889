#include "sales/spck_add.h"

#include "forms/formregistry.h"
#include "sales/spck.h"
#include "services/sales/goodsissue.h"

TF_Spck_Add* F_Spck_Add = nullptr;
REGISTER_FORM(TF_Spck_Add, F_Spck_Add);

using documents::Format;
using documents::Shown;

namespace {

documents::PickerFamily spckAddFamily() {
    using Sum = ui::Summary;
    documents::PickerFamily f;
    f.caption = QStringLiteral("增加商品(商品出库)");
    f.searchColumns = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                       QStringLiteral("gg_name"), QStringLiteral("g_sptm"), QStringLiteral("g_jc")};
    f.askDuplicate = false;
    f.editPicked = false;
    f.newGoods = false;
    f.filterBoxes = false;
    f.pickedMenu = false;
    f.pickedWidth = 457;
    f.instruction = QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品");
    f.searchCaption = QStringLiteral("输入商品编号或名称查询：");
    f.searchPlaceholder = QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询");
    f.listColumns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150, Format::Text, Shown::Always, {}, Sum::Count},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 44},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("ls_sl"), QStringLiteral("销售数量"), 64, Format::Qty},
        {QStringLiteral("ls_cksl"), QStringLiteral("出库数量"), 64, Format::Qty},
        {QStringLiteral("gl_djh"), QStringLiteral("销售单号"), 110},
        {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 110},
    };
    f.pickedColumns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 130},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 44},
        {QStringLiteral("ts_sl"), QStringLiteral("数量"), 60, Format::Qty, Shown::Always, {}, Sum::Sum},
        {QStringLiteral("t_ph"), QStringLiteral("批号"), 70},
        {QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 70, Format::Text, Shown::Always, {}, Sum::Count},
    };
    return f;
}

}  // namespace

TF_Spck_Add::TF_Spck_Add(QWidget* parent)
    : documents::StepPicker(parent, GoodsIssueKind(), GoodsIssueStep(), spckAddFamily(), QStringLiteral("整单出库"),
                            QStringLiteral("TF_Spck_Add")) {}
