// Un-auditing: audit followed by un-audit gives every table back; refusals
// leave no trace; only the document's own rows go; the checks step names
// the questions and the refusals the engine re-checks.
#include "test_posting_fixture.h"

using namespace posting_test;

namespace {

class UnauditTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        openStock();
    }
    // Saves one document of the kind, unaudited.
    void save(const QString& kind, const QString& no, const QString& date) {
        if (kind == QLatin1String("CJ"))
            saveReceipt(no, date, W1, {{G1, 20, 8, QStringLiteral("B2"), QStringLiteral("2026-06-01")}, {G2, 5, 2.5}}, 100,
                        QStringLiteral("2"));
        else if (kind == QLatin1String("CT"))
            savePurchaseReturn(no, date, W1, {{G1, 10, 6, QStringLiteral("B1"), QStringLiteral("2026-01-01")}}, 20);
        else if (kind == QLatin1String("XS"))
            saveSale(no, date, W1,
                     {{G1, 7, 12, QStringLiteral("B1"), QStringLiteral("2026-01-01")},
                      {G1, 3, 12, QStringLiteral("B2"), QStringLiteral("2026-06-01")}},
                     80, QStringLiteral("1"), 5.5);
        else if (kind == QLatin1String("XT"))
            saveCustomerReturn(no, date, W1, {{G1, 4, 12, QStringLiteral("B2"), QStringLiteral("2026-06-01")}}, 30, 5.5);
    }
    void auditAndUnauditEachKind() {
        // Later business in both warehouses that every back-dated posting
        // re-prices: a sale, and a return to the supplier of the same day
        // after it (a kind that sorts before the sale's).
        saveSale(QStringLiteral("XS25030510099"), QStringLiteral("2025-03-05"), W1, {{G1, 5, 9}}, 45, QStringLiteral("0"),
                 5.5);
        ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510099")));
        savePurchaseReturn(QStringLiteral("CT25030510099"), QStringLiteral("2025-03-05"), W1,
                           {{G1, 2, 6, QStringLiteral("B1"), QStringLiteral("2026-01-01")}}, 12);
        ASSERT_TRUE(audit(QStringLiteral("CT"), QStringLiteral("CT25030510099")));
        struct C {
            const char* kind;
            const char* date;
        } cases[] = {{"CJ", "2025-03-05"}, {"CJ", "2025-03-03"}, {"CT", "2025-03-05"}, {"CT", "2025-03-02"},
                     {"XS", "2025-03-05 16:00:00"}, {"XS", "2025-03-02"}, {"XT", "2025-03-05"}, {"XT", "2025-03-04"}};
        int k = 0;
        for (const C& c : cases) {
            const QString kind = QString::fromLatin1(c.kind);
            const QString no = kind + QStringLiteral("2503051%1").arg(++k, 4, 10, QLatin1Char('0'));
            save(kind, no, QString::fromLatin1(c.date));
            const auto before = snapshot();
            ASSERT_TRUE(audit(kind, no)) << c.kind << " " << c.date;
            expectInvariants();
            EXPECT_FALSE(CheckUnaudit(no).refused());
            const Outcome o = unaudit(kind, no);
            ASSERT_TRUE(o) << c.kind << " " << c.date << " " << o.text().toStdString();
            SCOPED_TRACE(std::string(c.kind) + " " + c.date);
            expectSame(before, snapshot());
            expectInvariants();
        }
    }
    static Outcome unaudit(const QString& kind, const QString& no) {
        if (kind == QLatin1String("CJ")) return UnauditPurchaseReceipt(no);
        if (kind == QLatin1String("CT")) return UnauditPurchaseReturn(no);
        if (kind == QLatin1String("XS")) return UnauditSale(no);
        return UnauditCustomerReturn(no);
    }
};

// For each party document, dated today and dated in the past under later
// movements: audit then un-audit leaves every table as it was.
TEST_F(UnauditTest, AuditThenUnauditRestoresEveryTable) { auditAndUnauditEachKind(); }

