// The data grid: formats and footers, sorting, the cursor kept in step both
// ways, colour rules, editing through the query, layouts and export (paged
// lists: test_grid_paged.cpp).
#include "platform/excel/workbook.h"
#include "platform/ui/grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>
#include <quazip.h>
#include <quazipfile.h>

// Readable failure messages for texts.
#include "support/printto.h"
#include <map>

namespace {

// The codes are stored out of order (0003, 0001, 0010, 0002), so a sorted line and its query row
// differ and a test that mixes up the two fails. Two values are null on purpose: the date of 0010
// and the price of 0002.
db::ResultSet goods() {
    db::ResultSet rs;
    // g_zdkc, the stock minimum, gets no grid column; the red row rule reads it straight from the
    // query.
    rs.fields = {"g_sn", "g_name", "g_sj", "g_kc", "g_zdkc", "g_jy", "g_rq"};
    rs.rows = {
        {"0003", QString::fromUtf8("张三感冒灵"), 12.5, 10, 5, 0, "2024-03-01"},
        {"0001", QString::fromUtf8("阿莫西林胶囊"), 1234.5, 2, 5, 1, "2024-01-15"},
        {"0010", QString::fromUtf8("板蓝根颗粒"), 9.9, 100, 20, 0, QVariant()},
        {"0002", QString::fromUtf8("维生素C片"), QVariant(), 0, 1, 0, "2023-12-31"},
    };
    return rs;
}

// The query is declared before the grid that holds its address, so the grid is destroyed first and
// does not outlive the query it points to.
struct GridFixture : ::testing::Test {
    db::Query q;
    ui::DataGrid grid;
    // Column order matters: tests address model columns and header sections by number, 0 g_sn, 1
    // g_name, 2 g_sj, 3 g_kc, 4 g_jy, 5 g_rq. The rows arrive after the grid is bound, so the grid
    // has to pick them up from the query's own change.
    void SetUp() override {
        grid.resize(700, 300);
        grid.addColumn("g_sn", QString::fromUtf8("商品编号"), 80);
        grid.addColumn("g_name", QString::fromUtf8("商品名称"), 160);
        grid.addColumn("g_sj", QString::fromUtf8("预设售价"), 90)->setDisplayFormat("#,0.00;-#,0.00");
        grid.addColumn("g_kc", QString::fromUtf8("当前库存"), 80)->setDisplayFormat("#0.000;-#.000");
        grid.addColumn("g_jy", QString::fromUtf8("禁用"), 50)->setCheckBox(true);
        grid.addColumn("g_rq", QString::fromUtf8("日期"), 90)->setDisplayFormat("yyyy.mm.dd");
        grid.setQuery(&q);
        q.setResult(goods());
    }
    // Collects a field's display texts from the top line down. The index is a line as shown, not a
    // query row, so the list reflects the current sort and filter.
    QStringList columnTexts(const QString& field) {
        QStringList out;
        for (int r = 0; r < grid.rowCount(); ++r) out << grid.displayText(r, field);
        return out;
    }
};

}  // namespace

TEST_F(GridFixture, CellsShowTheirFormatsAndAlignment) {
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.displayText(1, "g_sj"), "1,234.50");
    EXPECT_EQ(grid.displayText(3, "g_sj"), "");  // null
    EXPECT_EQ(grid.displayText(0, "g_kc"), "10.000");
    EXPECT_EQ(grid.displayText(1, "g_jy"), QString::fromUtf8("√"));
    EXPECT_EQ(grid.displayText(0, "g_jy"), "");
    EXPECT_EQ(grid.displayText(0, "g_rq"), "2024.03.01");
    EXPECT_EQ(grid.displayText(0, "g_name"), QString::fromUtf8("张三感冒灵"));

    // The model is asked directly, since alignment is what the view receives by role; column 2 is
    // the price and column 0 the code.
    auto* model = grid.view()->model();
    const int align = model->data(model->index(0, 2), Qt::TextAlignmentRole).toInt();
    EXPECT_TRUE(align & Qt::AlignRight) << "numbers to the right";
    const int textAlign = model->data(model->index(0, 0), Qt::TextAlignmentRole).toInt();
    EXPECT_TRUE(textAlign & Qt::AlignLeft) << "codes are text even when they look like numbers";
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("商品名称"));

    // A column changed after opening shows the new format at once.
    grid.column("g_sj")->setDisplayFormat("0");
    // 1234.5 with no decimals gives 1235: a half is rounded up here, where rounding to the even
    // digit would give 1234.
    EXPECT_EQ(grid.displayText(1, "g_sj"), "1235");
}

