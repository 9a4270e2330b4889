// The dataset layer: statements with bound values, the cursor, editing
// through a query, transactions, the item model, and opening files;
// statements kept for reuse; the statement texts of paged lists.
#include "platform/db/backgroundread.h"
#include "platform/db/cursor.h"
#include "platform/db/db.h"
#include "platform/db/paging.h"
#include "platform/db/searchindex.h"
#include "platform/db/statements.h"
#include "platform/db/textsearch.h"
#include "support/diskfaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class DbLayer : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("t.db");
        conn.openOrCreate(path);
        conn.exec("create table jxc_t (id INTEGER PRIMARY KEY AUTOINCREMENT, t_sn TEXT COLLATE NOCASE, "
                  "t_name TEXT COLLATE NOCASE, t_sl NUMERIC, t_flag INTEGER DEFAULT 0)", {});
        for (int i = 1; i <= 3; ++i)
            conn.exec("insert into jxc_t (t_sn,t_name,t_sl) values (?,?,?)",
                      {QString::number(100000 + i), QStringLiteral("品名%1").arg(i), i * 1.5});
    }
    QTemporaryDir dir;
    QString path;
    db::SqlConnection conn{"test_conn"};
};

// A read beside a connection hands its rows back while that connection is
// open; one closed (or destroyed) before they came back gets nothing: it
// may be gone, or open on another file, by the time the event loop runs.
TEST_F(DbLayer, AReadBesideAConnectionClosedMeanwhileHandsNothingBack) {
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed meanwhile" : "open");
        db::SqlConnection reading("test_conn_beside");
        reading.open(path);
        db::BackgroundRead read;
        int handed = -1;
        read.start(&reading, "select * from jxc_t", {}, [&](const db::ResultSet& rows) { handed = rows.rows.size(); });
        ASSERT_TRUE(read.pending());
        if (closed) reading.close();
        read.finish();
        EXPECT_FALSE(read.pending());
        EXPECT_EQ(handed, closed ? -1 : 3);
    }
}

TEST_F(DbLayer, CursorWalksRowsAndReadsFieldsByNameInAnyCase) {
    db::Query q(&conn, "q");
    q.open("select * from jxc_t order by id");
    ASSERT_EQ(q.recordCount(), 3);
    QStringList seen;
    for (q.first(); !q.eof(); q.next()) seen << q.field("T_SN").asString();
    EXPECT_EQ(seen, QStringList({"100001", "100002", "100003"}));
    q.last();
    EXPECT_DOUBLE_EQ(q["t_sl"].asFloat(), 4.5);
    q.prior();
    EXPECT_EQ(q["t_name"].asString(), QStringLiteral("品名2"));
    EXPECT_THROW(q.field("nope"), db::Error);
}

TEST_F(DbLayer, EmptyResultIsEofAndBofAndNullsReadAsEmpty) {
    db::Query q(&conn, "q");
    q.open("select * from jxc_t where 1>2");
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recordCount(), 0);
    EXPECT_EQ(q["t_sn"].asString(), "");
    conn.exec("insert into jxc_t (t_sn) values (null)", {});
    q.open("select t_sn, t_sl from jxc_t where t_sn is null");
    EXPECT_TRUE(q["t_sn"].isNull());
    EXPECT_EQ(q["t_sn"].asString(), "");
    EXPECT_EQ(q["t_sl"].asFloat(), 0.0);
    EXPECT_EQ(q["t_sl"].asInteger(), 0);
}

TEST_F(DbLayer, ValuesAreBoundNeverSpliced) {
    db::Query q(&conn, "q");
    const QString hostile = "x' or '1'='1";
    q.open("select count(*) from jxc_t where t_name=?", {hostile});
    EXPECT_EQ(q.fieldAt(0).asInteger(), 0);
    conn.exec("insert into jxc_t (t_sn,t_name) values (?,?)", {"100009", hostile});
    q.open("select t_name from jxc_t where t_sn=?", {"100009"});
    EXPECT_EQ(q["t_name"].asString(), hostile);
}

TEST_F(DbLayer, LocateIgnoresCaseAndKeepsCursorWhenMissing) {
    db::Query q(&conn, "q");
    conn.exec("insert into jxc_t (t_sn,t_name) values ('A1','Aspirin')", {});
    q.open("select * from jxc_t order by id");
    EXPECT_TRUE(q.locate("t_name", "ASPIRIN"));
    EXPECT_EQ(q["t_sn"].asString(), "A1");
    int at = q.recNo();
    EXPECT_FALSE(q.locate("t_name", "nothing"));
    EXPECT_EQ(q.recNo(), at);
    EXPECT_TRUE(q.locate(QStringList{"t_sn", "t_sl"}, {"100002", 3.0}));
    EXPECT_EQ(q["t_name"].asString(), QStringLiteral("品名2"));
}

TEST_F(DbLayer, AppendEditPostAndRemoveWriteThroughToTheTable) {
    db::Query q(&conn, "q");
    q.setUpdateTable("jxc_t");
    q.open("select * from jxc_t where 1>2");
    q.append();
    q.setField("t_sn", "200001");
    q.setField("t_sl", 7);
    q.post();
    EXPECT_GT(q["id"].asInteger(), 0);
    EXPECT_EQ(q.recordCount(), 1);

    db::Query r(&conn, "r");
    r.setUpdateTable("jxc_t");
    r.open("select * from jxc_t where t_sn=?", {"200001"});
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_DOUBLE_EQ(r["t_sl"].asFloat(), 7.0);
    EXPECT_EQ(r["t_flag"].asInteger(), 0);  // default of a flag column

    r.edit();
    r.setField("t_name", "改名");
    EXPECT_EQ(r["t_name"].asString(), "改名");  // edit buffer is visible
    r.post();
    EXPECT_EQ(conn.select("select t_name from jxc_t where t_sn='200001'", {}).rows[0][0].toString(), "改名");

    r.edit();
    r.setField("t_name", "discarded");
    r.cancel();
    EXPECT_EQ(r["t_name"].asString(), "改名");

    r.remove();
    EXPECT_EQ(r.recordCount(), 0);
    EXPECT_TRUE(conn.select("select * from jxc_t where t_sn='200001'", {}).rows.isEmpty());
    EXPECT_THROW(r.setField("t_name", "x"), db::Error);  // not in edit mode
}

