// Audits of purchase receipts and returns, sales and customer returns,
// receipts and payments; difference spreading; all-or-nothing failure.
#include "test_posting_fixture.h"

using namespace posting_test;

namespace {

class DocsTest : public PostingTest {};

// The opening receipts bring G1 to a stock value of 500 + 325 = 825, and later averages in this
// suite start from that 825 over 150 pieces.
TEST_F(DocsTest, PurchaseReceiptPostsStockCostBatchesAndPayable) {
    openStock();
    // G1 in W1: 100 at 5 + 50 at 6.5 -> 150 at 5.50.
    EXPECT_NEAR(kcSl(G1, W1), 150, 1e-9);
    EXPECT_NEAR(kcCbj(G1, W1), 5.5, 1e-9);
    EXPECT_NEAR(goodsField(G1, QStringLiteral("g_pjjj")), 5.5, 1e-9);
    EXPECT_NEAR(goodsField(G1, QStringLiteral("g_kc")), 150, 1e-9);
    // This field follows the latest receipt's price, 6.5, while g_pjjj above holds the weighted
    // average.
    EXPECT_NEAR(goodsField(G1, QStringLiteral("g_scjj")), 6.5, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 100, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B2")), 50, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_flag='cj'")), 3);
    // The query takes the newest log row, so it has to run before the next audit adds its own.
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("审核采购进货单CJ25030110002，共1种商品"));

    // Settlement "2" (rest to the supplier's account): 10 at 7, paid 30.
    saveReceipt(QStringLiteral("CJ25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 10, 7}}, 30,
                QStringLiteral("2"));
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030510001")));
    // The opening receipts leave nothing owing, so the balance is this document's 70 due less 30
    // paid.
    EXPECT_NEAR(num("select ghs_lwje from jxc_ghsxx where ghs_sn=?", {GHS}), 40, 1e-9);
    // Money going out is journalled as a negative amount, and it is the 30 paid, not the 70 due.
    EXPECT_NEAR(num("select xj_je from jxc_xjyh where gl_djh='CJ25030510001'"), -30, 1e-9);
    // The invoice row carries the full value of the goods, whatever part of it has been paid.
    EXPECT_NEAR(num("select fp_kpje from jxc_fpdjb where gl_djh='CJ25030510001'"), 70, 1e-9);
    // 895 / 160 is 5.59375, which is stored as 5.59; the tolerance is tight enough that an
    // unrounded average would fail.
    EXPECT_NEAR(kcCbj(G1, W1), RoundToDecimals((825 + 70) / 160.0, 2), 1e-9);
    EXPECT_NEAR(num("select jh_rksl from jxc_jhsp where j_sn='CJ25030510001'"), 10, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_user"), QStringLiteral("u_sn=? and u_cgpl=3"), {STAFF}), 1);
    expectInvariants();
}

TEST_F(DocsTest, ReceiptWithSeparateGoodsReceiptRaisesOnlyTheBookQuantity) {
    openStock();
    // Switched on after openStock, so the opening receipts still raise the quantity on the shelf
    // and just the next one makes kcSl and kcZsl differ.
    cs_sprk = QStringLiteral("True");
    saveReceipt(QStringLiteral("CJ25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 10, 11.5}}, 115);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030510001")));
    EXPECT_NEAR(kcSl(G1, W1), 150, 1e-9);
    EXPECT_NEAR(kcZsl(G1, W1), 160, 1e-9);
    EXPECT_NEAR(goodsField(G1, QStringLiteral("g_kc")), 150, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 100, 1e-9);
    // The divisor is the book quantity of 160, not the 150 on the shelf, and the exact 5.875 has
    // to round up.
    EXPECT_NEAR(kcCbj(G1, W1), 5.88, 1e-9);  // (825 + 115) / 160: the average still moves
}

