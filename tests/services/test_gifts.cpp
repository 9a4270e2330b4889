// Points for gifts: a redemption posted and taken back line by line over the
// posting fixture (header, points, cost expense, ledger rows with their
// running figures, stock rows, g_kc and month totals), the refusals that
// leave everything as it was, the numbering between two operators, the gift
// settings and the gift catalogue with its movements.
#include "services/members/gifts.h"
#include "test_posting_fixture.h"

#include "platform/report/report.h"
#include "services/core/entryowner.h"
#include "services/documents/printvars.h"
#include "support/layoutcheck.h"

using namespace posting_test;

namespace {

const QString kCard = QStringLiteral("8001");
const QString kMember = QStringLiteral("100002");

class GiftsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // Stock: gift A (G1) 40 at 4.50, gift C (G2) 20 at 3.00, both in W1.
        saveReceipt(QStringLiteral("CJ25030110001"), QStringLiteral("2025-03-01"), W1,
                    {{G1, 40, 4.5, QStringLiteral("B1")}, {G2, 20, 3, QStringLiteral("C1")}}, 240);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110001")));
        exec("update jxc_goods set g_iszp=1, g_sy=1, g_zpjf=30 where g_sn=?", {G1});
        exec("update jxc_goods set g_iszp=1, g_sy=1, g_zpjf=10 where g_sn=?", {G2});
        schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", kMember},
                                                       {"hy_bh", kCard},
                                                       {"hy_name", QStringLiteral("张三")},
                                                       {"hy_mobile", QStringLiteral("13800000001")},
                                                       {"hy_tele", QStringLiteral("0571-1234")},
                                                       {"hy_status", 1},
                                                       {"hl_sn", QStringLiteral("100002")},
                                                       {"hy_jf", 120},
                                                       {"hy_zjf", 500}});
    }

    static double points() { return num("select hy_jf from jxc_hyxx where hy_sn=?", {kMember}); }
    static QString add(const QString& no, const QString& goods, bool walkIn = false) {
        const gifts::AddResult r = gifts::AddGift(no, goods, W1, walkIn);
        EXPECT_TRUE(r.outcome) << r.outcome.text().toStdString();
        return r.number;
    }
    static gifts::PostResult post(const QString& no, bool walkIn = false, const QString& card = kCard) {
        return gifts::PostRedemption({no, card, walkIn, W1});
    }
    static qint64 lineOf(const QString& no, const QString& goods) {
        return val("select id from jxc_dhzp where gl_djh=? and g_sn=?", {no, goods}).toLongLong();
    }
    // Each stock row agrees with the last ledger row of its goods and
    // warehouse; each warehouse's month row with its stock rows summed.
    static void expectStockAgrees() {
        const db::ResultSet st =
            MainDb()->select(QStringLiteral("select g_sn, ck_sn, kc_sl, kc_cbj from jxc_kcsp where g_sn<>'00000000'"), {});
        for (const auto& r : st.rows) {
            const QString g = r[0].toString(), w = r[1].toString();
            EXPECT_NEAR(num("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq desc, id desc "
                            "limit 1",
                            {g, w}),
                        r[2].toDouble(), 1e-9)
                << g.toStdString();
            EXPECT_NEAR(num("select g_kc from jxc_goods where g_sn=?", {g}),
                        num("select sum(kc_sl) from jxc_kcsp where g_sn=?", {g}), 1e-9);
        }
        for (const QString& w : {W1, W2}) {
            const QString month = text("select max(js_rq) from jxc_kcjs where ck_sn=?", {w});
            EXPECT_NEAR(num("select js_sl from jxc_kcjs where ck_sn=? and js_rq=?", {w, month}),
                        num("select coalesce(sum(kc_sl),0) from jxc_kcsp where ck_sn=?", {w}), 1e-6);
            EXPECT_NEAR(num("select js_zje from jxc_kcjs where ck_sn=? and js_rq=?", {w, month}),
                        num("select coalesce(sum(kc_sl*kc_cbj),0) from jxc_kcsp where ck_sn=?", {w}), 1e-6);
        }
    }
};

}  // namespace

