// The stock lists and small stock tools: current stock and history, the
// movement ledger against the ledger's own balances, the expiry query, the
// label queue of two operators, the stock alarm and the price adjustment.
#include "test_posting_fixture.h"

#include "services/core/heldsearch.h"
#include "services/stock/labels.h"
#include "services/stock/pricing.h"
#include "services/stock/stockmovements.h"
#include "services/stock/stockqueries.h"
#include "services/documents/printvars.h"
#include "platform/report/report.h"
#include "support/layoutcheck.h"

using namespace posting_test;

namespace {

posting::Rows run(const stock::Statement& s) { return posting::Sel(s.sql, s.params); }

// Expects row n of the movement summary to be e: the goods (in any letters),
// the opening, receipts, issues and closing, and the amounts of receipts
// and issues where e has them.
template <class Expected>
void expectSummaryRow(const posting::Rows& sum, int n, const Expected& e, const std::string& label) {
    EXPECT_EQ(sum.s(n, "g_sn").toLower(), QString::fromLatin1(e.goods)) << label;
    EXPECT_DOUBLE_EQ(sum.d(n, "gl_kc"), e.opening) << label;
    EXPECT_DOUBLE_EQ(sum.d(n, "gl_kczje"), e.openingValue) << label;
    EXPECT_DOUBLE_EQ(sum.d(n, "rksl"), e.in) << label;
    if constexpr (requires { e.inAmount; }) {
        EXPECT_DOUBLE_EQ(sum.d(n, "rkzje"), e.inAmount) << label;
    }
    EXPECT_DOUBLE_EQ(sum.d(n, "cksl"), e.out) << label;
    if constexpr (requires { e.outAmount; }) {
        EXPECT_DOUBLE_EQ(sum.d(n, "ckzje"), e.outAmount) << label;
    }
    EXPECT_DOUBLE_EQ(sum.d(n, "glkc"), e.closing) << label;
    EXPECT_DOUBLE_EQ(sum.d(n, "glkczje"), e.closingValue) << label;
}

// A goods ledger row written straight for the movement tests: its balance
// set apart from its quantity, so a wrong row shows in the figures.
struct MovementLine {
    const char* kind;
    QString goods, wh;
    const char* date;
    double qty, balance, value;
};

class StockListTest : public PostingTest {
protected:
    // The lists' cases write ledger and stock rows straight, past every
    // posting and its month rows.
    void SetUp() override {
        PostingTest::SetUp();
        monthRowsFollowStock = false;
    }

    // Writes the rows as document "D" at unit price 1 (the amounts the
    // quantities).
    template <class Lines>
    void addLines(const Lines& lines) {
        for (const MovementLine& l : lines)
            exec("insert into jxc_goodslist (gl_flag, gl_djh, g_sn, ck_sn, gl_kdrq, gl_sl, gl_dj, gl_je, gl_zje, gl_kc, "
                 "gl_kczje) values (?, 'D', ?, ?, ?, ?, 1, ?, ?, ?, ?)",
                 {QString::fromLatin1(l.kind), l.goods, l.wh, QString::fromLatin1(l.date), l.qty, l.qty, l.qty,
                  l.balance, l.value});
    }

    // February: a receipt in each warehouse; March: a receipt, sales, a sale
    // with a negative quantity (a return inside a sale) and a customer return.
    void postMonths() {
        saveReceipt(QStringLiteral("CJ25021010001"), QStringLiteral("2025-02-10"), W1,
                    {{G1, 100, 5}, {G2, 60, 3, QStringLiteral("C1"), QStringLiteral("2027-01-01")}}, 680);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25021010001")));
        saveReceipt(QStringLiteral("CJ25021010002"), QStringLiteral("2025-02-10"), W2, {{G2, 40, 3}}, 120);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25021010002")));
        saveSale(QStringLiteral("XS25022010001"), QStringLiteral("2025-02-20"), W1, {{G1, 10, 9}}, 90);
        ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25022010001")));
        saveReceipt(QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), W1, {{G1, 20, 6.5}}, 130);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030210001")));
        saveSale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1, {{G1, 25, 9}, {G2, 8, 6}}, 273);
        ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030310001")));
        saveSale(QStringLiteral("XS25030310002"), QStringLiteral("2025-03-03"), W1, {{G1, -2, 9}}, -18);
        ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030310002")));
        saveCustomerReturn(QStringLiteral("XT25030410001"), QStringLiteral("2025-03-04"), W2, {{G2, 3, 6}}, 18);
        ASSERT_TRUE(audit(QStringLiteral("XT"), QStringLiteral("XT25030410001")));
    }
    static stock::MovementFilter march() {
        stock::MovementFilter f;
        f.from = QStringLiteral("2025-03-01");
        f.to = QStringLiteral("2025-03-31");
        return f;
    }
    // The balance of the latest ledger row of a goods item in a warehouse up
    // to a date text.
    static double balance(const QString& g, const QString& w, const QString& upTo) {
        return num("select coalesce((select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<=? "
                   "order by gl_kdrq desc, id desc limit 1),0)",
                   {g, w, upTo});
    }
};

// ------------------------------------------------------------ movements

TEST_F(StockListTest, MovementTotalsAgreeWithTheLedgerOverAMonth) {
    postMonths();
    const auto f = march();
    stock::FillMovementSummary(f, false);
    const auto sum = run(stock::MovementSummaryStatement(f));
    ASSERT_EQ(sum.size(), 2);
    for (int n = 0; n < sum.size(); ++n) {
        const QString g = sum.s(n, "g_sn");
        const double opening = balance(g, W1, "2025-02-28") + balance(g, W2, "2025-02-28");
        const double closing = balance(g, W1, "2025-03-31") + balance(g, W2, "2025-03-31");
        EXPECT_DOUBLE_EQ(sum.d(n, "gl_kc"), opening) << g.toStdString();
        EXPECT_DOUBLE_EQ(sum.d(n, "glkc"), closing) << g.toStdString();
        EXPECT_DOUBLE_EQ(opening + sum.d(n, "rksl") - sum.d(n, "cksl"), closing) << g.toStdString();
        const double closingValue = num("select sum(gl_kczje) from jxc_goodslist where id in (select max(id) from "
                                        "jxc_goodslist where g_sn=? group by ck_sn)",
                                        {g});
        EXPECT_NEAR(sum.d(n, "glkczje"), closingValue, 1e-9) << g.toStdString();
    }
    // The detail lists the same movements, row by row.
    const auto detail = run(stock::MovementDetailStatement(f));
    double in1 = 0, out1 = 0;
    int returns = 0;
    for (int n = 0; n < detail.size(); ++n) {
        if (detail.s(n, "g_sn") == G1) {
            in1 += detail.d(n, "rksl");
            out1 += detail.d(n, "cksl");
        }
        if (detail.s(n, "dnote") == QStringLiteral("顾客退货单")) ++returns;
        EXPECT_DOUBLE_EQ(detail.d(n, "gl_sqsl") + detail.d(n, "rksl") - detail.d(n, "cksl"), detail.d(n, "gl_kc"));
    }
    EXPECT_EQ(returns, 2);  // the negative sale and the customer return
    // By warehouse name, goods code, date and id, whatever order the ids have.
    for (int n = 1; n < detail.size(); ++n) {
        const QStringList a{detail.s(n - 1, "ck_name"), detail.s(n - 1, "g_sn"), detail.s(n - 1, "gl_kdrq")};
        const QStringList b{detail.s(n, "ck_name"), detail.s(n, "g_sn"), detail.s(n, "gl_kdrq")};
        EXPECT_TRUE(a < b || (a == b && detail.i(n - 1, "id") < detail.i(n, "id")))
            << n << a.join(',').toStdString() << "/" << detail.i(n - 1, "id") << " " << b.join(',').toStdString() << "/" << detail.i(n, "id");
    }
    EXPECT_DOUBLE_EQ(in1, 22);
    EXPECT_DOUBLE_EQ(out1, 25);
    EXPECT_EQ(stock::MovementCaption(QStringLiteral("xs"), -2), QStringLiteral("顾客退货单"));
    EXPECT_EQ(stock::MovementCaption(QStringLiteral("qc"), 0), QString());
}

