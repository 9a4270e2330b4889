#include "platform/db/db.h"

#include "platform/db/cursor.h"
#include "platform/db/paging.h"
#include "platform/db/backgroundread.h"
#include "platform/db/searchindex.h"
#include "platform/db/statements.h"
#include "platform/db/textsearch.h"
#include "platform/db/walcheckpoint.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <numeric>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <atomic>
#include <string>
#include <unordered_map>
#include <cmath>
#include <sqlite3.h>

namespace {
// The engine keeps no count of its memory in use: the count is taken under
// one lock for the whole process at every allocation, which would make the
// connections that read side by side on other threads wait for each other.
// Set before the engine's first use (afterwards the engine refuses it).
const int kNoMemoryCount = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}  // namespace

namespace db {

// The rows this connection wrote, by table (names in lower case), as the
// engine reports them row by row; `unplaced` counts the changes it did not
// report (a table emptied at once, a schema change, a rolled-back write).
struct TableChanges {
    // One table's writes: how many rows the engine reported (`count`), and
    // the rowids written lately, each with the count the table reached with
    // that write. Rowids written while the count was at `floor` or below are
    // no longer told.
    struct Table {
        qint64 count = 0;
        qint64 floor = 0;
        QVector<qint64> rowids;
        QVector<qint64> at;
    };
    // At most this many rowids are kept a table; beyond it the older half goes.
    static constexpr int kKeptRowids = 8192;
    std::unordered_map<std::string, Table> tables;
    // The table the last write went to, by the name the engine gave.
    std::string lastName;
    Table* last = nullptr;
    qint64 reported = 0;
    qint64 base = 0;  // the engine's count of changed rows when counting began
    qint64 unplaced = 0;
    qint64 opening = 0;  // which opening of a connection in this process: stamps of two never meet
    // Statements handed out that may delete rows of a table ("table") or
    // assign to a column ("table.column").
    std::unordered_map<std::string, qint64> keyWrites;
    // The rows reported when each savepoint open now began, by name: a
    // savepoint rolled back to without a row written since changes nothing.
    std::unordered_map<std::string, qint64> savepoints;
    sqlite3* handle = nullptr;
    // A row was written inside the transaction open now: rolling it back
    // changes rows without telling which.
    bool writtenInTransaction = false;

    Table& table(const char* name) {
        if (last && lastName == name) return *last;
        std::string key(name);
        for (char& ch : key)
            if (ch >= 'A' && ch <= 'Z') ch = char(ch + 32);
        last = &tables[key];  // the map's elements stay where they are
        lastName = name;
        return *last;
    }
    qint64 countOf(const QString& lowerName) const {
        const auto it = tables.find(lowerName.toStdString());
        return it == tables.end() ? 0 : it->second.count;
    }
    void noteRowid(Table& t, qint64 rowid) {
        if (t.rowids.size() >= kKeptRowids) {
            const int drop = kKeptRowids / 2;
            t.floor = t.at[drop - 1];
            t.rowids.remove(0, drop);
            t.at.remove(0, drop);
        }
        t.rowids << rowid;
        t.at << t.count + 1;  // the count the table reaches when the engine reports the write
    }
    // A transaction ends: rows written in it that are rolled back changed
    // back without a report.
    void forgetTransactionIfEnded() {
        if (writtenInTransaction && handle && sqlite3_get_autocommit(handle)) writtenInTransaction = false;
    }
};

}  // namespace db


namespace db {

namespace {
// Counts each written row by table, as the engine reports it.
void noteTableChange(void* p, int, const char*, const char* table, sqlite3_int64 rowid) {
    auto* c = static_cast<TableChanges*>(p);
    TableChanges::Table& t = c->table(table);
    c->noteRowid(t, rowid);
    ++t.count;
    ++c->reported;
    if (!sqlite3_get_autocommit(c->handle)) c->writtenInTransaction = true;
}

// A transaction rolled back: rows written in it are back as they were.
void noteRollback(void* p) {
    auto* c = static_cast<TableChanges*>(p);
    if (c->writtenInTransaction) ++c->unplaced;
    c->writtenInTransaction = false;
}

void watchChanges(sqlite3* handle, TableChanges* changes) {
    sqlite3_update_hook(handle, changes ? noteTableChange : nullptr, changes);
    sqlite3_rollback_hook(handle, changes ? noteRollback : nullptr, changes);
}
}  // namespace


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

SqlConnection::SqlConnection(QString connectionName) : m_name(std::move(connectionName)) {}

SqlConnection::~SqlConnection() {
    close();
    if (QSqlDatabase::contains(m_name)) QSqlDatabase::removeDatabase(m_name);
}

bool SqlConnection::connected() const { return m_statements != nullptr; }

void SqlConnection::close() {
    endLifetime();
    // A checkpoint still waiting for an idle moment runs now, as the
    // engine's own one would have run inside the commits.
    if (m_wal) m_wal->flush();
    m_wal.reset();
    {
        const std::lock_guard<std::mutex> lock(m_helpersLock);
        m_helpers.clear();
    }
    // Kept statements go first: the engine will not close a connection
    // that still has some.
    if (m_statements) watchChanges(m_statements->handle(), nullptr);
    m_statements.reset();
    m_changes.reset();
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
// Why a file could not be read or set up as a database, each cause told as
// itself: locked by another program, a full or failing disk, a file that
// cannot be written, or (any other failure of the first read) no database.
Error openFailure(const QString& path, int code, const QString& text) {
    switch (const Error::Kind kind = engineErrorKind(code, path)) {
    case Error::Busy:
        return Error(QStringLiteral("Database '%1' is locked by another program: %2").arg(path, text), kind);
    case Error::DiskFull:
        return Error(QStringLiteral("No room left on the disk of '%1': %2").arg(path, text), kind);
    case Error::IoError:
        return Error(QStringLiteral("The disk failed reading or writing '%1': %2").arg(path, text), kind);
    case Error::ReadOnly:
        return Error(QStringLiteral("Cannot write database '%1': %2").arg(path, text), kind);
    default:
        return Error(QStringLiteral("Unrecognized database format '%1'. %2").arg(path, text), Error::NotADatabase);
    }
}

bool readable(const QString& path) {
    return euidaccess(QFile::encodeName(path).constData(), R_OK) == 0;
}

}  // namespace

void SqlConnection::openImpl(const QString& filePath, bool create,
                             const std::function<void(SqlConnection&)>& verify) {
    close();
    QFileInfo fi(filePath);
    const QString path = fi.absoluteFilePath();
    // A file that exists is checked; openOrCreate may be given an empty one.
    // The file itself is never opened here: closing any descriptor of it
    // would drop every lock the engine's connections of this process hold
    // on it (POSIX locks belong to the process), after which other programs
    // and this one no longer see each other's commits. What is not a
    // database the engine refuses at the first read below.
    if (!create || fi.size() > 0) {
        if (!fi.isFile())
            throw Error(QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(path)), Error::Missing);
        if (const QString network = networkFileSystemOf(fi.absolutePath()); !network.isEmpty())
            throw Error(QStringLiteral("Database '%1' lies on a network file system (%2).").arg(path, network),
                        Error::NetworkFolder);
        if (fi.size() == 0)
            throw Error(QStringLiteral("Unrecognized database format '%1': the file is empty.").arg(path),
                        Error::NotADatabase);
        if (!readable(path))
            throw Error(QStringLiteral("Cannot read database '%1'.").arg(path), Error::ReadOnly);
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
    // Statements run on the engine's own handle of this connection.
    const QVariant h = d.driver()->handle();
    sqlite3* handle = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.constData())
                                                                            : nullptr;
    if (!handle) {
        d.close();
        throw Error(QStringLiteral("Cannot open database '%1': no engine handle").arg(path));
    }
    m_statements = std::make_unique<StatementCache>(handle);
    m_changes = std::make_unique<TableChanges>();
    m_changes->base = sqlite3_total_changes64(handle);
    static std::atomic<qint64> openings{0};
    m_changes->opening = ++openings;
    m_changes->handle = handle;
    watchChanges(handle, m_changes.get());
    // Rows a statement changes without the engine naming them by rowid
    // count as changes not placed: lists read again whole.
    m_statements->onUnreportedChanges([c = m_changes.get()] { ++c->unplaced; });
    m_statements->onKeyWrites([c = m_changes.get()](const QStringList& names) {
        for (const QString& n : names) ++c->keyWrites[n.toStdString()];
    });
    registerTextSearch(handle);
    registerKeptValues(handle, this);
    m_path = path;
    try {
        // Reading the schema fails at once for a damaged file, and after a
        // short wait for one another program holds exclusively.
        QSqlQuery q(d);
        if (!q.exec(QStringLiteral("select count(*) from sqlite_master"))) {
            const QSqlError err = q.lastError();
            throw openFailure(path, err.nativeErrorCode().toInt(), err.text());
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
            if (!pq.exec(p)) throw openFailure(path, pq.lastError().nativeErrorCode().toInt(), pq.lastError().text());
        }
    } catch (...) {
        watchChanges(handle, nullptr);
        m_statements.reset();
        m_changes.reset();
        d.close();
        m_path.clear();
        throw;
    }
    m_wal = std::make_unique<WalCheckpoints>(handle, [this] { return m_depth > 0; });
}

// ---------------------------------------------------------------- statements

namespace {
[[noreturn]] void notConnected() { throw Error(QStringLiteral("Operation is not allowed when the connection is closed.")); }

// Booleans are stored as 0/1, the way the yes/no columns hold them.
QVariantList boolsAsNumbers(const QVariantList& params) {
    // The list is shared, not copied, unless it holds a boolean.
    QVariantList out = params;
    for (qsizetype i = 0; i < params.size(); ++i)
        if (params[i].typeId() == QMetaType::Bool) out[i] = params[i].toBool() ? 1 : 0;
    return out;
}
}  // namespace

bool SqlConnection::inTransaction() const {
    if (!m_statements) return false;
    sqlite3* h = m_statements->handle();
    return m_depth > 0 || !sqlite3_get_autocommit(h) || sqlite3_txn_state(h, nullptr) != SQLITE_TXN_NONE;
}

SqlConnection& SqlConnection::helper(int i) {
    if (!m_statements) notConnected();
    // Made and opened under the lock that interrupt() takes to reach them.
    const std::lock_guard<std::mutex> lock(m_helpersLock);
    while (int(m_helpers.size()) <= i)
        m_helpers.push_back(std::make_unique<SqlConnection>(m_name + QStringLiteral("~helper%1").arg(m_helpers.size())));
    SqlConnection& h = *m_helpers[size_t(i)];
    if (!h.connected()) {
        h.open(m_path);
        h.setBusyTimeout(m_busyTimeoutMs);
    }
    return h;
}

