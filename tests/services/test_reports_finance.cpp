// The monthly stock cost, the business analysis, the document and batch
// queries and the financial statements over documents the posting engine
// posted: every figure equals the ledger rows it summarises, every statement
// row equals its entries summed, the pies equal the statement's rows, the
// balance sheet of a past day takes the stock of that day; hand-worked
// figures beside each case.
//
// Opening stock (2025-03-01): G1 in W1 100 at 5 and 50 at 6.5; G2 in W2 40 at 3.
#include "test_posting_fixture.h"

#include "services/finance/arap.h"
#include "services/finance/journal.h"
#include "services/reports/documentquery.h"
#include "services/reports/finstatements.h"
#include "services/reports/salesstats.h"
#include "services/reports/stockanalysis.h"
#include "services/stock/splitbundle.h"
#include "services/stock/stockqueries.h"

using namespace posting_test;

namespace {

const QString BANK = QStringLiteral("工行帐号");

class ReportsFinanceTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        openStock();
    }
    void fixture() {
        // A sale on credit (160 due, 100 received), a purchase return, a
        // customer return, a transfer W1 -> W2 and a loss in W2.
        saveSale(QStringLiteral("XS25030210001"), QStringLiteral("2025-03-02"), W1, {{G1, 20, 8}}, 100, QStringLiteral("1"));
        ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030210001")));
        savePurchaseReturn(QStringLiteral("CT25030310001"), QStringLiteral("2025-03-03"), W1, {{G1, 3, 5}}, 15);
        ASSERT_TRUE(audit(QStringLiteral("CT"), QStringLiteral("CT25030310001")));
        saveCustomerReturn(QStringLiteral("XT25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 2, 8}}, 16);
        ASSERT_TRUE(audit(QStringLiteral("XT"), QStringLiteral("XT25030410001")));
        stockDoc(QStringLiteral("DB25030410001"), QStringLiteral("2025-03-04"), W1, W2, G1, 10, 5.5);
        stockDoc(QStringLiteral("BS25030410001"), QStringLiteral("2025-03-04"), W2, QString(), G2, 2, 3);
        // An unaudited transfer counts nowhere.
        exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, u_sn, db_note, a_name) "
             "values ('DB25030410002', ?, ?, '2025-03-04', 0, ?, '', 'admin')",
             {W1, W2, STAFF});
        exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_zje, db_zsl, dw_name, a_name, t_ph, t_yxq, t_scrq) "
             "values ('DB25030410002', ?, 99, 1, 99, 99, '盒', 'admin', 'B1', '2026-01-01', '')",
             {G1});
        // Income and expense rows as the fee writers store them (expenses
        // negative): "运费" is both an income and an expense type; "房租"
        // lies before the period.
        fee(QStringLiteral("2025-03-03"), QStringLiteral("运费"), 30, QStringLiteral("收入"));
        fee(QStringLiteral("2025-03-04"), QStringLiteral("运费"), -50, QStringLiteral("费用"));
        fee(QStringLiteral("2025-02-10"), QStringLiteral("房租"), 100, QStringLiteral("收入"));
        // A payable entry of 300 to the supplier.
        finance::ArApDocInput in;
        in.party = GHS;
        in.date = QStringLiteral("2025-03-03");
        in.amount = 300;
        in.handler = STAFF;
        const finance::ArApSaveResult yf = finance::SaveArApDocument(finance::ArApSide::Payable, finance::ArApDocKind::Entry, in);
        ASSERT_TRUE(yf.outcome.ok()) << yf.outcome.text().toStdString();
        if (!yf.audited) ASSERT_TRUE(AuditArApDocument(yf.id).ok());
        // The bank: 500 in on 03-02, 200 more on 03-06.
        bank(QStringLiteral("2025-03-02"), 500);
        bank(QStringLiteral("2025-03-06"), 200);
    }
    static void stockDoc(const QString& no, const QString& date, const QString& wh, const QString& in, const QString& goods,
                         double qty, double price) {
        if (no.startsWith(QLatin1String("DB"))) {
            exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq, u_sn, db_note, "
                 "a_name) values (?,?,?,?,0,'','',?,'调货','admin')",
                 {no, wh, in, date, STAFF});
            exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, dw_name, a_name, t_ph, t_yxq, "
                 "t_scrq) values (?,?,?,?,0,?,?,'盒','admin','B1','2026-01-01','')",
                 {no, goods, qty, price, qty * price, qty});
            ASSERT_TRUE(AuditTransfer(no).ok());
        } else {
            exec("insert into jxc_bsd (gl_djh, ck_sn, bs_bsrq, bs_status, bs_checker, bs_chkrq, u_sn, bs_note, a_name) "
                 "values (?,?,?,0,'','',?,'过期','admin')",
                 {no, wh, date, STAFF});
            exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, bs_dj, bs_zje, bs_note, a_name, t_ph, t_yxq, t_scrq) "
                 "values (?,?,?,?,?,'破损','admin','C1','2027-01-01','')",
                 {no, goods, qty, price, qty * price});
            ASSERT_TRUE(AuditLoss(no).ok());
        }
    }
    // A split (CF: `goods` of `wh`'s batch `batch` split into the line) or a
    // bundle (KB: the line's part made into `goods` in `wh`, batch `batch`)
    // of `qty`, entered, saved and audited as the window does.
    static void splitOrBundle(const QString& kind, const QString& date, const QString& wh, const QString& goods, double qty,
                              const QString& batch, const stock::SplitBundleLine& line) {
        QString no = kind + QString(date).remove(QLatin1Char('-')).mid(2) + QStringLiteral("10001");
        ASSERT_TRUE(stock::StoreSplitBundleLine(kind, LineStore::Entry, line, &no, date, 0).ok());
        stock::SplitBundleEntry e;
        e.kind = kind;
        e.proposedNo = no;
        e.date = date;
        e.warehouse = wh;
        e.goods = goods;
        e.qty = qty;
        e.handler = STAFF;
        e.batch = batch;
        e.expiry = QStringLiteral("2026-01-01");
        SavedDocument saved;
        const Outcome o = stock::SaveSplitBundle(e, true, &saved);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
        const Outcome a = stock::AuditSplitBundle(kind, saved.id);
        ASSERT_TRUE(a.ok()) << a.text().toStdString();
    }
    static void fee(const QString& date, const QString& type, double amount, const QString& side) {
        exec("insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, de_sn, fy_kmmc, fy_chk, "
             "fy_flag) values ('', ?, ?, ?, ?, '', 'admin', ?, '100001', '现金', '1', '1')",
             {date, type, amount, STAFF, side});
    }
    static void bank(const QString& date, double amount) {
        finance::VoucherEntry e;
        e.account = BANK;
        e.handler = QStringLiteral("admin");
        e.date = date;
        e.amount = amount;
        const finance::VoucherSave v = finance::AddVoucher(finance::VoucherKind::Receipt, e);
        ASSERT_TRUE(v.outcome.ok()) << v.outcome.text().toStdString();
        if (!v.audited) ASSERT_TRUE(finance::AuditVoucherNumber(v.number).ok());
    }
    static reports::Period march() { return {QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31")}; }
    static db::ResultSet run(const reports::Statement& s) { return MainDb()->select(s.sql, s.params); }
    static double sum(const db::ResultSet& rs, const char* field) {
        double t = 0;
        for (const auto& r : rs.rows) t += r.value(rs.fieldIndex(QString::fromLatin1(field))).toDouble();
        return t;
    }
    static double ledger(const char* kinds, const char* field, const QString& more = QStringLiteral("1=1"),
                         const QVariantList& p = {}) {
        return num(QStringLiteral("select coalesce(sum(%1),0) from jxc_goodslist where gl_flag in (%2) and ")
                           .arg(QLatin1String(field), QLatin1String(kinds)) +
                       more,
                   p);
    }
    // code -> (label, ts_dj, ts_zje) of a statement's rows.
    struct StatementRow {
        QString label;
        double period = 0, all = 0;
    };
    static QMap<QString, StatementRow> rowsOf(const reports::Statement& s) {
        const db::ResultSet rs = run(s);
        QMap<QString, StatementRow> out;
        const int dj = rs.fieldIndex(QStringLiteral("ts_dj"));
        for (const auto& r : rs.rows)
            out[r.value(0).toString()] = {r.value(1).toString(), dj < 0 ? 0 : r.value(dj).toDouble(),
                                          r.value(rs.fieldIndex(QStringLiteral("ts_zje"))).toDouble()};
        return out;
    }
    static QStringList codesOf(const reports::Statement& s) {
        QStringList out;
        for (const auto& r : run(s).rows) out << r.value(0).toString();
        return out;
    }
};

}  // namespace

