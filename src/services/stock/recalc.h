// The repair of the stock ledger: every goods item (or one) re-walked from a
// date with the posting engine's own walk (RebuildStockLedger), after the
// opening rows of earlier carry-forwards and synchronisations are removed and
// duplicate stock rows are merged; then the goods' total stock and the stock
// rows' sold quantities are set from what the tables hold.
#pragma once

#include "services/stock/stockcommon.h"

namespace stock {

struct RecalcOptions {
    QString fromDate;                              // "yyyy-MM-dd"
    QString warehouse = QStringLiteral("-1");      // one warehouse, or "-1" for all the operator may see
    QString goods;                                 // one goods item, or "" for every goods item
};

struct RecalcFigures {
    int pairsWalked = 0;         // goods/warehouse ledgers re-walked
    qint64 rowsWalked = 0;
    qint64 rowsRewritten = 0;    // ledger rows whose running figures changed
    int openingRowsDeleted = 0;  // "期初结转" / "库存同步" opening rows removed
    int duplicatesMerged = 0;    // surplus stock rows merged into the first
    int stockCostsChanged = 0;   // kc_cbj changed
    int goodsStockChanged = 0;   // g_kc changed
    int soldQtyChanged = 0;      // kc_xssl changed
    RecalcFigures& operator+=(const RecalcFigures& o);
};

struct RecalcSummary : RunEnd {
    RecalcFigures figures;
};

// The ledger partner names of the opening rows the repair removes first.
const QStringList& RemovedOpeningPartners();

// Runs the repair. Every goods item is done in a savepoint of its own inside
// short write transactions (see RunPerGoods): its stray opening rows in the
// chosen warehouses are deleted, its duplicate stock rows there merged (the
// first row by id keeps the summed quantities), every warehouse of the choice
// that holds a stock row of it (or lost an opening row) re-walked from the
// date (from the deleted row's date when that is earlier), then its g_kc and
// the kc_xssl of its stock rows in every warehouse set from the tables.
// Goods items outside the warehouse choice still get g_kc and kc_xssl, as
// every goods item does when no single goods item is chosen. The goods item
// "00000000" is never walked.
RecalcSummary RecalculateStockLedgers(const RecalcOptions& options, const RunControl& control = {});

}  // namespace stock
