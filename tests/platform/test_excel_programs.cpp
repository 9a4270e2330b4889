// Workbooks that real spreadsheet programs wrote, read cell by cell against
// the values they were made from (fixtures/programs/make_source.py; the
// files were made by fixtures/programs/make_workbooks.sh):
//   goods_libreoffice.xls    LibreOffice Calc 7.4, "MS Excel 97" (.xls)
//   goods_libreoffice.xlsx   LibreOffice Calc 7.4, "Calc MS Excel 2007 XML"
//   goods_gnumeric.xls       Gnumeric 1.12 (ssconvert), Excel 97 (.xls)
//   goods_gnumeric_95.xls    Gnumeric 1.12 (ssconvert), Excel 5.0/95 (.xls)
//   goods_gnumeric.xlsx      Gnumeric 1.12 (ssconvert), .xlsx (ISO 29500)
//   receipt_*                the same five from the receipt source
//   goods_openpyxl.xlsx      openpyxl 3.0, whose formulas carry no result
//   formulas_libreoffice.xls LibreOffice Calc 7.4, "MS Excel 97": alike
//                            formulas filled down, kept as shared formulas
//   import_*_libreoffice.xls[x] LibreOffice Calc 7.4, "MS Excel 97" and
//                            .xlsx: the import sources (make_source.py
//                            --imports), read here and by the imports' tests
#include "platform/excel/workbook.h"
#include "services/core/importer.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

using excel::CellRange;
using excel::CellValue;
using K = excel::CellValue::Kind;

namespace {

QString programFixture(const QString& name) {
    return QStringLiteral(STOCKARA_SOURCE_DIR "/tests/platform/fixtures/programs/") + name;
}

const char* const kMakers[] = {"libreoffice.xls", "libreoffice.xlsx", "gnumeric.xls", "gnumeric_95.xls",
                               "gnumeric.xlsx"};

CellValue T(const char* s) { return CellValue::text(QString::fromUtf8(s)); }
CellValue N(double d, const char* shown = "") { return CellValue::number(d, QString::fromUtf8(shown)); }
CellValue D(const char* s) { return CellValue::date(QString::fromUtf8(s)); }

using Cells = std::map<std::pair<int, int>, CellValue>;

struct Read {
    Cells cells;
    QVector<CellRange> merged;
};

// Read in this process and through the reader process: both must agree.
Read readBook(const QString& file) {
    Read out;
    const excel::SheetCells in = excel::openWorkbookInProcess(file)->readSheet(0);
    for (const excel::Cell& c : in.cells) out.cells[{c.row, c.col}] = c.value;
    out.merged = in.merged;
    const excel::SheetCells viaHelper = excel::openWorkbook(file)->readSheet(0);
    EXPECT_EQ(viaHelper.cells.size(), in.cells.size());
    EXPECT_EQ(viaHelper.merged, in.merged);
    for (const excel::Cell& c : viaHelper.cells) {
        const auto it = out.cells.find({c.row, c.col});
        if (it == out.cells.end()) continue;
        EXPECT_EQ(c.value, it->second);
        EXPECT_EQ(c.value.formula, it->second.formula) << c.row << "," << c.col;
    }
    return out;
}

void expectCells(const Read& got, const Cells& want, const QVector<CellRange>& merged) {
    for (const auto& [at, v] : want) {
        SCOPED_TRACE(excel::columnLetters(at.second).toStdString() + std::to_string(at.first + 1));
        const auto it = got.cells.find(at);
        ASSERT_NE(it, got.cells.end()) << "missing";
        EXPECT_EQ(int(it->second.kind), int(v.kind)) << it->second.value.toString().toStdString();
        if (v.kind == K::Number) {
            EXPECT_NEAR(it->second.value.toDouble(), v.value.toDouble(), 1e-9);
            EXPECT_EQ(it->second.shown, v.shown);
        } else {
            EXPECT_EQ(it->second.value, v.value) << it->second.value.toString().toStdString();
        }
    }
    for (const auto& [at, v] : got.cells)
        EXPECT_TRUE(want.count(at)) << "unexpected cell " << excel::columnLetters(at.second).toStdString()
                                    << at.first + 1 << ": " << v.value.toString().toStdString();
    EXPECT_EQ(got.merged, merged);
}

}  // namespace

