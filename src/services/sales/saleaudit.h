// Auditing and deleting pending sales documents (XS), by the header's id:
// the audit as saved (the window's "审核全部" and the audit at save) and the
// audit with the values confirmed in the dialog ("单据审核确认"). Both post
// through AuditSale(headerId, values) in one write transaction: the header
// is claimed by its id, another operator's unaudited document holding the
// same number is renumbered (never deleted), and a document another
// operator audited or deleted meanwhile is left alone (Outcome::Changed).
//
// The questions an audit asks come first, from CheckSaleAudit; the audits
// check the rights and the refusals again inside their transaction.
#pragma once

#include "services/core/outcome.h"

#include <QString>

// What the confirmation dialog confirms.
struct SaleAuditValues {
    double received = 0;  // ls_sfje
    int settlement = 0;   // ls_jsfs: 0 按实付款结算, 1 余款记入应收帐
    QString note;         // ls_note (trimmed, SanitizeName, up to the column's 200 characters)
    QString account;      // ls_kmmc
};

// The checks of an audit, in order: the per-sale limit of a goods
// (CheckMaxSaleQty, a refusal); a batch the lines take more of than it holds
// (CheckBatchStock: a question when stock may go negative, cs_kc, else a
// refusal); settled to receivables with cs_cs001 on, a prepayment of the
// customer below the rest (due - received) as a question. `confirmed`: the
// dialog's values (their settlement and received amount count), nullptr:
// the document's own.
Checks CheckSaleAudit(qint64 headerId, const SaleAuditValues* confirmed = nullptr);

// The audit as saved: settled in full, the difference between due and
// received is booked as the discount ls_yhje. A document without lines is
// left as it is (done). Refused without the audit right (xsgl 7), on the
// per-sale limit and, when stock may not go negative, a short batch.
Outcome AuditSavedSale(qint64 headerId);
// The same inside the caller's write transaction (the save's audit); false
// when there was nothing to audit. Throws what the audit refuses.
bool AuditSavedSaleInside(qint64 headerId);

// The question when the customer's prepayment (the negated receivable
// balance) is below `rest`; "" when it covers it.
QString SalePrepaymentQuestion(const QString& customer, double rest);

// The audit with the dialog's values: the received amount (rounded to the
// amount decimals when cs_zjews is on), settlement, note and account are
// stored; settled in full, the discount is due - received, or with
// cs_xsjgts "0" the due becomes the received amount; a difference is booked
// by SpreadSalesDifference (a "00000000" line, or the lines lowered); then
// the sale is posted. A till ticket taken back (its payment row kept),
// settled in full, keeps the till's figures: its due, the received amount
// (which the posting refuses unless it is what the till took) and the rest
// as the discount; only what its lines still lack of the received amount is
// spread, and the spreading leaves the received amount as confirmed.
Outcome AuditConfirmedSale(qint64 headerId, const SaleAuditValues& v);

// The pending document's totals after its lines changed (due: its lines
// without "00000000"; received: all its lines, unless settled to
// receivables with cs_xsje on, which keeps the received amount).
Outcome UpdatePendingSaleTotals(qint64 headerId);

// Deletes a pending document with its lines and its contract (xsgl 19).
Outcome DeletePendingSale(qint64 headerId);
// Deletes one line of a pending document (xsgl 19, as the document's
// deletion); the last one takes the document and its contract with it.
Outcome DeletePendingSaleLine(qint64 headerId, qint64 lineId, bool* documentGone = nullptr);
