// The clinic desks' money worked by hand before it was run, written as
// tables of steps with the figures a user would see after each: the
// registration fee, the cash desk's charges (in an account, from the
// prepaid balance, partly each), top-ups and balance refunds, refunds of
// paid lines (a drug paid and never handed out), a fee refunded at the
// registration desk on a later day, a walk-in sale taken back and handed
// out again, and a cash desk whose list was read before the registration
// desk cancelled the visit.
//
// The shop: W1 holds G1 150 (batch B1 100 at 5, B2 50 at 6.5) from a
// receipt on account, so no account has moved before a case. The doctor's
// fee is 10, the blood test 10, G1 is prescribed at 8. The clock stands on
// 2025-03-05 09:30. After every step: each account's balance (the money
// handed over at the desks through it), the cash-journal and income rows
// the step added (none changed or removed), the patient's spending,
// balance and top-ups, W1's G1, and the clinic statistics over March: the
// doctors' turnover (tab 4), what the charge records paid (tab 1) and the
// top-ups (tab 5); then every invariant of the clinic fixture.
#include "services/clinic/charges.h"
#include "services/clinic/dispensing.h"
#include "services/clinic/walkin.h"
#include "test_clinic_fixture.h"

#include <QFile>
#include <cmath>

using namespace clinic_test;

// Named, so that its short names meet no other file's in a unity build.
namespace clinic_money_byhand {

const QString CASH = QStringLiteral("现金");
const QString WECHAT = QStringLiteral("微信支付");
const QString ALIPAY = QStringLiteral("支付宝支付");
const QString kCash = QStringLiteral("100001");
const QString kWechat = QStringLiteral("100003");
const QString kAlipay = QStringLiteral("100004");
const QString kBalance = QStringLiteral("100005");
constexpr double kAny = -1e9;  // a figure the step does not check

// What a step leaves, by hand.
struct Figures {
    double cash, wechat, alipay;  // the accounts' balances
    const char* patient;          // spending/balance/top-ups of the case's patient ("" unchecked)
    double stock;                 // W1's G1
    double doctors, paid, topUps;  // tab 4's turnover, tab 1's paid, tab 5's top-ups (kAny unchecked)
};

// A step of a case. `journal` and `income` are the rows it adds:
// "kind:account:amount:date" and "caption:account:amount:date" (a caption
// "*" is not fixed by the text), comma-separated; "" none.
struct Step {
    const char* name;
    std::function<void()> run;
    const char* journal;
    const char* income;
    Figures want;
    const char* disagreement = nullptr;  // the code differs from the hand figure: skipped, named
};

class ClinicMoneyByHandTest : public ClinicVisitTest {
protected:
    void SetUp() override {
        ClinicVisitTest::SetUp();
        saveReceipt(QStringLiteral("CJ25030110001"), QStringLiteral("2025-03-01"), W1,
                    {{G1, 100, 5, QStringLiteral("B1"), QStringLiteral("2026-01-01")},
                     {G1, 50, 6.5, QStringLiteral("B2"), QStringLiteral("2026-06-01")}},
                    0, QStringLiteral("1"));
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110001")));
    }

    // ------------------------------------------------------------ the desks
    // A registration with the fee charged after it; the fee collected at
    // the registration desk into `account` ("" the dialog left).
    clinic::Registered registration(const QString& name, const QString& account = {}) {
        const clinic::Registered r = registerOne(patient(name));
        if (!account.isEmpty()) {
            const Outcome o = clinic::CollectFee(r.number, account);
            EXPECT_TRUE(o) << o.text().toStdString();
        }
        m_patient = r.patient;
        return r;
    }
    // The doctor writes the blood test (when `item`) and drugs of G1 at 8
    // (quantities), and saves, confirmed or pending.
    static void doctor(const QString& visit, bool item, const QVector<double>& drugs, bool confirmed) {
        ASSERT_TRUE(clinic::OpenVisit(visit));
        if (item) ASSERT_TRUE(clinic::AddItemLines(visit, {itemId(QStringLiteral("血常规"))}));
        for (double q : drugs) prescribe(visit, G1, 8, q);
        ASSERT_TRUE(clinic::SaveDiagnosis(visit, texts(), confirmed));
    }
    // The cash desk charges what it shows due.
    static void charge(const QString& visit, const QString& account) {
        const Outcome o = clinic::ChargeVisit(visit, account, clinic::ReadChargeDue(visit).due);
        EXPECT_TRUE(o) << o.text().toStdString();
    }
    static QStringList ids(const clinic::Statement& s) {
        QStringList out;
        for (const auto& r : testing_support::rows(s.sql, s.params).rows) out << r[0].toString();
        return out;
    }
    // Refunds the staged rows of these kinds (1 fee, 2 items, 3 drugs) into the account.
    static void refund(const QString& visit, const QList<int>& kinds, const QString& account, double amount) {
        ASSERT_TRUE(clinic::CheckLineRefund(visit));
        clinic::StageRefundLines(visit);
        const clinic::Statement s = clinic::RefundLines();
        for (const auto& r : testing_support::rows(s.sql, s.params).rows)
            if (kinds.contains(r[1].toInt())) clinic::SetRefundTick(r[0].toLongLong(), true);
        EXPECT_NEAR(clinic::RefundTickedTotal(), amount, 1e-9);
        const Outcome o = clinic::RefundLines(visit, account);
        EXPECT_TRUE(o) << o.text().toStdString();
    }
    // A step refused with the message, writing nothing.
    void refused(const std::function<Outcome()>& step, const char* message) {
        const auto before = snapshot();
        const Outcome o = step();
        EXPECT_FALSE(o);
        EXPECT_EQ(o.text(), QString::fromUtf8(message));
        expectSame(before, snapshot());
    }

