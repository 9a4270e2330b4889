// The member import over a sheet built in memory: headers mapped by caption,
// automatic card numbers (never a held one, on past six digits), manual
// numbers refused when empty or taken, the warnings, dates stored as
// "yyyy-MM-dd", points that are no number, one transaction a run, and the
// mapping checks before the list.
#include "test_services_fixture.h"

#include "data/schema.h"
#include "services/core/context.h"
#include "services/members/cards.h"
#include "services/members/memberimport.h"

#include <QElapsedTimer>

using testing_support::countRows;
using testing_support::rows;

namespace {

// Runs the member import over a small in-memory sheet, then checks both the verdict of a row and
// what reached jxc_hyxx. A test appends rows to the shared sheet, gets the column mapping from
// mapped() and the ticked row list from all(), and passes both to ImportMembers. Rows must be
// appended before all() is called, because it counts them at that moment. Verdicts are indexed by
// position in that list, so a refused row keeps its place and later indexes do not shift. The last
// test leaves the sheet alone and checks stored mapping rows instead.
class MemberImportTest : public ServicesTest {
protected:
    // Titles: 会员卡号 会员姓名 会员密码 性别 出生日期 会员积分 加入日期
    void SetUp() override {
        ServicesTest::SetUp();
        // The order is tied to the fields array in mapped(): the title at index i feeds the field
        // at index i, so a column added or moved here must be added or moved there too.
        sheet.titles = {QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("会员密码"),
                        QStringLiteral("性别"),     QStringLiteral("出生日期"), QStringLiteral("会员积分"),
                        QStringLiteral("加入日期")};
    }
    // With withCard false, index 0 is skipped and hy_bh has no column, while the other six fields
    // keep their indexes. The mapping is built on the address of the fixture's own sheet, so a
    // test that wants other data has to replace that member.
    imports::MappedSheet mapped(bool withCard = true) {
        const char* fields[] = {"hy_bh", "hy_name", "hy_mm", "hy_sex", "hy_sr", "hy_jf", "hy_jrrq"};
        imports::MappedSheet s(&sheet);
        for (int i = 0; i < 7; ++i)
            if (withCard || i != 0) s.set(QString::fromLatin1(fields[i]), i);
        return s;
    }
    // Lists each row by its zero-based index and ticks it; a test that wants a row left out clears
    // the tick afterwards.
    QVector<imports::ListedRow> all() const {
        QVector<imports::ListedRow> r;
        for (int i = 0; i < sheet.rowCount(); ++i) r.push_back({0, i, true});
        return r;
    }
    imports::Sheet sheet;
};

TEST_F(MemberImportTest, AutomaticNumbersWarningsAndValues) {
    // The first argument starts at 2 while list and verdict indexes start at 0, so the row given 4
    // here is verdicts[2].
    sheet.appendRow(2, {"", "张三", "1234", "女", "1990-05-06", "12", "2024-01-02"});
    sheet.appendRow(3, {"", "  ", "", "", "", "", ""});
    sheet.appendRow(4, {"", "李四", "", "x", "不是日期", "abc", ""});
    sheet.appendRow(5, {"", "王五", "", "", "", "", "2024/2/3"});
    const auto m = mapped();
    const auto entries = imports::MemberListEntries(m, true);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].second, QStringLiteral("[100001]张三"));
    // The preview and the run number differently. In the list the nameless row uses up 100002, so
    // 李四 shows 100003; in the import the refused row takes no number and 李四 is stored as 100002.
    EXPECT_EQ(entries[1].second, QStringLiteral("[100003]李四"));  // the nameless row counts too

    imports::MemberImportOptions o;
    o.level = QStringLiteral("100002");
    o.scheme = QStringLiteral("100001");
    const imports::RunResult r = imports::ImportMembers(m, all(), o);
    // A refused row does not fail the run: the outcome stays ok and the refusal shows only in the
    // failed count and in the row's own verdict.
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(r.counts.imported, 3);
    EXPECT_EQ(r.counts.failed, 1);
    EXPECT_EQ(r.verdicts[1].text, QStringLiteral("导入失败,会员名称不能为空!"));
    EXPECT_EQ(r.verdicts[0].mark, imports::Mark::Ok);
    // An imported row can still carry a warning. This row also has a birthday and points that
    // cannot be read, yet its text names only the empty join date; the next row has an empty
    // birthday too, and its text names only the sex.
    EXPECT_EQ(r.verdicts[2].text, QStringLiteral("加入日期为空，将使用默认日期!"));
    EXPECT_EQ(r.verdicts[3].text, QStringLiteral("性别为空，将使用默认性别!"));
    const auto z = rows(QStringLiteral("select hy_bh, hy_sex, hy_sr, hy_jf, hy_zjf, hy_jrrq, hy_qx, hy_dqrq, hl_sn, hy_mm "
                                       "from jxc_hyxx where hy_name='张三'"));
    ASSERT_EQ(z.rows.size(), 1);
    EXPECT_EQ(z.rows[0][0].toString(), QStringLiteral("100001"));
    EXPECT_EQ(z.rows[0][1].toString(), QStringLiteral("女"));
    EXPECT_EQ(z.rows[0][2].toString(), QStringLiteral("1990-05-06"));
    EXPECT_EQ(z.rows[0][3].toDouble(), 12.0);
    // The one points cell fills both hy_jf and hy_zjf, so 12 is expected twice. The values of
    // hy_qx and hy_dqrq below have no column in the sheet and are supplied by the import.
    EXPECT_EQ(z.rows[0][4].toDouble(), 12.0);
    EXPECT_EQ(z.rows[0][5].toString(), QStringLiteral("2024-01-02"));
    EXPECT_EQ(z.rows[0][6].toInt(), 0);
    EXPECT_EQ(z.rows[0][7].toString(), QStringLiteral("2100-12-31"));
    EXPECT_EQ(z.rows[0][8].toString(), QStringLiteral("100002"));
    EXPECT_TRUE(members::CheckCardPassword(z.rows[0][9].toString(), QStringLiteral("1234")));
    EXPECT_EQ(scalar(QStringLiteral("select hy_bh from jxc_hyxx where hy_name='李四'")), QStringLiteral("100002"));
    // Any other text is "女"; a birthday that is no date takes the default;
    // letters in the points give 0; an empty password is hashed too.
    const auto l = rows(QStringLiteral("select hy_sex, hy_sr, hy_jf, hy_mm from jxc_hyxx where hy_name='李四'"));
    EXPECT_EQ(l.rows[0][0].toString(), QStringLiteral("女"));
    EXPECT_EQ(l.rows[0][1].toString(), QStringLiteral("1995-03-05"));
    EXPECT_EQ(l.rows[0][2].toDouble(), 0.0);
    EXPECT_TRUE(members::CheckCardPassword(l.rows[0][3].toString(), QString()));
    // An empty sex gives 男, unlike the unknown text "x" above, which gives 女. The date 2024/2/3 is
    // rewritten with two-digit month and day.
    EXPECT_EQ(scalar(QStringLiteral("select hy_sex||hy_jrrq from jxc_hyxx where hy_name='王五'")),
              QStringLiteral("男2024-02-03"));
}

