// A grid's export writes every line of its list: a paged list of 10,000
// rows is written whole, read from the database as the writing goes, cell
// by cell as the statement gives it; a list sorted in the grid in the order
// shown; a cancelled export writes nothing.
#include "platform/excel/excelconn.h"
#include "platform/ui/grid.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct GridExport : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<db::SqlConnection> conn;
    void SetUp() override {
        conn = std::make_unique<db::SqlConnection>("export_test");
        conn->openOrCreate(dir.filePath("e.db"));
        conn->exec("create table ledger(id INTEGER PRIMARY KEY AUTOINCREMENT, g_sn TEXT, g_name TEXT, "
                   "gl_sl NUMERIC, gl_kdrq TEXT)",
                   {});
        db::Transaction t(conn.get());
        for (int i = 1; i <= 10000; ++i)
            conn->exec("insert into ledger(g_sn, g_name, gl_sl, gl_kdrq) values(?,?,?,?)",
                       {QStringLiteral("%1").arg(i, 6, 10, QChar('0')), i % 9 == 0 ? QVariant() : QStringLiteral("品名%1").arg(i % 37),
                        i % 7 - 3 + (i % 4) * 0.25,
                        QDateTime(QDate(2025, 1, 1).addDays(i % 300), QTime(i % 24, 0, 0)).toString("yyyy-MM-dd HH:mm:ss")});
        t.commit();
    }
    // The workbook's data rows (the footer row left out when asked).
    db::ResultSet readBack(const QString& path) {
        excel::ExcelConnection book;
        book.setFile(path);
        return book.select("select * from [Sheet1$]", {});
    }
};

TEST_F(GridExport, APagedListIsWrittenWholeCellByCell) {
    db::Query q(conn.get());
    ui::DataGrid grid;
    for (const char* f : {"g_sn", "g_name", "gl_sl", "gl_kdrq"}) grid.addColumn(QString::fromLatin1(f));
    grid.setQuery(&q);
    q.setPaged(true, 5000, 256);
    q.setCountAfter(true);  // as the lists read: the first page shown at once, the rest counted after
    q.open("select g_sn, g_name, gl_sl, gl_kdrq from ledger order by g_sn desc", {});
    ASSERT_TRUE(q.paged());
    ASSERT_LT(grid.rowCount(), 10000) << "the grid has read only its first pages";
    const QString path = dir.filePath("all.xlsx");
    int lastDone = -1, calls = 0;
    ASSERT_TRUE(grid.exportToXlsx(path, "Sheet1", [&](int done, int total) {
        EXPECT_EQ(total, 10000);
        lastDone = done;
        ++calls;
        return true;
    }));
    EXPECT_EQ(lastDone, 10000);
    EXPECT_GE(calls, 10);
    const db::ResultSet book = readBack(path);
    const db::ResultSet sql = conn->select("select g_sn, g_name, gl_sl, gl_kdrq from ledger order by g_sn desc", {});
    ASSERT_EQ(book.rows.size(), sql.rows.size());
    for (int r = 0; r < sql.rows.size(); ++r) {
        EXPECT_EQ(book.rows[r].value(0).toString(), sql.rows[r].value(0).toString()) << r;
        EXPECT_EQ(book.rows[r].value(1).toString(), sql.rows[r].value(1).toString()) << r;
        EXPECT_DOUBLE_EQ(book.rows[r].value(2).toDouble(), sql.rows[r].value(2).toDouble()) << r;
        // Dates kept as text are written as date cells and read back as such.
        EXPECT_EQ(book.rows[r].value(3).toString().left(19).replace('T', ' '), sql.rows[r].value(3).toString()) << r;
        if (HasFailure()) break;
    }
}

TEST_F(GridExport, AListSortedInTheGridIsWrittenInTheOrderShownAndACancelWritesNothing) {
    db::Query q(conn.get());
    ui::DataGrid grid;
    grid.addColumn("g_sn");
    grid.addColumn("gl_sl");
    grid.setQuery(&q);
    q.setPaged(true, 5000, 256);
    q.open("select g_sn, gl_sl from ledger where id <= 3000", {});
    ASSERT_FALSE(q.paged());
    grid.sortBy("gl_sl", Qt::DescendingOrder);
    const QString path = dir.filePath("sorted.xlsx");
    ASSERT_TRUE(grid.exportToXlsx(path));
    const db::ResultSet book = readBack(path);
    ASSERT_EQ(book.rows.size(), 3000);
    for (int r = 1; r < book.rows.size(); ++r)
        ASSERT_GE(book.rows[r - 1].value(1).toDouble(), book.rows[r].value(1).toDouble()) << r;

    const QString cancelled = dir.filePath("cancelled.xlsx");
    EXPECT_FALSE(grid.exportToXlsx(cancelled, "Sheet1", [](int done, int) { return done < 2000; }));
    EXPECT_FALSE(QFile::exists(cancelled));
}

}  // namespace
