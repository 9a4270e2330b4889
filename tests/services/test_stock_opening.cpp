// Opening stock: batches entered and changed, a class opened at its preset
// prices, opening stock removed in bulk; g_kc as the goods' stock over all
// warehouses, month totals as the stock rows, only opening rows rewritten.
#include "test_posting_fixture.h"

#include "services/stock/openingstock.h"

using namespace posting_test;
using stock::OpeningBatch;

namespace {

class OpeningStockTest : public PostingTest {
protected:
    static OpeningBatch batch(const QString& g, const QString& w, const QString& no, double qty, double cost) {
        return {g, w, QStringLiteral("2025-01-10"), no, QStringLiteral("2027-01"), qty, cost};
    }
    static int openingRows(const QString& g, const QString& w) {
        return count(QStringLiteral("jxc_goodslist"), QStringLiteral("g_sn=? and ck_sn=? and gl_flag='qc'"), {g, w});
    }
    static double ledger(const QString& g, const QString& w, const QString& field) {
        return num(QStringLiteral("select ") + field +
                       QStringLiteral(" from jxc_goodslist where g_sn=? and ck_sn=? and gl_flag='qc'"),
                   {g, w});
    }
    static qint64 batchId(const QString& g, const QString& w, const QString& no) {
        return val("select id from jxc_tkc where g_sn=? and ck_sn=? and t_ph=?", {g, w, no}).toLongLong();
    }
    // The newest month row of each warehouse is its stock rows summed.
    static void expectMonthTotalsFollowStock() {
        for (const QString& w : {W1, W2}) {
            EXPECT_NEAR(num("select js_sl from jxc_kcjs where ck_sn=? and js_rq='2025-03'", {w}),
                        num("select coalesce(sum(kc_sl),0) from jxc_kcsp where ck_sn=?", {w}), 1e-6)
                << w.toStdString();
            EXPECT_NEAR(num("select js_zje from jxc_kcjs where ck_sn=? and js_rq='2025-03'", {w}),
                        num("select coalesce(sum(kc_sl*kc_cbj),0) from jxc_kcsp where ck_sn=?", {w}), 1e-6)
                << w.toStdString();
        }
    }
};

TEST_F(OpeningStockTest, BatchesOfTwoWarehousesMakeOneOpeningRowEachAndGoodsStockIsTheirSum) {
    // The first batch keeps its cost unrounded in the stock row; its amount is
    // the rounded cost times the quantity.
    ASSERT_TRUE(stock::AddOpeningBatch(batch(G1, W1, QStringLiteral("A"), 3, 10.005)));
    EXPECT_NEAR(kcCbj(G1, W1), 10.005, 1e-9);
    EXPECT_NEAR(ledger(G1, W1, "gl_zje"), 30.03, 1e-9);
    EXPECT_EQ(text("select gl_kdrq||'|'||ghs_name||'|'||g_name||'|'||gl_djh from jxc_goodslist where gl_flag='qc'"),
              QStringLiteral("2020-01-01|期初建账|阿莫西林胶囊|"));

    // A second batch: quantity summed, value-weighted cost, the one opening
    // row carrying the totals and the batch saved last.
    ASSERT_TRUE(stock::AddOpeningBatch(batch(G1, W1, QStringLiteral("B"), 7, 4)));
    EXPECT_NEAR(kcSl(G1, W1), 10, 1e-9);
    EXPECT_NEAR(kcCbj(G1, W1), 5.80, 1e-9);  // round(30.015 + 28, 2) / 10
    EXPECT_EQ(openingRows(G1, W1), 1);
    EXPECT_NEAR(ledger(G1, W1, "gl_kc"), 10, 1e-9);
    EXPECT_NEAR(ledger(G1, W1, "gl_zje"), 58.02, 1e-9);
    EXPECT_EQ(text("select t_ph from jxc_goodslist where gl_flag='qc'"), QStringLiteral("B"));

    // Another warehouse adds to the goods' stock; changing a batch in the
    // first moves g_kc by that warehouse's change only.
    ASSERT_TRUE(stock::AddOpeningBatch(batch(G1, W2, QStringLiteral("A"), 5, 6)));
    EXPECT_NEAR(goodsField(G1, "g_kc"), 15, 1e-9);
    ASSERT_TRUE(stock::ChangeOpeningBatch(batchId(G1, W1, QStringLiteral("B")), batch(G1, W1, QStringLiteral("B"), 2, 4)));
    EXPECT_NEAR(kcSl(G1, W1), 5, 1e-9);
    EXPECT_NEAR(goodsField(G1, "g_kc"), 10, 1e-9);
    EXPECT_NEAR(goodsField(G1, "g_pjjj"), 7.6, 1e-9);  // round(30.015 + 8, 2) / 5 = 7.604
    EXPECT_EQ(openingRows(G1, W2), 1);
    expectMonthTotalsFollowStock();
}

TEST_F(OpeningStockTest, RefusalsLeaveEverythingAsItWas) {
    openStock();  // G1 received into W1, G2 into W2
    ASSERT_TRUE(stock::AddOpeningBatch(batch(G2, W1, QStringLiteral("A"), 4, 3)));
    const auto before = snapshot();
    struct Case {
        const char* what;
        Outcome outcome;
        const char* message;
    };
    const Case cases[] = {
        {"goods with a receipt in the warehouse", stock::AddOpeningBatch(batch(G1, W1, QStringLiteral("Z"), 1, 1)),
         "该商品已经发生业务，不能重复建账！"},
        {"the same batch again", stock::AddOpeningBatch(batch(G2, W1, QStringLiteral("A"), 9, 9)),
         "该商品的批号、有效期等信息已经存在，\r\n\r\n不需要添加，可以修改数量！"},
        {"a batch of goods with business", stock::ChangeOpeningBatch(batchId(G1, W1, QStringLiteral("B1")),
                                                                     batch(G1, W1, QStringLiteral("B1"), 1, 1)),
         "该商品发生过业务，不能修改建账信息！"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.outcome.kind(), Outcome::Kind::Refused) << c.what;
        EXPECT_EQ(c.outcome.text(), QString::fromUtf8(c.message)) << c.what;
    }
    expectSame(before, snapshot());
    // In a warehouse where it has no business it can be opened.
    EXPECT_TRUE(stock::AddOpeningBatch(batch(G1, W2, QStringLiteral("Z"), 1, 1)));
}

TEST_F(OpeningStockTest, ChangeMergesBatchesRecreatesAMissingStockRowAndTouchesOnlyOpeningRows) {
    ASSERT_TRUE(stock::AddOpeningBatch(batch(G1, W1, QStringLiteral("A"), 3, 5)));
    ASSERT_TRUE(stock::AddOpeningBatch(batch(G1, W1, QStringLiteral("B"), 4, 5)));
    // A synchronisation row without a document number, and the stock row gone.
    exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_kc, gl_dj) "
         "values ('tb', '', '2025-02-01', ?, ?, 1, 8, 5)",
         {G1, W1});
    exec("delete from jxc_kcsp where g_sn=? and ck_sn=?", {G1, W1});
    exec("update jxc_goods set g_kc=0 where g_sn=?", {G1});

    // Changing A to B's key merges B into it.
    ASSERT_TRUE(stock::ChangeOpeningBatch(batchId(G1, W1, QStringLiteral("A")), batch(G1, W1, QStringLiteral("B"), 2, 5)));
    EXPECT_EQ(count(QStringLiteral("jxc_tkc"), QStringLiteral("g_sn=? and ck_sn=?"), {G1, W1}), 1);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B")), 6, 1e-9);
    EXPECT_NEAR(kcSl(G1, W1), 6, 1e-9);
    EXPECT_NEAR(kcZsl(G1, W1), 6, 1e-9);
    EXPECT_NEAR(goodsField(G1, "g_kc"), 6, 1e-9);
    EXPECT_NEAR(ledger(G1, W1, "gl_sl"), 6, 1e-9);
    EXPECT_NEAR(num("select gl_sl + gl_kc + gl_dj from jxc_goodslist where gl_flag='tb'"), 14, 1e-9);

    // The only batch at quantity 0: stock row and opening row at 0.
    ASSERT_TRUE(stock::ChangeOpeningBatch(batchId(G1, W1, QStringLiteral("B")), batch(G1, W1, QStringLiteral("B"), 0, 5)));
    EXPECT_NEAR(kcSl(G1, W1) + kcCbj(G1, W1) + ledger(G1, W1, "gl_zje"), 0, 1e-9);
    EXPECT_NEAR(goodsField(G1, "g_kc"), 0, 1e-9);
}

