// The statements of the till statistics over tickets the till wrote (see
// test_posstats_fixture.h): the journal lists every ticket, held ones
// marked; rankings agree with the ledger rows marked "99"; the goods
// statistics and the cashier sums count paid tickets only; a chosen cashier
// is matched exactly (张 never takes 张三's tickets); a cashier or guide
// whose row was deleted keeps his tickets; member figures agree with the
// ledger; an operator bound to a warehouse sees only its tickets.
#include "test_posstats_fixture.h"

#include "services/reports/posstats.h"

using namespace posstats_test;
using reports::Period;

namespace {

const Period kMarch{QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31")};

class PosReportsTest : public PosStatsTest {};

// The ledger rows the till's paid tickets posted, summed by SQL.
double ledger99(const QString& figure, const QString& where = QStringLiteral("1=1"), const QVariantList& p = {}) {
    return posting::ScalarNum(QStringLiteral("select coalesce(sum(") + figure +
                                  QStringLiteral("), 0) from jxc_goodslist where gl_flag in ('xs','xt') and "
                                                 "gl_fdmc='99' and gl_kdrq >= '2025-03-01' and gl_kdrq <= '2025-03-31 23:59:59' and ") +
                                  where,
                              p);
}

}  // namespace

TEST_F(PosReportsTest, JournalListsEveryTicketAndMarksTheHeldOne) {
    reports::TicketJournalFilter f;
    f.period = kMarch;
    const reports::Statement all = reports::PosTicketJournal(f);
    // Newest first; the held ticket carries only its day.
    EXPECT_EQ(posColumn(all, "gl_djh"), (QStringList{r1, h1, t3, t2, t1}));
    EXPECT_EQ(posColumn(all, "pos_note"), (QStringList{"", "挂单", "", "", ""}));
    EXPECT_EQ(posColumn(all, "held"), (QStringList{"0", "1", "0", "0", "0"}));
    EXPECT_DOUBLE_EQ(posTotal(all, "pos_sfje"), 25 + 10 + 15 - 10);
    EXPECT_EQ(posColumn(all, "hy_name"), (QStringList{"张会员", "张会员", "", "李会员", "张会员"}));
    // 李四's operator row and 王五's employee row are gone: the ticket stays,
    // under the cashier's name on it.
    EXPECT_EQ(posColumn(all, "a_name")[2], "李四");
    EXPECT_EQ(posColumn(all, "u_name")[2], "");
    EXPECT_EQ(posColumn(all, "u_name")[4], text("select u_name from jxc_user where u_sn=?", {STAFF}));

    struct Case {
        const char* cashier;
        const char* guide;
        QStringList tickets;
    } cases[] = {
        {"张", "-1", {r1, t1}},
        {"张三", "-1", {h1, t2}},
        {"李四", "-1", {t3}},
        {"-1", "100002", {t3}},
        {"", "-1", {}},  // an empty list of cashiers names nobody
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cashier);
        f.cashier = QString::fromUtf8(c.cashier);
        f.guide = QString::fromLatin1(c.guide);
        EXPECT_EQ(posColumn(reports::PosTicketJournal(f), "gl_djh"), c.tickets);
    }
    // The count statement counts and sums the same rows.
    f.cashier = QStringLiteral("-1");
    f.guide.clear();
    EXPECT_EQ(num(QStringLiteral("select count(*) from (") + all.countSql + QStringLiteral(")"), all.countParams), 5);
    // A span whose end lies before its start lists nothing.
    f.period = {QStringLiteral("2025-03-31"), QStringLiteral("2025-03-01")};
    EXPECT_TRUE(posColumn(reports::PosTicketJournal(f), "gl_djh").isEmpty());
}

