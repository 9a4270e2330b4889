// The goods import, each case a small workbook worked by hand: formulas
// whose saved result is a number in the columns read as text, as a number
// and in a column no field takes; the apostrophe an office program keeps
// before a code, barcode or pack size; rows that repeat the titles and a
// second column of one title. Each row of the table gives every row's
// verdict in the list, the goods stored and the counts.
#include "masterdata/goodsimport.h"
#include "services/core/codes.h"
#include "support/fixtures.h"
#include "support/workbooks.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace testing_support;
using namespace imports;

namespace {

#define FORMULA_ZERO "的公式结果应为文字，但文件中保存的计算结果是数字0，请在Excel中打开该文件并保存后再导入"
#define TITLE_ROW "该行是标题行（各列的内容与标题相同），不导入"

// One workbook imported into class 1000 and what the run must say and store.
//   cells: "" empty; "#9" a number; "=F@v" a formula F whose saved result
//   is the number v, "=F@" one saved with the empty text; anything else text.
struct GoodsCase {
    const char* name;
    const char* ext;
    bool autoNumber;
    std::vector<const char*> titles;
    std::vector<std::vector<const char*>> rows;
    const char* statuses;  // the list's verdicts, "|" between
    // The goods the run stored, in order: code/name/unit/barcode/pack
    // size/retail price/maker, "|" between; "{next}" is the class's next code.
    const char* stored;
    int total, imported, failed;
    const char* question = "";   // what the question before the import names
    const char* skip = nullptr;  // a disagreement with the code, for the lead to decide
};

void PrintTo(const GoodsCase& c, std::ostream* os) { *os << c.name; }

class GoodsImportByHand : public OperatorFixture, public testing::WithParamInterface<GoodsCase> {
protected:
    static QString statuses() {
        QStringList out;
        for (const db::Row& r : rows(QStringLiteral("select id_status from jxc_importdata where a_name = ? order by id"),
                                     {CurrentOperatorName})
                                    .rows)
            out << r.value(0).toString();
        return out.join(QLatin1Char('|'));
    }
    static QString storedSince(qint64 lastId) {
        QStringList out;
        for (const db::Row& r :
             rows(QStringLiteral("select g_sn, g_name, dw_name, coalesce(g_sptm,''), coalesce(gg_name,''), g_lsj, "
                                 "coalesce(g_sccs,'') from jxc_goods where id > ? order by id"),
                  {lastId})
                 .rows) {
            QStringList f;
            for (int i = 0; i < r.size(); ++i)
                f << (i == 5 ? QString::number(r.value(i).toDouble(), 'g', 10) : r.value(i).toString());
            out << f.join(QLatin1Char('/'));
        }
        return out.join(QLatin1Char('|'));
    }
};

std::vector<GoodsCase> cases() {
    return {
        // Item 4: a formula in the unit (text) is named; in the retail price
        // (a number) its 0 is the price; in 颜色 (no field) it is not read;
        // another saved number in the maker is taken; a name that is such a
        // formula is named in its row, not passed over as a row without a
        // name; a formula saved with the empty text is empty.
        {"Formulas", "xls", false,
         {"商品编号", "商品名称", "单位", "零售价", "生产厂商", "颜色"},
         {{"00109201", "公式甲", "=IF(1,\"盒\",\"瓶\")@0", "#9", "华北", ""},
          {"00109202", "公式乙", "盒", "=B3@0", "华北", ""},
          {"00109203", "公式丙", "盒", "#9", "华北", "=A4@0"},
          {"00109204", "公式丁", "盒", "#9", "=3+4@7", ""},
          {"00109205", "=A6@0", "盒", "#9", "", ""},
          {"00109206", "公式己", "盒", "#9", "=\"\"&\"\"@", ""}},
         "单元格C2" FORMULA_ZERO "|导入成功|导入成功|导入成功|单元格B6" FORMULA_ZERO "|导入成功",
         "00109202/公式乙/盒///0/华北|00109203/公式丙/盒///9/华北|00109204/公式丁/盒///9/7|00109206/公式己/盒///9/", 6, 4,
         2},
        // Item 5: marks of every kind left out and said; the barcode, once
        // its mark is out, is the row above's; the code too; an apostrophe
        // inside a pack size is kept.
        {"TextMarks", "xlsx", false,
         {"商品编号", "商品名称", "商品条码", "单位", "产品规格"},
         {{"'00109301", "撇甲", "‘6909000000011", "盒", "'0.25g*24粒"},
          {"00109302", "撇乙", "’6909000000011", "盒", "10粒"},
          {"＇00109301", "撇丙", "6909000000033", "盒", "10粒"},
          {"00109304", "撇丁", "6909000000044", "盒", "10粒'盒"}},
         "导入成功，商品编号开头的“'”已去掉；商品条码开头的“‘”已去掉；产品规格开头的“'”已去掉|导入失败,商品条码已经存在!|"
         "导入失败,商品编号已经存在!|导入成功",
         "00109301/撇甲/盒/6909000000011/0.25g*24粒/0/|00109304/撇丁/盒/6909000000044/10粒'盒/0/", 4, 2, 2},
        // With automatic codes the code cell is not read: nothing of it is
        // left out of what is stored, nothing to say.
        {"TextMarkBeforeACodeNotRead", "xlsx", true, {"商品编号", "商品名称", "单位"}, {{"'123", "撇戊", "盒"}}, "导入成功",
         "{next}/撇戊/盒///0/", 1, 1, 0},
        // Item 6: the titles again, and a row whose read columns hold their
        // titles or nothing (颜色 is no field) are no goods; a goods named
        // 商品名称 with a real unit is; the second 单位 column is named and
        // the first one read.
        {"TitleRows", "xlsx", false,
         {"商品编号", "商品名称", "单位", "零售价", "单位", "颜色"},
         {{"00109401", "题甲", "盒", "#8", "瓶", ""},
          {"商品编号", "商品名称", "单位", "零售价", "单位", "颜色"},
          {"", "商品名称", "单位", "", "", "x"},
          {"00109404", "商品名称", "盒", "", "", ""}},
         "导入成功|" TITLE_ROW "|" TITLE_ROW "|导入成功", "00109401/题甲/盒///8/|00109404/商品名称/盒///0/", 4, 2, 2,
         "E列“单位”（与C列同名，只导入C列）"},
    };
}

}  // namespace

