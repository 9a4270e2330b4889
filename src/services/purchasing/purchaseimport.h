// Filling purchase documents being entered from elsewhere: order and receipt
// lines from workbooks (judged and staged first, then written under the
// entry's settled number), and the open lines of audited purchase orders
// copied into a receipt with their back-links.
#pragma once

#include "services/core/importtemplates.h"

#include <QString>
#include <QVector>

// ---------------------------------------------------------------- workbooks
// The layouts (OrderImportLayout, ReceiptImportLayout): importtemplates.h.

// Judges every row of the sheet and stages it in jxc_tempspxf2 under the
// operator (the staging of the last reading replaced). A row's verdict:
// a name that differs from the goods' or a goods code met on an earlier row
// (for receipts: with the same lot) is a problem; unknown goods, a price or
// quantity that is no number, a quantity missing, zero or negative refuse
// the row, and for receipts also a production date missing or no date. An
// expiry that is no date is dropped without a verdict. A line in an
// auxiliary unit of the goods is staged in base units at the base unit's
// price (imports::LineUnitFactor); a code or lot typed after an apostrophe
// is staged without it (imports::MarkedCell). Nothing is staged when the
// run fails or is cancelled.
imports::StageResult StageOrderSheet(const imports::Sheet& sheet, const imports::Progress& progress = {});
imports::StageResult StageReceiptSheet(const imports::Sheet& sheet, const imports::Progress& progress = {});

// The operator's staged rows with their goods as the wizard's grid shows
// them: id, mark, then code, name, unit, pack size, price, quantity,
// note (and for receipts the production date).
QString OrderStagedSql();
QString ReceiptStagedSql();

// Writes the staged rows that may be imported as lines of the order (CD) or
// receipt (CJ) being entered under *entryNo, settled for `date` first (the
// operator's lines move with it); *entryNo is the settled number
// afterwards. Received quantity: the quantity, 0 with the goods-receipt step
// (cs_sprk) on. One write transaction; the staging is emptied.
imports::RunResult ImportOrderLines(QString* entryNo, const QString& date, const imports::Progress& progress = {});
imports::RunResult ImportReceiptLines(QString* entryNo, const QString& date, const imports::Progress& progress = {});

// ------------------------------------------------------- orders into receipts
// What an imported order hands the receipt's entry page.
struct ImportedOrder {
    QString number;
    QString supplier;      // code
    QString supplierName;
    int settlement = 0;    // j_jsfs
    QString warehouse;     // code
    QString handler;       // code
    QString account;       // j_kmmc
    QString note;
};

// The whole audited order `orderNo` into the receipt being entered: in one
// write transaction the entry's number settled (*entryNo), the entry's lines
// replaced by the order's open lines (every line at its ordered quantity
// with `originalQty`), each with the order's number (gl_djh2) and its line's
// key (id3). Refused, nothing written: the order not audited (any more), its
// lines in the entry already, nothing open to take.
Outcome ImportWholeOrder(const QString& orderNo, bool originalQty, QString* entryNo, const QString& date,
                         ImportedOrder* header);
// The chosen order lines (by id, in the order given) added to the entry's
// lines; fully received lines are passed over unless `originalQty`. The
// header of the first line's order comes back. Refused, nothing written:
// a line of an order no longer audited, a line already in the entry,
// nothing open to take.
Outcome ImportOrderLinesIntoReceipt(const QVector<qint64>& orderLineIds, bool originalQty, QString* entryNo,
                                    const QString& date, ImportedOrder* header);
