// Conditions built from (column, operator, value) with the value bound:
// the one form in which conditions from forms reach SQL. The column is
// checked by the caller (against the schema catalogue, or against the
// columns of a query's own statement); this only writes the comparison.
#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace db {

// One comparison. `op` is one of
//   "=", "<>", "<", "<=", ">", ">=", "like", "not like",
//   "contains" (the column's text contains the value),
//   "in", "not in" (value is a QStringList or QVariantList),
//   "is null", "is not null" (value unused),
//   "blank" (null or empty), "not blank" (neither null nor empty).
struct Condition {
    QString column;
    QString op = QStringLiteral("=");
    QVariant value;
};
// All comparisons must hold (and).
using Conditions = QVector<Condition>;

// A statement with its values (one part of a read that runs in parts).
struct StatementPart {
    QString sql;
    QVariantList params;
};

// The comparison of `c` on the column text `column` (already checked and
// quoted as the caller needs), its values appended to `params`. Throws
// db::Error for an unknown operator.
QString conditionSql(const QString& column, const Condition& c, QVariantList& params);

}  // namespace db