TEST_F(StockListTest, SummaryOfThePeriodOnlyAndExactKeyword) {
    postMonths();
    // A goods item with history but nothing in March.
    addGoods(QStringLiteral("10000003"), QStringLiteral("阿莫西林颗粒"), 2);
    saveReceipt(QStringLiteral("CJ25021510001"), QStringLiteral("2025-02-15"), W1, {{QStringLiteral("10000003"), 5, 2}}, 10);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25021510001")));
    auto f = march();
    stock::FillMovementSummary(f, false);
    EXPECT_EQ(run(stock::MovementSummaryStatement(f)).size(), 3);
    stock::FillMovementSummary(f, true);
    EXPECT_EQ(run(stock::MovementSummaryStatement(f)).size(), 2);

    // Opened from the stock query: that goods code only, even where names match.
    f.keyword = G1;
    f.exact = true;
    stock::FillMovementSummary(f, false);
    const auto one = run(stock::MovementSummaryStatement(f));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.s(0, "g_sn"), G1);
    f.keyword = QStringLiteral("阿莫西林");
    f.exact = false;
    const auto detail = run(stock::MovementDetailStatement(f));
    for (int n = 0; n < detail.size(); ++n) EXPECT_EQ(detail.s(n, "g_sn"), G1);
}

// The summary's counting statement counts and sums the rows its list shows,
// with a keyword or class on the goods and without.
TEST_F(StockListTest, SummaryCountsWhatItLists) {
    postMonths();
    exec("update jxc_goods set gc_sn='0101' where g_sn=?", {G1});
    exec("update jxc_goods set gc_sn='02' where g_sn=?", {G2});
    struct Case {
        QString keyword;
        bool exact;
        QString classCode;
        int rows;
    };
    const Case cases[] = {
        {QString(), false, QString(), 2},
        {QStringLiteral("阿莫西林"), false, QString(), 1},
        {G2, true, QString(), 1},
        {QString(), false, QStringLiteral("01"), 1},
        {QString(), false, QStringLiteral("03"), 0},
    };
    const QString totals = QStringLiteral(
        "select count(*) n, total(gl_kc) a, total(gl_kczje) b, total(rksl) c, total(rkzje) d, total(cksl) e, "
        "total(ckzje) f, total(glkc) g, total(glkczje) h from (%1)");
    for (const Case& c : cases) {
        auto f = march();
        f.keyword = c.keyword;
        f.exact = c.exact;
        f.classCode = c.classCode;
        stock::FillMovementSummary(f, false);
        const stock::Statement s = stock::MovementSummaryStatement(f);
        const auto listed = posting::Sel(totals.arg(s.sql), s.params);
        const auto counted = posting::Sel(totals.arg(s.countSql), s.countParams);
        const std::string label = (c.keyword + QLatin1Char('/') + c.classCode).toStdString();
        EXPECT_EQ(listed.i(0, "n"), c.rows) << label;
        for (const char* column : {"n", "a", "b", "c", "d", "e", "f", "g", "h"})
            EXPECT_DOUBLE_EQ(counted.d(0, column), listed.d(0, column)) << label << " " << column;
    }
}

// A month without movement, over all warehouses and over one: every goods
// item with history opens and closes at its ledger balance and moves nothing;
// counting only the period lists none. Run again and again on the one
// connection, the scratch rows of the run before never count twice.
TEST_F(StockListTest, QuietMonthOpensAndClosesAtTheLedgerBalance) {
    postMonths();
    stock::MovementFilter f;
    f.from = QStringLiteral("2025-04-01");
    f.to = QStringLiteral("2025-04-30");
    struct Case {
        QString warehouse;
        QStringList counted;
    };
    for (const Case& c : {Case{QStringLiteral("-1"), {W1, W2}}, Case{W2, {W2}}, Case{QStringLiteral("-1"), {W1, W2}}}) {
        f.warehouse = c.warehouse;
        stock::FillMovementSummary(f, false);
        const auto sum = run(stock::MovementSummaryStatement(f));
        // The goods items with ledger rows in the counted warehouses.
        const double moved = num(QStringLiteral("select count(distinct g_sn) from jxc_goodslist where g_sn<>'00000000' "
                                                "and ck_sn in ('") +
                                 c.counted.join(QStringLiteral("','")) + QStringLiteral("')"));
        ASSERT_GT(moved, 0);
        ASSERT_EQ(sum.size(), moved) << c.warehouse.toStdString();
        for (int n = 0; n < sum.size(); ++n) {
            const QString g = sum.s(n, "g_sn");
            double balance = 0;
            for (const QString& w : c.counted) balance += StockListTest::balance(g, w, "2025-03-31 23:59:59");
            EXPECT_DOUBLE_EQ(sum.d(n, "gl_kc"), balance) << g.toStdString() << " " << c.warehouse.toStdString();
            EXPECT_DOUBLE_EQ(sum.d(n, "glkc"), balance) << g.toStdString() << " " << c.warehouse.toStdString();
            EXPECT_DOUBLE_EQ(sum.d(n, "gl_kczje"), sum.d(n, "glkczje")) << g.toStdString();
            EXPECT_DOUBLE_EQ(sum.d(n, "rksl"), 0);
            EXPECT_DOUBLE_EQ(sum.d(n, "cksl"), 0);
        }
        stock::FillMovementSummary(f, true);
        EXPECT_EQ(run(stock::MovementSummaryStatement(f)).size(), 0) << c.warehouse.toStdString();
    }
}

