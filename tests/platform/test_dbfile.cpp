// Whole database files: consistent copies while another connection writes,
// copies that fail (missing or read-only folder, full disk, damaged source)
// leaving nothing behind, bad files recognised, and replacing a live file's
// content under another open connection.
#include "platform/db/dbfile.h"

#include "support/badfiles.h"
#include "support/diskfaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own folder with a fresh live.db, where tables `a` and `b` hold the same 2000
// rows. `writer` stays open on that file unless a test closes it, so the copies and replacements
// run against a database in use.
class DbFile : public ::testing::Test {
protected:
    void SetUp() override {
        source = dir.filePath("live.db");
        writer.openOrCreate(source);
        writer.exec("create table a (id INTEGER PRIMARY KEY, pad BLOB)", {});
        writer.exec("create table b (id INTEGER PRIMARY KEY, pad BLOB)", {});
        // About 16 MB, so that a copy takes many steps.
        writer.exec("with recursive n(i) as (select 1 union all select i+1 from n where i < 2000) "
                    "insert into a (pad) select randomblob(4000) from n",
                    {});
        // Filled from `a`, so the two tables start with equal ids and counts, and a later
        // difference between them points to a torn copy.
        writer.exec("insert into b (id, pad) select id, pad from a", {});
    }
    // The table name is pasted into the SQL because a bound parameter cannot stand for an
    // identifier, so pass only fixed names here.
    static qint64 count(const db::DatabaseFile& f, const char* table) {
        return f.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toLongLong();
    }
    // Declared before `writer` on purpose: members are destroyed in reverse order, so the
    // connection closes before the folder is deleted.
    QTemporaryDir dir;
    QString source;
    db::SqlConnection writer{"dbfile_writer"};
};

// Runs `f` and hands back the fault it threw. Only FileError is caught; another exception type
// passes through and fails the test. When nothing is thrown, the failure is recorded first and
// Refused merely fills the return value, so even a test that expects Refused cannot pass by
// accident.
db::FileFault faultOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const db::FileError& e) {
        return e.fault();
    }
    ADD_FAILURE() << "no FileError thrown";
    return db::FileFault::Refused;
}

TEST_F(DbFile, CopyIsTheStateOfOneMomentWhileAnotherConnectionWrites) {
    const QString target = dir.filePath("copy.DAT");
    int steps = 0;
    db::copyDatabaseFile(source, target, [&](int) {
        // Between the steps of the copy the other connection commits a pair
        // of rows; it is not held up and the copy does not see it.
        db::Transaction t(&writer);
        // One row goes into each table per transaction, so a copy that mixed two moments would
        // show more than 2000 rows in at least one of them.
        writer.exec("insert into a (pad) values (x'00')", {});
        writer.exec("insert into b (pad) values (x'00')", {});
        t.commit();
        ++steps;
    });
    // Without several calls of the callback nothing would have been written during the copy, and
    // the counts of 2000 below would prove little.
    ASSERT_GT(steps, 3);
    db::DatabaseFile copy(target, db::DatabaseFile::Mode::ReadOnly);
    EXPECT_EQ(copy.integrityCheck(), "ok");
    EXPECT_EQ(count(copy, "a"), 2000);
    EXPECT_EQ(count(copy, "b"), 2000);
    EXPECT_EQ(copy.tableNames(), QStringList({"a", "b"}));
    // A stand-alone file: rollback journal, no partial file beside it.
    EXPECT_EQ(copy.scalar("PRAGMA journal_mode").toString(), "delete");
    EXPECT_FALSE(QFile::exists(target + ".part"));
    // Every commit made during the copy reached the live file: with 5 steps it holds 2005 rows
    // while the copy still holds 2000.
    EXPECT_EQ(writer.select("select count(*) from a", {}).rows[0][0].toLongLong(), 2000 + steps);
}

TEST_F(DbFile, CopyReplacesAFileOfTheSameName) {
    const QString target = dir.filePath("copy.DAT");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    // Closing flushes the three bytes to disk, so the copy really meets an existing file that is
    // not a database.
    f.close();
    db::copyDatabaseFile(source, target);
    db::DatabaseFile copy(target, db::DatabaseFile::Mode::ReadOnly);
    EXPECT_EQ(count(copy, "a"), 2000);
}

TEST_F(DbFile, FailedCopiesLeaveNothingBehind) {
    // A folder that does not exist.
    const QString missing = dir.filePath("nowhere/copy.DAT");
    EXPECT_EQ(faultOf([&] { db::copyDatabaseFile(source, missing); }), db::FileFault::FolderMissing);
    // The copy must not create the missing folder either.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere")));

    // A source that is no database, or is not there.
    const QString text = testing_support::writeBytes(
        dir.filePath("notes.txt"), "just some text, long enough to have a header of sixteen bytes");
    EXPECT_EQ(faultOf([&] { db::copyDatabaseFile(text, dir.filePath("t.DAT")); }), db::FileFault::NotDatabase);
    // Missing speaks of the source, whereas FolderMissing above speaks of the target's folder.
    EXPECT_EQ(faultOf([&] { db::copyDatabaseFile(dir.filePath("gone.db"), dir.filePath("t.DAT")); }),
              db::FileFault::Missing);
    // Both failed copies aimed at t.DAT, so this pair of checks covers them together.
    EXPECT_FALSE(QFile::exists(dir.filePath("t.DAT")));
    EXPECT_FALSE(QFile::exists(dir.filePath("t.DAT.part")));
}