// The worked case: 120 points, A (30 points, cost 4.50) twice and C (10
// points, cost 3.00) once; then A's line and C's line deleted again.
TEST_F(GiftsTest, RedemptionPostedAndTakenBackLineByLine) {
    const auto before = snapshot();
    QString no = gifts::DocumentNumber();
    EXPECT_EQ(no, QStringLiteral("DH25030510001"));
    no = add(no, G1);
    no = add(no, G1);
    no = add(no, G2);
    EXPECT_EQ(count("jxc_dhzp", "gl_djh=?", {no}), 2);
    EXPECT_NEAR(num("select dh_sl from jxc_dhzp where gl_djh=? and g_sn=?", {no, G1}), 2, 1e-9);
    EXPECT_NEAR(num("select dh_jf from jxc_dhzp where gl_djh=? and g_sn=?", {no, G1}), 60, 1e-9);

    const gifts::PostResult r = post(no);
    ASSERT_TRUE(r.outcome) << r.outcome.text().toStdString();
    EXPECT_EQ(r.number, no);
    EXPECT_NEAR(num("select dh_sl from jxc_dhd where gl_djh=?", {no}), 3, 1e-9);
    EXPECT_NEAR(num("select dh_jf from jxc_dhd where gl_djh=?", {no}), 70, 1e-9);
    EXPECT_EQ(text("select hy_sn||'/'||ck_sn||'/'||dh_note||'/'||a_name from jxc_dhd where gl_djh=?", {no}),
              QStringLiteral("100002/100001/兑换/admin"));
    EXPECT_EQ(text("select dh_dhrq from jxc_dhd where gl_djh=?", {no}), QStringLiteral("2025-03-05 09:30:00"));
    EXPECT_NEAR(points(), 50, 1e-9);
    EXPECT_NEAR(num("select hy_zjf from jxc_hyxx where hy_sn=?", {kMember}), 500, 1e-9);
    EXPECT_EQ(count("jxc_yyfy", "gl_djh=?", {no}), 1);
    EXPECT_NEAR(num("select fy_je from jxc_yyfy where gl_djh=?", {no}), -12, 1e-9);
    EXPECT_EQ(text("select fy_rq||'/'||fy_lx||'/'||fy_sc||'/'||fy_flag||'/'||de_sn||'/'||fy_kmmc||'/'||fy_chk||'/'||"
                   "fy_note||'/'||u_sn from jxc_yyfy where gl_djh=?",
                   {no}),
              QStringLiteral("2025-03-05/费用/费用/1/100001/现金/1/兑换赠品数量 3 的成本费用/") + STAFF);
    EXPECT_EQ(count("jxc_xjyh", "gl_djh=?", {no}), 0);
    const auto more = expectLedger(no,
                                   {{W1, G1, 2, 4.5, 9, 2, 38, 4.5, QStringLiteral("张三")},
                                    {W1, G2, 1, 3, 3, 1, 19, 3, QStringLiteral("张三")}},
                                   QStringLiteral("gl_flag, gl_kdrq, ghs_sn, gl_note, gl_kczje, gl_sqsl"));
    ASSERT_EQ(more.size(), 2);
    EXPECT_EQ(more[0][0].toString(), QStringLiteral("dh"));
    EXPECT_EQ(more[0][1].toString(), QStringLiteral("2025-03-05"));
    EXPECT_EQ(more[0][2].toString(), kMember);
    EXPECT_EQ(more[0][3].toString(), QStringLiteral("兑换"));
    EXPECT_NEAR(more[0][4].toDouble(), 171, 1e-9);  // 38 x 4.50
    EXPECT_NEAR(more[0][5].toDouble(), 40, 1e-9);
    expectStock({{G1, W1, 38, 4.5}, {G2, W1, 19, 3}});
    EXPECT_NEAR(goodsField(G1, "g_kc"), 38, 1e-9);
    EXPECT_NEAR(goodsField(G2, "g_kc"), 19, 1e-9);
    expectStockAgrees();
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("增加赠品兑换单") + no + QStringLiteral("，共2种商品"));

    // The history lists both lines, newest first.
    const gifts::Statement h = gifts::HistoryStatement(QDate(2025, 3, 1), QDate(2025, 3, 5), {}, {});
    const db::ResultSet hr = MainDb()->select(h.sql, h.params);
    ASSERT_EQ(hr.rows.size(), 2);
    EXPECT_EQ(hr.rows[0][4].toString(), G2);

    // A's line back: points 110, header 1 / 10, expense -3.00.
    ASSERT_TRUE(gifts::DeleteRedeemedLine(lineOf(no, G1)));
    EXPECT_NEAR(points(), 110, 1e-9);
    EXPECT_NEAR(num("select dh_sl from jxc_dhd where gl_djh=?", {no}), 1, 1e-9);
    EXPECT_NEAR(num("select dh_jf from jxc_dhd where gl_djh=?", {no}), 10, 1e-9);
    EXPECT_NEAR(num("select fy_je from jxc_yyfy where gl_djh=?", {no}), -3, 1e-9);
    EXPECT_EQ(count("jxc_goodslist", "gl_djh=? and g_sn=?", {no, G1}), 0);
    expectStock({{G1, W1, 40, 4.5}, {G2, W1, 19, 3}});
    expectStockAgrees();

    // C's line back: header, expense and ledger rows gone, every table as before.
    ASSERT_TRUE(gifts::DeleteRedeemedLine(lineOf(no, G2)));
    EXPECT_EQ(count("jxc_dhd", "gl_djh=?", {no}), 0);
    EXPECT_EQ(count("jxc_yyfy", "gl_djh=?", {no}), 0);
    expectStockAgrees();
    expectSame(before, snapshot());

    // A line deleted twice: the second is told it is gone.
    EXPECT_EQ(gifts::DeleteRedeemedLine(1).kind(), Outcome::Kind::Changed);
}

