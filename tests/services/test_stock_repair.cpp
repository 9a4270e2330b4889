// The stock repair tools: the ledger recalculation against what a fresh
// posting gives, the stock check and synchronisation, the batch correction,
// the outbound re-pricing and the average costs set by hand.
#include "test_posting_fixture.h"

#include "services/reports/finstatements.h"
#include "services/stock/recalc.h"
#include "services/stock/stockcheck.h"
#include "services/stock/stockcosts.h"
#include "services/stock/stockqueries.h"

#include <functional>

using namespace posting_test;

namespace {

const QString W3 = QStringLiteral("100003");

class StockRepairTest : public PostingTest {
protected:
    // Receipts in both warehouses, sales and a customer return of the fixture
    // goods in February and March: the shop as a fresh posting leaves it.
    void postBusiness() {
        openStock();
        saveReceipt(QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), W1, {{G2, 20, 4}}, 80);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030210001")));
        saveSale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1,
                 {{G1, 30, 9}, {G2, 5, 6, QStringLiteral("B1")}}, 300);
        ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030310001")));
        saveReceipt(QStringLiteral("CJ25030410001"), QStringLiteral("2025-03-04"), W1,
                    {{G1, 20, 8, QStringLiteral("B3"), QStringLiteral("2026-09-01")}}, 160);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030410001")));
        saveSale(QStringLiteral("XS25030410002"), QStringLiteral("2025-03-04"), W2, {{G2, 10, 5, QStringLiteral("C1"), QStringLiteral("2027-01-01")}}, 50);
        ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030410002")));
        saveCustomerReturn(QStringLiteral("XT25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 2, 9}}, 18);
        ASSERT_TRUE(audit(QStringLiteral("XT"), QStringLiteral("XT25030510001")));
    }

    // What the recalculation rewrites, as text rows per table.
    static QMap<QString, QStringList> figures() {
        QMap<QString, QStringList> out;
        const auto add = [&](const QString& name, const QString& sql) {
            const db::ResultSet rs = MainDb()->select(sql, {});
            QStringList rows;
            for (const auto& r : rs.rows) {
                QStringList cells;
                for (const QVariant& v : r)
                    cells << (v.isNull() ? QStringLiteral("<null>")
                                         : (v.typeId() == QMetaType::QString ? v.toString()
                                                                             : QString::number(v.toDouble(), 'f', 4)));
                rows << cells.join(QLatin1Char(','));
            }
            out.insert(name, rows);
        };
        add(QStringLiteral("ledger"), QStringLiteral("select id, g_sn, ck_sn, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje "
                                                     "from jxc_goodslist order by id"));
        add(QStringLiteral("stock"), QStringLiteral("select g_sn, ck_sn, count(*), sum(kc_sl), sum(kc_zsl), "
                                                    "sum(kc_xssl), max(kc_cbj) from jxc_kcsp group by g_sn, ck_sn "
                                                    "order by g_sn, ck_sn"));
        add(QStringLiteral("goods"), QStringLiteral("select g_sn, g_kc, g_pjjj from jxc_goods order by g_sn"));
        return out;
    }

    // Breaks the ledger the ways a damaged file shows: wrong running figures,
    // a stock row split into two, wrong totals and sold quantities, and an
    // opening row of an old carry-forward.
    void breakLedger(const QString& strayWarehouse = W1) {
        exec("update jxc_goodslist set gl_kc=gl_kc+7, gl_pjjj=1.23, gl_sqsl=0, gl_kczje=null");
        const auto row = posting::Sel(QStringLiteral("select id, kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"),
                                      {G1, W1});
        exec("update jxc_kcsp set kc_sl=kc_sl-40, kc_zsl=kc_zsl-40, kc_xssl=99 where id=?", {row.v(0, "id")});
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, 40, 40, ?, 0)",
             {G1, W1, row.v(0, "kc_cbj")});
        exec("update jxc_goods set g_kc=g_kc+3");
        insertStray(strayWarehouse, G1);
    }
    static void insertStray(const QString& wh, const QString& goods) {
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, ghs_name) "
             "values ('qc', '', '2025-03-02', ?, ?, 12, 4, 48, 48, '期初结转')",
             {goods, wh});
    }
};

