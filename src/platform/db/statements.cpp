/*
 * Keeps compiled SQLite statements by their text and carries values between Qt types and the
 * engine. acquire() looks a text up or has prepare() compile it, tells the listeners what it may
 * write through handOut(), and gives out a lease. The caller then binds with bindValues(), walks
 * the rows with stepRow() and reads them with columnValue(), and the end of the lease brings the
 * statement back through release(). The busy mark holds this together: it keeps a stepping
 * statement from being handed out twice, evicted, or finalized by clear(). Engine failures while
 * compiling, binding or stepping leave as Error through raise().
 */
#include "platform/db/statements.h"

#include <QRegularExpression>
#include <QStringEncoder>

#include "platform/db/db.h"

#include <QDateTime>
#include <QUuid>
#include <sqlite3.h>

namespace db {

namespace {

// Without a connection the text comes from the result code alone. With one, it is the connection's
// latest message, so no other engine call that could replace it may come between the failure and
// this call.
[[noreturn]] void raise(sqlite3* db, int rc, const QString& sql) {
    const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    const Error::Kind kind = engineErrorKind(rc, file ? QString::fromUtf8(file) : QString());
    const QString detail = text + QStringLiteral(" [") + sql + QLatin1Char(']');
    // What a user may be shown of a full, failing or busy disk is said in
    // words; the engine's text and the statement stay with the error.
    if (kind == Error::DiskFull || kind == Error::IoError || kind == Error::Busy)
        throw Error(plainMessage(kind), kind, detail);
    throw Error(detail, kind);
}

// `tail` points into the UTF-16 buffer of `sql` itself, so it can be compared with the end of that
// same string. After "select 1; ;" the rest is " ;" and passes; after "select 1; select 2" the "s"
// makes it false.
bool onlyBlanks(const void* tail, const QString& sql) {
    if (!tail) return true;
    const auto* p = static_cast<const QChar*>(tail);
    const QChar* end = sql.constData() + sql.size();
    for (; p < end; ++p)
        if (!p->isSpace() && *p != QLatin1Char(';')) return false;
    return true;
}

// What the QtSql driver binds as NULL.
bool isNullValue(const QVariant& v) {
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate:
        return !static_cast<const QDate*>(v.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime*>(v.constData())->isValid();
    case QMetaType::QUuid:
        return static_cast<const QUuid*>(v.constData())->isNull();
    default:
        return false;
    }
}

// Text goes to the engine in UTF-8, the files' encoding, written straight
// into a buffer the engine takes over and frees: the engine neither copies
// nor converts it again.
int bindText(sqlite3_stmt* s, int i, const QString& t) {
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // The extra byte keeps the size above zero for an empty text: the engine's allocator gives
    // null for zero bytes, which would be taken for a lack of memory.
    char* buffer = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(utf8.requiredSpace(t.size())) + 1));
    if (!buffer) return SQLITE_NOMEM;
    const char* end = utf8.appendToBuffer(buffer, t);
    return sqlite3_bind_text64(s, i, buffer, sqlite3_uint64(end - buffer), sqlite3_free, SQLITE_UTF8);
}

}  // namespace

// ------------------------------------------------------------ StatementCache

StatementCache::StatementCache(sqlite3* handle, int capacity) : m_db(handle), m_capacity(qMax(8, capacity)) {
    if (m_db) sqlite3_set_authorizer(m_db, &StatementCache::authorize, this);
}

StatementCache::~StatementCache() {
    // The authorizer goes first because its argument is this object. clear() then moves statements
    // still busy to the orphans, so the loop over those has to come last.
    if (m_db) sqlite3_set_authorizer(m_db, nullptr, nullptr);
    clear();
    for (sqlite3_stmt* s : m_orphans) sqlite3_finalize(s);
}

