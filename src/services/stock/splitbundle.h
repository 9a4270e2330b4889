// The headless side of the split (CF) and bundle (KB) window: the lines of
// the document being entered and of pending documents, the proposals of the
// line editors and pickers, the preview, the save, the lists. None opens a
// dialog; what may say no answers an Outcome whose text is the system's
// message. The audits are posting's AuditSplit / AuditBundle, the un-audits
// UnauditSplit / UnauditBundle.
//
// A split takes a quantity of one goods (its "goods split") out of one batch
// of one warehouse and brings its products (the lines) into their own
// warehouses; a bundle takes its parts (the lines) out of their own
// warehouses and batches and brings one goods (the bundle product) in. While
// a document is entered its lines are rows of its lines table under the
// entry's number and the operator's name; every write of them settles the
// number first (SettleDocNo), so the caller gets the number back.
#pragma once

#include "services/documents/docentry.h"
#include "services/documents/docsave.h"
#include "services/core/outcome.h"
#include "services/stock/stockcommon.h"

namespace stock {

// The two kinds' own names; CF for any code but "KB".
struct SplitBundleKind {
    const char* code;    // "CF" / "KB"
    const char* header;  // jxc_cfd / jxc_kbd
    const char* lines;   // jxc_cfsp / jxc_kbsp
    const char* p;       // column prefix "cf_" / "kb_"
    const char* date;    // cf_cfrq / kb_kbrq
    const char* word;    // "拆分" / "捆绑"
};
const SplitBundleKind& SplitBundleKindOf(const QString& code);

// ------------------------------------------------------------ one line
struct SplitBundleLine {
    qint64 id = 0;
    QString goods, warehouse;
    double price = 0, qty = 0, amount = 0;
    QString batch, expiry, production;
    double batchStock = 0;  // what the batch shown holds (当前库存 of a proposal)
};
// The line total: quantity x unit cost, rounded to the amount decimals only
// when amount rounding (cs_zjews) is on.
double SplitBundleAmount(double qty, double price);
// What the batch (goods, warehouse, expiry, batch number, production date)
// holds; 0 when there is none.
double BatchStockOf(const QString& goods, const QString& warehouse, const QString& expiry, const QString& batch,
                    const QString& production);

// A new product line of a split in `warehouse`: the cost at the split date
// (GetCostPriceAt), the quantity the split quantity yields (factor x split
// quantity; a factor of 0 gives 0, which the save refuses). With `batch` the
// warehouse's newest batch of the goods whatever its stock (the editor's
// proposal), else none: expiry "0000-00", production date `today` (the
// picker's quick add).
SplitBundleLine ProposeSplitLine(const QString& goods, const QString& warehouse, const QString& date, double factor,
                                 double splitQty, bool batch, const QString& today);
// A new part of a bundle from `warehouse`: quantity 1 at the cost at the
// bundle date. `earliestExpiry` (the picker's quick add): the batch with stock
// whose expiry text comes first; refused "被捆绑商品的数量不不足，不能添加！" when
// the warehouse holds less than 1 of the goods or that batch does. Otherwise
// (the editor) the newest batch with stock, or none.
Outcome ProposeBundlePart(const QString& goods, const QString& warehouse, const QString& date, bool earliestExpiry,
                          SplitBundleLine* out);
// The editors' checks of a line: a quantity not above 0 ("数量不能为0或负数！"),
// and for a bundle's part a quantity above what its chosen batch holds
// ("被捆绑商品的数量不能大于库存数量！"). "" when the line may be written.
QString LineRefusal(const QString& kind, const SplitBundleLine& l);

// ------------------------------------------------------------ lines of a document
// Where a line is written: the entry (the operator's lines under *entryNo,
// settled first for `date`), a pending document (header `headerId`), or the
// picker's staging rows (jxc_tempspxf of the operator, ghs_sn holding the
// line's warehouse). l.id 0 inserts, otherwise updates that row. The
// line's amount is computed here. *id gets the row's id.
Outcome StoreSplitBundleLine(const QString& kind, LineStore store, const SplitBundleLine& l, QString* entryNo,
                             const QString& date, qint64 headerId, qint64* id = nullptr);
// A line by id from its store (id 0 when there is none).
SplitBundleLine ReadSplitBundleLine(const QString& kind, LineStore store, qint64 id);
// Copies the operator's staging rows, in picking order, into the entry
// (*entryNo settled for `date`) or the pending document `headerId`, and
// clears the staging rows; a bundle's pending header takes its cost again.
Outcome CopyStagedSplitBundleLines(const QString& kind, QString* entryNo, const QString& date, qint64 headerId);
// Deletes a line. A pending document losing its last line goes with it
// (*documentGone); a pending bundle's cost follows its parts.
Outcome DeleteSplitBundleLine(const QString& kind, LineStore store, qint64 lineId, qint64 headerId,
                              bool* documentGone = nullptr);
// The split quantity changed: every line of the entry gets factor x split
// quantity and its amount (number settled first).
Outcome FollowSplitQuantity(QString* entryNo, const QString& date, double factor, double splitQty);
// A bundle's product cost from its parts: the parts' total over the
// quantity made (a quantity not above 0 counts as 1). Entry: the operator's
// lines of `no`; pending: the header's lines.
double BundleCostOf(const QString& no, double qty, bool entry);
double BundlePartsTotal(const QString& no, bool entry);
// A pending bundle's kb_cbj set again from its parts.
Outcome UpdatePendingBundleCost(qint64 headerId);
// The entry's date changed: a fresh number of the new date (over header and
// lines) and the operator's lines moved to it.
Outcome RedateSplitBundleEntry(const QString& kind, const QString& oldNo, const QString& newDate, QString* newNo);
// The entry's lines are dropped (a new entry starts, or the window closes).
Outcome DiscardSplitBundleEntry(const QString& kind, const QString& no);

// ------------------------------------------------------------ saving
struct SplitBundleEntry {
    QString kind;        // "CF" or "KB"
    QString proposedNo;  // the number the entry shows
    QString date;        // "yyyy-MM-dd"
    QString warehouse;   // split: the goods split leaves it; bundle: the product enters it
    QString goods;       // goods split / bundle product
    double qty = 0;      // quantity split / made
    QString handler, note;
    // Split: the batch chosen in the picker; bundle: the batch the product gets.
    QString batch, expiry, production;
};
// The checks of "下一步" and of the save, reading only, in the order the user
// meets them: no warehouse ("请添加仓库信息！"), no goods chosen or goods not
// there, a split goods whose split factor g_clxs is not above 0, a quantity
// not above 0, no lines, a line of the goods itself, a line without a
// positive quantity or without a warehouse; a split above what the chosen
// batch or the warehouse holds ("拆分数量不允许大于库存数量！"), a bundle's part
// above what its batch holds. Done when the entry may be saved.
Outcome CheckSplitBundleEntry(const SplitBundleEntry& e);
// The preview of "下一步": the operator's rows of jxc_cfsptmp, the goods split
// or made first, then each line, with stock now and after.
Outcome BuildSplitBundlePreview(const SplitBundleEntry& e);
Statement SplitBundlePreviewStatement();
// Saves the entry in one write transaction: a handler is needed
// ("请选择经办人！"), the checks above again, the number settled (the lines
// moving to it), the header written unaudited: a split's cost is its
// warehouse's stock cost kc_cbj, a bundle's is its parts' total over the
// quantity made. With `logUnaudited` (no audit at save) the log line
// "增加未审核拆分单<no>，共<n>种商品". The saved header's id and number in *saved.
Outcome SaveSplitBundle(const SplitBundleEntry& e, bool logUnaudited, SavedDocument* saved);
// The audit of a saved split or bundle by its header's id.
Outcome AuditSplitBundle(const QString& kind, qint64 headerId);

// ------------------------------------------------------------ lists
// The goods a split may take, one row per batch of the warehouse: goods not
// disabled, with a split factor above 0 and not yet a line of the entry
// `entryNo`; the search contained in the name, quick code or code. Columns:
// g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sccs, g_clxs, g_bzq,
// ck_sn, kc_cbj, kc_sl (warehouse stock), t_yxq, t_ph, t_scrq, kc (batch
// stock); by goods code.
Statement SplitCandidatesStatement(const QString& warehouse, const QString& entryNo, const QString& search);
// The goods a bundle may make: the same over every warehouse, without the
// split factor, leaving out the parts of the entry.
Statement BundleCandidatesStatement(const QString& entryNo, const QString& search);
// The goods of the pickers: a split's products (every goods, with kc_sl its
// total stock g_kc, most purchased first) or a bundle's parts (goods with a
// stock row in `warehouse`, kc_sl and kc_cbj of that row, by code); leaving
// out "00000000", disabled goods and `exclude`; in the class `classCode`
// and its subclasses (gc_sn begins with it) when given; the search contained
// in name, quick code, code, barcode, pack size
// or short name.
Statement PickerGoodsStatement(const QString& kind, const QString& warehouse, const QString& exclude,
                               const QString& classCode, const QString& search);
// The operator's staging rows with goods and warehouse names, newest first.
Statement StagedSplitBundleStatement();
// A document's lines with goods and warehouse names, in line order: the
// entry's (the operator's lines of `no`) or a saved document's.
Statement SplitBundleLinesStatement(const QString& kind, const QString& no, bool entry);
// The pending (audited = false) or audited documents with goods, warehouse
// and handler names (outer-joined) and zje = cost x quantity; the warehouse
// scope of the operator; the search contained in the goods' name, quick
// code, code or pack size; audited ones within [from, to] and, when not "" or
// "-1", of that warehouse and handler. Pending by number, audited by number
// descending.
struct SplitBundleListFilter {
    QString kind;
    bool audited = false;
    QString search, from, to, warehouse, handler;
};
Statement SplitBundleListStatement(const SplitBundleListFilter& f);
// The pending document re-dated: its header and lines under the number for
// the new date (drawn over the lines and headers), in one write transaction.
Outcome RedatePendingSplitBundle(const QString& kind, qint64 headerId, const QString& newDate, QString* newNo);

}  // namespace stock