// A ledger broken on purpose comes out as the postings left it.
TEST_F(StockRepairTest, RecalculationGivesWhatAFreshPostingGives) {
    postBusiness();
    const auto fresh = figures();
    breakLedger();
    ASSERT_NE(figures(), fresh);

    QVector<QPair<int, int>> steps;
    stock::RunControl control;
    control.progress = [&](int done, int total) { steps << qMakePair(done, total); };
    control.sliceMs = 0;  // a slice per goods item, so the progress moves per goods item
    const auto s = stock::RecalculateStockLedgers({QStringLiteral("2025-01-01")}, control);
    ASSERT_TRUE(s.ok()) << s.error.toStdString() << s.refusal.toStdString();

    const auto after = figures();
    EXPECT_EQ(after.value("ledger"), fresh.value("ledger"));
    EXPECT_EQ(after.value("stock"), fresh.value("stock"));
    EXPECT_EQ(after.value("goods"), fresh.value("goods"));
    EXPECT_EQ(s.figures.openingRowsDeleted, 1);
    EXPECT_EQ(s.figures.duplicatesMerged, 1);
    EXPECT_GE(s.figures.soldQtyChanged, 1);
    EXPECT_EQ(s.figures.goodsStockChanged, 3);  // the discount goods item's total too
    EXPECT_EQ(s.goodsDone, s.goodsTotal);
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first().first, 0);
    EXPECT_EQ(steps.last().first, s.goodsTotal);
    EXPECT_GT(steps.size(), 2);  // it moved on the way
    expectInvariants();
}

// Only the chosen warehouse is cleaned and walked; its stray opening row goes,
// another warehouse's stays with its figures.
TEST_F(StockRepairTest, OneWarehouseDeletesAndWalksOnlyThere) {
    postBusiness();
    breakLedger(W2);
    insertStray(W2, G2);
    ASSERT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("ghs_name='期初结转' and ck_sn=?"), {W2}), 2);
    const auto s = stock::RecalculateStockLedgers({QStringLiteral("2025-01-01"), W1});
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.figures.openingRowsDeleted, 0);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("ghs_name='期初结转'")), 2);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("ck_sn=? and gl_pjjj=1.23"), {W1}), 0);
    EXPECT_GT(count(QStringLiteral("jxc_goodslist"), QStringLiteral("ck_sn=? and gl_pjjj=1.23"), {W2}), 0);

    // Then the other warehouse from a date after the stray rows: they go,
    // and the walk starts at their date, so the balances no longer count them.
    const double opening = num("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<'2025-03-02' "
                               "order by gl_kdrq desc, id desc limit 1",
                               {G2, W2});
    const auto s2 = stock::RecalculateStockLedgers({QStringLiteral("2025-03-04"), W2});
    ASSERT_TRUE(s2.ok());
    EXPECT_EQ(s2.figures.openingRowsDeleted, 2);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("ck_sn=? and gl_kdrq>='2025-03-02' and gl_kczje is null"),
                    {W2}),
              0);
    EXPECT_GT(count(QStringLiteral("jxc_goodslist"), QStringLiteral("ck_sn=? and gl_kczje is null"), {W2}), 0);
    EXPECT_NEAR(num("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq desc, id desc limit 1",
                    {G2, W2}),
                opening - 10, 1e-9);
}

