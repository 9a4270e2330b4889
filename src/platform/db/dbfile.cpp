#include "platform/db/dbfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cstdio>

namespace db {

namespace {

// Pages copied per backup step: about a hundredth of the file, so that the
// progress bar moves, and never so few that the steps cost time.
constexpr int kMinPagesPerStep = 256;
constexpr int kBusyTimeoutMs = 8000;

QString native(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

QString engineText(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return QString::fromUtf8(msg ? msg : sqlite3_errstr(rc));
}

// The fault an engine result code stands for; `otherwise` for the codes
// whose meaning depends on which file was being worked on.
FileFault faultOf(int rc, FileFault otherwise) {
    switch (rc & 0xff) {
    case SQLITE_FULL: return FileFault::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return FileFault::Busy;
    case SQLITE_NOTADB: return FileFault::NotDatabase;
    case SQLITE_CORRUPT: return FileFault::Damaged;
    default: return otherwise;
    }
}

[[noreturn]] void fail(sqlite3* db, int rc, FileFault otherwise, const QString& what) {
    throw FileError(faultOf(rc, otherwise), what + QStringLiteral(": ") + engineText(db, rc));
}

void bindValues(sqlite3_stmt* st, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        if (!v.isValid() || v.isNull()) {
            sqlite3_bind_null(st, i + 1);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool) {
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(st, i + 1, v.toDouble());
        } else {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
}

QVariant fileColumnValue(sqlite3_stmt* st, int col) {
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, col));
    case SQLITE_NULL: return QVariant();
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                 sqlite3_column_bytes(st, col));
    }
}

// Runs a statement and hands every row to `row`.
void forEachRow(sqlite3* db, const QString& sql, const QVariantList& params,
                const std::function<void(sqlite3_stmt*)>& row, FileFault otherwise) {
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr);
    if (rc != SQLITE_OK) fail(db, rc, otherwise, QStringLiteral("Cannot read the database"));
    bindValues(st, params);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (row) row(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) fail(db, rc, otherwise, QStringLiteral("Cannot read the database"));
}

// Steps a backup from `from` into `to` until done, reporting progress.
// Returns the engine's final code (SQLITE_OK once complete).
int runBackup(sqlite3* to, sqlite3* from, const Progress& progress) {
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b) return sqlite3_errcode(to);
    if (progress) progress(0);
    int rc;
    int pages = kMinPagesPerStep;
    do {
        rc = sqlite3_backup_step(b, pages);
        pages = qMax(kMinPagesPerStep, sqlite3_backup_pagecount(b) / 100);
        if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE)) {
            const int total = sqlite3_backup_pagecount(b);
            const int left = sqlite3_backup_remaining(b);
            progress(total > 0 ? int(qint64(total - left) * 100 / total) : 100);
        }
    } while (rc == SQLITE_OK);
    const int finish = sqlite3_backup_finish(b);
    return rc == SQLITE_DONE ? finish : rc;
}

}  // namespace

Error::Kind FileError::kindOf(FileFault fault) {
    switch (fault) {
    case FileFault::Missing: return Error::Missing;
    case FileFault::NotDatabase:
    case FileFault::Damaged: return Error::NotADatabase;
    case FileFault::NotWritable: return Error::ReadOnly;
    case FileFault::Busy: return Error::Busy;
    default: return Error::Other;
    }
}

void removeDatabaseFile(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm", "-turn", "-first"}) QFile::remove(path + QLatin1String(suffix));
}

// ---------------------------------------------------------------- DatabaseFile

