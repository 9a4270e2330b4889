// Searching text columns for a typed text, as LIKE '%text%' matches it
// (ASCII letters without regard to case, every other character as it is,
// nothing in a null), by one call per row instead of one LIKE per column.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

struct sqlite3;

namespace db {

// Makes the SQL function "text_hit(text, value, ...)" known to a
// connection: 1 when one of the values, read as text, contains the text.
void registerTextSearch(sqlite3* handle);

// "text_hit(?, <expressions>)" with the text added to the values. The
// expressions are statement text (checked column names or columns of a
// table); an empty text matches every row and gives "1".
QString textHitSql(const QStringList& expressions, const QString& text, QVariantList& params);

// The match itself, on UTF-8 bytes: `needle` already has its ASCII letters
// in lower case.
bool textContainsFolded(const char* hay, int hayBytes, const char* needle, int needleBytes);

}  // namespace db