TEST_F(GridFixture, FooterSummaries) {
    grid.setFooterVisible(true);
    // The 0 in the pattern is where the count goes; the words around it are kept as they stand.
    grid.column("g_sn")->setFooterKind(ui::Summary::Count, QString::fromUtf8("记录数：0"));
    grid.column("g_sj")->setFooterKind(ui::Summary::Sum);  // column pattern when no footer pattern
    // The average is (10 + 2 + 100 + 0) / 4 = 28: a stock of zero is a value and counts as a row,
    // unlike a null.
    grid.column("g_kc")->setFooterKind(ui::Summary::Average, "0.00");
    grid.column("g_name")->setFooterText(QString::fromUtf8("合计："));
    EXPECT_EQ(grid.footerText("g_sn"), QString::fromUtf8("记录数：4"));
    // 12.5 + 1234.5 + 9.9 = 1256.9, written with the price column's own pattern.
    EXPECT_EQ(grid.footerText("g_sj"), "1,256.90");  // null skipped
    EXPECT_EQ(grid.footerText("g_kc"), "28.00");
    EXPECT_EQ(grid.footerText("g_name"), QString::fromUtf8("合计："));

    grid.column("g_kc")->setFooterKind(ui::Summary::Min, "0");
    EXPECT_EQ(grid.footerText("g_kc"), "0");
    grid.column("g_kc")->setFooterKind(ui::Summary::Max, "0");
    EXPECT_EQ(grid.footerText("g_kc"), "100");

    // Footers follow the rows: a new result, then no rows at all.
    db::ResultSet rs = goods();
    rs.rows.removeLast();
    // The footers are set up once and must be worked out again from the new result without being
    // touched.
    q.setResult(rs);
    EXPECT_EQ(grid.footerText("g_sn"), QString::fromUtf8("记录数：3"));
    rs.rows.clear();
    q.setResult(rs);
    EXPECT_EQ(grid.footerText("g_sn"), QString::fromUtf8("记录数：0"));
    EXPECT_EQ(grid.footerText("g_sj"), "0.00");
    EXPECT_EQ(grid.footerText("g_kc"), "");  // no max of nothing
    // A closed query differs from an open one without rows: the count goes blank instead of
    // showing 0.
    q.close();
    EXPECT_EQ(grid.footerText("g_sn"), "");
}

TEST_F(GridFixture, SortingNumbersTextsAndChineseNames) {
    grid.sortBy("g_sj");
    // Compared as displayed texts, "1,234.50" would come before "12.50" and "9.90"; this order
    // shows that the values behind the formats are compared.
    EXPECT_EQ(columnTexts("g_sj"), QStringList({"", "9.90", "12.50", "1,234.50"})) << "empty first, then by value";
    grid.sortBy("g_sj", Qt::DescendingOrder);
    EXPECT_EQ(columnTexts("g_sj"), QStringList({"1,234.50", "12.50", "9.90", ""}));

    // Names in pinyin order: a(阿) b(板) w(维) z(张).
    grid.sortBy("g_name");
    // By character code the order would be 张, 板, 维, 阿, that is 0003, 0010, 0002, 0001, so a plain
    // string comparison fails here.
    EXPECT_EQ(columnTexts("g_sn"), QStringList({"0001", "0010", "0002", "0003"}));

    // A text column whose values all read as numbers sorts by value.
    db::ResultSet rs;
    rs.fields = {"g_sn", "g_sj"};
    rs.rows = {{"10", 1}, {"9", 2}, {"100", 3}, {"9a", 4}};
    // This result has no g_name, the field sorted by, yet the sort setting must remain in place
    // for a later result that has it.
    q.setResult(rs);
    EXPECT_EQ(grid.sortField(), "g_name") << "the sort survives a new result";
    grid.sortBy("g_sn");
    EXPECT_EQ(columnTexts("g_sn"), QStringList({"10", "100", "9", "9a"})) << "mixed text: as text";
    // Dropping "9a" leaves 10, 9 and 100. Whether a column sorts as numbers is therefore decided
    // anew from the values of each result, not kept from the last one.
    rs.rows.removeLast();
    q.setResult(rs);
    EXPECT_EQ(columnTexts("g_sn"), QStringList({"9", "10", "100"})) << "all numbers: by value";

    grid.clearSort();
    // Without a sort the lines return to the order of the query's rows.
    EXPECT_EQ(columnTexts("g_sn"), QStringList({"10", "9", "100"}));
    EXPECT_EQ(grid.view()->horizontalHeader()->sortIndicatorSection(), -1);
}