namespace {
// The deletions ("table") and the assignments ("table.column") the engine
// authorizes while it compiles a statement.
int collectKeyWrites(void* p, int action, const char* table, const char* column, const char*, const char*) {
    // An update of goods that sets Name adds "goods.name", a deletion from it adds "goods". The
    // engine's own sqlite_ tables, which schema changes write to, are left out, and a name is
    // listed once. The answer is SQLITE_OK in every case, so collecting forbids nothing.
    auto* out = static_cast<QStringList*>(p);
    QString name;
    if (action == SQLITE_DELETE && table && *table) name = QString::fromUtf8(table).toLower();
    else if (action == SQLITE_UPDATE && table && *table && column && *column)
        name = QString::fromUtf8(table).toLower() + QLatin1Char('.') + QString::fromUtf8(column).toLower();
    if (!name.isEmpty() && !name.startsWith(QLatin1String("sqlite_")) && !out->contains(name)) *out << name;
    return SQLITE_OK;
}
}  // namespace

int StatementCache::authorize(void* cache, int action, const char* a, const char* b, const char* c, const char* d) {
    auto* self = static_cast<StatementCache*>(cache);
    // Set just while prepare() runs; when the engine compiles a kept statement again during a
    // step, nothing is collected and the check alone is asked.
    if (self->m_collecting) collectKeyWrites(self->m_collecting, action, a, b, c, d);
    return self->m_check ? self->m_check(self->m_checkArg, action, a, b, c, d) : SQLITE_OK;
}

void StatementCache::withAuthorizer(Authorizer check, void* arg, const std::function<void()>& body) {
    const Authorizer before = m_check;
    void* const beforeArg = m_checkArg;
    m_check = check;
    m_checkArg = arg;
    // Put back by a destructor, so that the former check returns even when `body` throws, and
    // nested calls unwind in order.
    struct Restore {
        StatementCache* cache;
        Authorizer check;
        void* arg;
        ~Restore() {
            cache->m_check = check;
            cache->m_checkArg = arg;
        }
    } restore{this, before, beforeArg};
    body();
}

sqlite3_stmt* StatementCache::prepare(const QString& sql, bool persistent, QStringList* writes) {
    sqlite3_stmt* stmt = nullptr;
    const void* tail = nullptr;
    QStringList named;
    // Saved and put back around the engine's call, before anything below can throw: `named` is a
    // local, and the authorizer must not keep a pointer to it.
    QStringList* const outer = m_collecting;
    m_collecting = &named;
    const int rc = sqlite3_prepare16_v3(m_db, sql.utf16(), int(sql.size() * sizeof(QChar)),
                                        persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, &tail);
    m_collecting = outer;
    // A statement that writes nothing reports an empty list, whatever was named while it compiled.
    if (writes) *writes = stmt && !sqlite3_stmt_readonly(stmt) ? named : QStringList();
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        raise(m_db, rc, sql);
    }
    if (!onlyBlanks(tail, sql)) {
        sqlite3_finalize(stmt);
        throw Error(QStringLiteral("Unable to execute multiple statements at a time [") + sql + QLatin1Char(']'));
    }
    ++m_compiled;
    return stmt;
}

bool ChangesRowsUnreported(sqlite3_stmt* stmt, const QString& sql) {
    if (!stmt || sqlite3_stmt_readonly(stmt)) return false;
    const QString text = sql.toLower();
    // Matches the word anywhere, so a call of the replace() function or a quoted text holding it
    // also gives true; that costs an unneeded report, where a miss would hide changed rows.
    if (text.contains(QLatin1String("replace"))) return true;
    const QString trimmed = text.trimmed();
    const bool update = trimmed.startsWith(QLatin1String("update"));
    if (!update && !trimmed.startsWith(QLatin1String("with"))) return false;
    // The assignments: from the first "set" to the first "from" or "where"
    // outside brackets and quotes (all of the rest without one).
    static const QRegularExpression set(QStringLiteral("\\bset\\b"));
    const QRegularExpressionMatch s = set.match(text);
    // A common table expression before an insert or a delete: every row told.
    if (!s.hasMatch()) return update;
    // For "update goods set id = ? where code = ?" the part looked at is " id = ? ", which
    // matches. For "update goods set name = ? where id = ?" it is " name = ? ", which does not:
    // the id in the condition lies behind the end.
    qsizetype end = text.size();
    int depth = 0;
    QChar quote;
    // Whole words only: "from_date" is not taken for "from", because an underscore counts as part
    // of a word.
    auto wordAt = [&text](qsizetype i, QLatin1String word) {
        auto inWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
        if (!text.mid(i, word.size()).startsWith(word)) return false;
        if (i > 0 && inWord(text[i - 1])) return false;
        const qsizetype after = i + word.size();
        return after >= text.size() || !inWord(text[after]);
    };
    for (qsizetype i = s.capturedEnd(); i < text.size(); ++i) {
        const QChar c = text[i];
        // A doubled quote inside a text closes it and opens it again at the next character, so the
        // scan stays in step without a case of its own.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && (wordAt(i, QLatin1String("from")) || wordAt(i, QLatin1String("where")))) {
            end = i;
            break;
        }
    }
    // The character before the name must be a blank, comma, opening bracket or dot (or an
    // identifier quote after one of these), so "goods_id = ?" and "paid = ?" do not match. A
    // comparison such as "case when id = 3" among the assignments does, which errs towards true.
    static const QRegularExpression rowidAssigned(
        QStringLiteral("(^|[\\s,(.])[\"\\[`]?(id|rowid|oid|_rowid_)[\"\\]`]?\\s*="));
    return rowidAssigned.match(text.mid(s.capturedEnd(), end - s.capturedEnd())).hasMatch();
}

