// The till's money worked by hand, step by step: till tickets taken back in
// the back office and audited again, a day at the till against its
// handover, refunds onto the stored-value card, top-ups by tender, a
// document's freight through a bank account and a stored balance spent to
// nothing. Each story is a table of steps; after every step the accounts'
// movements of the day, the member's figures and the handover are what the
// hand-worked figures say, and the fixture's invariants hold.
//
// Today is 2025-03-05. The fixture's opening stock was bought on 2025-03-01
// and paid in cash (现金 -1045). Points: one per yuan spent at the till,
// stored value included; top-ups earn none. The member 王六 has no scheme
// and a fixed level. Every ticket is one box of G1 (batch B1) at the
// ticket's amount. "Today" is an account's journal of 2025-03-05 without
// the drawer's cash in and out (those are the drawer's own records).
//
//   Three tickets (the member holds 100 from a top-up in cash the day before):
//   T1 30 in cash (50 handed, 20 change)           现金 +30
//   T2 28 by bank card                             POS刷银行卡 +28
//   T3 43: 20 stored value, 23 cash                现金 +53; member 80, 43 points
//   handover: sales 101, due 30 + 28 + 23 = 81, cash in the drawer 53.
//   T2 and T3 un-audited: they book nothing (现金 +30, card 0), keep their
//   payment record, and the member stays at 80 and 43 points (spent); the
//   handover still counts the drawer (101 / 81 / 53).
//   Audited again: T2 in the confirmation dialog, T3 as saved: the same
//   tenders again (现金 +53, card +28), the member not charged twice (and,
//   a story of its own, the ticket is till business again). T2 is then
//   returned at the till onto the bank card: card 0, due 53.
//
//   A till day: top-up 50 in cash, cash in 100, S1 30 (50 handed), S2 25
//   cash, S3 12.50 card, S4 48.50 for the member (20 stored, 30 handed,
//   1.50 change), S2 returned in cash, cash out 60. Drawer: 148.50 cash +
//   12.50 card slips; due 161 (not 181: the 20 of stored value is no
//   money), saved as jb_yjje.
//
//   A ticket of 50.30 with 0.30 rounded off took 50 in cash: audited again
//   as saved or in the dialog with the 实收 it shows (50), it books 50 again.
#include "test_posting_fixture.h"
#include "test_till_ticket.h"

#include "platform/os/clock.h"
#include "services/members/cards.h"
#include "services/members/topup.h"
#include "services/reports/posstats.h"
#include "services/sales/saleaudit.h"
#include "services/terminal/checkout.h"
#include "services/terminal/handover.h"
#include "services/terminal/till.h"
#include "services/terminal/tillreturn.h"

#include <optional>

using namespace posting_test;

