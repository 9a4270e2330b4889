// Taking the money at the till: the due and the checks of the payment, the
// sale the checkout posts in one transaction (payment row, line copies,
// header, member posting, spreading, audit, terminal mark), a second press
// writing nothing, and a till failing or killed at every step leaving the
// ticket unpaid and open, never half paid.
#include "test_posting_fixture.h"
#include "test_till_ticket.h"

#include "services/core/entryowner.h"
#include "services/terminal/checkout.h"
#include "services/terminal/till.h"
#include "services/terminal/tillreturn.h"

#include <cmath>
#include <csignal>
#include <limits>
#include <vector>
#include <unistd.h>

using namespace posting_test;

namespace {

const QString kMemberCode = QStringLiteral("000001");
const QString kMemberCard = QStringLiteral("8001");

class CheckoutTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        useCheckoutSettings();
        exec("update jxc_goods set g_sj=10 where g_sn=?", {G1});
        exec("insert into jxc_hyfl (hl_sn, hl_name, hl_zk, hl_jfxx, hl_jfsx) values ('900001','金卡',0.95,0,99999999)");
        testing_support::exec(
            QStringLiteral("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_status, hy_zhje, hy_jf, hy_zjf, hy_zje, "
                           "hy_cs, hl_sn, hy_mobile, hy_mm, hy_sj) values (?,?,'张三',1,100,0,0,0,0,'900001','13800000000','',0)"),
            {kMemberCode, kMemberCard});
        ticket = till::NewTicketNumber();
    }
    void TearDown() override {
        till::SetCheckoutStepHook({});
        till::ConsumptionSmsHook() = {};
        PostingTest::TearDown();
    }

public:
    static void useCheckoutSettings() {
        cs_posfkws = QStringLiteral("2");
        cs_cs014 = QStringLiteral("True");
        cs_xsjgts = QStringLiteral("1");
        jf_mfje = QStringLiteral("10");
        jf_jfgz = QStringLiteral("1");
        cs_tjcyjf = QStringLiteral("True");
    }

protected:
    // A line of `qty` at `price` on the open ticket.
    void addLine(double qty, double price, const QString& goods = G1) {
        ASSERT_TRUE(ringUp(&ticket, qty, price, goods, QStringLiteral("2027-01")).ok());
    }
    till::Payment cash(double due, double handed) const {
        till::Payment p;
        p.ticket = ticket;
        p.warehouse = W1;
        p.guide = STAFF;
        p.due = due;
        p.maxRoundOff = 1;
        p.tenders.cash = handed;
        return p;
    }
    int paidRows() const { return count(QStringLiteral("jxc_posxsd"), QStringLiteral("gl_djh=?"), {ticket}); }
    QString ticket;
};

TEST(CheckoutDue, CutNeverRounded) {
    struct Case {
        const char* total;
        const char* decimals;
        const char* due;
    } cases[] = {{"12.345", "2", "12.34"}, {"12.99", "0", "12"}, {"12", "1", "12"},
                 {"12.999", "1", "12.9"},  {"0.5", "0", "0"},    {"88", "2", "88"}};
    for (const Case& c : cases)
        EXPECT_EQ(till::DueText(QString::fromLatin1(c.total), QString::fromLatin1(c.decimals)), QLatin1String(c.due))
            << c.total << " / " << c.decimals;
}

