// The warehouses an operator may see and the condition a warehouse choice
// puts on a list: shared by the stock tools, the statistics and the
// compliance records, so every list scopes warehouses by one rule. The
// names keep the namespace of the stock lists, which began with them.
//
// With cs_cgyh "1" and a role other than the administrator's, an operator
// sees only the warehouses whose ck_asn holds his code.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace stock {

// True when the operator sees only the warehouses bound to him (cs_cgyh "1"
// and a role other than the administrator's).
bool WarehousesScoped();
// The warehouse codes the operator may see, in code order: all of them
// without scoping.
QStringList VisibleWarehouses();
// "-1" (all entries) or "" stands for every warehouse the operator may see.
bool IsAllWarehouses(const QString& code);
// The condition on `column` (a warehouse code) for a warehouse choice: one
// warehouse, or with "-1" the operator's warehouses when scoped, else
// nothing ("" is returned and nothing is bound).
QString WarehouseCondition(const QString& column, const QString& choice, QVariantList& params);
// The operator's scope alone: `column` in his warehouses when scoped, else
// "" (nothing bound). The same as WarehouseCondition(column, "-1", params).
inline QString WarehouseScope(const QString& column, QVariantList& params) {
    return WarehouseCondition(column, QStringLiteral("-1"), params);
}

}  // namespace stock
