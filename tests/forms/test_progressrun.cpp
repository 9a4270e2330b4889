// The progress window of long jobs: the bar follows the job, "取消" turns the
// job's cancel flag on at its next pause, and the window closes after.
#include "forms/progressrun.h"

#include "platform/db/db.h"
#include "platform/excel/excelconn.h"
#include "platform/ui/grid.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ProgressRun, FollowsTheJobAndCancelsAtItsPause) {
    int steps = 0;
    int maximum = 0;
    QProgressDialog* seen = nullptr;
    forms::RunWithProgress(nullptr, QStringLiteral("重新计算"), QStringLiteral("正在计算……"),
                           [&](const forms::ProgressHooks& h) {
                               for (int done = 0; done <= 10; ++done) {
                                   h.progress(done, 10);
                                   if (*h.cancel) break;  // read right after each report
                                   ++steps;
                                   for (QWidget* w : QApplication::topLevelWidgets())
                                       if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) seen = p;
                                   if (seen) maximum = seen->maximum();
                                   if (done == 3 && seen) seen->cancel();  // the user presses "取消"
                               }
                           });
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(maximum, 10);
    EXPECT_EQ(steps, 4);  // the job stopped at the pause after the cancel
    bool open = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(w) && w->isVisible()) open = true;
    EXPECT_FALSE(open);
}

// The export of a long list (every form's "导出" goes through it) writes
// every row under the progress window; "取消" there writes no file.
TEST(ProgressRun, ALongListIsExportedWholeUnderTheWindowAndACancelWritesNothing) {
    QTemporaryDir dir;
    db::SqlConnection conn(QStringLiteral("export_run"));
    conn.openOrCreate(dir.filePath("e.db"));
    conn.exec("create table t(id INTEGER PRIMARY KEY AUTOINCREMENT, g_sn TEXT, gl_sl NUMERIC)", {});
    {
        db::Transaction t(&conn);
        for (int i = 1; i <= 6000; ++i) conn.exec("insert into t(g_sn, gl_sl) values(?,?)", {QString::number(i), i});
        t.commit();
    }
    db::Query q(&conn);
    ui::DataGrid grid;
    grid.addColumn("g_sn");
    grid.addColumn("gl_sl");
    grid.setQuery(&q);
    q.setPaged(true, 5000, 256);
    q.setCountAfter(true);
    q.open("select g_sn, gl_sl from t order by id", {});
    const QString path = dir.filePath("all.xlsx");
    ASSERT_TRUE(forms::ExportGrid(nullptr, &grid, path, QStringLiteral("Sheet1")));
    excel::ExcelConnection book;
    book.setFile(path);
    const db::ResultSet rs = book.select("select * from [Sheet1$]", {});
    ASSERT_EQ(rs.rows.size(), 6000);
    EXPECT_EQ(rs.rows.last().value(0).toString(), QStringLiteral("6000"));
    EXPECT_DOUBLE_EQ(rs.rows.last().value(1).toDouble(), 6000);

    // "取消" pressed as soon as the window shows.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) p->cancel();
    });
    const QString cancelled = dir.filePath("cancelled.xlsx");
    EXPECT_FALSE(forms::ExportGrid(nullptr, &grid, cancelled, QStringLiteral("Sheet1")));
    EXPECT_FALSE(QFile::exists(cancelled));
}
