// The posting engine: auditing a saved document turns it into its effects on
// the stock ledger, stock rows, goods totals, batches, month totals, the
// receivable/payable, invoice and cash ledgers, expenses and order progress.
//
// Every audit routine runs in one db::Transaction on the main connection (a
// savepoint when the caller already opened one): all of its effects land or
// none do. A failure is shown in a message box and the routine answers false,
// leaving no trace. Callers set the header's status to audited and call the
// routine inside their own transaction, and commit only when it answers true:
//
//     db::Transaction t(MainDb());
//     ExecSQL("update jxc_lsxsd set ls_status=1, ... where gl_djh=?", {no});
//     if (!AuditSale(no)) return;   // everything rolled back by `t`
//     t.commit();
//
// The money ledgers' balance routines are the steps every writer of those
// ledgers uses: read the balance before the new row's date, insert the row
// with a provisional balance, recompute from that date on.
#pragma once

#include "common/stockledger.h"

#include <QString>

// ------------------------------------------------ receivable/payable, invoice, cash
// k_ljje of the last row of the party and type dated at or before `date`
// (by k_rq, then id); with a before-row id other than "0"/"" only rows with a
// smaller id count. "0" when none.
QString GetArApBalanceBefore(const QString& party, const QString& type, const QString& beforeId,
                             const QString& date);
// The party's latest k_ljje rounded to the amount decimals; "0" when none.
QString GetArApBalance(const QString& party, const QString& type);
// Rewrites k_ljje of the party's rows from `fromDate` on and stores the last
// balance in kh_lwje (type "kh") or ghs_lwje (type "ghs").
void RecalcArApBalances(const QString& party, const QString& type, const QString& fromDate);
// As above over the audited (fp_check <> 0) rows of jxc_fpdjb.
QString GetInvoiceBalanceBefore(const QString& party, const QString& type, const QString& beforeId,
                                const QString& date);
void RecalcInvoiceBalances(const QString& party, const QString& type, const QString& fromDate);
// The account's latest xj_ljje among checked rows; "0" when none.
QString GetAccountBalance(const QString& account);
// Rewrites xj_ljje of the account's checked rows from `fromDate` on.
void RecalcAccountBalances(const QString& account, const QString& fromDate);

// Posts an SK receipt / FK payment of jxc_ysyfk_dj (the callers call these
// only for a document that is not audited yet).
[[nodiscard]] bool AuditCustomerReceipt(const QString& docNo);
[[nodiscard]] bool AuditSupplierPayment(const QString& docNo);

// ---------------------------------------------------------------- purchasing
[[nodiscard]] bool AuditPurchaseReceipt(const QString& receiptNo);
[[nodiscard]] bool AuditPurchaseReturn(const QString& returnNo);
// Books the difference between the amount paid `target` and the amount due
// `lineTotal` of a receipt settled in full: as a "00000000" line (cs_xsjgts
// "1") or spread over the lines (cs_xsjgts "0"), in which case the header's
// j_yfje and j_sfje become the new line total. Every line is lowered at most
// once; the spread ends after one allocation whatever the amounts.
[[nodiscard]] bool SpreadPurchaseDifference(const QString& receiptNo, double target, double lineTotal);
// Sets cp_sele2 = flag ("1"/"0") on the plan lines the receipt's lines came from.
[[nodiscard]] bool MarkPurchasePlanLines(const QString& receiptNo, const QString& flag);

// --------------------------------------------------------------------- sales
[[nodiscard]] bool AuditSale(const QString& saleNo);
[[nodiscard]] bool AuditCustomerReturn(const QString& returnNo);
// The sales twin of SpreadPurchaseDifference: `target` is the amount
// received, `lineTotal` the amount due.
[[nodiscard]] bool SpreadSalesDifference(const QString& saleNo, double target, double lineTotal);

// The bodies of the routines above without their own transaction and message:
// they throw db::Error. For callers that compose several postings into one
// transaction of their own and report failures themselves.
namespace posting_steps {
void AuditPurchaseReceipt(const QString& receiptNo);
void AuditPurchaseReturn(const QString& returnNo);
void SpreadPurchaseDifference(const QString& receiptNo, double target, double lineTotal);
void MarkPurchasePlanLines(const QString& receiptNo, const QString& flag);
void AuditSale(const QString& saleNo);
void AuditCustomerReturn(const QString& returnNo);
void SpreadSalesDifference(const QString& saleNo, double target, double lineTotal);
void AuditCustomerReceipt(const QString& docNo);
void AuditSupplierPayment(const QString& docNo);
}  // namespace posting_steps
