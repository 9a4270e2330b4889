// One line of a customer return as its picker and line editor enter it.
// A return takes goods back, so none of a sale's stock, limit, expiry,
// below-cost or prescription checks apply: the quantity must be above 0,
// and a batch the warehouse does not hold is asked about (the audit creates
// it). The cost of a line is the goods' cost at the return's date; the
// lines reach jxc_xsthsp (the entry's or a pending return's) or the
// picker's staging rows (jxc_tempspxf2).
//
// Nothing here opens a dialog: the checks come back as a refusal and
// questions, asked by the editor before it calls the write.
#pragma once

#include "services/core/outcome.h"
#include "services/sales/saleline.h"

#include <QString>
#include <QVariantList>

// The return editor's checks: a quantity of 0 or below is refused
// ("退货数量必须大于0！"); a batch number with its expiry that the warehouse
// holds no row of (a row of stock 0 counts) is asked about.
SaleLineChecks CheckReturnLine(const SaleLineInput& in);

// The values a return line stores: price and price with tax rounded to the
// price decimals; total q x t x d, amount q x p x d, tax q x (t - p) x d,
// base quantity q x u, cost per line unit `costPerBase` x u and total cost
// q x that (the four amounts to cs_jews decimals under cs_zjews).
SaleLineValues ComputeReturnLine(const SaleLineInput& in, double costPerBase);
// The record of the input: texts trimmed and cleaned, the unit's barcode,
// the cost at `costDate` in the input's warehouse.
SaleLineRecord ReturnLineRecordOf(const SaleLineInput& in, const QString& costDate);

// Writes the line where the mode says, in one write transaction: a staging
// row of the operator (AddStaged, EditStaged), a line of the entry
// (EditEntry, the operator's own) or of the pending return `headerId`
// (EditPending, stamped with the operator; refused when the return is no
// longer pending, its amounts owed stored again). *id is the written row.
Outcome WriteReturnLine(SaleLineMode mode, const SaleLineRecord& r, qint64 lineId, qint64 headerId,
                        qint64* id = nullptr);
// A line as the editor loads it in the edit modes (staging row or return line).
SaleLineStored ReadReturnLine(SaleLineMode mode, qint64 id);

// The return picker's goods list: with cs_xt on, the goods of the
// customer's audited sales from this warehouse that have a stock row there
// (kc_sl that warehouse's stock); otherwise every goods in use with its
// total stock g_kc as kc_sl. Never "00000000"; `classCode` when `byClass`;
// most sold first, equals by code. Values bound into `params`.
QString ReturnPickerListSql(const QString& warehouse, const QString& customer, bool byClass, const QString& classCode,
                            QVariantList& params);
// The quick add of a return: one unit staged without the editor, the
// warehouse's batch with stock that expires first (empty when none), the
// customer's price (preset, the type's level, the customer's own price),
// tax 0, the cost at `costDate`.
Outcome StageReturnQuickPick(const QString& goods, const QString& warehouse, const QString& customer,
                             const QString& costDate);
