// Goods imports from workbooks the tests write: new goods matched by title
// to the import catalogue (numbering, refusals, lookups, barcodes, numbers,
// a run that lands whole or not at all), and auxiliary units of existing
// goods checked, staged per operator and imported.
#include "masterdata/goodsimport.h"
#include "services/core/importtemplates.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "support/fixtures.h"
#include "support/workbooks.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace imports;

namespace {

QVariant nullValue() { return QVariant(); }

class GoodsImport : public OperatorFixture {
protected:
    QTemporaryDir dir;
    Sheet sheet;
    MappedSheet mapped;

    void read(const SheetRows& rows, const QString& ext = QStringLiteral("xlsx")) {
        const QString path = dir.filePath(QStringLiteral("goods.") + ext);
        ASSERT_TRUE(writeWorkbook(path, rows));
        const Outcome o = ReadFirstSheet(path, &sheet);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
    }
    // Maps, lists (every row ticked) and imports into the default class.
    RunResult importGoods(const goods::GoodsImportOptions& extra = {}, const Progress& progress = {},
                          QStringList* shown = nullptr) {
        goods::GoodsImportOptions o = extra;
        o.classId = 2;
        o.classCode = QStringLiteral("1000");
        EXPECT_TRUE(WriteMapping(goods::kGoodsImportTable, sheet).ok());
        mapped = MappedSheet(&sheet);
        const auto entries = goods::GoodsListEntries(mapped, o);
        EXPECT_TRUE(WriteRowList(entries, true).ok());
        QVector<int> sheetRows;
        for (const auto& e : entries) {
            sheetRows << e.first;
            if (shown) *shown << e.second;
        }
        return goods::ImportGoods(mapped, ListedRows(sheetRows), o, progress);
    }
    static QStringList statuses() {
        QStringList out;
        const db::ResultSet rs = rows(QStringLiteral("select id_status from jxc_importdata where a_name = ? order by id"),
                                      {CurrentOperatorName});
        for (const db::Row& r : rs.rows) out << r.value(0).toString();
        return out;
    }
    static QString goodsOf(const QString& name, const QString& columns) {
        return scalar(QStringLiteral("select %1 from jxc_goods where g_name = ?").arg(columns), {name});
    }
    // Reads a workbook LibreOffice made of an import source
    // (fixtures/programs/import_<name>_libreoffice.<ext>).
    void readMadeByLibreOffice(const char* name, const char* ext) {
        const QString file = QStringLiteral(STOCKARA_SOURCE_DIR "/tests/platform/fixtures/programs/import_") +
                             QLatin1String(name) + QStringLiteral("_libreoffice.") + QLatin1String(ext);
        const Outcome o = ReadFirstSheet(file, &sheet);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
    }
    // Imports with the sheet's own codes.
    RunResult importOwnCodes(QStringList* shown = nullptr) {
        goods::GoodsImportOptions o;
        o.autoNumber = false;
        return importGoods(o, {}, shown);
    }
};

}  // namespace

