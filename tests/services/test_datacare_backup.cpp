// Backups of the open database and restoring one: names, checked copies,
// bad folders, the settings row, the automatic backup, the removal of old
// backups, and restores refused for every bad file and accepted for a good one.
#include "services/admin/backup.h"

#include "data/dbcheck.h"
#include "data/upgrade.h"
#include "support/badfiles.h"
#include "support/diskfaults.h"
#include "test_services_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Drives the datacare backup and restore calls against the live database of the ServicesTest
// fixture, with a temporary folder as the target. Results are judged from three sides: the message
// text in the FileOutcome, the files left in the folder, and what the live database still answers.
// The restore tests rely on a marker goods row: added after a backup, it must vanish when that
// backup is restored; added before a refused restore, it must still be there.
class BackupTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The trailing slash lets tests append a file name directly, while out.path() gives the
        // same folder without one.
        folder = out.path() + "/";
    }
    int markers() { return testing_support::countRows("jxc_goods", "g_sn = ?", {"99990001"}); }
    void addMarker() { testing_support::addGoods("99990001", "恢复标记"); }
    QTemporaryDir out;
    QString folder;
};

TEST_F(BackupTest, ManualBackupIsACheckedCopyNamedByTitleAndTime) {
    // The backup's name carries the time, so the clock is pinned to make the whole path
    // predictable.
    os::Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(14, 30, 5)));
    AccountSetTitle = "Stockara";
    // Starts at -1, outside the progress range, so a final 100 proves the callback really ran.
    int last = -1;
    // The folder as typed, with Windows separators and no trailing one.
    const datacare::FileOutcome o = datacare::BackupDatabaseTo(QString(out.path()).replace('/', '\\'), AccountSetTitle,
                                                           [&](int p) { last = p; });
    ASSERT_TRUE(o.ok()) << o.text().toStdString();
    // The path comes back with forward slashes and a separator added before the name. The title is
    // joined straight to a two-digit year: 14:30:05 on 2025-03-05 gives 25_03_05_14_30_05.
    EXPECT_EQ(o.file, folder + "Stockara25_03_05_14_30_05.DAT");
    EXPECT_EQ(last, 100);
    EXPECT_EQ(testing_support::systemDatabaseProblem(o.file), "");
}

TEST_F(BackupTest, BadFoldersGiveAClearMessageAndNoFile) {
    datacare::FileOutcome o = datacare::BackupDatabaseTo(folder + "missing", "T");
    EXPECT_FALSE(o.ok());
    EXPECT_EQ(o.text(), "备份失败，文件夹不存在！");
    // The message shows the folder in native separators and with a closing slash, though it was
    // passed without one.
    EXPECT_EQ(datacare::CheckBackupFolder(folder + "missing"), "备份文件夹不存在：\r\n" + QDir::toNativeSeparators(folder + "missing/"));
    EXPECT_EQ(datacare::CheckBackupFolder("  "), "备份路径必须填写！");
    // An empty string is the answer for a usable folder.
    EXPECT_EQ(datacare::CheckBackupFolder(folder), "");

    testing_support::ReadOnlyFolder ro(folder + "ro");
    if (ro.ready()) {
        o = datacare::BackupDatabaseTo(ro.path(), "T");
        EXPECT_FALSE(o.ok());
        EXPECT_TRUE(o.text().startsWith("备份失败，无法写入文件夹")) << o.text().toStdString();
        EXPECT_TRUE(datacare::CheckBackupFolder(ro.path()).startsWith("备份文件夹不能写入"));
    }
    {
        testing_support::SmallDisk disk(folder + "small", 256 * 1024);
        if (disk.ready()) {
            o = datacare::BackupDatabaseTo(disk.path(), "T");
            EXPECT_FALSE(o.ok());
            // The exact disk-full text is required on tmpfs only; elsewhere the copy must still
            // fail and leave no partial file.
            if (disk.isTmpfs()) EXPECT_EQ(o.text(), "备份失败，磁盘空间不足！");
            EXPECT_TRUE(QDir(disk.path()).entryList(QDir::Files).isEmpty());
        }
    }
    EXPECT_EQ(scalar("select count(*) from jxc_admin"), "1");  // the live database goes on
}