// Months of jxc_kcjs beside the month's ledger sums, all warehouses or one.
TEST_F(ReportsFinanceTest, MonthlyStockCost) {
    fixture();
    const db::ResultSet all = run(reports::MonthlyStockStatement(QStringLiteral("2025-1"), QStringLiteral("2025-03"),
                                                                 QStringLiteral("-1")));
    ASSERT_EQ(all.rows.size(), 2);  // 2025-03 and 2025-02, newest first
    const auto f = [&](int row, const char* c) { return all.rows[row].value(all.fieldIndex(QLatin1String(c))); };
    EXPECT_EQ(f(0, "js_rq").toString(), "2025-03");
    EXPECT_EQ(f(0, "ckname").toString(), "所有仓库");
    EXPECT_NEAR(f(0, "sl").toDouble(), num("select sum(js_sl) from jxc_kcjs where js_rq='2025-03'"), 1e-9);
    EXPECT_NEAR(f(0, "zje").toDouble(), num("select round(sum(js_zje),2) from jxc_kcjs where js_rq='2025-03'"), 1e-9);
    // Stock of March: G1 150 - 20 - 3 + 2 = 129 (119 in W1, 10 in W2), G2 40 - 2 = 38.
    EXPECT_NEAR(f(0, "sl").toDouble(), 129 + 38, 1e-9);
    EXPECT_NEAR(f(0, "cgsl").toDouble(), 150 + 40 - 3, 1e-9);
    EXPECT_NEAR(f(0, "cgje").toDouble(), ledger("'cj','ct'", "gl_zje"), 1e-9);
    EXPECT_NEAR(f(0, "xssl").toDouble(), 20 - 2, 1e-9);
    EXPECT_NEAR(f(0, "xsje").toDouble(), 160 - 16, 1e-9);
    EXPECT_NEAR(f(0, "xslr").toDouble(), ledger("'xs','xt'", "gl_lr"), 1e-9);
    EXPECT_NEAR(f(0, "xscb").toDouble(), ledger("'xs','xt'", "gl_zcb"), 1e-9);
    EXPECT_TRUE(f(1, "cgsl").isNull());  // a month without movements
    // One warehouse: W2's months and its own movements.
    const db::ResultSet w2 = run(reports::MonthlyStockStatement(QStringLiteral("2025-03"), QStringLiteral("2025-03"), W2));
    ASSERT_EQ(w2.rows.size(), 1);
    EXPECT_EQ(w2.rows[0].value(w2.fieldIndex("ckname")).toString(), "二号仓库");
    EXPECT_NEAR(w2.rows[0].value(w2.fieldIndex("sl")).toDouble(), 10 + 38, 1e-9);
    EXPECT_NEAR(w2.rows[0].value(w2.fieldIndex("cgsl")).toDouble(), 40, 1e-9);
    EXPECT_TRUE(w2.rows[0].value(w2.fieldIndex("xssl")).isNull());
    // Bad ranges and a warehouse without month rows: no rows, no error.
    EXPECT_TRUE(run(reports::MonthlyStockStatement(QStringLiteral("2025-04"), QStringLiteral("2025-03"), QStringLiteral("-1")))
                    .rows.isEmpty());
    exec("insert into jxc_ckxx (ck_sn, ck_name) values ('100009', '空仓')");
    EXPECT_TRUE(run(reports::MonthlyStockStatement(QStringLiteral("2025-01"), QStringLiteral("2025-12"), QStringLiteral("100009")))
                    .rows.isEmpty());
}

