/*
 * Writes timestamped copies of the live database, prunes old ones by age, keeps the settings that
 * drive this, and puts a chosen file back over the live one. A backup runs from BackupDatabaseTo
 * through CopyDatabase; restoring takes its own path because the data module's connections must be
 * closed around the replacement. On both paths a db::Error thrown by the copying is turned by
 * CopyFailure into an outcome with a message. Errors from reading or saving the settings are not
 * caught here and reach the caller.
 */
#include "services/admin/backup.h"

#include "services/core/context.h"
#include "services/core/svcdb.h"
#include "data/datamodule.h"
#include "data/dbcheck.h"
#include "data/dbo.h"
#include "data/upgrade.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace datacare {

QString LiveDatabasePath() {
    // With no current file name set, the path falls back to data/jxc.mdb under the program folder.
    return os::programPath(QStringLiteral("data/") + (CurrentDbFile.isEmpty() ? QStringLiteral("jxc.mdb") : CurrentDbFile));
}

QString BackupTitle() { return AccountSetTitle.isEmpty() ? kProductTitle : AccountSetTitle; }

QString BackupFileName(const QString& prefix, const QDateTime& at) {
    // The fields are zero-padded from year to second, so names with one prefix sort by time: 5
    // March 2024, 14:07:09 gives "24_03_05_14_07_09.DAT". DeleteOldBackups finds backups by this
    // extension, so the two must change together.
    return prefix + at.toString(QStringLiteral("yy_MM_dd_HH_mm_ss")) + QStringLiteral(".DAT");
}

QString NormalizeFolder(const QString& folder) {
    QString f = folder.trimmed();
    if (f.isEmpty()) return f;
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The trailing slash lets BackupDatabaseTo and CheckBackupFolder append a file name directly:
    // " D:\bak " becomes "D:/bak/".
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    return f;
}

namespace {

QString fileFaultText(const db::FileError& e, const QString& folder, const QString& failurePrefix) {
    switch (e.fault()) {
    case db::FileFault::FolderMissing: return failurePrefix + QStringLiteral("文件夹不存在！");
    case db::FileFault::NotWritable:
        return failurePrefix + QStringLiteral("无法写入文件夹：\r\n") + QDir::toNativeSeparators(folder);
    case db::FileFault::DiskFull: return failurePrefix + QStringLiteral("磁盘空间不足！");
    case db::FileFault::Busy: return failurePrefix + QStringLiteral("数据库正被其他程序使用，请稍后再试！");
    case db::FileFault::CopyFailed: return failurePrefix + QStringLiteral("复制的文件未通过校验，已删除！");
    case db::FileFault::Missing: return failurePrefix + QStringLiteral("文件不存在！");
    case db::FileFault::NotDatabase: return failurePrefix + QStringLiteral("文件不是数据库文件！");
    case db::FileFault::Damaged: return failurePrefix + QStringLiteral("数据库文件已损坏！");
    case db::FileFault::Refused: return failurePrefix + e.message();
    }
    // Reached only by a fault value that has no case above.
    return failurePrefix + e.message();
}

}  // namespace

Outcome CopyFailure(const db::Error& e, const QString& folder, const QString& failurePrefix, bool chosenFile) {
    if (chosenFile) {
        // An empty reason means the error is no refusal of the file's content, so it falls through
        // to the failure messages below.
        const QString reason = schema::RefusalReason(e);
        if (!reason.isEmpty())
            return Outcome::refused(failurePrefix + QStringLiteral("所选文件") + reason + QStringLiteral("！"));
    }
    // The pointer form of the cast gives null for other kinds of db::Error, which then show their
    // own message.
    if (const auto* fe = dynamic_cast<const db::FileError*>(&e))
        return Outcome::failed(fileFaultText(*fe, folder, failurePrefix));
    return Outcome::failed(failurePrefix + e.message());
}

FileOutcome CopyDatabase(const QString& source, const QString& target, const db::Progress& progress,
                         const QString& failurePrefix, bool chosenFile) {
    try {
        // An empty FileCheck adds no system check; only a file the user picked gets one.
        db::copyDatabaseFile(source, target, progress,
                             chosenFile ? db::FileCheck(schema::CheckSystemDatabaseFile) : db::FileCheck());
        return FileOutcome(Outcome::done(), QFileInfo(target).absoluteFilePath());
    } catch (const db::Error& e) {
        return CopyFailure(e, QFileInfo(target).absolutePath(), failurePrefix, chosenFile);
    }
}

FileOutcome BackupDatabaseTo(const QString& folder, const QString& prefix, const db::Progress& progress,
                             const QString& failurePrefix) {
    const QString dir = NormalizeFolder(folder);
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) return Outcome::failed(failurePrefix + QStringLiteral("文件夹不存在！"));
    return CopyDatabase(LiveDatabasePath(), dir + BackupFileName(prefix, os::Clock::now()), progress, failurePrefix);
}

// ------------------------------------------------------------ settings

BackupSettings LoadBackupSettings() {
    BackupSettings s;
    const auto rs = svc::select(QStringLiteral("select back_auto,back_sj,back_days,back_path,back_exit from jxc_backup "
                                               "order by id limit 1"));
    // Without a row the defaults stand: present is false and days is 0, which DeleteOldBackups
    // takes as removing nothing.
    if (rs.rows.isEmpty()) return s;
    s.present = true;
    s.autoBackup = IsTrue(svc::field(rs, 0, QStringLiteral("back_auto")));
    s.hours = svc::field(rs, 0, QStringLiteral("back_sj")).toInt();
    s.days = svc::field(rs, 0, QStringLiteral("back_days")).toInt();
    s.folder = svc::field(rs, 0, QStringLiteral("back_path"));
    s.onExit = IsTrue(svc::field(rs, 0, QStringLiteral("back_exit")));
    return s;
}

