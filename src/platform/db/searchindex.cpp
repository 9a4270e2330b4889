#include "platform/db/searchindex.h"

#include <cstring>

#include "platform/db/cursor.h"
#include "platform/db/paging.h"
#include "platform/db/textsearch.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSet>

#include <exception>
#include <future>
#include <vector>

namespace db {

namespace {

// A value as the engine reads it as text for LIKE: numbers in the engine's
// own text (reals with ".0" when whole), nothing for a null.
void searchIndexAppend(QByteArray& out, const QVariant& v) {
    if (v.isNull() || !v.isValid()) return;
    QByteArray t;
    switch (v.typeId()) {
    case QMetaType::QString: t = v.toString().toUtf8(); break;
    case QMetaType::QByteArray: t = v.toByteArray(); break;
    case QMetaType::Double:
    case QMetaType::Float: {
        // The engine's "%!.15g": whole numbers keep ".0".
        const double d = v.toDouble();
        t = QByteArray::number(d, 'g', 15);
        if (!t.contains('.') && !t.contains('e') && !t.contains("inf") && !t.contains("nan")) t += ".0";
        else if (t.contains('e') && !t.contains('.')) t.insert(t.indexOf('e'), ".0");
        break;
    }
    default: t = v.toString().toUtf8(); break;
    }
    t.replace('\0', ' ');
    for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    out += t;
}

bool searchIndexIntegerKey(const QVariant& v) {
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
}

// A key as the index holds it.
QByteArray searchIndexKeyText(const QVariant& v) {
    if (searchIndexIntegerKey(v)) return QByteArray::number(v.toLongLong());
    return v.toString().toUtf8();
}

QString searchIndexKeysJson(const QVector<QVariant>& keys) {
    QJsonArray a;
    for (const QVariant& k : keys) a.append(QJsonValue::fromVariant(k));
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

QString searchIndexRowidsJson(const QVector<qint64>& rowids) {
    QByteArray out = "[";
    for (int i = 0; i < rowids.size(); ++i) {
        if (i) out += ',';
        out += QByteArray::number(rowids[i]);
    }
    out += ']';
    return QString::fromLatin1(out);
}

}  // namespace

SearchIndex::SearchIndex(Connection* conn, const QString& sql, const QVariantList& params, QByteArray source,
                         QByteArray stamp, QStringList tables, QHash<QString, QString> links)
    : SearchIndex(conn, sql, params, std::move(source), std::move(stamp), std::move(tables), std::move(links), RowsLater) {
    readRows(conn);
    rowsRead(conn);
}

SearchIndex::SearchIndex(Connection* conn, const QString& sql, const QVariantList& params, QByteArray source,
                         QByteArray stamp, QStringList tables, QHash<QString, QString> links, RowsLaterTag)
    : m_sql(sql), m_params(params), m_source(std::move(source)), m_stamp(std::move(stamp)), m_tables(std::move(tables)) {
    m_columns = conn->resultColumns(sql, params);
    // What may delete linked rows or change their link values is counted
    // before the rows are read.
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        const QString table = it.key().toLower();
        if (!m_tables.contains(table, Qt::CaseInsensitive)) continue;
        const qint64 writes = conn->keyWrites(table, it.value());
        if (writes < 0) continue;
        m_links.insert(table, it.value());
        m_linkWrites.insert(table, writes);
    }
    m_start << 0;
    m_keyStart << 0;
}

// Rows stepped in place: each value as the engine's own text (what LIKE
// reads), with no variant or UTF-16 copy between; laid out as SearchIndex
// holds them (each start after its row).
struct SteppedRows {
    QByteArray keyText, text;
    QVector<int> keyStart, start;
    bool integerKeys = true;
    void read(Cursor& rows, int columns) {
        while (rows.next()) {
            if (rows.isInteger(0)) {
                keyText += QByteArray::number(rows.integer(0));
            } else {
                integerKeys = false;
                if (rows.isReal(0)) {
                    keyText += searchIndexKeyText(QVariant(rows.number(0).real));
                } else {
                    const std::string_view k = rows.text(0);
                    keyText.append(k.data(), qsizetype(k.size()));
                }
            }
            keyStart << int(keyText.size());
            for (int i = 1; i < columns; ++i) {
                if (!rows.isNull(i)) {
                    const std::string_view t = rows.text(i);
                    const qsizetype at = text.size();
                    text.append(t.data(), qsizetype(t.size()));
                    for (char* c = text.data() + at; c != text.data() + text.size(); ++c) {
                        if (*c >= 'A' && *c <= 'Z') *c = char(*c + 32);
                        else if (*c == '\0') *c = ' ';
                    }
                }
                text += '\0';
            }
            start << int(text.size());
        }
    }
};

void SearchIndex::takeStepped(SteppedRowsPart& part) {
    SteppedRows& rows = *part;
    const int keyShift = int(m_keyText.size()), shift = int(m_text.size());
    m_keyText += rows.keyText;
    m_text += rows.text;
    for (int k : rows.keyStart) m_keyStart << k + keyShift;
    for (int t : rows.start) m_start << t + shift;
    m_integerKeys = m_integerKeys && rows.integerKeys;
    part.reset();
}

void SearchIndex::readRows(Connection* reader) {
    if (auto* file = dynamic_cast<SqlConnection*>(reader)) {
        SteppedRowsPart rows = std::make_shared<SteppedRows>();
        Cursor cursor(*file, m_sql, m_params);
        rows->read(cursor, int(m_columns.size()));
        takeStepped(rows);
        return;
    }
    QVector<int> all;
    for (int i = 0; i < m_columns.size(); ++i) all << i;
    reader->scan(m_sql, m_params, all, [&](const Row& r) {
        const QVariant& k = r.value(0);
        m_integerKeys = m_integerKeys && searchIndexIntegerKey(k);
        m_keyText += searchIndexKeyText(k);
        m_keyStart << int(m_keyText.size());
        for (int i = 1; i < r.size(); ++i) {
            searchIndexAppend(m_text, r[i]);
            m_text += '\0';
        }
        m_start << int(m_text.size());
        return true;
    });
}

void SearchIndex::readRowsInParts(SqlConnection& reader, int parts, int rowsPerPart) {
    SharedReadScope scope(reader, parts - 1);
    // The statement's rows counted, then read in stretches of its order
    // (" limit ? offset ?" after it), one a connection, and put one after
    // another; a few rows are read at once.
    const qint64 total = scope.helpers() == 0 ? 0
                                              : reader.select(QStringLiteral("select count(*) from (") + m_sql + QLatin1Char(')'),
                                                              m_params)
                                                    .rows.value(0)
                                                    .value(0)
                                                    .toLongLong();
    const int n = 1 + int(qMin<qint64>(scope.helpers(), total / qMax(1, rowsPerPart)));
    if (n == 1) {
        readRows(&reader);
        return;
    }
    std::vector<SteppedRowsPart> stepped;
    for (int i = 0; i < n; ++i) stepped.push_back(std::make_shared<SteppedRows>());
    const int columns = int(m_columns.size());
    auto readPart = [&](SqlConnection& on, int i) {
        const qint64 from = total * i / n, to = i + 1 == n ? -1 : total * (i + 1) / n;
        Cursor rows(on, m_sql + QStringLiteral(" limit ? offset ?"), m_params + QVariantList{to < 0 ? -1 : to - from, from});
        stepped[size_t(i)]->read(rows, columns);
    };
    std::vector<std::future<void>> beside;
    for (int i = 1; i < n; ++i) beside.push_back(std::async(std::launch::async, readPart, std::ref(scope.helper(i - 1)), i));
    std::exception_ptr failed;
    try {
        readPart(reader, 0);
    } catch (...) {
        failed = std::current_exception();
    }
    for (std::future<void>& f : beside) {
        try {
            f.get();
        } catch (...) {
            if (!failed) failed = std::current_exception();
        }
    }
    scope.release();
    if (failed) std::rethrow_exception(failed);
    for (SteppedRowsPart& part : stepped) takeStepped(part);
}

void SearchIndex::rowsRead(Connection* conn) {
    if (!m_columns.isEmpty() && !m_tables.isEmpty()) {
        m_keyColumn = m_columns.front();
        if (m_integerKeys) m_keyTable = conn->rowidTableOf(m_sql, 0);
    }
}

std::shared_ptr<SearchIndex> SearchIndex::caughtUp(Connection* conn) const {
    if (m_keyColumn.isEmpty() || (m_keyTable.isEmpty() && m_links.isEmpty())) return {};
    QByteArray stamp = m_stamp;
    QHash<QString, QVector<qint64>> written;
    if (!conn->rowsWrittenSince(stamp, m_tables, kMostCaughtUp, written)) return {};
    // The keys of the list's rows the writes may have changed: the rowids
    // written to the key's table, the link values of the rows written to a
    // linked one.
    QVector<QVariant> keys;
    QSet<QString> named;
    auto name = [&](const QVariant& k) {
        if (k.isNull() || !k.isValid()) return;
        const QString text = k.toString();
        if (named.contains(text)) return;
        named.insert(text);
        keys << k;
    };
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        if (it.value().isEmpty()) continue;
        if (it.key() == m_keyTable) {
            for (qint64 rowid : it.value()) name(QVariant(qlonglong(rowid)));
            continue;
        }
        const auto link = m_links.constFind(it.key());
        if (link == m_links.cend()) return {};
        // A row deleted or given another link value: the row of the list it
        // belonged to is not told by it.
        if (conn->keyWrites(it.key(), *link) != m_linkWrites.value(it.key())) return {};
        conn->scan(QStringLiteral("select ") + quotedName(*link) + QStringLiteral(" from ") + quotedName(it.key()) +
                       QStringLiteral(" where rowid in (select value from json_each(?))"),
                   {searchIndexRowidsJson(it.value())}, {0}, [&](const Row& r) {
                       name(r.value(0));
                       return true;
                   });
        if (keys.size() > kMostCaughtUp) return {};
    }
    auto out = std::make_shared<SearchIndex>(*this);
    out->m_stamp = stamp;
    if (keys.isEmpty()) return out;
    out->m_places.clear();
    if (!out->takeWrites(conn, keys)) return {};
    return out;
}

