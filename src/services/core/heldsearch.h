// A table's searched text columns held in memory for a list searched by a
// typed text, so that the list's statement names the rows the text finds
// instead of matching every row in SQL; brought up to date when the data
// changed (the rows this connection wrote read again, else all of them).
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <memory>

namespace db {
class BackgroundRead;
class Connection;
class SearchIndex;
}  // namespace db

namespace stock {

class HeldTextSearch {
public:
    // `table`: a table with an integer key "id"; columns are its own.
    // `order`: its column the rows are held in the order of (then by id).
    explicit HeldTextSearch(QString table, QString order = QStringLiteral("id"));
    ~HeldTextSearch();
    HeldTextSearch(const HeldTextSearch&) = delete;
    HeldTextSearch& operator=(const HeldTextSearch&) = delete;

    // The condition ContainsAny gives for `alias`.`columns` (rows where one
    // of them contains the text as LIKE '%text%' finds it; "" for an empty
    // text), as the ids of the rows it finds when they are few (read by key),
    // else ContainsAny itself (when many rows match, a scan meets a first
    // page soon). A connection without a data stamp: ContainsAny.
    QString containsAny(db::Connection* conn, const QString& alias, const QStringList& columns, const QString& text,
                        QVariantList& params);
    // The ids of every row where one of the columns contains the text as
    // LIKE '%text%' finds it, in the order held; false when no rows can be
    // held for `conn` (no data stamp): the caller then matches in SQL.
    bool ids(db::Connection* conn, const QStringList& columns, const QString& text, QVector<qint64>& out);
    // Reads the columns when they are not held for the data as it is now.
    void prepare(db::Connection* conn, const QStringList& columns);
    // The same on another thread from a connection of its own (nothing
    // waits for it), a large table in kReadParts stretches read side by
    // side; a match asked meanwhile waits for what is left.
    void prepareBeside(db::Connection* conn, const QStringList& columns);
    static constexpr int kReadParts = 4;
    // Rows found up to this many, or up to five times the square root of the
    // rows held when that is more, become a list of ids: beyond them, a scan
    // in the list's order meets a page of rows sooner than the rows are read
    // by key and ordered. The scan passes about (rows held / rows found) rows
    // for each row of its page, while the ids cost a read each. At a million
    // goods, 4,000 ids were read sooner than the scan found its page among
    // them; 11,000 were not.
    static constexpr int kMostIds = 2000;
    static int mostIds(int rowsHeld);

private:
    std::shared_ptr<db::SearchIndex> indexFor(db::Connection* conn, const QStringList& columns, bool beside = false);
    QString m_table;
    QString m_order;
    db::Connection* m_conn = nullptr;
    std::shared_ptr<db::SearchIndex> m_index;
    std::unique_ptr<db::BackgroundRead> m_read;  // the rows read beside, while they are
};

}  // namespace stock
