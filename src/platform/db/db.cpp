#include "platform/db/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRandomGenerator>
#include <QThread>
#include <unistd.h>
#include <climits>
#include <cmath>

namespace db {

int ResultSet::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// ---------------------------------------------------------------- numbers

bool isNumber(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    t.remove(QLatin1Char(','));
    t.toDouble(&ok);
    return ok;
}

double toNumber(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    t.remove(QLatin1Char(','));
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok) throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

// ---------------------------------------------------------------- SqlConnection

// A live forward-only statement on a SQLite connection. drain() reads what
// is left into the buffer and ends the statement.
class SqlCursor : public RowCursor {
public:
    SqlCursor(SqlConnection* conn, QSqlQuery&& q) : m_conn(conn), m_q(std::move(q)) {
        QSqlRecord rec = m_q.record();
        for (int i = 0; i < rec.count(); ++i) m_fields << rec.fieldName(i);
        m_conn->m_cursors.push_back(this);
    }
    ~SqlCursor() override { detach(); }
    QStringList fields() const override { return m_fields; }
    bool fetch(QVector<Row>& out, int maxRows) override {
        int n = 0;
        while (n < maxRows && m_next < m_buffer.size()) {
            out.push_back(std::move(m_buffer[m_next++]));
            ++n;
        }
        if (m_next >= m_buffer.size() && !m_buffer.isEmpty()) {
            m_buffer.clear();
            m_next = 0;
        }
        if (m_live) n += step(out, maxRows - n);
        return !atEnd();
    }
    bool atEnd() const override { return !m_live && m_next >= m_buffer.size(); }
    void drain() {
        if (m_live) step(m_buffer, INT_MAX);
    }
    void detach() {
        if (m_live) {
            m_q.finish();
            m_live = false;
        }
        if (m_conn) {
            m_conn->m_cursors.removeOne(this);
            m_conn = nullptr;
        }
    }

private:
    int step(QVector<Row>& out, int maxRows) {
        const int cols = m_fields.size();
        int n = 0;
        while (n < maxRows) {
            if (!m_q.next()) {
                const QSqlError err = m_q.lastError();
                m_live = false;
                m_q.finish();
                if (m_conn) {
                    m_conn->m_cursors.removeOne(this);
                    m_conn = nullptr;
                }
                if (err.isValid()) throw Error(err.text());
                break;
            }
            Row r(cols);
            for (int i = 0; i < cols; ++i) r[i] = m_q.value(i);
            out.push_back(std::move(r));
            ++n;
        }
        return n;
    }
    SqlConnection* m_conn;
    QSqlQuery m_q;
    QStringList m_fields;
    QVector<Row> m_buffer;
    int m_next = 0;
    bool m_live = true;
};


SqlConnection::SqlConnection(QString connectionName) : m_name(std::move(connectionName)) {}

SqlConnection::~SqlConnection() {
    close();
    const auto live = m_cursors;
    for (SqlCursor* c : live) c->detach();
    if (QSqlDatabase::contains(m_name)) QSqlDatabase::removeDatabase(m_name);
}

bool SqlConnection::connected() const {
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

void SqlConnection::close() {
    try {
        drainCursors();
    } catch (...) {
        const auto live = m_cursors;
        for (SqlCursor* c : live) c->detach();
    }
    if (!QSqlDatabase::contains(m_name)) return;
    {
        QSqlDatabase d = QSqlDatabase::database(m_name, false);
        if (d.isOpen()) d.close();
    }
    m_depth = 0;
}

void SqlConnection::open(const QString& filePath, const std::function<void(SqlConnection&)>& verify) {
    openImpl(filePath, false, verify);
}
void SqlConnection::openOrCreate(const QString& filePath) { openImpl(filePath, true, {}); }

namespace {

// How long opening waits to read a file another connection holds locked.
// A database in WAL mode blocks its readers only while another program holds
// it exclusively, so a longer wait would not change the answer.
constexpr int kOpenBusyMs = 2000;

bool writable(const QString& path) {
    return euidaccess(QFile::encodeName(path).constData(), W_OK) == 0;
}

}  // namespace

void SqlConnection::openImpl(const QString& filePath, bool create,
                             const std::function<void(SqlConnection&)>& verify) {
    close();
    QFileInfo fi(filePath);
    const QString path = fi.absoluteFilePath();
    // A file that exists is checked; openOrCreate may be given an empty one.
    if (!create || fi.size() > 0) {
        if (!fi.isFile())
            throw Error(QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(path)), Error::Missing);
        // What SQLite would take for a new, empty database, or reject only at
        // the first statement: decided from the file's head, before opening.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Cannot read database '%1': %2").arg(path, f.errorString()), Error::ReadOnly);
        const QByteArray head = f.read(16);
        f.close();
        if (head.isEmpty())
            throw Error(QStringLiteral("Unrecognized database format '%1': the file is empty.").arg(path),
                        Error::NotADatabase);
        if (head != QByteArray("SQLite format 3\0", 16))
            throw Error(QStringLiteral("Unrecognized database format '%1': the file is not a database.").arg(path),
                        Error::NotADatabase);
        // The journal beside the file is written too.
        if (!writable(path) || !writable(fi.absolutePath()))
            throw Error(QStringLiteral("Cannot write database '%1': the file or its folder is read-only.").arg(path),
                        Error::ReadOnly);
    }
    QSqlDatabase d = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    d.setDatabaseName(path);
    // Open read-write without creating: SQLite would otherwise make an empty
    // file for a missing path.
    const QString timeout = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kOpenBusyMs);
    d.setConnectOptions(create ? timeout : timeout + QStringLiteral(";QSQLITE_OPEN_READWRITE_NOCREATE"));
    if (!d.open())
        throw Error(QStringLiteral("Cannot open database '%1': %2").arg(path, d.lastError().text()));
    m_path = path;
    try {
        // Reading the schema fails at once for a damaged file, and after a
        // short wait for one another program holds exclusively.
        QSqlQuery q(d);
        if (!q.exec(QStringLiteral("select count(*) from sqlite_master"))) {
            const QSqlError err = q.lastError();
            const int code = err.nativeErrorCode().toInt() & 0xff;
            if (code == 5 || code == 6)  // SQLITE_BUSY, SQLITE_LOCKED
                throw Error(QStringLiteral("Database '%1' is locked by another program: %2").arg(path, err.text()),
                            Error::Busy);
            throw Error(QStringLiteral("Unrecognized database format '%1'. %2").arg(path, err.text()),
                        Error::NotADatabase);
        }
        q.finish();
        if (verify) verify(*this);
        for (const QString& p : {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=FULL"),
                                 QStringLiteral("PRAGMA foreign_keys=OFF"),
                                 // Deleted and overwritten values (old clear-text secrets) are
                                 // wiped from the file, whatever the library's build default.
                                 QStringLiteral("PRAGMA secure_delete=ON"),
                                 QStringLiteral("PRAGMA busy_timeout=%1").arg(m_busyTimeoutMs)}) {
            QSqlQuery pq(d);
            if (!pq.exec(p))
                throw Error(QStringLiteral("Unrecognized database format '%1'. %2").arg(path, pq.lastError().text()),
                            Error::NotADatabase);
        }
    } catch (...) {
        d.close();
        m_path.clear();
        throw;
    }
}

