// What the compliance books share: the statement a list opens, the
// warehouse scoping of their lists, and how the texts the user types are
// stored.
#pragma once

#include "services/core/liststatement.h"
#include "services/core/outcome.h"
#include "services/core/rowstore.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace gsp {

// A statement composed in code with its values bound in order; a form opens
// it on its own query.
using Statement = ListStatement;

// " and " + the operator's warehouse scope on `column` (the core rule,
// services/core/warehousechoice.h), "" when he is not scoped. A row whose
// warehouse is gone is then not shown: nobody can say he may see it.
QString ScopeCondition(const QString& column, QVariantList& params);

// A text cut to its column's length, otherwise as typed.
QString FittedText(const QString& table, const QString& column, const QString& text);
// A text as the books store it: trimmed, cleaned (SanitizeInput, or
// SanitizeName for names) and cut to the column's length.
QString StoredText(const QString& table, const QString& column, const QString& text);
QString StoredName(const QString& table, const QString& column, const QString& text);

// The value given for `column` among `values` (invalid when absent).
QVariant ValueOf(const ColumnValues& values, const QString& column);
// The values whose columns are among `allowed`, texts of `texts` stored
// through StoredText and of `names` through StoredName; any other column is
// a mistake of the caller and throws.
ColumnValues AllowedValues(const QString& table, const ColumnValues& values, const QStringList& allowed,
                           const QStringList& texts = {}, const QStringList& names = {});

// The refusal of a save whose row another operator deleted meanwhile.
Outcome RowGone();

}  // namespace gsp
