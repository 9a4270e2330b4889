/*
 * Writes one comparison as SQL text with a ? for each value and appends the values to the caller's
 * list in the order of the marks. Texts of several conditions must therefore be joined in the
 * order in which they were made.
 */
#include "platform/db/condition.h"

#include "platform/db/db.h"

#include <QStringList>

namespace db {

QString conditionSql(const QString& col, const Condition& c, QVariantList& params) {
    const QString op = c.op.trimmed().toLower();
    static const QStringList compare{QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                     QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">="),
                                     QStringLiteral("like"), QStringLiteral("not like")};
    if (compare.contains(op)) {
        params << c.value;
        return col + QLatin1Char(' ') + op + QStringLiteral(" ?");
    }
    if (op == QLatin1String("contains")) {
        params << c.value;
        // instr takes % and _ in the value as plain characters, where like would read them as
        // wildcards.
        return QStringLiteral("instr(") + col + QStringLiteral(", ?) > 0");
    }
    if (op == QLatin1String("in") || op == QLatin1String("not in")) {
        const QVariantList values = c.value.toList();
        // Nothing is in an empty list, so the test becomes a constant, also for null columns, and
        // binds nothing.
        if (values.isEmpty()) return op == QLatin1String("in") ? QStringLiteral("1 = 0") : QStringLiteral("1 = 1");
        QStringList marks;
        for (const QVariant& v : values) {
            marks << QStringLiteral("?");
            params << v;
        }
        return col + QLatin1Char(' ') + op + QStringLiteral(" (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (op == QLatin1String("is null") || op == QLatin1String("is not null")) return col + QLatin1Char(' ') + op;
    if (op == QLatin1String("blank")) return QStringLiteral("coalesce(") + col + QStringLiteral(", '') = ''");
    if (op == QLatin1String("not blank")) return QStringLiteral("coalesce(") + col + QStringLiteral(", '') <> ''");
    throw Error(QStringLiteral("Unknown operator: ") + c.op);
}

}  // namespace db
