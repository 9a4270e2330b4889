// Steps shared by the audit routines of the posting engine (not for forms).
#pragma once

#include "services/posting/posting.h"
#include "services/posting/posting_sql.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace posting {

// ------------------------------------------------------------ the two sides
// Purchase documents (receipts CJ, returns CT) deal with suppliers, sales
// documents (sales XS, customer returns XT) with customers. The names below
// are what differs between the two sides; the logic that uses them is the
// same.
enum class Side { Purchase, Sales };

struct SideTables {
    const char* partyType;   // k_type / fp_type of the party rows: "ghs" or "kh"
    const char* partyTable;  // jxc_ghsxx or jxc_khxx
    const char* partyKey;    // ghs_sn or kh_sn
    const char* partyName;   // ghs_name or kh_name
    const char* goodsCount;  // the goods' document count: g_cgpl or g_xspl
    // Source documents a return or an order line points at: receipt or sale.
    const char* lines;       // jxc_jhsp or jxc_lsxssp
    const char* linesKey;    // j_sn or gl_djh
    const char* qty;         // jh_sl or ls_sl
    const char* done;        // received / issued: jh_rksl or ls_cksl
    const char* cancelled;   // jh_qxsl or ls_qxsl
    const char* header;      // jxc_jhd or jxc_lsxsd
    const char* headerKey;   // j_sn or gl_djh
    const char* headerDone;  // "completely processed" flag: j_crk or ls_crk
    // Order lines the document's lines came from (id2 = line id3).
    const char* orderLines;  // jxc_cgsp or jxc_xssp
    const char* orderClosed; // closed / delivered flag: jh_qxsl or ls_dhbz
};
const SideTables& TablesOf(Side side);

// ------------------------------------------------------------ status changes
// The header table of an audited document kind and its status columns.
struct DocTable {
    const char* code;     // the number's prefix: "CJ", "XS", ..., "SK", "FK"
    const char* header;   // header table
    const char* number;   // number column
    const char* status;   // status (0 unaudited, 1 audited), auditor and audit date
    const char* checker;
    const char* chkrq;
};
// The table of a kind code; nullptr for an unknown code.
const DocTable* DocTableOf(const QString& code);

// Inside the caller's write transaction: sets the header's status from
// `from` to `to` with the auditor and audit date (the operator and today
// for an audit, empty when the status goes back to 0) and the `also`
// columns, with the expected old status in the where clause, and checks
// that one row changed. Throws Refused (Changed) when none did: someone
// else changed the document first.
void FlipStatus(const DocTable& t, qint64 headerId, const QString& docNo, int from, int to,
                const HeaderValues& also = {});

// Claims a document for a status change inside the caller's write
// transaction: re-reads the header of the number whose status is `from`
// (the current operator's first when a number clash left two) and flips it
// to `to`. Throws Refused (Changed) when no such header is left, or a
// db::Error for a number no header carries. Returns the header's id.
// "单据：<no>，没有商品，不能审核！": FlipStatus refuses an audit (0 -> 1)
// of a document of a kind with lines that has none.
QString NoLinesRefusal(const QString& docNo);
qint64 ClaimDocument(const DocTable& t, const QString& docNo, int from, int to, const HeaderValues& also = {});

// An audit: in one write transaction the document of that kind and number
// is claimed from status 0 to 1 (with `also`) and posted by `post`.
Outcome AuditClaimed(const QString& code, const QString& docNo, const HeaderValues& also,
                     void (*post)(const QString& docNo));

// The number of the header with that id, inside the caller's write
// transaction, checked to be held by that header alone: the postings read a
// document's lines by its number, so a number two headers hold would post
// another document's lines. For the kinds whose clashes the system repairs
// (CJ, CT, CD, XS, XT, CK and the stock documents) the other operators' unaudited headers are renumbered
// first (ResolveDocNoConflict). Throws db::Error for an id no header has,
// Refused when the number stays shared.
QString SoleNumberOf(const DocTable& t, qint64 headerId);

// An audit of the header with that id: claimed from status 0 to 1 (with
// `also`) by its id and posted by `post` under its number, in one write
// transaction.
Outcome AuditClaimedById(const QString& code, qint64 headerId, const HeaderValues& also,
                         void (*post)(const QString& docNo));

