// Statements stepped row by row with their values bound and read in place,
// for services that pass many rows through C++ (sorting, merging, summing)
// where a variant per value would cost more than the engine's own work; and
// a read scope that holds one snapshot of the database across several of
// them.
#pragma once

#include "platform/db/condition.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <QVariantList>

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace db {

class SqlConnection;

// A number as the engine holds it: an integer, a real, or none (null).
struct Number {
    enum Kind : unsigned char { Null, Integer, Real };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    static Number ofInteger(qint64 v) { return {Integer, v, 0}; }
    static Number ofReal(double v) { return {Real, 0, v}; }
    bool isNull() const { return kind == Null; }
    double toDouble() const { return kind == Integer ? double(integer) : kind == Real ? real : 0; }
};

// One statement of a connection (its kept statement for the text), bound
// and stepped in place: with the values given when it is made, or bound one
// by one later. The statement observer sees it when it is made.
// Text columns come as the engine's UTF-8, valid until the next step.
class Cursor {
public:
    Cursor(SqlConnection& connection, const QString& sql, const QVariantList& params = {});
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Binds all parameters in order, as SqlConnection::select does.
    void bind(const QVariantList& params);
    // Binds one parameter (counted from 1); text is copied.
    void bindText(int param, std::string_view utf8);
    void bindNumber(int param, const Number& value);
    void bindNull(int param);

    // Steps to the next row: false once the rows end (the statement is then
    // reset, keeping its bindings, so it can run again).
    bool next();
    // Runs a statement that returns no rows (or skips them) and resets it.
    void run();

    // Values of the current row.
    bool isNull(int column) const;
    // True when the value is stored as an integer, as a real.
    bool isInteger(int column) const;
    bool isReal(int column) const;
    // An integer or real as stored; text read as a number the way the
    // engine's arithmetic reads it.
    Number number(int column) const;
    qint64 integer(int column) const;
    std::string_view text(int column) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Reads one snapshot of the database for its life (a savepoint: it takes no
// write lock on the file, and writes only what its statements write, such as
// temporary tables). Released by release(); a scope left without it (an
// exception) rolls back what was written inside.
class ReadScope {
public:
    explicit ReadScope(SqlConnection& connection);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
    void release();

private:
    SqlConnection& m_connection;
    bool m_open = false;
};

// A read scope on a connection and on some of its helper connections that
// all read one snapshot of the file, so that the parts of one read can be
// stepped on other threads (each helper by one thread at a time) and still
// agree. Their snapshots start while a further helper holds the file's
// write lock, so that no other program's commit falls between them; the
// lock is held only for that moment. When helpers cannot be given (the
// connection inside a transaction or a read, a file another program is
// writing for longer than a moment, a helper that cannot be opened) the
// scope reads on the connection alone and helpers() is 0: the caller then
// reads every part there.
class SharedReadScope {
public:
    SharedReadScope(SqlConnection& connection, int helpers);
    ~SharedReadScope();
    SharedReadScope(const SharedReadScope&) = delete;
    SharedReadScope& operator=(const SharedReadScope&) = delete;
    int helpers() const { return int(m_helpers.size()); }
    SqlConnection& helper(int i) const { return *m_helpers[size_t(i)]; }
    // Ends the helpers' reads and releases the connection's scope.
    void release();

private:
    void endHelpers();
    std::optional<ReadScope> m_scope;
    std::vector<SqlConnection*> m_helpers;
};

// Runs statements that give one row each, side by side: the first on
// `connection`, the others on its helpers, all reading one snapshot (one
// after another on `connection` when no helpers can be given). Their rows in
// order, an empty one for a statement that gave none. `connection` must not
// be in a transaction of its own for them to run side by side.
std::vector<QVector<QVariant>> SelectSideBySide(SqlConnection& connection, const QVector<StatementPart>& statements);

// Figures computed in C++ for rows of a table, read back by the rows' keys
// in one statement through the SQL function "kept_value(key)" (null for a
// key none was kept for): a walk done in code writes every row it changed
// with one update over the rows rather than one statement a row. Kept for
// the statements of `connection` while this object lives, one at a time a
// connection. Keys asked for in the order they were added (an update
// walking the rows in the walk's own order) are found without a search.
class KeptValues {
public:
    explicit KeptValues(SqlConnection& connection);
    ~KeptValues();
    KeptValues(const KeptValues&) = delete;
    KeptValues& operator=(const KeptValues&) = delete;
    void reserve(size_t n);
    void add(qint64 key, double value);
    bool isEmpty() const { return m_keys.empty(); }
    // The value kept for `key`, or none.
    const double* find(qint64 key) const;

private:
    SqlConnection& m_connection;
    std::vector<qint64> m_keys;
    std::vector<double> m_values;
    mutable size_t m_last = 0;                                 // where the previous key was found
    mutable std::unordered_map<qint64, size_t> m_places;     // made at the first key out of order
};

// Makes "kept_value(key)" known to a connection's engine handle: the values
// of the connection's KeptValues in use.
void registerKeptValues(sqlite3* handle, SqlConnection* connection);

}  // namespace db
