// Money worked by hand, step by step: each story is a table of steps, and
// after every step the partner balances, the accounts' movements since the
// story began, the settled document's received-back amount and the receipts
// made against it are what the hand-worked figures say, and the fixture's
// invariants hold.
//
// Today is 2025-03-05. The fixture's opening stock was bought on 2025-03-01
// and paid in full in cash (现金 -1045, the supplier owes nothing).
//
//   Sale on account: 100 due, 30 paid, the rest to the customer's account.
//   - audited: customer 70, 现金 +30;
//   - settled with 70 and the receipt audited: customer 0, 现金 +100,
//     received back 70, and the ledger no longer offers it for settling;
//   - the sale's un-audit is refused while that receipt stands, naming it;
//   - the receipt un-audited: customer 70, 现金 +30, received back still 70;
//   - the sale un-audited: the pending receipt goes with it, customer 0,
//     现金 0, received back 0; audited again: customer 70, 70 owed again.
//   Pending receipt: settled with 70 (not audited), received back 70; a
//   second dialog that still shows 70 saves nothing; changed to 50 the
//   document follows (50); deleted, back to 0; 90 (more than owed) taken
//   and audited lowers the customer to -20.
//   Settle with a rounding-off: the receipt of 70 changed to 65 with 5
//   rounded off (received back 70: the 5 leaves the debt too); audited: the receipt row leaves 5, the
//   rounding-off row (-5 due) 0, a discount line of -5 in the stock ledger,
//   现金 +95; un-audited, all of it goes again.
//   Purchase receipt 80, 20 paid: supplier 60, 现金 -20; the payment of 60
//   audited: supplier 0, 现金 -80, paid back 60; the receipt's un-audit is
//   refused while the payment stands.
//   Customer return 100, 30 refunded: customer -70, 现金 -30; refund of -70
//   settled pending (received back -70), changed to -50 (-50), audited:
//   customer -20, 现金 -80; the return's un-audit is refused.
//   Cleared only (the settle's check box): received back 70, no receipt, no
//   ledger or cash row, the customer still owes 70.
//   Purchase return 30, 10 refunded: supplier -20, 现金 +10; the supplier's
//   refund of -20 audited: supplier 0, 现金 +30; the return's un-audit is
//   refused while it stands; un-audited and deleted, the return's
//   received-back amount goes back to 0.
//   Receipt and payment of no document: 40 received into 工行帐号 lowers the
//   customer from 70 to 30 and settles no document; 25 paid with 5 rounded
//   off leaves the supplier at -30, 现金 -25 and a discount line of -5.
//   NaN, infinity and amounts beyond 999999999.99 are refused, nothing written.
#include "test_posting_fixture.h"
#include "test_till_ticket.h"

#include "services/finance/arap.h"
#include "services/finance/journal.h"
#include "services/finance/partneraccounts.h"
#include "services/members/cards.h"
#include "services/members/topup.h"
#include "services/terminal/checkout.h"
#include "services/terminal/handover.h"
#include "services/terminal/till.h"
#include "services/terminal/tillreturn.h"

#include <algorithm>
#include <limits>
#include <optional>

using namespace posting_test;
using namespace finance;

