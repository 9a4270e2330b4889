// Sales orders (XD, jxc_xsd / jxc_xssp): goods a customer ordered before
// they are sold. Entered like a sale (lines in jxc_xssp under the entry's
// provisional number and the operator's name from the first line on),
// saved unaudited or audited at once, and once audited offered to the
// sales window, whose audited sales count what they took of each order line
// (ls_cksl, ls_dhbz; sale lines point at the order line's id2 by id3 and at
// the order by gl_djh2). An order posts nothing: no stock, ledger, money or
// points.
//
// Every write goes in one write transaction by the header's id; nothing here
// opens a dialog.
#pragma once

#include "services/core/outcome.h"
#include "services/documents/docsave.h"
#include "services/sales/saleline.h"

#include <QString>
#include <QStringList>
#include <QVector>

// ------------------------------------------------------------ rights
bool MayEnterSalesOrders();    // xsgl 15: the entry, its lines, the save, pending orders
bool MayAuditSalesOrders();    // xsgl 16
bool MayUnauditSalesOrders();  // xsgl 17

// ------------------------------------------------------------ the save
// What the entry page holds at save (`supplier` of EntryHeader is the customer).
struct SalesOrderHeader : EntryHeader {
    double paid = 0;     // 实收金额
    int settlement = 0;  // 0 settled by the amount received, 1 the rest to receivables
    QString sourceNo;    // 原始单号
};
struct SalesOrderSaveResult {
    Outcome outcome;
    SavedDocument saved;
    bool audited = false;
    QString notice;  // not audited although cs_shdj asks for it, and why
};
// In one write transaction: the number settled and the operator's lines
// moved to it, the header written unaudited (due = the lines' total without
// "00000000", or the received amount with settlement 0 under cs_xsjgts "0";
// discount, taken-over and completion marks 0), the log line; then, with
// cs_shdj on and the audit right, the audit. The lines are not changed.
// Refused, nothing written: no right, no line, no customer or one no longer
// in the register.
SalesOrderSaveResult SaveSalesOrder(const SalesOrderHeader& h);

// ------------------------------------------------------------ audit
// Audits a pending order by its header's id: other operators' unaudited
// orders holding its number are renumbered first (none is deleted); the
// discount ls_yhje := due - received when settled by the amount received;
// every line opened for the sales (id2 := id, ls_cksl and ls_dhbz 0). An
// order audited or deleted meanwhile answers Changed; no right, refused.
Outcome AuditSalesOrder(qint64 headerId);
// Takes an audited order back to pending with the log line
// "取消审核销售订单：<no>". Refused while a saved or audited sale holds lines
// of it (a re-audit would forget what was sold), and without the right.
Outcome UnauditSalesOrder(qint64 headerId);

// ------------------------------------------------------------ pending
// Deletes a pending order with its lines (xsgl 15).
Outcome DeletePendingSalesOrder(qint64 headerId);

// ------------------------------------------------------------ lines
// The order line editor's checks (the sales line's, shortened: an order
// reserves nothing): the discount above 0 and not below cs_zdzk, a quantity
// not 0 (refusals); the batch the warehouse lacks, an expired batch, a
// discounted price below the purchase price or the cost (both sides on two
// decimals), a restricted drug and, under cs_barcode, a prescription drug
// (questions). No stock, per-sale limit or pharmacist check.
SaleLineChecks CheckOrderLine(const SaleLineInput& in);
// Writes an order line where the mode says, in one write transaction: a
// staging row of the operator (AddStaged, EditStaged), the operator's line
// of the entry (EditEntry) or a line of the pending order `headerId`
// (EditPending, stamped with the operator, its amounts stored again;
// refused when the order is no longer pending). No registration columns.
Outcome WriteOrderLine(SaleLineMode mode, const SaleLineRecord& r, qint64 lineId, qint64 headerId,
                       qint64* id = nullptr);
// An order line or staging row as the editor loads it.
SaleLineStored ReadOrderLine(SaleLineMode mode, qint64 id);
// The order picker's goods list: goods in use with a stock row in the
// warehouse (its kc_sl; above 0 unless stock may go negative), not
// "00000000"; with `customerGoods` only goods of the customer's audited
// orders from this warehouse; `classCode` when `byClass`; most sold first, equals by code.
QString OrderPickerListSql(const QString& warehouse, const QString& customer, bool customerGoods, bool byClass,
                           const QString& classCode, QVariantList& params);

// ------------------------------------------------------------ into a sale
// What an imported order hands the sale's entry page.
struct ImportedSalesOrder {
    QString number;
    QString customer;  // code
    QString customerName;
    int settlement = 0;  // ls_jsfs
    QString warehouse;   // name
    QString handler;     // name
    QString account;     // ls_kmmc
    QString note;
};
// The whole audited order into the sale being entered, in one write
// transaction: the sale's number settled (*entryNo), the operator's lines
// under it replaced by one line per order line with its remaining quantity
// (ls_sl - ls_cksl; lines fully taken passed over) or, with `orderedQty`, its
// ordered quantity; each line points at its order line (id3 = the line's
// id2, gl_djh2 = the order), is issued at once unless cs_spck, and costs
// the goods' cost at the sale's date in the order's warehouse. Refused,
// nothing written: the order not audited (any more), nothing left to take.
Outcome ImportSalesOrderWhole(const QString& orderNo, bool orderedQty, QString* entryNo, const QString& date,
                              ImportedSalesOrder* header);
// The chosen order lines (by id, in the order given) added to the sale's
// lines (their cost as the order line holds it). Refused, nothing written:
// a line of an order no longer audited, an order line already on the sale
// being entered (it would be taken twice), nothing left to take. The header
// of the first line's order comes back.
Outcome ImportSalesOrderLines(const QVector<qint64>& orderLineIds, bool orderedQty, QString* entryNo,
                              const QString& date, ImportedSalesOrder* header);

// ------------------------------------------------------------ barcodes
// What a barcode scanned into the order entry stands for, read without
// writing: the goods the warehouse keeps a stock row of (stock above 0
// unless stock may go negative) with that barcode (with cs_fzdw also the
// auxiliary units' and the extra barcodes), the lowest goods code first;
// its price by the customer's type (or the customer's own price under
// cs_xsdj "1"), the unit and factor of an auxiliary unit's barcode, and the
// batch with stock that expires first among those not expired before this
// month (none: no batch).
struct OrderScan {
    Outcome refusal;  // the scan stops here, nothing written
    QStringList questions;  // asked in order; a "No" stops
    bool prescription = false;  // a prescription drug under cs_barcode: the editor follows the line
    QString code, goods, unit, batch, expiry, production;
    double factor = 1, price = 0, retail = 0;
};
OrderScan ProposeOrderScan(const QString& code, const QString& warehouse, const QString& customer);
// Appends the scanned line (quantity 1, always a new line, the warehouse's
// cost times the factor, issued by cs_spck) after settling the number, in
// one write transaction; *lineId the new line.
Outcome PutOrderScan(const OrderScan& scan, const QString& warehouse, QString* entryNo, const QString& entryDate,
                     qint64* lineId);