// What is refused leaves everything as it was, the lines included.
TEST_F(GiftsTest, RefusalsChangeNothing) {
    // Adding: a priced gift for a walk-in customer, a gift without stock in
    // the warehouse, goods that are no gift in use.
    exec("update jxc_goods set g_iszp=1, g_sy=1, g_zpjf=0 where g_sn=?", {G2});
    struct AddCase {
        QString goods;
        QString warehouse;
        bool walkIn;
        QString refusal;
    } addCases[] = {
        {G1, W1, true, QStringLiteral("普通顾客只能兑换积分为0的商品！")},
        {G1, W2, false, QStringLiteral("该赠品数量不足，不能兑换！")},
        {QStringLiteral("00000000"), W1, false, QStringLiteral("该商品不是可兑换的赠品，不能兑换！")},
    };
    const QString no = gifts::DocumentNumber();
    for (const AddCase& c : addCases) {
        const gifts::AddResult r = gifts::AddGift(no, c.goods, c.warehouse, c.walkIn);
        EXPECT_EQ(r.outcome.text(), c.refusal);
        EXPECT_EQ(r.number, no);
    }
    exec("update jxc_kcsp set kc_sl=0.5 where g_sn=? and ck_sn=?", {G1, W1});
    EXPECT_EQ(gifts::AddGift(no, G1, W1, false).outcome.text(), QStringLiteral("该赠品数量不足，不能兑换！"));
    exec("update jxc_kcsp set kc_sl=40 where g_sn=? and ck_sn=?", {G1, W1});
    EXPECT_EQ(count("jxc_dhzp"), 0);

    // A walk-in customer takes a free gift, twice on one line.
    add(no, G2, true);
    add(no, G2, true);
    EXPECT_NEAR(num("select dh_sl from jxc_dhzp where gl_djh=?", {no}), 2, 1e-9);
    // A new quantity of 0 or a fraction is refused.
    EXPECT_EQ(gifts::SetLineQuantity(lineOf(no, G2), 0).text(), QStringLiteral("数量必须大于0！"));
    EXPECT_FALSE(gifts::SetLineQuantity(lineOf(no, G2), 1.5));
    // A priced line collected before the box was ticked: refused for the walk-in.
    add(no, G1);
    const auto before = snapshot();
    struct PostCase {
        bool walkIn;
        QString card;
        QString refusal;
    } postCases[] = {
        {true, {}, QStringLiteral("您只能兑换积分为0的商品！")},
        {false, {}, QStringLiteral("请选择会员！")},
        {false, QStringLiteral("9999"), QStringLiteral("该会员信息不存在，请重新输入！")},
    };
    for (const PostCase& c : postCases) EXPECT_EQ(post(no, c.walkIn, c.card).outcome.text(), c.refusal);
    // A disabled member.
    exec("update jxc_hyxx set hy_status=0 where hy_sn=?", {kMember});
    EXPECT_EQ(post(no).outcome.text(), QStringLiteral("该会员信息不存在，请重新输入！"));
    exec("update jxc_hyxx set hy_status=1 where hy_sn=?", {kMember});
    // One point short; then a gift withdrawn while the lines hold it.
    exec("update jxc_hyxx set hy_jf=29 where hy_sn=?", {kMember});
    EXPECT_EQ(post(no).outcome.text(), QStringLiteral("积分不足，不能兑换！"));
    exec("update jxc_hyxx set hy_jf=120 where hy_sn=?", {kMember});
    gifts::WithdrawGift(G1);
    EXPECT_EQ(post(no).outcome.text(), QStringLiteral("赠品“阿莫西林胶囊”已经撤销，不能兑换！"));
    ASSERT_TRUE(gifts::SetGiftPoints(G1, 30, true));
    expectSame(before, snapshot());

    // The database held by another program: a failure in words, nothing posted.
    {
        db::SqlConnection other(QStringLiteral("other_program"));
        other.open(dataPath(QStringLiteral("jxc.mdb")));
        db::Transaction holder(&other);
        other.exec(QStringLiteral("update jxc_khxx set kh_lwje=kh_lwje"), {});
        const int timeout = MainDb()->busyTimeout();
        MainDb()->setBusyTimeout(300);
        const gifts::PostResult busy = post(no);
        EXPECT_EQ(busy.outcome.kind(), Outcome::Kind::Failed);
        EXPECT_EQ(busy.outcome.text(), db::busyMessage());
        holder.rollback();
        MainDb()->setBusyTimeout(timeout);
    }
    expectSame(before, snapshot());

    // Exactly enough points: accepted, 30 + 0 + 0 = 30 points.
    exec("update jxc_hyxx set hy_jf=30 where hy_sn=?", {kMember});
    ASSERT_TRUE(post(no).outcome);
    EXPECT_NEAR(points(), 0, 1e-9);
    // The same points cannot be spent twice: a second document finds them gone.
    const QString second = add(gifts::DocumentNumber(), G1);
    EXPECT_NE(second, no);
    EXPECT_EQ(post(second).outcome.text(), QStringLiteral("积分不足，不能兑换！"));
    EXPECT_EQ(count("jxc_dhd"), 1);
    EXPECT_TRUE(gifts::HasLines(second));
}