// Each warehouse opens at its latest row before the period and closes at its
// latest row up to the end: the latest date first (a time of day after the
// bare date), then the highest id, whatever order the rows were written in.
// The balances of the rows are set apart from their quantities, so a wrong
// row shows in the figures.
TEST_F(StockListTest, SummaryTakesEachWarehousesLatestRow) {
    ASSERT_EQ(count(QStringLiteral("jxc_goodslist")), 0);
    exec("delete from jxc_kcsp");
    const MovementLine lines[] = {
        {"cj", G1, W1, "2025-02-10", 10, 10, 50},
        {"xs", G1, W1, "2025-02-20", 3, 7, 35},
        {"xs", G1, W1, "2025-02-20", 1, 6, 30},
        {"cj", G1, W1, "2025-03-05", 5, 11, 55},
        {"xs", G1, W1, "2025-03-20", 2, 9, 45},
        {"xs", G1, W1, "2025-03-20", 1, 8, 40},           // closes G1 in W1
        {"cj", G1, W1, "2025-03-10", 4, 12, 60},          // written late, dated earlier
        {"xs", G1, W1, "2025-02-25", 1, 5, 25},           // opens G1 in W1
        {"cj", G1, W1, "2025-04-02", 9, 17, 85},          // after the period
        {"cj", G1, W2, "2025-01-15", 20, 20, 100},
        {"xs", G1, W2, "2025-01-15", 2, 18, 90},          // opens and closes G1 in W2
        {"cj", G2, W1, "2025-03-15", 6, 6, 18},
        {"cj", G2, W1, "2025-03-31 12:00:00", 1, 7, 21},  // closes G2 in W1
        {"xs", G2, W1, "2025-03-31", 2, 4, 12},
        {"qc", G2, W2, "2024-12-01", 30, 30, 90},         // opens and closes G2 in W2
    };
    addLines(lines);
    for (const QString& g : {G1, G2})
        for (const QString& w : {W1, W2}) exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values (?, ?, 0)", {g, w});

    struct Figures {
        QString goods;
        double opening, openingValue, in, out, closing, closingValue;
    };
    struct Case {
        QString warehouse;
        bool periodOnly;
        QVector<Figures> expected;
    };
    const Case cases[] = {
        {QStringLiteral("-1"), false, {{G1, 23, 115, 9, 3, 26, 130}, {G2, 30, 90, 7, 2, 37, 111}}},
        // Warehouses that did not move count only their opening.
        {QStringLiteral("-1"), true, {{G1, 23, 115, 9, 3, 8, 40}, {G2, 30, 90, 7, 2, 7, 21}}},
        {W2, false, {{G1, 18, 90, 0, 0, 18, 90}, {G2, 30, 90, 0, 0, 30, 90}}},
        {W2, true, {}},
        {W1, true, {{G1, 5, 25, 9, 3, 8, 40}, {G2, 0, 0, 7, 2, 7, 21}}},
    };
    auto f = march();
    for (const Case& c : cases) {
        f.warehouse = c.warehouse;
        stock::FillMovementSummary(f, c.periodOnly);
        const auto sum = run(stock::MovementSummaryStatement(f));
        const std::string label = c.warehouse.toStdString() + (c.periodOnly ? " period only" : "");
        ASSERT_EQ(sum.size(), c.expected.size()) << label;
        for (int n = 0; n < sum.size(); ++n) {
            const Figures& e = c.expected[n];
            EXPECT_EQ(sum.s(n, "g_sn"), e.goods) << label;
            EXPECT_DOUBLE_EQ(sum.d(n, "gl_kc"), e.opening) << label << " " << n;
            EXPECT_DOUBLE_EQ(sum.d(n, "gl_kczje"), e.openingValue) << label << " " << n;
            EXPECT_DOUBLE_EQ(sum.d(n, "rksl"), e.in) << label << " " << n;
            EXPECT_DOUBLE_EQ(sum.d(n, "cksl"), e.out) << label << " " << n;
            EXPECT_DOUBLE_EQ(sum.d(n, "glkc"), e.closing) << label << " " << n;
            EXPECT_DOUBLE_EQ(sum.d(n, "glkczje"), e.closingValue) << label << " " << n;
        }
    }
}

// The summary at document prices and at cost: a customer return and a
// negative sale count as receipts, a sale as an issue, each valued with its
// cost field at cost; the discount goods item shows its receipt and sale
// amounts only, whatever its stock row. A code written in other letters in
// the stock row than in the ledger is one goods item, and a warehouse
// without a stock row still opens at its latest earlier row.
TEST_F(StockListTest, SummaryAtCostOverCodesAndStockRows) {
    ASSERT_EQ(count(QStringLiteral("jxc_goodslist")), 0);
    exec("delete from jxc_kcsp");
    struct LedgerLine {
        const char* kind;
        const char* goods;
        QString wh;
        const char* date;
        double qty, amount, cost, balance, value;
    };
    const LedgerLine lines[] = {
        {"cj", "AB100", W1, "2025-02-03", 10, 50, 50, 10, 50},
        {"xs", "ab100", W1, "2025-03-08", 4, 40, 20, 6, 30},
        {"cj", "10000001", W2, "2025-02-05", 5, 25, 25, 5, 25},
        {"xt", "10000001", W2, "2025-03-06", 2, 18, 10, 7, 35},
        {"xs", "10000001", W2, "2025-03-09", -1, -9, -5, 8, 40},
        {"cj", "00000000", W1, "2025-03-02", 0, 100, 0, 0, 0},
        {"xs", "00000000", W1, "2025-03-04", 0, 30, 0, 0, 0},
    };
    for (const LedgerLine& l : lines)
        exec("insert into jxc_goodslist (gl_flag, gl_djh, g_sn, ck_sn, gl_kdrq, gl_sl, gl_dj, gl_je, gl_zje, gl_zcb, "
             "gl_kc, gl_kczje) values (?, 'D', ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)",
             {QString::fromLatin1(l.kind), QString::fromLatin1(l.goods), l.wh, QString::fromLatin1(l.date), l.qty,
              l.amount, l.amount, l.cost, l.balance, l.value});
    for (const char* g : {"Ab100", "00000000"})
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values (?, ?, 0)", {QString::fromLatin1(g), W1});

    struct Figures {
        const char* goods;
        double opening, openingValue, in, inAmount, out, outAmount, closing, closingValue;
    };
    for (const bool atCost : {false, true}) {
        const Figures expected[] = {
            {"00000000", 0, 0, 0, 100, 0, 30, 0, 0},
            {"10000001", 5, 25, 3, atCost ? 15.0 : 27.0, 0, 0, 8, 40},
            {"ab100", 10, 50, 0, 0, 4, atCost ? 20.0 : 40.0, 6, 30},
        };
        auto f = march();
        f.atCost = atCost;
        stock::FillMovementSummary(f, false);
        const auto sum = run(stock::MovementSummaryStatement(f));
        ASSERT_EQ(sum.size(), 3) << atCost;
        for (int n = 0; n < sum.size(); ++n) {
            const Figures& e = expected[n];
            expectSummaryRow(sum, n, e, std::string(e.goods) + (atCost ? " at cost" : ""));
        }
    }
}

