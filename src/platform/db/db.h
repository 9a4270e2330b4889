// The dataset layer: connections, queries with bound values, static result
// sets with a cursor, editing through a query, and transactions.
#pragma once

#include "platform/db/condition.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace db {

// Every failure of the engine or of this layer. The message carries the
// engine's text and, for connection failures, the file name; the kind tells
// the failures a caller treats apart.
class Error : public std::runtime_error {
public:
    enum Kind {
        Other,
        Busy,          // another connection holds the lock the statement needs
        ReadOnly,      // the file (or its folder) cannot be written
        NotADatabase,  // empty, foreign or damaged file
        Missing,       // no such file
        NewerSchema,   // a database made by a newer version of the program
        DiskFull,      // the disk (or the file's size limit) is full
        IoError,       // the disk failed to read or write
        NetworkFolder, // the file lies on a network file system, where its locks do not hold
    };
    explicit Error(const QString& message, Kind kind = Other, const QString& detail = {})
        : std::runtime_error(message.toUtf8().toStdString()), m_kind(kind), m_detail(detail) {}
    QString message() const { return QString::fromUtf8(what()); }
    Kind kind() const { return m_kind; }
    // The engine's own text and the statement, where the message is the
    // plain words a user is shown (a full disk, a failing disk, a busy
    // file); empty otherwise.
    QString detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_detail;
};

// What a caller shows when a write transaction could not start because
// another program held the database: nothing has been changed.
QString busyMessage();
// What a user is told about a database failure: plain words by its kind,
// never the statement or the engine's text (those belong in the log).
QString plainMessage(const Error& e);
QString plainMessage(Error::Kind kind);
// The kind of an engine failure from its result code; an I/O error on a
// file whose disk has no room left counts as a full disk (the engine tells
// a failed growth of its log index as an I/O error).
Error::Kind engineErrorKind(int code, const QString& filePath = {});
// True when the disk of `folder` has less room left than a few pages of a
// database's log.
bool noRoomLeft(const QString& folder);

// The name of the network file system `folder` lies on (NFS, SMB/CIFS and
// the like, or a FUSE mount of a network store: sshfs, rclone, s3fs ...),
// empty for a local one. A database there is refused: the engine's shared
// log index and locks do not hold across machines, and two machines on one
// such file lose rows. The file-system type is read with statfs, a FUSE
// mount's program from the mount table (/proc/self/mountinfo); tests may
// give their own reader (nullptr restores it) and mount table ("" restores
// it).
QString networkFileSystemOf(const QString& folder);
void setFileSystemTypeReader(std::function<qint64(const QString& folder)> reader);
void setMountTableFile(const QString& file);

using Row = QVector<QVariant>;

// A fully read result: field names (looked up without regard to case) and rows.
struct ResultSet {
    QStringList fields;
    QVector<Row> rows;
    int fieldIndex(const QString& name) const;  // -1 when absent
};

