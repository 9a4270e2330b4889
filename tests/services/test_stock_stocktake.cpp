// Stocktakes: the audit check against later business, and the un-audit of
// everything posted after the last stocktake.
#include "test_posting_fixture.h"

#include "services/stocktools/stocktake.h"

using namespace posting_test;

namespace {

class StocktakeTest : public PostingTest {
protected:
    static void addAuditedStocktake(const QString& no, const QString& date, int status = 1) {
        exec("insert into jxc_kcpd (gl_djh, pd_rq, pd_status, ck_sn, u_sn, a_name, pd_note, pd_checker, pd_chkrq) "
             "values (?, ?, ?, ?, ?, 'admin', '', 'admin', ?)",
             {no, date, status, W1, STAFF, date});
    }
    static int status(const char* table, const char* field, const char* numberField, const QString& no) {
        return int(num(QStringLiteral("select %1 from %2 where %3=?").arg(QString::fromUtf8(field), QString::fromUtf8(table),
                                                                         QString::fromUtf8(numberField)),
                       {no}));
    }
};

TEST_F(StocktakeTest, LastStocktakeIsTheLatestAuditedOne) {
    EXPECT_TRUE(stock::LastAuditedStocktake().number.isEmpty());
    addAuditedStocktake(QStringLiteral("PD25022010001"), QStringLiteral("2025-02-20"));
    addAuditedStocktake(QStringLiteral("PD25022010002"), QStringLiteral("2025-02-20"));
    addAuditedStocktake(QStringLiteral("PD25022510001"), QStringLiteral("2025-02-25"), 0);  // pending
    const auto last = stock::LastAuditedStocktake();
    EXPECT_EQ(last.number, QStringLiteral("PD25022010002"));
    EXPECT_EQ(last.date, QStringLiteral("2025-02-20"));
}

TEST_F(StocktakeTest, AuditIsRefusedByLaterBusinessOfItsGoodsInItsWarehouseOnly) {
    const QString pd = QStringLiteral("PD25030110001");
    addAuditedStocktake(pd, QStringLiteral("2025-03-01"), 0);
    exec("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, a_name) values (?, ?, 5, 0, 'admin')", {pd, G1});
    struct Case {
        const char* what;
        QString no, date, wh, goods;
        bool refused;
    };
    const Case cases[] = {
        {"same day", QStringLiteral("CJ25030110001"), QStringLiteral("2025-03-01"), W1, G1, false},
        {"other warehouse", QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), W2, G1, false},
        {"other goods", QStringLiteral("CJ25030210002"), QStringLiteral("2025-03-02"), W1, G2, false},
        {"next day", QStringLiteral("CJ25030210003"), QStringLiteral("2025-03-02"), W1, G1, true},
    };
    for (const Case& c : cases) {
        saveReceipt(c.no, c.date, c.wh, {{c.goods, 1, 2}}, 2);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), c.no)) << c.what;
        const QString msg = stock::StocktakeAuditRefusal(pd, QStringLiteral("2025-03-01"), W1);
        EXPECT_EQ(!msg.isEmpty(), c.refused) << c.what;
        if (c.refused) {
            EXPECT_TRUE(msg.contains(QStringLiteral("【") + c.no + QStringLiteral("】"))) << msg.toStdString();
            EXPECT_TRUE(msg.contains(QStringLiteral("仍为待审核单据"))) << msg.toStdString();
            EXPECT_FALSE(msg.contains(QStringLiteral("作废")));
        }
    }
}

TEST_F(StocktakeTest, EverythingAfterTheStocktakeIsTakenBackLatestFirst) {
    // Stock received before the stocktake stays; a receipt after it whose
    // goods a later sale took, the sale, and a number of a kind without an
    // un-audit.
    saveReceipt(QStringLiteral("CJ25022010001"), QStringLiteral("2025-02-20"), W1, {{G2, 10, 3}}, 30);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25022010001")));
    addAuditedStocktake(QStringLiteral("PD25022510001"), QStringLiteral("2025-02-25"));
    saveReceipt(QStringLiteral("CJ25030110001"), QStringLiteral("2025-03-01"), W1, {{G1, 20, 4}}, 80);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110001")));
    saveSale(QStringLiteral("XS25030210001"), QStringLiteral("2025-03-02"), W1, {{G1, 15, 9}}, 135);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030210001")));
    exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl) "
         "values ('zz', 'ZZ25030310001', '2025-03-03', ?, ?, 0)",
         {G2, W1});
    // Taken in number order, the receipt would come first and be refused.
    const Checks early = CheckUnaudit(QStringLiteral("CJ25030110001"), false);
    EXPECT_TRUE(early.refused() || !early.questions.isEmpty());

    const auto r = stock::UnauditAfterStocktake(stock::LastAuditedStocktake().date);
    EXPECT_EQ(r.total, 3);
    EXPECT_EQ(r.done, 2);
    ASSERT_EQ(r.passed.size(), 1);
    EXPECT_TRUE(r.passed.first().startsWith(QStringLiteral("ZZ25030310001："))) << r.passed.first().toStdString();
    EXPECT_EQ(status("jxc_jhd", "j_status", "j_sn", QStringLiteral("CJ25030110001")), 0);
    EXPECT_EQ(status("jxc_lsxsd", "ls_status", "gl_djh", QStringLiteral("XS25030210001")), 0);
    EXPECT_EQ(status("jxc_jhd", "j_status", "j_sn", QStringLiteral("CJ25022010001")), 1);
    EXPECT_NEAR(kcSl(G1, W1), 0, 1e-9);
    EXPECT_NEAR(kcSl(G2, W1), 10, 1e-9);
    EXPECT_EQ(status("jxc_kcpd", "pd_status", "gl_djh", QStringLiteral("PD25022510001")), 1);

    // A second run finds only what cannot be taken back.
    const auto again = stock::UnauditAfterStocktake(QStringLiteral("2025-02-25"));
    EXPECT_EQ(again.total, 1);
    EXPECT_EQ(again.done, 0);
}

}  // namespace