// "单据：<no>，已被其他操作员更改，本次操作未执行！"
QString DocumentChangedText(const QString& docNo);

// ---------------------------------------------------------- header and party
// The header of a trade document with the names the postings copy: uname
// (handler), pname (party of the side), ckname (warehouse). When the number
// is held twice the audited row is read. Throws "<what><no>不存在！" when
// there is none.
Rows ReadTradeHeader(Side side, const QString& table, const QString& key, const QString& status,
                     const QString& docNo, const QString& what);

// One row of the receivable/payable ledger jxc_ysyfk (k_flag 1, k_yhje and
// k_qcje 0) with the running balance `balance` as given.
void InsertPartyRow(const QString& type, const QVariant& party, const QVariant& handler, const QVariant& account,
                    double paid, double balance, double due, const QString& kind, const QString& kindText,
                    const QVariant& note, const QString& date, const QString& docNo);

// Deletes the rows of `table` whose gl_djh or gl_djh2 is the number, by one
// statement a column: almost every row's gl_djh2 is empty, so the engine's
// statistics make the index of that column look useless in an "or" and it
// would read the whole table.
void DeleteRowsOfNumber(const QString& table, const QString& docNo);

// What a trade document owes or is owed: its party row, then (when invoice
// records are kept, cs_kp) its checked invoice row dated `invoiceCheckDate`,
// each followed by the re-walk of the party's balances from `date`. A
// document settled in full books the amount paid as the amount due.
struct PartyEntry {
    QString docNo, date, invoiceCheckDate;
    QVariant party, handler, account, note, invoiceNo;
    double due = 0, paid = 0, invoiced = 0;
    bool settledInFull = false;
    QString kind, kindText;  // k_djlx / fp_djlx ("CJ", "XS", ...) and its text
};
void PostPartyEntry(Side side, const PartyEntry& e);

// --------------------------------------------------------------- goods rows
// Adds to the stock row of (goods, warehouse): kc_sl += dQty, kc_zsl +=
// dBook, kc_xssl += dSold; creates the row with those figures and kc_cbj =
// newCost when there is none.
void MoveStockRow(const QString& goods, const QString& warehouse, double dQty, double dBook, double dSold,
                  double newCost);

// g_kc += dQty; with a side also the goods' document count += dCount.
void MoveGoodsStock(const QString& goods, double dQty);
void MoveGoodsStock(const QString& goods, double dQty, Side side, int dCount);

// The goods' average over all warehouses, or the row's price when the book
// quantity totals 0 (or the average comes out negative).
void SetGoodsAverage(const QString& goods, double rowPrice);

// Re-walks the ledger without the row, then deletes it.
void DropLedgerRow(qint64 rowId);

// The batch identity as a condition: g_sn, ck_sn, then expiry, batch number
// and production date compared as text (a missing value is the empty text).
QString BatchKeyWhere();

// Moves t_sl of the batch named by row `n` of `r` (t_yxq, t_ph, t_scrq) by
// `delta`: + in, - out; 0 does nothing.
void MoveRowBatch(const Rows& r, int n, const QString& goods, const QString& warehouse, double delta);

// A ledger row of a trade document passes stock one way at audit and the
// other way when the document is un-audited:
//  Post     - the row's figures go in and the ledger is walked from the row;
//  TakeBack - the same figures come out, the ledger is walked without the
//             row and the row is deleted.
enum class Pass { Post, TakeBack };

// Purchase side (Post for CJ / CT): kc_sl += received, kc_zsl += qty, g_kc
// += received, the goods' purchase count += countChange, then the goods'
// average. TakeBack subtracts the same (pass countChange with its own sign).
void PassPurchaseRow(Pass pass, qint64 rowId, const QString& goods, const QString& warehouse, double received,
                     double qty, double price, int countChange);
// Sales side (Post for XS / XT / clinic sales): kc_sl -= issued, kc_zsl -=
// qty, kc_xssl += qty, g_kc -= issued, the goods' sales count + 1.
// TakeBack adds back and counts - 1.
void PassSaleRow(Pass pass, qint64 rowId, const QString& goods, const QString& warehouse, double issued, double qty,
                 double cost);
