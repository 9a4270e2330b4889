// The sales statistics' statements over ledger rows the posting engine
// wrote: every money view's figures equal the ledger rows it summarises;
// the commission engine's worked cases; the single-goods analysis.
#include "plan_check.h"
#include "test_posting_fixture.h"

#include "services/core/entryowner.h"
#include "services/reports/commission.h"
#include "services/reports/goodsanalysis.h"
#include "services/reports/salesstats.h"

using namespace posting_test;

namespace {

const QString RG3 = QStringLiteral("20000001");  // a goods of class 20, bought from two suppliers
const QString RKH2 = QStringLiteral("100002");
const QString RGHS2 = QStringLiteral("100002");
const QString RS2 = QStringLiteral("100002");  // a salesperson on profit

class ReportsSalesTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        testing_support::addCustomer(RKH2, QStringLiteral("二号客户"), {{"z_name", QStringLiteral("城东")}, {"kt_sn", QStringLiteral("1002")}});
        testing_support::addSupplier(RGHS2, QStringLiteral("二号供货商"));
        exec("insert into jxc_goodsclass (gc_sn, gc_name, gc_key, gc_pid) values ('10','西药','10','0'), ('20','器械','20','0')");
        exec("update jxc_goods set gc_sn='10' where g_sn in (?, ?)", {G1, G2});
        addGoods(RG3, QStringLiteral("血压计"), 50);
        exec("update jxc_goods set gc_sn='20' where g_sn=?", {RG3});
        exec("insert into jxc_user (u_sn, u_name, u_xs, u_tcfs, u_tc, u_zdlr) values (?, '李利润', 1, 1, 10, 1)", {RS2});
        staff1 = text("select u_name from jxc_user where u_sn=?", {STAFF});
        openStock();
    }

    // The sale of `lines` as saved and audited, with its customer and salesperson.
    void sale(const QString& no, const QString& date, const QString& wh, const QVector<Line>& lines, double paid,
              const QString& customer = KH, const QString& staff = STAFF) {
        saveSale(no, date, wh, lines, paid, QStringLiteral("2"));
        exec("update jxc_lsxsd set kh_sn=?, u_sn=? where gl_djh=?", {customer, staff, no});
        ASSERT_TRUE(audit(QStringLiteral("XS"), no));
    }
    void customerReturn(const QString& no, const QString& date, const QString& wh, const QVector<Line>& lines,
                        const QString& customer = KH, const QString& staff = STAFF) {
        saveCustomerReturn(no, date, wh, lines, 0);
        exec("update jxc_xsthd set kh_sn=?, u_sn=?, th_jsfs='2' where gl_djh=?", {customer, staff, no});
        ASSERT_TRUE(audit(QStringLiteral("XT"), no));
    }
    void receipt(const QString& no, const QString& goods, double qty, double price, const QString& supplier,
                 const QString& wh = W1) {
        saveReceipt(no, QStringLiteral("2025-03-02"), wh, {{goods, qty, price}}, qty * price);
        exec("update jxc_jhd set ghs_sn=? where j_sn=?", {supplier, no});
        ASSERT_TRUE(audit(QStringLiteral("CJ"), no));
    }

    // The sales fixture: sales and returns in two warehouses, two
    // customers, a goods bought from two suppliers, a gift line.
    void salesFixture() {
        receipt(QStringLiteral("CJ25030210001"), RG3, 4, 50, GHS);
        receipt(QStringLiteral("CJ25030210002"), RG3, 6, 45, RGHS2);  // the last supplier
        sale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1, {{G1, 10, 8}, {RG3, 2, 80}}, 100);
        sale(QStringLiteral("XS25030410001"), QStringLiteral("2025-03-04"), W2, {{G2, 5, 6}}, 30, RKH2, RS2);
        customerReturn(QStringLiteral("XT25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 2, 8}});
        sale(QStringLiteral("XS25020110001"), QStringLiteral("2025-02-01"), W1, {{G1, 1, 9}}, 9);  // before the period
    }

    static reports::Period march() { return {QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31")}; }

    // Sums of a statement's rows.
    static QMap<QString, double> totals(const reports::Statement& s, const QStringList& fields) {
        const db::ResultSet rs = MainDb()->select(s.sql, s.params);
        QMap<QString, double> t;
        for (const QString& f : fields) {
            const int i = rs.fieldIndex(f);
            EXPECT_GE(i, 0) << f.toStdString();
            for (const auto& r : rs.rows) t[f] += r.value(i).toDouble();
        }
        t[QStringLiteral("#")] = rs.rows.size();
        return t;
    }
    // The ledger's own sums of sales and returns of the period (March
    // unless told) under `where`.
    static QMap<QString, double> ledger(const QString& where, const QVariantList& p = {},
                                        const reports::Period& period = march()) {
        QVariantList all{period.from, period.end()};
        all << p;
        const db::ResultSet rs = MainDb()->select(
            QStringLiteral("select coalesce(sum(gl_sl),0), coalesce(sum(gl_zje),0), coalesce(sum(gl_lr),0), "
                           "coalesce(sum(gl_je),0), coalesce(sum(gl_zcb),0), count(*) from jxc_goodslist l "
                           "where gl_flag in ('xs','xt') and gl_kdrq >= ? and gl_kdrq <= ? and ") +
                where,
            all);
        const auto& r = rs.rows.front();
        return {{"sl", r[0].toDouble()}, {"zje", r[1].toDouble()}, {"lr", r[2].toDouble()},
                {"je", r[3].toDouble()}, {"zcb", r[4].toDouble()}, {"#", r[5].toDouble()}};
    }

    QString staff1;
};

}  // namespace

// Every view of the goods sales statistics adds up to the ledger rows its
// criteria select: the detail row by row, the summary per goods, the class
// view per class; under each criterion of the first page.
TEST_F(ReportsSalesTest, GoodsSalesViewsEqualTheLedger) {
    salesFixture();
    struct Case {
        const char* name;
        std::function<void(reports::GoodsSalesFilter&)> set;
        QString where;
        QVariantList params;
    };
    const Case cases[] = {
        {"all", [](auto&) {}, "1=1", {}},
        {"warehouse", [](auto& f) { f.warehouse = W2; }, "ck_sn=?", {W2}},
        {"returns", [](auto& f) { f.docKind = QStringLiteral("xt"); }, "gl_flag='xt'", {}},
        {"customer", [](auto& f) { f.customerCode = RKH2; }, "ghs_sn=?", {RKH2}},
        {"class", [](auto& f) { f.classCode = QStringLiteral("2"); }, "g_sn=?", {RG3}},
        {"keyword", [](auto& f) { f.keyword = QStringLiteral(" 阿莫 "); }, "g_sn=?", {G1}},
        {"handler", [this](auto& f) { f.handlerName = staff1; }, "u_name=?", {staff1}},
        {"refused chars", [](auto& f) { f.keyword = QStringLiteral("%'_"); }, "0=1", {}},
    };
    // A month reads the period's dates; more than a year is summed goods by
    // goods along the goods index, with the same figures.
    const reports::Period periods[] = {march(), {QStringLiteral("2024-01-01"), QStringLiteral("2025-12-31")}};
    for (const reports::Period& period : periods)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(period.from.toStdString());
        reports::GoodsSalesFilter f;
        f.period = period;
        f.warehouse = QStringLiteral("-1");
        c.set(f);
        const auto want = ledger(c.where, c.params, period);
        const auto detail = totals(reports::GoodsSalesDetail(f), {"gl_sl", "gl_zje", "gl_lr", "gl_je", "gl_zcb"});
        EXPECT_EQ(detail["#"], want["#"]);
        EXPECT_NEAR(detail["gl_zje"], want["zje"], 1e-6);
        EXPECT_NEAR(detail["gl_lr"], want["lr"], 1e-6);
        EXPECT_NEAR(detail["gl_zcb"], want["zcb"], 1e-6);
        for (const auto& s : {reports::GoodsSalesSummary(f), reports::GoodsSalesByClass(f)}) {
            const auto t = totals(s, {"sl", "zje", "lr", "je", "zcb"});
            EXPECT_NEAR(t["sl"], want["sl"], 1e-6);
            EXPECT_NEAR(t["zje"], want["zje"], 1e-6);
            EXPECT_NEAR(t["lr"], want["lr"], 1e-6);
            EXPECT_NEAR(t["je"], want["je"], 1e-6);
        }
    }
    // The summary names the goods' last supplier, the class view the class.
    reports::GoodsSalesFilter f;
    f.period = march();
    const db::ResultSet s = MainDb()->select(reports::GoodsSalesSummary(f).sql, reports::GoodsSalesSummary(f).params);
    for (const auto& r : s.rows)
        if (r.value(s.fieldIndex("g_sn")).toString() == RG3)
            EXPECT_EQ(r.value(s.fieldIndex("ghsname")).toString(), "二号供货商");
    const auto cls = reports::GoodsSalesByClass(f);
    const db::ResultSet c = MainDb()->select(cls.sql, cls.params);
    ASSERT_EQ(c.rows.size(), 2);
    EXPECT_EQ(c.rows[0].value(c.fieldIndex("gcname")).toString(), "西药");
}