void SqlConnection::interrupt() {
    if (m_statements) sqlite3_interrupt(m_statements->handle());
    const std::lock_guard<std::mutex> lock(m_helpersLock);
    for (const auto& h : m_helpers) h->interrupt();
}

ResultSet SqlConnection::select(const QString& sql, const QVariantList& params) {
    if (!m_statements) notConnected();
    if (m_observer) m_observer(sql, params);
    StatementCache::Lease st = m_statements->acquire(sql);
    ResultSet rs;
    sqlite3_stmt* s = st.get();
    if (!s) return rs;
    bindValues(s, boolsAsNumbers(params), sql);
    rs.fields = columnNames(s);
    const int n = rs.fields.size();
    sqlite3* db = m_statements->handle();
    while (stepRow(db, s, sql)) {
        Row r(n);
        for (int i = 0; i < n; ++i) r[i] = columnValue(s, i);
        rs.rows.push_back(std::move(r));
    }
    return rs;
}

int SqlConnection::exec(const QString& sql, const QVariantList& params) {
    if (!m_statements) notConnected();
    if (m_observer) m_observer(sql, params);
    sqlite3* db = m_statements->handle();
    {
        StatementCache::Lease st = m_statements->acquire(sql);
        sqlite3_stmt* s = st.get();
        if (!s) return 0;
        bindValues(s, boolsAsNumbers(params), sql);
        while (stepRow(db, s, sql)) {
        }
    }
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
    m_lastId = id ? QVariant(qlonglong(id)) : QVariant();
    const int changed = sqlite3_changes(db);
    // Kept statements are compiled again after a change of the schema; what
    // a table held may be gone with it.
    if (changesSchema(sql)) {
        m_statements->clear();
        ++m_changes->unplaced;
    }
    // Rows written since a savepoint and rolled back to it are back as they
    // were, unreported (a whole transaction rolled back is told by the
    // engine).
    // Only the first word is looked at for every statement; the few that
    // manage savepoints are read further.
    const QStringView head = QStringView(sql).trimmed();
    if (head.startsWith(QLatin1String("savepoint "), Qt::CaseInsensitive)) {
        m_changes->savepoints[head.mid(10).trimmed().toString().toLower().toStdString()] = m_changes->reported;
    } else if (m_changes->writtenInTransaction && head.startsWith(QLatin1String("rollback"), Qt::CaseInsensitive)) {
        QString name = head.mid(8).trimmed().toString().toLower();
        if (name.startsWith(QLatin1String("transaction"))) name = name.mid(11).trimmed();
        bool nothingWritten = false;
        if (name.startsWith(QLatin1String("to "))) {
            name = name.mid(3).trimmed();
            if (name.startsWith(QLatin1String("savepoint "))) name = name.mid(10).trimmed();
            const auto at = m_changes->savepoints.find(name.toStdString());
            nothingWritten = at != m_changes->savepoints.end() && at->second == m_changes->reported;
        }
        if (!nothingWritten) ++m_changes->unplaced;
    }
    m_changes->forgetTransactionIfEnded();
    return changed;
}

QStringList SqlConnection::resultColumns(const QString& sql, const QVariantList&) {
    if (!m_statements) notConnected();
    StatementCache::Lease st = m_statements->acquire(sql);
    return st.get() ? columnNames(st.get()) : QStringList();
}

void SqlConnection::scan(const QString& sql, const QVariantList& params, const QVector<int>& columns,
                         const std::function<bool(const Row&)>& row) {
    if (!m_statements) notConnected();
    if (m_observer) m_observer(sql, params);
    StatementCache::Lease st = m_statements->acquire(sql);
    sqlite3_stmt* s = st.get();
    if (!s) return;
    bindValues(s, boolsAsNumbers(params), sql);
    const int n = sqlite3_column_count(s);
    Row r(columns.size());
    sqlite3* db = m_statements->handle();
    while (stepRow(db, s, sql)) {
        for (int k = 0; k < columns.size(); ++k) r[k] = columns[k] >= 0 && columns[k] < n ? columnValue(s, columns[k]) : QVariant();
        if (!row(r)) break;
    }
}

QStringList SqlConnection::queryPlan(const QString& sql, const QVariantList& params) {
    if (!m_statements) notConnected();
    const QString text = QStringLiteral("explain query plan ") + sql;
    StatementCache::Lease st = m_statements->acquire(text);
    QStringList out;
    sqlite3_stmt* s = st.get();
    if (!s) return out;
    bindValues(s, boolsAsNumbers(params), text);
    while (stepRow(m_statements->handle(), s, text)) out << columnValue(s, 3).toString();
    return out;
}

int SqlConnection::keptStatements() const { return m_statements ? m_statements->size() : 0; }
qint64 SqlConnection::compiledStatements() const { return m_statements ? m_statements->compiled() : 0; }

QStringList Connection::resultColumns(const QString& sql, const QVariantList& params) {
    return select(sql, params).fields;
}

void Connection::scan(const QString& sql, const QVariantList& params, const QVector<int>& columns,
                      const std::function<bool(const Row&)>& row) {
    const ResultSet rs = select(sql, params);
    Row r(columns.size());
    for (const Row& full : rs.rows) {
        for (int k = 0; k < columns.size(); ++k) r[k] = full.value(columns[k]);
        if (!row(r)) break;
    }
}

QString busyMessage() {
    return QStringLiteral("数据库正忙：另一个程序正在写入数据。\r\n\r\n本次操作没有做任何修改，请稍后再试。");
}

namespace {
std::function<qint64(const QString&)>& fileSystemTypeReader() {
    static std::function<qint64(const QString&)> reader;
    return reader;
}
}  // namespace

void setFileSystemTypeReader(std::function<qint64(const QString& folder)> reader) {
    fileSystemTypeReader() = std::move(reader);
}

namespace {

QString& mountTableFile() {
    static QString file;
    return file;
}

// A field of the mount table: blanks, tabs, new lines and backslashes are
// written as octal escapes ("\040").
QString mountField(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(c);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

// The type the mount table gives the mount `folder` lies on ("fuse.sshfs",
// "fuseblk" ...) and the mount's source; empty when it cannot be read.
QPair<QString, QString> mountTypeOf(const QString& folder) {
    const QString path = QFileInfo(folder).canonicalFilePath();
    QFile table(mountTableFile().isEmpty() ? QStringLiteral("/proc/self/mountinfo") : mountTableFile());
    if (path.isEmpty() || !table.open(QIODevice::ReadOnly)) return {};
    QPair<QString, QString> found;
    qsizetype longest = -1;
    // "36 35 98:0 /root /mnt/a rw,noatime master:1 - fuse.sshfs user@host:/srv rw,..."
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        const qsizetype dash = f.indexOf(QByteArray("-"));
        if (f.size() < 5 || dash < 6 || dash + 2 >= f.size()) continue;
        const QString point = mountField(f[4]);
        const bool covers = point == QLatin1String("/") || path == point || path.startsWith(point + QLatin1Char('/'));
        // Of mounts on one place, the last listed is the one on top.
        if (!covers || point.size() < longest) continue;
        longest = point.size();
        found = {mountField(f[dash + 1]), mountField(f[dash + 2])};
    }
    return found;
}

// FUSE file systems that serve files from another machine or a store on
// the network, by the name a mount of them carries ("fuse.sshfs", or an
// older "fuse" mount's source "sshfs#user@host:").
bool networkFuse(const QString& name) {
    static const QSet<QString> kinds = {
        QStringLiteral("sshfs"),     QStringLiteral("rclone"),      QStringLiteral("s3fs"),
        QStringLiteral("gcsfuse"),   QStringLiteral("goofys"),      QStringLiteral("blobfuse"),
        QStringLiteral("blobfuse2"), QStringLiteral("curlftpfs"),   QStringLiteral("davfs"),
        QStringLiteral("davfs2"),    QStringLiteral("glusterfs"),   QStringLiteral("ceph-fuse"),
        QStringLiteral("ceph"),      QStringLiteral("mfs"),         QStringLiteral("lizardfs"),
        QStringLiteral("juicefs"),   QStringLiteral("smbnetfs"),    QStringLiteral("fuse-nfs"),
        QStringLiteral("afpfs"),     QStringLiteral("gvfsd-fuse"),  QStringLiteral("mountpoint-s3"),
        QStringLiteral("seaweedfs"), QStringLiteral("objectivefs"), QStringLiteral("webdavfs"),
    };
    return kinds.contains(name.toLower());
}

}  // namespace

void setMountTableFile(const QString& file) { mountTableFile() = file; }

QString networkFileSystemOf(const QString& folder) {
    qint64 type = 0;
    if (fileSystemTypeReader()) {
        type = fileSystemTypeReader()(folder);
    } else {
        struct statfs st {};
        if (statfs(QFile::encodeName(folder).constData(), &st) != 0) return {};
        type = qint64(quint32(st.f_type));
    }
    // The magic numbers of linux/magic.h for file systems served over a network.
    switch (quint32(type)) {
    case 0x6969: return QStringLiteral("NFS");
    case 0x517B: return QStringLiteral("SMB");
    case 0xFF534D42: return QStringLiteral("CIFS");
    case 0xFE534D42: return QStringLiteral("SMB2");
    case 0x564C: return QStringLiteral("NCP");
    case 0x5346414F: return QStringLiteral("AFS");
    case 0x73757245: return QStringLiteral("Coda");
    case 0x01021997: return QStringLiteral("9P");
    case 0x00C36400: return QStringLiteral("Ceph");
    case 0x0BD00BD0: return QStringLiteral("Lustre");
    case 0x65735546: {
        // FUSE: local (a disk's NTFS, an encrypted folder) or served over a
        // network; the mount table's type names the program behind it.
        const auto [type, source] = mountTypeOf(folder);
        QString kind = type.startsWith(QLatin1String("fuse.")) ? type.mid(5) : QString();
        if (kind.isEmpty() && type == QLatin1String("fuse")) kind = source.section(QLatin1Char('#'), 0, 0);
        if (kind.isEmpty() && !type.startsWith(QLatin1String("fuse"))) kind = type;
        return networkFuse(kind) ? QStringLiteral("FUSE %1").arg(kind) : QString();
    }
    default: return {};
    }
}

QString plainMessage(const Error& e) { return plainMessage(e.kind()); }

bool noRoomLeft(const QString& folder) {
    constexpr qint64 kNoRoom = 256 * 1024;
    struct statvfs st {};
    return statvfs(QFile::encodeName(folder).constData(), &st) == 0 &&
           qint64(st.f_bavail) * qint64(st.f_frsize) < kNoRoom;
}