// Named, not anonymous: the test files are compiled together.
namespace till_money_byhand {

const QString kDay = QStringLiteral("2025-03-05");
const QString kCash = QStringLiteral("现金");
const QString kCard = QStringLiteral("POS刷银行卡");
const QString kWechat = QStringLiteral("微信支付");
const QString kBank = QStringLiteral("工行帐号");
const QString kMember = QStringLiteral("000096");
const QString kMemberCard = QStringLiteral("8096");
const QString kCashier = QStringLiteral("admin");

// The handover's figures of the day.
struct Drawer {
    double sales, due, cash;  // 销售金额, 应交款额, 应有现金
};
// The member's figures.
struct MemberFigures {
    double stored;  // hy_zhje
    qint64 points;  // hy_jf (= hy_zjf here: nothing was redeemed)
    double spent;   // hy_zje
    int visits;     // hy_cs
};

struct After {
    QMap<QString, double> today;  // account -> its journal of the day; every other account 0
    std::optional<double> cashBalance;  // 现金 at the end of the journal
    std::optional<MemberFigures> member;
    std::optional<Drawer> drawer;
};

using Step = OutcomeStep<After>;

class TillMoneyByHandTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        cs_shdj = QStringLiteral("False");
        cs_shtc = QStringLiteral("False");
        cs_posfkws = QStringLiteral("2");
        jf_mfje = QStringLiteral("1");
        jf_jfgz = QStringLiteral("1");
        jf_yelj = QStringLiteral("False");
        jf_srjfbs = QStringLiteral("0");
        jf_dbjf = QStringLiteral("0");
        cs_tjcyjf = QStringLiteral("1");
        openStock();
        exec("insert into jxc_hyfl (hl_sn, hl_name, hl_zk, hl_jfxx, hl_jfsx) values ('900096','金卡',1,0,99999999)");
        exec("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_status, hy_zhje, hy_jf, hy_zjf, hy_zje, hy_cs, hl_sn, "
             "hy_mm, hy_sj, hh_sn) values (?,?,'王六',1,0,0,0,0,0,'900096','',0,'')",
             {kMember, kMemberCard});
    }

    // ------------------------------------------------------------ actions
    static Outcome topUp(double amount, double cash, double card) {
        members::Tenders pay;
        pay.due = amount;
        pay.cash = cash;
        pay.card = card;
        return members::TopUpMember(kMember, amount, nullptr, pay, QString());
    }
    // A top-up in cash the day before (the member's opening balance).
    static Outcome topUpYesterday(double amount) {
        os::Clock::setFixed(QDateTime(QDate(2025, 3, 4), QTime(17, 0, 0)));
        const Outcome o = topUp(amount, amount, 0);
        os::Clock::setFixed(testing_support::fixtureNow());
        return o;
    }
    static till::Tenders tenders(double cash, double stored = 0, double card = 0, double wechat = 0) {
        till::Tenders t;
        t.cash = cash;
        t.stored = stored;
        t.card = card;
        t.wechat = wechat;
        return t;
    }
    // One box of G1 at `amount`, paid with `t` (the member's card when
    // `member`); *no receives the ticket's number.
    static Outcome sell(double amount, const till::Tenders& t, bool member, QString* no, double roundOff = 0) {
        QString ticket;
        const Outcome added = posting_test::ringUp(&ticket, 1, amount);
        if (!added.ok()) return added;
        till::Payment p;
        p.ticket = ticket;
        p.warehouse = posting_test::W1;
        p.guide = posting_test::STAFF;
        p.due = amount;
        p.roundOff = roundOff;
        p.maxRoundOff = till::MaxRoundOff(kCashier);
        p.tenders = t;
        if (member) {
            p.memberNumber = kMemberCard;
            p.storedEnabled = true;
            p.balance = till::MemberSpendable(kMember);
        }
        return till::Checkout(p, no);
    }
    static till::RefundTenders refund(double cash, double stored = 0, double bank = 0) {
        till::RefundTenders r;
        r.cash = cash;
        r.stored = stored;
        r.bank = bank;
        return r;
    }
    static qint64 headerOf(const QString& no) {
        return val(QStringLiteral("select id from jxc_lsxsd where gl_djh=?"), {no}).toLongLong();
    }
    // The back office's audit again: in the confirmation dialog (实收, 按实付款结算,
    // 现金), or as saved (审核全部).
    static Outcome auditInDialog(const QString& no, double received) {
        return AuditConfirmedSale(headerOf(no), {.received = received, .settlement = 0, .note = {}, .account = kCash});
    }
    static Outcome auditAsSaved(const QString& no) { return AuditSavedSale(headerOf(no)); }

    // ------------------------------------------------------------ figures
    static QMap<QString, double> today() {
        QMap<QString, double> m;
        for (const auto& r : testing_support::rows(
                                 QStringLiteral("select xj_kmmc, sum(coalesce(xj_je,0)) from jxc_xjyh where xj_chk='1' "
                                                "and xj_rq like ? and gl_djh not in (select gl_djh from jxc_crk) "
                                                "group by xj_kmmc"),
                                 {kDay + QLatin1Char('%')})
                                 .rows)
            m[r[0].toString()] = r[1].toDouble();
        return m;
    }
    static till::HandoverTotals handover() {
        return till::ComputeHandoverTotals(kCashier, kDay + QStringLiteral(" 00:00:00"),
                                           kDay + QStringLiteral(" 23:59:59"));
    }
    static double stored() { return num("select hy_zhje from jxc_hyxx where hy_sn=?", {kMember}); }
    static int rowsOf(const char* table, const QString& no) {
        return count(QString::fromLatin1(table), QStringLiteral("gl_djh=?"), {no});
    }
    static double docField(const QString& no, const char* column) {
        return num(QStringLiteral("select ") + QString::fromLatin1(column) + QStringLiteral(" from jxc_lsxsd where gl_djh=?"),
                   {no});
    }

    void check(const After& a) {
        const QMap<QString, double> got = today();
        QStringList names = got.keys() + a.today.keys();
        names.removeDuplicates();
        for (const QString& n : names)
            EXPECT_NEAR(got.value(n), a.today.value(n), 1e-9) << "today's journal of " << n.toStdString();
        if (a.cashBalance)
            EXPECT_NEAR(posting::Num(GetAccountBalance(kCash)), *a.cashBalance, 1e-9) << "balance of 现金";
        if (a.member) {
            const db::ResultSet r = testing_support::rows(
                QStringLiteral("select hy_zhje, hy_jf, hy_zjf, hy_zje, hy_cs from jxc_hyxx where hy_sn=?"), {kMember});
            EXPECT_NEAR(r.rows[0][0].toDouble(), a.member->stored, 1e-9) << "member's stored value";
            EXPECT_EQ(r.rows[0][1].toLongLong(), a.member->points) << "member's points";
            EXPECT_EQ(r.rows[0][2].toLongLong(), a.member->points) << "member's points earned";
            EXPECT_NEAR(r.rows[0][3].toDouble(), a.member->spent, 1e-9) << "member's total spent";
            EXPECT_EQ(r.rows[0][4].toInt(), a.member->visits) << "member's purchases";
        }
        if (a.drawer) {
            const till::HandoverTotals h = handover();
            EXPECT_NEAR(h.sales, a.drawer->sales, 1e-9) << "销售金额";
            EXPECT_NEAR(h.due(), a.drawer->due, 1e-9) << "应交款额";
            EXPECT_NEAR(h.expectedCash(), a.drawer->cash, 1e-9) << "应有现金";
        }
    }
    void run(const QVector<Step>& steps) {
        runOutcomeSteps(steps, [this](const After& a) { check(a); });
    }
};

