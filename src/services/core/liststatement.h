// A list's statement composed in code: its text with the values bound in
// order, and how its count and totals are read. The services hand it to
// the forms, which open it on their own query (forms::QuerySource is the
// same type).
#pragma once

#include "platform/db/condition.h"

#include <QString>
#include <QVariantList>
#include <QVector>

struct ListStatement {
    QString sql;
    QVariantList params;
    // The same rows with only the columns their count and the list's sums
    // read ("": the statement itself is counted; see
    // db::Query::setCountStatement).
    QString countSql;
    QVariantList countParams;
    // Statements whose rows together are those of countSql, each row in one
    // of them: the list's count and totals read them side by side.
    QVector<db::StatementPart> countParts;
};
