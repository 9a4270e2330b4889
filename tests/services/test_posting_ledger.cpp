// The stock-ledger walk, batch routines, month totals, cost look-ups and the
// pre-audit checks.
#include "test_posting_fixture.h"

#include "platform/format/rounding.h"
#include "services/documents/purchaseline.h"
#include "support/halves.h"

using namespace posting_test;

namespace {

struct Mv {
    const char* kind;
    double qty, value, price;
    const char* date = "2025-03-02";
};

class LedgerTest : public PostingTest {
protected:
    // The walk's cases write ledger and stock rows straight, past every
    // posting and its month rows.
    void SetUp() override {
        PostingTest::SetUp();
        monthRowsFollowStock = false;
    }

    // Inserts raw ledger rows of G1 in W1 and returns their ids.
    QVector<qint64> insertRows(const QVector<Mv>& rows, const QString& goods = G1, const QString& wh = W1) {
        QVector<qint64> ids;
        for (const Mv& m : rows) {
            exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_sqsl, "
                 "gl_sqje, gl_kc, gl_kczje, gl_pjjj) values (?, 'T', ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0)",
                 {QString::fromLatin1(m.kind), QString::fromLatin1(m.date), goods, wh, m.qty, m.value, m.price});
            ids << MainDb()->lastInsertId().toLongLong();
        }
        return ids;
    }
    struct After {
        double sq, sa, q, p, a;
    };
    After row(qint64 id) {
        const auto r = posting::Sel(QStringLiteral("select gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist "
                                                   "where id=?"),
                                    {id});
        return {r.d(0, "gl_sqsl"), r.d(0, "gl_sqje"), r.d(0, "gl_kc"), r.d(0, "gl_pjjj"), r.d(0, "gl_kczje")};
    }
    void openingRow(double q, double p, double a) {
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_kc, gl_pjjj, "
             "gl_kczje) values ('qc', 'Q', '2025-03-01', ?, ?, ?, ?, ?, ?, ?, ?)",
             {G1, W1, q, q * p, p, q, p, a});
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, ?, 0)",
             {G1, W1, q, q, p});
    }
};

TEST(PostingRounding, HalfAwayFromZeroAfterTheNudge) {
    struct C {
        double x;
        int n;
        double want;
    } cases[] = {{2.005, 2, 2.01}, {2.004, 2, 2.0}, {1.5, 0, 2}, {-1.5, 0, -1}, {6.1363636, 2, 6.14},
                 {0.125, 2, 0.13}, {-0.126, 2, -0.13}, {123.4567891, 6, 123.456789}};
    for (const C& c : cases) EXPECT_DOUBLE_EQ(RoundToDecimals(c.x, c.n), c.want) << c.x << " to " << c.n;
}

// The halves are stored by one rule: rounded in code, rounded in the SQL the
// stock tools write, and as the price of a confirmed purchase line.
TEST_F(LedgerTest, HalvesAreStoredByOneRule) {
    for (const Half& h : kHalves) {
        EXPECT_DOUBLE_EQ(RoundToDecimals(h.value, 2), h.stored) << h.value;
        const auto r = posting::Sel(QStringLiteral("select ") + numbers::roundStoredSql(QStringLiteral("?"), 2) +
                                        QStringLiteral(" as v"),
                                    {h.value});
        EXPECT_DOUBLE_EQ(r.d(0, "v"), h.stored) << h.value << " in SQL";
        const PurchaseLine line = ConfirmLine({.price = h.value, .taxPrice = h.value, .total = 1}, LineDecimals{2, 2, true});
        EXPECT_DOUBLE_EQ(line.dj, h.stored) << h.value << " as a price";
        EXPECT_DOUBLE_EQ(line.taxdj, h.stored) << h.value << " as a price with tax";
    }
}