TEST_F(GridFixture, HeaderClickSortsAndTogglesTheOrder) {
    grid.show();
    QHeaderView* h = grid.view()->horizontalHeader();
    // Section 3 is the stock column. The point lies 10 pixels inside it, clear of the edge where a
    // header takes a press as the start of a resize.
    const QPoint p(h->sectionViewportPosition(3) + 10, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(grid.sortField(), "g_kc");
    EXPECT_EQ(grid.sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(columnTexts("g_kc").first(), "0.000");
    // A second click on the same section reverses the order, so 100.000 comes to the top in place
    // of 0.000.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(grid.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(columnTexts("g_kc").first(), "100.000");
}

TEST_F(GridFixture, CurrentRowFollowsTheQueryBothWaysThroughASort) {
    grid.sortBy("g_sn");  // view: 0001 0002 0003 0010 = query rows 1 3 0 2
    // The spy starts after the sort, so what it records comes from the moves below.
    QSignalSpy changed(&grid, &ui::DataGrid::currentRowChanged);

    q.moveTo(2);  // 0010
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.view()->currentIndex().row(), 3);

    grid.view()->setCurrentIndex(grid.view()->model()->index(1, 0));  // 0002
    EXPECT_EQ(q.recNo(), 3);
    EXPECT_EQ(q.field("g_sn").asString(), "0002");
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).toInt(), 3);

    // Re-sorting keeps the same record current.
    grid.sortBy("g_sn", Qt::DescendingOrder);
    // Descending, the lines are query rows 2, 0, 3, 1. Record 0002 stays current as row 3 and its
    // line moves from 1 to 2.
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(grid.view()->currentIndex().row(), 2);

    // Walking the query to its end leaves the grid on the last real row.
    q.first();
    while (!q.eof()) q.next();
    EXPECT_EQ(grid.currentRow(), 3);
}

TEST_F(GridFixture, KeysAndDoubleClickSignalTheQueryRow) {
    grid.show();
    // Keyboard focus takes effect in an active window, so the window is activated before
    // setFocus().
    QApplication::setActiveWindow(&grid);
    QSignalSpy enter(&grid, &ui::DataGrid::enterPressed);
    QSignalSpy dbl(&grid, &ui::DataGrid::rowDoubleClicked);
    grid.sortBy("g_sn");
    QTableView* v = grid.view();
    v->setFocus();
    q.moveTo(1);  // 0001, first line
    EXPECT_EQ(grid.currentRow(), 1);
    // A plain QTableView moves End and Home along the columns of the current line. In this grid
    // they go to the last and first line.
    QTest::keyClick(v, Qt::Key_End);
    EXPECT_EQ(grid.currentRow(), 2) << "0010 is the last line";
    QTest::keyClick(v, Qt::Key_Up);
    // One line above 0010 is 0003, which is query row 0.
    EXPECT_EQ(q.recNo(), 0);
    QTest::keyClick(v, Qt::Key_Home);
    EXPECT_EQ(q.recNo(), 1);
    QTest::keyClick(v, Qt::Key_Return);
    ASSERT_EQ(enter.size(), 1);
    EXPECT_EQ(enter.first().at(0).toInt(), 1);

    const QRect cell = v->visualRect(v->model()->index(2, 1));
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(dbl.size(), 1);
    EXPECT_EQ(dbl.first().at(0).toInt(), 0) << "line 3 is query row 0 (0003)";
}