// A query writes only the table it was given, whatever its statement reads
// first: without one it refuses to post or delete and nothing changes.
TEST_F(DbLayer, EditsGoOnlyToTheTableSetForThem) {
    conn.exec("create table jxc_u (id INTEGER PRIMARY KEY AUTOINCREMENT, t_name TEXT)", {});
    conn.exec("insert into jxc_u (t_name) values ('other')", {});
    const QString sql = "select (select max(t_name) from jxc_u) as latest, t.* from jxc_t t order by t.id";
    auto names = [&](const char* table) {
        QStringList out;
        for (const auto& row : conn.select(QStringLiteral("select t_name from %1 order by id").arg(table), {}).rows)
            out << row[0].toString();
        return out;
    };
    const QStringList before = names("jxc_t");

    db::Query q(&conn, "q");
    q.open(sql);
    q.edit();
    q.setField("t_name", "changed");
    EXPECT_THROW(q.post(), db::Error);
    q.cancel();
    EXPECT_THROW(q.remove(), db::Error);
    q.append();
    q.setField("t_name", "new");
    EXPECT_THROW(q.post(), db::Error);
    q.cancel();
    EXPECT_EQ(names("jxc_t"), before);
    EXPECT_EQ(names("jxc_u"), QStringList{"other"});

    q.setUpdateTable("jxc_t");
    q.edit();
    q.setField("t_name", "changed");
    q.post();
    EXPECT_EQ(names("jxc_t").first(), "changed");
    EXPECT_EQ(names("jxc_u"), QStringList{"other"});
}

TEST_F(DbLayer, TransactionRollsBackUnlessCommittedAndNestsAsSavepoints) {
    auto count = [&] { return conn.select("select count(*) from jxc_t", {}).rows[0][0].toInt(); };
    {
        db::Transaction t(&conn);
        conn.exec("delete from jxc_t", {});
    }
    EXPECT_EQ(count(), 3);
    try {
        db::Transaction t(&conn);
        conn.exec("insert into jxc_t (t_sn) values ('x')", {});
        conn.exec("insert into no_such_table values (1)", {});
        t.commit();
    } catch (const db::Error&) {
    }
    EXPECT_EQ(count(), 3);
    {
        db::Transaction outer(&conn);
        conn.exec("insert into jxc_t (t_sn) values ('kept')", {});
        {
            db::Transaction inner(&conn);
            conn.exec("insert into jxc_t (t_sn) values ('dropped')", {});
        }  // inner rolled back alone
        outer.commit();
    }
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(conn.depth(), 0);
}

TEST_F(DbLayer, ModelFollowsTheQuery) {
    db::Query q(&conn, "q");
    db::QueryModel m(&q);
    EXPECT_EQ(m.rowCount(), 0);
    q.open("select t_sn, t_name from jxc_t order by id");
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.data(m.index(1, 0)).toString(), "100002");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "t_name");
    q.close();
    EXPECT_EQ(m.rowCount(), 0);
}

TEST(DbOpen, MissingOrForeignFilesAreRefusedWithTheFileName) {
    QTemporaryDir dir;
    db::SqlConnection c("open_test");
    const QString missing = dir.filePath("data/jxc.mdb");
    try {
        c.open(missing);
        FAIL() << "opened a missing file";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains("jxc.mdb"));
    }
    EXPECT_FALSE(QFile::exists(missing));  // never created by opening

    const QString junk = dir.filePath("jxc.mdb");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'Z'));
    f.close();
    try {
        c.open(junk);
        FAIL() << "opened a file that is no database";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().toLower().contains("jxc.mdb"));
        EXPECT_EQ(e.kind(), db::Error::NotADatabase);
    }
    EXPECT_FALSE(c.connected());
    EXPECT_EQ(QFileInfo(junk).size(), 4096) << "nothing written to a file that is no database";
    EXPECT_FALSE(QFile::exists(junk + "-wal"));
}