// Source of result sets and executor of statements. SQLite files and
// workbooks both stand behind this.
class Connection {
public:
    virtual ~Connection() = default;
    virtual QString name() const = 0;
    virtual bool connected() const = 0;
    virtual void close() = 0;
    virtual ResultSet select(const QString& sql, const QVariantList& params) = 0;
    // Returns the number of rows affected.
    virtual int exec(const QString& sql, const QVariantList& params) = 0;
    virtual QVariant lastInsertId() const { return {}; }
    // True when a statement's text can be wrapped in further SQL (order,
    // conditions, counts, pages), which paged reading needs.
    virtual bool speaksSql() const { return false; }
    // The names of a statement's result columns, without reading rows.
    virtual QStringList resultColumns(const QString& sql, const QVariantList& params);
    // Runs a statement and hands the values of `columns` of each row to
    // `row` until it returns false or the rows end; no row is kept.
    virtual void scan(const QString& sql, const QVariantList& params, const QVector<int>& columns,
                      const std::function<bool(const Row&)>& row);
    // A stamp that changes whenever the data may have changed (a write of
    // this connection, a commit of another); empty when unknown.
    virtual QByteArray dataStamp() { return {}; }
    // The same for the data of some tables only: it changes with this
    // connection's writes to one of them (or changes it cannot place) and
    // with another connection's commit. No tables: dataStamp().
    virtual QByteArray dataStamp(const QStringList& tables) {
        Q_UNUSED(tables);
        return dataStamp();
    }
    // The tables (and the tables of the views) a statement reads; empty
    // when unknown.
    virtual QStringList tablesRead(const QString& sql) {
        Q_UNUSED(sql);
        return {};
    }
    // The rowids of `table` this connection inserted, changed or deleted
    // since `stamp` (a dataStamp(tables), `table` among `tables`), when
    // they are all that changed in `tables` since then: no other of the
    // tables written, no commit of another connection, no change that could
    // not be placed (nor a write rolled back), at most `most` rows. False
    // when the rows cannot be told: the data must be read again. `stamp`
    // becomes the tables' stamp of now either way.
    virtual bool rowsWrittenSince(QByteArray& stamp, const QStringList& tables, const QString& table, int most,
                                  QVector<qint64>& rowids) {
        Q_UNUSED(table);
        Q_UNUSED(most);
        rowids.clear();
        stamp = dataStamp(tables);
        return false;
    }
    // The same for every table of `tables` this connection wrote since
    // `stamp` (a dataStamp(tables)): their rowids by table (lower case), at
    // most `most` in all; false as above.
    virtual bool rowsWrittenSince(QByteArray& stamp, const QStringList& tables, int most,
                                  QHash<QString, QVector<qint64>>& rowids) {
        Q_UNUSED(most);
        rowids.clear();
        stamp = dataStamp(tables);
        return false;
    }
    // A count that moves whenever this connection hands out a statement that
    // may delete rows of `table` or assign to its `column` (triggers
    // included); -1 when unknown. Rows that keep their value of a column
    // while the count stands are told apart by it.
    virtual qint64 keyWrites(const QString& table, const QString& column) {
        Q_UNUSED(table);
        Q_UNUSED(column);
        return -1;
    }
    // The table (in lower case) whose rowid a statement's result column is,
    // when the statement reads that table once and not through a view, so
    // that each row of the result comes from one row of it; empty when none
    // or unknown.
    virtual QString rowidTableOf(const QString& sql, int column) {
        Q_UNUSED(sql);
        Q_UNUSED(column);
        return {};
    }
    // Expires when the connection is closed or destroyed: what is handed
    // back later (a read beside the window) checks it before it touches the
    // connection, which may meanwhile be gone or open on another file.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

protected:
    // The connection closed: what was begun for it is over.
    void endLifetime() { m_lifetime = std::make_shared<int>(0); }

private:
    std::shared_ptr<const void> m_lifetime = std::make_shared<int>(0);
};

struct TableChanges;

class StatementCache;
class WalCheckpoints;
class KeptValues;

// A connection to one SQLite file under the pragmas every connection uses
// (WAL journal, synchronous FULL, busy timeout).
class SqlConnection : public Connection {
public:
    explicit SqlConnection(QString connectionName);
    ~SqlConnection() override;

    // Opens an existing database file for reading and writing. Refused with
    // an Error naming the file, and the file left untouched: a missing file
    // (Missing), an empty, foreign or damaged one (NotADatabase), one that
    // cannot be written (ReadOnly), one another program holds locked
    // (Busy). `verify` runs once the file reads as a database and before
    // anything is written to it (the journal mode); it refuses by throwing.
    void open(const QString& filePath, const std::function<void(SqlConnection&)>& verify = {});
    // Creates the file when it is missing (used by the schema tools and tests).
    void openOrCreate(const QString& filePath);
    QString filePath() const { return m_path; }

    QString name() const override { return m_name; }
    bool connected() const override;
    void close() override;
    ResultSet select(const QString& sql, const QVariantList& params) override;
    int exec(const QString& sql, const QVariantList& params) override;
    QVariant lastInsertId() const override { return m_lastId; }
    bool speaksSql() const override { return true; }
    QStringList resultColumns(const QString& sql, const QVariantList& params) override;
    void scan(const QString& sql, const QVariantList& params, const QVector<int>& columns,
              const std::function<bool(const Row&)>& row) override;
    QByteArray dataStamp() override;
    QByteArray dataStamp(const QStringList& tables) override;
    QStringList tablesRead(const QString& sql) override;
    bool rowsWrittenSince(QByteArray& stamp, const QStringList& tables, const QString& table, int most,
                          QVector<qint64>& rowids) override;
    bool rowsWrittenSince(QByteArray& stamp, const QStringList& tables, int most,
                          QHash<QString, QVector<qint64>>& rowids) override;
    qint64 keyWrites(const QString& table, const QString& column) override;
    QString rowidTableOf(const QString& sql, int column) override;