After moved(QMap<QString, double> today, std::optional<Drawer> drawer = std::nullopt,
            std::optional<MemberFigures> member = std::nullopt, std::optional<double> cashBalance = std::nullopt) {
    After a;
    a.today = std::move(today);
    a.drawer = drawer;
    a.member = member;
    a.cashBalance = cashBalance;
    return a;
}

// ------------------------------------------------------------------------
TEST_F(TillMoneyByHandTest, ThreeTicketsTakenBackAndAuditedAgain) {
    QString t1, t2, t3;
    // The ticket's till copies and its journal rows.
    auto keeps = [&](const QString& no, int journalRows) {
        EXPECT_EQ(rowsOf("jxc_posxsd", no), 1) << no.toStdString();
        EXPECT_EQ(rowsOf("jxc_posxssp", no), 1) << no.toStdString();
        EXPECT_EQ(rowsOf("jxc_xjyh", no), journalRows) << no.toStdString();
    };
    run({
        {"the day before: top-up 100 in cash", [] { return topUpYesterday(100); }, Outcome::Kind::Done, {},
         moved({}, Drawer{0, 0, 0}, MemberFigures{100, 0, 0, 0}, -945)},
        {"T1 30 in cash, 50 handed", [&] { return sell(30, tenders(50), false, &t1); }, Outcome::Kind::Done, {},
         moved({{kCash, 30}}, Drawer{30, 30, 30}, std::nullopt, -915)},
        {"T2 28 by bank card", [&] { return sell(28, tenders(0, 0, 28), false, &t2); }, Outcome::Kind::Done, {},
         moved({{kCash, 30}, {kCard, 28}}, Drawer{58, 58, 30})},
        {"T3 43: 20 stored value, 23 cash", [&] { return sell(43, tenders(23, 20), true, &t3); },
         Outcome::Kind::Done, {}, moved({{kCash, 53}, {kCard, 28}}, Drawer{101, 81, 53}, MemberFigures{80, 43, 43, 1}, -892),
         false, [&] {
             EXPECT_NEAR(num("select pos_czk from jxc_posxsd where gl_djh=?", {t3}), 20, 1e-9);
             EXPECT_EQ(num("select pos_bcjf from jxc_posxsd where gl_djh=?", {t3}), 43);
         }},
        {"T2 un-audited", [&] { return UnauditSale(t2); }, Outcome::Kind::Done, {},
         moved({{kCash, 53}}, Drawer{101, 81, 53}, MemberFigures{80, 43, 43, 1}), false,
         [&] {
             keeps(t2, 0);
             EXPECT_EQ(docField(t2, "ls_status"), 0);
             EXPECT_EQ(docField(t2, "ls_hkje"), 0);
             EXPECT_NEAR(kcSl(posting_test::G1, posting_test::W1), 150 - 2, 1e-9);
         }},
        {"T3 un-audited: the stored value and points stay spent", [&] { return UnauditSale(t3); },
         Outcome::Kind::Done, {}, moved({{kCash, 30}}, Drawer{101, 81, 53}, MemberFigures{80, 43, 43, 1}, -915), false,
         [&] {
             keeps(t3, 0);
             EXPECT_EQ(docField(t3, "ls_status"), 0);
             EXPECT_NEAR(num("select pos_czk from jxc_posxsd where gl_djh=?", {t3}), 20, 1e-9);
             EXPECT_EQ(num("select pos_bcjf from jxc_posxsd where gl_djh=?", {t3}), 43);
             EXPECT_NEAR(kcSl(posting_test::G1, posting_test::W1), 150 - 1, 1e-9);
         }},
        {"T2 audited again in the dialog, 实收 28", [&] { return auditInDialog(t2, 28); }, Outcome::Kind::Done, {},
         moved({{kCash, 30}, {kCard, 28}}, Drawer{101, 81, 53}, MemberFigures{80, 43, 43, 1}), false,
         [&] {
             keeps(t2, 1);
             EXPECT_EQ(docField(t2, "ls_status"), 1);
         }},
        {"T3 audited again as saved: the member is not charged twice", [&] { return auditAsSaved(t3); },
         Outcome::Kind::Done, {},
         moved({{kCash, 53}, {kCard, 28}}, Drawer{101, 81, 53}, MemberFigures{80, 43, 43, 1}, -892), false,
         [&] {
             keeps(t3, 1);
             EXPECT_EQ(docField(t3, "ls_status"), 1);
             EXPECT_NEAR(kcSl(posting_test::G1, posting_test::W1), 150 - 3, 1e-9);
         }},
        {"T2 returned at the till onto the bank card", [&] { return takeBack(t2, refund(0, 0, 28)); },
         Outcome::Kind::Done, {}, moved({{kCash, 53}}, Drawer{101, 53, 53}, MemberFigures{80, 43, 43, 1})},
    });
}

