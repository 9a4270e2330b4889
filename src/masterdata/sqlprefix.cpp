#include "masterdata/sqlprefix.h"

#include "platform/db/db.h"

namespace masterdata {

QString BeginsWith(const QString& column, const QString& prefix, QVariantList& params) {
    if (!db::isIdentifier(column.section(QLatin1Char('.'), -1)))
        throw db::Error(QStringLiteral("Not a column name: ") + column);
    if (prefix.isEmpty()) return QStringLiteral("(1=1)");
    // Every text that begins with the prefix sorts at or after it and before
    // the prefix with its last character raised by one; the range finds the
    // candidates through the index, substr() keeps the exact ones (the
    // column's own collation may fold letter case).
    QString upper = prefix;
    upper[upper.size() - 1] = QChar(upper.back().unicode() + 1);
    params << prefix << upper << int(prefix.size()) << prefix;
    return QStringLiteral("(%1 >= ? and %1 < ? and substr(%1, 1, ?) = ?)").arg(column);
}

}  // namespace masterdata
