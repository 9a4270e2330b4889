// Stocktakes without windows: the lines while a stocktake is entered (picked
// batches staged in jxc_tempspxf under the operator's name, then copied into
// the document), the save, the audit check, the last audited stocktake and
// the un-audit of every other business document posted after it. The audit
// itself is posting's AuditStocktake.
#pragma once

#include "services/core/outcome.h"
#include "services/posting/posting.h"
#include "services/stock/stockcommon.h"

#include <QString>
#include <QStringList>

namespace stock {

// ------------------------------------------------------------ lines
// The value of a counted difference, (counted - book) x cost: rounded to the
// amount decimals cs_jews when amount rounding (cs_zjews) is on, exact
// otherwise.
double StocktakeDifferenceValue(double counted, double book, double cost);

// A batch of a warehouse as the picker and the line editor show it.
struct CountedBatch {
    QString goods, batch, expiry, production;
};

// The book quantity of a batch (the first row of the goods and batch number,
// with that expiry and production date when given) in the warehouse; 0 when
// there is none.
double BatchBookQuantity(const QString& warehouse, const CountedBatch& b);

// Stages a picked batch with its counted quantity under the operator's name
// (book quantity of the batch, the warehouse's cost kc_cbj, the value of the
// difference). Refused: a negative count ("数量不能为负数！"), the same batch
// staged already ("该商品已加入，不能重复加入！").
Outcome StagePickedBatch(const QString& warehouse, const CountedBatch& b, double counted);
// The same for a batch taken as it stands (counted = book quantity).
Outcome StageBatchAsBooked(const QString& warehouse, const CountedBatch& b);
// True when the operator has staged that batch already.
bool BatchStaged(const CountedBatch& b);
// A staged row counted again.
Outcome ChangeStagedCount(qint64 stagingId, double counted);

// Copies the operator's staged batches into the stocktake: the entry under
// *no (settled for `date` first; *no is the settled number afterwards) when
// `pendingId` is 0, else the pending stocktake with that header id. In one
// write transaction, all or nothing: each batch becomes its own line; a batch
// the document already counts is refused with "该商品已加入，不能重复加入！"
// and a batch of a goods counted at warehouse level (an imported line, no
// batch) is refused too, naming the goods. The staging rows are emptied.
Outcome CopyPickedBatches(QString* no, const QString& date, qint64 pendingId);

// The counted quantity of a line changed (the line editor on the entry or a
// pending line): its value of the difference follows; a pending line passes
// to the operator who changed it and its header's totals follow.
Outcome ChangeLineCount(qint64 lineId, double counted, bool pending);

// Deletes a line of the entry and every other line of its goods under the
// entry's number (the operator's).
Outcome DeleteEntryGoods(qint64 lineId);
// Deletes a line of a pending stocktake; the header goes with its last line
// (*documentGone), else its totals follow.
Outcome DeletePendingStocktakeLine(qint64 lineId, bool* documentGone = nullptr);
// The header's counted and book totals from its lines.
void UpdateStocktakeTotals(const QString& no);

// ------------------------------------------------------------ lists
// The batches the picker lists: those of the warehouse with a quantity other
// than 0, of goods not disabled (and not the pseudo-goods), with the goods'
// columns, by goods code; of one goods class when `classCode` is given.
Statement StocktakeBatchesStatement(const QString& warehouse, const QString& classCode = {});
// The operator's staged batches with their goods, newest first.
Statement StagedBatchesStatement();
// A staged row deleted (the operator's own).
Outcome DeleteStagedBatch(qint64 stagingId);

// The pending stocktakes (warehouse outer-joined, cysl the difference of the
// totals) whose number contains `key`, in the operator's warehouses when
// scoped, by number.
Statement PendingStocktakesStatement(const QString& key);
// Audited stocktakes with pd_rq from `from` to `to` (days, "yyyy-MM-dd").
// Documents: those whose number contains `key`, newest number first. Lines:
// those whose goods code, quick code or name contains `key`, with their
// header's date, auditor and warehouse, by number descending then line.
Statement AuditedStocktakesStatement(const QString& from, const QString& to, const QString& key);
Statement AuditedStocktakeLinesStatement(const QString& from, const QString& to, const QString& key);
// The lines of one stocktake with their goods and difference, newest first.
Statement StocktakeLinesStatement(const QString& no);
// A pending stocktake deleted with its lines (the entry right kcgl 2), log
// "删除库存盘点单：<no>". Refused once it is audited.
Outcome DeletePendingStocktake(const QString& no);

// ------------------------------------------------------------ save
// Why the stocktake of the number cannot be saved for that day and
// warehouse: a stocktake of the warehouse dated later (saved or pending), or
// business of one of its goods in the warehouse dated after the day. "" when
// it may.
QString StocktakeSaveRefusal(const QString& no, const QString& date, const QString& warehouse);

struct StocktakeHeader {
    QString proposedNo, date, warehouse, handler, note;
};
struct SavedStocktake {
    Outcome outcome;
    qint64 id = 0;
    QString number;
    bool audited = false;
    QString auditText;  // why a save meant to audit left it pending
};
// Saves the entry in one write transaction: the number settled, the
// refusals above (and "单据中没有业务发生，不能保存！" without lines), the
// header with the totals of its lines. With `audit` (cs_shdj) the document
// is then audited when the operator holds the audit right (kcgl 9); without
// it, or when the audit is refused, it stays pending and auditText says why.
// The log line "增加库存盘点单<no>，共<n>种商品" when it stays pending.
SavedStocktake SaveStocktake(const StocktakeHeader& h, bool audit);

// Why a stocktake cannot be audited (StocktakeAuditRefusal): posting.h,
// whose audit asks it.

// The audited stocktake with the latest date (then the highest id) over all
// warehouses; `number` empty when there is none.
struct LastStocktake {
    QString number;
    QString date;
};
LastStocktake LastAuditedStocktake();

// Takes back every document with ledger rows (other than stocktakes and
// opening stock) dated after `date`, in reverse posting order: the latest
// ledger date first, then the highest ledger id, so each un-audit finds the
// documents posted after it already taken back (a sale is taken back before
// the receipt whose goods it took). Each document is one call of the shared
// un-audit routine, atomic on its own. A document the routine would refuse,
// or that would need a question answered (a batch going short), is passed
// over with its reason; numbers of kinds without an un-audit are counted
// and passed over. Nothing is asked.
struct AfterStocktakeUnaudit {
    int total = 0;         // documents found after the date
    int done = 0;          // taken back
    QStringList passed;    // "number：reason" of each one not taken back
};
AfterStocktakeUnaudit UnauditAfterStocktake(const QString& date);

}  // namespace stock
