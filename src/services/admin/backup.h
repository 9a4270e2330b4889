// Backups of the open database and restoring one: the manual and automatic
// backups with their settings row (jxc_backup), the removal of old backups,
// and the restore over the live file. Every copy goes through SQLite's online
// backup API (consistent while the other program writes) and is checked
// before it counts; a restore takes only a sound database of this system.
// Nothing here opens a dialog: the forms ask, show the progress and the
// outcome's message.
#pragma once

#include "platform/db/dbfile.h"
#include "services/core/outcome.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace datacare {

// What a copy, restore or whole-database operation came to: the services'
// answer (a refusal or failure in the user's words) and the file it wrote
// (backup, safety copy, new account set), "" when none.
struct FileOutcome : Outcome {
    FileOutcome(const Outcome& o = Outcome::done(), const QString& written = {}) : Outcome(o), file(written) {}
    QString file;
};

// The open database file (data/ + CurrentDbFile).
QString LiveDatabasePath();
// The prefix of backup file names: the title of the operator context, or the
// product title before the settings are loaded.
QString BackupTitle();
// prefix + the time as "yy_MM_dd_HH_mm_ss" + ".DAT".
QString BackupFileName(const QString& prefix, const QDateTime& at);
// A folder as typed: trimmed, '\' read as '/', with one trailing '/'; "" stays "".
QString NormalizeFolder(const QString& folder);

// Copies the open database into `folder` under BackupFileName(prefix, now):
// checked, written whole or not at all. `failurePrefix` begins the message
// ("备份失败，").
FileOutcome BackupDatabaseTo(const QString& folder, const QString& prefix, const db::Progress& progress = {},
                             const QString& failurePrefix = QStringLiteral("备份失败，"));
// A copy of any database file, checked the same way. With `chosenFile` the
// source is a file the user picked to restore from: it must pass the checks
// of a database of this system (schema::CheckSystemDatabaseFile) in the same
// read that copies it.
FileOutcome CopyDatabase(const QString& source, const QString& target, const db::Progress& progress = {},
                         const QString& failurePrefix = QStringLiteral("备份失败，"), bool chosenFile = false);
// A failed copy or restore in the user's words: a chosen file the checks
// refuse is a refusal, "所选文件" + why; anything else a failure.
Outcome CopyFailure(const db::Error& e, const QString& folder, const QString& failurePrefix, bool chosenFile);

// ------------------------------------------------------------ settings

struct BackupSettings {
    bool present = false;  // a row exists
    bool autoBackup = false;
    int hours = 1;   // between automatic backups
    int days = 0;    // keep the backups of the last this many days; 0 keeps all
    QString folder;  // as stored
    bool onExit = false;
};
BackupSettings LoadBackupSettings();
// Replaces the row of jxc_backup by one holding `s` (one transaction).
void SaveBackupSettings(const BackupSettings& s);
// A folder the user may choose for backups: "" when it exists and can be
// written, else the reason in the user's words.
QString CheckBackupFolder(const QString& folder);

// The automatic backup and the backup at exit: with a stored folder, backs
// the database up there and then removes old backups. Shows nothing; a
// failure is written to the operation log and returned.
FileOutcome RunScheduledBackup();
// Removes the files "*.DAT" of the folder last written more than `days` days
// before today's midnight; days <= 0 removes nothing. Returns how many went.
int DeleteOldBackups(const QString& folder, int days);
// The same with the stored number of days (the main window's hook).
int DeleteOldBackupsBySettings(const QString& folder);

// ------------------------------------------------------------ restore

// Replaces the open database by the content of `file`: the file must be a
// sound database of this system with a schema no newer than ours. The
// connections of the data module are closed, the content replaced through
// the backup API in one write transaction, the connections reopened and the
// schema upgrade run. A refused or failed restore leaves the live database
// as it was.
FileOutcome RestoreDatabase(const QString& file, const db::Progress& progress = {});

}  // namespace datacare
