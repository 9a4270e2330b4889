// The branch row and the branch's five-sheet export workbook.
#include "platform/excel/excelconn.h"
#include "shell/office/branchexport.h"
#include "shell_fixture.h"

#include <QFileInfo>
#include <QTemporaryDir>

// Writes and reads the branch row in jxc_fd, exports goods, stock, sales, returns and the branch
// to a workbook, and does the same again through the two dialogs on top. The workbook is checked
// by opening it as a database and selecting from its sheets, so the tests see what a reader of the
// file would get. A finished export also stamps fd_dcrq on the branch row, which ties the two
// halves together: success has to move that date and failure has to leave it alone.
class BranchExportTest : public ShellTest {};

TEST_F(BranchExportTest, SavingReplacesTheBranchRowOrAddsOne) {
    EXPECT_TRUE(branch::ReadBranch().exists);
    // The blanks around the number are dropped before storing, so " 200001 " reads back as 200001.
    // The count of 1 below shows that the existing row was replaced, not joined by a second one.
    branch::SaveBranch(QStringLiteral(" 200001 "), QStringLiteral("城东店"));
    EXPECT_EQ(scalar("select count(*) from jxc_fd"), "1");
    EXPECT_EQ(scalar("select fd_sn || '/' || fd_name from jxc_fd"), "200001/城东店");
    exec("delete from jxc_fd");
    EXPECT_FALSE(branch::ReadBranch().exists);
    branch::SaveBranch(QStringLiteral("3"), QStringLiteral("A&B"));
    const branch::BranchInfo b = branch::ReadBranch();
    EXPECT_TRUE(b.exists);
    EXPECT_EQ(b.number, "3");
    EXPECT_NE(b.name, "A&B");  // cleaned like every stored name
    EXPECT_EQ(b.lastExport, "");
}

TEST_F(BranchExportTest, TheFiveSheetsHoldGoodsStockTheRangesDocumentsAndTheBranch) {
    // The stock sheet leaves out the warehouse ck_sn. The cost 1.5 is looked for in the last stock
    // row further down, so this insert has to stay the last one in the sheet.
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_cbj) values ('00000000', '100001', 3, 1.5)");
    // Sales: before the range, on its first day, on its last day with a time.
    exec("insert into jxc_lsxsd (gl_djh, ls_xsrq) values ('XS0', '2025-03-02'), ('XS1', '2025-03-03'), "
         "('XS2', '2025-03-05 18:30:00')");
    // Prices and quantities sit on these lines, while the date sits on the document in jxc_lsxsd;
    // gl_djh links the two, and the exported sheet shows both in one row. The amounts fit the
    // lines: 12.5 * 2 = 25 and 3 * 4 = 12.
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, a_name, ls_zhje) values "
         "('XS0', '00000000', 1, 1, 'admin', 1), ('XS1', '00000000', 12.5, 2, 'admin', 25), "
         "('XS2', '00000000', 3, 4, 'admin', 12)");
    exec("insert into jxc_xsthd (gl_djh, th_xsrq) values ('XT1', '2025-03-04')");
    exec("insert into jxc_xsthsp (gl_djh, g_sn, th_dj, th_sl, a_name, th_zhje) values "
         "('XT1', '00000000', 12.5, 1, 'admin', 12.5)");
    QTemporaryDir dir;
    const QString path = branch::ExportFilePath(dir.path(), QDateTime(QDate(2025, 3, 5), QTime(9, 30, 7)));
    EXPECT_EQ(QFileInfo(path).fileName(), "系统数据库25_03_05_09_30_07.xlsx");
    int progress = 0;
    // The callback receives steps, not a running position, so they are added up here and have to
    // come to exactly 100.
    branch::ExportBranchWorkbook(path, "2025-03-03", "2025-03-05", [&](int n) { progress += n; });
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(scalar("select fd_dcrq from jxc_fd"), "2025-03-05");

    excel::ExcelConnection c;
    c.setFile(path);
    EXPECT_EQ(c.sheetNames(), QStringList({"1$", "2$", "3$", "4$", "5$"}));
    const db::ResultSet goods = c.select("select * from [1$]", {});
    // Compared with the live table rather than a fixed list: a column added to jxc_goods must turn
    // up in sheet 1 as well, in the same order.
    EXPECT_EQ(goods.fields, MainDb()->columns("jxc_goods"));
    EXPECT_EQ(QString::number(goods.rows.size()), scalar("select count(*) from jxc_goods"));
    const db::ResultSet stock = c.select("select * from [2$]", {});
    EXPECT_EQ(stock.fields, QStringList({"g_sn", "kc_sl", "kc_cbj"}));
    EXPECT_DOUBLE_EQ(stock.rows.back().value(2).toDouble(), 1.5);
    const db::ResultSet sales = c.select("select * from [3$]", {});
    EXPECT_EQ(sales.fields, QStringList({"gl_djh", "ls_dj", "ls_sl", "a_name", "ls_zhje", "ls_xsrq"}));
    ASSERT_EQ(sales.rows.size(), 2);  // the last day counts whole
    EXPECT_EQ(sales.rows[0].value(0).toString(), "XS1");
    EXPECT_DOUBLE_EQ(sales.rows[0].value(1).toDouble(), 12.5);
    EXPECT_EQ(sales.rows[1].value(5).toString(), "2025-03-05 18:30:00");
    const db::ResultSet returns = c.select("select * from [4$]", {});
    EXPECT_EQ(returns.fields, QStringList({"gl_djh", "th_dj", "th_sl", "a_name", "th_zhje", "th_xsrq"}));
    EXPECT_EQ(returns.rows.size(), 1);
    const db::ResultSet fd = c.select("select * from [5$]", {});
    EXPECT_EQ(fd.fields, QStringList({"fd_sn", "fd_name"}));
    // value(0) gives an empty row when the sheet has none, so a missing branch fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(fd.rows.value(0).value(0).toString(), "100001");
}

