// "Begins with" on a text column, written so the engine can use the
// column's index: a range on the column plus the exact test of the prefix.
#pragma once

#include <QString>
#include <QVariantList>

namespace masterdata {

// The condition (in parentheses) that `column` begins with `prefix`; the
// values are appended to `params`. An empty prefix gives "(1=1)".
QString BeginsWith(const QString& column, const QString& prefix, QVariantList& params);

}  // namespace masterdata
