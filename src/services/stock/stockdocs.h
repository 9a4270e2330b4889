// The headless side of the transfer, loss and overflow forms: their pending
// lists, the deletion of a pending document, the loss and overflow goods
// summary, and the values a quick add or a barcode stages for a goods item.
#pragma once

#include "services/documents/docentry.h"
#include "services/core/outcome.h"
#include "services/stock/stockcommon.h"

namespace stock {

// ------------------------------------------------------------ pending lists
// Unaudited transfers, with the warehouses and the handler outer-joined so a
// document whose warehouse or handler row is gone is listed with an empty
// name. When warehouses are scoped, the operator's out- or in-warehouse
// only. A search text must be contained in the number, the note, either
// warehouse's code, quick code or name. Columns: id, gl_djh, ck_out, ck_in,
// dcck, drck, db_dbrq, u_name, a_name, db_note; by number.
Statement PendingTransfersStatement(const QString& search);
// Unaudited losses and overflows together, outer-joined the same way; the
// search in the number or the note. Columns: id, gl_djh, rq, kind ("商品报损"
// / "商品报溢"), ck_sn, ck_name, u_name, a_name, note; by number.
Statement PendingLossesStatement(const QString& search);

// Deletes a pending transfer, loss, overflow, split or bundle (by the
// number's prefix) with its lines, in one write transaction: the entry right
// of the kind is needed (kcgl 1 for transfers, kcgl 3 for losses and
// overflows, kcgl 5 for splits and bundles); an
// audited document (or one audited meanwhile) is not deleted.
[[nodiscard]] Outcome DeletePendingStockDocument(const QString& docNo);

// ------------------------------------------------------------ goods summary
struct LossSummaryFilter {
    QString kind = QStringLiteral("BS");  // "BS" or "BY"
    QString from, to;                     // "yyyy-MM-dd"
    QString warehouse = QStringLiteral("-1");
    QString handler;                      // "" or "-1": any
    QString search;                       // in the number or the line note
    bool stocktakeOnly = false;           // losses: only the notes "盘点库存报损"
};
// Per goods, the quantities of the matching audited documents: g_sn, g_name,
// dw_name, gg_name, color_name, g_sccs, g_bz, sl; by goods code. A loss whose
// note is empty (NULL) is not a stocktake loss.
Statement LossSummaryStatement(const LossSummaryFilter& f);

// ------------------------------------------------------------ quick add
// The values a quick add (or a barcode) stages for one goods item of a
// transfer ("DB"), loss ("BS") or overflow ("BY") in `warehouse` (a
// transfer's out-warehouse) on `date`: quantity 1, the base unit and the
// goods' barcode, the batch with stock whose expiry text comes first (its
// own expiry and production date; empty fields when the goods has no batch
// with stock, never invented dates), and for a transfer the price as the
// line editor takes it by cs_dbdj (the cost price at the date, or the
// purchase price with "2") and the amount by the amount rule (quantity times
// the sale price with "1"). A loss's or overflow's price and amount stay 0
// for the line editor.
struct StagedLine {
    QString goods, unit, barcode, batch, expiry, production;
    double qty = 1, baseQty = 1, price = 0, salePrice = 0, amount = 0;
    double batchStock = 0;
};
// The amount rule of a transfer line: quantity times the transfer price, or
// times the sale price with cs_dbdj "1"; rounded to the amount decimals when
// amount rounding (cs_zjews) is on.
double TransferAmount(double qty, double price, double salePrice);
// Refused when the goods is unknown, or, for what takes stock (transfer,
// loss) with stock not allowed to go negative (cs_kc off), when no batch of
// the goods holds stock in the warehouse.
[[nodiscard]] Outcome QuickAddLine(const QString& kind, const QString& goods, const QString& warehouse,
                                   const QString& date, StagedLine* out);

// A barcode scanned into a transfer, loss or overflow: the goods and unit the
// code names (the goods' barcode, and with cs_fzdw an auxiliary unit's or an
// extra barcode), staged as a quick add of one such unit: its base quantity
// is the unit's factor, a transfer's price and sale price are the unit's
// (the cost price times the factor, or the unit's purchase price with
// cs_dbdj "2"). Refused for an unknown code, and for what takes stock with
// stock not allowed to go negative when the batch holds less than the unit.
// The refusal of a line of `baseQty` base units on the staged batch when the
// kind takes stock (transfer, loss), stock may not go negative (cs_kc off)
// and the batch holds less; "" when it may go.
QString BatchShortRefusal(const QString& kind, const StagedLine& l, double baseQty);
[[nodiscard]] Outcome BarcodeLine(const QString& kind, const QString& code, const QString& warehouse,
                                  const QString& date, StagedLine* out);

// ------------------------------------------------------------ entry
// Writes a staged line as a line of the kind's document under `no`, owned by
// the operator (inside the caller's write transaction): a transfer line with
// its unit, barcode, base quantity, prices and amount; a loss or overflow
// line with price and amount (quantity times price). Its id.
qint64 InsertStockLine(const QString& kind, const QString& no, const StagedLine& l);

// A scanned line put on the entry of a transfer, loss or overflow under
// *entryNo (settled for `date` first, *entryNo the settled number after):
// with `refuseDuplicate` a goods already on the entry is refused ("该商品已添加，
// 不能重复添加，..."); with cs_possk the operator's line of the same goods and
// barcode gets one unit more (its base quantity by the unit's factor, its
// amount by the amount rule); otherwise a new line. One write transaction.
ScanResult PutScannedStockLine(const QString& kind, QString* entryNo, const QString& date, const StagedLine& l,
                               bool refuseDuplicate);

// ------------------------------------------------------------ lines
// The values of one line of a transfer, loss or overflow as the line editor
// and the picker keep them. A loss's or overflow's staged line has no price
// yet: it takes the warehouse's cost price when it is copied.
struct StockLineValues {
    QString goods, unit, barcode, batch, expiry, production, note;
    double qty = 0, baseQty = 0, price = 0, salePrice = 0;
};
// A line by id from its store (the operator's staged rows of jxc_tempspxf2,
// the operator's entry lines, a pending document's lines); goods "" when
// there is none.
StockLineValues ReadStockLine(const QString& kind, LineStore store, qint64 id);
// Stages a line for the operator (id 0 adds one; otherwise that staged row
// is changed).
[[nodiscard]] Outcome StageStockLine(const QString& kind, const StockLineValues& v, qint64 stagedId = 0);
// The quick add of the picker: QuickAddLine's values staged.
[[nodiscard]] Outcome StageQuickAdd(const QString& kind, const QString& goods, const QString& warehouse,
                                    const QString& date);
// Changes a line of the entry (the operator's) or of a pending document (it
// becomes the operator's): quantity, base quantity, prices, unit, barcode,
// batch and note by the kind; the amount by the amount rule (a loss's or
// overflow's by its own price). Refused when the document is no longer
// pending or the line is gone.
[[nodiscard]] Outcome UpdateStockLine(const QString& kind, LineStore store, qint64 lineId, const StockLineValues& v);
// Copies the operator's staged rows, in picking order, into the document
// and clears them, in one write transaction: into the entry (*entryNo
// settled for `date`) or, with `headerId`, into that pending document. A
// loss or overflow line takes the cost price of its goods' stock row in
// `warehouse` at this moment; a staged goods without a stock row there gives
// no line.
[[nodiscard]] Outcome CopyStagedStockLines(const QString& kind, QString* entryNo, const QString& date,
                                           qint64 headerId, const QString& warehouse);
// The batches of a goods in a warehouse that hold stock, newest first:
// id, g_sn, g_name, t_ph, t_yxq, t_scrq, t_sl.
Statement BatchesWithStockStatement(const QString& goods, const QString& warehouse);

// The header of a transfer, loss or overflow being saved.
struct StockEntryHeader {
    QString proposedNo;
    QString date;         // "yyyy-MM-dd"
    QString warehouse;    // a transfer's out-warehouse
    QString inWarehouse;  // a transfer's in-warehouse
    QString handler;
    QString note;
};
struct StockEntrySave {
    Outcome outcome;
    QString number;
    qint64 id = 0;
    bool audited = false;
    QString notice;  // why a document meant to be audited at once stays pending
};
// Saves the entry: the number settled and the operator's lines moved to it,
// the header written unaudited, and the log line "增加未审核<kind>…，共n种商品",
// in one write transaction. With `auditNow` the saved document is then
// audited (CheckAuditAllowed first; the audit writes its own log line); a
// refusal of that audit leaves the document saved and pending, and says why
// in `notice`. Refused with nothing written: no lines, a transfer into its
// own warehouse.
StockEntrySave SaveStockEntry(const QString& kind, const StockEntryHeader& h, bool auditNow);

}  // namespace stock