// Text, codes kept with their zeros, numbers, formulas with their results
// (number, text, boolean, error), rich text, a merged area and an empty
// text cell (which reads as no cell).
TEST(ExcelPrograms, GoodsWorkbooksReadCellByCell) {
    Cells want;
    const char* titles[] = {"商品编号", "商品名称", "商品条码", "单位", "产品规格", "批准文号", "预设进价", "零售价",
                            "有效期(月)", "备注"};
    for (int c = 0; c < 10; ++c) want[{0, c}] = T(titles[c]);
    const std::vector<std::vector<CellValue>> rows = {
        {T("00101005"), T("阿莫西林胶囊"), T("6901234567890"), T("盒"), T("0.25g*24粒"), T("国药准字H44021351"),
         N(12.6), N(18), N(24)},
        {N(101006, "00101006"), T("布洛芬缓释胶囊"), N(6901234567891), T("盒"), T("0.3g*20粒"),
         T("国药准字H10900089"), N(8.5), N(15), N(36), CellValue::boolean(true)},
        {T("00101007"), T("板蓝根颗粒"), T("6901234567892"), T("袋"), T("10g*20袋"), T("国药准字Z11020357"), N(6),
         CellValue(), N(18), T("OTC乙类")},
        {T("00101008"), T("维生素C片"), T("6901234567893"), T("瓶"), T("0.1g*100片"), T("国药准字H11021573"), N(3),
         N(5), N(24)},
        {T("00101009"), T("感冒灵颗粒"), T("6901234567894"), T("袋"), CellValue(), CellValue(),
         CellValue::error("#DIV/0!"), N(12)},
    };
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[r].size()); ++c)
            if (rows[r][c].value.isValid()) want[{r + 1, c}] = rows[r][c];
    for (const char* maker : kMakers) {
        const QString file = programFixture(QStringLiteral("goods_") + QString::fromLatin1(maker));
        SCOPED_TRACE(file.toStdString());
        expectCells(readBook(file), want, {CellRange{2, 7, 3, 7}});
    }
}

// Dates as date cells, as a formula on a date and as text; bare numbers
// where dates belong; a lot number under "000000".
TEST(ExcelPrograms, ReceiptWorkbooksReadCellByCell) {
    Cells want;
    const char* titles[] = {"商品编号", "商品名称", "单位", "单价", "数量", "批号", "生产日期", "有效期至", "零售价"};
    for (int c = 0; c < 9; ++c) want[{0, c}] = T(titles[c]);
    const std::vector<std::vector<CellValue>> rows = {
        {T("00101005"), T("阿莫西林胶囊"), T("盒"), N(12.6), N(10), T("000123"), D("2026-01-15"), D("2028-01-15"), N(18)},
        {N(101006, "00101006"), T("布洛芬缓释胶囊"), T("盒"), N(5.95), N(20), N(2601, "002601"), T("2026/02/01"),
         T("2028-01-31"), N(8.5)},
        {T("00101007"), T("板蓝根颗粒"), T("袋"), N(4.2), N(30), T("B2603"), D("2026-03-01"), D("2027-08-31"), N(6)},
        {T("00101008"), T("维生素C片"), T("瓶"), N(2.1), CellValue(), T("C2604"), N(202601), N(13), N(3)},
    };
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[r].size()); ++c)
            if (rows[r][c].value.isValid()) want[{r + 1, c}] = rows[r][c];
    for (const char* maker : kMakers) {
        const QString file = programFixture(QStringLiteral("receipt_") + QString::fromLatin1(maker));
        SCOPED_TRACE(file.toStdString());
        expectCells(readBook(file), want, {CellRange{3, 4, 4, 4}});
    }
}