TEST_F(DocsTest, SaleAndCustomerReturn) {
    openStock();
    // 12 of G1 at 10 each, settlement "1": 100 received, 20 left owing.
    saveSale(QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05 10:15:00"), W1, {{G1, 12, 10}}, 100,
             QStringLiteral("1"), 5.5);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510001")));
    // 150 - 12 = 138; the return further down builds on this state, so the two audits cannot
    // change places.
    EXPECT_NEAR(kcSl(G1, W1), 138, 1e-9);
    EXPECT_NEAR(num("select kc_xssl from jxc_kcsp where g_sn=? and ck_sn=?", {G1, W1}), 12, 1e-9);
    // The sale names no batch, and the fixture's default line takes its goods from B1: 100 - 12 =
    // 88.
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 88, 1e-9);
    EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn=?", {KH}), 20, 1e-9);
    EXPECT_NEAR(num("select xj_je from jxc_xjyh where gl_djh='XS25030510001'"), 100, 1e-9);
    // Profit is the line amount less cost: 12 at 10 is 120, and 12 at 5.5 is 66, leaving 54.
    EXPECT_NEAR(num("select gl_lr from jxc_goodslist where gl_djh='XS25030510001'"), 120 - 66, 1e-9);
    // The ledger row keeps the stock value after the sale, so it is computed from the 138 left and
    // not from the 12 sold.
    EXPECT_NEAR(num("select gl_kczje from jxc_goodslist where gl_djh='XS25030510001'"), 138 * 5.5, 1e-9);
    // The sale was saved with a time of day; the invoice register keeps just the date part.
    EXPECT_EQ(text("select fp_chkrq from jxc_fpdjb where gl_djh='XS25030510001'"), QStringLiteral("2025-03-05"));
    EXPECT_NEAR(num("select ls_cksl from jxc_lsxssp where gl_djh='XS25030510001'"), 12, 1e-9);

    // 2 come back, 15 paid back in cash: the receivable falls by 20 - 15.
    saveCustomerReturn(QStringLiteral("XT25030510001"), QStringLiteral("2025-03-05 11:00:00"), W1, {{G1, 2, 10}}, 15,
                       5.5);
    ASSERT_TRUE(audit(QStringLiteral("XT"), QStringLiteral("XT25030510001")));
    EXPECT_NEAR(kcSl(G1, W1), 140, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 90, 1e-9);
    // The goods returned are worth 20 and 15 of that went back in cash, so the debt of 20 falls by
    // 5.
    EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn=?", {KH}), 15, 1e-9);
    EXPECT_NEAR(num("select xj_je from jxc_xjyh where gl_djh='XT25030510001'"), -15, 1e-9);
    expectInvariants();
}

TEST_F(DocsTest, PurchaseReturnAndStockRowsMadeByPostings) {
    openStock();
    // 30 pieces at 6 make 180 going back to the supplier, of which 100 is refunded at once; the
    // batch is named so that B1 gives up the stock.
    savePurchaseReturn(QStringLiteral("CT25030510001"), QStringLiteral("2025-03-05"), W1,
                       {{G1, 30, 6, QStringLiteral("B1"), QStringLiteral("2026-01-01")}}, 100);
    ASSERT_TRUE(audit(QStringLiteral("CT"), QStringLiteral("CT25030510001")));
    EXPECT_NEAR(kcSl(G1, W1), 120, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 70, 1e-9);
    // Opposite signs: (825 + 180) / (150 + 30).
    EXPECT_NEAR(kcCbj(G1, W1), RoundToDecimals(1005 / 180.0, 2), 1e-9);
    // Payable: +925 + 120 from the opening receipts settled in full (0), then -180 + 100.
    EXPECT_NEAR(num("select ghs_lwje from jxc_ghsxx where ghs_sn=?", {GHS}), -80, 1e-9);
    // A refund from the supplier is money coming in, hence positive, the reverse of a purchase
    // payment.
    EXPECT_NEAR(num("select xj_je from jxc_xjyh where gl_djh='CT25030510001'"), 100, 1e-9);

    // A sale of goods never stocked in W2 creates a negative stock row at the line's cost.
    saveSale(QStringLiteral("XS25030510002"), QStringLiteral("2025-03-05"), W2, {{G1, 3, 10}}, 30,
             QStringLiteral("0"), 4.25);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510002")));
    EXPECT_NEAR(kcSl(G1, W2), -3, 1e-9);
    // With no earlier average in W2 to fall back on, the cost given to saveSale, 4.25, becomes the
    // row's average.
    EXPECT_NEAR(kcCbj(G1, W2), 4.25, 1e-9);
    EXPECT_NEAR(batchQty(G1, W2, QStringLiteral("B1")), -3, 1e-9);
}