    // ------------------------------------------------------------ readings
    static double balance(const QString& account) { return posting::Num(GetAccountBalance(account)); }
    static QString patientFigures(const QString& patient) {
        const auto r = testing_support::rows("select hz_zje, hz_zhje, hz_czje from jxc_hzzl where hz_sn=?", {patient});
        if (r.rows.isEmpty()) return QStringLiteral("none");
        return QStringLiteral("%1/%2/%3")
            .arg(QString::number(r.rows[0][0].toDouble()), QString::number(r.rows[0][1].toDouble()),
                 QString::number(r.rows[0][2].toDouble()));
    }
    static clinic::StatsFilter period(const QDate& from = QDate(2025, 3, 1), const QDate& to = QDate(2025, 3, 31)) {
        clinic::StatsFilter f;
        f.from = from;
        f.to = to;
        return f;
    }
    static double doctors(const clinic::StatsFilter& f = period()) { return sumOf(clinic::DoctorStats(f), "je"); }
    static double paidRecords(const clinic::StatsFilter& f = period()) {
        return sumOf(clinic::ChargeRecordStats(f), "ls_sfje");
    }
    static double topUps(const clinic::StatsFilter& f = period()) { return sumOf(clinic::TopUpStats(f), "cz_je"); }

    // The rows of a table by id, as "id|text".
    static QMap<qint64, QString> rowsOf(const char* sql) {
        QMap<qint64, QString> out;
        for (const auto& r : testing_support::rows(QString::fromUtf8(sql)).rows)
            out.insert(r[0].toLongLong(), r[1].toString());
        return out;
    }
    static QMap<qint64, QString> journal() {
        return rowsOf("select id, xj_dlx||':'||coalesce(xj_kmmc,'')||':'||(0+xj_je)||':'||xj_rq||':'||coalesce(xj_chk,'') "
                      "from jxc_xjyh");
    }
    static QMap<qint64, QString> income() {
        return rowsOf("select id, coalesce(fy_sc,'')||':'||coalesce(fy_kmmc,'')||':'||(0+fy_je)||':'||fy_rq||':'||"
                      "coalesce(fy_chk,'')||':'||coalesce(fy_flag,'') from jxc_yyfy");
    }
    // The rows added since `before` (none changed or removed), without the
    // trailing `suffix` every row must carry.
    static QStringList added(const QMap<qint64, QString>& before, const QMap<qint64, QString>& after,
                             const QString& suffix) {
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(after.value(it.key(), QStringLiteral("removed")), it.value()) << "an earlier row changed";
        QStringList out;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (before.contains(it.key())) continue;
            QString row = it.value();
            EXPECT_TRUE(row.endsWith(suffix)) << row.toStdString();
            row.chop(suffix.size());
            out << row;
        }
        out.sort();
        return out;
    }
    static void expectAdded(const QStringList& got, const char* want, const char* what) {
        QStringList expected = QString::fromUtf8(want).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (QString& s : expected) s = s.trimmed();
        QStringList actual = got;
        for (const QString& e : expected) {
            if (!e.startsWith(QLatin1String("*:"))) continue;
            for (QString& a : actual)
                if (a.mid(a.indexOf(QLatin1Char(':'))) == e.mid(1)) a = e;
        }
        expected.sort();
        actual.sort();
        EXPECT_EQ(actual, expected) << what;
    }

