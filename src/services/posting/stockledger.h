// The stock ledger jxc_goodslist and the figures derived from it: the running
// quantity, value and moving-average cost of every row, the current cost of
// the stock rows, the batch quantities of jxc_tkc, the month totals of
// jxc_kcjs, the cost-price look-ups and the checks document forms run before
// they audit.
//
// None of these routines opens a transaction of its own: they are the steps
// of the audit and un-audit routines (posting.h, unaudit.h), which run each
// document in one. Database errors are thrown as db::Error.
#pragma once

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <string>
#include <string_view>

struct StockChange;  // posting_sql.h
namespace db {
class SqlConnection;
}

// What is stored is rounded by this: half away from zero to `decimals`
// places after adding 0.000000001 (numbers::roundStored).
double RoundToDecimals(double x, int decimals);

// A batch number as every writer stores it and every look-up compares it:
// trimmed, then SanitizeInput (reserved characters in their full-width
// forms). Idempotent.
QString NormalizeBatchNo(const QString& text);

// ------------------------------------------------------------- movement kinds
// gl_sl of a "change" kind is the change of stock (+ in, - out); of an "issue"
// kind the quantity issued (+ out, - back in). Other kinds move nothing.
bool IsChangeKind(const QString& kind);
bool IsIssueKind(const QString& kind);
// The same kinds as SQL lists of literals ("'cj', 'ct', ..."), for
// statements that count ledger rows by what they did to the stock.
QString ChangeKindsSql();
QString IssueKindsSql();
// Whether a row of this kind and signed quantity recomputes the average.
bool IsRecostingRow(const QString& kind, double qty);
// Whether a walk started from a row of this kind ends by storing the final
// average as the stock row's kc_cbj (unless the fixed-cost setting is on).
bool KindUpdatesStockCost(const QString& kind);

// ------------------------------------------------------------ the ledger walk
// Re-walks the ledger of the start row's goods and warehouse from the start
// row's date on, rewriting gl_sqsl, gl_sqje, gl_kc, gl_pjjj and gl_kczje of
// every walked row, then (unless cs_cs009 is on) kc_cbj of the stock row when
// the start row is of a cost-moving kind or the walk passed a row that
// recomputed the average (a movement dated before a receipt changes the
// receipt's average, whatever the movement's own kind). Mode "1" leaves the start row out of the
// walk (it is about to be deleted); any other mode walks it. A start row that
// does not exist changes nothing. Reads only the rows of that goods and
// warehouse through the (g_sn, ck_sn, gl_kdrq) index.
void RecalcStockLedger(const QString& rowId, const QString& mode);
void RecalcStockLedger(qint64 rowId, bool excludeRow);
// The walk from a row just written whose goods, warehouse, date and kind the
// caller holds (mode other than "1").
void RecalcStockLedger(qint64 rowId, const QString& goods, const QString& warehouse, const QString& date,
                       const QString& kind);

// The walks of many goods items and warehouses from one date, each as the
// walk from a row of `kind` dated that day (the overload above), read and
// written a few statements for all of them: their rows read together, the
// changed figures written together, then kc_cbj of each stock row whose
// walk sets it. A pair named twice is walked once. Returns the stock rows
// whose kc_cbj the walks set, each with the cost set. The ledger rows of
// `leftOut` are walked as if they were gone; without `writeCosts` the costs
// are only given back, for the caller to write (having noted the rows).
QHash<QPair<QString, QString>, double> RecalcStockLedgers(const QVector<QPair<QString, QString>>& goodsAndWarehouses,
                                                          const QString& date, const QString& kind,
                                                          const QSet<qint64>& leftOut = {}, bool writeCosts = true);

// The walk itself for one goods item in one warehouse from a date: opening
// figures from the latest row dated before `fromDate`, every row dated on or
// after it rewritten. `excludeRowId` (> 0) is left out. With
// `valueFromPriceTimesQty` the value an incoming row brings into the average
// is gl_sl x gl_dj instead of gl_je (the repair tool's reading). Returns the
// final average (the opening average when no row was walked).
struct LedgerWalkResult {
    double average = 0;
    double quantity = 0;
    double value = 0;
    int rowsWalked = 0;
    int rowsWritten = 0;
    bool recosted = false;  // some walked row recomputed the average
};
LedgerWalkResult WalkStockLedger(const QString& goods, const QString& warehouse, const QString& fromDate,
                                 qint64 excludeRowId = 0, bool valueFromPriceTimesQty = false);