Error::Kind engineErrorKind(int code, const QString& filePath) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Error::Busy;
    case SQLITE_READONLY:
        return Error::ReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Error::NotADatabase;
    case SQLITE_FULL:
        return Error::DiskFull;
    case SQLITE_IOERR:
        return !filePath.isEmpty() && noRoomLeft(QFileInfo(filePath).absolutePath()) ? Error::DiskFull
                                                                                     : Error::IoError;
    default:
        return Error::Other;
    }
}

QString plainMessage(Error::Kind kind) {
    switch (kind) {
    case Error::Busy:
        return busyMessage();
    case Error::ReadOnly:
        return QStringLiteral("数据库文件不能写入（文件或其所在文件夹是只读的），数据没有保存。");
    case Error::NotADatabase:
    case Error::Missing:
        return QStringLiteral("数据库文件无法读取，数据没有保存。");
    case Error::NewerSchema:
        return QStringLiteral("数据库由较新版本的程序建立，本程序不能写入。");
    case Error::DiskFull:
        return QStringLiteral("磁盘空间不足，数据没有保存。\r\n\r\n请清理出磁盘空间后再试。");
    case Error::IoError:
        return QStringLiteral("磁盘读写错误，数据没有保存。\r\n\r\n请检查磁盘后再试。");
    case Error::NetworkFolder:
        return QStringLiteral("数据库文件位于网络文件夹中，不能使用。");
    case Error::Other:
        break;
    }
    return QStringLiteral("数据库操作出错，数据没有保存。");
}

void SqlConnection::setBusyTimeout(int ms) {
    m_busyTimeoutMs = qMax(0, ms);
    if (connected()) exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(m_busyTimeoutMs), {});
}

namespace {

// The turnstile of the writers of one database file: a lock on a file
// beside it ("<file>-turn") that a program holds while it waits for the
// write lock, and lets go once it has the lock. A program that writes in
// quick succession finds the turnstile taken by one that waits and waits
// in its turn, so a till's scan never waits behind more than the one write
// in progress. Held only while waiting; never when it cannot be had (a
// folder that cannot be written), and then the wait is as before.
class WriteTurn {
public:
    WriteTurn(const QString& dbPath, int waitMs) {
        if (dbPath.isEmpty()) return;
        m_fd = ::open(QFile::encodeName(dbPath + QStringLiteral("-turn")).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                      0644);
        take(waitMs);
    }
    ~WriteTurn() {
        if (m_fd < 0) return;
        release();
        ::close(m_fd);
    }
    WriteTurn(const WriteTurn&) = delete;
    WriteTurn& operator=(const WriteTurn&) = delete;
    // Waits up to `waitMs` for the turnstile.
    bool take(int waitMs) {
        if (m_fd < 0) return false;
        QElapsedTimer t;
        t.start();
        for (;;) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_held = true;
                break;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) break;
            if (t.elapsed() >= waitMs) break;
            QThread::usleep(500);
        }
        return m_held;
    }
    void release() {
        if (m_held) ::flock(m_fd, LOCK_UN);
        m_held = false;
    }
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// The writers that go first (setWritesFirst: a till, whose every write a
// customer at the counter waits on): while one of them waits for the
// write lock it holds a shared lock on a second file beside the database
// ("<file>-first"). Another writer that has the turnstile and sees one
// waiting lets go of the turnstile until that one has the lock, so a scan
// waits behind the write in progress only, never behind a back office's
// next document as well; for a while at most, so the others are never kept
// out for long. The file is made by the first writer to go first; without
// it (no such writer yet, a folder that cannot be written) nobody goes
// first.
class FirstWriters {
public:
    FirstWriters(const QString& dbPath, bool goesFirst)
        : m_file(dbPath.isEmpty() ? QByteArray() : QFile::encodeName(dbPath + QStringLiteral("-first"))) {
        if (goesFirst && !m_file.isEmpty()) {
            m_fd = ::open(m_file.constData(), O_RDWR | O_CLOEXEC | O_CREAT, 0644);
            announce();
        }
    }
    ~FirstWriters() {
        if (m_fd < 0) return;
        if (m_announced) ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    FirstWriters(const FirstWriters&) = delete;
    FirstWriters& operator=(const FirstWriters&) = delete;
    // Whether a writer that goes first waits now (looked for again while
    // the file is not there).
    bool waiting() {
        if (m_fd < 0 && !m_file.isEmpty()) m_fd = ::open(m_file.constData(), O_RDWR | O_CLOEXEC);
        if (m_fd < 0) return false;
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            ::flock(m_fd, LOCK_UN);
            return false;
        }
        return errno == EWOULDBLOCK;
    }

private:
    // This writer waits and goes first, until it is destroyed. Another
    // writer only ever holds the file for the moment it looks.
    void announce() {
        if (m_fd < 0) return;
        for (int i = 0; i < 100; ++i) {
            if (::flock(m_fd, LOCK_SH | LOCK_NB) == 0) {
                m_announced = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            QThread::usleep(50);
        }
    }
    QByteArray m_file;
    int m_fd = -1;
    bool m_announced = false;
};

// How long a writer lets the first writers through, at most, in one wait
// for the write lock.
constexpr int kFirstWritersMs = 50;

}  // namespace

void SqlConnection::setWritesFirst(bool on) { m_writesFirst = on; }

void SqlConnection::beginImmediate() {
    // In turn with the other writers of the file: holding the turnstile,
    // this program alone waits for the lock and asks for it every half
    // millisecond rather than by the engine's growing pauses; a writer that
    // goes first (FirstWriters) is let through before. Without the
    // turnstile, the engine waits by polling, and a program that writes in
    // quick succession can keep winning that race: the wait is split into a
    // few attempts with a short random pause between them. When the lock is
    // still taken the caller learns, in words, that nothing has been done;
    // the whole wait stays within the busy timeout.
    constexpr int kAttempts = 4;
    QElapsedTimer since;
    since.start();
    FirstWriters first(m_path, m_writesFirst);
    WriteTurn turn(m_path, m_busyTimeoutMs);
    const bool inTurn = turn.held();
    exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(inTurn ? 0 : m_busyTimeoutMs / kAttempts), {});
    auto restore = [this] { exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(m_busyTimeoutMs), {}); };
    QElapsedTimer letThrough;
    letThrough.start();
    int letThroughMs = 0;
    for (int attempt = 1;; ++attempt) {
        if (inTurn && !m_writesFirst && letThroughMs < kFirstWritersMs && first.waiting()) {
            // A writer that goes first waits: the turnstile is its until it
            // has the lock.
            turn.release();
            letThrough.restart();
            while (first.waiting() && letThroughMs + letThrough.elapsed() < kFirstWritersMs)
                QThread::usleep(500);
            letThroughMs += int(letThrough.elapsed());
            if (!turn.take(qMax(0, m_busyTimeoutMs - int(since.elapsed())))) {
                restore();
                throw Error(busyMessage(), Error::Busy);
            }
        }
        try {
            exec(QStringLiteral("BEGIN IMMEDIATE"), {});
            restore();
            return;
        } catch (const Error& e) {
            if (e.kind() != Error::Busy) {
                restore();
                throw;
            }
            if (inTurn ? since.elapsed() >= m_busyTimeoutMs : attempt == kAttempts) {
                restore();
                throw Error(busyMessage(), Error::Busy);
            }
        }
        if (inTurn)
            QThread::usleep(500);
        else
            QThread::msleep(QRandomGenerator::global()->bounded(10, 60));
    }
}

void SqlConnection::begin() {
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
    if (m_depth == 0 && m_wal) m_wal->transactionEnded();
}

