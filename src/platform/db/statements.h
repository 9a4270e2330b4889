// Prepared statements of one SQLite connection, kept for reuse (private to
// the dataset layer). The engine's and the services' statements are fixed
// texts with bound values, so a statement is compiled the first time its
// text is run and reused afterwards: a look-up by text, a reset and new
// bindings instead of a fresh compilation.
//
// Values are bound and read the way the QtSql driver does, so callers see
// the same types as before: integers as qlonglong, reals as double, text as
// QString, blobs as QByteArray and NULL as a null QString variant; a null
// QString, an invalid date or time binds NULL, a date or time binds its ISO
// text.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class StatementCache {
public:
    explicit StatementCache(sqlite3* handle, int capacity = 256);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // A statement ready to bind and step, reset again when the lease ends.
    // A text that is already in use further up the stack (a statement run
    // from inside the walk of its own result) gets a statement of its own.
    class Lease {
    public:
        Lease(StatementCache* cache, sqlite3_stmt* stmt, bool cached) : m_cache(cache), m_stmt(stmt), m_cached(cached) {}
        Lease(Lease&& o) noexcept : m_cache(o.m_cache), m_stmt(o.m_stmt), m_cached(o.m_cached) { o.m_stmt = nullptr; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
        sqlite3_stmt* get() const { return m_stmt; }  // null for a text without a statement

    private:
        StatementCache* m_cache;
        sqlite3_stmt* m_stmt;
        bool m_cached;
    };
    Lease acquire(const QString& sql);

    // Drops every kept statement (schema changes, closing the connection).
    void clear();
    int size() const { return int(m_entries.size()); }
    // Statements compiled since the cache was made (for tests).
    qint64 compiled() const { return m_compiled; }
    sqlite3* handle() const { return m_db; }
    // Called each time a statement is handed out that may change rows the
    // engine does not report one by one (see ChangesRowsUnreported).
    void onUnreportedChanges(std::function<void()> f) { m_unreported = std::move(f); }
    // Called each time a statement is handed out that deletes rows of a
    // table or assigns to a column, with what it may do so to: "table" for
    // deletions, "table.column" for assignments (lower case, triggers'
    // statements included), as the engine names them while it compiles.
    void onKeyWrites(std::function<void(const QStringList&)> f) { m_keyWrites = std::move(f); }
    // Runs `body` with `check` asked, as the engine's authorizer, about what
    // each statement compiled meanwhile does. The cache keeps one authorizer
    // on the connection for its whole life: setting one makes the engine
    // compile every kept statement again.
    using Authorizer = int (*)(void*, int, const char*, const char*, const char*, const char*);
    void withAuthorizer(Authorizer check, void* arg, const std::function<void()>& body);

private:
    struct Entry {
        sqlite3_stmt* stmt = nullptr;
        quint64 lastUse = 0;
        bool busy = false;
        bool unreported = false;
        QStringList writes;  // see onKeyWrites
    };
    static int authorize(void* cache, int action, const char* a, const char* b, const char* c, const char* d);
    sqlite3_stmt* prepare(const QString& sql, bool persistent, QStringList* writes = nullptr);
    void handOut(bool unreported, const QStringList& writes);
    void release(sqlite3_stmt* stmt, bool cached);
    void evictOne();
    sqlite3* m_db;
    int m_capacity;
    quint64 m_clock = 0;
    qint64 m_compiled = 0;
    QHash<QString, Entry> m_entries;
    QHash<sqlite3_stmt*, QString> m_textOf;
    QVector<sqlite3_stmt*> m_orphans;  // dropped while in use: finalized when released
    std::function<void()> m_unreported;
    std::function<void(const QStringList&)> m_keyWrites;
    QStringList* m_collecting = nullptr;  // the writes of the statement compiling now
    Authorizer m_check = nullptr;
    void* m_checkArg = nullptr;
};

// True for a writing statement that may change rows the engine's update
// hook does not report by rowid: rows a REPLACE deletes to make room, and
// the old rowid of an update that gives a row another one (an assignment
// to id, rowid, oid or _rowid_). Judged from the text, erring on the side
// of true.
bool ChangesRowsUnreported(sqlite3_stmt* stmt, const QString& sql);

// Binds the values to the statement's parameters in order; throws Error
// when the counts differ.
void bindValues(sqlite3_stmt* stmt, const QVariantList& params, const QString& sql);
// Column i of the current row.
QVariant columnValue(sqlite3_stmt* stmt, int i);
// The result's column names.
QStringList columnNames(sqlite3_stmt* stmt);
// Steps once: true for a row, false when done; throws Error with the
// engine's text and the statement for anything else.
bool stepRow(sqlite3* db, sqlite3_stmt* stmt, const QString& sql);
// True for a statement that changes the schema (create, drop, alter).
bool changesSchema(const QString& sql);

}  // namespace db