TEST(CheckoutChecks, RefusalsInOrderAndTheQuestion) {
    auto pay = [](double due, double cash) {
        till::Payment p;
        p.due = due;
        p.maxRoundOff = 0.5;
        p.tenders.cash = cash;
        return p;
    };
    struct Case {
        const char* what;
        till::Payment p;
        const char* refusal;  // "" passes
    };
    till::Payment negCard = pay(50, 60);
    negCard.tenders.card = -10;
    till::Payment round = pay(50, 49);
    round.roundOff = 1;
    till::Payment stored = pay(50, 0);
    stored.tenders.stored = 50;
    stored.balance = 20;
    const Case cases[] = {
        {"negative card", negCard, "付款金额不能为负数，不能保存！"},
        {"short", pay(50, 49.99), "付款金额不足，不能保存！"},
        {"rounding-off above the cap", round, "您的最大抹零金额为：0.5元，不能超过这一数值！"},
        {"100000 cash", pay(50, 100000), "付款金额太高，不能保存！"},
        {"99999 cash", pay(50, 99999), ""},
        {"stored value above the balance", stored, "储值卡付款金额不能超过账户余额：20元，不能保存！"},
        {"exact", pay(88, 88), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Checks k = till::CheckPayment(c.p);
        EXPECT_EQ(k.refusal.text(), QString::fromUtf8(c.refusal));
    }
    EXPECT_DOUBLE_EQ(pay(50, 99999).change(), 99949);
    // A member whose balance does not cover the due is asked about.
    till::Payment member = pay(120, 120);
    member.memberNumber = QStringLiteral("8001");
    member.storedEnabled = true;
    member.balance = 100;
    EXPECT_EQ(till::CheckPayment(member).questions.size(), 1);
    member.balance = 120;
    EXPECT_TRUE(till::CheckPayment(member).questions.isEmpty());
}

// Lines of 8.00 and 14.808 show 22.81 on the screen and the customer
// display; the checkout asks that shown total, cut by cs_posfkws (22.8 with
// one decimal), and takes it.
TEST_F(CheckoutTest, DueIsCutFromTheShownTotal) {
    addLine(1, 8);
    addLine(1, 14.808);
    EXPECT_EQ(till::ShownTotalText(till::TicketTotal(ticket)), QStringLiteral("22.81"));
    EXPECT_EQ(till::CheckoutDue(ticket), QStringLiteral("22.81"));
    cs_posfkws = QStringLiteral("1");
    EXPECT_EQ(till::CheckoutDue(ticket), QStringLiteral("22.8"));
    cs_posfkws = QStringLiteral("2");
    const Outcome o = till::Checkout(cash(22.81, 30));
    ASSERT_TRUE(o.ok()) << o.text().toStdString();
    EXPECT_DOUBLE_EQ(num("select pos_sfje from jxc_posxsd where gl_djh=?", {ticket}), 22.81);
    EXPECT_DOUBLE_EQ(num("select pos_zlje from jxc_posxsd where gl_djh=?", {ticket}), 7.19);
    EXPECT_NEAR(num("select sum(ls_zje) from jxc_lsxssp where gl_djh=?", {ticket}), 22.81, 1e-9);
}

// A sale of 10.508 (due 10.51) paid 10.00 with 0.51 rounded off keeps the
// difference on its "00000000" line (-0.508). Returning all of it copies
// that line too: the refund is the 10.00 taken, and sale and return sum to
// zero in the ledger, the till's payment rows and the cash journal.
TEST_F(CheckoutTest, FullReturnOfASaleWithRoundingOffNetsToZero) {
    addLine(1, 10.508);
    ASSERT_EQ(till::CheckoutDue(ticket), QStringLiteral("10.51"));
    till::Payment p = cash(10.51, 10);
    p.roundOff = 0.51;
    ASSERT_TRUE(till::Checkout(p).ok());
    ASSERT_NEAR(num("select ls_zje from jxc_lsxssp where gl_djh=? and g_sn='00000000'", {ticket}), -0.508, 1e-9);

    const till::StagedReturn staged = till::StageSaleReturn(ticket, till::NewReturnNumber());
    ASSERT_TRUE(staged.outcome.ok()) << staged.outcome.text().toStdString();
    EXPECT_EQ(count(QStringLiteral("jxc_xsthsp"), QStringLiteral("gl_djh=?"), {staged.returnNo}), 2);
    const double refund = till::ReturnRefund(staged.returnNo, staged.source);
    EXPECT_DOUBLE_EQ(refund, 10);
    till::RefundTenders t;
    t.cash = refund;
    const till::SavedReturn saved = till::SaveReturn(staged.returnNo, staged.source, t);
    ASSERT_TRUE(saved.outcome.ok()) << saved.outcome.text().toStdString();
    const QVariantList both{ticket, saved.returnNo};
    EXPECT_NEAR(num("select sum(gl_je) from jxc_goodslist "
                    "where gl_djh in (?,?)", both), 0, 1e-9);
    EXPECT_NEAR(num("select sum(pos_sfje) from jxc_posxsd where gl_djh in (?,?)", both), 0, 1e-9);
    EXPECT_NEAR(num("select sum(xj_je) from jxc_xjyh where gl_djh in (?,?)", both), 0,
                1e-9);
    // Nothing is left to return, the rounding-off line included.
    EXPECT_FALSE(till::StageSaleReturn(ticket, till::NewReturnNumber()).outcome.ok());
}

// The salesperson's count of sales rises by one for a till sale (the audit
// counts it; the checkout does not count it again).
TEST_F(CheckoutTest, SalespersonCountedOnce) {
    const double before = num("select coalesce(u_xspl,0) from jxc_user where u_sn=?", {STAFF});
    addLine(1, 10);
    ASSERT_TRUE(till::Checkout(cash(10, 10)).ok());
    EXPECT_DOUBLE_EQ(num("select coalesce(u_xspl,0) from jxc_user where u_sn=?", {STAFF}), before + 1);
}

// Bad amounts reaching the checkout whatever typed them: no number, no
// infinity, nothing beyond the range, no more decimals than the payment
// decimals, and no card or medical card (nor all but cash together) above
// the due: change is given in cash only.
TEST(CheckoutChecks, BadAmountsAndNonCashAboveTheDue) {
    cs_posfkws = QStringLiteral("2");
    auto pay = [](double due) {
        till::Payment p;
        p.due = due;
        p.maxRoundOff = 1;
        return p;
    };
    std::vector<std::pair<const char*, till::Payment>> cases;
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    till::Payment p = pay(22);
    p.tenders.cash = nan;
    cases.push_back({"NaN cash", p});
    p = pay(22);
    p.tenders.card = inf;
    cases.push_back({"infinite card", p});
    p = pay(22);
    p.tenders.card = 9999999999999;
    cases.push_back({"card of 9,999,999,999,999", p});
    p = pay(22);
    p.tenders.cash = 22.001;
    cases.push_back({"three decimals", p});
    p = pay(22);
    p.tenders.card = 30;
    cases.push_back({"card above the due", p});
    p = pay(22);
    p.tenders.medical = 22.01;
    cases.push_back({"medical card above the due", p});
    p = pay(22);
    p.tenders.card = 12;
    p.tenders.wechat = 12;
    cases.push_back({"card and wallet above the due together", p});
    const char* refusals[] = {"金额不是有效的数字，不能保存！",       "金额不是有效的数字，不能保存！",
                              "金额超出允许的范围，不能保存！",       "付款金额最多只能有2位小数，不能保存！",
                              "银行卡付款金额不能超过应付金额，不能保存！", "医保卡付款金额不能超过应付金额，不能保存！",
                              "非现金付款合计不能超过应付金额，不能保存！"};
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        EXPECT_EQ(till::CheckPayment(cases[i].second).refusal.text(), QString::fromUtf8(refusals[i]));
    }
    // The card paying the due exactly, with cash on top giving the change.
    p = pay(22);
    p.tenders.card = 12;
    p.tenders.cash = 20;
    EXPECT_FALSE(till::CheckPayment(p).refused());
    EXPECT_DOUBLE_EQ(p.change(), 10);
}

