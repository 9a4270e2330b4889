// What the engine reads of a set of statements: each statement is planned
// with the values it last ran with, and every step that reads a table from
// end to end is named (a table the plan names by an alias is found in the
// statement's text; rows of the statement's own subqueries and value lists
// are not tables).
#pragma once

#include "data/dbo.h"
#include "platform/db/db.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <functional>

namespace plan_check {

// The steps "SCAN <table>" of the statements' plans, each with its
// statement, leaving out the tables of `small` and the statements
// `allowed` lets through.
inline QStringList WholeTableReads(const QHash<QString, QVariantList>& statements, const QSet<QString>& small,
                                   const std::function<bool(const QString&)>& allowed = {}) {
    static const QRegularExpression scan(QStringLiteral("^SCAN (\\w+)"));
    static const QRegularExpression ownResult(QStringLiteral("^(?:CO-ROUTINE|MATERIALIZE) (\\w+)"));
    static const QRegularExpression constantRows(QStringLiteral("^SCAN (?:\\d+ )?CONSTANT ROWS?$"));
    // Tables by the names the plans give them: their own or an alias.
    static const QRegularExpression named(QStringLiteral("\\b(jxc_\\w+)(?:\\s+(?:as\\s+)?(?!where\\b|join\\b|on\\b|left\\b|inner\\b|"
                                                         "cross\\b|order\\b|group\\b|set\\b|limit\\b|union\\b)(\\w+))?"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList whole;
    for (auto it = statements.cbegin(); it != statements.cend(); ++it) {
        const QString& sql = it.key();
        QHash<QString, QString> tableOf;
        for (auto m = named.globalMatch(sql); m.hasNext();) {
            const auto t = m.next();
            tableOf.insert(t.captured(1).toLower(), t.captured(1).toLower());
            if (!t.captured(2).isEmpty()) tableOf.insert(t.captured(2).toLower(), t.captured(1).toLower());
        }
        QStringList plan;
        try {
            plan = MainDb()->queryPlan(sql, it.value());
        } catch (const db::Error&) {
            continue;  // no plan (transaction control)
        }
        // Results of a subquery read from the engine's own co-routine or
        // temporary table, which the plan names first.
        QSet<QString> ownResults;
        for (const QString& step : plan) {
            const auto own = ownResult.match(step);
            if (own.hasMatch()) ownResults.insert(own.captured(1).toLower());
        }
        for (const QString& step : plan) {
            const auto m = scan.match(step);
            if (!m.hasMatch() || ownResults.contains(m.captured(1).toLower())) continue;
            // A list of value rows the statement carries itself.
            if (constantRows.match(step).hasMatch()) continue;
            if (allowed && allowed(sql)) continue;
            const QString table = tableOf.value(m.captured(1).toLower(), m.captured(1).toLower());
            if (small.contains(table)) continue;
            whole << step + QStringLiteral("  <-  ") + sql;
        }
    }
    return whole;
}

}  // namespace plan_check
