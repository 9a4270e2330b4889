/*
 * Reads and writes single table rows through SQL assembled at run time. Names go through
 * CheckTableName and CheckColumnName because they are spliced into the statement, while values
 * pass through ColumnValue and are bound. ReadRow and ReadFirstRow hand back a map with lower-case
 * keys, which RowText relies on. StoreFirstRow combines the read with an update or an insert.
 */
#include "services/core/rowstore.h"

#include "data/schema.h"
#include "platform/db/db.h"
#include "services/core/sqlident.h"
#include "services/core/svcdb.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// An unknown table or column gives an empty type, which makes ColumnValue pass the value through
// and ColumnTextLength return 0.
QString declaredType(const QString& table, const QString& column) {
    const schema::TableDef* t = schema::FindTable(table);
    const schema::ColumnDef* c = t ? t->column(column) : nullptr;
    return c ? QString::fromLatin1(c->type).toLower() : QString();
}

// Takes the first row only. Keys are lower-cased here, so lookups must use lower-case names too.
RowValues rowOf(const db::ResultSet& rs) {
    RowValues out;
    if (rs.rows.isEmpty()) return out;
    for (int i = 0; i < rs.fields.size(); ++i) out.insert(rs.fields[i].toLower(), rs.rows[0].value(i));
    return out;
}

// Names and parameters are added in the same pass, so the n-th placeholder matches the n-th value.
// With suffix "=?" two columns give "a=?, b=?"; with an empty one, "a, b".
QString columnList(const QString& table, const ColumnValues& values, QVariantList& params, const QString& suffix) {
    QStringList cols;
    for (const auto& [column, value] : values) {
        cols << CheckColumnName(table, column) + suffix;
        params << ColumnValue(table, column, value);
    }
    return cols.join(QStringLiteral(", "));
}

}  // namespace

int ColumnTextLength(const QString& table, const QString& column) {
    // Matches at the start of the lower-cased type: "nvarchar(20)" gives 20, while "char(10)" or
    // "text" gives 0.
    static const QRegularExpression re(QStringLiteral("^n?varchar\\s*\\((\\d+)\\)"));
    const auto m = re.match(declaredType(table, column));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QVariant ColumnValue(const QString& table, const QString& column, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return value;
    const QString type = declaredType(table, column);
    // The prefix test covers "int" and "integer"; "bit" and "counter" must match exactly.
    if (type.startsWith(QLatin1String("int")) || type == QLatin1String("bit") || type == QLatin1String("counter")) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3. Text that is no number
        // is kept as given instead of turning into 0.
        return ok ? QVariant(qint64(std::llround(d))) : value;
    }
    if (type.startsWith(QLatin1String("numeric")) || type.startsWith(QLatin1String("float")) ||
        type.startsWith(QLatin1String("money")) || type.startsWith(QLatin1String("real"))) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? QVariant(d) : value;
    }
    // Text is stored as it is: SQLite keeps longer text than declared, and
    // stored forms such as encrypted secrets rely on it. Editors take the
    // declared length as their longest entry (ColumnTextLength).
    if (type.contains(QLatin1String("char")) || type == QLatin1String("text") || type.startsWith(QLatin1String("ntext")))
        return value.typeId() == QMetaType::Double ? db::valueText(value) : value.toString();
    // Other declared types, and columns the catalogue does not know, keep the value unshaped.
    return value;
}

RowValues ReadRow(const QString& table, const QVariant& id) {
    const QString t = CheckTableName(table);
    return rowOf(svc::select(QStringLiteral("select * from %1 where id=?").arg(t), {id}));
}

RowValues ReadFirstRow(const QString& table) {
    const QString t = CheckTableName(table);
    // Ordering by id makes "first" the lowest id, so repeated reads and StoreFirstRow settle on
    // the same row.
    return rowOf(svc::select(QStringLiteral("select * from %1 order by id limit 1").arg(t)));
}

QString RowText(const RowValues& row, const QString& column) { return db::valueText(row.value(column.toLower())); }

QVariant InsertRowValues(const QString& table, const ColumnValues& values) {
    const QString t = CheckTableName(table);
    QVariantList params;
    // This call fills params, so it must come before the placeholders are counted.
    const QString cols = columnList(t, values, params, {});
    QStringList marks;
    for (int i = 0; i < params.size(); ++i) marks << QStringLiteral("?");
    db::SqlConnection* c = svc::mainConn();
    // SQLite does not accept an empty column list, so a row without values needs the "default
    // values" form.
    if (values.isEmpty())
        c->exec(QStringLiteral("insert into %1 default values").arg(t), {});
    else
        c->exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(t, cols, marks.join(QLatin1Char(','))), params);
    // The last insert id belongs to a connection, so it is asked of the one that ran the insert.
    return c->lastInsertId();
}

int UpdateRowValues(const QString& table, const QVariant& id, const ColumnValues& values) {
    // Without values the set list would be empty and the statement invalid.
    if (values.isEmpty()) return 0;
    const QString t = CheckTableName(table);
    QVariantList params;
    const QString sets = columnList(t, values, params, QStringLiteral("=?"));
    // The id goes last because its placeholder stands after those of the set list: two values make
    // three parameters.
    params << id;
    return svc::exec(QStringLiteral("update %1 set %2 where id=?").arg(t, sets), params);
}

void StoreFirstRow(const QString& table, const ColumnValues& values) {
    // An empty table yields an invalid id here, which leads to the insert below.
    const QVariant id = ReadFirstRow(table).value(QStringLiteral("id"));
    if (id.isValid() && !id.isNull())
        UpdateRowValues(table, id, values);
    else
        InsertRowValues(table, values);
}

bool ValueTakenByOther(const QString& table, const QString& column, const QVariant& value, const QVariant& exceptId) {
    const QString t = CheckTableName(table);
    const QString c = CheckColumnName(t, column);
    // Shaped as a write would shape it, so the comparison sees the same kind of value that
    // InsertRowValues stores.
    QVariantList params{ColumnValue(t, c, value)};
    QString sql = QStringLiteral("select 1 from %1 where %2=?").arg(t, c);
    // A new record has no id yet; with a null or empty one, every row counts as another row.
    if (exceptId.isValid() && !exceptId.isNull() && !exceptId.toString().isEmpty()) {
        sql += QStringLiteral(" and id<>?");
        params << exceptId;
    }
    return !svc::select(sql + QStringLiteral(" limit 1"), params).rows.isEmpty();
}
