// Small readers of the database for the schema tests.
#pragma once

#include "data/dbo.h"
#include "data/schema.h"
#include "platform/db/db.h"
#include "support/fixtures.h"

#include <QString>
#include <QStringList>

namespace schema_test {

using testing_support::countRows;
using testing_support::rows;
using testing_support::scalar;

// Row count of a catalogued table (the name is checked first).
inline int count(const QString& table, const QString& where = {}, const QVariantList& params = {}) {
    return countRows(table, where, params);
}

inline QStringList userTables() {
    QStringList l;
    for (const auto& r : rows(QStringLiteral("select name from sqlite_master where type='table' and name like 'jxc%' "
                                             "order by name"))
                             .rows)
        l << r[0].toString();
    return l;
}

// Every row of every catalogued table as text (values with their storage
// class), ordered by id: equal dumps mean equal content.
inline QString dumpAll() {
    QString out;
    for (const auto& t : schema::AllTableNames()) {
        const schema::TableDef* def = schema::FindTable(t);
        QStringList sel;
        for (const auto& c : def->columnNames()) sel << QStringLiteral("typeof(\"%1\")||':'||coalesce(\"%1\",'')").arg(c);
        out += t + QLatin1Char('\n');
        for (const auto& r : rows(QStringLiteral("select %1 from %2 order by id").arg(sel.join(QLatin1Char(',')), t)).rows) {
            QStringList vals;
            for (const auto& v : r) vals << v.toString();
            out += vals.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return out;
}

}  // namespace schema_test