TEST_F(BranchExportTest, AFailedExportLeavesTheLastExportDate) {
    QTemporaryDir dir;
    const QString taken = branch::ExportFilePath(dir.path(), QDateTime(QDate(2025, 3, 5), QTime(9, 30, 7)));
    branch::ExportBranchWorkbook(taken, "2025-03-05", "2025-03-05");
    // The first export has just stamped the row, so a different date is put in as a marker; a
    // failed export that still wrote the date would overwrite it.
    exec("update jxc_fd set fd_dcrq = '2025-01-01'");
    // Two ways to fail: the file left by the export above is already there, and the folder
    // "missing" was never created.
    for (const QString& path : {taken, dir.filePath(QStringLiteral("missing/x.xlsx"))}) {
        EXPECT_THROW(branch::ExportBranchWorkbook(path, "2025-03-05", "2025-03-05"), db::Error) << path.toStdString();
        EXPECT_EQ(scalar("select fd_dcrq from jxc_fd"), "2025-01-01");
    }
}

// ------------------------------------------------------------------ dialogs

#include "shell/office/fdsz.h"

#include <QFileDialog>
#include <QTest>

class BranchDialogsTest : public BranchExportTest {
protected:
    // The forms hang on globals that outlive a single test, so they are released here, ahead of
    // the base fixture, and no field contents carry over.
    void TearDown() override {
        ui::releaseForm(F_Fdsz);
        ui::releaseForm(F_FdExport);
        BranchExportTest::TearDown();
    }
};

TEST_F(BranchDialogsTest, BranchNameNeedsBothFieldsAndRefusesSearchCharacters) {
    TF_Fdsz* f = ui::ensureForm(F_Fdsz);
    f->FormActivate();
    EXPECT_EQ(f->tFdsn->text(), "100001");
    f->tFdsn->clear();
    f->btnOKClick();
    EXPECT_EQ(msgs->last(), "分店编号不能为空，请重新输入！");
    f->tFdsn->setText(QStringLiteral("200001"));
    f->tFdname->setText(QStringLiteral("城东店"));
    // Typed as key events because the refusal works on input; setText above bypasses it and could
    // not show that the characters are dropped.
    QTest::keyClicks(f->tFdname, QStringLiteral("&'="));
    EXPECT_EQ(f->tFdname->text(), "城东店");  // typed ampersands, quotes and equals signs have no effect
    f->btnOKClick();
    EXPECT_EQ(msgs->last(), "保存成功！");
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(scalar("select fd_sn || fd_name from jxc_fd"), "200001城东店");
}

TEST_F(BranchDialogsTest, ExportIntoTheChosenFolder) {
    TF_FdExport* f = ui::ensureForm(F_FdExport);
    f->FormActivate();
    EXPECT_TRUE(f->btnOK->isEnabled());
    EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("数据导出(分店编号:100001分店名称:")));
    EXPECT_EQ(f->dtpStart->date(), QDate(2025, 3, 5));
    EXPECT_EQ(QDir::fromNativeSeparators(f->tPath->text()), os::programDir());
    // Blanks alone count as an empty path.
    f->tPath->setText(QStringLiteral("  "));
    f->btnOKClick();
    EXPECT_EQ(msgs->last(), "导出路径不能为空，请重新输入！");

    QTemporaryDir dir;
    {
        testing_support::ScriptedModals modals;
        modals.on("QFileDialog", [&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "选择导出路径");
            static_cast<QFileDialog*>(d)->selectFile(dir.path());
            return int(QDialog::Accepted);
        });
        f->btnBrowseClick();
    }
    EXPECT_EQ(QDir::fromNativeSeparators(f->tPath->text()), dir.path());
    f->btnOKClick();
    EXPECT_TRUE(msgs->last().startsWith(QStringLiteral("数据导出完成！"))) << msgs->last().toStdString();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->ProgressBar1->value(), 100);
    // The time in the name is the fixture's 09:30:00, so another export within this test aims at
    // the same file; the repeat below relies on that.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("系统数据库25_03_05_09_30_00.xlsx"))));
    EXPECT_EQ(scalar("select fd_dcrq from jxc_fd"), "2025-03-05");

    // The same second again: the file is there, nothing is overwritten.
    f->FormActivate();
    f->tPath->setText(dir.path());
    f->btnOKClick();
    EXPECT_TRUE(msgs->last().startsWith(QStringLiteral("数据导出失败"))) << msgs->last().toStdString();

    // Without a branch row, activation itself gives the message and disables both buttons, so an
    // export cannot be started from the form.
    exec("delete from jxc_fd");
    f->FormActivate();
    EXPECT_EQ(msgs->last(), "分店信息不存在，不能导出！");
    EXPECT_FALSE(f->btnOK->isEnabled());
    EXPECT_FALSE(f->btnBrowse->isEnabled());
}