static void bindAll(QSqlQuery& q, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i) {
        QVariant v = params[i];
        // Booleans are stored as 0/1 like the original yes/no columns.
        if (v.typeId() == QMetaType::Bool) v = v.toBool() ? 1 : 0;
        q.bindValue(i, v);
    }
}

// Prepares, binds and runs a statement on the named connection; a failure
// throws with the engine's text and the statement.
// The kind of an engine error, from SQLite's result code.
static Error::Kind errorKind(const QSqlError& e) {
    switch (e.nativeErrorCode().toInt() & 0xff) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return Error::Busy;
    case 8:  // SQLITE_READONLY
        return Error::ReadOnly;
    case 11:  // SQLITE_CORRUPT
    case 26:  // SQLITE_NOTADB
        return Error::NotADatabase;
    default:
        return Error::Other;
    }
}

static Error statementError(const QSqlQuery& q, const QString& sql) {
    return Error(q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']'), errorKind(q.lastError()));
}

static QSqlQuery runStatement(bool connected, const QString& name, const QString& sql, const QVariantList& params,
                              bool forwardOnly) {
    if (!connected) throw Error(QStringLiteral("Operation is not allowed when the connection is closed."));
    QSqlQuery q(QSqlDatabase::database(name, false));
    q.setForwardOnly(forwardOnly);
    if (!q.prepare(sql)) throw statementError(q, sql);
    bindAll(q, params);
    if (!q.exec()) throw statementError(q, sql);
    return q;
}

