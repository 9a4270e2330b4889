// Member cards: the card password's stored form and check, new members with
// their checks and level fallback, the opening deposit worked by hand under
// every scheme kind and gift rule, points of the deposit, changes, and the
// register's rules (clearing the listed members, adjustments, deletion,
// birthdays, the mobile export).
#include "test_services_fixture.h"

#include "data/dbo.h"
#include "data/schema.h"
#include "services/core/context.h"
#include "services/members/cards.h"
#include "services/members/register.h"

#include <QElapsedTimer>
#include <QFile>
#include <cmath>
#include <functional>
#include <limits>

using testing_support::countRows;
using testing_support::rows;

namespace {

// Fixture for the card tests and base of the register and top-up fixtures further down. Its static
// helpers build input that passes the checks and put rows straight into the tables, so a test can
// spoil one value at a time and know what caused the outcome. Results are read back with plain SQL
// instead of through the services under test.
class MemberCardsTest : public ServicesTest {
protected:
    // The points settings are globals, so they are set again before each test, after the base
    // class has done its own setup. With jf_jfgz at "1" stored value earns no points; tests about
    // points of a deposit switch it to "0" and give jf_mfje the amount per point.
    void SetUp() override {
        ServicesTest::SetUp();
        jf_jfgz = QStringLiteral("1");
        jf_mfje = QStringLiteral("0");
        cs_sms = QStringLiteral("0");
    }
    // An entry that can be saved as it is: both passwords agree, the name is filled, and stored
    // defaults to 0, which needs no tenders. autoUpgrade is off so that the level given here
    // stays. The joining date 2025-03-05 is also the date the deposit tests expect for gifts.
    static members::MemberEntry entry(const QString& card, const QString& name, double stored = 0) {
        members::MemberEntry e;
        e.card = card;
        e.name = name;
        e.scheme = QStringLiteral("100001");
        e.level = QStringLiteral("100001");
        e.password = e.password2 = QStringLiteral("1234");
        e.stored = stored;
        e.autoUpgrade = false;
        e.birthday = QDate(1990, 5, 6);
        e.joined = QDate(2025, 3, 5);
        e.sex = QStringLiteral("男");
        return e;
    }
    // Cash that exactly equals the amount due, so there is neither a shortage nor change. Tests
    // that shift the payment to other tenders alter the fields afterwards and leave due alone.
    static members::Tenders cashFor(double due) {
        members::Tenders t;
        t.due = due;
        t.cash = due;
        return t;
    }
    // hh_zl decides how a deposit is credited. Kind 0 multiplies it by hh_yh1, so 100 at 1.1 gives
    // 110; kind 2 credits the amount itself and looks for a gift rule. A kind 1 scheme needs other
    // columns and is inserted by hand in the test that uses it.
    static void addScheme(const char* code, int kind, double factor) {
        schema::InsertRow(QStringLiteral("jxc_hyyh"), {{"hh_sn", QString::fromLatin1(code)},
                                                       {"hh_name", QStringLiteral("方案") + QString::fromLatin1(code)},
                                                       {"hh_zl", kind},
                                                       {"hh_yh1", factor}});
    }
    // Mode 0 credits the gift together with the deposit, mode 1 holds it back and pays it out in
    // steps of instalment. The rule's number is the whole part of its amount, so two rules in one
    // test need amounts that differ before the decimal point.
    static void addRule(double amount, double gift, int mode, double instalment = 0) {
        schema::InsertRow(QStringLiteral("jxc_hyczzs"), {{"hs_sn", QString::number(int(amount))},
                                                         {"hs_czje", amount},
                                                         {"hs_zsje", gift},
                                                         {"hs_zsfs", mode},
                                                         {"hs_myje", instalment},
                                                         {"hs_note", QStringLiteral("分期赠送")}});
    }
    // The query is read as UTF-8, so Chinese account names can stand directly in the literal.
    static QString field(const char* sql, const QVariantList& p = {}) { return scalar(QString::fromUtf8(sql), p); }
};

// The stored form may be an argon2id hash or clear text, and CheckCardPassword has to tell them
// apart by itself. Because of the salt, two hashes of one password differ, so a password can be
// verified with that function but not by comparing hashes.
TEST_F(MemberCardsTest, CardPasswordHashMarkerClearTextAndEmpty) {
    const QString h = members::CardPasswordHash(QStringLiteral("1234"));
    EXPECT_TRUE(h.startsWith(QStringLiteral("$argon2id$"))) << h.toStdString();
    EXPECT_TRUE(members::IsCardPasswordHash(h));
    EXPECT_NE(h, members::CardPasswordHash(QStringLiteral("1234")));  // salted
    EXPECT_LE(h.size(), 128);
    // Blanks around the typed password are ignored, so " 1234 " matches the hash of "1234".
    EXPECT_TRUE(members::CheckCardPassword(h, QStringLiteral(" 1234 ")));
    EXPECT_FALSE(members::CheckCardPassword(h, QStringLiteral("1235")));
    EXPECT_FALSE(members::CheckCardPassword(h, QString()));
    // An empty password is hashed too and matches only an empty entry.
    const QString empty = members::CardPasswordHash(QString());
    EXPECT_TRUE(members::IsCardPasswordHash(empty));
    EXPECT_TRUE(members::CheckCardPassword(empty, QString()));
    EXPECT_FALSE(members::CheckCardPassword(empty, QStringLiteral("0")));
    // A clear value of an earlier version is compared as it stands.
    EXPECT_TRUE(members::CheckCardPassword(QStringLiteral("8888"), QStringLiteral("8888")));
    // Clear text is compared whole: a typed beginning of the stored value is not enough.
    EXPECT_FALSE(members::CheckCardPassword(QStringLiteral("8888"), QStringLiteral("888")));
    EXPECT_TRUE(members::CheckCardPassword(QString(), QString()));
    // A dialog stores the cleaned text; an import the text as it stands:
    // both are found by the same entry.
    EXPECT_TRUE(members::CheckCardPassword(members::CardPasswordHash(members::CardPasswordText(QStringLiteral("a!b"))),
                                           QStringLiteral("a!b")));
    // The import path: here the hash is made from the raw text, without CardPasswordText, and the
    // check must still accept the same typed entry. It therefore has to cope with both forms.
    EXPECT_TRUE(members::CheckCardPassword(members::CardPasswordHash(QStringLiteral("a!b")), QStringLiteral("a!b")));
    // Fast enough for a till and an import.
    QElapsedTimer t;
    t.start();
    // Five checks in under a second allow about 200 ms for one. Raising the cost of the hash can
    // break this limit on a slow machine.
    for (int i = 0; i < 5; ++i) members::CheckCardPassword(h, QStringLiteral("1234"));
    EXPECT_LT(t.elapsed(), 1000);
}

// The caller matches hashes to texts by position, so the order of the result matters as much as
// its content. The list has 13 texts: "1000" to "1010", an empty one, and "1000" again at the end.
TEST_F(MemberCardsTest, PasswordHashesOfManyTextsKeepTheirOrderAndOwnSalts) {
    EXPECT_TRUE(members::CardPasswordHashes({}).isEmpty());
    QStringList texts;
    for (int i = 0; i < 11; ++i) texts << QString::number(1000 + i);
    texts << QString() << QStringLiteral("1000");  // an empty text, and a repeated one
    const QStringList hashes = members::CardPasswordHashes(texts);
    ASSERT_EQ(hashes.size(), texts.size());
    // A hash that landed at the wrong index would fail against the text there. The added '9' makes
    // sure that a match isn't simply given to any input, the empty text included, for which "9"
    // must fail.
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(members::IsCardPasswordHash(hashes[i])) << i;
        EXPECT_TRUE(members::CheckCardPassword(hashes[i], texts[i])) << i;
        EXPECT_FALSE(members::CheckCardPassword(hashes[i], texts[i] + QLatin1Char('9'))) << i;
    }
    EXPECT_NE(hashes.first(), hashes.last());  // the same text, each with its own salt
}

