// The single-goods analysis: one goods' sales beside those of all goods and
// of its class, for the current year, month and day, from the posted
// ledger rows (sales "xs" and customer returns "xt", base units), with the
// posted cost, gross profit and margin; and its sold quantity per day or
// per month for the chart. The analysis rows are written to the
// operator's rows of jxc_tempspxf of this program under the analysis's own
// key (one transaction).
#pragma once

#include "services/reports/reportcommon.h"

#include <QDate>

namespace reports {

// Rebuilds the operator's thirteen analysis rows of `goods` as of `today`
// (ts_dzl 1..13, ts_note the item, ts_dj the year, ts_sl the month, ts_zje
// the day) and returns the statement showing rows 5 to 13: ts_dzl,
// ts_note, ts_dj, ts_sl, ts_zje in ts_dzl order.
Statement BuildGoodsAnalysis(const QString& goods, const QDate& today);
// Deletes the operator's analysis rows (the dialog closing).
void ClearGoodsAnalysis();

// The goods' net sold quantity per day of the period (label gl_kdrq's day,
// sl), days ascending.
Statement GoodsQuantityByDay(const QString& goods, const Period& period);
// The same per month "yyyy-MM" between two months (kdrq, sl); a month
// given as "2024-3" counts as "2024-03".
Statement GoodsQuantityByMonth(const QString& goods, const QString& fromMonth, const QString& toMonth);
// "yyyy-MM" of a year and a month number.
QString MonthText(int year, int month);

}  // namespace reports