// Named, not anonymous: the test files are compiled together.
namespace finance_byhand {

const QString kToday = QStringLiteral("2025-03-05");
const QString kCash = QStringLiteral("现金");
const QString kBank = QStringLiteral("工行帐号");
const QString kCard = QStringLiteral("POS刷银行卡");
const QString kWechat = QStringLiteral("微信支付");
const QString kAlipay = QStringLiteral("支付宝支付");
const QString K2 = QStringLiteral("100002");      // a second customer, kept in the second warehouse
const QString STAFF2 = QStringLiteral("100002");  // a second handler, 李四

// What the tables hold after a step; figures left unset are not checked.
struct After {
    std::optional<double> customer;  // kh_lwje of the customer (the invariants tie it to its ledger and statement)
    std::optional<double> supplier;  // ghs_lwje of the supplier
    QMap<QString, double> moved;     // account -> movement since the story began; every other account 0
    std::optional<double> back;      // the story document's received-back amount
    int receipts = -1;               // receipts or payments made against the document
    int ledgerRows = -1;             // the partner's rows in the ledger (the document's side)
};

using Step = OutcomeStep<After>;

class FinanceByHandTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        cs_shdj = QStringLiteral("False");
        cs_shtc = QStringLiteral("False");
        openStock();
    }

    // ------------------------------------------------------------ the story
    QString doc;        // the document settled
    QString receiptNo;  // the receipt or payment made against it
    ArApSide side = ArApSide::Receivable;
    QMap<QString, double> base;
    SettleResult lastSettle;

    static QMap<QString, double> accounts() {
        QMap<QString, double> m;
        for (const auto& r : testing_support::rows(QStringLiteral(
                                 "select yh_name from jxc_yhzh union select distinct xj_kmmc from jxc_xjyh"))
                                 .rows)
            m[r[0].toString()] = posting::Num(GetAccountBalance(r[0].toString()));
        return m;
    }
    double back() const {
        const QString p = doc.left(2);
        if (p == QLatin1String("XS")) return num("select ls_hkje from jxc_lsxsd where gl_djh=?", {doc});
        if (p == QLatin1String("XT")) return num("select th_hkje from jxc_xsthd where gl_djh=?", {doc});
        if (p == QLatin1String("CJ")) return num("select j_hkje from jxc_jhd where j_sn=?", {doc});
        return num("select th_hkje from jxc_thd where gl_djh=?", {doc});
    }
    static qint64 idOf(const QString& no) {
        return val(QStringLiteral("select id from jxc_ysyfk_dj where gl_djh=?"), {no}).toLongLong();
    }
    static double customer(const QString& code = KH) {
        return num("select kh_lwje from jxc_khxx where kh_sn=?", {code});
    }
    static double supplier() { return num("select ghs_lwje from jxc_ghsxx where ghs_sn=?", {GHS}); }

    void check(const After& a) {
        if (a.customer) EXPECT_NEAR(customer(), *a.customer, 1e-9) << "customer's balance";
        if (a.supplier) EXPECT_NEAR(supplier(), *a.supplier, 1e-9) << "supplier's balance";
        const QMap<QString, double> now = accounts();
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            EXPECT_NEAR(it.value() - base.value(it.key()), a.moved.value(it.key()), 1e-9)
                << "movement of " << it.key().toStdString();
        if (a.back) EXPECT_NEAR(back(), *a.back, 1e-9) << "received back on " << doc.toStdString();
        if (a.receipts >= 0)
            EXPECT_EQ(count(QStringLiteral("jxc_ysyfk_dj"), QStringLiteral("gl_djh2=?"), {doc}), a.receipts)
                << "receipts against " << doc.toStdString();
        if (a.ledgerRows >= 0) {
            const bool kh = doc.startsWith(QLatin1String("X"));
            EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ghskh=? and k_type=?"),
                            {kh ? KH : GHS, kh ? QStringLiteral("kh") : QStringLiteral("ghs")}),
                      a.ledgerRows)
                << "ledger rows";
        }
    }
    void run(const QVector<Step>& steps) {
        base = accounts();
        runOutcomeSteps(steps, [this](const After& a) { check(a); });
    }

    // ------------------------------------------------------------ actions
    // A sale (customer return, purchase receipt) of G1 (G2) at 10 (4) a box,
    // the rest to the partner's account, audited.
    Outcome saleOnAccount(const QString& no, const QString& date, double qty, double paid) {
        saveSale(no, date, W1, {{G1, qty, 10}}, paid, QStringLiteral("1"));
        return audit(QStringLiteral("XS"), no);
    }
    Outcome returnOnAccount(const QString& no, const QString& date, double qty, double refunded) {
        saveCustomerReturn(no, date, W1, {{G1, qty, 10}}, refunded);
        return audit(QStringLiteral("XT"), no);
    }
    Outcome purchaseOnAccount(const QString& no, const QString& date, double qty, double paid) {
        saveReceipt(no, date, W1, {{G2, qty, 4, QStringLiteral("P1"), QStringLiteral("2027-01-01")}}, paid,
                    QStringLiteral("1"));
        return audit(QStringLiteral("CJ"), no);
    }
    // The settle dialog: opened (what it shows as owed is `seen`, or read
    // now), then saved with `amount`.
    Outcome settle(double amount, std::optional<double> seen = std::nullopt) {
        SettleInput in;
        in.docNo = doc;
        in.amount = amount;
        in.handler = STAFF;
        in.account = kCash;
        in.date = kToday;
        in.note = QStringLiteral("回款");
        in.owedSeen = seen ? seen : std::optional<double>(ReadSettleDocument(side, doc).proposed());
        lastSettle = SettleDocument(side, in);
        if (!lastSettle.receiptNo.isEmpty()) receiptNo = lastSettle.receiptNo;
        return lastSettle.outcome;
    }
    // The receipt made against the document changed in its list.
    Outcome changeReceipt(double amount, double roundOff = 0) {
        const db::ResultSet r = testing_support::rows(
            QStringLiteral("select id, k_ghskh, k_rq, u_sn, k_fkfs, k_note from jxc_ysyfk_dj where gl_djh=?"),
            {receiptNo});
        if (r.rows.isEmpty()) return Outcome::failed(QStringLiteral("no receipt ") + receiptNo);
        ArApDocInput in;
        in.id = r.rows[0][0].toLongLong();
        in.party = r.rows[0][1].toString();
        in.date = r.rows[0][2].toString();
        in.amount = amount;
        in.roundOff = roundOff;
        in.handler = r.rows[0][3].toString();
        in.account = r.rows[0][4].toString();
        in.note = r.rows[0][5].toString();
        return SaveArApDocument(side, ArApDocKind::Money, in).outcome;
    }
    Outcome auditReceipt() { return AuditArApDocument(idOf(receiptNo)); }
    Outcome unauditReceipt() { return UnauditArApDocument(idOf(receiptNo)); }
    Outcome deleteReceipt() { return DeleteArApDocument(idOf(receiptNo)); }
    // A receipt or payment of no document, as its list saves it.
    ArApSaveResult plain(ArApSide s, const QString& date, double amount, double roundOff, const QString& account) {
        ArApDocInput in;
        in.party = s == ArApSide::Receivable ? KH : GHS;
        in.date = date;
        in.amount = amount;
        in.roundOff = roundOff;
        in.handler = STAFF;
        in.account = account;
        in.note = QStringLiteral("预收");
        return SaveArApDocument(s, ArApDocKind::Money, in);
    }
    // The refusal the ledger window shows for settling the document's row.
    QString ledgerRefusal() const {
        const db::ResultSet r = testing_support::rows(
            QStringLiteral("select k_yfje, k_sfje from jxc_ysyfk where gl_djh=?"), {doc});
        if (r.rows.isEmpty()) return QStringLiteral("<no row>");
        return LedgerSettleRefusal(side, false, doc, r.rows[0][0].toDouble(), r.rows[0][1].toDouble());
    }
    static QString unauditMessage(const QString& no, const QString& money, const QString& what) {
        return QStringLiteral("单据：") + no + QStringLiteral("，已有") + what + QStringLiteral("：") + money;
    }
};

After money(std::optional<double> customer, QMap<QString, double> moved, std::optional<double> back, int receipts = -1,
            int ledgerRows = -1) {
    After a;
    a.customer = customer;
    a.moved = std::move(moved);
    a.back = back;
    a.receipts = receipts;
    a.ledgerRows = ledgerRows;
    return a;
}
After payable(double supplier, QMap<QString, double> moved, double back, int payments = -1) {
    After a;
    a.supplier = supplier;
    a.moved = std::move(moved);
    a.back = back;
    a.receipts = payments;
    return a;
}