// ------------------------------------------------------------------------
TEST_F(TillMoneyByHandTest, ADayAtTheTillAgainstItsHandover) {
    QString s1, s2, s3, s4;
    auto cashMove = [](till::CashMove kind, double amount) {
        return till::SaveCashMove(kind, amount, kCashier).outcome;
    };
    run({
        {"the member tops up 50 in cash", [] { return topUp(50, 50, 0); }, Outcome::Kind::Done, {},
         moved({{kCash, 50}}, Drawer{0, 50, 50}, MemberFigures{50, 0, 0, 0})},
        {"cash in 100", [&] { return cashMove(till::CashMove::In, 100); }, Outcome::Kind::Done, {},
         moved({{kCash, 50}}, Drawer{0, 150, 150})},
        {"S1 30, 50 handed", [&] { return sell(30, tenders(50), false, &s1); }, Outcome::Kind::Done, {},
         moved({{kCash, 80}}, Drawer{30, 180, 180})},
        {"S2 25 in cash", [&] { return sell(25, tenders(25), false, &s2); }, Outcome::Kind::Done, {},
         moved({{kCash, 105}}, Drawer{55, 205, 205})},
        {"S3 12.50 by bank card", [&] { return sell(12.5, tenders(0, 0, 12.5), false, &s3); }, Outcome::Kind::Done,
         {}, moved({{kCash, 105}, {kCard, 12.5}}, Drawer{67.5, 217.5, 205})},
        {"S4 48.50 for the member: 20 stored value, 30 handed",
         [&] { return sell(48.5, tenders(30, 20), true, &s4); }, Outcome::Kind::Done, {},
         moved({{kCash, 133.5}, {kCard, 12.5}}, Drawer{116, 246, 233.5}, MemberFigures{30, 48, 48.5, 1})},
        {"S2 returned in cash", [&] { return takeBack(s2, refund(25)); }, Outcome::Kind::Done, {},
         moved({{kCash, 108.5}, {kCard, 12.5}}, Drawer{116, 221, 208.5})},
        {"cash out 60", [&] { return cashMove(till::CashMove::Out, 60); }, Outcome::Kind::Done, {},
         moved({{kCash, 108.5}, {kCard, 12.5}}, Drawer{116, 161, 148.5}, MemberFigures{30, 48, 48.5, 1})},
    });
    if (HasFatalFailure()) return;

    const till::HandoverTotals h = handover();
    const struct {
        const char* what;
        double got, want;
    } figures[] = {{"销售金额", h.sales, 116},   {"现金金额", h.cash, 105},       {"找零金额", h.change, 21.5},
                   {"储值卡额", h.stored, 20},   {"信用卡额", h.bank, 12.5},      {"退货金额", h.returns, -25},
                   {"cash refunded", h.returnCash, -25}, {"入款金额", h.cashIn, 100}, {"已出款额", h.cashOut, 60},
                   {"充值金额", h.topUp, 50},    {"充值现金", h.topUpCash, 50},   {"应有现金", h.expectedCash(), 148.5},
                   {"应交款额", h.due(), 161}};
    for (const auto& f : figures) EXPECT_NEAR(f.got, f.want, 1e-9) << f.what;

    const till::SavedHandover saved =
        till::SaveHandover({kDay + QStringLiteral(" 00:00:00"), kDay + QStringLiteral(" 23:59:59"), kCashier, h, 161, {}});
    ASSERT_TRUE(saved.outcome.ok()) << saved.outcome.text().toStdString();
    const db::ResultSet r = testing_support::rows(
        QStringLiteral("select jb_yjje, jb_xsje, jb_thje, jb_rkje, jb_ckje, jb_xfje, jb_sjje from jxc_poshb where id=?"),
        {saved.id});
    ASSERT_EQ(r.rows.size(), 1);
    const double want[] = {161, 116, -25, 100, 60, 50, 161};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(r.rows[0][i].toDouble(), want[i], 1e-9) << r.fields[i].toStdString();
}