// A target with room for the copy's pages but not for what checking it
// needs (its log index): the target is full; the live database is whole.
TEST_F(BackupTest, ATargetWithRoomForThePagesOnlyIsToldFull) {
    const qint64 bytes = scalar("select page_count * page_size from pragma_page_count, pragma_page_size").toLongLong();
    ASSERT_GT(bytes, 0);
    // Rounds the database size up to whole 4096-byte blocks, then adds 8 KiB. For 10000 bytes that
    // is 3 blocks, 12288, plus 8192, so 20480: the pages fit, with little to spare.
    testing_support::SmallDisk disk(folder + "tight", (bytes + 4095) / 4096 * 4096 + 8 * 1024);
    if (!disk.ready() || !disk.isTmpfs()) GTEST_SKIP() << "needs a small tmpfs disk";
    const datacare::FileOutcome o = datacare::BackupDatabaseTo(disk.path(), "T");
    EXPECT_FALSE(o.ok());
    EXPECT_EQ(o.text(), "备份失败，磁盘空间不足！");
    EXPECT_TRUE(QDir(disk.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
}

TEST_F(BackupTest, SettingsKeepAFolderOfAnyLength) {
    const QString deep = folder + QString(150, 'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    datacare::BackupSettings s;
    s.autoBackup = true;
    s.hours = 3;
    s.days = 10;
    // The blanks around the path must be gone when the settings are loaded again, while its
    // 150-character last part must come back uncut.
    s.folder = "  " + deep + "  ";
    s.onExit = true;
    datacare::SaveBackupSettings(s);
    datacare::SaveBackupSettings(s);  // replaces the row
    EXPECT_EQ(scalar("select count(*) from jxc_backup"), "1");
    const datacare::BackupSettings r = datacare::LoadBackupSettings();
    EXPECT_TRUE(r.present && r.autoBackup && r.onExit);
    EXPECT_EQ(r.hours, 3);
    EXPECT_EQ(r.days, 10);
    EXPECT_EQ(r.folder, deep);
    // Takes no arguments: the target comes from the row saved above, so a shortened folder would
    // show up here as well.
    const datacare::FileOutcome o = datacare::RunScheduledBackup();
    ASSERT_TRUE(o.ok()) << o.text().toStdString();
    EXPECT_TRUE(o.file.startsWith(deep + "/"));
}

TEST_F(BackupTest, OldBackupsGoByLastWriteBeforeTodaysMidnight) {
    // Today is 2025-03-05.
    auto file = [&](const QString& name, const QDateTime& written) {
        QFile f(folder + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        // Flushing first matters: bytes still buffered would be written on close and renew the
        // modification time set next.
        f.flush();
        EXPECT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
    };
    // With 7 days to keep, the limit is 2025-02-26 00:00. This file, written an hour before it,
    // goes; the next one, written ten hours after it, stays.
    file("eight.DAT", QDateTime(QDate(2025, 2, 25), QTime(23, 0)));
    file("seven.DAT", QDateTime(QDate(2025, 2, 26), QTime(10, 0)));
    // The lower-case extension counts as a backup too, whereas notes.txt, just as old, is left
    // alone.
    file("other.dat", QDateTime(QDate(2025, 1, 1), QTime(10, 0)));
    file("notes.txt", QDateTime(QDate(2025, 1, 1), QTime(10, 0)));
    // Zero days switches the removal off, even for the files from January. The return value is the
    // number of files deleted.
    EXPECT_EQ(datacare::DeleteOldBackups(folder, 0), 0);
    EXPECT_EQ(datacare::DeleteOldBackups(folder, 7), 2);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), QStringList({"notes.txt", "seven.DAT"}));
}

TEST_F(BackupTest, AFailedAutomaticBackupIsLoggedAndKeepsTheOldBackups) {
    QFile old(folder + "old.DAT");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    ASSERT_TRUE(old.setFileTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    old.close();
    datacare::BackupSettings s;
    s.days = 5;
    s.folder = folder + "gone";
    datacare::SaveBackupSettings(s);
    const datacare::FileOutcome o = datacare::RunScheduledBackup();
    EXPECT_FALSE(o.ok());
    EXPECT_TRUE(QFile::exists(folder + "old.DAT"));
    // The failure text is also written to the log, as its newest row, worded as an automatic
    // backup.
    EXPECT_EQ(scalar("select log_note from jxc_log order by id desc limit 1"), "自动备份失败，文件夹不存在！");
    // With the folder there, the backup is made and then the old one goes.
    s.folder = folder;
    datacare::SaveBackupSettings(s);
    EXPECT_TRUE(datacare::RunScheduledBackup().ok());
    EXPECT_FALSE(QFile::exists(folder + "old.DAT"));
    // No folder configured: nothing is done.
    s.folder.clear();
    datacare::SaveBackupSettings(s);
    const datacare::FileOutcome none = datacare::RunScheduledBackup();
    // With no folder set the outcome is still ok, so a caller must look at the file name to know
    // whether a backup was made.
    EXPECT_TRUE(none.ok());
    EXPECT_TRUE(none.file.isEmpty());
}

TEST_F(BackupTest, RestoreBringsBackTheBackupAndTheConnectionsWork) {
    const datacare::FileOutcome b = datacare::BackupDatabaseTo(folder, "T");
    ASSERT_TRUE(b.ok());
    // Added after the backup, so its absence later shows that the content really went back.
    addMarker();
    // The terminal has the file open meanwhile.
    db::SqlConnection terminal("restore_terminal");
    terminal.open(dataPath("jxc.mdb"));
    ASSERT_EQ(terminal.select("select count(*) from jxc_goods where g_sn='99990001'", {}).rows[0][0].toInt(), 1);
    int last = -1;
    const datacare::FileOutcome r = datacare::RestoreDatabase(b.file, [&](int p) { last = p; });
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    EXPECT_TRUE(r.text().isEmpty());
    EXPECT_EQ(last, 100);
    EXPECT_EQ(markers(), 0);
    // The terminal's connection was never reopened, yet it must see the restored rows and not go
    // on reading the old content.
    EXPECT_EQ(terminal.select("select count(*) from jxc_goods where g_sn='99990001'", {}).rows[0][0].toInt(), 0);
    addMarker();  // the reopened connection writes
    EXPECT_EQ(markers(), 1);
    EXPECT_EQ(testing_support::systemDatabaseProblem(dataPath("jxc.mdb")), "");
}

TEST_F(BackupTest, RestoreUpgradesAnOlderBackup) {
    const datacare::FileOutcome b = datacare::BackupDatabaseTo(folder, "T");
    ASSERT_TRUE(b.ok());
    {
        db::SqlConnection c("restore_old");
        c.open(b.file);
        // The schema version is kept as a date in this column. An early date plus a dropped table
        // makes the restore run a real upgrade, checked by both the new date and the table's
        // return.
        c.exec("update jxc_xtcs set cs_employdate='2021-01-01'", {});
        c.exec("drop table jxc_nj", {});
        // Leaving WAL mode folds the log into the main file, so the backup carries its edits as
        // one file.
        c.exec("PRAGMA journal_mode=DELETE", {});
    }
    ASSERT_TRUE(datacare::RestoreDatabase(b.file).ok());
    EXPECT_EQ(scalar("select cs_employdate from jxc_xtcs"), schema::CurrentSchemaVersion());
    EXPECT_TRUE(MainDb()->tableExists("jxc_nj"));
}

TEST_F(BackupTest, RestoreRefusesEveryBadFileAndLeavesTheDatabaseAsItWas) {
    addMarker();
    auto bytes = [&](const QString& name, const QByteArray& content) {
        return testing_support::writeBytes(folder + name, content);
    };
    // Makes a good copy of the live database, changes it with one statement and returns its path.
    // The connection closes on return, so its name can be used again by the next call.
    auto backupWith = [&](const QString& name, const char* sql) {
        const datacare::FileOutcome b = datacare::CopyDatabase(dataPath("jxc.mdb"), folder + name);
        EXPECT_TRUE(b.ok());
        db::SqlConnection c("restore_edit");
        c.open(b.file);
        c.exec(QString::fromUtf8(sql), {});
        c.exec("PRAGMA journal_mode=DELETE", {});
        return b.file;
    };
    const QString other = testing_support::makeForeignDatabase(folder + "other.db");
    // The statement changes nothing; the copy is sound until its middle is overwritten, which must
    // be reported as damage and not as a file of another kind.
    const QString damaged = backupWith("damaged.DAT", "select 1");
    ASSERT_TRUE(testing_support::damageMiddle(damaged, 32 * 1024, '\x22'));
    const struct {
        QString file;
        const char* message;
    } cases[] = {
        {folder + "missing.DAT", "恢复失败，所选文件不存在！"},
        {bytes("empty.DAT", {}), "恢复失败，所选文件不是有效的数据库文件！"},
        {bytes("photo.DAT", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(5000, '\x01')), "恢复失败，所选文件不是有效的数据库文件！"},
        {damaged, "恢复失败，所选文件已损坏！"},
        {other, "恢复失败，所选文件不是本系统的数据库！"},
        {backupWith("newer.DAT", "update jxc_xtcs set cs_employdate='2999-12-31'"),
         "恢复失败，所选文件由较新版本的软件建立，本版本不能使用！"},
        {dataPath("jxc.mdb"), "恢复失败，所选文件就是正在使用的数据库！"},
    };
    for (const auto& c : cases) {
        const datacare::FileOutcome r = datacare::RestoreDatabase(c.file);
        EXPECT_FALSE(r.ok()) << c.file.toStdString();
        EXPECT_EQ(r.text(), QString::fromUtf8(c.message)) << c.file.toStdString();
        // A refusal must leave the main connection open; the marker count below depends on it, so
        // the test stops here otherwise.
        ASSERT_TRUE(MainDb()->connected());
        EXPECT_EQ(markers(), 1) << c.file.toStdString();
    }
}

}  // namespace