TEST_F(OpeningStockTest, ClassOpeningTakesEachGoodsOwnPriceOnceAndAllOrNothing) {
    exec("update jxc_goods set gc_sn='01' where g_sn in (?, ?)", {G1, G2});
    exec("update jxc_goods set g_jj=0, g_jy=1 where g_sn=?", {G2});  // disabled, no price: still opened
    ASSERT_TRUE(stock::AddOpeningBatch(batch(G1, W1, QStringLiteral("A"), 3, 5)));

    stock::ClassOpening c{W1, QStringLiteral("01"), 2, QStringLiteral("2025-01-01"), QStringLiteral("P'1"),
                          QStringLiteral("2027-01")};
    auto r = stock::OpenClassStock(c);
    ASSERT_TRUE(r.outcome);
    EXPECT_EQ(r.opened, 1);
    EXPECT_NEAR(kcSl(G2, W1), 2, 1e-9);
    EXPECT_NEAR(kcCbj(G2, W1), 0, 1e-9);
    EXPECT_NEAR(goodsField(G2, "g_kc"), 2, 1e-9);
    EXPECT_EQ(text("select t_ph from jxc_tkc where g_sn=?", {G2}), QStringLiteral("P‘1"));  // sanitised as every batch number
    EXPECT_EQ(openingRows(G2, W1), 1);
    EXPECT_NEAR(kcSl(G1, W1), 3, 1e-9);  // already opened: left alone

    // Nothing left to open in the class; another class opens nothing.
    EXPECT_EQ(stock::OpenClassStock(c).opened, 0);
    c.classCode = QStringLiteral("02");
    c.warehouse = W2;
    EXPECT_EQ(stock::OpenClassStock(c).opened, 0);
    c.classCode.clear();
    r = stock::OpenClassStock(c);
    EXPECT_EQ(r.opened, 2);
    EXPECT_NEAR(goodsField(G1, "g_kc"), 5, 1e-9);
    expectInvariants();
    expectMonthTotalsFollowStock();
}

