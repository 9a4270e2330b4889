// Entering a document whose lines live in its own lines table from the
// first line on, under a provisional number and the operator's name
// (a_name) and the program's key (a_inst, services/core/entryowner.h),
// before its header is saved. The document kit's forms call these
// routines; none opens a dialog.
//
// Every write of an entered document's lines settles its number first, in
// the same write transaction (SettleDocNo of services/documents/docsave.h): a number a
// saved header or another operator's lines hold gives way to a fresh one for
// the document's date and the operator's lines move along. The caller gets
// the settled number back and shows it. A saved (pending) document's lines
// are written under its own number, found by its header's id.
//
// Routines that may say no answer an Outcome (a refusal's text is the
// system's message); a database failure rolls everything back and is
// answered as a failure with its text, so the form can show it and keep
// the entry on screen.
#pragma once

#include "services/core/outcome.h"
#include "services/posting/posting.h"
#include "services/documents/purchaseline.h"

#include <QString>
#include <QVector>
#include <functional>

// The tables and columns of a kind that is entered this way.
struct EntryTables {
    const char* code;        // number prefix: "CJ", "CD", "CT"
    const char* header;      // jxc_jhd
    const char* lines;       // jxc_jhsp
    const char* number;      // number column of both: j_sn
    const char* date;        // header's date column: j_jhrq
    const char* status;      // j_status (0 pending, 1 audited)
    const char* prefix;      // line value columns: "jh_" (jh_dj, jh_sl, ...)
    const char* note;        // line note column: jh_bz (nullptr when the lines have none)
    bool received;           // lines keep a received quantity (jh_rksl)
    const char* due;         // header's amount due: j_yfje
    const char* paid;        // header's amount paid: j_sfje
    const char* settlement;  // header's settlement index: j_jsfs
    const char* party;       // header's party code: ghs_sn
    const char* contract;    // header's contract number (nullptr when none): ht_sn
    const char* name;        // kind's name in log lines: 采购进货单
    bool paidIsDue;          // a pending document's paid amount is its due (plans)
    // Lines carrying a quantity and no prices (goods receipts: rk_sl,
    // rk_zsl): the entry's and a pending document's total is the quantity of
    // its lines (in `due`), and the value routines of the price lines below
    // (ReadLine, EditLineField, StoreLine, CopyStagedLines, ScanBarcode)
    // are not for them.
    bool quantityOnly = false;
    // A stock document's lines (transfer, loss, overflow): quantity, price
    // and amount of the kind's own, not the purchase line record; the header
    // has no party, amounts or settlement (due, paid, settlement and party
    // are nullptr) and its pending totals are not stored. The value routines
    // of the price lines are not for them either.
    bool stockLines = false;
    // A sales kind (XS): its amounts follow the sales settings (a pending
    // document settled to receivables keeps its paid amount under cs_xsje),
    // the cost total `<prefix>zcb` of a line follows its quantity at the
    // line's cost `<prefix>cbj`, and an in-place discount below the lowest
    // one allowed (cs_zdzk) is put back to 1 with a notice.
    bool sales = false;
    // The lines' issued quantity (ls_cksl), equal to the quantity unless the
    // goods leave in a second step (cs_spck); nullptr when none.
    const char* issued = nullptr;
    // A customer return (XT): the header stores the amounts owed and paid
    // back negated, and a pending return's totals are the negated sum of
    // all its lines (a "00000000" line included).
    bool negatedTotals = false;
};
// CJ, CD, CT, CP, RK, the stock documents DB, BS, BY and PD, the sale XS
// the customer return XT, the sales order XD and the customer borrow JH;
// nullptr for any other code.
const EntryTables* EntryTablesOf(const QString& code);

// Where a line lives: the document being entered (the operator's lines of
// its number), a saved pending document, or the picker's staging rows
// (jxc_tempspxf2, ts_ columns, the operator's rows).
enum class LineStore { Entry, Pending, Staging };