// A database in a folder on a network file system is refused whatever it
// holds; the folder's file-system type decides (read by statfs, faked here,
// and for FUSE the mount table's type, a file of the test's here).
TEST(DbOpen, AFolderOnANetworkFileSystemIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath("jxc.mdb");
    db::SqlConnection c("open_nfs");
    c.openOrCreate(path);
    c.exec("create table jxc_t (id integer primary key)", {});
    c.close();
    EXPECT_TRUE(db::networkFileSystemOf(dir.path()).isEmpty()) << "the test's own folder is local";
    // A FUSE mount is told by the mount table's type (or an older mount's
    // source): the database's folder mounted so, under a folder with a blank
    // (written "\040") mounted from the local disk.
    const QString table = dir.filePath("mountinfo");
    auto mountedAs = [&](const char* type, const char* source) {
        QFile f(table);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray folder = QFileInfo(dir.path()).canonicalFilePath().toUtf8();
        f.write("22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                "40 22 0:44 / " + folder + " rw,nosuid shared:30 - " + type + " " + source + " rw,user_id=0\n"
                "41 40 8:1 / " + folder + "/a\\040b rw shared:31 - ext4 /dev/sda1 rw\n");
    };
    db::setMountTableFile(table);
    struct Fs {
        qint64 type;
        const char* name;
        const char* mount = "";
        const char* source = "";
    };
    for (const Fs& fs : {Fs{0x6969, "NFS"}, Fs{0xFF534D42, "CIFS"}, Fs{0xFE534D42, "SMB2"}, Fs{0x517B, "SMB"},
                         Fs{0xEF53, ""}, Fs{0x01021994, ""},
                         Fs{0x65735546, "FUSE sshfs", "fuse.sshfs", "shop@server:/srv/data"},
                         Fs{0x65735546, "FUSE rclone", "fuse.rclone", "remote:"},
                         Fs{0x65735546, "FUSE s3fs", "fuse.s3fs", "s3fs"},
                         Fs{0x65735546, "FUSE sshfs", "fuse", "sshfs#shop@server:/srv"},
                         Fs{0x65735546, "", "fuseblk", "/dev/sdb1"},
                         Fs{0x65735546, "", "fuse.encfs", "encfs"},
                         Fs{0x65735546, "", "fuse.mergerfs", "disk1:disk2"}}) {
        SCOPED_TRACE(std::to_string(fs.type) + " " + fs.mount);
        mountedAs(fs.mount, fs.source);
        db::setFileSystemTypeReader([&](const QString&) { return fs.type; });
        EXPECT_EQ(db::networkFileSystemOf(dir.path()), QString::fromLatin1(fs.name));
        if (*fs.name) {
            try {
                c.open(path);
                FAIL() << "opened a database on a network file system";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.kind(), db::Error::NetworkFolder);
                EXPECT_FALSE(db::plainMessage(e).isEmpty());
            }
            EXPECT_FALSE(c.connected());
        } else {
            c.open(path);  // ext4, tmpfs and local FUSE mounts
            EXPECT_TRUE(c.connected());
            c.close();
        }
    }
    // A folder mounted below the FUSE mount is its own mount.
    mountedAs("fuse.sshfs", "shop@server:/srv");
    ASSERT_TRUE(QDir(dir.path()).mkdir("a b"));
    EXPECT_EQ(db::networkFileSystemOf(dir.filePath("a b")), QString());
    EXPECT_EQ(db::networkFileSystemOf(dir.path()), "FUSE sshfs");
    db::setFileSystemTypeReader(nullptr);
    db::setMountTableFile({});
    QFile::remove(table);
}

TEST(DbNumbers, TextToNumber) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"", false, 0}, {" 12.5 ", true, 12.5}, {"1,234.5", true, 1234.5}, {"-3", true, -3},
                 {"abc", false, 0}, {"1e3", true, 1000}};
    for (const auto& c : cases) {
        EXPECT_EQ(db::isNumber(c.text), c.ok) << c.text;
        if (c.ok) EXPECT_DOUBLE_EQ(db::toNumber(c.text), c.value) << c.text;
    }
    EXPECT_DOUBLE_EQ(db::toNumber(""), 0.0);
    EXPECT_THROW(db::toNumber("12a"), db::Error);
}

TEST_F(DbLayer, StatementsAreCompiledOnceAndAgainAfterASchemaChange) {
    const qint64 before = conn.compiledStatements();
    for (int i = 0; i < 50; ++i) {
        conn.select("select t_name from jxc_t where t_sn=?", {QString::number(100001 + i % 3)});
        conn.exec("update jxc_t set t_flag=? where id=?", {i, 1 + i % 3});
    }
    EXPECT_EQ(conn.compiledStatements() - before, 2);

    // The same text again while its statement is still stepping gets one of
    // its own.
    int inner = 0;
    conn.scan("select id from jxc_t order by id", {}, {0}, [&](const db::Row& r) {
        inner += conn.select("select id from jxc_t order by id", {}).rows.size();
        return r[0].toInt() < 2;
    });
    EXPECT_EQ(inner, 6);

    // A change of the schema drops what was kept: "select *" shows the new
    // column, and a table made again with other columns is read as it is now.
    EXPECT_GT(conn.keptStatements(), 0);
    EXPECT_EQ(conn.select("select * from jxc_t", {}).fields.size(), 5);
    conn.exec("alter table jxc_t add column t_note TEXT", {});
    EXPECT_EQ(conn.keptStatements(), 0);
    EXPECT_EQ(conn.select("select * from jxc_t", {}).fields.size(), 6);
    conn.exec("create table jxc_u (a TEXT)", {});
    conn.exec("insert into jxc_u values ('x')", {});
    EXPECT_EQ(conn.select("select * from jxc_u", {}).rows[0][0].toString(), "x");
    conn.exec("drop table jxc_u", {});
    conn.exec("create table jxc_u (a INTEGER, b TEXT)", {});
    conn.exec("insert into jxc_u values (7, 'y')", {});
    const db::ResultSet rs = conn.select("select * from jxc_u", {});
    EXPECT_EQ(rs.fields, QStringList({"a", "b"}));
    EXPECT_EQ(rs.rows[0][1].toString(), "y");

    // Closing with statements kept really closes the file.
    conn.close();
    EXPECT_FALSE(conn.connected());
    EXPECT_THROW(conn.select("select 1", {}), db::Error);
    conn.open(path);
    EXPECT_EQ(conn.select("select count(*) from jxc_u", {}).rows[0][0].toInt(), 1);
}