TEST_F(GridFixture, FiltersNarrowLinesFootersAndTheCursor) {
    grid.column("g_sn")->setFooterKind(ui::Summary::Count, QString::fromUtf8("记录数：0"));
    grid.column("g_kc")->setFooterKind(ui::Summary::Sum, "0");
    q.moveTo(3);  // 0002, 维生素C片
    EXPECT_EQ(grid.currentRow(), 3);

    // Substring over several fields without regard to case.
    grid.setContainsFilter({"g_name", "g_sn"}, QString::fromUtf8("  胶囊 "));
    EXPECT_EQ(columnTexts("g_sn"), QStringList({"0001"}));
    EXPECT_EQ(grid.footerText("g_sn"), QString::fromUtf8("记录数：1"));
    // The sum covers the lines left by the filter, here the stock of 0001 alone.
    EXPECT_EQ(grid.footerText("g_kc"), "2");
    EXPECT_EQ(grid.currentRow(), 1) << "the current record was filtered out: first line";
    // The cursor is moved in the query as well, so a form reading the query does not stay on a
    // record that is hidden.
    EXPECT_EQ(q.recNo(), 1);
    grid.setContainsFilter({"g_name", "g_sn"}, "c");
    EXPECT_EQ(columnTexts("g_sn"), QStringList({"0002"})) << "维生素C片, case ignored";
    grid.setContainsFilter({"g_sn"}, "001");
    // Both codes contain 001, one at its end and one in the middle, so the match is not tied to
    // the start of the text.
    EXPECT_EQ(columnTexts("g_sn"), QStringList({"0001", "0010"}));

    // A form's own rule applies together with it, and with the sort.
    grid.setFilter([](const db::Query& q, int row) { return q.value(row, "g_jy").toInt() == 0; });
    EXPECT_EQ(columnTexts("g_sn"), QStringList({"0010"}));
    // Empty text removes the text filter and leaves the rule in force, so three of the four
    // records remain.
    grid.setContainsFilter({}, QString());
    grid.sortBy("g_sn", Qt::DescendingOrder);
    EXPECT_EQ(columnTexts("g_sn"), QStringList({"0010", "0003", "0002"}));
    EXPECT_EQ(grid.viewRow(1), -1) << "query row 1 (disabled) is not shown";

    // The filter stays over a new result; clearing it shows every row.
    q.setResult(goods());
    EXPECT_EQ(grid.rowCount(), 3);
    grid.clearFilter();
    EXPECT_EQ(columnTexts("g_sn"), QStringList({"0010", "0003", "0002", "0001"}));
    EXPECT_EQ(grid.footerText("g_sn"), QString::fromUtf8("记录数：4"));
}

TEST_F(GridFixture, RedRowsAndCells) {
    // Stock below the minimum: the whole row is red.
    grid.setRedRowRule([](const db::Query& q, int row) {
        return q.value(row, "g_kc").toDouble() < q.value(row, "g_zdkc").toDouble();
    });
    grid.setRedCellRule([](const db::Query& q, int row, const QString& field) {
        return field == "g_sj" && q.value(row, "g_sj").toDouble() > 1000;
    });
    const QColor red = ui::cxStyleRed();
    // An invalid QColor means that no rule applies: 10 is not below 5.
    EXPECT_EQ(grid.cellTextColor(0, "g_name"), QColor());
    EXPECT_EQ(grid.cellTextColor(1, "g_name"), red);  // 2 < 5
    EXPECT_EQ(grid.cellTextColor(3, "g_name"), red);  // 0 < 1
    EXPECT_EQ(grid.cellTextColor(2, "g_name"), QColor());
    EXPECT_EQ(grid.cellTextColor(1, "g_sj"), red);

    auto* model = grid.view()->model();
    EXPECT_EQ(model->data(model->index(1, 0), Qt::ForegroundRole).value<QColor>(), red);
    // For a cell without a rule colour the model returns an empty value, which makes the view use
    // its normal text colour.
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::ForegroundRole).isValid());

    // Rules go by the record, not the line, after a sort.
    grid.sortBy("g_sn");  // line 0 = 0001
    EXPECT_EQ(grid.cellTextColor(0, "g_name"), red);
    EXPECT_EQ(grid.cellTextColor(2, "g_name"), QColor());
}