// The sale's log line is written with the sale: when it cannot be written
// the sale is not paid and the cashier reads plain words, never the
// engine's text or the statement; with the log writable the sale is paid
// and nothing after the commit can report it failed.
TEST_F(CheckoutTest, LogLineFailureNeverShowsEngineText) {
    addLine(1, 10);
    exec("create trigger fail_log before insert on jxc_log begin select raise(abort, 'database is locked'); end");
    const Outcome o = till::Checkout(cash(10, 10));
    EXPECT_EQ(o.kind(), Outcome::Kind::Failed);
    EXPECT_EQ(o.text(), QStringLiteral("数据库操作出错，数据没有保存。"));
    EXPECT_EQ(paidRows(), 0);
    EXPECT_EQ(till::TicketLineCount(ticket), 1);
    exec("drop trigger fail_log");
    const Outcome paid = till::Checkout(cash(10, 10));
    ASSERT_TRUE(paid.ok()) << paid.text().toStdString();
    EXPECT_EQ(paidRows(), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note like ?"), {QStringLiteral("POS结账：") + ticket + "%"}), 1);
}

// Cash 100 for 88: the payment row, the copies, the audited header, the
// ledger rows marked "99", the cash journal, stock and the line figures.
TEST_F(CheckoutTest, CashSalePostsEverythingOnce) {
    addLine(4, 22);
    const double stock = kcSl(G1, W1);
    ASSERT_EQ(till::CheckoutDue(ticket), QStringLiteral("88"));
    QString paid;
    const Outcome o = till::Checkout(cash(88, 100), &paid);
    ASSERT_TRUE(o.ok()) << o.text().toStdString();
    EXPECT_EQ(paid, ticket);
    EXPECT_EQ(paidRows(), 1);
    EXPECT_DOUBLE_EQ(num("select pos_zlje from jxc_posxsd where gl_djh=?", {ticket}), 12);
    EXPECT_DOUBLE_EQ(num("select pos_sfje from jxc_posxsd where gl_djh=?", {ticket}), 88);
    EXPECT_DOUBLE_EQ(num("select pos_xj from jxc_posxsd where gl_djh=?", {ticket}), 100);
    EXPECT_EQ(count(QStringLiteral("jxc_posxssp"), QStringLiteral("gl_djh=?"), {ticket}), 1);
    EXPECT_EQ(text("select ls_status||'/'||ls_dhbz||'/'||ls_checker from jxc_lsxsd where gl_djh=?", {ticket}),
              QStringLiteral("1/1/admin"));
    EXPECT_DOUBLE_EQ(num("select ls_sfje from jxc_lsxsd where gl_djh=?", {ticket}), 88);
    EXPECT_DOUBLE_EQ(num("select ls_lr from jxc_lsxsd where gl_djh=?", {ticket}), 88 - 4 * 5);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=? and gl_fdmc='99'"), {ticket}), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=? and coalesce(gl_fdmc,'')<>'99'"), {ticket}), 0);
    EXPECT_DOUBLE_EQ(num("select sum(xj_je) from jxc_xjyh where gl_djh=?", {ticket}), 88);
    EXPECT_NEAR(kcSl(G1, W1), stock - 4, 1e-9);
    EXPECT_DOUBLE_EQ(num("select ls_cksl*1000+ls_zsl from jxc_lsxssp where gl_djh=?", {ticket}), 4004);
    // The sale's ticket no longer comes back at the next start.
    EXPECT_EQ(till::TicketToReopen(CurrentOperatorName), QString());
    expectInvariants();
}

