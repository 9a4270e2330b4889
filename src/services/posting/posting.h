// The posting engine: auditing a saved document turns it into its effects on
// the stock ledger, stock rows, goods totals, batches, month totals, the
// receivable/payable, invoice and cash ledgers, expenses and order progress.
//
// The engine never asks and never shows: the questions an audit asks come
// before it, from the checks the document form runs (CheckBatchStock,
// CheckMaxSaleQty, CheckAuditAllowed, ...), and the routines answer an
// Outcome that the form shows.
//
// Every audit routine runs in one write transaction on the main connection
// (BEGIN IMMEDIATE; a savepoint when the caller already opened one): it
// re-reads the unaudited header of the number there, sets it audited with
// the expected old status in the where clause, and posts it. All of it
// lands or none does. When another operator audited the document first,
// the routine changes nothing and answers Outcome::Changed.
//
// The money ledgers' balance routines are the steps every writer of those
// ledgers uses: read the balance before the new row's date, insert the row
// with a provisional balance, recompute from that date on.
#pragma once

#include "services/core/outcome.h"
#include "services/core/rowstore.h"
#include "services/posting/stockledger.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Header columns an audit writes besides status, auditor and audit date (the
// amounts and settlement the document forms confirm at audit). Column names
// are checked against the catalogue; values are bound.
using HeaderValues = ColumnValues;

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
// The same when every row that changed is dated `day` and the later
// balances were right: that day is walked and each later balance moved by
// what the day's end moved, in one range update.
void RecalcAccountBalancesOfDay(const QString& account, const QString& day);

// A payment by tender as the till and the member counter take it. `cash` is
// what the drawer keeps: the cash tendered less the change (below 0 when the
// drawer pays out). Stored value (booked in cash when it was topped up) and
// the medical card (owed by the insurance fund until it pays) move no cash
// or bank account and have no field here.
struct TenderMoney {
    double cash = 0, card = 0, wechat = 0, alipay = 0;
};
// One checked cash-journal row (provisional balance 0) per tender of
// `money` that is not 0: the cash in `cashAccount`, the bank card, WeChat
// and Alipay in the built-in accounts of those tenders, found by their codes
// (100002 "POS刷银行卡", 100003 "微信支付", 100004 "支付宝支付": a renamed
// account keeps them). Returns the accounts written, each to be walked from
// `date` by the caller.
QStringList InsertTenderCashRows(const QString& date, const QString& docNo, const QString& kind, const TenderMoney& money,
                                 const QVariant& handlerName, const QVariant& partyName, const QVariant& partyCode,
                                 const QVariant& warehouseName, const QString& cashAccount, const QVariant& note);

// ------------------------------------------------ income and expense rows
// The account of a row of jxc_yyfy that moves no money.
inline const QString kNoAccountName = QStringLiteral("不记入账户");
// Whether a row of jxc_yyfy in the account moves money: an account is named
// and it is not kNoAccountName (a journal row in no account counts nowhere).
bool ExpenseMovesMoney(const QString& account);
// The cash-journal row of the audited income or expense row `id` of
// jxc_yyfy, as its audit writes it: its number, date, amount and account,
// "费用付款" for an expense ("1") and "收入收款" for income, the handler's
// name as handler, the department's name as party, its remark, the current
// operator; checked, provisional balance 0. A row that moves no money gets
// none. Answers the account to walk from the row's date ("" for none).
QString InsertExpenseJournalRow(qint64 id);

// Audits and posts an SK receipt / FK payment of jxc_ysyfk_dj. Refused
// without the audit right (wlzk 8 / wlzk 10).
[[nodiscard]] Outcome AuditCustomerReceipt(const QString& docNo);
[[nodiscard]] Outcome AuditSupplierPayment(const QString& docNo);

// The documents of jxc_ysyfk_dj by their row id: receivable and payable
// entries (YS, YF), receipts and payments (SK, FK). Refused without the
// kind's audit right (wlzk 7, 9, 8, 10). The audit claims the row from
// unaudited to audited and posts it: an entry's ledger row with its
// provisional balance, then the party's walk from the entry's date and its
// closing balance (kh_lwje / ghs_lwje); a receipt or payment as
// AuditCustomerReceipt / AuditSupplierPayment. The un-audit claims it back
// and takes out every row the audit wrote: the ledger rows of its number
// (and, for SK/FK, the rounding-off row naming it in gl_djh2), the cash
// journal row and the discount line, then walks the party and the account
// again from the document's date. When another operator changed the
// document first nothing is written and the answer is Changed.
[[nodiscard]] Outcome AuditArApDocument(qint64 id);
[[nodiscard]] Outcome UnauditArApDocument(qint64 id);
// The audit right of a kind of jxc_ysyfk_dj ("YS", "YF", "SK", "FK").
bool MayAuditArApKind(const QString& kind);