// One line as stored.
struct LineRecord {
    qint64 id = 0;
    QString goods;
    QString unit;
    QString barcode;
    QString batch;       // normalised when written (NormalizeBatchNo)
    QString expiry;      // "yyyy-MM" / "yyyy-MM-dd" / "0000-00" / ""
    QString production;  // "yyyy-MM-dd" or ""
    QString note;
    PurchaseLine v;
};

// ------------------------------------------------------------ numbers
// The number a new entry of the date proposes (from the saved headers).
QString ProposeDocNo(const QString& kind, const QString& date);
// The entry's date changed: a number for the new date (a fresh one over
// the lines when another operator's lines hold it) and the operator's
// lines of `oldNo` moved to it, in one write transaction. On failure
// nothing moved and *newNo is untouched.
Outcome RedateEntry(const QString& kind, const QString& oldNo, const QString& newDate, QString* newNo);
// Runs `write` in one write transaction after settling *no for `date`;
// *no is the settled number afterwards (also when `write` throws, nothing
// is changed and *no stays as it was).
Outcome WriteEntryLines(const QString& kind, QString* no, const QString& date,
                        const std::function<void(const QString& no)>& write);
// The operator's lines of an unsaved entry are dropped (closing with "No").
Outcome DiscardEntryLines(const QString& kind, const QString& no);

// ------------------------------------------------------------ lines
// A line by id from its store (id 0 when there is none).
LineRecord ReadLine(const QString& kind, LineStore store, qint64 id);
// An in-place edit of one field (price "dj", price with tax "taxdj", tax
// rate "tax", quantity "sl", discount "dzl") of a line by id, computed by
// EditLine (services/documents/purchaseline.h). A value that is no figure of
// the field (letters, "2,5", a place more than the field keeps) is refused
// naming the field as every number field does ("“数量”必须是数字，请重新输入！",
// numbers::FigureRefusal) and nothing changes: by `caption`, the column the
// user typed into, else by the field's own name (LineFieldCaption). Entry
// lines settle *entryNo first (the entry's number and date). A sales line's
// discount below cs_zdzk is written as 1 and *notice says so.
Outcome EditLineField(const QString& kind, LineStore store, qint64 id, const QString& field, const QString& text,
                      QString* entryNo = nullptr, const QString& entryDate = {}, QString* notice = nullptr,
                      const QString& caption = {});
// Writes a line: rec.id 0 inserts (an Entry line under the settled
// *entryNo, a Pending line under the number of the header `headerId`, a
// Staging row for the operator), otherwise updates that row (a Pending
// line is stamped with the operator's name). Received quantities follow
// cs_sprk (0 when on, else the quantity). Returns the row's id in *id.
Outcome StoreLine(const QString& kind, LineStore store, const LineRecord& rec, qint64* id = nullptr,
                  QString* entryNo = nullptr, const QString& entryDate = {}, qint64 headerId = 0);
// Deletes one line of the entry by id.
Outcome DeleteEntryLine(const QString& kind, qint64 lineId);
// Deletes one line of a pending document; when it was the last one, the
// document goes with it: its header, its contract link and record, its
// photographs, and the log line "因删除单据的所有商品而删除<name>：<no>".
// *documentGone tells which.
Outcome DeletePendingLine(const QString& kind, qint64 headerId, qint64 lineId, bool* documentGone = nullptr);
// Deletes a pending document: header, lines, contract and photographs (a
// return of a whole receipt unmarks that receipt), log line "删除<name>：<no>". Refused when it is no longer pending.
Outcome DeletePendingDocument(const QString& kind, qint64 headerId);

// ------------------------------------------------------------ totals
// The amount due of the entry: sum of the operator's line totals of the
// number, the "00000000" line left out, rounded to the amount decimals when
// amount rounding is on. A quantity-only kind: the lines' quantity.
double EntryDue(const QString& kind, const QString& no);
// Stores a pending document's amount due (and paid) after its lines
// changed: due = its line totals without "00000000", all = with it; paid
// := all, except that a document booking the rest as payable or
// receivable (settlement 1) under cs_cgje (sales: cs_xsje) keeps its paid
// amount. A quantity-only kind stores the
// quantity of all its lines.
Outcome UpdatePendingTotals(const QString& kind, qint64 headerId);

