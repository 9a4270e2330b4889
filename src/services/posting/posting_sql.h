// Small statement helpers of the posting engine. Every statement runs on the
// main connection with its values bound; results are read in full, so a walk
// over one result may issue further statements freely.
#pragma once

#include "platform/db/db.h"
#include "services/core/outcome.h"

#include <QPair>
#include <QString>
#include <QVector>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace posting {

// A fully read result with field access by name.
class Rows {
public:
    Rows() = default;
    explicit Rows(db::ResultSet rs) : m_rs(std::move(rs)) {}
    int size() const { return m_rs.rows.size(); }
    bool empty() const { return m_rs.rows.isEmpty(); }
    QVariant v(int row, const char* field) const;
    QString s(int row, const char* field) const;  // null -> ""
    double d(int row, const char* field) const;   // null or no number -> 0
    qint64 i(int row, const char* field) const;   // null or no number -> 0
    const db::ResultSet& result() const { return m_rs; }

private:
    int index(const char* field) const;
    db::ResultSet m_rs;
};

Rows Sel(const QString& sql, const QVariantList& params = {});
int Exec(const QString& sql, const QVariantList& params = {});
// The id given to the last inserted row.
qint64 LastInsertId();
// First field of the first row; invalid QVariant when there is no row.
QVariant Scalar(const QString& sql, const QVariantList& params = {});
double ScalarNum(const QString& sql, const QVariantList& params = {});
QString ScalarText(const QString& sql, const QVariantList& params = {});

double Num(const QVariant& v);   // null, "" or no number -> 0
QString Text(const QVariant& v); // null -> ""

// Decimals of the loaded settings: prices and costs, quantities, amounts
// (cs_jews when cs_zjews is on, the price decimals otherwise).
int PriceDec();
int QtyDec();
int AmountDec();

// A number as the plain text the forms and the log show (no exponent, no
// trailing zeros).
QString NumText(double v);

// Today as "yyyy-MM-dd" from the clock service.
QString Today();

// "column=round(coalesce(column,0)<movement>,6)+0.0": a stored balance moved
// by `movement` (e.g. "+?", "-?+?") and kept to the money's six places, so
// that sums of tenders leave no binary remainder (a balance spent to zero is
// 0, never -4.97e-14); "+0.0" turns a rounded -0 into 0.
QString KeptBalance(const char* column, const char* movement);
// An amount worked out of stored amounts (a discount as due less paid),
// kept to the same six places: 50.30 - 50 is stored as 0.3, never
// 0.29999999999999716.
double KeptAmount(double v);

// Statements that name many rows at once bind them as a list of value rows:
// "(?,...,?),(?,...,?)" of `rows` rows of `columns` values, and how many
// rows of `columns` values one such statement takes at most.
QString Placeholders(int rows, int columns);
int RowsPerStatement(int columns);

// Rows a posting moves with a few statements, split into turns: each turn
// holds at most one row of a key, the first turn the first row of every
// key, the next the second, and so on, every turn in the rows' order, so
// that a figure several rows move is moved in the rows' order. Rows without
// a key (an empty one) are left out.
QVector<QVector<int>> KeyTurns(const QVector<QString>& keys);

// Runs `sql` (a list of value rows of `columns` values in place of "%1")
// over `rows`, a statement for every RowsPerStatement rows, the values of a
// row appended by `values(row, list)`; gives back every row the statements
// return.
template <class F>
QVector<db::Row> RunOverLists(const QString& sql, int columns, const QVector<int>& rows, F values);

// Room in the connection's page cache for a posting that writes many rows
// of large tables at once: while it lives the cache holds at least about
// `pages` pages (a power of two, at most kMaxPages; nothing changes for
// kSmall pages or fewer), so the pages the posting reads and changes are
// read once and written once, at commit, instead of being dropped and
// written out early when a small cache runs full. The size the cache had
// comes back when it goes; the memory above it is given back as its pages
// are released.
class PageCacheRoom {
public:
    static constexpr int kSmall = 2048;
    static constexpr int kMaxPages = 32768;
    explicit PageCacheRoom(int pages);
    ~PageCacheRoom();
    PageCacheRoom(const PageCacheRoom&) = delete;
    PageCacheRoom& operator=(const PageCacheRoom&) = delete;

private:
    QVariant m_before;  // the setting to give back; invalid when unchanged
};

