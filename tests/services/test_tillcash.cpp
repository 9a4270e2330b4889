// The till cash documents as the back office lists and adds them: the list
// of a period and cashier, the amounts refused, a document entered for a
// cashier falling inside his shift by the handover's own totals, and two
// programs saving at the same moment getting two numbers.
#include "test_posting_fixture.h"

#include "services/core/context.h"
#include "services/terminal/handover.h"
#include "services/terminal/tillcash.h"
#include "support/harness.h"

#include <QFile>
#include <cmath>

using namespace posting_test;

namespace {

class TillCashTest : public PostingTest {
protected:
    static QStringList numbers(const till::TillCashFilter& f) {
        const ListStatement s = till::TillCashList(f);
        QStringList out;
        for (const db::Row& r : MainDb()->select(s.sql, s.params).rows) out << r.value(1).toString();
        return out;
    }
    static till::TillCashFilter march(const QString& cashier = QStringLiteral("-1")) {
        return {QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31"), cashier};
    }
};

}  // namespace

// The amount of a cash document, whoever saves it: 0 and what is no money
// are refused and nothing is written; a negative amount is taken as it
// stands.
TEST_F(TillCashTest, ZeroAndNoMoneyAreRefused) {
    os::Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(10, 15, 0)));
    const struct {
        double amount;
        const char* refusal;  // nullptr: saved
    } cases[] = {{200, nullptr},
                 {-50, nullptr},
                 {0, "金额不能为0，请重新输入！"},
                 {0.0000001, "金额不能为0，请重新输入！"},
                 {std::nan(""), "金额不是有效的数字，不能保存！"},
                 {INFINITY, "金额不是有效的数字，不能保存！"},
                 {1e12, "金额超出允许的范围，不能保存！"}};
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        for (const till::CashMove kind : {till::CashMove::In, till::CashMove::Out}) {
            const till::SavedCashMove s = till::SaveCashMove(kind, c.amount, QStringLiteral("张"));
            EXPECT_EQ(s.outcome.ok(), c.refusal == nullptr);
            if (c.refusal) EXPECT_EQ(s.outcome.text(), QString::fromUtf8(c.refusal));
            saved += s.outcome.ok();
        }
    }
    EXPECT_EQ(val("select count(*) from jxc_crk").toInt(), saved);
    EXPECT_EQ(saved, 4);
}