    // Runs the steps in order; a step the code disagrees with ends the case
    // there, skipped with the disagreement named.
    void runSteps(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            if (s.disagreement) GTEST_SKIP() << s.name << ": " << s.disagreement;
            SCOPED_TRACE(s.name);
            const auto journalBefore = journal();
            const auto incomeBefore = income();
            s.run();
            if (HasFatalFailure()) return;
            expectAdded(added(journalBefore, journal(), QStringLiteral(":1")), s.journal, "journal rows added");
            expectAdded(added(incomeBefore, income(), QStringLiteral(":1:2")), s.income, "income rows added");
            const Figures& f = s.want;
            EXPECT_NEAR(balance(CASH), f.cash, 1e-6) << "现金";
            EXPECT_NEAR(balance(WECHAT), f.wechat, 1e-6) << "微信支付";
            EXPECT_NEAR(balance(ALIPAY), f.alipay, 1e-6) << "支付宝支付";
            EXPECT_NEAR(balance(balanceAccountName()), 0, 1e-6) << "门诊余额支付";
            if (*f.patient) EXPECT_EQ(patientFigures(m_patient), QString::fromUtf8(f.patient)) << "spent/balance/top-ups";
            EXPECT_NEAR(kcSl(G1, W1), f.stock, 1e-9) << "W1's G1";
            EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")) + batchQty(G1, W1, QStringLiteral("B2")), f.stock, 1e-9);
            if (f.doctors != kAny) EXPECT_NEAR(doctors(), f.doctors, 1e-6) << "tab 4, the doctors' turnover";
            if (f.paid != kAny) EXPECT_NEAR(paidRecords(), f.paid, 1e-6) << "tab 1, paid";
            if (f.topUps != kAny) EXPECT_NEAR(topUps(), f.topUps, 1e-6) << "tab 5, top-ups";
            expectClinicInvariants();
        }
    }

    QString m_patient;
};

// ---------------------------------------------------------------- the cases

// The issue's case: the fee 10 collected in cash at registration; the
// blood test 10 and G1 8 x 2 charged in cash (26), handed out; a top-up of
// 50 in cash. The drawer took 10, 36, 36, 86 and "现金" says so.
TEST_F(ClinicMoneyByHandTest, TheIssuesClinicDay) {
    clinic::Registered r;
    const std::vector<Step> steps = {
        {"fee 10 in cash at the registration desk", [&] { r = registration(QStringLiteral("张一"), kCash); },
         "收入收款:现金:10:2025-03-05", "挂号收费:现金:10:2025-03-05", {10, 0, 0, "10/0/0", 150, 10, 10, 0}},
        {"the doctor writes the test and 8 x 2, confirmed", [&] { doctor(r.number, true, {2}, true); }, "", "",
         {10, 0, 0, "10/0/0", 150, 10, 10, 0}},
        {"26 charged in cash",
         [&] {
             const clinic::ChargeDue d = clinic::ReadChargeDue(r.number);
             EXPECT_EQ(QStringLiteral("%1/%2/%3/%4/%5").arg(d.fee).arg(d.items).arg(d.drugs).arg(d.due).arg(d.total),
                       QStringLiteral("0/10/16/26/36"));
             charge(r.number, kCash);
         },
         "收入收款:现金:10:2025-03-05, 处方开药单:现金:16:2025-03-05", "门诊诊疗或挂号收入:现金:10:2025-03-05",
         {36, 0, 0, "36/0/0", 150, 36, 36, 0}},
        {"handed out", [&] { ASSERT_TRUE(clinic::Dispense(r.number, ids(clinic::UndispensedLines(r.number)))); }, "", "",
         {36, 0, 0, "36/0/0", 148, 36, 36, 0}},
        {"a top-up of 50 in cash", [&] { ASSERT_TRUE(clinic::TopUp(r.patient, 50, kCash)); },
         "门诊充值:现金:50:2025-03-05", "", {86, 0, 0, "36/50/50", 148, 36, 36, 50}},
    };
    runSteps(steps);
}

// One visit paid partly from the prepaid balance, partly in cash: a top-up
// of 30 in cash; the fee and the test (20) from the balance before the
// doctor confirms; the drugs (16) are more than the 10 left and are
// refused from it, then paid in cash. "现金" holds the top-up and the drugs
// (46); paying from the balance moved no account.
TEST_F(ClinicMoneyByHandTest, PartlyFromTheBalancePartlyInCash) {
    clinic::Registered r;
    const std::vector<Step> steps = {
        {"registered, the fee left to the cash desk", [&] { r = registration(QStringLiteral("王二")); }, "", "",
         {0, 0, 0, "0/0/0", 150, 0, 0, 0}},
        {"a top-up of 30 in cash", [&] { ASSERT_TRUE(clinic::TopUp(r.patient, 30, kCash)); },
         "门诊充值:现金:30:2025-03-05", "", {30, 0, 0, "0/30/30", 150, 0, 0, 30}},
        {"the test written, pending; 20 from the balance",
         [&] {
             doctor(r.number, true, {}, false);
             EXPECT_NEAR(clinic::ReadChargeDue(r.number).due, 20, 1e-9);
             charge(r.number, kBalance);
         },
         "", "门诊诊疗或挂号收入:不记入账户:20:2025-03-05", {30, 0, 0, "20/10/30", 150, 20, 20, 30}},
        {"8 x 2 written and confirmed; 16 from a balance of 10 refused",
         [&] {
             ASSERT_TRUE(clinic::OpenVisit(r.number));
             prescribe(r.number, G1, 8, 2);
             ASSERT_TRUE(clinic::SaveDiagnosis(r.number, texts(), true));
             EXPECT_NEAR(clinic::ReadChargeDue(r.number).due, 16, 1e-9);
             refused([&] { return clinic::ChargeVisit(r.number, kBalance, 16); }, "该患者的账户余额不足以支付本次费用！");
         },
         "", "", {30, 0, 0, "20/10/30", 150, 20, 20, 30}},
        {"16 in cash", [&] { charge(r.number, kCash); }, "处方开药单:现金:16:2025-03-05", "",
         {46, 0, 0, "36/10/30", 150, 36, 36, 30}},
        {"handed out", [&] { ASSERT_TRUE(clinic::Dispense(r.number, ids(clinic::UndispensedLines(r.number)))); }, "", "",
         {46, 0, 0, "36/10/30", 148, 36, 36, 30}},
    };
    runSteps(steps);
    if (IsSkipped() || HasFailure()) return;
    // The visit's record keeps its last account, as the text has it.
    EXPECT_EQ(field("jxc_mzsf", "ls_kmmc", r.number), CASH);
}