// A gift whose cost is 0 books no expense; a walk-in customer's redemption is
// the walk-in member's, listed in the history.
TEST_F(GiftsTest, ZeroCostGiftBooksNoExpenseAndWalkInIsListed) {
    exec("update jxc_kcsp set kc_cbj=0 where g_sn=? and ck_sn=?", {G2, W1});
    RefreshWarehouseDailyStock(W1, QStringLiteral("2025-03"));
    exec("update jxc_goods set g_zpjf=0 where g_sn=?", {G2});
    const QString no = add(gifts::DocumentNumber(), G2, true);
    const gifts::PostResult r = post(no, true);
    ASSERT_TRUE(r.outcome) << r.outcome.text().toStdString();
    EXPECT_EQ(text("select hy_sn from jxc_dhd where gl_djh=?", {no}), QStringLiteral("100001"));
    EXPECT_EQ(count("jxc_yyfy", "gl_djh=?", {no}), 0);
    EXPECT_EQ(text("select ghs_name from jxc_goodslist where gl_djh=?", {no}), QStringLiteral("无卡客户"));
    const gifts::Statement all = gifts::HistoryStatement(QDate(2000, 1, 1), QDate(9999, 12, 31), {}, {});
    EXPECT_EQ(MainDb()->select(all.sql, all.params).rows.size(), 1);
    expectStockAgrees();
}

