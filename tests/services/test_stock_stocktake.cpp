// Stocktakes: the audit check against later business, and the un-audit of
// everything posted after the last stocktake.
#include "test_posting_fixture.h"

#include "services/stock/stocktake.h"
#include "services/stock/stocktakeimport.h"

using namespace posting_test;

namespace {

class StocktakeTest : public PostingTest {
protected:
    static void addAuditedStocktake(const QString& no, const QString& date, int status = 1) {
        exec("insert into jxc_kcpd (gl_djh, pd_rq, pd_status, ck_sn, u_sn, a_name, pd_note, pd_checker, pd_chkrq) "
             "values (?, ?, ?, ?, ?, 'admin', '', 'admin', ?)",
             {no, date, status, W1, STAFF, date});
    }
    struct PdLine {
        QString goods, batch, expiry;
        double counted, book, cost;
    };
    // A pending stocktake of W1 as the window saves it, its lines as the
    // picker makes them (value of the difference at the line's cost).
    static void savePending(const QString& no, const QString& date, const QVector<PdLine>& lines,
                            const QString& wh = W1) {
        double pd = 0, kc = 0;
        for (const PdLine& l : lines) {
            exec("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, pd_dj, pd_zje, kc_zsl, a_name, t_ph, t_yxq, t_scrq) "
                 "values (?,?,?,?,?,?,?,'admin',?,?,'')",
                 {no, l.goods, l.counted, l.book, l.cost, (l.counted - l.book) * l.cost, l.book, l.batch, l.expiry});
            pd += l.counted;
            kc += l.book;
        }
        exec("insert into jxc_kcpd (gl_djh, pd_sl, kc_sl, pd_rq, pd_note, pd_status, pd_checker, pd_chkrq, ck_sn, u_sn, "
             "a_name) values (?,?,?,?,'月末盘点',0,'','',?,?,'admin')",
             {no, pd, kc, date, wh, STAFF});
    }
    static double month(const QString& wh, const char* field) {
        return num(QStringLiteral("select %1 from jxc_kcjs where ck_sn=? and js_rq='2025-03'").arg(QString::fromUtf8(field)),
                   {wh});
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

// Audits over the opening stock of the fixture (W1: G1 batch B1 100 and B2
// 50, cost 5.50; W2: G2 batch C1 40 at 3), each worked by hand, then the
// un-audit gives back every table as it was.
TEST_F(StocktakeTest, AuditPostsTheDifferencesAndUnauditRestoresEveryRow) {
    openStock();
    const QString B1 = QStringLiteral("B1"), B2 = QStringLiteral("B2"), N1 = QStringLiteral("N1");
    const QString e1 = QStringLiteral("2026-01-01"), e2 = QStringLiteral("2026-06-01");
    struct Row {
        QString goods;
        double sl, dj, zje, sysl, kc;
    };
    struct Case {
        const char* name;
        QVector<PdLine> lines;
        QVector<Row> ledger;
        double g1, g2, w1Sl, w1Zje;  // goods totals, month moves of W1 (its stock rows' value)
        QVariant income;              // fy_je (negative for an expense), invalid for none
    };
    const Case cases[] = {
        // +3 at 2.00 and -1 at 5.00 in G1's batches, and 4 of G2 found in a
        // warehouse that had none of it (its stock row is made): income 13.
        {"gains and losses",
         {{G1, B1, e1, 103, 100, 2}, {G1, B2, e2, 49, 50, 5}, {G2, N1, e1, 4, 0, 3}},
         {{G1, 3, 2, 6, 103, 153}, {G1, -1, 5, -5, 49, 152}, {G2, 4, 3, 12, 4, 4}},
         // W1 holds G1 152 at 5.43 and G2 4 at 3 against 150 at 5.50: 837.36 - 825.
         152, 44, 6, 12.36, 13.0},
        {"everything as booked", {{G1, B1, e1, 100, 100, 5.5}, {G1, B2, e2, 50, 50, 5.5}}, {}, 150, 40, 0, 0, {}},
        // The loss against 150 is walked with its terms as absolute values:
        // (825 + 4) / 152 = 5.45, so W1 holds 148 at 5.45: 806.60 - 825.
        {"a loss of 2 at 2.00", {{G1, B1, e1, 98, 100, 2}}, {{G1, -2, 2, -4, 98, 148}}, 148, 40, -2, -18.4, -4.0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString no = QStringLiteral("PD2503051000") + QString::number(++n);
        const QMap<QString, QStringList> before = snapshot();
        const double m1 = month(W1, "js_sl"), m1v = month(W1, "js_zje");
        savePending(no, QStringLiteral("2025-03-05"), c.lines);
        const QMap<QString, QStringList> saved = snapshot();
        const Outcome o = AuditStocktake(no);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();

        EXPECT_EQ(text("select pd_status||pd_checker||pd_chkrq from jxc_kcpd where gl_djh=?", {no}),
                  QStringLiteral("1admin") + posting::Today());
        const db::ResultSet rs = MainDb()->select(
            QStringLiteral("select g.g_sn, g.gl_sl, g.gl_dj, g.gl_zje, g.gl_je, g.gl_sysl, g.gl_kc, g.ghs_name, g.gl_kdrq, "
                           "g.gl_note, g.ck_name, g.u_name, l.pd_sl from jxc_goodslist g "
                           "left join jxc_kcpdsp l on l.id=g.id2 and l.id2=l.id "
                           "where g.gl_djh=? and g.gl_flag='pd' order by g.id"),
            {no});
        ASSERT_EQ(rs.rows.size(), c.ledger.size());
        for (int i = 0; i < c.ledger.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& r = rs.rows[i];
            const Row& e = c.ledger[i];
            EXPECT_EQ(r[0].toString(), e.goods);
            EXPECT_NEAR(r[1].toDouble(), e.sl, 1e-9);
            EXPECT_NEAR(r[2].toDouble(), e.dj, 1e-9);
            EXPECT_NEAR(r[3].toDouble(), e.zje, 1e-9);
            EXPECT_NEAR(r[4].toDouble(), e.zje, 1e-9);
            EXPECT_NEAR(r[5].toDouble(), e.sysl, 1e-9);
            EXPECT_NEAR(r[6].toDouble(), e.kc, 1e-9);
            EXPECT_EQ(r[7].toString(), QStringLiteral("库存盘点"));
            EXPECT_EQ(r[8].toString(), QStringLiteral("2025-03-05"));
            EXPECT_EQ(r[9].toString(), QStringLiteral("月末盘点"));
            EXPECT_FALSE(r[10].toString().isEmpty()) << "warehouse name";
            EXPECT_FALSE(r[11].toString().isEmpty()) << "handler name";
            EXPECT_NEAR(r[12].toDouble(), e.sysl, 1e-9) << "tied to its line by id2";
        }
        EXPECT_NEAR(goodsField(G1, QStringLiteral("g_kc")), c.g1, 1e-9);
        EXPECT_NEAR(goodsField(G2, QStringLiteral("g_kc")), c.g2, 1e-9);
        EXPECT_NEAR(month(W1, "js_sl") - m1, c.w1Sl, 1e-9);
        EXPECT_NEAR(month(W1, "js_zje") - m1v, c.w1Zje, 1e-9);
        for (const PdLine& l : c.lines) {
            EXPECT_NEAR(batchQty(l.goods, W1, l.batch), l.counted, 1e-9) << l.batch.toStdString();
        }
        EXPECT_NEAR(kcSl(G1, W1), c.g1 - 0, 1e-9);
        EXPECT_NEAR(kcZsl(G1, W1), c.g1, 1e-9);
        if (n == 1) {
            // The walk: 825 + 3 x 2 over 153 is 5.43; the loss keeps 5.43 (835.79 / 154).
            EXPECT_NEAR(kcCbj(G1, W1), 5.43, 1e-9);
            EXPECT_NEAR(kcSl(G2, W1), 4, 1e-9);
            EXPECT_NEAR(kcCbj(G2, W1), 3, 1e-9);
        }
        if (c.income.isValid()) {
            const bool income = c.income.toDouble() > 0;
            EXPECT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh=?"), {no}), 1);
            EXPECT_NEAR(num("select fy_je from jxc_yyfy where gl_djh=?", {no}), c.income.toDouble(), 1e-9);
            EXPECT_EQ(text("select fy_flag||fy_lx||fy_sc||fy_note from jxc_yyfy where gl_djh=?", {no}),
                      (income ? QStringLiteral("2收入收入") : QStringLiteral("1费用费用")) + QStringLiteral("商品盘点单") + no +
                          QStringLiteral("成本差额"));
        } else {
            EXPECT_EQ(count(QStringLiteral("jxc_yyfy")), 0);
        }
        EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
                  QStringLiteral("库存盘点单通过") + no + QStringLiteral("审核，共") + QString::number(c.ledger.size()) +
                      QStringLiteral("个商品"));
        expectInvariants();
        // A second audit (another window) posts nothing more.
        EXPECT_EQ(AuditStocktake(no).kind(), Outcome::Kind::Changed);

        ASSERT_TRUE(UnauditStocktake(no).ok());
        expectSame(saved, snapshot());
        expectInvariants();
        exec("delete from jxc_kcpd where gl_djh=?", {no});
        exec("delete from jxc_kcpdsp where gl_djh=?", {no});
        expectSame(before, snapshot());
    }
}

// A stocktake that cannot be posted is refused with nothing written: a
// negative count, business of a counted goods in its warehouse after its
// day; business in another warehouse does not stop it.
TEST_F(StocktakeTest, RefusedAuditsLeaveNoTrace) {
    openStock();
    const QString no = QStringLiteral("PD25030510001");
    savePending(no, QStringLiteral("2025-03-05"), {{G1, QStringLiteral("B1"), QStringLiteral("2026-01-01"), -1, 100, 5}});
    QMap<QString, QStringList> saved = snapshot();
    Outcome o = AuditStocktake(no);
    EXPECT_FALSE(o.ok());
    EXPECT_TRUE(o.text().contains(QStringLiteral("负数"))) << o.text().toStdString();
    expectSame(saved, snapshot());

    exec("update jxc_kcpdsp set pd_sl=90 where gl_djh=?", {no});
    saveSale(QStringLiteral("XS25030610001"), QStringLiteral("2025-03-06"), W2, {{G2, 1, 9, QStringLiteral("C1")}}, 9);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030610001")));
    saveSale(QStringLiteral("XS25030610002"), QStringLiteral("2025-03-06"), W1, {{G1, 1, 9}}, 9);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030610002")));
    saved = snapshot();
    const Checks c = CheckStockAudit(no);
    ASSERT_TRUE(c.refused());
    EXPECT_TRUE(c.refusal.text().contains(QStringLiteral("【XS25030610002】"))) << c.refusal.text().toStdString();
    o = AuditStocktake(no);
    EXPECT_EQ(o.text(), c.refusal.text());
    expectSame(saved, snapshot());
    EXPECT_EQ(status("jxc_kcpd", "pd_status", "gl_djh", no), 0);
}

// The picker's batches become lines: a batch not yet on the document is its
// own line even when its goods has another one; a batch already on it, or a
// batch of goods counted at warehouse level by the import, refuses the whole
// copy with nothing written.
TEST_F(StocktakeTest, PickedBatchesBecomeLinesAndDuplicatesAreRefused) {
    openStock();
    const stock::CountedBatch b1{G1, QStringLiteral("B1"), QStringLiteral("2026-01-01"), QString()};
    const stock::CountedBatch b2{G1, QStringLiteral("B2"), QStringLiteral("2026-06-01"), QString()};
    ASSERT_TRUE(stock::StagePickedBatch(W1, b1, 97).ok());
    EXPECT_EQ(stock::StagePickedBatch(W1, b1, 97).text(), QStringLiteral("该商品已加入，不能重复加入！"));
    EXPECT_EQ(stock::StagePickedBatch(W1, b2, -1).text(), QStringLiteral("数量不能为负数！"));
    QString no = QStringLiteral("PD25030510001");
    ASSERT_TRUE(stock::CopyPickedBatches(&no, QStringLiteral("2025-03-05"), 0).ok());
    // (97 - 100) x 5.50
    EXPECT_EQ(text("select g_sn||'/'||pd_sl||'/'||kc_sl||'/'||pd_dj||'/'||pd_zje||'/'||kc_zsl||'/'||t_ph from jxc_kcpdsp"),
              G1 + QStringLiteral("/97/100/5.5/-16.5/100/B1"));

    // A second batch of the same goods: its own line (the copy used to drop it).
    ASSERT_TRUE(stock::StageBatchAsBooked(W1, b2).ok());
    ASSERT_TRUE(stock::CopyPickedBatches(&no, QStringLiteral("2025-03-05"), 0).ok());
    EXPECT_EQ(count(QStringLiteral("jxc_kcpdsp"), QStringLiteral("g_sn=?"), {G1}), 2);
    EXPECT_EQ(count(QStringLiteral("jxc_tempspxf")), 0);

    // The first batch again.
    ASSERT_TRUE(stock::StagePickedBatch(W1, b1, 99).ok());
    QMap<QString, QStringList> before = snapshot();
    Outcome o = stock::CopyPickedBatches(&no, QStringLiteral("2025-03-05"), 0);
    EXPECT_TRUE(o.text().contains(QStringLiteral("该商品已加入，不能重复加入！"))) << o.text().toStdString();
    expectSame(before, snapshot());

    // A batch beside a warehouse-level (imported) line of its goods.
    exec("delete from jxc_kcpdsp");
    exec("delete from jxc_tempspxf");
    exec("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, pd_dj, pd_zje, kc_zsl, a_name) "
         "values (?,?,140,150,5.5,-55,150,'admin')",
         {no, G1});
    ASSERT_TRUE(stock::StagePickedBatch(W1, b2, 45).ok());
    before = snapshot();
    o = stock::CopyPickedBatches(&no, QStringLiteral("2025-03-05"), 0);
    EXPECT_TRUE(o.text().contains(QStringLiteral("已按仓库库存导入盘点"))) << o.text().toStdString();
    expectSame(before, snapshot());
}

// The line editor's value of the difference: exact without amount rounding,
// to cs_jews decimals with it; a pending line passes to the operator who
// changed it, and its header's totals follow.
TEST_F(StocktakeTest, CountedAgainTheValueFollowsTheRoundingSetting) {
    const QString no = QStringLiteral("PD25030510001");
    savePending(no, QStringLiteral("2025-03-05"), {{G1, QStringLiteral("B1"), QString(), 1, 2.5, 1.005}});
    exec("update jxc_kcpdsp set a_name='other'");
    const qint64 id = qint64(num("select id from jxc_kcpdsp"));
    cs_zjews = QStringLiteral("False");
    ASSERT_TRUE(stock::ChangeLineCount(id, 3, true).ok());
    EXPECT_NEAR(num("select pd_zje from jxc_kcpdsp"), 0.5025, 1e-12);
    EXPECT_EQ(text("select a_name from jxc_kcpdsp"), QStringLiteral("admin"));
    EXPECT_NEAR(num("select pd_sl from jxc_kcpd"), 3, 1e-12);
    cs_zjews = QStringLiteral("True");
    ASSERT_TRUE(stock::ChangeLineCount(id, 3, true).ok());
    EXPECT_NEAR(num("select pd_zje from jxc_kcpdsp"), 0.50, 1e-12);
    EXPECT_EQ(stock::ChangeLineCount(id, -1, true).text(), QStringLiteral("数量不能为负数！"));
    EXPECT_NEAR(num("select pd_sl from jxc_kcpdsp"), 3, 1e-12);
}

// The save: refused by a later stocktake of the warehouse (pending or not)
// and by business of a counted goods after the day, not by either on the
// same day; audited at once only with the audit right.
TEST_F(StocktakeTest, SaveRefusalsAndAuditAtSave) {
    openStock();
    const stock::StocktakeHeader h{QStringLiteral("PD25030510001"), QStringLiteral("2025-03-05"), W1, STAFF,
                                   QStringLiteral("  月末 ")};
    auto line = [&](const QString& no) {
        exec("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, pd_dj, pd_zje, kc_zsl, a_name, t_ph, t_yxq, t_scrq) "
             "values (?,?,101,100,5.5,5.5,100,'admin','B1','2026-01-01','')",
             {no, G1});
    };
    EXPECT_EQ(stock::SaveStocktake(h, false).outcome.text(), QStringLiteral("单据中没有业务发生，不能保存！"));
    line(h.proposedNo);
    savePending(QStringLiteral("PD25030610001"), QStringLiteral("2025-03-06"), {});
    EXPECT_EQ(stock::SaveStocktake(h, false).outcome.text(),
              QStringLiteral("在【2025-03-05】日期之后已有盘点单，不能再次盘点！"));
    exec("update jxc_kcpd set pd_rq='2025-03-05'");  // the same day passes
    saveSale(QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 1, 9}}, 9);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510001")));
    saveSale(QStringLiteral("XS25030610001"), QStringLiteral("2025-03-06"), W1, {{G1, 1, 9}}, 9);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030610001")));
    EXPECT_EQ(stock::SaveStocktake(h, false).outcome.text(),
              QStringLiteral("在【2025-03-05】日期之后盘点的商品已发生业务，不能盘点！"));
    ASSERT_TRUE(UnauditSale(QStringLiteral("XS25030610001")).ok());