TEST_F(MemberImportTest, EachMemberGetsTheHashOfItsOwnRowsPassword) {
    // Refused and unticked rows between the imported ones: the hashes, made
    // before the run, must still land on their own rows.
    sheet.appendRow(2, {"", "甲", "1111", "男", "1990-01-01", "", "2024-01-01"});
    sheet.appendRow(3, {"", " ", "2222", "男", "1990-01-01", "", "2024-01-01"});
    sheet.appendRow(4, {"", "乙", "3333", "男", "1990-01-01", "", "2024-01-01"});
    sheet.appendRow(5, {"", "丙", "4444", "男", "1990-01-01", "", "2024-01-01"});
    // The spaces around 5555 are deliberate: the stored hash must match the bare password, so the
    // cell has to be trimmed before hashing.
    sheet.appendRow(6, {"", "丁", " 5555 ", "男", "1990-01-01", "", "2024-01-01"});
    auto listed = all();
    listed[2].ticked = false;
    // Default options number the cards automatically, which is why the empty card cells do not get
    // these rows refused.
    const imports::RunResult r = imports::ImportMembers(mapped(), listed, imports::MemberImportOptions{});
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(r.counts.imported, 3);
    const struct {
        const char* name;
        const char* password;
        const char* other;
    } cases[] = {{"甲", "1111", "4444"}, {"丙", "4444", "5555"}, {"丁", "5555", "1111"}};
    for (const auto& c : cases) {
        const QString stored = scalar(QStringLiteral("select hy_mm from jxc_hyxx where hy_name=?"), {QString::fromUtf8(c.name)});
        EXPECT_TRUE(members::CheckCardPassword(stored, QString::fromUtf8(c.password))) << c.name;
        EXPECT_FALSE(members::CheckCardPassword(stored, QString::fromUtf8(c.other))) << c.name;
    }
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxx"), QStringLiteral("hy_name='乙'")), 0);
}