// The same on a ledger without its index of goods, warehouse and date (a
// file an administrator took it from): the walks' rows then come from the
// engine in another order, and each walk still takes them by date and id.
TEST_F(UnauditTest, AuditThenUnauditRestoresEveryTableWithoutTheLedgersDateIndex) {
    exec("drop index ix_jxc_goodslist_g_sn_ck_sn_gl_kdrq");
    auditAndUnauditEachKind();
}

// After any sequence of audits and un-audits the invariants hold.
TEST_F(UnauditTest, InvariantsAcrossASequence) {
    const char* kinds[] = {"CJ", "XS", "XT", "CT", "XS", "CJ"};
    const char* dates[] = {"2025-03-04", "2025-03-05 09:00:00", "2025-03-05", "2025-03-02", "2025-03-03", "2025-03-05"};
    QStringList nos;
    for (int i = 0; i < 6; ++i) {
        const QString kind = QString::fromLatin1(kinds[i]);
        const QString no = kind + QStringLiteral("2503052%1").arg(i, 4, 10, QLatin1Char('0'));
        save(kind, no, QString::fromLatin1(dates[i]));
        ASSERT_TRUE(audit(kind, no));
        nos << no;
        expectInvariants();
    }
    for (int i : {2, 0, 4}) {
        ASSERT_TRUE(unaudit(nos[i].left(2), nos[i]));
        expectInvariants();
    }
    ASSERT_TRUE(audit(QStringLiteral("CJ"), nos[0]));
    expectInvariants();
    // G1 in W1: 150 opening, +20 (first CJ, audited again), -10 (first sale),
    // -10 (CT), +20 (last CJ); the return and the second sale are undone.
    EXPECT_NEAR(kcSl(G1, W1), 150 + 20 - 10 - 10 + 20, 1e-9);
}

TEST_F(UnauditTest, RefusalsLeaveNoTrace) {
    save(QStringLiteral("XS"), QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05"));
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510001")));
    // Another operator's unaudited document that happens to carry the same number.
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status, a_name) values "
         "('XS25030510001', ?, ?, '2025-03-05', 0, 'other')",
         {KH, W1});
    // A cash row of another document whose note mentions the number.
    exec("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_note, xj_chk, xj_ljje) values "
         "('2025-03-05', 'SR25030510001', '其他收入', 5, '现金', '补XS25030510001差价', '1', 0)");
    RecalcAccountBalances(QStringLiteral("现金"), QStringLiteral("2025-03-01"));
    exec("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, gspgl, zsgl, qtcz) values "
         "('100009', 'clerk', '', '1111111111011', '', '', '', '', '', '', '')");
    const auto before = snapshot();
    const int logs = count(QStringLiteral("jxc_log"));

    // Each refusal: the checks step shows it, and the engine called anyway
    // refuses the same way.
    auto expectRefused = [](const QString& fragment) {
        const QString no = QStringLiteral("XS25030510001");
        const Checks c = CheckUnaudit(no);
        EXPECT_TRUE(c.refused());
        EXPECT_TRUE(c.refusal.text().startsWith(fragment)) << c.refusal.text().toStdString();
        const Outcome o = UnauditSale(no);
        EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
        EXPECT_EQ(o.text(), c.refusal.text());
    };
    // No right.
    CurrentRoleCode = QStringLiteral("100009");
    expectRefused(QStringLiteral("您没有取消审核商品销售单的权限！"));
    // Audited by another operator (unknown here, so without the right).
    exec("update jxc_role set xsgl='1111111111111' where r_sn='100009'");
    exec("update jxc_lsxsd set ls_checker='someone' where gl_djh='XS25030510001' and ls_status=1");
    expectRefused(QStringLiteral("单据：XS25030510001，的审核人：someone\r\n\r\n不允许其他人取消审核！"));
    exec("update jxc_lsxsd set ls_checker='admin' where gl_djh='XS25030510001' and ls_status=1");
    exec("update jxc_role set xsgl='1111111111011' where r_sn='100009'");
    CurrentRoleCode = QStringLiteral("100001");
    // The confirmation is a question of the checks step.
    const Checks ask = CheckUnaudit(QStringLiteral("XS25030510001"));
    EXPECT_FALSE(ask.refused());
    EXPECT_EQ(ask.questions, QStringList{QStringLiteral("您的操作将取消当前选中的已审核单据：XS25030510001，确认吗？")});
    EXPECT_TRUE(CheckUnaudit(QStringLiteral("XS25030510001"), false).questions.isEmpty());
    // A later goods issue.
    exec("insert into jxc_cksp (gl_djh, gl_djh2, g_sn) values ('CK25030510001', 'XS25030510001', ?)", {G1});
    expectRefused(QStringLiteral("该单据XS25030510001已有出库信息，不能取消审核！"));
    exec("delete from jxc_cksp");
    expectSame(before, snapshot());
    EXPECT_EQ(count(QStringLiteral("jxc_log")), logs);

    // Done at last: the twin header and the other document's cash row stay.
    ASSERT_TRUE(UnauditSale(QStringLiteral("XS25030510001")));
    EXPECT_EQ(count(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh='XS25030510001'")), 2);
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh='SR25030510001'")), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_log")), logs + 1);
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("取消审核商品销售单XS25030510001"));
    expectInvariants();
}