    // Statements are compiled once per connection and text and kept (up to
    // a few hundred, the least used dropped first); a statement that
    // changes the schema drops them all. For tests: how many are kept, how
    // many were compiled since the connection opened.
    int keptStatements() const;
    qint64 compiledStatements() const;
    // The engine's plan of a statement with its values, one line a step
    // ("SEARCH t USING INDEX ...", "SCAN t", ...).
    QStringList queryPlan(const QString& sql, const QVariantList& params);
    // Called with every statement run on the connection and its values (for
    // tests that check what the engine runs; empty: none).
    using StatementObserver = std::function<void(const QString& sql, const QVariantList& params)>;
    void setStatementObserver(StatementObserver observer) { m_observer = std::move(observer); }

    // How long a statement waits for a lock another connection holds
    // (8 s unless set); also the whole wait of a write transaction's start.
    void setBusyTimeout(int ms);
    int busyTimeout() const { return m_busyTimeoutMs; }
    // This connection's writes are short and a person waits on each (a
    // till's): when it waits for the write lock, writers of the file that do
    // not go first let it in before them (for a while at most).
    void setWritesFirst(bool on);
    bool writesFirst() const { return m_writesFirst; }

    // The checkpoints of the write-ahead log, run when the program is idle
    // rather than inside the commit that fills the log (walcheckpoint.h);
    // null while closed.
    WalCheckpoints* walCheckpoints() const { return m_wal.get(); }
    // The values kept_value() reads for this connection's statements (db::KeptValues), if any.
    const KeptValues* keptValues() const { return m_kept; }

    // Transaction nesting depth (0 = none). Used by Transaction.
    int depth() const { return m_depth; }
    // True while the connection reads or writes in a transaction of its
    // own, a read scope's, or a statement's not yet stepped to its end.
    bool inTransaction() const;
    // The outermost level starts a write transaction (BEGIN IMMEDIATE),
    // tried a few times within the busy timeout; when the lock stays taken
    // it throws a Busy error with busyMessage(). Inner levels are savepoints.
    void begin();
    void commit();
    void rollback();

    bool tableExists(const QString& table);
    QStringList columns(const QString& table);  // in declared order

    // Further connections to this connection's file, opened on first use
    // and kept while it stays open, for reads that run beside it on other
    // threads (SharedReadScope). Only statements are run on them there.
    SqlConnection& helper(int i);
    // Stops the statement the connection is stepping now, and those its
    // helpers are stepping (called from any thread); such a statement fails
    // with an Error. Nothing when none runs.
    void interrupt();

private:
    friend class Cursor;  // steps a kept statement in place
    friend class KeptValues;  // the values kept_value() reads
    void openImpl(const QString& filePath, bool create, const std::function<void(SqlConnection&)>& verify);
    void beginImmediate();
    std::unique_ptr<StatementCache> m_statements;  // while open
    std::unique_ptr<TableChanges> m_changes;       // this connection's writes by table, while open
    std::unique_ptr<WalCheckpoints> m_wal;         // while open
    const KeptValues* m_kept = nullptr;            // what kept_value() reads, while one is in use
    std::vector<std::unique_ptr<SqlConnection>> m_helpers;  // while open
    std::mutex m_helpersLock;  // m_helpers grown on one thread, interrupted from another
    StatementObserver m_observer;
    QString m_name;
    QString m_path;
    QVariant m_lastId;
    int m_depth = 0;
    int m_busyTimeoutMs = 8000;
    bool m_writesFirst = false;
};