// A refusal raised inside a transaction: RunAtomically rolls back and
// answers its outcome.
class Refused : public std::exception {
public:
    explicit Refused(Outcome o) : m_outcome(std::move(o)), m_what(m_outcome.text().toUtf8()) {}
    const Outcome& outcome() const { return m_outcome; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    Outcome m_outcome;
    QByteArray m_what;
};

// Every figure among a document header's column values finite and within
// the money range (money::CheckAmounts); throws Refused otherwise. The
// saves of every kind's header and the audits that write header columns
// check what they write here.
void RequireFiguresInRange(const QVector<QPair<QString, QVariant>>& values);
// A document's date no later than a year from today (DocumentDateRefusal of
// services/core/codes.h); throws Refused otherwise. Every save of a
// document's header and every change of a pending document's date checks
// the date it writes here.
void RequireDocumentDate(const QString& date);

// Runs `body` inside one write transaction on the main connection (BEGIN
// IMMEDIATE; a savepoint when the caller already holds one). A Refused
// rolls every statement of the body back and gives its outcome; a db::Error
// or other exception rolls back and gives a failure with its text. A commit
// the disk failed to make durable is Uncertain: the caller reopens the
// database and looks again before telling the user what happened.
template <class F>
Outcome RunAtomically(F&& body);

}  // namespace posting

// ------------------------------------------------------------ stock-row notes
// Month totals by difference. A posting notes each stock row (goods and
// warehouse) before it first changes it: its quantity and value (kc_sl and
// kc_sl x kc_cbj) as they were. TakeStockRowChange then gives what the
// noted rows of a warehouse changed by since, and forgets them. The month
// rows themselves are moved by the stock ledger (stockledger.h:
// MoveMonthTotals, SettleNotedMonthTotals).
void NoteStockRow(const QString& goods, const QString& warehouse);
// The same for many stock rows with a few statements.
void NoteStockRows(const QVector<QPair<QString, QString>>& goodsAndWarehouses);
struct StockChange {
    double quantity = 0;
    double value = 0;
};
StockChange TakeStockRowChange(const QString& warehouse);
// Notes the goods item's stock rows of every warehouse.
void NoteStockRowsOfGoods(const QString& goods);
// Forgets every note (a posting that starts afresh).
void ForgetStockRowNotes();
// The warehouses with noted stock rows.
QStringList NotedStockWarehouses();

#include "data/dbo.h"

template <class F>
QVector<db::Row> posting::RunOverLists(const QString& sql, int columns, const QVector<int>& rows, F values) {
    QVector<db::Row> out;
    const int per = RowsPerStatement(columns);
    for (int from = 0; from < rows.size(); from += per) {
        const int n = qMin(per, int(rows.size()) - from);
        QVariantList v;
        v.reserve(n * columns);
        for (int k = from; k < from + n; ++k) values(rows[k], v);
        const Rows r = Sel(sql.arg(Placeholders(n, columns)), v);
        out += r.result().rows;
    }
    return out;
}

template <class F>
Outcome posting::RunAtomically(F&& body) {
    try {
        // A posting that starts afresh notes its own stock rows.
        if (MainDb()->depth() == 0) ForgetStockRowNotes();
        db::Transaction t(MainDb());
        body();
        const bool outermost = MainDb()->depth() == 1;
        try {
            t.commit();
        } catch (const db::Error& e) {
            // The log's frames may be on the disk although its flush failed:
            // the engine may find the work saved when the file is next opened.
            if (e.kind() == db::Error::IoError && outermost) return Outcome::uncertain(e.message());
            throw;
        }
        return Outcome::done();
    } catch (const Refused& r) {
        return r.outcome();
    } catch (const db::Error& e) {
        return Outcome::failed(e.message());
    } catch (const std::exception& e) {
        return Outcome::failed(QString::fromUtf8(e.what()));
    }
}
