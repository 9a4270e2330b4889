// Scenarios around the posting engine that mix what a pharmacy's day mixes:
// lines in packs next to lines in base units, two lines of one goods item in
// one document, back-dated documents, and receipts made against a sale that
// is later un-audited. Figures are worked by hand in the comments (2 price
// and 2 quantity decimals, the fixture's settings).
#include "test_posting_fixture.h"

using namespace posting_test;

namespace {

class PostingReviewTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        openStock();
    }
};

// After the opening stock G1 in W1 holds 150 at 5.50 (100 x 5 + 50 x 6.5 =
// 825). A receipt with a line of 2 packs of 10 at 50.00 a pack and a line of
// 10 singles at 6.00, both batch B1:
//   row 1: gl_sl 20, gl_dj 50 / (20 / 2) = 5.00, gl_je 100:
//          Q 170, P = (825 + 100) / 170 = 5.441.. -> 5.44, A = 5.44 x 170 = 924.80
//   row 2: gl_sl 10, gl_je 60: Q 180, P = (924.80 + 60) / 180 = 5.471.. -> 5.47,
//          A = 5.47 x 180 = 984.60
// Stock 180 at 5.47, batch B1 100 + 30 = 130. A sale of 1 pack of 10 and 5
// singles, both B1, then takes 15 out: stock 165, batch 115, sold 15.
// Un-auditing both, newest first, gives every table back.
TEST_F(PostingReviewTest, PacksAndTwoLinesOfOneGoodsPostAndTakeBackExactly) {
    const QString cj = QStringLiteral("CJ25030510001"), xs = QStringLiteral("XS25030510001");
    saveReceipt(cj, QStringLiteral("2025-03-05"), W1,
                {{G1, 2, 50, QStringLiteral("B1"), QStringLiteral("2026-01-01"), 10, QStringLiteral("件")},
                 {G1, 10, 6, QStringLiteral("B1"), QStringLiteral("2026-01-01")}},
                160);
    const auto beforeCj = snapshot();
    ASSERT_TRUE(audit(QStringLiteral("CJ"), cj));
    EXPECT_NEAR(kcSl(G1, W1), 180, 1e-9);
    EXPECT_NEAR(kcCbj(G1, W1), 5.47, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 130, 1e-9);
    EXPECT_NEAR(goodsField(G1, QStringLiteral("g_pjjj")), 5.47, 1e-9);
    EXPECT_NEAR(num("select gl_kczje from jxc_goodslist where gl_djh=? order by id desc limit 1", {cj}), 984.60, 1e-9);
    expectInvariants();

    saveSale(xs, QStringLiteral("2025-03-05"), W1,
             {{G1, 1, 80, QStringLiteral("B1"), QStringLiteral("2026-01-01"), 10, QStringLiteral("件")},
              {G1, 5, 9, QStringLiteral("B1"), QStringLiteral("2026-01-01")}},
             125);
    const auto beforeXs = snapshot();
    ASSERT_TRUE(audit(QStringLiteral("XS"), xs));
    EXPECT_NEAR(kcSl(G1, W1), 165, 1e-9);
    EXPECT_NEAR(kcZsl(G1, W1), 165, 1e-9);
    EXPECT_NEAR(num("select kc_xssl from jxc_kcsp where g_sn=? and ck_sn=?", {G1, W1}), 15, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 115, 1e-9);
    EXPECT_NEAR(kcCbj(G1, W1), 5.47, 1e-9);  // a sale keeps the average
    expectInvariants();

    ASSERT_TRUE(UnauditSale(xs));
    expectSame(beforeXs, snapshot());
    expectInvariants();
    ASSERT_TRUE(UnauditPurchaseReceipt(cj));
    // The unaudited sale is deleted the way its form deletes it.
    exec("delete from jxc_lsxssp where gl_djh=?", {xs});
    exec("delete from jxc_lsxsd where gl_djh=?", {xs});
    {
        SCOPED_TRACE("receipt un-audited");
        expectSame(beforeCj, snapshot());
    }
    expectInvariants();
}