TEST_F(DbLayer, ValuesAreBoundAndReadAsTheFormsExpect) {
    struct Case {
        const char* what;
        QVariant bound;
        const char* storedAs;  // typeof() of the bound value
    } cases[] = {
        {"null text", QString(), "null"},
        {"empty text", QString(""), "text"},
        {"invalid date", QDate(), "null"},
        {"date", QDate(2025, 3, 5), "text"},
        {"date and time", QDateTime(QDate(2025, 3, 5), QTime(15, 0, 1)), "text"},
        {"yes/no", true, "integer"},
        {"whole number", 7, "integer"},
        {"large number", qlonglong(1) << 40, "integer"},
        {"real", 2.5, "real"},
        {"bytes", QByteArray("ab"), "blob"},
        {"no value", QVariant(), "null"},
    };
    for (const Case& c : cases) {
        const db::ResultSet rs = conn.select("select typeof(?), ?", {c.bound, c.bound});
        EXPECT_EQ(rs.rows[0][0].toString(), c.storedAs) << c.what;
    }
    EXPECT_EQ(conn.select("select ?", {QDate(2025, 3, 5)}).rows[0][0].toString(), "2025-03-05");
    EXPECT_EQ(conn.select("select ?", {QDateTime(QDate(2025, 3, 5), QTime(15, 0, 1))}).rows[0][0].toString(),
              "2025-03-05T15:00:01.000");

    // Read back: whole numbers as qlonglong, reals as double, null as a null text.
    const db::ResultSet rs = conn.select("select 3, 2.5, 'x', null, x'6162'", {});
    EXPECT_EQ(rs.rows[0][0].typeId(), QMetaType::LongLong);
    EXPECT_EQ(rs.rows[0][1].typeId(), QMetaType::Double);
    EXPECT_EQ(rs.rows[0][2].typeId(), QMetaType::QString);
    EXPECT_EQ(rs.rows[0][3].typeId(), QMetaType::QString);
    EXPECT_TRUE(rs.rows[0][3].isNull());
    EXPECT_EQ(rs.rows[0][4].toByteArray(), QByteArray("ab"));

    EXPECT_THROW(conn.select("select ?, ?", {1}), db::Error) << "values must match the marks";
    EXPECT_THROW(conn.exec("delete from jxc_t; delete from jxc_t", {}), db::Error) << "one statement at a time";
    EXPECT_EQ(conn.select("select count(*) from jxc_t", {}).rows[0][0].toInt(), 3);
    EXPECT_EQ(conn.exec("insert into jxc_t (t_sn) values ('x');  ", {}), 1) << "a closing semicolon is fine";
    EXPECT_EQ(conn.lastInsertId().toInt(), 4);
}

// Rows stepped in place: numbers keep the engine's kind (numeric text read
// as the number it spells), text its bytes; a cursor runs again with new
// values once its rows end; a read scope's writes are undone when it is left
// without release, kept with it, and it holds one snapshot of the file
// while another connection writes.
TEST_F(DbLayer, CursorReadsInPlaceAndReadScopeHoldsOneSnapshot) {
    db::Cursor c(conn, "select t_sn, t_sl, ? from jxc_t where id<=? order by id", {QStringLiteral("12"), 2});
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.text(0), "100001");
    EXPECT_EQ(c.number(1).kind, db::Number::Real);
    EXPECT_DOUBLE_EQ(c.number(1).real, 1.5);
    EXPECT_EQ(c.number(2).kind, db::Number::Integer) << "numeric text";
    EXPECT_EQ(c.number(2).integer, 12);
    ASSERT_TRUE(c.next());
    EXPECT_DOUBLE_EQ(c.number(1).toDouble(), 3.0);
    EXPECT_FALSE(c.next());
    c.bindText(1, "x");
    c.bindNumber(2, db::Number::ofInteger(1));
    ASSERT_TRUE(c.next()) << "runs again with the new values";
    EXPECT_EQ(c.number(2).kind, db::Number::Real) << "other text reads as 0";
    EXPECT_EQ(c.number(2).real, 0.0);
    EXPECT_FALSE(c.next());

    auto count = [&] { return conn.select("select count(*) from jxc_t", {}).rows[0][0].toInt(); };
    try {
        db::ReadScope scope(conn);
        db::Cursor add(conn, "insert into jxc_t (t_sn) values (?)");
        add.bindText(1, "dropped");
        add.run();
        throw db::Error(QStringLiteral("left"));
    } catch (const db::Error&) {
    }
    EXPECT_EQ(count(), 3);
    conn.exec("create temp table t_scratch (x)", {});
    db::SqlConnection other("test_other");
    other.open(path);
    {
        db::ReadScope scope(conn);
        EXPECT_EQ(count(), 3);
        other.exec("insert into jxc_t (t_sn) values ('other')", {});
        EXPECT_EQ(count(), 3) << "the snapshot the scope began with";
        db::Cursor(conn, "insert into temp.t_scratch values (?)", {1}).run();
        scope.release();
    }
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(conn.select("select count(*) from temp.t_scratch", {}).rows[0][0].toInt(), 1);
    EXPECT_EQ(conn.depth(), 0);
}

