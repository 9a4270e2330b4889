// Goods receipts (RK): with the goods-receipt step on (cs_sprk), an audited
// purchase receipt has raised only the book quantity; goods receipts bring
// its open lines into the physical stock, the goods' total and the batches,
// and count them in the receipt line's jh_rksl. The unreceived rest of a
// purchase receipt can be closed by a purchase return made and audited at
// once (the rest cancellation).
//
// Every routine here runs in one write transaction (BEGIN IMMEDIATE, a
// savepoint inside a caller's): its checks come first inside it, and a
// refusal or failure leaves nothing written. They never ask; the questions
// are the form's.
#pragma once

#include "services/documents/docentry.h"
#include "services/documents/docsave.h"
#include "services/core/outcome.h"
#include "services/documents/stockstep.h"

#include <QString>

// The receipt's routines are those of the second stock step
// (services/documents/stockstep.h) over GoodsReceiptStep(): the same logic
// as the goods issue's.

// A purchase-receipt line is open while jh_sl > jh_rksl + jh_qxsl; this is
// its open quantity as an SQL expression over the line alias `l`. It is
// what a goods receipt proposes to receive and what a cancellation takes.
inline QString OpenReceiptQtySql(const QString& alias = QStringLiteral("l")) {
    return OpenSourceQtySql(GoodsReceiptStep(), alias);
}

// What the entry page holds at save (`party` is the supplier).
using GoodsReceiptHeader = StepHeader;
using GoodsReceiptSaveResult = StepSaveResult;

// Saves the operator's staged lines under a settled number (the number is
// checked again and renewed as every document's save does) with the header
// unaudited; with cs_shdj on the audit follows at once (the header stays
// saved when the audit refuses, and `notice` says why). Refused before any
// write: no line, no handler, no warehouse, a warehouse the operator is not
// bound to.
inline GoodsReceiptSaveResult SaveGoodsReceipt(const GoodsReceiptHeader& h) {
    return SaveStepDocument(GoodsReceiptStep(), h);
}

// The audit of the goods receipt with that header id. Refused, with nothing
// changed: a line that would take its purchase-receipt line past what was
// bought ("采购进货单【...】的商品【...】... 不能重复入库，请检查！"), a warehouse
// the operator is not bound to, a number another header holds too. A
// receipt already audited answers Changed.
[[nodiscard]] inline Outcome AuditGoodsReceipt(qint64 headerId) { return AuditStepDocument(GoodsReceiptStep(), headerId); }
// By number: the operator's own unaudited header of that number first.
[[nodiscard]] inline Outcome AuditGoodsReceipt(const QString& docNo) { return AuditStepDocument(GoodsReceiptStep(), docNo); }

// What the un-audit asks and refuses: the right cggl 12 and, for a receipt
// another operator audited, that operator's; a rest cancellation made after
// it (its return must be un-audited first); the un-audit hook; a batch that
// would go short (a question with cs_kc on, a refusal otherwise).
inline Checks CheckUnauditGoodsReceipt(const QString& docNo) { return CheckUnauditStepDocument(GoodsReceiptStep(), docNo); }
// The un-audit: the refusals above checked again, the stock, batches and
// received quantities taken back, the purchase receipts reopened, the header
// unaudited; one transaction.
[[nodiscard]] inline Outcome UnauditGoodsReceipt(const QString& docNo) { return UnauditStepDocument(GoodsReceiptStep(), docNo); }

// The rest cancellation of the audited purchase receipt `receiptNo`: every
// open quantity is marked cancelled (jh_qxsl) and booked as a purchase
// return dated today and audited at once, with its ledger, payable, cash
// journal and (cs_kp) invoice rows and the book quantity lowered; the
// physical stock and the batches stay as they are. Only this run's
// quantities are taken: lines cancelled before are not returned twice. Needs
// the purchase-return audit right (cggl 7). Answers the return's number in
// `returnNo` ("" when the receipt had no open line: refused then).
[[nodiscard]] Outcome CancelReceiptRest(const QString& receiptNo, QString* returnNo = nullptr);

// A whole-document return of a purchase receipt takes back what it brought
// in. With cs_sprk on, while a line of the receipt is still open (received
// less than bought), the return would lower stock that never arrived: the
// refusal text pointing to the rest cancellation; "" when it may go ahead.
QString WholeReturnRefusal(const QString& receiptNo);

// ------------------------------------------------------------ entering lines
// A goods receipt's lines name the purchase-receipt lines they receive: the
// receipt's number (j_sn) and the line's key (id2). The picker's staging
// rows (jxc_tempspxf2, the operator's) carry them in t_zp and ghs_sn. A
// line's base quantity follows the purchase line's own ratio (jh_zsl /
// jh_sl), so the physical stock rises by what the receipt booked.
//
// A purchase-receipt line is received at most once per goods receipt;
// quantities are refused at 0, below 0 and above what is open. The routines
// are the second stock step's (ReadSourceLine, StageSourceLine, ... with
// GoodsReceiptStep()).
using ReceiptLineInfo = SourceLineInfo;
inline ReceiptLineInfo ReadReceiptLine(qint64 id2) { return ReadSourceLine(GoodsReceiptStep(), id2); }
inline bool ReceiptLineAlreadyPicked(qint64 id2, const QString& no, qint64 headerId = 0) {
    return SourceLineAlreadyPicked(GoodsReceiptStep(), id2, no, headerId);
}
inline Outcome StageReceiptLine(qint64 id2, double qty, const QString& deliveryDate) {
    return StageSourceLine(GoodsReceiptStep(), id2, qty, deliveryDate);
}
inline Outcome StoreReceiptLineQty(LineStore store, qint64 lineId, double qty, const QString& deliveryDate) {
    return StoreStepLineQty(GoodsReceiptStep(), store, lineId, qty, deliveryDate);
}
inline Outcome CopyStagedReceiptLines(QString* entryNo, const QString& entryDate, qint64 headerId = 0) {
    return CopyStagedStepLines(GoodsReceiptStep(), entryNo, entryDate, headerId);
}
inline Outcome ReceiveWholeReceipt(const QString& receiptNo, QString* entryNo, const QString& entryDate) {
    return TakeWholeSource(GoodsReceiptStep(), receiptNo, entryNo, entryDate);
}
inline ScanResult ScanReceiptBarcode(const QString& code, const QString& warehouse, QString* entryNo,
                                     const QString& entryDate) {
    return ScanStepBarcode(GoodsReceiptStep(), code, warehouse, entryNo, entryDate);
}