// A receipt from the customer made against a sale but dated two days before
// it (the cashier back-dated it), with the shop's cash movement of 03-04 in
// between, all in the cash account:
//   03-01 receipts   -925, -120          balance -1045
//   03-03 receipt SK  +40                balance -1005
//   03-04 receipt CJ  -10 (1 x 10.00)    balance -1015
//   03-05 sale XS      0 (on account)    balance -1015
// The receipt un-audited, then the sale (which keeps its audit while the
// receipt stands): the 03-04 row must go back to -1055 (every running
// balance is the sum of the movements up to it).
TEST_F(PostingReviewTest, ReceiptAndSaleUnauditedGiveTheCashBalancesBack) {
    const QString xs = QStringLiteral("XS25030510001");
    saveSale(xs, QStringLiteral("2025-03-05"), W1, {{G1, 4, 10, QStringLiteral("B1"), QStringLiteral("2026-01-01")}}, 0,
             QStringLiteral("1"));
    ASSERT_TRUE(audit(QStringLiteral("XS"), xs));
    saveReceipt(QStringLiteral("CJ25030410001"), QStringLiteral("2025-03-04"), W1, {{G2, 1, 10}}, 10);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030410001")));
    exec("insert into jxc_ysyfk_dj (gl_djh, k_ghskh, k_type, k_rq, k_fkfs, k_yfje, k_sfje, k_yhje, k_qcje, k_mlje, "
         "k_flag, k_djlx, k_djtxt, gl_djh2, k_note, u_sn, a_name, k_check) values ('SK25030310001', ?, 'kh', "
         "'2025-03-03', '现金', 0, 40, 0, 0, 0, 1, 'SK', '收款单', ?, '', ?, 'admin', 0)",
         {KH, xs, STAFF});
    ASSERT_TRUE(AuditCustomerReceipt(QStringLiteral("SK25030310001")));
    EXPECT_NEAR(num("select xj_ljje from jxc_xjyh where gl_djh='CJ25030410001'"), -1015, 1e-9);
    expectInvariants();

    EXPECT_EQ(UnauditSale(xs).kind(), Outcome::Kind::Refused);
    ASSERT_TRUE(UnauditDocument(QStringLiteral("SK25030310001")));
    ASSERT_TRUE(UnauditSale(xs));
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh='SK25030310001'")), 0);
    EXPECT_NEAR(num("select xj_ljje from jxc_xjyh where gl_djh='CJ25030410001'"), -1055, 1e-9);
    expectInvariants();
}

// Prices per base unit keep their fractions whatever the stored values look
// like: a whole pack price (55.00 for a pack of 10) is kept by the database
// as a whole number, and the unit price must still come out as 5.50, not 5.
// Receipt into W2: 3 packs of 10 at 55.00 (165.00):
//   gl_dj = 55 / (30 / 3) = 5.50, gl_taxdj = 165 / 30 = 5.50, last price 5.50.
// Sale from W2: 1 pack at 75.00 with a pack cost of 55.00:
//   gl_dj = gl_taxdj = 75 / 10 = 7.50, gl_cbj = 55 / 10 = 5.50.
// Purchase return from W2: 1 pack at 55.00: gl_dj = 55 / (10 / 1) = 5.50.
// Customer return into W2: 1 pack at 75.00, pack cost 55.00:
//   gl_dj = 7.50, gl_cbj = 5.50.
TEST_F(PostingReviewTest, UnitPricesOfPacksKeepTheirFractions) {
    const Line pack{G1, 1, 55, QStringLiteral("P1"), QStringLiteral("2026-01-01"), 10, QStringLiteral("件")};
    Line three = pack;
    three.qty = 3;
    saveReceipt(QStringLiteral("CJ25030510001"), QStringLiteral("2025-03-05"), W2, {three}, 165);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030510001")));
    const auto row = [&](const QString& no, const char* col) {
        return num(QStringLiteral("select ") + QString::fromLatin1(col) + QStringLiteral(" from jxc_goodslist where gl_djh=?"),
                   {no});
    };
    EXPECT_NEAR(row(QStringLiteral("CJ25030510001"), "gl_dj"), 5.5, 1e-9);
    EXPECT_NEAR(row(QStringLiteral("CJ25030510001"), "gl_taxdj"), 5.5, 1e-9);
    EXPECT_NEAR(goodsField(G1, QStringLiteral("g_scjj")), 5.5, 1e-9);
    EXPECT_NEAR(kcCbj(G1, W2), 5.5, 1e-9);

    Line sold = pack;
    sold.price = 75;
    saveSale(QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05"), W2, {sold}, 75, QStringLiteral("0"), 5.5);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510001")));
    EXPECT_NEAR(row(QStringLiteral("XS25030510001"), "gl_dj"), 7.5, 1e-9);
    EXPECT_NEAR(row(QStringLiteral("XS25030510001"), "gl_taxdj"), 7.5, 1e-9);
    EXPECT_NEAR(row(QStringLiteral("XS25030510001"), "gl_cbj"), 5.5, 1e-9);

    savePurchaseReturn(QStringLiteral("CT25030510001"), QStringLiteral("2025-03-05"), W2, {pack}, 55);
    ASSERT_TRUE(audit(QStringLiteral("CT"), QStringLiteral("CT25030510001")));
    EXPECT_NEAR(row(QStringLiteral("CT25030510001"), "gl_dj"), 5.5, 1e-9);

    saveCustomerReturn(QStringLiteral("XT25030510001"), QStringLiteral("2025-03-05"), W2,
                       {{G1, 1, 75, QStringLiteral("P1"), QStringLiteral("2026-01-01")}}, 75, 55);
    exec("update jxc_xsthsp set g_zhxs=10, th_zsl=10 where gl_djh='XT25030510001'");
    ASSERT_TRUE(audit(QStringLiteral("XT"), QStringLiteral("XT25030510001")));
    EXPECT_NEAR(row(QStringLiteral("XT25030510001"), "gl_dj"), 7.5, 1e-9);
    EXPECT_NEAR(row(QStringLiteral("XT25030510001"), "gl_cbj"), 5.5, 1e-9);
    // 30 in, 10 sold, 10 returned to the supplier, 10 back from the customer.
    EXPECT_NEAR(kcSl(G1, W2), 20, 1e-9);
    expectInvariants();
}