// A cancel and a failure both leave each goods item done or untouched.
TEST_F(StockRepairTest, CancelAndFailureLeaveWholeGoodsItems) {
    postBusiness();
    breakLedger();
    bool cancel = false;
    stock::RunControl control;
    control.sliceMs = 0;
    control.progress = [&](int done, int) { cancel = done >= 2; };  // "00000000", then G1
    control.cancel = &cancel;
    const auto s = stock::RecalculateStockLedgers({QStringLiteral("2025-01-01")}, control);
    EXPECT_TRUE(s.cancelled);
    EXPECT_EQ(s.goodsDone, 2);
    // The first goods item is repaired, the second still broken.
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("g_sn=? and gl_pjjj=1.23"), {G1}), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("g_sn=? and gl_pjjj=1.23"), {G2}),
              count(QStringLiteral("jxc_goodslist"), QStringLiteral("g_sn=?"), {G2}));

    // A database failure in the second goods item: it stays as it was.
    exec("update jxc_goodslist set gl_pjjj=1.23 where g_sn=?", {G1});
    exec(QStringLiteral("create trigger boom before update on jxc_goodslist when new.g_sn='%1' "
                        "begin select raise(abort, 'boom'); end")
             .arg(G2));
    const auto f = stock::RecalculateStockLedgers({QStringLiteral("2025-01-01")});
    EXPECT_FALSE(f.error.isEmpty());
    EXPECT_EQ(f.goodsDone, 2);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("g_sn=? and gl_pjjj=1.23"), {G1}), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("g_sn=? and gl_pjjj=1.23"), {G2}),
              count(QStringLiteral("jxc_goodslist"), QStringLiteral("g_sn=?"), {G2}));
    EXPECT_EQ(count(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn=? and ck_sn=?"), {G1, W1}), 1);
}

// ------------------------------------------------------------ check and sync

TEST_F(StockRepairTest, CheckListsDisagreementsAndSyncSettlesThem) {
    postBusiness();
    exec("update jxc_kcsp set kc_sl=kc_sl+5, kc_zsl=kc_zsl+5 where g_sn=? and ck_sn=?", {G1, W1});   // stock above
    exec("update jxc_kcsp set kc_sl=kc_sl-4, kc_zsl=kc_zsl-4 where g_sn=? and ck_sn=?", {G2, W2});   // stock below
    const stock::Statement check = stock::StockCheckStatement({});
    const auto listed = posting::Sel(check.sql, check.params);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.s(0, "g_sn"), G1);
    EXPECT_EQ(listed.s(1, "g_sn"), G2);

    // Way 2 (stock into the ledger): a synchronisation row each, + and -.
    const double g1Stock = kcSl(G1, W1);
    const auto s = stock::SynchroniseStock(2, {});
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.figures.ledgerRowsWritten, 2);
    const auto rows = posting::Sel(QStringLiteral("select g_sn, gl_sl, gl_kdrq, ghs_name, gl_note, gl_kc from "
                                                  "jxc_goodslist where ghs_name='同步' order by g_sn"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(rows.d(0, "gl_sl"), 5);
    EXPECT_DOUBLE_EQ(rows.d(1, "gl_sl"), -4);
    EXPECT_EQ(rows.s(0, "gl_kdrq"), QStringLiteral("2025-03-05"));
    EXPECT_EQ(rows.s(0, "gl_note"), QStringLiteral("库存同步"));
    EXPECT_DOUBLE_EQ(rows.d(0, "gl_kc"), g1Stock);
    EXPECT_EQ(posting::Sel(check.sql, check.params).size(), 0);
    // The recalculation keeps the synchronisation rows ("同步").
    ASSERT_TRUE(stock::RecalculateStockLedgers({QStringLiteral("2025-01-01")}).ok());
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("ghs_name='同步'")), 2);
    EXPECT_EQ(posting::Sel(check.sql, check.params).size(), 0);
}