// A fee collected on 03-05 and refunded at the registration desk on 03-06:
// the money goes back out of "现金" on 03-06, and 03-05 keeps its figures
// (the journal and income rows of the day, the cash at its close, the
// doctors' turnover of the day).
TEST_F(ClinicMoneyByHandTest, AFeeRefundedAtTheRegistrationDeskADayLater) {
    clinic::Registered r;
    const clinic::StatsFilter day1 = period(QDate(2025, 3, 5), QDate(2025, 3, 5));
    const clinic::StatsFilter day2 = period(QDate(2025, 3, 6), QDate(2025, 3, 6));
    const std::vector<Step> steps = {
        {"03-05: fee 10 in cash", [&] { r = registration(QStringLiteral("赵三"), kCash); }, "收入收款:现金:10:2025-03-05",
         "挂号收费:现金:10:2025-03-05", {10, 0, 0, "10/0/0", 150, 10, 10, 0}},
        {"03-06: refunded at the registration desk",
         [&] {
             os::Clock::setFixed(QDateTime(QDate(2025, 3, 6), QTime(9, 0)));
             ASSERT_TRUE(clinic::CheckRefund(clinic::ReadVisit(r.number)));
             double back = 0;
             ASSERT_TRUE(clinic::RefundRegistration(r.number, &back));
             EXPECT_NEAR(back, 10, 1e-9);
         },
         "收入收款:现金:-10:2025-03-06", "*:现金:-10:2025-03-06", {0, 0, 0, "0/0/0", 150, 0, 0, 0}},
        {"03-06: the cancelled visit owes nothing; charging the 10 shown before, or the 0 now, refused",
         [&] {
             const clinic::ChargeDue d = clinic::ReadChargeDue(r.number);
             EXPECT_TRUE(d.cancelled);
             EXPECT_NEAR(d.due, 0, 1e-9);
             EXPECT_EQ(clinic::CheckCharge(r.number).text(), QStringLiteral("该挂号单已取消，不能收费！"));
             for (double shown : {10.0, 0.0})
                 refused([&] { return clinic::ChargeVisit(r.number, kCash, shown); }, "该挂号单已取消，不能收费！");
             EXPECT_NEAR(clinic::ReadChargeDue(r.number).due, 0, 1e-9) << "still nothing due";
         },
         "", "", {0, 0, 0, "0/0/0", 150, 0, 0, 0}},
    };
    runSteps(steps);
    if (IsSkipped() || HasFailure()) return;
    EXPECT_NEAR(num("select xj_ljje from jxc_xjyh where xj_kmmc=? and xj_rq<='2025-03-05' order by xj_rq desc, id desc "
                    "limit 1",
                    {CASH}),
                10, 1e-9)
        << "现金 at the close of 03-05";
    EXPECT_NEAR(num("select sum(fy_je) from jxc_yyfy where fy_rq='2025-03-05'"), 10, 1e-9) << "income of 03-05";
    EXPECT_NEAR(doctors(day1), 10, 1e-9) << "tab 4 of 03-05";
    EXPECT_NEAR(doctors(day2), -10, 1e-9) << "tab 4 of 03-06";
    int rows = 0;
    EXPECT_NEAR(sumOf(clinic::RegistrationStats(day1), "gh_sjfy", &rows), 0, 1e-9) << "tab 2 of 03-05";
    EXPECT_EQ(rows, 1) << "the cancelled visit counts in tab 2";
    // The visit's charge record keeps its day: tab 1 shows the 10 paid on
    // 03-05 and the refund record's -10 on 03-06, each in 现金, as the cash book.
    for (const auto& [f, want, what] : {std::tuple{day1, 10.0, "tab 1 of 03-05"}, std::tuple{day2, -10.0, "tab 1 of 03-06"}}) {
        int n = 0;
        EXPECT_NEAR(paidRecords(f), want, 1e-9) << what;
        EXPECT_NEAR(sumOf(clinic::ChargeRecordStats(f), "ls_yfje", &n), want, 1e-9) << what << ", payable";
        EXPECT_EQ(n, 1) << what;
        clinic::StatsFilter cash = f;
        cash.account = CASH;
        EXPECT_NEAR(paidRecords(cash), want, 1e-9) << what << " in 现金";
    }
    clinic::StatsFilter refunds = period();
    refunds.records = clinic::StatsFilter::Records::Refunds;
    EXPECT_NEAR(paidRecords(refunds), -10, 1e-9) << "tab 1, refund records";
    const QString tk = field("jxc_ghxxb", "gl_djh2", r.number);
    EXPECT_TRUE(tk.startsWith(QLatin1String("TK250306"))) << tk.toStdString();
    EXPECT_EQ(text("select ls_xsrq||'|'||ls_kmmc||'|'||ls_sfzt||'|'||gl_djh2 from jxc_mzsf where gl_djh=?", {tk}),
              QStringLiteral("2025-03-06 09:00:00|现金|已结清|") + r.number);
    EXPECT_EQ(text("select substr(ls_xsrq,1,10)||'|'||ls_sfzt||'|'||gl_djh2||'|'||ls_kmmc2 from jxc_mzsf where gl_djh=?",
                   {r.number}),
              QStringLiteral("2025-03-05|已结清|") + tk + QStringLiteral("|现金"));
    // The cash desk: no longer waiting for payment; among the settled
    // records beside its refund, netting 0.
    clinic::ChargeFilter march;
    march.from = QDate(2025, 3, 1);
    march.to = QDate(2025, 3, 31);
    EXPECT_EQ(ids(clinic::WaitingCharges(march)).size(), 0);
    int settled = 0;
    EXPECT_NEAR(sumOf(clinic::SettledCharges(march), "ls_sfje", &settled), 0, 1e-9);
    EXPECT_EQ(settled, 2);
    EXPECT_EQ(clinic::RefundNumbersOf(r.number), QStringList{tk});
    EXPECT_EQ(clinic::ReadVisit(r.number).state, clinic::kStateCancelled);
}