// RAII transaction. Commits only through commit(); a scope left by an
// exception or without commit() rolls back. Nested transactions on the same
// connection become savepoints, so a routine that wants "all or nothing" can
// open one whether or not its caller already did.
class Transaction {
public:
    explicit Transaction(SqlConnection* conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    SqlConnection* m_conn;
    bool m_open = true;
};

class Query;

// Value of one field of the current row, read the ways the forms read them.
class Field {
public:
    Field() = default;
    Field(const Query* q, int index) : m_q(q), m_index(index) {}
    bool exists() const { return m_index >= 0; }
    QVariant value() const;
    bool isNull() const;
    QString asString() const;     // null -> ""
    double asFloat() const;       // null or not a number -> 0
    qint64 asInteger() const;     // null or not a number -> 0
    bool asBoolean() const;       // 1/-1/true/"1"/"True" -> true
    QString name() const;

private:
    const Query* m_q = nullptr;
    int m_index = -1;
};

class PageCache;
class SearchIndex;
class BackgroundRead;

// What a footer or a report asks of a list's rows.
enum class Aggregate { Count, Sum, Average, Min, Max };

// A query: statement text, bound values, a result set and a cursor; rows
// can be appended, edited, posted and deleted in the table set with
// setUpdateTable.
//
// Lists over large tables: with paged reading on (grids switch it on), a
// result of more rows than `wholeUpTo` is not held in memory. open() reads
// its first page and counts its rows in SQL; rows are read a page at a time
// as the cursor or a grid reaches them, and only the pages last used are
// kept. Everything else works on it as on a result read whole: the cursor,
// fields, locate (one query reading the located fields only), editing
// (written through to the table, the list counted again after an insert or
// a delete). result() and fetchAll() read a paged result whole.
//
// Order and conditions are handed to the query and applied in SQL, on the
// names of the statement's own result columns (any other name is refused):
// the statement is wrapped as "select * from (<statement>) where ... order
// by ...", so the engine can use an index of the ordering column. Changing
// them re-reads an open query.
class Query : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Query(Connection* conn = nullptr, const QString& name = {}, QObject* parent = nullptr);
    ~Query() override;

    Connection* connection() const { return m_conn; }
    void setConnection(Connection* conn) { m_conn = conn; }
    QString name() const { return m_name; }

    // Statement and values. setSql closes the query first.
    void setSql(const QString& sql, const QVariantList& params = {});
    QString sql() const { return m_sql; }
    QVariantList params() const { return m_params; }
    void setParams(const QVariantList& params) {
        m_params = params;
        m_countSql.clear();
    }
    // The statement a query was created with; restore() sets it back.
    void setInitialSql(const QString& sql) { m_initialSql = sql; }
    QString initialSql() const { return m_initialSql; }

