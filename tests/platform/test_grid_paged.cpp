// Lists read in pages: a grid over a query larger than it reads whole shows
// the same lines, in the same order, with the same count and totals as a
// full read of the statement sorted and searched the same way; locate,
// editing and the refusal of names that are no column of the list.
#include "platform/ui/grid.h"

#include "platform/db/backgroundread.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

#include "support/printto.h"

namespace {

constexpr int kRows = 700;
constexpr int kWhole = 20;  // results above this are paged
constexpr int kPage = 9;    // small pages: many page edges, pages dropped and read again

struct PagedFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<db::SqlConnection> conn;
    void SetUp() override {
        conn = std::make_unique<db::SqlConnection>("paged_test");
        conn->openOrCreate(dir.filePath("p.db"));
        conn->exec("create table ledger(id INTEGER PRIMARY KEY AUTOINCREMENT, g_sn TEXT, g_name TEXT, "
                   "gl_sl NUMERIC, gl_je NUMERIC, gl_kdrq TEXT)",
                   {});
        conn->exec("create index ix_ledger_gl_sl on ledger(gl_sl)", {});
        static const char* names[] = {"阿莫西林胶囊", "板蓝根颗粒", "Vitamin C", "维生素C片", "bandage"};
        db::Transaction t(conn.get());
        for (int i = 1; i <= kRows; ++i) {
            // Many equal quantities and dates, some amounts missing, codes
            // held by several rows.
            const QVariant amount = i % 11 == 0 ? QVariant() : QVariant(i * 1.25 - (i % 7) * 3);
            conn->exec("insert into ledger(g_sn, g_name, gl_sl, gl_je, gl_kdrq) values(?,?,?,?,?)",
                       {QString("%1").arg(i % 97, 5, 10, QChar('0')), QString::fromUtf8(names[i % 5]) + QString::number(i % 13),
                        (i * 37) % 23 - 5, amount, QString("2024-%1-01").arg(i % 12 + 1, 2, 10, QChar('0'))});
        }
        t.commit();
    }

    // A full read of the statement, then the search and the order done
    // here: what the paged grid must show.
    QVector<db::Row> reference(const QString& sql, const QVariantList& params, const QStringList& searchFields,
                               const QString& search, const QString& orderField, bool desc, QStringList* fields) {
        db::Query q(conn.get());
        q.open(sql, params);
        *fields = q.fieldNames();
        QVector<db::Row> rows = q.result().rows;
        if (!search.isEmpty()) {
            QVector<db::Row> kept;
            for (const db::Row& r : rows)
                for (const QString& f : searchFields)
                    if (r.value(q.fieldNames().indexOf(f)).toString().contains(search, Qt::CaseInsensitive)) {
                        kept << r;
                        break;
                    }
            rows = kept;
        }
        if (!orderField.isEmpty()) {
            const int k = fields->indexOf(orderField), id = fields->indexOf("id");
            // The engine's order: nulls first, numbers by value, texts by
            // code; equal values by the key in the same direction.
            auto less = [&](const db::Row& a, const db::Row& b) {
                const QVariant& x = a[k];
                const QVariant& y = b[k];
                if (x.isNull() != y.isNull()) return x.isNull();
                if (!x.isNull()) {
                    if (x.typeId() == QMetaType::QString) {
                        if (x.toString() != y.toString()) return x.toString() < y.toString();
                    } else if (x.toDouble() != y.toDouble()) {
                        return x.toDouble() < y.toDouble();
                    }
                }
                return id >= 0 && a[id].toLongLong() < b[id].toLongLong();
            };
            std::stable_sort(rows.begin(), rows.end(), [&](const db::Row& a, const db::Row& b) {
                return desc ? less(b, a) : less(a, b);
            });
        }
        return rows;
    }
};

QString cell(const QVariant& v) { return v.isNull() ? QString("<null>") : v.toString(); }

}  // namespace

TEST_F(PagedFixture, PagedGridShowsTheRowsOrderCountAndTotalsOfAFullRead) {
    struct Case {
        const char* what;
        QString sql;
        QVariantList params;
        QString order;
        bool desc;
        QStringList searchFields;
        QString search;
    };
    const QString all = "select * from ledger order by id desc";
    const QString some = "select id, g_sn, g_name, gl_sl, gl_je, gl_kdrq from ledger -- the list\n"
                         "where gl_kdrq >= ? order by gl_kdrq, id;";
    const QString grouped = "select g_sn, count(*) n, sum(gl_sl) gl_sl, min(id) id, max(gl_je) gl_je "
                            "from ledger group by g_sn order by g_sn desc";
    const Case cases[] = {
        {"the statement's own order", all, {}, "", false, {}, ""},
        {"by an indexed column with ties", all, {}, "gl_sl", false, {}, ""},
        {"descending with missing values", all, {}, "gl_je", true, {}, ""},
        {"by Chinese names", all, {}, "g_name", false, {}, ""},
        {"searched", all, {}, "", false, {"g_sn", "g_name"}, "12"},
        {"searched and sorted", all, {}, "gl_kdrq", true, {"g_name"}, QString::fromUtf8("板蓝根")},
        {"a statement with values and a comment", some, {"2024-05-01"}, "", false, {}, ""},
        {"the same sorted", some, {"2024-05-01"}, "gl_je", false, {}, ""},
        {"an order with ties", "select * from ledger order by gl_kdrq desc", {}, "", false, {}, ""},
        {"an order the query cannot read", "select * from ledger order by abs(gl_sl), id", {}, "", false, {}, ""},
        {"grouped rows", grouped, {}, "", false, {}, ""},
        {"grouped rows sorted by a total", grouped, {}, "gl_sl", true, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList fields;
        const QVector<db::Row> ref = reference(c.sql, c.params, c.searchFields, c.search, c.order, c.desc, &fields);
        ASSERT_GT(ref.size(), kWhole) << "the case must be paged";

        db::Query q(conn.get());
        ui::DataGrid grid;
        grid.resize(600, 300);
        for (const QString& f : fields) grid.addColumn(f);
        grid.column(fields.first())->setFooterKind(ui::Summary::Count, "0");
        grid.column("gl_sl")->setFooterKind(ui::Summary::Sum, "0.00");
        grid.column("gl_je")->setFooterKind(ui::Summary::Max, "0.00");
        grid.setQuery(&q);
        q.setPaged(true, kWhole, kPage);
        grid.setContainsFilter(c.searchFields, c.search);
        if (!c.order.isEmpty()) grid.sortBy(c.order, c.desc ? Qt::DescendingOrder : Qt::AscendingOrder);
        q.open(c.sql, c.params);
        ASSERT_TRUE(q.paged());

        ASSERT_EQ(grid.rowCount(), ref.size());
        EXPECT_EQ(q.recordCount(), ref.size());
        EXPECT_EQ(q.fieldNames(), fields) << "the statement's own field names";
        // Down and up again: pages are dropped and read again on the way.
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k < ref.size(); ++k) {
                const int line = pass == 0 ? k : int(ref.size()) - 1 - k;
                for (int f = 0; f < fields.size(); ++f)
                    ASSERT_EQ(cell(grid.value(line, fields[f])), cell(ref[line][f]))
                        << "line " << line << " field " << fields[f].toStdString();
            }
        EXPECT_LE(q.heldRows(), 16 * kPage) << "only the pages last used are kept";

        double sum = 0, max = 0;
        bool any = false;
        for (const db::Row& r : ref) {
            sum += r[fields.indexOf("gl_sl")].toDouble();
            const QVariant je = r[fields.indexOf("gl_je")];
            if (!je.isNull()) max = any ? std::max(max, je.toDouble()) : je.toDouble(), any = true;
        }
        EXPECT_EQ(grid.footerText(fields.first()), QString::number(ref.size()));
        EXPECT_EQ(grid.footerText("gl_sl"), QString::number(sum, 'f', 2));
        EXPECT_EQ(grid.footerText("gl_je"), QString::number(max, 'f', 2));

        // The cursor walk of a form sees the same rows.
        int n = 0;
        for (q.first(); !q.eof(); q.next()) ASSERT_EQ(cell(q.fieldAt(0).value()), cell(ref[n++][0]));
        EXPECT_EQ(n, ref.size());

        // Locating a row by its key puts the cursor and the grid on its line.
        const int target = int(ref.size()) * 2 / 3;
        ASSERT_TRUE(q.locate("id", ref[target][fields.indexOf("id")]));
        EXPECT_EQ(q.recNo(), target);
        EXPECT_EQ(grid.currentRow(), target);
        EXPECT_FALSE(q.locate("id", -5));
        EXPECT_EQ(q.recNo(), target) << "cursor kept when nothing is found";
    }
}

