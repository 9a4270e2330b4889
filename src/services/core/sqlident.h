// Table and column names that callers pass as text, and conditions built
// from (column, operator, value). Names are checked against the tables and
// columns the database really has; values are always bound, never spliced.
#pragma once

#include "platform/db/condition.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class SqlConnection;
}

// One comparison of a condition (column, operator, value; the operators
// are listed in platform/db/condition.h). All comparisons must hold (and).
using SqlCondition = db::Condition;
using SqlWhere = db::Conditions;

// Checks a table name against the database of `conn` (the main database when
// null) and returns it; throws db::Error for a name that is no table there.
QString CheckTableName(const QString& table, db::SqlConnection* conn = nullptr);
// Checks a column of a table; throws db::Error when the table has no such column.
QString CheckColumnName(const QString& table, const QString& column, db::SqlConnection* conn = nullptr);
// Checks an order list ("col", "col desc", "a, b desc"); an empty text gives
// an empty result. Throws db::Error for anything else.
QString CheckOrderBy(const QString& table, const QString& order, db::SqlConnection* conn = nullptr);
// Builds "where ..." (or "" for no condition) with the columns checked and the
// values appended to `params` in order.
QString BuildWhere(const QString& table, const SqlWhere& where, QVariantList& params,
                   db::SqlConnection* conn = nullptr);
// Forgets what was learnt about the schema (after a schema change).
void ForgetSchemaCache();