ResultSet SqlConnection::select(const QString& sql, const QVariantList& params) {
    QSqlQuery q = runStatement(connected(), m_name, sql, params, true);
    ResultSet rs;
    QSqlRecord rec = q.record();
    const int n = rec.count();
    rs.fields.reserve(n);
    for (int i = 0; i < n; ++i) rs.fields << rec.fieldName(i);
    while (q.next()) {
        Row r(n);
        for (int i = 0; i < n; ++i) r[i] = q.value(i);
        rs.rows.push_back(std::move(r));
    }
    if (q.lastError().isValid()) throw Error(q.lastError().text());
    return rs;
}

// ---------------------------------------------------------------- cursors

namespace {
// A whole result handed out in steps (connections without live statements).
class BufferedCursor : public RowCursor {
public:
    explicit BufferedCursor(ResultSet rs) : m_rs(std::move(rs)) {}
    QStringList fields() const override { return m_rs.fields; }
    bool fetch(QVector<Row>& out, int maxRows) override {
        const int n = qMin(maxRows, int(m_rs.rows.size()) - m_next);
        for (int i = 0; i < n; ++i) out.push_back(std::move(m_rs.rows[m_next++]));
        return !atEnd();
    }
    bool atEnd() const override { return m_next >= m_rs.rows.size(); }

private:
    ResultSet m_rs;
    int m_next = 0;
};
}  // namespace

std::unique_ptr<RowCursor> Connection::openCursor(const QString& sql, const QVariantList& params) {
    return std::make_unique<BufferedCursor>(select(sql, params));
}

std::unique_ptr<RowCursor> SqlConnection::openCursor(const QString& sql, const QVariantList& params) {
    QSqlQuery q = runStatement(connected(), m_name, sql, params, true);
    return std::make_unique<SqlCursor>(this, std::move(q));
}

void SqlConnection::drainCursors() {
    // Draining a cursor may remove it from the list.
    const auto live = m_cursors;
    for (SqlCursor* c : live) c->drain();
}

int SqlConnection::exec(const QString& sql, const QVariantList& params) {
    drainCursors();
    QSqlQuery q = runStatement(connected(), m_name, sql, params, false);
    m_lastId = q.lastInsertId();
    return q.numRowsAffected();
}

QString busyMessage() {
    return QStringLiteral("数据库正忙：另一个程序正在写入数据。\r\n\r\n本次操作没有做任何修改，请稍后再试。");
}

void SqlConnection::setBusyTimeout(int ms) {
    m_busyTimeoutMs = qMax(0, ms);
    if (connected()) exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(m_busyTimeoutMs), {});
}

