// Table creation and the whole-database operations built on it: a new
// database (ResetSystemTables), clearing the business data while keeping the
// master data and settings (ClearBusinessData), and that plus emptying the
// per-warehouse stock (ClearAllData). Each runs in one transaction: it lands
// whole or not at all. The creation routines CreateTable_<table> are declared
// in data/schema.h.
#pragma once

#include "data/schema.h"

#include <functional>

namespace db {
class SqlConnection;
}

// Every table of the catalogue, each dropped and created afresh with its seed
// rows.
void ResetSystemTables();
// Every goods row gets total stock 0 and the built-in supplier "100001";
// every table except the 27 kept ones is re-created with its seed rows.
void ClearBusinessData();
// ClearBusinessData, then the per-warehouse stock jxc_kcsp re-created empty.
void ClearAllData();

// The account-set registry (data/codeinfo.dll): creates the table jxc_xtzt on
// the given connection when it is missing and adds the built-in set "100001"
// (whose data file is jxc.mdb) when no set has that code.
void CreateAccountSetRegistry(db::SqlConnection* conn);

// Makes a new stand-alone database file at `target`: `conn` is opened on a
// fresh file target + ".part", `fill` writes through it, the write-ahead log
// is folded back, and only then is the file moved into place (replacing a
// file of that name and its companions). `conn` is left closed. On failure
// nothing is left under either name and the error is thrown.
void WriteNewDatabaseFile(db::SqlConnection* conn, const QString& target, const std::function<void()>& fill);