TEST_F(PagedFixture, SortingAnOpenPagedListRereadsItAndSmallResultsStayWhole) {
    db::Query q(conn.get());
    ui::DataGrid grid;
    grid.addColumn("id");
    grid.addColumn("g_name");
    grid.addColumn("gl_sl");
    grid.setQuery(&q);
    q.setPaged(true, kWhole, kPage);
    q.open("select * from ledger order by id");
    ASSERT_TRUE(q.paged());
    grid.sortBy("gl_sl", Qt::DescendingOrder);
    EXPECT_EQ(q.orderField(), "gl_sl");
    EXPECT_TRUE(q.orderDescending());
    EXPECT_EQ(grid.value(0, "gl_sl").toInt(), 17);
    EXPECT_EQ(grid.view()->horizontalHeader()->sortIndicatorSection(), 2);

    // A search that leaves few rows gives a result held whole, sorted by
    // the grid (Chinese by pinyin: 阿 before 板).
    grid.sortBy("g_name");
    grid.setContainsFilter({"g_sn"}, "00012");
    EXPECT_FALSE(q.paged());
    ASSERT_EQ(grid.rowCount(), conn->select("select count(*) from ledger where g_sn='00012'", {}).rows[0][0].toInt());
    QStringList chinese;
    for (int line = 0; line < grid.rowCount(); ++line)
        if (grid.displayText(line, "g_name").at(0).unicode() > 0x7f) chinese << grid.displayText(line, "g_name").left(1);
    chinese.removeDuplicates();
    EXPECT_EQ(chinese, QString::fromUtf8("阿 板 维").split(' '));

    // Binding another query takes the sort and search back.
    db::Query other(conn.get());
    grid.setQuery(&other);
    EXPECT_EQ(q.orderField(), "");
    EXPECT_EQ(q.searchText(), "");
    EXPECT_EQ(q.recordCount(), kRows);
}

TEST_F(PagedFixture, EditingAPagedListWritesThroughAndCountsAgain) {
    db::Query q(conn.get());
    ui::DataGrid grid;
    grid.addColumn("g_sn");
    grid.addColumn("gl_sl")->setEditorKind("TcxCurrencyEditProperties");
    grid.setQuery(&q);
    grid.setEditable(true);
    q.setPaged(true, kWhole, kPage);
    q.setUpdateTable("ledger");
    q.open("select * from ledger order by id");
    ASSERT_TRUE(q.paged());

    ASSERT_TRUE(grid.setCellValue(500, "gl_sl", "41"));
    EXPECT_EQ(conn->select("select gl_sl from ledger where id=501", {}).rows[0][0].toInt(), 41);
    EXPECT_EQ(grid.value(500, "gl_sl").toInt(), 41);

    q.append();
    q.setField("g_sn", "new");
    q.post();
    EXPECT_EQ(q.recordCount(), kRows + 1);
    EXPECT_EQ(grid.rowCount(), kRows + 1);
    EXPECT_EQ(q.field("g_sn").asString(), "new");
    EXPECT_EQ(q.recNo(), kRows) << "the new row found where the statement puts it";

    q.moveTo(3);
    q.remove();
    EXPECT_EQ(q.recordCount(), kRows);
    EXPECT_EQ(grid.rowCount(), kRows);
    EXPECT_EQ(q.field("id").asInteger(), 5);
}

TEST_F(PagedFixture, OnlyColumnsOfTheListCanOrderOrFilterIt) {
    db::Query q(conn.get());
    q.setPaged(true, kWhole, kPage);
    q.open("select id, g_sn, gl_sl from ledger");
    for (const QString bad : {"g_name", "gl_sl desc", "gl_sl; drop table ledger", "1", "\"gl_sl\""})
        EXPECT_THROW(q.setOrderBy(bad), db::Error) << bad.toStdString();
    EXPECT_THROW(q.setConditions({{"g_name", "=", "x"}}), db::Error);
    EXPECT_THROW(q.setConditions({{"gl_sl", "or 1=1 --", 1}}), db::Error);
    EXPECT_EQ(conn->select("select count(*) from ledger", {}).rows[0][0].toInt(), kRows);

    // Values are bound: a value that looks like SQL is only a value.
    q.setConditions({{"g_sn", "=", "x' or '1'='1"}});
    EXPECT_EQ(q.recordCount(), 0);
    q.setConditions({{"gl_sl", ">=", 15}, {"g_sn", "in", QVariantList{"00010", "00020"}}});
    EXPECT_EQ(q.recordCount(), conn->select("select count(*) from ledger where gl_sl >= 15 and g_sn in "
                                            "('00010','00020')", {}).rows[0][0].toInt());
    const auto totals = q.aggregate({{"id", db::Aggregate::Count}, {"gl_sl", db::Aggregate::Sum}});
    EXPECT_EQ(totals[0].toInt(), q.recordCount());
    EXPECT_DOUBLE_EQ(totals[1].toDouble(), conn->select("select total(gl_sl) from ledger where gl_sl >= 15 and "
                                                        "g_sn in ('00010','00020')", {}).rows[0][0].toDouble());
}

