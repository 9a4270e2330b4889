/*
 * Steps SQLite statements row by row, holds snapshots open across several of them, and answers an
 * SQL function from values kept in memory. A cursor borrows its statement from the connection's
 * cache and leaves it reset when the rows end or a step fails. Snapshots are savepoints on the
 * connection and plain transactions on its helpers, started together under a brief write lock so
 * that reads on several threads agree. Kept values are reached through a pointer on the
 * connection, set while their object lives.
 */
#include "platform/db/cursor.h"

#include "platform/db/db.h"
#include "platform/db/statements.h"

#include <sqlite3.h>

#include <future>

namespace db {

struct Cursor::Impl {
    Impl(StatementCache::Lease l, QString text) : lease(std::move(l)), sql(std::move(text)) {}
    StatementCache::Lease lease;
    QString sql;
    sqlite3_stmt* stmt() const { return lease.get(); }
    // Must directly follow the failing call, because the message is the last one held by the
    // connection's handle.
    void check(int rc) const {
        if (rc == SQLITE_OK) return;
        sqlite3* h = sqlite3_db_handle(stmt());
        throw Error(QString::fromUtf8(sqlite3_errmsg(h)) + QStringLiteral(" [") + sql + QLatin1Char(']'));
    }
};

// The observer is told before the statement is acquired, so it also sees text that then fails;
// values bound later do not reach it.
Cursor::Cursor(SqlConnection& connection, const QString& sql, const QVariantList& params) {
    if (!connection.m_statements) throw Error(QStringLiteral("Operation is not allowed when the connection is closed."));
    if (connection.m_observer) connection.m_observer(sql, params);
    d = std::make_unique<Impl>(connection.m_statements->acquire(sql), sql);
    if (!d->stmt()) throw Error(QStringLiteral("No statement in [") + sql + QLatin1Char(']'));
    if (!params.isEmpty()) bind(params);
}

Cursor::~Cursor() = default;

void Cursor::bind(const QVariantList& params) {
    // SQLite refuses to bind to a statement that has been stepped and not reset. The single binds
    // below do not reset, so they belong before the first next() or after it has returned false.
    sqlite3_reset(d->stmt());
    bindValues(d->stmt(), params, d->sql);
}

void Cursor::bindText(int param, std::string_view utf8) {
    // A view without data (null pointer) binds null, not an empty text, which matches what text()
    // returns for a null column.
    d->check(sqlite3_bind_text(d->stmt(), param, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT));
}

void Cursor::bindNumber(int param, const Number& value) {
    switch (value.kind) {
    case Number::Integer: d->check(sqlite3_bind_int64(d->stmt(), param, value.integer)); break;
    case Number::Real: d->check(sqlite3_bind_double(d->stmt(), param, value.real)); break;
    case Number::Null: d->check(sqlite3_bind_null(d->stmt(), param)); break;
    }
}

void Cursor::bindNull(int param) { d->check(sqlite3_bind_null(d->stmt(), param)); }

// After false, another call runs the statement again from its first row with the same bindings.
// The reset on both ways out also ends the statement's read.
bool Cursor::next() {
    sqlite3_stmt* s = d->stmt();
    try {
        if (stepRow(sqlite3_db_handle(s), s, d->sql)) return true;
    } catch (...) {
        sqlite3_reset(s);
        throw;
    }
    sqlite3_reset(s);
    return false;
}

void Cursor::run() {
    while (next()) {
    }
}

// Ask for the type before calling text() on the same column: reading a number as text converts it
// in place, and SQLite then leaves its type undefined.
bool Cursor::isNull(int column) const { return sqlite3_column_type(d->stmt(), column) == SQLITE_NULL; }

bool Cursor::isInteger(int column) const { return sqlite3_column_type(d->stmt(), column) == SQLITE_INTEGER; }

bool Cursor::isReal(int column) const { return sqlite3_column_type(d->stmt(), column) == SQLITE_FLOAT; }

Number Cursor::number(int column) const {
    sqlite3_stmt* s = d->stmt();
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return Number::ofInteger(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT: return Number::ofReal(sqlite3_column_double(s, column));
    default: break;
    }
    // Text or a blob: numeric text becomes the integer or real it spells,
    // anything else the real its leading digits spell (0 for none), as in
    // the engine's own sums.
    sqlite3_value* v = sqlite3_value_dup(sqlite3_column_value(s, column));
    if (!v) throw Error(QStringLiteral("Out of memory [") + d->sql + QLatin1Char(']'));
    // The numeric type can only be asked of a protected value, hence the copy. "12" gives the
    // integer 12, "1.5" the real 1.5, and "12abc" stays text and gives the real 12.
    const Number n = sqlite3_value_numeric_type(v) == SQLITE_INTEGER ? Number::ofInteger(sqlite3_value_int64(v))
                                                                      : Number::ofReal(sqlite3_value_double(v));
    sqlite3_value_free(v);
    return n;
}

qint64 Cursor::integer(int column) const { return sqlite3_column_int64(d->stmt(), column); }

std::string_view Cursor::text(int column) const {
    sqlite3_stmt* s = d->stmt();
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    if (!p) return {};
    // The length is asked after the text, so that it counts the bytes of the converted UTF-8.
    return {p, size_t(sqlite3_column_bytes(s, column))};
}

// ------------------------------------------------------------ read scope

ReadScope::ReadScope(SqlConnection& connection) : m_connection(connection) {
    m_connection.exec(QStringLiteral("SAVEPOINT read_scope"), {});
    m_open = true;
}

ReadScope::~ReadScope() {
    if (!m_open) return;
    try {
        // Rolling back to a savepoint leaves it open, so the release must follow. Scopes share one
        // name and SQLite takes the innermost, so nested scopes must end in reverse order.
        m_connection.exec(QStringLiteral("ROLLBACK TO SAVEPOINT read_scope"), {});
        m_connection.exec(QStringLiteral("RELEASE SAVEPOINT read_scope"), {});
    } catch (...) {
        // A connection that fails here fails its next statement as well.
    }
}

void ReadScope::release() {
    if (!m_open) return;
    m_connection.exec(QStringLiteral("RELEASE SAVEPOINT read_scope"), {});
    // Cleared only after the release succeeded; if that throws, the destructor still rolls back.
    m_open = false;
}

// ------------------------------------------------------------ shared read scope

namespace {

// How long the scope waits for another program's write to end before it
// reads on its connection alone.
constexpr int kSharedLockWaitMs = 100;

// Helpers could not see the uncommitted rows of a connection inside a transaction.
bool readsAlone(const SqlConnection& c) { return !c.connected() || c.filePath().isEmpty() || c.inTransaction(); }

// Starts a read on `c`: its snapshot is taken by the first page read.
void startReading(SqlConnection& c) { c.select(QStringLiteral("select count(*) from sqlite_master"), {}); }

}  // namespace

SharedReadScope::SharedReadScope(SqlConnection& connection, int helpers) {
    if (helpers <= 0 || readsAlone(connection)) {
        m_scope.emplace(connection);
        return;
    }
    SqlConnection* lock = nullptr;
    try {
        for (int i = 0; i < helpers; ++i) m_helpers.push_back(&connection.helper(i));
        // With 2 helpers, numbers 0 and 1 read and number 2 only holds the lock.
        lock = &connection.helper(helpers);
        lock->setBusyTimeout(kSharedLockWaitMs);
        lock->exec(QStringLiteral("BEGIN IMMEDIATE"), {});
    } catch (const Error&) {
        if (lock) lock->setBusyTimeout(connection.busyTimeout());
        m_helpers.clear();
        m_scope.emplace(connection);
        return;
    }
    lock->setBusyTimeout(connection.busyTimeout());
    // No commit can come while the lock is held: every read started now
    // sees the same file.
    std::vector<SqlConnection*> started;
    try {
        m_scope.emplace(connection);
        startReading(connection);
        for (SqlConnection* h : m_helpers) {
            // A plain BEGIN takes no snapshot yet, so the first read must follow while the lock is
            // still held.
            h->exec(QStringLiteral("BEGIN"), {});
            started.push_back(h);
            startReading(*h);
        }
    } catch (...) {
        // Only helpers whose BEGIN succeeded are rolled back. The destructor does not run after a
        // throw here, but the scope member's own does and ends the savepoint.
        for (SqlConnection* h : started) {
            try {
                h->exec(QStringLiteral("ROLLBACK"), {});
            } catch (...) {
            }
        }
        m_helpers.clear();
        try {
            lock->exec(QStringLiteral("ROLLBACK"), {});
        } catch (...) {
        }
        throw;
    }
    // Nothing was written under the lock, so the rollback just frees it; the snapshots stay open.
    lock->exec(QStringLiteral("ROLLBACK"), {});
}

SharedReadScope::~SharedReadScope() { endHelpers(); }

void SharedReadScope::endHelpers() {
    for (SqlConnection* h : m_helpers) {
        try {
            h->exec(QStringLiteral("ROLLBACK"), {});
        } catch (...) {
            // A helper that fails here fails its next statement as well.
        }
    }
    m_helpers.clear();
}

void SharedReadScope::release() {
    endHelpers();
    if (m_scope) m_scope->release();
}

std::vector<QVector<QVariant>> SelectSideBySide(SqlConnection& connection, const QVector<StatementPart>& statements) {
    // Sized beforehand, so that each thread fills an element of its own and no lock is needed.
    std::vector<QVector<QVariant>> rows(size_t(statements.size()));
    if (statements.isEmpty()) return rows;
    auto run = [&rows, &statements](SqlConnection& on, int i) {
        const ResultSet rs = on.select(statements[i].sql, statements[i].params);
        if (!rs.rows.isEmpty()) rows[size_t(i)] = rs.rows.front();
    };
    // The connection takes statement 0 itself. Three statements ask for 2 helpers, which run
    // statements 1 and 2; when none are given, the loop after run(connection, 0) runs both here.
    SharedReadScope scope(connection, int(statements.size()) - 1);
    {
        // Joined before the rows they fill go, should one fail.
        std::vector<std::future<void>> beside;
        for (int i = 1; i <= scope.helpers(); ++i)
            beside.push_back(std::async(std::launch::async, run, std::ref(scope.helper(i - 1)), i));
        run(connection, 0);
        for (int i = scope.helpers() + 1; i < statements.size(); ++i) run(connection, i);
        // Rethrows what a helper's statement threw; the scope then rolls back once the threads are
        // joined.
        for (std::future<void>& f : beside) f.get();
    }
    scope.release();
    return rows;
}

// ------------------------------------------------------------ kept values

KeptValues::KeptValues(SqlConnection& connection) : m_connection(connection) {
    // The SQL function finds its values through this one pointer, so a second object would hide
    // the first.
    if (m_connection.m_kept) throw Error(QStringLiteral("Values are already kept for this connection."));
    m_connection.m_kept = this;
}

KeptValues::~KeptValues() { m_connection.m_kept = nullptr; }

void KeptValues::reserve(size_t n) {
    m_keys.reserve(n);
    m_values.reserve(n);
}

void KeptValues::add(qint64 key, double value) {
    m_keys.push_back(key);
    m_values.push_back(value);
    // The map is kept up to date only once find() has built it. Add each key once: with
    // duplicates, the way a key is found decides which value is returned.
    if (!m_places.empty()) m_places.emplace(key, m_keys.size() - 1);
}

// With keys 5, 9, 7 asked in that order, each is found at the last place or the next. Asking for 5
// again then misses both, builds the map and moves back to place 0, so 9 is quick again. The
// pointer returned holds until the next add(), which may move the values.
const double* KeptValues::find(qint64 key) const {
    // The key found last (asked again) or the one after it (the next row).
    for (size_t at : {m_last, m_last + 1})
        if (at < m_keys.size() && m_keys[at] == key) {
            m_last = at;
            return &m_values[at];
        }
    if (m_places.empty())
        for (size_t i = 0; i < m_keys.size(); ++i) m_places.emplace(m_keys[i], i);
    const auto it = m_places.find(key);
    if (it == m_places.end()) return nullptr;
    m_last = it->second;
    return &m_values[it->second];
}

namespace {
void keptValueFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto* c = static_cast<const SqlConnection*>(sqlite3_user_data(context));
    const KeptValues* kept = c ? c->keptValues() : nullptr;
    // A key that is not stored as an integer gives null without a search, as does a call while no
    // values are kept.
    const double* v = kept && sqlite3_value_type(argv[0]) == SQLITE_INTEGER ? kept->find(sqlite3_value_int64(argv[0]))
                                                                              : nullptr;
    if (v) sqlite3_result_double(context, *v);
    else sqlite3_result_null(context);
}
}  // namespace

// The connection, not a set of values, is handed to SQLite, so one registration serves each later
// KeptValues; the connection must live as long as the function can be called.
void registerKeptValues(sqlite3* handle, SqlConnection* connection) {
    // Not deterministic: the same key gives another value under another KeptValues.
    sqlite3_create_function_v2(handle, "kept_value", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, connection,
                               keptValueFunction, nullptr, nullptr, nullptr);
}

}  // namespace db
