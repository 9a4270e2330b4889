// Pieces of the paged reading of large lists (private to the dataset
// layer): statement texts for wrapping, and the pages of a result kept in
// memory.
#pragma once

#include "platform/db/db.h"

#include <QHash>
#include <QList>
#include <functional>
#include <utility>

namespace db {

// The statement without trailing blanks and semicolons.
QString trimStatement(const QString& sql);
// The statement without its ORDER BY clause when that clause is the last
// one at the top level (outside brackets, quotes and comments) and nothing
// but the order follows it; otherwise the statement unchanged. Counting and
// totalling need no order, and an order inside a wrapped statement keeps the
// engine from flattening it.
QString withoutTrailingOrder(const QString& sql);
// True for a query statement (select or with) that can be wrapped.
bool isSelectStatement(const QString& sql);
// A checked result-column name as statement text.
QString quotedName(const QString& name);

// The rows of a paged result: its count and the pages last read (at most
// `keep`), each read by the page statement, which takes the statement's
// values and then a limit and an offset.
//
// The pages and the count held are of one state of the file: the cache is
// told the state they were read at (readAt, a dataStamp of the connection,
// taken before the first of them was read), and every page or count it
// reads itself is read in one snapshot with the file's stamp. When the file
// moved since (another program's commit, a write of this connection), every
// page held is dropped and the rows are counted again in that snapshot
// before the page is read, so a page read before a write is never shown
// beside one read after it: a row written is either shown or not yet, never
// in place of another. moved() tells the owner once, so that what it shows
// is read again.
class PageCache {
public:
    PageCache(Connection* conn, QString pageSql, QString countSql, QVariantList params, int pageRows, int count,
              int keep = 16);
    // The count, counted first when it was left to come.
    int count() const;
    // The count without counting: rows known so far while it is to come.
    int knownCount() const { return m_count; }
    bool counted() const { return m_counted; }
    // The count left to come; `atLeast` rows are known to be there.
    void leaveUncounted(int atLeast);
    // The count, learnt by another read of the same rows (with their totals)
    // at the state of the file the pages held were read at.
    void setCount(int count) {
        m_count = count;
        m_counted = true;
    }
    // The count, read elsewhere at the state `stamp` of the file: what is
    // held from another state is dropped.
    void setCountAt(int count, const QByteArray& stamp);
    // The state of the file the pages held and the count were read at (or
    // before); empty: not followed (a reader's rows, a connection without
    // stamps).
    void readAt(const QByteArray& stamp) { m_stamp = stamp; }
    // True once after rows held were dropped because the file moved.
    bool moved() const { return std::exchange(m_moved, false); }
    int pageRows() const { return m_pageRows; }
    // Row i, reading its page when it is not kept; null outside the rows
    // (also where rows went away since they were counted).
    const Row* row(int i);
    void store(int page, QVector<Row> rows);
    int heldRows() const;
    void replaceRow(int i, const Row& r);
    // Counts again and forgets every page (after an insert or a delete).
    void recount();
    // Counted by another statement over the same rows, with values of its own.
    void setCountStatement(QString countSql, QVariantList params) {
        m_countSql = std::move(countSql);
        m_countParams = std::move(params);
    }
    // The statement count() runs, with its values (for a count read elsewhere).
    QString countSql() const { return m_countSql; }
    QVariantList countParams() const { return m_countParams; }
    // Pages read by `read` (first row, rows) instead of the page statement:
    // the rows of a search matched in memory, read by their keys.
    using Reader = std::function<QVector<Row>(int first, int rows)>;
    void setReader(Reader read) { m_read = std::move(read); }
    bool hasReader() const { return bool(m_read); }
    // Every row, in order (by the reader when there is one).
    QVector<Row> allRows() const;
    // The page statement with its values for all rows from the first.
    QString pageSql() const { return m_pageSql; }
    QVariantList allRowsParams() const;
    Connection* connection() const { return m_conn; }

private:
    // Runs `read` (reading on the connection) in one snapshot with the
    // file's stamp, after dropping what is held from another state and
    // counting again; `count` counts in any case.
    void readCurrent(const std::function<void()>& read, bool count) const;
    // Everything held is from an older state of the file than `now`.
    void dropHeld(const QByteArray& now) const;
    int countNow() const;

    Connection* m_conn;
    QString m_pageSql;
    QString m_countSql;
    QVariantList m_params;
    QVariantList m_countParams;
    int m_pageRows;
    mutable int m_count;
    mutable bool m_counted = true;
    int m_keep;
    Reader m_read;
    mutable QHash<int, QVector<Row>> m_pages;
    mutable QList<int> m_recent;  // page numbers, most recent last
    mutable QByteArray m_stamp;   // see readAt
    mutable bool m_moved = false;
};

}  // namespace db
