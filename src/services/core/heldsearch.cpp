/*
 * Answers a text search over a table's columns from an index held in memory, and falls back to a
 * LIKE condition when no index can be had or too many rows match. Each public call goes through
 * indexFor, which reuses the held index, catches it up, reads a new one, or starts the reading in
 * the background. One index is held at a time, so asking for other columns or another connection
 * replaces it.
 */
#include "services/core/heldsearch.h"

#include "platform/db/backgroundread.h"
#include "platform/db/db.h"
#include "platform/db/searchindex.h"
#include "services/core/sqlconditions.h"

#include <QByteArray>
#include <QCoreApplication>
#include <cmath>

namespace stock {

HeldTextSearch::HeldTextSearch(QString table, QString order) : m_table(std::move(table)), m_order(std::move(order)) {}

HeldTextSearch::~HeldTextSearch() {
    // One held for the whole program may outlive the application, and the
    // reader's connection with it: that connection is then left to the
    // process's end.
    if (m_read && !QCoreApplication::instance()) {
        m_read->cancel();
        (void)m_read.release();
    }
}

std::shared_ptr<db::SearchIndex> HeldTextSearch::indexFor(db::Connection* conn, const QStringList& columns,
                                                          bool beside) {
    // The names go into the statement's text, not into parameters, so each must be a plain
    // identifier.
    if (!conn || !db::isIdentifier(m_table) || !db::isIdentifier(m_order)) return {};
    for (const QString& c : columns)
        if (!db::isIdentifier(c)) return {};
    // Rows being read beside: what is left of them is read sooner than
    // anything could be matched without them.
    if (m_read && m_read->pending()) {
        if (beside) return {};
        m_read->finish();
    }
    // Names what the index was built from. The separator cannot occur in an identifier, so two
    // different sets of table, order and columns never give the same text.
    const QByteArray source = m_table.toUtf8() + '\1' + m_order.toUtf8() + '\1' + columns.join(QLatin1Char(',')).toUtf8();
    if (m_index && m_conn == conn && m_index->source() == source) {
        if (m_index->current(conn)) return m_index;
        // After this connection wrote a few goods, only those are read again.
        if (std::shared_ptr<db::SearchIndex> caught = m_index->caughtUp(conn)) {
            m_index = std::move(caught);
            return m_index;
        }
    }
    m_index.reset();
    // Taken before the rows are read: a write that falls in between leaves the index with an older
    // stamp instead of passing unnoticed.
    const QByteArray stamp = conn->dataStamp(QStringList{m_table});
    if (stamp.isEmpty()) return {};
    m_conn = conn;
    // The id breaks ties, so rows with equal order values have a fixed place; it is not named
    // twice when it is the order itself.
    const QString sql = QStringLiteral("select id, ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
                        m_table + QStringLiteral(" order by ") +
                        (m_order == QLatin1String("id") ? QStringLiteral("id") : m_order + QStringLiteral(", id"));
    if (!beside) {
        m_index = std::make_shared<db::SearchIndex>(conn, sql, QVariantList{}, source, stamp, QStringList{m_table});
        return m_index;
    }
    // Both steps of the background read hold this pointer, so the index lives until they are done.
    // m_index stays empty until the second step sets it.
    auto index = std::make_shared<db::SearchIndex>(conn, sql, QVariantList{}, source, stamp, QStringList{m_table},
                                                   QHash<QString, QString>{}, db::SearchIndex::RowsLater);
    if (!m_read) {
        m_read = std::make_unique<db::BackgroundRead>();
        m_read->setHelpers(kReadParts);
    }
    m_read->run(
        conn,
        [index](db::Connection& reader) {
            // Reading in parts needs a connection of this kind; any other is read in one go.
            if (auto* file = dynamic_cast<db::SqlConnection*>(&reader)) index->readRowsInParts(*file, kReadParts);
            else index->readRows(&reader);
        },
        [this, index, conn] {
            index->rowsRead(conn);
            m_index = index;
        });
    // Nothing to match with yet; prepareBeside, the one caller that reads beside, ignores the
    // result.
    return {};
}

bool HeldTextSearch::ids(db::Connection* conn, const QStringList& columns, const QString& text, QVector<qint64>& out) {
    out.clear();
    const std::shared_ptr<db::SearchIndex> index = indexFor(conn, columns);
    if (!index) return false;
    const QVector<int> hits = index->match(text);
    // False means that the search could not be made here; true with an empty list means that no
    // row matches.
    out.reserve(hits.size());
    for (int place : hits) out << index->key(place).toLongLong();
    return true;
}

// At 160,000 rows five times the root is 2,000, the fixed minimum; at 1,000,000 rows it is 5,000.
int HeldTextSearch::mostIds(int rowsHeld) { return qMax(kMostIds, int(5 * std::sqrt(double(qMax(0, rowsHeld))))); }

void HeldTextSearch::prepare(db::Connection* conn, const QStringList& columns) { indexFor(conn, columns); }

void HeldTextSearch::prepareBeside(db::Connection* conn, const QStringList& columns) { indexFor(conn, columns, true); }

QString HeldTextSearch::containsAny(db::Connection* conn, const QString& alias, const QStringList& columns,
                                    const QString& text, QVariantList& params) {
    QStringList qualified;
    for (const QString& c : columns) qualified << alias + QLatin1Char('.') + c;
    if (text.isEmpty() || columns.isEmpty()) return {};
    const std::shared_ptr<db::SearchIndex> index = indexFor(conn, columns);
    if (!index) return ContainsAny(qualified, text, params);
    const int most = mostIds(index->rows());
    const QVector<int> hits = index->match(text, most);
    // The limit is handed to match as well, so a longer list only tells that there are too many
    // hits and is not used.
    if (hits.size() > most) return ContainsAny(qualified, text, params);
    QByteArray ids = "[";
    for (int i = 0; i < hits.size(); ++i) {
        if (i) ids += ',';
        ids += QByteArray::number(index->key(hits[i]).toLongLong());
    }
    ids += ']';
    // All ids travel as one JSON array, such as [3,17,42], so the statement has one parameter
    // however many rows were found. No hits give [], which selects nothing.
    params << QString::fromLatin1(ids);
    return alias + QStringLiteral(".id in (select value from json_each(?))");
}

}  // namespace stock
