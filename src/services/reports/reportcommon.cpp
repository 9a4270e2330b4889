#include "services/reports/reportcommon.h"

#include "services/core/lookups.h"

namespace reports {

QString PeriodCondition(const QString& column, const Period& p, QVariantList& params) {
    params << p.from << p.end();
    return column + QStringLiteral(" >= ? and ") + column + QStringLiteral(" <= ?");
}

QString MarginSql(const QString& profit, const QString& base) {
    return QStringLiteral("case when coalesce(%2, 0) = 0 then 0 else round((%1) * 100.0 / (%2), 2) end").arg(profit, base);
}

QString CleanKeyword(const QString& keyword) { return SanitizeInput(keyword.trimmed()).trimmed(); }

}  // namespace reports