// Saves one good member without a deposit, then tries entries with one fault apiece. The messages
// are compared exactly, since they tell which check refused the entry.
TEST_F(MemberCardsTest, NewMemberStoredWithHashAndChecksRefuseBadInput) {
    members::NewMemberResult r;
    // The card number is given with blanks around it and must be stored as "C1"; the duplicate
    // check at the end of the cases relies on that form.
    ASSERT_TRUE(members::SaveNewMember(entry(QStringLiteral(" C1 "), QStringLiteral("张三")), nullptr, &r));
    // The walk-in member already holds 100001, so the first new member gets the next code.
    EXPECT_EQ(r.code, QStringLiteral("100002"));
    const auto m = rows(QStringLiteral("select hy_bh, hy_jm, hy_mm, hy_zhje, hy_status, hy_qx, hy_dqrq, hy_sr from jxc_hyxx "
                                       "where hy_sn=?"),
                        {r.code});
    ASSERT_EQ(m.rows.size(), 1);
    EXPECT_EQ(m.rows[0][0].toString(), QStringLiteral("C1"));
    // hy_jm is derived from the name: the initials of the two characters' pinyin.
    EXPECT_EQ(m.rows[0][1].toString(), QStringLiteral("ZS"));
    EXPECT_TRUE(members::IsCardPasswordHash(m.rows[0][2].toString()));
    EXPECT_TRUE(members::CheckMemberPassword(r.code, QStringLiteral("1234")));
    EXPECT_EQ(m.rows[0][3].toDouble(), 0.0);
    EXPECT_EQ(m.rows[0][6].toString(), QString());
    EXPECT_EQ(m.rows[0][7].toString(), QStringLiteral("1990-05-06"));
    // With nothing stored there is no money to account for, so no movement may be written.
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxf")), 0);

    // The negative amount is sent without tenders too, and must still be reported as negative and
    // not as unpaid. The last case takes the card number of the member saved above.
    struct {
        members::MemberEntry e;
        const char* message;
    } cases[] = {
        {entry(QStringLiteral("  "), QStringLiteral("李四")), "会员编号必须填写！"},
        {[] {
             auto e = entry(QStringLiteral("C2"), QStringLiteral("李四"));
             e.password2 = QStringLiteral("12345");
             return e;
         }(),
         "两次密码输入不一致！"},
        {entry(QStringLiteral("C2"), QStringLiteral(" ")), "会员名称必须填写！"},
        {entry(QStringLiteral("C2"), QStringLiteral("李四"), -1), "储值金额不能为负数！"},
        {entry(QStringLiteral("C1"), QStringLiteral("李四")), "会员卡号不能重复！"},
    };
    for (const auto& c : cases) {
        const Outcome o = members::SaveNewMember(c.e, nullptr);
        EXPECT_FALSE(o.ok());
        EXPECT_EQ(o.text(), QString::fromUtf8(c.message));
    }
    // The walk-in member and the one good entry; none of the refused entries left a row.
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxx")), 2);
}

// LevelForSave takes the chosen level, whether the level follows the points, and the points.
// Without the flag the choice stands; with it the level whose range hl_jfxx to hl_jfsx holds the
// points wins.
TEST_F(MemberCardsTest, LevelFallbackOfTheDialogs) {
    exec(QStringLiteral("update jxc_hyfl set hl_jfsx=10 where hl_sn='100002'"));
    schema::InsertRow(QStringLiteral("jxc_hyfl"), {{"hl_sn", "100003"}, {"hl_jfxx", 1000}, {"hl_jfsx", 5000}});
    // 5 points lie far outside 1000 to 5000, yet the chosen level is kept because the flag is off.
    EXPECT_EQ(members::LevelForSave(QStringLiteral("100003"), false, 5), QStringLiteral("100003"));
    // The same 5 points with the flag on now replace the chosen level by the one whose upper bound
    // was set to 10; 2000 points fall into the range of 100003.
    EXPECT_EQ(members::LevelForSave(QStringLiteral("100001"), true, 5), QStringLiteral("100002"));
    EXPECT_EQ(members::LevelForSave(QStringLiteral("100001"), true, 2000), QStringLiteral("100003"));
    // No range holds the points: the lowest lower bound.
    EXPECT_EQ(members::LevelForSave(QStringLiteral("100003"), true, 9999999), QStringLiteral("100001"));
    // With no levels left there is nothing to fall back on, and "0" stands for no level whether
    // the flag is on or off.
    exec(QStringLiteral("delete from jxc_hyfl"));
    EXPECT_EQ(members::LevelForSave(QString(), true, 5), QStringLiteral("0"));
    EXPECT_EQ(members::LevelForSave(QString(), false, 5), QStringLiteral("0"));
}