// Two operators: the second to add a gift under the shown number moves to a
// new one; a number posted meanwhile moves the poster's lines too.
TEST_F(GiftsTest, SecondOperatorMovesToANewNumber) {
    const QString shown = gifts::DocumentNumber();
    EXPECT_EQ(add(shown, G1), shown);
    CurrentOperatorName = QStringLiteral("王五");
    const QString moved = add(shown, G2);
    EXPECT_NE(moved, shown);
    EXPECT_EQ(moved, QStringLiteral("DH25030510002"));
    EXPECT_EQ(count("jxc_dhzp", "gl_djh=? and a_name=?", {moved, QStringLiteral("王五")}), 1);
    EXPECT_FALSE(gifts::HasLines(shown));

    // 王五 posts; admin, who also showed that number, collects under it and
    // posts: his document takes a fresh number at the posting.
    exec("update jxc_hyxx set hy_jf=1000 where hy_sn=?", {kMember});
    ASSERT_TRUE(post(moved).outcome);
    CurrentOperatorName = QStringLiteral("admin");
    exec("update jxc_dhzp set gl_djh=? where a_name='admin'", {moved});
    const gifts::PostResult r = post(moved);
    ASSERT_TRUE(r.outcome) << r.outcome.text().toStdString();
    EXPECT_NE(r.number, moved);
    EXPECT_EQ(count("jxc_dhd"), 2);
    EXPECT_EQ(count("jxc_dhzp", "gl_djh=?", {moved}), 1);
    EXPECT_NEAR(num("select dh_jf from jxc_dhd where gl_djh=?", {r.number}), 30, 1e-9);

    // Closing with "No" drops only the operator's unposted lines.
    const QString open = add(gifts::DocumentNumber(), G1);
    gifts::DiscardLines(open);
    EXPECT_FALSE(gifts::HasLines(open));
    gifts::DiscardLines(moved);
    EXPECT_EQ(count("jxc_dhzp", "gl_djh=?", {moved}), 1);
}

TEST_F(GiftsTest, MemberSearchAndHistorySearch) {
    gifts::Member m;
    for (const QString& key : {kCard, QStringLiteral(" 13800000001 "), QStringLiteral("0571-1234")}) {
        ASSERT_TRUE(gifts::FindMember(key, &m)) << key.toStdString();
        EXPECT_EQ(m.cardNo, kCard);
        EXPECT_EQ(m.level, QStringLiteral("初级会员"));
        EXPECT_NEAR(m.points, 120, 1e-9);
    }
    EXPECT_FALSE(gifts::FindMember(QStringLiteral("0000"), &m));  // the walk-in member is never found
    EXPECT_FALSE(gifts::FindMember(QStringLiteral("张三"), &m));
    EXPECT_FALSE(gifts::FindMember(QStringLiteral("' or 1=1 --"), &m));

    const QString no = add(gifts::DocumentNumber(), G1);
    ASSERT_TRUE(post(no).outcome);
    struct Case {
        QString member, gift;
        int rows;
    } cases[] = {
        {QStringLiteral("张"), {}, 1},          {QStringLiteral("800"), QStringLiteral("JM"), 1},
        {{}, QStringLiteral("阿莫"), 1},        {{}, QStringLiteral("维生素"), 0},
        {QStringLiteral("%"), {}, 0},           {{}, QStringLiteral("_"), 0},
        {QStringLiteral("' or '1'='1"), {}, 0},
    };
    for (const Case& c : cases) {
        const gifts::Statement s = gifts::HistoryStatement(QDate(2025, 3, 1), QDate(2025, 3, 31), c.member, c.gift);
        EXPECT_EQ(MainDb()->select(s.sql, s.params).rows.size(), c.rows)
            << c.member.toStdString() << "/" << c.gift.toStdString();
    }
    const gifts::Statement before = gifts::HistoryStatement(QDate(2025, 3, 1), QDate(2025, 3, 4), {}, {});
    EXPECT_EQ(MainDb()->select(before.sql, before.params).rows.size(), 0);
}