DatabaseFile::DatabaseFile(const QString& path, Mode mode) : m_path(QFileInfo(path).absoluteFilePath()) {
    const QFileInfo fi(m_path);
    if (!fi.isFile()) throw FileError(FileFault::Missing, QStringLiteral("Could not find file '%1'.").arg(native(m_path)));
    // SQLite would take an empty file for a new database; here it is no
    // database. The file is not opened here: it may be the live database,
    // and closing a descriptor of it would drop the locks this process's
    // connections hold on it. A file that is not a database the engine
    // refuses at the first read below.
    if (fi.size() == 0)
        throw FileError(FileFault::NotDatabase, QStringLiteral("'%1' is not a database file.").arg(native(m_path)));
    if (!fi.isReadable())
        throw FileError(FileFault::NotWritable, QStringLiteral("Cannot read '%1'.").arg(native(m_path)));
    const int flags = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = engineText(m_db, rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw FileError(faultOf(rc, FileFault::NotWritable),
                        QStringLiteral("Cannot open '%1': %2").arg(native(m_path), text));
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    try {
        // Reading the schema fails at once for a file that is no database.
        scalar(QStringLiteral("select count(*) from sqlite_master"));
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

DatabaseFile::~DatabaseFile() { close(); }

void DatabaseFile::close() {
    if (!m_db) return;
    endRead();
    sqlite3_close(m_db);
    m_db = nullptr;
}

ResultSet DatabaseFile::select(const QString& sql, const QVariantList& params) {
    ResultSet out;
    forEachRow(
        m_db, sql, params,
        [&](sqlite3_stmt* st) {
            const int n = sqlite3_column_count(st);
            if (out.fields.isEmpty())
                for (int i = 0; i < n; ++i) out.fields << QString::fromUtf8(sqlite3_column_name(st, i));
            Row r(n);
            for (int i = 0; i < n; ++i) r[i] = fileColumnValue(st, i);
            out.rows << r;
        },
        FileFault::Damaged);
    return out;
}

int DatabaseFile::exec(const QString& sql, const QVariantList& params) {
    forEachRow(m_db, sql, params, {}, FileFault::Damaged);
    return sqlite3_changes(m_db);
}

void DatabaseFile::beginRead() {
    if (m_reading) return;
    exec(QStringLiteral("BEGIN"));
    // The snapshot is taken at the first read.
    scalar(QStringLiteral("select count(*) from sqlite_master"));
    m_reading = true;
}

void DatabaseFile::endRead() {
    if (!m_reading) return;
    m_reading = false;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

QVariant DatabaseFile::scalar(const QString& sql, const QVariantList& params) const {
    QVariant out;
    bool first = true;
    forEachRow(
        m_db, sql, params,
        [&](sqlite3_stmt* st) {
            if (first && sqlite3_column_count(st) > 0) out = fileColumnValue(st, 0);
            first = false;
        },
        FileFault::Damaged);
    return out;
}

QStringList DatabaseFile::tableNames() const {
    QStringList out;
    forEachRow(
        m_db, QStringLiteral("select lower(name) from sqlite_master where type='table' order by 1"), {},
        [&](sqlite3_stmt* st) { out << fileColumnValue(st, 0).toString(); }, FileFault::Damaged);
    return out;
}

QStringList DatabaseFile::columnNames(const QString& table) const {
    QStringList out;
    forEachRow(
        m_db, QStringLiteral("select lower(name) from pragma_table_info(?)"), {table},
        [&](sqlite3_stmt* st) { out << fileColumnValue(st, 0).toString(); }, FileFault::Damaged);
    return out;
}

bool DatabaseFile::hasTable(const QString& table) const { return tableNames().contains(table.toLower()); }

QString DatabaseFile::integrityCheck() const {
    QStringList problems;
    try {
        forEachRow(
            m_db, QStringLiteral("PRAGMA integrity_check(20)"), {},
            [&](sqlite3_stmt* st) { problems << fileColumnValue(st, 0).toString(); }, FileFault::Damaged);
    } catch (const FileError& e) {
        if (e.fault() != FileFault::Damaged) throw;
        return e.message();
    }
    return problems == QStringList{QStringLiteral("ok")} ? QStringLiteral("ok") : problems.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------- copies

void copyDatabaseFile(const QString& source, const QString& target, const Progress& progress,
                      const FileCheck& checkSource) {
    const QFileInfo tfi(target);
    const QString folder = tfi.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw FileError(FileFault::FolderMissing, QStringLiteral("The folder '%1' does not exist.").arg(native(folder)));
    const QString part = tfi.absoluteFilePath() + QStringLiteral(".part");
    removeDatabaseFile(part);
    try {
        DatabaseFile src(source, DatabaseFile::Mode::ReadOnly);
        src.beginRead();
        if (checkSource) checkSource(src);
        const QStringList tables = src.tableNames();
        {
            QFile probe(part);
            if (!probe.open(QIODevice::WriteOnly))
                throw FileError(FileFault::NotWritable,
                                QStringLiteral("Cannot write into '%1': %2").arg(native(folder), probe.errorString()));
        }
        sqlite3* to = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(part).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc == SQLITE_OK) {
            // A fresh private file: no journal while it is filled; the check
            // below writes and syncs it as a stand-alone file.
            sqlite3_exec(to, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
            rc = runBackup(to, src.handle(), progress);
        }
        if (rc != SQLITE_OK) {
            const QString text = engineText(to, rc);
            sqlite3_close(to);
            throw FileError(faultOf(rc, FileFault::NotWritable),
                            QStringLiteral("Cannot write '%1': %2").arg(native(part), text));
        }
        sqlite3_close(to);
        src.endRead();

        // What fails from here on is the copy's: the source was read whole.
        // A copy that cannot be set up or read back on a disk with no room
        // left (its log index, its journal) failed for want of room, never
        // because the database is damaged.
        try {
            DatabaseFile copy(part, DatabaseFile::Mode::ReadWrite);
            copy.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            const QString check = copy.integrityCheck();
            if (check != QLatin1String("ok"))
                throw FileError(noRoomLeft(folder) ? FileFault::DiskFull : FileFault::CopyFailed,
                                QStringLiteral("The copy failed its integrity check: %1").arg(check));
            if (copy.tableNames() != tables)
                throw FileError(FileFault::CopyFailed, QStringLiteral("The copy does not hold the tables of the source."));
        } catch (const FileError& e) {
            if (e.fault() == FileFault::CopyFailed || e.fault() == FileFault::DiskFull) throw;
            throw FileError(noRoomLeft(folder) ? FileFault::DiskFull : FileFault::CopyFailed,
                            QStringLiteral("Cannot check the copy '%1': %2").arg(native(part), e.message()));
        }
    } catch (...) {
        removeDatabaseFile(part);
        throw;
    }
    // rename() replaces an existing file of the name in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(tfi.absoluteFilePath()).constData()) != 0) {
        removeDatabaseFile(part);
        throw FileError(FileFault::NotWritable, QStringLiteral("Cannot write '%1'.").arg(native(target)));
    }
}

void replaceDatabaseContent(DatabaseFile& src, const QString& live, const Progress& progress) {
    src.beginRead();
    DatabaseFile dst(live, DatabaseFile::Mode::ReadWrite);
    const qint64 srcPage = src.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    const qint64 dstPage = dst.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    if (srcPage != dstPage &&
        dst.scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        throw FileError(FileFault::Refused, QStringLiteral("The file's page size (%1) differs from the database's (%2).")
                                                .arg(srcPage)
                                                .arg(dstPage));
    const int rc = runBackup(dst.handle(), src.handle(), progress);
    if (rc != SQLITE_OK) fail(dst.handle(), rc, FileFault::NotWritable, QStringLiteral("Cannot replace '%1'").arg(native(live)));
    // Fold the new content into the file itself; readers of other programs
    // may keep the log in use, which is no error.
    sqlite3_exec(dst.handle(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

}  // namespace db