// The worked example: opening 10 at 5.00; receipt, sale, partial and full return.
TEST_F(LedgerTest, WorkedExampleThroughZeroStock) {
    QtyDecimals = 0;
    openingRow(10, 5, 50);
    const auto ids = insertRows({{"cj", 10, 70, 7}, {"xs", 4, 0, 9}, {"ct", -6, -39, 6.5}, {"ct", -10, -65, 6.5}});
    RecalcStockLedger(QString::number(ids[0]), QStringLiteral("0"));
    const After want[] = {{10, 50, 20, 6.00, 120}, {20, 120, 16, 6.00, 96}, {16, 96, 10, 6.14, 61.4}, {10, 61.4, 0, 6.5, 0}};
    for (int i = 0; i < 4; ++i) {
        const After a = row(ids[i]);
        EXPECT_NEAR(a.sq, want[i].sq, 1e-9) << "row " << i;
        EXPECT_NEAR(a.sa, want[i].sa, 1e-9) << "row " << i;
        EXPECT_NEAR(a.q, want[i].q, 1e-9) << "row " << i;
        EXPECT_NEAR(a.p, want[i].p, 1e-9) << "row " << i;
        EXPECT_NEAR(a.a, want[i].a, 1e-9) << "row " << i;
    }
    EXPECT_NEAR(kcCbj(G1, W1), 6.5, 1e-9);  // a cj start row moves the stock row's cost

    // Mode "1" leaves the start row out: without the first return the last
    // return (-10 from 16) leaves 6 at the averaged absolute figures.
    RecalcStockLedger(QString::number(ids[2]), QStringLiteral("1"));
    const After last = row(ids[3]);
    EXPECT_NEAR(last.sq, 16, 1e-9);
    EXPECT_NEAR(last.q, 6, 1e-9);
    EXPECT_NEAR(last.p, RoundToDecimals((96 + 65) / 26.0, 2), 1e-9);

    // An unknown start row changes nothing.
    const auto before = snapshot();
    RecalcStockLedger(QStringLiteral("999999"), QStringLiteral("0"));
    expectSame(before, snapshot());
}

// Movements through negative stock, opposite signs and the kinds that keep
// the average.
TEST_F(LedgerTest, OppositeSignsAndKindsThatKeepTheAverage) {
    struct Case {
        const char* name;
        double q0, p0, a0;
        Mv mv;
        double wantQ, wantP;
    } cases[] = {
        {"receipt onto negative stock averages absolute figures", -5, 5, -25, {"cj", 10, 80, 8}, 5, 7},
        {"customer return raises the quantity", 10, 5, 50, {"xt", -3, -30, 10}, 13, 5},
        {"transfer out keeps the average", 10, 5, 50, {"db", -4, -40, 10}, 6, 5},
        {"transfer in recosts", 10, 5, 50, {"db", 10, 70, 7}, 20, 6},
        {"split out keeps the average", 10, 5, 50, {"cf", -4, -40, 10}, 6, 5},
        {"bundle component recosts", 10, 5, 50, {"kb", -2, -20, 10}, 8, 5.83},
        {"loss keeps the average", 10, 5, 50, {"bs", -3, -30, 10}, 7, 5},
        {"receipt to exactly zero takes its own price", -10, 5, -50, {"cj", 10, 90, 9}, 0, 9},
        {"opening row to zero keeps the average", -10, 5, -50, {"qc", 10, 90, 9}, 0, 5},
        {"return out of positive stock averages absolute figures", 10, 5, 50, {"ct", -4, -60, 15}, 6, 7.86},
    };
    for (const Case& c : cases) {
        exec("delete from jxc_goodslist");
        exec("delete from jxc_kcsp");
        openingRow(c.q0, c.p0, c.a0);
        const auto ids = insertRows({c.mv});
        RecalcStockLedger(ids[0], false);
        const After a = row(ids[0]);
        EXPECT_NEAR(a.q, c.wantQ, 1e-9) << c.name;
        EXPECT_NEAR(a.p, c.wantP, 1e-9) << c.name;
        EXPECT_NEAR(a.a, c.wantQ == 0 ? 0 : RoundToDecimals(c.wantQ * c.wantP, 2), 1e-9) << c.name;
    }
}

TEST_F(LedgerTest, NoEarlierRowStartsFromTheGoodsAverageAndDatesCompareAsText) {
    // A sale at a time of day sorts after the plain day's rows.
    const auto ids = insertRows({{"xs", 2, 0, 9, "2025-03-02 08:00:00"}, {"cj", 10, 40, 4, "2025-03-02"}});
    RecalcStockLedger(ids[1], false);
    EXPECT_NEAR(row(ids[1]).sq, 0, 1e-9);
    EXPECT_NEAR(row(ids[1]).p, 4, 1e-9);  // |40 / 10|
    EXPECT_NEAR(row(ids[0]).sq, 10, 1e-9);
    EXPECT_NEAR(row(ids[0]).q, 8, 1e-9);
    EXPECT_NEAR(row(ids[0]).a, 32, 1e-9);
    // The goods' g_pjjj (5) opens a walk with no earlier row.
    const auto lone = insertRows({{"xs", 1, 0, 9, "2025-03-09"}}, G2, W2);
    RecalcStockLedger(lone[0], false);
    EXPECT_NEAR(row(lone[0]).p, 3, 1e-9);
    EXPECT_NEAR(row(lone[0]).q, -1, 1e-9);
}