// A writer that goes first (a till) finds another program's writer already
// waiting for the write lock, holding the turnstile: that writer lets it
// have the turnstile, and it writes before it once the lock is free.
TEST_F(DbLayer, AWriterThatGoesFirstIsLetInBeforeOneAlreadyWaiting) {
    db::SqlConnection waiting("test_waiting"), first("test_first");
    waiting.open(path);
    first.open(path);
    first.setWritesFirst(true);
    // Each asks for the lock only while it holds the turnstile.
    std::atomic<int> waitingAsks{0}, firstAsks{0};
    const auto counting = [](std::atomic<int>& asks) {
        return [&asks](const QString& sql, const QVariantList&) {
            if (sql.startsWith(QLatin1String("BEGIN"))) ++asks;
        };
    };
    waiting.setStatementObserver(counting(waitingAsks));
    first.setStatementObserver(counting(firstAsks));
    const auto write = [](db::SqlConnection& c, const char* tag) {
        db::Transaction t(&c);
        c.exec("insert into jxc_t (t_sn) values (?)", {QString::fromLatin1(tag)});
        t.commit();
    };
    const auto within5s = [](const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 5000) QThread::msleep(1);
        return done();
    };
    db::Transaction holding(&conn);
    conn.exec("insert into jxc_t (t_sn) values ('held')", {});
    auto w = std::async(std::launch::async, [&] { write(waiting, "waiting"); });
    ASSERT_TRUE(within5s([&] { return waitingAsks > 0; }));
    auto f = std::async(std::launch::async, [&] { write(first, "first"); });
    EXPECT_TRUE(within5s([&] { return firstAsks > 0; })) << "the waiting writer kept the turnstile";
    holding.commit();
    w.get();
    f.get();
    EXPECT_EQ(conn.select("select group_concat(t_sn, ' ') from (select t_sn from jxc_t where id > 3 order by id)", {})
                  .rows[0][0]
                  .toString(),
              "held first waiting");
}

// Values kept in code are read by key in a statement: in the order they
// were added, out of it and again, a key none was kept for (and a key that
// is no integer) reading null; one set at a time a connection, none once it
// is gone, and none on another connection.
TEST_F(DbLayer, KeptValuesAreReadByKeyInOneStatement) {
    db::SqlConnection other("test_other");
    other.open(path);
    auto read = [](db::SqlConnection& c, const QString& keys) {
        QStringList out;
        for (const db::Row& r : c.select("select kept_value(value) from json_each(?)", {keys}).rows)
            out << (r[0].isNull() ? QStringLiteral("-") : r[0].toString());
        return out.join(QLatin1Char(' '));
    };
    {
        db::KeptValues kept(conn);
        for (int id = 1; id <= 3; ++id) kept.add(id, id / 4.0);
        EXPECT_THROW(db::KeptValues{conn}, db::Error);
        const struct {
            const char* keys;
            const char* values;
        } cases[] = {{"[1,2,3]", "0.25 0.5 0.75"}, {"[3,3,1,2]", "0.75 0.75 0.25 0.5"}, {"[2,9,\"2\",1]", "0.5 - - 0.25"}};
        for (const auto& c : cases) EXPECT_EQ(read(conn, QString::fromLatin1(c.keys)), QString::fromLatin1(c.values)) << c.keys;
        EXPECT_EQ(read(other, "[1]"), "-");
        conn.exec("update jxc_t set t_sl=kept_value(id) where t_sl<>kept_value(id)", {});
        EXPECT_EQ(conn.select("select group_concat(t_sl, ' ') from (select t_sl from jxc_t order by id)", {}).rows[0][0].toString(),
                  "0.25 0.5 0.75");
    }
    EXPECT_EQ(read(conn, "[1]"), "-");
    db::KeptValues again(conn);
    EXPECT_TRUE(again.isEmpty());
}

// A shared read scope's helpers read the connection's own snapshot on
// other threads while another connection commits; without helpers to give
// (the connection in a transaction, the file's write lock held by another
// connection) it reads on the connection alone.
TEST_F(DbLayer, SharedReadScopeHelpersReadTheConnectionsSnapshot) {
    auto count = [](db::SqlConnection& c) { return c.select("select count(*) from jxc_t", {}).rows[0][0].toInt(); };
    db::SqlConnection other("test_other");
    other.open(path);
    {
        db::SharedReadScope scope(conn, 2);
        ASSERT_EQ(scope.helpers(), 2);
        other.exec("insert into jxc_t (t_sn) values ('other')", {});
        EXPECT_EQ(count(conn), 3);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(std::async(std::launch::async, count, std::ref(scope.helper(i))).get(), 3) << "helper " << i;
        scope.release();
    }
    EXPECT_EQ(count(conn), 4);
    {
        db::SharedReadScope again(conn, 1);
        ASSERT_EQ(again.helpers(), 1);
        EXPECT_EQ(count(again.helper(0)), 4) << "a helper reads the file as it is now";
    }

    conn.begin();
    conn.exec("insert into jxc_t (t_sn) values ('mine')", {});
    {
        db::SharedReadScope scope(conn, 2);
        EXPECT_EQ(scope.helpers(), 0) << "helpers could not see this connection's own writes";
        EXPECT_EQ(count(conn), 5);
        scope.release();
    }
    conn.rollback();

    other.begin();
    {
        db::SharedReadScope scope(conn, 1);
        EXPECT_EQ(scope.helpers(), 0) << "another connection is writing";
        EXPECT_EQ(count(conn), 4);
    }
    other.rollback();
    EXPECT_EQ(conn.depth(), 0);
    EXPECT_FALSE(conn.inTransaction());
}

