// Pieces every statistics statement shares: the statement handed to a
// form, the period's bounds, the margin and the warehouse scoping of ledger
// rows. Nothing here opens a dialog.
#pragma once

#include "services/core/liststatement.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace reports {

// A statement composed in code with its values bound in order; a form
// opens it on its own query.
using Statement = ListStatement;

// A period of days "yyyy-MM-dd" .. "yyyy-MM-dd", both inclusive; the end
// bound takes the whole last day of a column that may carry a time.
struct Period {
    QString from;
    QString to;
    QString end() const { return to + QStringLiteral(" 23:59:59"); }
};

// "col >= ? and col <= ?" over the period (the end with its last second).
QString PeriodCondition(const QString& column, const Period& p, QVariantList& params);

// A period long enough (more than a year, or open at an end) that summing
// the ledger goods by goods along the goods-ordered index, which hands the
// rows over already grouped, costs less than reading the period's dates
// and sorting them by goods.
bool ReadsByGoods(const Period& p);
// The period's test when the rows are read goods by goods: the same bounds,
// "+col" so that the date index does not drive the read.
QString PeriodTestByGoods(const QString& column, const Period& p, QVariantList& params);
// A month "yyyy-M" or "yyyy-MM" as "yyyy-MM"; anything else as given
// (trimmed).
QString NormalMonth(const QString& month);
// The last day of a month "yyyy-MM" as "yyyy-MM-dd" (a month that is no
// month: its text followed by "-31", after every day of it as text).
QString MonthEnd(const QString& month);
// "col >= ? and col <= ?" over the months "yyyy-MM" of a text column whose
// first seven characters are the month (every day of the last month).
QString MonthCondition(const QString& column, const QString& fromMonth, const QString& toMonth, QVariantList& params);

// The ledger rows (alias `alias`) that are sales or purchases of goods: a
// receipt's rounding-off, written as a sale row of the discount goods
// "00000000" under its "YS" number, is a cash discount on money owed,
// neither a sale nor its profit, and is left out, as is a payment's under
// its "YF" number (SQL condition).
QString GoodsSalesOnly(const QString& alias = QStringLiteral("l"));

// round(profit × 100 / base, 2), 0 when the base is 0 (SQL expression).
QString MarginSql(const QString& profit, const QString& base);

// The keyword as a list filters: trimmed, cleaned of what a search key may
// not hold.
QString CleanKeyword(const QString& keyword);

}  // namespace reports
