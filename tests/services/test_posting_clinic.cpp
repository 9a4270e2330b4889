// Clinic sales: batch choice, splitting, re-posting and never posting short;
// the sale moves stock and settles its receivable, never an account (the
// desk booked the money when it was paid).
#include "services/posting/clinic_post.h"
#include "test_posting_fixture.h"

using namespace posting_test;

namespace {

// Each test follows the same path: stockBatches receives G2 and audits the receipt, prescribe
// writes a clinic line straight into jxc_mzsp, and PostClinicSale turns that line into sale, stock
// and receivable rows. saleLines then reads back which batches were charged.
class ClinicTest : public PostingTest {
protected:
    // G2 received into the default warehouse W1 in batches of the given sizes
    // (expiring March, April, May ...).
    void stockBatches(const QVector<double>& sizes) {
        QVector<Line> lines;
        // One expiry per batch, indexed by position, so a test may pass at most four sizes.
        // Batches are named P1, P2 and so on, each expiring a month after the one before.
        const char* exp[] = {"2025-03-31", "2025-04-30", "2025-05-31", "2025-06-30"};
        for (int i = 0; i < sizes.size(); ++i)
            lines.push_back({G2, sizes[i], 1, QStringLiteral("P%1").arg(i + 1), QString::fromLatin1(exp[i])});
        // The receipt number is fixed, so call this helper once per test.
        saveReceipt(QStringLiteral("CJ25030110009"), QStringLiteral("2025-03-01"), W1, lines, 0);
        // A failed ASSERT here leaves only this helper; the test itself runs on, without the stock
        // it expects.
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110009")));
    }
    // Writes one line at price 2 and cost 1, so a quantity of 10 gives an amount of 20 and a total
    // cost of 10. By default it is paid and dispensed, ready to post.
    static void prescribe(const QString& no, double qty, const QString& paid = QStringLiteral("已结清"),
                          const QString& dispensed = QStringLiteral("已发药")) {
        // The batch t_ph stays empty, so a batch name found on a sale line was chosen by the
        // posting.
        exec("insert into jxc_mzsp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_cbj, ls_zcb, ls_dzl, a_name, t_fk, t_fy, "
             "t_mobile, ls_kmmc, t_ph, t_yxq, t_scrq) values (?, ?, 2, ?, ?, 1, ?, 1, 'admin', ?, ?, '2025-03-05', '现金', "
             "'', '', '')",
             {no, G2, qty, 2 * qty, qty, paid, dispensed});
        // The row's id exists only after the insert, hence the second statement.
        exec("update jxc_mzsp set id2=id where gl_djh=?", {no});
    }
    // Gives batch:quantity:amount for each line, such as P1:4:8, in the order the posting inserted
    // them.
    static QStringList saleLines(const QString& no) {
        QStringList out;
        const auto r = posting::Sel(QStringLiteral("select t_ph, ls_sl, ls_zje from jxc_mzxssp where gl_djh=? order by id"), {no});
        for (int i = 0; i < r.size(); ++i)
            out << QStringLiteral("%1:%2:%3").arg(r.s(i, "t_ph")).arg(r.d(i, "ls_sl")).arg(r.d(i, "ls_zje"));
        return out;
    }
};

// P2 (15) and P3 (30) can both cover 10; P3 is taken although P2 expires earlier. P3 keeps 30 - 10
// = 20, and the stock 49 - 10 = 39.
TEST_F(ClinicTest, TakesTheLargestBatchThatCoversTheLine) {
    stockBatches({4, 15, 30});
    prescribe(QStringLiteral("MZ25030510001"), 10);
    ASSERT_TRUE(PostClinicSale(QStringLiteral("MZ25030510001")));
    EXPECT_EQ(saleLines(QStringLiteral("MZ25030510001")), QStringList{QStringLiteral("P3:10:20")});
    EXPECT_NEAR(batchQty(G2, W1, QStringLiteral("P3")), 20, 1e-9);
    EXPECT_NEAR(kcSl(G2, W1), 39, 1e-9);
    EXPECT_EQ(text("select k_yfje||'/'||k_sfje||'/'||k_djtxt from jxc_ysyfk where gl_djh='MZ25030510001'"),
              QStringLiteral("20/20/开药售药单"));
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh='MZ25030510001'")), 0);
    EXPECT_EQ(text("select gl_note from jxc_goodslist where gl_djh='MZ25030510001'"), QStringLiteral("门诊开药售药销售"));
    expectInvariants();
}

TEST_F(ClinicTest, SplitsOverBatchesAndRepostsTheSame) {
    stockBatches({4, 8});
    prescribe(QStringLiteral("GH25030510001"), 10);
    ASSERT_TRUE(PostClinicSale(QStringLiteral("GH25030510001")));
    // Neither batch covers 10 alone, so P1 is emptied and P2 gives the remaining 6 of its 8.
    EXPECT_EQ(saleLines(QStringLiteral("GH25030510001")), (QStringList{QStringLiteral("P1:4:8"), QStringLiteral("P2:6:12")}));
    EXPECT_EQ(text("select k_djtxt from jxc_ysyfk where gl_djh='GH25030510001'"), QStringLiteral("处方开药单"));
    expectInvariants();

    // Calling again without change gives the same figures.
    auto strip = [](QMap<QString, QStringList> s) {
        s.remove(QStringLiteral("jxc_goodslist"));  // same rows under new ids
        s.remove(QStringLiteral("jxc_mzxssp"));
        s.remove(QStringLiteral("jxc_xjyh"));
        s.remove(QStringLiteral("jxc_ysyfk"));
        return s;
    };
    const auto first = snapshot();
    ASSERT_TRUE(PostClinicSale(QStringLiteral("GH25030510001")));
    // The tables left in the comparison must not move: a second deduction would bring the stock
    // from 2 down to -8.
    expectSame(strip(first), strip(snapshot()));
    EXPECT_EQ(saleLines(QStringLiteral("GH25030510001")), (QStringList{QStringLiteral("P1:4:8"), QStringLiteral("P2:6:12")}));
    // Reposting must replace the ledger rows; adding to them would sum to 20.
    EXPECT_NEAR(num("select sum(gl_sl) from jxc_goodslist where gl_djh='GH25030510001'"), 10, 1e-9);
    expectInvariants();

    // Withdrawing the dispensing takes everything back.
    exec("update jxc_mzsp set t_fy='未发药' where gl_djh='GH25030510001'");
    // The same call also undoes a posting: with the line no longer dispensed, stock returns from 2
    // to 12 and P1 from 0 to 4.
    ASSERT_TRUE(PostClinicSale(QStringLiteral("GH25030510001")));
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh='GH25030510001'")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh='GH25030510001'")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh='GH25030510001'")), 0);
    EXPECT_NEAR(kcSl(G2, W1), 12, 1e-9);
    EXPECT_NEAR(batchQty(G2, W1, QStringLiteral("P1")), 4, 1e-9);
    expectInvariants();
}