// openpyxl saves formulas without a result: such a cell is told apart, and
// the import names it in the row's verdict instead of reading 0.
TEST(ExcelPrograms, FormulasSavedWithoutTheirResult) {
    const Read got = readBook(programFixture(QStringLiteral("goods_openpyxl.xlsx")));
    EXPECT_EQ(got.cells.at({1, 3}), CellValue::noResult(QStringLiteral("E2*0.7")));
    EXPECT_EQ(got.cells.at({2, 5}), CellValue::noResult(QStringLiteral("\"OTC\"&\"甲类\"")));
    EXPECT_EQ(got.cells.at({2, 3}), N(8.5));

    imports::Sheet sheet;
    ASSERT_TRUE(imports::ReadFirstSheet(programFixture(QStringLiteral("goods_openpyxl.xlsx")), &sheet).ok());
    ASSERT_EQ(sheet.rowCount(), 3);
    EXPECT_EQ(sheet.kind(0, 3), imports::Sheet::Kind::Problem);
    EXPECT_EQ(sheet.text(0, 3), QString());
    EXPECT_EQ(sheet.problem(0, 3),
              QStringLiteral("单元格D2的公式（=E2*0.7）没有保存计算结果，请在Excel中打开该文件并保存后再导入"));
    EXPECT_EQ(sheet.rowProblem(0), sheet.problem(0, 3));
    EXPECT_EQ(sheet.rowProblem(0, {0, 1, 2}), QString());
    EXPECT_TRUE(sheet.rowProblem(1).startsWith(QStringLiteral("单元格F3的公式")));
    EXPECT_EQ(sheet.rowProblem(2), QString());
}

// LibreOffice keeps a formula filled down as one shared formula, its cells
// naming only the first: their results read as a single formula's do. Text
// results saved as text are that text; saved as the number 0 (the "说明"
// column) each such cell is told, so the import names it in its row's
// verdict instead of importing 0; number results stay numbers.
TEST(ExcelPrograms, SharedFormulasReadAsSingleOnes) {
    const QString file = programFixture(QStringLiteral("formulas_libreoffice.xls"));
    const Read got = readBook(file);
    const char* const names[] = {"阿莫西林胶囊（盒）", "布洛芬缓释胶囊（盒）", "板蓝根颗粒（袋）", "维生素C片（瓶）"};
    const double member[] = {16.2, 13.5, 10.8, 4.5, 10.8};
    for (int r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r + 1);
        EXPECT_EQ(got.cells.at({r, 3}), r < 5 ? T(names[r - 1]) : T("OTC袋"));
        EXPECT_EQ(int(got.cells.at({r, 4}).kind), int(K::TextAsNumber));
        EXPECT_EQ(int(got.cells.at({r, 6}).kind), int(K::Number));
        EXPECT_NEAR(got.cells.at({r, 6}).value.toDouble(), member[r - 1], 1e-9);
    }

    imports::Sheet sheet;
    ASSERT_TRUE(imports::ReadFirstSheet(file, &sheet).ok());
    ASSERT_EQ(sheet.rowCount(), 5);
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r + 2);
        const QString cell = QStringLiteral("E%1").arg(r + 2);
        EXPECT_EQ(sheet.kind(r, 4), imports::Sheet::Kind::Problem);
        EXPECT_EQ(sheet.rowProblem(r), QStringLiteral("单元格") + cell +
                                           QStringLiteral("的公式结果应为文字，但文件中保存的计算结果是数字0，"
                                                          "请在Excel中打开该文件并保存后再导入"));
        EXPECT_EQ(sheet.rowProblem(r, {0, 1, 2, 3, 5, 6}), QString());
    }
    EXPECT_EQ(sheet.text(1, 3), QStringLiteral("布洛芬缓释胶囊（盒）"));
}

