// The line imports of the transfer, purchase order, purchase receipt and
// sales windows, each case a small workbook worked by hand: a line in an
// auxiliary unit taken in base units, a formula whose saved result is 0 in a
// column read as text, the apostrophe an office program keeps before a
// code or lot, a row that repeats the titles and a second column of one
// title. Each row of the table gives what the import stages and says, and
// the lines it writes.
#include "services/purchasing/purchaseimport.h"
#include "services/sales/saleimport.h"
#include "services/stock/transferimport.h"
#include "support/workbooks.h"
#include "test_posting_fixture.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace posting_test;

namespace {

const QString kDate = QStringLiteral("2025-03-05");

// The verdict of a formula cell whose saved result is 0 in a text column,
// after the cell's name.
#define FORMULA_ZERO "的公式结果应为文字，但文件中保存的计算结果是数字0，请在Excel中打开该文件并保存后再导入"
#define TITLE_ROW "该行是标题行（各列的内容与标题相同），不导入"

enum class Doc { Transfer, Order, Receipt, Sale };

// One workbook and what its import must stage, say and write.
//   cells: "" empty; "#12.5" a number; "=F@v" a formula F whose saved
//   result is the number v, "=F@" one saved with the empty text; anything
//   else text.
struct LineCase {
    const char* name;
    Doc doc;
    const char* ext;
    std::vector<const char*> titles;  // empty: the template's
    std::vector<std::vector<const char*>> rows;
    const char* verdicts;  // staged "mark:text", in sheet order, "|" between
    const char* lines;     // the lines written, "|" between
    int total, imported, failed;
    const char* question = "";  // what the question before the import names
    const char* skip = nullptr;  // a disagreement with the code, for the lead to decide
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Numbers as figures (3.333333333, 20), whatever type the column keeps them in.
QString figure(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(d, 'g', 10) : v.toString();
}

struct DocImport {
    const imports::Layout& layout;
    imports::Staging staging;
    std::function<imports::StageResult(const imports::Sheet&)> stage;
    std::function<imports::RunResult(QString*)> import;
    QString number;
    QString linesSql;      // bound: the number, the operator
    QVector<int> figures;  // the columns that hold figures
};

DocImport docImport(Doc d) {
    switch (d) {
    case Doc::Transfer:
        return {stock::TransferImportLayout(), stock::TransferImportStaging(),
                [](const imports::Sheet& s) { return stock::StageTransferSheet(s); },
                [](QString* no) { return stock::ImportTransferLines(no, kDate, W1); }, QStringLiteral("DB25030510001"),
                QStringLiteral("select g_sn, db_sl, db_zsl, dw_name from jxc_dbsp where gl_djh=? and a_name=? order by id"),
                {1, 2}};
    case Doc::Order:
        return {OrderImportLayout(), imports::Staging{}, [](const imports::Sheet& s) { return StageOrderSheet(s); },
                [](QString* no) { return ImportOrderLines(no, kDate); }, QStringLiteral("CD25030510001"),
                QStringLiteral("select g_sn, jh_dj, jh_sl, jh_zsl, jh_zje, jh_rksl, dw_name, coalesce(jh_bz,'') from "
                               "jxc_cgsp where gl_djh=? and a_name=? order by id"),
                {1, 2, 3, 4, 5}};
    case Doc::Receipt:
        return {ReceiptImportLayout(), imports::Staging{}, [](const imports::Sheet& s) { return StageReceiptSheet(s); },
                [](QString* no) { return ImportReceiptLines(no, kDate); }, QStringLiteral("CJ25030510001"),
                QStringLiteral("select g_sn, jh_dj, jh_sl, jh_zsl, jh_zje, dw_name, coalesce(t_ph,''), "
                               "coalesce(t_scrq,''), coalesce(t_yxq,'') from jxc_jhsp where j_sn=? and a_name=? "
                               "order by id"),
                {1, 2, 3, 4}};
    case Doc::Sale:
        break;
    }
    return {SaleImportLayout(), SaleImportStaging(), [](const imports::Sheet& s) { return StageSaleSheet(s); },
            [](QString* no) { return ImportSaleLines(no, kDate, W1); }, QStringLiteral("XS25030510001"),
            QStringLiteral("select g_sn, ls_dj, ls_sl, ls_zsl, ls_zje, dw_name, g_zhxs from jxc_lsxssp where gl_djh=? "
                           "and a_name=? order by id"),
            {1, 2, 3, 4, 6}};
}

class LineImportsByHand : public PostingTest, public testing::WithParamInterface<LineCase> {
protected:
    // Seven goods of base unit 盒 and pack size 10粒, each with a case of 10
    // and a middle box of 3.
    void SetUp() override {
        PostingTest::SetUp();
        cs_fzdw = QStringLiteral("True");
        const char* names[] = {"甲药", "乙药", "丙药", "丁药", "戊药", "己药", "庚药"};
        for (int i = 0; i < 7; ++i) {
            const QString code = QStringLiteral("100000%1").arg(11 + i);
            addGoods(code, QString::fromUtf8(names[i]), 5);
            exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj) values (?, '箱', ?, 10, 80, 90)",
                 {code, QStringLiteral("BOX-") + code});
            exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj) values (?, '中盒', ?, 3, 24, 27)",
                 {code, QStringLiteral("MID-") + code});
        }
    }
    static QString staged(const imports::Staging& s) {
        QStringList out;
        const db::ResultSet rs = MainDb()->select(
            QStringLiteral("select %1, %2 from %3 where a_name=? order by id").arg(s.markColumn, s.noteColumn, s.table),
            {CurrentOperatorName});
        for (const db::Row& r : rs.rows) out << r.value(0).toString() + QLatin1Char(':') + r.value(1).toString();
        return out.join(QLatin1Char('|'));
    }
    static QString written(const DocImport& d, const QString& no) {
        QStringList out;
        for (const db::Row& r : MainDb()->select(d.linesSql, {no, CurrentOperatorName}).rows) {
            QStringList f;
            for (int i = 0; i < r.size(); ++i) f << (d.figures.contains(i) ? figure(r.value(i)) : r.value(i).toString());
            out << f.join(QLatin1Char('/'));
        }
        return out.join(QLatin1Char('|'));
    }
};