// ---------------------------------------------------------------- purchasing
[[nodiscard]] Outcome AuditPurchaseReceipt(const QString& receiptNo, const HeaderValues& also = {});
[[nodiscard]] Outcome AuditPurchaseReturn(const QString& returnNo, const HeaderValues& also = {});
// The same for the header with that id (what a save returns): the header is
// claimed by its id, and its number must be its own (SoleNumberOf), so only
// its own lines are posted.
[[nodiscard]] Outcome AuditPurchaseReceipt(qint64 headerId, const HeaderValues& also = {});
[[nodiscard]] Outcome AuditPurchaseReturn(qint64 headerId, const HeaderValues& also = {});
// Books the difference between the amount paid `target` and the amount due
// `lineTotal` of a receipt settled in full: as a "00000000" line (cs_xsjgts
// "1") or spread over the lines (cs_xsjgts "0"), in which case the header's
// j_yfje and j_sfje become the new line total. Every line is lowered at most
// once; the spread ends after one allocation whatever the amounts.
[[nodiscard]] Outcome SpreadPurchaseDifference(const QString& receiptNo, double target, double lineTotal);
// Sets cp_sele2 = flag ("1"/"0") on the plan lines the receipt's lines came from.
[[nodiscard]] Outcome MarkPurchasePlanLines(const QString& receiptNo, const QString& flag);

// --------------------------------------------------------------------- sales
[[nodiscard]] Outcome AuditSale(const QString& saleNo, const HeaderValues& also = {});
[[nodiscard]] Outcome AuditCustomerReturn(const QString& returnNo, const HeaderValues& also = {});
// By the header's id, as for the purchase documents.
[[nodiscard]] Outcome AuditSale(qint64 headerId, const HeaderValues& also = {});
[[nodiscard]] Outcome AuditCustomerReturn(qint64 headerId, const HeaderValues& also = {});
// The sales twin of SpreadPurchaseDifference: `target` is the amount
// received, `lineTotal` the amount due.
[[nodiscard]] Outcome SpreadSalesDifference(const QString& saleNo, double target, double lineTotal);


// --------------------------------------------------------------------- stock
// Transfers (DB), losses (BS) and overflows (BY), by number or by the
// header's id. Refused, with nothing written, when the document's warehouse,
// handler or a line's goods is missing, a line has no quantity, a transfer
// goes to its own warehouse, or (stock may not go negative, cs_kc off) a
// batch of the transfer's out-warehouse or of the loss's warehouse holds less
// than the lines take.
[[nodiscard]] Outcome AuditTransfer(const QString& transferNo, const HeaderValues& also = {});
[[nodiscard]] Outcome AuditTransfer(qint64 headerId, const HeaderValues& also = {});
[[nodiscard]] Outcome AuditLoss(const QString& lossNo, const HeaderValues& also = {});
[[nodiscard]] Outcome AuditLoss(qint64 headerId, const HeaderValues& also = {});
[[nodiscard]] Outcome AuditOverflow(const QString& overflowNo, const HeaderValues& also = {});
[[nodiscard]] Outcome AuditOverflow(qint64 headerId, const HeaderValues& also = {});
// Stocktakes (PD): each line whose counted quantity differs from its book
// quantity posts the signed difference at its cost into the ledger (kind
// "pd", tied to the line by id2), the warehouse's stock row (created when the
// goods has none there), g_kc, the batch and the month totals; the sum of the
// line values books an income (above 0) or an expense (below 0). Refused,
// with nothing written, for what the poster refuses (a negative count among
// them) and when business of a counted goods in the warehouse is dated after
// the stocktake's day (stock::StocktakeAuditRefusal).
[[nodiscard]] Outcome AuditStocktake(const QString& stocktakeNo, const HeaderValues& also = {});
[[nodiscard]] Outcome AuditStocktake(qint64 headerId, const HeaderValues& also = {});
namespace stock {
// Why the stocktake `docNo` counted on `date` in `warehouse` cannot be
// audited: a document with a ledger row in that warehouse dated after that
// day for one of its goods (the first such row by id). "" when it may be.
// The stocktake stays pending, and the text says so.
QString StocktakeAuditRefusal(const QString& docNo, const QString& date, const QString& warehouse);
// A count holds what its goods were in its warehouse at the end of its day:
// whatever a document moves there on or before that day was in what was
// counted. Why the document `docNo` may be neither audited nor un-audited
// (`unaudit`): the latest audited stocktake of a goods item in a warehouse
// that a ledger row of the document moves, dated on or after that row's
// day (a stocktake's own rows: another stocktake dated after them), named
// in the words of the stocktake's own checks. "" when none; goods
// "00000000" and the stock a loan sold to the customer brings back for its
// sale (hh rows of gl_fdmc "xs") are passed over. Run by every audit and
// un-audit inside its transaction (after the audit's rows are written,
// before the un-audit takes them back) and by the un-audit's checks. An
// audit is refused too when the document's rows are dated more than a year
// ahead (DocumentDateRefusal): one saved before saves checked the date
// posts no stock in a far year; its un-audit is never refused for it.
QString CountedStockRefusal(const QString& docNo, bool unaudit);
// The same for a document that moves stock without ledger rows of its own
// (goods receipts and issues): the goods of its lines in `linesTable` (by
// gl_djh), in `warehouse` on `date`.
QString CountedStockRefusal(const QString& docNo, const QString& linesTable, const QString& warehouse,
                            const QString& date, bool unaudit);
}  // namespace stock
// Splits (CF) and bundles (KB), by number or by the header's id: the goods
// split goes out of its batch and its products come in, or the parts go out
// and the bundle product comes in; the products of a split and the parts of a
// bundle set their goods' average cost again after the ledger walk (the
// bundle product keeps its own); a difference between what comes in and what
// goes out is an expense "<拆分单|捆绑单><no>成本差额". Refused, with nothing
// written, besides as above: the header's goods missing or without a positive
// quantity, a line of the header's own goods, a line's warehouse missing, and
// (cs_kc off) a batch holding less than the split or a part takes.
[[nodiscard]] Outcome AuditSplit(const QString& splitNo, const HeaderValues& also = {});
[[nodiscard]] Outcome AuditSplit(qint64 headerId, const HeaderValues& also = {});
[[nodiscard]] Outcome AuditBundle(const QString& bundleNo, const HeaderValues& also = {});
[[nodiscard]] Outcome AuditBundle(qint64 headerId, const HeaderValues& also = {});
// The checks a stock document's form runs before its audit (kind by the
// number's prefix): the audit hook's refusal, the kind's own refusal (the
// stocktake's later business), then a batch that would go short as a
// question (cs_kc on) or a refusal.
Checks CheckStockAudit(const QString& docNo);

