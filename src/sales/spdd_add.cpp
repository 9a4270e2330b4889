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
    using Sum = ui::Summary;
    PickerFamily f;
    f.caption = QStringLiteral("增加商品(商品销售)");
    f.searchColumns = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                       QStringLiteral("gg_name"), QStringLiteral("g_jc")};
    f.instruction = QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品");
    f.searchPlaceholder = QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询");
    f.partyBoxCaption = QStringLiteral("只显示当前客户的商品信息");
    f.closeQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    f.quickAdd = false;
    f.newGoods = false;
    f.askDuplicate = false;
    f.editPicked = false;
    f.pickedWidth = 510;
    f.listColumns
        << Column{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80}
        << Column{QStringLiteral("g_name"), QStringLiteral("商品名称"), 160, Format::Text, Shown::Always, {}, Sum::Count}
        << Column{QStringLiteral("dw_name"), QStringLiteral("单位"), 44}
        << Column{QStringLiteral("gg_name"), QStringLiteral("商品规格"), 90}
        << Column{QStringLiteral("g_sj"), QStringLiteral("预设售价"), 70, Format::Price, Shown::SalePrice}
        << Column{QStringLiteral("kc_sl"), QStringLiteral("库存数"), 60, Format::Qty}
        << Column{QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 110};
    f.editLine = [](DocTarget& t, LineEditMode m, qint64 id, const QString& goods) {
        return ui::ensureForm(F_Spdd_Sele)->edit(t, m, id, goods);
    };
    return f;
}

}  // namespace

TF_Spdd_Add::TF_Spdd_Add(QWidget* parent)
    : SaleGoodsPicker(parent, SalesOrderKind(), spddAddFamily(), QStringLiteral("TF_Spdd_Add"), SalePickerRole::Order) {}
