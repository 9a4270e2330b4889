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
#include "services/reports/posstats.h"
#include "services/sales/saleaudit.h"
#include "services/sales/salereturn.h"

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
    // Tenders of cash handed, bank card and stored value.
    static till::Tenders paidBy(double cash, double card = 0, double stored = 0) {
        till::Tenders t;
        t.cash = cash;
        t.card = card;
        t.stored = stored;
        return t;
    }
    // A ticket of one line of `qty` coming to `amount`, paid by the tenders
    // given with `roundOff` of the amount rounded off.
    static QString sell(double amount, const till::Tenders& tenders, bool member = false, double qty = 1,
                        double roundOff = 0) {
        QString ticket = till::NewTicketNumber();
        till::TicketLine l;
        l.goods = G1;
        l.unit = QStringLiteral("盒");
        l.price = amount / qty;
        l.quantity = qty;
        l.amount = amount;
        l.listPrice = amount / qty;
        l.cost = 5;
        l.batch = QStringLiteral("B1");
        l.expiry = QStringLiteral("2026-01-01");
        EXPECT_TRUE(till::AddTicketLine(l, &ticket).ok());
        till::Payment p;
        p.ticket = ticket;
        p.warehouse = W1;
        p.guide = STAFF;
        p.due = amount;
        p.roundOff = roundOff;
        p.maxRoundOff = till::MaxRoundOff(CurrentOperatorName);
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

namespace {

// What the handover of the day counts for the fixture's cashier.
till::HandoverTotals handoverOfTheDay() {
    return till::ComputeHandoverTotals(QStringLiteral("admin"), QStringLiteral("2025-03-05 00:00:00"),
                                       QStringLiteral("2025-03-05 23:59:59"));
}

}  // namespace

// The handover's due is the money of the real tenders. Worked by hand:
//   top-up of 50 in cash                                 drawer cash +50
//   ticket A: 6 x 10 = 60 in cash (100 handed, 40 change) drawer cash +60
//   ticket B: 12.50 by bank card                         card slips 12.50
//   ticket C: 48.50 for the member: 20 stored value, 28.50 cash   drawer cash +28.50
//   one box of A returned, 10 refunded in cash           drawer cash -10
//   cash in 30, cash out 10                              drawer cash +20
// The drawer holds 148.50 in cash and 12.50 in card slips: due 161. Counting
// the sales as taken (121) and the return (-10) with the top-up and the cash
// moves made it 181: the 20 of stored value came in as money at its top-up.
TEST_F(TillCashBookTest, TheHandoverDueCountsTheMoneyOfRealTendersOnly) {
    topUp(50, 50, 0);
    const QString ticketA = sell(60, paidBy(100), false, 6);
    sell(12.5, paidBy(0, 12.5));
    sell(48.5, paidBy(28.5, 0, 20), true);
    const till::StagedReturn staged = till::StageSaleReturn(ticketA, till::NewReturnNumber());
    ASSERT_TRUE(staged.outcome.ok()) << staged.outcome.text().toStdString();
    const qint64 line = qint64(num("select id from jxc_xsthsp where gl_djh=? order by id limit 1", {staged.returnNo}));
    ASSERT_TRUE(till::SetReturnQuantity(staged.returnNo, line, 1));
    till::RefundTenders refund;
    refund.cash = 10;
    ASSERT_TRUE(till::SaveReturn(staged.returnNo, staged.source, refund).outcome);
    ASSERT_TRUE(till::SaveCashMove(till::CashMove::In, 30).outcome);
    ASSERT_TRUE(till::SaveCashMove(till::CashMove::Out, 10).outcome);

    const till::HandoverTotals t = handoverOfTheDay();
    EXPECT_DOUBLE_EQ(t.sales, 121);
    EXPECT_DOUBLE_EQ(t.stored, 20);
    EXPECT_DOUBLE_EQ(t.returns, -10);
    EXPECT_DOUBLE_EQ(t.returnCash, -10);
    EXPECT_DOUBLE_EQ(t.expectedCash(), 148.5);
    EXPECT_DOUBLE_EQ(t.due(), 161);
    // The cash book took what the drawer holds (the cash moves of the till
    // are the drawer's own, outside the books).
    EXPECT_NEAR(day(QStringLiteral("现金")), t.expectedCash() - t.cashIn + t.cashOut, 1e-9);
    EXPECT_NEAR(day(QStringLiteral("POS刷银行卡")), 12.5, 1e-9);
    // The record keeps the due shown.
    const till::SavedHandover saved = till::SaveHandover(
        {QStringLiteral("2025-03-05 00:00:00"), QStringLiteral("2025-03-05 23:59:59"), QStringLiteral("admin"), t, 161, {}});
    ASSERT_TRUE(saved.outcome);
    EXPECT_NEAR(num("select jb_yjje from jxc_poshb where id=?", {saved.id}), 161, 1e-9);
    expectInvariants();
}

// A till ticket taken back in the back office and audited again. Worked by
// hand: the member holds 100; ticket A 30 in cash (50 handed, 20 change),
// ticket B 28 by bank card, ticket C 43 for the member: 20 stored value and
// 23 cash. The day: 现金 +53, POS刷银行卡 +28, the member 80, the drawer 53
// in cash and a 28 card slip. B and C taken back: the books lose them (现金
// +30, the card 0) while the drawer, the handover and the member's card keep
// them; audited again: 现金 +53, POS刷银行卡 +28 (not 28 and 43 in cash),
// the member still 80. C deleted once taken back again: its money goes back,
// the member 100, the handover 58.
TEST_F(TillCashBookTest, ATicketTakenBackAndAuditedAgainBooksItsOwnTenders) {
    exec("update jxc_hyxx set hy_zhje=100 where hy_sn=?", {kDayMember});
    sell(30, paidBy(50));
    const QString ticketB = sell(28, paidBy(0, 28));
    const QString ticketC = sell(43, paidBy(23, 0, 20), true);
    const auto member = [] { return num("select hy_zhje from jxc_hyxx where hy_sn=?", {kDayMember}); };
    // The member's balance is her movements: 100 less what her kept tickets spent.
    const auto memberMoved = [] {
        return 100 - num("select coalesce(sum(pos_czk),0) from jxc_posxsd where hy_sn=? and coalesce(pos_note,'')<>'gd'",
                         {kDayMember});
    };
    const struct Step {
        const char* what;
        std::function<Outcome()> act;
        double cash, card, member, sales, drawerCash, due;
    } steps[] = {
        {"rung up", [] { return Outcome::done(); }, 53, 28, 80, 101, 53, 81},
        {"B taken back", [&] { return UnauditSale(ticketB); }, 53, 0, 80, 101, 53, 81},
        {"C taken back", [&] { return UnauditSale(ticketC); }, 30, 0, 80, 101, 53, 81},
        {"B audited again", [&] { return AuditSale(ticketB); }, 30, 28, 80, 101, 53, 81},
        {"C audited again", [&] { return AuditSale(ticketC); }, 53, 28, 80, 101, 53, 81},
        {"C taken back again", [&] { return UnauditSale(ticketC); }, 30, 28, 80, 101, 53, 81},
        {"C deleted", [&] { return DeletePendingSale(qint64(num("select id from jxc_lsxsd where gl_djh=?", {ticketC}))); },
         30, 28, 100, 58, 30, 58},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const Outcome o = s.act();
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
        EXPECT_NEAR(day(QStringLiteral("现金")), s.cash, 1e-9);
        EXPECT_NEAR(day(QStringLiteral("POS刷银行卡")), s.card, 1e-9);
        EXPECT_NEAR(member(), s.member, 1e-9);
        EXPECT_NEAR(member(), memberMoved(), 1e-9);
        const till::HandoverTotals t = handoverOfTheDay();
        EXPECT_NEAR(t.sales, s.sales, 1e-9);
        EXPECT_NEAR(t.expectedCash(), s.drawerCash, 1e-9);
        EXPECT_NEAR(t.due(), s.due, 1e-9);
        expectInvariants();
    }
    EXPECT_EQ(count(QStringLiteral("jxc_posxsd"), QStringLiteral("gl_djh=?"), {ticketC}), 0);
    EXPECT_EQ(num("select ls_dhbz from jxc_lsxsd where gl_djh=?", {ticketB}), 1);

    // Taken back, B has nothing the till could return; changed to take
    // other money than the till took, it is not audited again.
    ASSERT_TRUE(UnauditSale(ticketB));
    EXPECT_EQ(till::StageSaleReturn(ticketB, till::NewReturnNumber()).outcome.text(),
              QStringLiteral("该销售单已取消审核，不能退货！"));
    exec("update jxc_lsxsd set ls_sfje=20 where gl_djh=?", {ticketB});
    const Outcome changed = AuditSale(ticketB);
    EXPECT_FALSE(changed.ok());
    EXPECT_EQ(changed.text(), QStringLiteral("单据：") + ticketB +
                                  QStringLiteral("是收银台的商品销售单，收银台收款28元，现在的实收金额20元与之不符，不能再审核！"
                                                 "\r\n\r\n请改回原来的金额，或者删除该单据，然后在收银台重新办理！"));
    EXPECT_EQ(num("select ls_status from jxc_lsxsd where gl_djh=?", {ticketB}), 0);
    EXPECT_NEAR(day(QStringLiteral("POS刷银行卡")), 0, 1e-9);
    exec("update jxc_lsxsd set ls_sfje=28 where gl_djh=?", {ticketB});
    ASSERT_TRUE(AuditSale(ticketB));
    EXPECT_NEAR(day(QStringLiteral("POS刷银行卡")), 28, 1e-9);
    expectInvariants();
}

// A balance spent to nothing is stored as 0: top-ups of 0.10 and 0.20 spent
// as 0.30 left 5.55e-17 in binary sums.
TEST_F(TillCashBookTest, AStoredBalanceSpentToNothingIsZero) {
    topUp(0.1, 0.1, 0);
    topUp(0.2, 0.2, 0);
    sell(0.3, paidBy(0, 0, 0.3), true);
    EXPECT_EQ(num("select hy_zhje from jxc_hyxx where hy_sn=?", {kDayMember}), 0.0);
    EXPECT_EQ(text("select quote(hy_zhje) from jxc_hyxx where hy_sn=?", {kDayMember}), QStringLiteral("0"));
}

// A ticket with a rounding-off (the till took 50 of a due of 50.30, or of
// 50.50) taken back and audited again, in the confirmation dialog with the
// 实收 it shows or as saved, either way the shop books the difference
// (cs_xsjgts "1": a "00000000" line; "0": the lines lowered when it is above
// 0.4, else left): the document, its lines, its ledger rows with the till's
// mark, its journal and its customer rows are what the checkout made of them.
TEST_F(TillCashBookTest, ATicketAuditedAgainIsWhatTheTillMadeOfIt) {
    exec("update jxc_admin set a_zreoje=1 where a_name=?", {CurrentOperatorName});
    const auto made = [](const QString& no) {
        const struct {
            const char* table;
            const char* columns;
            const char* order;
        } parts[] = {
            {"jxc_lsxsd", "ls_yfje, ls_sfje, ls_yhje, ls_jsfs, ls_kmmc, ls_status, ls_dhbz, ls_xsrq", "id"},
            {"jxc_lsxssp", "g_sn, ls_sl, ls_dj, ls_taxdj, ls_zje, ls_je, ls_taxje", "id"},
            {"jxc_goodslist", "gl_flag, g_sn, gl_sl, gl_zje, gl_je, gl_lr, gl_fdmc, gl_kdrq, a_name", "g_sn, id"},
            {"jxc_xjyh", "xj_kmmc, xj_je, xj_dlx, xj_rq", "xj_kmmc"},
            {"jxc_ysyfk", "k_ghskh, k_yfje, k_sfje, k_djlx", "id"},
        };
        QStringList out;
        for (const auto& part : parts) {
            QStringList quoted;
            for (const QString& c : QString::fromLatin1(part.columns).split(QStringLiteral(", ")))
                quoted << QStringLiteral("quote(%1)").arg(c);
            for (const auto& r : testing_support::rows(QStringLiteral("select %1 from %2 where gl_djh=? order by %3")
                                                           .arg(quoted.join(QStringLiteral("||'|'||")),
                                                                QString::fromLatin1(part.table),
                                                                QString::fromLatin1(part.order)),
                                                       {no})
                                     .rows)
                out << QString::fromLatin1(part.table) + QLatin1Char(' ') + r[0].toString();
        }
        return out;
    };
    const struct {
        const char* mode;  // cs_xsjgts
        double due, roundOff;
    } tickets[] = {{"1", 50.3, 0.3}, {"1", 50.5, 0.5}, {"0", 50.3, 0.3}, {"0", 50.5, 0.5}};
    for (const auto& t : tickets) {
        for (const bool inDialog : {true, false}) {
            SCOPED_TRACE(std::string("cs_xsjgts ") + t.mode + ", due " + std::to_string(t.due) +
                         (inDialog ? ", in the dialog" : ", as saved"));
            cs_xsjgts = QString::fromLatin1(t.mode);
            const double cash = day(QStringLiteral("现金"));
            const QString no = sell(t.due, paidBy(50), false, 2, t.roundOff);
            ASSERT_FALSE(no.isEmpty());
            const QStringList checkout = made(no);
            EXPECT_EQ(text("select quote(ls_yhje) from jxc_lsxsd where gl_djh=?", {no}),
                      text("select quote(?)", {t.roundOff}));
            ASSERT_TRUE(UnauditSale(no));
            const qint64 id = qint64(num("select id from jxc_lsxsd where gl_djh=?", {no}));
            // The dialog opens on the document's own 实收: what the till took.
            EXPECT_NEAR(num("select ls_sfje from jxc_lsxsd where id=?", {id}), 50, 1e-9);
            const Outcome o = inDialog ? AuditConfirmedSale(id, {.received = 50, .settlement = 0, .note = {},
                                                                 .account = QStringLiteral("现金")})
                                       : AuditSavedSale(id);
            ASSERT_TRUE(o.ok()) << o.text().toStdString();
            EXPECT_EQ(made(no), checkout);
            EXPECT_NEAR(day(QStringLiteral("现金")) - cash, 50, 1e-9);
            expectInvariants();
        }
    }
}

// Taken back, the same ticket is refused for another 实收 than the till
// took, whichever way the difference is booked, also for the due the lines
// make; nothing of the refused audit stays.
TEST_F(TillCashBookTest, ATicketAuditedAgainForAnotherAmountIsRefused) {
    exec("update jxc_admin set a_zreoje=1 where a_name=?", {CurrentOperatorName});
    for (const char* mode : {"1", "0"}) {
        SCOPED_TRACE(std::string("cs_xsjgts ") + mode);
        cs_xsjgts = QString::fromLatin1(mode);
        const QString no = sell(50.3, paidBy(50), false, 2, 0.3);
        ASSERT_TRUE(UnauditSale(no));
        const qint64 id = qint64(num("select id from jxc_lsxsd where gl_djh=?", {no}));
        for (const double received : {49.0, 50.3}) {
            const QMap<QString, QStringList> before = snapshot();
            const Outcome o =
                AuditConfirmedSale(id, {.received = received, .settlement = 0, .note = {}, .account = QStringLiteral("现金")});
            EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
            EXPECT_EQ(o.text(), QStringLiteral("单据：") + no + QStringLiteral("是收银台的商品销售单，收银台收款50元，现在的实收金额") +
                                    QString::number(received) +
                                    QStringLiteral("元与之不符，不能再审核！\r\n\r\n"
                                                   "请改回原来的金额，或者删除该单据，然后在收银台重新办理！"));
            expectSame(before, snapshot());
        }
        ASSERT_TRUE(AuditConfirmedSale(id, {.received = 50, .settlement = 0, .note = {}, .account = QStringLiteral("现金")}));
        expectInvariants();
    }
}

// A return taken at the till, taken back in the back office and audited
// again is the till's business again: its ledger rows carry the till's mark,
// and the till's ranking by cashier adds up to the handover's sales and
// returns.
TEST_F(TillCashBookTest, ATillReturnAuditedAgainKeepsTheTillsMark) {
    const QString sale = sell(30, paidBy(30));
    const till::StagedReturn staged = till::StageSaleReturn(sale, till::NewReturnNumber());
    ASSERT_TRUE(staged.outcome.ok()) << staged.outcome.text().toStdString();
    till::RefundTenders refund;
    refund.cash = 30;
    const till::SavedReturn back = till::SaveReturn(staged.returnNo, staged.source, refund);
    ASSERT_TRUE(back.outcome.ok()) << back.outcome.text().toStdString();
    const auto ranked = [] {
        reports::PosRankingFilter f;
        f.period = {QStringLiteral("2025-03-05"), QStringLiteral("2025-03-05")};
        const reports::Statement s = reports::PosRanking(reports::PosRankingBy::Cashier, f);
        const db::ResultSet r = testing_support::rows(s.sql, s.params);
        double sum = 0;
        for (const auto& row : r.rows) sum += row[r.fields.indexOf(QStringLiteral("zje"))].toDouble();
        return sum;
    };
    ASSERT_TRUE(UnauditCustomerReturn(back.returnNo));
    EXPECT_NEAR(ranked(), 30, 1e-9);
    ASSERT_TRUE(AuditSavedReturn(qint64(num("select id from jxc_xsthd where gl_djh=?", {back.returnNo}))));
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=? and gl_fdmc='99'"), {back.returnNo}), 1);
    const till::HandoverTotals h = handoverOfTheDay();
    EXPECT_NEAR(ranked(), h.sales + h.returns, 1e-9);
    EXPECT_NEAR(ranked(), 0, 1e-9);
    EXPECT_NEAR(day(QStringLiteral("现金")), 0, 1e-9);
    expectInvariants();
}