// ------------------------------------------------------------ customer lending
// A borrow document (JH) audited: claimed from pending (by id or number), a
// stray unaudited copy of the operator's own header dropped and another
// operator's document holding its number renumbered with its lines; its
// lines tied to themselves (id2 = id); one ledger row "jh" a line (the
// quantity lent at the line's cost, the customer as the partner, gl_fdmc
// "jh"); stock, g_kc, batches and month totals taken down. Refused, with
// nothing written, when its warehouse, handler, customer or a line's goods
// is gone, a line has no quantity, or (cs_kc off) a batch holds less than
// lent. No log line.
//
// The money of a loan moves the accounts it changes hands through: the
// audit books each line's deposit into the line's account (journal kind
// kLendingDepositTaken, one row an account); a return or a loan sold books
// out of that account the deposit paid back (kLendingDepositBack) and the
// deposit its rent used (kLendingDepositRent), and the rent as an income row
// with its journal row "收入收款" in the rent's account. Their un-audits
// delete their journal rows. Refused as well when a line's deposit has no
// account that exists.
inline constexpr const char* kLendingDepositTaken = "借货押金";
inline constexpr const char* kLendingDepositBack = "退还押金";
inline constexpr const char* kLendingDepositRent = "押金抵租金";
[[nodiscard]] Outcome AuditCustomerBorrow(qint64 headerId);
[[nodiscard]] Outcome AuditCustomerBorrow(const QString& borrowNo);
// What the borrow's audit asks or refuses before it runs (the hook, then a
// short batch as a question with cs_kc on, else a refusal).
Checks CheckCustomerBorrowAudit(const QString& borrowNo);

// The postings of the routines above without their own transaction and
// without the status change: they throw db::Error. For callers that set the
// status themselves and compose several postings into one transaction of
// their own.
namespace posting_steps {
void AuditPurchaseReceipt(const QString& receiptNo);
void AuditPurchaseReturn(const QString& returnNo);
void SpreadPurchaseDifference(const QString& receiptNo, double target, double lineTotal);
void MarkPurchasePlanLines(const QString& receiptNo, const QString& flag);
void AuditSale(const QString& saleNo);
void AuditCustomerReturn(const QString& returnNo);
// The same posting without its log line: the return that cancels the rest
// of a sale, logged by its caller.
void PostCancellationReturn(const QString& returnNo);
void SpreadSalesDifference(const QString& saleNo, double target, double lineTotal);
void AuditCustomerReceipt(const QString& docNo);
void AuditSupplierPayment(const QString& docNo);
// The posting of the document of jxc_ysyfk_dj with that id (any of the four
// kinds), its status already claimed by the caller; no right is checked.
void AuditArApDocument(qint64 id);
// A return of borrowed goods (HH), its header written audited and its lines
// stored: one ledger row "hh" a line, of its returned quantity (gl_fdmc
// "hh", its rent in gl_sysl) or, for a line closing a loan sold to the
// customer ("销售"), of the quantity sold (gl_fdmc "xs"); stock back in; the
// borrow line (its id2) raised by the quantity returned or sold and by the
// deposit the line's rent used (the line's jh_yj2) in its used deposit
// jh_yj2; the deposit paid back (jh_thyj) and used by rent out of the borrow
// line's account; one income row a rent account with its journal row; the
// log line "增加还货单<no>，共<n>种商品". Refused (Refused) when the warehouse,
// handler, customer or a line's goods is gone or a line has no quantity.
void PostBorrowReturn(const QString& returnNo);
}  // namespace posting_steps