TEST_F(PosReportsTest, JournalLinesWithGiftMarkAndKeyword) {
    reports::TicketLinesFilter f;
    f.period = kMarch;
    const reports::Statement s = reports::PosTicketLineJournal(f);
    EXPECT_EQ(posColumn(s, "gl_djh").size(), count(QStringLiteral("jxc_posxssp")));
    EXPECT_TRUE(posColumn(s, "g_name").contains("维生素C片(赠品)"));
    EXPECT_DOUBLE_EQ(posTotal(s, "pos_zje"), sumOf("select sum(pos_zje) from jxc_posxssp"));
    const struct {
        const char* keyword;
        int rows;
    } cases[] = {
        {"8002", 1},         // the member's card
        {"李会员", 1},       // the member's name
        {"10000002", 3},     // a goods code: T1's two lines of G2, T3's line
        {"维生素", 3},       // a goods name
        {"%%", 0},           // refused characters match nothing
        {"", 7},
    };
    for (const auto& c : cases) {
        f.keyword = QString::fromUtf8(c.keyword);
        EXPECT_EQ(posColumn(reports::PosTicketLineJournal(f), "gl_djh").size(), c.rows) << c.keyword;
    }
    f.keyword = t3;
    EXPECT_EQ(posColumn(reports::PosTicketLineJournal(f), "held"), QStringList{"0"});
    f.keyword = h1;
    EXPECT_EQ(posColumn(reports::PosTicketLineJournal(f), "held"), QStringList{"1"});
}

TEST_F(PosReportsTest, RankingsAgreeWithTheLedgerRowsOfTheTills) {
    reports::PosRankingFilter f;
    f.period = kMarch;
    // The till's audit names the cashier on its ledger rows.
    EXPECT_EQ(text("select group_concat(distinct a_name) from jxc_goodslist where gl_djh=?", {t3}), "李四");
    for (reports::PosRankingBy by :
         {reports::PosRankingBy::Goods, reports::PosRankingBy::Cashier, reports::PosRankingBy::Class}) {
        SCOPED_TRACE(int(by));
        const reports::Statement s = reports::PosRanking(by, f);
        for (const char* figure : {"sl", "zje", "lr"})
            EXPECT_NEAR(posTotal(s, figure), ledger99(QStringLiteral("gl_") + QLatin1String(figure)), 1e-9) << figure;
    }
    // Per goods by code: G1 2 - 1 + 1 sold for 20; G2 1 + 1 (gift) + 3 for 20.
    const reports::Statement goods = reports::PosRanking(reports::PosRankingBy::Goods, f);
    EXPECT_EQ(posColumn(goods, "code"), (QStringList{G1, G2}));
    // Named as the register names them, not with the gift line's mark.
    EXPECT_EQ(posColumn(goods, "name"), (QStringList{"阿莫西林胶囊", "维生素C片"}));
    EXPECT_EQ(posColumn(goods, "sl"), (QStringList{"2", "5"}));
    EXPECT_EQ(posColumn(goods, "zje"), (QStringList{"20", "20"}));
    const double lr = ledger99("gl_lr", "g_sn=?", {G1});
    EXPECT_EQ(posColumn(goods, "lrl")[0].toDouble(), std::round(lr * 100 / 20 * 100) / 100);
    f.keyword = QStringLiteral("维生素");
    EXPECT_EQ(posColumn(reports::PosRanking(reports::PosRankingBy::Goods, f), "code"), QStringList{G2});
    f.keyword = QStringLiteral("JM");  // the quick code
    EXPECT_EQ(posColumn(reports::PosRanking(reports::PosRankingBy::Goods, f), "code").size(), 2);
    f.keyword.clear();

    // Per cashier: 李四 keeps his sales though his operator row is gone; 张 is
    // 张 alone.
    const reports::Statement cashiers = reports::PosRanking(reports::PosRankingBy::Cashier, f);
    QStringList names = posColumn(cashiers, "name");
    names.sort();
    EXPECT_EQ(names, (QStringList{"张", "张三", "李四"}));
    f.cashier = QStringLiteral("张");
    const reports::Statement zhang = reports::PosRanking(reports::PosRankingBy::Cashier, f);
    EXPECT_EQ(posColumn(zhang, "name"), QStringList{"张"});
    EXPECT_EQ(posColumn(zhang, "code"), QStringList{"100002"});
    EXPECT_NEAR(posTotal(zhang, "zje"), ledger99("gl_zje", "a_name='张'"), 1e-9);
    EXPECT_DOUBLE_EQ(posTotal(zhang, "zje"), 20 + 5 - 10);
    f.cashier = QStringLiteral("李四");
    EXPECT_EQ(posColumn(reports::PosRanking(reports::PosRankingBy::Cashier, f), "code"), QStringList{""});
    f.cashier = QStringLiteral("-1");

    // Per class: a parent class ranks each of its sub-classes.
    const struct {
        const char* cls;
        QStringList codes;
    } classes[] = {{"10", {"1001", "1002"}}, {"1001", {"1001"}}, {"20", {}}, {"", {"1001", "1002"}}};
    for (const auto& c : classes) {
        f.classCode = QString::fromLatin1(c.cls);
        QStringList codes = posColumn(reports::PosRanking(reports::PosRankingBy::Class, f), "code");
        codes.sort();
        EXPECT_EQ(codes, c.codes) << c.cls;
    }
    // No till sales in the period: every ranking is empty.
    f.period = {QStringLiteral("2025-04-01"), QStringLiteral("2025-04-30")};
    for (reports::PosRankingBy by :
         {reports::PosRankingBy::Goods, reports::PosRankingBy::Cashier, reports::PosRankingBy::Class})
        EXPECT_TRUE(posColumn(reports::PosRanking(by, f), "code").isEmpty());
}