// Each search typed into a grid over a list that is read in pages is
// answered by the database: a replaced or widened search after one that
// left few rows (held whole), and a cleared one. Only a text that narrows
// the search the held rows answer is applied to them without a read, and
// it keeps the rows the database would; once this connection or another
// program has written since they were read, that text is read too.
TEST_F(PagedFixture, ReplacedWidenedAndClearedSearchesAreReadFromTheDatabase) {
    constexpr int whole = 60;
    auto dbCount = [&](const QString& text) {
        const QString like = "%" + text + "%";
        return conn->select("select count(*) from ledger where g_sn like ? or g_name like ?", {like, like})
            .rows[0][0]
            .toInt();
    };
    // Statements that read rows (the probe of the data's version reads none).
    int statements = 0;
    conn->setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (!sql.startsWith("PRAGMA data_version")) ++statements;
    });
    db::SqlConnection other("paged_other_narrowed");
    other.open(dir.filePath("p.db"));
    db::Query q(conn.get());
    ui::DataGrid grid;
    grid.addColumn("id")->setFooterKind(ui::Summary::Count, "0");
    grid.addColumn("g_sn");
    grid.addColumn("g_name");
    grid.setQuery(&q);
    q.setPaged(true, whole, kPage);
    q.open("select * from ledger order by id");
    ASSERT_TRUE(q.paged());
    struct Step {
        const char* what;
        QString text;
        bool read;  // from the database
        std::function<void()> before = {};
    };
    const Step steps[] = {
        {"few rows, held whole", "bandage1", true},
        {"narrowed", "bandage12", false},
        {"narrowed, other case", "BANDAGE12", false},
        {"back to the held rows", "bandage1", false},
        {"narrowed after another program renamed a held row", "bandage12", true,
         [&] { other.exec("update ledger set g_name = 'gauze' where id = (select min(id) from ledger where g_name = 'bandage12')", {}); }},
        {"narrowed after this connection renamed a held row", "bandage12", true,
         [&] {
             grid.setContainsFilter({"g_sn", "g_name"}, "bandage1");
             conn->exec("update ledger set g_name = 'lint' where id = (select min(id) from ledger where g_name = 'bandage12')", {});
         }},
        {"replaced", "Vitamin C1", true},
        {"replaced by Chinese", QString::fromUtf8("板蓝根颗粒1"), true},
        {"widened", QString::fromUtf8("板蓝根"), true},
        {"narrowed from a paged result", QString::fromUtf8("板蓝根颗粒12"), true},
        {"replaced by a code", "0001", true},
        {"cleared", "", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.before) s.before();
        const int expected = s.text.isEmpty() ? kRows : dbCount(s.text);
        ASSERT_GT(expected, 0);
        statements = 0;
        grid.setContainsFilter({"g_sn", "g_name"}, s.text);
        EXPECT_EQ(grid.rowCount(), expected);
        EXPECT_EQ(grid.footerText("id"), QString::number(expected));
        if (s.read)
            EXPECT_GT(statements, 0);
        else
            EXPECT_EQ(statements, 0) << "narrowed among the rows held";
        for (int line = 0; line < grid.rowCount(); ++line) {
            const QString sn = grid.value(line, "g_sn").toString(), name = grid.value(line, "g_name").toString();
            ASSERT_TRUE(sn.contains(s.text, Qt::CaseInsensitive) || name.contains(s.text, Qt::CaseInsensitive))
                << "line " << line;
        }
    }
    EXPECT_TRUE(q.paged());
    conn->setStatementObserver({});

    // A search a form sets on the query itself stays when the list is paged.
    db::Query own(conn.get());
    ui::DataGrid plain;
    plain.addColumn("g_name");
    plain.setQuery(&own);
    own.setPaged(true, kWhole, kPage);
    own.setSearch({"g_name"}, "Vitamin");
    own.open("select * from ledger order by id");
    EXPECT_EQ(own.searchText(), "Vitamin");
    EXPECT_EQ(plain.rowCount(), dbCount("Vitamin"));
}

namespace {

// A list counted after its first page: each search shows the first page at
// once with one statement, the count and the lines beyond it follow when
// the event loop runs, and asking for the count counts at once.
TEST_F(PagedFixture, AListCountedAfterItsFirstPageShowsThePageAtOnceAndTheRestAfter) {
    auto dbCount = [&](const QString& text) {
        const QString like = "%" + text + "%";
        return conn->select("select count(*) from ledger where g_sn like ? or g_name like ?", {like, like})
            .rows[0][0]
            .toInt();
    };
    int counts = 0;  // statements that count the list
    conn->setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith("select count(*)")) ++counts;
    });
    db::Query q(conn.get());
    ui::DataGrid grid;
    grid.addColumn("id")->setFooterKind(ui::Summary::Count, "0");
    grid.addColumn("g_sn");
    grid.addColumn("g_name");
    grid.setQuery(&q);
    q.setPaged(true, kWhole, kPage);
    q.setCountAfter(true);

    q.open("select * from ledger order by id");
    EXPECT_EQ(counts, 0) << "the first page alone";
    ASSERT_TRUE(q.countPending());
    EXPECT_EQ(grid.rowCount(), kPage + 1) << "the page and the row that shows more follow";
    EXPECT_EQ(grid.value(kPage, "id").toInt(), kPage + 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(q.countPending());
    EXPECT_EQ(grid.rowCount(), kRows);
    EXPECT_EQ(grid.footerText("id"), QString::number(kRows));
    EXPECT_EQ(grid.value(kRows - 1, "id").toInt(), kRows);

    struct Step {
        const char* what;
        QString text;
    };
    const Step steps[] = {
        {"Chinese, many rows", QString::fromUtf8("板蓝根")},
        {"narrowed from a paged result", QString::fromUtf8("板蓝根颗粒12")},
        {"replaced by a code of few rows", "00012"},
        {"widened", "0001"},
        {"cleared", ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const int expected = s.text.isEmpty() ? kRows : dbCount(s.text);
        counts = 0;
        grid.setContainsFilter({"g_sn", "g_name"}, s.text);
        EXPECT_EQ(counts, 0) << "the first page alone";
        EXPECT_EQ(grid.rowCount(), std::min(expected, kPage + 1));
        EXPECT_EQ(q.countPending(), expected > kPage);
        QCoreApplication::processEvents();
        EXPECT_EQ(counts, expected > kPage ? 1 : 0);
        EXPECT_EQ(grid.rowCount(), expected);
        EXPECT_EQ(grid.footerText("id"), QString::number(expected));
        for (int line = 0; line < grid.rowCount(); ++line) {
            const QString sn = grid.value(line, "g_sn").toString(), name = grid.value(line, "g_name").toString();
            ASSERT_TRUE(sn.contains(s.text, Qt::CaseInsensitive) || name.contains(s.text, Qt::CaseInsensitive))
                << "line " << line;
        }
    }

    // Asked for at once, the count is exact; the grid follows it all the same.
    grid.setContainsFilter({"g_sn", "g_name"}, "Vitamin");
    EXPECT_EQ(q.recordCount(), dbCount("Vitamin"));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.rowCount(), dbCount("Vitamin"));

    // Typed on before the count came: only the last search's count is told.
    grid.setContainsFilter({"g_sn", "g_name"}, "bandage");
    grid.setContainsFilter({"g_sn", "g_name"}, QString::fromUtf8("维生素"));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.rowCount(), dbCount(QString::fromUtf8("维生素")));
    conn->setStatementObserver({});
}

