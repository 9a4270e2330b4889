#include "platform/db/searchindex.h"

#include "platform/db/textsearch.h"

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

}  // namespace

SearchIndex::SearchIndex(Connection* conn, const QString& sql, const QVariantList& params, QByteArray source,
                         QByteArray stamp, QStringList tables)
    : m_source(std::move(source)), m_stamp(std::move(stamp)), m_tables(std::move(tables)) {
    const QStringList columns = conn->resultColumns(sql, params);
    QVector<int> all;
    for (int i = 0; i < columns.size(); ++i) all << i;
    m_start << 0;
    conn->scan(sql, params, all, [&](const Row& r) {
        m_keys << r.value(0);
        for (int i = 1; i < r.size(); ++i) {
            searchIndexAppend(m_text, r[i]);
            m_text += '\0';
        }
        m_start << int(m_text.size());
        return true;
    });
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
    for (int r = 0; r < n; ++r) {
        const int from = m_start[r];
        if (!textContainsFolded(text0 + from, m_start[r + 1] - from, needle.constData(), int(needle.size()))) continue;
        out << r;
        if (most >= 0 && out.size() > most) break;
    }
    return out;
}

int SearchIndex::placeOf(const QVariant& key) const {
    if (m_places.isEmpty() && !m_keys.isEmpty()) {
        m_places.reserve(m_keys.size());
        for (int i = int(m_keys.size()) - 1; i >= 0; --i) m_places.insert(m_keys[i].toString(), i);
    }
    return m_places.value(key.toString(), -1);
}

}  // namespace db