// ---------------------------------------------------------------- the cases

std::vector<LineCase> transferCases() {
    return {
        // A case of 10 is taken as its boxes.
        {"T1_CaseLineInBoxes", Doc::Transfer, "xlsx", {}, {{"10000011", "甲药", "箱", "10粒", "", "#2"}},
         "0:可顺利导入，1箱按10盒计", "10000011/20/20/盒", 1, 1, 0},
        {"T2_MiddleBoxOfThree", Doc::Transfer, "xlsx", {}, {{"10000012", "乙药", "中盒", "10粒", "", "#1.5"}},
         "0:可顺利导入，1中盒按3盒计", "10000012/4.5/4.5/盒", 1, 1, 0},
        {"T3_UnitNotTheGoods", Doc::Transfer, "xlsx", {}, {{"10000013", "丙药", "袋", "10粒", "", "#4"}},
         "1:单位不一致", "10000013/4/4/盒", 1, 1, 0},
        {"T4_BaseUnit", Doc::Transfer, "xlsx", {}, {{"10000014", "丁药", "盒", "10粒", "", "#5"}}, "0:可顺利导入",
         "10000014/5/5/盒", 1, 1, 0},
        // The transfer compares the unit with the goods' own: empty differs.
        {"T5_EmptyUnit", Doc::Transfer, "xlsx", {}, {{"10000015", "戊药", "", "10粒", "", "#2"}}, "1:单位不一致",
         "10000015/2/2/盒", 1, 1, 0},
        {"T6_StraightMarkBeforeTheCode", Doc::Transfer, "xlsx", {}, {{"'10000016", "己药", "盒", "10粒", "", "#3"}},
         "0:可顺利导入，商品编号开头的“'”已去掉", "10000016/3/3/盒", 1, 1, 0},
        {"T7_TitlesRepeated", Doc::Transfer, "xlsx", {},
         {{"10000011", "甲药", "盒", "10粒", "", "#1"},
          {"商品编号", "商品名称", "单位", "规格型号", "备注", "数量"},
          {"10000012", "乙药", "盒", "10粒", "", "#2"}},
         "0:可顺利导入|2:" TITLE_ROW "|0:可顺利导入", "10000011/1/1/盒|10000012/2/2/盒", 3, 2, 1},
        // A pack size with its mark left out is the goods' own.
        {"T8_MarkBeforeThePackSize", Doc::Transfer, "xlsx", {}, {{"10000017", "庚药", "盒", "'10粒", "", "#1"}},
         "0:可顺利导入，规格型号开头的“'”已去掉", "10000017/1/1/盒", 1, 1, 0},
        {"TF1_PackSizeFormulaSavedZero", Doc::Transfer, "xls", {},
         {{"10000011", "甲药", "盒", "=IF(1,\"10粒\",\"\")@0", "", "#1"}}, "2:单元格D2" FORMULA_ZERO, "", 1, 0, 1},
        // The remark column is read and not used: no field, nothing to say.
        {"TF2_UnusedColumnFormulaSavedZero", Doc::Transfer, "xls", {},
         {{"10000012", "乙药", "盒", "10粒", "=A2@0", "#1"}}, "0:可顺利导入", "10000012/1/1/盒", 1, 1, 0},
    };
}

