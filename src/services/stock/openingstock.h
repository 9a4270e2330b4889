// Opening stock: the batches, stock row and opening ledger row ("qc", empty
// gl_djh, dated 1 January five years back) of a goods item in a warehouse
// before it has any business there; the opening of a whole class at the
// goods' preset prices; the bulk removal of opening stock.
//
// Each call is one write transaction: it re-checks, inside it, that the
// goods item has no business in the warehouse, writes, keeps g_kc as the
// goods' stock over all warehouses and the warehouse's newest month total
// equal to its stock rows. Only opening ledger rows are ever rewritten.
#pragma once

#include "services/core/outcome.h"
#include "services/stock/stockcommon.h"

#include <QString>
#include <QStringList>

namespace stock {

// One batch as the entry dialog gives it.
struct OpeningBatch {
    QString goods;
    QString warehouse;
    QString prodDate;  // "yyyy-MM-dd"
    QString batchNo;   // trimmed and sanitised here
    QString expiry;    // "yyyy-MM" or "yyyy-MM-dd"; "" for none
    double qty = 0;
    double cost = 0;
};

// The ledger date of opening rows: 1 January of the year five before today's.
QString OpeningLedgerDate();

// Whether the goods item has business in the warehouse: for adding, a ledger
// row of another kind than opening; for changing, a ledger row with a
// document number.
bool HasBusinessForAdding(const QString& goods, const QString& warehouse);
bool HasBusinessForChanging(const QString& goods, const QString& warehouse);

// Adds a batch of opening stock. Refused when the goods item has business in
// the warehouse or the batch (production date, number, expiry) is there
// already. The first batch creates the stock row and the opening ledger row
// at the entered cost; later ones recompute them from all the batches.
Outcome AddOpeningBatch(const OpeningBatch& b);

// Changes batch `batchId` of opening stock; another batch of the same goods
// and warehouse with the entered production date, number and expiry is
// merged into it. Refused when the goods item has business there.
Outcome ChangeOpeningBatch(qint64 batchId, const OpeningBatch& b);

// Opens every goods item of the class (its gc_sn; "" for all
// goods) that has no stock row in the warehouse, each at its own preset
// purchase price, with one quantity and batch. All or nothing.
struct ClassOpening {
    QString warehouse;
    QString classCode;  // "" for every class
    double qty = 1;
    QString prodDate;
    QString batchNo;
    QString expiry;
};
struct ClassOpeningResult {
    Outcome outcome;
    int opened = 0;
};
ClassOpeningResult OpenClassStock(const ClassOpening& c);

// Removes the opening stock of the goods items (a code may repeat: one per
// selected batch row; each goods item is removed once) from the warehouse:
// stock row, batches and opening ledger rows, g_kc lowered by the stock row
// read before. A goods item with business (a receipt or retail sale for the
// warehouse, or a ledger row of another kind) is kept and named in
// `refused`. All in one transaction, one log line per goods item removed.
struct OpeningDeletion {
    Outcome outcome;
    int deleted = 0;
    QStringList refused;  // "商品编号：…  已发生过业务，单据号：… 不能删除！"
};
OpeningDeletion DeleteOpeningStock(const QString& warehouse, const QStringList& goods);

// The opening stock window's lists. The goods: every enabled goods item
// (g_sn, g_name, dw_name, gg_name, g_sccs, g_bzq, gc_sn) with `gsn` its code
// when it has a stock row in the warehouse, by code. The batches: one row
// per batch of the enabled goods with a stock row in the warehouse (goods
// and class fields, kc_sl, kc_cbj, the batch id, t_sl, t_dj, t_scrq, t_yxq,
// t_ph) with `ggsn` the code when the goods has business there (changing
// rule), by class code then batch id; `classCode` narrows to classes whose
// code contains it. Both narrowed by `text` contained in name, short name,
// code, barcode, short text or pack size.
Statement OpeningGoodsList(const QString& warehouse, const QString& text);
Statement OpeningBatchList(const QString& warehouse, const QString& text, const QString& classCode = {});

}  // namespace stock