// Documents entered out of their dates' order: on 2025-04-02 an April sale,
// then March documents entered late (a loss, a receipt, a split and a
// bundle). Each month's stock in the monthly stock cost, in the business
// analysis' months (the same statement) and in the balance sheet is the
// ledger's at the month's last day, whatever was entered after, and G2
// marked not in use still counts.
//
// By hand, from the fixture's end of March (W1: G1 119 at 5.49 = 653.31,
// the purchase return and the transfer out walked against the stock with
// their terms as absolute values, (715 + 15) / 133 = 5.49; W2: G1 10 at
// 5.50 = 55, G2 38 at 3 = 114):
// - BS 03-20: W2's G2 1 lost at 3: 37 at 3 (111).
// - CJ 03-25: W1's G2 10 received at 3 (30).
// - CF 03-26: 1 box of W1's G1 at its cost 5.49 split into 10 of G2 at
//   0.60: G1 118 at 5.49 (647.82); G2 20 at (30 + 6) / 20 = 1.80 (36).
// - KB 03-27: 3 of W2's G2 at 3 bundled into 1 of G1 at 9: G2 34 at 3
//   (102); G1 11 at (55 + 9) / 11 = 5.82 (64.02).
// - XS 04-02: 2 of W1's G1 sold: 116 at 5.49 (636.84).
// End of February nothing; end of March W1 138 (683.82), W2 45 (166.02),
// 183 (849.84) in all; end of April W1 136 (672.84), 181 (838.86) in all.
TEST_F(ReportsFinanceTest, MonthStockIsTheLedgersAtTheMonthsEnd) {
    fixture();
    os::Clock::setFixed(QDateTime(QDate(2025, 4, 2), QTime(10, 0)));
    saveSale(QStringLiteral("XS25040210001"), QStringLiteral("2025-04-02"), W1, {{G1, 2, 8}}, 16);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25040210001")));
    stockDoc(QStringLiteral("BS25032010001"), QStringLiteral("2025-03-20"), W2, QString(), G2, 1, 3);
    saveReceipt(QStringLiteral("CJ25032510001"), QStringLiteral("2025-03-25"), W1,
                {{G2, 10, 3, QStringLiteral("C2"), QStringLiteral("2027-01-01")}}, 30);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25032510001")));
    exec("update jxc_goods set g_clxs=10 where g_sn=?", {G1});
    splitOrBundle(QStringLiteral("CF"), QStringLiteral("2025-03-26"), W1, G1, 1, QStringLiteral("B1"),
                  {.goods = G2, .warehouse = W1, .price = 0.6, .qty = 10, .batch = QStringLiteral("C2"),
                   .expiry = QStringLiteral("2027-01-01")});
    splitOrBundle(QStringLiteral("KB"), QStringLiteral("2025-03-27"), W2, G1, 1, QStringLiteral("B1"),
                  {.goods = G2, .warehouse = W2, .price = 3, .qty = 3, .batch = QStringLiteral("C1"),
                   .expiry = QStringLiteral("2027-01-01")});
    exec("update jxc_goods set g_jy=1 where g_sn=?", {G2});  // marked not in use: its stock still counts

    struct Month {
        const char* month;
        QString wh;
        double sl, zje;
    };
    const Month months[] = {
        {"2025-04", QStringLiteral("-1"), 181, 838.86}, {"2025-03", QStringLiteral("-1"), 183, 849.84},
        {"2025-02", QStringLiteral("-1"), 0, 0},        {"2025-04", W1, 136, 672.84},
        {"2025-03", W1, 138, 683.82},                   {"2025-03", W2, 45, 166.02},
    };
    for (const Month& m : months) {
        SCOPED_TRACE(std::string(m.month) + " " + m.wh.toStdString());
        const db::ResultSet rs = run(reports::MonthlyStockStatement(QStringLiteral("2025-01"), QStringLiteral("2025-12"), m.wh));
        bool found = false;
        for (const auto& r : rs.rows) {
            if (r.value(rs.fieldIndex("js_rq")).toString() != QLatin1String(m.month)) continue;
            found = true;
            EXPECT_NEAR(r.value(rs.fieldIndex("sl")).toDouble(), m.sl, 1e-9);
            EXPECT_NEAR(r.value(rs.fieldIndex("zje")).toDouble(), m.zje, 1e-9);
        }
        EXPECT_TRUE(found);
        if (m.wh != QLatin1String("-1")) continue;
        // The balance sheet of the month's last day.
        const QString end = reports::MonthEnd(QString::fromLatin1(m.month));
        EXPECT_NEAR(rowsOf(reports::BuildBalanceSheet(end))["101"].all, m.zje, 1e-6) << end.toStdString();
    }
}