// The till sells goods counted this very day: a count of G1 in W1 dated
// today and audited in the morning (100 of batch B1 booked, 98 found), then
// a ticket of 4. The ticket is never turned away: it posts after the count
// in the ledger, which keeps what was counted at its place. A ticket of
// today taken back in the back office before the count is a back-office
// document again: audited there after the count, it is refused, as is
// taking back the ticket sold after it while the count stands.
TEST_F(CheckoutTest, TheTillSellsWhatWasCountedToday) {
    openStock();
    addLine(4, 22);
    ASSERT_TRUE(till::Checkout(cash(88, 100)).ok());
    const QString earlier = ticket;
    ASSERT_TRUE(UnauditSale(earlier).ok());
    saveStocktake(QStringLiteral("PD25030510001"), QStringLiteral("2025-03-05"), W1, G1, 98, 100);
    ASSERT_TRUE(AuditStocktake(QStringLiteral("PD25030510001")));
    expectInvariants();
    EXPECT_TRUE(AuditSale(earlier).text().contains(QStringLiteral("PD25030510001")));

    ticket = till::NewTicketNumber();
    addLine(4, 22);
    const Outcome o = till::Checkout(cash(88, 100));
    ASSERT_TRUE(o.ok()) << o.text().toStdString();
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 148 - 4);
    expectInvariants();
    EXPECT_TRUE(CheckUnaudit(ticket).refusal.text().contains(QStringLiteral("PD25030510001")));
    EXPECT_EQ(UnauditSale(ticket).kind(), Outcome::Kind::Refused);
}

