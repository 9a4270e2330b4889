// The goods-in and goods-out reports, the purchase statistics and the
// sales rankings over documents the posting engine posted: each money
// view's figures equal the ledger rows it summarises; a receipt and a
// return of one day net to one row; the price comparison cheapest first;
// the slow movers, mended, worked by hand.
#include "test_posting_fixture.h"

#include "platform/db/cursor.h"
#include "services/reports/goodsanalysis.h"
#include "services/reports/inoutreports.h"
#include "services/reports/purchasestats.h"
#include "services/reports/rankings.h"

using namespace posting_test;

namespace {

const QString PG3 = QStringLiteral("20000001");  // bought from two suppliers
const QString PG4 = QStringLiteral("20000002");  // stock only
const QString PGHS2 = QStringLiteral("100002");

class ReportsPurchaseTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        testing_support::addSupplier(PGHS2, QStringLiteral("二号供货商"));
        exec("insert into jxc_goodsclass (gc_sn, gc_name, gc_key, gc_pid) values ('10','西药','10','0'), ('20','器械','20','0')");
        exec("update jxc_goods set gc_sn='10' where g_sn in (?, ?)", {G1, G2});
        addGoods(PG3, QStringLiteral("血压计"), 50);
        addGoods(PG4, QStringLiteral("体温计"), 5);
        exec("update jxc_goods set gc_sn='20' where g_sn in (?, ?)", {PG3, PG4});
        openStock();  // 2025-03-01: G1 150 in W1, G2 40 in W2
    }
    void receipt(const QString& no, const QString& date, const QString& goods, double qty, double price,
                 const QString& supplier, const QString& wh = W1) {
        saveReceipt(no, date, wh, {{goods, qty, price}}, qty * price);
        exec("update jxc_jhd set ghs_sn=? where j_sn=?", {supplier, no});
        ASSERT_TRUE(audit(QStringLiteral("CJ"), no));
    }
    void fixture() {
        receipt(QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), PG3, 4, 50, GHS);
        receipt(QStringLiteral("CJ25030310001"), QStringLiteral("2025-03-03"), PG3, 6, 45, PGHS2);
        // A return of the day of a receipt of G1.
        receipt(QStringLiteral("CJ25030410001"), QStringLiteral("2025-03-04"), G1, 10, 5, GHS);
        savePurchaseReturn(QStringLiteral("CT25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 3, 5}}, 15);
        ASSERT_TRUE(audit(QStringLiteral("CT"), QStringLiteral("CT25030410001")));
        saveSale(QStringLiteral("XS25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 20, 8}, {PG3, 1, 80}}, 240);
        ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030410001")));
        saveCustomerReturn(QStringLiteral("XT25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 2, 8}}, 16);
        ASSERT_TRUE(audit(QStringLiteral("XT"), QStringLiteral("XT25030510001")));
        // Before the period: PG4 received into W2 (stock only in March),
        // PG3 received into W2 too (stock in both warehouses).
        receipt(QStringLiteral("CJ25021010001"), QStringLiteral("2025-02-10"), PG4, 7, 5, GHS, W2);
        receipt(QStringLiteral("CJ25021010002"), QStringLiteral("2025-02-10"), PG3, 5, 50, GHS, W2);
    }
    static reports::Period march() { return {QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31")}; }
    static db::ResultSet run(const reports::Statement& s) { return MainDb()->select(s.sql, s.params); }
    static double sum(const db::ResultSet& rs, const char* field) {
        double t = 0;
        for (const auto& r : rs.rows) t += r.value(rs.fieldIndex(QString::fromLatin1(field))).toDouble();
        return t;
    }
    static double ledger(const QString& kinds, const char* field, const QString& more = QStringLiteral("1=1"),
                         const QVariantList& p = {}) {
        return num(QStringLiteral("select coalesce(sum(%1),0) from jxc_goodslist where gl_flag in (%2) "
                                  "and gl_kdrq >= '2025-03-01' and gl_kdrq <= '2025-03-31 23:59:59' and ")
                           .arg(QLatin1String(field), kinds) +
                       more,
                   p);
    }
};

}  // namespace

// The in-out summaries of a year count their groups in quarters side by
// side: over receipts on the quarters' first days and the days before
// them, the parts' count and totals are the listed rows' (no group in two
// parts, none left out), and a short period is counted whole.
TEST_F(ReportsPurchaseTest, InOutCountPartsAgreeWithTheListedRows) {
    fixture();
    int n = 0;
    for (const char* day : {"2024-06-30", "2024-07-01", "2024-09-29", "2024-09-30", "2024-12-29", "2024-12-30",
                            "2025-01-01"})
        receipt(QStringLiteral("CJ2407%1").arg(++n, 7, 10, QLatin1Char('0')), QString::fromLatin1(day), PG4, n, 5, GHS);
    saveSale(QStringLiteral("XS24100510001"), QStringLiteral("2024-10-05 10:00:00"), W1, {{G1, 2, 8}}, 16);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS24100510001")));
    struct Case {
        const char* what;
        reports::Statement st;
        int parts;
    };
    reports::InOutFilter in;
    in.period = {QStringLiteral("2024-04-01"), QStringLiteral("2025-03-31")};
    in.fromMonth = QStringLiteral("2024-04");
    in.toMonth = QStringLiteral("2025-03");
    reports::InOutFilter out = in;
    out.goodsOut = true;
    reports::InOutFilter days = in;
    days.period = {QStringLiteral("2025-03-03"), QStringLiteral("2025-03-04")};
    days.fromMonth = days.toMonth = QStringLiteral("2025-03");
    const Case cases[] = {{"in, days of a year", reports::InOutDaySummary(in), 4},
                          {"in, months of a year", reports::InOutMonthSummary(in), 4},
                          {"out, days of a year", reports::InOutDaySummary(out), 4},
                          {"out, months of a year", reports::InOutMonthSummary(out), 4},
                          {"in, two days", reports::InOutDaySummary(days), 1},
                          {"in, one month", reports::InOutMonthSummary(days), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const db::ResultSet listed = run(c.st);
        ASSERT_FALSE(listed.rows.isEmpty());
        EXPECT_EQ(c.st.countParts.size(), c.parts);
        const db::Row counted = c.st.countParts.size() > 1
                                    ? db::AggregateInParts(*MainDb(), c.st.countParts, {}, {},
                                                           {{QString(), db::Aggregate::Count},
                                                            {QStringLiteral("zje"), db::Aggregate::Sum},
                                                            {QStringLiteral("sl"), db::Aggregate::Sum}})
                                    : MainDb()->select(QStringLiteral("select count(*), total(zje), total(sl) from (%1)")
                                                           .arg(c.st.countSql),
                                                       c.st.countParams)
                                          .rows.at(0);
        EXPECT_EQ(counted[0].toInt(), listed.rows.size());
        EXPECT_NEAR(counted[1].toDouble(), sum(listed, "zje"), 1e-9);
        EXPECT_NEAR(counted[2].toDouble(), sum(listed, "sl"), 1e-9);
    }
}

TEST_F(ReportsPurchaseTest, DayAndMonthReports) {
    fixture();
    reports::InOutFilter in;
    in.period = march();
    in.fromMonth = in.toMonth = QStringLiteral("2025-03");
    const db::ResultSet day = run(reports::InOutDaySummary(in));
    EXPECT_NEAR(sum(day, "zje"), ledger("'cj','ct'", "gl_zje"), 1e-6);
    EXPECT_NEAR(sum(day, "sl"), ledger("'cj','ct'", "gl_sl"), 1e-6);
    // The receipt and the return of G1 on 03-04: one row, 10 - 3.
    int g1Rows = 0;
    for (const auto& r : day.rows)
        if (r.value(day.fieldIndex("g_sn")).toString() == G1 && r.value(day.fieldIndex("gl_kdrq")).toString() == "2025-03-04") {
            ++g1Rows;
            EXPECT_NEAR(r.value(day.fieldIndex("sl")).toDouble(), 7, 1e-9);
        }
    EXPECT_EQ(g1Rows, 1);
    EXPECT_EQ(day.rows.first().value(day.fieldIndex("gl_kdrq")).toString(), "2025-03-04");  // newest first
    const db::ResultSet month = run(reports::InOutMonthSummary(in));
    EXPECT_NEAR(sum(month, "zje"), sum(day, "zje"), 1e-6);
    EXPECT_EQ(month.rows.first().value(month.fieldIndex("tjrq")).toString(), "2025-03");
    // The lines behind the G1 day row.
    EXPECT_EQ(run(reports::InOutDayLines(in, GHS, G1, QStringLiteral("2025-03-04"))).rows.size(), 2);
    EXPECT_EQ(run(reports::InOutMonthLines(in, GHS, G1, QStringLiteral("2025-03"))).rows.size(), 4);  // with the opening receipt's two lines
    // Goods out with cost and profit.
    reports::InOutFilter out = in;
    out.goodsOut = true;
    const db::ResultSet outDay = run(reports::InOutDaySummary(out));
    EXPECT_NEAR(sum(outDay, "lr"), ledger("'xs','xt'", "gl_lr"), 1e-6);
    EXPECT_NEAR(sum(outDay, "zcb"), ledger("'xs','xt'", "gl_zcb"), 1e-6);
    // A partner typed but not picked: no rows; a picked one: its rows.
    in.partnerFiltered = true;
    EXPECT_TRUE(run(reports::InOutDaySummary(in)).rows.isEmpty());
    in.partnerCode = PGHS2;
    EXPECT_NEAR(sum(run(reports::InOutDaySummary(in)), "zje"), 270, 1e-6);
    // A month range the wrong way round; July compared as "2024-07".
    in.partnerFiltered = false;
    in.fromMonth = QStringLiteral("2025-04");
    EXPECT_TRUE(run(reports::InOutMonthSummary(in)).rows.isEmpty());
    in.fromMonth = in.toMonth = QStringLiteral("2024-07");
    EXPECT_TRUE(run(reports::InOutMonthSummary(in)).rows.isEmpty());
    // Refused characters in the keyword: nothing, no error.
    in.fromMonth = in.toMonth = QStringLiteral("2025-03");
    in.keyword = QStringLiteral("%'_");
    EXPECT_TRUE(run(reports::InOutDaySummary(in)).rows.isEmpty());
}

// Sales dated to the second (as the till dates them) group by their day:
// 1 and 2 of G1 to the customer on 03-06 at 09:10:11 and 15:20:00 make one
// row of 3, and its lines are both sales.
TEST_F(ReportsPurchaseTest, GoodsOutDayGroupsTimedSalesByTheirDay) {
    saveSale(QStringLiteral("XS25030610001"), QStringLiteral("2025-03-06 09:10:11"), W1, {{G1, 1, 8}}, 8);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030610001")));
    saveSale(QStringLiteral("XS25030610002"), QStringLiteral("2025-03-06 15:20:00"), W1, {{G1, 2, 8}}, 16);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030610002")));
    reports::InOutFilter out;
    out.goodsOut = true;
    out.period = march();
    const db::ResultSet day = run(reports::InOutDaySummary(out));
    ASSERT_EQ(day.rows.size(), 1);
    EXPECT_EQ(day.rows[0].value(day.fieldIndex("gl_kdrq")).toString(), QStringLiteral("2025-03-06"));
    EXPECT_NEAR(day.rows[0].value(day.fieldIndex("sl")).toDouble(), 3, 1e-9);
    EXPECT_NEAR(day.rows[0].value(day.fieldIndex("zje")).toDouble(), 24, 1e-9);
    EXPECT_FALSE(day.rows[0].value(day.fieldIndex("ghs_name")).toString().isEmpty());
    EXPECT_EQ(run(reports::InOutDayLines(out, KH, G1, QStringLiteral("2025-03-06"))).rows.size(), 2);
}

TEST_F(ReportsPurchaseTest, PurchaseStatistics) {
    fixture();
    reports::PurchaseFilter f;
    f.period = march();
    EXPECT_NEAR(sum(run(reports::PurchaseLines(f)), "gl_zje"), ledger("'cj','ct'", "gl_zje"), 1e-6);
    EXPECT_NEAR(sum(run(reports::PurchaseSummary(f)), "zje"), ledger("'cj','ct'", "gl_zje"), 1e-6);
    EXPECT_NEAR(sum(run(reports::PurchaseByClass(f)), "zje"), ledger("'cj','ct'", "gl_zje"), 1e-6);
    // The class tab ignores keyword and dialog criteria.
    reports::PurchaseFilter narrowed = f;
    narrowed.keyword = QStringLiteral("血压");
    narrowed.handlerName = QStringLiteral("无此人");
    EXPECT_NEAR(sum(run(reports::PurchaseByClass(narrowed)), "zje"), ledger("'cj','ct'", "gl_zje"), 1e-6);
    EXPECT_EQ(run(reports::PurchaseSummary(narrowed)).rows.size(), 0);
    narrowed.handlerName.clear();
    EXPECT_EQ(run(reports::PurchaseSummary(narrowed)).rows.size(), 1);
    // The price comparison: PG3's suppliers cheapest first.
    const db::ResultSet prices = run(reports::PurchasePriceComparison(f));
    QStringList pg3;
    for (const auto& r : prices.rows)
        if (r.value(prices.fieldIndex("g_sn")).toString() == PG3) pg3 << r.value(prices.fieldIndex("ghs_sn")).toString();
    EXPECT_EQ(pg3, (QStringList{PGHS2, GHS}));
    // Returns only; one warehouse.
    f.docKind = QStringLiteral("ct");
    EXPECT_NEAR(sum(run(reports::PurchaseLines(f)), "gl_zje"), -15, 1e-6);
    f.docKind.clear();
    f.warehouse = W2;
    EXPECT_NEAR(sum(run(reports::PurchaseLines(f)), "gl_zje"), 120, 1e-6);
    // The purchaser's documents and lines.
    f.warehouse.clear();
    const db::ResultSet docs = run(reports::PurchaserDocuments(f));
    EXPECT_EQ(docs.rows.size(), 6);
    EXPECT_NEAR(sum(docs, "yfje"), ledger("'cj','ct'", "gl_zje"), 1e-6);
    EXPECT_EQ(run(reports::PurchaseDocumentLines(QStringLiteral("CT25030410001"))).rows.size(), 1);
    EXPECT_NEAR(sum(run(reports::PurchaserLines(f)), "gl_zje"), ledger("'cj','ct'", "gl_zje"), 1e-6);
}

TEST_F(ReportsPurchaseTest, RankingsAndSlowMovers) {
    fixture();
    reports::RankingFilter f;
    f.period = march();
    const db::ResultSet basic = run(reports::RankingBasic(f));
    ASSERT_FALSE(basic.rows.isEmpty());
    EXPECT_EQ(basic.rows.first().value(basic.fieldIndex("g_sn")).toString(), G1);  // most sold
    EXPECT_NEAR(sum(basic, "xsje"), ledger("'xs','xt'", "gl_zje"), 1e-6);
    f.classCode = QStringLiteral("2");
    EXPECT_EQ(run(reports::RankingByClass(f)).rows.size(), 1);
    f.classCode.clear();
    f.keyword = G1;
    EXPECT_NEAR(sum(run(reports::RankingOneGoods(f, reports::RankingBy::Customer)), "xssl"), 18, 1e-9);
    EXPECT_NEAR(sum(run(reports::RankingOneGoods(f, reports::RankingBy::CustomerType)), "xssl"), 18, 1e-9);
    f.keyword.clear();
    EXPECT_NEAR(sum(run(reports::RankingGoodsCustomers(f)), "xsje"), ledger("'xs','xt'", "gl_zje"), 1e-6);

    // Slow movers worked by hand. March: G1 bought 150 + 10 - 3 = 157 (W1),
    // sold 20 - 2 = 18, stock 139 (W1); G2 bought 40 (W2), never sold, stock
    // 40; PG3 bought 4 + 6 = 10 (W1), sold 1, stock 9 in W1 and 5 in W2
    // (February); PG4 stock 7 in W2 (February), no movement.
    // The ratio is round(sold × 100 / (bought + stock), 2), slowest first.
    // "part" is what the list gave before: only goods bought and sold in the
    // period, and one warehouse's movements over the stock of all of them.
    struct Row {
        QString goods;
        double cgsl, xssl, kc, zzbl;
        bool operator==(const Row& o) const {
            return goods == o.goods && qAbs(cgsl - o.cgsl) < 1e-9 && qAbs(xssl - o.xssl) < 1e-9 &&
                   qAbs(kc - o.kc) < 1e-9 && qAbs(zzbl - o.zzbl) < 1e-9;
        }
    };
    auto rows = [&](const reports::Statement& st) {
        QVector<Row> out;
        const db::ResultSet rs = run(st);
        for (const auto& r : rs.rows)
            out.push_back({r.value(rs.fieldIndex("g_sn")).toString(), r.value(rs.fieldIndex("cgsl")).toDouble(),
                           r.value(rs.fieldIndex("xssl")).toDouble(), r.value(rs.fieldIndex("g_kc")).toDouble(),
                           r.value(rs.fieldIndex("zzbl")).toDouble()});
        return out;
    };
    // The list as it stood before the mend, for the "part" column.
    auto partList = [&](const QString& warehouse, const reports::Period& p) {
        reports::Statement st;
        st.sql = QStringLiteral(
            "select g.g_sn, m.cgsl, m.xssl, g.g_kc, case when m.cgsl + g.g_kc = 0 then 0 "
            "else round(m.xssl * 100.0 / (m.cgsl + g.g_kc), 2) end as zzbl from jxc_goods g join ("
            "select g_sn, sum(case when gl_flag in ('cj','ct') then gl_sl else 0 end) as cgsl, "
            "sum(case when gl_flag in ('xs','xt') then gl_sl else 0 end) as xssl, "
            "sum(gl_flag in ('cj','ct')) as nc, sum(gl_flag in ('xs','xt')) as nx from jxc_goodslist "
            "where gl_kdrq >= ? and gl_kdrq <= ? and (? = '-1' or ck_sn = ?) "
            "group by g_sn) m on m.g_sn = g.g_sn where m.nc > 0 and m.nx > 0 order by zzbl, g.g_sn");
        st.params = {p.from, p.end(), warehouse, warehouse};
        return rows(st);
    };
    struct Case {
        const char* what;
        QString warehouse;
        QVector<Row> part, mended;
        reports::Period period = march();
    };
    const QVector<Case> cases{
        {"all warehouses", QStringLiteral("-1"),
         {{PG3, 10, 1, 14, 4.17}, {G1, 157, 18, 139, 6.08}},
         {{G2, 40, 0, 40, 0}, {PG4, 0, 0, 7, 0}, {PG3, 10, 1, 14, 4.17}, {G1, 157, 18, 139, 6.08}}},
        {"W1 chosen", W1,
         {{PG3, 10, 1, 14, 4.17}, {G1, 157, 18, 139, 6.08}},  // PG3 over the stock of both warehouses
         {{PG3, 10, 1, 9, 5.26}, {G1, 157, 18, 139, 6.08}}},
        {"W2 chosen", W2,
         {},  // nothing sold in W2: nothing listed
         {{G2, 40, 0, 40, 0}, {PG3, 0, 0, 5, 0}, {PG4, 0, 0, 7, 0}}},
        // From 03-04: PG3 sold (1) but bought before the range, 1 × 100 /
        // (0 + 14) = 7.14; G1 bought 10 - 3, sold 18: 18 × 100 / (7 + 139)
        // = 12.33; G2 and PG4 stock only.
        {"sold, not bought in the range", QStringLiteral("-1"),
         {{G1, 7, 18, 139, 12.33}},
         {{G2, 0, 0, 40, 0}, {PG4, 0, 0, 7, 0}, {PG3, 0, 1, 14, 7.14}, {G1, 7, 18, 139, 12.33}},
         {QStringLiteral("2025-03-04"), QStringLiteral("2025-03-31")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.warehouse = c.warehouse;
        f.period = c.period;
        EXPECT_EQ(partList(c.warehouse, c.period), c.part);
        EXPECT_EQ(rows(reports::RankingSlowMovers(f)), c.mended);
    }
}

// An operator bound to W2 sees W2's rows only, in every view; the sums
// equal W2's ledger rows.
TEST_F(ReportsPurchaseTest, ScopedOperatorSeesHisWarehouses) {
    fixture();
    exec("update jxc_ckxx set ck_asn=',' || ? || ',' where ck_sn=?", {CurrentOperatorCode, W2});
    exec("update jxc_ckxx set ck_asn='' where ck_sn<>?", {W2});
    cs_cgyh = QStringLiteral("1");
    CurrentRoleCode = QStringLiteral("100002");
    const QString w2 = QStringLiteral("ck_sn=?");
    reports::InOutFilter io;
    io.period = march();
    io.fromMonth = io.toMonth = QStringLiteral("2025-03");
    reports::InOutFilter out = io;
    out.goodsOut = true;
    reports::PurchaseFilter pf;
    pf.period = march();
    reports::RankingFilter rf;
    rf.period = march();
    struct Case {
        const char* view;
        reports::Statement st;
        const char* field;
        double expected;
    };
    const double inW2 = ledger("'cj','ct'", "gl_zje", w2, {W2});
    const double outW2 = ledger("'xs','xt'", "gl_zje", w2, {W2});
    const QVector<Case> cases{
        {"goods-in day", reports::InOutDaySummary(io), "zje", inW2},
        {"goods-in month", reports::InOutMonthSummary(io), "zje", inW2},
        {"goods-out day", reports::InOutDaySummary(out), "zje", outW2},
        {"purchase lines", reports::PurchaseLines(pf), "gl_zje", inW2},
        {"purchase summary", reports::PurchaseSummary(pf), "zje", inW2},
        {"purchase classes", reports::PurchaseByClass(pf), "zje", inW2},
        {"purchaser documents", reports::PurchaserDocuments(pf), "yfje", inW2},
        {"purchaser lines", reports::PurchaserLines(pf), "gl_zje", inW2},
        {"goods-customer pairs", reports::RankingGoodsCustomers(rf), "xsje", outW2},
    };
    EXPECT_NEAR(inW2, 120, 1e-6);  // the opening receipt of G2 into W2
    for (const Case& c : cases) EXPECT_NEAR(sum(run(c.st), c.field), c.expected, 1e-6) << c.view;
    // The slow movers: W2's goods only.
    QStringList slow;
    const db::ResultSet rs = run(reports::RankingSlowMovers(rf));
    for (const auto& r : rs.rows) slow << r.value(0).toString();
    EXPECT_EQ(slow, (QStringList{G2, PG3, PG4}));
}

// The reports' cases worked by hand from what each report is to show, over
// the fixture plus a sale of G2 returned whole (W2, March) and a receipt of
// G2 in July 2024. Each view's rows as "field|field|..." in its order.
TEST_F(ReportsPurchaseTest, CasesWorkedByHand) {
    fixture();
    saveSale(QStringLiteral("XS25030610001"), QStringLiteral("2025-03-06"), W2, {{G2, 1, 4}}, 4);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030610001")));
    saveCustomerReturn(QStringLiteral("XT25030710001"), QStringLiteral("2025-03-07"), W2, {{G2, 1, 4}}, 4);
    ASSERT_TRUE(audit(QStringLiteral("XT"), QStringLiteral("XT25030710001")));
    receipt(QStringLiteral("CJ24071510001"), QStringLiteral("2024-07-15"), G2, 2, 3, GHS, W2);
    // A sub-class of 西药 holding G2.
    exec("insert into jxc_goodsclass (gc_sn, gc_name, gc_key, gc_pid) values ('1001','维生素','1001','10')");
    exec("update jxc_goods set gc_sn='1001' where g_sn=?", {G2});

    auto table = [](const reports::Statement& st, const QStringList& fields) {
        const db::ResultSet rs = run(st);
        QStringList out;
        for (const auto& r : rs.rows) {
            QStringList cells;
            for (const QString& f : fields) {
                const QVariant v = r.value(rs.fieldIndex(f));
                cells << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
                              ? QString::number(v.toDouble(), 'g', 10)
                              : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    reports::InOutFilter in;
    in.period = march();
    in.fromMonth = QStringLiteral("2024-07");
    in.toMonth = QStringLiteral("2025-03");
    reports::InOutFilter out = in;
    out.goodsOut = true;
    reports::InOutFilter backwards = in;
    backwards.fromMonth = QStringLiteral("2025-04");
    reports::InOutFilter july = in;
    july.fromMonth = july.toMonth = reports::MonthText(2024, 7);
    reports::PurchaseFilter pf;
    pf.period = march();
    reports::PurchaseFilter narrowed = pf;  // what the class tab does not look at
    narrowed.keyword = QStringLiteral("血压");
    narrowed.supplierCode = PGHS2;
    narrowed.handlerName = QStringLiteral("无此人");
    narrowed.docKind = QStringLiteral("ct");
    reports::RankingFilter rf;
    rf.period = march();
    reports::RankingFilter g2Only = rf;
    g2Only.keyword = G2;
    reports::RankingFilter parent = rf;
    parent.classCode = QStringLiteral("10");
    const QString g1 = G1, g2 = G2, p3 = PG3, p4 = PG4, s1 = GHS, s2 = PGHS2, c1 = KH;
    struct Case {
        const char* what;  // the line of the report's description it shows
        reports::Statement st;
        QStringList fields;
        QStringList rows;
    };
    const QVector<Case> cases{
        // A receipt and a return of one day, goods and supplier: one row,
        // 10 × 5 less 3 × 5; newest day first, then goods (partners by code).
        {"goods-in day summary", reports::InOutDaySummary(in), {"gl_kdrq", "g_sn", "ghs_sn", "sl", "zje"},
         {"2025-03-04|" + g1 + "|" + s1 + "|7|35", "2025-03-03|" + p3 + "|" + s2 + "|6|270",
          "2025-03-02|" + p3 + "|" + s1 + "|4|200", "2025-03-01|" + g1 + "|" + s1 + "|150|825",
          "2025-03-01|" + g2 + "|" + s1 + "|40|120"}},
        // Months 2024-07 .. 2025-03, newest first; July 2024 as "2024-07".
        {"goods-in month summary", reports::InOutMonthSummary(in), {"tjrq", "g_sn", "ghs_sn", "sl", "zje"},
         {"2025-03|" + g1 + "|" + s1 + "|157|860", "2025-03|" + g2 + "|" + s1 + "|40|120",
          "2025-03|" + p3 + "|" + s1 + "|4|200", "2025-03|" + p3 + "|" + s2 + "|6|270",
          "2025-02|" + p3 + "|" + s1 + "|5|250", "2025-02|" + p4 + "|" + s1 + "|7|35",
          "2024-07|" + g2 + "|" + s1 + "|2|6"}},
        {"month 7 of 2024", reports::InOutMonthSummary(july), {"tjrq", "g_sn", "sl", "zje"}, {"2024-07|" + g2 + "|2|6"}},
        {"first month after the second", reports::InOutMonthSummary(backwards), {"tjrq"}, {}},
        // Goods out: sales less customer returns, per customer and day.
        {"goods-out day summary", reports::InOutDaySummary(out), {"gl_kdrq", "g_sn", "ghs_sn", "sl", "zje"},
         {"2025-03-07|" + g2 + "|" + c1 + "|-1|-4", "2025-03-06|" + g2 + "|" + c1 + "|1|4",
          "2025-03-05|" + g1 + "|" + c1 + "|-2|-16", "2025-03-04|" + g1 + "|" + c1 + "|20|160",
          "2025-03-04|" + p3 + "|" + c1 + "|1|80"}},
        {"goods-out month summary", reports::InOutMonthSummary(out), {"tjrq", "g_sn", "sl", "zje"},
         {"2025-03|" + g1 + "|18|144", "2025-03|" + g2 + "|0|0", "2025-03|" + p3 + "|1|80"}},
        // Purchases per goods: the return lowers G1 (150 + 10 - 3).
        {"purchase summary", reports::PurchaseSummary(pf), {"g_sn", "sl", "zje"},
         {g1 + "|157|860", g2 + "|40|120", p3 + "|10|470"}},
        // Per class, keyword, supplier and dialog criteria ignored.
        {"purchase classes", reports::PurchaseByClass(narrowed), {"gc_sn", "sl", "zje"},
         {"10|157|860", "1001|40|120", "20|10|470"}},
        // Each goods' suppliers cheapest first: PG3 at 45 before 50.
        {"price comparison", reports::PurchasePriceComparison(pf), {"g_sn", "ghs_sn", "dj"},
         {g1 + "|" + s1 + "|5", g2 + "|" + s1 + "|3", p3 + "|" + s2 + "|45", p3 + "|" + s1 + "|50"}},
        // Most sold first; G2's return equals its sale: quantity 0, margin 0.
        {"basic ranking", reports::RankingBasic(rf), {"g_sn", "xssl", "xsje"},
         {g1 + "|18|144", p3 + "|1|80", g2 + "|0|0"}},
        {"returns equal to sales", reports::RankingBasic(g2Only), {"g_sn", "xssl", "xsje", "xslr", "lrl"},
         {g2 + "|0|0|0|0"}},
        // A parent class ranks its sub-classes' goods too.
        {"class ranking", reports::RankingByClass(parent), {"g_sn", "xssl"}, {g1 + "|18", g2 + "|0"}},
        {"goods-customer pairs", reports::RankingGoodsCustomers(rf), {"gsn", "xssl", "xsje"},
         {g1 + "|18|144", p3 + "|1|80", g2 + "|0|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(table(c.st, c.fields), c.rows);
    }
}
