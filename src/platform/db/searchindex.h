// The searched columns of a list's rows held in memory, in the list's order,
// for lists searched as the user types (private to the dataset layer).
#pragma once

#include "platform/db/db.h"

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <memory>

namespace db {

class SqlConnection;
struct SteppedRows;  // rows read in place, appended by takeStepped

class SearchIndex {
public:
    // Reads every row of `sql` (its columns: the key, then the searched
    // columns) from `conn`; `stamp` is the connection's data stamp taken
    // before the read and `source` what the rows were read for (statement,
    // values and searched columns), so that fits() knows them again.
    // `tables`: the tables the rows come from, whose data stamp it is.
    // `links`: tables (lower case) each of whose rows belongs to the row of
    // the list whose key is the value of that row's column named here (a
    // stock row to its goods by the goods code).
    SearchIndex(Connection* conn, const QString& sql, const QVariantList& params, QByteArray source, QByteArray stamp,
                QStringList tables = {}, QHash<QString, QString> links = {});
    // The same in three steps, so that the rows can be read on another
    // thread from a connection of their own to the same file: made on
    // `conn`'s thread without rows (RowsLater), readRows() on the other
    // connection (`stamp` taken on `conn` before), then rowsRead() on
    // `conn`'s thread again before the index is used.
    enum RowsLaterTag { RowsLater };
    SearchIndex(Connection* conn, const QString& sql, const QVariantList& params, QByteArray source, QByteArray stamp,
                QStringList tables, QHash<QString, QString> links, RowsLaterTag);
    void readRows(Connection* reader);
    // readRows() in `parts` stretches of the statement's order read side by
    // side on `reader` and its helper connections, all reading one snapshot
    // (the statement must take " limit ? offset ?" after it); on `reader`
    // alone when its helpers cannot be given.
    // Fewer rows than `rowsPerPart` a part are read on `reader` alone.
    static constexpr int kRowsPerPart = 50000;
    void readRowsInParts(SqlConnection& reader, int parts, int rowsPerPart = kRowsPerPart);
    void rowsRead(Connection* conn);
    bool fits(const QByteArray& source, const QByteArray& stamp) const {
        return source == m_source && stamp == m_stamp;
    }
    const QByteArray& source() const { return m_source; }
    const QStringList& tables() const { return m_tables; }
    // True while the rows' tables have not changed on `conn`.
    bool current(Connection* conn) const { return conn->dataStamp(m_tables) == m_stamp; }
    // The rows as the data is now, when all that changed them since they
    // were read are `conn`'s own writes to a few rows of the table the key
    // is the rowid of, or of linked tables (each written row's link value
    // names the list's row it belongs to; no row of a linked table deleted
    // nor its link column assigned to since): the rows of those keys read
    // again (the statement restricted to them) and put where the
    // statement's order puts them, rows deleted or no longer listed left
    // out. Null when they cannot be brought up to date so (another table or
    // another connection's commit changed, too many rows, a write rolled
    // back, no key to follow the writes by, a key held twice, an order the
    // rows' places do not show): read them again whole. The rows held here
    // stay as they are (results matched in them keep them).
    std::shared_ptr<SearchIndex> caughtUp(Connection* conn) const;
    // At most this many written rows are read by their keys.
    static constexpr int kMostCaughtUp = 1000;
    int rows() const { return int(m_keyStart.size()) - 1; }
    // The places (in the list's order) of the rows where one of the searched
    // columns contains the text as LIKE '%text%' finds it; with `most` at
    // or above 0, the matching stops at the first `most` + 1 rows.
    QVector<int> match(const QString& text, int most = -1) const;
    QVariant key(int place) const;
    // The place of the row of a key; -1 when none.
    int placeOf(const QVariant& key) const;

private:
    using SteppedRowsPart = std::shared_ptr<SteppedRows>;
    // Appends rows read in place after those held; `part` is emptied.
    void takeStepped(SteppedRowsPart& part);
    QStringList m_columns;
    bool takeWrites(Connection* conn, const QVector<QVariant>& keys);
    QString m_sql;
    QVariantList m_params;
    QString m_keyColumn;
    QString m_keyTable;  // the table the key is the rowid of; empty when none
    QHash<QString, QString> m_links;     // linked table -> its column holding the key
    QHash<QString, qint64> m_linkWrites;  // linked table -> its Connection::keyWrites when read
    QByteArray m_source;
    QByteArray m_stamp;
    QStringList m_tables;
    QByteArray keyTextAt(int place) const {
        return QByteArray::fromRawData(m_keyText.constData() + m_keyStart[place], m_keyStart[place + 1] - m_keyStart[place]);
    }
    // Each row's key as text (UTF-8, whole numbers in decimal), row r from
    // m_keyStart[r] to m_keyStart[r + 1]: rows kept are copied as one block.
    // Keys that are all whole numbers are given back as numbers.
    QByteArray m_keyText;
    QVector<int> m_keyStart;
    bool m_integerKeys = true;
    // Each row's columns as UTF-8 with ASCII letters lowered, every column
    // ended by a 0 byte (no typed text holds one, so a text never matches
    // across two columns); row r runs from m_start[r] to m_start[r + 1].
    QByteArray m_text;
    QVector<int> m_start;
    mutable QHash<QString, int> m_places;  // key text -> place, made when first asked
};

}  // namespace db
