// Checkpoints of the write-ahead log: folded when the program is idle, not
// inside the commit that filled the log; at once past the cap; never inside
// a transaction or a read of the connection; before the connection closes.
// What the file holds is read from the log's shared index beside it.
#include "platform/db/db.h"
#include "platform/db/walcheckpoint.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The log's size in frames and how many of them are folded into the file,
// as the index ("-shm") holds them for every connection.
struct WalIndexState {
    quint32 frames = 0;
    quint32 folded = 0;
};
WalIndexState walIndexOf(const QString& path) {
    QFile f(path + QStringLiteral("-shm"));
    WalIndexState s;
    if (!f.open(QIODevice::ReadOnly)) return s;
    const QByteArray head = f.read(136);
    if (head.size() < 136) return s;
    std::memcpy(&s.frames, head.constData() + 16, 4);   // mxFrame of the index header
    std::memcpy(&s.folded, head.constData() + 96, 4);   // nBackfill of the checkpoint info
    return s;
}

class WalCheckpoint : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("w.db"));
        conn.openOrCreate(path);
        conn.exec(QStringLiteral("create table jxc_w (id INTEGER PRIMARY KEY, w_text TEXT)"), {});
        // Folded whole, so each test starts from an empty log.
        conn.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), {});
        reader.open(path);
        wal = conn.walCheckpoints();
        ASSERT_NE(wal, nullptr);
        // Any commit wants an idle checkpoint; the cap is far away.
        wal->setPages(1, 1000000);
    }
    // Rows of 4,000 bytes each in one write transaction: a page or more a row.
    void write(int rows) {
        db::Transaction t(&conn);
        conn.exec(QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c where x < ?) "
                                 "insert into jxc_w (w_text) select randomblob(4000) from c"),
                  {rows});
        t.commit();
    }
    int count(db::SqlConnection& c) {
        return c.select(QStringLiteral("select count(*) from jxc_w"), {}).rows[0][0].toInt();
    }
    static void idle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    QTemporaryDir dir;
    QString path;
    db::SqlConnection conn{QStringLiteral("wal_writer")};
    db::SqlConnection reader{QStringLiteral("wal_reader")};
    db::WalCheckpoints* wal = nullptr;
};

TEST_F(WalCheckpoint, FoldedWhenTheProgramIsIdleNotInTheCommit) {
    write(200);
    const WalIndexState afterCommit = walIndexOf(path);
    EXPECT_GT(afterCommit.frames, 200u);
    EXPECT_EQ(afterCommit.folded, 0u) << "the commit folded the log itself";
    EXPECT_TRUE(wal->pending());
    EXPECT_EQ(wal->checkpointsInCommit(), 0);
    // Another connection reads the committed rows from the log meanwhile.
    EXPECT_EQ(count(reader), 200);

    idle();
    const WalIndexState afterIdle = walIndexOf(path);
    EXPECT_EQ(afterIdle.frames, afterCommit.frames);
    EXPECT_EQ(afterIdle.folded, afterIdle.frames);
    EXPECT_FALSE(wal->pending());
    EXPECT_EQ(wal->checkpointsWhenIdle(), 1);
    EXPECT_EQ(count(reader), 200);

    // Folded whole, the log starts again from its beginning with the next commit.
    write(1);
    const WalIndexState next = walIndexOf(path);
    EXPECT_LT(next.frames, 10u);
    EXPECT_EQ(next.folded, 0u);
    EXPECT_EQ(count(reader), 201);
}

TEST_F(WalCheckpoint, SmallLogsWaitForTheThresholdAsBefore) {
    wal->setPages(db::WalCheckpoints::kIdlePages, db::WalCheckpoints::kCapPages);
    write(3);
    EXPECT_FALSE(wal->pending());
    idle();
    EXPECT_EQ(walIndexOf(path).folded, 0u);
    EXPECT_EQ(wal->checkpointsWhenIdle() + wal->checkpointsInCommit(), 0);
}

TEST_F(WalCheckpoint, PastTheCapACommitFoldsAtOnceWhenNoIdleMomentCame) {
    wal->setPages(1, 50);
    // One transaction larger than the cap after an idle moment leaves its
    // fold to the next one, as a small one does.
    write(60);
    WalIndexState s = walIndexOf(path);
    EXPECT_GT(s.frames, 50u);
    EXPECT_EQ(s.folded, 0u);
    EXPECT_TRUE(wal->pending());
    // The program stays busy: the next commit folds the log at once.
    write(1);
    s = walIndexOf(path);
    EXPECT_EQ(s.folded, s.frames);
    EXPECT_EQ(wal->checkpointsInCommit(), 1);
    EXPECT_FALSE(wal->pending());
    EXPECT_EQ(count(reader), 61);

    // Many small commits without an event loop: the log stays within the
    // cap and two transactions' frames.
    write(5);
    const quint32 perCommit = walIndexOf(path).frames;
    quint32 most = 0;
    for (int i = 0; i < 40; ++i) {
        write(5);
        most = qMax(most, walIndexOf(path).frames);
    }
    EXPECT_GE(most, 50u);
    EXPECT_LE(most, 50u + 2 * perCommit);
    EXPECT_GE(wal->checkpointsInCommit(), 4);
    EXPECT_EQ(wal->checkpointsWhenIdle(), 0);
    EXPECT_EQ(count(reader), 266);
}

TEST_F(WalCheckpoint, NeverInsideATransactionOrAReadOfTheConnection) {
    write(50);
    ASSERT_TRUE(wal->pending());
    // The event loop runs while the connection holds a write transaction
    // (a progress display inside a posting): nothing is folded.
    conn.begin();
    conn.exec(QStringLiteral("insert into jxc_w (w_text) values ('x')"), {});
    idle();
    EXPECT_EQ(walIndexOf(path).folded, 0u);
    EXPECT_EQ(wal->checkpointsWhenIdle(), 0);
    // Its end lets the waiting checkpoint run at the next idle moment.
    conn.rollback();
    idle();
    WalIndexState s = walIndexOf(path);
    EXPECT_GT(s.frames, 50u);
    EXPECT_EQ(s.folded, s.frames);
    EXPECT_FALSE(wal->pending());
    EXPECT_EQ(count(reader), 50);

    // Nor while one of its statements is still reading rows.
    write(50);
    ASSERT_TRUE(wal->pending());
    int seen = 0;
    conn.scan(QStringLiteral("select id from jxc_w"), {}, {0}, [&](const db::Row&) {
        if (++seen == 1) idle();
        return true;
    });
    EXPECT_EQ(seen, 100);
    EXPECT_EQ(walIndexOf(path).folded, 0u);
    EXPECT_TRUE(wal->pending()) << "tried again later";
}

TEST_F(WalCheckpoint, AWaitingCheckpointRunsWhenTheConnectionCloses) {
    write(50);
    ASSERT_TRUE(wal->pending());
    conn.close();  // the reader keeps the file open: the engine would not fold it itself
    const WalIndexState s = walIndexOf(path);
    EXPECT_GT(s.frames, 50u);
    EXPECT_EQ(s.folded, s.frames);
    EXPECT_EQ(count(reader), 50);
}

}  // namespace