TEST_F(PosReportsTest, GoodsStatisticsCountPaidTicketsOnly) {
    reports::PosGoodsFilter f;
    f.period = kMarch;
    const reports::Statement s = reports::PosGoodsSales(f);
    // The held ticket's 5 × G1 are not sold; the return nets in.
    EXPECT_EQ(posColumn(s, "g_sn"), (QStringList{G1, G2}));
    EXPECT_EQ(posColumn(s, "sl"), (QStringList{"2", "5"}));
    EXPECT_EQ(posColumn(s, "zje"), (QStringList{"20", "20"}));
    EXPECT_DOUBLE_EQ(posTotal(s, "zje"), sumOf("select sum(l.pos_zje) from jxc_posxssp l join jxc_posxsd d on "
                                            "d.gl_djh=l.gl_djh where coalesce(d.pos_note,'')<>'gd'"));
    f.keyword = QStringLiteral("阿莫");
    EXPECT_EQ(posColumn(reports::PosGoodsSales(f), "g_sn"), QStringList{G1});

    reports::PosGoodsDetailFilter d;
    d.period = kMarch;
    d.goods = G1;
    const struct {
        const char* cashier;
        QStringList tickets;
    } cases[] = {{"-1", {r1, t2, t1}}, {"张", {r1, t1}}, {"张三", {t2}}, {"李四", {}}};
    for (const auto& c : cases) {
        d.cashier = QString::fromUtf8(c.cashier);
        EXPECT_EQ(posColumn(reports::PosGoodsSalesDetail(d), "gl_djh"), c.tickets) << c.cashier;
    }
    d.cashier = QStringLiteral("-1");
    EXPECT_DOUBLE_EQ(posTotal(reports::PosGoodsSalesDetail(d), "pos_sl"), 2);
    EXPECT_EQ(posColumn(reports::PosGoodsSalesDetail(d), "t_ph"), (QStringList{"B1", "C1", "B1"}));
}