StatementCache::Lease StatementCache::acquire(const QString& sql) {
    auto it = m_entries.find(sql);
    if (it != m_entries.end()) {
        if (!it->busy) {
            it->busy = true;
            it->lastUse = ++m_clock;
            handOut(it->unreported, it->writes);
            return Lease(this, it->stmt, true);
        }
        // The same text run again while its statement is stepping.
        sqlite3_stmt* again = prepare(sql, false);
        // The second statement has the same text, so the kept entry's flags hold for it too. It is
        // not entered in the cache, and release() finalizes it.
        handOut(it->unreported, it->writes);
        return Lease(this, again, false);
    }
    Entry e;
    sqlite3_stmt* stmt = prepare(sql, true, &e.writes);
    if (!stmt) return Lease(this, nullptr, false);  // blanks or a comment only
    // Makes room after the compilation has succeeded, so a text the engine refuses pushes no kept
    // statement out.
    if (m_entries.size() >= m_capacity) evictOne();
    e.stmt = stmt;
    e.busy = true;
    e.lastUse = ++m_clock;
    e.unreported = ChangesRowsUnreported(stmt, sql);
    handOut(e.unreported, e.writes);
    m_entries.insert(sql, e);
    m_textOf.insert(stmt, sql);
    return Lease(this, stmt, true);
}

// Runs for reused statements as well as new ones, and before the caller can step: listeners hear
// of possible writes ahead of the writes themselves.
void StatementCache::handOut(bool unreported, const QStringList& writes) {
    if (unreported && m_unreported) m_unreported();
    if (!writes.isEmpty() && m_keyWrites) m_keyWrites(writes);
}

void StatementCache::evictOne() {
    auto victim = m_entries.end();
    // The longest unused statement goes, busy ones passed over: with last uses 3 (busy), 5 and 9
    // it is the one at 5. When all are busy nothing is dropped and the cache grows past its
    // capacity.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (!it->busy && (victim == m_entries.end() || it->lastUse < victim->lastUse)) victim = it;
    if (victim == m_entries.end()) return;
    m_textOf.remove(victim->stmt);
    sqlite3_finalize(victim->stmt);
    m_entries.erase(victim);
}

void StatementCache::release(sqlite3_stmt* stmt, bool cached) {
    if (!stmt) return;
    if (!cached) {
        sqlite3_finalize(stmt);
        return;
    }
    // A statement that clear() dropped during its lease has no entry to go back to, so it ends
    // here.
    const int orphan = m_orphans.indexOf(stmt);
    if (orphan >= 0) {
        m_orphans.removeAt(orphan);
        sqlite3_finalize(stmt);
        return;
    }
    // The reset ends the statement's run, which could otherwise hold a read transaction open. It
    // leaves the bindings in place, so they are cleared separately, which also frees the bound
    // texts and blobs.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    const auto t = m_textOf.constFind(stmt);
    if (t != m_textOf.constEnd()) {
        auto e = m_entries.find(*t);
        if (e != m_entries.end()) e->busy = false;
    }
}