// ------------------------------------------------------------------------
// The tenders' own edges: a cash sale refunded onto the stored value, a
// ticket paid partly by WeChat taken back and audited again, top-ups by
// card and with change.
TEST_F(TillMoneyByHandTest, ACashSaleRefundedOntoTheStoredValue) {
    QString m1;
    run({
        {"the member buys 40 in cash", [&] { return sell(40, tenders(40), true, &m1); }, Outcome::Kind::Done, {},
         moved({{kCash, 40}}, Drawer{40, 40, 40}, MemberFigures{0, 40, 40, 1})},
        {"returned, 40 back onto the stored value", [&] { return takeBack(m1, refund(0, 40)); }, Outcome::Kind::Done,
         {}, moved({{kCash, 40}}, Drawer{40, 40, 40}, MemberFigures{40, 0, 0, 0}), false,
         [&] {
             const till::HandoverTotals h = handover();
             EXPECT_NEAR(h.returns, -40, 1e-9);
             EXPECT_NEAR(h.returnStored, -40, 1e-9);
         }},
    });
}

TEST_F(TillMoneyByHandTest, CashAndWechatTakenBackAndAuditedAgain) {
    QString d1;
    run({
        {"50: 30 cash, 20 WeChat", [&] { return sell(50, tenders(30, 0, 0, 20), false, &d1); }, Outcome::Kind::Done, {},
         moved({{kCash, 30}, {kWechat, 20}}, Drawer{50, 50, 30})},
        {"un-audited", [&] { return UnauditSale(d1); }, Outcome::Kind::Done, {}, moved({}, Drawer{50, 50, 30})},
        {"audited again as saved", [&] { return auditAsSaved(d1); }, Outcome::Kind::Done, {},
         moved({{kCash, 30}, {kWechat, 20}}, Drawer{50, 50, 30})},
    });
}

TEST_F(TillMoneyByHandTest, TopUpsByCardAndWithChange) {
    run({
        {"top-up 100 by bank card", [] { return topUp(100, 0, 100); }, Outcome::Kind::Done, {},
         moved({{kCard, 100}}, Drawer{0, 100, 0}, MemberFigures{100, 0, 0, 0})},
        {"top-up 30, 50 handed", [] { return topUp(30, 50, 0); }, Outcome::Kind::Done, {},
         moved({{kCash, 30}, {kCard, 100}}, Drawer{0, 130, 30}, MemberFigures{130, 0, 0, 0}), false,
         [&] {
             const till::HandoverTotals h = handover();
             EXPECT_NEAR(h.topUp, 130, 1e-9);
             EXPECT_NEAR(h.topUpCash, 50, 1e-9);
             EXPECT_NEAR(h.topUpBank, 100, 1e-9);
             EXPECT_NEAR(h.topUpChange, 20, 1e-9);
         }},
    });
}

