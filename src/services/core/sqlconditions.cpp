/*
 * Builds pieces of a where clause as text and appends their values to the caller's params.
 * Placeholders are positional, so the pieces must appear in the statement in the order in which
 * they were built. An empty string means "no condition" and binds nothing; AllOf drops such
 * pieces, so callers can pass optional filters without testing them.
 */
#include "services/core/sqlconditions.h"

#include "platform/db/textsearch.h"

#include <QVariant>

namespace stock {

namespace {
QString likeEscaped(const QString& text) {
    QString t = text;
    // The backslash must be doubled first; done later, it would also double those added for % and
    // _. "5%_a" becomes "5\%\_a".
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return t;
}
}  // namespace

namespace {
// "(c1 <test> or c2 <test> ...)" with `value` bound for each column.
QString anyColumn(const QStringList& columns, const QString& test, const QVariant& value, QVariantList& params) {
    QStringList parts;
    for (const QString& c : columns) {
        parts << c + test;
        // Bound once per column, since each test carries its own placeholder.
        params << value;
    }
    // The brackets keep the "or" together when AllOf joins the piece to others with "and".
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}
}  // namespace

QString ContainsAny(const QStringList& columns, const QString& text, QVariantList& params) {
    if (text.isEmpty() || columns.isEmpty()) return {};
    // As "c like '%text%'" on each column, one call a row.
    return db::textHitSql(columns, text, params);
}

QString EqualsAny(const QStringList& columns, const QString& text, QVariantList& params) {
    if (text.isEmpty() || columns.isEmpty()) return {};
    // Columns a and b give "(a = ? or b = ?)" and add the text to params twice.
    return anyColumn(columns, QStringLiteral(" = ?"), text, params);
}

QString MatchesAny(const QStringList& columns, const QString& text, bool exact, QVariantList& params) {
    return exact ? EqualsAny(columns, text, params) : ContainsAny(columns, text, params);
}

QString BeginsWith(const QString& column, const QString& prefix, QVariantList& params) {
    if (prefix.isEmpty()) return {};
    // Only the closing % acts as a wildcard: prefix "A_1" is bound as "A\_1%".
    params << likeEscaped(prefix) + QLatin1Char('%');
    // SQLite's like has no escape character by default, so it has to be named here.
    return column + QStringLiteral(" like ? escape '\\'");
}

QString AllOf(const QStringList& conditions) {
    QStringList kept;
    for (const QString& c : conditions)
        if (!c.isEmpty()) kept << c;
    // The parts are not bracketed here, so a condition with an "or" of its own must bring its
    // brackets.
    return kept.join(QStringLiteral(" and "));
}

const QStringList& ComparisonOperators() {
    static const QStringList ops{QStringLiteral("="),  QStringLiteral(">="), QStringLiteral("<="),
                                 QStringLiteral("<>"), QStringLiteral(">"),  QStringLiteral("<")};
    return ops;
}

// An exact comparison without trimming, so " =" is refused.
bool IsComparisonOperator(const QString& op) { return ComparisonOperators().contains(op); }

}  // namespace stock
