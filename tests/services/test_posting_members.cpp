// Member postings of terminal tickets, their reversal, levels, and the
// release of gift instalments.
#include "services/posting/members_post.h"
#include "test_posting_fixture.h"

#include "data/datamodule.h"
#include "support/harness.h"

#include <QFile>
#include <QThread>
#include <cstdio>

using namespace posting_test;

namespace {

// Seeds members, tickets and gift schemes straight into the tables, runs the posting calls on them
// and reads the resulting columns back. A sale is written first and then posted with the kind
// "XS"; the same ticket number with "unXS" takes it back. Gift schemes sit in jxc_hyxf with a
// positive mode in hs_zsfs, and what they pay out shows up as rows with the mode negated, so
// counts and sums by sign tell schemes from payouts. Payouts come either with a posted sale or
// from ReleaseMemberGiftInstalments, which works by the clock. The last test runs that release in
// two child programs against the same database.
const QString M1 = QStringLiteral("200001");
const QString M2 = QStringLiteral("200002");

class MembersTest : public PostingTest {
protected:
    // The base set-up runs first so that the settings below have the last word. They give one
    // point per 10 due, with the old carry counted in and neither the birthday nor the period
    // multiple active. Both members start with a balance of 100, a carry of 7 and level 100001,
    // and the expected figures of the tests build on these.
    void SetUp() override {
        PostingTest::SetUp();
        jf_mfje = QStringLiteral("10");
        jf_yelj = QStringLiteral("1");
        jf_jfgz = QStringLiteral("1");
        jf_srjfbs = QStringLiteral("0");
        jf_dbjf = QStringLiteral("0");
        cs_tjcyjf = QStringLiteral("1");
        for (const QString& m : {M1, M2})
            exec("insert into jxc_hyxx (hy_sn, hy_name, hy_jf, hy_zjf, hy_zje, hy_zhje, hy_ye, hy_cs, hy_sj, hl_sn, hh_sn, "
                 "hy_sr) values (?, 'm', 0, 0, 0, 100, 7, 0, 1, '100001', '', '1990-03-07')",
                 {m});
    }
    // Writes the header and a single line of one G1 for the whole amount. Nothing is posted here,
    // so the member's row stays as it was until PostMemberSale runs.
    static void ticket(const QString& no, const QString& member, double due, double storedValue,
                       const QString& at = QStringLiteral("2025-03-05 10:00:00")) {
        exec("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_czk) values (?,?,?,?,?)",
             {no, member, at, due, storedValue});
        exec("insert into jxc_posxssp (gl_djh, g_sn, pos_sl, pos_zje) values (?, ?, 1, ?)", {no, G1, due});
    }
    // The column name is spliced into the statement because a placeholder can only stand for a
    // value, so field has to be a literal column name.
    static double member(const QString& m, const char* field) {
        return num(QStringLiteral("select %1 from jxc_hyxx where hy_sn=?").arg(QLatin1String(field)), {m});
    }
    // The date goes in both as the row's own date and as the date of the last release, from which
    // the periods due are counted. xf_je is 0, so a sum over xf_je counts payouts only. Every
    // scheme carries the number CZ1, which the notes of the payouts begin with.
    static void scheme(const QString& m, int mode, double instalment, double left, const QString& last) {
        exec("insert into jxc_hyxf (gl_djh, hy_sn, xf_rq, xf_je, hs_zsfs, hs_myje, hs_zsje, xf_zsrq) "
             "values ('CZ1', ?, ?, 0, ?, ?, ?, ?)",
             {m, last, mode, instalment, left, last});
    }
};

TEST_F(MembersTest, PointsWithCarryAndTheirReversal) {
    ticket(QStringLiteral("XS25030510001"), M1, 25, 0);
    ASSERT_TRUE(PostMemberSale(QStringLiteral("XS25030510001"), M1, QStringLiteral("XS")));
    EXPECT_NEAR(member(M1, "hy_jf"), 3, 1e-9);  // 25 + 7 carried = 32 -> 3 points
    EXPECT_NEAR(member(M1, "hy_zje"), 25, 1e-9);
    // The new carry comes from the 25 alone; 32 mod 10 would give 2.
    EXPECT_NEAR(member(M1, "hy_ye"), 5, 1e-9);  // 25 mod 10
    EXPECT_NEAR(member(M1, "hy_cs"), 1, 1e-9);
    EXPECT_EQ(text("select hl_sn from jxc_hyxx where hy_sn=?", {M1}), QStringLiteral("100002"));
    EXPECT_NEAR(num("select pos_bcjf from jxc_posxsd where gl_djh='XS25030510001'"), 3, 1e-9);
    EXPECT_NEAR(num("select pos_zjf from jxc_posxsd where gl_djh='XS25030510001'"), 3, 1e-9);

    ASSERT_TRUE(PostMemberSale(QStringLiteral("XS25030510001"), M1, QStringLiteral("unXS")));
    EXPECT_NEAR(member(M1, "hy_jf"), 0, 1e-9);
    EXPECT_NEAR(member(M1, "hy_zje"), 0, 1e-9);
    EXPECT_NEAR(member(M1, "hy_cs"), 0, 1e-9);
    EXPECT_NEAR(member(M1, "hy_zhje"), 100, 1e-9);
    EXPECT_NEAR(member(M1, "hy_ye"), 0, 1e-9);
}

TEST_F(MembersTest, StoredValuePaymentWithoutPointsAndBirthdayMultiple) {
    // With this rule off the sale still counts as a visit and as turnover and draws 30 from the
    // balance (100 - 30 = 70), but pos_bcjf is left null rather than set to 0.
    jf_jfgz = QStringLiteral("0");
    jf_yelj = QStringLiteral("0");
    ticket(QStringLiteral("XS25030510001"), M1, 30, 30);
    ASSERT_TRUE(PostMemberSale(QStringLiteral("XS25030510001"), M1, QStringLiteral("XS")));
    EXPECT_NEAR(member(M1, "hy_jf"), 0, 1e-9);
    EXPECT_NEAR(member(M1, "hy_cs"), 1, 1e-9);
    EXPECT_NEAR(member(M1, "hy_zje"), 30, 1e-9);
    EXPECT_NEAR(member(M1, "hy_zhje"), 70, 1e-9);
    EXPECT_TRUE(val("select pos_bcjf from jxc_posxsd where gl_djh='XS25030510001'").isNull());

    // Birthday (03-07) two days after the sale, within 3 days: double points,
    // and then no period multiple.
    jf_jfgz = QStringLiteral("1");
    jf_srjflx = QStringLiteral("1");
    jf_srjfts = QStringLiteral("3");
    jf_srjfbs = QStringLiteral("2");
    // The sale of 03-05 also lies inside this period, so a multiple of 5 applied as well would
    // show up as more than the 8 points expected below. M2 is used because M1 already carries the
    // figures of the first sale.
    jf_dbjf = QStringLiteral("5");
    jf_dbrq1 = QStringLiteral("2025-03-01");
    jf_dbrq2 = QStringLiteral("2025-03-31");
    ticket(QStringLiteral("XS25030510002"), M2, 40, 0);
    ASSERT_TRUE(PostMemberSale(QStringLiteral("XS25030510002"), M2, QStringLiteral("XS")));
    EXPECT_NEAR(member(M2, "hy_jf"), 8, 1e-9);  // 40 -> 4 points x 2
}

TEST_F(MembersTest, PurchaseTriggeredGiftsAndTheirTakingBack) {
    scheme(M1, 2, 20, 100, QStringLiteral("2025-01-20"));
    scheme(M1, 2, 30, 90, QStringLiteral("2025-02-01"));
    scheme(M1, 2, 30, 90, QStringLiteral("2025-02-20"));  // not a month behind yet
    ticket(QStringLiteral("XS25030510001"), M1, 25, 0);
    ASSERT_TRUE(PostMemberSale(QStringLiteral("XS25030510001"), M1, QStringLiteral("XS")));
    EXPECT_EQ(count(QStringLiteral("jxc_hyxf"), QStringLiteral("hs_zsfs=-2")), 2);
    // The two schemes at least a month behind on 03-05 pay 20 + 30 on top of 100. The sale itself
    // takes nothing from the balance, as its stored value part is 0.
    EXPECT_NEAR(member(M1, "hy_zhje"), 150, 1e-9);
    EXPECT_EQ(text("select pos_zftype from jxc_posxsd where gl_djh='XS25030510001'"), QStringLiteral("1"));

    ASSERT_TRUE(PostMemberSale(QStringLiteral("XS25030510001"), M1, QStringLiteral("unXS")));
    EXPECT_EQ(count(QStringLiteral("jxc_hyxf"), QStringLiteral("hs_zsfs=-2")), 0);
    EXPECT_NEAR(member(M1, "hy_zhje"), 100, 1e-9);
    // Taking back does not restore the former dates 01-20 and 02-01: both schemes get the day one
    // month before the sale, so a new sale on 03-05 would find them due again. The amounts left
    // return in full, 100 + 90 + 90 = 280.
    EXPECT_EQ(count(QStringLiteral("jxc_hyxf"), QStringLiteral("hs_zsfs=2 and xf_zsrq='2025-02-05'")), 2);
    EXPECT_NEAR(num("select sum(hs_zsje) from jxc_hyxf where hs_zsfs=2"), 280, 1e-9);
}

TEST_F(MembersTest, LevelsByPoints) {
    EXPECT_EQ(GetLevelForPoints(QStringLiteral("5000")), QStringLiteral("100002"));
    EXPECT_EQ(GetLevelForPoints(QStringLiteral("2000000")), QStringLiteral("100001"));
    EXPECT_EQ(GetUpgradedLevel(M1, 10), QStringLiteral("100002"));
    // With hy_sj at 0 the same points no longer raise the member, and the present level 100001
    // comes back.
    exec("update jxc_hyxx set hy_sj=0 where hy_sn=?", {M1});
    EXPECT_EQ(GetUpgradedLevel(M1, 10), QStringLiteral("100001"));
}

TEST_F(MembersTest, CalendarInstalments) {
    // The modes differ in what happens to missed periods: 1 (monthly) and 3 (daily) pay them out
    // later, while 2 and 4 let them lapse, which lowers hs_zsje without a credit.
    scheme(M1, 1, 50, 100, QStringLiteral("2024-12-10"));  // three months behind, two instalments left
    scheme(M1, 3, 5, 100, QStringLiteral("2025-03-06"));
    scheme(M2, 4, 5, 50, QStringLiteral("2025-03-05"));
    scheme(M2, 2, 10, 50, QStringLiteral("2025-01-01"));
    os::Clock::setFixed(QDateTime(QDate(2025, 3, 9), QTime(8, 0)));
    ReleaseMemberGiftInstalments();
    EXPECT_EQ(count(QStringLiteral("jxc_hyxf"), QStringLiteral("hs_zsfs=-1")), 0);  // before the 10th
    EXPECT_NEAR(member(M1, "hy_zhje"), 115, 1e-9);                                 // 3 daily instalments
    // From 03-05 to 03-09 is four days, of which the three before today lapse: 50 - 3 x 5 = 35. In
    // the same way mode 2 is two months behind and loses one: 50 - 10 = 40.
    EXPECT_NEAR(num("select hs_zsje from jxc_hyxf where hs_zsfs=4"), 35, 1e-9);   // 3 missed days lapse
    EXPECT_NEAR(num("select hs_zsje from jxc_hyxf where hs_zsfs=2"), 40, 1e-9);   // one missed month lapses

    os::Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(8, 0)));
    ReleaseMemberGiftInstalments();
    EXPECT_EQ(text("select xf_note from jxc_hyxf where hs_zsfs=-1"), QStringLiteral("CZ1该单据充值按月赠送，本次赠送：2个月"));
    // 115 from the day before, 100 as the two monthly instalments left (three months are due, but
    // the gift holds only two) and 5 for one more day.
    EXPECT_NEAR(member(M1, "hy_zhje"), 115 + 100 + 5, 1e-9);
    ReleaseMemberGiftInstalments();  // a second run the same day finds nothing due
    EXPECT_NEAR(member(M1, "hy_zhje"), 220, 1e-9);
    // The payout rows must add up to the growth of the balance, 220 - 100 = 120.
    EXPECT_NEAR(num("select coalesce(sum(xf_je),0) from jxc_hyxf where hs_zsfs in (-1,-3) and hy_sn=?", {M1}), 120, 1e-9);
}