// The rowids this connection wrote since a stamp, or a refusal where they
// cannot all be told.
TEST_F(PagedFixture, TheRowsAConnectionWroteAreToldOrRefused) {
    conn->exec("create table notes(id INTEGER PRIMARY KEY, txt TEXT)", {});
    const QStringList tables = {"ledger", "notes"};
    QByteArray stamp0;
    const struct {
        const char* what;
        std::function<void()> write;
        bool told;
        QVector<qint64> rowids;
    } cases[] = {
        {"nothing written", [] {}, true, {}},
        {"rows changed, one twice",
         [&] {
             conn->exec("update ledger set g_name = 'x' where id in (3, 4)", {});
             conn->exec("update ledger set gl_sl = 1 where id = 3", {});
         },
         true,
         {3, 4}},
        {"a row added and one deleted",
         [&] {
             conn->exec("insert into ledger(id, g_sn) values(900, '1')", {});
             conn->exec("delete from ledger where id = 5", {});
         },
         true,
         {900, 5}},
        // The engine names neither the old rowid of a row given another
        // one nor the rows a REPLACE deletes: such writes are not told.
        {"a row moved to another rowid", [&] { conn->exec("update ledger set id = 901 where id = 6", {}); }, false, {}},
        {"a row replaced",
         [&] { conn->exec("insert or replace into ledger(id, g_sn) values(7, '2')", {}); },
         false,
         {}},
        {"another of the tables written", [&] { conn->exec("insert into notes(txt) values('n')", {}); }, false, {}},
        {"a write rolled back",
         [&] {
             db::Transaction t(conn.get());
             conn->exec("update ledger set g_name = 'y' where id = 8", {});
             t.rollback();
         },
         false,
         {}},
        {"more rows than asked for", [&] { conn->exec("update ledger set g_name = 'z' where id <= 120", {}); }, false, {}},
        // A part of a transaction rolled back (a savepoint) changes nothing
        // when it wrote nothing, and rows not told when it did.
        {"an inner part that wrote nothing rolled back",
         [&] {
             db::Transaction t(conn.get());
             conn->exec("update ledger set g_name = 'w' where id = 20", {});
             {
                 db::Transaction inner(conn.get());
                 conn->select("select count(*) from ledger", {});
             }
             t.commit();
         },
         true,
         {20}},
        {"an inner part that wrote rolled back",
         [&] {
             db::Transaction t(conn.get());
             conn->exec("update ledger set g_name = 'w' where id = 21", {});
             {
                 db::Transaction inner(conn.get());
                 conn->exec("update ledger set g_name = 'v' where id = 22", {});
             }
             t.commit();
         },
         false,
         {}},
        // The engine drops the table's pages without telling the rows.
        {"the table emptied at once",
         [&] {
             conn->exec("delete from ledger where id > 50", {});
             stamp0 = conn->dataStamp(tables);
             conn->exec("delete from ledger", {});
         },
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stamp0 = conn->dataStamp(tables);
        c.write();
        QByteArray stamp = stamp0;
        QVector<qint64> rowids;
        EXPECT_EQ(conn->rowsWrittenSince(stamp, tables, "ledger", 100, rowids), c.told);
        if (c.told) EXPECT_EQ(rowids, c.rowids);
        EXPECT_EQ(stamp, conn->dataStamp(tables)) << "the stamp of now";
    }

    // Rows of several tables, told by table.
    stamp0 = conn->dataStamp(tables);
    conn->exec("insert into ledger(id, g_sn, g_name) values(30, '1', 'm'), (31, '1', 'm')", {});
    conn->exec("insert into notes(id, txt) values(77, 'n')", {});
    QByteArray stamp = stamp0;
    QHash<QString, QVector<qint64>> byTable;
    ASSERT_TRUE(conn->rowsWrittenSince(stamp, tables, 100, byTable));
    EXPECT_EQ(byTable.value("ledger"), (QVector<qint64>{30, 31}));
    EXPECT_EQ(byTable.value("notes"), (QVector<qint64>{77}));
    stamp = stamp0;
    EXPECT_FALSE(conn->rowsWrittenSince(stamp, tables, 2, byTable)) << "more rows than asked for";

    // What may delete rows of a table or assign to a column is counted,
    // also when a trigger does it; other writes are not.
    conn->exec("create trigger notes_clear after insert on notes when new.txt = 'clear' begin "
               "delete from ledger where id = new.id; end",
               {});
    const struct {
        const char* what;
        const char* sql;
        int moves;
    } keyCases[] = {
        {"another column assigned", "update ledger set g_name = 'k' where id = 40", 0},
        {"rows added", "insert into ledger(g_sn, g_name) values('1', 'k')", 0},
        {"the column assigned", "update ledger set g_sn = '2' where id = 41", 1},
        {"rows deleted", "delete from ledger where id = 42", 1},
        {"rows deleted by a trigger", "insert into notes(id, txt) values(43, 'clear')", 1},
        {"another table's rows deleted", "delete from notes where id = 77", 0},
    };
    for (const auto& k : keyCases) {
        SCOPED_TRACE(k.what);
        const qint64 before = conn->keyWrites("ledger", "g_sn");
        conn->exec(k.sql, {});
        EXPECT_EQ(conn->keyWrites("LEDGER", "G_SN") - before, k.moves);
    }
}

// A list counted after its first page with totals in its footer reads the
// count and the totals in one pass over its rows; the totals follow an edit.
TEST_F(PagedFixture, AListCountedAfterItsFirstPageReadsItsCountAndTotalsInOnePass) {
    auto dbFigures = [&](const QString& text) {
        const QString like = "%" + text + "%";
        return conn->select("select count(*), total(gl_sl), total(gl_je) from ledger where g_sn like ? or g_name like ?",
                            {like, like})
            .rows[0];
    };
    int passes = 0;  // statements reading every row of the list
    conn->setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.contains("count(*)") || sql.contains("total(")) ++passes;
    });
    db::Query q(conn.get());
    q.setUpdateTable("ledger");
    ui::DataGrid grid;
    grid.resize(600, 400);
    grid.setFooterVisible(true);
    grid.addColumn("id")->setFooterKind(ui::Summary::Count, "0");
    grid.addColumn("g_sn");
    grid.addColumn("g_name");
    grid.addColumn("gl_sl")->setFooterKind(ui::Summary::Sum, "0.##");
    grid.addColumn("gl_je")->setFooterKind(ui::Summary::Sum, "0.##");
    grid.setQuery(&q);
    q.setPaged(true, kWhole, kPage);
    q.setCountAfter(true);
    auto checkFigures = [&](const QString& text) {
        const int before = passes;
        const db::Row expected = dbFigures(text);
        passes = before;
        EXPECT_EQ(grid.rowCount(), expected[0].toInt());
        EXPECT_DOUBLE_EQ(grid.column("gl_sl")->footerValue().toDouble(), expected[1].toDouble());
        EXPECT_DOUBLE_EQ(grid.column("gl_je")->footerValue().toDouble(), expected[2].toDouble());
    };
    passes = 0;
    q.open("select * from ledger order by id");
    for (const QString& text : {QString(), QString::fromUtf8("板蓝根"), QString("Vitamin"), QString::fromUtf8("板蓝根")}) {
        SCOPED_TRACE(text.toStdString());
        if (!text.isEmpty()) {
            passes = 0;
            grid.setContainsFilter({"g_sn", "g_name"}, text);
        }
        (void)grid.grab();  // the paint leaves the count and the totals for after it
        EXPECT_EQ(passes, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(passes, 1) << "the count and the totals in one read";
        checkFigures(text);
        EXPECT_EQ(passes, 1);
    }
    // An edit: the totals are read again.
    q.moveTo(3);
    q.edit();
    q.setField("gl_sl", 1000);
    q.post();
    (void)grid.grab();
    QCoreApplication::processEvents();
    checkFigures(QString::fromUtf8("板蓝根"));
    conn->setStatementObserver({});
}