// Deposits worked by hand: the movement, the balance, the cash journal.
TEST_F(MemberCardsTest, OpeningDepositsWorkedByHand) {
    // 200001 multiplies the deposit, 200002 works by gift rules; the last case uses the scheme
    // 100001 that entry() gives, which credits the plain amount.
    addScheme("200001", 0, 1.1);
    addScheme("200002", 2, 1);
    // By hand: 100 x 1.1 = 110. A gift of 50 on 500 in mode 0 gives 550 at once and shows as
    // xf_yhje 50; in mode 1 the balance stays 500 and the 50 is only noted in hs_zsje for later.
    // Without a rule 300 stays 300, and so does 100 under the plain scheme. A gift date is
    // expected just where a rule applied.
    struct {
        const char* scheme;
        double amount;
        double ruleGift;
        int ruleMode;  // -1: no rule
        double balance;
        double xfYhje;
        int zsfs;
        double zsje;
        bool giftDate;
    } cases[] = {
        {"200001", 100, 0, -1, 110, 0, 0, 0, false},
        {"200002", 500, 50, 0, 550, 50, 0, 50, true},
        {"200002", 500, 50, 1, 500, 0, 1, 50, true},
        {"200002", 300, 0, -1, 300, 0, 0, 0, false},
        {"100001", 100, 0, -1, 100, 0, 0, 0, false},
    };
    int n = 0;
    // The deposits add up to 100 + 500 + 500 + 300 + 100 = 1500, the running balance checked after
    // the loop. Gifts and factors don't enter it, as the journal books money received and not the
    // credit given.
    for (const auto& c : cases) {
        // Two cases share the amount 500 with different modes, so the rule of the pass before must
        // go first: it would have the same number and match the same deposit.
        exec(QStringLiteral("delete from jxc_hyczzs"));
        if (c.ruleMode >= 0) addRule(c.amount, c.ruleGift, c.ruleMode, 5);
        // Card numbers may not repeat, so each pass takes a new one, D1 to D5.
        auto e = entry(QStringLiteral("D%1").arg(++n), QStringLiteral("王五"), c.amount);
        e.scheme = QString::fromLatin1(c.scheme);
        members::Tenders pay = cashFor(c.amount);
        // due stays as cashFor set it; the whole payment is moved from cash to the bank card and
        // still covers the deposit.
        pay.cash = 0;
        pay.card = c.amount;  // the journal books it to the bank card's account
        members::NewMemberResult r;
        const Outcome o = members::SaveNewMember(e, &pay, &r);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
        EXPECT_DOUBLE_EQ(field("select hy_zhje from jxc_hyxx where hy_sn=?", {r.code}).toDouble(), c.balance) << n;
        // The balance handed back must equal the one just read from the table, since the caller
        // can show it without another query.
        EXPECT_DOUBLE_EQ(r.balance, c.balance);
        const auto x = rows(QStringLiteral("select xf_je, xf_yhje, hs_zsfs, hs_zsje, xf_zsrq, xf_note, xf_zt, xf_xyk, "
                                           "xf_zlje from jxc_hyxf where gl_djh=?"),
                            {r.movement});
        ASSERT_EQ(x.rows.size(), 1) << n;
        EXPECT_DOUBLE_EQ(x.rows[0][0].toDouble(), c.amount);
        EXPECT_DOUBLE_EQ(x.rows[0][1].toDouble(), c.xfYhje) << n;
        EXPECT_EQ(x.rows[0][2].toInt(), c.zsfs) << n;
        EXPECT_DOUBLE_EQ(x.rows[0][3].toDouble(), c.zsje) << n;
        EXPECT_EQ(x.rows[0][4].toString(), c.giftDate ? QStringLiteral("2025-03-05") : QString()) << n;
        // The rule's note is taken over for a gift by instalments. A gift credited at once keeps
        // the standard opening text, although its rule carries the same note.
        EXPECT_EQ(x.rows[0][5].toString(), c.zsfs ? QStringLiteral("分期赠送") : QStringLiteral("会员开户时充值"));
        EXPECT_EQ(x.rows[0][6].toString(), QStringLiteral("储值卡续费"));
        EXPECT_DOUBLE_EQ(x.rows[0][8].toDouble(), 0.0);
        // The movement number begins with XF and the day as yymmdd: 250305 for 5 March 2025.
        EXPECT_TRUE(r.movement.startsWith(QStringLiteral("XF250305")));
        // The journal row is tied to the movement by its number. It carries the money paid, for
        // example 100 where the balance became 110, and names the member in ghs_sn.
        const auto j = rows(QStringLiteral("select xj_je, xj_kmmc, xj_dlx, xj_chk, ghs_sn, xj_rq from jxc_xjyh where gl_djh=?"),
                            {r.movement});
        ASSERT_EQ(j.rows.size(), 1);
        EXPECT_DOUBLE_EQ(j.rows[0][0].toDouble(), c.amount);
        EXPECT_EQ(j.rows[0][1].toString(), QStringLiteral("POS刷银行卡"));
        EXPECT_EQ(j.rows[0][2].toString(), QStringLiteral("会员开户时充值"));
        EXPECT_EQ(j.rows[0][3].toString(), QStringLiteral("1"));
        EXPECT_EQ(j.rows[0][4].toString(), r.code);
    }
    // The running balance of the card's account follows every deposit; the
    // cash account saw none of it.
    EXPECT_DOUBLE_EQ(field("select xj_ljje from jxc_xjyh where xj_kmmc='POS刷银行卡' order by xj_rq desc, id desc limit 1")
                         .toDouble(),
                     1500.0);
    EXPECT_EQ(countRows(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_kmmc='现金' and gl_djh like 'XF%'")), 0);
}

// Points of an opening deposit are the whole part of amount / jf_mfje, given when jf_jfgz is "0".
// With autoUpgrade the level then follows from the new points, otherwise the chosen one stays.
TEST_F(MemberCardsTest, DepositPointsAndLevelByTheRules) {
    exec(QStringLiteral("update jxc_hyfl set hl_jfsx=2 where hl_sn='100002'"));
    schema::InsertRow(QStringLiteral("jxc_hyfl"), {{"hl_sn", "100003"}, {"hl_jfxx", 3}, {"hl_jfsx", 10}});
    // 100 / 30 = 3.33 gives 3 points, which reach the level that starts at 3. An amount per point
    // of 0 means no points and must not end in a division by zero; jf_jfgz "1" gives none whatever
    // the amount is.
    struct {
        const char* jfgz;
        const char* mfje;
        bool autoUpgrade;
        qint64 points;
        const char* level;
    } cases[] = {
        {"0", "30", true, 3, "100003"},
        {"0", "30", false, 3, "100001"},
        {"0", "0", true, 0, "100001"},   // no points, the level is still written
        {"1", "30", true, 0, "100001"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The settings are read from the globals while saving, so they must be in place before
        // SaveNewMember runs.
        jf_jfgz = QString::fromLatin1(c.jfgz);
        jf_mfje = QString::fromLatin1(c.mfje);
        auto e = entry(QStringLiteral("P%1").arg(++n), QStringLiteral("赵六"), 100);
        e.autoUpgrade = c.autoUpgrade;
        const members::Tenders pay = cashFor(100);
        members::NewMemberResult r;
        ASSERT_TRUE(members::SaveNewMember(e, &pay, &r));
        EXPECT_EQ(r.addedPoints, c.points) << n;
        EXPECT_EQ(field("select hy_jf from jxc_hyxx where hy_sn=?", {r.code}).toLongLong(), c.points) << n;
        // hy_jf and hy_zjf both start with the points of the deposit; clearing or adjusting points
        // later is a separate matter.
        EXPECT_EQ(field("select hy_zjf from jxc_hyxx where hy_sn=?", {r.code}).toLongLong(), c.points) << n;
        EXPECT_EQ(field("select hl_sn from jxc_hyxx where hy_sn=?", {r.code}), QString::fromLatin1(c.level)) << n;
    }
}

// A new member with a deposit is saved as a whole or not at all: member, movement and journal row
// belong together. The test goes through the refusals and then counts all three tables.
TEST_F(MemberCardsTest, TendersShortOrCardTakenStoreNothing) {
    auto e = entry(QStringLiteral("T1"), QStringLiteral("钱七"), 100);
    members::Tenders pay = cashFor(100);
    // One cent short is already too little; there is no tolerance that would let 99.99 pass for
    // 100.
    pay.cash = 99.99;
    EXPECT_FALSE(pay.covers());
    Outcome o = members::SaveNewMember(e, &pay);
    EXPECT_EQ(o.text(), members::kTendersShort);
    // The tenders count together: 50 + 30 + 20 = 100 covers the sum exactly and leaves no change.
    pay.cash = 50;
    pay.wechat = 30;
    pay.alipay = 20;
    EXPECT_TRUE(pay.covers());
    EXPECT_DOUBLE_EQ(pay.change(), 0.0);
    // Without tenders a stored value is never written.
    EXPECT_FALSE(members::SaveNewMember(e, nullptr).ok());
    // Another operator took the card number meanwhile: nothing at all lands.
    schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", "100009"}, {"hy_bh", "T1"}, {"hy_name", "X"}});
    o = members::SaveNewMember(e, &pay);
    EXPECT_EQ(o.text(), QStringLiteral("会员卡号不能重复！"));
    // The tenders were in order this time, so the card number alone caused the refusal. The two
    // members counted below are the walk-in and the row inserted by hand.
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxf")), 0);
    EXPECT_EQ(countRows(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh like 'XF%'")), 0);
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxx")), 2);
}

// Changing a member must not disturb what the dialog didn't touch. An empty password pair means
// "leave it as it is" here, whereas SetMemberPassword takes an empty pair as the new password.
TEST_F(MemberCardsTest, ChangeKeepsMoneyAndPasswordUnlessTyped) {
    members::NewMemberResult r;
    ASSERT_TRUE(members::SaveNewMember(entry(QStringLiteral("M1"), QStringLiteral("孙八")), nullptr, &r));
    // Balance and points are set directly in the table, so the check after the change compares
    // with values that the services did not write.
    exec(QStringLiteral("update jxc_hyxx set hy_zhje=25, hy_jf=7 where hy_sn=?"), {r.code});
    auto e = entry(QStringLiteral("M1"), QStringLiteral("孙八八"));
    e.password.clear();
    e.password2.clear();
    e.hasExpiry = false;
    // entry() leaves stored at 0; it is set to the present balance, so the saved balance must read
    // 25 afterwards.
    e.stored = 25;
    ASSERT_TRUE(members::SaveMemberChange(r.code, e));  // its own card number is no clash
    EXPECT_EQ(field("select hy_name from jxc_hyxx where hy_sn=?", {r.code}), QStringLiteral("孙八八"));
    EXPECT_EQ(field("select hy_zhje from jxc_hyxx where hy_sn=?", {r.code}).toDouble(), 25.0);
    EXPECT_TRUE(members::CheckMemberPassword(r.code, QStringLiteral("1234")));
    schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", "100009"}, {"hy_bh", "M2"}, {"hy_name", "X"}});
    e.card = QStringLiteral("M2");
    // The duplicate check leaves out the member being changed but finds any other holder of the
    // number. Its wording differs from the message for a new member.
    EXPECT_EQ(members::SaveMemberChange(r.code, e).text(), QStringLiteral("会员编号不能重复！"));
    e.card = QStringLiteral("M1");
    e.stored = -0.01;
    EXPECT_EQ(members::SaveMemberChange(r.code, e).text(), QStringLiteral("储值金额不能为负数！"));
    // The entry would pass for an ordinary member, but 100001 is the walk-in member and may not be
    // changed here.
    EXPECT_FALSE(members::SaveMemberChange(QStringLiteral("100001"), entry(QStringLiteral("0000"), QStringLiteral("x"))));
    // The password dialog sets an empty password in hash form.
    EXPECT_EQ(members::SetMemberPassword(r.code, QStringLiteral("1"), QStringLiteral("2")).text(),
              QStringLiteral("两次密码输入不一致！"));
    // Unlike an empty pair in SaveMemberChange, this replaces "1234": the column holds a hash of
    // the empty text, which an empty entry matches.
    ASSERT_TRUE(members::SetMemberPassword(r.code, QString(), QString()));
    EXPECT_TRUE(members::IsCardPasswordHash(field("select hy_mm from jxc_hyxx where hy_sn=?", {r.code})));
    EXPECT_TRUE(members::CheckMemberPassword(r.code, QString()));
}

// ---------------------------------------------------------------- register
class MemberRegisterTest : public MemberCardsTest {
protected:
    // The rows are picked for their odd cases: B1 is disabled and has no mobile, B2 has an
    // underscore in its name, no birthday and a level without a row. The walk-in member gets the
    // same birthday as A1, so birthday lists have to order two members of one day.
    void SetUp() override {
        MemberCardsTest::SetUp();
        add("100002", "A1", "张三", "13900000001", "1990-12-28", 5, 1);
        add("100003", "A2", "李四", "13900000002", "1985-01-03", 120, 1);
        add("100004", "B1", "王五", "", "1970-06-01", 0, 0);
        add("100005", "B2", "赵_六", "13900000004", "", 0, 1, "999999");  // a level that does not exist
        exec(QStringLiteral("update jxc_hyxx set hy_sr='2000-12-28' where hy_sn='100001'"));
    }
    // Whoever is added has 50 in hy_zje and the same points in hy_jf and hy_zjf, so a test that
    // clears one of these can see that the other was left alone.
    static void add(const char* code, const char* card, const char* name, const char* mobile, const char* birthday,
                    double points, int status, const char* level = "100001") {
        schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", QString::fromUtf8(code)},
                                                       {"hy_bh", QString::fromUtf8(card)},
                                                       {"hy_name", QString::fromUtf8(name)},
                                                       {"hy_mobile", QString::fromUtf8(mobile)},
                                                       {"hy_sr", QString::fromUtf8(birthday)},
                                                       {"hy_jf", points},
                                                       {"hy_zjf", points},
                                                       {"hy_zje", 50},
                                                       {"hy_status", status},
                                                       {"hl_sn", QString::fromUtf8(level)},
                                                       {"hh_sn", QStringLiteral("100001")}});
    }
    // Runs the statement exactly as the register would and keeps its order, so a comparison also
    // fixes the sorting. The card column is found by name, and further columns can be added to the
    // list without breaking this.
    static QStringList listed(const members::MemberFilter& f) {
        const auto s = members::MemberListStatement(f);
        const auto r = rows(s.sql, s.params);
        QStringList cards;
        for (const auto& row : r.rows) cards << row[r.fieldIndex(QStringLiteral("hy_bh"))].toString();
        return cards;
    }
};

// Newest members come first and the walk-in member is left out. B2 must appear although its level
// 999999 has no row, which an inner join to the levels would lose.
TEST_F(MemberRegisterTest, ListFiltersWalkInNeverMissingLevelShown) {
    members::MemberFilter f;
    EXPECT_EQ(listed(f), (QStringList{"B2", "B1", "A2", "A1"}));
    f.search = QStringLiteral("13900000002");
    EXPECT_EQ(listed(f), QStringList{"A2"});
    // In an SQL LIKE pattern "_" stands for any one character. Without escaping, this search would
    // return the whole list and not just the name that contains it.
    f.search = QStringLiteral("_");  // matches only itself
    EXPECT_EQ(listed(f), QStringList{"B2"});
    f.search.clear();
    f.state = members::MemberFilter::State::Disabled;
    EXPECT_EQ(listed(f), QStringList{"B1"});
    f.state = members::MemberFilter::State::All;
    f.advanced = true;
    f.criteria.byPoints = true;
    // A1 has exactly 5 points and appears neither under Greater nor under Less, so both
    // comparisons are strict.
    f.criteria.pointsOp = members::AdvancedCriteria::Op::Greater;
    f.criteria.points = 5;
    EXPECT_EQ(listed(f), QStringList{"A2"});
    f.criteria.pointsOp = members::AdvancedCriteria::Op::Less;
    EXPECT_EQ(listed(f), (QStringList{"B2", "B1"}));
    // The count must follow the same filter as the list, as it tells the user how many members an
    // action will touch.
    EXPECT_EQ(members::CountListedMembers(f), 2);
}

// Clearing works on the members the current filter lists, not on the whole table. The two texts
// passed along end up in the log entry, while the filter itself picks the rows.
TEST_F(MemberRegisterTest, ClearingTouchesOnlyTheListedMembers) {
    members::MemberFilter f;
    f.search = QStringLiteral("A");
    int n = 0;
    ASSERT_TRUE(members::ClearListedPoints(f, QStringLiteral("所有状态"), QStringLiteral("所有等级"), &n));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(scalar(QStringLiteral("select sum(hy_jf) from jxc_hyxx where hy_bh like 'A%'")).toDouble(), 0.0);
    // Clearing the points takes away neither the level nor the consumption.
    EXPECT_EQ(scalar(QStringLiteral("select hl_sn from jxc_hyxx where hy_bh='A2'")), QStringLiteral("100001"));
    EXPECT_EQ(scalar(QStringLiteral("select hy_zje from jxc_hyxx where hy_bh='A2'")).toDouble(), 50.0);
    ASSERT_TRUE(members::ClearListedConsumption(f, QStringLiteral("所有状态"), QStringLiteral("所有等级"), &n));
    // Four members started with 50. A1 and A2 were listed and cleared, so the two B cards must
    // still have it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from jxc_hyxx where hy_zje=50")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("清除当前2个会员的消费金额。会员状态：所有状态，会员等级：所有等级，会员信息：A"));
}

TEST_F(MemberRegisterTest, AdjustmentsStateDeleteAndBirthdays) {
    // The new range -10 to 0 holds the 0 points reached below, and level 100001 is removed so that
    // it can't be picked instead.
    schema::InsertRow(QStringLiteral("jxc_hyfl"), {{"hl_sn", "100003"}, {"hl_jfxx", -10}, {"hl_jfsx", 0}});
    exec(QStringLiteral("delete from jxc_hyfl where hl_sn='100001'"));
    // hy_sj is 0 and the member starts on another level, so the result shows that a points
    // adjustment picks the level again even then: 5 - 5 = 0 leads to 100003.
    exec(QStringLiteral("update jxc_hyxx set hy_sj=0, hl_sn='100002' where hy_sn='100002'"));
    ASSERT_TRUE(members::AdjustMemberPoints(QStringLiteral("100002"), -5));
    EXPECT_EQ(scalar(QStringLiteral("select hl_sn from jxc_hyxx where hy_sn='100002'")), QStringLiteral("100003"));
    EXPECT_EQ(scalar(QStringLiteral("select hy_jf from jxc_hyxx where hy_sn='100002'")).toDouble(), 0.0);
    // The value is added to what is there, not put in its place: 50 + 12.5 = 62.5.
    ASSERT_TRUE(members::AdjustMemberConsumption(QStringLiteral("100002"), 12.5));
    EXPECT_EQ(scalar(QStringLiteral("select hy_zje from jxc_hyxx where hy_sn='100002'")).toDouble(), 62.5);
    ASSERT_TRUE(members::ToggleMemberState(QStringLiteral("100004")));
    EXPECT_EQ(scalar(QStringLiteral("select hy_status from jxc_hyxx where hy_sn='100004'")).toInt(), 1);

    // Deleting: a member with sales or money on its card stays.
    schema::InsertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", "XS1"}, {"hy_sn", "100003"}});
    EXPECT_EQ(members::DeleteMember(QStringLiteral("100003")).text(), QStringLiteral("该会员已发生过业务，不能删除！"));
    // This member has no sale, so the money on the card must be enough to refuse the deletion.
    exec(QStringLiteral("update jxc_hyxx set hy_zhje=10 where hy_sn='100004'"));
    EXPECT_FALSE(members::DeleteMember(QStringLiteral("100004")).ok());
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxx"), QStringLiteral("hy_sn='100004'")), 1);
    // A movement without money doesn't hold the member back. It must go together with the member,
    // or it would point to a code that no longer exists.
    schema::InsertRow(QStringLiteral("jxc_hyxf"), {{"gl_djh", "XF1"}, {"hy_sn", "100005"}, {"xf_je", 0}});
    ASSERT_TRUE(members::DeleteMember(QStringLiteral("100005")));
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxx"), QStringLiteral("hy_sn='100005'")), 0);
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxf")), 0);

    // Birthdays within 10 days of 25 December reach 3 January; the walk-in too.
    const auto s = members::BirthdaysStatement(QDate(2025, 12, 25), 10);
    const auto r = rows(s.sql, s.params);
    QStringList codes;
    for (const auto& row : r.rows) codes << row[r.fieldIndex(QStringLiteral("hy_sn"))].toString();
    // The window runs from 25 December to 4 January, so days after New Year have to sort behind
    // those in December. The two members of 28 December come first, by code, then 3 January; the
    // year of birth plays no part.
    EXPECT_EQ(codes, (QStringList{"100001", "100002", "100003"}));
    // 400 days cover more than a year, and still nobody may be listed twice: the walk-in, A1, A2
    // and B1 make four, since B2 was deleted above.
    const auto all = members::BirthdaysStatement(QDate(2025, 3, 5), 400);
    EXPECT_EQ(rows(all.sql, all.params).rows.size(), 4);
    const auto none = members::BirthdaysStatement(QDate(2025, 3, 5), 10);
    EXPECT_EQ(rows(none.sql, none.params).rows.size(), 0);
}

// Members without a mobile number are left out whatever the choice is. B1 would fit NoPoints and
// the walk-in would fit the birthday, but neither has a number, which leaves one line in both
// cases.
TEST_F(MemberRegisterTest, MobileExportLines) {
    using members::MobileChoice;
    EXPECT_EQ(members::MobileExportLines(MobileChoice::All, 0, QDate(2025, 3, 5)).size(), 3);  // walk-in has none
    // The lower limit is 100 points and A2 has 120. A line is made of card number, name and
    // mobile, parted by blanks.
    EXPECT_EQ(members::MobileExportLines(MobileChoice::PointsAtLeast, 100, QDate(2025, 3, 5)),
              QStringList{QStringLiteral("A2 李四 13900000002")});
    EXPECT_EQ(members::MobileExportLines(MobileChoice::NoPoints, 0, QDate(2025, 3, 5)).size(), 1);
    EXPECT_EQ(members::MobileExportLines(MobileChoice::BirthdayToday, 0, QDate(2025, 12, 28)).size(), 1);
}

}  // namespace

// ---------------------------------------------------------------- top-ups
#include "services/members/topup.h"

namespace {

// Fixture for money moving on existing cards. Member 100002 has the scheme with factor 1.1, member
// 100003 the one with gift rules, and both start with a balance of 10, from which the expected
// figures are worked out.
class MemberTopUpTest : public MemberCardsTest {
protected:
    void SetUp() override {
        MemberCardsTest::SetUp();
        addScheme("200001", 0, 1.1);
        addScheme("200002", 2, 1);
        for (const auto& [code, scheme] : {std::pair{"100002", "200001"}, std::pair{"100003", "200002"}})
            schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", QString::fromLatin1(code)},
                                                           {"hy_bh", QStringLiteral("K") + QString::fromLatin1(code)},
                                                           {"hy_name", QStringLiteral("会员")},
                                                           {"hh_sn", QString::fromLatin1(scheme)},
                                                           {"hl_sn", "100001"},
                                                           {"hy_sj", 1},
                                                           {"hy_zhje", 10}});
    }
    // Reads the balance from the table, so a test sees what was really stored and not what a
    // service reported.
    static double balance(const char* code) {
        return scalar(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn=?"), {QString::fromLatin1(code)}).toDouble();
    }
};

// Points of a top-up when points come with stored value (jf_jfgz "0") at 30
// a point: the whole part of amount / 30, towards zero for a negative one.
TEST_F(MemberTopUpTest, TopUpPointsAreTheWholePart) {
    jf_jfgz = QStringLiteral("0");
    jf_mfje = QStringLiteral("30");
    // 100 / 30 = 3.33 gives 3 and -100 gives -3; rounding down would make it -4. This way a top-up
    // and its reversal cancel out exactly. Amounts of 29 either way give nothing.
    const struct {
        double amount;
        qint64 points;
    } cases[] = {{100, 3}, {-100, -3}, {90, 3}, {-90, -3}, {29, 0}, {-29, 0}};
    for (const auto& c : cases) {
        members::TopUpResult r;
        // The same member is used throughout and its points carry on from case to case, so the
        // change is compared and not the total.
        const double before = scalar(QStringLiteral("select hy_jf from jxc_hyxx where hy_sn='100003'")).toDouble();
        ASSERT_TRUE(members::TopUpMember(QStringLiteral("100003"), c.amount, nullptr, cashFor(c.amount), QString(), &r));
        EXPECT_EQ(r.points, c.points) << c.amount;
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select hy_jf from jxc_hyxx where hy_sn='100003'")).toDouble() - before,
                         double(c.points))
            << c.amount;
    }
}

// The member services refuse amounts that are no number or absurd, whoever
// calls them: the balance stays.
TEST_F(MemberTopUpTest, NonFiniteAndAbsurdAmountsRefused) {
    // The values are tried on the single top-up, the batch and the transfer, because each is an
    // entry point of its own. NaN needs care: comparisons such as amount <= 0 are false for it, so
    // a plain range check can let it through.
    for (const double bad : {-1e12, 1e12, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(members::TopUpMember(QStringLiteral("100002"), bad, nullptr, cashFor(bad), QString()).ok());
        EXPECT_FALSE(members::BatchTopUp({QStringLiteral("100002")}, bad, QString()).ok());
        EXPECT_FALSE(members::TransferBalance(QStringLiteral("100002"), QStringLiteral("K100003"), bad).ok());
    }
    EXPECT_DOUBLE_EQ(balance("100002"), 10.0);
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxf")), 0);
}

TEST_F(MemberTopUpTest, TopUpsWorkedByHand) {
    members::TopUpResult r;
    // 10 + 100 x 1.1 = 120. The note is stored without the blanks around it.
    ASSERT_TRUE(members::TopUpMember(QStringLiteral("100002"), 100, nullptr, cashFor(100), QStringLiteral(" 备注 "), &r));
    EXPECT_DOUBLE_EQ(balance("100002"), 120.0);
    // The movement records the 100 paid; the extra 10 from the factor is in the balance but does
    // not count as xf_yhje.
    EXPECT_EQ(scalar(QStringLiteral("select xf_je||'/'||xf_yhje||'/'||xf_note from jxc_hyxf where gl_djh=?"), {r.movement}),
              QStringLiteral("100/0/备注"));
    EXPECT_EQ(scalar(QStringLiteral("select xj_je||xj_dlx from jxc_xjyh where gl_djh=?"), {r.movement}),
              QStringLiteral("100储值卡续费"));
    // The cashier's confirmed credit replaces amount x factor for kind 0.
    const double actual = 105;
    // 120 + 105 = 225, where the factor would have made it 230. The cash due is still 100.
    ASSERT_TRUE(members::TopUpMember(QStringLiteral("100002"), 100, &actual, cashFor(100), QString()));
    EXPECT_DOUBLE_EQ(balance("100002"), 225.0);

    // A gift of 20 on 200, held back and paid in steps of 5. The balance therefore rises by 200
    // alone, to 210, and the movement keeps the terms for the later releases.
    addRule(200, 20, 1, 5);
    ASSERT_TRUE(members::TopUpMember(QStringLiteral("100003"), 200, nullptr, cashFor(200), QString(), &r));
    EXPECT_DOUBLE_EQ(balance("100003"), 210.0);
    EXPECT_EQ(scalar(QStringLiteral("select xf_yhje||'/'||hs_zsfs||'/'||hs_myje||'/'||hs_zsje||'/'||xf_zsrq||'/'||xf_note "
                                    "from jxc_hyxf where gl_djh=?"),
                     {r.movement}),
              QStringLiteral("0/1/5/20/2025-03-05/分期赠送"));
    // A rule applies to its exact amount and is no threshold: 201 finds none, so the credit has no
    // rule and the balance is 210 + 201 = 411.
    ASSERT_TRUE(members::TopUpMember(QStringLiteral("100003"), 201, nullptr, cashFor(201), QString(), &r));
    EXPECT_DOUBLE_EQ(balance("100003"), 411.0);
    EXPECT_FALSE(r.credit.rule);
    // A negative top-up lowers the balance; 0 and the walk-in member are refused.
    ASSERT_TRUE(members::TopUpMember(QStringLiteral("100003"), -11, nullptr, cashFor(-11), QString()));
    EXPECT_DOUBLE_EQ(balance("100003"), 400.0);
    EXPECT_EQ(members::TopUpMember(QStringLiteral("100003"), 0, nullptr, cashFor(0), QString()).text(),
              QStringLiteral("储值金额不能为零！"));
    EXPECT_EQ(members::TopUpMember(QStringLiteral("100001"), 5, nullptr, cashFor(5), QString()).text(),
              QStringLiteral("默认会员不能续费！"));
    // 100 + 100 + 200 + 201 - 11 = 590: the cash taken, with neither factor nor gift nor the
    // confirmed 105. The refused top-ups left no trace in it.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select xj_ljje from jxc_xjyh where xj_kmmc='现金' order by xj_rq desc, id desc limit 1"))
                         .toDouble(),
                     590.0);
}

// The cases build on one another. The first gives 9 points (95 / 10), which lifts the member to
// the level from 6 to 100; the other two add none, and the level has to stay because the 9 points
// are still there.
TEST_F(MemberTopUpTest, PointsAndLevelsOfTopUps) {
    exec(QStringLiteral("update jxc_hyfl set hl_jfsx=5 where hl_sn='100002'"));
    schema::InsertRow(QStringLiteral("jxc_hyfl"), {{"hl_sn", "100003"}, {"hl_jfxx", 6}, {"hl_jfsx", 100}});
    struct {
        const char* jfgz;
        const char* mfje;
        double amount;
        qint64 points;
        const char* level;
    } cases[] = {{"0", "10", 95, 9, "100003"}, {"0", "0", 95, 0, "100003"}, {"1", "10", 95, 0, "100003"}};
    for (const auto& c : cases) {
        jf_jfgz = QString::fromLatin1(c.jfgz);
        jf_mfje = QString::fromLatin1(c.mfje);
        members::TopUpResult r;
        ASSERT_TRUE(members::TopUpMember(QStringLiteral("100003"), c.amount, nullptr, cashFor(c.amount), QString(), &r));
        EXPECT_EQ(r.points, c.points);
        EXPECT_EQ(scalar(QStringLiteral("select hl_sn from jxc_hyxx where hy_sn='100003'")), QString::fromLatin1(c.level));
    }
    EXPECT_EQ(scalar(QStringLiteral("select hy_jf from jxc_hyxx where hy_sn='100003'")).toDouble(), 9.0);
}

TEST_F(MemberTopUpTest, BatchTopsUpExactlyTheListOrNothing) {
    QVector<members::TopUpResult> done;
    // An empty list is no error: the batch succeeds and reports 0 cards.
    ASSERT_TRUE(members::BatchTopUp({}, 50, QString(), &done));
    EXPECT_EQ(members::BatchTopUpText(done.size()), QStringLiteral("共有0个会员卡续费成功！"));
    // Unlike a single top-up, whose message speaks of zero alone, the batch refuses negative
    // amounts by its wording as well.
    EXPECT_EQ(members::BatchTopUp({QStringLiteral("100002")}, 0, QString()).text(), QStringLiteral("储值金额不能为零或负数！"));
    ASSERT_TRUE(members::BatchTopUp({QStringLiteral("100001"), QStringLiteral("100002"), QStringLiteral("100003")}, 50,
                                    QStringLiteral("批量"), &done));
    EXPECT_EQ(done.size(), 2);  // the walk-in member is never topped up
    // The scheme counts in a batch too: 10 + 50 x 1.1 = 65 for one member, 10 + 50 = 60 for the
    // other, as no rule exists for 50.
    EXPECT_DOUBLE_EQ(balance("100002"), 65.0);
    EXPECT_DOUBLE_EQ(balance("100003"), 60.0);
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxf")), 2);
    EXPECT_NE(done[0].movement, done[1].movement);
    // A failure part-way leaves nothing of the batch.
    exec(QStringLiteral("create trigger fail_topup before insert on jxc_hyxf when new.hy_sn='100003' "
                        "begin select raise(abort, 'boom'); end"));
    // The trigger lets the first member's movement through and stops the second one's. The first
    // must then be undone as well: its balance is back at 65 and the count stays at the two
    // earlier movements.
    EXPECT_FALSE(members::BatchTopUp({QStringLiteral("100002"), QStringLiteral("100003")}, 50, QString()).ok());
    EXPECT_DOUBLE_EQ(balance("100002"), 65.0);
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxf")), 2);
}

}  // namespace

