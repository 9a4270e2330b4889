// A checkout or till return whose commit the disk fails to make durable
// (the log's flush reports an I/O error): the cashier is told that it is
// not known whether it was saved, the file is opened again, and the ticket
// is told paid or open as the file really holds it; never paid twice.
#include "test_posting_fixture.h"
#include "test_till_ticket.h"

#include "services/terminal/checkout.h"
#include "services/terminal/till.h"
#include "services/terminal/tillreturn.h"
#include "support/faultyvfs.h"

using namespace posting_test;

namespace {

class UncertainCommit : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        cs_posfkws = QStringLiteral("2");
        exec("update jxc_goods set g_sj=10 where g_sn=?", {G1});
        ticket = till::NewTicketNumber();
    }
    void addLine(double qty, double price) {
        ASSERT_TRUE(ringUp(&ticket, qty, price, G1, QStringLiteral("2027-01")).ok());
    }
    till::Payment cash(double due) const {
        till::Payment p;
        p.ticket = ticket;
        p.warehouse = W1;
        p.guide = STAFF;
        p.due = due;
        p.maxRoundOff = 1;
        p.tenders.cash = due;
        return p;
    }
    // Whether the file holds the sale paid, read by a connection of its own.
    bool paidInTheFile(const QString& no) const {
        db::SqlConnection c(QStringLiteral("uncertain_reader"));
        c.open(MainDb()->filePath());
        return c.select("select count(*) from jxc_posxsd where gl_djh=?", {no}).rows[0][0].toInt() > 0;
    }
    QString ticket;
};

TEST_F(UncertainCommit, ACheckoutIsToldAsTheFileHoldsItAfterItIsOpenedAgain) {
    addLine(2, 10);
    testing_support::FailingLogFlush disk;
    ReopenMainDb();  // the main connection goes through the failing disk
    disk.failNext();
    QString paid;
    const Outcome o = till::Checkout(cash(20), &paid);
    ASSERT_EQ(disk.failed(), 1);
    ASSERT_EQ(o.kind(), Outcome::Kind::Uncertain) << o.text().toStdString();
    EXPECT_TRUE(o.text().startsWith(QStringLiteral("磁盘读写错误"))) << o.text().toStdString();
    EXPECT_TRUE(o.text().contains(QStringLiteral("无法确定单据 ") + ticket));
    EXPECT_FALSE(o.text().contains(QStringLiteral("COMMIT")));
    const bool saved = paidInTheFile(ticket);
    EXPECT_EQ(!paid.isEmpty(), saved) << "the till tells what the file holds";
    EXPECT_TRUE(o.text().contains(saved ? QStringLiteral("已经结账保存") : QStringLiteral("没有保存，仍未结账")));
    if (!saved) {
        // Still open: the lines are there, and paying again pays once.
        EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh=?"), {ticket}), 1);
        const Outcome again = till::Checkout(cash(20), &paid);
        ASSERT_TRUE(again.ok()) << again.text().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("jxc_posxsd"), QStringLiteral("gl_djh=?"), {ticket}), 1);
    expectInvariants();
}

// The look again itself: a ticket the file holds paid is told paid, with its
// number; one it does not hold is told open.
TEST_F(UncertainCommit, LookingAgainTellsPaidAndOpenApart) {
    addLine(1, 10);
    ASSERT_TRUE(till::Checkout(cash(10)).ok());
    const Outcome failure = Outcome::uncertain(QStringLiteral("磁盘读写错误，数据没有保存。"));
    QString paid;
    Outcome o = till::LookAgainAfterUncertainCommit(failure, ticket, &paid);
    EXPECT_EQ(o.kind(), Outcome::Kind::Uncertain);
    EXPECT_EQ(paid, ticket);
    EXPECT_TRUE(o.text().contains(QStringLiteral("该单据已经结账保存")));
    paid.clear();
    o = till::LookAgainAfterUncertainCommit(failure, QStringLiteral("XS99999999999"), &paid);
    EXPECT_TRUE(paid.isEmpty());
    EXPECT_TRUE(o.text().contains(QStringLiteral("没有保存，仍未结账")));
}

TEST_F(UncertainCommit, ATillReturnIsToldAsTheFileHoldsIt) {
    addLine(2, 10);
    ASSERT_TRUE(till::Checkout(cash(20)).ok());
    const till::StagedReturn staged = till::StageSaleReturn(ticket, till::NewReturnNumber());
    ASSERT_TRUE(staged.outcome.ok()) << staged.outcome.text().toStdString();
    till::RefundTenders t;
    t.cash = till::ReturnRefund(staged.returnNo, staged.source);
    testing_support::FailingLogFlush disk;
    ReopenMainDb();
    disk.failNext();
    const till::SavedReturn r = till::SaveReturn(staged.returnNo, staged.source, t);
    ASSERT_EQ(disk.failed(), 1);
    ASSERT_EQ(r.outcome.kind(), Outcome::Kind::Uncertain) << r.outcome.text().toStdString();
    EXPECT_TRUE(r.outcome.text().contains(QStringLiteral("无法确定退货单")));
    db::SqlConnection c(QStringLiteral("uncertain_return_reader"));
    c.open(MainDb()->filePath());
    const bool saved =
        c.select("select count(*) from jxc_xsthd where gl_djh=? and th_status=1", {r.returnNo}).rows[0][0].toInt() > 0;
    EXPECT_EQ(r.saved, saved);
    expectInvariants();
}

}  // namespace