TEST_F(GiftsTest, GiftSettings) {
    addGoods(QStringLiteral("10000003"), QStringLiteral("棉签"), 1);
    exec("update jxc_goods set g_iszp=1, g_sy=0 where g_sn='10000003'");
    addGoods(QStringLiteral("10000004"), QStringLiteral("停用口罩"), 1);
    exec("update jxc_goods set g_iszp=1, g_sy=0, g_jy=1 where g_sn='10000004'");
    auto codes = [](const gifts::Statement& s) {
        QStringList l;
        for (const auto& r : MainDb()->select(s.sql, s.params).rows) l << r[0].toString();
        return l.join(QLatin1Char(','));
    };
    EXPECT_EQ(codes(gifts::AvailableGoodsStatement({})), QStringLiteral("10000003"));
    EXPECT_EQ(codes(gifts::AvailableGoodsStatement(QStringLiteral("棉"))), QStringLiteral("10000003"));
    EXPECT_EQ(codes(gifts::AvailableGoodsStatement(QStringLiteral("x"))), QString());
    EXPECT_EQ(codes(gifts::GiftsInUseStatement()), G1 + QStringLiteral(",") + G2);

    EXPECT_EQ(gifts::SetGiftPoints(QStringLiteral("10000003"), -1, true).text(), QStringLiteral("积分不能为负数！"));
    ASSERT_TRUE(gifts::SetGiftPoints(QStringLiteral("10000003"), 0, true));
    EXPECT_EQ(codes(gifts::GiftsInUseStatement()), G1 + QStringLiteral(",") + G2 + QStringLiteral(",10000003"));
    ASSERT_TRUE(gifts::SetGiftPoints(G1, 45, false));
    EXPECT_NEAR(gifts::ReadGiftGoods(G1).points, 45, 1e-9);
    gifts::WithdrawGift(G1);
    EXPECT_NEAR(gifts::ReadGiftGoods(G1).points, 0, 1e-9);
    EXPECT_EQ(codes(gifts::AvailableGoodsStatement({})), G1);
    EXPECT_EQ(codes(gifts::PickerStatement(W1)), G2);
}