// A goods sold and fully returned: zero quantity and amount, margin 0; a
// period that ends before it starts: nothing, no error.
TEST_F(ReportsSalesTest, SoldAndReturnedAndEmptyPeriods) {
    sale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1, {{G1, 3, 8}}, 24);
    customerReturn(QStringLiteral("XT25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 3, 8}});
    reports::GoodsSalesFilter f;
    f.period = march();
    const auto s = reports::GoodsSalesSummary(f);
    const db::ResultSet rs = MainDb()->select(s.sql, s.params);
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_NEAR(rs.rows[0].value(rs.fieldIndex("sl")).toDouble(), 0, 1e-9);
    EXPECT_NEAR(rs.rows[0].value(rs.fieldIndex("zje")).toDouble(), 0, 1e-9);
    EXPECT_NEAR(rs.rows[0].value(rs.fieldIndex("lrl")).toDouble(), 0, 1e-9);
    f.period = {QStringLiteral("2025-03-31"), QStringLiteral("2025-03-01")};
    for (const auto& st : {reports::GoodsSalesDetail(f), reports::GoodsSalesSummary(f), reports::GoodsSalesByClass(f)})
        EXPECT_TRUE(MainDb()->select(st.sql, st.params).rows.isEmpty());
}

// The supplier list: purchases by the receipt's supplier equal the cj/ct
// rows; sales under the goods' last supplier; every supplier listed.
TEST_F(ReportsSalesTest, SupplierListAndCustomerPage) {
    salesFixture();
    reports::PartnerSalesFilter f;
    f.period = march();
    const auto s = reports::SupplierSales(f);
    const db::ResultSet rs = MainDb()->select(s.sql, s.params);
    EXPECT_EQ(rs.rows.size(), count(QStringLiteral("jxc_ghsxx")));
    double jhje = 0, xsje = 0;
    for (const auto& r : rs.rows) {
        jhje += r.value(rs.fieldIndex("jhje")).toDouble();
        xsje += r.value(rs.fieldIndex("xsje")).toDouble();
        if (r.value(rs.fieldIndex("ghs_sn")).toString() == RGHS2) {
            EXPECT_NEAR(r.value(rs.fieldIndex("jhsl")).toDouble(), 6, 1e-9);
            EXPECT_NEAR(r.value(rs.fieldIndex("xssl")).toDouble(), 2, 1e-9);  // RG3's sales, all of them
            EXPECT_NEAR(r.value(rs.fieldIndex("xswcl")).toDouble(), 33.33, 1e-9);
        }
    }
    // Only goods whose own supplier is known count (the receipts made the
    // fixture's supplier that of G1 and G2).
    EXPECT_NEAR(jhje, num("select sum(l.gl_zje) from jxc_goodslist l join jxc_goods g on g.g_sn=l.g_sn where l.gl_flag in ('cj','ct') "
                          "and l.gl_kdrq >= '2025-03-01' and g.ghs_sn in (select ghs_sn from jxc_ghsxx)"),
                1e-6);
    EXPECT_NEAR(jhje, 825 + 120 + 4 * 50 + 6 * 45, 1e-6);
    EXPECT_NEAR(xsje, ledger("1=1")["zje"], 1e-6);
    const auto lower = totals(reports::SupplierGoodsRows(f, RGHS2), {"gl_zje"});
    EXPECT_EQ(lower["#"], 3);  // both receipts of RG3 and its sale

    // Customer page: the customers' rows, by region and type.
    const auto cust = totals(reports::CustomerSales(f), {"xsje", "xslr"});
    const auto want = ledger("ghs_sn in (select kh_sn from jxc_khxx)");
    EXPECT_NEAR(cust["xsje"], want["zje"], 1e-6);
    EXPECT_NEAR(cust["xslr"], want["lr"], 1e-6);
    EXPECT_NEAR(totals(reports::CustomerClassSales(f), {"xsje"})["xsje"], want["zje"], 1e-6);
    f.region = QStringLiteral("城东");
    EXPECT_EQ(totals(reports::CustomerSales(f), {"xsje"})["#"], 1);
    f.region.clear();
    f.partyType = QStringLiteral("1002");
    EXPECT_NEAR(totals(reports::CustomerSales(f), {"xsje"})["xsje"], 30, 1e-6);
    f.partyType.clear();
    EXPECT_NEAR(totals(reports::CustomerGoodsSummary(f, KH), {"xsje"})["xsje"], ledger("ghs_sn=?", {KH})["zje"], 1e-6);
    EXPECT_EQ(totals(reports::CustomerGoodsRows(f, KH), {"gl_zje"})["#"], ledger("ghs_sn=?", {KH})["#"]);
}

// A scoped operator sees the rows of his warehouses only.
TEST_F(ReportsSalesTest, ScopedOperator) {
    salesFixture();
    exec("update jxc_ckxx set ck_asn=',' || ? || ',' where ck_sn=?", {CurrentOperatorCode, W2});
    exec("update jxc_ckxx set ck_asn='' where ck_sn<>?", {W2});
    cs_cgyh = QStringLiteral("1");
    CurrentRoleCode = QStringLiteral("100002");
    reports::GoodsSalesFilter f;
    f.period = march();
    f.warehouse = QStringLiteral("-1");
    EXPECT_NEAR(totals(reports::GoodsSalesDetail(f), {"gl_zje"})["gl_zje"], 30, 1e-6);
    reports::PartnerSalesFilter p;
    p.period = march();
    EXPECT_NEAR(totals(reports::CustomerSales(p), {"xsje"})["xsje"], 30, 1e-6);
    reports::SalesmanFilter s;
    s.period = march();
    EXPECT_EQ(totals(reports::SalesmanDocuments(s), {"yfje"})["#"], 1);
    // The mail report's run ignores the operator's scope.
    f.scoped = false;
    EXPECT_NEAR(totals(reports::GoodsSalesDetail(f), {"gl_zje"})["gl_zje"], ledger("1=1")["zje"], 1e-6);
}

// Salesman statistics: the document list's due, paid and profit, the
// goods summary and the goods detail equal their ledger rows.
TEST_F(ReportsSalesTest, SalesmanViews) {
    salesFixture();
    reports::SalesmanFilter f;
    f.period = march();
    const auto docs = reports::SalesmanDocuments(f);
    const db::ResultSet rs = MainDb()->select(docs.sql, docs.params);
    ASSERT_EQ(rs.rows.size(), 3);
    EXPECT_EQ(rs.rows[0].value(rs.fieldIndex("djh")).toString(), "XT25030410001");  // newest first
    double lr = 0, yf = 0;
    for (const auto& r : rs.rows) {
        lr += r.value(rs.fieldIndex("lr")).toDouble();
        yf += r.value(rs.fieldIndex("yfje")).toDouble();
    }
    EXPECT_NEAR(lr, ledger("1=1")["lr"], 1e-6);
    EXPECT_NEAR(yf, 80 + 160 + 30 - 16, 1e-6);
    const auto ret = rs.rows[0];
    EXPECT_EQ(ret.value(rs.fieldIndex("fktype")).toString(), "退货支出");
    EXPECT_LT(ret.value(rs.fieldIndex("lr")).toDouble(), 0);
    f.docKind = QStringLiteral("xs");
    EXPECT_EQ(totals(reports::SalesmanDocuments(f), {"yfje"})["#"], 2);
    f.docKind.clear();
    f.salesman = QStringLiteral("李利润");
    EXPECT_EQ(totals(reports::SalesmanDocuments(f), {"yfje"})["#"], 1);
    EXPECT_NEAR(totals(reports::SalesmanGoodsSummary(f), {"zje"})["zje"], 30, 1e-6);
    f.salesman = staff1;
    f.customerCode = RKH2;  // the summary ignores the customer
    EXPECT_NEAR(totals(reports::SalesmanGoodsSummary(f), {"zje"})["zje"], ledger("u_name=?", {staff1})["zje"], 1e-6);
    EXPECT_EQ(totals(reports::SalesmanGoodsDetail(f), {"gl_zje"})["#"], 0);
    f.customerCode.clear();
    f.keyword = QStringLiteral("血压");
    EXPECT_EQ(totals(reports::SalesmanGoodsDetail(f), {"gl_zje"})["#"], 1);
    EXPECT_EQ(totals(reports::SalesmanGoodsRows(f, G1), {"gl_zje"})["#"], 2);
    EXPECT_EQ(totals(reports::DocumentLedgerRows(QStringLiteral("XS25030310001")), {"gl_zje"})["#"], 2);
}

// Commission worked by hand.
TEST_F(ReportsSalesTest, CommissionWorkedCases) {
    // Staff 1 on money at 5 %: a sale due 100 paid 60, then a receipt of 40.
    exec("update jxc_user set u_tcfs=0, u_tc=5, u_zdlr=0 where u_sn=?", {STAFF});
    sale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1, {{G1, 10, 10}}, 60);
    exec("insert into jxc_ysyfk_dj (gl_djh, k_ghskh, k_type, k_rq, k_fkfs, k_yfje, k_sfje, k_yhje, k_qcje, k_mlje, "
         "k_flag, k_djlx, k_djtxt, gl_djh2, k_note, u_sn, a_name, k_check) "
         "values ('SK25030410001', ?, 'kh', '2025-03-04', '现金', 0, 40, 0, 0, 0, 1, 'SK', '收款单', '', 'n', ?, 'admin', 0)",
         {KH, STAFF});
    ASSERT_TRUE(AuditCustomerReceipt(QStringLiteral("SK25030410001")));
    // Staff 2 on profit at 10 %, minimum 1: 5 sold at 10 less 10 % (cost 6), 1 returned.
    exec("update jxc_goods set g_pjjj=6 where g_sn=?", {G2});
    saveSale(QStringLiteral("XS25030410001"), QStringLiteral("2025-03-04"), W2, {{G2, 5, 9}}, 45, QStringLiteral("0"), 6);
    exec("update jxc_lsxssp set ls_dj=10, ls_dzl=0.9 where gl_djh='XS25030410001'");
    exec("update jxc_lsxsd set u_sn=? where gl_djh='XS25030410001'", {RS2});
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030410001")));
    saveCustomerReturn(QStringLiteral("XT25030510001"), QStringLiteral("2025-03-05"), W2, {{G2, 1, 9}}, 9, 6);
    exec("update jxc_xsthsp set th_dj=10, th_dzl=0.9 where gl_djh='XT25030510001'");
    exec("update jxc_xsthd set u_sn=? where gl_djh='XT25030510001'", {RS2});
    ASSERT_TRUE(audit(QStringLiteral("XT"), QStringLiteral("XT25030510001")));
    // The ledger as the engine wrote it (what the case rests on).
    ASSERT_NEAR(num("select gl_dzl from jxc_goodslist where gl_djh='XS25030410001'"), 0.9, 1e-9);
    ASSERT_NEAR(num("select gl_cbj from jxc_goodslist where gl_djh='XS25030410001'"), 6, 1e-9);

    reports::CommissionArgs a;
    a.period = march();
    auto summary = [&](reports::CommissionArgs args) {
        const auto s = reports::CommissionSummary(args);
        QMap<QString, QVector<double>> out;  // "staff/flag" -> kc, kczje, ckzje
        const db::ResultSet rs = MainDb()->select(s.sql, s.params);
        for (const auto& r : rs.rows)
            out[r.value(rs.fieldIndex("g_sn")).toString() + "/" + r.value(rs.fieldIndex("hz_flag")).toString()] = {
                r.value(rs.fieldIndex("hz_kc")).toDouble(), r.value(rs.fieldIndex("hz_kczje")).toDouble(),
                r.value(rs.fieldIndex("hz_ckzje")).toDouble(), r.value(rs.fieldIndex("hz_rkzje")).toDouble()};
        return out;
    };
    auto all = summary(a);
    ASSERT_TRUE(all.contains(STAFF + "/1001"));
    EXPECT_NEAR(all[STAFF + "/1001"][0], 100, 1e-9);
    EXPECT_NEAR(all[STAFF + "/1001"][1], 100, 1e-9);
    EXPECT_NEAR(all[STAFF + "/1001"][2], 5, 1e-9);
    EXPECT_FALSE(all.contains(STAFF + "/1002"));  // nothing owed: dropped
    ASSERT_TRUE(all.contains(RS2 + "/2001"));
    EXPECT_NEAR(all[RS2 + "/2001"][3], 8, 1e-9);  // (10 × 0.9 − 6 − 1) × (5 − 1)
    EXPECT_NEAR(all[RS2 + "/2001"][2], 0.8, 1e-9);
    EXPECT_EQ(all.size(), 2);
    // One category alone.
    a.category = reports::CommissionCategory::StaffOnProfit;
    auto profit = summary(a);
    EXPECT_EQ(profit.keys(), QStringList{RS2 + "/2001"});
    // The detail of the same run adds up to the summary's commission.
    const auto d = reports::CommissionDetail(a);
    const auto dt = totals(d, {"tcje", "gl_lr"});
    EXPECT_NEAR(dt["tcje"], 0.8, 1e-9);
    EXPECT_EQ(dt["#"], 2);
    a.category = reports::CommissionCategory::All;
    const auto all_d = totals(reports::CommissionDetail(a), {"tcje"});
    EXPECT_NEAR(all_d["tcje"], 5 + 0.8, 1e-9);
    // One salesperson alone.
    a.salesman = STAFF;
    EXPECT_EQ(summary(a).keys(), QStringList{STAFF + "/1001"});
    // The run rewrote the operator's rows of this program only.
    exec("insert into jxc_jxchz (a_name, a_inst, g_sn, hz_flag) values ('别人', '', 'x', '1001'), (?, 'other', 'y', '1001')",
         {CurrentOperatorName});
    summary(a);
    EXPECT_EQ(count(QStringLiteral("jxc_jxchz"), QStringLiteral("g_sn in ('x','y')")), 2);
}