    void open();                         // runs the statement, cursor on first row
    void open(const QString& sql, const QVariantList& params = {});
    int execSql();                       // statement without result; returns rows affected
    void close();
    void refresh();                      // re-run, keep the cursor position where possible
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // Cursor.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const {
        finishPageBeside();
        return knownRowCount() == 0;
    }
    int recordCount() const;
    // The rows known without counting: the count of a result counted after
    // its first page (setCountAfter) while that count is still to come is
    // the rows read so far, at least one more than a page; otherwise
    // recordCount(). Asking recordCount() counts at once.
    int knownRowCount() const;
    bool countPending() const;
    int recNo() const {  // 0-based; -1 when empty
        finishPageBeside();
        return m_pos;
    }
    // The cursor as it stands, -1 while a first page is read beside.
    int knownRecNo() const { return m_pos; }
    void moveTo(int row);
    // Moves to the first row whose field equals value (text comparison
    // without case for strings); false and cursor unchanged when none.
    bool locate(const QString& field, const QVariant& value);
    bool locate(const QStringList& fields, const QVariantList& values);

    // Fields.
    Field field(const QString& name) const;
    Field operator[](const QString& name) const { return field(name); }
    Field fieldAt(int index) const { return Field(this, index); }
    int fieldCount() const { return m_rs.fields.size(); }
    QStringList fieldNames() const { return m_rs.fields; }
    bool hasField(const QString& name) const { return m_rs.fieldIndex(name) >= 0; }
    QVariant value(int row, int col) const;
    QVariant value(int row, const QString& field) const;
    const ResultSet& result() const {
        fetchAll();
        return m_rs;
    }

    // Editing through the query: only the table set here is written (a
    // query without one refuses to post or delete); rows are keyed by
    // keyField.
    void setUpdateTable(const QString& table, const QString& keyField = QStringLiteral("id"));
    void append();
    void edit();
    void setField(const QString& name, const QVariant& value);
    void post();
    void cancel();
    void remove();  // deletes the current row from its table

    // Fills the query with a result made elsewhere (workbooks, merged lists).
    void setResult(const ResultSet& rs);

    // ------------------------------------------------------------ large lists
    // Paged reading (see above). Only on connections that speak SQL;
    // workbooks are always read whole.
    void setPaged(bool on, int wholeUpTo = 5000, int pageRows = 256);
    bool pagedReading() const { return m_pagedWanted; }
    // The open result is read in pages (larger than wholeUpTo).
    bool paged() const { return m_pages != nullptr; }
    // The rows held are those of the database now: no write of this
    // connection and no other program's commit since they were read (always
    // true on connections that do not speak SQL).
    bool heldRowsCurrent() const;
    // A result of more than a page shows its first page at once and is
    // counted when the event loop next runs (rowsCounted() tells); a result
    // read so stays paged whatever its count (every new search is answered
    // by the database). Anything that needs the count before then counts.
    void setCountAfter(bool on) { m_countAfter = on; }
    bool countAfter() const { return m_countAfter; }
    // On: a count left for after the first page is always read beside the
    // window (see countingBeside), for lists whose whole count takes long.
    void setCountBeside(bool on) { m_countBeside = on; }
    // Counts a result whose count is still to come (and tells rowsCounted()).
    void finishCount();
    // The count still to come is being read on another thread from a
    // connection of its own, with the figures of setCountedFigures, so the
    // next key never waits for it: a list's that asked for it
    // (setCountBeside), and a search's answered in SQL while the searched
    // fields are read beside the window (see prepareSearchIndex).
    // rowsCounted() tells when it is known; a new result drops it; what
    // needs the count or those figures before then (recordCount(),
    // aggregate()) waits for that read, and a database written since the
    // first page was read is counted on the list's own connection. A search
    // made while the searched fields are read beside the window reads its
    // first page there too, so no key waits for a scan of every row: the
    // list shows no rows until that page comes (opened()); code that asks
    // for rows, the cursor or the count before then reads them at once.
    bool countingBeside() const;
    // Waits for a first page being read so and shows it now (what code that
    // reads the rows, the cursor or the count does first).
    void finishPageBeside() const;
    // Figures a grid's footer asks of every result (see aggregate()): a
    // count still to come reads them with it, in one pass over the rows,
    // and aggregate() of the same figures answers from that read until the
    // rows change.
    void setCountedFigures(const QVector<QPair<QString, Aggregate>>& figures) { m_countFigures = figures; }
    // A statement over the same rows as the query's own that gives only the
    // columns their count and totals read: counts and totals read it instead
    // when it has every column they name (the figures', the conditions' and
    // the search's), which spares the engine the columns only shown. A new
    // statement or new values (setSql, setParams) drop it.
    // `parts`: statements whose rows together are the rows of `sql`, each
    // row in one of them; a file's list reads its count, totals and
    // averages over them side by side on helper connections
    // (db::AggregateInParts).
    void setCountStatement(const QString& sql, const QVariantList& params = {},
                           const QVector<StatementPart>& parts = {});
    // Lists searched as the user types: the key field (unique in the list)
    // and the searched fields of every row of the list without its search
    // are held in memory, in the list's order, read after the list's first
    // page is shown (or by the first search). A search of those fields is
    // matched there and counted exactly at once; only the rows of the pages
    // shown are read, by their keys. The fields held are read again when
    // the database changed (a commit of another connection, a write of this
    // one to a table the list joins) or the list's statement, values, order
    // or conditions did; after this connection wrote a few rows of the table
    // the key is the rowid of, only those rows are read again. `links`
    // names tables (to their column) each of whose rows belongs to the
    // list's row whose key is that column's value (the goods and their
    // stock rows to a goods list keyed by the goods code): after this
    // connection wrote a few rows of them, only the rows of the keys they
    // name are read again, unless it may have deleted rows of such a table
    // or assigned to its link column.
    // An empty key: every search in SQL.
    void setSearchIndex(const QString& keyField, const QStringList& searchFields,
                        const QHash<QString, QString>& links = {});
    QString searchIndexKey() const { return m_indexKey; }
    // Reads the fields held for searches of the open list when they are not
    // held yet: at once, or (`readNow` false) on another thread from a
    // connection of its own, searches meanwhile made in SQL. An opened list
    // reads them so once it is shown, and so does a search that finds them
    // missing or out of date beyond catching up: typing never waits for
    // them.
    void prepareSearchIndex(bool readNow = true);
    // True while the fields are being read on another thread.
    bool searchIndexPending() const;
    // Off: the fields are always read at once on the list's own connection
    // (for checks that watch every statement the list runs there).
    void setSearchIndexBeside(bool on) { m_indexBeside = on; }
    // Reads a paged result whole.
    void fetchAll() const;
    // Hands every row of the open result to `row`, in the list's order, and
    // returns how many it handed: a result read whole from memory, a paged
    // one by one statement read as it goes (rows matched by a search held
    // in memory a page at a time), so a list of any length is walked
    // without holding it. `row` gets the values of every field and returns
    // false to stop.
    int scanRows(const std::function<bool(const Row&)>& row) const;
    // Rows held in memory now (all of a result read whole; the kept pages
    // of a paged one).
    int heldRows() const;

    // Order by one result column ("" = the statement's own order), with the
    // key column after it so equal values keep one order.
    void setOrderBy(const QString& field, bool descending = false);
    QString orderField() const { return m_orderField; }
    bool orderDescending() const { return m_orderDesc; }
    // Conditions on result columns (all must hold).
    void setConditions(const Conditions& where);
    Conditions conditions() const { return m_conditions; }
    // Rows where one of the fields contains the text without regard to
    // case ("" = every row).
    void setSearch(const QStringList& fields, const QString& text);
    QString searchText() const { return m_searchText; }
    QStringList searchFields() const { return m_searchFields; }
    // Order, conditions and search all cleared (an open query is re-read).
    void clearView();
    // Figures over all rows of the open result, one per (field, kind), in
    // SQL when the connection speaks it (Count counts rows; Sum, Average,
    // Min and Max take the field's numbers). Invalid values for an empty
    // result, except Count and Sum. A count still to come is counted by the
    // same read (finishCount() then only tells it).
    QVector<QVariant> aggregate(const QVector<QPair<QString, Aggregate>>& figures) const;