// A member pays 120 with stored value: balance 100 plus a monthly
// consumption gift of 20 due this month; points and balance move once.
TEST_F(CheckoutTest, MemberPaysWithBalanceAndDueInstalment) {
    exec("insert into jxc_hyxf (gl_djh, hy_sn, hs_zsfs, hs_myje, hs_zsje, xf_zsrq) values ('XF1',?,2,20,100,'2025-02-01')",
         {kMemberCode});
    double instalment = 0;
    EXPECT_DOUBLE_EQ(till::MemberSpendable(kMemberCode, &instalment), 120);
    EXPECT_DOUBLE_EQ(instalment, 20);
    addLine(6, 20);
    till::Payment p = cash(120, 0);
    p.memberNumber = kMemberCard;
    p.tenders.stored = 120;
    p.balance = 120;
    p.storedEnabled = true;
    std::vector<QString> texted;
    till::ConsumptionSmsHook() = [&](const QString& no, const QString& member, double taken) {
        texted.push_back(no + QLatin1Char('/') + member + QLatin1Char('/') + QString::number(taken));
    };
    const Outcome o = till::Checkout(p);
    ASSERT_TRUE(o.ok()) << o.text().toStdString();
    EXPECT_NEAR(num("select hy_zhje from jxc_hyxx where hy_sn=?", {kMemberCode}), 0, 1e-9);
    EXPECT_DOUBLE_EQ(num("select hy_jf from jxc_hyxx where hy_sn=?", {kMemberCode}), 12);
    EXPECT_DOUBLE_EQ(num("select pos_bcjf from jxc_posxsd where gl_djh=?", {ticket}), 12);
    EXPECT_EQ(text("select pos_zftype from jxc_posxsd where gl_djh=?", {ticket}), QStringLiteral("1"));
    EXPECT_EQ(text("select hy_sn from jxc_lsxsd where gl_djh=?", {ticket}), kMemberCode);
    ASSERT_EQ(texted.size(), 1u);
    EXPECT_EQ(texted[0], ticket + QStringLiteral("/") + kMemberCode + QStringLiteral("/120"));

    // The same member cannot spend the balance twice: another ticket paying
    // 10 by stored value is refused at save, nothing written.
    ticket = till::NewTicketNumber();
    addLine(1, 10);
    till::Payment again = cash(10, 0);
    again.memberNumber = kMemberCard;
    again.tenders.stored = 10;
    again.balance = 10;  // what an out-of-date screen showed
    const auto before = snapshot();
    const Outcome refused = till::Checkout(again);
    EXPECT_EQ(refused.text(), QStringLiteral("储值卡付款金额不能超过账户余额：0元，不能保存！"));
    expectSame(before, snapshot());
}

// F5 pressed twice (or the same ticket paid from a second window): the
// second checkout changes nothing.
TEST_F(CheckoutTest, SecondCheckoutWritesNothing) {
    addLine(1, 10);
    ASSERT_TRUE(till::Checkout(cash(10, 10)).ok());
    const auto after = snapshot();
    const Outcome second = till::Checkout(cash(10, 10));
    EXPECT_EQ(second.kind(), Outcome::Kind::Changed);
    expectSame(after, snapshot());
}

// Rounding-off and the cut due: the amount taken is what the lines become
// (a "00000000" line carries the difference with cs_xsjgts 1); the lines'
// figures are never left above what was taken.
TEST_F(CheckoutTest, AmountTakenIsSpreadOverTheLines) {
    addLine(1, 12.345);  // shown as 12.35, the due
    ASSERT_EQ(till::CheckoutDue(ticket), QStringLiteral("12.35"));
    till::Payment p = cash(12.35, 12);
    p.roundOff = 0.35;
    ASSERT_TRUE(till::Checkout(p).ok());
    EXPECT_NEAR(num("select sum(ls_zje) from jxc_lsxssp where gl_djh=?", {ticket}), 12, 1e-9);
    EXPECT_NEAR(num("select ls_zje from jxc_lsxssp where gl_djh=? and g_sn='00000000'", {ticket}), -0.345, 1e-9);
    EXPECT_DOUBLE_EQ(num("select pos_sfje from jxc_posxsd where gl_djh=?", {ticket}), 12);
    EXPECT_DOUBLE_EQ(num("select pos_mlje from jxc_posxsd where gl_djh=?", {ticket}), 0.35);
    EXPECT_DOUBLE_EQ(num("select ls_yfje from jxc_lsxsd where gl_djh=?", {ticket}), 12.35);

    // With cs_posfkws 0 a total of 12.99 is due as 12.
    cs_posfkws = QStringLiteral("0");
    ticket = till::NewTicketNumber();
    addLine(1, 12.99);
    EXPECT_EQ(till::CheckoutDue(ticket), QStringLiteral("12"));
    ASSERT_TRUE(till::Checkout(cash(12, 12)).ok());
    EXPECT_NEAR(num("select sum(ls_zje) from jxc_lsxssp where gl_djh=?", {ticket}), 12, 1e-9);
}