// The same walks planned before a posting adds its rows, nothing written:
// the rows the ledger holds from `date` on are read, and the new rows (all
// dated `date`, taking ids above every row held) walked after those held of
// that very day, in the order given. Gives each new row's figures, the held
// rows whose figures change, and per goods item and warehouse its walk and
// whether it sets kc_cbj (RecalcStockLedger's rule for a row of its kind).
struct LedgerFigures {
    double sqsl = 0, sqje = 0, pjjj = 0, kc = 0, kczje = 0;
};
struct NewLedgerRow {
    QString goods, warehouse, kind;
    double qty = 0, amount = 0, price = 0;  // gl_sl, gl_je, gl_dj
};
struct PlannedWalk {
    LedgerWalkResult walk;
    bool setsCost = false;
};
struct StockLedgerPlan {
    QVector<LedgerFigures> newRows;
    QVector<QPair<qint64, LedgerFigures>> heldRows;
    QHash<QPair<QString, QString>, PlannedWalk> walks;
};
StockLedgerPlan PlanStockLedgerWalks(const QVector<NewLedgerRow>& rows, const QString& date);
// Writes the figures of held rows (by id), one kept statement stepped a row.
void WriteLedgerFigures(const QVector<QPair<qint64, LedgerFigures>>& rows);

// The repair tool's re-walk of one goods item in one warehouse from a date:
// the walk with gl_sl x gl_dj as incoming value, then, unless cs_cs009 is on,
// kc_cbj of the stock row := final average and the goods' g_pjjj := its
// average over all warehouses (left alone when their book quantity totals 0).
LedgerWalkResult RebuildStockLedger(const QString& goods, const QString& warehouse, const QString& fromDate);

// Average cost of a goods item over all warehouses: |sum(kc_cbj x kc_zsl) /
// sum(kc_zsl)| rounded to the price decimals, or -1 when sum(kc_zsl) is 0.
double GoodsAverageCost(const QString& goods);

// ---------------------------------------------------------------- batch stock
// Moves t_sl of the batch rows with that goods, warehouse, expiry, batch
// number and production date (an empty value is a value); inserts a row with
// +qty (Increase) or -qty (Decrease) when there is none. A quantity of exactly
// 0 (text "0") does nothing. A negative quantity moves the other way.
void IncreaseBatchStock(const QString& goods, const QString& warehouse, double qty, const QString& expiry,
                        const QString& batchNo, const QString& prodDate);
void DecreaseBatchStock(const QString& goods, const QString& warehouse, double qty, const QString& expiry,
                        const QString& batchNo, const QString& prodDate);
void IncreaseBatchStock(const QString& goods, const QString& warehouse, const QString& qty, const QString& expiry,
                        const QString& batchNo, const QString& prodDate);
void DecreaseBatchStock(const QString& goods, const QString& warehouse, const QString& qty, const QString& expiry,
                        const QString& batchNo, const QString& prodDate);
// t_sl of the batch row as text; "0" when there is none.
QString GetBatchStockQty(const QString& batchNo, const QString& expiry, const QString& prodDate,
                         const QString& goods, const QString& warehouse);
// Whether the warehouse holds a batch row of the goods with exactly that
// batch number (normalised), expiry and production date, whatever its stock.
bool BatchExists(const QString& batchNo, const QString& expiry, const QString& prodDate, const QString& goods,
                 const QString& warehouse);
// The goods' batch with stock (t_sl > 0) in the warehouse that expires first
// (the first by expiry, then by record); false when none has stock.
struct StockBatch {
    QString batchNo;
    QString expiry;
    QString production;
    double qty = 0;
};
bool EarliestStockBatch(const QString& goods, const QString& warehouse, StockBatch* batch);