TEST_F(GoodsImport, NameAndUnitAloneWithAutomaticCodesInBothFormats) {
    for (const QString ext : {QStringLiteral("xlsx"), QStringLiteral("xls")}) {
        SCOPED_TRACE(ext.toStdString());
        exec("delete from jxc_goods where gc_cid = 2 and g_name like '导入%'");
        read({{QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("颜色")},
              {QStringLiteral("导入甲"), QStringLiteral("新单位"), QStringLiteral("红")},
              {nullValue(), QStringLiteral("盒"), nullValue()},  // no name: passed over
              {QStringLiteral("导入乙"), QStringLiteral("新单位"), nullValue()}},
             ext);
        const QString first = scalar("select max(g_sn) from jxc_goods where g_sn like '2000%'");
        QStringList shown;
        const RunResult r = importGoods({}, {}, &shown);
        ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        EXPECT_EQ(statuses(), QStringList({"导入成功", "导入成功"}));
        EXPECT_EQ(SummaryText(r.counts, true),
                  QStringLiteral("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入2条\r\n\r\n失败0条\r\n\r\n取消导入0条"));
        const QString a = goodsOf("导入甲", "g_sn"), b = goodsOf("导入乙", "g_sn");
        EXPECT_EQ(a.toLongLong() + 1, b.toLongLong());
        EXPECT_TRUE(shown[0].startsWith("[" + a + "]")) << shown[0].toStdString();
        EXPECT_EQ(goodsOf("导入甲", "dw_name || '/' || dw_name2 || '/' || g_jj || '/' || g_lsj || '/' || gc_sn || '/' || "
                                    "g_yhlx || '/' || hj_name || '/' || g_zhxs || '/' || g_jm || '/' || color_name"),
                  "新单位/新单位/0/0/1000/不养护/默认货架/1/DRJ/");
        // The new unit is entered once however many rows carry it.
        EXPECT_EQ(countRows("jxc_dw", "dw_name = '新单位'"), 1);
    }
}

TEST_F(GoodsImport, EachRowGetsItsVerdictAndTheOthersGoOn) {
    addGoods(QStringLiteral("20009999"), QStringLiteral("已有商品"), {{"g_sptm", QStringLiteral("6900000000001")}});
    exec("insert into jxc_goodstm (g_sn, g_sptm) values ('20009999', '6900000000002')");
    read({{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("商品条码"),
           QStringLiteral("零售价"), QStringLiteral("预设进价"), QStringLiteral("通用名")},
          {QStringLiteral("20009999"), QStringLiteral("甲"), QStringLiteral("盒"), nullValue(), 1, 1, nullValue()},
          {QStringLiteral("３００００００１"), QStringLiteral("乙"), nullValue(), nullValue(), 1, 1, nullValue()},
          {QStringLiteral("30000002"), QStringLiteral("丙"), QStringLiteral("盒"), QStringLiteral("6900000000002"), 1, 1, nullValue()},
          {QStringLiteral("30000003"), QStringLiteral("丁"), QStringLiteral("盒"), nullValue(), QStringLiteral("十元"), 1, nullValue()},
          {QStringLiteral("30000004"), QStringLiteral("已有商品"), QStringLiteral("盒"), nullValue(), 1, 1, nullValue()},
          {QStringLiteral("30000005"), QStringLiteral("戊"), QStringLiteral("盒"), QStringLiteral("６９００００００００００９"),
           QStringLiteral("12.5"), 8, QStringLiteral("阿莫西林")},
          {QStringLiteral("30000005"), QStringLiteral("己"), QStringLiteral("盒"), QStringLiteral("6900000000009"), 1, 1, nullValue()},
          {nullValue(), QStringLiteral("庚"), QStringLiteral("盒"), nullValue(), nullValue(), nullValue(), nullValue()}});
    goods::GoodsImportOptions o;
    o.autoNumber = false;
    o.uniqueNames = true;
    const RunResult r = importGoods(o);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(statuses(), QStringList({"导入失败,商品编号已经存在!", "导入失败,单位不能为空!", "导入失败,商品条码已经存在!",
                                       "导入失败,零售价必须是数字!", "导入失败,商品名称已经存在!", "导入成功",
                                       "导入失败,商品编号已经存在!", "导入成功"}));
    EXPECT_EQ(r.counts.imported, 2);
    EXPECT_EQ(r.counts.failed, 6);
    // Full-width digits read as plain ones; the preset purchase price is the cost.
    EXPECT_EQ(goodsOf("戊", "g_sn || '/' || g_sptm || '/' || g_lsj || '/' || g_jj || '/' || g_cbj || '/' || g_pjjj"),
              "30000005/6900000000009/12.5/8/8/8");
    EXPECT_EQ(scalar("select typeof(g_jj) from jxc_goods where g_sn = '30000005'"), "integer");
    EXPECT_EQ(countRows("jxc_tym", "g_tym = '阿莫西林'"), 1);
    // A row without a code takes the class's next code.
    EXPECT_EQ(goodsOf("庚", "g_sn"), "20010000");
}