TEST_F(StockRepairTest, SyncWayOneMovesTheStockToTheLatestBatch) {
    postBusiness();
    const double ledger = num("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq desc, id desc "
                              "limit 1",
                              {G1, W1});
    exec("update jxc_kcsp set kc_sl=kc_sl+5, kc_zsl=kc_zsl+5 where g_sn=? and ck_sn=?", {G1, W1});
    exec("update jxc_tkc set t_sl=t_sl+5 where g_sn=? and ck_sn=? and t_ph='B1'", {G1, W1});
    const auto s = stock::SynchroniseStock(1, {});
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.figures.rowsSynchronised, 1);
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), ledger);
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_kc"), ledger);
    // Every batch of the pair emptied, the one of the latest expiry holds it all.
    EXPECT_DOUBLE_EQ(batchQty(G1, W1, QStringLiteral("B3")), ledger);
    EXPECT_DOUBLE_EQ(batchQty(G1, W1, QStringLiteral("B1")) + batchQty(G1, W1, QStringLiteral("B2")), 0);
    // A pair whose batches already hold the target keeps them.
    EXPECT_FALSE(stock::FixBatches(G1, W1, ledger));
    EXPECT_FALSE(stock::FixBatches(G1, W3, 5));  // no batch rows: none made
}

// A row another operator put right after the list was read is left alone.
TEST_F(StockRepairTest, SyncRereadsEachRowInItsTransaction) {
    postBusiness();
    exec("update jxc_kcsp set kc_sl=kc_sl+5, kc_zsl=kc_zsl+5 where g_sn=? and ck_sn=?", {G1, W1});
    stock::RunControl control;
    control.progress = [&](int done, int) {
        if (done == 0) exec("update jxc_kcsp set kc_sl=kc_sl-5, kc_zsl=kc_zsl-5 where g_sn=? and ck_sn=?", {G1, W1});
    };
    const auto s = stock::SynchroniseStock(2, {}, control);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.figures.rowsSynchronised, 0);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("ghs_name='同步'")), 0);
}

TEST_F(StockRepairTest, BatchCorrectionSetsStockAndLogs) {
    postBusiness();
    const qint64 id = num("select id from jxc_tkc where g_sn=? and ck_sn=? and t_ph='B2'", {G1, W1});
    const double others = num("select sum(t_sl) from jxc_tkc where g_sn=? and ck_sn=? and t_ph<>'B2'", {G1, W1});
    EXPECT_EQ(stock::CorrectBatch({id, 7, QStringLiteral(" B9 "), QString(), QStringLiteral("2024-06-01")}), QString());
    EXPECT_EQ(text("select t_ph||'/'||coalesce(t_yxq,'')||'/'||t_scrq from jxc_tkc where id=?", {id}),
              QStringLiteral("B9//2024-06-01"));
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), others + 7);
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_kc"), others + 7 + kcSl(G1, W2));
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("单品核对") + G1 + QStringLiteral("，数量：50改成7，批号：B2改成B9，有效期：2026-06-01改成"));
    EXPECT_FALSE(stock::CorrectBatch({99999, 1, {}, {}, {}}).isEmpty());
}

TEST_F(StockRepairTest, EmptyBatchesGoOnlyInVisibleWarehousesAndWithTheRight) {
    postBusiness();
    exec("insert into jxc_tkc (g_sn, ck_sn, t_sl, t_ph) values (?, ?, 0, 'Z1')", {G1, W1});
    exec("insert into jxc_tkc (g_sn, ck_sn, t_sl, t_ph) values (?, ?, 0, 'Z2')", {G2, W2});
    // An operator bound to the first warehouse only.
    cs_cgyh = QStringLiteral("1");
    CurrentRoleCode = QStringLiteral("100002");
    exec("insert into jxc_role (r_sn, r_name, kcgl) values ('100002', 'clerk', ?)", {QString(20, QLatin1Char('0'))});
    exec("update jxc_ckxx set ck_asn=? where ck_sn=?", {CurrentOperatorCode, W1});
    auto r = stock::DeleteEmptyBatches(QStringLiteral("-1"));
    EXPECT_FALSE(r.refusal.isEmpty());
    EXPECT_EQ(count(QStringLiteral("jxc_tkc"), QStringLiteral("t_sl=0")), 2);

    exec("update jxc_role set kcgl=? where r_sn='100002'", {QString(16, QLatin1Char('0')) + QStringLiteral("1000")});
    r = stock::DeleteEmptyBatches(QStringLiteral("-1"));
    EXPECT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(count(QStringLiteral("jxc_tkc"), QStringLiteral("t_ph='Z2'")), 1);
}