// Spreading over the lines (cs_xsjgts 0): a rounding-off too small to
// spread leaves the lines, and the cash journal still holds what was taken.
TEST_F(CheckoutTest, CashJournalHoldsWhatWasTaken) {
    cs_xsjgts = QStringLiteral("0");
    addLine(1, 12.3);
    till::Payment p = cash(12.3, 12);
    p.roundOff = 0.3;
    ASSERT_TRUE(till::Checkout(p).ok());
    EXPECT_DOUBLE_EQ(num("select sum(xj_je) from jxc_xjyh where gl_djh=?", {ticket}), 12);
    EXPECT_DOUBLE_EQ(num("select ls_sfje from jxc_lsxsd where gl_djh=?", {ticket}), 12);
    EXPECT_DOUBLE_EQ(num("select ls_yfje from jxc_lsxsd where gl_djh=?", {ticket}), 12.3);
    // A larger difference is spread over the lines.
    ticket = till::NewTicketNumber();
    addLine(2, 10);
    p = cash(20, 19.5);
    p.ticket = ticket;
    p.roundOff = 0.5;
    ASSERT_TRUE(till::Checkout(p).ok());
    EXPECT_NEAR(num("select sum(ls_zje) from jxc_lsxssp where gl_djh=?", {ticket}), 19.5, 1e-9);
    EXPECT_DOUBLE_EQ(num("select sum(xj_je) from jxc_xjyh where gl_djh=?", {ticket}), 19.5);
    expectInvariants();
}

// A weighed line of no weight keeps its amount out of the due and out of
// the sale; a due that no longer matches the lines is refused.
TEST_F(CheckoutTest, ZeroQuantityLinesLeftOutAndDueChecked) {
    addLine(2, 10);
    till::TicketLine weighed;
    weighed.goods = G2;
    weighed.price = 15;
    weighed.quantity = 0;
    weighed.amount = 15;
    ASSERT_TRUE(till::AddTicketLine(weighed, &ticket).ok());
    EXPECT_EQ(till::CheckoutDue(ticket), QStringLiteral("20"));
    const auto before = snapshot();
    EXPECT_EQ(till::Checkout(cash(35, 35)).kind(), Outcome::Kind::Changed);
    expectSame(before, snapshot());
    ASSERT_TRUE(till::Checkout(cash(20, 20)).ok());
    EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh=?"), {ticket}), 1);
    EXPECT_DOUBLE_EQ(num("select ls_sfje from jxc_lsxsd where gl_djh=?", {ticket}), 20);
}

// A saved document of another kind under the ticket's number keeps its
// header; the ticket is paid under a fresh number.
TEST_F(CheckoutTest, AnotherDocumentsHeaderIsNeverTouched) {
    addLine(1, 10);
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_status, a_name, ls_yfje) values (?,?,?,0,'other',77)",
         {ticket, KH, W1});
    QString paid;
    ASSERT_TRUE(till::Checkout(cash(10, 10), &paid).ok());
    EXPECT_NE(paid, ticket);
    EXPECT_DOUBLE_EQ(num("select ls_yfje from jxc_lsxsd where gl_djh=? and a_name='other'", {ticket}), 77);
    EXPECT_EQ(count(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh=?"), {paid}), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh=?"), {paid}), 1);
}