// The goods categories, with and without "赠品不参与提成".
TEST_F(ReportsSalesTest, CommissionGoodsCategories) {
    exec("update jxc_user set u_tcfs=0, u_tc=0 where u_sn=?", {STAFF});  // no staff method
    struct Goods {
        QString code;
        int tclb;
        double tc;
    };
    const QString G4 = QStringLiteral("10000004"), G5 = QStringLiteral("10000005");
    addGoods(G4, QStringLiteral("按金额"), 5);
    addGoods(G5, QStringLiteral("按利润"), 5);
    exec("update jxc_goods set g_tclb=1, g_tc=0.5 where g_sn=?", {G1});
    exec("update jxc_goods set g_tclb=2, g_tc=10 where g_sn=?", {G4});
    exec("update jxc_goods set g_tclb=3, g_tc=20 where g_sn=?", {G5});
    receipt(QStringLiteral("CJ25030210003"), G4, 10, 5, GHS);
    receipt(QStringLiteral("CJ25030210004"), G5, 10, 5, GHS);
    // 4 of G1, 2 of G4 at 10, 3 of G5 at 10 (profit 15), and a gift line of each.
    saveSale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1,
             {{G1, 4, 8}, {G4, 2, 10}, {G5, 3, 10}, {G1, 1, 0}, {G4, 1, 0}, {G5, 1, 0}}, 82);
    exec("update jxc_lsxssp set t_zp='(赠品)', ls_zje=0, ls_je=0 where gl_djh='XS25030310001' and ls_dj=0");
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030310001")));
    reports::CommissionArgs a;
    a.period = march();
    struct Case {
        bool gifts;
        double c3, c4, c5;
    };
    // Gifts sold at 0 with cost 5: profit −5 each.
    for (const Case& c : {Case{false, 5 * 0.5, 20 * 0.1, (15 - 5) * 0.2}, Case{true, 4 * 0.5, 20 * 0.1, 15 * 0.2}}) {
        SCOPED_TRACE(c.gifts);
        a.giftsExcluded = c.gifts;
        const auto s = reports::CommissionSummary(a);
        const db::ResultSet rs = MainDb()->select(s.sql, s.params);
        QMap<QString, double> by;
        for (const auto& r : rs.rows)
            by[r.value(rs.fieldIndex("hz_flag")).toString()] = r.value(rs.fieldIndex("hz_ckzje")).toDouble();
        EXPECT_NEAR(by.value("3001"), c.c3, 1e-9);
        EXPECT_NEAR(by.value("4001"), c.c4, 1e-9);
        EXPECT_NEAR(by.value("5001"), c.c5, 1e-9);
        EXPECT_NEAR(totals(reports::CommissionDetail(a), {"tcje"})["tcje"], c.c3 + c.c4 + c.c5, 1e-9);
    }
}