TEST_F(GiftsTest, CatalogueArticlesReceiptsAndMovements) {
    using gifts::Article;
    struct Case {
        Article a;
        QString refusal;
    } cases[] = {
        {{QStringLiteral(" "), QStringLiteral("雨伞"), 0, 0}, QStringLiteral("赠品编号必须填写！")},
        {{QStringLiteral("Z1"), QStringLiteral(" "), 0, 0}, QStringLiteral("赠品名称必须填写！")},
        {{QStringLiteral("Z1"), QStringLiteral("雨伞"), -1, 0}, QStringLiteral("赠品数量不能为负数！")},
        {{QStringLiteral("Z1"), QStringLiteral("雨伞"), 0, -1}, QStringLiteral("兑换积分不能为负数！")},
    };
    for (const Case& c : cases) EXPECT_EQ(gifts::AddArticle(c.a).text(), c.refusal);
    ASSERT_TRUE(gifts::AddArticle({QStringLiteral(" Z1 "), QStringLiteral("雨伞"), 5, 100}));
    EXPECT_EQ(text("select zp_sn||'/'||zp_jm from jxc_zpxx"), QStringLiteral("Z1/YS"));
    EXPECT_EQ(gifts::AddArticle({QStringLiteral("Z1"), QStringLiteral("水杯"), 0, 0}).text(),
              QStringLiteral("赠品编号已经存在，请重新输入！"));
    ASSERT_TRUE(gifts::AddArticle({G1, QStringLiteral("同码赠品"), 0, 0}));
    // Its own unchanged code is allowed; another's is taken.
    ASSERT_TRUE(gifts::ModifyArticle(QStringLiteral("Z1"), {QStringLiteral("Z1"), QStringLiteral("折叠伞"), 6, 90}));
    EXPECT_EQ(gifts::ModifyArticle(QStringLiteral("Z1"), {G1, QStringLiteral("折叠伞"), 6, 90}).text(),
              QStringLiteral("赠品编号已经存在，请重新输入！"));

    EXPECT_EQ(gifts::ReceiveArticle(QStringLiteral("Z1"), -1).text(), QStringLiteral("进货数量不能为负数！"));
    ASSERT_TRUE(gifts::ReceiveArticle(QStringLiteral("Z1"), 10));
    EXPECT_NEAR(num("select zp_sl from jxc_zpxx where zp_sn='Z1'"), 16, 1e-9);
    // With a receipt: not deletable, only its points change.
    EXPECT_EQ(gifts::DeleteArticle(QStringLiteral("Z1")).text(), QStringLiteral("该赠品已经发生过业务，不能删除！"));
    ASSERT_TRUE(gifts::ModifyArticle(QStringLiteral("Z1"), {QStringLiteral("Z2"), QStringLiteral("别名"), 0, 80}));
    EXPECT_EQ(text("select zp_sn||'/'||zp_name||'/'||zp_sl||'/'||zp_jf from jxc_zpxx where zp_sn='Z1'"),
              QStringLiteral("Z1/折叠伞/16/80"));

    // Movements: the receipt within the range only; redemptions of the same
    // code and gift-giving lines whatever their date, negative.
    const QString no = add(gifts::DocumentNumber(), G1);
    ASSERT_TRUE(post(no).outcome);
    exec("insert into jxc_zsd (gl_djh, gl_xsdjh, zp_zsrq, zp_sl, zp_note, a_name) values ('ZS1','XS1','2024-01-01',2,"
         "'赠送','admin')");
    exec("insert into jxc_zszp (gl_djh, zp_sn, zp_sl, a_name) values ('ZS1', 'Z1', 2, 'admin')");
    auto movements = [](const QString& code, const QDate& from, const QDate& to) {
        const gifts::Statement s = gifts::MovementsStatement(code, from, to);
        QStringList l;
        for (const auto& r : MainDb()->select(s.sql, s.params).rows)
            l << r[2].toString() + QLatin1Char(':') + QString::number(r[6].toDouble());
        return l.join(QLatin1Char(','));
    };
    EXPECT_EQ(movements(QStringLiteral("Z1"), QDate(2025, 3, 1), QDate(2025, 3, 5)), QStringLiteral("进货:10,赠送:-2"));
    EXPECT_EQ(movements(QStringLiteral("Z1"), QDate(2025, 3, 1), QDate(2025, 3, 4)), QStringLiteral("赠送:-2"));
    EXPECT_EQ(movements(G1, QDate(2025, 3, 1), QDate(2025, 3, 5)), QStringLiteral("兑换:-1"));

    // Without receipts an article is deleted; redemptions do not hold it.
    ASSERT_TRUE(gifts::DeleteArticle(G1));
    EXPECT_FALSE(gifts::ReadArticle(G1, nullptr));
}

// A failure part-way through a posting or a line's deletion (here a ledger
// write the database refuses) takes back every step already done.
TEST_F(GiftsTest, AFailurePartWayLeavesNothingHalfDone) {
    const QString no = add(add(gifts::DocumentNumber(), G1), G2);
    const auto before = snapshot();
    exec("create trigger gifts_test_refuse before insert on jxc_goodslist when new.g_sn='10000002' "
         "begin select raise(abort, 'ledger refused'); end");
    const gifts::PostResult r = post(no);
    EXPECT_EQ(r.outcome.kind(), Outcome::Kind::Failed);
    expectSame(before, snapshot());
    exec("drop trigger gifts_test_refuse");
    ASSERT_TRUE(post(no).outcome);

    const auto posted = snapshot();
    exec("create trigger gifts_test_refuse before delete on jxc_goodslist "
         "begin select raise(abort, 'ledger refused'); end");
    EXPECT_EQ(gifts::DeleteRedeemedLine(lineOf(no, G1)).kind(), Outcome::Kind::Failed);
    expectSame(posted, snapshot());
    exec("drop trigger gifts_test_refuse");
    ASSERT_TRUE(gifts::DeleteRedeemedLine(lineOf(no, G1)));
    expectStockAgrees();
}