TEST_F(GoodsImport, ARunFailingOnItsLastRowOrCancelledLeavesNothing) {
    SheetRows rows{{QStringLiteral("商品名称"), QStringLiteral("单位")}};
    for (int i = 0; i < 400; ++i) rows << QVector<QVariant>{QStringLiteral("批量%1").arg(i), QStringLiteral("批量单位")};
    read(rows);
    const int goodsBefore = countRows("jxc_goods");
    exec("create trigger fail_last before insert on jxc_goods when new.g_name = '批量399' "
         "begin select raise(abort, 'broken'); end");
    RunResult r = importGoods();
    EXPECT_EQ(r.outcome.kind(), Outcome::Kind::Failed);
    EXPECT_TRUE(r.outcome.text().contains("第401行")) << r.outcome.text().toStdString();
    EXPECT_EQ(countRows("jxc_goods"), goodsBefore);
    EXPECT_EQ(countRows("jxc_dw", "dw_name = '批量单位'"), 0);
    exec("drop trigger fail_last");
    int told = 0;
    r = importGoods({}, [&](int done, int total) {
        ++told;
        return done < total * 3 / 4;  // cancelled while writing
    });
    EXPECT_TRUE(r.cancelled);
    EXPECT_GT(told, 0);
    EXPECT_EQ(countRows("jxc_goods"), goodsBefore);
}

// -------------------------------------------------------- auxiliary units

namespace {

class AuxUnitImport : public GoodsImport {
protected:
    void SetUp() override {
        GoodsImport::SetUp();
        addGoods(QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"),
                 {{"dw_name", QStringLiteral("盒")}, {"g_sptm", QStringLiteral("6900000000101")}, {"g_jj", 2.5},
                  {"g_sj", 3}, {"g_lsj", 4}, {"g_cbj", 2.5}});
    }
    StageResult stage(const SheetRows& data) {
        SheetRows rows{{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                        QStringLiteral("转换系数"), QStringLiteral("商品条码")}};
        rows << data;
        read(rows);
        return goods::StageAuxUnits(sheet);
    }
    static QStringList staged() {
        QStringList out;
        const db::ResultSet rs = rows(goods::AuxUnitStagedSql(), OwnParams());
        for (const db::Row& r : rs.rows) out << r.value(1).toString() + QLatin1Char(' ') + r.value(7).toString();
        return out;
    }
};

}  // namespace

