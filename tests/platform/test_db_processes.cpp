// Several programs on one database file: what one program does beside its
// open connection (helper connections, figures read in parts, a backup)
// never takes away the engine's locks, so every program keeps seeing the
// others' commits and no row is lost when a program closes.
#include "platform/db/cursor.h"
#include "platform/db/db.h"
#include "platform/db/dbfile.h"

#include "support/harness.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

int countRowsOf(db::Connection& c) { return c.select("select count(*) from jxc_t", {}).rows[0][0].toInt(); }

// Another program: opens the file, writes `rows` rows in one transaction,
// says how many the table holds, and ends.
const testing_support::ChildRoutineRegistrar processWriter(
    QStringLiteral("db-process-writer"), [](const QStringList& args) {
        if (args.size() < 2) return 2;
        db::SqlConnection c(QStringLiteral("writer"));
        c.open(args[0]);
        db::Transaction t(&c);
        for (int i = 0; i < args[1].toInt(); ++i)
            c.exec("insert into jxc_t (t_sn) values (?)", {QStringLiteral("w%1").arg(i)});
        t.commit();
        std::printf("%d\n", countRowsOf(c));
        std::fflush(stdout);
        return 0;
    });

// A third program: counts the rows and checks the file whole.
const testing_support::ChildRoutineRegistrar processCounter(
    QStringLiteral("db-process-counter"), [](const QStringList& args) {
        if (args.isEmpty()) return 2;
        db::SqlConnection c(QStringLiteral("counter"));
        c.open(args[0]);
        const QString check = c.select("PRAGMA integrity_check", {}).rows[0][0].toString();
        std::printf("%d %s\n", countRowsOf(c), check.toUtf8().constData());
        std::fflush(stdout);
        return 0;
    });

QString runChild(const QString& routine, const QStringList& args) {
    testing_support::ChildProcess child(routine, args);
    const QString line = child.readLine();
    EXPECT_EQ(child.finish(), 0) << routine.toStdString();
    return line;
}

enum class Beside { Helper, FiguresInParts, Backup };

class DbBesideOtherPrograms : public ::testing::TestWithParam<Beside> {};

TEST_P(DbBesideOtherPrograms, EveryProgramKeepsSeeingTheOthersAndNoRowIsLost) {
    QTemporaryDir dir;
    const QString path = dir.filePath("shop.db");
    {
        db::SqlConnection make("maker");
        make.openOrCreate(path);
        make.exec("create table jxc_t (id INTEGER PRIMARY KEY AUTOINCREMENT, t_sn TEXT, t_sl NUMERIC)", {});
        make.exec("insert into jxc_t (t_sn, t_sl) values ('a', 1), ('b', 2), ('c', 3)", {});
    }
    {
        db::SqlConnection a("program_a");
        a.open(path);
        ASSERT_EQ(countRowsOf(a), 3);
        switch (GetParam()) {
        case Beside::Helper: {
            db::SharedReadScope scope(a, 2);
            ASSERT_EQ(scope.helpers(), 2);
            EXPECT_EQ(countRowsOf(scope.helper(1)), 3);
            break;
        }
        case Beside::FiguresInParts: {
            const QVector<db::StatementPart> parts{{"select * from jxc_t where id <= 2", {}},
                                                   {"select * from jxc_t where id > 2", {}}};
            const db::Row r = db::AggregateInParts(a, parts, {}, {},
                                                   {{QStringLiteral("t_sl"), db::Aggregate::Sum},
                                                    {QStringLiteral("t_sl"), db::Aggregate::Count}});
            EXPECT_DOUBLE_EQ(r[0].toDouble(), 6.0);
            break;
        }
        case Beside::Backup:
            db::copyDatabaseFile(path, dir.filePath("copy.db"), {});
            break;
        }
        // Another program writes while this one stays open.
        EXPECT_EQ(runChild(QStringLiteral("db-process-writer"), {path, QStringLiteral("50")}), QStringLiteral("53"));
        EXPECT_EQ(countRowsOf(a), 53) << "this program sees the other's commit";
        a.exec("insert into jxc_t (t_sn) values ('mine')", {});
        EXPECT_EQ(runChild(QStringLiteral("db-process-writer"), {path, QStringLiteral("10")}), QStringLiteral("64"))
            << "the other program sees this one's commit";
        EXPECT_EQ(countRowsOf(a), 64);
    }
    // Closed last, this program kept every row the others saved.
    EXPECT_EQ(runChild(QStringLiteral("db-process-counter"), {path}), QStringLiteral("64 ok"));
}

INSTANTIATE_TEST_SUITE_P(Reads, DbBesideOtherPrograms,
                         ::testing::Values(Beside::Helper, Beside::FiguresInParts, Beside::Backup),
                         [](const ::testing::TestParamInfo<Beside>& info) {
                             switch (info.param) {
                             case Beside::Helper: return "Helper";
                             case Beside::FiguresInParts: return "FiguresInParts";
                             default: return "Backup";
                             }
                         });

}  // namespace