std::vector<LineCase> orderCases() {
    return {
        // Amount as the sheet gives it: 2 cases at 150.
        {"O1_CaseLineInBoxes", Doc::Order, "xlsx", {}, {{"10000011", "甲药", "#150", "#2", "急", "箱"}},
         "0:可顺利导入，1箱按10盒计", "10000011/15/20/20/300/20/盒/急", 1, 1, 0},
        {"O2_MiddleBoxAmountAsTheSheetGivesIt", Doc::Order, "xlsx", {}, {{"10000012", "乙药", "#10", "#1", "", "中盒"}},
         "0:可顺利导入，1中盒按3盒计", "10000012/3.333333333/3/3/10/3/盒/", 1, 1, 0},
        {"O3_UnitNotTheGoods", Doc::Order, "xlsx", {}, {{"10000013", "丙药", "#3", "#4", "", "瓶"}}, "1:单位不一致",
         "10000013/3/4/4/12/4/盒/", 1, 1, 0},
        {"O4_EmptyUnit", Doc::Order, "xlsx", {}, {{"10000014", "丁药", "#3", "#4", "", ""}}, "0:可顺利导入",
         "10000014/3/4/4/12/4/盒/", 1, 1, 0},
        {"O5_SheetWithoutTheUnitColumn", Doc::Order, "xlsx", {"商品编号", "商品名称", "单价", "数量", "备注"},
         {{"10000015", "戊药", "#150", "#2", ""}}, "0:可顺利导入", "10000015/150/2/2/300/2/盒/", 1, 1, 0},
        {"O6_TypographicMarkBeforeTheCode", Doc::Order, "xlsx", {}, {{"‘10000016", "己药", "#5", "#2", "", "盒"}},
         "0:可顺利导入，商品编号开头的“‘”已去掉", "10000016/5/2/2/10/2/盒/", 1, 1, 0},
        // A row of titles (the remark left empty) is no line; one title alone is data.
        {"O7_TitlesAndASecondQuantityColumn", Doc::Order, "xlsx",
         {"商品编号", "商品名称", "单价", "数量", "备注", "单位", "数量"},
         {{"10000011", "甲药", "#5", "#2", "", "盒", "#99"},
          {"商品编号", "商品名称", "单价", "数量", "", "单位", "数量"},
          {"商品编号", "", "#5", "#2", "", "", ""}},
         "0:可顺利导入|2:" TITLE_ROW "|2:商品不存在", "10000011/5/2/2/10/2/盒/", 3, 1, 2,
         "G列“数量”（与D列同名，只导入D列）"},
        // One mark is the office program's; a second one is the value's.
        {"O8_TwoMarksBeforeTheCode", Doc::Order, "xlsx", {}, {{"''10000017", "庚药", "#5", "#2", "", "盒"}},
         "2:商品不存在", "", 1, 0, 1},
        {"OF1_RemarkFormulaSavedZero", Doc::Order, "xls", {}, {{"10000011", "甲药", "#5", "#2", "=A2@0", "盒"}},
         "2:单元格E2" FORMULA_ZERO, "", 1, 0, 1},
    };
}