// The redemption document's template over a posted redemption: one line per
// gift, the totals, nothing clipped or overlapping.
TEST_F(GiftsTest, RedemptionDocumentPrints) {
    ASSERT_GE(testing_support::installShippedTemplates(), 71);
    QString no = add(gifts::DocumentNumber(), G1);
    no = add(no, G1);
    no = add(no, G2);
    ASSERT_TRUE(post(no).outcome);
    db::Query q(MainDb());
    const gifts::Statement s = gifts::RedemptionPrintStatement(no);
    q.setSql(s.sql, s.params);
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    report::Report r;
    r.loadFromFile(ReportTemplatePath(QStringLiteral("posdhd.fr3")));
    r.setVariable(QStringLiteral("comName"), QStringLiteral("康宁大药房"));
    r.setDataset(QStringLiteral("frxDBDataset1"), &q);
    const report::Prepared pr = r.prepare();
    ASSERT_EQ(pr.pages.size(), 1);
    testing_support::LayoutExpect e;
    e.docNo = no;
    testing_support::checkLayout(pr, r.tmpl().page, e, QStringLiteral("posdhd.fr3"));
    const QString texts = pr.texts().join(QLatin1Char('|'));
    for (const QString& t : {QStringLiteral("兑换赠品单"), QStringLiteral("张三 8001"), QStringLiteral("阿莫西林胶囊"),
                             QStringLiteral("合计数量：3"), QStringLiteral("合计积分：70"), QStringLiteral("剩余积分：50")})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString() << " in " << texts.toStdString();
    if (const char* shots = std::getenv("STOCKARA_SHOTS"))
        report::renderPageImage(pr.pages[0], 150).save(QString::fromUtf8(shots) + QStringLiteral("/gifts-posdhd.png"));
}

namespace {

// Gifts leave the batch that expires first, as the till's scan takes goods,
// and a reversed line gives each part back to its batch: the goods' stock
// always equals its batches.
TEST_F(GiftsTest, RedemptionTakesTheEarliestBatchAndGivesItBack) {
    saveReceipt(QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), W1,
                {{G1, 1, 4.5, QStringLiteral("A0"), QStringLiteral("2025-12-01")}}, 4.5);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030210001")));
    exec("update jxc_hyxx set hy_jf=1000 where hy_sn=?", {kMember});
    auto batch = [](const char* ph) {
        return num("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=? and ck_sn=? and t_ph=?", {G1, W1, QString::fromLatin1(ph)});
    };
    auto stockEqualsBatches = [] {
        EXPECT_NEAR(num("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {G1, W1}),
                    num("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=? and ck_sn=?", {G1, W1}), 1e-9);
    };
    QString no = gifts::DocumentNumber();
    no = add(no, G1);
    no = add(no, G1);
    no = add(no, G1);  // 3: 1 from A0 (expires first), 2 from B1
    const gifts::PostResult r = post(no);
    ASSERT_TRUE(r.outcome) << r.outcome.text().toStdString();
    EXPECT_NEAR(batch("A0"), 0, 1e-9);
    EXPECT_NEAR(batch("B1"), 38, 1e-9);
    stockEqualsBatches();
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=? and gl_flag='dh'"), {r.number}), 2);
    ASSERT_TRUE(gifts::DeleteRedeemedLine(lineOf(r.number, G1)));
    EXPECT_NEAR(batch("A0"), 1, 1e-9);
    EXPECT_NEAR(batch("B1"), 40, 1e-9);
    stockEqualsBatches();
    expectStockAgrees();
}

// One operator at two programs: the redemption window's lines of one are
// never the other's, and a number both drew moves the second one's lines on.
TEST_F(GiftsTest, TwoProgramsOfOneOperatorKeepTheirOwnLines) {
    SetProgramKeyFrom(QStringLiteral("gifts-a"));
    const QString first = gifts::DocumentNumber();
    const QString a = add(first, G1);
    SetProgramKeyFrom(QStringLiteral("gifts-b"));
    EXPECT_FALSE(gifts::HasLines(a));
    const QString b = add(first, G2);
    EXPECT_NE(a, b);
    gifts::DiscardLines(a);  // touches nothing of the other program
    SetProgramKeyFrom(QStringLiteral("gifts-a"));
    EXPECT_TRUE(gifts::HasLines(a));
    EXPECT_FALSE(gifts::HasLines(b));
    EXPECT_EQ(count(QStringLiteral("jxc_dhzp"), QStringLiteral("a_inst<>''")), 2);
}

}  // namespace
