// Costs of stock set by hand and re-priced: the average cost of a goods item
// in one or all warehouses, the cost of one stock row, and the re-pricing of
// outbound ledger rows with the average valid at each of them.
#pragma once

#include "services/stock/stockcommon.h"

namespace stock {

// A cost set by hand takes effect on the day it is set: each warehouse
// concerned that holds stock gets a ledger row of its own dated today (kind
// "pd" without number or quantity, ghs_name "修改均价", the change of value
// as its amount), and the walk from it gives the stock that average; every
// earlier day keeps its ledger figures, so whatever reads a past day (the
// stock at a day, the month's stock, the balance sheet) is unchanged. The
// month totals move in today's month.

// The moving average of a goods item in one warehouse (or "-1": every stock
// row of it) set to `cost`: the stock rows' kc_cbj, the ledger from today on
// (above), the goods' g_pjjj and g_cbj (for one warehouse: the average over
// all its stock rows, left alone when that is 0). A negative cost is
// refused. One transaction with a log line. "" when done, else why not.
QString SetAverageCost(const QString& goods, const QString& warehouse, double cost);

// The cost of one stock row (jxc_kcsp id) set to `cost`: its kc_cbj, the
// ledger of its goods and warehouse from today on (above), and the goods'
// g_pjjj and g_cbj from the average over all its stock rows (left alone
// when that is 0). A negative cost is refused. One transaction with a log
// line. "" when done, else why not.
QString SetStockRowCost(qint64 stockRowId, double cost);

// The kinds the re-pricing touches: stock-valued loss, overflow, borrowing,
// borrow return and gift exchange rows, and the cost of sales and customer
// returns.
const QStringList& RepricedKinds();

struct RepriceOptions {
    QString fromDate;                          // "yyyy-MM-dd"
    QString warehouse = QStringLiteral("-1");  // "-1": every warehouse the operator may see
    bool sourceDocuments = false;              // also the prices of the documents' lines
};

struct RepriceFigures {
    int rowsRepriced = 0;        // ledger rows given a new price or cost
    int averagesFilled = 0;      // ledger rows whose empty average was filled
    int sourceLinesChanged = 0;  // document lines rewritten
    int expenseRowsChanged = 0;  // cost-difference rows of losses and overflows (jxc_yyfy)
    int monthTotalsChanged = 0;  // month totals (jxc_kcjs) of losses and overflows
    RepriceFigures& operator+=(const RepriceFigures& o);
};
struct RepriceSummary : RunEnd {
    RepriceFigures figures;
};

// Re-prices, goods item by goods item (see RunPerGoods), every ledger row of
// the kinds above dated on or after the date (goods "00000000" left out) with
// GetCostPriceBefore at that row. A loss or overflow row whose amount changes
// moves its document's cost-difference row in jxc_yyfy (added when the
// document had none) and js_zje of its month and warehouse by the same
// difference. Needs the average-cost right (kcgl 18).
RepriceSummary RepriceOutboundCosts(const RepriceOptions& options, const RunControl& control = {});

}  // namespace stock
