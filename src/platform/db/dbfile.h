// Whole database files: consistent copies through SQLite's online backup
// API, replacing a live file's content, and a read-only look into a file for
// checks. These work on their own SQLite connections (the system's libsqlite3,
// the one the Qt driver uses), never on the connections of the data module.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

struct sqlite3;

namespace db {

// What went wrong with a file; the callers turn it into their own message.
enum class FileFault {
    Missing,             // the file is not there
    NotDatabase,         // empty, or not a SQLite file
    Damaged,             // a SQLite file that fails its integrity check or cannot be read
    FolderMissing,       // the target's folder does not exist
    NotWritable,         // the target cannot be created or written
    DiskFull,            // the disk filled up while writing
    Busy,                // another program holds a lock the operation needs
    CopyFailed,          // the copy was made but did not pass its check
    Refused,             // a caller's check refused the file
};

class FileError : public Error {
public:
    FileError(FileFault fault, const QString& message) : Error(message, kindOf(fault)), m_fault(fault) {}
    FileFault fault() const { return m_fault; }
    // The dataset layer's kind of a file fault (Missing, NotADatabase for
    // an empty, foreign or damaged file, ReadOnly, Busy; Other otherwise).
    static Kind kindOf(FileFault fault);

private:
    FileFault m_fault;
};

// Removes a database file together with its companions (rollback journal,
// write-ahead log and its index, the writers' turnstile "-turn" and the
// file of the writers that go first "-first"); a file that is not there is
// no error.
void removeDatabaseFile(const QString& path);

// Percent done, 0..100, called between steps of a long copy.
using Progress = std::function<void(int percent)>;

// One connection of its own to a database file. As a db::Connection it
// answers select and exec with bound values, so checks written for the data
// module's connections read a file through it too.
class DatabaseFile : public Connection {
public:
    enum class Mode { ReadOnly, ReadWrite };
    // Opens an existing file; throws FileError (Missing, NotDatabase, Damaged,
    // NotWritable) when it is not there or is not a readable database.
    DatabaseFile(const QString& path, Mode mode);
    ~DatabaseFile() override;
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    QString path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    // db::Connection: the name is the file's path; errors are FileError.
    QString name() const override { return m_path; }
    bool connected() const override { return m_db != nullptr; }
    void close() override;
    ResultSet select(const QString& sql, const QVariantList& params) override;
    int exec(const QString& sql, const QVariantList& params) override;

    // Starts a read transaction that pins the file's state of this moment
    // (writers on other connections go on; this connection keeps seeing that
    // state until endRead).
    void beginRead();
    void endRead();

    void exec(const QString& sql) { exec(sql, {}); }
    // First column of the first row; an invalid QVariant for no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    QStringList tableNames() const;  // sorted, lower case
    QStringList columnNames(const QString& table) const;  // lower case
    bool hasTable(const QString& table) const;
    // "ok" for a sound file, otherwise the first problems found.
    QString integrityCheck() const;

private:
    QString m_path;
    sqlite3* m_db = nullptr;
    bool m_reading = false;
};

// Writes a consistent copy of the database file `source` to `target`. The
// source is read in one read transaction, so the copy is the state of one
// moment while other connections go on writing. The copy is written under
// target + ".part", checked (integrity check, the same tables as the source),
// turned into a stand-alone file (rollback journal) and only then renamed to
// `target`, replacing a file of that name. On any failure the partial file is
// removed and FileError is thrown: `target` is never left half written.
// `checkSource`, when given, looks at the source inside that read
// transaction before anything is written, and refuses it by throwing.
using FileCheck = std::function<void(DatabaseFile&)>;
void copyDatabaseFile(const QString& source, const QString& target, const Progress& progress = {},
                      const FileCheck& checkSource = {});

// Replaces the content of the database file `live` by that of `source`
// (opened by the caller, who has usually checked it already), through the
// backup API in one write transaction of `live`: connections of other
// programs see the old content or the new, never a mixture, and a failure
// leaves `live` as it was. `source` is read in one read transaction.
void replaceDatabaseContent(DatabaseFile& source, const QString& live, const Progress& progress = {});

}  // namespace db