void SqlConnection::beginImmediate() {
    // The engine waits for the write lock by polling, and a program that
    // writes in quick succession can keep winning that race. The wait is
    // split into a few attempts with a short random pause between them;
    // when the lock is still taken the caller learns, in words, that nothing
    // has been done. The whole wait stays within the busy timeout.
    constexpr int kAttempts = 4;
    const int slice = m_busyTimeoutMs / kAttempts;
    exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(slice), {});
    auto restore = [this] { exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(m_busyTimeoutMs), {}); };
    for (int attempt = 1;; ++attempt) {
        try {
            exec(QStringLiteral("BEGIN IMMEDIATE"), {});
            restore();
            return;
        } catch (const Error& e) {
            if (e.kind() != Error::Busy) {
                restore();
                throw;
            }
            if (attempt == kAttempts) {
                restore();
                throw Error(busyMessage(), Error::Busy);
            }
        }
        QThread::msleep(QRandomGenerator::global()->bounded(10, 60));
    }
}

void SqlConnection::begin() {
    drainCursors();
    if (m_depth == 0)
        beginImmediate();
    else
        exec(QStringLiteral("SAVEPOINT sp%1").arg(m_depth), {});
    ++m_depth;
}

void SqlConnection::commit() {
    if (m_depth <= 0) return;
    // The level is given up only once the engine has accepted the commit; a
    // refused commit stays open for the owner's rollback.
    if (m_depth == 1)
        exec(QStringLiteral("COMMIT"), {});
    else
        exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(m_depth - 1), {});
    --m_depth;
}

void SqlConnection::rollback() {
    if (m_depth <= 0) return;
    --m_depth;
    if (m_depth == 0) {
        exec(QStringLiteral("ROLLBACK"), {});
    } else {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(m_depth), {});
        exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(m_depth), {});
    }
}

bool SqlConnection::tableExists(const QString& table) {
    auto rs = select(QStringLiteral("select 1 from sqlite_master where type='table' and name=? collate nocase"),
                     {table});
    return !rs.rows.isEmpty();
}

QStringList SqlConnection::columns(const QString& table) {
    QStringList out;
    if (!tableExists(table)) return out;
    // Table name checked above against the catalogue of the file itself.
    auto rs = select(QStringLiteral("select name from pragma_table_info(?)"), {table});
    for (const auto& r : rs.rows) out << r[0].toString();
    return out;
}