// ------------------------------------------------------------------------
// A sale on account settled by an audited receipt, un-audited both ways.
TEST_F(FinanceByHandTest, SaleOnAccountSettledAndUnaudited) {
    doc = QStringLiteral("XS25030300001");
    cs_shdj = QStringLiteral("True");
    run({
        {"sale 100, 30 paid, on account",
         [&] { return saleOnAccount(doc, QStringLiteral("2025-03-03"), 10, 30); },
         Outcome::Kind::Done, {}, money(70, {{kCash, 30}}, 0, 0, 1), false,
         [&] {
             EXPECT_EQ(ledgerRefusal(), QString());
             EXPECT_NEAR(ReadSettleDocument(side, doc).proposed(), 70, 1e-9);
         }},
        {"settled with the 70 owed, receipt audited at once",
         [&] { return settle(70); },
         Outcome::Kind::Done, {}, money(0, {{kCash, 100}}, 70, 1, 2), false,
         [&] {
             EXPECT_TRUE(receiptNo.startsWith(QLatin1String("SK")));
             EXPECT_TRUE(lastSettle.audited);
             const db::ResultSet r = testing_support::rows(
                 QStringLiteral("select k_djtxt, k_sfje, k_check, k_note, k_type from jxc_ysyfk_dj where gl_djh=?"),
                 {receiptNo});
             ASSERT_EQ(r.rows.size(), 1);
             EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("单据收款"));
             EXPECT_NEAR(r.rows[0][1].toDouble(), 70, 1e-9);
             EXPECT_EQ(r.rows[0][2].toInt(), 1);
             EXPECT_TRUE(r.rows[0][3].toString().startsWith(QStringLiteral("单据【") + doc + QStringLiteral("】收款")));
             const db::ResultSet j = testing_support::rows(
                 QStringLiteral("select xj_dlx, xj_je, xj_kmmc from jxc_xjyh where gl_djh=?"), {receiptNo});
             ASSERT_EQ(j.rows.size(), 1);
             EXPECT_EQ(j.rows[0][0].toString(), QStringLiteral("收款单"));
             EXPECT_NEAR(j.rows[0][1].toDouble(), 70, 1e-9);
             EXPECT_EQ(j.rows[0][2].toString(), kCash);
             EXPECT_TRUE(text("select ls_note from jxc_lsxsd where gl_djh=?", {doc})
                             .startsWith(QStringLiteral("  收款:") + receiptNo + QStringLiteral("金额:")));
             EXPECT_EQ(ledgerRefusal(), QStringLiteral("该单据不欠款，不需要收款！"));
         }},
        {"the sale's un-audit is refused while the receipt stands",
         [&] { return UnauditSale(doc); },
         Outcome::Kind::Refused, {QStringLiteral("单据：XS25030300001，已有收款单：SK"), QStringLiteral("不能取消审核")},
         money(0, {{kCash, 100}}, 70, 1, 2), true,
         [&] {
             EXPECT_EQ(count(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh=? and ls_status=1"), {doc}), 1);
         }},
        {"the receipt un-audited: its postings go, the sale keeps 70 received back",
         [&] { return unauditReceipt(); },
         Outcome::Kind::Done, {}, money(70, {{kCash, 30}}, 70, 1, 1), false,
         [&] { EXPECT_EQ(num("select k_check from jxc_ysyfk_dj where gl_djh=?", {receiptNo}), 0); }},
        {"the sale un-audited: the pending receipt goes with it",
         [&] { return UnauditSale(doc); },
         Outcome::Kind::Done, {}, money(0, {}, 0, 0, 0), false,
         [&] {
             EXPECT_EQ(num("select ls_status from jxc_lsxsd where gl_djh=?", {doc}), 0);
             EXPECT_NEAR(kcSl(G1, W1), 150, 1e-9);
         }},
        {"the sale audited again owes its 70 again",
         [&] { return audit(QStringLiteral("XS"), doc); },
         Outcome::Kind::Done, {}, money(70, {{kCash, 30}}, 0, 0, 1), false,
         [&] { EXPECT_NEAR(ReadSettleDocument(side, doc).proposed(), 70, 1e-9); }},
    });
}

// A pending receipt against a sale: a stale dialog, a change, a deletion,
// and more taken than owed.
TEST_F(FinanceByHandTest, PendingReceiptMovesItsSale) {
    doc = QStringLiteral("XS25030300002");
    run({
        {"sale 100, 30 paid, on account",
         [&] { return saleOnAccount(doc, QStringLiteral("2025-03-03"), 10, 30); },
         Outcome::Kind::Done, {}, money(70, {{kCash, 30}}, 0, 0, 1)},
        {"settled with 70, the receipt left pending",
         [&] { return settle(70); },
         Outcome::Kind::Done, {}, money(70, {{kCash, 30}}, 70, 1, 1), false,
         [&] {
             EXPECT_FALSE(lastSettle.audited);
             EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh=?"), {receiptNo}), 0);
         }},
        {"a second dialog still showing 70 saves nothing",
         [&] { return settle(70, 70.0); },
         Outcome::Kind::Changed, {QStringLiteral("单据：XS25030300002，未收金额已变为："), QStringLiteral("本次操作未执行")},
         money(70, {{kCash, 30}}, 70, 1, 1), true,
         [&] { EXPECT_TRUE(lastSettle.owedChanged); }},
        {"the receipt changed to 50: the sale's received back follows",
         [&] { return changeReceipt(50); },
         Outcome::Kind::Done, {}, money(70, {{kCash, 30}}, 50, 1, 1), false,
         [&] { EXPECT_NEAR(ReadSettleDocument(side, doc).proposed(), 20, 1e-9); }},
        {"the receipt deleted: its 50 taken back",
         [&] { return deleteReceipt(); },
         Outcome::Kind::Done, {}, money(70, {{kCash, 30}}, 0, 0, 1)},
        {"90 taken against 70 owed, the receipt audited: the excess lowers the customer",
         [&] {
             const Outcome o = settle(90);
             return o.ok() ? auditReceipt() : o;
         },
         Outcome::Kind::Done, {}, money(-20, {{kCash, 120}}, 90, 1, 2)},
    });
}

// A receipt against a sale with an amount rounded off: the rounding-off
// row and its discount line come and go with the receipt's audit.
TEST_F(FinanceByHandTest, SettleWithARoundingOff) {
    doc = QStringLiteral("XS25030300003");
    run({
        {"sale 100, 30 paid, on account",
         [&] { return saleOnAccount(doc, QStringLiteral("2025-03-03"), 10, 30); },
         Outcome::Kind::Done, {}, money(70, {{kCash, 30}}, 0, 0, 1)},
        {"settled with 70, pending", [&] { return settle(70); }, Outcome::Kind::Done, {},
         money(70, {{kCash, 30}}, 70, 1, 1)},
        {"the receipt changed to 65 with 5 rounded off: the sale stays settled",
         [&] { return changeReceipt(65, 5); },
         Outcome::Kind::Done, {}, money(70, {{kCash, 30}}, 70, 1, 1)},
        {"the receipt audited: receipt row, rounding-off row and discount line",
         [&] { return auditReceipt(); },
         Outcome::Kind::Done, {}, money(0, {{kCash, 95}}, 70, 1, 3),
         false,
         [&] {
             const db::ResultSet l = testing_support::rows(
                 QStringLiteral("select k_djlx, k_yfje, k_sfje, k_ljje, gl_djh2 from jxc_ysyfk where k_ghskh=? "
                                "and k_type='kh' order by k_rq, id"),
                 {KH});
             ASSERT_EQ(l.rows.size(), 3);
             EXPECT_EQ(l.rows[1][0].toString(), QStringLiteral("SK"));
             EXPECT_NEAR(l.rows[1][2].toDouble(), 65, 1e-9);
             EXPECT_NEAR(l.rows[1][3].toDouble(), 5, 1e-9);
             EXPECT_EQ(l.rows[2][0].toString(), QStringLiteral("YS"));
             EXPECT_NEAR(l.rows[2][1].toDouble(), -5, 1e-9);
             EXPECT_NEAR(l.rows[2][3].toDouble(), 0, 1e-9);
             EXPECT_EQ(l.rows[2][4].toString(), receiptNo);
             const db::ResultSet g = testing_support::rows(
                 QStringLiteral(
                     "select g_sn, gl_flag, gl_zje, gl_je, gl_lr, ghs_sn from jxc_goodslist where gl_djh2=?"),
                 {receiptNo});
             ASSERT_EQ(g.rows.size(), 1);
             EXPECT_EQ(g.rows[0][0].toString(), QStringLiteral("00000000"));
             EXPECT_EQ(g.rows[0][1].toString(), QStringLiteral("xs"));
             for (int k = 2; k <= 4; ++k) EXPECT_NEAR(g.rows[0][k].toDouble(), -5, 1e-9) << k;
             EXPECT_EQ(g.rows[0][5].toString(), KH);
         }},
        {"the sale's un-audit is refused while the receipt stands",
         [&] { return UnauditSale(doc); },
         Outcome::Kind::Refused, {QStringLiteral("单据：XS25030300003，已有收款单：SK")},
         money(0, {{kCash, 95}}, 70, 1, 3), true},
        {"the receipt un-audited: both rows and the discount line go",
         [&] { return unauditReceipt(); },
         Outcome::Kind::Done, {}, money(70, {{kCash, 30}}, 70, 1, 1), false,
         [&] { EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh2=?"), {receiptNo}), 0); }},
        {"the pending receipt deleted: the sale owes its 70 again",
         [&] { return deleteReceipt(); },
         Outcome::Kind::Done, {}, money(70, {{kCash, 30}}, 0, 0, 1)},
    });
}

// The settle's check box: the sale's debt cleared without a receipt; the
// customer's account is not touched.
TEST_F(FinanceByHandTest, DebtClearedWithoutAReceipt) {
    doc = QStringLiteral("XS25030300006");
    run({
        {"sale 100, 30 paid, on account",
         [&] { return saleOnAccount(doc, QStringLiteral("2025-03-03"), 10, 30); },
         Outcome::Kind::Done, {}, money(70, {{kCash, 30}}, 0, 0, 1)},
        {"the 70 cleared only",
         [&] {
             SettleInput in;
             in.docNo = doc;
             in.amount = 70;
             in.handler = STAFF;
             in.date = kToday;
             in.clearOnly = true;
             in.owedSeen = 70.0;
             lastSettle = SettleDocument(side, in);
             return lastSettle.outcome;
         },
         Outcome::Kind::Done, {}, money(70, {{kCash, 30}}, 70, 0, 1), false,
         [&] {
             EXPECT_TRUE(lastSettle.receiptNo.isEmpty());
             EXPECT_EQ(count(QStringLiteral("jxc_ysyfk_dj")), 0);
             EXPECT_TRUE(text("select ls_note from jxc_lsxsd where gl_djh=?", {doc})
                             .startsWith(QStringLiteral("  单据清款:")));
             EXPECT_EQ(ledgerRefusal(), QStringLiteral("该单据不欠款，不需要收款！"));
         }},
        {"the sale un-audited: nothing stands against it",
         [&] { return UnauditSale(doc); },
         Outcome::Kind::Done, {}, money(0, {}, 0, 0, 0)},
    });
}

// The payable twin: a purchase receipt on account and its payment.
TEST_F(FinanceByHandTest, PurchaseOnAccountAndItsPayment) {
    doc = QStringLiteral("CJ25030300001");
    side = ArApSide::Payable;
    cs_shdj = QStringLiteral("True");
    run({
        {"purchase 80, 20 paid, on account",
         [&] { return purchaseOnAccount(doc, QStringLiteral("2025-03-03"), 20, 20); },
         Outcome::Kind::Done, {}, payable(60, {{kCash, -20}}, 0, 0), false,
         [&] { EXPECT_NEAR(ReadSettleDocument(side, doc).proposed(), 60, 1e-9); }},
        {"paid the 60 owed, the payment audited at once",
         [&] { return settle(60); },
         Outcome::Kind::Done, {}, payable(0, {{kCash, -80}}, 60, 1), false,
         [&] {
             EXPECT_TRUE(receiptNo.startsWith(QLatin1String("FK")));
             EXPECT_EQ(text("select k_djtxt from jxc_ysyfk_dj where gl_djh=?", {receiptNo}), QStringLiteral("单据付款"));
             EXPECT_NEAR(num("select xj_je from jxc_xjyh where gl_djh=?", {receiptNo}), -60, 1e-9);
             EXPECT_EQ(text("select xj_dlx from jxc_xjyh where gl_djh=?", {receiptNo}), QStringLiteral("付款单"));
             EXPECT_TRUE(text("select j_note from jxc_jhd where j_sn=?", {doc})
                             .contains(QStringLiteral("  付款:") + receiptNo + QStringLiteral("金额:")));
             EXPECT_EQ(ledgerRefusal(), QStringLiteral("该单据不欠款，不需要付款！"));
         }},
        {"the receipt's un-audit is refused while the payment stands",
         [&] { return UnauditPurchaseReceipt(doc); },
         Outcome::Kind::Refused, {QStringLiteral("单据：CJ25030300001，已有付款单：FK"), QStringLiteral("不能取消审核")},
         payable(0, {{kCash, -80}}, 60, 1), true},
        {"the payment un-audited", [&] { return unauditReceipt(); }, Outcome::Kind::Done, {},
         payable(60, {{kCash, -20}}, 60, 1)},
        {"the purchase receipt un-audited with its pending payment",
         [&] { return UnauditPurchaseReceipt(doc); },
         Outcome::Kind::Done, {}, payable(0, {}, 0, 0), false,
         [&] { EXPECT_NEAR(kcSl(G2, W1), 0, 1e-9); }},
    });
}

// A purchase return on account: the supplier's refund against it.
TEST_F(FinanceByHandTest, PurchaseReturnRefundedAgainstIt) {
    doc = QStringLiteral("CT25030300001");
    side = ArApSide::Payable;
    cs_shdj = QStringLiteral("True");
    run({
        {"return 30 to the supplier, 10 refunded, on account",
         [&] {
             savePurchaseReturn(doc, QStringLiteral("2025-03-03"), W2,
                                {{G2, 10, 3, QStringLiteral("C1"), QStringLiteral("2027-01-01")}}, 10);
             return audit(QStringLiteral("CT"), doc);
         },
         Outcome::Kind::Done, {}, payable(-20, {{kCash, 10}}, 0, 0), false,
         [&] {
             EXPECT_NEAR(ReadSettleDocument(side, doc).proposed(), -20, 1e-9);
             EXPECT_EQ(ledgerRefusal(), QString());
         }},
        {"the supplier's refund of the 20 recorded and audited at once",
         [&] { return settle(-20); },
         Outcome::Kind::Done, {}, payable(0, {{kCash, 30}}, -20, 1), false,
         [&] {
             EXPECT_NEAR(num("select xj_je from jxc_xjyh where gl_djh=?", {receiptNo}), 20, 1e-9);
             EXPECT_EQ(ledgerRefusal(), QStringLiteral("该单据不欠款，不需要付款！"));
         }},
        {"the return's un-audit is refused while the payment stands",
         [&] { return UnauditPurchaseReturn(doc); },
         Outcome::Kind::Refused, {QStringLiteral("单据：CT25030300001，已有付款单：FK")},
         payable(0, {{kCash, 30}}, -20, 1), true},
        {"the payment un-audited", [&] { return unauditReceipt(); }, Outcome::Kind::Done, {},
         payable(-20, {{kCash, 10}}, -20, 1)},
        {"the pending payment deleted: the return's refund taken back", [&] { return deleteReceipt(); },
         Outcome::Kind::Done, {}, payable(-20, {{kCash, 10}}, 0, 0)},
        {"the return un-audited", [&] { return UnauditPurchaseReturn(doc); }, Outcome::Kind::Done, {},
         payable(0, {}, 0, 0), false, [&] { EXPECT_NEAR(kcSl(G2, W2), 40, 1e-9); }},
    });
}

// A customer return on account refunded against the return.
TEST_F(FinanceByHandTest, CustomerReturnRefundedAgainstIt) {
    doc = QStringLiteral("XT25030300001");
    run({
        {"return 100, 30 refunded, on account",
         [&] { return returnOnAccount(doc, QStringLiteral("2025-03-03"), 10, 30); },
         Outcome::Kind::Done, {}, money(-70, {{kCash, -30}}, 0, 0, 1), false,
         [&] { EXPECT_NEAR(ReadSettleDocument(side, doc).proposed(), -70, 1e-9); }},
        {"refund of -70 settled, pending", [&] { return settle(-70); }, Outcome::Kind::Done, {},
         money(-70, {{kCash, -30}}, -70, 1, 1), false,
         [&] { EXPECT_EQ(ledgerRefusal(), QStringLiteral("该单据不欠款，不需要收款！")); }},
        {"the refund changed to -50: the return follows", [&] { return changeReceipt(-50); }, Outcome::Kind::Done, {},
         money(-70, {{kCash, -30}}, -50, 1, 1), false, [&] { EXPECT_EQ(ledgerRefusal(), QString()); }},
        {"the refund audited", [&] { return auditReceipt(); }, Outcome::Kind::Done, {},
         money(-20, {{kCash, -80}}, -50, 1, 2)},
        {"the return's un-audit is refused while the refund stands",
         [&] { return UnauditCustomerReturn(doc); },
         Outcome::Kind::Refused, {QStringLiteral("单据：XT25030300001，已有收款单：SK")},
         money(-20, {{kCash, -80}}, -50, 1, 2), true},
    });
}

// A receipt and a payment of no document, saved pending and audited from
// their lists.
TEST_F(FinanceByHandTest, ReceiptAndPaymentOfNoDocument) {
    doc = QStringLiteral("XS25030300004");
    run({
        {"sale 100, 30 paid, on account",
         [&] { return saleOnAccount(doc, QStringLiteral("2025-03-03"), 10, 30); },
         Outcome::Kind::Done,
         {},
         money(70, {{kCash, 30}}, 0, 0, 1)},
        {"40 received into the bank account and audited",
         [&] {
             const ArApSaveResult r = plain(ArApSide::Receivable, QStringLiteral("2025-03-04"), 40, 0, kBank);
             receiptNo = r.number;
             return r.outcome.ok() ? auditReceipt() : r.outcome;
         },
         Outcome::Kind::Done,
         {},
         money(30, {{kCash, 30}, {kBank, 40}}, 0, 0, 2),
         false,
         [&] {
             EXPECT_EQ(text("select k_djtxt from jxc_ysyfk_dj where gl_djh=?", {receiptNo}), QStringLiteral("收款"));
             EXPECT_EQ(text("select gl_djh2 from jxc_ysyfk_dj where gl_djh=?", {receiptNo}), QString());
             EXPECT_NEAR(num("select k_ljje from jxc_ysyfk where gl_djh=?", {receiptNo}), 30, 1e-9);
         }},
        {"25 paid with 5 rounded off and audited",
         [&] {
             const ArApSaveResult r = plain(ArApSide::Payable, QStringLiteral("2025-03-04"), 25, 5, kCash);
             receiptNo = r.number;
             return r.outcome.ok() ? auditReceipt() : r.outcome;
         },
         Outcome::Kind::Done,
         {},
         [] {
             After a = money(30, {{kCash, 5}, {kBank, 40}}, 0);
             a.supplier = -30;
             return a;
         }(),
         false,
         [&] {
             const db::ResultSet g = testing_support::rows(
                 QStringLiteral("select gl_flag, gl_zje, gl_lr, ghs_sn from jxc_goodslist where gl_djh2=?"),
                 {receiptNo});
             ASSERT_EQ(g.rows.size(), 1);
             EXPECT_EQ(g.rows[0][0].toString(), QStringLiteral("cj"));
             EXPECT_NEAR(g.rows[0][1].toDouble(), -5, 1e-9);
             EXPECT_NEAR(g.rows[0][2].toDouble(), 0, 1e-9);
             EXPECT_EQ(g.rows[0][3].toString(), GHS);
         }},
        {"the payment un-audited",
         [&] { return unauditReceipt(); },
         Outcome::Kind::Done,
         {},
         [] {
             After a = money(30, {{kCash, 30}, {kBank, 40}}, 0);
             a.supplier = 0;
             return a;
         }(),
         false,
         [&] { EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh2=?"), {receiptNo}), 0); }},
    });
}

// Amounts no money service takes: nothing is written.
TEST_F(FinanceByHandTest, AmountsOutOfRangeAreRefused) {
    doc = QStringLiteral("XS25030300005");
    ASSERT_TRUE(saleOnAccount(doc, QStringLiteral("2025-03-03"), 10, 30));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QString invalid = QStringLiteral("金额不是有效的数字，不能保存！");
    const QString beyond = QStringLiteral("金额超出允许的范围，不能保存！");
    const After same = money(70, {}, 0, 0, 1);
    run({
        {"settle NaN", [&] { return settle(nan, 70.0); }, Outcome::Kind::Refused, {invalid}, same, true},
        {"settle beyond the range", [&] { return settle(1e10, 70.0); }, Outcome::Kind::Refused, {beyond}, same, true},
        {"receipt of 1e300",
         [&] { return plain(ArApSide::Receivable, kToday, 1e300, 0, kCash).outcome; },
         Outcome::Kind::Refused,
         {beyond},
         same,
         true},
        {"receipt rounding off infinity",
         [&] { return plain(ArApSide::Receivable, kToday, 10, inf, kCash).outcome; },
         Outcome::Kind::Refused,
         {invalid},
         same,
         true},
        {"cash voucher NaN",
         [&] {
             return AddVoucher(VoucherKind::Receipt, {kCash, QStringLiteral("默认员工"), QString(), kToday, nan})
                 .outcome;
         },
         Outcome::Kind::Refused,
         {invalid},
         same,
         true},
    });
}

// ------------------------------------------------------------------------
// The receivable ledger's summary and detail with a customer, a handler, a
// keyword and a scoped operator chosen, over March:
//   KH 02-20 sale 50 on account (handler 默认员工)          running 50
//   KH 02-20 sale 5 on account (李四, a later row that day)  55
//   KH 02-25 sale 20 on account (李四)                       75
//   KH 03-03 sale 100, 30 paid (默认员工)                    145
//   KH 03-04 receipt 40 (李四)                               105
//   K2 03-03 sale 60, 10 paid (默认员工)                     50
//   K3 02-10 sale 30 on account (默认员工), nothing in March  30
// K2 belongs to the second warehouse, which the scoped operator does not
// hold. Summary (opening / due / received / closing):
//   every one: KH 75/100/70/105, K2 0/60/10/50
//   默认员工: KH's opening is taken on its last 默认员工 date before March
//   (02-20), from the last row of that day whatever its handler: 55/100/30/125;
//   K2 0/60/10/50
//   李四 (and KH): opening of 02-25, 75/0/40/35
//   keyword the March sale's number: KH 75/100/30/145
//   every customer ticked: K3 30/0/0/30 besides; with a handler chosen it adds none
// Detail: opening rows (every handler only) for KH (75) and K3 (30).
// A receipt of 10 from K2 whose handler has since left the staff counts in
// the summary (K2 0/60/20/40) and is listed in the detail without a name.
struct SummaryCase {
    const char* name;
    QString party, handler, keyword;
    bool allParties, scoped;  // scoped: an operator bound to warehouses (cs_shtc) asks
    QMap<QString, QVector<double>> rows;
};
struct DetailCase {
    const char* name;
    QString party, handler;
    QStringList rows;  // partner, kind text, opening/due/received, running
};

const QString K3 = QStringLiteral("100003");

class FinanceByHandLedgerTest : public FinanceByHandTest {
protected:
    void SetUp() override {
        FinanceByHandTest::SetUp();
        testing_support::addCustomer(
            K2, QStringLiteral("二号客户"),
            {{"kh_forbid", 0}, {"kh_lwje", 0}, {"ck_sn", W2}, {"kh_jm", QStringLiteral("EHKH")}});
        testing_support::addCustomer(K3, QStringLiteral("三号客户"),
                                     {{"kh_forbid", 0}, {"kh_lwje", 0}, {"ck_sn", QStringLiteral("-1")},
                                      {"kh_jm", QStringLiteral("SHKH")}});
        exec("insert into jxc_user (u_sn, u_name, u_jy) values (?, '李四', 0)", {STAFF2});
        // Stock of G2 in the first warehouse bought in February and paid.
        saveReceipt(QStringLiteral("CJ25020100001"), QStringLiteral("2025-02-01"), W1,
                    {{G2, 100, 3, QStringLiteral("F1"), QStringLiteral("2027-01-01")}}, 300);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25020100001")));
        sale(QStringLiteral("XS25021000001"), QStringLiteral("2025-02-10"), K3, STAFF, 30, 0);
        sale(QStringLiteral("XS25022000001"), QStringLiteral("2025-02-20"), KH, STAFF, 50, 0);
        sale(QStringLiteral("XS25022000002"), QStringLiteral("2025-02-20"), KH, STAFF2, 5, 0);
        sale(QStringLiteral("XS25022500001"), QStringLiteral("2025-02-25"), KH, STAFF2, 20, 0);
        sale(QStringLiteral("XS25030300011"), QStringLiteral("2025-03-03"), KH, STAFF, 100, 30);
        sale(QStringLiteral("XS25030300012"), QStringLiteral("2025-03-03"), K2, STAFF, 60, 10);
        receipt(KH, STAFF2, 40);
        expectInvariants();
    }
    static void sale(const QString& no, const QString& date, const QString& party, const QString& handler,
                     double amount, double paid) {
        saveSale(no, date, W1, {{G2, 1, amount, QStringLiteral("F1"), QStringLiteral("2027-01-01")}}, paid,
                 QStringLiteral("1"));
        exec("update jxc_lsxsd set kh_sn=?, u_sn=? where gl_djh=?", {party, handler, no});
        ASSERT_TRUE(audit(QStringLiteral("XS"), no));
    }
    static void receipt(const QString& party, const QString& handler, double amount) {
        ArApDocInput in;
        in.party = party;
        in.date = QStringLiteral("2025-03-04");
        in.amount = amount;
        in.handler = handler;
        in.account = kCash;
        const ArApSaveResult r = SaveArApDocument(ArApSide::Receivable, ArApDocKind::Money, in);
        ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        ASSERT_TRUE(AuditArApDocument(r.id));
    }
    static LedgerCriteria march(const QString& party, const QString& handler) {
        LedgerCriteria c{QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31"), party};
        c.handler = handler;
        return c;
    }
    static int column(const db::ResultSet& rs, const char* name) {
        return int(rs.fields.indexOf(QString::fromLatin1(name)));
    }
};

TEST_F(FinanceByHandLedgerTest, SummaryWithPartnerHandlerAndScope) {
    const QString every = QStringLiteral("-1");
    const QVector<SummaryCase> cases = {
        {"every customer, every handler",
         {},
         every,
         {},
         false,
         false,
         {{KH, {75, 100, 70, 105}}, {K2, {0, 60, 10, 50}}}},
        {"the customer chosen", KH, every, {}, false, false, {{KH, {75, 100, 70, 105}}}},
        {"the second customer chosen", K2, every, {}, false, false, {{K2, {0, 60, 10, 50}}}},
        {"a handler chosen", {}, STAFF, {}, false, false, {{KH, {55, 100, 30, 125}}, {K2, {0, 60, 10, 50}}}},
        {"the other handler and the customer chosen", KH, STAFF2, {}, false, false, {{KH, {75, 0, 40, 35}}}},
        {"the other handler chosen", {}, STAFF2, {}, false, false, {{KH, {75, 0, 40, 35}}}},
        {"a document's number as keyword",
         {},
         every,
         QStringLiteral("XS25030300011"),
         false,
         false,
         {{KH, {75, 100, 30, 145}}}},
        {"every customer ticked",
         {},
         every,
         {},
         true,
         false,
         {{KH, {75, 100, 70, 105}}, {K2, {0, 60, 10, 50}}, {K3, {30, 0, 0, 30}}}},
        {"every customer ticked, a handler chosen", {}, STAFF2, {}, true, false, {{KH, {75, 0, 40, 35}}}},
        {"a scoped operator, every customer", {}, every, {}, false, true, {{KH, {75, 100, 70, 105}}}},
        {"a scoped operator, every customer ticked",
         {},
         every,
         {},
         true,
         true,
         {{KH, {75, 100, 70, 105}}, {K3, {30, 0, 0, 30}}}},
        {"a scoped operator, the customer chosen", KH, every, {}, false, true, {{KH, {75, 100, 70, 105}}}},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.scoped) {
            if (CurrentOperatorCode != QLatin1String("100002"))
                testing_support::loginClerk(QStringLiteral("wlzk"), QString(40, QLatin1Char('1')));
            cs_shtc = QStringLiteral("True");
        }
        LedgerCriteria crit = march(c.party, c.handler);
        crit.keyword = c.keyword;
        crit.allParties = c.allParties;
        const ArApStatement st = LedgerSummary(ArApSide::Receivable, crit);
        const db::ResultSet rs = testing_support::rows(st.sql, st.params);
        QMap<QString, QVector<double>> got;
        for (const auto& r : rs.rows)
            got[r[0].toString()] = {r[2].toDouble(), r[3].toDouble(), r[4].toDouble(), r[5].toDouble()};
        EXPECT_EQ(got.keys(), c.rows.keys());
        for (auto it = c.rows.cbegin(); it != c.rows.cend(); ++it)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(got.value(it.key()).value(k, -999), it.value()[k], 1e-9)
                    << it.key().toStdString() << " figure " << k;
        cs_shtc = QStringLiteral("False");
        expectInvariants();
    }
    // The statements close where the ledger does.
    const QString end = QStringLiteral("2025-03-31");
    EXPECT_NEAR(StatementBalance(ArApSide::Receivable, KH, end).toDouble(), 105, 1e-9);
    EXPECT_NEAR(StatementBalance(ArApSide::Receivable, K2, end).toDouble(), 50, 1e-9);
    EXPECT_NEAR(StatementBalance(ArApSide::Receivable, K3, end).toDouble(), 30, 1e-9);
    EXPECT_NEAR(StatementBalance(ArApSide::Receivable, QString(), end).toDouble(), 185, 1e-9);
    EXPECT_NEAR(StatementBalance(ArApSide::Receivable, KH, QStringLiteral("2025-02-28")).toDouble(), 75, 1e-9);
    EXPECT_NEAR(StatementBalance(ArApSide::Receivable, KH, QStringLiteral("2025-03-03")).toDouble(), 145, 1e-9);
    EXPECT_NEAR(customer(KH), 105, 1e-9);
    EXPECT_NEAR(customer(K2), 50, 1e-9);
    EXPECT_NEAR(customer(K3), 30, 1e-9);
}

TEST_F(FinanceByHandLedgerTest, DetailWithPartnerAndHandler) {
    const QString open = QStringLiteral("期初应收"), sale = QStringLiteral("商品销售单"), receipt = QStringLiteral("收款");
    auto row = [](const QString& p, const QString& kind, double qc, double yf, double sf, double lj) {
        return QStringLiteral("%1 %2 %3/%4/%5 %6")
            .arg(p, kind, QString::number(qc, 'f', 2), QString::number(yf, 'f', 2), QString::number(sf, 'f', 2),
                 QString::number(lj, 'f', 2));
    };
    const QString every = QStringLiteral("-1");
    const QVector<DetailCase> cases = {
        {"every customer, every handler", {}, every,
         {row(KH, open, 75, 0, 0, 75), row(KH, sale, 0, 100, 30, 145), row(KH, receipt, 0, 0, 40, 105),
          row(K2, sale, 0, 60, 10, 50), row(K3, open, 30, 0, 0, 30)}},
        {"the customer chosen", KH, every,
         {row(KH, open, 75, 0, 0, 75), row(KH, sale, 0, 100, 30, 145), row(KH, receipt, 0, 0, 40, 105)}},
        {"the customer and the other handler", KH, STAFF2, {row(KH, receipt, 0, 0, 40, 105)}},
        {"a handler chosen", {}, STAFF, {row(KH, sale, 0, 100, 30, 145), row(K2, sale, 0, 60, 10, 50)}},
    };
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ArApStatement st = LedgerDetail(ArApSide::Receivable, march(c.party, c.handler));
        const db::ResultSet rs = testing_support::rows(st.sql, st.params);
        const int p = column(rs, "k_ghskh"), t = column(rs, "k_djtxt"), qc = column(rs, "k_qcje"),
                  yf = column(rs, "k_yfje"), sf = column(rs, "k_sfje"), lj = column(rs, "k_ljje");
        ASSERT_GE(std::min({p, t, qc, yf, sf, lj}), 0) << rs.fields.join(QLatin1Char(',')).toStdString();
        QStringList got;
        for (const auto& r : rs.rows)
            got << row(r[p].toString(), r[t].toString(), r[qc].toDouble(), r[yf].toDouble(), r[sf].toDouble(),
                       r[lj].toDouble());
        EXPECT_EQ(got, c.rows);
    }
    expectInvariants();
}

// A receipt whose handler has left the staff since: counted in the
// summary's sums and listed in the detail with no handler's name, so the
// detail adds up to the summary.
TEST_F(FinanceByHandLedgerTest, AReceiptWhoseHandlerLeft) {
    exec("insert into jxc_user (u_sn, u_name, u_jy) values ('100009', '王离职', 0)");
    receipt(K2, QStringLiteral("100009"), 10);
    exec("delete from jxc_user where u_sn='100009'");
    expectInvariants();

    const ArApStatement sum = LedgerSummary(ArApSide::Receivable, march(K2, QStringLiteral("-1")));
    const db::ResultSet s = testing_support::rows(sum.sql, sum.params);
    ASSERT_EQ(s.rows.size(), 1);
    const double want[] = {0, 60, 20, 40};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(s.rows[0][2 + k].toDouble(), want[k], 1e-9) << "figure " << k;

    const ArApStatement st = LedgerDetail(ArApSide::Receivable, march(K2, QStringLiteral("-1")));
    const db::ResultSet rs = testing_support::rows(st.sql, st.params);
    const int t = column(rs, "k_djtxt"), lj = column(rs, "k_ljje"), u = column(rs, "u_name");
    ASSERT_EQ(rs.rows.size(), 2);
    EXPECT_EQ(rs.rows[0][t].toString(), QStringLiteral("商品销售单"));
    EXPECT_NEAR(rs.rows[0][lj].toDouble(), 50, 1e-9);
    EXPECT_NEAR(rs.rows[1][lj].toDouble(), 40, 1e-9);
    EXPECT_EQ(rs.rows[1][u].toString(), QString());
}

// ------------------------------------------------------------------------
// A day at the till, 2025-03-05, one cashier, one member:
//   top-up 200, 250 cash handed, 50 change          现金 +200
//   top-up 100 by bank card                          POS刷银行卡 +100
//   T1 48.00: 100 cash handed, 52 change             现金 +48
//   T2 45.50 from the member's stored value          no account
//   T3 30.00 by bank card                            POS刷银行卡 +30
//   T4 25.00: 15 medical card, 10 Alipay            支付宝支付 +10 (the fund owes the 15)
//   T5 60.00 member: 20 stored value, 50 cash, 10 change   现金 +40
//   T6 50.30: 0.30 rounded off, 30 cash, 20 WeChat   现金 +30, 微信支付 +20
//   T1 returned, 48 refunded in cash                 现金 -48
//   T3 returned, 30 refunded to the bank card        POS刷银行卡 -30
//   T2 returned, 45.50 back onto the stored value    no account
// Day: 现金 +270 (closing -1045 + 270 = -775), POS刷银行卡 +100, 支付宝支付 +10,
// 微信支付 +20; the member holds 300 - 45.50 - 20 + 45.50 = 280; the walk-in
// customer owes nothing. Handover: sales 258.50 (cash 180, change 62, stored
// 65.50, card 30, medical 15, WeChat 20, Alipay 10, rounded off 0.30), returns -123.50,
// top-ups 300 (cash 250, change 50, card 100); the drawer's cash
// 180 - 62 + 250 - 50 - 48 = 270 is what the cash account took that day, and
// the due is the money of the real tenders: 270 cash + card 30 - 30 + 100 +
// medical 15 + WeChat 20 + Alipay 10 = 415 (the 65.50 of stored value spent
// and the 45.50 refunded onto it are no money in the drawer).

const QString kMember = QStringLiteral("000088");
const QString kMemberCard = QStringLiteral("8088");

class FinanceByHandTillTest : public FinanceByHandTest {
protected:
    void SetUp() override {
        FinanceByHandTest::SetUp();
        cs_posfkws = QStringLiteral("2");
        exec("update jxc_admin set a_zreoje=1 where a_name='admin'");
        exec("insert into jxc_hyfl (hl_sn, hl_name, hl_zk, hl_jfxx, hl_jfsx) values ('900088','银卡',1,0,99999999)");
        exec(
            "insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_status, hy_zhje, hy_jf, hy_zjf, hy_zje, hy_cs, hl_sn, "
            "hy_mm, "
            "hy_sj) values (?,?,'王五',1,0,0,0,0,0,'900088','',0)",
            {kMember, kMemberCard});
    }
    static Outcome topUp(double amount, double cash, double card) {
        members::Tenders pay;
        pay.due = amount;
        pay.cash = cash;
        pay.card = card;
        return members::TopUpMember(kMember, amount, nullptr, pay, QString());
    }
    static Outcome sell(double amount, const till::Tenders& tenders, bool member, QString* paid, double roundOff = 0) {
        QString ticket;
        const Outcome added = posting_test::ringUp(&ticket, 1, amount);
        if (!added.ok()) return added;
        till::Payment p;
        p.ticket = ticket;
        p.warehouse = W1;
        p.guide = STAFF;
        p.due = amount;
        p.roundOff = roundOff;
        p.maxRoundOff = till::MaxRoundOff(QStringLiteral("admin"));
        p.tenders = tenders;
        if (member) {
            p.memberNumber = kMemberCard;
            p.storedEnabled = true;
            p.balance = till::MemberSpendable(kMember);
        }
        return till::Checkout(p, paid);
    }
    static till::Tenders tenders(double cash, double stored, double card, double medical, double alipay) {
        till::Tenders t;
        t.cash = cash;
        t.stored = stored;
        t.card = card;
        t.medical = medical;
        t.alipay = alipay;
        return t;
    }
};

// The walk-in customer owes nothing after any of the day's tickets.
After day(QMap<QString, double> moved) {
    After a;
    a.customer = 0;
    a.moved = std::move(moved);
    return a;
}


TEST_F(FinanceByHandTillTest, TheCashBookAgainstTheDrawer) {
    QString t1, t2, t3;
    doc = QStringLiteral("<till>");
    auto stored = [] { return num("select hy_zhje from jxc_hyxx where hy_sn=?", {kMember}); };
    run({
        {"top-up 200 in cash, 50 change", [] { return topUp(200, 250, 0); }, Outcome::Kind::Done, {},
         day({{kCash, 200}}), false, [&] { EXPECT_NEAR(stored(), 200, 1e-9); }},
        {"top-up 100 by bank card", [] { return topUp(100, 0, 100); }, Outcome::Kind::Done, {},
         day({{kCash, 200}, {kCard, 100}}), false, [&] { EXPECT_NEAR(stored(), 300, 1e-9); }},
        {"T1 48 in cash, 100 handed", [&] { return sell(48, tenders(100, 0, 0, 0, 0), false, &t1); },
         Outcome::Kind::Done, {}, day({{kCash, 248}, {kCard, 100}})},
        {"T2 45.50 from stored value", [&] { return sell(45.5, tenders(0, 45.5, 0, 0, 0), true, &t2); },
         Outcome::Kind::Done, {}, day({{kCash, 248}, {kCard, 100}}), false,
         [&] { EXPECT_NEAR(stored(), 254.5, 1e-9); }},
        {"T3 30 by bank card", [&] { return sell(30, tenders(0, 0, 30, 0, 0), false, &t3); }, Outcome::Kind::Done, {},
         day({{kCash, 248}, {kCard, 130}})},
        {"T4 25: medical card 15, Alipay 10", [&] { return sell(25, tenders(0, 0, 0, 15, 10), false, nullptr); },
         Outcome::Kind::Done, {}, day({{kCash, 248}, {kCard, 130}, {kAlipay, 10}})},
        {"T5 60: stored value 20, cash 50 handed", [&] { return sell(60, tenders(50, 20, 0, 0, 0), true, nullptr); },
         Outcome::Kind::Done, {}, day({{kCash, 288}, {kCard, 130}, {kAlipay, 10}}), false,
         [&] { EXPECT_NEAR(stored(), 234.5, 1e-9); }},
        {"T6 50.30 with 0.30 rounded off, 30 cash, 20 WeChat",
         [&] {
             till::Tenders t = tenders(30, 0, 0, 0, 0);
             t.wechat = 20;
             return sell(50.3, t, false, nullptr, 0.3);
         },
         Outcome::Kind::Done, {}, day({{kCash, 318}, {kCard, 130}, {kAlipay, 10}, {kWechat, 20}})},
        {"T1 returned, refunded in cash",
         [&] {
             till::RefundTenders r;
             r.cash = 48;
             return takeBack(t1, r);
         },
         Outcome::Kind::Done, {}, day({{kCash, 270}, {kCard, 130}, {kAlipay, 10}, {kWechat, 20}})},
        {"T3 returned, refunded to the bank card",
         [&] {
             till::RefundTenders r;
             r.bank = 30;
             return takeBack(t3, r);
         },
         Outcome::Kind::Done, {}, day({{kCash, 270}, {kCard, 100}, {kAlipay, 10}, {kWechat, 20}})},
        {"T2 returned, refunded to the stored value",
         [&] {
             till::RefundTenders r;
             r.stored = 45.5;
             return takeBack(t2, r);
         },
         Outcome::Kind::Done, {}, day({{kCash, 270}, {kCard, 100}, {kAlipay, 10}, {kWechat, 20}}), false,
         [&] { EXPECT_NEAR(stored(), 280, 1e-9); }},
    });
    if (HasFatalFailure() || IsSkipped()) return;

    const till::HandoverTotals h = till::ComputeHandoverTotals(
        QStringLiteral("admin"), QStringLiteral("2025-03-05 00:00:00"), QStringLiteral("2025-03-05 23:59:59"));
    const struct {
        const char* what;
        double got, want;
    } figures[] = {{"sales", h.sales, 258.5},
                   {"cash", h.cash, 180},
                   {"change", h.change, 62},
                   {"stored", h.stored, 65.5},
                   {"card", h.bank, 30},
                   {"medical", h.medical, 15},
                   {"WeChat", h.wechat, 20},
                   {"Alipay", h.alipay, 10},
                   {"returns", h.returns, -123.5},
                   {"top-ups", h.topUp, 300},
                   {"top-up cash", h.topUpCash, 250},
                   {"top-up card", h.topUpBank, 100},
                   {"top-up change", h.topUpChange, 50},
                   {"rounded off", h.roundOff, 0.3},
                   {"stored refunded", h.returnStored, -45.5},
                   {"expected cash", h.expectedCash(), 270},
                   {"due", h.due(), 415}};
    for (const auto& f : figures) EXPECT_NEAR(f.got, f.want, 1e-9) << f.what;
    const double drawer = h.cash - h.change + h.topUpCash - h.topUpChange - 48;  // less the cash refund
    EXPECT_NEAR(drawer, 270, 1e-9);
    EXPECT_NEAR(
        num("select coalesce(sum(xj_je),0) from jxc_xjyh where xj_kmmc=? and xj_chk='1' and xj_rq like '2025-03-05%'",
            {kCash}),
        drawer, 1e-9);

    // The journal's summary of the day.
    const JournalStatement js = JournalSummaryStatement({kToday, kToday, {}, {}});
    QMap<QString, QPair<double, double>> got;
    for (const auto& r : testing_support::rows(js.sql, js.params).rows)
        got[r[0].toString()] = {r[1].toDouble(), r[2].toDouble()};
    const QMap<QString, QPair<double, double>> want = {
        {kCash, {270, -775}}, {kCard, {100, 100}}, {kAlipay, {10, 10}}, {kWechat, {20, 20}}};
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        EXPECT_TRUE(got.contains(it.key())) << it.key().toStdString();
        EXPECT_NEAR(got.value(it.key()).first, it.value().first, 1e-9) << it.key().toStdString();
        EXPECT_NEAR(got.value(it.key()).second, it.value().second, 1e-9) << it.key().toStdString();
    }
    for (auto it = got.cbegin(); it != got.cend(); ++it)
        if (!want.contains(it.key())) EXPECT_NEAR(it.value().first, 0, 1e-9) << it.key().toStdString();
}

}  // namespace finance_byhand