void SqlConnection::rollback() {
    if (m_depth <= 0) return;
    --m_depth;
    if (m_depth == 0) {
        exec(QStringLiteral("ROLLBACK"), {});
        if (m_wal) m_wal->transactionEnded();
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
    const Row* r = m_q->rowAt(m_q->m_pos);
    return r ? r->value(m_index) : QVariant();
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

Query::~Query() = default;

void Query::setSql(const QString& sql, const QVariantList& params) {
    close();
    if (sql != m_sql) m_statementFields.clear();
    m_sql = sql;
    m_params = params;
    m_countSql.clear();
    m_countParts.clear();
}

bool Query::heldRowsCurrent() const {
    return m_readStamp.isEmpty() || !m_conn || !m_conn->connected() || m_conn->dataStamp() == m_readStamp;
}

void Query::setCountStatement(const QString& sql, const QVariantList& params, const QVector<StatementPart>& parts) {
    m_countSql = trimStatement(sql);
    m_countParams = params;
    m_countParts = parts;
    m_countFields.clear();
}

void Query::open(const QString& sql, const QVariantList& params) {
    setSql(sql, params);
    open();
}

// The statement as it is run: wrapped in the order, conditions and search
// when there are any (or when it is read in pages), with its values first.
struct Query::Composed {
    QString rows;   // every row, in order
    QString from;   // " from (<statement without its order>) where ...": for counts and totals
    bool hasWhere = false;  // `from` ends in conditions
    QVariantList params;
    bool wrapped = false;
    QString where;           // " where ..." of `from` ("" without conditions)
    QVariantList whereParams;
    QStringList named;       // the columns the conditions and search name
};

bool Query::pagingPossible() const {
    return m_pagedWanted && m_conn->speaksSql() && isSelectStatement(m_sql);
}

bool Query::viewInSql() const {
    return !m_orderField.isEmpty() || !m_conditions.isEmpty() ||
           (!m_searchText.isEmpty() && !m_searchFields.isEmpty());
}

QStringList Query::statementFields() const {
    if (m_statementFields.isEmpty()) m_statementFields = m_conn->resultColumns(trimStatement(m_sql), m_params);
    return m_statementFields;
}

QString Query::checkedField(const QString& name) const {
    const QString n = name.trimmed();
    if (isIdentifier(n))
        for (const QString& f : statementFields())
            if (f.compare(n, Qt::CaseInsensitive) == 0) return f;
    throw Error(QStringLiteral("%1: '%2' is no column of the list").arg(m_name, name));
}

Query::Composed Query::compose(bool withSearch) const {
    Composed c;
    const QString base = trimStatement(m_sql);
    const bool paging = pagingPossible();
    if (!viewInSql() && !paging) {
        c.rows = base;
        c.from = QStringLiteral(" from (\n") + withoutTrailingOrder(base) + QStringLiteral("\n)");
        c.params = m_params;
        return c;
    }
    if (!m_conn->speaksSql() || !isSelectStatement(base))
        throw Error(QStringLiteral("%1: order and conditions need a select statement on a database").arg(m_name));
    QVariantList wp;
    QStringList terms;
    for (const Condition& k : m_conditions) {
        c.named << checkedField(k.column);
        terms << conditionSql(quotedName(c.named.last()), k, wp);
    }
    if (withSearch && !m_searchText.isEmpty() && !m_searchFields.isEmpty()) {
        // Matched as LIKE '%text%' on each field would (ASCII letters without
        // regard to case, every other character as itself), by one call a
        // row rather than a LIKE a field.
        QStringList any;
        for (const QString& f : m_searchFields) {
            c.named << checkedField(f);
            any << quotedName(c.named.last());
        }
        terms << textHitSql(any, m_searchText, wp);
    }
    const QString where = terms.isEmpty() ? QString() : QStringLiteral(" where ") + terms.join(QStringLiteral(" and "));
    const QString unordered = withoutTrailingOrder(base);
    QString order;
    if (!m_orderField.isEmpty()) {
        const QString dir = m_orderDesc ? QStringLiteral(" desc") : QString();
        order = QStringLiteral(" order by ") + quotedName(checkedField(m_orderField)) + dir;
        // The key next, so equal values come in one order on every page.
        for (const QString& f : statementFields())
            if (f.compare(m_key, Qt::CaseInsensitive) == 0 && f.compare(m_orderField, Qt::CaseInsensitive) != 0)
                order += QStringLiteral(", ") + quotedName(f) + dir;
    }
    // A newline before the bracket, so a comment ending the statement ends there.
    c.rows = QStringLiteral("select * from (\n") + (order.isEmpty() ? base : unordered) + QStringLiteral("\n)") + where +
             order;
    c.from = QStringLiteral(" from (\n") + unordered + QStringLiteral("\n)") + where;
    c.hasWhere = !where.isEmpty();
    c.params = m_params + wp;
    c.wrapped = true;
    c.where = where;
    c.whereParams = wp;
    return c;
}

// One statement over the list's rows, or its counting statement's parts
// read side by side; its row holds the figures, then the count.
struct Query::FigureRead {
    QString sql;
    QVariantList params;
    bool inParts = false;
    QVector<StatementPart> parts;
    QString where;
    QVariantList whereParams;
    QVector<QPair<QString, Aggregate>> checked;

    Row run(Connection& on) const {
        if (!inParts) {
            const ResultSet rs = on.select(sql, params);
            return rs.rows.isEmpty() ? Row() : rs.rows.front();
        }
        auto* file = dynamic_cast<SqlConnection*>(&on);
        if (!file) throw Error(QStringLiteral("Figures in parts are read from a database file."));
        return AggregateInParts(*file, parts, where, whereParams, checked);
    }
};

bool Query::countFrom(const Composed& c, const QStringList& fields, QString* from, QVariantList* params) const {
    if (m_countSql.isEmpty() || !m_conn->speaksSql()) return false;
    if (m_countFields.isEmpty()) m_countFields = m_conn->resultColumns(m_countSql, m_countParams);
    for (const QStringList* names : {&c.named, &fields})
        for (const QString& f : *names)
            if (!m_countFields.contains(f.trimmed(), Qt::CaseInsensitive)) return false;
    *from = QStringLiteral(" from (\n") + withoutTrailingOrder(m_countSql) + QStringLiteral("\n)") + c.where;
    *params = m_countParams + c.whereParams;
    return true;
}

void Query::run(bool recount) {
    // A count still to come is no count to keep.
    const int oldCount = m_pages && m_pages->counted() ? m_pages->knownCount() : -1;
    if (m_countRead) m_countRead->cancel();
    ++m_countRound;
    m_countToTell = false;
    if (m_countRead) m_countRead->cancel();
    if (m_pageRead) m_pageRead->cancel();
    m_countedFigures = {};
    m_statementFields.clear();  // learnt again: the schema may have changed
    m_countFields.clear();
    const Composed c = compose();
    m_pages.reset();
    m_hitIndex.reset();
    m_hits.reset();
    // Taken before the read: a change while reading only makes the rows
    // seem older than they are.
    m_readStamp = pagingPossible() ? m_conn->dataStamp() : QByteArray();
    if (!c.wrapped) {
        m_rs = m_conn->select(c.rows, c.params);
        return;
    }
    const QStringList fields = statementFields();  // the statement's own names, not the wrapper's
    if (!pagingPossible()) {
        m_rs = m_conn->select(c.rows, c.params);
        m_rs.fields = fields;
        return;
    }
    if (runIndexed(fields)) return;
    // The first page (and one row more, to know whether there are more);
    // a result that goes beyond it is counted, and read whole when the
    // count allows.
    const QString pageSql = c.rows + QStringLiteral("\nlimit ? offset ?");
    QVariantList first = c.params;
    first << m_pageRows + 1 << 0;
    // The pages of the result, counted by the list's counting statement
    // where it has one.
    auto pagesOf = [&](int count) {
        auto pages = std::make_unique<PageCache>(m_conn, pageSql, QStringLiteral("select count(*)") + c.from, c.params,
                                                 m_pageRows, count);
        pages->readAt(m_readStamp);
        QString counting;
        QVariantList countParams;
        if (countFrom(c, {}, &counting, &countParams))
            pages->setCountStatement(QStringLiteral("select count(*)") + counting, countParams);
        return pages;
    };
    if (m_countAfter && !m_searchText.isEmpty() && searchIndexPending() && BackgroundRead::canReadBeside(m_conn)) {
        // Typed while the searched fields are still being read: the search
        // in SQL, a scan of every row when the text is rare, is read beside
        // the window too, so no key waits for it. The list shows no rows
        // until its first page comes (anything that asks for rows before
        // then reads them at once).
        m_pages = pagesOf(0);
        m_pages->leaveUncounted(0);
        m_countToTell = true;
        m_rs = ResultSet{};
        m_rs.fields = fields;
        readFirstPageBeside(pageSql, first);
        return;
    }
    ResultSet rs = m_conn->select(pageSql, first);
    rs.fields = fields;
    if (rs.rows.size() <= qMin(m_pageRows, m_wholeUpTo)) {
        m_rs = std::move(rs);
        return;
    }
    auto pages = pagesOf(qMax(oldCount, 0));
    if (m_countAfter && (recount || oldCount < 0)) {
        // The first page now, the count when the event loop next runs.
        pages->leaveUncounted(int(rs.rows.size()));
        m_countToTell = true;
        QTimer::singleShot(0, this, [this, round = m_countRound] {
            if (round != m_countRound) return;
            // A list that asks for it, and a search answered in SQL while
            // the searched fields are read beside the window (its count, a
            // scan of every row), are counted beside the window: the next
            // key does not wait for them.
            if (m_countBeside || (searchIndexPending() && !m_searchText.isEmpty()))
                countBeside();
            else
                finishCount();
        });
    } else if (recount || oldCount < 0) {
        pages->recount();
    }
    if (!m_countAfter && pages->count() <= m_wholeUpTo) {
        ResultSet all = m_conn->select(pageSql, pages->allRowsParams());
        all.fields = fields;
        m_rs = std::move(all);
        return;
    }
    rs.rows.resize(qMin(int(rs.rows.size()), m_pageRows));
    pages->store(0, std::move(rs.rows));
    // The first page and a count read after it: the state of the file
    // before both, so that any write since is seen by the next page read.
    pages->readAt(m_readStamp);
    rs.rows.clear();
    m_rs = std::move(rs);
    m_pages = std::move(pages);
}

void Query::open() {
    if (!m_conn) throw Error(QStringLiteral("Query %1 has no connection").arg(m_name));
    if (m_sql.isEmpty() && !m_initialSql.isEmpty()) m_sql = m_initialSql;
    run(true);
    m_pos = knownRowCount() == 0 ? -1 : 0;
    m_state = State::Browse;
    emit opened();
    emit cursorMoved(m_pos);
    // The fields a search matches are read once the list is shown.
    if (!m_indexKey.isEmpty()) QTimer::singleShot(0, this, [this] { prepareSearchIndex(false); });
}

int Query::execSql() {
    if (!m_conn) throw Error(QStringLiteral("Query %1 has no connection").arg(m_name));
    close();
    return m_conn->exec(m_sql, m_params);
}

void Query::close() {
    if (m_state == State::Inactive && m_rs.rows.isEmpty() && m_rs.fields.isEmpty() && !m_pages) return;
    if (m_countRead) m_countRead->cancel();
    if (m_pageRead) m_pageRead->cancel();
    m_countedFigures = {};
    m_pages.reset();
    m_hitIndex.reset();
    m_hits.reset();
    m_rs = {};
    m_pos = -1;
    m_state = State::Inactive;
    m_editRow.clear();
    emit closed();
}

void Query::refresh() {
    int pos = m_pos;
    open();
    if (rowTotal() > 0) moveTo(qBound(0, pos, rowTotal() - 1));
}

// Order, conditions or search changed on an open query: read it again from
// its first row.
void Query::reread(bool recount) {
    if (m_state == State::Inactive) return;
    cancel();
    run(recount);
    m_pos = knownRowCount() == 0 ? -1 : 0;
    m_state = State::Browse;
    emit opened();
    emit cursorMoved(m_pos);
}

void Query::setResult(const ResultSet& rs) {
    m_countedFigures = {};
    m_pages.reset();
    m_hitIndex.reset();
    m_hits.reset();
    m_rs = rs;
    m_pos = m_rs.rows.isEmpty() ? -1 : 0;
    m_state = State::Browse;
    emit opened();
    emit cursorMoved(m_pos);
}

int Query::rowTotal() const {
    finishPageBeside();
    if (m_pages && !m_pages->counted()) awaitCount();
    if (!m_pages) return int(m_rs.rows.size());
    const int count = m_pages->count();
    tellIfPagesMoved();
    return count;
}

void Query::tellIfPagesMoved() const {
    if (!m_pages || !m_pages->moved()) return;
    // Rows shown from before another write were dropped: what shows them
    // reads them again, when the event loop next runs (not inside the
    // paint or the walk that read the page).
    auto* self = const_cast<Query*>(this);
    QTimer::singleShot(0, self, [self, round = m_countRound] {
        if (round != self->m_countRound || !self->m_pages || self->m_state == State::Inactive) return;
        self->m_countedFigures = {};
        const int rows = self->rowTotal();
        if (self->m_pos >= rows) self->m_pos = rows - 1;
        emit self->rowsChanged();
        emit self->cursorMoved(self->m_pos);
    });
}

int Query::recordCount() const { return rowTotal(); }

int Query::knownRowCount() const { return m_pages ? m_pages->knownCount() : int(m_rs.rows.size()); }

bool Query::countPending() const { return m_pages && !m_pages->counted(); }

void Query::readFirstPageBeside(const QString& pageSql, const QVariantList& params) {
    if (!m_pageRead) m_pageRead = new BackgroundRead(this);
    m_pageRead->start(m_conn, pageSql, params, [this, round = m_countRound, stamp = m_readStamp](const ResultSet& rs) {
        if (round != m_countRound || !m_pages || m_state == State::Inactive) return;
        // Rows something asked for meanwhile were read then; rows read by
        // the other connection are this list's unless something was
        // written since.
        const bool take =
            m_pages->heldRows() == 0 && !m_pages->counted() && !stamp.isEmpty() && m_conn->dataStamp() == stamp;
        if (take) {
            QVector<Row> rows = rs.rows;
            if (rows.size() <= m_pageRows) {
                m_pages->setCount(int(rows.size()));
            } else {
                m_pages->leaveUncounted(int(rows.size()));
                rows.resize(m_pageRows);
            }
            m_pages->store(0, std::move(rows));
        } else if (!m_pages->counted()) {
            m_pages->recount();
        }
        if (m_pos < 0 && knownRowCount() > 0) m_pos = 0;
        if (take) {
            emit opened();
            emit cursorMoved(m_pos);
        } else {
            emit rowsChanged();
        }
        countBeside();  // tells a count already known at once
    });
}

void Query::finishPageBeside() const {
    if (m_pageRead && m_pageRead->pending()) m_pageRead->finish();
}

bool Query::countingBeside() const {
    // The count follows a first page being read beside, or is being read so.
    return countPending() && ((m_countRead && m_countRead->pending()) || (m_pageRead && m_pageRead->pending()));
}

void Query::awaitCount() const {
    if (!m_countRead || !m_countRead->pending()) return;
    m_awaitingCount = true;
    m_countRead->finish();
    m_awaitingCount = false;
    // Told when the event loop next runs, not inside the caller's work.
    if (m_countToTell)
        QTimer::singleShot(0, const_cast<Query*>(this), [this, round = m_countRound] {
            if (round == m_countRound) const_cast<Query*>(this)->finishCount();
        });
}

void Query::countBeside() {
    if (!m_pages || !m_countToTell || m_pages->counted() || m_pages->hasReader()) {
        finishCount();
        return;
    }
    // Composed here, read on the other connection: the figures the list
    // counts with, or the count alone where it cannot give them.
    QVector<QPair<QString, Aggregate>> figures = m_countFigures;
    std::shared_ptr<const FigureRead> read;
    try {
        read = std::make_shared<const FigureRead>(figureRead(figures, true));
    } catch (const Error&) {
        figures.clear();
        read = std::make_shared<const FigureRead>(figureRead(figures, true));
    }
    struct Outcome {
        Row row;
        bool failed = false;
    };
    auto outcome = std::make_shared<Outcome>();
    if (!m_countRead) m_countRead = new BackgroundRead(this);
    // Parts side by side: a helper each beside the reader, and one that
    // holds the snapshot they share while they begin.
    m_countRead->setHelpers(read->inParts ? int(read->parts.size()) : 0);
    m_countRead->run(
        m_conn,
        [read, outcome](Connection& on) {
            try {
                outcome->row = read->run(on);
            } catch (const Error&) {
                outcome->failed = true;  // counted on the window's thread instead
            }
        },
        [this, outcome, figures, round = m_countRound, stamp = m_readStamp] {
            if (round != m_countRound || !m_pages) return;
            // The other connection read the rows the first page was read
            // from unless something was written since: then counted here.
            const bool sameRows = !stamp.isEmpty() && m_conn->dataStamp() == stamp;
            if (!outcome->failed && sameRows && !m_pages->counted() && outcome->row.size() > figures.size()) {
                m_pages->setCountAt(outcome->row.value(figures.size()).toInt(), stamp);
                if (!figures.isEmpty()) {
                    CountedFigures read;
                    read.figures = figures;
                    read.round = round;
                    for (int k = 0; k < figures.size(); ++k) {
                        const QVariant v = outcome->row.value(k);
                        read.values << (v.isNull() ? QVariant() : v);
                    }
                    m_countedFigures = std::move(read);
                }
            }
            if (!m_awaitingCount) finishCount();
        });
}

void Query::finishCount() {
    awaitCount();
    // Told once per result, also when something counted it before.
    if (!m_pages || !m_countToTell) return;
    m_countToTell = false;
    if (!m_pages->counted() && !m_pages->hasReader() && !m_countFigures.isEmpty()) {
        try {
            CountedFigures read;
            read.figures = m_countFigures;
            read.values = aggregate(m_countFigures);  // counts too
            read.round = m_countRound;
            m_countedFigures = std::move(read);
        } catch (const Error&) {
            // Figures the list cannot give: counted alone.
        }
    }
    m_pages->count();
    tellIfPagesMoved();
    emit rowsCounted();
}

const Row* Query::rowAt(int row) const {
    finishPageBeside();
    if (m_pages) {
        const Row* r = m_pages->row(row);
        tellIfPagesMoved();
        return r;
    }
    return row >= 0 && row < m_rs.rows.size() ? &m_rs.rows[row] : nullptr;
}

// Cursor: eof is set by moving past the last row (or when empty), as a
// "while not eof do ... next" walk expects.
static constexpr int kPastEnd = -2;

void Query::first() {
    m_pos = rowTotal() == 0 ? -1 : 0;
    emit cursorMoved(m_pos);
}
void Query::last() {
    m_pos = rowTotal() - 1;
    emit cursorMoved(m_pos);
}
void Query::next() {
    if (rowTotal() == 0) return;
    if (m_pos >= 0 && m_pos < rowTotal() - 1)
        ++m_pos;
    else
        m_pos = kPastEnd;
    emit cursorMoved(m_pos);
}
void Query::prior() {
    if (rowTotal() == 0) return;
    if (m_pos == kPastEnd)
        m_pos = rowTotal() - 1;
    else if (m_pos > 0)
        --m_pos;
    emit cursorMoved(m_pos);
}
bool Query::eof() const { return rowTotal() == 0 || m_pos == kPastEnd; }
bool Query::bof() const { return rowTotal() == 0 || m_pos == 0; }

void Query::moveTo(int row) {
    finishPageBeside();
    if (row < 0 || row >= rowTotal()) return;
    m_pos = row;
    emit cursorMoved(m_pos);
}

static constexpr int kUnknownPosition = -2;

static bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || !a.isValid()) return b.isNull() || !b.isValid() || b.toString().isEmpty();
    bool ok1 = false, ok2 = false;
    double da = a.toDouble(&ok1), dbv = b.toDouble(&ok2);
    if (ok1 && ok2 && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString) return da == dbv;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

bool Query::locate(const QString& field, const QVariant& value) { return locate(QStringList{field}, {value}); }

bool Query::locate(const QStringList& fields, const QVariantList& values) {
    finishPageBeside();
    QVector<int> idx;
    for (const auto& f : fields) {
        int i = m_rs.fieldIndex(f);
        if (i < 0) throw Error(QStringLiteral("Field '%1' not found").arg(f));
        idx << i;
    }
    int r = idx.size() == 1 && m_pages ? seek(idx[0], values.value(0)) : kUnknownPosition;
    if (r == kUnknownPosition) r = scanFor(idx, values);
    if (r < 0) return false;
    moveTo(r);
    return true;
}

// The order of the rows as result columns, when it is known: the order set
// on the query (then the key), else the statement's own closing ORDER BY
// when it names result columns only. Empty when unknown.
QVector<Query::OrderTerm> Query::knownOrder() const {
    QVector<OrderTerm> terms;
    const QStringList fields = statementFields();
    auto unique = [&](const QString& name) -> QString {
        QString found;
        for (const QString& f : fields)
            if (f.compare(name, Qt::CaseInsensitive) == 0) {
                if (!found.isEmpty()) return {};
                found = f;
            }
        return found;
    };
    if (!m_orderField.isEmpty()) {
        terms.push_back({unique(m_orderField), m_orderDesc});
        const QString key = unique(m_key);
        if (!key.isEmpty() && key.compare(terms[0].field, Qt::CaseInsensitive) != 0) terms.push_back({key, m_orderDesc});
        return terms[0].field.isEmpty() ? QVector<OrderTerm>() : terms;
    }
    const QString base = trimStatement(m_sql);
    const QString head = withoutTrailingOrder(base);
    if (head.size() == base.size()) return {};
    QString tail = base.mid(head.size()).simplified();
    static const QRegularExpression orderBy(QStringLiteral("^order\\s+by\\s+"), QRegularExpression::CaseInsensitiveOption);
    tail.remove(orderBy);
    for (const QString& part : tail.split(QLatin1Char(','))) {
        const QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2 || !isIdentifier(words[0])) return {};
        bool desc = false;
        if (words.size() == 2) {
            if (words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0) desc = true;
            else if (words[1].compare(QLatin1String("asc"), Qt::CaseInsensitive) != 0) return {};
        }
        const QString field = unique(words[0]);
        if (field.isEmpty()) return {};
        terms.push_back({field, desc});
    }
    return terms;
}