std::vector<LineCase> receiptCases() {
    return {
        {"R1_ACaseLineAndABoxLineOfOneGoods", Doc::Receipt, "xlsx", {},
         {{"10000011", "甲药", "箱", "#48", "#1", "L1", "2025-01-05", "2027-01-05"},
          {"10000011", "甲药", "盒", "#5", "#3", "L2", "2025-01-05", "2027-01-05"}},
         "0:可顺利导入，1箱按10盒计|0:可顺利导入",
         "10000011/4.8/10/10/48/盒/L1/2025-01-05/2027-01-05|10000011/5/3/3/15/盒/L2/2025-01-05/2027-01-05", 2, 2, 0},
        {"R2_MiddleBoxAmountAsTheSheetGivesIt", Doc::Receipt, "xlsx", {},
         {{"10000012", "乙药", "中盒", "#10", "#2", "L1", "2025-01-05", ""}}, "0:可顺利导入，1中盒按3盒计",
         "10000012/3.333333333/6/6/20/盒/L1/2025-01-05/", 1, 1, 0},
        {"R3_UnitNotTheGoods", Doc::Receipt, "xlsx", {}, {{"10000013", "丙药", "瓶", "#1.5", "#6", "L1", "2025-01-05", ""}},
         "1:单位不一致", "10000013/1.5/6/6/9/盒/L1/2025-01-05/", 1, 1, 0},
        {"R4_EmptyUnitIsTheBaseUnit", Doc::Receipt, "xlsx", {}, {{"10000014", "丁药", "", "#2", "#4", "L1", "2025-01-05", ""}},
         "0:可顺利导入", "10000014/2/4/4/8/盒/L1/2025-01-05/", 1, 1, 0},
        {"R5_NoExpiryMark", Doc::Receipt, "xlsx", {},
         {{"10000015", "戊药", "盒", "#2", "#1", "L1", "2025-01-05", "0000-00"}}, "0:可顺利导入",
         "10000015/2/1/1/2/盒/L1/2025-01-05/0000-00", 1, 1, 0},
        {"R6_MarksBeforeCodeAndLot", Doc::Receipt, "xlsx", {},
         {{"'10000016", "己药", "盒", "#2", "#1", "’260101", "2025-01-05", ""}},
         "0:可顺利导入，商品编号开头的“'”已去掉；批号开头的“’”已去掉", "10000016/2/1/1/2/盒/260101/2025-01-05/", 1, 1, 0},
        {"R7_ApostropheInsideTheLotIsKept", Doc::Receipt, "xlsx", {},
         {{"10000017", "庚药", "盒", "#2", "#1", "26'01", "2025-01-05", ""}}, "0:可顺利导入",
         "10000017/2/1/1/2/盒/26'01/2025-01-05/", 1, 1, 0},
        // Two titles, each under the other's column: data, judged to the last check.
        {"R8_TitlesUnderEachOthersColumns", Doc::Receipt, "xlsx", {}, {{"商品名称", "商品编号", "", "", "", "", "", ""}},
         "2:生产日期不能为空", "", 1, 0, 1},
        {"R9_TitlesRepeated", Doc::Receipt, "xlsx", {},
         {{"10000011", "甲药", "盒", "#5", "#2", "L1", "2025-01-05", ""},
          {"商品编号", "商品名称", "单位", "单价", "数量", "批号", "生产日期", "有效期至"},
          {"10000012", "乙药", "盒", "#5", "#1", "L1", "2025-01-05", ""}},
         "0:可顺利导入|2:" TITLE_ROW "|0:可顺利导入", "10000011/5/2/2/10/盒/L1/2025-01-05/|10000012/5/1/1/5/盒/L1/2025-01-05/",
         3, 2, 1},
        // The titles the sheet itself gives its columns ("产品批号" for 批号).
        {"R10_TitlesRepeatedUnderOtherTitles", Doc::Receipt, "xlsx",
         {"商品编号", "商品名称", "单位", "单价", "数量", "产品批号", "生产日期", "有效期至"},
         {{"10000011", "甲药", "盒", "#5", "#2", "L1", "2025-01-05", ""},
          {"商品编号", "商品名称", "单位", "单价", "数量", "产品批号", "生产日期", "有效期至"}},
         "0:可顺利导入|2:" TITLE_ROW, "10000011/5/2/2/10/盒/L1/2025-01-05/", 2, 1, 1},
        // The unit is read for existing goods now: its formula is judged.
        {"RF1_UnitFormulaSavedZero", Doc::Receipt, "xls", {},
         {{"10000011", "甲药", "=IF(1,\"箱\",\"盒\")@0", "#5", "#2", "L1", "2025-01-05", ""}}, "2:单元格C2" FORMULA_ZERO, "",
         1, 0, 1},
        {"RF2_LotFormulaSavedZero", Doc::Receipt, "xls", {},
         {{"10000012", "乙药", "盒", "#5", "#2", "=B2@0", "2025-01-05", ""}}, "2:单元格F2" FORMULA_ZERO, "", 1, 0, 1},
        // Only 0 is told: another saved number is taken.
        {"RF3_FormulasSavedWithOtherNumbers", Doc::Receipt, "xls", {},
         {{"10000013", "丙药", "盒", "#5", "=2*5@10", "=2600+1@2601", "2025-01-05", ""}}, "0:可顺利导入",
         "10000013/5/10/10/50/盒/2601/2025-01-05/", 1, 1, 0},
        // A number column reads the saved 0 as 0.
        {"RF4_QuantityFormulaSavedZero", Doc::Receipt, "xls", {},
         {{"10000014", "丁药", "盒", "#5", "=B2@0", "L1", "2025-01-05", ""}}, "2:数量不能为零或负数", "", 1, 0, 1},
        {"RF5_LotFormulaSavedEmptyText", Doc::Receipt, "xls", {},
         {{"10000015", "戊药", "盒", "#5", "#1", "=\"\"&\"\"@", "2025-01-05", ""}}, "0:可顺利导入",
         "10000015/5/1/1/5/盒//2025-01-05/", 1, 1, 0},
        // In number columns the empty text is what an empty cell is: no
        // quantity, a price of 0 (which the purchase imports tell, importable).
        {"RF6_QuantityFormulaSavedEmptyText", Doc::Receipt, "xls", {},
         {{"10000016", "己药", "盒", "#5", "=\"\"&\"\"@", "L1", "2025-01-05", ""}}, "2:数量不能为空", "", 1, 0, 1},
        {"RF7_PriceFormulaSavedEmptyText", Doc::Receipt, "xls", {},
         {{"10000017", "庚药", "盒", "=\"\"&\"\"@", "#3", "L1", "2025-01-05", ""}}, "1:单价为零",
         "10000017/0/3/3/0/盒/L1/2025-01-05/", 1, 1, 0},
    };
}

