// The writes of a sale's audit and un-audit (and of a stocktake's and a
// transfer's) done straight through SQLite's
// C API with every statement prepared once: the yardstick the posting
// engine's figures are divided by. It makes the same changes the engine
// makes for a sale of the benchmarks (stock rows, goods, ledger rows with
// their running figures, batches, cash and party rows with their balances,
// the month's totals by difference, the log) in one write transaction on a
// connection of its own with the pragmas the program sets.
#pragma once

#include <QString>
#include <memory>

namespace bench {

class RawPosting {
public:
    explicit RawPosting(const QString& file);
    ~RawPosting();
    RawPosting(const RawPosting&) = delete;
    RawPosting& operator=(const RawPosting&) = delete;

    // The program's checkpoints of the write-ahead log (on unless set
    // off): folded when the event loop is idle rather than inside the
    // commit that fills the log (db::WalCheckpoints). Off: the engine's own
    // automatic checkpoint inside the commits.
    void setIdleCheckpoints(bool on);

    void auditSale(const QString& no);
    void unauditSale(const QString& no);
    // A customer's receipt (a receivable document of jxc_ysyfk_dj, by its
    // id) audited: the status, the ledger row with the balance before it,
    // its rounding-off row (when it has one) with the pseudo-goods' ledger
    // row, every later row of the customer moved by the amount and the
    // rounding-off and every later row of the account by the amount, in one
    // range update each, the customer's balance, the journal row with its
    // balance and the log. Its un-audit takes them back, the later rows again
    // in one range update each.
    void auditReceipt(qint64 id);
    void unauditReceipt(qint64 id);
    // Re-walks the ledger rows from `fromDate` on of goods first ..
    // first + count - 1 (codes 10000000 + n) in the warehouse, as a sale of
    // one dated before them would (each row's quantities one lower), in one
    // write transaction: a read of the rows and one prepared update per
    // row. Returns the rows written.
    qint64 rewalk(int first, int count, const char* warehouse, const char* fromDate);
    // The writes of a stocktake's audit: per line whose count differs from
    // its book quantity a ledger row with its running figures, the stock
    // row (quantity and cost), the goods' total and the batch; the month
    // row, the difference's expense or income row and the log once.
    void auditStocktake(const QString& no);
    // A transfer's audit: per line a ledger row into the in-warehouse and
    // one out of the out-warehouse, each with its running figures, stock row
    // and batch (created when the in-warehouse has none); the month rows.
    void auditTransfer(const QString& no);
    // Its un-audit: per ledger row the stock row (quantity and cost after the
    // row) and batch moved back, the row deleted and a batch the audit
    // created and left empty deleted; the header, month rows and log.
    void unauditTransfer(const QString& no);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace bench