// A top-up of 50 by WeChat, 20 of it paid back in cash and the rest, 30,
// by WeChat: "微信支付" took 50 and gave 30, the drawer gave 20; never
// through the prepaid balance's account, never above the balance.
TEST_F(ClinicMoneyByHandTest, ATopUpByWechatRefundedInCash) {
    clinic::Registered r;
    const std::vector<Step> steps = {
        {"registered, the fee left to the cash desk", [&] { r = registration(QStringLiteral("孙四")); }, "", "",
         {0, 0, 0, "0/0/0", 150, 0, 0, 0}},
        {"a top-up of 50 by WeChat", [&] { ASSERT_TRUE(clinic::TopUp(r.patient, 50, kWechat)); },
         "门诊充值:微信支付:50:2025-03-05", "", {0, 50, 0, "0/50/50", 150, 0, 0, 50}},
        {"a top-up into the balance's own account refused",
         [&] {
             const auto before = snapshot();
             EXPECT_FALSE(clinic::TopUp(r.patient, 10, kBalance));
             EXPECT_FALSE(clinic::RefundBalance(r.patient, 10, kBalance));
             expectSame(before, snapshot());
         },
         "", "", {0, 50, 0, "0/50/50", 150, 0, 0, 50}},
        {"20 paid back in cash", [&] { ASSERT_TRUE(clinic::RefundBalance(r.patient, 20, kCash)); },
         "门诊余额退款:现金:-20:2025-03-05", "", {-20, 50, 0, "0/30/30", 150, 0, 0, 30}},
        {"30.01 refused",
         [&] { refused([&] { return clinic::RefundBalance(r.patient, 30.01, kWechat); }, "退款金额不能大于账户余额！"); }, "",
         "", {-20, 50, 0, "0/30/30", 150, 0, 0, 30}},
        {"the rest, 30, by WeChat", [&] { ASSERT_TRUE(clinic::RefundBalance(r.patient, 30, kWechat)); },
         "门诊余额退款:微信支付:-30:2025-03-05", "", {-20, 20, 0, "0/0/0", 150, 0, 0, 0}},
        {"nothing left to pay back",
         [&] {
             EXPECT_EQ(clinic::CheckBalanceRefund(r.patient).text(), QStringLiteral("该患者账户没有余额，不能退款！"));
             refused([&] { return clinic::RefundBalance(r.patient, 1, kCash); }, "该患者账户没有余额，不能退款！");
         },
         "", "", {-20, 20, 0, "0/0/0", 150, 0, 0, 0}},
    };
    runSteps(steps);
    if (IsSkipped() || HasFailure()) return;
    clinic::StatsFilter f = period();
    f.account = CASH;
    EXPECT_NEAR(topUps(f), -20, 1e-9) << "tab 5 by 现金";
    f.account = WECHAT;
    EXPECT_NEAR(topUps(f), 20, 1e-9) << "tab 5 by 微信支付";
}

