/*
 * Text scanning that prepares SQL for wrapping, then a least-recently-used cache of result pages.
 * The scanners walk the characters once, stepping over quotes and comments, without parsing the
 * SQL. In the cache, row() is the main path: it checks the index against the count, finds the
 * page, and on a miss reads it through readCurrent(), or through the reader when one is set. The
 * page table, the recency list, the count and the stamp describe one state together, so dropHeld()
 * clears the pages and takes the new stamp in one go.
 */
#include "platform/db/paging.h"

#include "platform/db/cursor.h"

#include <optional>

namespace db {

namespace {

bool wordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The keyword at position i, as a whole word (case ignored).
bool keywordAt(const QString& s, int i, QLatin1String word) {
    if (i > 0 && wordChar(s[i - 1])) return false;
    // Also answers for a position at the end of the text, so callers may pass i equal to the size.
    if (s.size() - i < int(word.size())) return false;
    if (QStringView(s).mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
    const int end = i + int(word.size());
    return end >= s.size() || !wordChar(s[end]);
}

}  // namespace

QString trimStatement(const QString& sql) {
    int end = sql.size();
    while (end > 0 && (sql[end - 1].isSpace() || sql[end - 1] == QLatin1Char(';'))) --end;
    return sql.left(end);
}

QString withoutTrailingOrder(const QString& sqlIn) {
    // Even a statement handed back uncut has lost its trailing blanks and semicolons, since the
    // early returns give this trimmed text.
    const QString sql = trimStatement(sqlIn);
    int depth = 0;
    int orderAt = -1;
    bool limitAfter = false;
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // An "order by" inside a string or a quoted name must not count, so the scan jumps to the
        // closing mark. Only square brackets have no doubled form.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            for (++i; i < n; ++i) {
                if (sql[i] != close) continue;
                if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close) {
                    ++i;  // doubled quote
                    continue;
                }
                break;
            }
            if (i >= n) return sql;  // unbalanced: leave it to the engine
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int close = sql.indexOf(QLatin1String("*/"), i + 2);
            if (close < 0) return sql;
            // Leaves i on the closing slash; the loop's own step then moves past it.
            i = close + 1;
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // A closing bracket with no opening one makes the depth meaningless, so nothing is
            // cut.
            if (--depth < 0) return sql;
        } else if (depth == 0 && (c == QLatin1Char('o') || c == QLatin1Char('O')) &&
                   keywordAt(sql, i, QLatin1String("order"))) {
            int j = i + 5;
            while (j < n && sql[j].isSpace()) ++j;
            if (j > i + 5 && keywordAt(sql, j, QLatin1String("by"))) {
                orderAt = i;
                // The last top-level order wins, and only a limit after that one matters. In
                // "select a from (select b from t order by b) order by a" the inner order sits at
                // depth 1 and is passed over, so the cut falls before the outer one.
                limitAfter = false;
            }
        } else if (depth == 0 && orderAt >= 0 && (c == QLatin1Char('l') || c == QLatin1Char('L')) &&
                   keywordAt(sql, i, QLatin1String("limit"))) {
            // With a limit the order decides which rows are returned, so removing it could change
            // a total.
            limitAfter = true;
        }
    }
    if (depth != 0 || orderAt < 0 || limitAfter) return sql;
    return trimStatement(sql.left(orderAt));
}

bool isSelectStatement(const QString& sql) {
    int i = 0;
    const int n = sql.size();
    while (i < n) {
        if (sql[i].isSpace()) {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            while (i < n && sql[i] != QLatin1Char('\n')) ++i;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const int close = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed comment hides whatever follows, so the text is not taken for a query.
            if (close < 0) return false;
            i = close + 2;
        } else {
            break;
        }
    }
    return keywordAt(sql, i, QLatin1String("select")) || keywordAt(sql, i, QLatin1String("with"));
}