// LibreOffice kept the results of text formulas filled down (an IF, a
// VLOOKUP, a reference to the cell above) as the number 0, which the
// reader hands over as a formula's number. Where the layout's column takes
// text such a cell is named in the words of the reader; a column of numbers
// reads it (a price formula giving 0), and the cells saved with their text
// read as that text.
TEST(ExcelPrograms, FormulaZerosAreNamedWhereTheColumnTakesText) {
    const imports::Layout layout{QString(),
                                 {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                                  QStringLiteral("产品规格"), QStringLiteral("生产厂商"), QStringLiteral("零售价")},
                                 6};
    for (const char* ext : {"xls", "xlsx"}) {
        const QString file = programFixture(QStringLiteral("import_goods_formulas_libreoffice.") + QLatin1String(ext));
        SCOPED_TRACE(file.toStdString());
        const Read got = readBook(file);
        EXPECT_EQ(got.cells.at({1, 2}), N(0));  // C2, the IF
        EXPECT_TRUE(got.cells.at({1, 2}).formula);
        EXPECT_TRUE(got.cells.at({2, 4}).formula);  // E3, =E2
        EXPECT_EQ(got.cells.at({5, 2}), T("盒"));
        EXPECT_TRUE(got.cells.at({5, 2}).formula);
        EXPECT_FALSE(got.cells.at({1, 0}).formula);
        EXPECT_FALSE(got.cells.at({1, 4}).formula);  // E2, typed

        imports::Sheet sheet;
        ASSERT_TRUE(imports::ReadFirstSheet(file, &sheet).ok());
        QStringList leftOut;
        ASSERT_EQ(imports::ArrangeByLayout(layout, &sheet, &leftOut), QString());
        ASSERT_EQ(sheet.rowCount(), 5);
        auto named = [](const char* cell) {
            return QStringLiteral("单元格") + QLatin1String(cell) +
                   QStringLiteral("的公式结果应为文字，但文件中保存的计算结果是数字0，请在Excel中打开该文件并保存后再导入");
        };
        const char* units[] = {"C2", "C3", "C4", "C5"};
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(r + 2);
            EXPECT_EQ(sheet.rowProblem(r), named(units[r]));
            EXPECT_EQ(sheet.text(r, 2), QStringLiteral("0"));
            EXPECT_EQ(sheet.problem(r, 2), QString());  // a number where a number is taken
        }
        EXPECT_EQ(sheet.cellProblem(1, 3), named("D3"));
        EXPECT_EQ(sheet.cellProblem(1, 4), named("E3"));
        EXPECT_EQ(sheet.rowProblem(3, {5}), QString());  // the price formula's 0
        EXPECT_EQ(sheet.text(3, 5), QStringLiteral("0"));
        EXPECT_EQ(sheet.rowProblem(4), QString());
        EXPECT_EQ(sheet.text(4, 2) + sheet.text(4, 3) + sheet.text(4, 4), QStringLiteral("盒10g*9袋华北制药"));
    }
}

// The import base's view of the same files: a merged area's value in every
// cell it covers, codes and dates as the programs show them, and a number
// taken for a date only under a date format.
TEST(ExcelPrograms, TheImportSheetFillsMergedAreasAndKeepsDatesApart) {
    for (const char* maker : kMakers) {
        const QString file = programFixture(QStringLiteral("receipt_") + QString::fromLatin1(maker));
        SCOPED_TRACE(file.toStdString());
        imports::Sheet s;
        ASSERT_TRUE(imports::ReadFirstSheet(file, &s).ok());
        ASSERT_EQ(s.rowCount(), 4);
        EXPECT_EQ(s.text(3, 4), QStringLiteral("30"));  // under the merged quantity
        EXPECT_EQ(s.text(1, 0), QStringLiteral("00101006"));
        EXPECT_EQ(s.text(1, 5), QStringLiteral("002601"));
        EXPECT_EQ(s.date(0, 6), QDate(2026, 1, 15));
        EXPECT_EQ(s.date(0, 7), QDate(2028, 1, 15));
        EXPECT_EQ(s.date(1, 6), QDate(2026, 2, 1));
        EXPECT_EQ(s.kind(3, 6), imports::Sheet::Kind::Number);
        EXPECT_FALSE(s.date(3, 6).isValid());  // 202601
        EXPECT_FALSE(s.date(3, 7).isValid());  // 13
        EXPECT_EQ(s.cellName(3, 6), QStringLiteral("G5"));
    }
    imports::Sheet goods;
    ASSERT_TRUE(imports::ReadFirstSheet(programFixture(QStringLiteral("goods_gnumeric.xls")), &goods).ok());
    EXPECT_EQ(goods.text(2, 7), QStringLiteral("15"));
    EXPECT_EQ(goods.text(1, 9), QStringLiteral("TRUE"));
    EXPECT_EQ(goods.text(1, 2), QStringLiteral("6901234567891"));
    EXPECT_EQ(goods.problem(4, 6), QStringLiteral("单元格G6的值是错误值#DIV/0!，不能导入"));
}