namespace {

TEST_F(MemberTopUpTest, CardReplacementAndTransfer) {
    exec(QStringLiteral("update jxc_hyxx set hy_mm='8888' where hy_sn='100002'"));  // clear text of an earlier version
    // A new card needs the old password, and here that is still clear text. The two refusals must
    // leave the card as it was, since the successful replacement afterwards uses the same old
    // password.
    EXPECT_EQ(members::ReplaceCard(QStringLiteral("100002"), QStringLiteral("N1"), QStringLiteral("1"), QStringLiteral("9"),
                                   QStringLiteral("9"))
                  .text(),
              QStringLiteral("旧卡密码不正确！"));
    EXPECT_EQ(members::ReplaceCard(QStringLiteral("100002"), QStringLiteral("K100003"), QStringLiteral("8888"),
                                   QStringLiteral("9"), QStringLiteral("9"))
                  .text(),
              QStringLiteral("会员卡号不能重复！"));
    // The card number is trimmed and the new password takes effect at once. The member's code does
    // not change, so balance and history stay with it.
    ASSERT_TRUE(members::ReplaceCard(QStringLiteral("100002"), QStringLiteral(" N1 "), QStringLiteral("8888"),
                                     QStringLiteral("9"), QStringLiteral("9")));
    EXPECT_EQ(scalar(QStringLiteral("select hy_bh from jxc_hyxx where hy_sn='100002'")), QStringLiteral("N1"));
    EXPECT_TRUE(members::CheckMemberPassword(QStringLiteral("100002"), QStringLiteral("9")));

    // The source is 100002, whose card is now N1 and which holds 10. The walk-in's card 0000 is
    // reported as not existing, just like the unknown ZZ; 10.01 is one cent more than the card
    // holds.
    struct {
        const char* card;
        double amount;
        const char* message;
    } refusals[] = {
        {"", 5, "请选择转入会员！"},
        {"N1", 5, "转入会员不能与转出会员相同，请重新输入！"},
        {"0000", 5, "转入会员不存在，请重新输入！"},
        {"ZZ", 5, "转入会员不存在，请重新输入！"},
        {"K100003", 0, "转账金额必须大于0！"},
        {"K100003", 10.01, "转账金额不能大于卡内金额！"},
    };
    for (const auto& c : refusals)
        EXPECT_EQ(members::TransferBalance(QStringLiteral("100002"), QString::fromLatin1(c.card), c.amount).text(),
                  QString::fromUtf8(c.message))
            << c.card;
    members::TransferResult r;
    // The limit is inclusive: the whole balance may leave the card. The receiver gets 10 + 10 =
    // 20, without any scheme or gift.
    ASSERT_TRUE(members::TransferBalance(QStringLiteral("100002"), QStringLiteral("K100003"), 10, &r));
    EXPECT_DOUBLE_EQ(balance("100002"), 0.0);
    EXPECT_DOUBLE_EQ(balance("100003"), 20.0);
    // Both sides share one number, and their amounts of -10 and +10 add up to zero. No cash
    // changes hands, so the journal stays empty for it.
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyxf"), QStringLiteral("gl_djh=? and xf_zt='会员转帐'"), {r.movement}), 2);
    EXPECT_EQ(scalar(QStringLiteral("select sum(xf_je) from jxc_hyxf where gl_djh=?"), {r.movement}).toDouble(), 0.0);
    EXPECT_EQ(countRows(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh=?"), {r.movement}), 0);
}

}  // namespace

#include "platform/os/clock.h"
#include "services/posting/members_post.h"

namespace {

// Top-ups meeting the postings that already ran before them: the monthly
// gift instalment released on the 10th of the next month, and a kind-1
// scheme's credit on a till sale.
TEST_F(MemberTopUpTest, TopUpsMeetTheMemberPostings) {
    addRule(200, 20, 1, 5);
    members::TopUpResult r;
    ASSERT_TRUE(members::TopUpMember(QStringLiteral("100003"), 200, nullptr, cashFor(200), QString(), &r));
    EXPECT_DOUBLE_EQ(balance("100003"), 210.0);
    // The clock is fixed one day before the release is due and then on the day itself, so the test
    // doesn't depend on the real date.
    os::Clock::setFixed(QDateTime(QDate(2025, 4, 9), QTime(8, 0)));
    ReleaseMemberGiftInstalments();  // not before the 10th
    EXPECT_DOUBLE_EQ(balance("100003"), 210.0);
    os::Clock::setFixed(QDateTime(QDate(2025, 4, 10), QTime(8, 0)));
    ReleaseMemberGiftInstalments();
    ReleaseMemberGiftInstalments();  // the same day again finds nothing due
    EXPECT_DOUBLE_EQ(balance("100003"), 215.0);
    EXPECT_EQ(scalar(QStringLiteral("select xf_je||'/'||xf_zt||'/'||xf_zsrq from jxc_hyxf where hs_zsfs=-1")),
              QStringLiteral("5/按月到账/2025-04-10"));
    // The 5 released is taken off the gift still owed on the original movement, 20 - 5 = 15. The
    // release itself is a movement of its own, marked with hs_zsfs -1.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select hs_zsje from jxc_hyxf where gl_djh=?"), {r.movement}).toDouble(), 15.0);

    // A kind-1 scheme gives 5 for every whole 100 of a sale: 250 gives 10.
    os::Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(15, 0)));
    schema::InsertRow(QStringLiteral("jxc_hyyh"), {{"hh_sn", QStringLiteral("200003")},
                                                   {"hh_name", QStringLiteral("满百返五")},
                                                   {"hh_zl", 1},
                                                   {"hh_yh2", 100},
                                                   {"hh_yh3", 5}});
    exec(QStringLiteral("update jxc_hyxx set hh_sn='200003' where hy_sn='100002'"));
    // PostMemberSale is given the number of a sale, so its row has to be in the table first.
    exec(QStringLiteral("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_czk) "
                        "values ('XS25030510001', '100002', '2025-03-05 10:00:00', 250, 0)"));
    ASSERT_TRUE(PostMemberSale(QStringLiteral("XS25030510001"), QStringLiteral("100002"), QStringLiteral("XS")));
    // 250 holds two whole hundreds, and 2 x 5 = 10 is added to the starting balance of 10. The
    // same 10 is written to the sale in pos_jfye.
    EXPECT_DOUBLE_EQ(balance("100002"), 20.0);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select pos_jfye from jxc_posxsd where gl_djh='XS25030510001'")).toDouble(), 10.0);
}

// A clear-text card password of an earlier version, replaced by the
// password dialog, a change in the member dialog or a card replacement, is
// readable neither in the database file nor in its log afterwards.
TEST_F(MemberTopUpTest, ReplacedClearPasswordLeavesTheFileAtOnce) {
    // The ways to replace a password are held as functions, so that each runs after the clear text
    // has been planted. They all set the same new password, which lets the loop check them alike.
    const struct {
        const char* what;
        std::function<Outcome()> replace;
    } cases[] = {
        {"password dialog", [] { return members::SetMemberPassword(QStringLiteral("100002"), "2468", "2468"); }},
        {"member dialog",
         [] {
             members::MemberEntry e = entry(QStringLiteral("K100002"), QStringLiteral("会员"));
             e.scheme = QStringLiteral("200001");
             e.password = e.password2 = QStringLiteral("2468");
             return members::SaveMemberChange(QStringLiteral("100002"), e);
         }},
        {"card replacement",
         [] { return members::ReplaceCard(QStringLiteral("100002"), "K9", "Zq7clear", "2468", "2468"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray clear = "Zq7clear";
        exec(QStringLiteral("update jxc_hyxx set hy_mm=? where hy_sn='100002'"), {QString::fromLatin1(clear)});
        // The database is SQLite with a write-ahead log. The checkpoint moves the pages into the
        // main file and cuts the log to nothing, so the clear text is certain to be in the main
        // file first.
        MainDb()->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), {});
        exec(QStringLiteral("update jxc_hyxx set hy_note='x' where hy_sn='100003'"));  // the log is in use
        // Searches the raw bytes of the file, because SQL would not show what is left in freed
        // space or in old pages of the log. A file that can't be opened counts as not holding the
        // text.
        auto holds = [&](const char* file) {
            QFile f(dataPath(QString::fromLatin1(file)));
            return f.open(QIODevice::ReadOnly) && f.readAll().contains(clear);
        };
        // Confirms the starting point: if the text weren't found here, not finding it later would
        // prove nothing.
        ASSERT_TRUE(holds("jxc.mdb"));
        ASSERT_TRUE(c.replace().ok());
        EXPECT_TRUE(members::CheckMemberPassword(QStringLiteral("100002"), QStringLiteral("2468")));
        // SQLite normally leaves overwritten or freed content in its pages until the space is used
        // again, and the log keeps older page images. Saving a hash is thus not enough; the old
        // bytes have to be gone from both files when the call returns.
        EXPECT_FALSE(holds("jxc.mdb"));
        EXPECT_FALSE(holds("jxc.mdb-wal"));
    }
}

}  // namespace
