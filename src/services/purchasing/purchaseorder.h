// Saving, auditing and un-auditing a purchase order (CD, jxc_cgd / jxc_cgsp)
// and saving a purchase return (CT, jxc_thd / jxc_thsp) the way their forms
// do. An order posts nothing: its audit opens its lines for the receipts
// that take it over, and the receipts' postings count what was received
// into it (jh_rksl) and mark it taken over (j_qk).
#pragma once

#include "services/purchasing/purchasereceipt.h"

#include <QString>

// What the order's entry page holds at save.
struct OrderHeader : EntryHeader {
    QString sourceNo;  // the supplier's own number
    int settlement = 0;  // 0 settled at the amount paid, 1 rest payable
    double paid = 0;
};

// The rights of the order form: audit (cggl 14) and un-audit (cggl 15).
bool MayAuditPurchaseOrders();
bool MayUnauditPurchaseOrders();

// In one write transaction: the number settled and the operator's lines
// moved to it, the header written (status 0, not taken over) with the due
// amount of the lines (the paid amount when settled at the amount paid and
// cs_xsjgts is "0"), the log line; then, with cs_shdj on and the audit
// right, the audit. Refused before anything is written: no line, a
// supplier no longer in the register. Without the right the order is saved
// unaudited and `notice` says so.
ReceiptSaveResult SavePurchaseOrder(const OrderHeader& h);

// Audits a pending order by its header's id: other operators' unaudited
// orders holding the same number are renumbered with their lines first
// (none is deleted), the header is set audited and its lines are opened
// for receipts (received 0, not closed, id2 = the line's id). An order
// audited meanwhile by someone else answers Changed.
Outcome AuditPurchaseOrder(qint64 headerId);

// Takes an audited order back to pending. Refused while a receipt has
// taken it over (j_qk) or anything of it was received: the receipts'
// progress on its lines would be lost at the next audit.
Outcome UnauditPurchaseOrder(qint64 headerId);

// ------------------------------------------------------------ purchase return
struct ReturnHeader : EntryHeader {
    QString invoiceNo;
    double invoiceAmount = 0;  // positive on screen, stored negative
    double refund = 0;         // positive on screen, stored negative
    QString sourceReceipt;     // a receipt returned as a whole, "" otherwise
};

// The right to audit purchase returns (cggl 7).
bool MayAuditPurchaseReturns();

// What a return's save asks or refuses first, from its lines and warehouse:
// the first goods without a stock row in the warehouse, then the batch
// shortage of CheckBatchStock. With cs_kc on each is a question
// (`question`), otherwise a refusal (`refusal`). Both empty: nothing to ask.
struct ReturnSaveCheck {
    QString question;
    QString refusal;
};
ReturnSaveCheck CheckReturnSave(const QString& entryNo, const QString& warehouse);

// In one write transaction: number settled, header written with its
// amounts negative (settlement 1), the receipt returned as a whole marked
// (j_th 1, j_dhdid), the log line; then with cs_shdj on and the audit
// right the audit through AuditPurchaseReturn. Refused before anything is
// written: no line, a supplier no longer in the register, more returned of
// a receipt's goods than that receipt brought in.
ReceiptSaveResult SavePurchaseReturn(const ReturnHeader& h);

// A receipt returned as a whole, as the return's entry page takes it over.
struct WholeReturnSource {
    QString receipt;
    QString supplier;
    QString supplierName;
    QString warehouse;
    QString handler;
    QString note;
    QString invoiceNo;
    double invoiceAmount = 0;
    double due = 0;
    double paid = 0;
};
// Copies the audited receipt's lines (price, quantity, amounts, tax,
// discount, base quantity, unit, barcode, lot and dates, note) into the
// return being entered, in one write transaction: the entry's number
// settled for `date` (*entryNo afterwards), then the lines under it and the
// operator. Refused, nothing written: the entry holds lines already, the
// number is no audited receipt, the receipt was returned as a whole before,
// or (goods-receipt step) lines of it were not received yet.
Outcome PrepareWholeReturn(const QString& receiptNo, QString* entryNo, const QString& date, WholeReturnSource* out);