TEST_F(MemberImportTest, NumbersNeverHeldAndOnPastSixDigits) {
    schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", "100002"}, {"hy_bh", "999999"}, {"hy_name", "A"}});
    // The next number is one above the highest held, and it may grow to seven digits.
    EXPECT_EQ(imports::NextMemberCardNo(), QStringLiteral("1000000"));
    schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", "100003"}, {"hy_bh", "1000000"}, {"hy_name", "B"}});
    // Here the numbers must be compared as numbers. As text "999999" sorts after "1000000", so a
    // text maximum would offer 1000000 again although B holds it.
    EXPECT_EQ(imports::NextMemberCardNo(), QStringLiteral("1000001"));
    // Both high numbers have to go first, or the next check would still count on from 1000000
    // instead of from 100005.
    exec(QStringLiteral("delete from jxc_hyxx where hy_sn in ('100002','100003')"));
    schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", "100004"}, {"hy_bh", "100005"}, {"hy_name", "C"}});
    EXPECT_EQ(imports::NextMemberCardNo(), QStringLiteral("100006"));
}

TEST_F(MemberImportTest, ManualNumbersEmptyOrTakenRefusedRunIsOneTransaction) {
    schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", "100002"}, {"hy_bh", "A1"}, {"hy_name", "已有"}});
    sheet.appendRow(2, {"A1", "甲", "", "男", "1990-01-01", "", "2024-01-01"});
    sheet.appendRow(3, {"", "乙", "", "男", "1990-01-01", "", "2024-01-01"});
    sheet.appendRow(4, {"B1", "丙", "", "男", "1990-01-01", "", "2024-01-01"});
    sheet.appendRow(5, {"B1", "丁", "", "男", "1990-01-01", "", "2024-01-01"});
    // B2 is free, so only the name can get this row refused, and only because uniqueNames is set
    // below.
    sheet.appendRow(6, {"B2", "已有", "", "男", "1990-01-01", "", "2024-01-01"});
    imports::MemberImportOptions o;
    o.autoNumber = false;
    o.uniqueNames = true;
    const imports::RunResult r = imports::ImportMembers(mapped(), all(), o);
    ASSERT_TRUE(r.outcome.ok());
    EXPECT_EQ(r.verdicts[0].text, QStringLiteral("导入失败,会员卡号不能重复!"));
    EXPECT_EQ(r.verdicts[1].text, QStringLiteral("导入失败,会员卡号不能为空!"));
    EXPECT_TRUE(r.verdicts[2].importable());
    EXPECT_EQ(r.verdicts[3].text, QStringLiteral("导入失败,会员卡号不能重复!"));  // taken by the row before
    EXPECT_EQ(r.verdicts[4].text, QStringLiteral("导入失败,会员名称已经存在!"));
    // Of the five rows only 丙 is stored. With the A1 row inserted above that makes two, so the
    // third was in the table before the test began.
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxx")), 3);

    // A failure part-way leaves nothing: the rows before it are rolled back.
    exec(QStringLiteral("create trigger fail_member before insert on jxc_hyxx when new.hy_name='炸' "
                        "begin select raise(abort, 'boom'); end"));
    imports::Sheet s2;
    s2.titles = sheet.titles;
    s2.appendRow(2, {"C1", "好", "", "男", "", "", ""});
    s2.appendRow(3, {"C2", "炸", "", "男", "", "", ""});
    // mapped() and all() read the fixture's sheet, so the new rows have to be copied into it
    // before the second run.
    sheet = s2;
    const imports::RunResult f = imports::ImportMembers(mapped(), all(), o);
    EXPECT_FALSE(f.outcome.ok());
    // In SQLite raise(abort) undoes only the failing insert, so the C1 row written before it
    // disappears only if the whole run is one transaction that is rolled back.
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxx"), QStringLiteral("hy_bh='C1'")), 0);
}