TEST_F(TillCashTest, BackOfficeDocumentsAreListedAndCountInTheShift) {
    // Entered in the back office by admin for the cashiers 张 and 张三.
    os::Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(10, 15, 0)));
    const till::SavedCashMove in = till::SaveCashMove(till::CashMove::In, 200, QStringLiteral("张"));
    ASSERT_TRUE(in.outcome.ok()) << in.outcome.text().toStdString();
    EXPECT_EQ(in.number, "RK25030510001");
    const till::SavedCashMove out = till::SaveCashMove(till::CashMove::Out, -30, QStringLiteral("张"));
    EXPECT_EQ(out.number, "CK25030510001");
    ASSERT_TRUE(till::SaveCashMove(till::CashMove::Out, 80, QStringLiteral("张三")).outcome.ok());
    // The till's own document of admin, and a row of another flag.
    ASSERT_TRUE(till::SaveCashMove(till::CashMove::In, 5).outcome.ok());
    exec("insert into jxc_crk (gl_djh, crk_rq, crk_je, crk_flag, a_name) values ('XX1','2025-03-05 10:00:00',9,'x','张')");

    EXPECT_EQ(text("select crk_rq || '/' || a_name || '/' || crk_flag from jxc_crk where gl_djh=?", {in.number}),
              "2025-03-05 10:15:00/张/r");
    const ListStatement all = till::TillCashList(march());
    const db::ResultSet rs = MainDb()->select(all.sql, all.params);
    ASSERT_EQ(rs.rows.size(), 4);
    // Newest first: admin's, 张三's, 张's cash-out (negative, as entered), 张's cash-in.
    const db::Row& first = rs.rows[3];
    EXPECT_EQ(first.value(rs.fieldIndex("djlx")).toString(), "POS 入款");
    EXPECT_DOUBLE_EQ(first.value(rs.fieldIndex("rkje")).toDouble(), 200);
    EXPECT_DOUBLE_EQ(first.value(rs.fieldIndex("ckje")).toDouble(), 0);
    EXPECT_EQ(rs.rows[2].value(rs.fieldIndex("djlx")).toString(), "POS 出款");
    EXPECT_DOUBLE_EQ(rs.rows[2].value(rs.fieldIndex("ckje")).toDouble(), -30);
    // The cashier exactly: 张 is not 张三.
    EXPECT_EQ(numbers(march(QStringLiteral("张"))), (QStringList{"CK25030510001", "RK25030510001"}));
    EXPECT_EQ(numbers(march(QStringLiteral("张三"))), QStringList{"CK25030510002"});
    EXPECT_TRUE(numbers(march(QString())).isEmpty());  // an empty list of cashiers
    EXPECT_TRUE(numbers({QStringLiteral("2025-03-06"), QStringLiteral("2025-03-31"), QStringLiteral("-1")}).isEmpty());
    EXPECT_EQ(numbers({QStringLiteral("2025-03-05"), QStringLiteral("2025-03-05"), QStringLiteral("-1")}).size(), 4);

    // 张's shift from 08:00 to 18:00 counts what the back office entered.
    const till::HandoverTotals t =
        till::ComputeHandoverTotals(QStringLiteral("张"), QStringLiteral("2025-03-05 08:00:00"), QStringLiteral("2025-03-05 18:00:00"));
    EXPECT_DOUBLE_EQ(t.cashIn, 200);
    EXPECT_DOUBLE_EQ(t.cashOut, -30);
    // The log names the cashier the document was entered for.
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note like ?"), {QStringLiteral("%RK25030510001%收银员 张")}), 1);
}

TEST_F(TillCashTest, FirstDocumentOfADayTakesTheFirstSerial) {
    os::Clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0)));
    EXPECT_EQ(till::NextCashMoveNumber(till::CashMove::Out), "CK24050110001");
    EXPECT_EQ(till::SaveCashMove(till::CashMove::Out, 50, QStringLiteral("张")).number, "CK24050110001");
}

namespace {

// The child program: saves a cash-in for the cashier when the go file
// appears and writes the number it got.
const testing_support::ChildRoutineRegistrar tillCashChild(QStringLiteral("till-cash-save"), [](const QStringList& args) {
    if (args.size() < 3) return 2;
    return runPostingChild(args[0], args[1], [&] {
        const till::SavedCashMove s = till::SaveCashMove(till::CashMove::In, 100, args[2]);
        std::printf("%s\n", s.outcome.ok() ? s.number.toUtf8().constData() : "failed");
        std::fflush(stdout);
        return 0;
    });
});

}  // namespace

// Two operators save at the same moment: each document gets a number of
// its own, and both are kept.
TEST_F(TillCashTest, TwoProgramsSavingAtOnceGetTwoNumbers) {
    const QString go = programDir() + QStringLiteral("/go-crk");
    testing_support::ChildProcess one(QStringLiteral("till-cash-save"), {programDir(), go, QStringLiteral("张")});
    testing_support::ChildProcess two(QStringLiteral("till-cash-save"), {programDir(), go, QStringLiteral("张三")});
    ASSERT_EQ(one.readLine(), QStringLiteral("ready"));
    ASSERT_EQ(two.readLine(), QStringLiteral("ready"));
    QFile f(go);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QStringList got{one.readLine(), two.readLine()};
    EXPECT_EQ(one.finish(), 0);
    EXPECT_EQ(two.finish(), 0);
    got.sort();
    EXPECT_EQ(got, (QStringList{"RK25030510001", "RK25030510002"}));
    EXPECT_EQ(count(QStringLiteral("jxc_crk")), 2);
    EXPECT_EQ(text("select group_concat(a_name, ',') from (select a_name from jxc_crk order by a_name)"), "张,张三");
}