// ------------------------------------------------------------ photographs
// The photograph files of a document: picture/<no>_1.jpg .. _3.jpg beside
// the program.
QString PhotoPath(const QString& docNo, int slot);
// Removes the three files where they exist.
void RemovePhotos(const QString& docNo);

// ------------------------------------------------------------ the picker
// The operator's staging rows: dropped (every showing of a picker starts
// empty), or one goods added without the dialog at its default price
// (quick add): quantity 1, the goods' base unit and barcode, production
// date `date`, expiry "0000-00".
Outcome ClearStaging();
// Deletes one of the operator's staging rows.
Outcome DeleteStagedLine(qint64 id);
Outcome StageGoods(const QString& goodsCode, const QString& date);
// Quick add of a return: one unit at the default price as StageGoods, its
// batch the goods' earliest-expiring batch with stock in the warehouse
// (lot, expiry and production date; all empty when no batch has stock).
Outcome StageReturnGoods(const QString& goodsCode, const QString& warehouse);
// True when the goods is staged by the operator or already a line of the
// document (entry: number `no`; pending: the header `headerId`).
bool GoodsAlreadyPicked(const QString& kind, const QString& goodsCode, const QString& no, qint64 headerId);
// Copies every staging row of the operator (in picking order, goods-less
// rows dropped first) into the document's lines and clears the staging:
// into the entry (number settled, *entryNo updated) or into the pending
// document `headerId`. One write transaction.
Outcome CopyStagedLines(const QString& kind, QString* entryNo, const QString& entryDate, qint64 headerId = 0);

// ------------------------------------------------------------ barcodes
struct ScanResult {
    Outcome outcome;
    qint64 lineId = 0;
    bool increased = false;  // one more unit on an existing line
    // The code is taken from the barcode field although no line came of it
    // here (a refusal that says so, a line the line editor wrote).
    bool clearCode = false;
};
// The goods a barcode names: the goods' own barcodes, and with cs_fzdw on
// the auxiliary units' and the extra barcodes; "" when none. *unit,
// *factor and *price say the unit the code stands for (base unit and 1
// unless it is an auxiliary unit's code) and its default price.
QString FindGoodsByBarcode(const QString& code, QString* unit = nullptr, double* factor = nullptr,
                           double* price = nullptr);
// A barcode scanned into the entry: one more unit on the operator's line of
// the same goods and barcode (cs_possk), or a new line of one unit; the
// number settled first. Refused: an unknown code ("没有找到与该条码匹配的商品，
// 请检查！"), and with `refuseDuplicate` a goods already on the document
// ("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！").
// A new line's batch: with `batchWarehouse` given (a return), the goods'
// earliest-expiring batch with stock there (empty when none); an order's
// or a plan's line has no lot and expires the shelf life after the entry
// date ("yyyy-MM"); any other line no lot, expiry "0000-00", produced on
// the entry date.
ScanResult ScanBarcode(const QString& kind, QString* entryNo, const QString& entryDate, const QString& code,
                       bool refuseDuplicate, const QString& batchWarehouse = {});

// ------------------------------------------------------------ re-dating
// The header change of a pending document (receipt or return): date (a new
// number for a new date, the lines following), party, warehouse, handler
// and the further header columns `values`; the contract follows the new
// number and party. One write transaction; *newNo is the number afterwards.
struct HeaderChange {
    QString date;
    QString party;
    QString warehouse;
    QString handler;
    HeaderValues values;  // invoice, freight ... (columns checked, values bound)
};
// The number the dialog shows for a new date (the old one for the old date).
QString RedateNumber(const QString& kind, const QString& oldNo, const QString& oldDate, const QString& newDate);
// A stock document (stockLines) takes only the date from `change`.
Outcome ChangePendingHeader(const QString& kind, qint64 headerId, const HeaderChange& change, QString* newNo);

// A contains-pattern for LIKE with '\' as its escape: the text's own '%',
// '_' and '\' match themselves. Use as "col like ? escape '\'".
QString LikeContainsPattern(const QString& text);