// ------------------------------------------------------------ re-pricing

class RepriceTest : public StockRepairTest {
protected:
    // A loss of 3 of G1 in W1 on 2025-03-02 priced at 2.50, posted as its
    // audit leaves it: ledger row, lines, expense row and month totals.
    void postLoss() {
        exec("insert into jxc_bsd (gl_djh, ck_sn, bs_bsrq, bs_status, u_sn, a_name) values ('BS25030210001', ?, "
             "'2025-03-02', 1, ?, 'admin')",
             {W1, STAFF});
        exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, bs_dj, bs_zje) values ('BS25030210001', ?, 3, 2.5, 7.5)", {G1});
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, ghs_name) "
             "values ('bs', 'BS25030210001', '2025-03-02', ?, ?, -3, 2.5, -7.5, -7.5, '商品报损')",
             {G1, W1});
        RecalcStockLedger(posting::LastInsertId(), false);
        exec("update jxc_kcsp set kc_sl=kc_sl-3, kc_zsl=kc_zsl-3 where g_sn=? and ck_sn=?", {G1, W1});
        exec("update jxc_kcjs set js_sl=js_sl-3, js_zje=js_zje-7.5 where js_rq='2025-03' and ck_sn=?", {W1});
        exec("insert into jxc_yyfy (fy_rq, gl_djh, fy_lx, fy_je, fy_flag, u_sn, de_sn, fy_kmmc, fy_chk, fy_note, "
             "a_name, fy_sc) values ('2025-03-02', 'BS25030210001', '费用', -7.5, '1', ?, '100001', '现金', '1', "
             "'报损单BS25030210001成本差额', 'admin', '费用')",
             {STAFF});
    }
};

TEST_F(RepriceTest, LossRowMovesExpenseAndMonthTotals) {
    openStock();
    postLoss();
    const double avg = num("select gl_pjjj from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq='2025-03-01' "
                           "order by id desc limit 1",
                           {G1, W1});
    ASSERT_GT(avg, 2.5);
    const double monthBefore = num("select js_zje from jxc_kcjs where js_rq='2025-03' and ck_sn=?", {W1});

    stock::RepriceOptions o;
    o.fromDate = QStringLiteral("2025-03-01");
    o.sourceDocuments = true;
    const auto s = stock::RepriceOutboundCosts(o);
    ASSERT_TRUE(s.ok()) << s.error.toStdString() << s.refusal.toStdString();
    const double delta = -3 * avg + 7.5;
    EXPECT_NEAR(num("select gl_zje from jxc_goodslist where gl_djh='BS25030210001'"), -3 * avg, 1e-9);
    EXPECT_NEAR(num("select gl_dj from jxc_goodslist where gl_djh='BS25030210001'"), avg, 1e-9);
    EXPECT_NEAR(num("select fy_je from jxc_yyfy where gl_djh='BS25030210001'"), -3 * avg, 1e-9);
    EXPECT_NEAR(num("select js_zje from jxc_kcjs where js_rq='2025-03' and ck_sn=?", {W1}), monthBefore + delta, 1e-9);
    EXPECT_NEAR(num("select bs_zje from jxc_bssp where gl_djh='BS25030210001'"), 3 * avg, 1e-9);
    EXPECT_EQ(s.figures.expenseRowsChanged, 1);
    EXPECT_EQ(s.figures.monthTotalsChanged, 1);

    // Run again: nothing left to move.
    const auto again = stock::RepriceOutboundCosts(o);
    EXPECT_EQ(again.figures.rowsRepriced, 0);
    EXPECT_NEAR(num("select fy_je from jxc_yyfy where gl_djh='BS25030210001'"), -3 * avg, 1e-9);
}

