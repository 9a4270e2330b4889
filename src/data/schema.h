// The schema catalogue: every table of the database with its columns in
// creation order and their declared types, the DDL made from it, and the
// creation routine that drops a table, creates it afresh with its indexes
// and writes its seed rows.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <iterator>

namespace schema {

struct ColumnDef {
    const char* name;
    const char* type;  // as declared: "varchar (32)", "numeric(28,6)", "int", "bit", "text", ...
};

struct TableDef {
    const char* name;
    bool keyClause;  // false for the two tables created without a key clause
    const ColumnDef* columns;  // after the key column `id`
    int columnCount;

    QString tableName() const { return QString::fromLatin1(name); }
    QStringList columnNames(bool withId = true) const;
    const ColumnDef* column(const QString& name) const;  // nullptr when absent (id included as "Counter")
};

// Every table, in the order the whole-database operations create them.
extern const TableDef kTables[];
extern const int kTableCount;

const TableDef* FindTable(const QString& table);  // case-insensitive; nullptr when unknown
bool IsCataloguedTable(const QString& table);
bool IsCataloguedColumn(const QString& table, const QString& column);
QStringList AllTableNames();
// The titles of the import catalogue's fields of a table (jxc_import
// i_fieldname where i_tablename is the table), in catalogue order.
QStringList ImportCatalogueTitles(const QString& importTable);

// The 27 master-data and settings tables that ClearBusinessData keeps.
const QStringList& KeptByClearBusinessData();

// SQLite column type for a declared type:
// Counter -> INTEGER PRIMARY KEY AUTOINCREMENT, varchar/nvarchar/text -> TEXT COLLATE NOCASE,
// numeric(28,6) -> NUMERIC, int/integer -> INTEGER, bit -> INTEGER DEFAULT 0.
QString SqliteType(const QString& declared);
QString CreateTableSql(const TableDef& t);
// Index statements of a table ("create index ..."), in a fixed order.
QStringList CreateIndexSql(const TableDef& t);
// "drop index if exists ..." of the indexes an older database may hold that
// a wider one of CreateIndexSql replaced (every write would keep both).
QStringList RetiredIndexSql(const TableDef& t);

// Drops the table if it exists, creates it with its indexes and writes its
// seed rows, all in one transaction (a savepoint inside a caller's one).
// Throws db::Error for a table not in the catalogue or an engine error.
void CreateTable(const QString& table);
// Writes the seed rows of one table (none for most); used by CreateTable.
void WriteSeedRows(const QString& table);

// Inserts one row into a table with bound values; column names are checked
// against the catalogue.
struct Value {
    const char* column;
    QVariant value;
};
void InsertRow(const QString& table, const QVector<Value>& values);

}  // namespace schema

// One creation routine per table: CreateTable_jxc_goods(), CreateTable_jxc_xtcs(), ...
#define SCHEMA_TABLE(t) void CreateTable_##t();
#include "data/schema_tables.inc"
#undef SCHEMA_TABLE