// The rows of written keys taken out, then those still listed read by
// their keys and put in their places. A row's place among the rows kept is
// found by reading the statement restricted to it and a few kept rows
// (probes): the probes that come before it and after it bound its place;
// first its old neighbours (a row written in place stays there), then
// probes on a grid over what is left (the same grid for every row whose
// place is open over a like span, so that rows moved far share probes),
// finer each round, until one place remains.
bool SearchIndex::takeWrites(Connection* conn, const QVector<QVariant>& writtenKeys) {
    const int n = rows();
    QSet<QByteArray> written;
    for (const QVariant& k : writtenKeys) written.insert(searchIndexKeyText(k));
    QVector<int> gone;  // places of written rows held, ascending
    QHash<QByteArray, int> oldPoint;  // key -> kept rows before it
    for (int r = 0; r < n; ++r) {
        const QByteArray view = keyTextAt(r);
        if (!written.contains(view)) continue;
        const QByteArray k(view.constData(), view.size());
        // A key held twice: which row is which cannot be told.
        if (oldPoint.contains(k)) return false;
        oldPoint.insert(k, r - int(gone.size()));
        gone << r;
    }
    const int kept = n - int(gone.size());
    auto placeOfKept = [&gone](int p) {
        int place = p;
        for (int g : gone) {
            if (g > place) break;
            ++place;
        }
        return place;
    };
    const QString keyName = quotedName(m_keyColumn);
    const QString restricted = QStringLiteral("select * from (\n") + m_sql + QStringLiteral("\n) where ") + keyName +
                               QStringLiteral(" in (select value from json_each(?))");
    const QString keysOnly = QStringLiteral("select ") + keyName + QStringLiteral(" from (\n") + m_sql +
                             QStringLiteral("\n) where ") + keyName + QStringLiteral(" in (select value from json_each(?))");

    // The written rows the statement still lists, in its order.
    QVector<QVariant> readKeys;
    QVector<QByteArray> readNames;
    QVector<QByteArray> readText;
    bool once = true;
    {
        const QStringList columns = conn->resultColumns(restricted, m_params);
        QVector<int> all;
        for (int i = 0; i < columns.size(); ++i) all << i;
        QVariantList p = m_params;
        p << searchIndexKeysJson(writtenKeys);
        QSet<QByteArray> seen;
        conn->scan(restricted, p, all, [&](const Row& r) {
            const QVariant& k = r.value(0);
            const QByteArray text = searchIndexKeyText(k);
            // A key read twice, none, or of another kind than those held.
            if (k.isNull() || seen.contains(text) || (m_integerKeys && !searchIndexIntegerKey(k))) {
                once = false;
                return false;
            }
            seen.insert(text);
            readKeys << k;
            readNames << text;
            QByteArray t;
            for (int i = 1; i < r.size(); ++i) {
                searchIndexAppend(t, r[i]);
                t += '\0';
            }
            readText << t;
            return true;
        });
    }
    if (!once) return false;
    const int m = int(readKeys.size());

    // Each read row's place among the kept rows lies in [lo, hi].
    QVector<int> lo(m, 0), hi(m, kept);
    constexpr int kAllUpTo = 32;         // a range this short is probed at every row
    constexpr int kSpread = 32;          // else on a grid of about this many rows over it
    constexpr int kMostProbes = 16384;   // beyond this many a round, reading whole is cheaper
    constexpr int kMostRounds = 10;
    for (int round = 0; round < kMostRounds; ++round) {
        QVector<int> open;
        for (int i = 0; i < m; ++i)
            if (lo[i] < hi[i]) open << i;
        if (open.isEmpty()) break;
        QSet<int> probeSet;
        for (int i : open) {
            const auto hint = oldPoint.constFind(readNames[i]);
            if (round == 0 && hint != oldPoint.cend()) {
                if (*hint > 0) probeSet.insert(*hint - 1);
                if (*hint < kept) probeSet.insert(*hint);
            } else if (hi[i] - lo[i] <= kAllUpTo) {
                for (int p = lo[i]; p < hi[i]; ++p) probeSet.insert(p);
            } else {
                // A power of two at least the span over kSpread: rows open
                // over like spans probe the same rows.
                int step = 1;
                while (step * kSpread < hi[i] - lo[i]) step *= 2;
                for (int p = (lo[i] + step - 1) / step * step; p < hi[i]; p += step) probeSet.insert(p);
            }
            if (probeSet.size() > kMostProbes) return false;
        }
        QHash<QByteArray, int> probeAt;  // key -> place among the kept rows
        QHash<QByteArray, int> readAt;   // key -> read row
        QVector<QVariant> asked;
        asked.reserve(probeSet.size() + open.size());
        for (int p : probeSet) {
            const int place = placeOfKept(p);
            const QByteArray view = keyTextAt(place);
            probeAt.insert(QByteArray(view.constData(), view.size()), p);
            asked << key(place);
        }
        for (int i : open) {
            readAt.insert(readNames[i], i);
            asked << readKeys[i];
        }
        QVariantList params = m_params;
        params << searchIndexKeysJson(asked);
        int lastProbe = -1;
        int seen = 0;
        QVector<int> pending;
        bool ordered = true;
        conn->scan(keysOnly, params, {0}, [&](const Row& r) {
            const QByteArray k = searchIndexKeyText(r.value(0));
            ++seen;
            const auto probe = probeAt.constFind(k);
            if (probe != probeAt.cend()) {
                if (*probe <= lastProbe) {
                    ordered = false;
                    return false;
                }
                for (int i : pending) hi[i] = qMin(hi[i], *probe);
                pending.clear();
                lastProbe = *probe;
                return true;
            }
            const auto read = readAt.constFind(k);
            if (read == readAt.cend()) return true;
            lo[*read] = qMax(lo[*read], lastProbe + 1);
            pending << *read;
            return true;
        });
        // Every probe and every row asked for comes back, in the kept rows'
        // order, else the rows held are not what the data says.
        if (!ordered || seen != asked.size()) return false;
        for (int i : open)
            if (lo[i] > hi[i]) return false;
    }
    for (int i = 0; i < m; ++i) {
        if (lo[i] != hi[i]) return false;
        if (i > 0 && lo[i] < lo[i - 1]) return false;
    }

    // The kept rows with the read ones put in their places.
    QByteArray keyText;
    QVector<int> keyStart;
    QByteArray text;
    QVector<int> start;
    keyText.reserve(m_keyText.size() + 16 * m);
    keyStart.reserve(kept + m + 1);
    start.reserve(kept + m + 1);
    text.reserve(m_text.size() + 64 * m);
    keyStart << 0;
    start << 0;
    int next = 0;  // the read row to place next
    int point = 0;  // kept rows placed so far
    int gi = 0;
    for (int r = 0; r <= n;) {
        while (next < m && lo[next] == point) {
            keyText += readNames[next];
            keyStart << int(keyText.size());
            text += readText[next];
            start << int(text.size());
            ++next;
        }
        if (r == n) break;
        if (gi < gone.size() && gone[gi] == r) {
            ++gi;
            ++r;
            continue;
        }
        // The kept rows up to the next row gone or the next read row's place,
        // copied at once.
        int last = gi < gone.size() ? gone[gi] : n;
        if (next < m) last = qMin(last, r + (lo[next] - point));
        const int keyShift = int(keyText.size()) - m_keyStart[r];
        keyText.append(m_keyText.constData() + m_keyStart[r], m_keyStart[last] - m_keyStart[r]);
        for (int i = r + 1; i <= last; ++i) keyStart << m_keyStart[i] + keyShift;
        const int shift = int(text.size()) - m_start[r];
        text.append(m_text.constData() + m_start[r], m_start[last] - m_start[r]);
        for (int i = r + 1; i <= last; ++i) start << m_start[i] + shift;
        point += last - r;
        r = last;
    }
    m_keyText = std::move(keyText);
    m_keyStart = std::move(keyStart);
    m_text = std::move(text);
    m_start = std::move(start);
    return true;
}