// A member whose credit fails gets neither release rows nor balance; the
// members before it keep theirs.
TEST_F(MembersTest, EachMembersReleaseLandsWhole) {
    scheme(M1, 3, 5, 100, QStringLiteral("2025-03-03"));
    scheme(M2, 3, 5, 100, QStringLiteral("2025-03-03"));
    // The trigger rejects any update of M2's row, so it has to come after the set-up of that row.
    // It makes the credit fail for M2 only.
    exec("create trigger fail_m2 before update on jxc_hyxx when new.hy_sn='200002' "
         "begin select raise(abort, 'disk full'); end");
    ReleaseMemberGiftInstalments();
    // Two daily instalments of 5 are due since 03-03.
    EXPECT_NEAR(member(M1, "hy_zhje"), 110, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_hyxf"), QStringLiteral("hy_sn=? and hs_zsfs=-3"), {M1}), 1);
    EXPECT_NEAR(member(M2, "hy_zhje"), 100, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_hyxf"), QStringLiteral("hy_sn=? and hs_zsfs=-3"), {M2}), 0);
    // The amount left is untouched too, so the gift is not used up by a release that never reached
    // the balance.
    EXPECT_NEAR(num("select hs_zsje from jxc_hyxf where hy_sn=? and hs_zsfs=3", {M2}), 100, 1e-9);
}

// Each release pays at most what is left of the gift, and the last one
// pays the rest: an instalment larger than the gift, or one that does not
// divide it, is still paid out.
TEST_F(MembersTest, InstalmentsNeverPayMoreThanIsLeftAndTheLastPaysTheRest) {
    // The last two numbers are the sum credited and what the scheme keeps. With 12 left, three
    // days would come to 15 and pay 12, while two days pay 10 and keep 2. The note still counts
    // the days due, even when the last one is paid in part.
    const struct {
        const char* what;
        int mode;
        double instalment, left;
        const char* last;
        double paid, after;
        const char* note;
    } cases[] = {
        {"daily, 4 days, 20 left", 3, 5, 20, "2025-03-06", 20, 0, "CZ1该单据充值按天赠送，本次赠送：4天"},
        {"daily, 3 days, 12 left", 3, 5, 12, "2025-03-07", 12, 0, "CZ1该单据充值按天赠送，本次赠送：3天"},
        {"daily, 2 days, 12 left", 3, 5, 12, "2025-03-08", 10, 2, "CZ1该单据充值按天赠送，本次赠送：2天"},
        {"daily, instalment above the gift", 3, 5, 3, "2025-03-09", 3, 0, "CZ1该单据充值按天赠送，本次赠送：1天"},
        {"monthly, 2 months, 70 left", 1, 50, 70, "2025-01-10", 70, 0, "CZ1该单据充值按月赠送，本次赠送：2个月"},
        {"nothing left", 3, 5, 0, "2025-03-01", 0, 0, ""},
    };
    os::Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(8, 0)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears schemes and payouts of the case before, since the sums and the note below are
        // selected by mode alone.
        exec("delete from jxc_hyxf");
        exec("update jxc_hyxx set hy_zhje=100");
        scheme(M1, c.mode, c.instalment, c.left, QString::fromLatin1(c.last));
        ReleaseMemberGiftInstalments();
        EXPECT_NEAR(member(M1, "hy_zhje"), 100 + c.paid, 1e-9);
        EXPECT_NEAR(num("select hs_zsje from jxc_hyxf where hs_zsfs=?", {c.mode}), c.after, 1e-9);
        EXPECT_NEAR(num("select coalesce(sum(xf_je),0) from jxc_hyxf where hs_zsfs=?", {-c.mode}), c.paid, 1e-9);
        // The notes hold Chinese text and need decoding as UTF-8. With nothing left no payout row
        // is written, and the empty string stands for its missing note.
        EXPECT_EQ(text("select coalesce(max(xf_note),'') from jxc_hyxf where hs_zsfs=?", {-c.mode}), QString::fromUtf8(c.note));
    }
}

// The child program of the next test: logs in (releasing the gift
// instalments as every login does) once the go file is there.
const testing_support::ChildRoutineRegistrar giftReleaseChild(
    QStringLiteral("gift-release-login"), [](const QStringList& args) {
        // The two arguments are the program directory and the go file; the exit code 2 would fail
        // the finish() checks of the parent.
        if (args.size() < 2) return 2;
        return runPostingChild(args[0], args[1], [] {
            ReleaseMemberGiftInstalments();
            std::printf("released\n");
            // Sends the line at once, as output to a pipe is otherwise held in a buffer.
            std::fflush(stdout);
            return 0;
        });
    });

// Two programs log in while a third holds the write lock: both have read
// the gift rows before the lock is free, yet one instalment of 5 is paid
// once (a gift of 20 keeps 15, the card grows by 5).
TEST_F(MembersTest, TwoProgramsLoggingInAtOnceReleaseOneInstalment) {
    scheme(M1, 3, 5, 20, QStringLiteral("2025-03-04"));
    const QString go = programDir() + QStringLiteral("/go-release");
    testing_support::ChildProcess one(QStringLiteral("gift-release-login"), {programDir(), go});
    testing_support::ChildProcess two(QStringLiteral("gift-release-login"), {programDir(), go});
    // Both children must be up before the go file appears, or one could finish its release before
    // the other has started.
    ASSERT_EQ(one.readLine(), QStringLiteral("ready"));
    ASSERT_EQ(two.readLine(), QStringLiteral("ready"));
    {
        db::Transaction hold(m_dm->ADOConn());
        // A write to M2, who has no gift here, makes sure the lock is really held without touching
        // the figures under test.
        exec("update jxc_hyxx set hy_note='held' where hy_sn=?", {M2});
        QFile f(go);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        // The overlap rests on this pause. If a child were slower, the releases would simply run
        // one after the other and the test would pass without trying the race.
        QThread::msleep(300);  // both have read the rows and wait for the lock
        hold.commit();
    }
    EXPECT_EQ(one.readLine(), QStringLiteral("released"));
    EXPECT_EQ(two.readLine(), QStringLiteral("released"));
    EXPECT_EQ(one.finish(), 0);
    EXPECT_EQ(two.finish(), 0);
    // Paying twice would give 110 on the card and leave 10 of the gift.
    EXPECT_NEAR(member(M1, "hy_zhje"), 105, 1e-9);
    EXPECT_NEAR(num("select hs_zsje from jxc_hyxf where hs_zsfs=3"), 15, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_hyxf"), QStringLiteral("hs_zsfs=-3")), 1);
}

}  // namespace