// Codes compared as the database compares them: the rows of one goods item
// and warehouse written in other letters are one pair (in the period and
// in the stock rows alike), and codes whose order depends on how letters
// are folded ("X_1" before "XB1") still meet their own stock rows. A
// warehouse that did not move sorting before one that did still counts
// its opening when only the period counts.
TEST_F(StockListTest, SummaryPairsCodesAsTheDatabaseComparesThem) {
    ASSERT_EQ(count(QStringLiteral("jxc_goodslist")), 0);
    exec("delete from jxc_kcsp");
    const MovementLine lines[] = {
        {"cj", "X_1", W1, "2025-02-01", 4, 4, 8},      {"xs", "x_1", W1, "2025-03-03", 1, 3, 6},
        {"cj", "XB1", W1, "2025-02-02", 5, 5, 10},     {"cj", "XB1", W2, "2025-02-03", 2, 2, 4},
        {"cj", "xb1", W2, "2025-03-04", 3, 5, 10},     {"cj", "AB200", W1, "2025-03-05", 6, 6, 12},
        {"xs", "ab200", W1, "2025-03-07", 2, 4, 8},    {"cj", "ab200", W2, "2025-02-08", 7, 7, 14},
    };
    addLines(lines);
    const std::pair<const char*, QString> stockRows[] = {
        {"x_1", W1}, {"XB1", W1}, {"xb1", W2}, {"Ab200", W1}, {"AB200", W1}, {"ab200", W2}};
    for (const auto& [g, w] : stockRows)
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values (?, ?, 0)", {QString::fromLatin1(g), w});

    struct Figures {
        const char* goods;
        double opening, openingValue, in, out, closing, closingValue;
    };
    for (const bool periodOnly : {false, true}) {
        const Figures expected[] = {
            {"ab200", 7, 14, 6, 2, periodOnly ? 4.0 : 11.0, periodOnly ? 8.0 : 22.0},
            {"x_1", 4, 8, 0, 1, 3, 6},
            {"xb1", 7, 14, 3, 0, periodOnly ? 5.0 : 10.0, periodOnly ? 10.0 : 20.0},
        };
        stock::FillMovementSummary(march(), periodOnly);
        const auto sum = run(stock::MovementSummaryStatement(march()));
        ASSERT_EQ(sum.size(), 3) << periodOnly;
        for (int n = 0; n < sum.size(); ++n) {
            const Figures& e = expected[n];
            expectSummaryRow(sum, n, e, std::string(e.goods) + (periodOnly ? " period only" : ""));
        }
    }
}

// More goods items than the summary writes at once: every one listed once,
// in code order, with its own figures and name.
TEST_F(StockListTest, SummaryListsManyGoodsInCodeOrder) {
    exec("delete from jxc_kcsp");
    const int goods = 150;
    exec("with recursive n(x) as (select 1 union all select x + 1 from n where x < ?) "
         "insert into jxc_goods (g_sn, g_name) select printf('T%04d', 1000 - x), '货品' || x from n",
         {goods});
    exec("insert into jxc_goodslist (gl_flag, gl_djh, g_sn, ck_sn, gl_kdrq, gl_sl, gl_dj, gl_je, gl_zje, gl_kc, "
         "gl_kczje) select 'cj', 'D', g_sn, ?, '2025-03-05', id, 1, id, id, id, id from jxc_goods where g_sn like 'T%'",
         {W1});
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) select g_sn, ?, 0 from jxc_goods where g_sn like 'T%'", {W1});
    stock::FillMovementSummary(march(), false);
    const auto sum = run(stock::MovementSummaryStatement(march()));
    ASSERT_EQ(sum.size(), goods);
    for (int n = 0; n < sum.size(); ++n) {
        const QString code = sum.s(n, "g_sn");
        if (n > 0) EXPECT_LT(sum.s(n - 1, "g_sn"), code);
        const double id = num("select id from jxc_goods where g_sn=?", {code});
        EXPECT_DOUBLE_EQ(sum.d(n, "rksl"), id) << code.toStdString();
        EXPECT_DOUBLE_EQ(sum.d(n, "glkc"), id) << code.toStdString();
        EXPECT_EQ(sum.s(n, "g_name"), QStringLiteral("货品%1").arg(1000 - code.mid(1).toInt())) << code.toStdString();
    }
}

// At cost, sales and returns are valued with their cost fields.
TEST_F(StockListTest, DetailAtCostValuesSalesAtCost) {
    postMonths();
    auto f = march();
    f.atCost = true;
    f.keyword = G1;
    f.exact = true;
    const auto d = run(stock::MovementDetailStatement(f));
    bool seen = false;
    for (int n = 0; n < d.size(); ++n) {
        if (d.s(n, "gl_djh") != QStringLiteral("XS25030310001")) continue;
        seen = true;
        const auto l = posting::Sel(QStringLiteral("select gl_cbj, gl_zcb from jxc_goodslist where id=?"), {d.v(n, "id")});
        EXPECT_DOUBLE_EQ(d.d(n, "ckdj"), l.d(0, "gl_cbj"));
        EXPECT_DOUBLE_EQ(d.d(n, "ckje"), l.d(0, "gl_zcb"));
    }
    EXPECT_TRUE(seen);
}

// ------------------------------------------------------------ current stock