// A month of mixed business in G1 / W1 (opening 150 at 5.50: B1 100, B2 50),
// posted out of date order and then taken back in another order. After each
// step the invariants hold; once everything is un-audited the stock, batch,
// ledger, goods, month and money tables are as they were.
//   1 XS 03-02: 10 packs of B1 and 5 packs of B2 (150)    Q 0
//   2 CJ 03-03: 3 packs of 10 at 55.00, B3                 Q 30, P 165 / 30 = 5.50
//   3 XS 03-04: 35 singles of B3 (batch B3 goes to -5)     Q -5
//   4 CJ 03-02 (after the sale of that day): 10 at 6.00 B1 Q 10, P 6.00; then the
//     03-03 receipt: Q 40, P = (60 + 165) / 40 = 5.625 -> 5.63; the 03-04 sale: Q 5
//   5 CT 03-05: 5 of B1 at 6.00                            Q 0, zero-stock rule P 6.00
TEST_F(PostingReviewTest, OutOfOrderMonthThroughZeroStockAndBack) {
    const QStringList kept{"jxc_kcsp", "jxc_tkc", "jxc_goodslist", "jxc_goods", "jxc_kcjs", "jxc_xjyh", "jxc_ysyfk",
                           "jxc_fpdjb", "jxc_khxx", "jxc_ghsxx"};
    const auto figures = [&] {
        auto all = snapshot();
        for (auto it = all.begin(); it != all.end();)
            it = kept.contains(it.key()) ? std::next(it) : all.erase(it);
        return all;
    };
    const auto start = figures();
    const QString d1 = QStringLiteral("2026-01-01"), d2 = QStringLiteral("2026-06-01"), d3 = QStringLiteral("2027-03-01");
    saveSale(QStringLiteral("XS25030210001"), QStringLiteral("2025-03-02"), W1,
             {{G1, 10, 70, QStringLiteral("B1"), d1, 10}, {G1, 5, 70, QStringLiteral("B2"), d2, 10}}, 1050);
    saveReceipt(QStringLiteral("CJ25030310001"), QStringLiteral("2025-03-03"), W1,
                {{G1, 3, 55, QStringLiteral("B3"), d3, 10}}, 165);
    saveSale(QStringLiteral("XS25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 35, 8, QStringLiteral("B3"), d3}},
             280);
    saveReceipt(QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), W1, {{G1, 10, 6, QStringLiteral("B1"), d1}},
                60);
    savePurchaseReturn(QStringLiteral("CT25030510001"), QStringLiteral("2025-03-05"), W1,
                       {{G1, 5, 6, QStringLiteral("B1"), d1}}, 30);
    const QStringList order{"XS25030210001", "CJ25030310001", "XS25030410001", "CJ25030210001", "CT25030510001"};
    for (const QString& no : order) {
        ASSERT_TRUE(audit(no.left(2), no)) << no.toStdString();
        SCOPED_TRACE(no.toStdString());
        expectInvariants();
    }
    EXPECT_NEAR(num("select gl_pjjj from jxc_goodslist where gl_djh='CJ25030310001'"), 5.63, 1e-9);
    EXPECT_NEAR(num("select gl_kc from jxc_goodslist where gl_djh='XS25030410001'"), 5, 1e-9);
    EXPECT_NEAR(kcSl(G1, W1), 0, 1e-9);
    EXPECT_NEAR(kcCbj(G1, W1), 6, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B3")), -5, 1e-9);

    for (const QString& no : {order[3], order[1], order[4], order[0], order[2]}) {
        const Outcome o = UnauditDocument(no);
        ASSERT_TRUE(o) << no.toStdString() << " " << o.text().toStdString();
        SCOPED_TRACE("un-audit " + no.toStdString());
        expectInvariants();
    }
    expectSame(start, figures());
}

// An un-audit that fails part-way (here the last deletion of the money rows)
// leaves every table as the audit left it and does not report success.
TEST_F(PostingReviewTest, FailedUnauditLeavesTheAuditInPlace) {
    const QString xs = QStringLiteral("XS25030510001");
    saveSale(xs, QStringLiteral("2025-03-05"), W1,
             {{G1, 1, 80, QStringLiteral("B1"), QStringLiteral("2026-01-01"), 10},
              {G1, 2, 9, QStringLiteral("B2"), QStringLiteral("2026-06-01")}},
             50, QStringLiteral("1"), 5.5);
    ASSERT_TRUE(audit(QStringLiteral("XS"), xs));
    exec("create trigger review_fail before delete on jxc_fpdjb begin select raise(abort, 'disk full'); end");
    const auto before = snapshot();
    const Outcome o = UnauditSale(xs);
    EXPECT_EQ(o.kind(), Outcome::Kind::Failed);
    EXPECT_TRUE(o.text().contains(QStringLiteral("disk full")));
    expectSame(before, snapshot());
    exec("drop trigger review_fail");
    expectInvariants();
}

// Fractional quantities: a batch holding 0.3 (and a per-sale limit of 0.3)
// covers two lines of 0.1 and 0.2 of it (the sum of the lines is 0.30000000000000004 in binary floating
// point, which must not read as more than the batch holds).
TEST_F(PostingReviewTest, BatchCheckOfFractionalLinesThatExactlyEmptyTheBatch) {
    exec("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_jhrq, t_sl) values (?, ?, 'L1', '2026-01-01', '', '', 0.3)",
         {G2, W1});
    saveSale(QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05"), W1,
             {{G2, 0.1, 40, QStringLiteral("L1"), QStringLiteral("2026-01-01")},
              {G2, 0.2, 40, QStringLiteral("L1"), QStringLiteral("2026-01-01")}},
             12);
    EXPECT_EQ(CheckBatchStock(QStringLiteral("XS25030510001"), W1, QStringLiteral("XS")), QString());
    // The per-sale limit reads the same sum.
    exec("update jxc_goods set g_xzsl=0.3 where g_sn=?", {G2});
    EXPECT_EQ(CheckMaxSaleQty(QStringLiteral("XS25030510001")), QString());
    // 0.31 really is more than the batch holds and than the limit.
    exec("update jxc_lsxssp set ls_zsl=0.21 where gl_djh='XS25030510001' and ls_zsl=0.2");
    EXPECT_FALSE(CheckBatchStock(QStringLiteral("XS25030510001"), W1, QStringLiteral("XS")).isEmpty());
    EXPECT_FALSE(CheckMaxSaleQty(QStringLiteral("XS25030510001")).isEmpty());
}

// A receipt of 0.1 and 0.2 of one batch into a warehouse that never held the
// goods, audited and un-audited: the stock and batch rows it made go again
// (0.1 + 0.2 - 0.1 - 0.2 leaves a binary hair, not stock).
TEST_F(PostingReviewTest, FractionalReceiptTakenBackLeavesNoStockRows) {
    const QString cj = QStringLiteral("CJ25030510001");
    saveReceipt(cj, QStringLiteral("2025-03-05"), W2,
                {{G1, 0.1, 50, QStringLiteral("F1"), QStringLiteral("2026-01-01")},
                 {G1, 0.2, 50, QStringLiteral("F1"), QStringLiteral("2026-01-01")}},
                15);
    const auto before = snapshot();
    ASSERT_TRUE(audit(QStringLiteral("CJ"), cj));
    EXPECT_NEAR(kcSl(G1, W2), 0.3, 1e-9);
    ASSERT_TRUE(UnauditPurchaseReceipt(cj));
    EXPECT_EQ(count(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn=? and ck_sn=?"), {G1, W2}), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_tkc"), QStringLiteral("g_sn=? and ck_sn=?"), {G1, W2}), 0);
    expectSame(before, snapshot());
}

}  // namespace
