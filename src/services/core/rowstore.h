// Rows of one table read and written by column name: what the editors'
// bindings load, insert and update, and what the settings forms write in
// place. Table and column names are checked against the schema catalogue
// (or the live database); values are bound, and shaped by the column's
// declared type: whole numbers and flags as integers, decimals as numbers,
// text as text.
#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

// Column values to write, in order.
using ColumnValues = QVector<QPair<QString, QVariant>>;
// A row as read: lower-case column name -> value.
using RowValues = QHash<QString, QVariant>;

// The value as the column stores it (see above); null stays null.
QVariant ColumnValue(const QString& table, const QString& column, const QVariant& value);
// The longest text a column holds (its declared varchar length); 0 when
// the column has no length.
int ColumnTextLength(const QString& table, const QString& column);

// The row with that id; empty when there is none.
RowValues ReadRow(const QString& table, const QVariant& id);
// The first row by id (the one-row settings tables); empty when none.
RowValues ReadFirstRow(const QString& table);
// The value of a column of a row as read ("" for null or absent).
QString RowText(const RowValues& row, const QString& column);

// Inserts a row with the values; returns its new id.
QVariant InsertRowValues(const QString& table, const ColumnValues& values);
// Updates the row with that id; returns the rows changed (0 or 1).
int UpdateRowValues(const QString& table, const QVariant& id, const ColumnValues& values);
// Updates the first row in place, or inserts one when the table has none;
// columns not given keep their values.
void StoreFirstRow(const QString& table, const ColumnValues& values);
// True when a row other than `exceptId` holds the value in the column.
bool ValueTakenByOther(const QString& table, const QString& column, const QVariant& value,
                       const QVariant& exceptId = {});