// The business-analysis sheet: documents from their audited lines, the
// transfers out of and into a warehouse, stock now, payments, profit.
TEST_F(ReportsFinanceTest, BusinessSheet) {
    fixture();
    const reports::BusinessSheet all = reports::BuildBusinessSheet(march(), QStringLiteral("-1"));
    EXPECT_EQ(all.cgds, 2);
    EXPECT_NEAR(all.cgsl, 190, 1e-9);
    EXPECT_NEAR(all.cgje, 100 * 5 + 50 * 6.5 + 40 * 3, 1e-9);
    EXPECT_EQ(all.cgthds, 1);
    EXPECT_NEAR(all.cgthsl, 3, 1e-9);
    EXPECT_EQ(all.xsds, 1);
    EXPECT_NEAR(all.xsje, 160, 1e-9);
    EXPECT_EQ(all.xsthds, 1);
    EXPECT_NEAR(all.xsthsl, 2, 1e-9);
    EXPECT_EQ(all.djzs, 1);  // the unaudited transfer left out
    EXPECT_NEAR(all.dczl, 10, 1e-9);
    EXPECT_NEAR(all.drzl, 10, 1e-9);
    EXPECT_EQ(all.bsds, 1);
    EXPECT_NEAR(all.bssl, 2, 1e-9);
    EXPECT_NEAR(all.kczl, 129 + 38, 1e-9);
    EXPECT_NEAR(all.kczj, num("select round(sum(kc_sl*kc_cbj),2) from jxc_kcsp where g_sn<>'00000000'"), 0.005);
    EXPECT_NEAR(all.xscb, ledger("'xs','xt'", "gl_zcb"), 1e-9);
    EXPECT_NEAR(all.xslr, ledger("'xs','xt'", "gl_lr"), 1e-9);
    EXPECT_NEAR(all.yfghs, num("select round(sum(k_yfje),2) from jxc_ysyfk where k_type='ghs'"), 1e-9);
    EXPECT_NEAR(all.yskh, num("select round(sum(k_yfje),2) from jxc_ysyfk where k_type='kh'"), 1e-9);
    // Transfers by warehouse, worked by hand: W1 sent 10 and received 0,
    // W2 received 10 and sent 0.
    struct Case {
        QString wh;
        double docs, out, in;
    };
    for (const Case& c : {Case{W1, 1, 10, 0}, Case{W2, 0, 0, 10}}) {
        const reports::BusinessSheet b = reports::BuildBusinessSheet(march(), c.wh);
        EXPECT_EQ(b.djzs, c.docs) << c.wh.toStdString();
        EXPECT_NEAR(b.dczl, c.out, 1e-9) << c.wh.toStdString();
        EXPECT_NEAR(b.drzl, c.in, 1e-9) << c.wh.toStdString();
    }
    // A period with nothing: zeros.
    const reports::BusinessSheet none = reports::BuildBusinessSheet({QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31")},
                                                                    QStringLiteral("-1"));
    EXPECT_EQ(none.cgds, 0);
    EXPECT_EQ(none.cgje, 0);
    EXPECT_EQ(none.xsmll, 0);
    EXPECT_NEAR(none.kczj, all.kczj, 1e-9);  // stock now, whatever the period
}

// A cash discount given on a receipt is no sales profit. A sale of 22 x 10
// on account (cost 22 x 5 = 110), settled by a receipt of 218 with 2
// rounded off (a ledger row of the discount goods numbered YS, -2); a sale
// of 10 x 10 paid 98, its 2 off as a discount line of the sale itself (cost
// 50; the line lowers sales and profit alike). Sales 220 + 98 = 318, cost
// 160, profit 158 (not 156), margin 158 / 318 = 49.69 % (not 156 / 316);
// the goods sales statistics of the month show the same sales, cost and
// profit.
TEST_F(ReportsFinanceTest, ACashDiscountOnAReceiptIsNoSalesProfit) {
    cs_xsjgts = QStringLiteral("1");
    saveSale(QStringLiteral("XS25031010001"), QStringLiteral("2025-03-10"), W1, {{G1, 22, 10}}, 0, QStringLiteral("1"));
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25031010001")));
    saveSale(QStringLiteral("XS25031010002"), QStringLiteral("2025-03-10"), W1, {{G1, 10, 10}}, 98);
    ASSERT_TRUE(SpreadSalesDifference(QStringLiteral("XS25031010002"), 98, 100));
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25031010002")));
    saveCustomerReceipt(QStringLiteral("SK25031110001"), QStringLiteral("2025-03-11"), 218, 2);
    ASSERT_TRUE(AuditCustomerReceipt(QStringLiteral("SK25031110001")));
    EXPECT_NEAR(ledger("'xs'", "gl_lr", QStringLiteral("g_sn='00000000'")), -4, 1e-9);  // both discounts on the ledger

    const reports::BusinessSheet b = reports::BuildBusinessSheet(march(), QStringLiteral("-1"));
    EXPECT_NEAR(b.xsje, 318, 1e-9);
    EXPECT_NEAR(b.xscb, 160, 1e-9);
    EXPECT_NEAR(b.xslr, 158, 1e-9);
    EXPECT_NEAR(b.xsje - b.xscb, b.xslr, 1e-9);
    EXPECT_NEAR(b.xsmll, 49.69, 1e-9);
    reports::GoodsSalesFilter f;
    f.period = march();
    f.warehouse = QStringLiteral("-1");
    for (const reports::Statement& st : {reports::GoodsSalesSummary(f), reports::GoodsSalesByClass(f)}) {
        const db::ResultSet rs = run(st);
        EXPECT_NEAR(sum(rs, "zje"), b.xsje, 1e-9);
        EXPECT_NEAR(sum(rs, "zcb"), b.xscb, 1e-9);
        EXPECT_NEAR(sum(rs, "lr"), b.xslr, 1e-9);
    }
    const db::ResultSet detail = run(reports::GoodsSalesDetail(f));
    EXPECT_NEAR(sum(detail, "gl_zje"), 318, 1e-9);
    EXPECT_NEAR(sum(detail, "gl_lr"), 158, 1e-9);
    expectInvariants();
}

// Per day and per month of the business analysis equal the ledger.
TEST_F(ReportsFinanceTest, DailyAndMonthlyAnalysis) {
    fixture();
    const db::ResultSet days = run(reports::DailyAnalysisStatement(march()));
    EXPECT_NEAR(sum(days, "cgzje"), ledger("'cj','ct'", "gl_zje"), 1e-9);
    EXPECT_NEAR(sum(days, "xszje"), ledger("'xs','xt'", "gl_zje"), 1e-9);
    EXPECT_NEAR(sum(days, "xslr"), ledger("'xs','xt'", "gl_lr"), 1e-9);
    // 03-04 holds only the customer return: negative sales, its own margin.
    for (const auto& r : days.rows)
        if (r.value(0).toString() == QLatin1String("2025-03-04")) {
            EXPECT_NEAR(r.value(days.fieldIndex("xssl")).toDouble(), -2, 1e-9);
            const double je = r.value(days.fieldIndex("xsje")).toDouble(), lr = r.value(days.fieldIndex("xslr")).toDouble();
            EXPECT_NEAR(r.value(days.fieldIndex("lrl")).toDouble(), std::round(lr * 10000 / je) / 100, 1e-9);
            EXPECT_NEAR(r.value(days.fieldIndex("xscb")).toDouble(), je - lr, 1e-9);
        }
    // A scoped operator sees W2 alone: its purchase only.
    exec("update jxc_ckxx set ck_asn=',' || ? || ',' where ck_sn=?", {CurrentOperatorCode, W2});
    exec("update jxc_ckxx set ck_asn='' where ck_sn<>?", {W2});
    cs_cgyh = QStringLiteral("1");
    CurrentRoleCode = QStringLiteral("100002");
    const db::ResultSet scoped = run(reports::DailyAnalysisStatement(march()));
    EXPECT_NEAR(sum(scoped, "cgzje"), 120, 1e-9);
    EXPECT_NEAR(sum(scoped, "xszje"), 0, 1e-9);
    const db::ResultSet months = run(reports::MonthlyStockStatement(QStringLiteral("2025-03"), QStringLiteral("2025-03"),
                                                                    QStringLiteral("-1")));
    ASSERT_EQ(months.rows.size(), 1);
    EXPECT_NEAR(months.rows[0].value(months.fieldIndex("sl")).toDouble(), 10 + 38, 1e-9);
}

// The operating statement: rows by code, a type used for income and for
// expenses in each own row, each row's entries summed to it.
TEST_F(ReportsFinanceTest, OperatingStatement) {
    fixture();
    const reports::Statement st = reports::BuildOperatingStatement(march());
    const auto rows = rowsOf(st);
    EXPECT_EQ(codesOf(st),
              (QStringList{"100", "101", "102", "102101", "102102", "200", "201", "202", "202101", "202102", "204", "300"}));
    // Sales income: 160 due - 16 returned.
    EXPECT_NEAR(rows["101"].all, 144, 1e-9);
    EXPECT_NEAR(rows["101"].period, 144, 1e-9);
    // The income types in the grouped order: 房租 (all time 100, none in
    // March), 运费 30; the expense types 费用 (the loss booked by its audit,
    // 2 at 3) and 运费 50, written by code (by label the income row 运费
    // would take the expense's period figure too).
    EXPECT_EQ(rows["102101"].label, "    房租");
    EXPECT_NEAR(rows["102101"].all, 100, 1e-9);
    EXPECT_NEAR(rows["102101"].period, 0, 1e-9);
    EXPECT_EQ(rows["102102"].label, "    运费");
    EXPECT_NEAR(rows["102102"].all, 30, 1e-9);
    EXPECT_NEAR(rows["102102"].period, 30, 1e-9);
    EXPECT_EQ(rows["202101"].label, "    费用");
    EXPECT_NEAR(rows["202101"].all, 6, 1e-9);
    EXPECT_EQ(rows["202102"].label, "    运费");
    EXPECT_NEAR(rows["202102"].all, 50, 1e-9);
    EXPECT_NEAR(rows["202102"].period, 50, 1e-9);
    EXPECT_NEAR(rows["204"].period, 300, 1e-9);
    EXPECT_FALSE(rows.contains("203"));
    EXPECT_NEAR(rows["201"].all, ledger("'xs','xt'", "gl_zcb"), 1e-9);
    for (bool period : {false, true}) {
        auto v = [&](const char* c) { return period ? rows[c].period : rows[c].all; };
        EXPECT_NEAR(v("100"), v("101") + v("102"), 1e-9);
        EXPECT_NEAR(v("102"), v("102101") + v("102102"), 1e-9);
        EXPECT_NEAR(v("202"), v("202101") + v("202102"), 1e-9);
        EXPECT_NEAR(v("200"), v("201") + v("202") + v("204"), 1e-9);
        EXPECT_NEAR(v("300"), v("100") - v("200"), 1e-9);
    }
    // Every row's entries of the period add up to its period figure (the
    // expense entries as stored, negative); the handler gone keeps them.
    exec("delete from jxc_user where u_sn=?", {STAFF});
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const auto entries = reports::StatementEntries(it.key(), it.value().label, march());
        const bool heading = it.key() == "100" || it.key() == "200" || it.key() == "300";
        ASSERT_EQ(entries.has_value(), !heading) << it.key().toStdString();
        if (heading) continue;
        const double sign = it.key().startsWith("202") ? -1 : 1;
        EXPECT_NEAR(sum(run(*entries), "je") * sign, it.value().period, 1e-9) << it.key().toStdString();
    }
    EXPECT_EQ(run(*reports::StatementEntries("202102", "    运费", march())).rows.size(), 1);
    // Another operator's and another program's rows stay as they are.
    exec("insert into jxc_tempspxf (a_name, a_inst, g_sn, ts_note, ts_zje) values ('other', '', '101', 'x', 7), "
         "(?, 'another-program', '101', 'y', 8)",
         {CurrentOperatorName});
    reports::BuildOperatingStatement(march());
    EXPECT_EQ(count("jxc_tempspxf", "ts_note in ('x','y')"), 2);
    reports::ClearStatementRows();
    EXPECT_EQ(count("jxc_tempspxf"), 2);
    // A period the wrong way round: period figures 0, no error.
    const auto backwards = rowsOf(reports::BuildOperatingStatement({QStringLiteral("2025-03-31"), QStringLiteral("2025-03-01")}));
    EXPECT_NEAR(backwards["300"].period, 0, 1e-9);
    EXPECT_NEAR(backwards["300"].all, rows["300"].all, 1e-9);
}

