// Whether a database file is one this program can use: a database of this
// system (its tables are there), whose schema is no newer than the one this
// program knows. The start-up and every reconnection of the main database
// ask it before anything is written to the file; a restore asks it of the
// file it is given, inside the one read of that file it then copies from.
#pragma once

#include "platform/db/db.h"

#include <QString>

namespace db {
class DatabaseFile;
class SqlConnection;
}  // namespace db

namespace schema {

// Checks the database behind `conn`, reading only (any connection: the data
// module's, or a file's own). Throws db::Error naming `file`: NotADatabase
// when the tables of this system are missing, NewerSchema when the schema
// marker is past this program's.
void CheckSystemDatabase(db::Connection& conn, const QString& file);
void CheckSystemDatabase(db::SqlConnection& conn);

// The check a file from outside gets before it replaces a database (restore):
// the checks above and SQLite's full integrity check, on a file opened by the
// caller (usually inside its read transaction). A damaged file throws
// db::FileError (Damaged).
void CheckSystemDatabaseFile(db::DatabaseFile& file);

// Opens an existing database file of this system with the checks of the
// dataset layer and the one above: a refused file is left untouched.
void OpenSystemDatabase(db::SqlConnection& conn, const QString& path);

// The message the programs show, before ending, when the main database was
// refused for one of these reasons (NotADatabase, Busy, ReadOnly,
// NewerSchema); empty for any other failure.
QString RefusalMessage(const db::Error& e, const QString& file);

// The main database refused at start-up, carrying that message: the data
// module hands it to the program's exception handler, which shows it and
// ends the program.
class DatabaseRefused : public db::Error {
public:
    explicit DatabaseRefused(const QString& message) : db::Error(message) {}
};

// What a refusal of the checks above says of a chosen file, to follow
// "所选文件" ("不存在", "不是有效的数据库文件", "已损坏", "不是本系统的数据库",
// "由较新版本的软件建立，本版本不能使用"); "" for a failure that is no refusal
// of the file (a busy or unreadable file, another error).
QString RefusalReason(const db::Error& e);

}  // namespace schema
