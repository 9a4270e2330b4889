// The permission items of a role: nine modules, each a rights string of
// '0'/'1' with one character per item in a fixed order. The position of an
// item in its module (from 1) is what every HasPermission call names.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace shell {

struct PermissionModule {
    QString key;        // column of jxc_role: "cggl", "xsgl", ...
    QString caption;    // node caption in the check tree: "采购管理", ...
    QStringList items;  // item captions in position order
};

// The nine modules in tree order: cggl, xsgl, kcgl, wlzk, tjgl, rcgl, gspgl, zsgl, qtcz.
const QVector<PermissionModule>& PermissionModules();
// The module of a key; nullptr for an unknown key.
const PermissionModule* FindPermissionModule(const QString& key);
// Total number of items over all modules (147).
int PermissionItemCount();
// Position (from 1) of an item caption in the module; 0 when absent.
int PermissionPosition(const QString& moduleKey, const QString& caption);

// A rights string of the module's full length with every item granted / refused.
QString FullRights(const QString& moduleKey);
QString NoRights(const QString& moduleKey);

// The rights the administration tools ask for, named once so every opener
// of a tool asks for the same item. Account sets are guarded by "帐套管理"
// (qtcz 20) wherever they are opened from.
struct RightRef {
    const char* module;
    int position;
    QString key() const { return QString::fromLatin1(module); }
};
inline constexpr RightRef kRightOperators{"qtcz", 6};    // 操作员设置
inline constexpr RightRef kRightSettings{"qtcz", 12};    // 系统设置
inline constexpr RightRef kRightBackup{"qtcz", 13};      // 备份/恢复数据库
inline constexpr RightRef kRightViewLog{"qtcz", 14};     // 查看日志
inline constexpr RightRef kRightClearLog{"qtcz", 15};    // 清除日志
inline constexpr RightRef kRightOpeningStock{"qtcz", 16}; // 商品期初建账
inline constexpr RightRef kRightBarcodes{"qtcz", 17};     // 条码打印
inline constexpr RightRef kRightReportDesign{"qtcz", 18}; // 报表设计
inline constexpr RightRef kRightAccountSets{"qtcz", 20}; // 帐套管理
// HasPermission for a named right.
bool HasRight(const RightRef& r);

// The built-in administrator role: cannot be modified or deleted.
inline const QString kBuiltinRoleCode = QStringLiteral("100001");

}  // namespace shell