// A failure at any step of the write rolls everything back; paying again
// afterwards posts the sale once.
TEST_F(CheckoutTest, FailureAtEveryStepLeavesTheTicketUnpaid) {
    addLine(2, 30);
    int n = 0;
    const char* const* steps = till::CheckoutSteps(&n);
    ASSERT_EQ(n, 10);
    till::Payment p = cash(60, 50);
    p.memberNumber = kMemberCard;
    p.tenders.stored = 10;
    p.balance = 100;
    p.storedEnabled = true;
    const auto before = snapshot();
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(steps[i]);
        const QString failAt = QString::fromLatin1(steps[i]);
        till::SetCheckoutStepHook([&](const char* step) {
            if (failAt == QLatin1String(step)) throw db::Error(QStringLiteral("disk I/O error"));
        });
        const Outcome o = till::Checkout(p);
        EXPECT_EQ(o.kind(), Outcome::Kind::Failed);
        EXPECT_EQ(MainDb()->depth(), 0);
        expectSame(before, snapshot());
        EXPECT_EQ(till::TicketToReopen(CurrentOperatorName), ticket);
    }
    till::SetCheckoutStepHook({});
    ASSERT_TRUE(till::Checkout(p).ok());
    EXPECT_EQ(paidRows(), 1);
    EXPECT_DOUBLE_EQ(num("select hy_zhje from jxc_hyxx where hy_sn=?", {kMemberCode}), 90);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {ticket}), 1);
    expectInvariants();
}

// The child till: pays the ticket and is killed at the named step (or, for
// "after", once the sale was committed).
const testing_support::ChildRoutineRegistrar killedTillChild(
    QStringLiteral("checkout-killed"), [](const QStringList& args) {
        if (args.size() < 4) return 2;
        return runPostingChild(args[0], args[0] + QStringLiteral("/go"), [&] {
            SetProgramKeyFrom(QStringLiteral("checkout-killed"));  // the same till as the test's
            CheckoutTest::useCheckoutSettings();
            const QString killAt = args[2];
            till::SetCheckoutStepHook([&](const char* step) {
                if (killAt == QLatin1String(step)) ::kill(::getpid(), SIGKILL);
            });
            till::ConsumptionSmsHook() = [&](const QString&, const QString&, double) {
                if (killAt == QLatin1String("after")) ::kill(::getpid(), SIGKILL);
            };
            till::Payment p;
            p.ticket = args[1];
            p.warehouse = W1;
            p.guide = STAFF;
            p.due = args[3].toDouble();
            p.tenders.cash = p.due;
            p.memberNumber = kMemberCard;
            const Outcome o = till::Checkout(p);
            std::printf("%s\n", o.ok() ? "paid" : o.text().toUtf8().constData());
            std::fflush(stdout);
            return 0;
        });
    });

// A till killed at each step of the checkout: the database holds the
// ticket unpaid (its lines open, brought back at the cashier's next start)
// or, killed after the commit, paid in full.
TEST_F(CheckoutTest, TillKilledAtEveryStep) {
    SetProgramKeyFrom(QStringLiteral("checkout-killed"));  // the till the child is, started again
    addLine(3, 10);
    {
        QFile go(programDir() + QStringLiteral("/go"));
        ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    }
    const auto before = snapshot();
    int n = 0;
    const char* const* steps = till::CheckoutSteps(&n);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(steps[i]);
        testing_support::ChildProcess child(QStringLiteral("checkout-killed"),
                                            {programDir(), ticket, QString::fromLatin1(steps[i]), QStringLiteral("30")});
        EXPECT_EQ(child.readLine(), QStringLiteral("ready"));
        EXPECT_NE(child.finish(), 0);
        expectSame(before, snapshot());
        EXPECT_EQ(till::TicketToReopen(CurrentOperatorName), ticket);
    }
    testing_support::ChildProcess child(QStringLiteral("checkout-killed"),
                                        {programDir(), ticket, QStringLiteral("after"), QStringLiteral("30")});
    EXPECT_EQ(child.readLine(), QStringLiteral("ready"));
    EXPECT_NE(child.finish(), 0);
    EXPECT_EQ(paidRows(), 1);
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {ticket}), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=? and gl_fdmc='99'"), {ticket}), 1);
    EXPECT_EQ(num("select hy_jf from jxc_hyxx where hy_sn=?", {kMemberCode}), 3);
    EXPECT_EQ(till::TicketToReopen(CurrentOperatorName), QString());
    expectInvariants();
}

}  // namespace