// The row of a paged result whose field equals the value, found by queries:
// the rows holding the value are looked up, each one's place counted as
// the rows that come before it in the known order, and the first confirmed
// among the rows of equal order values. kUnknownPosition when the order is
// not known (the caller scans); -1 when no row holds the value.
int Query::seek(int column, const QVariant& value) const {
    if (value.isNull() || !value.isValid()) return kUnknownPosition;
    if (m_hits) return indexedSeek(column, value);
    const QVector<OrderTerm> terms = knownOrder();
    if (terms.isEmpty()) return kUnknownPosition;
    const Composed c = compose();
    const QString field = quotedName(checkedField(m_rs.fields.value(column)));
    QStringList cols;
    for (const OrderTerm& t : terms) cols << quotedName(t.field);
    const QString and_ = c.hasWhere ? QStringLiteral(" and ") : QStringLiteral(" where ");
    QVariantList p = c.params;
    p << value;
    const QString equal = value.typeId() == QMetaType::QString ? QStringLiteral(" = ? collate nocase") : QStringLiteral(" = ?");
    const ResultSet found = m_conn->select(QStringLiteral("select ") + cols.join(QLatin1Char(',')) + c.from + and_ +
                                               field + equal + QStringLiteral(" limit 64"),
                                           p);
    if (found.rows.isEmpty()) return -1;
    if (found.rows.size() == 64) return kUnknownPosition;
    int best = -1;
    Row bestValues;
    for (const Row& at : found.rows) {
        // Rows before: an earlier value in the first term that differs.
        QStringList any;
        QVariantList bp = c.params;
        for (int i = 0; i < terms.size(); ++i) {
            QStringList all;
            for (int j = 0; j < i; ++j) {
                all << quotedName(terms[j].field) + QStringLiteral(" is ?");
                bp << at[j];
            }
            const QString t = quotedName(terms[i].field);
            const bool null = at[i].isNull();
            if (!terms[i].desc) {  // nulls first
                if (null) continue;
                all << QStringLiteral("(%1 is null or %1 < ?)").arg(t);
            } else {  // nulls last
                all << (null ? QStringLiteral("%1 is not null").arg(t) : QStringLiteral("%1 > ?").arg(t));
            }
            if (!null) bp << at[i];
            any << QLatin1Char('(') + all.join(QStringLiteral(" and ")) + QLatin1Char(')');
        }
        const QString before = any.isEmpty() ? QStringLiteral("0") : any.join(QStringLiteral(" or "));
        const ResultSet n = m_conn->select(QStringLiteral("select count(*)") + c.from + and_ + QLatin1Char('(') + before +
                                               QLatin1Char(')'),
                                           bp);
        const int place = n.rows.value(0).value(0).toInt();
        if (best < 0 || place < best) {
            best = place;
            bestValues = at;
        }
    }
    // Among rows of equal order values the statement's own order decides:
    // the row is confirmed on its page.
    QVector<int> termColumns;
    for (const OrderTerm& t : terms) termColumns << m_rs.fieldIndex(t.field);
    for (int r = best; r < rowTotal() && r < best + 1000; ++r) {
        const Row* row = rowAt(r);
        if (!row) break;
        for (int i = 0; i < termColumns.size(); ++i)
            if (!sameValue(row->value(termColumns[i]), bestValues[i])) return kUnknownPosition;
        if (sameValue(row->value(column), value)) return r;
    }
    return kUnknownPosition;
}