// A refused batch check (the stock the receipt brought has been sold) writes
// no log row and deletes nothing.
TEST_F(UnauditTest, BatchRefusalComesBeforeAnyWrite) {
    save(QStringLiteral("CJ"), QStringLiteral("CJ25030510001"), QStringLiteral("2025-03-05"));
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030510001")));
    saveSale(QStringLiteral("XS25030510002"), QStringLiteral("2025-03-05"), W1,
             {{G1, 60, 9, QStringLiteral("B2"), QStringLiteral("2026-06-01")}}, 540);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510002")));
    cs_kc = QStringLiteral("False");
    const auto before = snapshot();
    const int logs = count(QStringLiteral("jxc_log"));
    const QString shortage = QStringLiteral("该单据对应的批号、有效期中至少一种商品库存不足，\r\n\r\n“10000001”：不能出库！");
    EXPECT_EQ(CheckUnaudit(QStringLiteral("CJ25030510001")).refusal.text(), shortage);
    EXPECT_EQ(UnauditPurchaseReceipt(QStringLiteral("CJ25030510001")).text(), shortage);
    expectSame(before, snapshot());
    EXPECT_EQ(count(QStringLiteral("jxc_log")), logs);
    // Allowed to go negative, the operator may go on.
    cs_kc = QStringLiteral("True");
    const Checks c = CheckUnaudit(QStringLiteral("CJ25030510001"));
    EXPECT_FALSE(c.refused());
    ASSERT_EQ(c.questions.size(), 2);  // the confirmation, then the shortage
    EXPECT_TRUE(c.questions[1].endsWith(QStringLiteral("“10000001”：出库将会出现负库存，是否继续？")));
    EXPECT_TRUE(UnauditPurchaseReceipt(QStringLiteral("CJ25030510001")));
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B2")), 50 - 60, 1e-9);
    expectInvariants();
}

// A receipt audited while goods receipts were a step of their own never
// brought stock: its un-audit asks only for its confirmation, whatever the
// batch holds, and takes nothing out.
TEST_F(UnauditTest, AReceiptThatNeverMovedStockAsksNothingAboutStock) {
    cs_sprk = QStringLiteral("True");
    save(QStringLiteral("CJ"), QStringLiteral("CJ25030510001"), QStringLiteral("2025-03-05"));
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030510001")));
    const double held = batchQty(G1, W1, QStringLiteral("B2"));
    saveSale(QStringLiteral("XS25030510002"), QStringLiteral("2025-03-05"), W1,
             {{G1, held, 9, QStringLiteral("B2"), QStringLiteral("2026-06-01")}}, held * 9);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510002")));
    ASSERT_NEAR(batchQty(G1, W1, QStringLiteral("B2")), 0, 1e-9);
    for (const char* negativeStock : {"False", "True"}) {
        SCOPED_TRACE(negativeStock);
        cs_kc = QString::fromLatin1(negativeStock);
        const Checks c = CheckUnaudit(QStringLiteral("CJ25030510001"));
        EXPECT_FALSE(c.refused()) << c.refusal.text().toStdString();
        EXPECT_EQ(c.questions.size(), 1);  // the confirmation alone
    }
    EXPECT_TRUE(UnauditPurchaseReceipt(QStringLiteral("CJ25030510001")));
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B2")), 0, 1e-9);
    expectInvariants();
}