void SqlConnection::backupTo(const QString& targetFile) {
    if (QFileInfo::exists(targetFile)) QFile::remove(targetFile);
    exec(QStringLiteral("VACUUM INTO ?"), {targetFile});
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(SqlConnection* conn) : m_conn(conn) { m_conn->begin(); }

Transaction::~Transaction() {
    if (m_open) {
        try {
            m_conn->rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    if (!m_open) return;
    m_conn->commit();
    m_open = false;
}

void Transaction::rollback() {
    if (!m_open) return;
    m_open = false;
    m_conn->rollback();
}

// ---------------------------------------------------------------- Field

QVariant Field::value() const {
    if (!m_q || m_index < 0) return {};
    if (m_q->m_state == Query::State::Edit || m_q->m_state == Query::State::Insert)
        return m_q->m_editRow.value(m_index);
    if (m_q->m_pos < 0 || m_q->m_pos >= m_q->m_rs.rows.size()) return {};
    return m_q->m_rs.rows[m_q->m_pos].value(m_index);
}

bool Field::isNull() const {
    QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::name() const { return m_q && m_index >= 0 ? m_q->m_rs.fields[m_index] : QString(); }

QString valueText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (std::floor(d) == d && std::fabs(d) < 1e15) return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

QString Field::asString() const { return valueText(value()); }

double Field::asFloat() const {
    QVariant v = value();
    if (!v.isValid() || v.isNull()) return 0.0;
    bool ok = false;
    double d = v.toDouble(&ok);
    if (ok) return d;
    QString t = v.toString().trimmed();
    t.remove(QLatin1Char(','));
    d = t.toDouble(&ok);
    return ok ? d : 0.0;
}

qint64 Field::asInteger() const {
    QVariant v = value();
    if (!v.isValid() || v.isNull()) return 0;
    bool ok = false;
    qint64 i = v.toLongLong(&ok);
    if (ok) return i;
    double d = asFloat();
    return static_cast<qint64>(std::llround(d));
}

bool Field::asBoolean() const {
    QVariant v = value();
    if (!v.isValid() || v.isNull()) return false;
    QString t = v.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    double d = t.toDouble(&ok);
    return ok && d != 0.0;
}

// ---------------------------------------------------------------- Query

Query::Query(Connection* conn, const QString& name, QObject* parent) : QObject(parent), m_conn(conn), m_name(name) {
    setObjectName(name);
}

void Query::setSql(const QString& sql, const QVariantList& params) {
    close();
    m_sql = sql;
    m_params = params;
}

void Query::open(const QString& sql, const QVariantList& params) {
    setSql(sql, params);
    open();
}

void Query::open() {
    if (!m_conn) throw Error(QStringLiteral("Query %1 has no connection").arg(m_name));
    if (m_sql.isEmpty() && !m_initialSql.isEmpty()) m_sql = m_initialSql;
    m_cursor.reset();
    if (m_incremental) {
        std::unique_ptr<RowCursor> c = m_conn->openCursor(m_sql, m_params);
        ResultSet rs;
        rs.fields = c->fields();
        c->fetch(rs.rows, m_firstRows);
        m_rs = std::move(rs);
        if (!c->atEnd()) m_cursor = std::move(c);
    } else {
        m_rs = m_conn->select(m_sql, m_params);
    }
    m_pos = m_rs.rows.isEmpty() ? -1 : 0;
    m_state = State::Browse;
    emit opened();
    emit cursorMoved(m_pos);
}

int Query::execSql() {
    if (!m_conn) throw Error(QStringLiteral("Query %1 has no connection").arg(m_name));
    close();
    return m_conn->exec(m_sql, m_params);
}

void Query::close() {
    if (m_state == State::Inactive && m_rs.rows.isEmpty() && m_rs.fields.isEmpty() && !m_cursor) return;
    m_cursor.reset();
    m_rs = {};
    m_pos = -1;
    m_state = State::Inactive;
    m_editRow.clear();
    emit closed();
}

void Query::refresh() {
    int pos = m_pos;
    open();
    if (!m_rs.rows.isEmpty()) moveTo(qBound(0, pos, m_rs.rows.size() - 1));
}

void Query::setResult(const ResultSet& rs) {
    m_cursor.reset();
    m_rs = rs;
    m_pos = m_rs.rows.isEmpty() ? -1 : 0;
    m_state = State::Browse;
    emit opened();
    emit cursorMoved(m_pos);
}

// Cursor: eof is set by moving past the last row (or when empty), as a
// "while not eof do ... next" walk expects.
static constexpr int kPastEnd = -2;

void Query::first() {
    m_pos = m_rs.rows.isEmpty() ? -1 : 0;
    emit cursorMoved(m_pos);
}
void Query::last() {
    fetchAll();
    m_pos = m_rs.rows.isEmpty() ? -1 : m_rs.rows.size() - 1;
    emit cursorMoved(m_pos);
}
void Query::next() {
    if (m_rs.rows.isEmpty()) return;
    if (m_pos == m_rs.rows.size() - 1 && m_cursor) fetchStep(m_firstRows);
    if (m_pos >= 0 && m_pos < m_rs.rows.size() - 1)
        ++m_pos;
    else
        m_pos = kPastEnd;
    emit cursorMoved(m_pos);
}
void Query::prior() {
    if (m_rs.rows.isEmpty()) return;
    if (m_pos == kPastEnd)
        m_pos = m_rs.rows.size() - 1;
    else if (m_pos > 0)
        --m_pos;
    emit cursorMoved(m_pos);
}
bool Query::eof() const { return m_rs.rows.isEmpty() || m_pos == kPastEnd; }
bool Query::bof() const { return m_rs.rows.isEmpty() || m_pos == 0; }

void Query::moveTo(int row) {
    if (row >= m_rs.rows.size()) fetchUpTo(row + 1);
    if (row < 0 || row >= m_rs.rows.size()) return;
    m_pos = row;
    emit cursorMoved(m_pos);
}

static bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || !a.isValid()) return b.isNull() || !b.isValid() || b.toString().isEmpty();
    bool ok1 = false, ok2 = false;
    double da = a.toDouble(&ok1), dbv = b.toDouble(&ok2);
    if (ok1 && ok2 && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString) return da == dbv;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

bool Query::locate(const QString& field, const QVariant& value) { return locate(QStringList{field}, {value}); }

bool Query::locate(const QStringList& fields, const QVariantList& values) {
    fetchAll();
    QVector<int> idx;
    for (const auto& f : fields) {
        int i = m_rs.fieldIndex(f);
        if (i < 0) throw Error(QStringLiteral("Field '%1' not found").arg(f));
        idx << i;
    }
    for (int r = 0; r < m_rs.rows.size(); ++r) {
        bool all = true;
        for (int k = 0; k < idx.size() && all; ++k) all = sameValue(m_rs.rows[r][idx[k]], values.value(k));
        if (all) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

Field Query::field(const QString& name) const {
    int i = m_rs.fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("%1: Field '%2' not found").arg(m_name, name));
    return Field(this, i);
}

QVariant Query::value(int row, int col) const {
    if (row >= m_rs.rows.size() && m_cursor) fetchUpTo(row + 1);
    if (row < 0 || row >= m_rs.rows.size() || col < 0 || col >= m_rs.fields.size()) return {};
    return m_rs.rows[row][col];
}

QVariant Query::value(int row, const QString& f) const { return value(row, m_rs.fieldIndex(f)); }

void Query::setUpdateTable(const QString& table, const QString& keyField) {
    m_table = table;
    m_key = keyField;
}

QString Query::updateTable() const {
    if (!m_table.isEmpty()) return m_table;
    static const QRegularExpression re(QStringLiteral(R"(\bfrom\s+\[?([A-Za-z_][A-Za-z0-9_]*)\]?)"),
                                       QRegularExpression::CaseInsensitiveOption);
    auto m = re.match(m_sql);
    if (!m.hasMatch()) throw Error(QStringLiteral("%1: cannot tell which table to update").arg(m_name));
    return m.captured(1);
}

void Query::append() {
    if (m_state == State::Inactive) throw Error(QStringLiteral("%1: Dataset not in edit or insert mode").arg(m_name));
    fetchAll();
    if (m_state != State::Browse) post();
    m_editRow = Row(m_rs.fields.size());
    m_dirty = QVector<bool>(m_rs.fields.size(), false);
    m_state = State::Insert;
}

void Query::edit() {
    if (m_state == State::Inactive || m_pos < 0)
        throw Error(QStringLiteral("%1: Dataset not in edit or insert mode").arg(m_name));
    if (m_state == State::Edit) return;
    m_editRow = m_rs.rows[m_pos];
    m_dirty = QVector<bool>(m_rs.fields.size(), false);
    m_state = State::Edit;
}

void Query::setField(const QString& name, const QVariant& value) {
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(QStringLiteral("%1: Dataset not in edit or insert mode").arg(m_name));
    int i = m_rs.fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("%1: Field '%2' not found").arg(m_name, name));
    m_editRow[i] = value;
    m_dirty[i] = true;
}

bool isIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

void Query::post() {
    if (m_state != State::Edit && m_state != State::Insert) return;
    const QString table = updateTable();
    if (!isIdentifier(table) || !isIdentifier(m_key)) throw Error(QStringLiteral("bad table name"));
    QStringList cols;
    QVariantList vals;
    for (int i = 0; i < m_rs.fields.size(); ++i) {
        if (!m_dirty[i]) continue;
        if (!isIdentifier(m_rs.fields[i])) continue;
        cols << m_rs.fields[i];
        vals << m_editRow[i];
    }
    const int keyIdx = m_rs.fieldIndex(m_key);
    if (m_state == State::Insert) {
        QString sql;
        if (cols.isEmpty()) {
            sql = QStringLiteral("insert into %1 default values").arg(table);
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
            sql = QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(','), marks.join(','));
        }
        m_conn->exec(sql, vals);
        if (keyIdx >= 0 && !m_dirty[keyIdx]) m_editRow[keyIdx] = m_conn->lastInsertId();
        m_rs.rows.push_back(m_editRow);
        m_pos = m_rs.rows.size() - 1;
    } else {
        if (keyIdx < 0) throw Error(QStringLiteral("%1: no key field '%2' to update by").arg(m_name, m_key));
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const auto& c : cols) sets << c + QStringLiteral("=?");
            vals << m_rs.rows[m_pos][keyIdx];
            m_conn->exec(QStringLiteral("update %1 set %2 where %3=?").arg(table, sets.join(','), m_key), vals);
        }
        m_rs.rows[m_pos] = m_editRow;
    }
    m_state = State::Browse;
    m_editRow.clear();
    emit rowsChanged();
    emit cursorMoved(m_pos);
}