// The first row whose fields at `columns` equal `values`; -1 when none. A
// paged result is searched by one query reading those fields only.
int Query::scanFor(const QVector<int>& columns, const QVariantList& values) const {
    auto matches = [&](const Row& r, bool compact) {
        for (int k = 0; k < columns.size(); ++k)
            if (!sameValue(r.value(compact ? k : columns[k]), values.value(k))) return false;
        return true;
    };
    if (!m_pages) {
        for (int r = 0; r < m_rs.rows.size(); ++r)
            if (matches(m_rs.rows[r], false)) return r;
        return -1;
    }
    if (m_pages->hasReader()) {
        const QVector<Row> all = m_pages->allRows();
        for (int r = 0; r < all.size(); ++r)
            if (matches(all[r], false)) return r;
        return -1;
    }
    int row = 0, found = -1;
    m_conn->scan(m_pages->pageSql(), m_pages->allRowsParams(), columns, [&](const Row& r) {
        if (matches(r, true)) {
            found = row;
            return false;
        }
        ++row;
        return true;
    });
    return found;
}

int Query::scanRows(const std::function<bool(const Row&)>& row) const {
    finishPageBeside();
    int n = 0;
    if (!m_pages) {
        for (const Row& r : m_rs.rows) {
            ++n;
            if (!row(r)) break;
        }
        return n;
    }
    if (m_pages->hasReader()) {
        const int count = recordCount();
        for (int i = 0; i < count; ++i) {
            const Row* r = rowAt(i);
            if (!r) break;
            ++n;
            if (!row(*r)) break;
        }
        return n;
    }
    QVector<int> all(m_rs.fields.size());
    std::iota(all.begin(), all.end(), 0);
    m_conn->scan(m_pages->pageSql(), m_pages->allRowsParams(), all, [&](const Row& r) {
        ++n;
        return row(r);
    });
    return n;
}

Field Query::field(const QString& name) const {
    int i = m_rs.fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("%1: Field '%2' not found").arg(m_name, name));
    return Field(this, i);
}

QVariant Query::value(int row, int col) const {
    if (col < 0 || col >= m_rs.fields.size()) return {};
    const Row* r = rowAt(row);
    return r ? r->value(col) : QVariant();
}

QVariant Query::value(int row, const QString& f) const { return value(row, m_rs.fieldIndex(f)); }

void Query::setUpdateTable(const QString& table, const QString& keyField) {
    m_table = table;
    m_key = keyField;
}

QString Query::updateTable() const {
    if (m_table.isEmpty()) throw Error(QStringLiteral("%1: no table set to update").arg(m_name));
    return m_table;
}

void Query::append() {
    if (m_state == State::Inactive) throw Error(QStringLiteral("%1: Dataset not in edit or insert mode").arg(m_name));
    if (m_state != State::Browse) post();
    m_editRow = Row(m_rs.fields.size());
    m_dirty = QVector<bool>(m_rs.fields.size(), false);
    m_state = State::Insert;
}

void Query::edit() {
    const Row* current = m_state == State::Inactive ? nullptr : rowAt(m_pos);
    if (!current) throw Error(QStringLiteral("%1: Dataset not in edit or insert mode").arg(m_name));
    if (m_state == State::Edit) return;
    m_editRow = *current;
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
        if (m_pages) {
            // Where the new row falls is the statement's business: count
            // again and find it by its key (the last row when it is not
            // among the list's rows).
            recountPages();
            const int at = keyIdx >= 0 ? scanFor({keyIdx}, {m_editRow[keyIdx]}) : -1;
            m_pos = at >= 0 ? at : rowTotal() - 1;
        } else {
            m_rs.rows.push_back(m_editRow);
            m_pos = m_rs.rows.size() - 1;
        }
    } else {
        if (keyIdx < 0) throw Error(QStringLiteral("%1: no key field '%2' to update by").arg(m_name, m_key));
        const Row* current = rowAt(m_pos);
        if (!current) throw Error(QStringLiteral("%1: no current record").arg(m_name));
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const auto& c : cols) sets << c + QStringLiteral("=?");
            vals << current->value(keyIdx);
            m_conn->exec(QStringLiteral("update %1 set %2 where %3=?").arg(table, sets.join(','), m_key), vals);
        }
        if (m_pages)
            m_pages->replaceRow(m_pos, m_editRow);
        else
            m_rs.rows[m_pos] = m_editRow;
    }
    m_state = State::Browse;
    m_editRow.clear();
    m_countedFigures = {};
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
    const Row* current = m_state == State::Inactive ? nullptr : rowAt(m_pos);
    if (!current) throw Error(QStringLiteral("%1: no current record").arg(m_name));
    cancel();
    const QString table = updateTable();
    const int keyIdx = m_rs.fieldIndex(m_key);
    if (!isIdentifier(table) || !isIdentifier(m_key) || keyIdx < 0)
        throw Error(QStringLiteral("%1: cannot delete without a key").arg(m_name));
    m_conn->exec(QStringLiteral("delete from %1 where %2=?").arg(table, m_key), {current->value(keyIdx)});
    m_countedFigures = {};
    if (m_pages)
        recountPages();
    else
        m_rs.rows.removeAt(m_pos);
    if (rowTotal() == 0)
        m_pos = -1;
    else if (m_pos >= rowTotal())
        m_pos = rowTotal() - 1;
    emit rowsChanged();
    emit cursorMoved(m_pos);
}

// ---------------------------------------------------------------- searched in memory

QByteArray SqlConnection::dataStamp() {
    if (!m_statements) return {};
    // Another connection's commit moves the data version; this connection's
    // own writes move its count of changed rows.
    const ResultSet rs = select(QStringLiteral("PRAGMA data_version"), {});
    const qint64 version = rs.rows.isEmpty() ? 0 : rs.rows.front().value(0).toLongLong();
    return QByteArray::number(m_changes ? m_changes->opening : 0) + '/' + QByteArray::number(version) + '/' +
           QByteArray::number(sqlite3_total_changes64(m_statements->handle()));
}

QByteArray SqlConnection::dataStamp(const QStringList& tables) {
    if (tables.isEmpty() || !m_statements || !m_changes) return dataStamp();
    sqlite3* handle = m_statements->handle();
    // Changed rows the engine counted but did not report one by one may
    // have been in any table.
    const qint64 total = sqlite3_total_changes64(handle);
    if (total - m_changes->base != m_changes->reported) {
        ++m_changes->unplaced;
        m_changes->base = total - m_changes->reported;
    }
    m_changes->forgetTransactionIfEnded();
    const ResultSet rs = select(QStringLiteral("PRAGMA data_version"), {});
    QByteArray stamp = QByteArray::number(m_changes->opening) + '/' +
                       QByteArray::number(rs.rows.isEmpty() ? 0 : rs.rows.front().value(0).toLongLong()) + '/' +
                       QByteArray::number(m_changes->unplaced);
    for (const QString& t : tables) stamp += '/' + QByteArray::number(m_changes->countOf(t.toLower()));
    return stamp;
}

bool SqlConnection::rowsWrittenSince(QByteArray& stamp, const QStringList& tables, const QString& table, int most,
                                     QVector<qint64>& rowids) {
    rowids.clear();
    if (!tables.contains(table, Qt::CaseInsensitive)) {
        stamp = dataStamp(tables);
        return false;
    }
    QHash<QString, QVector<qint64>> byTable;
    if (!rowsWrittenSince(stamp, tables, most, byTable)) return false;
    const QString which = table.toLower();
    for (auto it = byTable.cbegin(); it != byTable.cend(); ++it)
        if (it.key() != which) return false;
    rowids = byTable.value(which);
    return true;
}

bool SqlConnection::rowsWrittenSince(QByteArray& stamp, const QStringList& tables, int most,
                                     QHash<QString, QVector<qint64>>& rowids) {
    rowids.clear();
    const QByteArray now = dataStamp(tables);
    const QByteArray before = stamp;
    stamp = now;
    if (tables.isEmpty() || now.isEmpty() || !m_changes) return false;
    // The stamp: opening, data version, unplaced changes, then each table's
    // count of written rows.
    const QList<QByteArray> was = before.split('/');
    const QList<QByteArray> is = now.split('/');
    if (was.size() != is.size() || is.size() != 3 + tables.size()) return false;
    for (int i = 0; i < 3; ++i)
        if (was[i] != is[i]) return false;
    int told = 0;
    for (int at = 0; at < tables.size(); ++at) {
        if (was[3 + at] == is[3 + at]) continue;
        const QString which = tables[at].toLower();
        bool ok = false;
        const qint64 since = was[3 + at].toLongLong(&ok);
        if (!ok) return false;
        const auto it = m_changes->tables.find(which.toStdString());
        if (it == m_changes->tables.end()) return false;
        const TableChanges::Table& t = it->second;
        if (since < t.floor || since > t.count) return false;
        // The rowids noted with the counts after the stamp's, each once.
        const auto from = std::upper_bound(t.at.begin(), t.at.end(), since);
        QSet<qint64> seen;
        QVector<qint64>& out = rowids[which];
        for (auto i = from; i != t.at.end(); ++i) {
            const qint64 rowid = t.rowids[int(i - t.at.begin())];
            if (seen.contains(rowid)) continue;
            if (told >= most) {
                rowids.clear();
                return false;
            }
            seen.insert(rowid);
            out << rowid;
            ++told;
        }
    }
    return true;
}

