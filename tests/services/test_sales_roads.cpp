// The roads of a sale, a customer return and a goods issue leave stock,
// batches, ledger and the customer's balance in agreement: each case worked
// by hand, then the shop's invariants (stock row = batches = ledger, the
// newest month row of each warehouse = its stock rows, the customer's
// balance = the last running balance of its ledger).
#include "services/documents/docentry.h"
#include "services/sales/goodsissue.h"
#include "services/sales/salereturn.h"
#include "test_posting_fixture.h"

using namespace posting_test;

namespace {

class SalesRoadsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        openStock();  // G1 in W1: B1 100 at 5, B2 50 at 6.5; G2 in W2: C1 40
    }

    // Every invariant of the shop after a road.
    static void expectShopAgrees() {
        expectInvariants();
        for (const QString& w : {W1, W2}) {
            const QString month = text("select max(js_rq) from jxc_kcjs where ck_sn=?", {w});
            EXPECT_NEAR(num("select js_sl from jxc_kcjs where ck_sn=? and js_rq=?", {w, month}),
                        num("select coalesce(sum(kc_sl),0) from jxc_kcsp where ck_sn=?", {w}), 1e-6)
                << "month total of " << w.toStdString();
            EXPECT_NEAR(num("select js_zje from jxc_kcjs where ck_sn=? and js_rq=?", {w, month}),
                        num("select coalesce(sum(kc_sl*kc_cbj),0) from jxc_kcsp where ck_sn=?", {w}), 1e-6)
                << "month value of " << w.toStdString();
        }
        EXPECT_NEAR(customerBalance(),
                    num("select coalesce((select k_ljje from jxc_ysyfk where k_ghskh=? and k_type='kh' "
                        "order by k_rq desc, id desc limit 1),0)",
                        {KH}),
                    1e-6);
    }
    static double customerBalance() { return num("select kh_lwje from jxc_khxx where kh_sn=?", {KH}); }
    static qint64 headerId(const QString& table, const QString& no) {
        return val(QStringLiteral("select id from ") + table + QStringLiteral(" where gl_djh=? order by id limit 1"), {no})
            .toLongLong();
    }
};

// A line of negative quantity takes goods back into its batch when audited,
// and its un-audit (row by row or set-wise) takes them out again.
TEST_F(SalesRoadsTest, NegativeSaleLineMovesItsBatchBothWays) {
    const QString no = QStringLiteral("XS25030510001");
    saveSale(no, QStringLiteral("2025-03-05"), W1, {{G1, -2, 8, QStringLiteral("B1"), QStringLiteral("2026-01-01")}}, -16);
    ASSERT_TRUE(audit(QStringLiteral("XS"), no));
    EXPECT_NEAR(kcSl(G1, W1), 152, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 102, 1e-9);
    EXPECT_NEAR(num("select sum(t_sl) from jxc_tkc where g_sn=? and ck_sn=?", {G1, W1}), 152, 1e-9);
    EXPECT_NEAR(goodsField(G1, QStringLiteral("g_kc")), 152, 1e-9);
    expectShopAgrees();
    ASSERT_TRUE(UnauditSale(no));
    EXPECT_NEAR(kcSl(G1, W1), 150, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 100, 1e-9);
    EXPECT_NEAR(goodsField(G1, QStringLiteral("g_kc")), 150, 1e-9);
    expectShopAgrees();

    // With a positive line beside it the un-audit takes the set-wise road.
    const QString two = QStringLiteral("XS25030510002");
    saveSale(two, QStringLiteral("2025-03-05"), W1,
             {{G1, -2, 8, QStringLiteral("B1"), QStringLiteral("2026-01-01")},
              {G1, 5, 8, QStringLiteral("B2"), QStringLiteral("2026-06-01")}},
             24);
    ASSERT_TRUE(audit(QStringLiteral("XS"), two));
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 102, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B2")), 45, 1e-9);
    EXPECT_NEAR(kcSl(G1, W1), 147, 1e-9);
    expectShopAgrees();
    ASSERT_TRUE(UnauditSale(two));
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 100, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B2")), 50, 1e-9);
    EXPECT_NEAR(kcSl(G1, W1), 150, 1e-9);
    expectShopAgrees();
}

}  // namespace