// Figures over a statement's parts side by side agree with the figures
// over the whole: counts, totals and averages, with nulls, an empty part and
// a list's conditions; a list's footer reads them so, and a minimum (which
// only the whole compares as its column does) from the whole.
TEST_F(DbLayer, FiguresInPartsAgreeWithTheWholeStatement) {
    conn.exec("insert into jxc_t (t_sn, t_sl) values ('A', null), ('b', -2.25), ('C', 7)", {});
    const QVector<QPair<QString, db::Aggregate>> figures{
        {QString(), db::Aggregate::Count}, {"t_sl", db::Aggregate::Sum}, {"t_sl", db::Aggregate::Average}};
    const QString whole = "select t_sn, t_sl from jxc_t where id>?";
    const QVector<db::StatementPart> parts{{whole + " and id%2=0", {0}}, {whole + " and id%2=1", {0}},
                                           {whole + " and id<0 order by id", {0}}};
    struct Case {
        const char* what;
        QString where;
        QVariantList params;
    } cases[] = {{"every row", {}, {}},
                 {"a condition", " where t_sl < ?", {5}},
                 {"no row", " where t_sn = ?", {"none"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const db::Row single =
            conn.select("select count(*), total(t_sl), avg(t_sl) from (" + whole + ")" + c.where,
                        QVariantList{0} + c.params)
                .rows[0];
        const db::Row parted = db::AggregateInParts(conn, parts, c.where, c.params, figures);
        ASSERT_EQ(parted.size(), single.size());
        EXPECT_EQ(parted[0].toInt(), single[0].toInt());
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(parted[k].isNull(), single[k].isNull()) << k;
            EXPECT_DOUBLE_EQ(parted[k].toDouble(), single[k].toDouble()) << k;
        }
    }
    EXPECT_THROW(db::AggregateInParts(conn, parts, {}, {}, {{"t_sn", db::Aggregate::Max}}), db::Error);

    db::Query q(&conn, "q");
    q.setCountAfter(true);
    q.setSql("select id, t_sn, t_name, t_sl from jxc_t where id>?", {0});
    q.setCountStatement(whole, {0}, parts);
    q.setConditions({{"t_sl", ">", 0}});
    q.open();
    const QVector<QVariant> footer = q.aggregate({{QString(), db::Aggregate::Count}, {"t_sl", db::Aggregate::Sum}});
    EXPECT_EQ(footer[0].toInt(), 4);
    EXPECT_DOUBLE_EQ(footer[1].toDouble(), 1.5 + 3 + 4.5 + 7);
    EXPECT_EQ(q.aggregate({{"t_sn", db::Aggregate::Max}})[0].toString(), "C") << "as the column compares";
}

TEST(DbPaging, TheTrailingOrderOfAStatementIsFoundAtTheTopLevelOnly) {
    struct Case {
        const char* sql;
        const char* unordered;
    } cases[] = {
        {"select * from t order by id desc", "select * from t"},
        {"select * from t ORDER\n  BY a, b desc;  ", "select * from t"},
        {"select * from t", "select * from t"},
        {"select * from t order by id limit 5", "select * from t order by id limit 5"},
        {"select * from (select * from t order by id) x", "select * from (select * from t order by id) x"},
        {"select * from t where a in (select b from u order by b) order by a",
         "select * from t where a in (select b from u order by b)"},
        {"select 'order by x' from t", "select 'order by x' from t"},
        {"select \"order\" from t order by \"order\"", "select \"order\" from t"},
        {"select * from t -- order by x\n", "select * from t -- order by x"},
        {"select * from t /* order by */ where a=1", "select * from t /* order by */ where a=1"},
        {"select row_number() over (order by a) from t", "select row_number() over (order by a) from t"},
        {"select * from t where a='it''s' order by a", "select * from t where a='it''s'"},
        {"select * from reorder by_x", "select * from reorder by_x"},
    };
    for (const Case& c : cases) EXPECT_EQ(db::withoutTrailingOrder(c.sql), QString(c.unordered)) << c.sql;
    EXPECT_TRUE(db::isSelectStatement(" -- list\n  SELECT 1"));
    EXPECT_TRUE(db::isSelectStatement("with x as (select 1) select * from x"));
    EXPECT_FALSE(db::isSelectStatement("pragma table_info(t)"));
    EXPECT_FALSE(db::isSelectStatement("selection"));
}

TEST_F(DbLayer, StatementsThatCannotBeWrappedAreReadWhole) {
    db::Query q(&conn, "q");
    q.setPaged(true, 0, 1);
    q.open("pragma table_info(jxc_t)");
    EXPECT_FALSE(q.paged());
    EXPECT_EQ(q.recordCount(), 5);
    EXPECT_THROW(q.setOrderBy("name"), db::Error);
    q.setPaged(true, 0, 2);
    q.open("select * from jxc_t order by id");
    EXPECT_TRUE(q.paged());
    EXPECT_EQ(q.recordCount(), 3);
    q.setPaged(false);
    EXPECT_FALSE(q.paged());
    EXPECT_EQ(q.result().rows.size(), 3);
}

// A list's search matches the text anywhere in any of its columns, ASCII
// letters in either case, its own % _ and \ as themselves, empty values
// never.
TEST_F(DbLayer, SearchMatchesTextAsTyped) {
    conn.exec("insert into jxc_t (t_sn, t_name) values ('200001', 'Amoxicillin 50%'), ('200002', 'vit_C'), "
              "('200003', 'a\\b'), ('200004', null)", {});
    db::Query q(&conn, "q");
    q.setPaged(true, 0, 2);
    q.open("select * from jxc_t order by id");
    const struct {
        const char* text;
        int rows;
    } cases[] = {{"AMOX", 1}, {"amox", 1}, {"%", 1}, {"50%", 1}, {"_", 1}, {"t_c", 1}, {"\\", 1},
                 {"品名", 3}, {"2000", 4}, {"x%y", 0}};
    for (const auto& c : cases) {
        q.setSearch({QStringLiteral("t_sn"), QStringLiteral("t_name")}, QString::fromUtf8(c.text));
        EXPECT_EQ(q.recordCount(), c.rows) << c.text;
    }
}

// The search call of every connection finds exactly the rows that LIKE
// '%text%' (with its wildcards escaped) finds on each column: numbers read as
// the engine writes them, nulls never, ASCII letters folded, other letters
// and wildcards as themselves.
TEST_F(DbLayer, SearchCallFindsTheRowsLikeFinds) {
    conn.exec("insert into jxc_t (t_sn, t_name, t_sl) values ('200001', 'Amoxicillin 50%', 2.25), "
              "('200002', 'vit_C', 3), ('200003', 'a\\b', -0.5), (null, null, null), ('Éclair', 'éCLAIR', 1e20), "
              "('Straße', 'STRASSE', 7.0), ('阿莫西林胶囊', '板蓝根颗粒', 12)", {});
    const char* const needles[] = {"AMOX", "amox", "%", "50%", "_", "t_c", "\\", "品名", "2000", "x%y", "2.25",
                                   ".0", "3", "-0.", "e+", "É", "é", "clair", "ß", "SS", "阿莫", "颗粒", "林胶囊", "1.0"};
    auto ids = [&](const QString& sql, const QVariantList& p) {
        QList<qint64> out;
        for (const db::Row& r : conn.select(sql, p).rows) out << r[0].toLongLong();
        return out;
    };
    for (const char* n : needles) {
        const QString text = QString::fromUtf8(n);
        QString like = text;
        like.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
        like = "%" + like + "%";
        const QList<qint64> byLike =
            ids("select id from jxc_t where t_sn like ?1 escape '\\' or t_name like ?1 escape '\\' or "
                "t_sl like ?1 escape '\\' order by id",
                {like});
        QVariantList p;
        const QString hit = db::textHitSql({"t_sn", "t_name", "t_sl"}, text, p);
        EXPECT_EQ(ids("select id from jxc_t where " + hit + " order by id", p), byLike) << n;
    }
    QVariantList p;
    EXPECT_EQ(db::textHitSql({"t_sn"}, QString(), p), "1") << "an empty text keeps every row";
    EXPECT_TRUE(p.isEmpty());
}

}  // namespace