qint64 SqlConnection::keyWrites(const QString& table, const QString& column) {
    if (!m_changes) return -1;
    auto countOf = [this](const QString& name) {
        const auto it = m_changes->keyWrites.find(name.toStdString());
        return it == m_changes->keyWrites.end() ? qint64(0) : it->second;
    };
    const QString t = table.toLower();
    return countOf(t) + countOf(t + QLatin1Char('.') + column.toLower());
}

namespace {
// True when `name` stands in `sql` exactly once as a word of its own.
bool namedOnce(const QString& sql, const QString& name) {
    int found = 0;
    auto wordChar = [](QChar ch) { return ch.isLetterOrNumber() || ch == QLatin1Char('_'); };
    for (qsizetype from = 0;;) {
        const qsizetype i = sql.indexOf(name, from, Qt::CaseInsensitive);
        if (i < 0) break;
        from = i + 1;
        if (i > 0 && wordChar(sql[i - 1])) continue;
        const qsizetype end = i + name.size();
        if (end < sql.size() && wordChar(sql[end])) continue;
        if (++found > 1) return false;
    }
    return found == 1;
}

// Collects the tables a statement reads through a view.
int collectTablesReadInViews(void* p, int action, const char* table, const char*, const char*, const char* view) {
    if (action == SQLITE_READ && table && view) static_cast<QSet<QString>*>(p)->insert(QString::fromUtf8(table).toLower());
    return SQLITE_OK;
}
}  // namespace

QString SqlConnection::rowidTableOf(const QString& sql, int column) {
    if (!m_statements) return {};
    QString table;
    QString origin;
    QString schema;
    {
        StatementCache::Lease st = m_statements->acquire(sql);
        sqlite3_stmt* s = st.get();
        if (!s || column < 0 || column >= sqlite3_column_count(s)) return {};
        const char* t = sqlite3_column_table_name(s, column);
        const char* o = sqlite3_column_origin_name(s, column);
        const char* d = sqlite3_column_database_name(s, column);
        if (!t || !o || !d) return {};
        table = QString::fromUtf8(t);
        origin = QString::fromUtf8(o);
        schema = QString::fromUtf8(d);
    }
    // A table the statement reads more than once (or through a view) may
    // give one row of the result from several of its rows.
    if (!namedOnce(sql, table)) return {};
    {
        sqlite3* handle = m_statements->handle();
        QSet<QString> inViews;
        int rc = SQLITE_OK;
        m_statements->withAuthorizer(collectTablesReadInViews, &inViews, [&] {
            sqlite3_stmt* st = nullptr;
            const QByteArray text = sql.toUtf8();
            rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st, nullptr);
            sqlite3_finalize(st);
        });
        if (rc != SQLITE_OK || inViews.contains(table.toLower())) return {};
    }
    // The column is the table's one primary key column, an integer, and the
    // table keeps rowids: the column is the rowid.
    try {
        const ResultSet keys = select(QStringLiteral("select name, type from pragma_table_info(?, ?) where pk > 0"),
                                      {table, schema});
        if (keys.rows.size() != 1 || keys.rows[0].value(0).toString().compare(origin, Qt::CaseInsensitive) != 0 ||
            keys.rows[0].value(1).toString().compare(QLatin1String("integer"), Qt::CaseInsensitive) != 0)
            return {};
        const ResultSet list = select(
            QStringLiteral("select wr from pragma_table_list(?) where schema = ? and type = 'table'"), {table, schema});
        if (list.rows.size() != 1 || list.rows[0].value(0).toInt() != 0) return {};
    } catch (const Error&) {
        return {};
    }
    return table.toLower();
}

namespace {
int collectTablesRead(void* p, int action, const char* table, const char*, const char*, const char*) {
    if (action == SQLITE_READ && table && *table) static_cast<QSet<QString>*>(p)->insert(QString::fromUtf8(table).toLower());
    return SQLITE_OK;
}
}  // namespace

QStringList SqlConnection::tablesRead(const QString& sql) {
    if (!m_statements) return {};
    sqlite3* handle = m_statements->handle();
    // Compiled apart from the kept statements: the engine asks about each
    // table only while it compiles.
    QSet<QString> tables;
    int rc = SQLITE_OK;
    m_statements->withAuthorizer(collectTablesRead, &tables, [&] {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st, nullptr);
        sqlite3_finalize(st);
    });
    if (rc != SQLITE_OK) return {};
    QStringList out(tables.begin(), tables.end());
    out.sort();
    return out;
}

void Query::setSearchIndex(const QString& keyField, const QStringList& searchFields,
                           const QHash<QString, QString>& links) {
    m_indexKey = searchFields.isEmpty() ? QString() : keyField.trimmed();
    m_indexFields = m_indexKey.isEmpty() ? QStringList() : searchFields;
    m_indexLinks.clear();
    if (!m_indexKey.isEmpty())
        for (auto it = links.cbegin(); it != links.cend(); ++it) m_indexLinks.insert(it.key().toLower(), it.value());
    m_indexes.clear();
    if (m_indexRead) m_indexRead->cancel();
    m_indexReading.clear();
}

// The search is of the fields held in memory (in any case).
static bool indexHoldsSearch(const QStringList& held, const QStringList& searched) {
    if (held.size() != searched.size()) return false;
    for (int i = 0; i < held.size(); ++i)
        if (held[i].compare(searched[i], Qt::CaseInsensitive) != 0) return false;
    return true;
}

std::shared_ptr<SearchIndex> Query::searchIndexFor(const Composed& list, const QString& key,
                                                   const QStringList& searched, bool readNow) {
    // What the fields are read for: statement, values, key and searched fields.
    QByteArray source = list.rows.toUtf8() + '\1' + key.toUtf8() + '\1' + searched.join(QLatin1Char(',')).toUtf8();
    for (const QVariant& v : list.params)
        source += '\1' + QByteArray::number(v.typeId()) + ':' + v.toString().toUtf8();
    for (int i = 0; i < m_indexes.size(); ++i) {
        if (m_indexes[i]->source() != source) continue;
        // Held while the tables the list reads have not changed; after this
        // connection wrote a few rows of the list's own table, those rows
        // are read again.
        if (!m_indexes[i]->current(m_conn)) {
            std::shared_ptr<SearchIndex> caught = m_indexes[i]->caughtUp(m_conn);
            if (!caught) {
                m_indexes.removeAt(i);
                break;
            }
            m_indexes[i] = std::move(caught);
        }
        if (i > 0) m_indexes.move(i, 0);
        return m_indexes.front();
    }
    if (!m_indexBeside) readNow = true;
    // Being read beside the window: searched in SQL meanwhile.
    if (!readNow && m_indexRead && m_indexRead->pending() && m_indexReading == source) return {};
    const QString sql = QStringLiteral("select ") + quotedName(key) + QStringLiteral(", ") +
                        searched.join(QStringLiteral(", ")) + QStringLiteral(" from (\n") + list.rows + QStringLiteral("\n)");
    const QStringList tables = m_conn->tablesRead(sql);
    const QByteArray stamp = m_conn->dataStamp(tables);
    if (stamp.isEmpty()) return {};
    auto keep = [this](const std::shared_ptr<SearchIndex>& index) {
        // The lists a form switches between (a class and every goods) are kept.
        m_indexes.prepend(index);
        while (m_indexes.size() > 2) m_indexes.removeLast();
    };
    if (readNow) {
        if (m_indexRead && m_indexReading == source) m_indexRead->cancel();
        auto index = std::make_shared<SearchIndex>(m_conn, sql, list.params, source, stamp, tables, m_indexLinks);
        keep(index);
        return index;
    }
    // The rows are read on another thread from a connection of their own
    // (the stamp taken here, before them): typing never waits for them.
    auto index = std::make_shared<SearchIndex>(m_conn, sql, list.params, source, stamp, tables, m_indexLinks,
                                               SearchIndex::RowsLater);
    if (!m_indexRead) m_indexRead = new BackgroundRead(this);
    m_indexReading = source;
    m_indexRead->run(
        m_conn, [index](Connection& reader) { index->readRows(&reader); },
        [this, index, keep] {
            m_indexReading.clear();
            index->rowsRead(m_conn);
            keep(index);
        });
    // Read at once where it could not be read beside (then it is held now).
    return m_indexes.isEmpty() || m_indexes.front() != index ? nullptr : index;
}

bool Query::searchIndexPending() const { return m_indexRead && m_indexRead->pending(); }

void Query::prepareSearchIndex(bool readNow) {
    if (m_indexKey.isEmpty() || m_state == State::Inactive || !m_conn || !m_conn->connected() || !pagingPossible())
        return;
    try {
        QStringList searched;
        for (const QString& f : m_indexFields) searched << quotedName(checkedField(f));
        searchIndexFor(compose(false), checkedField(m_indexKey), searched, readNow);
    } catch (const Error&) {
        // A list whose key or searched fields are not among its columns is
        // searched in SQL.
    }
}

// A search of a list whose searched fields are held in memory: matched and
// counted there; the rows of a page are read by their keys and put in the
// list's order here. False when the list cannot be searched so (the search
// is then made in SQL).
bool Query::runIndexed(const QStringList& fields) {
    if (m_indexKey.isEmpty() || m_searchText.isEmpty() || !indexHoldsSearch(m_indexFields, m_searchFields))
        return false;
    QString key;
    QStringList searched;
    try {
        key = checkedField(m_indexKey);
        for (const QString& f : m_indexFields) searched << quotedName(checkedField(f));
    } catch (const Error&) {
        return false;
    }
    const int keyAt = int(fields.indexOf(key));
    if (keyAt < 0) return false;
    const Composed list = compose(false);
    const std::shared_ptr<SearchIndex> index = searchIndexFor(list, key, searched, false);
    if (!index) return false;
    auto hits = std::make_shared<const QVector<int>>(index->match(m_searchText));
    const QString byKeys = QStringLiteral("select *") + list.from +
                           (list.hasWhere ? QStringLiteral(" and ") : QStringLiteral(" where ")) + quotedName(key) +
                           QStringLiteral(" in (select value from json_each(?))");
    Connection* conn = m_conn;
    const QVariantList params = list.params;
    auto read = [conn, index, hits, byKeys, params, keyAt](int first, int rows) {
        QVector<Row> out;
        const int last = qMin(int(hits->size()), first + qMax(0, rows));
        if (first >= last) return out;
        QJsonArray keys;
        QHash<QString, int> slot;
        for (int i = first; i < last; ++i) {
            const QVariant& k = index->key((*hits)[i]);
            keys.append(QJsonValue::fromVariant(k));
            slot.insert(k.toString(), i - first);
        }
        QVariantList p = params;
        p << QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact));
        QVector<Row> placed(last - first);
        QVector<bool> got(last - first, false);
        for (Row& r : conn->select(byKeys, p).rows) {
            const int at = slot.value(r.value(keyAt).toString(), -1);
            if (at < 0 || got[at]) continue;
            placed[at] = std::move(r);
            got[at] = true;
        }
        // A row deleted since its fields were read is left out.
        out.reserve(placed.size());
        for (int i = 0; i < placed.size(); ++i)
            if (got[i]) out << std::move(placed[i]);
        return out;
    };
    const int count = int(hits->size());
    m_rs = ResultSet{};
    m_rs.fields = fields;
    if (count <= qMin(m_pageRows, m_wholeUpTo)) {
        m_rs.rows = read(0, count);
    } else {
        auto pages = std::make_unique<PageCache>(m_conn, QString(), QString(), params, m_pageRows, count);
        pages->setReader(read);
        pages->store(0, read(0, m_pageRows));
        m_pages = std::move(pages);
        m_hitIndex = index;
        m_hits = hits;
    }
    return true;
}