// The keyword matched among the goods' columns held in memory lists the same
// goods in the same order as the keyword matched in SQL, whether the goods
// found are few (named by id) or many (matched in SQL), and follows this
// connection's writes and another connection's commits.
TEST_F(StockListTest, CurrentStockKeywordHeldInMemoryListsWhatSqlLists) {
    const int many = stock::HeldTextSearch::kMostIds + 400;  // one in eleven disabled
    exec("with recursive n(x) as (select 1 union all select x + 1 from n where x < ?) "
         "insert into jxc_goods (g_sn, g_name, g_jm, gg_name, g_sptm, color_name, g_jc, g_jy, gc_sn) "
         "select printf('2%07d', x), '测试药' || x, 'CSY' || x, case when x % 7 = 0 then '5%_装' end, "
         "'69' || printf('%011d', x), '国药准字' || x, case when x % 3 = 0 then 'JC' || x end, "
         "case when x % 11 = 0 then 1 else 0 end, '01' from n",
         {many});
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) "
         "select g_sn, case when id % 2 = 0 then ? else ? end, 5, 5, 2 from jxc_goods where g_sn like '2%'",
         {W1, W2});
    stock::HeldTextSearch held(QStringLiteral("jxc_goods"));
    auto codes = [&](stock::CurrentStockFilter f, bool inMemory) {
        f.heldGoods = inMemory ? &held : nullptr;
        QStringList out;
        const auto rows = run(stock::CurrentStockStatement(f));
        for (int i = 0; i < rows.size(); ++i) out << rows.s(i, "g_sn");
        return out;
    };
    auto same = [&](const QString& text, const QString& warehouse = QStringLiteral("-1"), bool disabled = false) {
        stock::CurrentStockFilter f;
        f.keyword = text;
        f.warehouse = warehouse;
        f.showDisabled = disabled;
        const QStringList sql = codes(f, false);
        EXPECT_EQ(codes(f, true), sql) << text.toStdString();
        return int(sql.size());
    };
    const struct {
        const char* what;
        const char* text;
        const char* warehouse;
        bool disabled;
    } cases[] = {{"every goods (found in SQL)", "测试药", "-1", false},
                 {"a few, Chinese", "测试药12", "-1", false},
                 {"a quick code in another case", "csy20", "-1", true},
                 {"digits of the barcode", "0000013", "-1", false},
                 {"short name only over all warehouses", "JC21", "-1", false},
                 {"short name in one warehouse", "JC21", "100001", false},
                 {"wildcards as text", "5%_", "-1", false},
                 {"an apostrophe", "' or '1'='1", "-1", false},
                 {"nothing", "没有这个", "-1", false},
                 {"no text", "", "100001", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        same(QString::fromUtf8(c.text), QString::fromUtf8(c.warehouse), c.disabled);
    }
    EXPECT_GT(same(QStringLiteral("测试药")), stock::HeldTextSearch::kMostIds);
    EXPECT_EQ(same(QStringLiteral("维生素")), 0);  // no stock row yet

    // This connection's write and another connection's commit are found by
    // the next search.
    const int before = same(QStringLiteral("测试药12"));
    exec("update jxc_goods set g_name='改名的药' where g_sn='20000012'");
    EXPECT_EQ(same(QStringLiteral("改名的")), 1);
    EXPECT_EQ(same(QStringLiteral("测试药12")), before - 1);
    db::SqlConnection other(QStringLiteral("stock_lists_other"));
    other.open(MainDb()->filePath());
    other.exec(QStringLiteral("update jxc_goods set gg_name='另一程序' where g_sn in ('20000013', '20000014')"), {});
    EXPECT_EQ(same(QStringLiteral("另一程序")), 2);

    // Goods this connection adds and deletes are found (or not) by the next
    // search; a write rolled back leaves nothing behind.
    exec("insert into jxc_goods (g_sn, g_name, gc_sn) values('29999999', '测试药新增', '01')");
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values('29999999', ?, 1, 1, 2)", {W1});
    exec("delete from jxc_goods where g_sn in ('20000015', '20000120')");
    EXPECT_EQ(same(QStringLiteral("测试药新增")), 1);
    same(QStringLiteral("测试药1"));
    {
        db::Transaction t(MainDb());
        exec("update jxc_goods set g_name='回滚的药' where g_sn='20000016'");
        EXPECT_EQ(same(QStringLiteral("回滚的药")), 1);
        t.rollback();
    }
    EXPECT_EQ(same(QStringLiteral("回滚的药")), 0);
}


TEST_F(StockListTest, CurrentStockAcrossWarehousesAndScoping) {
    postMonths();
    stock::CurrentStockFilter f;
    auto all = run(stock::CurrentStockStatement(f));
    ASSERT_EQ(all.size(), 2);
    // The location choice: "所有库位" is every location, another one a prefix.
    f.location = QStringLiteral("所有库位");
    EXPECT_EQ(run(stock::CurrentStockStatement(f)).size(), 2);
    exec("update jxc_goods set hj_name='A区-01' where g_sn=?", {G1});
    f.location = QStringLiteral("A区");
    EXPECT_EQ(run(stock::CurrentStockStatement(f)).size(), 1);
    f.location.clear();
    EXPECT_EQ(all.s(1, "g_sn"), G2);
    EXPECT_DOUBLE_EQ(all.d(1, "kcsl"), kcSl(G2, W1) + kcSl(G2, W2));

    // Summed book stock 0: the goods' own average shows, the value follows it.
    exec("update jxc_kcsp set kc_zsl=0 where g_sn=?", {G2});
    exec("update jxc_goods set g_pjjj=3.3 where g_sn=?", {G2});
    all = run(stock::CurrentStockStatement(f));
    EXPECT_DOUBLE_EQ(all.d(1, "cbjj"), 3.3);
    EXPECT_NEAR(all.d(1, "kczje"), RoundToDecimals(3.3 * all.d(1, "kcsl"), 2), 1e-9);

    // The search dialog's comparison from its fixed list, its number bound.
    f.compareOp = QStringLiteral(">");
    f.compareQty = 100;
    EXPECT_EQ(run(stock::CurrentStockStatement(f)).size(), 0);
    f.compareOp = QStringLiteral("<=");
    EXPECT_EQ(run(stock::CurrentStockStatement(f)).size(), 2);
    f.compareOp = QStringLiteral("> 0 or 1=1 --");
    EXPECT_THROW(stock::CurrentStockStatement(f), db::Error);

    // A keyword with an apostrophe and wildcards is a plain text.
    f.compareOp.clear();
    f.keyword = QStringLiteral("%' or '1'='1");
    EXPECT_EQ(run(stock::CurrentStockStatement(f)).size(), 0);
    f.keyword = QStringLiteral("维生素");
    EXPECT_EQ(run(stock::CurrentStockStatement(f)).size(), 1);

    // A scoped operator sees only the stock of the warehouses bound to him.
    f.keyword.clear();
    cs_cgyh = QStringLiteral("1");
    CurrentRoleCode = QStringLiteral("100002");
    exec("update jxc_ckxx set ck_asn=? where ck_sn=?", {CurrentOperatorCode, W2});
    exec("update jxc_ckxx set ck_asn='' where ck_sn=?", {W1});
    all = run(stock::CurrentStockStatement(f));
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.s(0, "g_sn"), G2);
    EXPECT_DOUBLE_EQ(all.d(0, "kcsl"), kcSl(G2, W2));
}