void Query::cancel() {
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_editRow.clear();
    }
}

void Query::remove() {
    if (m_state == State::Inactive || m_pos < 0) throw Error(QStringLiteral("%1: no current record").arg(m_name));
    cancel();
    const QString table = updateTable();
    const int keyIdx = m_rs.fieldIndex(m_key);
    if (!isIdentifier(table) || !isIdentifier(m_key) || keyIdx < 0)
        throw Error(QStringLiteral("%1: cannot delete without a key").arg(m_name));
    m_conn->exec(QStringLiteral("delete from %1 where %2=?").arg(table, m_key), {m_rs.rows[m_pos][keyIdx]});
    m_rs.rows.removeAt(m_pos);
    if (m_rs.rows.isEmpty())
        m_pos = -1;
    else if (m_pos >= m_rs.rows.size())
        m_pos = m_rs.rows.size() - 1;
    emit rowsChanged();
    emit cursorMoved(m_pos);
}

// ---------------------------------------------------------------- incremental reading

void Query::setIncremental(bool on, int firstRows) {
    m_incremental = on;
    m_firstRows = qMax(1, firstRows);
    if (!on) fetchAll();
}

int Query::fetchStep(int maxRows) const {
    if (!m_cursor || maxRows <= 0) return 0;
    const int first = m_rs.rows.size();
    bool more = true;
    try {
        more = m_cursor->fetch(m_rs.rows, maxRows);
    } catch (...) {
        m_cursor.reset();
        throw;
    }
    if (!more) m_cursor.reset();
    const int n = m_rs.rows.size() - first;
    if (n > 0) emit const_cast<Query*>(this)->rowsFetched(first, first + n - 1);
    return n;
}

