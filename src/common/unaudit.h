// Un-auditing: taking an audited document's postings back out of the stock,
// batch, cost, account, invoice and cash ledgers and returning it to the
// unaudited state.
//
// Each routine checks first (right, later goods receipt/issue, who audited
// it, the hook, the confirmation unless FormParamA is "kcpd", later business
// after a stocktake, batch stock) and shows the refusal in a message box;
// nothing is written before every check has passed. The reversal itself runs
// in one db::Transaction: all of it lands or none. Only the document's own
// rows are deleted (its ledger rows, its cash, expense, party and invoice
// rows matched by its number exactly, the receipt and payment documents made
// against it with their own rows, and for HH the document itself). The log
// row is written on success only, and UnauditResult becomes "ok". Each
// answers true when the document was un-audited.
#pragma once

#include <QString>

bool UnauditPurchaseReceipt(const QString& docNo);  // CJ
bool UnauditPurchaseReturn(const QString& docNo);   // CT
bool UnauditSale(const QString& docNo);             // XS
bool UnauditCustomerReturn(const QString& docNo);   // XT
bool UnauditTransfer(const QString& docNo);         // DB
bool UnauditStocktake(const QString& docNo);        // PD
bool UnauditSplit(const QString& docNo);            // CF
bool UnauditBundle(const QString& docNo);           // KB
bool UnauditLoss(const QString& docNo);             // BS
bool UnauditOverflow(const QString& docNo);         // BY
bool UnauditCustomerBorrow(const QString& docNo);   // JH
bool UnauditBorrowReturn(const QString& docNo);     // HH

// Picks the routine by the number's two-letter prefix; false for an unknown one.
bool UnauditDocument(const QString& docNo);
