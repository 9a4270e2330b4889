// Two operators change the status of one document at once: each status
// change re-reads the header inside its write transaction and flips it only
// from the status it expects, so the second changes nothing and says the
// document was already changed. First with two connections in this program,
// one after the other past the checks step; then with two programs started
// at the same moment.
#include "data/datamodule.h"
#include "platform/os/paths.h"
#include "test_posting_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

using namespace posting_test;

namespace {

const QString kConcurrentSale = QStringLiteral("XS25030510001");

class ConcurrencyTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        openStock();
        saveSale(kConcurrentSale, QStringLiteral("2025-03-05"), W1,
                 {{G1, 7, 12, QStringLiteral("B1"), QStringLiteral("2026-01-01")}}, 84);
    }
    // Effects that a doubled posting or reversal would double.
    static double staffSales() { return num(QStringLiteral("select u_xspl from jxc_user where u_sn=?"), {STAFF}); }
    static double ledgerRows() {
        return count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {kConcurrentSale});
    }
    static int status() { return int(num(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh=?"), {kConcurrentSale})); }
};

// Connection A and connection B (a second data module on the same file)
// have both passed the checks step; A un-audits, then B's un-audit finds the
// header changed and leaves every table as A left it. The same for audits.
TEST_F(ConcurrencyTest, SecondConnectionPastTheChecksChangesNothing) {
    TF_DataModule* a = m_dm;
    auto* b = new TF_DataModule(nullptr, true);
    ASSERT_TRUE(b->ADOConn()->connected());
    auto on = [](TF_DataModule* dm) { F_DataModule = dm; };

    struct Case {
        const char* what;
        std::function<Outcome()> run;
        std::function<Checks()> checks;
    } cases[] = {
        {"audit", [] { return AuditSale(kConcurrentSale); }, [] { return Checks{}; }},
        {"unaudit", [] { return UnauditSale(kConcurrentSale); }, [] { return CheckUnaudit(kConcurrentSale); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        on(a);
        EXPECT_FALSE(c.checks().refused());
        on(b);
        EXPECT_FALSE(c.checks().refused());
        on(a);
        ASSERT_TRUE(c.run());
        const auto after = snapshot();
        on(b);
        const Outcome second = c.run();
        EXPECT_EQ(second.kind(), Outcome::Kind::Changed);
        EXPECT_EQ(second.text(), QStringLiteral("单据：XS25030510001，已被其他操作员更改，本次操作未执行！"));
        EXPECT_EQ(b->ADOConn()->depth(), 0);
        on(a);
        expectSame(after, snapshot());
    }
    on(a);
    delete b;
    F_DataModule = a;
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(ledgerRows(), 0);
    expectInvariants();
}

// The child program: connects to the test's database, logs in, says
// "ready", waits for the go file and runs the status change; writes what
// the engine answered.
const testing_support::ChildRoutineRegistrar statusChangeChild(
    QStringLiteral("posting-status-change"), [](const QStringList& args) {
        if (args.size() < 4) return 2;
        return runPostingChild(args[0], args[3], [&] {
            const Outcome o = args[1] == QLatin1String("audit") ? AuditSale(args[2]) : UnauditDocument(args[2]);
            const char* kind = o.kind() == Outcome::Kind::Done      ? "done"
                               : o.kind() == Outcome::Kind::Changed ? "changed"
                                                                    : "other";
            std::printf("%s %s\n", kind, o.text().toUtf8().constData());
            std::fflush(stdout);
            return 0;
        });
    });

// Two programs audit, then un-audit, one sale at the same moment: one wins,
// the other changes nothing; stock, ledger rows and the staff member's count
// move once.
TEST_F(ConcurrencyTest, TwoProgramsAtTheSameMoment) {
    const double staff = staffSales();
    const double stock = kcSl(G1, W1);
    for (const QString op : {QStringLiteral("audit"), QStringLiteral("unaudit")}) {
        SCOPED_TRACE(op.toStdString());
        const QString go = programDir() + QStringLiteral("/go-") + op;
        const QStringList args{programDir(), op, kConcurrentSale, go};
        testing_support::ChildProcess one(QStringLiteral("posting-status-change"), args);
        testing_support::ChildProcess two(QStringLiteral("posting-status-change"), args);
        ASSERT_EQ(one.readLine(), QStringLiteral("ready"));
        ASSERT_EQ(two.readLine(), QStringLiteral("ready"));
        QFile f(go);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        QStringList results{one.readLine().section(QLatin1Char(' '), 0, 0),
                            two.readLine().section(QLatin1Char(' '), 0, 0)};
        EXPECT_EQ(one.finish(), 0);
        EXPECT_EQ(two.finish(), 0);
        results.sort();
        EXPECT_EQ(results, (QStringList{QStringLiteral("changed"), QStringLiteral("done")}));
        const bool audited = op == QLatin1String("audit");
        EXPECT_EQ(status(), audited ? 1 : 0);
        EXPECT_EQ(ledgerRows(), audited ? 1 : 0);
        EXPECT_NEAR(staffSales(), staff + (audited ? 1 : 0), 1e-9);
        EXPECT_NEAR(kcSl(G1, W1), stock - (audited ? 7 : 0), 1e-9);
        expectInvariants();
    }
}

}  // namespace