// A ticket audited again is till business again: the till's ranking reads
// its ledger rows by the till's mark, and adds up to the handover's sales.
TEST_F(TillMoneyByHandTest, ATicketAuditedAgainIsTillBusinessAgain) {
    QString t;
    run({
        {"28 by bank card", [&] { return sell(28, tenders(0, 0, 28), false, &t); }, Outcome::Kind::Done, {},
         moved({{kCard, 28}}, Drawer{28, 28, 0})},
        {"un-audited", [&] { return UnauditSale(t); }, Outcome::Kind::Done, {}, moved({}, Drawer{28, 28, 0})},
        {"audited again as saved", [&] { return auditAsSaved(t); }, Outcome::Kind::Done, {},
         moved({{kCard, 28}}, Drawer{28, 28, 0}), false,
         [&] {
             EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=? and coalesce(gl_fdmc,'')<>'99'"), {t}),
                       0);
             reports::PosRankingFilter f;
             f.period = {kDay, kDay};
             const reports::Statement s = reports::PosRanking(reports::PosRankingBy::Cashier, f);
             const db::ResultSet r = testing_support::rows(s.sql, s.params);
             const int zje = int(r.fields.indexOf(QStringLiteral("zje")));
             double sold = 0;
             for (const auto& row : r.rows) sold += row[zje].toDouble();
             EXPECT_NEAR(sold, handover().sales, 1e-9) << "the cashiers' ranking against the handover's sales";
         }},
    });
}

// A ticket with a rounding-off taken back and audited again: the till took
// 50 in cash (50.30 due, 0.30 rounded off), and the audit again books that 50,
// as saved and in the dialog with the 实收 it shows (50).
class TillRoundedOffTest : public TillMoneyByHandTest {
protected:
    void SetUp() override {
        TillMoneyByHandTest::SetUp();
        exec("update jxc_admin set a_zreoje=1 where a_name=?", {kCashier});
    }
    QString k;
    QVector<Step> takenBack() {
        return {
            {"50.30, 0.30 rounded off, 50 cash", [&] { return sell(50.3, tenders(50), false, &k, 0.3); },
             Outcome::Kind::Done, {}, moved({{kCash, 50}}, Drawer{50, 50, 50}), false,
             [&] { EXPECT_NEAR(docField(k, "ls_sfje"), 50, 1e-9) << "the 实收 the document shows"; }},
            {"un-audited", [&] { return UnauditSale(k); }, Outcome::Kind::Done, {}, moved({}, Drawer{50, 50, 50})},
        };
    }
};

TEST_F(TillRoundedOffTest, AuditedAgainAsSaved) {
    QVector<Step> steps = takenBack();
    steps.append({"audited again as saved", [&] { return auditAsSaved(k); }, Outcome::Kind::Done, {},
                  moved({{kCash, 50}}, Drawer{50, 50, 50})});
    run(steps);
}

// The rounding-off booked on a discount line ("00000000", cs_xsjgts "1").
TEST_F(TillRoundedOffTest, AuditedAgainInTheDialogWithADiscountLine) {
    cs_xsjgts = QStringLiteral("1");
    QVector<Step> steps = takenBack();
    steps.append({"audited again in the dialog, 实收 50 as it shows", [&] { return auditInDialog(k, 50); },
                  Outcome::Kind::Done, {}, moved({{kCash, 50}}, Drawer{50, 50, 50}), false,
                  [&] {
                      EXPECT_NEAR(num("select sum(ls_zje) from jxc_lsxssp where gl_djh=?", {k}), 50, 1e-9);
                  }});
    run(steps);
}

TEST_F(TillRoundedOffTest, AuditedAgainInTheDialog) {
    QVector<Step> steps = takenBack();
    steps.append({"audited again in the dialog, 实收 50 as it shows", [&] { return auditInDialog(k, 50); },
                  Outcome::Kind::Done, {}, moved({{kCash, 50}}, Drawer{50, 50, 50})});
    run(steps);
}