std::vector<LineCase> saleCases() {
    return {
        {"S1_CaseLineInBoxes", Doc::Sale, "xlsx", {}, {{"10000011", "甲药", "箱", "", "", "#150", "", "#2"}},
         "0:可顺利导入，1箱按10盒计", "10000011/15/20/20/300/盒/1", 1, 1, 0},
        {"S2_MiddleBoxAmountAsTheSheetGivesIt", Doc::Sale, "xlsx", {}, {{"10000012", "乙药", "中盒", "", "", "#10", "", "#1"}},
         "0:可顺利导入，1中盒按3盒计", "10000012/3.333333333/3/3/10/盒/1", 1, 1, 0},
        {"S3_UnitNotTheGoods", Doc::Sale, "xlsx", {}, {{"10000013", "丙药", "瓶", "", "", "#4", "", "#2"}}, "1:单位不一致",
         "10000013/4/2/2/8/盒/1", 1, 1, 0},
        {"S4_EmptyUnit", Doc::Sale, "xlsx", {}, {{"10000014", "丁药", "", "", "", "#4", "", "#2"}}, "0:可顺利导入",
         "10000014/4/2/2/8/盒/1", 1, 1, 0},
        {"S5_FullWidthMarkBeforeTheCode", Doc::Sale, "xlsx", {}, {{"＇10000016", "己药", "盒", "", "", "#4", "", "#1"}},
         "0:可顺利导入，商品编号开头的“＇”已去掉", "10000016/4/1/1/4/盒/1", 1, 1, 0},
        {"S6_TitlesRepeated", Doc::Sale, "xlsx", {},
         {{"商品编号", "商品名称", "单位", "规格型号", "生产厂商", "单价", "", "数量"},
          {"10000011", "甲药", "盒", "", "", "#4", "", "#1"}},
         "2:" TITLE_ROW "|0:可顺利导入", "10000011/4/1/1/4/盒/1", 2, 1, 1},
        {"S7_ASecondPriceColumn", Doc::Sale, "xlsx",
         {"商品编号", "商品名称", "单位", "规格型号", "生产厂商", "单价", "折扣", "数量", "单价"},
         {{"10000011", "甲药", "盒", "", "", "#4", "", "#1", "#9"}}, "0:可顺利导入", "10000011/4/1/1/4/盒/1", 1, 1, 0,
         "I列“单价”（与F列同名，只导入F列）"},
        // The maker is not read: no field, nothing to say.
        {"SF1_UnreadColumnFormulaSavedZero", Doc::Sale, "xls", {}, {{"10000011", "甲药", "盒", "", "=B2@0", "#4", "", "#1"}},
         "0:可顺利导入", "10000011/4/1/1/4/盒/1", 1, 1, 0},
        {"SF2_NameFormulaSavedZero", Doc::Sale, "xls", {}, {{"10000012", "=A2@0", "盒", "", "", "#4", "", "#1"}},
         "2:单元格B2" FORMULA_ZERO, "", 1, 0, 1},
    };
}

}  // namespace