// A list whose searched fields are held in memory: each search shows the
// lines, order and count of the database at once, with no scan and no count
// in SQL, and a search after a change of the data (this connection's write,
// another connection's commit) finds the rows as they are now.
TEST_F(PagedFixture, AListSearchedInMemoryShowsTheRowsOfTheDatabaseAndFollowsItsChanges) {
    const QString sql = "select * from ledger order by gl_kdrq desc, id";
    auto dbIds = [&](const QString& text) {
        const QString like = "%" + text + "%";
        QVector<qint64> ids;
        for (const db::Row& r : conn->select("select id from ledger where g_sn like ? or g_name like ? "
                                             "order by gl_kdrq desc, id",
                                             {like, like})
                                    .rows)
            ids << r[0].toLongLong();
        return ids;
    };
    QStringList statements;
    conn->setStatementObserver([&](const QString& text, const QVariantList&) { statements << text; });
    db::Query q(conn.get());
    ui::DataGrid grid;
    grid.addColumn("id")->setFooterKind(ui::Summary::Count, "0");
    grid.addColumn("g_sn");
    grid.addColumn("g_name");
    grid.setQuery(&q);
    q.setPaged(true, kWhole, kPage);
    q.setCountAfter(true);
    q.setSearchIndex("id", {"g_sn", "g_name"});
    q.setSearchIndexBeside(false);  // every read of the fields seen here
    q.open(sql);
    QCoreApplication::processEvents();  // the searched fields are read after the first page

    auto check = [&](const QString& text) {
        statements.clear();
        grid.setContainsFilter({"g_sn", "g_name"}, text);
        const QVector<qint64> expected = dbIds(text);
        EXPECT_EQ(grid.rowCount(), expected.size()) << "counted at once";
        for (const QString& st : statements) {
            EXPECT_FALSE(st.contains("count(*)")) << st.toStdString();
            EXPECT_FALSE(st.contains("text_hit")) << st.toStdString();
        }
        QVector<qint64> shown;
        for (int line = 0; line < grid.rowCount(); ++line) shown << grid.value(line, "id").toLongLong();
        EXPECT_EQ(shown, expected);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.footerText("id"), QString::number(expected.size()));
    };
    const struct {
        const char* what;
        const char* text;
    } cases[] = {{"Chinese, many rows over many pages", "板蓝根"}, {"a code", "0001"}, {"ASCII letters in another case", "VITAMIN c1"},
                 {"fits the first page", "bandage12"}, {"nothing", "zzz"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        check(QString::fromUtf8(c.text));
    }

    // A row found by its key among the rows matched.
    grid.setContainsFilter({"g_sn", "g_name"}, QString::fromUtf8("板蓝根"));
    const qint64 some = dbIds(QString::fromUtf8("板蓝根")).value(50);
    ASSERT_TRUE(q.locate("id", some));
    EXPECT_EQ(q.field("id").asInteger(), some);
    EXPECT_EQ(q.recNo(), 50);

    // This connection writes, another one commits: the next search finds
    // the rows as they are now.
    conn->exec("insert into ledger(g_sn, g_name, gl_sl, gl_kdrq) values('99999', '板蓝根新品', 1, '2025-01-01')", {});
    conn->exec("delete from ledger where id = ?", {some});
    grid.setContainsFilter({"g_sn", "g_name"}, QString());
    {
        SCOPED_TRACE("after this connection's writes");
        check(QString::fromUtf8("板蓝根"));
    }
    db::SqlConnection other("paged_other");
    other.open(dir.filePath("p.db"));
    other.exec("update ledger set g_name = 'renamed' where g_name like '板蓝根1%'", {});
    other.exec("insert into ledger(g_sn, g_name, gl_sl, gl_kdrq) values('88888', 'Vitamin C1 new', 1, '2023-01-01')", {});
    {
        SCOPED_TRACE("after another connection's commits");
        check(QString::fromUtf8("板蓝根"));
        check("Vitamin C1");
    }
    conn->setStatementObserver({});
}