TEST_F(DocsTest, DiscountLineAndFreight) {
    openStock();
    saveSale(QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 10, 10}}, 97);
    // Paid through the bank: the freight and packing go out of the bank
    // account, in the expense list as in the journal.
    exec("update jxc_lsxsd set ls_yffs='我方付运费', ls_yf=8, ls_bzf=1.5, ls_kmmc='工行帐号' "
         "where gl_djh='XS25030510001'");
    // With this setting the difference is written as a line of its own under goods number
    // 00000000. The spreading test below does not set it and sees the goods lines themselves
    // lowered.
    cs_xsjgts = QStringLiteral("1");
    ASSERT_TRUE(SpreadSalesDifference(QStringLiteral("XS25030510001"), 97, 100));
    // The first call leaves a line of -3 and this one turns it into 96 - 100 = -4. Adding instead
    // of replacing would give -7 or a second line.
    ASSERT_TRUE(SpreadSalesDifference(QStringLiteral("XS25030510001"), 96, 100));  // overwrites the line
    EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh='XS25030510001' and g_sn='00000000'")), 1);
    EXPECT_NEAR(num("select ls_zje from jxc_lsxssp where g_sn='00000000'"), -4, 1e-9);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510001")));
    // The discount line has no cost to set against it, so its whole amount counts as lost profit.
    EXPECT_NEAR(num("select gl_lr from jxc_goodslist where g_sn='00000000' and gl_djh='XS25030510001'"), -4, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh='XS25030510001' and fy_je=-8")), 1);
    // The rows are joined without an explicit order, so the expected text relies on the freight
    // row coming before the packing row.
    EXPECT_EQ(text("select group_concat(xj_kmmc || ':' || xj_note, '; ') from jxc_xjyh where xj_dlx='费用付款'"),
              QStringLiteral("工行帐号:销售单XS25030510001产生的运费; 工行帐号:销售单XS25030510001产生的包装费"));
    // Amounts are compared as text here: -8 has to print without a decimal part.
    EXPECT_EQ(text("select group_concat(fy_kmmc || ':' || fy_lx || ':' || fy_je, '; ') from jxc_yyfy "
                   "where gl_djh='XS25030510001'"),
              QStringLiteral("工行帐号:运费:-8; 工行帐号:包装费:-1.5"));
    EXPECT_NEAR(kcSl(G1, W1), 140, 1e-9);  // the discount line moves no stock
    expectInvariants();
}

// One row of the spreading table; the test turns it into a saved sale, spreads the difference and
// compares lines and header.
struct SpreadCase {
    const char* name;
    // Line amounts before spreading. Lines have quantity 1, so an amount is also the unit price.
    QVector<double> lines;
    // The amount paid, which the lines should add up to afterwards where that can be reached.
    double target;
    // Expected line amounts, in the order the lines were entered.
    QVector<double> want;
    // Expected header total, equal to the sum of want in each case, even where target cannot be
    // met.
    double header;
};

