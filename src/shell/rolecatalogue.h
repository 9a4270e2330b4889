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

// The built-in administrator role: cannot be modified or deleted.
inline const QString kBuiltinRoleCode = QStringLiteral("100001");

}  // namespace shell
