// Member card settings: the points rules with their checks, the member day
// they give the context and the money per point kept with its decimals; the
// protection of built-in and used levels and schemes; scheme and gift-rule
// notes, uniqueness and the one top-up gift scheme; special points on one
// goods or its class without the sub-classes.
#include "services/members/membersettings.h"
#include "test_services_fixture.h"

#include "services/core/context.h"

using namespace membersettings;
using testing_support::countRows;
using testing_support::rows;

namespace {

// Drives the member settings functions against the fixture's database and compares what they
// answer with what they store. A refused call returns an Outcome whose text is compared word for
// word, and after accepted calls the tables are read back through scalar, rows or countRows.
// Saving the point rules also refreshes the global IsMemberDay, which depends on the fixture's
// clock. Several tests build up state step by step, so a later refusal for a duplicate or a used
// entry relies on the rows added before it.
class MemberSettingsTest : public ServicesTest {
protected:
    // Starts from the stored rules, so fields a test does not set keep their saved values. All
    // four dates get the same day, which makes both periods valid until a test reverses one on
    // purpose.
    static PointRules rules() {
        PointRules p = ReadPointRules();
        p.multipleFrom = p.multipleTo = p.dayFrom = p.dayTo = QDate(2025, 3, 1);
        return p;
    }
    // The code serves as both hy_sn and hy_bh, and the level and scheme given here are what make
    // those two count as in use.
    static void addMember(const QString& code, const QString& level, const QString& scheme) {
        schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", code}, {"hy_bh", code}, {"hl_sn", level}, {"hh_sn", scheme}});
    }
};

TEST_F(MemberSettingsTest, PointRulesChecksAndStoredMemberDay) {
    struct Case {
        const char* what;
        int kind;
        double factor;
        const char* d1;
        const char* d2;
        const char* refusal;     // "" when saved
        const char* storedKind;  // jf_hyr after the save
        const char* storedDays;  // jf_hyrmy1-jf_hyrmy2
    };
    // A factor of exactly 0 or 1 is accepted but switches the member day off: kind 0 is stored and
    // the days are emptied. Outside 0 to 1 it is refused, even with kind 0. For the monthly kind,
    // equal days pass, reversed days do not, and missing days are stored as empty.
    const Case cases[] = {
        {"monthly 05-20 at 0.95", 1, 0.95, "05", "20", "", "1", "05-20"},
        {"factor 1 is no discount", 1, 1, "05", "20", "", "0", "-"},
        {"factor 0 is no discount", 1, 0, "05", "20", "", "0", "-"},
        {"equal days", 1, 0.9, "07", "07", "", "1", "07-07"},
        {"days reversed", 1, 0.9, "20", "05", "每月的会员日截止日期不能小于起始日期！", "", ""},
        {"factor above 1", 1, 1.2, "05", "20", "折扣必须是0--1之间的数字！", "", ""},
        {"factor below 0", 0, -0.1, "", "", "折扣必须是0--1之间的数字！", "", ""},
        {"monthly without days", 1, 0.9, "", "", "", "1", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Marker values that no case would save: a 9 still there after a refusal proves nothing
        // was written, and an "xx" still there after a save would show that the days were not.
        exec(QStringLiteral("update jxc_jfsz set jf_hyr=9, jf_hyrmy1='xx'"));
        PointRules p = rules();
        p.memberDayKind = c.kind;
        p.factor = c.factor;
        p.monthDayFrom = QString::fromUtf8(c.d1);
        p.monthDayTo = QString::fromUtf8(c.d2);
        const Outcome o = SavePointRules(p);
        // An accepted save must also return an empty text, since the refusal column is "" for
        // those cases.
        EXPECT_EQ(o.text(), QString::fromUtf8(c.refusal));
        if (!o.ok()) {
            EXPECT_EQ(scalar(QStringLiteral("select jf_hyr from jxc_jfsz")), QStringLiteral("9"));  // nothing written
            continue;
        }
        EXPECT_EQ(scalar(QStringLiteral("select jf_hyr from jxc_jfsz")), QString::fromUtf8(c.storedKind));
        // The expected "-" means two empty strings. A NULL in either column would turn the whole
        // SQL concatenation into NULL and fail the comparison.
        EXPECT_EQ(scalar(QStringLiteral("select jf_hyrmy1 || '-' || jf_hyrmy2 from jxc_jfsz")),
                  QString::fromUtf8(c.storedDays));
    }
}

TEST_F(MemberSettingsTest, SaveReloadsContextAndKeepsDecimals) {
    // The fixture's clock stands on 2025-03-05.
    PointRules p = rules();
    p.moneyPerPoint = 2.5;
    // With no multiple its period is not stored, although rules() filled in both dates; the empty
    // end of the expected text below shows this.
    p.multiple = 0;
    p.memberDayKind = 2;
    p.factor = 0.8;
    // A period of one day, equal to the clock's date, has to count as a member day, so both ends
    // are inclusive.
    p.dayFrom = QDate(2025, 3, 5);
    p.dayTo = QDate(2025, 3, 5);
    ASSERT_TRUE(SavePointRules(p).ok());
    EXPECT_EQ(IsMemberDay, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(ReadPointRules().moneyPerPoint, 2.5);
    // Without coalesce a NULL jf_dbrq1 would make the whole text NULL and hide the two dates in
    // front of it.
    EXPECT_EQ(scalar(QStringLiteral("select jf_hyr1 || '/' || jf_hyr2 || '/' || coalesce(jf_dbrq1,'') from jxc_jfsz")),
              QStringLiteral("2025-03-05/2025-03-05/"));

    p.dayFrom = QDate(2025, 3, 6);
    p.dayTo = QDate(2025, 3, 4);
    EXPECT_EQ(SavePointRules(p).text(), QStringLiteral("单次会员日截止日期不能小于起始日期！"));

    // A multiple stores its period unchecked; the monthly kind not today.
    p = rules();
    p.multiple = 2;
    p.multipleFrom = QDate(2025, 4, 1);
    p.multipleTo = QDate(2025, 3, 1);
    p.memberDayKind = 1;
    p.factor = 0.9;
    p.monthDayFrom = QStringLiteral("10");
    p.monthDayTo = QStringLiteral("12");
    ASSERT_TRUE(SavePointRules(p).ok());
    // The first save set this to "1". The 5th lies outside 10 to 12, so the second save must clear
    // it and not merely leave it alone.
    EXPECT_EQ(IsMemberDay, QString());
    EXPECT_EQ(scalar(QStringLiteral("select jf_dbrq1 || '/' || jf_dbrq2 from jxc_jfsz")),
              QStringLiteral("2025-04-01/2025-03-01"));
}

TEST_F(MemberSettingsTest, LevelsAndSchemesInUseOrBuiltInStay) {
    // 100005 will be used by a member and 100006 will not, while 100001 is the built-in entry
    // already present in both tables. These are the three cases each delete has to tell apart.
    exec(QStringLiteral("insert into jxc_hyfl (hl_sn, hl_name) values ('100005','金卡'), ('100006','银卡')"));
    exec(QStringLiteral("insert into jxc_hyyh (hh_sn, hh_name, hh_zl) values ('100005','九折',0), ('100006','空',0)"));
    // One member holds both the level and the scheme, so a single row blocks both deletions.
    addMember(QStringLiteral("100002"), QStringLiteral("100005"), QStringLiteral("100005"));

    EXPECT_EQ(DeleteLevel(QStringLiteral("100001")).text(), QStringLiteral("该会员等级是系统默认，不能删除！"));
    EXPECT_EQ(DeleteLevel(QStringLiteral("100005")).text(), QStringLiteral("该等级已存在会员信息，不能删除！"));
    EXPECT_TRUE(DeleteLevel(QStringLiteral("100006")).ok());
    EXPECT_EQ(DeleteScheme(QStringLiteral("100001")).text(), QStringLiteral("该优惠选项是系统默认，不能删除！"));
    EXPECT_EQ(DeleteScheme(QStringLiteral("100005")).text(), QStringLiteral("该优惠选项已存在会员信息，不能删除！"));
    EXPECT_TRUE(DeleteScheme(QStringLiteral("100006")).ok());
    // The message alone would not show that a refused entry survived, so the tables are counted
    // too: built-in and used remain, unused is gone.
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyfl"), QStringLiteral("hl_sn in ('100001','100005')")), 2);
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyfl"), QStringLiteral("hl_sn='100006'")), 0);
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyyh"), QStringLiteral("hh_sn in ('100001','100005')")), 2);
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyyh"), QStringLiteral("hh_sn='100006'")), 0);
}

TEST_F(MemberSettingsTest, SchemesNotesNamesAndOneGiftScheme) {
    // A name of only a space counts as empty. The values after the kind depend on it: a deposit
    // factor, or for ConsumptionToCash the amount spent and the cash given as fourth and fifth.
    EXPECT_EQ(AddScheme({QStringLiteral(" "), DepositBonus, 1.05}).text(), QStringLiteral("优惠名称必须填写！"));
    EXPECT_EQ(AddScheme({QStringLiteral("零"), DepositBonus, 0}).text(),
              QStringLiteral("实际存款=所存金额的系数必须大于0！"));
    EXPECT_EQ(AddScheme({QStringLiteral("返现"), ConsumptionToCash, 1, 100, 0}).text(),
              QStringLiteral("累计消费 和 转换现金必须大于0！"));
    ASSERT_TRUE(AddScheme({QStringLiteral("存一百送五"), DepositBonus, 1.05}).ok());
    ASSERT_TRUE(AddScheme({QStringLiteral("返现"), ConsumptionToCash, 1, 100, 5}).ok());
    ASSERT_TRUE(AddScheme({QStringLiteral("充值送"), TopUpGift}).ok());
    // The name is new, so this refusal comes from the kind alone.
    EXPECT_EQ(AddScheme({QStringLiteral("充值送二"), TopUpGift}).text(), QStringLiteral("充值赠送只能增加一次！"));
    // Names are unique across kinds: 返现 already belongs to the ConsumptionToCash scheme and cannot
    // be reused for a DepositBonus.
    EXPECT_EQ(AddScheme({QStringLiteral("返现"), DepositBonus, 1}).text(),
              QStringLiteral("优惠编号或名称已经存在，不能重复添加！"));
    // Leaving out the built-in scheme and ordering by id gives the added schemes in the order they
    // were added. Finding exactly three also proves that the refused calls stored nothing.
    const auto r = rows(QStringLiteral("select hh_sn, hh_zl, hh_yh1, hh_yh2, hh_yh3, hh_zlname, hh_note from jxc_hyyh "
                                       "where hh_sn<>'100001' order by id"));
    ASSERT_EQ(r.rows.size(), 3);
    // Numbering continues after the built-in 100001.
    EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("100002"));
    EXPECT_DOUBLE_EQ(r.rows[0][2].toDouble(), 1.05);
    EXPECT_EQ(r.rows[0][6].toString(), QStringLiteral("实际款=所付存款*1.05"));
    EXPECT_EQ(r.rows[1][6].toString(), QStringLiteral("累计消费 100 元，转换现金 5 元"));
    EXPECT_DOUBLE_EQ(r.rows[1][2].toDouble(), 1);
    EXPECT_EQ(r.rows[1][5].toString(), QStringLiteral("消费金额转现金"));
    EXPECT_EQ(r.rows[2][6].toString(), QStringLiteral("充值赠送金额"));
    EXPECT_EQ(r.rows[2][1].toInt(), 2);

    const qint64 first = scalar(QStringLiteral("select id from jxc_hyyh where hh_sn='100002'")).toLongLong();
    const qint64 gift = scalar(QStringLiteral("select id from jxc_hyyh where hh_zl=2")).toLongLong();
    EXPECT_TRUE(GiftSchemeExists());
    // The id passed in is left out of the search, so the only gift scheme does not count as a
    // duplicate of itself while it is being edited.
    EXPECT_FALSE(GiftSchemeExists(gift));
    EXPECT_EQ(ModifyScheme(first, {QStringLiteral("返现"), DepositBonus, 1.1}).text(),
              QStringLiteral("优惠名称已经存在，不能重复！"));
    // The kind stays whatever the dialog hands in.
    ASSERT_TRUE(ModifyScheme(first, {QStringLiteral("存款一点一"), TopUpGift, 1.1}).ok());
    // Kind 0 survives although TopUpGift was handed in, and the note is built from the kept kind
    // with the new factor 1.1. The existing gift scheme does not get in the way either.
    EXPECT_EQ(scalar(QStringLiteral("select hh_zl || '|' || hh_note from jxc_hyyh where id=?"), {first}),
              QStringLiteral("0|实际款=所付存款*1.1"));
    const qint64 builtIn = scalar(QStringLiteral("select id from jxc_hyyh where hh_sn='100001'")).toLongLong();
    EXPECT_EQ(ModifyScheme(builtIn, {QStringLiteral("x"), DepositBonus, 2}).text(),
              QStringLiteral("该优惠选项是系统默认，不能修改！"));
}

TEST_F(MemberSettingsTest, GiftRulesNotesAndUniqueAmounts) {
    struct NoteCase {
        GiftRule r;
        const char* note;
    };
    // The values are top-up amount, gift, mode and instalment. Mode 0 leaves the instalment out of
    // the note, so the 7 does not appear. Modes 1 and 2 are monthly, 3 and 4 daily; in each pair
    // the first is credited automatically and the second on spending, or it lapses. Whole amounts
    // print without decimals, 10.5 keeps its own.
    const NoteCase notes[] = {
        {{500, 0, 0, 7}, "充值500元赠送0元"},
        {{1000, 120, 1, 10}, "充值1000元赠送120元，按月赠送，每月10日自动到账：10元"},
        {{1000, 120, 2, 10.5}, "充值1000元赠送120元，按月赠送，每月消费时到账：10.5元，当月不消费即作废"},
        {{300, 30, 3, 1}, "充值300元赠送30元，按天赠送，每天自动到账：1元"},
        {{300, 30, 4, 1}, "充值300元赠送30元，按天赠送，每天消费时到账：1元，当天不消费即作废"},
    };
    for (const NoteCase& c : notes) EXPECT_EQ(GiftRuleNote(c.r), QString::fromUtf8(c.note));

    EXPECT_EQ(AddGiftRule({-1, 0, 0, 0}).text(), QStringLiteral("充值金额 赠送金额不能为负数！"));
    // The instalment must be above 0 in the instalment modes tested, 1 and 3. Mode 0 has no such
    // check, as the next accepted rule shows.
    EXPECT_EQ(AddGiftRule({100, 10, 1, 0}).text(), QStringLiteral("每次赠送金额必须大于0！"));
    EXPECT_EQ(AddGiftRule({100, 10, 3, -2}).text(), QStringLiteral("每次赠送金额必须大于0！"));
    ASSERT_TRUE(AddGiftRule({500, 0, 0, 9}).ok());
    ASSERT_TRUE(AddGiftRule({1000, 120, 1, 10}).ok());
    // The top-up amount alone identifies a rule, so 500 is refused although the gift differs.
    EXPECT_EQ(AddGiftRule({500, 50, 0, 0}).text(), QStringLiteral("充值金额已经存在，请重新输入！"));
    const auto r = rows(QStringLiteral("select id, hs_sn, hs_myje, hs_zsfs, hs_txt from jxc_hyczzs order by id"));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("100001"));
    EXPECT_DOUBLE_EQ(r.rows[0][2].toDouble(), 0);  // mode 0 keeps no instalment
    EXPECT_EQ(r.rows[1][4].toString(), QStringLiteral("充值后按月赠送"));
    const qint64 monthly = r.rows[1][0].toLongLong();
    // Moving this rule from 1000 to 500 would collide with the first one. Keeping its own 1000 in
    // the next call is no collision.
    EXPECT_EQ(ModifyGiftRule(monthly, {500, 1, 0, 0}).text(), QStringLiteral("充值金额不能重复，请重新输入！"));
    ASSERT_TRUE(ModifyGiftRule(monthly, {1000, 120, 0, 10}).ok());  // mode 1 to 0
    // Changing the mode to 0 keeps the number 100002, sets the instalment of 10 to 0 and rewrites
    // the note without the monthly part.
    EXPECT_EQ(scalar(QStringLiteral("select hs_sn || '|' || hs_myje || '|' || hs_note from jxc_hyczzs where id=?"),
                     {monthly}),
              QStringLiteral("100002|0|充值1000元赠送120元"));
    DeleteGiftRule(monthly);
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyczzs")), 1);
}

TEST_F(MemberSettingsTest, SpecialPointsOnGoodsOrItsClassOnly) {
    using testing_support::addGoods;
    // The class codes are chosen so that 100101 begins with 1001: matching classes by prefix
    // instead of by equality would wrongly take in 丙.
    addGoods(QStringLiteral("10010001"), QStringLiteral("甲"), {{"gc_sn", QStringLiteral("1001")}});
    addGoods(QStringLiteral("10010002"), QStringLiteral("乙"), {{"gc_sn", QStringLiteral("1001")}, {"g_jy", 1}});
    addGoods(QStringLiteral("10010101"), QStringLiteral("丙"), {{"gc_sn", QStringLiteral("100101")}});
    addGoods(QStringLiteral("10020001"), QStringLiteral("丁"), {{"gc_sn", QStringLiteral("1002")}});

    EXPECT_EQ(SetSpecialPoints(QStringLiteral("10010001"), -1, false).text(), QStringLiteral("积分不能为负数！"));
    // Zero is a valid value and still marks the goods, so the mark and the points have to be read
    // separately; 10020001 ends as 1:0 and not as 0:0.
    ASSERT_TRUE(SetSpecialPoints(QStringLiteral("10020001"), 0, false).ok());
    // With true the call reaches the goods sharing class 1001, so 10010002 also gets 3 points,
    // though only 10010001 was named.
    ASSERT_TRUE(SetSpecialPoints(QStringLiteral("10010001"), 3, true).ok());
    // Each entry reads code, mark, points. The inner query sorts the goods to give the joined text
    // its order, and coalesce writes 0 for goods that were never marked.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(g_sn || ':' || coalesce(g_tssp,0) || ':' || coalesce(g_tsjf,0), ',') from "
                                    "(select * from jxc_goods where g_sn like '100%' order by g_sn)")),
              QStringLiteral("10010001:1:3,10010002:1:3,10010101:0:0,10020001:1:0"));
    // Runs a list statement with its own parameters and joins the second column, where both lists
    // carry the goods code.
    auto codes = [](const Statement& s) {
        QStringList l;
        for (const auto& r : testing_support::rows(s.sql, s.params).rows) l << r[1].toString();
        return l.join(QLatin1Char(','));
    };
    // The disabled goods is marked but listed in neither list.
    EXPECT_EQ(codes(SpecialGoodsStatement()), QStringLiteral("10010001,10020001"));
    EXPECT_TRUE(codes(OrdinaryGoodsStatement()).contains(QStringLiteral("10010101")));
    ClearSpecialPoints(QStringLiteral("10010001"));
    // 10020001 keeps its mark because it was set by its own call and belongs to another class.
    EXPECT_EQ(codes(SpecialGoodsStatement()), QStringLiteral("10020001"));
}

}  // namespace
