// The clinic's examination items: an item saved with its unique name and
// number, the built-in item kept, the search, and the workbook import with
// every row's verdict, the sheet's own repeats, notes of 64 characters and
// codes drawn as the rows are written.
#include "services/clinic/examitems.h"
#include "test_clinic_fixture.h"

using namespace clinic_test;

namespace {

imports::Sheet itemSheet(const QVector<QStringList>& rows) {
    imports::Sheet s;
    s.titles = clinic::ExamItemImportLayout().titles;
    int n = 2;
    for (const QStringList& r : rows) s.appendRow(n++, r);
    return s;
}

QStringList stagedVerdicts() {
    QStringList out;
    const auto rs = testing_support::rows(
        "select ghs_sn, ts_note, hy_sn from jxc_tempspxf2 where a_name='admin' order by id");
    for (const auto& r : rs.rows) out << r[0].toString() + QLatin1Char(' ') + r[1].toString() + QLatin1Char(' ') + r[2].toString();
    return out;
}

}  // namespace

TEST_F(ClinicVisitTest, ItemSaveChecks) {
    const struct {
        const char* what;
        qint64 id;
        const char* number;
        const char* name;
        double price;
        const char* message;  // "" saves
    } cases[] = {
        {"empty name", 0, "", "  ", 1, "项目名称必须填写！"},
        {"name taken", 0, "", "血常规", 1, "项目名称已存在，请重新输入！"},
        {"number taken", 0, "B-1", "尿常规", 1, "社保编号已存在，请重新输入！"},
        {"negative price", 0, "", "尿常规", -0.01, "单价不能为负数！"},
        {"saved", 0, "", "尿常规", 8, ""},
        {"a second empty number", 0, "", "便常规", 8, ""},
        {"itself keeps its name", -1, "B-1", "血常规", 12, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clinic::ExamItem it;
        it.id = c.id < 0 ? itemId(QStringLiteral("血常规")) : c.id;
        it.number = QString::fromUtf8(c.number);
        it.name = QString::fromUtf8(c.name);
        it.price = c.price;
        it.unit = QStringLiteral("次");
        const Outcome o = clinic::SaveExamItem(it);
        EXPECT_EQ(o.text(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(text("select xm_sn from jxc_mzjcxm where xm_name='尿常规'"), QStringLiteral("100006"));
    EXPECT_EQ(text("select xm_sn from jxc_mzjcxm where xm_name='便常规'"), QStringLiteral("100007"));
    EXPECT_NEAR(num("select xm_dj from jxc_mzjcxm where xm_name='血常规'"), 12, 1e-9);

    const qint64 builtIn = qint64(num("select id from jxc_mzjcxm where xm_sn='100001'"));
    EXPECT_EQ(clinic::DeleteExamItem(builtIn).text(), QStringLiteral("该项目是系统内置项目，不能删除！"));
    ASSERT_TRUE(clinic::DeleteExamItem(itemId(QStringLiteral("便常规"))));
    EXPECT_EQ(count(QStringLiteral("jxc_mzjcxm")), 6);
}

// The search matches code, name, number or note; "%" and "_" are themselves.
TEST_F(ClinicVisitTest, ItemSearch) {
    // Notes are stored cleaned like names ("%" in its full-width form).
    exec("update jxc_mzjcxm set xm_note=? where xm_name='血常规'", {SanitizeName(QStringLiteral("含10%_折扣"))});
    const struct {
        const char* key;
        int rows;
    } cases[] = {{"", 5}, {"100002", 1}, {"皮内", 1}, {"120400001", 3}, {"10%_", 1}, {"%", 1}, {"_", 1}, {"b-1", 1}};
    for (const auto& c : cases) {
        const clinic::Statement s = clinic::ExamItemList(QString::fromUtf8(c.key));
        EXPECT_EQ(testing_support::rows(s.sql, s.params).rows.size(), c.rows) << c.key;
    }
}

// Every row's verdict, worked by hand; the sheet's own repeats of a name or
// a number refused after their first row; notes up to 64 characters kept.
TEST_F(ClinicVisitTest, ItemImport) {
    const QString note60 = QString(60, QChar(0x6CE8));
    const QString note70 = QString(70, QChar(0x8BB0));
    const imports::Sheet sheet = itemSheet({
        {"B-1", "尿常规", "次", "8", ""},    // the master has the number
        {"X-1", "心电图", "次", "30", ""},   // imported
        {"X-2", "心电图", "次", "30", ""},   // the sheet's earlier row has the name
        {"X-1", "B超", "次", "60", ""},      // the sheet's earlier row has the number
        {"", "胃镜", "次", "-5", ""},        // negative price
        {"", "肠镜", "次", "12元", ""},      // no number
        {"", "拔牙", "颗", "", note60},      // imported, price 0
        {"", "⊙※△肌肉注射", "次", "12", ""},  // a built-in name
        {"", "", "次", "5", ""},             // no name
        {"Y", "洗牙", "次", "80", note70},   // imported, note cut to 64
        {"", "胃镜", "次", "50", ""},        // the refused row before does not count
    });
    const imports::StageResult staged = clinic::StageExamItems(sheet);
    ASSERT_TRUE(staged.outcome);
    EXPECT_EQ(staged.total, 11);
    EXPECT_EQ(staged.refused, 7);
    EXPECT_EQ(stagedVerdicts(), (QStringList{"2 社保编号已经存在 ", "0 可顺利导入 100006", "2 项目名称已经存在 ",
                                             "2 社保编号已经存在 ", "2 单价不能为负数 ", "2 单价必须是数字 ",
                                             "0 可顺利导入 100007", "2 项目名称已经存在 ", "2 项目名称必须填写 ",
                                             "0 可顺利导入 100008", "0 可顺利导入 100009"}));

    const imports::RunResult run = clinic::ImportExamItems();
    ASSERT_TRUE(run.outcome) << run.outcome.text().toStdString();
    EXPECT_EQ(imports::SummaryText(run.counts),
              QStringLiteral("导入完毕\r\n\r\n共11条记录\r\n\r\n成功导入4条\r\n\r\n失败7条"));
    const auto items = testing_support::rows(
        "select xm_sn, xm_bh, xm_name, xm_dj, xm_dw, xm_note from jxc_mzjcxm where id > 5 order by id");
    ASSERT_EQ(items.rows.size(), 4);
    EXPECT_EQ(items.rows[0][0].toString() + items.rows[0][1].toString() + items.rows[0][2].toString(),
              QStringLiteral("100006X-1心电图"));
    EXPECT_NEAR(items.rows[0][3].toDouble(), 30, 1e-9);
    EXPECT_EQ(items.rows[1][2].toString(), QStringLiteral("拔牙"));
    EXPECT_NEAR(items.rows[1][3].toDouble(), 0, 1e-9);
    EXPECT_EQ(items.rows[1][5].toString(), note60);
    EXPECT_EQ(items.rows[2][5].toString(), note70.left(64));
    EXPECT_EQ(items.rows[3][0].toString() + items.rows[3][2].toString(), QStringLiteral("100009胃镜"));
    EXPECT_EQ(count(QStringLiteral("jxc_tempspxf2")), 0);
}

// Codes are drawn as the rows are written: an item saved by another operator
// between reading the sheet and importing it keeps its code, and a row whose
// name it took is refused then.
TEST_F(ClinicVisitTest, ItemImportDrawsCodesWhenWriting) {
    ASSERT_TRUE(clinic::StageExamItems(itemSheet({{"", "心电图", "次", "30", ""}, {"", "拔牙", "颗", "20", ""}})).outcome);
    clinic::ExamItem other;
    other.name = QStringLiteral("拔牙");
    ASSERT_TRUE(clinic::SaveExamItem(other));  // takes 100006
    const imports::RunResult run = clinic::ImportExamItems();
    ASSERT_TRUE(run.outcome);
    EXPECT_EQ(run.counts.imported, 1);
    EXPECT_EQ(run.counts.failed, 1);
    EXPECT_EQ(text("select xm_sn from jxc_mzjcxm where xm_name='心电图'"), QStringLiteral("100007"));
    EXPECT_EQ(num("select count(*) from jxc_mzjcxm where xm_name='拔牙'"), 1);
}

// A sheet of headings only stages nothing, and the import says so.
TEST_F(ClinicVisitTest, ItemImportOfHeadingsOnly) {
    const imports::StageResult staged = clinic::StageExamItems(itemSheet({}));
    ASSERT_TRUE(staged.outcome);
    EXPECT_EQ(staged.total, 0);
    const imports::RunResult run = clinic::ImportExamItems();
    EXPECT_EQ(run.outcome.text(), QStringLiteral("模板中没有数据，不能进行导入操作！"));
    EXPECT_EQ(count(QStringLiteral("jxc_mzjcxm")), 5);
}