TEST_F(GridFixture, LayoutRoundTripThroughAFile) {
    QTemporaryDir dir;
    // The Layout folder does not exist in the new temporary directory, so saving has to create it.
    const QString file = dir.filePath("Layout/spxxgl.ini");
    grid.moveColumn("g_kc", 0);
    grid.column("g_name")->setWidth(222);
    grid.column("g_rq")->setVisible(false);
    grid.sortBy("g_sj", Qt::DescendingOrder);
    grid.saveLayoutFile(file);
    ASSERT_TRUE(QFile::exists(file));

    db::Query q2;
    ui::DataGrid g2;
    g2.addColumn("g_sn", "a", 80);
    g2.addColumn("g_name", "b", 160);
    g2.addColumn("g_sj", "c", 90);
    g2.addColumn("g_extra", "kept", 70);  // not in the file: stays
    g2.setQuery(&q2);
    q2.setResult(goods());
    ASSERT_TRUE(g2.loadLayoutFile(file));

    QStringList order;
    for (auto* c : g2.visibleColumns()) order << c->fieldName();
    // The file's order wins over the order the columns were added in: g_kc comes first as saved,
    // g_jy is created in its place, g_rq is hidden, and g_extra follows the saved ones.
    EXPECT_EQ(order, QStringList({"g_kc", "g_sn", "g_name", "g_sj", "g_jy", "g_extra"}));
    EXPECT_EQ(g2.column("g_name")->width(), 222);
    ASSERT_NE(g2.column("g_rq"), nullptr) << "columns named in the file are created";
    EXPECT_FALSE(g2.column("g_rq")->visible());
    // g_kc did not exist in this grid, so its caption can come only from the file.
    EXPECT_EQ(g2.column("g_kc")->caption(), QString::fromUtf8("当前库存"));
    EXPECT_EQ(g2.column("g_sn")->caption(), "a") << "existing columns keep their captions";
    EXPECT_EQ(g2.sortField(), "g_sj");
    EXPECT_EQ(g2.sortOrder(), Qt::DescendingOrder);
    // The loaded sort is applied to the rows already there: 0001 has the highest price, 1234.5.
    EXPECT_EQ(g2.displayText(0, "g_sn"), "0001");

    // Saving replaces the file: nothing of the old layout stays.
    grid.clearSort();
    grid.column("g_rq")->setVisible(true);
    grid.saveLayoutFile(file);
    QSettings s(file, QSettings::IniFormat);
    EXPECT_EQ(s.value("GridView/Sort/Field").toString(), "");
    // "size" is the key under which a QSettings array stores its number of entries, here the six
    // columns.
    EXPECT_EQ(s.value("GridView/Columns/size").toInt(), 6);

    // A missing file changes nothing.
    ui::DataGrid g3;
    g3.addColumn("g_sn");
    EXPECT_FALSE(g3.loadLayoutFile(dir.filePath("Layout/none.ini")));
    EXPECT_EQ(g3.columnCount(), 1);
}