// ---------------------------------------------------------------- stock at a day
// The stock rows as they stood at the end of `day` ("yyyy-MM-dd"): every
// stock row (alias k) of a goods item (alias g, not "00000000"), whatever
// its in-use mark, whose goods has ledger rows in that warehouse up to the
// end of the day, joined to the latest of them (alias l: latest date, then
// highest id), whose gl_kc, gl_pjjj and gl_kczje are that day's figures.
// `from` is the from-clause (its value bound in `params`), `where` the
// conditions without values. The stock query at a day lists these rows (of
// goods in use) and the balance sheet and the month statistics sum them
// (StockTotalsAtDays), so all give one figure.
struct StockAtDayRows {
    QString from;
    QString where;
    QVariantList params;
};
StockAtDayRows StockRowsAtDay(const QString& day);
// The stock at the end of each of `days` ("yyyy-MM-dd", ascending): the
// sums of gl_kc (quantity) and gl_kczje (value) of the rows StockRowsAtDay
// gives, whatever the goods' in-use mark; 0 before any movement.
// `warehouses` is a condition on k.ck_sn with its values in `params` (""
// for every warehouse). One snapshot throughout, read in `parts` side by
// side on helper connections (0: one part per kStockLedgerRowsPerPart
// ledger ids, at most kStockLedgerParts; fewer when the helpers cannot be
// given): the latest ledger row of each stock row's goods and warehouse
// within each day walked along the ledger's goods index beside the stock
// rows, then those rows' figures read along the table (one day alone: each
// stock row's latest row looked up by its goods and warehouse). `beside`, when
// given, reads on a further helper in the same snapshot meanwhile (on the
// connection itself, after the stock, when no helper is left for it).
struct StockTotal {
    double quantity = 0;
    double value = 0;
};
constexpr int kStockLedgerParts = 4;
constexpr int kStockLedgerRowsPerPart = 250000;
QVector<StockTotal> StockTotalsAtDays(const QStringList& days, const QString& warehouses = {},
                                       const QVariantList& params = {}, int parts = 0,
                                       const std::function<void(db::SqlConnection&)>& beside = {});
// The stock value at the end of `day` over every warehouse.
double StockValueAtDay(const QString& day);
// Appends the key a goods item and warehouse are matched and ordered by as
// the database compares their codes (NOCASE: ASCII letters folded): both
// codes folded, joined by a NUL, so keys compare byte by byte as the
// database orders the codes.
void AppendFoldedPairKey(std::string& key, std::string_view goods, std::string_view warehouse);

// --------------------------------------------------------------- month totals
// Gives every warehouse its "00000000" stock row and its jxc_kcjs row of the
// month; when some month row was missing, rewrites js_sl / js_zje of every
// warehouse from its stock rows and returns true.
bool RefreshDailyStockTotals(const QString& month);
// Rewrites js_sl / js_zje of the warehouse's existing row of the month.
void RefreshWarehouseDailyStock(const QString& warehouse, const QString& month);

// Month totals by difference: a posting notes each stock row before it first
// changes it and moves the month row by what the noted rows changed by
// (NoteStockRow, TakeStockRowChange: posting_sql.h).
// The warehouse's newest month of jxc_kcjs ("" when it has none).
QString NewestMonthOf(const QString& warehouse);
// Moves the warehouse's row of the month (js_sl, js_zje) by the change.
void MoveMonthTotals(const QString& warehouse, const QString& month, const StockChange& change);
// For what changes stock rows outside a posting (the repair tools):
// rewrites each noted warehouse's newest month row from its stock rows and
// forgets the notes, so that row follows the stock again, whatever moved
// the stock rows before.
void SettleNotedMonthTotals();

// ----------------------------------------------------------------- cost prices
double GetCostPrice(const QString& goods, const QString& warehouse);
double GetCostPriceAt(const QString& goods, const QString& warehouse, const QString& date);
double GetCostPriceBefore(const QString& goods, const QString& warehouse, const QString& date,
                          const QString& rowId);

// ---------------------------------------------------------------------- checks
// For document kinds "CJ", "CT", "XS", "XT", "DB", "JH", "RK", "BS", "CF" (the
// goods a split takes, from its header), "KB" (a bundle's parts, each line
// from its own warehouse, `warehouse` not used): sums the document's
// lines per goods and batch (goods "00000000" left out) and names the first
// goods, by code, whose sum exceeds the quantity the batch really holds in
// the warehouse (a missing batch holds 0). The message ends with a question
// when cs_kc is on, with a refusal otherwise. "" when every batch suffices or
// for any other kind.
QString CheckBatchStock(const QString& docNo, const QString& warehouse, const QString& kind);
// Sums the sale's lines per goods in base units and names the first goods
// whose per-sale limit g_xzsl (> 0) is below the sum; "" when none.
QString CheckMaxSaleQty(const QString& docNo);
