// The goods-in and goods-out day and month reports: the ledger's purchase
// receipts and returns ("cj", "ct") or sales and customer returns ("xs",
// "xt") summed per partner and goods, per day or per month (returns carry
// negative figures, so a receipt and a return of one day net to one row),
// and the ledger rows behind a summary row. Widget-free; the report window
// opens them, the daily mail report writes the goods-in day summary.
#pragma once

#include "services/reports/reportcommon.h"

namespace reports {

struct InOutFilter {
    bool goodsOut = false;  // sales kinds and their customers, with cost and profit
    Period period;          // the day report's days
    QString fromMonth;      // the month report's months "yyyy-MM"
    QString toMonth;
    // The partner of the partner box: filtered when the box is not empty,
    // on the code last picked ("" when none was: no rows).
    bool partnerFiltered = false;
    QString partnerCode;
    QString keyword;      // contained in g_sn, g_jm or g_name
    bool scoped = true;   // false: every warehouse (the mail report)
};

// Per partner, goods and day (gl_kdrq "yyyy-MM-dd", whatever time of day the
// rows carry): ghs_name, gl_kdrq, g_sn, ghs_sn, g_name,
// dw_name, gg_name, color_name, g_sptm, g_sccs, g_bz, sl, zje, je, taxje
// (goods out also zcb, lr); newest date first, then goods, then partner
// (by code).
Statement InOutDaySummary(const InOutFilter& f);
// The same per month (tjrq "yyyy-MM" in place of gl_kdrq).
Statement InOutMonthSummary(const InOutFilter& f);
// The ledger rows behind a day row (its partner, goods and date) or a month
// row (its month), with the warehouse's name; newest first.
Statement InOutDayLines(const InOutFilter& f, const QString& partner, const QString& goods, const QString& date);
Statement InOutMonthLines(const InOutFilter& f, const QString& partner, const QString& goods, const QString& month);

}  // namespace reports
