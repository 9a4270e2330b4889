// A day at the till against the cash book: every account holds the money
// that moved through it. Worked by hand for one cashier on 2025-03-05:
//   top-up of 100 in cash (120 handed, 20 change)      现金 +100
//   top-up of 50 by bank card                          POS刷银行卡 +50
//   ticket A 36.50: 16.50 stored value, 20 cash        现金 +20 (the stored value was booked at its top-up)
//   ticket B 25.00 by bank card                        POS刷银行卡 +25
//   ticket C 12.00: 50 cash handed, 38 change          现金 +12
//   ticket D 30.00: 10 medical card, 5 WeChat, 15 cash 微信支付 +5, 现金 +15 (the insurance fund owes the 10)
//   ticket C returned, 12 refunded in cash             现金 -12
// The drawer's cash from the handover: cash 85 - change 38 - refund 12 +
// top-up cash 120 - its change 20 = 135, and so the cash account moved; the
// card account 75 (tickets 25 + top-up 50); WeChat 5. The member's stored
// value is 150 - 16.50 = 133.50.
#include "test_posting_fixture.h"

#include "services/members/cards.h"
#include "services/members/topup.h"
#include "services/terminal/checkout.h"
#include "services/terminal/handover.h"
#include "services/terminal/till.h"
#include "services/terminal/tillreturn.h"

using namespace posting_test;

namespace {

const QString kDayMember = QStringLiteral("000001");
const QString kDayCard = QStringLiteral("8001");

class TillCashBookTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        openStock();
        cs_posfkws = QStringLiteral("2");
        exec("insert into jxc_hyfl (hl_sn, hl_name, hl_zk, hl_jfxx, hl_jfsx) values ('900001','金卡',1,0,99999999)");
        exec("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_status, hy_zhje, hy_jf, hy_zjf, hy_zje, hy_cs, hl_sn, hy_mm, "
             "hy_sj) values (?,?,'张三',1,0,0,0,0,0,'900001','',0)",
             {kDayMember, kDayCard});
    }
    static double account(const QString& name) { return posting::Num(GetAccountBalance(name)); }
    static double day(const QString& name) {
        return num("select coalesce(sum(xj_je),0) from jxc_xjyh where xj_kmmc=? and xj_chk='1' and xj_rq>='2025-03-05'",
                   {name});
    }
    static void topUp(double amount, double cash, double card) {
        members::Tenders pay;
        pay.due = amount;
        pay.cash = cash;
        pay.card = card;
        const Outcome o = members::TopUpMember(kDayMember, amount, nullptr, pay, QString());
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
    }
    // A ticket of one line at `amount`, paid by the tenders given.
    static QString sell(double amount, const till::Tenders& tenders, bool member = false) {
        QString ticket = till::NewTicketNumber();
        till::TicketLine l;
        l.goods = G1;
        l.unit = QStringLiteral("盒");
        l.price = amount;
        l.quantity = 1;
        l.amount = amount;
        l.listPrice = amount;
        l.cost = 5;
        l.batch = QStringLiteral("B1");
        l.expiry = QStringLiteral("2026-01-01");
        EXPECT_TRUE(till::AddTicketLine(l, &ticket).ok());
        till::Payment p;
        p.ticket = ticket;
        p.warehouse = W1;
        p.guide = STAFF;
        p.due = amount;
        p.tenders = tenders;
        if (member) {
            p.memberNumber = kDayCard;
            p.storedEnabled = true;
            p.balance = till::MemberSpendable(kDayMember);
        }
        QString paid;
        const Outcome o = till::Checkout(p, &paid);
        EXPECT_TRUE(o.ok()) << o.text().toStdString();
        return paid;
    }
};

}  // namespace

TEST_F(TillCashBookTest, TheCashBookHoldsWhatTheDrawerHolds) {
    const double cashBefore = account(QStringLiteral("现金"));
    topUp(100, 120, 0);
    topUp(50, 0, 50);
    till::Tenders a;
    a.stored = 16.5;
    a.cash = 20;
    const QString ticketA = sell(36.5, a, true);
    till::Tenders b;
    b.card = 25;
    sell(25, b);
    till::Tenders c;
    c.cash = 50;
    const QString ticketC = sell(12, c);
    till::Tenders d;
    d.medical = 10;
    d.wechat = 5;
    d.cash = 15;
    const QString ticketD = sell(30, d);
    const till::StagedReturn staged = till::StageSaleReturn(ticketC, till::NewReturnNumber());
    ASSERT_TRUE(staged.outcome.ok()) << staged.outcome.text().toStdString();
    till::RefundTenders refund;
    refund.cash = 12;
    const till::SavedReturn back = till::SaveReturn(staged.returnNo, staged.source, refund);
    ASSERT_TRUE(back.outcome.ok()) << back.outcome.text().toStdString();

    const till::HandoverTotals t = till::ComputeHandoverTotals(QStringLiteral("admin"), QStringLiteral("2025-03-05 00:00:00"),
                                                               QStringLiteral("2025-03-05 23:59:59"));
    // The handover's figures, worked above.
    EXPECT_DOUBLE_EQ(t.cash, 85);
    EXPECT_DOUBLE_EQ(t.change, 38);
    EXPECT_DOUBLE_EQ(t.returns, -12);
    EXPECT_DOUBLE_EQ(t.topUpCash, 120);
    EXPECT_DOUBLE_EQ(t.topUpChange, 20);
    const double drawer = t.cash - t.change + t.returns + t.topUpCash - t.topUpChange;
    EXPECT_DOUBLE_EQ(drawer, 135);
    EXPECT_NEAR(day(QStringLiteral("现金")), drawer, 1e-9);
    EXPECT_NEAR(account(QStringLiteral("现金")) - cashBefore, drawer, 1e-9);
    EXPECT_NEAR(day(QStringLiteral("POS刷银行卡")), t.bank + t.topUpBank, 1e-9);
    EXPECT_NEAR(day(QStringLiteral("POS刷银行卡")), 75, 1e-9);
    EXPECT_NEAR(day(QStringLiteral("微信支付")), t.wechat + t.topUpWechat, 1e-9);
    EXPECT_NEAR(day(QStringLiteral("微信支付")), 5, 1e-9);
    // Every account together: what was taken less the stored value and the
    // medical card, which moved no account.
    EXPECT_NEAR(num("select sum(xj_je) from jxc_xjyh where xj_chk='1' and xj_rq>='2025-03-05'"),
                t.sales - t.stored - t.medical + t.returns + t.topUp, 1e-9);
    // The member's stored value keeps its own ledger; the sales keep what
    // each took in full.
    EXPECT_NEAR(num("select hy_zhje from jxc_hyxx where hy_sn=?", {kDayMember}), 133.5, 1e-9);
    EXPECT_NEAR(num("select ls_sfje from jxc_lsxsd where gl_djh=?", {ticketA}), 36.5, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh=?"), {ticketA}), 1);
    expectInvariants();

    // The back office takes ticket D back: each account it went to, and
    // only those, gives its money back.
    const double cash = account(QStringLiteral("现金")), card = account(QStringLiteral("POS刷银行卡"));
    ASSERT_TRUE(UnauditSale(ticketD));
    EXPECT_NEAR(account(QStringLiteral("现金")), cash - 15, 1e-9);
    EXPECT_NEAR(day(QStringLiteral("微信支付")), 0, 1e-9);
    EXPECT_NEAR(account(QStringLiteral("POS刷银行卡")), card, 1e-9);
    expectInvariants();
}
