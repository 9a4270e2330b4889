// Small condition builders of the lists' searches: conditions over columns
// composed in code, the searched text bound. Column names come from code.
// They keep the namespace of the stock lists, which began with them.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace stock {

// "(c1 like ? or c2 like ? ...)" where each column contains `text` without
// regard to case; "" for an empty text. Wildcards in the text are matched
// literally.
QString ContainsAny(const QStringList& columns, const QString& text, QVariantList& params);
// "(c1 = ? or c2 = ? ...)" (an exact match of any column); "" for an empty text.
QString EqualsAny(const QStringList& columns, const QString& text, QVariantList& params);
// EqualsAny when `exact`, else ContainsAny.
QString MatchesAny(const QStringList& columns, const QString& text, bool exact, QVariantList& params);
// `column` begins with `prefix`; "" for an empty prefix.
QString BeginsWith(const QString& column, const QString& prefix, QVariantList& params);
// Joins the non-empty conditions with "and"; "" when none.
QString AllOf(const QStringList& conditions);

// The comparison operators a stock search may use: "=", ">=", "<=", "<>",
// ">", "<". Anything else is no operator.
const QStringList& ComparisonOperators();
bool IsComparisonOperator(const QString& op);

}  // namespace stock