// Two card numbers of 33 characters that agree in their first 32 would be
// one card once cut to the column: a number longer than the column is
// refused, and a 32-character one is stored whole.
TEST_F(MemberImportTest, CardNumbersLongerThanTheColumnAreRefused) {
    // 31 nines and a zero make exactly 32 characters. Adding 1 or 2 gives the two 33-character
    // numbers, and cutting either to 32 would give this same card.
    const QString card32 = QString(31, QLatin1Char('9')) + QLatin1Char('0');
    // The byte arrays are named variables because constData() points into them; they must outlive
    // the appendRow calls that read those pointers.
    const QByteArray long1 = (card32 + QLatin1Char('1')).toLatin1(), long2 = (card32 + QLatin1Char('2')).toLatin1(),
                     fits = card32.toLatin1();
    sheet.appendRow(2, {long1.constData(), "甲", "", "男", "1990-01-01", "", "2024-01-01"});
    sheet.appendRow(3, {long2.constData(), "乙", "", "男", "1990-01-01", "", "2024-01-01"});
    sheet.appendRow(4, {fits.constData(), "丙", "", "男", "1990-01-01", "", "2024-01-01"});
    imports::MemberImportOptions o;
    o.autoNumber = false;
    const imports::RunResult r = imports::ImportMembers(mapped(), all(), o);
    ASSERT_TRUE(r.outcome.ok());
    EXPECT_EQ(r.verdicts[0].text, QStringLiteral("导入失败,会员卡号不能超过32个字符!"));
    EXPECT_EQ(r.verdicts[1].text, QStringLiteral("导入失败,会员卡号不能超过32个字符!"));
    EXPECT_TRUE(r.verdicts[2].importable());
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxx"), QStringLiteral("hy_bh=?"), {card32}), 1);
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxx"), QStringLiteral("hy_name in ('甲','乙')")), 0);
}

TEST_F(MemberImportTest, MappingChecksBeforeTheList) {
    // Stores one chosen mapping row for the current operator, tying a field to a sheet title.
    // Calling it twice with one field leaves two titles on that field.
    const auto mapRow = [](const char* field, const char* title) {
        exec(QStringLiteral("insert into jxc_importchk (i_fieldid, i_excelfield, i_sele, a_name) values (?,?,1,?)"),
             {QString::fromLatin1(field), QString::fromUtf8(title), CurrentOperatorName});
    };
    mapRow("hy_name", "姓名");
    EXPECT_TRUE(imports::CheckMemberMapping(true).ok());
    EXPECT_FALSE(imports::CheckMemberMapping(false).ok());  // manual numbers without a card column
    mapRow("hy_bh", "卡号");
    EXPECT_TRUE(imports::CheckMemberMapping(false).ok());
    // A second title for hy_name makes the mapping ambiguous, so even automatic numbering is
    // refused. The message must name the field by its caption 会员姓名, which neither 姓名 nor 名字
    // contains.
    mapRow("hy_name", "名字");
    const Outcome o = imports::CheckMemberMapping(true);
    EXPECT_FALSE(o.ok());
    EXPECT_TRUE(o.text().contains(QStringLiteral("会员姓名"))) << o.text().toStdString();
}

}  // namespace