// The single-goods analysis counts posted rows in base units: an unaudited
// draft and a line in a larger unit changed the old table; the table's
// quantity agrees with the chart's.
TEST_F(ReportsSalesTest, SingleGoodsAnalysis) {
    sale(QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 2, 8}}, 16);
    // A line of one box of 10 (a larger unit): 10 base units posted.
    saveSale(QStringLiteral("XS25030510002"), QStringLiteral("2025-03-05"), W1,
             {{G1, 1, 80, QStringLiteral("B1"), QStringLiteral("2026-01-01"), 10, QStringLiteral("箱")}}, 80);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510002")));
    sale(QStringLiteral("XS25030510003"), QStringLiteral("2025-03-05"), W2, {{G2, 4, 6}}, 24);
    customerReturn(QStringLiteral("XT25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 1, 8}});
    // An unaudited draft counts nowhere.
    saveSale(QStringLiteral("XS25030510004"), QStringLiteral("2025-03-05"), W1, {{G1, 50, 8}}, 0);
    sale(QStringLiteral("XS25020110001"), QStringLiteral("2025-02-01"), W1, {{G1, 3, 8}}, 24);

    const auto s = reports::BuildGoodsAnalysis(G1, QDate(2025, 3, 5));
    const db::ResultSet rs = MainDb()->select(s.sql, s.params);
    ASSERT_EQ(rs.rows.size(), 9);
    auto row = [&](int item) {
        for (const auto& r : rs.rows)
            if (r.value(0).toInt() == item) return QVector<double>{r.value(2).toDouble(), r.value(3).toDouble(), r.value(4).toDouble()};
        return QVector<double>{};
    };
    // Year: 2 + 10 − 1 + 3 = 14; month 11; day 12. Amounts 16 + 80 − 8 + 24 = 112; 88; 96.
    EXPECT_EQ(row(5), (QVector<double>{14, 11, 12}));
    EXPECT_EQ(row(6), (QVector<double>{112, 88, 96}));
    // All goods: G2's 4 (24) beside; the class (10) holds both.
    EXPECT_EQ(row(7), (QVector<double>{77.78, 73.33, 75}));  // 14/18, 11/15, 12/16
    EXPECT_EQ(row(9), row(7));
    // Cost: the posted cost Σgl_zcb; profit and margin from it.
    const double yearCost = num("select sum(gl_zcb) from jxc_goodslist where g_sn=? and gl_flag in ('xs','xt') "
                                "and gl_kdrq like '2025%'",
                                {G1});
    EXPECT_NEAR(row(13)[0], yearCost, 1e-9);
    EXPECT_NEAR(row(11)[0], 112 - yearCost, 1e-9);
    EXPECT_EQ(rs.rows.last().value(0).toInt(), 13);  // the cost row last
    // The chart's month totals agree with the table's month column.
    const auto m = reports::GoodsQuantityByMonth(G1, QStringLiteral("2025-1"), QStringLiteral("2025-3"));
    const db::ResultSet ms = MainDb()->select(m.sql, m.params);
    ASSERT_EQ(ms.rows.size(), 2);
    EXPECT_EQ(ms.rows[0].value(0).toString(), "2025-02");
    EXPECT_NEAR(ms.rows[1].value(1).toDouble(), row(5)[1], 1e-9);
    const auto d = reports::GoodsQuantityByDay(G1, march());
    const db::ResultSet ds = MainDb()->select(d.sql, d.params);
    ASSERT_EQ(ds.rows.size(), 2);
    EXPECT_NEAR(ds.rows[1].value(1).toDouble(), row(5)[2], 1e-9);
    // A goods without sales or stock: zeros everywhere.
    addGoods(QStringLiteral("10000009"), QStringLiteral("无销售"), 0);
    const auto z = reports::BuildGoodsAnalysis(QStringLiteral("10000009"), QDate(2025, 3, 5));
    for (const auto& r : MainDb()->select(z.sql, z.params).rows)
        for (int c = 2; c <= 4; ++c) EXPECT_EQ(r.value(c).toDouble(), 0);
    reports::ClearGoodsAnalysis();
    EXPECT_EQ(count(QStringLiteral("jxc_tempspxf")), 0);
}

// The statements against the indexes: a month's views read the period's
// dates and never the ledger or the goods from end to end; over a long
// period the goods summary walks the goods-ordered index alone and sorts
// nothing, so the window's first page is read without summing the rest,
// and its count statement counts the rows the list shows.
TEST_F(ReportsSalesTest, StatementsReadThroughTheirIndexes) {
    salesFixture();
    QHash<QString, QVariantList> seen;
    auto add = [&](const reports::Statement& s) {
        seen.insert(s.sql, s.params);
        if (!s.countSql.isEmpty()) seen.insert(s.countSql, s.countParams);
    };
    reports::GoodsSalesFilter f;
    f.period = march();
    f.warehouse = QStringLiteral("-1");
    reports::PartnerSalesFilter p;
    p.period = march();
    for (const auto& s : {reports::GoodsSalesSummary(f), reports::GoodsSalesByClass(f), reports::SupplierSales(p),
                          reports::CustomerSales(p), reports::CustomerClassSales(p)})
        add(s);
    p.classCode = QStringLiteral("1");
    add(reports::SupplierSales(p));
    MainDb()->setStatementObserver([&](const QString& sql, const QVariantList& params) { seen.insert(sql, params); });
    struct Reset {
        ~Reset() { MainDb()->setStatementObserver({}); }
    } reset;
    reports::BuildGoodsAnalysis(G1, QDate(2025, 3, 5));
    MainDb()->setStatementObserver({});
    // Partner, class, warehouse and staff lists, and the analysis' own
    // working rows.
    const QSet<QString> lists = {QStringLiteral("jxc_ghsxx"), QStringLiteral("jxc_khxx"), QStringLiteral("jxc_goodsclass"),
                                 QStringLiteral("jxc_ckxx"), QStringLiteral("jxc_user"), QStringLiteral("jxc_tempspxf")};
    EXPECT_EQ(plan_check::WholeTableReads(seen, lists), QStringList{});

    f.period = {QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31")};
    for (const char* warehouse : {"-1", "100002"}) {
        f.warehouse = QString::fromLatin1(warehouse);
        const reports::Statement s = reports::GoodsSalesSummary(f);
        // As the window reads its first page.
        QVariantList first = s.params;
        first << 101 << 0;
        const QStringList plan =
            MainDb()->queryPlan(QStringLiteral("select * from (\n") + s.sql + QStringLiteral("\n)\nlimit ? offset ?"), first);
        const QString text = plan.join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(QLatin1String("SCAN l USING COVERING INDEX ix_jxc_goodslist_g_sn_"))) << qPrintable(text);
        EXPECT_FALSE(text.contains(QLatin1String("TEMP B-TREE"))) << qPrintable(text);
        EXPECT_EQ(num(QStringLiteral("select count(*) from (") + s.countSql + QStringLiteral(")"), s.countParams),
                  MainDb()->select(s.sql, s.params).rows.size());
    }
}