// Every connection wipes deleted and overwritten values from the file,
// whatever the library's build default.
TEST_F(DbLayer, ConnectionsWipeDeletedValues) {
    db::SqlConnection other("secure_delete_test");
    other.open(path);
    for (db::SqlConnection* c : {&conn, &other})
        EXPECT_EQ(c->select("PRAGMA secure_delete", {}).rows.value(0).value(0).toInt(), 1) << c->name().toStdString();
}

// A write transaction that cannot get the lock because another program holds
// it is tried a few times within the busy timeout, then refused in words;
// nothing is open afterwards and the next try works once the lock is free.
TEST_F(DbLayer, BusyWriteStartIsRetriedThenRefusedInWords) {
    db::SqlConnection other("busy_test");
    other.open(path);
    other.setBusyTimeout(800);
    db::Transaction holder(&conn);
    conn.exec("update jxc_t set t_sl=99 where t_sn='100001'", {});

    QElapsedTimer timer;
    timer.start();
    try {
        db::Transaction t(&other);
        other.exec("update jxc_t set t_sl=1", {});
        t.commit();
        ADD_FAILURE() << "began while another connection held the write lock";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::Error::Busy);
        EXPECT_EQ(e.message(), db::busyMessage());
        EXPECT_TRUE(e.message().contains("没有做任何修改")) << e.message().toStdString();
    }
    EXPECT_GE(timer.elapsed(), 500);   // it waited, in attempts,
    EXPECT_LT(timer.elapsed(), 3000);  // within about the busy timeout
    EXPECT_EQ(other.depth(), 0);
    EXPECT_EQ(other.select("PRAGMA busy_timeout", {}).rows.value(0).value(0).toInt(), 800);

    holder.commit();
    db::Transaction t(&other);
    EXPECT_EQ(other.exec("update jxc_t set t_sl=2 where t_sn='100002'", {}), 1);
    t.commit();
    EXPECT_EQ(other.select("select t_sl from jxc_t where t_sn='100001'", {}).rows[0][0].toInt(), 99);
}

// Writes whose rows the update hook does not all name by rowid (a REPLACE's
// deletions, a row given another rowid) are told apart from those it does.
TEST(StatementTextTest, WritesTheUpdateHookCannotPlaceAreRecognised) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &h), SQLITE_OK);
    sqlite3_exec(h, "create table t(id integer primary key, a, b); create table u(id integer primary key, b)", nullptr,
                 nullptr, nullptr);
    const struct {
        const char* sql;
        bool unreported;
    } cases[] = {
        {"update t set a = 1 where id = 2", false},
        {"UPDATE t SET a = ?, b = ? WHERE ID = ?", false},
        {"update t set a = (select b from u where u.b = t.b)", false},
        {"insert into t(id, a) values(5, 1)", false},
        {"insert into t(id, a) values(5, 1) on conflict(id) do update set a = excluded.a", false},
        {"delete from t where id = 3", false},
        {"select replace(a, 'x', 'y') from t", false},
        {"update t set id = 9 where id = 2", true},
        {"update t set a = 1, \"ID\" = 9 where b = 2", true},
        {"update t set rowid = rowid + 100", true},
        {"insert or replace into t(id, a) values(1, 2)", true},
        {"REPLACE INTO t(id, a) values(1, 2)", true},
        {"update or replace t set a = 1", true},
        // Only the assignments count: not the names a FROM or a subquery uses.
        {"update t set a = w.b from (select id, b from u where id = 1) w where t.id = w.id", false},
        {"update t set id = w.id from (select id from u) w where t.a = w.id", true},
        {"with v(x) as (select 1) insert into t(id, a) select x, 1 from v", false},
        {"with v(x) as (select 1) delete from t where id in (select x from v)", false},
        {"with v(x) as (select 1) update t set id = 5 where a in (select x from v)", true},
    };
    for (const auto& c : cases) {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(h, c.sql, -1, &st, nullptr), SQLITE_OK) << c.sql;
        EXPECT_EQ(db::ChangesRowsUnreported(st, QString::fromUtf8(c.sql)), c.unreported) << c.sql;
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
}

