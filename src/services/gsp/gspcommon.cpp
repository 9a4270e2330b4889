/*
 * Supplies the scope condition and the cleaning of typed values that statements and saves build
 * on. A stored text is trimmed, cleaned, trimmed again and cut to its column. AllowedValues sends
 * the listed columns of a save through that chain and passes the other permitted ones on
 * unchanged.
 */
#include "services/gsp/gspcommon.h"

#include "services/core/warehousechoice.h"
#include "services/core/lookups.h"
#include "services/core/sqlident.h"

#include "platform/db/db.h"

namespace gsp {

QString ScopeCondition(const QString& column, QVariantList& params) {
    const QString scope = stock::WarehouseScope(column, params);
    return scope.isEmpty() ? QString() : QStringLiteral(" and ") + scope;
}

QString FittedText(const QString& table, const QString& column, const QString& text) {
    // A length of 0 or less is taken as no limit, and the text stays whole.
    const int n = ColumnTextLength(table, column);
    return n > 0 ? text.left(n) : text;
}

QString StoredText(const QString& table, const QString& column, const QString& text) {
    // The second trim removes spaces that cleaning may leave at the ends; the cut comes last, so
    // the length applies to the text really stored.
    return FittedText(table, column, SanitizeInput(text.trimmed()).trimmed());
}

QString StoredName(const QString& table, const QString& column, const QString& text) {
    return FittedText(table, column, SanitizeName(text.trimmed()).trimmed());
}

QVariant ValueOf(const ColumnValues& values, const QString& column) {
    for (const auto& v : values)
        if (v.first.compare(column, Qt::CaseInsensitive) == 0) return v.second;
    return {};
}

ColumnValues AllowedValues(const QString& table, const ColumnValues& values, const QStringList& allowed,
                           const QStringList& texts, const QStringList& names) {
    ColumnValues out;
    for (const auto& [column, value] : values) {
        // Columns are matched and returned in lower case, so `allowed`, `texts` and `names` must
        // hold lower-case names: T_RQ is found as t_rq.
        const QString c = column.toLower();
        if (!allowed.contains(c)) throw db::Error(QStringLiteral("%1.%2 is not written here").arg(table, column));
        if (texts.contains(c))
            out.push_back({c, StoredText(table, c, db::valueText(value))});
        else if (names.contains(c))
            out.push_back({c, StoredName(table, c, db::valueText(value))});
        else
            out.push_back({c, value});
    }
    return out;
}

Outcome RowGone() { return Outcome::changed(QStringLiteral("该记录已被其他操作员删除，不能保存！")); }

}  // namespace gsp