// The list counts the current stock and sums its footer by the statement's
// own counting statement: the same rows and figures as the statement itself
// under every choice (one warehouse or all, book stock summed to 0, stock
// rows with missing figures and a goods item with two rows in one
// warehouse, disabled goods, the filters of the window and of the search
// dialog, a scoped operator).
TEST_F(StockListTest, CurrentStockCountingStatementGivesTheListsCountAndSums) {
    postMonths();
    exec("insert into jxc_goods (g_sn, g_name, g_jm, g_sj, g_pjjj, g_jy, gc_sn, hj_name, ghs_sn, g_zhxs) values "
         "('10000003', '禁用的药', 'JYDY', 4.4, 2.15, 1, '02', 'B区', 'S1', 10), "
         "('10000004', '零库存药', 'LKCY', null, 1.237, 0, '0201', 'A区-02', 'S2', 0), "
         "('10000005', '负库存药', 'FKCY', 7.25, 3.333, 0, '02', null, 'S1', 12), "
         "('10000006', '无库存药', 'WKCY', 1, 1, 0, '03', null, 'S2', 1)");
    exec("update jxc_goods set gc_sn='01', hj_name='A区-01', ghs_sn='S1', g_zhxs=6 where g_sn=?", {G1});
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj) values "
         "('10000003', ?, 12, 12, 3, 2.2), ('10000004', ?, 7, 0, 1, 1.111), ('10000004', ?, -5, 0, null, 2.5), "
         "('10000005', ?, -3.5, -3.5, 9, 3.333), ('10000005', ?, 1.25, null, null, null), "
         "('10000005', ?, 2.005, 2.005, 1, 3.335), ('10000006', ?, 0, 0, 4, 1)",
         {W1, W1, W2, W1, W1, W2, W2});
    const QStringList summed{QStringLiteral("kcsl"), QStringLiteral("kczsl"), QStringLiteral("xssl"),
                             QStringLiteral("xszje"), QStringLiteral("kczje")};
    auto figures = [&](const QString& sql, const QVariantList& params) {
        QString terms = QStringLiteral("count(*) n");
        for (const QString& c : summed) terms += QStringLiteral(", total(%1) %1").arg(c);
        return posting::Sel(QStringLiteral("select ") + terms + QStringLiteral(" from (") + sql + QLatin1Char(')'),
                            params);
    };
    struct Case {
        const char* what;
        std::function<void(stock::CurrentStockFilter&)> choose;
        int rows;
    };
    const Case cases[] = {
        {"every warehouse", [](stock::CurrentStockFilter&) {}, 5},
        {"one warehouse", [](stock::CurrentStockFilter& f) { f.warehouse = W1; }, 4},
        {"the other warehouse", [](stock::CurrentStockFilter& f) { f.warehouse = W2; }, 4},
        {"disabled goods shown", [](stock::CurrentStockFilter& f) { f.showDisabled = true; }, 6},
        {"no zero stock", [](stock::CurrentStockFilter& f) { f.hideZero = true; }, 4},
        {"class and location",
         [](stock::CurrentStockFilter& f) {
             f.classCode = QStringLiteral("02");
             f.location = QStringLiteral("A区");
         },
         1},
        {"keyword", [](stock::CurrentStockFilter& f) { f.keyword = QStringLiteral("库存药"); }, 3},
        {"supplier and stock compared",
         [](stock::CurrentStockFilter& f) {
             f.supplier = QStringLiteral("S1");
             f.compareOp = QStringLiteral("<");
             f.compareQty = 50;
         },
         1},
    };
    for (bool scoped : {false, true}) {
        if (scoped) {
            cs_cgyh = QStringLiteral("1");
            CurrentRoleCode = QStringLiteral("100002");
            exec("update jxc_ckxx set ck_asn=? where ck_sn=?", {CurrentOperatorCode, W1});
            exec("update jxc_ckxx set ck_asn='' where ck_sn=?", {W2});
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (scoped ? ", scoped operator" : ""));
            stock::CurrentStockFilter f;
            c.choose(f);
            const stock::Statement s = stock::CurrentStockStatement(f);
            ASSERT_FALSE(s.countSql.isEmpty());
            const posting::Rows list = figures(s.sql, s.params);
            const posting::Rows counted = figures(s.countSql, s.countParams);
            if (!scoped) EXPECT_EQ(list.d(0, "n"), c.rows);
            EXPECT_EQ(counted.d(0, "n"), list.d(0, "n"));
            for (const QString& col : summed) {
                const QByteArray name = col.toLatin1();
                EXPECT_DOUBLE_EQ(counted.d(0, name.constData()), list.d(0, name.constData())) << name.constData();
            }
            // Its parts, read side by side, add up to the same.
            QVector<QPair<QString, db::Aggregate>> asked{{QString(), db::Aggregate::Count}};
            for (const QString& col : summed) asked.push_back({col, db::Aggregate::Sum});
            ASSERT_EQ(s.countParts.size(), 2);
            const db::Row parted = db::AggregateInParts(*MainDb(), s.countParts, {}, {}, asked);
            EXPECT_EQ(parted.value(0).toInt(), int(list.d(0, "n")));
            for (int k = 0; k < summed.size(); ++k)
                EXPECT_NEAR(parted.value(k + 1).toDouble(), list.d(0, summed[k].toLatin1().constData()), 1e-9)
                    << summed[k].toStdString();
        }
        if (scoped) continue;
        {
            // Codes written in other letters are one goods item in one part.
            SCOPED_TRACE("codes in other letters");
            exec("insert into jxc_goods (g_sn, g_name, g_jm, g_sj, g_pjjj, g_jy, gc_sn) values "
                 "('1000000x', '大小写药', 'DXXY', 2, 1, 0, '03'), ('1000000X', '大小写药', 'DXXY', 2, 1, 0, '03')");
            exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj) values "
                 "('1000000X', ?, 4, 4, 0, 1.5), ('1000000x', ?, 6, 6, 0, 2)",
                 {W1, W2});
            const stock::Statement s = stock::CurrentStockStatement({});
            const posting::Rows list = figures(s.sql, s.params);
            QVector<QPair<QString, db::Aggregate>> asked{{QString(), db::Aggregate::Count}};
            for (const QString& col : summed) asked.push_back({col, db::Aggregate::Sum});
            const db::Row parted = db::AggregateInParts(*MainDb(), s.countParts, {}, {}, asked);
            EXPECT_EQ(list.d(0, "n"), 6);
            EXPECT_EQ(parted.value(0).toInt(), 6);
            for (int k = 0; k < summed.size(); ++k)
                EXPECT_NEAR(parted.value(k + 1).toDouble(), list.d(0, summed[k].toLatin1().constData()), 1e-9)
                    << summed[k].toStdString();
            exec("delete from jxc_kcsp where g_sn='1000000x'");
            exec("delete from jxc_goods where g_sn='1000000x'");  // both spellings
        }
        // The book stock of 10000004 sums to 0: its own average prices its
        // stock of 2.
        const posting::Rows all = run(stock::CurrentStockStatement({}));
        ASSERT_EQ(all.size(), 5);
        EXPECT_EQ(all.s(2, "g_sn"), QStringLiteral("10000004"));
        EXPECT_DOUBLE_EQ(all.d(2, "kcsl"), 2);
        EXPECT_DOUBLE_EQ(all.d(2, "cbjj"), 1.237);
        EXPECT_DOUBLE_EQ(all.d(2, "kczje"), 2.47);
    }
}

TEST_F(StockListTest, HistoryTakesTheLatestRowOfThatDay) {
    postMonths();
    stock::HistoryFilter h{W1, QStringLiteral("2025-03-03")};
    const auto r = run(stock::StockHistoryStatement(h));
    ASSERT_EQ(r.size(), 2);
    EXPECT_DOUBLE_EQ(r.d(0, "gl_kc"), balance(G1, W1, "2025-03-03"));
    EXPECT_DOUBLE_EQ(r.d(0, "gl_kc"), 100 - 10 + 20 - 25 + 2);  // both sales of that day counted
    h.date = QStringLiteral("2025-02-01");
    EXPECT_EQ(run(stock::StockHistoryStatement(h)).size(), 0);
}