TEST_F(LedgerTest, FixedCostSettingLeavesStockCostAndAmountDecimals) {
    openingRow(10, 5, 50);
    cs_cs009 = QStringLiteral("True");
    const auto ids = insertRows({{"cj", 10, 70, 7}});
    RecalcStockLedger(ids[0], false);
    EXPECT_NEAR(row(ids[0]).p, 6, 1e-9);   // the ledger is still rewritten
    EXPECT_NEAR(kcCbj(G1, W1), 5, 1e-9);   // the stock row's cost is not
    // GetCostPriceAt skips the ledger under the fixed-cost setting.
    EXPECT_NEAR(GetCostPriceAt(G1, W1, QStringLiteral("2025-03-05")), 5, 1e-9);
    cs_cs009 = QStringLiteral("False");
    EXPECT_NEAR(GetCostPriceAt(G1, W1, QStringLiteral("2025-03-05")), 6, 1e-9);
    EXPECT_NEAR(GetCostPriceAt(G1, W1, QStringLiteral("2025-02-01")), 5, 1e-9);  // earliest row after the date
    // A goods' fixed-cost flag answers its preset price everywhere.
    exec("update jxc_goods set g_gdcbj=1, g_jj=4.444 where g_sn=?", {G1});
    EXPECT_NEAR(GetCostPrice(G1, W1), 4.44, 1e-9);
    EXPECT_NEAR(GetCostPriceAt(G1, W1, QStringLiteral("2025-03-05")), 4.44, 1e-9);
    EXPECT_NEAR(GetCostPriceBefore(G1, W1, QStringLiteral("2025-03-05"), QStringLiteral("0")), 4.44, 1e-9);
    exec("update jxc_goods set g_gdcbj=0 where g_sn=?", {G1});
    // Before a row of the same date: the opening row is skipped first.
    EXPECT_NEAR(GetCostPriceBefore(G1, W1, QStringLiteral("2025-03-02"), QString::number(ids[0])), 5, 1e-9);
    EXPECT_NEAR(GetCostPrice(G2, W2), 3, 1e-9);  // no stock row: the goods' average

    // Values round to cs_jews decimals when cs_zjews is on.
    cs_zjews = QStringLiteral("True");
    cs_jews = QStringLiteral("0");
    const auto more = insertRows({{"cj", 3, 20, 6.6667}});
    RecalcStockLedger(more[0], false);
    const After a = row(more[0]);
    EXPECT_NEAR(a.a, std::round(a.p * a.q), 1e-9);
}

TEST_F(LedgerTest, BatchRoutines) {
    IncreaseBatchStock(G1, W1, QStringLiteral("0"), QStringLiteral("2026-01-01"), QStringLiteral("B9"), QString());
    EXPECT_EQ(count(QStringLiteral("jxc_tkc")), 0);
    DecreaseBatchStock(G1, W1, QStringLiteral("3"), QStringLiteral("2026-01-01"), QStringLiteral("B9"), QString());
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B9")), -3, 1e-9);
    IncreaseBatchStock(G1, W1, 10.0, QStringLiteral("2026-01-01"), QStringLiteral("B9"), QString());
    DecreaseBatchStock(G1, W1, -2.0, QStringLiteral("2026-01-01"), QStringLiteral("B9"), QString());  // other way
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B9")), 9, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_tkc")), 1);
    EXPECT_EQ(GetBatchStockQty(QStringLiteral("B9"), QStringLiteral("2026-01-01"), QString(), G1, W1), QStringLiteral("9"));
    EXPECT_EQ(GetBatchStockQty(QStringLiteral("B9"), QStringLiteral("2026-02-01"), QString(), G1, W1), QStringLiteral("0"));
}

