// Whether a database file is one this program can use: a database of this
// system (its tables are there), whose schema is no newer than the one this
// program knows. The start-up and every reconnection of the main database
// ask it before anything is written to the file; a restore can ask it of the
// file it is given.
#pragma once

#include "platform/db/db.h"

#include <QString>

namespace schema {

// Checks the file behind an open connection, reading only. Throws db::Error
// naming the file: NotADatabase when the tables of this system are missing,
// NewerSchema when the schema marker is past this program's.
void CheckSystemDatabase(db::SqlConnection& conn);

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

}  // namespace schema