TEST_F(PosReportsTest, CashierSumsAreThePaidTicketsOfEachCashier) {
    reports::PosCashierFilter f;
    f.from = QStringLiteral("2025-03-01 00:00:00");
    f.to = QStringLiteral("2025-03-31 23:59:59");
    const reports::Statement summary = reports::PosCashierSummary(f);
    EXPECT_EQ(posColumn(summary, "a_name"), (QStringList{"张", "张三", "李四"}));
    EXPECT_EQ(posColumn(summary, "a_sn"), (QStringList{"100002", "100003", ""}));
    EXPECT_EQ(posColumn(summary, "yfje"), (QStringList{"15", "10", "15"}));
    EXPECT_EQ(posColumn(summary, "sfje"), (QStringList{"15", "10", "15"}));
    for (const QString& cashier : posColumn(summary, "a_name")) {
        SCOPED_TRACE(cashier.toStdString());
        const reports::Statement tickets = reports::PosCashierTickets(f, cashier);
        const QVariantList p{cashier};
        EXPECT_DOUBLE_EQ(posTotal(tickets, "pos_yfje"),
                         sumOf("select sum(pos_yfje) from jxc_posxsd where a_name=? and coalesce(pos_note,'')<>'gd'", p));
        EXPECT_DOUBLE_EQ(posTotal(tickets, "pos_sfje"), sumOf("select sum(pos_sfje) from jxc_posxsd where a_name=?", p));
    }
    EXPECT_EQ(posColumn(reports::PosCashierTickets(f, QStringLiteral("张")), "gl_djh"), (QStringList{r1, t1}));

    // The lines: every paid line, a chosen cashier exactly, the deleted
    // guide's ticket kept.
    const reports::Statement lines = reports::PosCashierLines(f);
    EXPECT_EQ(posColumn(lines, "gl_djh").size(), 6);
    EXPECT_TRUE(posColumn(lines, "gl_djh").contains(t3));
    EXPECT_NEAR(posTotal(lines, "lr"), posTotal(lines, "pos_zje") - posTotal(lines, "pos_zcb"), 1e-9);
    const struct {
        const char* cashier;
        int summaryRows, lineRows;
    } cases[] = {{"张", 1, 4}, {"张三", 1, 1}, {"李四", 1, 1}, {"王", 0, 0}, {"", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cashier);
        f.cashier = QString::fromUtf8(c.cashier);
        EXPECT_EQ(posColumn(reports::PosCashierSummary(f), "a_name").size(), c.summaryRows);
        EXPECT_EQ(posColumn(reports::PosCashierLines(f), "gl_djh").size(), c.lineRows);
    }

    // Bounds to the second: the ticket of 23:59:59 belongs to its day, the
    // return of 00:00:00 to the next.
    f.cashier = QStringLiteral("-1");
    const struct {
        const char *from, *to;
        QStringList cashiers;
    } spans[] = {{"2025-03-04 00:00:00", "2025-03-04 23:59:59", {"李四"}},
                 {"2025-03-04 23:59:59", "2025-03-05 00:00:00", {"张", "李四"}},
                 {"2025-03-05 00:00:00", "2025-03-05 23:59:59", {"张"}},
                 {"2025-03-05 00:00:01", "2025-03-31 23:59:59", {}},
                 {"2025-03-31 00:00:00", "2025-03-01 00:00:00", {}}};
    for (const auto& sp : spans) {
        f.from = QString::fromLatin1(sp.from);
        f.to = QString::fromLatin1(sp.to);
        EXPECT_EQ(posColumn(reports::PosCashierSummary(f), "a_name"), sp.cashiers) << sp.from;
    }
}