// Spreading lowers each line once; it ends whatever the amounts.
TEST_F(DocsTest, SpreadingIsBoundedAndExact) {
    // In the first case 5 is split evenly, 2.5 a line. Ten over three lines becomes 3.34, 3.33 and
    // 3.33. For 1 and 99 the even share is 25, but the first line can give just 1, so the second
    // gives 49. Lines stop at zero, a gap of 0.3 is left alone, and an overpayment raises nothing.
    const SpreadCase cases[] = {
        {"worked example", {60, 40}, 95, {57.5, 37.5}, 95},
        {"cents that do not divide", {10, 10, 10}, 20, {6.66, 6.67, 6.67}, 20},
        {"a small line passes its share on", {1, 99}, 50, {0, 50}, 50},
        {"more than the lines hold", {0.5, 0.5}, -10, {0, 0}, 0},
        {"within the tolerance", {10, 10}, 19.7, {10, 10}, 20},
        {"paid more than due", {10, 10}, 25, {10, 10}, 20},
    };
    int k = 0;
    for (const SpreadCase& c : cases) {
        // The counter is padded to four digits, so the first case becomes XS25030510001 and no two
        // cases share a number.
        const QString no = QStringLiteral("XS2503051%1").arg(++k, 4, 10, QLatin1Char('0'));
        QVector<Line> lines;
        double due = 0;
        for (double v : c.lines) {
            lines.push_back({G1, 1, v});
            due += v;
        }
        saveSale(no, QStringLiteral("2025-03-05"), W1, lines, c.target);
        ASSERT_TRUE(SpreadSalesDifference(no, c.target, due)) << c.name;
        // Ordering by id keeps the rows in entry order, which lets index i pick the matching entry
        // of want.
        const auto got = posting::Sel(QStringLiteral("select ls_zje, ls_dj, ls_je from jxc_lsxssp where gl_djh=? order by id"), {no});
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got.d(i, "ls_zje"), c.want[i], 1e-9) << c.name << " line " << i;
            EXPECT_NEAR(got.d(i, "ls_je"), got.d(i, "ls_dj"), 1e-9) << c.name;  // quantity 1, no tax
        }
        EXPECT_NEAR(num("select ls_yfje from jxc_lsxsd where gl_djh=?", {no}), c.header, 1e-9) << c.name;
        // The received amount is brought to the same total as the due amount: a sale saved with 25
        // paid on 20 ends at 20.
        EXPECT_NEAR(num("select ls_sfje from jxc_lsxsd where gl_djh=?", {no}), c.header, 1e-9) << c.name;
    }
    // The purchase twin: 3 lines of 30 paid 80.
    saveReceipt(QStringLiteral("CJ25030510009"), QStringLiteral("2025-03-05"), W1, {{G1, 3, 10}, {G2, 3, 10}, {G2, 3, 10}},
                80);
    // The 10 missing from 90 does not divide by three, yet the line amounts still have to sum to
    // exactly 80.
    ASSERT_TRUE(SpreadPurchaseDifference(QStringLiteral("CJ25030510009"), 80, 90));
    EXPECT_NEAR(num("select sum(jh_zje) from jxc_jhsp where j_sn='CJ25030510009'"), 80, 1e-9);
    // The unit price is derived again from the lowered amount: about 26.67 over 3 pieces gives
    // 8.89.
    EXPECT_NEAR(num("select jh_taxdj from jxc_jhsp where j_sn='CJ25030510009' order by id limit 1"), 8.89, 1e-9);
    EXPECT_NEAR(num("select j_sfje from jxc_jhd where j_sn='CJ25030510009'"), 80, 1e-9);
}