// A visit charged 36 by WeChat whose drugs (16) were never handed out: the
// drugs refunded in cash (out of "现金", no income row), then the fee and
// the test (20) refunded into the prepaid balance (no account moves), then
// that balance paid back by WeChat. The patient paid 36 and got 16 + 20
// back; stock never moved.
TEST_F(ClinicMoneyByHandTest, DrugsPaidNeverHandedOutRefunded) {
    clinic::Registered r;
    QString firstRefund;
    const std::vector<Step> steps = {
        {"the fee left open; the test and 8 x 2 confirmed; 36 by WeChat",
         [&] {
             r = registration(QStringLiteral("周五"));
             doctor(r.number, true, {2}, true);
             EXPECT_NEAR(clinic::ReadChargeDue(r.number).due, 36, 1e-9);
             charge(r.number, kWechat);
         },
         "收入收款:微信支付:20:2025-03-05, 处方开药单:微信支付:16:2025-03-05",
         "门诊诊疗或挂号收入:微信支付:20:2025-03-05", {0, 36, 0, "36/0/0", 150, 36, 36, 0}},
        {"the drugs refunded in cash",
         [&] {
             refund(r.number, {3}, kCash, 16);
             firstRefund = clinic::RefundNumbersOf(r.number).value(0);
             EXPECT_EQ(field("jxc_mzsf", "ls_yfje||'/'||ls_sfje||'/'||ls_kmmc", firstRefund),
                       QStringLiteral("-16/-16/微信支付"));
             EXPECT_EQ(field("jxc_mzd", "ls_sfzt", r.number), clinic::kRefunded);
             clinic::DispensingFilter d;
             d.from = d.to = QDate(2025, 3, 5);
             EXPECT_EQ(ids(clinic::VisitsToDispense(d)).size(), 0) << "nothing left to hand out";
             EXPECT_EQ(ids(clinic::UndispensedLines(r.number)).size(), 0);
         },
         "门诊退款:现金:-16:2025-03-05", "", {-16, 36, 0, "20/0/0", 150, 20, 20, 0}},
        {"the fee and the test refunded into the prepaid balance", [&] { refund(r.number, {1, 2}, kBalance, 20); }, "",
         "门诊退款:不记入账户:-20:2025-03-05", {-16, 36, 0, "0/20/0", 150, 0, 0, 0}},
        {"the balance paid back by WeChat", [&] { ASSERT_TRUE(clinic::RefundBalance(r.patient, 20, kWechat)); },
         "门诊余额退款:微信支付:-20:2025-03-05", "", {-16, 16, 0, "0/0/-20", 150, 0, 0, -20}},
    };
    runSteps(steps);
    if (IsSkipped() || HasFailure()) return;
    clinic::StatsFilter f = period();
    f.records = clinic::StatsFilter::Records::Refunds;
    EXPECT_NEAR(paidRecords(f), -36, 1e-9) << "tab 1, refund records";
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {r.number}), 0);
}

// A walk-in sale of G1 8 x 2 and 5 x 1 (21) by Alipay; the 8 x 2 taken back
// (16 paid back), handed out again (16 taken), then everything taken back.
TEST_F(ClinicMoneyByHandTest, AWalkInSaleTakenBackAndHandedOutAgain) {
    QString number;
    const auto lineOf = [&](double qty) {
        return QString::number(qint64(num("select id from jxc_mzsp where gl_djh=? and ls_sl=?", {number, qty})));
    };
    const char* sold = "开药售药单:支付宝支付:21:2025-03-05";
    const std::vector<Step> steps = {
        {"sold: 8 x 2 and 5 x 1 by Alipay",
         [&] {
             const QString proposed = clinic::NextWalkInNumber();
             ASSERT_TRUE(clinic::SaveWalkInLine({0, proposed, G1, 8, 2}, nullptr, &number));
             ASSERT_TRUE(clinic::SaveWalkInLine({0, number, G1, 5, 1}));
             EXPECT_NEAR(clinic::WalkInAmount(number), 21, 1e-9);
             EXPECT_FALSE(clinic::CheckWalkInSave(number).refused());
             ASSERT_TRUE(clinic::SaveWalkIn({number, QStringLiteral("路人"), QStringLiteral("男"), {}, {}, kAlipay}));
         },
         sold, "", {0, 0, 21, "", 147, kAny, 21, 0}},
        {"the 8 x 2 taken back", [&] { ASSERT_TRUE(clinic::TakeBack(number, {lineOf(2)})); },
         "开药售药单:支付宝支付:-16:2025-03-05", "", {0, 0, 5, "", 149, kAny, 5, 0}},
        {"handed out again", [&] { ASSERT_TRUE(clinic::HandOut(number, {lineOf(2)})); },
         "开药售药单:支付宝支付:16:2025-03-05", "", {0, 0, 21, "", 147, kAny, 21, 0}},
        {"everything taken back", [&] { ASSERT_TRUE(clinic::TakeBack(number, ids(clinic::TakeBackLines(number)))); },
         "开药售药单:支付宝支付:-21:2025-03-05", "", {0, 0, 0, "", 150, kAny, 0, 0}},
    };
    runSteps(steps);
    if (IsSkipped() || HasFailure()) return;
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {number}), 0) << "no posted sale";
    clinic::StatsFilter f = period();
    f.records = clinic::StatsFilter::Records::Charges;
    EXPECT_NEAR(paidRecords(f), 37, 1e-9) << "tab 1, charge records: 21 + 16";
    f.records = clinic::StatsFilter::Records::Refunds;
    EXPECT_NEAR(paidRecords(f), -37, 1e-9) << "tab 1, refund records: -16 - 21";
}

