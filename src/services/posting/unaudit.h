// Un-auditing: taking an audited document's postings back out of the stock,
// batch, cost, account, invoice and cash ledgers and returning it to the
// unaudited state.
//
// Two steps. The form first runs CheckUnaudit and shows what it answers: the
// questions the user must answer "Yes" (the confirmation, a batch that
// would go short) and the refusal that ends it (no right, later goods
// receipt or issue, not audited, audited by another operator, the hook,
// later business after a stocktake, a batch that would go short). Then it
// calls the un-audit routine, which never asks: in one write transaction
// (BEGIN IMMEDIATE) it re-reads the header, runs the refusing checks again,
// sets the header back to unaudited with the expected old status in the
// where clause and takes the postings back. When another operator changed
// the document in between, it changes nothing and answers
// Outcome::Changed; any refusal or failure leaves no trace. Only the
// document's own rows are deleted (its ledger rows, its cash, expense,
// party and invoice rows matched by its number exactly, the receipt and
// payment documents made against it with their own rows, and for HH the
// document itself). The log row is written on success only.
#pragma once

#include "services/core/outcome.h"

#include <QString>

// `confirm` false leaves the confirmation question out (the stocktake form
// taking back its own stocktake).
Checks CheckUnaudit(const QString& docNo, bool confirm = true);

[[nodiscard]] Outcome UnauditPurchaseReceipt(const QString& docNo);  // CJ
[[nodiscard]] Outcome UnauditPurchaseReturn(const QString& docNo);   // CT
[[nodiscard]] Outcome UnauditSale(const QString& docNo);             // XS
[[nodiscard]] Outcome UnauditCustomerReturn(const QString& docNo);   // XT
[[nodiscard]] Outcome UnauditTransfer(const QString& docNo);         // DB
[[nodiscard]] Outcome UnauditStocktake(const QString& docNo);        // PD
[[nodiscard]] Outcome UnauditSplit(const QString& docNo);            // CF
[[nodiscard]] Outcome UnauditBundle(const QString& docNo);           // KB
[[nodiscard]] Outcome UnauditLoss(const QString& docNo);             // BS
[[nodiscard]] Outcome UnauditOverflow(const QString& docNo);         // BY
// A borrow (JH) is refused while any of its lines has goods returned or
// sold against it. A return (HH) gives the borrow lines back their returned
// or sold quantity and the deposit its rent used (jh_yj2), and goes with its
// lines and income rows; refused while the sale a conversion of the loan
// made (the line's xs_djh) exists, audited or pending.
[[nodiscard]] Outcome UnauditCustomerBorrow(const QString& docNo);   // JH
[[nodiscard]] Outcome UnauditBorrowReturn(const QString& docNo);     // HH

// Picks the routine by the number's two-letter prefix (goods receipts, RK,
// go to their own route, below); an unknown prefix is refused.
[[nodiscard]] Outcome UnauditDocument(const QString& docNo);
// The un-audit of the header with that id of a kind ("CJ", "XS", ...), in
// one write transaction: its number must be its own (SoleNumberOf), so only
// its own postings are taken back.
[[nodiscard]] Outcome UnauditDocument(const QString& kind, qint64 headerId);

// Kinds whose un-audit lives with their subsystem (goods receipts, RK:
// services/purchasing/goodsreceipt.h) lend their routines here through a
// static object of this type, so that CheckUnaudit and UnauditDocument(no)
// route the numbers of that prefix (any case) to them.
struct UnauditRoute {
    using CheckFn = Checks (*)(const QString& docNo);
    using UnauditFn = Outcome (*)(const QString& docNo);
    UnauditRoute(const char* prefix, CheckFn check, UnauditFn unaudit);
};