// The pies are the statement's all-time rows 101 and 201 with the types.
TEST_F(ReportsFinanceTest, PiesEqualTheStatement) {
    fixture();
    // A held (never audited) sale does not count.
    saveSale(QStringLiteral("XS25030510009"), QStringLiteral("2025-03-05"), W1, {{G1, 1, 8}}, 8);
    const auto st = rowsOf(reports::BuildOperatingStatement(march()));
    const auto income = rowsOf(reports::BuildIncomePie());
    EXPECT_EQ(income.keys(), (QStringList{"101", "1021", "1022"}));
    EXPECT_NEAR(income["101"].all, st["101"].all, 1e-9);
    EXPECT_EQ(income["1022"].label, "运费");
    EXPECT_NEAR(income["1022"].all, 30, 1e-9);
    const auto expense = rowsOf(reports::BuildExpensePie());
    EXPECT_EQ(expense.keys(), (QStringList{"201", "2021", "2022"}));
    EXPECT_NEAR(expense["201"].all, st["201"].all, 1e-9);
    EXPECT_NEAR(expense["2022"].all, 50, 1e-9);
    // The monthly charts.
    const db::ResultSet profit = run(reports::MonthlyProfit(QStringLiteral("2025-1"), QStringLiteral("2025-12")));
    ASSERT_EQ(profit.rows.size(), 1);
    EXPECT_NEAR(profit.rows[0].value(1).toDouble(), ledger("'xs','xt'", "gl_lr"), 1e-9);
    const db::ResultSet spent = run(reports::MonthlyExpense(QStringLiteral("2025-01"), QStringLiteral("2025-03")));
    ASSERT_EQ(spent.rows.size(), 1);
    EXPECT_NEAR(spent.rows[0].value(1).toDouble(), 50 + 6, 1e-9);
}