// A full disk is told as a full disk, in words: a statement that cannot
// write, and a sound database that cannot be opened because its log index
// finds no room; once there is room again the file is used as before.
TEST(DbOpen, AFullDiskIsToldAsAFullDiskInWords) {
    QTemporaryDir dir;
    testing_support::SmallDisk disk(dir.filePath("small"), 1024 * 1024);
    if (!disk.ready() || !disk.isTmpfs()) GTEST_SKIP() << "needs a small tmpfs disk";
    const QString path = disk.path() + "/jxc.mdb";
    {
        db::SqlConnection make("full_make");
        make.openOrCreate(path);
        make.exec("create table jxc_t (id integer primary key, t_text text)", {});
        make.exec("insert into jxc_t (t_text) values ('kept')", {});
    }
    const QString filler = disk.path() + "/filler";
    auto fill = [&] {
        QFile f(filler);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
        for (int size : {64 * 1024, 4096, 512})
            while (f.write(QByteArray(size, 'f')) == size) {
            }
    };
    {
        db::SqlConnection c("full_write");
        c.open(path);
        fill();
        try {
            db::Transaction t(&c);
            for (int i = 0; i < 200; ++i) c.exec("insert into jxc_t (t_text) values (?)", {QString(4000, 'x')});
            t.commit();
            FAIL() << "wrote 800 kB onto a full disk";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), db::Error::DiskFull) << e.detail().toStdString();
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("磁盘空间不足"))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains('[')) << "no statement shown";
            EXPECT_FALSE(e.detail().isEmpty());
        }
        EXPECT_EQ(c.select("select count(*) from jxc_t", {}).rows[0][0].toInt(), 1) << "nothing half-written";
    }
    // Closed, the log and its index are gone; opening needs room for them.
    QFile::remove(filler);
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    fill();
    db::SqlConnection c("full_open");
    try {
        c.open(path);
        FAIL() << "opened with no room for the log index";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::Error::DiskFull) << e.message().toStdString();
    }
    QFile::remove(filler);
    c.open(path);
    EXPECT_EQ(c.select("select t_text from jxc_t", {}).rows[0][0].toString(), QStringLiteral("kept"));
}

// Searched columns held in memory read in stretches of their order on
// several connections hold what one read holds: every row in its place with
// its key, found by the same texts; values as the engine's text (a real
// "2.5", a whole real "3.0", an integer, letters folded, a NUL inside a
// text a space), nulls nothing, rows of equal codes in id order.
TEST(SearchIndexParts, ReadSideBySideHoldsWhatOneReadHolds) {
    QTemporaryDir dir;
    const QString path = dir.filePath("parts.db");
    db::SqlConnection conn("parts_test");
    conn.openOrCreate(path);
    conn.exec("create table jxc_g (id INTEGER PRIMARY KEY AUTOINCREMENT, g_sn TEXT COLLATE NOCASE, "
              "g_name TEXT COLLATE NOCASE, g_sl NUMERIC)", {});
    conn.exec("with recursive n(x) as (select 1 union all select x+1 from n where x<1003) "
              "insert into jxc_g (g_sn, g_name, g_sl) select case when x % 97 = 0 then null else printf('G%04d', x % 400) end, "
              "case x % 5 when 0 then 'Aspirin ' || x when 1 then '药品' || x when 2 then null "
              "when 3 then 'a' || char(0) || 'b' || x else 'MIXED case ' || x end, "
              "case x % 3 when 0 then x * 0.5 when 1 then x else null end from n", {});
    const QString sql = QStringLiteral("select id, g_sn, g_name, g_sl from jxc_g order by g_sn, id");
    const QByteArray stamp = conn.dataStamp({QStringLiteral("jxc_g")});
    auto held = [&](int parts) {
        auto index = std::make_shared<db::SearchIndex>(&conn, sql, QVariantList{}, "parts", stamp,
                                                       QStringList{QStringLiteral("jxc_g")}, QHash<QString, QString>{},
                                                       db::SearchIndex::RowsLater);
        if (parts == 1) index->readRows(&conn);
        else index->readRowsInParts(conn, parts, 100);
        index->rowsRead(&conn);
        return index;
    };
    const auto one = held(1);
    ASSERT_EQ(one->rows(), 1003);
    for (int parts : {2, 3, 4}) {
        SCOPED_TRACE(parts);
        const auto split = held(parts);
        ASSERT_EQ(split->rows(), one->rows());
        for (int r = 0; r < one->rows(); ++r) ASSERT_EQ(split->key(r), one->key(r)) << r;
        for (const char* text : {"aspirin 1", "药品10", "g01", "2.5", "3.0", "a b", "mixed CASE 9", "nothing"})
            EXPECT_EQ(split->match(QString::fromUtf8(text)), one->match(QString::fromUtf8(text))) << text;
    }
    EXPECT_FALSE(one->match(QStringLiteral("2.5")).isEmpty());
    EXPECT_FALSE(one->match(QStringLiteral("a b")).isEmpty());
    EXPECT_FALSE(one->match(QStringLiteral("mixed case 9")).isEmpty());
}