void Query::fetchUpTo(int rows) const {
    while (m_cursor && m_rs.rows.size() < rows) fetchStep(qMax(m_firstRows, rows - int(m_rs.rows.size())));
}

int Query::fetchMore(int maxRows) { return fetchStep(maxRows); }

void Query::fetchAll() const {
    while (m_cursor) fetchStep(1 << 20);
}

// ---------------------------------------------------------------- QueryModel

QueryModel::QueryModel(Query* q, QObject* parent) : QAbstractTableModel(parent), m_q(q) {
    auto reset = [this] {
        beginResetModel();
        m_rows = m_q->fetchedCount();
        endResetModel();
    };
    m_rows = q->fetchedCount();
    connect(q, &Query::opened, this, reset);
    connect(q, &Query::closed, this, reset);
    connect(q, &Query::rowsChanged, this, reset);
    connect(q, &Query::rowsFetched, this, [this](int first, int last) {
        if (last < m_rows) return;
        first = qMax(first, m_rows);
        beginInsertRows({}, first, last);
        m_rows = last + 1;
        endInsertRows();
    });
}

int QueryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }
int QueryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_q->fieldCount(); }

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return m_q->value(index.row(), index.column());
    return {};
}

QVariant QueryModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal) return m_q->fieldNames().value(section);
    return section + 1;
}

}  // namespace db