// The place of the row holding a key among the rows matched in memory.
int Query::indexedSeek(int column, const QVariant& value) const {
    const QString field = m_rs.fields.value(column);
    if (!m_hitIndex || field.compare(m_indexKey, Qt::CaseInsensitive) != 0) return kUnknownPosition;
    const int place = m_hitIndex->placeOf(value);
    if (place < 0) return -1;
    const auto at = std::lower_bound(m_hits->begin(), m_hits->end(), place);
    return at != m_hits->end() && *at == place ? int(at - m_hits->begin()) : -1;
}

// The rows counted again after this query inserted or deleted one: a
// result matched in memory is matched again (the fields read anew).
void Query::recountPages() {
    if (m_pages && m_pages->hasReader()) {
        run(true);
        return;
    }
    awaitCount();
    if (m_pages) m_pages->recount();
}

// ---------------------------------------------------------------- large lists

void Query::setPaged(bool on, int wholeUpTo, int pageRows) {
    m_pagedWanted = on;
    m_wholeUpTo = qMax(0, wholeUpTo);
    m_pageRows = qMax(1, pageRows);
    if (!on) fetchAll();
}

void Query::fetchAll() const {
    finishPageBeside();
    if (!m_pages) return;
    m_rs.rows = m_pages->allRows();
    m_pages.reset();
}

int Query::heldRows() const { return m_pages ? m_pages->heldRows() : int(m_rs.rows.size()); }

// A change of order, conditions or search: refused as a whole when the
// statement cannot take it (a name that is no column of the list, an unknown
// operator, a statement that cannot be wrapped), else an open query is read
// again.
void Query::changeView(const std::function<void()>& assign, bool recount) {
    const QString order = m_orderField;
    const bool desc = m_orderDesc;
    const Conditions where = m_conditions;
    const QStringList fields = m_searchFields;
    const QString text = m_searchText;
    assign();
    if (m_state == State::Inactive) return;
    try {
        compose();
    } catch (...) {
        m_orderField = order;
        m_orderDesc = desc;
        m_conditions = where;
        m_searchFields = fields;
        m_searchText = text;
        throw;
    }
    reread(recount);
}

void Query::setOrderBy(const QString& field, bool descending) {
    const QString f = field.trimmed();
    if (f.compare(m_orderField, Qt::CaseInsensitive) == 0 && (f.isEmpty() || descending == m_orderDesc)) return;
    changeView(
        [&] {
            m_orderField = f;
            m_orderDesc = descending;
        },
        false);
}

void Query::setConditions(const Conditions& where) {
    changeView([&] { m_conditions = where; }, true);
}

void Query::setSearch(const QStringList& fields, const QString& text) {
    if (fields == m_searchFields && text == m_searchText) return;
    changeView(
        [&] {
            m_searchFields = fields;
            m_searchText = text;
        },
        true);
}

void Query::clearView() {
    if (!viewInSql()) return;
    changeView(
        [&] {
            m_orderField.clear();
            m_orderDesc = false;
            m_conditions.clear();
            m_searchFields.clear();
            m_searchText.clear();
        },
        true);
}

QVector<QVariant> Query::aggregate(const QVector<QPair<QString, Aggregate>>& figures) const {
    QVector<QVariant> out(figures.size());
    if (m_state == State::Inactive || figures.isEmpty()) return out;
    awaitCount();  // a count read beside the window brings its figures
    if (m_countedFigures.round == m_countRound && m_countedFigures.figures == figures) return m_countedFigures.values;
    if (!m_conn->speaksSql()) {
        // Over the rows held: counted and summed here.
        for (int k = 0; k < figures.size(); ++k) {
            const int fi = m_rs.fieldIndex(figures[k].first);
            double sum = 0, mn = 0, mx = 0;
            int n = 0;
            for (const Row& r : m_rs.rows) {
                bool ok = false;
                const QVariant v = r.value(fi);
                const double d = v.isNull() ? 0 : v.toDouble(&ok);
                if (!ok) continue;
                mn = n == 0 ? d : qMin(mn, d);
                mx = n == 0 ? d : qMax(mx, d);
                sum += d;
                ++n;
            }
            switch (figures[k].second) {
            case Aggregate::Count: out[k] = int(m_rs.rows.size()); break;
            case Aggregate::Sum: out[k] = sum; break;
            case Aggregate::Average: if (n) out[k] = sum / n; break;
            case Aggregate::Min: if (n) out[k] = mn; break;
            case Aggregate::Max: if (n) out[k] = mx; break;
            }
        }
        return out;
    }
    // A count still to come is read with the figures: one pass over the
    // rows instead of two.
    const bool withCount = m_pages && !m_pages->counted() && !m_pages->hasReader();
    // The count is taken when no commit fell around its read: it is then
    // of one known state of the file, which the pages held are checked against.
    const QByteArray before = withCount ? m_conn->dataStamp() : QByteArray();
    const Row row = figureRead(figures, withCount).run(*m_conn);
    for (int k = 0; k < figures.size(); ++k)
        if (!row.value(k).isNull()) out[k] = row.value(k);
    if (withCount && row.size() > figures.size() && m_conn->dataStamp() == before) {
        m_pages->setCountAt(row.value(figures.size()).toInt(), before);
        tellIfPagesMoved();
    }
    return out;
}

Query::FigureRead Query::figureRead(const QVector<QPair<QString, Aggregate>>& figures, bool withCount) const {
    QStringList terms;
    for (const auto& f : figures) {
        if (f.second == Aggregate::Count) {
            terms << QStringLiteral("count(*)");
            continue;
        }
        const QString col = quotedName(checkedField(f.first));
        switch (f.second) {
        case Aggregate::Sum: terms << QStringLiteral("total(%1)").arg(col); break;
        case Aggregate::Average: terms << QStringLiteral("avg(%1)").arg(col); break;
        case Aggregate::Min: terms << QStringLiteral("min(%1)").arg(col); break;
        case Aggregate::Max: terms << QStringLiteral("max(%1)").arg(col); break;
        default: break;
        }
    }
    if (withCount) terms << QStringLiteral("count(*)");
    const Composed c = compose();
    QStringList fields;
    for (const auto& f : figures)
        if (f.second != Aggregate::Count) fields << f.first;
    FigureRead read;
    QString from = c.from;
    QVariantList params = c.params;
    const bool byCountStatement = countFrom(c, fields, &from, &params);
    const bool adds = std::all_of(figures.begin(), figures.end(), [](const QPair<QString, Aggregate>& f) {
        return f.second == Aggregate::Count || f.second == Aggregate::Sum || f.second == Aggregate::Average;
    });
    if (byCountStatement && adds && m_countParts.size() > 1 && dynamic_cast<SqlConnection*>(m_conn)) {
        read.inParts = true;
        read.parts = m_countParts;
        read.where = c.where;
        read.whereParams = c.whereParams;
        for (const auto& f : figures)
            read.checked.push_back({f.second == Aggregate::Count ? QString() : checkedField(f.first), f.second});
        if (withCount) read.checked.push_back({QString(), Aggregate::Count});
        return read;
    }
    read.sql = QStringLiteral("select ") + terms.join(QStringLiteral(", ")) + from;
    read.params = params;
    return read;
}

Row AggregateInParts(SqlConnection& file, const QVector<StatementPart>& parts, const QString& where,
                     const QVariantList& whereParams, const QVector<QPair<QString, Aggregate>>& figures) {
    // Each part gives what adds up across parts: counts and totals (an
    // average as its total and count). A minimum or maximum would have to be
    // compared as the column's collation compares, which is not known here.
    QStringList terms;
    for (const auto& f : figures) {
        const QString col = quotedName(f.first);
        switch (f.second) {
        case Aggregate::Count: terms << QStringLiteral("count(*)"); break;
        case Aggregate::Sum: terms << QStringLiteral("total(%1)").arg(col); break;
        case Aggregate::Average: terms << QStringLiteral("total(%1), count(%1)").arg(col); break;
        default: throw Error(QStringLiteral("Only counts, totals and averages are read in parts."));
        }
    }
    QVector<StatementPart> reads;
    for (const StatementPart& p : parts)
        reads.push_back({QStringLiteral("select ") + terms.join(QStringLiteral(", ")) + QStringLiteral(" from (\n") +
                             withoutTrailingOrder(p.sql) + QStringLiteral("\n)") + where,
                         p.params + whereParams});
    const std::vector<Row> rows = SelectSideBySide(file, reads);
    Row out;
    auto number = [](const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); };
    int at = 0;  // the column of the parts' rows
    for (const auto& f : figures) {
        QVariant v;
        switch (f.second) {
        case Aggregate::Count: {
            qint64 n = 0;
            for (const Row& r : rows) n += r.value(at).toLongLong();
            v = int(n);
            ++at;
            break;
        }
        case Aggregate::Sum: {
            double t = 0;
            for (const Row& r : rows) t += number(r.value(at));
            v = t;
            ++at;
            break;
        }
        case Aggregate::Average: {
            double t = 0;
            qint64 n = 0;
            for (const Row& r : rows) {
                t += number(r.value(at));
                n += r.value(at + 1).toLongLong();
            }
            if (n) v = t / double(n);
            at += 2;
            break;
        }
        default: break;
        }
        out << v;
    }
    return out;
}

// ---------------------------------------------------------------- QueryModel

QueryModel::QueryModel(Query* q, QObject* parent) : QAbstractTableModel(parent), m_q(q) {
    auto reset = [this] {
        beginResetModel();
        m_rows = m_q->active() ? m_q->recordCount() : 0;
        endResetModel();
    };
    m_rows = q->active() ? q->recordCount() : 0;
    connect(q, &Query::opened, this, reset);
    connect(q, &Query::closed, this, reset);
    connect(q, &Query::rowsChanged, this, reset);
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

#include "moc_db.cpp"