TEST_F(PosReportsTest, MemberTicketsAndLedgerLines) {
    reports::PosMemberFilter f;
    f.period = kMarch;
    const reports::Statement tickets = reports::PosMemberTickets(f);
    // Members' paid tickets only: not 李四's (no member), not the held one.
    EXPECT_EQ(posColumn(tickets, "gl_djh"), (QStringList{r1, t2, t1}));
    EXPECT_EQ(posColumn(tickets, "djlx"), (QStringList{"销售退货单", "商品销售单", "商品销售单"}));
    EXPECT_EQ(posColumn(tickets, "hl_name"), (QStringList{"金卡", "银卡", "金卡"}));
    EXPECT_EQ(reports::PosTicketKindText(r1), "销售退货单");
    EXPECT_EQ(posColumn(reports::PosTicketLines(t1), "g_name"),
              (QStringList{"阿莫西林胶囊", "维生素C片", "维生素C片(赠品)"}));

    const struct {
        const char* level;
        reports::PosTicketKind kind;
        const char* keyword;
        QStringList tickets;
    } cases[] = {
        {"900002", reports::PosTicketKind::All, "", {t2}},
        {"900001", reports::PosTicketKind::All, "", {r1, t1}},
        {"-1", reports::PosTicketKind::Returns, "", {r1}},
        {"-1", reports::PosTicketKind::Sales, "", {t2, t1}},
        {"-1", reports::PosTicketKind::All, "李会员", {t2}},
        {"-1", reports::PosTicketKind::All, "1380000", {r1, t1}},  // part of the mobile
        {"-1", reports::PosTicketKind::All, "lhy", {t2}},          // the quick code
        {"-1", reports::PosTicketKind::All, "'", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        f.level = QString::fromLatin1(c.level);
        f.kind = c.kind;
        f.keyword = QString::fromUtf8(c.keyword);
        EXPECT_EQ(posColumn(reports::PosMemberTickets(f), "gl_djh"), c.tickets);
    }

    // The ledger lines of members' tickets are the ledger's rows of them.
    f = {};
    f.period = kMarch;
    const reports::Statement lines = reports::PosMemberLedgerLines(f);
    const QString memberRows = QStringLiteral("gl_djh in (select gl_djh from jxc_posxsd where coalesce(hy_sn,'')<>'')");
    for (const char* figure : {"gl_sl", "gl_zje", "gl_lr"})
        EXPECT_NEAR(posTotal(lines, figure), ledger99(QLatin1String(figure), memberRows), 1e-9) << figure;
    EXPECT_EQ(posColumn(lines, "gl_djh").size(), count(QStringLiteral("jxc_goodslist"), memberRows));
    f.kind = reports::PosTicketKind::Returns;
    EXPECT_EQ(posColumn(reports::PosMemberLedgerLines(f), "gl_djh"), QStringList{r1});
    f.kind = reports::PosTicketKind::All;
    f.keyword = QStringLiteral("阿莫");  // the goods' name
    EXPECT_EQ(posColumn(reports::PosMemberLedgerLines(f), "g_sn"), (QStringList{G1, G1, G1}));
}

// An operator bound to the first warehouse sees its tickets only, in every
// statement (the cashier's tickets too).
TEST_F(PosReportsTest, BoundOperatorSeesHisWarehousesOnly) {
    exec("update jxc_ckxx set ck_asn='100009' where ck_sn=?", {W1});
    cs_cgyh = QStringLiteral("1");
    CurrentOperatorCode = QStringLiteral("100009");
    CurrentRoleCode = QStringLiteral("100002");
    reports::TicketJournalFilter j;
    j.period = kMarch;
    EXPECT_EQ(posColumn(reports::PosTicketJournal(j), "gl_djh"), (QStringList{r1, h1, t3, t1}));
    reports::PosRankingFilter r;
    r.period = kMarch;
    EXPECT_NEAR(posTotal(reports::PosRanking(reports::PosRankingBy::Goods, r), "zje"), ledger99("gl_zje", "ck_sn=?", {W1}),
                1e-9);
    reports::PosCashierFilter c;
    c.from = QStringLiteral("2025-03-01 00:00:00");
    c.to = QStringLiteral("2025-03-31 23:59:59");
    EXPECT_EQ(posColumn(reports::PosCashierSummary(c), "a_name"), (QStringList{"张", "李四"}));
    EXPECT_TRUE(posColumn(reports::PosCashierTickets(c, QStringLiteral("张三")), "gl_djh").isEmpty());
    reports::PosGoodsFilter g;
    g.period = kMarch;
    EXPECT_EQ(posColumn(reports::PosGoodsSales(g), "sl"), (QStringList{"1", "5"}));
    reports::PosMemberFilter m;
    m.period = kMarch;
    EXPECT_EQ(posColumn(reports::PosMemberTickets(m), "gl_djh"), (QStringList{r1, t1}));
}