TEST_F(OpeningStockTest, BulkDeletionRemovesEachGoodsOnceAndKeepsGoodsWithBusiness) {
    ASSERT_TRUE(stock::AddOpeningBatch(batch(G1, W1, QStringLiteral("A"), 3, 5)));
    ASSERT_TRUE(stock::AddOpeningBatch(batch(G1, W1, QStringLiteral("B"), 4, 5)));
    ASSERT_TRUE(stock::AddOpeningBatch(batch(G1, W2, QStringLiteral("A"), 6, 5)));
    ASSERT_TRUE(stock::AddOpeningBatch(batch(G2, W1, QStringLiteral("A"), 2, 3)));
    // An unaudited receipt of G2 for W1 is business.
    saveReceipt(QStringLiteral("CJ25030510001"), QStringLiteral("2025-03-05"), W1, {{G2, 1, 3}}, 0);

    // Two selected batch rows of G1, one of G2.
    const auto r = stock::DeleteOpeningStock(W1, {G1, G1, G2});
    ASSERT_TRUE(r.outcome);
    EXPECT_EQ(r.deleted, 1);
    ASSERT_EQ(r.refused.size(), 1);
    EXPECT_EQ(r.refused.first(), QStringLiteral("商品编号：10000002 商品名称：维生素C片  已发生过业务，单据号："
                                                "CJ25030510001 不能删除！"));
    EXPECT_NEAR(goodsField(G1, "g_kc"), 6, 1e-9);  // lowered once, by W1's 7
    EXPECT_EQ(count(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn=? and ck_sn=?"), {G1, W1}), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_tkc"), QStringLiteral("g_sn=? and ck_sn=?"), {G1, W1}), 0);
    EXPECT_EQ(openingRows(G1, W1), 0);
    EXPECT_EQ(openingRows(G1, W2), 1);
    EXPECT_NEAR(kcSl(G2, W1), 2, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note like '删除期初建账商品数据商品编号：10000001%'")), 1);
    expectMonthTotalsFollowStock();
}

TEST_F(OpeningStockTest, WindowListsMarkStockedGoodsAndGoodsWithBusiness) {
    ASSERT_TRUE(stock::AddOpeningBatch(batch(G1, W1, QStringLiteral("A"), 3, 5)));
    ASSERT_TRUE(stock::AddOpeningBatch(batch(G1, W1, QStringLiteral("B"), 4, 5)));
    saveReceipt(QStringLiteral("CJ25030510001"), QStringLiteral("2025-03-05"), W1, {{G2, 2, 3}}, 6);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030510001")));
    auto rows = [](const stock::Statement& st, const char* a, const char* b) {
        const posting::Rows r = posting::Sel(st.sql, st.params);
        QStringList out;
        for (int n = 0; n < r.size(); ++n) out << r.s(n, a) + QLatin1Char('/') + r.s(n, b);
        return out;
    };
    EXPECT_EQ(rows(stock::OpeningGoodsList(W1, {}), "g_sn", "gsn"),
              (QStringList{G1 + QLatin1Char('/') + G1, G2 + QLatin1Char('/') + G2}));
    EXPECT_EQ(rows(stock::OpeningGoodsList(W2, QStringLiteral("维生")), "g_sn", "gsn"), QStringList{G2 + QLatin1Char('/')});
    EXPECT_EQ(rows(stock::OpeningBatchList(W1, {}), "g_sn", "ggsn"),
              (QStringList{G1 + QLatin1Char('/'), G1 + QLatin1Char('/'), G2 + QLatin1Char('/') + G2}));
    EXPECT_EQ(rows(stock::OpeningBatchList(W1, QStringLiteral("b1%")), "g_sn", "t_ph"), QStringList{});
    EXPECT_EQ(rows(stock::OpeningBatchList(W2, {}), "g_sn", "t_ph"), QStringList{});
}

}  // namespace