// A fee left open at registration and paid at the cash desk while the
// patient waits (after a top-up of 30 in cash), then refunded at the
// registration desk: the 10 goes back the way it came, out of the account
// it came into the same day, or into the prepaid balance it was paid from
// (then no account moves at all).
struct FeeAtTheCashDesk {
    const char* name;
    const char* account;
    const char* chargeJournal;
    const char* chargeIncome;
    Figures charged;
    const char* refundJournal;
    const char* refundIncome;
};

class FeeAtTheCashDeskRefunded : public ClinicMoneyByHandTest, public testing::WithParamInterface<FeeAtTheCashDesk> {};

TEST_P(FeeAtTheCashDeskRefunded, AtTheRegistrationDesk) {
    const FeeAtTheCashDesk& c = GetParam();
    clinic::Registered r;
    const std::vector<Step> steps = {
        {"registered, the fee left open; a top-up of 30 in cash",
         [&] {
             r = registration(QStringLiteral("郑六"));
             ASSERT_TRUE(clinic::TopUp(r.patient, 30, kCash));
         },
         "门诊充值:现金:30:2025-03-05", "", {30, 0, 0, "0/30/30", 150, 0, 0, 30}},
        {"the fee 10 at the cash desk", [&] { charge(r.number, QString::fromUtf8(c.account)); }, c.chargeJournal,
         c.chargeIncome, c.charged},
        {"refunded at the registration desk", [&] { ASSERT_TRUE(clinic::RefundRegistration(r.number)); },
         c.refundJournal, c.refundIncome, {30, 0, 0, "0/30/30", 150, 0, 0, 30}},
    };
    runSteps(steps);
    if (IsSkipped() || HasFailure()) return;
    // Tab 1 keeps the charge record's 10 and adds the refund record's -10,
    // both in the account the fee went through.
    const QString account = text("select yh_name from jxc_yhzh where yh_sn=?", {QString::fromUtf8(c.account)});
    clinic::StatsFilter f = period();
    f.account = account;
    for (const auto& [records, want] : {std::pair{clinic::StatsFilter::Records::Charges, 10.0},
                                        std::pair{clinic::StatsFilter::Records::Refunds, -10.0}}) {
        f.records = records;
        int n = 0;
        EXPECT_NEAR(sumOf(clinic::ChargeRecordStats(f), "ls_sfje", &n), want, 1e-9) << account.toStdString();
        EXPECT_EQ(n, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ClinicMoney, FeeAtTheCashDeskRefunded,
    testing::Values(
        FeeAtTheCashDesk{"FromTheBalance", "100005", "", "门诊诊疗或挂号收入:不记入账户:10:2025-03-05",
                         {30, 0, 0, "10/20/30", 150, 10, 10, 30}, "", "*:不记入账户:-10:2025-03-05"},
        FeeAtTheCashDesk{"InCash", "100001", "收入收款:现金:10:2025-03-05", "门诊诊疗或挂号收入:现金:10:2025-03-05",
                         {40, 0, 0, "10/30/30", 150, 10, 10, 30}, "收入收款:现金:-10:2025-03-05",
                         "*:现金:-10:2025-03-05"},
        FeeAtTheCashDesk{"ByWechat", "100003", "收入收款:微信支付:10:2025-03-05",
                         "门诊诊疗或挂号收入:微信支付:10:2025-03-05", {30, 10, 0, "10/30/30", 150, 10, 10, 30},
                         "收入收款:微信支付:-10:2025-03-05", "*:微信支付:-10:2025-03-05"}),
    [](const testing::TestParamInfo<FeeAtTheCashDesk>& i) { return std::string(i.param.name); });

// ------------------------------------------------------- a cancelled visit

namespace {

// A cash desk's program that read its list and the visit's amount due
// before the registration desk refunded it ("listed 1 due 26"); at the go
// file it saves the charge it showed, into cash: the check's message, the
// charge's outcome and message, then the amount due and the listing it
// reads again ("…|0|listed 0").
const testing_support::ChildRoutineRegistrar staleDesk(QStringLiteral("clinic-money-stale-desk"), [](const QStringList& args) {
    if (args.size() < 3) return 2;
    static double shown = 0;
    const auto listed = [&] {
        clinic::ChargeFilter f;
        f.from = f.to = QDate(2025, 3, 5);
        const clinic::Statement list = clinic::WaitingCharges(f);
        int n = 0;
        for (const auto& r : MainDb()->select(list.sql, list.params).rows)
            for (const QVariant& v : r) n += v.toString() == args[2];
        return n;
    };
    return posting_test::runPostingChild(
        args[0], args[1],
        [&] {
            const QString check = clinic::CheckCharge(args[2]).text();
            const Outcome o = clinic::ChargeVisit(args[2], QStringLiteral("100001"), shown);
            std::printf("%s|%s|%s|%g|listed %d\n", qPrintable(check),
                        o ? "done" : o.kind() == Outcome::Kind::Changed ? "changed" : "refused", qPrintable(o.text()),
                        clinic::ReadChargeDue(args[2]).due, listed());
            std::fflush(stdout);
            return 0;
        },
        [&] {
            shown = clinic::ReadChargeDue(args[2]).due;
            std::printf("listed %d due %g\n", listed(), shown);
        });
});

}  // namespace

// The fee 10 collected by WeChat; the doctor wrote the test and 8 x 2 and
// sent the patient back to waiting; a cash desk's program shows 26 due.
// The registration desk refunds the fee and cancels the visit; the cash
// desk then saves the 26 it showed: refused with the message, nothing
// written, and its list read again no longer holds the visit.
TEST_F(ClinicMoneyByHandTest, ACashDeskListReadBeforeTheRefund) {
    clinic::Registered r;
    const QString go = programDir() + QStringLiteral("/go-stale-desk");
    std::unique_ptr<testing_support::ChildProcess> desk;
    const std::vector<Step> steps = {
        {"fee 10 by WeChat; the test and 8 x 2 written; back to waiting",
         [&] {
             r = registration(QStringLiteral("吴七"), kWechat);
             ASSERT_TRUE(clinic::OpenVisit(r.number));
             ASSERT_TRUE(clinic::AddItemLines(r.number, {itemId(QStringLiteral("血常规"))}));
             prescribe(r.number, G1, 8, 2);
             ASSERT_TRUE(clinic::CancelVisit(r.number));
             EXPECT_NEAR(clinic::ReadChargeDue(r.number).due, 26, 1e-9);
         },
         "收入收款:微信支付:10:2025-03-05", "挂号收费:微信支付:10:2025-03-05", {0, 10, 0, "10/0/0", 150, 10, 10, 0}},
        {"the cash desk's program lists it with 26 due",
         [&] {
             desk = std::make_unique<testing_support::ChildProcess>(QStringLiteral("clinic-money-stale-desk"),
                                                                     QStringList{programDir(), go, r.number});
             EXPECT_EQ(desk->readLine(), QStringLiteral("listed 1 due 26"));
             ASSERT_EQ(desk->readLine(), QStringLiteral("ready"));
         },
         "", "", {0, 10, 0, "10/0/0", 150, 10, 10, 0}},
        {"refunded and cancelled at the registration desk",
         [&] {
             ASSERT_TRUE(clinic::RefundRegistration(r.number));
             const clinic::ChargeDue d = clinic::ReadChargeDue(r.number);
             EXPECT_TRUE(d.cancelled);
             EXPECT_NEAR(d.due, 0, 1e-9);
         },
         "收入收款:微信支付:-10:2025-03-05", "*:微信支付:-10:2025-03-05", {0, 0, 0, "0/0/0", 150, 0, 0, 0}},
        {"the cash desk saves the 26 it showed",
         [&] {
             const auto before = snapshot();
             QFile f(go);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.close();
             EXPECT_EQ(desk->readLine(),
                       QStringLiteral("该挂号单已取消，不能收费！|changed|该挂号单已取消，不能收费！|0|listed 0"));
             EXPECT_EQ(desk->finish(), 0);
             expectSame(before, snapshot());
         },
         "", "", {0, 0, 0, "0/0/0", 150, 0, 0, 0}},
    };
    runSteps(steps);
    if (IsSkipped() || HasFailure()) return;
    EXPECT_EQ(text("select group_concat(t_fk, ',') from (select t_fk from jxc_mzsp where gl_djh=? union all "
                   "select t_fk from jxc_mzjcd where gl_djh=?)",
                   {r.number, r.number}),
              QStringLiteral("未结清,未结清"));
    int rows = 0;
    EXPECT_NEAR(sumOf(clinic::RegistrationStats(period()), "gh_sjfy", &rows), 0, 1e-9);
    EXPECT_EQ(rows, 1);
}

}  // namespace clinic_money_byhand
