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
    using Sum = ui::Summary;
    PickerFamily f;
    f.caption = QStringLiteral("增加商品(销售退货)");
    f.searchColumns = {QStringLiteral("g_name"),  QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                       QStringLiteral("g_sptm"),  QStringLiteral("gg_name"), QStringLiteral("g_jc"),
                       QStringLiteral("color_name")};
    f.instruction = QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品");
    f.addHint = QStringLiteral("把左侧选中的的商品添加到当前的退货单据上!\r快捷键 F8");
    f.newGoods = false;
    f.askDuplicate = false;
    f.editPicked = false;  // a staged line changes through the editor only
    f.filterBoxes = false;
    f.pickedWidth = 498;
    f.listColumns
        << Column{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80}
        << Column{QStringLiteral("g_name"), QStringLiteral("商品名称"), 160, Format::Text, Shown::Always, {}, Sum::Count}
        << Column{QStringLiteral("dw_name"), QStringLiteral("单位"), 44}
        << Column{QStringLiteral("gg_name"), QStringLiteral("商品规格"), 90}
        << Column{QStringLiteral("g_sj"), QStringLiteral("预设售价"), 70, Format::Price, Shown::SalePrice}
        << Column{QStringLiteral("kc_sl"), QStringLiteral("库存数"), 60, Format::Qty}
        << Column{QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 110};
    f.editLine = [](DocTarget& t, LineEditMode m, qint64 id, const QString& goods) {
        return ui::ensureForm(F_Xsth_Sele)->edit(t, m, id, goods);
    };
    return f;
}

}  // namespace

TF_Xsth_Add::TF_Xsth_Add(QWidget* parent)
    : SaleGoodsPicker(parent, CustomerReturnKind(), xsthAddFamily(), QStringLiteral("TF_Xsth_Add"),
                      SalePickerRole::Return) {}