TEST_F(DbFile, ReadOnlyFolderIsRefused) {
    testing_support::ReadOnlyFolder ro(dir.filePath("ro"));
    // If the folder could still be written to, the copy would succeed and the test would fail for
    // a reason that has nothing to do with the code under test.
    if (!ro.ready()) GTEST_SKIP() << "cannot make a read-only folder here";
    EXPECT_EQ(faultOf([&] { db::copyDatabaseFile(source, ro.path() + "/copy.DAT"); }), db::FileFault::NotWritable);
    EXPECT_TRUE(QDir(ro.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(DbFile, FullDiskIsReportedAndThePartialCopyRemoved) {
    // 1 MiB of room against about 16 MB of data, so the copy has to run out of space partway.
    testing_support::SmallDisk disk(dir.filePath("small"), 1024 * 1024);
    if (!disk.ready()) GTEST_SKIP() << "cannot make a small disk here";
    const QString target = disk.path() + "/copy.DAT";
    const db::FileFault f = faultOf([&] { db::copyDatabaseFile(source, target); });
    // The exact fault is demanded only on tmpfs; on other kinds of small disk NotWritable is
    // accepted too.
    if (disk.isTmpfs())
        EXPECT_EQ(f, db::FileFault::DiskFull);
    else
        EXPECT_TRUE(f == db::FileFault::DiskFull || f == db::FileFault::NotWritable);
    EXPECT_TRUE(QDir(disk.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(DbFile, DamagedSourceGivesNoCopy) {
    // Closing the last connection moves SQLite's write-ahead log into the main file. Otherwise
    // good pages still in the log could hide the damaged ones.
    writer.close();
    // Overwrite pages in the middle of the file (table b's tree among them).
    ASSERT_TRUE(testing_support::damageMiddle(source, 64 * 1024, '\x5a'));
    const QString target = dir.filePath("copy.DAT");
    const db::FileFault fault = faultOf([&] { db::copyDatabaseFile(source, target); });
    // Either fault will do; the firm rule is that neither the target nor its .part file remains.
    EXPECT_TRUE(fault == db::FileFault::CopyFailed || fault == db::FileFault::Damaged) << int(fault);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(target + ".part"));
}

TEST_F(DbFile, BadFilesAreRecognised) {
    auto write = [&](const QString& name, const QByteArray& bytes) {
        return testing_support::writeBytes(dir.filePath(name), bytes);
    };
    // The length is given because the sixteenth byte is a zero, which a constructor that stops at
    // the terminator would drop.
    QByteArray header("SQLite format 3\0", 16);
    // The last case has a correct 16-byte header followed by 4080 bytes of junk, 4096 in all, so
    // looking at the header alone is not enough to recognise it.
    const struct {
        QString path;
        db::FileFault fault;
    } cases[] = {
        {dir.filePath("missing.db"), db::FileFault::Missing},
        {write("empty.db", {}), db::FileFault::NotDatabase},
        {write("text.db", QByteArray(4096, 'x')), db::FileFault::NotDatabase},
        {write("header_only.db", header + QByteArray(4080, '\xff')), db::FileFault::NotDatabase},
    };
    for (const auto& c : cases)
        EXPECT_EQ(faultOf([&] { db::DatabaseFile f(c.path, db::DatabaseFile::Mode::ReadOnly); }), c.fault)
            << c.path.toStdString();
}

TEST_F(DbFile, ReplacingTheContentIsSeenByAnotherOpenConnection) {
    const QString other = dir.filePath("other.db");
    {
        db::SqlConnection o("dbfile_other");
        o.openOrCreate(other);
        o.exec("create table a (id INTEGER PRIMARY KEY, pad BLOB)", {});
        o.exec("insert into a (pad) values (x'01')", {});
        // Leaves write-ahead logging, so the whole content sits in the one file that is then
        // opened read-only.
        o.exec("PRAGMA journal_mode=DELETE", {});
    }
    // `writer` stays open on the live file, as the other program would.
    int last = -1;
    db::DatabaseFile from(other, db::DatabaseFile::Mode::ReadOnly);
    db::replaceDatabaseContent(from, source, [&](int p) { last = p; });
    EXPECT_EQ(last, 100);
    // One row instead of 2000, and no table `b`: the old content is replaced as a whole, not
    // merged, and `writer` sees that without reopening.
    EXPECT_EQ(writer.select("select count(*) from a", {}).rows[0][0].toLongLong(), 1);
    EXPECT_FALSE(writer.tableExists("b"));
    db::DatabaseFile live(source, db::DatabaseFile::Mode::ReadOnly);
    EXPECT_EQ(live.integrityCheck(), "ok");
}

TEST_F(DbFile, AFailedReplaceLeavesTheLiveFileAsItWas) {
    // A file whose pages cannot go into the live file's write-ahead log.
    const QString other = dir.filePath("other.db");
    {
        db::SqlConnection o("dbfile_other");
        o.openOrCreate(other);
        o.exec("PRAGMA journal_mode=DELETE", {});
        // The order matters: SQLite applies a new page size to an existing file only at VACUUM,
        // and not while the file is in write-ahead log mode.
        o.exec("PRAGMA page_size=8192", {});
        o.exec("VACUUM", {});
        o.exec("create table a (id INTEGER PRIMARY KEY, pad BLOB)", {});
    }
    db::DatabaseFile from(other, db::DatabaseFile::Mode::ReadOnly);
    EXPECT_EQ(faultOf([&] { db::replaceDatabaseContent(from, source); }), db::FileFault::Refused);
    // The other file has no `b` and an empty `a`, so a replacement that got through even in part
    // would show up in these two counts.
    EXPECT_EQ(writer.select("select count(*) from b", {}).rows[0][0].toLongLong(), 2000);
    EXPECT_EQ(writer.select("select count(*) from a", {}).rows[0][0].toLongLong(), 2000);
}

}  // namespace
