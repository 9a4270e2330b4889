/*
 * Holds the table of permission items and answers lookups on it: a module by key, an item's
 * position, the total, and all-granted or all-refused strings. The table is built on first use and
 * shared from then on. The order of the captions is itself data, because an item's place in its
 * list is the place of its character in the rights string. HasRight hands a module key and such a
 * position to HasPermission.
 */
#include "shell/rolecatalogue.h"

#include "services/core/context.h"

namespace shell {

namespace {

QStringList roleList(std::initializer_list<const char*> items) {
    QStringList l;
    for (const char* s : items) l << QString::fromUtf8(s);
    return l;
}

// Append new items at the end of a module. One inserted in the middle shifts all later positions,
// so rights already stored and the kRight constants would point at other items. The module order
// sets the group order of the check tree.
QVector<PermissionModule> build() {
    QVector<PermissionModule> m;
    m.push_back({QStringLiteral("cggl"), QStringLiteral("采购管理"),
                 roleList({"采购进货", "采购退货", "往来账务", "进退货查询", "当前库存查询", "采购进货审核", "采购退货审核",
                    "商品入库", "商品入库审核", "采购进货取消审核", "采购退货取消审核", "商品入库取消审核", "采购计划单",
                    "采购计划单审核", "采购计划单取消审核", "允许在采购进货待审核界面添加商品",
                    "允许删除采购进货待审核单据", "采购进货允许增加新商品"})});
    m.push_back({QStringLiteral("xsgl"), QStringLiteral("销售管理"),
                 roleList({"商品销售", "顾客退货", "往来账务", "销售退货查询", "当前库存查询", "商品出库", "商品销售审核",
                    "顾客退货审核", "商品出库审核", "快递打印", "商品销售取消审核", "顾客退货取消审核",
                    "商品出库取消审核", "允许修改销售成本价", "销售订单", "销售订单审核", "销售订单取消审核",
                    "允许在商品销售待审核界面添加商品", "允许删除商品销售待审核单据", "允许POS销售"})});
    m.push_back({QStringLiteral("kcgl"), QStringLiteral("库存管理"),
                 roleList({"库存调拨", "库存盘点", "库存报损报溢", "库存报警查询", "商品拆分捆绑", "库存变动情况",
                    "库存成本统计", "库存调拨审核", "库存盘点审核", "报损报溢审核", "拆分捆绑审核", "库存调拨取消审核",
                    "库存盘点取消审核", "报损报溢取消审核", "拆分捆绑取消审核", "过期查询", "库存核对",
                    "修改商品均价"})});
    m.push_back({QStringLiteral("wlzk"), QStringLiteral("往来帐款"),
                 roleList({"应收登记", "收款登记", "应收帐表", "应付登记", "付款登记", "应付帐表", "应收登记审核",
                    "收款登记审核", "应付登记审核", "付款登记审核", "修改收付款日期", "进货发票管理", "销售发票管理",
                    "进货发票审核", "销售发票审核"})});
    m.push_back({QStringLiteral("tjgl"), QStringLiteral("统计报表"),
                 roleList({"进货月报", "商品采购统计", "业务员采购统计", "出库月报", "商品销售统计", "业务员销售统计",
                    "库存变动查询", "库存成本统计", "营业分析", "商品销售排行", "单据查询", "批次查询", "进销存统计",
                    "POS销售流水账", "POS商品销售统计", "POS销售排行", "会员消费统计", "收银员收银统计",
                    "收银员出入款管理", "POS销售提成"})});
    m.push_back({QStringLiteral("rcgl"), QStringLiteral("日常管理"),
                 roleList({"供货商管理", "客户综合管理", "合同管理", "客户借货管理", "业务员管理", "费用及收入", "现金银行",
                    "固定资产", "财务报表", "库存变动查询", "赠品管理", "费用及收入审核", "现金银行审核",
                    "报价管理"})});
    m.push_back({QStringLiteral("gspgl"), QStringLiteral("GSP管理"),
                 roleList({"验收记录", "药方管理记录", "陈列检查记录", "零售拆零记录", "含麻记录", "近效期跟踪记录",
                    "处方药销售记录", "员工花名册", "GSP参数", "GSP管理文档", "仓库温湿度管理", "员工培训计划",
                    "员工培训记录"})});
    m.push_back({QStringLiteral("zsgl"), QStringLiteral("诊所管理"),
                 roleList({"挂号管理", "诊断管理", "开药售药", "收费退款", "处方发药", "诊所统计", "参数设置", "商品库存"})});
    // The kRight constants of the header count in this list: 操作员设置 is sixth, so 6. "允许修改预设售价,进价"
    // is a single caption despite its comma, which makes it 19 and 帐套管理 20.
    m.push_back({QStringLiteral("qtcz"), QStringLiteral("其它操作"),
                 roleList({"商品管理", "供货商设置", "客户设置", "员工设置", "仓库设置", "操作员设置", "显示商品成本价",
                    "允许更改单据日期", "显示商品销售价", "会员管理", "商品调价", "系统设置", "备份/恢复数据库",
                    "查看日志", "清除日志", "商品期初建账", "条码打印", "报表设计", "允许修改预设售价,进价",
                    "帐套管理", "允许设置商品提成"})});
    return m;
}

}  // namespace

const QVector<PermissionModule>& PermissionModules() {
    // Initialised once and const, so references and pointers into it stay valid while the program
    // runs.
    static const QVector<PermissionModule> modules = build();
    return modules;
}

// Case is ignored, so "QTCZ" finds "qtcz". The pointer leads into the shared table and must not be
// deleted.
const PermissionModule* FindPermissionModule(const QString& key) {
    for (const auto& m : PermissionModules())
        if (m.key.compare(key, Qt::CaseInsensitive) == 0) return &m;
    return nullptr;
}

int PermissionItemCount() {
    int n = 0;
    for (const auto& m : PermissionModules()) n += m.items.size();
    return n;
}

// indexOf gives -1 for an absent caption, which becomes 0. The module key is needed because
// captions repeat: 库存成本统计 is 7 in kcgl but 8 in tjgl.
int PermissionPosition(const QString& moduleKey, const QString& caption) {
    const PermissionModule* m = FindPermissionModule(moduleKey);
    if (!m) return 0;
    return int(m->items.indexOf(caption)) + 1;
}

bool HasRight(const RightRef& r) { return HasPermission(r.key(), r.position); }

// One '1' per item: "zsgl" has 8 items and gives "11111111". An unknown key gives a null string.
QString FullRights(const QString& moduleKey) {
    const PermissionModule* m = FindPermissionModule(moduleKey);
    return m ? QString(m->items.size(), QLatin1Char('1')) : QString();
}

QString NoRights(const QString& moduleKey) {
    const PermissionModule* m = FindPermissionModule(moduleKey);
    return m ? QString(m->items.size(), QLatin1Char('0')) : QString();
}

}  // namespace shell
