// The grid layout workflow: hint dialog, saving and restoring per layout name.
#include "services/core/context.h"
#include "services/core/formats.h"
#include "forms/gridmsg.h"
#include "platform/os/paths.h"
#include "platform/ui/grid.h"
#include "forms/applyformats.h"
#include "support/scripted.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Points the program folder at a fresh temporary directory for each test, so layout files are
// written to its Layout folder, and replaces message boxes and modal dialogs with scripted ones.
struct GridLayoutTest : ::testing::Test {
    QTemporaryDir dir;
    QString oldProgramDir;
    testing_support::ScriptedMessages msgs;
    testing_support::ScriptedModals modals;
    // Grids keep using this query through the pointer given in fill(). They are locals of the test
    // bodies and so are destroyed before it.
    db::Query q;
    void SetUp() override {
        oldProgramDir = os::programDir();
        os::setProgramDir(dir.path());
        // The flag is global and would otherwise carry over from an earlier test, turning a first
        // "define" into a save.
        GridLayoutConfirmed.clear();
        db::ResultSet rs;
        rs.fields = {"g_sn", "g_name", "g_sj"};
        rs.rows = {{"1", "a", 1.0}};
        q.setResult(rs);
    }
    void TearDown() override {
        // Restored here because the temporary directory is removed when the fixture is destroyed,
        // after TearDown.
        os::setProgramDir(oldProgramDir);
        ClearOperatorContext();
    }
    // Gives the starting order g_sn, g_name, g_sj and widths against which restored layouts are
    // compared.
    void fill(ui::DataGrid& g) {
        g.addColumn("g_sn", QString::fromUtf8("商品编号"), 80);
        g.addColumn("g_name", QString::fromUtf8("商品名称"), 150);
        g.addColumn("g_sj", QString::fromUtf8("预设售价"), 90);
        g.setQuery(&q);
    }
    // Lists field names from left to right; a hidden column is left out, so this checks visibility
    // as well as order.
    static QStringList order(ui::DataGrid& g) {
        QStringList out;
        for (auto* c : g.visibleColumns()) out << c->fieldName();
        return out;
    }
};

}  // namespace

TEST_F(GridLayoutTest, HintDialogTextsAndButtons) {
    // F_GridMsg is a global pointer that ensureForm has to fill before use; releaseForm at the end
    // gives the form up again.
    ui::ensureForm(F_GridMsg);
    EXPECT_EQ(F_GridMsg->windowTitle(), QString::fromUtf8("列表信息界面布局调整操作提示"));
    EXPECT_EQ(F_GridMsg->Label5->text(), QString::fromUtf8("鼠标右键"));
    EXPECT_EQ(F_GridMsg->btnOK->text(), QString::fromUtf8("确定(F5)"));
    EXPECT_EQ(F_GridMsg->btnCancel->text(), QString::fromUtf8("退出(Esc)"));

    // Showing clears the flag; OK sets it, Esc leaves it clear.
    GridLayoutConfirmed = "1";
    // The flag was set to "1" just before, so the empty value afterwards can only come from
    // showing the form.
    F_GridMsg->show();
    EXPECT_EQ(GridLayoutConfirmed, "");
    F_GridMsg->btnOK->click();
    EXPECT_EQ(GridLayoutConfirmed, "1");
    EXPECT_EQ(F_GridMsg->result(), QDialog::Accepted);
    F_GridMsg->show();
    QTest::keyClick(F_GridMsg, Qt::Key_Escape);
    EXPECT_EQ(GridLayoutConfirmed, "");
    EXPECT_FALSE(F_GridMsg->isVisible());
    ui::releaseForm(F_GridMsg);
}