// A sale entered before an earlier-dated receipt gets the average that
// receipt produced; receipts are never touched; the documents keep their
// prices unless asked.
TEST_F(RepriceTest, SaleBeforeEarlierReceiptTakesItsAverage) {
    openStock();
    saveSale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1, {{G1, 10, 9}}, 90, QStringLiteral("0"),
             1.0);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030310001")));
    exec("update jxc_goodslist set gl_cbj=1, gl_zcb=10, gl_lr=gl_zje-10 where gl_djh='XS25030310001'");
    const QString receipts = text("select group_concat(gl_dj||'/'||gl_je, ';') from jxc_goodslist where gl_flag='cj'");
    stock::RepriceOptions o;
    o.fromDate = QStringLiteral("2025-03-01");
    const auto s = stock::RepriceOutboundCosts(o);
    ASSERT_TRUE(s.ok());
    const double avg = num("select gl_pjjj from jxc_goodslist where g_sn=? and gl_flag='cj' order by id desc limit 1", {G1});
    EXPECT_NEAR(num("select gl_cbj from jxc_goodslist where gl_djh='XS25030310001'"), avg, 1e-9);
    EXPECT_NEAR(num("select gl_lr from jxc_goodslist where gl_djh='XS25030310001'"), 90 - 10 * avg, 1e-9);
    EXPECT_EQ(text("select group_concat(gl_dj||'/'||gl_je, ';') from jxc_goodslist where gl_flag='cj'"), receipts);
    EXPECT_DOUBLE_EQ(num("select ls_cbj from jxc_lsxssp where gl_djh='XS25030310001'"), 1.0);
}

TEST_F(RepriceTest, NeedsTheAverageCostRight) {
    openStock();
    CurrentRoleCode = QStringLiteral("100002");
    exec("insert into jxc_role (r_sn, r_name, kcgl) values ('100002', 'clerk', ?)", {QString(20, QLatin1Char('1')).replace(17, 1, QLatin1Char('0'))});
    const auto s = stock::RepriceOutboundCosts({QStringLiteral("2025-03-01")});
    EXPECT_FALSE(s.refusal.isEmpty());
    EXPECT_EQ(s.goodsDone, 0);
}

// ------------------------------------------------------------ costs by hand

TEST_F(StockRepairTest, AverageCostOfOneWarehouseWeighsTheGoodsAverage) {
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, 10, 10, 2, 0)", {G1, W1});
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, 30, 30, 4, 0)", {G1, W2});
    exec("insert into jxc_goodslist (gl_flag, gl_kdrq, g_sn, ck_sn, gl_sl, gl_kc, gl_pjjj, gl_kczje) values "
         "('qc', '2025-03-01', ?, ?, 10, 10, 2, 20)",
         {G1, W1});
    EXPECT_EQ(stock::SetAverageCost(G1, W1, -1), QStringLiteral("商品均价不能为负数！"));
    EXPECT_EQ(stock::SetStockRowCost(qint64(num("select id from jxc_kcsp where g_sn=? and ck_sn=?", {G1, W1})), -0.01),
              QStringLiteral("商品均价不能为负数！"));
    EXPECT_DOUBLE_EQ(kcCbj(G1, W1), 2);

    EXPECT_EQ(stock::SetAverageCost(G1, W1, 3), QString());
    EXPECT_DOUBLE_EQ(kcCbj(G1, W1), 3);
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_pjjj"), 3.75);
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_cbj"), 3.75);
    // The row of 03-01 keeps its value; the new one is today's row's.
    EXPECT_EQ(text("select group_concat(gl_kdrq||' '||gl_kczje, '; ') from (select gl_kdrq, gl_kczje from "
                   "jxc_goodslist where g_sn=? order by gl_kdrq, id)",
                   {G1}),
              QStringLiteral("2025-03-01 20; 2025-03-05 30"));
    EXPECT_TRUE(text("select log_note from jxc_log order by id desc limit 1").contains(QStringLiteral("改成3")));

    // All warehouses: every row, the goods and each warehouse's latest row.
    EXPECT_EQ(stock::SetAverageCost(G1, QStringLiteral("-1"), 0), QString());
    EXPECT_DOUBLE_EQ(kcCbj(G1, W2), 0);
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_pjjj"), 0);

    // One stock row; with book quantities summing to 0 the goods keep theirs.
    exec("update jxc_goods set g_pjjj=5, g_cbj=5 where g_sn=?", {G1});
    exec("update jxc_kcsp set kc_zsl=0 where g_sn=?", {G1});
    EXPECT_EQ(stock::SetStockRowCost(qint64(num("select id from jxc_kcsp where g_sn=? and ck_sn=?", {G1, W2})), 6),
              QString());
    EXPECT_DOUBLE_EQ(kcCbj(G1, W2), 6);
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_pjjj"), 5);
}

