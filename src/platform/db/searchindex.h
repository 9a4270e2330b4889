// The searched columns of a list's rows held in memory, in the list's order,
// for lists searched as the user types (private to the dataset layer).
#pragma once

#include "platform/db/db.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

namespace db {

class SearchIndex {
public:
    // Reads every row of `sql` (its columns: the key, then the searched
    // columns) from `conn`; `stamp` is the connection's data stamp taken
    // before the read and `source` what the rows were read for (statement,
    // values and searched columns), so that fits() knows them again.
    // `tables`: the tables the rows come from, whose data stamp it is.
    SearchIndex(Connection* conn, const QString& sql, const QVariantList& params, QByteArray source, QByteArray stamp,
                QStringList tables = {});
    bool fits(const QByteArray& source, const QByteArray& stamp) const {
        return source == m_source && stamp == m_stamp;
    }
    const QByteArray& source() const { return m_source; }
    const QStringList& tables() const { return m_tables; }
    // True while the rows' tables have not changed on `conn`.
    bool current(Connection* conn) const { return conn->dataStamp(m_tables) == m_stamp; }
    int rows() const { return int(m_keys.size()); }
    // The places (in the list's order) of the rows where one of the searched
    // columns contains the text as LIKE '%text%' finds it; with `most` at
    // or above 0, the matching stops at the first `most` + 1 rows.
    QVector<int> match(const QString& text, int most = -1) const;
    const QVariant& key(int place) const { return m_keys[place]; }
    // The place of the row of a key; -1 when none.
    int placeOf(const QVariant& key) const;

private:
    QByteArray m_source;
    QByteArray m_stamp;
    QStringList m_tables;
    QVector<QVariant> m_keys;
    // Each row's columns as UTF-8 with ASCII letters lowered, every column
    // ended by a 0 byte (no typed text holds one, so a text never matches
    // across two columns); row r runs from m_start[r] to m_start[r + 1].
    QByteArray m_text;
    QVector<int> m_start;
    mutable QHash<QString, int> m_places;  // key text -> place, made when first asked
};

}  // namespace db