// A list just opened reads its searched fields on another thread: a search
// typed before they are held is answered by the database at once with the
// same rows, nothing of their read runs on the list's connection, and once
// they are held the next search is matched in memory.
TEST_F(PagedFixture, AListJustOpenedIsSearchedInSqlUntilItsFieldsAreHeld) {
    const QString sql = "select * from ledger order by gl_kdrq desc, id";
    auto dbIds = [&](const QString& text) {
        const QString like = "%" + text + "%";
        QVector<qint64> ids;
        for (const db::Row& r : conn->select("select id from ledger where g_sn like ? or g_name like ? order by gl_kdrq desc, id",
                                             {like, like})
                                    .rows)
            ids << r[0].toLongLong();
        return ids;
    };
    QStringList statements;
    conn->setStatementObserver([&](const QString& text, const QVariantList&) { statements << text; });
    db::Query q(conn.get());
    ui::DataGrid grid;
    grid.addColumn("id");
    grid.addColumn("g_sn");
    grid.addColumn("g_name");
    grid.setQuery(&q);
    q.setPaged(true, kWhole, kPage);
    q.setCountAfter(true);
    q.setSearchIndex("id", {"g_sn", "g_name"});
    q.open(sql);
    QCoreApplication::sendPostedEvents();  // what follows the first page: the fields' read begins
    ASSERT_TRUE(q.searchIndexPending());
    auto shown = [&] {
        QVector<qint64> out;
        for (int line = 0; line < q.recordCount(); ++line) out << q.value(line, "id").toLongLong();
        return out;
    };
    const QString text = QString::fromUtf8("板蓝根");
    grid.setContainsFilter({"g_sn", "g_name"}, text);
    EXPECT_EQ(shown(), dbIds(text));
    EXPECT_TRUE(statements.join('\n').contains("text_hit")) << "answered by the database";
    for (int i = 0; i < 500 && q.searchIndexPending(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    ASSERT_FALSE(q.searchIndexPending());
    statements.clear();
    grid.setContainsFilter({"g_sn", "g_name"}, "VITAMIN c1");
    EXPECT_EQ(shown(), dbIds("VITAMIN c1"));
    EXPECT_FALSE(statements.join('\n').contains("text_hit")) << "matched in memory";
    conn->setStatementObserver({});
}

// A search typed while the list's searched fields are still read beside
// the window is answered in SQL beside it too, first page and count: the
// list's connection runs no search after the key, the grid shows the rows
// and the footer the count once they come, the database's also when
// another program wrote meanwhile; a footer asked for at once (a print) and
// rows asked for by code are read at once.
TEST_F(PagedFixture, AFirstSearchIsAnsweredBesideTheWindow) {
    const QString sql = "select * from ledger order by gl_kdrq desc, id";
    const QString text = QString::fromUtf8("板蓝根");
    auto dbIds = [&] {
        const QString like = "%" + text + "%";
        QVector<qint64> ids;
        for (const db::Row& r : conn->select("select id from ledger where g_sn like ? or g_name like ? "
                                             "order by gl_kdrq desc, id",
                                             {like, like})
                                    .rows)
            ids << r[0].toLongLong();
        return ids;
    };
    enum Case { Waited, OtherProgramWrote, FooterAskedAtOnce, RowsAskedAtOnce };
    for (Case c : {Waited, OtherProgramWrote, FooterAskedAtOnce, RowsAskedAtOnce}) {
        SCOPED_TRACE(int(c));
        db::Query q(conn.get());
        ui::DataGrid grid;
        grid.addColumn("id");
        grid.addColumn("g_sn");
        grid.addColumn("g_name")->setFooterKind(ui::Summary::Count);
        grid.setFooterVisible(true);
        grid.setQuery(&q);
        q.setPaged(true, kWhole, kPage);
        q.setCountAfter(true);
        q.setSearchIndex("id", {"g_sn", "g_name"});
        q.open(sql);
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(q.searchIndexPending());
        QStringList searched;
        conn->setStatementObserver([&](const QString& st, const QVariantList&) {
            if (st.contains("count(", Qt::CaseInsensitive) || st.contains("text_hit")) searched << st;
        });
        grid.setContainsFilter({"g_sn", "g_name"}, text);
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(q.countingBeside());
        auto shown = [&] {
            QVector<qint64> out;
            for (int line = 0; line < q.recordCount(); ++line) out << q.value(line, "id").toLongLong();
            return out;
        };
        if (c == FooterAskedAtOnce) {
            EXPECT_EQ(grid.footerText("g_name"), QString::number(dbIds().size()));
            EXPECT_FALSE(q.countPending());
        } else if (c == RowsAskedAtOnce) {
            EXPECT_EQ(shown(), dbIds());
        }
        if (c == OtherProgramWrote) {
            db::SqlConnection other("paged_counting_other");
            other.open(dir.filePath("p.db"));
            other.exec("insert into ledger(g_sn, g_name, gl_sl, gl_kdrq) values('77777', '板蓝根新到', 1, '2030-01-01')", {});
        }
        for (int i = 0; i < 2000 && db::BackgroundRead::inFlight() > 0; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(q.countPending());
        if (c == Waited) EXPECT_TRUE(searched.isEmpty()) << searched.join('\n').toStdString();
        conn->setStatementObserver({});
        EXPECT_EQ(grid.rowCount(), dbIds().size());
        EXPECT_EQ(grid.footerText("g_name"), QString::number(dbIds().size()));
        EXPECT_EQ(shown(), dbIds());
        EXPECT_EQ(q.recNo(), 0);
    }
}

// Another program writes just after a list's first page was read: a row that
// comes first in the list's order and the removal of one from the middle.
// Whether the count comes with the page, after it on the event loop or
// beside the window, and whether the page itself was read beside it (a first
// search), once the rest is read (the grid scrolled) and the grid told,
// every line shows the database's rows in order, each once: the rows of one
// moment of the file, never a page read before the write beside pages read
// after it.
TEST_F(PagedFixture, AWriteOfAnotherProgramAfterTheFirstPageIsShownWhole) {
    const QString sql = "select * from ledger order by gl_kdrq desc, id";
    const QString text = QString::fromUtf8("板蓝根");
    enum Count { WithThePage, AfterThePage, BesideTheWindow, FirstSearchBeside };
    for (Count c : {WithThePage, AfterThePage, BesideTheWindow, FirstSearchBeside}) {
        SCOPED_TRACE(int(c));
        const bool searched = c == FirstSearchBeside;
        auto dbIds = [&] {
            const QString like = "%" + (searched ? text : QString()) + "%";
            QVector<qint64> ids;
            for (const db::Row& r : conn->select("select id from ledger where g_sn like ? or g_name like ? "
                                                 "order by gl_kdrq desc, id",
                                                 {like, like})
                                        .rows)
                ids << r[0].toLongLong();
            return ids;
        };
        db::Query q(conn.get());
        ui::DataGrid grid;
        grid.addColumn("id");
        grid.addColumn("g_sn");
        grid.addColumn("g_name")->setFooterKind(ui::Summary::Count);
        grid.setFooterVisible(true);
        grid.setQuery(&q);
        q.setPaged(true, kWhole, kPage);
        q.setCountAfter(c != WithThePage);
        q.setCountBeside(c == BesideTheWindow);
        if (searched) {
            q.setSearchIndex("id", {"g_sn", "g_name"});
        }
        db::SqlConnection other(QString("paged_written_after_page_%1").arg(int(c)));
        other.open(dir.filePath("p.db"));
        // The write lands as soon as the list holds its first page.
        bool written = false;
        QObject::connect(&q, &db::Query::opened, [&] {
            if (written || q.knownRowCount() == 0 || (searched && q.searchText().isEmpty())) return;
            written = true;
            const qint64 middle = dbIds().value(kPage + 3);
            other.exec("insert into ledger(g_sn, g_name, gl_sl, gl_kdrq) values('77777', '板蓝根新到', 1, '2030-01-01')",
                       {});
            other.exec("delete from ledger where id=?", {middle});
        });
        q.open(sql);
        if (searched) {
            QCoreApplication::sendPostedEvents();
            ASSERT_TRUE(q.searchIndexPending());
            grid.setContainsFilter({"g_sn", "g_name"}, text);
        }
        for (int i = 0; i < 2000 && (!written || db::BackgroundRead::inFlight() > 0); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        ASSERT_TRUE(written);
        q.value(kPage * 3, "id");  // the grid scrolled to a page not read yet
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        ASSERT_FALSE(q.countPending());
        QVector<qint64> shown;
        for (int line = 0; line < grid.rowCount(); ++line) shown << grid.value(line, "id").toLongLong();
        EXPECT_EQ(shown, dbIds());
        EXPECT_EQ(grid.footerText("g_name"), QString::number(dbIds().size()));
        q.close();
    }
}

// The searched fields held for a list follow the database: a write of this
// connection to another table leaves them; its writes to rows of the list's
// own table (the one the key is the rowid of) read only those rows again and
// put them where the list's order puts them; a write to a table the list
// only joins, many rows written, a write rolled back and another
// connection's commit read them whole. After each write every search lists
// the rows, in the order, a search in SQL gives.
TEST_F(PagedFixture, AListSearchedInMemoryFollowsTheWritesOfItsTables) {
    conn->exec("create table kinds(k INTEGER PRIMARY KEY, k_name TEXT)", {});
    conn->exec("create table notes(id INTEGER PRIMARY KEY, txt TEXT)", {});
    for (int k = -5; k < 18; ++k) conn->exec("insert into kinds(k, k_name) values(?, ?)", {k, QString("kind%1").arg(k)});
    // Many equal dates: the key orders the rows of one date.
    const QString sql = "select l.id, l.g_sn, l.g_name, l.gl_kdrq, k.k_name from ledger l left join kinds k "
                        "on k.k = l.gl_sl order by l.gl_kdrq desc, l.id";
    auto dbIds = [&](const QString& text) {
        const QString like = "%" + text + "%";
        QVector<qint64> ids;
        for (const db::Row& r : conn->select("select id from (" + sql + ") where g_sn like ? or g_name like ? or "
                                             "k_name like ?",
                                             {like, like, like})
                                    .rows)
            ids << r[0].toLongLong();
        return ids;
    };
    int wholeReads = 0;
    int rowReads = 0;
    conn->setStatementObserver([&](const QString& text, const QVariantList&) {
        if (text.startsWith("select \"id\", ")) ++wholeReads;
        if (text.startsWith("select * from (\nselect \"id\", ")) ++rowReads;
    });
    db::Query q(conn.get());
    ui::DataGrid grid;
    grid.addColumn("id");
    grid.addColumn("g_name");
    grid.addColumn("k_name");
    grid.setQuery(&q);
    q.setPaged(true, kWhole, kPage);
    q.setCountAfter(true);
    const QStringList searched = {"g_sn", "g_name", "k_name"};
    q.setSearchIndex("id", searched);
    q.setSearchIndexBeside(false);  // every read of the fields seen here
    q.open(sql);
    QCoreApplication::processEvents();
    ASSERT_EQ(wholeReads, 1);

    auto check = [&](const QString& text) {
        grid.setContainsFilter(searched, QString());
        grid.setContainsFilter(searched, text);
        QVector<qint64> shown;
        for (int line = 0; line < grid.rowCount(); ++line) shown << grid.value(line, "id").toLongLong();
        EXPECT_EQ(shown, dbIds(text)) << text.toStdString();
    };
    const QString blue = QString::fromUtf8("板蓝根");
    const qint64 someBlue = dbIds(blue).value(3);
    ASSERT_GT(someBlue, 0);
    db::SqlConnection other("paged_other_tables");
    other.open(dir.filePath("p.db"));

    enum Read { None, Rows, Whole };
    const struct {
        const char* what;
        std::function<void()> write;
        QStringList texts;
        Read read;
    } writes[] = {
        {"a table the list does not read",
         [&] {
             conn->exec("insert into notes(txt) values('a note')", {});
             conn->exec("update notes set txt = '板蓝根' where id = 1", {});
         },
         {blue},
         None},
        {"a row renamed so that it is found",
         [&] { conn->exec("update ledger set g_name = '板蓝根改' where id = 3", {}); },
         {QString::fromUtf8("蓝根改"), blue},
         Rows},
        {"a row renamed so that it is no longer found",
         [&] { conn->exec("update ledger set g_name = 'plain' where id = ?", {someBlue}); },
         {blue, "plain"},
         Rows},
        {"a row moved to the list's top and another to its end",
         [&] {
             conn->exec("update ledger set gl_kdrq = '2030-01-01' where id = 50", {});
             conn->exec("update ledger set gl_kdrq = null where id = 51", {});
         },
         {"00", blue},
         Rows},
        {"rows added, within the list and at its ends",
         [&] {
             conn->exec("insert into ledger(g_sn, g_name, gl_sl, gl_kdrq) values('99999', '新板蓝根', 7, '2024-06-01')", {});
             conn->exec("insert into ledger(g_sn, g_name, gl_sl, gl_kdrq) values('99998', '新板蓝根', 2, '2031-01-01')", {});
             conn->exec("insert into ledger(g_sn, g_name, gl_sl, gl_kdrq) values('99997', '新板蓝根', 2, null)", {});
         },
         {QString::fromUtf8("新板"), blue, "9999"},
         Rows},
        {"rows deleted", [&] { conn->exec("delete from ledger where id in (7, 8, 690)", {}); }, {blue, "0000"}, Rows},
        // Writes whose rows the engine does not all name: read whole.
        {"a row given another key",
         [&] { conn->exec("update ledger set id = 5000 where id = 9", {}); },
         {"00", blue},
         Whole},
        {"a row replaced",
         [&] {
             conn->exec("insert or replace into ledger(id, g_sn, g_name, gl_sl, gl_kdrq) "
                        "values(10, '55555', '替换的行', 3, '2024-02-01')",
                        {});
         },
         {QString::fromUtf8("替换"), "00"},
         Whole},
        {"rows written and read inside a transaction that commits",
         [&] {
             db::Transaction t(conn.get());
             conn->exec("update ledger set g_name = '事务中' where id in (11, 12)", {});
             check(QString::fromUtf8("事务中"));
             conn->exec("delete from ledger where id = 11", {});
             check(QString::fromUtf8("事务中"));
             t.commit();
         },
         {QString::fromUtf8("事务中")},
         Rows},
        {"a table the list joins", [&] { conn->exec("update kinds set k_name = '板蓝根类' where k = 7", {}); }, {blue}, Whole},
        {"a write read inside a transaction, then rolled back",
         [&] {
             db::Transaction t(conn.get());
             conn->exec("update ledger set g_name = '回滚' where id = 13", {});
             check(QString::fromUtf8("回滚"));
             t.rollback();
         },
         {QString::fromUtf8("回滚"), blue},
         Whole},
        {"a write read after a savepoint, then rolled back to it",
         [&] {
             db::Transaction t(conn.get());
             conn->exec("update notes set txt = 'x' where id = 1", {});
             {
                 db::Transaction inner(conn.get());
                 conn->exec("insert into ledger(g_sn, g_name, gl_sl, gl_kdrq) values('1', '回滚新行', 1, '2024-01-01')", {});
                 check(QString::fromUtf8("回滚新行"));
             }
             check(QString::fromUtf8("回滚新行"));
             t.commit();
         },
         {QString::fromUtf8("回滚新行")},
         Whole},
        {"more rows written than are read one by one",
         [&] {
             conn->exec("with recursive n(x) as (select 1 union all select x + 1 from n where x < 1001) "
                        "insert into ledger(g_sn, g_name, gl_sl, gl_kdrq) select '77777', '批量' || x, x % 20, "
                        "'2024-03-01' from n",
                        {});
         },
         {QString::fromUtf8("批量1"), blue},
         Whole},
        {"the list's table emptied in part, a joined one at once",
         [&] {
             conn->exec("delete from ledger where g_sn = '77777'", {});
             conn->exec("delete from kinds", {});
         },
         {"kind", blue},
         Whole},
        {"another connection's commit",
         [&] { other.exec("update ledger set g_name = '别的程序' where id = 5", {}); },
         {QString::fromUtf8("别的程序"), blue},
         Whole},
    };
    check(blue);
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        const int whole = wholeReads;
        const int rows = rowReads;
        w.write();
        for (const QString& text : w.texts) check(text);
        EXPECT_EQ(wholeReads - whole, w.read == Whole ? 1 : 0) << "the held fields read whole";
        if (w.read == Rows) EXPECT_GE(rowReads - rows, 1) << "the rows written read again";
        if (w.read == None) EXPECT_EQ(rowReads, rows);
    }
    conn->setStatementObserver({});
}


// A list of goods keyed by their code that joins their stock rows, with its
// searched fields held and the goods and the stock rows linked to it by the
// code: a posting of this connection (stock raised from zero and lowered to
// it, a stock row added, the goods' order counted up) reads the rows of the
// goods it names again, whether they come into the list, leave it or move
// in it; a stock row deleted, one given to another goods, a goods deleted,
// a posting rolled back and another connection's commit read the fields
// whole. Over every goods and over the goods in stock, every search after
// each write lists the rows, in the order, a search in SQL gives.
TEST_F(PagedFixture, AGoodsListSearchedInMemoryFollowsThePostingsOfItsStock) {
    // The goods and their stock as each list starts from.
    auto makeGoods = [&] {
        conn->exec("drop table if exists goods", {});
        conn->exec("drop table if exists stock", {});
        conn->exec("create table goods(id INTEGER PRIMARY KEY, g_sn TEXT, g_name TEXT, g_pl NUMERIC)", {});
        conn->exec("create table stock(id INTEGER PRIMARY KEY, g_sn TEXT, ck_sn TEXT, kc_sl NUMERIC)", {});
        conn->exec("create index ix_stock on stock(g_sn, ck_sn)", {});
        db::Transaction t(conn.get());
        static const char* names[] = {"阿莫西林胶囊", "板蓝根颗粒", "维生素C片"};
        for (int i = 1; i <= 300; ++i) {
            const QString code = QString("G%1").arg(i, 4, 10, QChar('0'));
            conn->exec("insert into goods(g_sn, g_name, g_pl) values(?, ?, ?)",
                       {code, QString::fromUtf8(names[i % 3]) + QString::number(i), i % 7});
            // No stock row for every fifth goods, none in stock for every
            // fourth, stock elsewhere for every sixth.
            if (i % 5 != 0) conn->exec("insert into stock(g_sn, ck_sn, kc_sl) values(?, 'W', ?)", {code, i % 4 == 0 ? 0 : i % 9 + 1});
            if (i % 6 == 0) conn->exec("insert into stock(g_sn, ck_sn, kc_sl) values(?, 'V', 5)", {code});
        }
        t.commit();
    };
    const QStringList searched = {"g_sn", "g_name"};
    const QHash<QString, QString> links = {{"goods", "g_sn"}, {"stock", "g_sn"}};
    db::SqlConnection other("paged_other_goods");
    other.open(dir.filePath("p.db"));
    auto goodsOf = [](std::initializer_list<int> ns) {
        QStringList out;
        for (int n : ns) out << QString("'G%1'").arg(n, 4, 10, QChar('0'));
        return out.join(',');
    };
    // Goods 4, 8 and 12 (阿莫 ... , 板蓝根 ..., 阿莫 ...) at zero stock, 10 and
    // 15 without a stock row, 7 and 9 in stock.
    const QString zero = goodsOf({4, 8, 12}), none = goodsOf({10, 15}), some = goodsOf({7, 9});
    const QString posting = QString::fromUtf8("阿莫");

    enum Read { Rows, Whole };
    const struct {
        const char* what;
        std::function<void()> write;
        Read read;
    } writes[] = {
        {"a receipt: stock raised from zero, stock rows added, the goods counted up",
         [&] {
             db::Transaction t(conn.get());
             conn->exec("update stock set kc_sl = kc_sl + 3 where ck_sn = 'W' and g_sn in (" + zero + ")", {});
             conn->exec("insert into stock(g_sn, ck_sn, kc_sl) select g_sn, 'W', 2 from goods where g_sn in (" + none + ")", {});
             conn->exec("update goods set g_pl = g_pl + 9 where g_sn in (" + zero + "," + none + ")", {});
             t.commit();
         },
         Rows},
        {"a sale: stock lowered to zero, the goods counted up",
         [&] {
             db::Transaction t(conn.get());
             conn->exec("update stock set kc_sl = 0 where ck_sn = 'W' and g_sn in (" + zero + "," + some + ")", {});
             conn->exec("update goods set g_pl = g_pl + 1 where g_sn in (" + zero + "," + some + ")", {});
             t.commit();
         },
         Rows},
        {"stock moved in another warehouse", [&] { conn->exec("update stock set kc_sl = 9 where ck_sn = 'V'", {}); }, Rows},
        {"a goods renamed and one added with its stock",
         [&] {
             conn->exec("update goods set g_name = '阿莫新名' where g_sn = 'G0100'", {});
             conn->exec("insert into goods(g_sn, g_name, g_pl) values('G0999', '阿莫新品', 3)", {});
             conn->exec("insert into stock(g_sn, ck_sn, kc_sl) values('G0999', 'W', 4)", {});
         },
         Rows},
        // What the link values do not tell: read whole.
        {"a stock row deleted", [&] { conn->exec("delete from stock where ck_sn = 'W' and g_sn = 'G0007'", {}); }, Whole},
        {"a stock row given to another goods",
         [&] { conn->exec("update stock set g_sn = 'G0020' where ck_sn = 'W' and g_sn = 'G0009'", {}); },
         Whole},
        {"a goods deleted", [&] { conn->exec("delete from goods where g_sn = 'G0013'", {}); }, Whole},
        {"a posting read inside its transaction, then rolled back",
         [&] {
             db::Transaction t(conn.get());
             conn->exec("update stock set kc_sl = 50 where ck_sn = 'W' and g_sn in (" + zero + ")", {});
             t.rollback();
         },
         Whole},
        {"another connection's commit",
         [&] { ASSERT_EQ(other.exec("update stock set kc_sl = 0 where ck_sn = 'W' and g_sn = 'G0017'", {}), 1); },
         Whole},
    };
    const struct {
        const char* what;
        const char* sql;
    } lists[] = {
        {"every goods", "select a.g_sn, a.g_name, coalesce(b.kc_sl, 0) kc_sl from goods a left join stock b on "
                        "b.g_sn = a.g_sn and b.ck_sn = 'W' order by a.g_pl desc, a.g_sn"},
        {"goods in stock", "select a.g_sn, a.g_name, b.kc_sl from goods a join stock b on b.g_sn = a.g_sn and "
                           "b.ck_sn = 'W' where b.kc_sl > 0 order by a.g_pl desc, a.g_sn"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        makeGoods();
        const QString sql = QString::fromUtf8(l.sql);
        auto dbKeys = [&](const QString& text) {
            const QString like = "%" + text + "%";
            QStringList keys;
            for (const db::Row& r :
                 conn->select("select g_sn from (" + sql + ") where g_sn like ? or g_name like ?", {like, like}).rows)
                keys << r[0].toString();
            return keys;
        };
        int wholeReads = 0;
        int rowReads = 0;
        conn->setStatementObserver([&](const QString& text, const QVariantList&) {
            if (text.startsWith("select \"g_sn\", ")) ++wholeReads;
            if (text.startsWith("select * from (\nselect \"g_sn\", ")) ++rowReads;
        });
        db::Query q(conn.get());
        ui::DataGrid grid;
        grid.addColumn("g_sn");
        grid.addColumn("g_name");
        grid.addColumn("kc_sl");
        grid.setQuery(&q);
        q.setPaged(true, kWhole, kPage);
        q.setCountAfter(true);
        q.setSearchIndex("g_sn", searched, links);
        q.setSearchIndexBeside(false);  // every read of the fields seen here
        q.open(sql);
        QCoreApplication::processEvents();
        ASSERT_EQ(wholeReads, 1);
        auto check = [&](const QString& text) {
            grid.setContainsFilter(searched, QString());
            grid.setContainsFilter(searched, text);
            QStringList shown;
            for (int line = 0; line < grid.rowCount(); ++line) shown << grid.value(line, "g_sn").toString();
            EXPECT_EQ(shown, dbKeys(text)) << text.toStdString();
        };
        check(posting);
        for (const auto& w : writes) {
            SCOPED_TRACE(w.what);
            const int whole = wholeReads;
            const int rows = rowReads;
            w.write();
            for (const QString& text : {posting, QString::fromUtf8("板蓝根"), QString("G00")}) check(text);
            EXPECT_EQ(wholeReads - whole, w.read == Whole ? 1 : 0) << "the held fields read whole";
            if (w.read == Rows) EXPECT_GE(rowReads - rows, 1) << "the rows written read again";
        }
        conn->setStatementObserver({});
    }
}

}  // namespace

// A list with a counting statement of its own (the same rows, only the
// columns summed): the count and the totals read it while it has every
// column they, the conditions and the search name, the list's statement
// otherwise; a new statement drops it.
TEST_F(PagedFixture, AListCountsByItsCountingStatementWhileItHasTheColumnsNamed) {
    QStringList read;  // the statements that counted or summed
    conn->setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.contains("count(*)") || sql.contains("total(")) read << sql;
    });
    db::Query q(conn.get());
    ui::DataGrid grid;
    grid.resize(600, 400);
    grid.setFooterVisible(true);
    grid.addColumn("id")->setFooterKind(ui::Summary::Count, "0");
    grid.addColumn("g_sn");
    grid.addColumn("g_name");
    grid.addColumn("gl_sl")->setFooterKind(ui::Summary::Sum, "0.##");
    grid.addColumn("gl_kdrq");
    grid.setQuery(&q);
    q.setPaged(true, kWhole, kPage);
    q.setCountAfter(true);
    const QString list = "select l.*, 'shown only' note from ledger l where l.gl_sl > ? order by id";
    const QString counting = "select g_sn, g_name, gl_sl /* counting */ from ledger where gl_sl > ?";
    auto figures = [&](const QString& where, const QVariantList& params) {
        return conn->select("select count(*), total(gl_sl) from ledger where gl_sl > ?" + where, params).rows[0];
    };
    auto check = [&](const db::Row& expected, bool byCounting) {
        read.clear();
        (void)grid.grab();
        QCoreApplication::processEvents();
        ASSERT_EQ(read.size(), 1) << "the count and the totals in one read";
        EXPECT_EQ(read[0].contains("/* counting */"), byCounting) << read[0].toStdString();
        EXPECT_EQ(grid.rowCount(), expected[0].toInt());
        EXPECT_DOUBLE_EQ(grid.column("gl_sl")->footerValue().toDouble(), expected[1].toDouble());
    };
    q.setSql(list, {-3});
    q.setCountStatement(counting, {-3});
    q.open();
    check(figures({}, {-3}), true);
    // A search and a condition on columns the counting statement has.
    grid.setContainsFilter({"g_sn", "g_name"}, QString::fromUtf8("板蓝根"));
    check(figures(" and (g_sn like ? or g_name like ?)", {-3, QString::fromUtf8("%板蓝根%"), QString::fromUtf8("%板蓝根%")}),
          true);
    q.setConditions({{"gl_sl", ">=", 5}});
    check(figures(" and gl_sl >= 5 and (g_sn like ? or g_name like ?)",
                  {-3, QString::fromUtf8("%板蓝根%"), QString::fromUtf8("%板蓝根%")}),
          true);
    // A condition on a column only the list has: the list's statement counts.
    q.setConditions({{"gl_kdrq", "=", "2024-03-01"}});
    check(figures(" and gl_kdrq = '2024-03-01' and (g_sn like ? or g_name like ?)",
                  {-3, QString::fromUtf8("%板蓝根%"), QString::fromUtf8("%板蓝根%")}),
          false);
    q.setConditions({});
    grid.setContainsFilter({"g_sn", "g_name"}, QString());
    check(figures({}, {-3}), true);
    // Another statement (or other values) leaves the counting statement behind.
    q.setSql(list, {0});
    q.open();
    check(figures({}, {0}), false);
    conn->setStatementObserver({});
}