TEST_P(LineImportsByHand, Workbook) {
    const LineCase& c = GetParam();
    if (c.skip) GTEST_SKIP() << c.skip;
    const DocImport d = docImport(c.doc);

    QVector<QVariant> titles;
    if (c.titles.empty())
        for (const QString& t : d.layout.titles) titles << t;
    else
        for (const char* t : c.titles) titles << QString::fromUtf8(t);
    const testing_support::SheetRows rows = testing_support::handSheet(titles, c.rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.") + QLatin1String(c.ext));
    ASSERT_TRUE(testing_support::writeWorkbook(path, rows));

    imports::Sheet sheet;
    const Outcome read = imports::ReadFirstSheet(path, &sheet);
    ASSERT_TRUE(read.ok()) << read.text().toStdString();
    QStringList leftOut;
    ASSERT_EQ(imports::ArrangeByLayout(d.layout, &sheet, &leftOut), QString());
    if (*c.question)
        EXPECT_TRUE(leftOut.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.question)))
            << leftOut.join(QLatin1Char('\n')).toStdString();

    const imports::StageResult s = d.stage(sheet);
    ASSERT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
    EXPECT_EQ(staged(d.staging), QString::fromUtf8(c.verdicts));
    EXPECT_EQ(s.total, c.total);
    EXPECT_EQ(s.refused, c.failed);

    QString no = d.number;
    const imports::RunResult r = d.import(&no);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(r.counts.total, c.total);
    EXPECT_EQ(r.counts.imported, c.imported);
    EXPECT_EQ(r.counts.failed, c.failed);
    EXPECT_EQ(written(d, no), QString::fromUtf8(c.lines));
}

static std::string caseName(const testing::TestParamInfo<LineCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Transfer, LineImportsByHand, testing::ValuesIn(transferCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Order, LineImportsByHand, testing::ValuesIn(orderCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Receipt, LineImportsByHand, testing::ValuesIn(receiptCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Sale, LineImportsByHand, testing::ValuesIn(saleCases()), caseName);