// What the batches cannot cover is still sold, on the line's own batch.
TEST_F(ClinicTest, NeverPostsShort) {
    stockBatches({4, 3});
    prescribe(QStringLiteral("MZ25030510002"), 10);
    ASSERT_TRUE(PostClinicSale(QStringLiteral("MZ25030510002")));
    // The batches hold 7 of the 10; the last 3 go on a line with the empty batch the prescription
    // carries.
    EXPECT_EQ(saleLines(QStringLiteral("MZ25030510002")),
              (QStringList{QStringLiteral("P1:4:8"), QStringLiteral("P2:3:6"), QStringLiteral(":3:6")}));
    EXPECT_NEAR(num("select sum(gl_sl) from jxc_goodslist where gl_djh='MZ25030510002'"), 10, 1e-9);
    EXPECT_NEAR(num("select k_yfje from jxc_ysyfk where gl_djh='MZ25030510002'"), 20, 1e-9);
    // Stock may go negative here: 7 - 10 = -3.
    EXPECT_NEAR(kcSl(G2, W1), -3, 1e-9);
    expectInvariants();
    // An unpaid line is not posted at all.
    prescribe(QStringLiteral("MZ25030510003"), 2, QStringLiteral("未结清"));
    // The call succeeds even when nothing is posted, so the row count below is what proves the
    // line was left out.
    ASSERT_TRUE(PostClinicSale(QStringLiteral("MZ25030510003")));
    EXPECT_EQ(count(QStringLiteral("jxc_mzxssp"), QStringLiteral("gl_djh='MZ25030510003'")), 0);
}

}  // namespace