signals:
    void opened();
    void closed();
    void rowsChanged();        // rows added, removed or edited
    void rowsCounted();        // a count that came after the first page is known
    void cursorMoved(int row);

private:
    friend class Field;
    struct Composed;
    QString updateTable() const;
    const Row* rowAt(int row) const;  // null outside the result
    int rowTotal() const;
    void run(bool recount);
    void reread(bool recount);
    void changeView(const std::function<void()>& assign, bool recount);
    Composed compose(bool withSearch = true) const;
    bool runIndexed(const QStringList& fields);
    std::shared_ptr<SearchIndex> searchIndexFor(const Composed& list, const QString& key, const QStringList& searched,
                                                bool readNow);
    int indexedSeek(int column, const QVariant& value) const;
    void recountPages();
    // Tells (rowsChanged, on the event loop) that the pages held were
    // dropped because the file moved since they were read.
    void tellIfPagesMoved() const;
    // The count still to come read beside the window (countingBeside).
    void countBeside();
    void readFirstPageBeside(const QString& pageSql, const QVariantList& params);
    bool viewInSql() const;
    bool pagingPossible() const;
    QString checkedField(const QString& name) const;
    QStringList statementFields() const;
    // The counting statement's clause " from (...) where ..." and values for
    // a count or totals naming `fields` beyond the conditions and search of
    // `c`; false when there is none or it lacks one of them.
    bool countFrom(const Composed& c, const QStringList& fields, QString* from, QVariantList* params) const;
    // aggregate()'s figures (and the count after them when `withCount`) as
    // one read, composed here and run on any connection to the file: one
    // statement, or the count statement's parts side by side and combined.
    struct FigureRead;
    FigureRead figureRead(const QVector<QPair<QString, Aggregate>>& figures, bool withCount) const;
    // Waits for a count being read beside the window and takes it.
    void awaitCount() const;
    int scanFor(const QVector<int>& columns, const QVariantList& values) const;
    struct OrderTerm {
        QString field;
        bool desc = false;
    };
    QVector<OrderTerm> knownOrder() const;
    int seek(int column, const QVariant& value) const;
    Connection* m_conn = nullptr;
    QString m_name;
    QString m_sql;
    QString m_initialSql;
    QVariantList m_params;
    mutable ResultSet m_rs;                   // rows of a result read whole; fields always
    mutable std::unique_ptr<PageCache> m_pages;  // a paged result
    mutable QStringList m_statementFields;    // result columns of m_sql, learnt once
    QString m_countSql;                       // see setCountStatement
    QByteArray m_readStamp;                   // the data's stamp as the result was read
    QVariantList m_countParams;
    QVector<StatementPart> m_countParts;       // see setCountStatement
    mutable QStringList m_countFields;        // its result columns, learnt once
    bool m_pagedWanted = false;
    bool m_countAfter = false;
    bool m_countBeside = false;
    BackgroundRead* m_countRead = nullptr;  // the count read beside the window (a child)
    mutable bool m_awaitingCount = false;   // awaitCount() is taking it
    int m_countRound = 0;  // the result a count to come belongs to
    QString m_indexKey;
    QStringList m_indexFields;
    QHash<QString, QString> m_indexLinks;
    QList<std::shared_ptr<SearchIndex>> m_indexes;  // the last few, most recent first
    BackgroundRead* m_indexRead = nullptr;  // the fields read beside the window (a child)
    QByteArray m_indexReading;              // what they are being read for
    bool m_indexBeside = true;
    BackgroundRead* m_pageRead = nullptr;   // a first page read beside the window (a child)
    std::shared_ptr<SearchIndex> m_hitIndex;      // of a result matched in memory
    std::shared_ptr<const QVector<int>> m_hits;   // its rows' places in that index
    bool m_countToTell = false;  // rowsCounted() owed for this result
    QVector<QPair<QString, Aggregate>> m_countFigures;
    struct CountedFigures {
        int round = -1;  // the result they belong to; -1: none
        QVector<QPair<QString, Aggregate>> figures;
        QVector<QVariant> values;
    };
    CountedFigures m_countedFigures;
    int m_wholeUpTo = 5000;
    int m_pageRows = 256;
    QString m_orderField;
    bool m_orderDesc = false;
    Conditions m_conditions;
    QStringList m_searchFields;
    QString m_searchText;
    int m_pos = -1;
    State m_state = State::Inactive;
    Row m_editRow;
    QVector<bool> m_dirty;
    QString m_table;
    QString m_key = QStringLiteral("id");
};