// ------------------------------------------------------------------------
// What a ticket taken back may and may not become.
TEST_F(TillMoneyByHandTest, TheAuditAgainRefusedForAnotherAmount) {
    QString f1;
    run({
        {"28 by bank card", [&] { return sell(28, tenders(0, 0, 28), false, &f1); }, Outcome::Kind::Done, {},
         moved({{kCard, 28}}, Drawer{28, 28, 0})},
        {"un-audited", [&] { return UnauditSale(f1); }, Outcome::Kind::Done, {}, moved({}, Drawer{28, 28, 0})},
        {"the dialog's 实收 20 is refused", [&] { return auditInDialog(f1, 20); }, Outcome::Kind::Refused,
         {QStringLiteral("收银台收款28元，现在的实收金额20元与之不符，不能再审核！"),
          QStringLiteral("请改回原来的金额，或者删除该单据，然后在收银台重新办理！")},
         moved({}, Drawer{28, 28, 0}), true,
         [&] {
             EXPECT_EQ(docField(f1, "ls_status"), 0);
         }},
        {"the dialog's 实收 28 is taken", [&] { return auditInDialog(f1, 28); }, Outcome::Kind::Done, {},
         moved({{kCard, 28}}, Drawer{28, 28, 0})},
    });
    // The whole text, with the ticket's number.
    ASSERT_TRUE(UnauditSale(f1).ok());
    const Outcome o = auditInDialog(f1, 20);
    EXPECT_TRUE(o.text().startsWith(QStringLiteral("单据：") + f1 + QStringLiteral("是收银台的商品销售单，收银台收款28元")))
        << o.text().toStdString();
}

TEST_F(TillMoneyByHandTest, AMemberTicketTakenBackAndDeleted) {
    QString g1;
    run({
        {"the day before: top-up 100 in cash", [] { return topUpYesterday(100); }, Outcome::Kind::Done, {},
         moved({}, std::nullopt, MemberFigures{100, 0, 0, 0})},
        {"43: 20 stored value, 23 cash", [&] { return sell(43, tenders(23, 20), true, &g1); }, Outcome::Kind::Done, {},
         moved({{kCash, 23}}, Drawer{43, 23, 23}, MemberFigures{80, 43, 43, 1})},
        {"un-audited", [&] { return UnauditSale(g1); }, Outcome::Kind::Done, {},
         moved({}, Drawer{43, 23, 23}, MemberFigures{80, 43, 43, 1})},
        {"deleted: the member has her stored value and points back", [&] { return DeletePendingSale(headerOf(g1)); },
         Outcome::Kind::Done, {}, moved({}, Drawer{0, 0, 0}, MemberFigures{100, 0, 0, 0}), false,
         [&] {
             for (const char* t : {"jxc_posxsd", "jxc_posxssp", "jxc_lsxsd", "jxc_lsxssp", "jxc_xjyh"})
                 EXPECT_EQ(rowsOf(t, g1), 0) << t;
             EXPECT_NEAR(kcSl(posting_test::G1, posting_test::W1), 150, 1e-9);
         }},
    });
}

TEST_F(TillMoneyByHandTest, NoTillReturnOfATicketTakenBack) {
    QString h1;
    QString staged;
    auto stage = [&] {
        const till::StagedReturn s = till::StageSaleReturn(h1, till::NewReturnNumber());
        staged = s.returnNo;
        return s.outcome;
    };
    run({
        {"30 in cash", [&] { return sell(30, tenders(30), false, &h1); }, Outcome::Kind::Done, {},
         moved({{kCash, 30}}, Drawer{30, 30, 30})},
        {"un-audited", [&] { return UnauditSale(h1); }, Outcome::Kind::Done, {}, moved({}, Drawer{30, 30, 30})},
        {"loaded for a return: refused", stage, Outcome::Kind::Refused, {QStringLiteral("该销售单已取消审核，不能退货！")},
         moved({}, Drawer{30, 30, 30}), false,
         [&] { EXPECT_EQ(count(QStringLiteral("jxc_xsthsp"), QStringLiteral("a_name=?"), {kCashier}), 0); }},
        {"audited again, then loaded for a return", [&] {
             const Outcome a = auditAsSaved(h1);
             return a.ok() ? stage() : a;
         },
         Outcome::Kind::Done, {}, moved({{kCash, 30}}, Drawer{30, 30, 30}), false,
         [&] { EXPECT_EQ(till::ReturnLineCount(staged), 1); }},
    });
}