TEST_F(GridFixture, BandedHeaderIsTallerAndExportsItsBandRow) {
    // Measured before a band exists, as the height to compare with.
    const int plain = grid.view()->horizontalHeader()->sizeHint().height();
    const int goodsBand = grid.addBand(QString::fromUtf8("商品信息"));
    const int stockBand = grid.addBand(QString::fromUtf8("库存"));
    grid.column("g_sn")->setBand(goodsBand);
    grid.column("g_name")->setBand(goodsBand);
    grid.column("g_sj")->setBand(stockBand);
    // g_jy and g_rq stay outside the bands.
    grid.column("g_kc")->setBand(stockBand);
    EXPECT_GT(grid.view()->horizontalHeader()->sizeHint().height(), plain + 8);

    grid.column("g_rq")->setVisible(false);
    grid.setFooterVisible(true);
    grid.column("g_sn")->setFooterKind(ui::Summary::Count, QString::fromUtf8("记录数：0"));
    grid.column("g_kc")->setFooterKind(ui::Summary::Sum, "0.000");
    grid.sortBy("g_sn");

    QTemporaryDir dir;
    const QString file = dir.filePath("out.xlsx");
    // The sheet's rows are then 0 for the bands, 1 for the captions, 2 to 5 for the records by
    // code, and 6 for the footer.
    grid.exportToXlsx(file, QString::fromUtf8("商品"));
    auto book = excel::openWorkbook(file);
    ASSERT_EQ(book->sheets(), QStringList({QString::fromUtf8("商品")}));
    std::map<std::pair<int, int>, QVariant> cells;
    for (const auto& c : book->readSheet(0).cells) cells[{c.row, c.col}] = c.value.plain();
    // Looks the cell up before reading it, so a missing cell gives an invalid value and adds
    // nothing to the map.
    auto at = [&](int r, int c) { return cells.count({r, c}) ? cells[{r, c}] : QVariant(); };
    EXPECT_EQ(at(0, 0).toString(), QString::fromUtf8("商品信息"));
    // A band's caption is in the first column it covers; the stock band starts at column 2.
    EXPECT_EQ(at(0, 2).toString(), QString::fromUtf8("库存"));
    EXPECT_EQ(at(1, 0).toString(), QString::fromUtf8("商品编号"));
    EXPECT_EQ(at(1, 4).toString(), QString::fromUtf8("禁用"));
    EXPECT_FALSE(at(1, 5).isValid()) << "hidden column left out";
    // Lines in the order shown; codes stay text, numbers are numbers.
    EXPECT_EQ(at(2, 0).toString(), "0001");
    EXPECT_EQ(at(2, 1).toString(), QString::fromUtf8("阿莫西林胶囊"));
    EXPECT_DOUBLE_EQ(at(2, 2).toDouble(), 1234.5);
    EXPECT_EQ(at(2, 4).toString(), QString::fromUtf8("√"));
    // Sheet row 3 holds 0002, the record whose price is null.
    EXPECT_FALSE(at(3, 2).isValid()) << "null price stays empty";
    EXPECT_EQ(at(5, 0).toString(), "0010");
    EXPECT_EQ(at(6, 0).toString(), QString::fromUtf8("记录数：4"));
    // The sum leaves as a number, 10 + 2 + 100 + 0, while the count with its words is text.
    EXPECT_DOUBLE_EQ(at(6, 3).toDouble(), 112.0);
}

TEST_F(GridFixture, ClickOnABandCaptionDoesNotSort) {
    const int band = grid.addBand(QString::fromUtf8("商品信息"));
    grid.column("g_sn")->setBand(band);
    grid.column("g_name")->setBand(band);
    grid.show();
    QHeaderView* h = grid.view()->horizontalHeader();
    // Four pixels from the top falls in the band's part of the header; four from the bottom, used
    // further down, falls on the column's own caption.
    const int top = 4;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 10, top));
    EXPECT_EQ(grid.sortField(), "");
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 10, h->height() - 4));
    EXPECT_EQ(grid.sortField(), "g_sn");
    // A column outside every band has its caption over the whole height.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 10, top));
    EXPECT_EQ(grid.sortField(), "g_sj");
}

// ---------------------------------------------------------------- a database behind the grid

namespace {
// The directory is declared before the connection, so the connection is destroyed first and the
// database file is no longer in use by it when the directory is removed.
struct DbGridFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<db::SqlConnection> conn;
    void SetUp() override {
        conn = std::make_unique<db::SqlConnection>("grid_test");
        conn->openOrCreate(dir.filePath("g.db"));
        conn->exec("create table jxc_goods(id INTEGER PRIMARY KEY AUTOINCREMENT, g_sn TEXT, g_name TEXT, "
                   "g_sj NUMERIC, g_jy INTEGER DEFAULT 0)",
                   {});
        // One transaction for the 3000 inserts spares SQLite a separate commit for each.
        db::Transaction t(conn.get());
        for (int i = 0; i < 3000; ++i)
            conn->exec("insert into jxc_goods(g_sn, g_name, g_sj, g_jy) values(?,?,?,?)",
                       {QString("%1").arg(i, 5, 10, QChar('0')), QString::fromUtf8("药品%1").arg(i), i * 0.5, i % 2});
        t.commit();
    }
};
}  // namespace