TEST_F(DocsTest, ReceiptWithRoundingOffAndPayment) {
    // Cash received is 500 and k_mlje writes off another 3. No stock is opened in this test, so
    // the balances checked below start from zero.
    exec("insert into jxc_ysyfk_dj (gl_djh, k_ghskh, k_type, k_rq, k_fkfs, k_yfje, k_sfje, k_yhje, k_qcje, k_mlje, "
         "k_flag, k_djlx, k_djtxt, gl_djh2, k_note, u_sn, a_name, k_check) "
         "values ('SK25030510001', ?, 'kh', '2025-03-05', '现金', 0, 500, 0, 0, 3, 1, 'SK', '收款单', '', 'n', ?, 'admin', 0)",
         {KH, STAFF});
    ASSERT_TRUE(AuditCustomerReceipt(QStringLiteral("SK25030510001")));
    // One audit leaves two rows for the customer: the second is a document numbered YS that the
    // audit creates itself.
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ghskh=?"), {KH}), 2);
    EXPECT_EQ(text("select gl_djh from jxc_ysyfk where k_djlx='YS'"), QStringLiteral("YS25030510001"));
    // The customer is credited with the cash and the amount written off, 500 + 3, and so ends in
    // advance by 503.
    EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn=?", {KH}), -503, 1e-9);
    // The 3 written off is booked as a sales line without goods, which lowers turnover and profit
    // alike.
    EXPECT_NEAR(num("select gl_zje from jxc_goodslist where g_sn='00000000' and gl_flag='xs'"), -3, 1e-9);
    EXPECT_NEAR(num("select gl_lr from jxc_goodslist where g_sn='00000000' and gl_flag='xs'"), -3, 1e-9);
    EXPECT_NEAR(num("select xj_je from jxc_xjyh where gl_djh='SK25030510001'"), 500, 1e-9);
    EXPECT_EQ(text("select k_check from jxc_ysyfk_dj where gl_djh='SK25030510001'"), QStringLiteral("1"));
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("审核收款，客户：普通客户，金额：500"));

    exec("insert into jxc_ysyfk_dj (gl_djh, k_ghskh, k_type, k_rq, k_fkfs, k_yfje, k_sfje, k_yhje, k_qcje, k_mlje, "
         "k_flag, k_djlx, k_djtxt, gl_djh2, k_note, u_sn, a_name, k_check) "
         "values ('FK25030510001', ?, 'ghs', '2025-03-05', '现金', 0, 200, 0, 0, 0, 1, 'FK', '付款单', '', '', ?, 'admin', 0)",
         {GHS, STAFF});
    ASSERT_TRUE(AuditSupplierPayment(QStringLiteral("FK25030510001")));
    EXPECT_NEAR(num("select xj_je from jxc_xjyh where gl_djh='FK25030510001'"), -200, 1e-9);
    // The running balance carries on from the receipt above, 500 - 200 = 300, so the order of the
    // two audits matters.
    EXPECT_NEAR(num("select xj_ljje from jxc_xjyh where gl_djh='FK25030510001'"), 300, 1e-9);
    EXPECT_NEAR(num("select ghs_lwje from jxc_ghsxx where ghs_sn=?", {GHS}), -200, 1e-9);
    expectInvariants();
}

// A failure in the middle of an audit leaves nothing behind; the engine answers it.
TEST_F(DocsTest, FailedAuditLeavesNoTrace) {
    openStock();
    saveSale(QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 12, 10}}, 120);
    // The month totals come last; without their table the audit fails there.
    exec("alter table jxc_kcjs rename to jxc_kcjs_away");
    // Taken after the sale is saved and the table renamed, so a difference later on can come just
    // from the audit.
    const auto before = snapshot();
    const Outcome o = audit(QStringLiteral("XS"), QStringLiteral("XS25030510001"));
    // Failed marks an error met while posting, as opposed to Refused, which answers a document
    // that breaks a rule.
    EXPECT_EQ(o.kind(), Outcome::Kind::Failed);
    EXPECT_TRUE(o.text().contains(QStringLiteral("jxc_kcjs"))) << o.text().toStdString();
    auto after = snapshot();
    // The renamed table is left out on both sides, so the comparison rests on the other tables in
    // the snapshot.
    after.remove(QStringLiteral("jxc_kcjs_away"));
    auto b = before;
    b.remove(QStringLiteral("jxc_kcjs_away"));
    expectSame(b, after);
    // The opening receipts have log rows of their own, so the pattern looks for the wording of a
    // sale audit.
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note like '审核销售单%'")), 0);
    // Gives the table back the name that posting looks for.
    exec("alter table jxc_kcjs_away rename to jxc_kcjs");
}

}  // namespace
