// The month and day figures of the shop: the monthly stock totals beside
// the month's net purchases and sales, the business-analysis sheet of a
// period (documents, transfers, losses and overflows, stock, payments and
// the gross profit) and its per-day sums. Widget-free.
#pragma once

#include "services/reports/reportcommon.h"

namespace reports {

// One row per month of jxc_kcjs from `fromMonth` to `toMonth` ("yyyy-MM"),
// newest first, of the warehouse chosen ("-1": every warehouse the operator
// sees): js_rq, ckname ("所有仓库" or the warehouse's name), sl, zje (the
// stock at the month's last day from the ledger, StockTotalsAtDays, value
// rounded to 2 decimals), cgsl, cgje, cgje3, cgtaxje3 (ledger "cj"/"ct": gl_sl,
// gl_zje, gl_je, gl_taxje), xssl, xsje, xslr, xscb, xsje3, xstaxje3
// ("xs"/"xt": gl_sl, gl_zje, gl_lr, gl_zcb, gl_je, gl_taxje), xscb2 (gl_je −
// gl_lr) and lrl (xslr × 100 / xsje3 when xsje3 > 0, else 0). Months without
// movements have null purchase and sales sums.
Statement MonthlyStockStatement(const QString& fromMonth, const QString& toMonth, const QString& warehouse);

// Per ledger day of the period in the operator's warehouses, days
// ascending: rq, cgsl, cgje (gl_je), cgtaxje, cgzje (gl_zje), xssl, xsje
// (gl_je), xstaxje, xszje (gl_zje), xscb (xsje − xslr), xslr, lrl.
Statement DailyAnalysisStatement(const Period& period);

// The business-analysis sheet of a period and a warehouse ("-1": every
// one the operator sees); read at one moment.
struct BusinessSheet {
    double cgds = 0, cgsl = 0, cgje = 0, cgthds = 0, cgthsl = 0, cgthje = 0;
    double xsds = 0, xssl = 0, xsje = 0, xsthds = 0, xsthsl = 0, xsthje = 0;
    double djzs = 0, dczl = 0, drzl = 0;  // transfers: documents, out of and into the warehouse
    double bsds = 0, bssl = 0, bsje = 0, byds = 0, bysl = 0, byje = 0;
    double kczl = 0, kczj = 0;            // stock now, whatever the period
    double ghsds = 0, yfghs = 0, sfghs = 0, khds = 0, yskh = 0, sskh = 0;
    // The ledger's sales of goods (a receipt's rounding-off left out, as the
    // goods sales statistics leave it): cost, profit, margin over the total (%).
    double xscb = 0, xslr = 0, xsmll = 0;
};
BusinessSheet BuildBusinessSheet(const Period& period, const QString& warehouse);

}  // namespace reports