// The balance sheet of a past day: the stock of that day as the stock query
// at a day gives it, the accounts' and partners' balances of that day.
TEST_F(ReportsFinanceTest, BalanceSheetOfAPastDay) {
    fixture();
    const QString day = QStringLiteral("2025-03-03");
    const auto bs = rowsOf(reports::BuildBalanceSheet(day));
    double atDay = 0;
    for (const QString& wh : {W1, W2}) atDay += sum(run(stock::StockHistoryStatement({wh, day})), "gl_kczje");
    EXPECT_NEAR(bs["101"].all, atDay, 1e-9);
    // By hand, the day before the purchase return: G1 in W1 150 at 5.5 =
    // 825 less 20 sold at 5.5 = 715; G2 in W2 40 at 3 = 120.
    EXPECT_NEAR(rowsOf(reports::BuildBalanceSheet(QStringLiteral("2025-03-02")))["101"].all, 715 + 120, 1e-6);
    // Goods marked not in use keep their stock in the sheet: G2's 40 at 3.
    exec("update jxc_goods set g_jy=1 where g_sn=?", {G2});
    EXPECT_NEAR(rowsOf(reports::BuildBalanceSheet(QStringLiteral("2025-03-02")))["101"].all, 715 + 120, 1e-6);
    exec("update jxc_goods set g_jy=0 where g_sn=?", {G2});
    const double today = num("select sum(kc_sl*kc_cbj) from jxc_kcsp where g_sn<>'00000000'");
    EXPECT_GT(std::abs(bs["101"].all - today), 1);  // not today's value
    // The bank: 500 by then (the 200 of 03-06 comes later).
    EXPECT_EQ(bs["1041"].label, "    " + BANK);
    EXPECT_NEAR(bs["104"].all, 500, 1e-9);
    // The customer owes 60 of the sale; the supplier is owed the 300 entry.
    EXPECT_NEAR(bs["109"].all, 60, 1e-9);
    EXPECT_NEAR(bs["201"].all, 300, 1e-9);
    EXPECT_NEAR(bs["200"].all, bs["201"].all, 1e-9);
    EXPECT_NEAR(bs["100"].all, bs["101"].all + bs["102"].all + bs["103"].all + bs["104"].all + bs["109"].all, 1e-9);
    // Before any movement: nothing anywhere.
    const auto before = rowsOf(reports::BuildBalanceSheet(QStringLiteral("2024-12-31")));
    EXPECT_NEAR(before["101"].all, 0, 1e-9);
    EXPECT_NEAR(before["100"].all, 0, 1e-9);
    EXPECT_FALSE(before.contains("1041"));
}