TEST_F(AuxUnitImport, RowsAreCheckedStagedAndTheImportableOnesImported) {
    const StageResult s = stage({
        {QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("件"), 12, QStringLiteral("6900000000102")},
        {QStringLiteral("20000101"), QStringLiteral("阿莫西林"), QStringLiteral("箱"), 48, nullValue()},  // name differs: imported
        {QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("中包"), 1, nullValue()},
        {QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("中包"), -2, nullValue()},
        {QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("中包"), QStringLiteral("十二"), nullValue()},
        {QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("盒"), 10, nullValue()},
        {QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("板"), 2, QStringLiteral("6900000000101")},
        {QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("袋"), 2, QStringLiteral("6900000000102")},
        {QStringLiteral("99999999"), QStringLiteral("不存在"), QStringLiteral("件"), 12, nullValue()},
    });
    ASSERT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
    EXPECT_EQ(s.total, 9);
    EXPECT_EQ(s.refused, 7);
    EXPECT_EQ(staged(), QStringList({"0 可顺利导入", "1 商品名称和编号不一致", "2 转换系数不能为0或1",
                                     "2 转换系数不能为零或负数", "2 转换系数必须是数字", "2 单位不能重复",
                                     "2 商品条码已存在", "2 商品条码已存在", "2 商品不存在"}));
    // Nothing is written to the goods while checking.
    EXPECT_EQ(countRows("jxc_goodsdw", "g_sn = '20000101'"), 0);

    const RunResult r = goods::ImportAuxUnits();
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(SummaryText(r.counts), QStringLiteral("导入完毕\r\n\r\n共9条记录\r\n\r\n成功导入2条\r\n\r\n失败7条"));
    EXPECT_EQ(scalar("select g_zhxs || '/' || g_jj || '/' || g_sj || '/' || g_lsj || '/' || g_cbj || '/' || g_sptm "
                     "from jxc_goodsdw where g_sn = '20000101' and dw_name = '件'"),
              "12/30/36/48/30/6900000000102");
    EXPECT_EQ(scalar("select dw_name2 from jxc_goods where g_sn = '20000101'"), "件");
    EXPECT_EQ(countRows("jxc_dw", "dw_name in ('件', '箱')"), 2);
    EXPECT_EQ(countRows("jxc_tempspxf2", "a_name = ?", {CurrentOperatorName}), 0);
    EXPECT_EQ(goods::ImportAuxUnits().outcome.text(), kNoData);

    // The same unit again: with its barcode refused and left as it is, with
    // a new barcode replaced.
    stage({{QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("件"), 10, QStringLiteral("6900000000102")}});
    EXPECT_EQ(staged(), QStringList({"2 商品条码已存在"}));
    stage({{QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("件"), 10, QStringLiteral("6900000000103")}});
    ASSERT_TRUE(goods::ImportAuxUnits().outcome.ok());
    EXPECT_EQ(scalar("select group_concat(g_zhxs || '/' || g_sptm) from jxc_goodsdw where g_sn = '20000101' and dw_name = '件'"),
              "10/6900000000103");
}

