// Customer returns (XT): goods a customer brings back, entered like a sale
// (lines in jxc_xsthsp under the entry's provisional number and the
// operator's name) and saved with the amounts owed, paid back and invoiced
// stored negated in jxc_xsthd; the audit puts the goods back into stock and
// credits the customer (AuditCustomerReturn). A sale may be returned as a
// whole: its lines copied into the entry, and the sale marked (ls_th,
// ls_fdmc) when the return is saved, unmarked when that return is deleted
// unaudited.
//
// Every write settles the number first in the same write transaction;
// audits go by the header's id. Nothing here opens a dialog.
#pragma once

#include "services/documents/docentry.h"
#include "services/documents/docsave.h"
#include "services/core/outcome.h"

#include <QString>

// ------------------------------------------------------------ rights
bool MayEnterReturns();  // xsgl 2: the entry, its lines and the save; pending lines and deletions
bool MayAuditReturns();  // xsgl 8: audits

// ------------------------------------------------------------ whole return
// What a whole return takes over from the sale besides its lines.
struct ReturnedSale {
    QString sale;
    QString customer;
    QString customerName;
    QString warehouse;
    QString handler;
    QString note;
    QString invoiceNo;
    double invoiceAmount = 0;
    double due = 0;   // ls_yfje
    double paid = 0;  // ls_sfje
};
// Copies every line of the audited sale (price, quantity, discount, amounts,
// tax, batch and dates, unit, barcode, factor, retail price, cost, note; in
// line order) into the return being entered, in one write transaction: the
// entry's number settled for `date` first (*entryNo afterwards). Refused,
// nothing written: the entry holds lines already; a number not beginning
// "XS" or no audited sale; a sale returned as a whole before.
Outcome PrepareWholeSaleReturn(const QString& saleNo, QString* entryNo, const QString& date, ReturnedSale* out);

// ------------------------------------------------------------ the save
// What the entry page holds at save (`supplier` of EntryHeader is the
// customer); amounts as shown (positive).
struct ReturnEntryHeader : EntryHeader {
    double paid = 0;  // the amount paid back
    QString invoiceNo;
    double invoiceAmount = 0;
    QString sourceSale;  // the sale returned as a whole ("" when none)
};
struct ReturnSaveResult {
    Outcome outcome;
    SavedDocument saved;
    bool audited = false;
    QString notice;  // not audited although cs_shdj asks for it, and why
};
// In one write transaction: the number settled and the operator's lines
// moved to it, the header written unaudited (owed = the lines' total, paid
// back and invoice amount, all negated; settled to receivables), the sale
// returned as a whole marked with the return's number (refused when it was
// returned or un-audited meanwhile), the log line; then, with cs_shdj on and
// the audit right, the audit. Refused, nothing written: no right, no line,
// the customer gone.
ReturnSaveResult SaveCustomerReturn(const ReturnEntryHeader& h);

// ------------------------------------------------------------ the audit
struct ReturnAuditValues {
    double paid = 0;  // the amount paid back (positive; stored negated)
    QString note;     // trimmed, SanitizeName, up to the column's 200 characters
    QString account;  // th_kmmc
};
// The audit as saved ("审核全部"): a return without lines is left as it is.
Outcome AuditSavedReturn(qint64 headerId);
// The audit with the values confirmed in the dialog.
Outcome AuditConfirmedReturn(qint64 headerId, const ReturnAuditValues& v);

// ------------------------------------------------------------ pending
// Deletes a pending return with its lines; the sale it returned as a whole
// may be returned again.
Outcome DeletePendingReturn(qint64 headerId);
// Deletes one line of a pending return; the last one takes the return (and
// the sale's mark) with it.
Outcome DeletePendingReturnLine(qint64 headerId, qint64 lineId, bool* documentGone = nullptr);
