// Saving and auditing a purchase receipt (CJ) the way its form does: the
// header written over the lines the operator entered, the purchase-specific
// steps of the save, the audit at once when the settings ask for it and the
// operator may audit, and the two audits of a pending receipt (as saved,
// and through the confirmation dialog with the values it confirms).
#pragma once

#include "services/documents/docsave.h"
#include "services/core/outcome.h"

#include <QString>

// What the entry page holds at save.
struct ReceiptHeader : EntryHeader {
    QString sourceNo;  // the supplier's own number
    QString invoiceNo;
    double invoiceAmount = 0;
    double freight = 0;
    double packing = 0;
    bool ourSidePays = false;  // "我方付费"
    int settlement = 0;        // 0 settled at the amount paid, 1 rest payable
    double paid = 0;
    bool directToStockShown = false;  // "本单商品直接入库" visible (cs_sprk on)
    bool directToStock = false;       // ... and ticked
    QString contract;                 // contract made for this receipt, "" when none
    QString importedOrder;            // the purchase order imported as a whole, "" when none
};

// The right to audit purchase receipts (cggl 6).
bool MayAuditPurchaseReceipts();

// The result of a save: the header written (id and number) and whether the
// receipt was audited too. `notice` says what the user should know besides
// (saved unaudited for want of the audit right; saved, but the audit
// refused). A refusal or failure of the save leaves nothing written.
struct ReceiptSaveResult {
    Outcome outcome;
    SavedDocument saved;
    bool audited = false;
    QString notice;
};
// In one write transaction: the number settled and the operator's lines
// moved to it, the header written (status 0), the purchase order imported
// as a whole marked taken over (j_qk, cs_cs007), the received quantities set, the contract
// linked, a paid/due difference of a receipt settled at the amount paid
// booked (SpreadPurchaseDifference), the log line; then, with cs_shdj on
// and the audit right, the audit as at save. Refused before anything is
// written: no line ("单据中没有业务发生，不能保存！"), a supplier no longer in
// the register, a paid amount or freight that is not a number is the form's
// check.
ReceiptSaveResult SavePurchaseReceipt(const ReceiptHeader& h);

// The audit of a pending receipt as saved (its own settlement and paid
// amount): settled at the amount paid, the difference becomes its discount
// j_yhje; the receipt posted and the plan lines it came from marked. A
// receipt without lines is left as it is (done, nothing changed).
Outcome AuditSavedReceipt(qint64 headerId);

// The audit through the confirmation dialog: the paid amount, settlement,
// note and account it confirms are stored first (the note trimmed,
// SanitizeName, at most 200 characters); settled at the amount paid, the
// discount is due - paid, or with cs_xsjgts "0" the due becomes the paid
// amount; a difference is booked (SpreadPurchaseDifference); then posted.
struct AuditConfirmation {
    double paid = 0;
    int settlement = 0;
    QString note;
    QString account;
};
Outcome AuditConfirmedReceipt(qint64 headerId, const AuditConfirmation& c);

// ------------------------------------------------------------ purchase return
// What the return's audit asks first: the batch shortage text of
// CheckBatchStock for its warehouse ("" when every batch suffices); a
// question with cs_kc on, a refusal otherwise.
struct ReturnAuditCheck {
    QString question;
};
ReturnAuditCheck CheckReturnAudit(qint64 headerId);
// The audit of a pending purchase return through its confirmation dialog:
// the refund (stored negative), note (trimmed, SanitizeName, at most 200
// characters) and account stored, the status set and the return posted,
// in one write transaction.
Outcome AuditConfirmedReturn(qint64 headerId, const AuditConfirmation& c);