TEST_F(LedgerTest, MonthTotals) {
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, 10, 10, 2.5)", {G1, W1});
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, 4, 4, 3)", {G2, W2});
    // March rows exist for both warehouses already: nothing changes...
    RefreshDailyStockTotals(QStringLiteral("2025-03"));
    EXPECT_NEAR(num("select js_sl from jxc_kcjs where js_rq='2025-03' and ck_sn=?", {W1}), 0, 1e-9);
    // ...until the warehouse's own refresh.
    RefreshWarehouseDailyStock(W1, QStringLiteral("2025-03"));
    EXPECT_NEAR(num("select js_sl from jxc_kcjs where js_rq='2025-03' and ck_sn=?", {W1}), 10, 1e-9);
    EXPECT_NEAR(num("select js_zje from jxc_kcjs where js_rq='2025-03' and ck_sn=?", {W1}), 25, 1e-9);
    // A new month creates every warehouse's row and fills them all.
    RefreshDailyStockTotals(QStringLiteral("2025-04"));
    EXPECT_EQ(count(QStringLiteral("jxc_kcjs"), QStringLiteral("js_rq='2025-04'")), 2);
    EXPECT_NEAR(num("select js_zje from jxc_kcjs where js_rq='2025-04' and ck_sn=?", {W2}), 12, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn='00000000'")), 2);
}

// The batch check counts what a batch really holds: a missing or depleted
// batch is short, not silently passed.
TEST_F(LedgerTest, BatchCheckCountsTheRealQuantity) {
    saveSale(QStringLiteral("XS1"), QStringLiteral("2025-03-05"), W1,
             {{G1, 5, 10, QStringLiteral("B1"), QStringLiteral("2026-01-01")},
              {QStringLiteral("00000000"), 50, 0, QStringLiteral(""), QStringLiteral("")}},
             50);
    struct C {
        const char* name;
        double batch;  // NaN: no batch row
        bool shortage;
    } cases[] = {{"missing batch", NAN, true}, {"depleted batch", 0, true}, {"negative batch", -4, true},
                 {"too little", 4, true},      {"exactly enough", 5, false}, {"plenty", 50, false}};
    for (const C& c : cases) {
        exec("delete from jxc_tkc");
        if (!std::isnan(c.batch))
            exec("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl) values (?, ?, 'B1', '2026-01-01', '', ?)",
                 {G1, W1, c.batch});
        cs_kc = QStringLiteral("False");
        const QString msg = CheckBatchStock(QStringLiteral("XS1"), W1, QStringLiteral("XS"));
        if (c.shortage)
            EXPECT_EQ(msg, QStringLiteral("该单据对应的批号、有效期中至少一种商品库存不足，\r\n\r\n“10000001”：不能销售！"))
                << c.name;
        else
            EXPECT_TRUE(msg.isEmpty()) << c.name;
    }
    exec("delete from jxc_tkc");
    cs_kc = QStringLiteral("True");
    EXPECT_TRUE(CheckBatchStock(QStringLiteral("XS1"), W1, QStringLiteral("XS")).endsWith(QStringLiteral("销售将会出现负库存，是否继续？")));
    EXPECT_TRUE(CheckBatchStock(QStringLiteral("XS1"), W1, QStringLiteral("PD")).isEmpty());
}

// The per-sale limit counts base units, so a larger unit cannot slip past it.
TEST_F(LedgerTest, PerSaleLimitInBaseUnits) {
    exec("update jxc_goods set g_xzsl=5 where g_sn=?", {G1});
    saveSale(QStringLiteral("XS1"), QStringLiteral("2025-03-05"), W1,
             {{G1, 1, 100, QStringLiteral("B1"), QStringLiteral("2026-01-01"), 10, QStringLiteral("箱")}}, 100);
    EXPECT_EQ(CheckMaxSaleQty(QStringLiteral("XS1")),
              QStringLiteral("其中的药品“阿莫西林胶囊 每次最多销售数量为5”，\r\n\r\n不能超过这个数量！"));
    saveSale(QStringLiteral("XS2"), QStringLiteral("2025-03-05"), W1, {{G1, 3, 10}, {G1, 2, 10}, {G2, 99, 1}}, 149);
    EXPECT_TRUE(CheckMaxSaleQty(QStringLiteral("XS2")).isEmpty());  // equal to the limit; G2 has none
}

// The repair tool's re-walk values incoming rows at quantity x price and
// refreshes the goods' average.
TEST_F(LedgerTest, RebuildUsesPriceTimesQuantity) {
    const auto ids = insertRows({{"cj", 10, 999, 4}});
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, 10, 10, 0)", {G1, W1});
    const LedgerWalkResult r = RebuildStockLedger(G1, W1, QStringLiteral("2025-01-01"));
    EXPECT_EQ(r.rowsWalked, 1);
    EXPECT_NEAR(row(ids[0]).p, 4, 1e-9);
    EXPECT_NEAR(kcCbj(G1, W1), 4, 1e-9);
    EXPECT_NEAR(goodsField(G1, QStringLiteral("g_pjjj")), 4, 1e-9);
}

}  // namespace