QString quotedName(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// ---------------------------------------------------------------- PageCache

PageCache::PageCache(Connection* conn, QString pageSql, QString countSql, QVariantList params, int pageRows, int count,
                     int keep)
    : m_conn(conn),
      m_pageSql(std::move(pageSql)),
      m_countSql(std::move(countSql)),
      m_params(std::move(params)),
      m_countParams(m_params),
      m_pageRows(qMax(1, pageRows)),
      m_count(count),
      m_keep(qMax(2, keep)) {}

int PageCache::countNow() const {
    const ResultSet rs = m_conn->select(m_countSql, m_countParams);
    return rs.rows.isEmpty() ? 0 : rs.rows.front().value(0).toInt();
}

// Leaves m_count as it was, so the caller has to count again or set a count straight after.
// Dropping when nothing was held or counted does not raise m_moved.
void PageCache::dropHeld(const QByteArray& now) const {
    if (!m_pages.isEmpty() || m_counted) m_moved = true;
    m_pages.clear();
    m_recent.clear();
    m_stamp = now;
}

void PageCache::readCurrent(const std::function<void()>& read, bool count) const {
    // Without a stamp, with a reader, or on another kind of connection, file is null and the reads
    // run without a snapshot.
    auto* file = m_stamp.isEmpty() || m_read ? nullptr : dynamic_cast<SqlConnection*>(m_conn);
    std::optional<ReadScope> scope;
    if (file && file->connected()) {
        // The snapshot opens before the stamp is read; the other way round, a commit in between
        // would put newer rows under an older stamp.
        scope.emplace(*file);
        const QByteArray now = file->dataStamp();
        if (now != m_stamp) {
            dropHeld(now);
            count = true;  // the count held, or the rows known, are of the state before
        }
    }
    if (count) {
        m_count = countNow();
        m_counted = true;
    }
    if (read) read();
    if (scope) scope->release();
}

int PageCache::count() const {
    if (!m_counted) readCurrent({}, true);
    return m_count;
}

void PageCache::setCountAt(int count, const QByteArray& stamp) {
    // Drops before the new count is stored, so that the new count is not itself taken for
    // something held.
    if (!m_stamp.isEmpty() && stamp != m_stamp) dropHeld(stamp);
    m_count = count;
    m_counted = true;
}

void PageCache::leaveUncounted(int atLeast) {
    m_count = atLeast;
    m_counted = false;
}

QVariantList PageCache::allRowsParams() const {
    QVariantList p = m_params;
    // A limit of -1 means no limit to SQLite, so the page statement serves for all rows too.
    p << -1 << 0;
    return p;
}

void PageCache::store(int page, QVector<Row> rows) {
    m_pages.insert(page, std::move(rows));
    // Removed before being added again so a page stands in the list once; a second entry would
    // evict it while still recent.
    m_recent.removeOne(page);
    m_recent.push_back(page);
    while (m_recent.size() > m_keep) m_pages.remove(m_recent.takeFirst());
}

const Row* PageCache::row(int i) {
    // Rows beyond those known are counted for first when the count is to come.
    if (i < 0 || (i >= m_count && (m_counted || i >= count()))) return nullptr;
    // With 100 rows a page, row 250 is on page 2, read at offset 200, and is entry 50 there.
    const int page = i / m_pageRows;
    auto it = m_pages.constFind(page);
    if (it == m_pages.constEnd()) {
        if (m_read) {
            store(page, m_read(page * m_pageRows, m_pageRows));
        } else {
            readCurrent(
                [&] {
                    QVariantList p = m_params;
                    p << m_pageRows << page * m_pageRows;
                    store(page, m_conn->select(m_pageSql, p).rows);
                },
                false);
        }
        // Looked up again because the read changed the table, and may have emptied it first.
        it = m_pages.constFind(page);
    } else if (m_recent.last() != page) {
        m_recent.removeOne(page);
        m_recent.push_back(page);
    }
    const int k = i - page * m_pageRows;
    // The page can be shorter than the count promised. The pointer is into the held page, so a
    // later call that drops or evicts that page ends its life.
    return k < it->size() ? &it->at(k) : nullptr;
}

// Reads past the cache: nothing is stored, and the pages held stay as they are.
QVector<Row> PageCache::allRows() const {
    if (m_read) return m_read(0, count());
    return m_conn->select(m_pageSql, allRowsParams()).rows;
}

int PageCache::heldRows() const {
    int n = 0;
    for (const auto& p : m_pages) n += p.size();
    return n;
}

void PageCache::replaceRow(int i, const Row& r) {
    auto it = m_pages.find(i / m_pageRows);
    // A page not held needs no change here, as it is read anew when next asked for.
    if (it == m_pages.end()) return;
    const int k = i - (i / m_pageRows) * m_pageRows;
    if (k < it->size()) (*it)[k] = r;
}

void PageCache::recount() {
    m_pages.clear();
    m_recent.clear();
    m_counted = false;  // nothing held: counting again is no move
    readCurrent({}, true);
}

}  // namespace db
