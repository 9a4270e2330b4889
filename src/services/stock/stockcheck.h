// Disagreements between the stock rows (jxc_kcsp), the batch rows (jxc_tkc)
// and the stock ledger (jxc_goodslist): the check list, the synchronisation
// that settles them one of six ways, the correction of one batch row, and
// the removal of empty batch rows.
#pragma once

#include "services/stock/stockcommon.h"

namespace stock {

struct CheckFilter {
    QString warehouse = QStringLiteral("-1");  // "-1": every warehouse the operator may see
    QString keyword;                           // already sanitised; "" for none
};

// Whether the book quantity kc_zsl is the one compared (goods-receipt or
// goods-issue steps on: cs_sprk or cs_spck), else the physical kc_sl.
bool CompareBookStock();

// The stock rows whose quantity differs from the balance of their latest
// ledger row (latest date, then highest id): g_sn, g_name, g_jm, dw_name,
// g_pjjj, kc_sl, kc_zsl, ck_sn, ck_name (of the ledger row), gl_kc,
// gl_kczje, gg_name, color_name, in goods code order. Stock rows without any
// ledger row are not listed. The keyword is looked for in the ledger row's
// goods code, name, short code, pack size, approval number and
// warehouse name.
Statement StockCheckStatement(const CheckFilter& filter);

// The ways of the synchronisation under the current settings, in order
// (way 1 first): two without goods-receipt/issue steps, four with them.
QStringList SyncWays();

struct SyncFigures {
    int rowsSynchronised = 0;   // stock rows set
    int ledgerRowsWritten = 0;  // synchronisation rows ("同步") added to the ledger
    int batchesFixed = 0;       // goods/warehouse pairs whose batches were reset
    int goodsStockChanged = 0;  // g_kc changed
    SyncFigures& operator+=(const SyncFigures& o);
};
struct SyncSummary : RunEnd {
    SyncFigures figures;
};

// Settles every row of the check list by `way` (1-based, as SyncWays lists
// them). Each goods item is checked again inside its own transaction, from
// the figures the tables hold then: a row that another operator has put
// right meanwhile is left alone. A synchronisation row is dated today, costed
// at GetCostPriceAt today; ledger rows dated after today are walked after it.
SyncSummary SynchroniseStock(int way, const CheckFilter& filter, const RunControl& control = {});

// When the batch rows of the goods item in the warehouse do not already sum
// to `qty`, every one of them gets 0 and the one with the latest expiry gets
// `qty` (nothing without batch rows). True when it changed something.
bool FixBatches(const QString& goods, const QString& warehouse, double qty);

// One batch row corrected: quantity, batch number, expiry ("" for none) and
// production date; the warehouse's stock row then holds the sum of the
// goods' batches there, the goods its total stock, and the log a line
// "单品核对…". One transaction. "" when done, else why not.
struct BatchCorrection {
    qint64 batchId = 0;
    double qty = 0;
    QString batchNo;
    QString expiry;
    QString prodDate;  // "yyyy-MM-dd"
};
QString CorrectBatch(const BatchCorrection& c);

// Deletes the empty batch rows (t_sl 0) of the warehouses the operator may
// see ("-1") or of one of them. Needs the stock-check right (kcgl 17).
struct DeleteResult {
    int deleted = 0;
    QString refusal;
};
DeleteResult DeleteEmptyBatches(const QString& warehouse);

}  // namespace stock