TEST_F(AuxUnitImport, StagingIsEachOperatorsOwnAndASecondFileReplacesTheFirst) {
    stage({{QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("件"), 12, nullValue()},
           {QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("箱"), 48, nullValue()}});
    const QString first = CurrentOperatorName;
    CurrentOperatorName = QStringLiteral("second");
    stage({{QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("板"), 2, nullValue()}});
    CurrentOperatorName = first;
    EXPECT_EQ(staged().size(), 2);
    const StageResult again = stage({{QStringLiteral("20000101"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("条"), 5, nullValue()}});
    EXPECT_EQ(again.total, 1);
    const RunResult r = goods::ImportAuxUnits();
    EXPECT_EQ(r.counts.total, 1);
    EXPECT_EQ(countRows("jxc_goodsdw", "g_sn = '20000101'"), 1);
    EXPECT_EQ(countRows("jxc_tempspxf2", "a_name = 'second'"), 1);
}

TEST_F(AuxUnitImport, ASheetWithoutTheColumnsOrRowsIsRefused) {
    read({{QStringLiteral("商品编号"), QStringLiteral("商品名称")}, {QStringLiteral("20000101"), QStringLiteral("x")}});
    EXPECT_FALSE(ArrangeByLayout(imports::AuxUnitLayout(), &sheet).isEmpty());
    read({{QStringLiteral("商品编号")}});
    EXPECT_TRUE(goods::StageAuxUnits(sheet).outcome.ok());
    EXPECT_EQ(goods::ImportAuxUnits().outcome.text(), kNoData);
}

// Workbooks that LibreOffice Calc and Gnumeric wrote (.xls and .xlsx; see
// tests/platform/test_excel_programs.cpp for which made each), imported end
// to end with their own codes: codes and barcodes with their zeros, a price
// that is a formula's result, a retail price merged over two rows, rich
// text names, and the row whose price is an error value refused naming it.
TEST_F(GoodsImport, WorkbooksOfSpreadsheetProgramsImportEveryFigure) {
    for (const char* maker : {"libreoffice.xls", "libreoffice.xlsx", "gnumeric.xls", "gnumeric_95.xls", "gnumeric.xlsx"}) {
        SCOPED_TRACE(maker);
        exec("delete from jxc_goods where g_sn like '001010%'");
        const QString file = QStringLiteral(STOCKARA_SOURCE_DIR "/tests/platform/fixtures/programs/goods_") +
                             QString::fromLatin1(maker);
        ASSERT_TRUE(ReadFirstSheet(file, &sheet).ok());
        goods::GoodsImportOptions o;
        o.autoNumber = false;
        const RunResult r = importGoods(o);
        ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        EXPECT_EQ(statuses(), QStringList({"导入成功", "导入成功", "导入成功", "导入成功",
                                           "单元格G6的值是错误值#DIV/0!，不能导入"}));
        const QString all = scalar(
            "select group_concat(g_sn||'/'||g_name||'/'||g_sptm||'/'||dw_name||'/'||gg_name||'/'||color_name||'/'||"
            "g_jj||'/'||g_cbj||'/'||g_lsj||'/'||g_bzq||'/'||coalesce(g_bz,''), '|') from (select * from jxc_goods "
            "where g_sn like '001010%' order by g_sn)");
        EXPECT_EQ(all, QStringLiteral("00101005/阿莫西林胶囊/6901234567890/盒/0.25g*24粒/国药准字H44021351/12.6/12.6/18/24/|"
                                      "00101006/布洛芬缓释胶囊/6901234567891/盒/0.3g*20粒/国药准字H10900089/8.5/8.5/15/36/TRUE|"
                                      "00101007/板蓝根颗粒/6901234567892/袋/10g*20袋/国药准字Z11020357/6/6/15/18/OTC乙类|"
                                      "00101008/维生素C片/6901234567893/瓶/0.1g*100片/国药准字H11021573/3/3/5/24/"));
    }
}

// openpyxl writes formulas without their results: the rows are refused
// naming the cell, never imported with 0.
TEST_F(GoodsImport, AFormulaWithoutItsResultRefusesItsRow) {
    ASSERT_TRUE(ReadFirstSheet(QStringLiteral(STOCKARA_SOURCE_DIR "/tests/platform/fixtures/programs/goods_openpyxl.xlsx"),
                               &sheet)
                    .ok());
    goods::GoodsImportOptions o;
    o.autoNumber = false;
    const RunResult r = importGoods(o);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(statuses(), QStringList({"单元格D2的公式（=E2*0.7）没有保存计算结果，请在Excel中打开该文件并保存后再导入",
                                       "单元格F3的公式（=\"OTC\"&\"甲类\"）没有保存计算结果，请在Excel中打开该文件并保存后再导入",
                                       "导入成功"}));
    EXPECT_EQ(scalar("select count(*) from jxc_goods where g_sn in ('00101005','00101006')"), "0");
    EXPECT_EQ(scalar("select g_jj||'/'||g_lsj from jxc_goods where g_sn='00101007'"), "6/12");
}

// LibreOffice saved the text formulas of the sheet filled down (the unit an
// IF, the pack size a VLOOKUP, the maker a reference to the cell above)
// with 0 as their results: each such row is refused naming its first such
// cell, never stored with "0"; the row whose formulas kept their text, and
// whose price formula gives a number, is imported as the sheet shows it.
TEST_F(GoodsImport, TextFormulasSavedAsZeroAreNamedNotStored) {
    for (const char* ext : {"xls", "xlsx"}) {
        SCOPED_TRACE(ext);
        exec("delete from jxc_goods where g_sn like '001011%'");
        readMadeByLibreOffice("goods_formulas", ext);
        const RunResult r = importOwnCodes();
        ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        QStringList want;
        for (int row = 2; row <= 5; ++row)
            want << QStringLiteral("单元格C%1的公式结果应为文字，但文件中保存的计算结果是数字0，"
                                   "请在Excel中打开该文件并保存后再导入")
                        .arg(row);
        want << QStringLiteral("导入成功");
        EXPECT_EQ(statuses(), want);
        EXPECT_EQ(SummaryText(r.counts, true),
                  QStringLiteral("导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入1条\r\n\r\n失败4条\r\n\r\n取消导入0条"));
        EXPECT_EQ(scalar("select group_concat(g_sn||'/'||dw_name||'/'||gg_name||'/'||g_sccs||'/'||g_lsj, '|') from "
                         "jxc_goods where g_sn like '001011%'"),
                  QStringLiteral("00101109/盒/10g*9袋/华北制药/9"));
    }
}

// Codes, barcodes and pack sizes typed after the apostrophe that marks
// text (straight, typographic, full-width), which LibreOffice keeps in a
// text cell, are stored without it and each row's verdict says so; a
// barcode is then checked as any other (the last one is another goods').
TEST_F(GoodsImport, TheTextMarkBeforeACodeIsLeftOutAndSaid) {
    addGoods(QStringLiteral("20009998"), QStringLiteral("有条码的商品"), {{"g_sptm", QStringLiteral("6900000000001")}});
    for (const char* ext : {"xls", "xlsx"}) {
        SCOPED_TRACE(ext);
        exec("delete from jxc_goods where g_sn like '001012%'");
        readMadeByLibreOffice("goods_marks", ext);
        EXPECT_EQ(sheet.text(0, 0), QStringLiteral("'00101201"));  // as the program kept it
        QStringList shown;
        const RunResult r = importOwnCodes(&shown);
        ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        EXPECT_EQ(shown.value(1), QStringLiteral("[00101202]引号颗粒"));
        EXPECT_EQ(statuses(),
                  QStringList({QStringLiteral("导入成功，商品编号开头的“'”已去掉；商品条码开头的“'”已去掉；"
                                              "产品规格开头的“'”已去掉"),
                               QStringLiteral("导入成功，商品编号开头的“‘”已去掉；商品条码开头的“‘”已去掉"),
                               QStringLiteral("导入成功，商品编号开头的“＇”已去掉；产品规格开头的“’”已去掉"),
                               QStringLiteral("导入失败,商品条码已经存在!")}));
        EXPECT_EQ(scalar("select group_concat(g_sn||'/'||g_sptm||'/'||gg_name, '|') from (select * from jxc_goods "
                         "where g_sn like '001012%' order by g_sn)"),
                  QStringLiteral("00101201/6901234567892/0.25g*24粒|00101202/6901234567893/10g*20袋|"
                                 "00101203/6901234567894/100片"));
    }
}

// Titles in two rows under merged cells: the second row repeats the titles
// of the columns read (the merged ones), so it is no goods and its verdict
// says why; the question before the import names the second "商品编号"
// column by its letter and the one read.
TEST_F(GoodsImport, ASecondRowOfTitlesIsNoGoods) {
    for (const char* ext : {"xls", "xlsx"}) {
        SCOPED_TRACE(ext);
        exec("delete from jxc_goods where g_sn like '001013%' or g_name = '商品名称'");
        readMadeByLibreOffice("goods_two_title_rows", ext);
        ASSERT_TRUE(WriteMapping(goods::kGoodsImportTable, sheet).ok());
        const QString question = LeftOutColumnsText(sheet);
        EXPECT_TRUE(question.contains(QStringLiteral("F列“商品编号”（与A列同名，只导入A列）"))) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("价格"))) << question.toStdString();
        const RunResult r = importOwnCodes();
        ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        EXPECT_EQ(statuses(), QStringList({kTitleRowVerdict, QStringLiteral("导入成功"), QStringLiteral("导入成功"),
                                           QStringLiteral("导入成功")}));
        EXPECT_EQ(r.counts.imported, 3);
        EXPECT_EQ(scalar("select count(*) from jxc_goods where g_name = '商品名称' or g_sn = '商品编号'"), "0");
        EXPECT_EQ(scalar("select group_concat(g_sn||'/'||g_name||'/'||dw_name, '|') from (select * from jxc_goods "
                         "where g_sn like '001013%' order by g_sn)"),
                  QStringLiteral("00101301/双标题甲/盒|00101302/双标题乙/瓶|00101303/双标题丙/袋"));
    }
}