    // Without the audit right the save meant to audit leaves it pending.
    exec("update jxc_role set kcgl=? where r_sn='100001'", {QString(32, QLatin1Char('1')).replace(8, 1, QLatin1Char('0'))});
    stock::SavedStocktake s = stock::SaveStocktake(h, true);
    ASSERT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
    EXPECT_FALSE(s.audited);
    EXPECT_FALSE(s.auditText.isEmpty());
    EXPECT_EQ(text("select pd_status||'/'||pd_sl||'/'||kc_sl||'/'||pd_note from jxc_kcpd where id=?", {s.id}),
              QStringLiteral("0/101/100/月末"));
    exec("update jxc_role set kcgl=? where r_sn='100001'", {QString(32, QLatin1Char('1'))});
    line(QStringLiteral("PD25030510099"));
    s = stock::SaveStocktake({QStringLiteral("PD25030510099"), QStringLiteral("2025-03-05"), W1, STAFF, {}}, true);
    ASSERT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
    EXPECT_TRUE(s.audited) << s.auditText.toStdString();
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 99 + 1 + 0, 1e-9);
}

// The import's verdicts, judged against the operator's own staging rows and
// the entry's lines; only the importable rows become lines, without batch.
TEST_F(StocktakeTest, ImportJudgesEveryRowAndWritesWarehouseLevelLines) {
    openStock();
    const QString G3 = QStringLiteral("10000003"), G4 = QStringLiteral("10000004"), G5 = QStringLiteral("10000005");
    monthRowsFollowStock = false;  // stock rows set by hand
    for (const QString& g : {G3, G4, G5}) {
        addGoods(g, QStringLiteral("感冒灵颗粒"), 2);
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, 10, 10, 2, 0)", {g, W1});
    }
    // Another operator's staged row of G1 does not make ours a duplicate.
    exec("insert into jxc_tempspxf (g_sn, ts_sl, a_name) values (?, 1, 'other')", {G1});
    imports::Sheet sheet;
    sheet.titles = stock::StocktakeImportLayout().titles;
    const QStringList rows[] = {
        {QStringLiteral("145"), G1},           {QStringLiteral("3"), G1},  {QStringLiteral("x1"), G3},
        {QStringLiteral("-2"), G4},            {QString(), G5},            {QStringLiteral("4"), QStringLiteral("99999999")},
        {QStringLiteral("4"), G2},  // W1 has no G2
    };
    int r = 1;
    for (const QStringList& row : rows) sheet.appendRow(++r, row);
    const QString no = QStringLiteral("PD25030510001");
    const imports::StageResult staged = stock::StageStocktakeSheet(sheet, W1, no);
    ASSERT_TRUE(staged.outcome.ok()) << staged.outcome.text().toStdString();
    EXPECT_EQ(staged.total, 7);
    EXPECT_EQ(staged.refused, 6);
    EXPECT_EQ(text("select group_concat(ghs_sn||':'||ts_note, '|') from (select * from jxc_tempspxf where a_name='admin' "
                   "order by id)"),
              QStringLiteral("0:可顺利导入|2:商品不能重复盘点|2:数量不是数字|2:数量不能为负数|2:数量不能为空|"
                             "2:商品编号不正确|2:当前仓库中不存在该商品"));

    QString entry = no;
    const imports::RunResult run = stock::ImportStocktakeLines(&entry, QStringLiteral("2025-03-05"));
    ASSERT_TRUE(run.outcome.ok()) << run.outcome.text().toStdString();
    EXPECT_EQ(run.counts.total, 7);
    EXPECT_EQ(run.counts.imported, 1);
    EXPECT_EQ(run.counts.failed, 6);
    EXPECT_EQ(count(QStringLiteral("jxc_tempspxf"), QStringLiteral("a_name='admin'")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_tempspxf"), QStringLiteral("a_name='other'")), 1);
    // (145 - 150) x 5.50, no batch fields.
    EXPECT_EQ(text("select g_sn||'/'||pd_sl||'/'||kc_sl||'/'||pd_dj||'/'||pd_zje||'/'||kc_zsl||'/'||"
                   "coalesce(t_ph,'null') from jxc_kcpdsp where gl_djh=?",
                   {entry}),
              G1 + QStringLiteral("/145/150/5.5/-27.5/150/null"));

    // The same goods once more: the entry counts it already.
    const imports::StageResult again = stock::StageStocktakeSheet(sheet, W1, entry);
    EXPECT_EQ(text("select ts_note from jxc_tempspxf where a_name='admin' order by id limit 1"),
              QStringLiteral("该商品已在盘点单中，不能重复盘点"));
    EXPECT_EQ(again.refused, 7);
}

// The window's lists: pending stocktakes by number, audited ones by period
// and number or, line by line, by goods; deleting a pending one.
TEST_F(StocktakeTest, ListsAndDeletion) {
    auto rows = [](const stock::Statement& st) {
        QStringList out;
        for (const auto& r : MainDb()->select(st.sql, st.params).rows) out << r.value(1).toString();
        return out;
    };
    savePending(QStringLiteral("PD25030510001"), QStringLiteral("2025-03-05"), {{G1, QStringLiteral("B1"), {}, 1, 2, 3}});
    savePending(QStringLiteral("PD25030610001"), QStringLiteral("2025-03-06"), {{G2, QStringLiteral("C1"), {}, 1, 1, 3}});
    exec("update jxc_kcpd set pd_status=1 where gl_djh='PD25030610001'");
    EXPECT_EQ(rows(stock::PendingStocktakesStatement({})), QStringList{QStringLiteral("PD25030510001")});
    EXPECT_TRUE(rows(stock::PendingStocktakesStatement(QStringLiteral("' or 1=1 --"))).isEmpty());
    EXPECT_EQ(rows(stock::AuditedStocktakesStatement(QStringLiteral("2025-03-06"), QStringLiteral("2025-03-06"), {})),
              QStringList{QStringLiteral("PD25030610001")});
    EXPECT_TRUE(rows(stock::AuditedStocktakesStatement(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-05"), {})).isEmpty());
    EXPECT_EQ(rows(stock::AuditedStocktakeLinesStatement(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31"),
                                                         QStringLiteral("维生素"))),
              QStringList{QStringLiteral("PD25030610001")});

    const QString no = QStringLiteral("PD25030510001");
    EXPECT_EQ(stock::DeletePendingStocktake(QStringLiteral("PD25030610001")).kind(), Outcome::Kind::Changed);
    ASSERT_TRUE(stock::DeletePendingStocktake(no).ok());
    EXPECT_EQ(count(QStringLiteral("jxc_kcpd")), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_kcpdsp"), QStringLiteral("gl_djh=?"), {no}), 0);
}

}  // namespace