// Partners with an open balance and their entries (the employee gone keeps
// them); the keyword begins a code, name or quick code.
TEST_F(ReportsFinanceTest, PartnerBalancesAndEntries) {
    fixture();
    exec("update jxc_khxx set kh_lwje=60 where kh_sn=?", {KH});
    exec("update jxc_ghsxx set ghs_lwje=300 where ghs_sn=?", {GHS});
    const db::ResultSet list = run(reports::PartnerBalances(QString()));
    ASSERT_EQ(list.rows.size(), 2);
    EXPECT_EQ(list.rows[0].value(2).toString(), "供货商");  // by type text
    EXPECT_TRUE(run(reports::PartnerBalances(QStringLiteral("%"))).rows.isEmpty());
    EXPECT_EQ(run(reports::PartnerBalances(KH.left(3))).rows.size(), 2);
    exec("update jxc_ghsxx set ghs_forbid=1");
    EXPECT_EQ(run(reports::PartnerBalances(QString())).rows.size(), 1);
    exec("delete from jxc_user where u_sn=?", {STAFF});
    const db::ResultSet entries = run(reports::PartnerEntries(KH, QStringLiteral("kh"), march(), reports::EntryFilter::All));
    EXPECT_EQ(entries.rows.size(), count("jxc_ysyfk", "k_type='kh'"));
    EXPECT_NEAR(sum(entries, "qkje"), 60, 1e-9);
    EXPECT_EQ(run(reports::PartnerEntries(KH, QStringLiteral("kh"), march(), reports::EntryFilter::Owing)).rows.size(), 1);
}