QVector<int> SearchIndex::match(const QString& text, int most) const {
    QByteArray needle = text.toUtf8();
    for (char& c : needle)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    QVector<int> out;
    const int n = rows();
    if (needle.isEmpty()) {
        out.resize(most >= 0 ? qMin(n, most + 1) : n);
        for (int r = 0; r < out.size(); ++r) out[r] = r;
        return out;
    }
    const char* text0 = m_text.constData();
    if (needle.contains('\0')) {
        // Cannot be in any field (each ends with a zero byte).
        return out;
    }
    // The held text is folded already and every field ends with a zero
    // byte the text has none of: the whole text is searched at once, and a
    // place found is in one field of one row; the row's other fields are
    // skipped.
    const char* const end = text0 + m_start[n];
    const char* from = text0;
    int r = 0;
    while (from < end) {
        const auto* found = static_cast<const char*>(
            memmem(from, size_t(end - from), needle.constData(), size_t(needle.size())));
        if (!found) break;
        const int at = int(found - text0);
        while (m_start[r + 1] <= at) ++r;
        out << r;
        if (most >= 0 && out.size() > most) break;
        from = text0 + m_start[r + 1];
        ++r;
    }
    return out;
}

QVariant SearchIndex::key(int place) const {
    const QByteArray text = keyTextAt(place);
    if (m_integerKeys) return QVariant(qlonglong(text.toLongLong()));
    return QVariant(QString::fromUtf8(text));
}

int SearchIndex::placeOf(const QVariant& key) const {
    const int n = rows();
    if (m_places.isEmpty() && n > 0) {
        m_places.reserve(n);
        for (int i = n - 1; i >= 0; --i) m_places.insert(QString::fromUtf8(keyTextAt(i)), i);
    }
    return m_places.value(key.toString(), -1);
}

}  // namespace db