// ------------------------------------------------------------------------
// A document paid through 工行帐号 whose freight (8) and packing (2) the shop
// pays: both expense rows name 工行帐号, like their journal rows; un-audited,
// they go with it. A sale of 20 moves the account +20 - 8 - 2, a purchase
// receipt paid 20 moves it -20 - 8 - 2.
TEST_F(TillMoneyByHandTest, FreightAndPackingThroughABankAccount) {
    const struct {
        const char* kind;
        const char* no;
        double moved;
    } docs[] = {{"XS", "XS25030510001", 10}, {"CJ", "CJ25030510001", -30}};
    for (const auto& d : docs) {
        SCOPED_TRACE(d.kind);
        const QString kind = QString::fromLatin1(d.kind), no = QString::fromLatin1(d.no);
        auto expenses = [no] {
            return testing_support::rows(
                QStringLiteral("select fy_lx, fy_je, fy_kmmc, fy_chk from jxc_yyfy where gl_djh=? order by id"), {no});
        };
        run({
            {"audited: 20 through 工行帐号, we pay freight 8 and packing 2",
             [&] {
                 if (kind == QLatin1String("XS")) {
                     saveSale(no, kDay, posting_test::W1, {{posting_test::G1, 2, 10}}, 20);
                     exec("update jxc_lsxsd set ls_kmmc=?, ls_yffs='我方付运费', ls_yf=8, ls_bzf=2 where gl_djh=?",
                          {kBank, no});
                 } else {
                     saveReceipt(no, kDay, posting_test::W1,
                                 {{posting_test::G2, 5, 4, QStringLiteral("P1"), QStringLiteral("2027-01-01")}}, 20);
                     exec("update jxc_jhd set j_kmmc=?, j_yffs='我方付运费', j_yf=8, j_bzf=2 where j_sn=?", {kBank, no});
                 }
                 return audit(kind, no);
             },
             Outcome::Kind::Done, {}, moved({{kBank, d.moved}}), false,
             [&] {
                 const db::ResultSet r = expenses();
                 ASSERT_EQ(r.rows.size(), 2);
                 const struct {
                     const char* what;
                     double amount;
                 } want[] = {{"运费", -8}, {"包装费", -2}};
                 for (int i = 0; i < 2; ++i) {
                     EXPECT_EQ(r.rows[i][0].toString(), QString::fromUtf8(want[i].what));
                     EXPECT_NEAR(r.rows[i][1].toDouble(), want[i].amount, 1e-9);
                     EXPECT_EQ(r.rows[i][2].toString(), kBank) << want[i].what;
                     EXPECT_EQ(r.rows[i][3].toString(), QStringLiteral("1"));
                 }
             }},
            {"un-audited", [&] { return UnauditDocument(no); }, Outcome::Kind::Done, {}, moved({}), false,
             [&] { EXPECT_EQ(expenses().rows.size(), 0); }},
        });
        if (HasFatalFailure()) return;
    }
}

TEST_F(TillMoneyByHandTest, AStoredBalanceSpentToNothing) {
    QString j1;
    auto exactly = [](double want) {
        return [want] { EXPECT_EQ(stored(), want) << "stored exactly"; };
    };
    run({
        {"top-up 0.10 in cash", [] { return topUp(0.1, 0.1, 0); }, Outcome::Kind::Done, {},
         moved({{kCash, 0.1}}, Drawer{0, 0.1, 0.1}), false, exactly(0.1)},
        {"top-up 0.20 in cash", [] { return topUp(0.2, 0.2, 0); }, Outcome::Kind::Done, {},
         moved({{kCash, 0.3}}, Drawer{0, 0.3, 0.3}), false, exactly(0.3)},
        {"0.30 wholly from the stored value", [&] { return sell(0.3, tenders(0, 0.3), true, &j1); },
         Outcome::Kind::Done, {}, moved({{kCash, 0.3}}, Drawer{0.3, 0.3, 0.3}, MemberFigures{0, 0, 0.3, 1}), false,
         exactly(0)},
    });
}

}  // namespace till_money_byhand