void StatementCache::clear() {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->busy) {
            m_orphans.push_back(it->stmt);  // still stepping: finalized when released
        } else {
            sqlite3_finalize(it->stmt);
        }
    }
    // From here the same text compiles anew even while its orphaned statement is still being
    // stepped under an older lease.
    m_entries.clear();
    m_textOf.clear();
}

// A lease that was moved from holds null, so a statement is given back once.
StatementCache::Lease::~Lease() {
    if (m_stmt) m_cache->release(m_stmt, m_cached);
}

// ------------------------------------------------------------ values

void bindValues(sqlite3_stmt* s, const QVariantList& params, const QString& sql) {
    const int count = sqlite3_bind_parameter_count(s);
    // Checked up front because the engine would run a parameter left unbound as NULL without
    // complaint.
    if (count != params.size()) throw Error(QStringLiteral("Parameter count mismatch [") + sql + QLatin1Char(']'));
    for (int k = 0; k < count; ++k) {
        const QVariant& v = params[k];
        const int i = k + 1;
        int rc = SQLITE_OK;
        if (isNullValue(v)) {
            rc = sqlite3_bind_null(s, i);
        } else {
            switch (v.typeId()) {
            case QMetaType::QByteArray: {
                const QByteArray* b = static_cast<const QByteArray*>(v.constData());
                // The engine copies the bytes, so `params` need not outlive the call.
                rc = sqlite3_bind_blob(s, i, b->constData(), int(b->size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::Bool:
            case QMetaType::Int:
                rc = sqlite3_bind_int(s, i, v.toInt());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(s, i, v.toDouble());
                break;
            case QMetaType::UInt:
            case QMetaType::LongLong:
                // Unsigned values take the 64-bit way because those above 2147483647, such as
                // 3000000000, do not fit the engine's 32-bit binding.
                rc = sqlite3_bind_int64(s, i, v.toLongLong());
                break;
            case QMetaType::QDateTime:
                rc = bindText(s, i, v.toDateTime().toString(Qt::ISODateWithMs));
                break;
            case QMetaType::QTime:
                rc = bindText(s, i, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
                break;
            case QMetaType::QString:
                rc = bindText(s, i, *static_cast<const QString*>(v.constData()));
                break;
            default:
                // Remaining types go as their text: a QDate in ISO form, an unsigned 64-bit number
                // as decimal digits.
                rc = bindText(s, i, v.toString());
                break;
            }
        }
        if (rc != SQLITE_OK) raise(sqlite3_db_handle(s), rc, sql);
    }
}

QVariant columnValue(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, i));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
    default: {
        // The text is asked for before its length, since this call may convert the value to UTF-16
        // and the byte count must be that of the converted text: "abc" gives 6 bytes, so 3
        // characters. The pointer lasts until the next step at most, hence the copy.
        const void* t = sqlite3_column_text16(s, i);
        return QString(static_cast<const QChar*>(t), sqlite3_column_bytes16(s, i) / int(sizeof(QChar)));
    }
    }
}

QStringList columnNames(sqlite3_stmt* s) {
    QStringList out;
    const int n = sqlite3_column_count(s);
    out.reserve(n);
    // Double quotes are taken out of the names, so a column named "name" with its quotes is found
    // as name.
    for (int i = 0; i < n; ++i)
        out << QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(s, i))).remove(QLatin1Char('"'));
    return out;
}

bool stepRow(sqlite3* db, sqlite3_stmt* s, const QString& sql) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    raise(db, rc, sql);
}

// Looks at the first word alone, after leading blanks and in either case; a comment placed before
// it would hide the word.
bool changesSchema(const QString& sql) {
    const QStringView head = QStringView(sql).trimmed();
    return head.startsWith(QLatin1String("create"), Qt::CaseInsensitive) ||
           head.startsWith(QLatin1String("drop"), Qt::CaseInsensitive) ||
           head.startsWith(QLatin1String("alter"), Qt::CaseInsensitive);
}

}  // namespace db