// DefineGridLayout acts on GridLayoutConfirmed: while it is empty the hint opens and nothing is
// saved, and once it is "1" the next call writes the file.
TEST_F(GridLayoutTest, MenuItemExplainsFirstThenSaves) {
    ui::DataGrid grid;
    fill(grid);
    grid.setColumnAutoWidth(true);
    // Plays the user pressing OK in the hint, which sets the flag. The cast relies on the handler
    // being registered under that form's class name.
    modals.on("TF_GridMsg", [](QDialog* d) {
        static_cast<TF_GridMsg*>(d)->btnOKClick();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(GridLayoutMenuCaption(), QString::fromUtf8("定义列表布局(&B)"));
    DefineGridLayout("spxxgl", &grid);
    EXPECT_EQ(modals.opened(), QStringList({"TF_GridMsg"}));
    EXPECT_FALSE(grid.columnAutoWidth()) << "the hint switches auto width off";
    EXPECT_EQ(GridLayoutConfirmed, "1");
    EXPECT_EQ(GridLayoutMenuCaption(), QString::fromUtf8("保存当前列表布局(&B)"));
    EXPECT_FALSE(QFile::exists(dir.filePath("Layout/spxxgl.ini")));

    // Both changes differ from fill(), position 0 instead of last and width 201 instead of 150, so
    // a restored value cannot be mistaken for a default.
    grid.moveColumn("g_sj", 0);
    grid.column("g_name")->setWidth(201);
    DefineGridLayout("spxxgl", &grid);
    EXPECT_TRUE(QFile::exists(dir.filePath("Layout/spxxgl.ini")));
    EXPECT_EQ(msgs.last(), QString::fromUtf8("布局调整成功！"));
    EXPECT_EQ(msgs.shown().back().title, QString::fromUtf8("系统提示"));
    // Saving clears the flag, so the next use of the menu item starts with the hint again.
    EXPECT_EQ(GridLayoutConfirmed, "");

    // Another grid of the same form restores it.
    ui::DataGrid other;
    fill(other);
    other.setColumnAutoWidth(true);
    // Set by hand to show that loading ends a pending layout definition too.
    GridLayoutConfirmed = "1";
    LoadGridLayout("spxxgl", &other);
    EXPECT_EQ(GridLayoutConfirmed, "");
    EXPECT_FALSE(other.columnAutoWidth());
    EXPECT_EQ(order(other), QStringList({"g_sj", "g_sn", "g_name"}));
    EXPECT_EQ(other.column("g_name")->width(), 201);
    ui::releaseForm(F_GridMsg);
}

TEST_F(GridLayoutTest, LoadWithoutAFileChangesNothingAndBadNamesAreRefused) {
    ui::DataGrid grid;
    fill(grid);
    grid.setColumnAutoWidth(true);
    GridLayoutConfirmed = "1";
    LoadGridLayout("kccx", &grid);
    // The flag is cleared even when there is no file, while auto width and column order stay as
    // they were.
    EXPECT_EQ(GridLayoutConfirmed, "");
    EXPECT_TRUE(grid.columnAutoWidth());
    EXPECT_EQ(order(grid), QStringList({"g_sn", "g_name", "g_sj"}));

    EXPECT_THROW(SaveGridLayout("../evil", &grid), db::Error);
    EXPECT_THROW(LoadGridLayout("a/b", &grid), db::Error);
    // From the Layout folder, "../evil" would lead to this path in the program folder, so its
    // absence shows that nothing was written before the refusal.
    EXPECT_FALSE(QFile::exists(dir.filePath("evil.ini")));
}

TEST_F(GridLayoutTest, SaveCreatesTheFolderAndReplacesTheFile) {
    // Makes sure the later check really proves that saving created the folder.
    ASSERT_FALSE(QDir(dir.filePath("Layout")).exists());
    ui::DataGrid grid;
    fill(grid);
    grid.column("g_sj")->setVisible(false);
    SaveGridLayout("xjyh", &grid);
    ASSERT_TRUE(QFile::exists(dir.filePath("Layout/xjyh.ini")));
    grid.column("g_sj")->setVisible(true);
    SaveGridLayout("xjyh", &grid);

    ui::DataGrid other;
    fill(other);
    // Starts hidden, as in the first save. Only the second save, made with the column visible, can
    // turn it on again.
    other.column("g_sj")->setVisible(false);
    LoadGridLayout("xjyh", &other);
    EXPECT_TRUE(other.column("g_sj")->visible());
}

TEST_F(GridLayoutTest, SettingsFormatsApplyToGridColumnsAndFooters) {
    ui::DataGrid grid;
    fill(grid);
    db::ResultSet rs;
    rs.fields = {"g_sn", "g_name", "g_sj"};
    rs.rows = {{"1", "a", 1234.5}, {"2", "b", -0.5}};
    // The result is replaced after the grid was bound, giving one positive and one negative price
    // so both halves of each format are used.
    q.setResult(rs);
    PriceDecimals = 2;
    QtyDecimals = 3;
    cs_hbfh = QString::fromUtf8("￥");
    ApplyPriceFormatToColumn(grid.column("g_sj"));
    EXPECT_EQ(grid.column("g_sj")->editorKind(), "TcxCurrencyEditProperties");
    EXPECT_EQ(grid.displayText(0, "g_sj"), QString::fromUtf8("￥1,234.50"));
    // The negative half of the format puts the minus sign before the currency symbol.
    EXPECT_EQ(grid.displayText(1, "g_sj"), QString::fromUtf8("-￥0.50"));
    grid.column("g_sj")->setFooterKind(ui::Summary::Sum);
    ApplyQtyFormatToFooter(grid.column("g_sj"));
    // The sum is 1234.5 - 0.5 = 1234, shown with the three quantity decimals and without a
    // thousands separator.
    EXPECT_EQ(grid.footerText("g_sj"), "1234.000");
    ApplyQtyFormatToColumn(grid.column("g_sj"));
    // The negative half of the quantity format has no fixed digit before the point, so -0.5 loses
    // its leading zero.
    EXPECT_EQ(grid.displayText(1, "g_sj"), "-.500");
}