void SaveBackupSettings(const BackupSettings& s) {
    // Delete and insert are committed together, so the old row does not go without its
    // replacement.
    db::Transaction t(svc::mainConn());
    svc::exec(QStringLiteral("delete from jxc_backup"));
    svc::exec(QStringLiteral("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) values (?,?,?,?,?)"),
              {s.autoBackup ? 1 : 0, s.hours, s.days, s.folder.trimmed(), s.onExit ? 1 : 0});
    t.commit();
}

QString CheckBackupFolder(const QString& folder) {
    const QString dir = NormalizeFolder(folder);
    if (dir.isEmpty()) return QStringLiteral("备份路径必须填写！");
    if (!QFileInfo(dir).isDir()) return QStringLiteral("备份文件夹不存在：\r\n") + QDir::toNativeSeparators(dir);
    // Ask the file system itself: permission bits do not tell for every
    // user and every kind of drive.
    QFile probe(dir + QStringLiteral(".backup_probe"));
    // Opening for writing creates the probe file, or empties one of that name; it is removed again
    // below.
    if (!probe.open(QIODevice::WriteOnly)) return QStringLiteral("备份文件夹不能写入：\r\n") + QDir::toNativeSeparators(dir);
    probe.close();
    probe.remove();
    return {};
}

FileOutcome RunScheduledBackup() {
    const BackupSettings s = LoadBackupSettings();
    if (s.folder.trimmed().isEmpty()) return Outcome::done();  // no folder: nothing to do
    const FileOutcome out = BackupDatabaseTo(s.folder, BackupTitle(), {}, QStringLiteral("自动备份失败，"));
    if (out.ok()) {
        // Old backups go only once a new one is safely there.
        DeleteOldBackups(NormalizeFolder(s.folder), s.days);
    } else {
        // The log write has its own try so that an exception from it cannot replace the backup
        // failure returned below.
        try {
            WriteLog(out.text());
        } catch (const std::exception&) {
            // a database that cannot take the log row has its own troubles
        }
    }
    return out;
}

int DeleteOldBackups(const QString& folder, int days) {
    if (days <= 0 || folder.trimmed().isEmpty()) return 0;
    const QDateTime midnight(os::Clock::today(), QTime(0, 0));
    // Widened before multiplying: 25 days are 2,160,000,000 ms, more than a 32-bit int holds.
    const qint64 limit = qint64(days) * 24 * 3600 * 1000;
    int removed = 0;
    const QDir dir(NormalizeFolder(folder));
    // The match is by extension alone, so a .DAT file with another prefix counts too. Subfolders
    // are not searched.
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.DAT")}, QDir::Files | QDir::Hidden)) {
        // With days = 7 on 10 March the limit is 3 March 00:00: a file written at that very moment
        // stays, one from 2 March 23:59 goes. Files written today give a negative age and stay. A
        // file that cannot be removed is not counted, and the loop goes on.
        if (fi.lastModified().msecsTo(midnight) > limit && QFile::remove(fi.absoluteFilePath())) ++removed;
    }
    return removed;
}

// The settings are read afresh on each call, so a changed number of days applies at once.
int DeleteOldBackupsBySettings(const QString& folder) { return DeleteOldBackups(folder, LoadBackupSettings().days); }

// ------------------------------------------------------------ restore

FileOutcome RestoreDatabase(const QString& file, const db::Progress& progress) {
    const QString prefix = QStringLiteral("恢复失败，");
    const QString live = LiveDatabasePath();
    const QFileInfo chosen(file.trimmed());
    // Canonical paths resolve links and "..", so another spelling of the live file is recognised
    // too. The exists() test matters because a missing file has an empty canonical path, and two
    // empty ones would compare equal.
    if (chosen.exists() && chosen.canonicalFilePath() == QFileInfo(live).canonicalFilePath())
        return Outcome::refused(prefix + QStringLiteral("所选文件就是正在使用的数据库！"));
    // The file is checked and copied in one read of it.
    std::unique_ptr<db::DatabaseFile> source;
    // Opening and checking come before any connection is closed, so a refused file returns with
    // the running program undisturbed.
    try {
        source = std::make_unique<db::DatabaseFile>(chosen.absoluteFilePath(), db::DatabaseFile::Mode::ReadOnly);
        source->beginRead();
        schema::CheckSystemDatabaseFile(*source);
    } catch (const db::Error& e) {
        return CopyFailure(e, chosen.absolutePath(), prefix, true);
    }

    // Must be read before the close below, which would lose whether this connection was in use.
    const bool ztOpen = F_DataModule->ADOConnZT()->connected();
    MainDb()->close();
    F_DataModule->ADOConnZT()->close();
    Outcome out;
    try {
        db::replaceDatabaseContent(*source, live, progress);
    } catch (const db::Error& e) {
        // The failure is kept rather than returned here, because the connections must be reopened
        // on this path as well.
        out = CopyFailure(e, QFileInfo(live).absolutePath(), prefix, false);
    }
    // Lets go of the chosen file once the replacement has ended, whether it worked or not.
    source.reset();
    ConnectMainDb(QFileInfo(live).fileName());
    if (ztOpen) ConnectAccountSetDb();
    // Checked only after reconnecting; the schema upgrade is run only on content that was actually
    // replaced.
    if (!out.ok()) return out;
    // An older backup is brought up to date; a failed step is tried again
    // at the next login. The data is restored either way, and the user is
    // told so with the upgrade's failure.
    QString error;
    if (!UpgradeDatabaseSchema(&error)) return Outcome::failed(QStringLiteral("数据已恢复。\r\n\r\n") + error);
    return Outcome::done();
}

}  // namespace datacare