TEST_F(DbGridFixture, EditingWritesThroughTheQuery) {
    db::Query q(conn.get());
    ui::DataGrid grid;
    grid.addColumn("g_sn")->setReadOnly(true);
    grid.addColumn("g_sj")->setEditorKind("TcxCurrencyEditProperties");
    grid.addColumn("g_jy")->setCheckBox(true);
    grid.setQuery(&q);
    grid.setEditable(true);
    // Names the table that edits are written to, set before the query is opened.
    q.setUpdateTable("jxc_goods");
    q.open("select * from jxc_goods where id <= 3 order by id");
    auto* model = grid.view()->model();
    QSignalSpy edited(&grid, &ui::DataGrid::cellEdited);

    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable) << "read-only column";
    // The blanks around the number are dropped. Model row 1 is id 2, and the select below reads
    // the table itself, so the edit must have reached the database at once.
    ASSERT_TRUE(model->setData(model->index(1, 1), QString(" 12.75 ")));
    EXPECT_DOUBLE_EQ(conn->select("select g_sj from jxc_goods where id=2", {}).rows[0][0].toDouble(), 12.75);
    EXPECT_EQ(grid.displayText(1, "g_sj"), "12.75");
    EXPECT_EQ(edited.size(), 1);
    EXPECT_FALSE(model->setData(model->index(1, 1), QString("abc"))) << "a number column takes numbers only";

    // Check boxes toggle to 1 and 0.
    ASSERT_TRUE(model->setData(model->index(0, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(conn->select("select g_jy from jxc_goods where id=1", {}).rows[0][0].toInt(), 1);
    ASSERT_TRUE(model->setData(model->index(0, 2), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(conn->select("select g_jy from jxc_goods where id=1", {}).rows[0][0].toInt(), 0);

    // The form's check may refuse or change a value.
    grid.setEditCheck([](int, const QString&, QVariant& v) {
        if (v.toDouble() < 0) return false;
        v = v.toDouble() * 2;
        return true;
    });
    EXPECT_FALSE(grid.setCellValue(2, "g_sj", -1));
    EXPECT_TRUE(grid.setCellValue(2, "g_sj", 4));
    EXPECT_DOUBLE_EQ(conn->select("select g_sj from jxc_goods where id=3", {}).rows[0][0].toDouble(), 8.0);

    // A grid that is not editable edits nothing.
    grid.setEditable(false);
    // The check above would accept 1, so the refusal comes from the grid not being editable.
    EXPECT_FALSE(model->setData(model->index(1, 1), QString("1")));
}

// Auto width shares the room in proportion to the columns' own widths, but
// never squeezes a column below its caption: a grid too narrow for the
// captions scrolls sideways instead.
TEST_F(GridFixture, AutoWidthFillsTheRoomAndKeepsEveryCaptionWhole) {
    QHeaderView* header = grid.view()->horizontalHeader();
    const QStringList fields = {"g_sn", "g_name", "g_sj", "g_kc", "g_jy", "g_rq"};
    auto total = [&] {
        int sum = 0;
        for (int i = 0; i < header->count(); ++i) sum += header->sectionSize(i);
        return sum;
    };
    grid.show();
    // The columns' own widths are 80, 160, 90, 80, 50 and 90, 550 together. In a viewport 880 wide
    // the factor would be 1.6, giving the code 128 and the name 256.
    grid.setColumnAutoWidth(true);
    for (int width : {900, 240}) {
        SCOPED_TRACE(width);
        grid.resize(width, 300);
        // Lets the pending resize and layout events run before the section widths are read.
        QCoreApplication::processEvents();
        for (int i = 0; i < fields.size(); ++i)
            EXPECT_GE(header->sectionSize(i), header->fontMetrics().horizontalAdvance(grid.column(fields[i])->caption()))
                << fields[i].toStdString();
    }
    // Wide enough: the columns fill the grid, each in its own share.
    grid.resize(900, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(total(), grid.view()->viewport()->width());
    EXPECT_GT(header->sectionSize(1), header->sectionSize(0)) << "the name keeps its larger share";
    // Too narrow: the captions stay whole and the grid scrolls.
    grid.resize(240, 300);
    QCoreApplication::processEvents();
    EXPECT_GT(total(), grid.view()->viewport()->width());
    EXPECT_GT(grid.view()->horizontalScrollBar()->maximum(), 0);
}

// Dates leave as date cells (a date column, and a column of dates kept as
// text), and a footer sum takes the footer's format, not its column's.
TEST_F(GridFixture, ExportWritesDateCellsAndTheFootersFormat) {
    db::ResultSet rs = goods();
    rs.fields << "t_scrq";
    // These are texts, not date values, and the column for them is added without a display format,
    // so the export has to recognise the dates by their content.
    const QVariant made[] = {"2026-01-15", "2025-12-01", QVariant(), "2026-02-28"};
    for (int r = 0; r < rs.rows.size(); ++r) rs.rows[r] << made[r];
    q.setResult(rs);
    grid.addColumn("t_scrq", QString::fromUtf8("生产日期"), 90);
    grid.setFooterVisible(true);
    grid.column("g_kc")->setFooterKind(ui::Summary::Sum, "#,0.00");
    QTemporaryDir dir;
    const QString file = dir.filePath("dates.xlsx");
    grid.exportToXlsx(file);
    std::map<std::pair<int, int>, excel::CellValue> cells;
    for (const auto& c : excel::openWorkbook(file)->readSheet(0).cells) cells[{c.row, c.col}] = c.value;
    // Reading with [] adds an empty cell for a missing position. The count check for row 3, column
    // 6 works because that position is not read through here.
    auto at = [&cells](int r, int c) { return cells[std::pair{r, c}]; };
    EXPECT_TRUE(at(1, 5) == excel::CellValue::date("2024-03-01")) << at(1, 5).value.toString().toStdString();
    EXPECT_TRUE(at(1, 6) == excel::CellValue::date("2026-01-15")) << at(1, 6).value.toString().toStdString();
    EXPECT_TRUE(at(2, 6) == excel::CellValue::date("2025-12-01"));
    EXPECT_FALSE(cells.count(std::pair{3, 6}));
    // No bands here, so the captions are row 0, the records rows 1 to 4, and the footer row 5.
    EXPECT_TRUE(at(5, 3) == excel::CellValue::number(112)) << at(5, 3).value.toString().toStdString();

    // The footer cell's format in the package.
    QuaZip zip(file);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    // The archive has one current entry at a time; it is selected first, and the file object then
    // reads that entry.
    auto part = [&zip](const char* name) {
        zip.setCurrentFile(QString::fromLatin1(name));
        QuaZipFile f(&zip);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    };
    const QString sheet = part("xl/worksheets/sheet1.xml"), styles = part("xl/styles.xml");
    // D6 is the stock footer: column 3 is D and row 5 is the sixth. The s attribute is an index
    // into the cellXfs list of the styles part.
    const auto footer = QRegularExpression(QStringLiteral("<c r=\"D6\" s=\"(\\d+)\"")).match(sheet);
    ASSERT_TRUE(footer.hasMatch()) << sheet.toStdString();
    QStringList xfFormats;
    const QRegularExpression xf(QStringLiteral("<xf numFmtId=\"(\\d+)\""));
    // The search starts at cellXfs because the cellStyleXfs list before it also has xf entries,
    // which would shift the index.
    for (auto it = xf.globalMatch(styles.mid(styles.indexOf(QStringLiteral("<cellXfs")))); it.hasNext();)
        xfFormats << it.next().captured(1);
    const QString id = xfFormats.value(footer.captured(1).toInt());
    // The footer's "#,0.00" is expected as "#,##0.00". That may be a format defined in the file or
    // the built-in number 4, which needs no definition there.
    EXPECT_TRUE(styles.contains(QStringLiteral("numFmtId=\"%1\" formatCode=\"#,##0.00\"").arg(id)) ||
                id == QStringLiteral("4"))
        << id.toStdString() << styles.toStdString();
}
