/*
 * Vets names that are to be spliced into SQL, throwing db::Error for those it cannot confirm. A
 * name must first have the form of an identifier, then be found in the schema catalogue or,
 * failing that, in the live database. Live answers are cached per connection. CheckOrderBy and
 * BuildWhere rest on CheckColumnName, which itself checks the table.
 */
#include "services/core/sqlident.h"

#include "services/core/svcdb.h"
#include "data/schema.h"

#include <QHash>

namespace {

// What the live database holds, learnt per connection and table. A miss is
// asked again once, so tables and columns added since are found.
struct LiveSchema {
    QHash<QString, QStringList> columns;  // lower-case table -> columns
};
QHash<db::SqlConnection*, LiveSchema>& cache() {
    static QHash<db::SqlConnection*, LiveSchema> c;
    return c;
}

db::SqlConnection* connOr(db::SqlConnection* c) { return c ? c : svc::mainConn(); }

// With refresh set, the cached entry is passed over and the columns are read again; otherwise a
// known table is answered without a query.
bool liveTable(db::SqlConnection* c, const QString& table, bool refresh) {
    LiveSchema& s = cache()[c];
    const QString key = table.toLower();
    if (!refresh && s.columns.contains(key)) return true;
    if (!c->tableExists(table)) return false;
    s.columns.insert(key, c->columns(table));
    return true;
}

bool liveColumn(db::SqlConnection* c, const QString& table, const QString& column) {
    // The first pass may use cached columns; the second forces a fresh read, so a column added
    // since is found before the name is refused.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!liveTable(c, table, attempt > 0)) return false;
        const QStringList& cols = cache()[c].columns[table.toLower()];
        if (cols.contains(column, Qt::CaseInsensitive)) return true;
    }
    return false;
}

// Declared noreturn because the Check functions end in this call without a return value.
[[noreturn]] void bad(const QString& what, const QString& name) {
    throw db::Error(QStringLiteral("Unknown ") + what + QStringLiteral(": ") + name);
}

}  // namespace

QString CheckTableName(const QString& table, db::SqlConnection* conn) {
    const QString t = table.trimmed();
    // Tested before any lookup, so text that is not an identifier never gets to the database. The
    // error shows the name as passed, untrimmed.
    if (!db::isIdentifier(t)) bad(QStringLiteral("table"), table);
    if (schema::IsCataloguedTable(t)) return t;
    if (liveTable(connOr(conn), t, false)) return t;
    bad(QStringLiteral("table"), table);
}

QString CheckColumnName(const QString& table, const QString& column, db::SqlConnection* conn) {
    const QString t = CheckTableName(table, conn);
    const QString c = column.trimmed();
    if (!db::isIdentifier(c)) bad(QStringLiteral("column"), column);
    // Accepted for every table that passed the check above, without looking the column up.
    if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) return c;
    // A column missing from the catalogue is not refused yet; the live table may still have it.
    if (schema::IsCataloguedTable(t) && schema::IsCataloguedColumn(t, c)) return c;
    if (liveColumn(connOr(conn), t, c)) return c;
    bad(QStringLiteral("column"), t + QLatin1Char('.') + column);
}

QString CheckOrderBy(const QString& table, const QString& order, db::SqlConnection* conn) {
    const QString o = order.trimmed();
    if (o.isEmpty()) return {};
    QStringList out;
    // Empty parts are kept by the split, so "a,,b" or a trailing comma ends in an error.
    for (const QString& partRaw : o.split(QLatin1Char(','))) {
        // Runs of blanks collapse first: "a   DESC" becomes two words and comes out as "a desc".
        const QStringList words = partRaw.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2) bad(QStringLiteral("order"), order);
        QString item = CheckColumnName(table, words[0], conn);
        if (words.size() == 2) {
            const QString dir = words[1].toLower();
            if (dir != QLatin1String("asc") && dir != QLatin1String("desc")) bad(QStringLiteral("order"), order);
            item += QLatin1Char(' ') + dir;
        }
        out << item;
    }
    return out.join(QStringLiteral(", "));
}

QString BuildWhere(const QString& table, const SqlWhere& where, QVariantList& params, db::SqlConnection* conn) {
    if (where.isEmpty()) return {};
    QStringList parts;
    // Each condition appends its values as its text is built, so params already filled by the
    // caller must belong to placeholders that stand earlier in the statement.
    for (const SqlCondition& c : where) parts << db::conditionSql(CheckColumnName(table, c.column, conn), c, params);
    return QStringLiteral("where ") + parts.join(QStringLiteral(" and "));
}

// Drops the entries of all connections, not just one.
void ForgetSchemaCache() { cache().clear(); }