// ------------------------------------------------------------ expiry

TEST_F(StockListTest, ExpiryQueryByMonthAndExactWarehouse) {
    // Today is 2025-03-05: 60 days reach May 2025.
    EXPECT_EQ(stock::ExpiryLimitMonth(60), QStringLiteral("2025-05"));
    testing_support::addWarehouse(QStringLiteral("1000"), QStringLiteral("小仓"));
    struct Batch {
        const char* expiry;
        double qty;
        const char* batchNo;
        const char* wh;
        bool listed;
    } batches[] = {
        {"2025-05", 1, "P1", "100001", true},         {"2025-05-20", 1, "P2", "100001", true},
        {"2024-12-31", 1, "P3", "100001", true},      {"2025-06-01", 1, "P4", "100001", false},
        {"0000-00", 1, "P5", "100001", false},        {"", 1, "P6", "100001", false},
        {"2025-04", 0, "P7", "100001", false},        {"2025-04", -2, "P8", "100001", false},
        {"2025-04", 1, "", "100001", false},          {"2025-04", 1, "P9", "1000", true},
    };
    for (const Batch& b : batches)
        exec("insert into jxc_tkc (g_sn, ck_sn, t_sl, t_ph, t_yxq) values (?, ?, ?, ?, ?)",
             {G1, QString::fromLatin1(b.wh), b.qty, QString::fromLatin1(b.batchNo), QString::fromLatin1(b.expiry)});
    QStringList want, got;
    for (const Batch& b : batches)
        if (b.listed) want << QString::fromLatin1(b.batchNo);
    const auto all = run(stock::ExpiryStatement(QStringLiteral("-1"), {}, 60));
    for (int n = 0; n < all.size(); ++n) got << all.s(n, "t_ph");
    EXPECT_EQ(got, want);
    // The warehouse "1000" is its own, not a part of "100001".
    const auto small = run(stock::ExpiryStatement(QStringLiteral("1000"), {}, 60));
    ASSERT_EQ(small.size(), 1);
    EXPECT_EQ(small.s(0, "t_ph"), QStringLiteral("P9"));
    EXPECT_EQ(run(stock::ExpiryStatement(QStringLiteral("100001"), {}, 60)).size(), 3);
}

// ------------------------------------------------------------ labels

TEST_F(StockListTest, LabelsOfTwoOperatorsDoNotMix) {
    exec("update jxc_goods set g_sptm='6900000000017' where g_sn in (?, ?)", {G1, G2});  // one barcode, two goods
    EXPECT_EQ(stock::QueueLabels(G1, 2, false), stock::LabelAdd::Added);
    EXPECT_EQ(stock::QueueLabels(QStringLiteral(" "), 1, false), stock::LabelAdd::NoCode);
    EXPECT_EQ(stock::QueueLabels(QStringLiteral("99999999"), 1, false), stock::LabelAdd::NoGoods);
    EXPECT_EQ(stock::QueueLabels(G1, 1, false), stock::LabelAdd::Exists);
    EXPECT_DOUBLE_EQ(num("select tm_sl from jxc_tm where g_sn=?", {G1}), 2);

    // The first operator prints two labels of G1.
    int made = 0;
    const stock::Statement first = stock::PrepareLabelPrint(&made);
    EXPECT_EQ(made, 2);

    // The second operator changes the queue and prints at the same time.
    const QString firstOperator = CurrentOperatorName;
    CurrentOperatorName = QStringLiteral("clerk");
    EXPECT_EQ(stock::QueueLabels(G2, 3, false), stock::LabelAdd::Added);
    EXPECT_EQ(stock::QueueLabels(G1, 1, true), stock::LabelAdd::Exists);
    const stock::Statement second = stock::PrepareLabelPrint(&made);
    EXPECT_EQ(made, 6);

    const auto a = run(first);
    ASSERT_EQ(a.size(), 2);  // not six, and no goods twice for the shared barcode
    for (int n = 0; n < a.size(); ++n) EXPECT_EQ(a.s(n, "g_sn"), G1);
    const auto b = run(second);
    ASSERT_EQ(b.size(), 6);
    EXPECT_EQ(b.s(0, "g_sn"), G1);
    EXPECT_EQ(b.s(3, "g_sn"), G2);
    EXPECT_EQ(b.s(5, "tm_code"), QStringLiteral("6900000000017"));

    // Printing again reprints the queue; the queue stays.
    CurrentOperatorName = firstOperator;
    stock::PrepareLabelPrint(&made);
    EXPECT_EQ(made, 6);
    EXPECT_EQ(count(QStringLiteral("jxc_tm")), 2);
    EXPECT_EQ(stock::SetLabelCount(G2, 0), QStringLiteral("数量必须大于0！"));
    stock::RemoveQueuedLabels(G2);
    EXPECT_EQ(count(QStringLiteral("jxc_tm")), 1);
}

// The label template prints one label per label row, names set smaller
// rather than cut, the price formatted, the barcode of the row.
TEST_F(StockListTest, LabelTemplatePrintsEachLabel) {
    ASSERT_GE(testing_support::installShippedTemplates(), 1);
    exec("update jxc_goods set g_sptm='6901234567892', g_sj=1098, g_name=? where g_sn=?",
         {QStringLiteral("复方甘草酸苷片（薄膜衣，每片含甘草酸苷25毫克，甘氨酸25毫克，蛋氨酸25毫克）"), G1});
    exec("update jxc_goods set g_sptm='6907654321098', g_sj=12.5 where g_sn=?", {G2});
    stock::QueueLabels(G1, 2, false);
    stock::QueueLabels(G2, 1, false);
    const stock::Statement s = stock::PrepareLabelPrint();
    db::Query rows(MainDb());
    rows.open(s.sql, s.params);
    report::Report r;
    r.loadFromFile(ReportTemplatePath(QStringLiteral("txm.fr3")));
    r.setDataset(QStringLiteral("frxDBDataset1"), &rows);
    const report::Prepared pr = r.prepare();
    ASSERT_EQ(pr.pages.size(), 3);
    testing_support::LayoutExpect e;
    e.summary = false;
    e.plainAmounts = QStringList{QStringLiteral("1098")};
    testing_support::checkLayout(pr, r.tmpl().page, e, QStringLiteral("txm"));
    EXPECT_EQ(pr.pages[0].find(QStringLiteral("lPrice"))->text, QStringLiteral("￥1,098.00"));
    EXPECT_EQ(pr.pages[2].find(QStringLiteral("lCode"))->text, QStringLiteral("6907654321098"));
    const QString out = qEnvironmentVariable("STOCKARA_PRINT_OUT");
    if (!out.isEmpty()) {
        QString err;
        EXPECT_TRUE(report::writePdf(pr, out + QStringLiteral("/txm.pdf"), &err)) << err.toStdString();
    }
}