TEST_P(GoodsImportByHand, Workbook) {
    const GoodsCase& c = GetParam();
    if (c.skip) GTEST_SKIP() << c.skip;
    QVector<QVariant> titles;
    for (const char* t : c.titles) titles << QString::fromUtf8(t);
    const SheetRows book = handSheet(titles, c.rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goods.") + QLatin1String(c.ext));
    ASSERT_TRUE(writeWorkbook(path, book));
    Sheet sheet;
    const Outcome read = ReadFirstSheet(path, &sheet);
    ASSERT_TRUE(read.ok()) << read.text().toStdString();

    ASSERT_TRUE(WriteMapping(goods::kGoodsImportTable, sheet).ok());
    if (*c.question) {
        const QString q = LeftOutColumnsText(sheet);
        EXPECT_TRUE(q.contains(QString::fromUtf8(c.question))) << q.toStdString();
    }
    goods::GoodsImportOptions o;
    o.classId = 2;
    o.classCode = QStringLiteral("1000");
    o.autoNumber = c.autoNumber;
    const MappedSheet mapped(&sheet);
    const auto entries = goods::GoodsListEntries(mapped, o);
    ASSERT_TRUE(WriteRowList(entries, true).ok());
    QVector<int> sheetRows;
    for (const auto& e : entries) sheetRows << e.first;
    const qint64 lastId = scalar(QStringLiteral("select coalesce(max(id), 0) from jxc_goods")).toLongLong();
    const QString next = NextGoodsCode(QString::number(o.classId));

    const RunResult r = goods::ImportGoods(mapped, ListedRows(sheetRows), o);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(statuses(), QString::fromUtf8(c.statuses));
    EXPECT_EQ(r.counts.total, c.total);
    EXPECT_EQ(r.counts.imported, c.imported);
    EXPECT_EQ(r.counts.failed, c.failed);
    EXPECT_EQ(r.counts.cancelled, 0);
    EXPECT_EQ(storedSince(lastId), QString::fromUtf8(c.stored).replace(QStringLiteral("{next}"), next));
}

INSTANTIATE_TEST_SUITE_P(Goods, GoodsImportByHand, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<GoodsCase>& info) { return std::string(info.param.name); });