// Post for a row whose warehouse, date and kind the caller read with it:
// the walk from the row does not look them up again.
void PostSaleRow(qint64 rowId, const QString& goods, const QString& warehouse, double issued, double qty, double cost,
                 const QString& rowWarehouse, const QString& rowDate, const QString& rowKind);

// ------------------------------------------------------- orders and sources
// The order lines the document's lines came from. Post: their done quantity
// grows by the line quantity and the order line named by its id2 closes when
// complete. TakeBack: the done quantity falls again (not below 0) and the
// order line opens.
void PassOrderProgress(Pass pass, Side side, const QString& docNo);

// The source document (receipt or sale) whose line carries `lineId2` is
// marked not completely processed when one of its lines is open again.
void ReopenSourceDocument(Side side, qint64 lineId2);

// ------------------------------------------------------------ till tickets
// The payment row a sale or customer return rung up at the till keeps in
// jxc_posxsd (a held ticket's is none): what the till took (pos_sfje, a
// return's below 0) and its tenders. It stays through an un-audit in the
// back office, so a document that has one is a till ticket, audited or not.
struct TillPayment {
    double took = 0;
    double cash = 0, change = 0, card = 0, wechat = 0, alipay = 0;  // pos_xj, pos_zlje, pos_yhk, pos_wxje, pos_zfbje
};
std::optional<TillPayment> KeptTillPayment(const QString& docNo);

// ------------------------------------------------------------ money rows
// A checked cash-journal row with a provisional balance of 0.
void InsertCashRow(const QString& date, const QString& docNo, const QString& kind, double amount,
                   const QVariant& handlerName, const QVariant& partyName, const QVariant& partyCode,
                   const QVariant& warehouseName, const QVariant& account, const QVariant& note);

// An audited income row of a document (jxc_yyfy: fy_flag "2", the built-in
// department 100001; type and caption "收入" unless given) with its journal
// row "收入收款" in `account` as the income window's audit books one
// (InsertExpenseJournalRow: the handler's name, the department's name as
// the row's partner), none when the account moves no money. Answers that
// account ("" for none); the caller walks it.
QString PostIncomeRow(const QString& docNo, const QString& date, double amount, const QVariant& handlerCode,
                      const QString& note, const QString& account, const QString& type = QStringLiteral("收入"),
                      const QString& caption = QStringLiteral("收入"));
// Every journal row of a document deleted and each account it was in walked
// again from the earliest of them.
void DeleteCashRowsOf(const QString& docNo);

// Freight and packing paid by the shop ("我方付运费"): for each amount above
// 0 an expense row and a cash row, then the account's balances. `docWord` is
// "采购单" or "销售单".
void PostFreight(const QString& docNo, const QString& date, const QString& payer, double freight, double packing,
                 const QVariant& handlerCode, const QVariant& handlerName, const QVariant& partyCode,
                 const QVariant& partyName, const QString& account, const QString& docWord);

// The month "yyyy-MM" of a date text, refreshed for all warehouses and the
// document's one.
void RefreshMonthTotals(const QString& warehouse, const QString& date);

// "<what><docNo>，共<count>种商品" in the log.
void LogGoodsCount(const QString& what, const QString& docNo, int count);

// ------------------------------------------------------------ stock documents
// The documents that move stock without a trading partner (transfer, loss,
// overflow, split, bundle, stocktake) share one poster. A kind is described
// by its tables and rules; what is its own is the function that turns its
// header and lines into ledger rows.
struct StockDocKind {
    const char* code;        // the number's prefix; its header table in DocTableOf
    const char* flag;        // gl_flag of its ledger rows
    const char* lines;       // lines table, keyed by gl_djh
    const char* lineQty;     // the lines' quantity column checked to be non-zero
    const char* date;        // header date column
    const char* note;        // header note column
    const char* warehouse;   // header warehouse column (a transfer's out-warehouse)
    const char* inWarehouse; // a transfer's in-warehouse column; nullptr otherwise
    const char* logText;     // log line before the number: "增加已审核库存调拨单"
    bool goodsTotal;         // g_kc follows the ledger rows (not for transfers)
    // What a non-zero sum of the ledger amounts books in jxc_yyfy.
    enum class Difference { None, Expense, Income, BySign } difference;
    const char* differenceWord;  // fy_note: <word> + number + "成本差额"
    // Lines whose batch must hold what they take from the header's warehouse
    // (CheckBatchStock kind), nullptr when none.
    const char* batchCheck;
    // A line may carry the quantity 0 (a stocktake counting nothing); a
    // negative one is still refused.
    bool zeroQty = false;
    // The kind's own refusal of the document (number, date, warehouse), run
    // inside the audit's transaction and by the checks step; "" lets it pass.
    QString (*refusal)(const QString& no, const QString& date, const QString& warehouse) = nullptr;
    // The log line of an audit from the number, the lines and the ledger rows
    // written; unset: logText + number + "，共<lines>种商品"; an empty line
    // is not written.
    QString (*logLine)(const QString& no, int lines, int rows) = nullptr;
    // The ledger rows hold the quantity issued (gl_sl above 0 takes stock
    // out, as a customer borrow's "jh" rows do): stock rows, g_kc, batches
    // and month totals move by the negated quantity and amount.
    bool issues = false;
};