// A cost set by hand revalues the stock from the day it is set: goods last
// moved on 01-15 (10 received at 5, value 50) set to 8 on 05-20 are worth 80
// from 05-20 on, while January's stock, the balance sheet and the stock at
// a day of 01-31 keep 50 (the override used to rewrite the 01-15 row, so
// January read 80). The three ways of setting it, each on a goods item of
// its own warehouse: the stock query's "修改均价" for one warehouse and for
// all, and the correction of a stock row.
TEST_F(StockRepairTest, CostSetByHandRevaluesFromItsDay) {
    const QString G3 = QStringLiteral("10000003");
    addGoods(G3, QStringLiteral("板蓝根颗粒"), 5);
    testing_support::addWarehouse(W3, QStringLiteral("三号仓库"), {{"ck_default", 0}});
    os::Clock::setFixed(QDateTime(QDate(2025, 1, 15), QTime(9, 0)));
    RefreshDailyStockTotals(QStringLiteral("2025-01"));
    const QString goodsOf[] = {G1, G2, G3}, warehouseOf[] = {W1, W2, W3};
    for (int i = 0; i < 3; ++i) {
        const QString no = QStringLiteral("CJ2501151000%1").arg(i + 1);
        saveReceipt(no, QStringLiteral("2025-01-15"), warehouseOf[i], {{goodsOf[i], 10, 5}}, 50);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), no));
    }
    os::Clock::setFixed(QDateTime(QDate(2025, 5, 20), QTime(9, 0)));
    // Quantity and value at 01-31 by the month's stock and by the stock at
    // a day, the value at 05-20, the balance sheet's stock at 01-31.
    const auto readers = [](const QString& wh) {
        const QVector<StockTotal> t = StockTotalsAtDays({QStringLiteral("2025-01-31"), QStringLiteral("2025-05-20")},
                                                        QStringLiteral("k.ck_sn=?"), {wh});
        const stock::Statement day = stock::StockHistoryStatement({wh, QStringLiteral("2025-01-31"), {}, {}});
        const db::ResultSet at = MainDb()->select(day.sql, day.params);
        return QVector<double>{t[0].quantity, t[0].value,
                               at.rows.size() == 1 ? at.rows[0].value(at.fieldIndex("gl_kczje")).toDouble() : -1,
                               t[1].value};
    };
    const auto sheetStock = [] {
        const reports::Statement sheet = reports::BuildBalanceSheet(QStringLiteral("2025-01-31"));
        const db::ResultSet bs = MainDb()->select(sheet.sql, sheet.params);
        for (const auto& r : bs.rows)
            if (r.value(bs.fieldIndex("g_sn")).toString() == QLatin1String("101"))
                return r.value(bs.fieldIndex("ts_zje")).toDouble();
        return -1.0;
    };
    const std::function<QString()> ways[] = {
        [] { return stock::SetAverageCost(G1, W1, 8); },
        [] { return stock::SetAverageCost(G2, QStringLiteral("-1"), 8); },
        [&] {
            return stock::SetStockRowCost(qint64(num("select id from jxc_kcsp where g_sn=? and ck_sn=?", {G3, W3})), 8);
        },
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(warehouseOf[i].toStdString());
        EXPECT_EQ(readers(warehouseOf[i]), (QVector<double>{10, 50, 50, 50}));
        EXPECT_EQ(ways[i](), QString());
        EXPECT_EQ(readers(warehouseOf[i]), (QVector<double>{10, 50, 50, 80}));
        EXPECT_DOUBLE_EQ(kcCbj(goodsOf[i], warehouseOf[i]), 8);
        EXPECT_EQ(text("select group_concat(gl_kdrq||' '||gl_flag||' '||gl_sl||' '||gl_je||' '||gl_pjjj||' '||gl_kczje, "
                       "'; ') from (select * from jxc_goodslist where g_sn=? order by gl_kdrq, id)",
                       {goodsOf[i]}),
                  QStringLiteral("2025-01-15 cj 10 50 5 50; 2025-05-20 pd 0 30 8 80"));
        // January's month row stays; May's holds the stock as it is now.
        EXPECT_DOUBLE_EQ(num("select js_zje from jxc_kcjs where ck_sn=? and js_rq='2025-01'", {warehouseOf[i]}), 50);
        EXPECT_DOUBLE_EQ(sheetStock(), 150);
        expectInvariants();
        // Set again the same day: nothing more to move.
        EXPECT_EQ(ways[i](), QString());
        EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("g_sn=?"), {goodsOf[i]}), 2);
    }
    EXPECT_DOUBLE_EQ(StockValueAtDay(QStringLiteral("2025-05-20")), 240);
}

