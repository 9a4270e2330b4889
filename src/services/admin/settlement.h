// Whole-database operations of the maintenance forms: the data settlement
// (closing the books up to a date: a summary per document kind, the
// documents, ledger rows and log lines up to the date deleted, one opening
// row carried forward per goods and warehouse, partner and cash account) and
// the initialisation (clearing the database in one of three ways). Each runs
// in one transaction; the safety copy, when asked for, is made and checked
// before anything is deleted.
#pragma once

#include "services/admin/backup.h"

#include <QDate>

namespace datacare {

// The date the settlement form proposes: 31 December of the previous year.
QDate ProposedSettlementDate(const QDate& today);
// True when a settlement at or after `date` is on record (jxc_nj).
bool IsSettledAtOrAfter(const QDate& date);
// The cut-off text of a settlement date: "yyyy-MM-dd 23:59:59".
QString SettlementCutoff(const QDate& date);

// Settles everything up to and including `date`. With `safetyCopy`, the
// open database is first copied into the program folder as
// BackupTitle() + "(数据结算)" + time + ".DAT" and checked; a failed copy
// stops the settlement before anything is changed. A failure during the
// settlement rolls it back whole. The outcome's file is the safety copy.
FileOutcome SettleData(const QDate& date, bool safetyCopy, const db::Progress& progress = {});

// The three ways of clearing the database.
enum class ClearKind {
    ResetAll,         // every table afresh with its seed rows (ResetSystemTables)
    KeepGoods,        // keep goods without stock and operators (ClearAllData)
    KeepPartners,     // keep partners, staff, warehouses, members (ClearBusinessData)
};
// Clears the database; with `safetyCopy`, a checked copy into the program
// folder (BackupTitle() + time + ".DAT") comes first and a failed copy stops
// it. The outcome's file is the copy.
FileOutcome InitialiseDatabase(ClearKind kind, bool safetyCopy, const db::Progress& progress = {});

// The safety copy alone, into the program folder under `prefix` + time + ".DAT".
FileOutcome MakeSafetyCopy(const QString& prefix, const db::Progress& progress = {});

}  // namespace datacare
