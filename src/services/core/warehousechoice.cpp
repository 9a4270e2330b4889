/*
 * Limits lists to an operator's warehouses by testing his code against ck_asn. WarehousesScoped
 * decides whether the limit applies; VisibleWarehouses uses it for the codes themselves and
 * WarehouseCondition for a filter on another table's column.
 */
#include "services/core/warehousechoice.h"

#include "services/core/context.h"
#include "services/core/svcdb.h"

namespace stock {

bool WarehousesScoped() { return cs_cgyh == QLatin1String("1") && CurrentRoleCode != kAdminRoleCode; }

QStringList VisibleWarehouses() {
    QString sql = QStringLiteral("select ck_sn from jxc_ckxx");
    QVariantList params;
    if (WarehousesScoped()) {
        // A null ck_asn counts as empty text, so a warehouse bound to nobody stays hidden from a
        // scoped operator.
        sql += QStringLiteral(" where instr(coalesce(ck_asn,''), ?) > 0");
        params << CurrentOperatorCode;
    }
    const db::ResultSet r = svc::select(sql + QStringLiteral(" order by ck_sn"), params);
    QStringList out;
    for (const auto& row : r.rows) out << svc::text(row.value(0));
    return out;
}

bool IsAllWarehouses(const QString& code) {
    const QString c = code.trimmed();
    return c.isEmpty() || c == QLatin1String("-1");
}

QString WarehouseCondition(const QString& column, const QString& choice, QVariantList& params) {
    if (!IsAllWarehouses(choice)) {
        params << choice.trimmed();
        return column + QStringLiteral(" = ?");
    }
    if (!WarehousesScoped()) return {};
    params << CurrentOperatorCode;
    // The same test as in VisibleWarehouses; change both together, or lists and warehouse choices
    // would disagree.
    return column + QStringLiteral(" in (select ck_sn from jxc_ckxx where instr(coalesce(ck_asn,''), ?) > 0)");
}

}  // namespace stock