// Every audited document of the period with its lines; amounts by the
// rights of their kind; the batch query.
TEST_F(ReportsFinanceTest, DocumentAndBatchQuery) {
    fixture();
    exec("update jxc_jhd set j_sn2='REF778' where j_sn='CJ25030110001'");
    exec("insert into jxc_dhd (gl_djh, hy_sn, dh_dhrq, dh_sl, dh_jf, dh_note, a_name, ck_sn) "
         "values ('DH25030410001', '', '2025-03-04', 1, 10, '', 'admin', ?)",
         {W1});
    reports::DocumentFilter f;
    f.period = march();
    const db::ResultSet docs = run(reports::DocumentList(f));
    QStringList numbers;
    for (const auto& r : docs.rows) numbers << r.value(0).toString();
    EXPECT_EQ(numbers, (QStringList{"CJ25030110001", "CJ25030110002", "CT25030310001", "XS25030210001", "XT25030410001",
                                    "DB25030410001", "BS25030410001", "DH25030410001"}));
    f.search = QStringLiteral("ref778");
    EXPECT_EQ(run(reports::DocumentList(f)).rows.size(), 1);
    f.search = QStringLiteral("%_'");
    EXPECT_TRUE(run(reports::DocumentList(f)).rows.isEmpty());
    // Without the cost right purchase amounts are empty, sales shown.
    f.search.clear();
    f.mayViewCost = false;
    for (const auto& r : run(reports::DocumentList(f)).rows) {
        const int sort = r.value(docs.fieldIndex("dsort")).toInt();
        EXPECT_EQ(r.value(docs.fieldIndex("yfje")).isNull(), sort <= 2) << sort;
    }
    f.mayViewCost = true;
    f.mayViewSale = false;
    for (const auto& r : run(reports::DocumentList(f)).rows) {
        const int sort = r.value(docs.fieldIndex("dsort")).toInt();
        EXPECT_EQ(r.value(docs.fieldIndex("sfje")).isNull(), sort == 4 || sort == 5) << sort;
    }
    // Lines of each kind.
    EXPECT_EQ(run(reports::DocumentLines(QStringLiteral("CJ25030110001"))).rows.size(), 2);
    const db::ResultSet db = run(reports::DocumentLines(QStringLiteral("DB25030410001")));
    ASSERT_EQ(db.rows.size(), 1);
    EXPECT_NEAR(db.rows[0].value(db.fieldIndex("sl")).toDouble(), 10, 1e-9);
    EXPECT_EQ(run(reports::DocumentLines(QStringLiteral("BS25030410001"))).rows[0].value(2).toString(), "盒");
    EXPECT_TRUE(run(reports::DocumentLines(QStringLiteral("ZZ1"))).rows.isEmpty());
    // Batch query: empty runs nothing; a batch is found in every kind.
    EXPECT_FALSE(reports::BatchQuery(QStringLiteral("  ")).has_value());
    const db::ResultSet c1 = run(*reports::BatchQuery(QStringLiteral("C1")));
    EXPECT_EQ(c1.rows.size(), count("jxc_goodslist", "t_ph='C1'"));
    EXPECT_GT(c1.rows[0].value(0).toLongLong(), c1.rows.last().value(0).toLongLong());  // newest first
    EXPECT_TRUE(run(*reports::BatchQuery(QStringLiteral("_"))).rows.isEmpty());
}
