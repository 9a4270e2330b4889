// Statements stepped row by row with their values bound and read in place,
// for services that pass many rows through C++ (sorting, merging, summing)
// where a variant per value would cost more than the engine's own work; and
// a read scope that holds one snapshot of the database across several of
// them.
#pragma once

#include <QString>
#include <QVariantList>

#include <memory>
#include <string_view>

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

}  // namespace db