// The repairs change stock rows outside a posting: each warehouse's newest
// month row is rewritten from its stock rows, also when something else had
// moved them before (the damage a repair puts right).
TEST_F(StockRepairTest, RepairsLeaveTheNewestMonthTotalsOnTheStock) {
    postBusiness();
    const qint64 batch = qint64(num("select id from jxc_tkc where g_sn=? and ck_sn=? and t_ph='B2'", {G1, W1}));
    const qint64 stockRow = qint64(num("select id from jxc_kcsp where g_sn=? and ck_sn=?", {G2, W2}));
    const struct {
        const char* what;
        std::function<bool()> run;
    } repairs[] = {
        {"recalculation", [&] {
             breakLedger();
             return stock::RecalculateStockLedgers({QStringLiteral("2025-01-01")}).ok();
         }},
        {"synchronisation", [&] {
             exec("update jxc_kcsp set kc_sl=kc_sl+5, kc_zsl=kc_zsl+5 where g_sn=? and ck_sn=?", {G1, W1});
             return stock::SynchroniseStock(1, {}).ok();
         }},
        {"batch correction", [&] { return stock::CorrectBatch({batch, 7, QStringLiteral("B9"), {}, {}}).isEmpty(); }},
        {"average cost", [&] { return stock::SetAverageCost(G1, W1, 3.5).isEmpty(); }},
        {"average cost everywhere", [&] { return stock::SetAverageCost(G2, QStringLiteral("-1"), 2.25).isEmpty(); }},
        {"stock row cost", [&] { return stock::SetStockRowCost(stockRow, 6).isEmpty(); }},
    };
    for (const auto& r : repairs) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(r.run());
        for (const QString& w : {W1, W2}) {
            const QString month = text("select max(js_rq) from jxc_kcjs where ck_sn=?", {w});
            ASSERT_FALSE(month.isEmpty());
            EXPECT_NEAR(num("select js_sl from jxc_kcjs where ck_sn=? and js_rq=?", {w, month}),
                        num("select coalesce(sum(kc_sl),0) from jxc_kcsp where ck_sn=?", {w}), 1e-6)
                << w.toStdString();
            EXPECT_NEAR(num("select js_zje from jxc_kcjs where ck_sn=? and js_rq=?", {w, month}),
                        num("select coalesce(sum(coalesce(kc_sl,0)*coalesce(kc_cbj,0)),0) from jxc_kcsp where ck_sn=?",
                            {w}),
                        1e-6)
                << w.toStdString();
        }
    }
}

}  // namespace