// The header of a stock document as the poster reads it, with the names the
// ledger rows copy, and its whole row (a split or bundle header moves goods
// of its own).
struct StockDocHeader {
    QString no, date, warehouse, inWarehouse;  // a kind without a note column: note is empty
    QVariant handlerCode, handlerName, warehouseName, inWarehouseName, note;
    Rows row;
};

// One ledger row a stock document posts.
struct StockRow {
    QString goods, warehouse;
    QVariant warehouseName;
    double qty = 0;     // gl_sl: signed change of stock in base units
    double units = 0;   // gl_sysl: unsigned quantity in the line's unit
    double price = 0;   // gl_dj per base unit
    double amount = 0;  // gl_zje and gl_je, signed
    double taxPrice = 0;
    QString partyText;  // ghs_name: "调拨入库", "商品报损", ...
    QVariant lineNote, operatorName;
    QString expiry, batchNo, prodDate;
    QVariant lineId;    // id2: the line the row comes from (null when the kind keeps no tie)
    QString partyCode;  // ghs_sn: the partner's code ("" for documents without one)
    QString fdmc;       // gl_fdmc: what the row is of ("" for most kinds)
    // The goods' average cost g_pjjj is set again over all warehouses after
    // the row's ledger walk (a split's products, a bundle's parts).
    bool setsAverage = false;
};

// Inside the caller's write transaction: the document's ledger rows in the
// order given, the month's totals, then for each row in order its stock row
// (created with the row's price as cost), g_kc when the kind says so, the
// month totals, the ledger walk from the row, the goods' average when the
// row says so, and its batch; then the
// difference row of jxc_yyfy. Returns the sum of the amounts.
// PostStockRows writes the whole document with a few statements, each
// moving every row's figures in the rows' order, and leaves every table as
// PostStockRowsInTurn, which goes row by row, does; a document whose rows
// set the goods' average is posted row by row.
double PostStockRows(const StockDocKind& kind, const StockDocHeader& h, const QVector<StockRow>& rows);
double PostStockRowsInTurn(const StockDocKind& kind, const StockDocHeader& h, const QVector<StockRow>& rows);

// The audit of a stock document in one write transaction: the header claimed
// from status 0 to 1 (by number, or by id when `headerId` > 0), a stray
// unaudited header of the same operator under the number dropped, another
// operator's document holding it renumbered with its lines (never deleted:
// ResolveDocNoConflict), the header's warehouse(s) and
// handler and every line's goods checked to exist, every line's quantity to
// be non-zero, the batches by `batchCheck` when stock may not go negative,
// then `rowsOf` turns header and lines into ledger rows for PostStockRows
// (it may refuse too, throwing Refused). Any refusal leaves everything as it
// was.
using StockRowsOf = QVector<StockRow> (*)(const StockDocHeader& h, const Rows& lines);
Outcome AuditStockDocument(const StockDocKind& kind, const QString& docNo, qint64 headerId, const HeaderValues& also,
                           StockRowsOf rowsOf);

// The split (CF) and bundle (KB) kinds; nullptr for another code.
const StockDocKind* SplitBundleKindOf(const QString& code);

// What the audit of a stock document would ask or refuse before it runs: the
// audit hook, then the batch check (a question when stock may go negative).
Checks CheckStockDocumentAudit(const StockDocKind& kind, const QString& docNo);

}  // namespace posting