// ------------------------------------------------------------ alarm

TEST_F(StockListTest, AlarmAndMinimumStockRight) {
    postMonths();
    exec("update jxc_goods set g_zdkc=0");
    exec("update jxc_goods set g_zdkc=200, g_jy=1 where g_sn=?", {G2});
    // Over all warehouses disabled goods are left out; in one warehouse not.
    EXPECT_EQ(run(stock::StockAlarmStatement(QStringLiteral("-1"), {})).size(), 0);
    const auto one = run(stock::StockAlarmStatement(W1, {}));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.s(0, "g_sn"), G2);
    // A minimum of 0 lists a goods item only while its stock is negative.
    exec("update jxc_kcsp set kc_sl=-1 where g_sn=? and ck_sn=?", {G1, W1});
    EXPECT_EQ(run(stock::StockAlarmStatement(W1, {})).s(0, "g_sn"), G1);

    const auto moves = run(stock::AlarmMovementsStatement(G1, QStringLiteral("-1"), QStringLiteral("2025-03-01"),
                                                          QStringLiteral("2025-03-31")));
    ASSERT_EQ(moves.size(), 3);
    EXPECT_EQ(moves.s(0, "dnote"), QStringLiteral("进货入库"));
    EXPECT_DOUBLE_EQ(moves.d(0, "rksl"), 20);
    EXPECT_EQ(moves.s(1, "dnote"), QStringLiteral("销售出库"));

    EXPECT_EQ(stock::SetMinimumStock(G1, 5), QString());
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_zdkc"), 5);
    CurrentRoleCode = QStringLiteral("100002");
    exec("insert into jxc_role (r_sn, r_name, kcgl) values ('100002', 'clerk', '1110111111111111111')");
    EXPECT_FALSE(stock::SetMinimumStock(G1, 9).isEmpty());
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_zdkc"), 5);
}

// ------------------------------------------------------------ price adjustment

TEST_F(StockListTest, PriceAdjustmentLogsChangesAndLeavesCostsAlone) {
    exec("update jxc_goods set g_sj=12.5, g_dzll=1, g_jy=0, g_tjsp=0, g_tj=0, g_hyj=0, g_tjqx=0, g_scjj=4.4, "
         "g_pjjj=4.8 where g_sn=?",
         {G1});
    stock::SellingTerms t;
    ASSERT_TRUE(stock::LoadSellingTerms(G1, &t));
    // Saving unchanged terms: no log row, costs untouched.
    EXPECT_EQ(stock::SaveSellingTerms(G1, t), QString());
    EXPECT_EQ(count(QStringLiteral("jxc_sptjb")), 0);
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_scjj"), 4.4);
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_pjjj"), 4.8);

    // A special goods item proposed at the sale price, with a period.
    t.salePrice = 13;
    t.special = true;
    t.specialPrice = 13;
    t.memberPrice = 13;
    t.period = true;
    t.periodStart = QStringLiteral("2025-03-05 00:00:00");
    t.periodEnd = QStringLiteral("2025-03-31 23:59:00");
    EXPECT_EQ(stock::SaveSellingTerms(G1, t), QString());
    EXPECT_EQ(text("select tj_nr from jxc_sptjb"),
              QStringLiteral("\"预设售价\"由\"12.5\"调为\"13\";调为\"特价商品\";\"商品特价\"由\"0\"调为\"13\";"
                             "\"会员价\"由\"0\"调为\"13\";调为\"有特价期限\";期限从\"2025-03-05 00:00:00\"至"
                             "\"2025-03-31 23:59:00\"."));
    EXPECT_EQ(text("select g_ks from jxc_goods where g_sn=?", {G1}), QStringLiteral("2025-03-05 00:00:00"));

    // The purchase price changes the last purchase price, never the average.
    t.purchasePrice = 6;
    EXPECT_EQ(stock::SaveSellingTerms(G1, t), QString());
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_scjj"), 6);
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_pjjj"), 4.8);

    // Refusals.
    t.discount = 0;
    EXPECT_EQ(stock::SaveSellingTerms(G1, t), QStringLiteral("商品折扣必须大于0！"));
    t.discount = 1;
    t.specialPrice = 0;
    t.memberPrice = -1;
    EXPECT_EQ(stock::SaveSellingTerms(G1, t), QStringLiteral("商品特价不能为0或负数！"));

    // Leaving the special state clears the prices and the period.
    t.special = false;
    t.period = false;
    EXPECT_EQ(stock::SaveSellingTerms(G1, t), QString());
    EXPECT_EQ(text("select coalesce(g_ks,'<null>')||g_tj||g_hyj from jxc_goods where g_sn=?", {G1}),
              QStringLiteral("<null>00"));
    const auto log = run(stock::PriceLogStatement(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-05"), G1));
    EXPECT_EQ(log.size(), 3);
}

TEST_F(StockListTest, CustomerPricesPerClass) {
    exec("delete from jxc_hyfl");
    exec("insert into jxc_hyfl (hl_sn, hl_name, hl_zk) values ('1', '普通会员', 1), ('2', '金卡', 0.9), ('3', '银卡', 0.95)");
    exec("insert into jxc_dxdz (g_sn, hl_sn, hl_dxzk) values (?, '3', 0.85)", {G1});
    exec("update jxc_goods set g_sj=20, g_dzll=0.98, g_tjsp=1, g_tj=15, g_hyj=0 where g_sn=?", {G1});
    const db::ResultSet r = stock::CustomerPrices(G1);
    ASSERT_EQ(r.rows.size(), 4);
    auto cell = [&](int row, const char* f) { return r.rows[row][r.fieldIndex(QString::fromLatin1(f))]; };
    // Ordinary customers: the special price.
    EXPECT_EQ(cell(0, "sp_tjsp").toString(), QStringLiteral("是"));
    EXPECT_DOUBLE_EQ(cell(0, "sp_zzdj").toDouble(), 15);
    // A level of discount 1 without single-item discount: the goods' own discount.
    EXPECT_EQ(cell(1, "sp_dxdz").toString(), QStringLiteral("无"));
    EXPECT_DOUBLE_EQ(cell(1, "sp_zzzk").toDouble(), 0.98);
    // Member price 0: levels are priced by discount.
    EXPECT_DOUBLE_EQ(cell(2, "sp_zzdj").toDouble(), 18);
    // A stored single-item discount of 0.85.
    EXPECT_EQ(cell(3, "sp_dxdz").toString(), QStringLiteral("0.85"));
    EXPECT_DOUBLE_EQ(cell(3, "sp_zzzk").toDouble(), 0.85);
    EXPECT_DOUBLE_EQ(cell(3, "sp_zzdj").toDouble(), 17);
}

}  // namespace