// Figures over the rows of statements that together give one set of rows
// (each row in one of them): counts, and totals and averages of columns
// (named as the statements name them), each statement read with `where`
// (" where ...", or nothing) and its values, side by side on helper
// connections that read one snapshot (SelectSideBySide), and combined.
// Totals come as reals, counts as integers; an average over no values is
// null. A minimum or maximum is refused (db::Error): only the statement
// whole compares its values as their column does.
Row AggregateInParts(SqlConnection& file, const QVector<StatementPart>& parts, const QString& where,
                     const QVariantList& whereParams, const QVector<QPair<QString, Aggregate>>& figures);

// Item model over a query for grids. Columns are the query's fields unless
// restricted; it follows the query when it is reopened or edited.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(Query* q, QObject* parent = nullptr);
    Query* query() const { return m_q; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    Query* m_q;
    int m_rows = 0;
};

// True for a plain SQL name (letters, digits, '_', not starting with a
// digit): the only form of table and column names put into statement text.
bool isIdentifier(const QString& name);

// A value as the forms read it as text: null -> "", whole numbers without a
// decimal part, other numbers in their shortest form (15 digits).
QString valueText(const QVariant& v);

// Number parsing the way the forms read numbers out of text: blanks are
// ignored, an empty text is 0; throws Error for text that is no number.
double toNumber(const QString& text);
// True when the text reads as a number.
bool isNumber(const QString& text);

}  // namespace db