// A receipt made against a sale keeps the sale audited while it is; taken
// back first, it goes with the sale's un-audit, with every row it had.
TEST_F(UnauditTest, LinkedReceiptGoesWithAllItsRows) {
    save(QStringLiteral("XS"), QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05"));
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510001")));
    saveCustomerReceipt(QStringLiteral("SK25030510001"), QStringLiteral("2025-03-05"), 38, 2, QStringLiteral("XS25030510001"));
    ASSERT_TRUE(AuditCustomerReceipt(QStringLiteral("SK25030510001")));
    EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn=?", {KH}), 0, 1e-9);
    EXPECT_EQ(UnauditSale(QStringLiteral("XS25030510001")).kind(), Outcome::Kind::Refused);
    ASSERT_TRUE(UnauditDocument(QStringLiteral("SK25030510001")));
    ASSERT_TRUE(UnauditSale(QStringLiteral("XS25030510001")));
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh like 'SK%' or gl_djh like 'XS25030510001'")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ghskh=? and k_type='kh'"), {KH}), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("g_sn='00000000'")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk_dj")), 0);
    expectInvariants();
}

TEST_F(UnauditTest, StockDocumentsAndLending) {
    // A transfer posted by hand the way its audit writes it: out of W1, into W2.
    exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq) values "
         "('DB25030510001', ?, ?, '2025-03-05', 1, 'admin', '2025-03-05')",
         {W1, W2});
    exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_zsl, t_ph, t_yxq, t_scrq) values "
         "('DB25030510001', ?, 10, 10, 'B1', '2026-01-01', '')",
         {G1});
    const auto post = [&](const QString& wh, double q) {
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, t_ph, t_yxq, "
             "t_scrq) values ('db', 'DB25030510001', '2025-03-05', ?, ?, ?, 5.5, ?, ?, 'B1', '2026-01-01', '')",
             {G1, wh, q, q * 5.5, q * 5.5});
        const qint64 id = MainDb()->lastInsertId().toLongLong();
        if (exec("update jxc_kcsp set kc_sl=kc_sl+?, kc_zsl=kc_zsl+? where g_sn=? and ck_sn=?", {q, q, G1, wh}) == 0)
            exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?,?,?,?,5.5,0)",
                 {G1, wh, q, q});
        RecalcStockLedger(id, false);
        IncreaseBatchStock(G1, wh, q, QStringLiteral("2026-01-01"), QStringLiteral("B1"), QString());
        exec("update jxc_kcjs set js_sl=js_sl+?, js_zje=js_zje+? where ck_sn=? and js_rq='2025-03'", {q, q * 5.5, wh});
    };
    post(W1, -10);
    post(W2, 10);
    expectInvariants();
    ASSERT_TRUE(UnauditTransfer(QStringLiteral("DB25030510001")));
    EXPECT_NEAR(kcSl(G1, W1), 150, 1e-9);
    EXPECT_NEAR(kcSl(G1, W2), 0, 1e-9);
    EXPECT_NEAR(batchQty(G1, W2, QStringLiteral("B1")), 0, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh='DB25030510001'")), 0);
    EXPECT_EQ(text("select db_status from jxc_kcdbd where gl_djh='DB25030510001'"), QStringLiteral("0"));
    expectInvariants();

    // A lending return (HH) goes away entirely and lowers the lent line's returned quantity.
    exec("insert into jxc_khjh (gl_djh, kh_sn, jh_rq, ck_sn, jh_status, jh_flag) values ('HH25030510001', ?, '2025-03-05', ?, 1, 'hh')",
         {KH, W1});
    exec("insert into jxc_khjhsp (gl_djh, g_sn, jh_sl, jh_hhsl) values ('JH25030110001', ?, 5, 2)", {G1});
    const qint64 lent = MainDb()->lastInsertId().toLongLong();
    exec("insert into jxc_khjhsp (gl_djh, g_sn, jh_sl) values ('HH25030510001', ?, 3)", {G1});
    exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, gl_fdmc, id2, "
         "t_ph, t_yxq, t_scrq) values ('hh', 'HH25030510001', '2025-03-05', ?, ?, 3, 5.5, 16.5, 16.5, 'hh', ?, 'B1', "
         "'2026-01-01', '')",
         {G1, W1, lent});
    const qint64 hhRow = MainDb()->lastInsertId().toLongLong();
    exec("update jxc_kcsp set kc_sl=kc_sl+3, kc_zsl=kc_zsl+3 where g_sn=? and ck_sn=?", {G1, W1});
    exec("update jxc_goods set g_kc=g_kc+3 where g_sn=?", {G1});
    exec("update jxc_kcjs set js_sl=js_sl+3, js_zje=js_zje+16.5 where ck_sn=? and js_rq='2025-03'", {W1});
    RecalcStockLedger(hhRow, false);
    IncreaseBatchStock(G1, W1, 3.0, QStringLiteral("2026-01-01"), QStringLiteral("B1"), QString());
    ASSERT_TRUE(UnauditBorrowReturn(QStringLiteral("HH25030510001")));
    EXPECT_EQ(count(QStringLiteral("jxc_khjh"), QStringLiteral("gl_djh='HH25030510001'")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_khjhsp"), QStringLiteral("gl_djh='HH25030510001'")), 0);
    EXPECT_NEAR(num("select jh_hhsl from jxc_khjhsp where id=?", {lent}), 0, 1e-9);  // 2 - 3, never below 0
    EXPECT_NEAR(kcSl(G1, W1), 150, 1e-9);
    expectInvariants();
}

// A sale's rows taken back together leave what taking them back one by one
// leaves: lines of one goods item and batch moved in turns, a stock row and
// batch the audit created (goods sold short in a warehouse without them)
// gone again, a sale dated before a later receipt re-walked; and a stock
// row missing at the un-audit comes back with the cost its walk sets.
TEST_F(UnauditTest, SaleLinesOfOneGoodsAndBatchTakenBackTogether) {
    saveReceipt(QStringLiteral("CJ25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 20, 8}}, 160);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030410001")));
    struct C {
        const char* no;
        const char* date;
        const QString& wh;
    } cases[] = {{"XS25030510011", "2025-03-05", W2}, {"XS25030210012", "2025-03-02", W1}};
    for (const C& c : cases) {
        SCOPED_TRACE(c.no);
        const QString no = QString::fromLatin1(c.no);
        saveSale(no, QString::fromLatin1(c.date), c.wh, {{G1, 4, 12}, {G2, 1, 9, QStringLiteral("C1")}, {G1, 2, 12}}, 0);
        const auto before = snapshot();
        ASSERT_TRUE(audit(QStringLiteral("XS"), no));
        ASSERT_TRUE(UnauditSale(no));
        expectSame(before, snapshot());
        expectInvariants();
    }

    const QString no = QStringLiteral("XS25030210013");
    saveSale(no, QStringLiteral("2025-03-02"), W1, {{G1, 4, 12}, {G1, 2, 12}}, 0);
    ASSERT_TRUE(audit(QStringLiteral("XS"), no));
    monthRowsFollowStock = false;  // the stock row taken away by hand
    exec("delete from jxc_kcsp where g_sn=? and ck_sn=?", {G1, W1});
    ASSERT_TRUE(UnauditSale(no));
    EXPECT_NEAR(kcSl(G1, W1), 6, 1e-9);
    EXPECT_NEAR(num("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?", {G1, W1}),
                num("select gl_pjjj from jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq desc, id desc limit 1",
                    {G1, W1}),
                1e-9);
    EXPECT_NE(num("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?", {G1, W1}), 5.0);  // not the line's cost
}

}  // namespace
