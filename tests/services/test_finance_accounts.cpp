// The partner account windows' statements worked by hand over three
// customers whose sales and returns the posting engine audited (one sale
// dated on the period's last day with a time), a supplier's receipts and
// returns, and a few customers who stopped buying in January. Today is
// 2025-03-05; the period is 2025-03-01 .. 2025-03-05.
#include "test_posting_fixture.h"

#include "platform/db/db.h"
#include "services/core/entryowner.h"
#include "services/finance/partneraccounts.h"

using namespace posting_test;
using namespace finance;

namespace {

const QString kKhA = QStringLiteral("100001");  // 普通客户: no type, no region
const QString kKhB = QStringLiteral("100002");  // 李四诊所: type 诊所, region 东区
const QString kKhC = QStringLiteral("100003");  // 王五药店
const QString kKhD = QStringLiteral("100004");  // last sale 2025-01-03 (61 days back)
const QString kKhE = QStringLiteral("100005");  // last sale 2025-01-04 (60 days back)
const QString kKhF = QStringLiteral("100006");  // last sale 2025-01-03, in the second warehouse only
const QString kKhG = QStringLiteral("100007");  // never bought anything
const QString kAccFrom = QStringLiteral("2025-03-01");
const QString kAccTo = QStringLiteral("2025-03-05");

class AccountsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        cs_shtc = QStringLiteral("False");
        exec("insert into jxc_khtype (kt_sn, kt_name, kt_default) values ('2001', '诊所', 0)");
        exec("update jxc_khxx set kt_sn='', kt_name='', z_name='' where kh_sn=?", {kKhA});
        testing_support::addCustomer(kKhB, QStringLiteral("李四诊所"),
                                     {{"kh_jm", QStringLiteral("LSZS")}, {"kt_sn", QStringLiteral("2001")},
                                      {"kt_name", QStringLiteral("诊所")}, {"z_name", QStringLiteral("东区")}});
        testing_support::addCustomer(kKhC, QStringLiteral("王五药店"), {{"kh_jm", QStringLiteral("WWYD")}});
        testing_support::addCustomer(kKhD, QStringLiteral("赵六"));
        testing_support::addCustomer(kKhE, QStringLiteral("钱七"));
        testing_support::addCustomer(kKhF, QStringLiteral("孙八"));
        testing_support::addCustomer(kKhG, QStringLiteral("周九"));

        // On credit (jsfs "1"): the ledger books what is due and paid.
        sale(QStringLiteral("XS25030210001"), kKhA, QStringLiteral("2025-03-02"), W1, {{G1, 10, 10}}, 30);
        sale(QStringLiteral("XS25030310001"), kKhB, QStringLiteral("2025-03-03 10:00:00"), W1, {{G1, 5, 12}}, 60,
             "update jxc_lsxsd set ls_yf=8, ls_bzf=2, ls_yffs='对方付运费' where gl_djh=?");
        saveCustomerReturn(QStringLiteral("XT25030310001"), QStringLiteral("2025-03-03 10:00:00"), W1, {{G1, 2, 12}}, 10);
        exec("update jxc_xsthd set kh_sn=? where gl_djh='XT25030310001'", {kKhB});
        EXPECT_TRUE(audit(QStringLiteral("XT"), QStringLiteral("XT25030310001")));
        sale(QStringLiteral("XS25030510001"), kKhC, QStringLiteral("2025-03-05 16:30:00"), W1, {{G1, 3, 20}}, 0,
             "update jxc_lsxsd set ls_yhje=5 where gl_djh=?");
        // January: paid in full.
        sale(QStringLiteral("XS25010310001"), kKhD, QStringLiteral("2025-01-03"), W1, {{G1, 1, 10}}, 10, {}, "0");
        sale(QStringLiteral("XS25010410001"), kKhE, QStringLiteral("2025-01-04 08:00:00"), W1, {{G1, 1, 10}}, 10, {}, "0");
        sale(QStringLiteral("XS25010310002"), kKhF, QStringLiteral("2025-01-03"), W2, {{G2, 1, 8}}, 8, {}, "0");

        // The supplier's receipt (owing 60) and a return refunded in full;
        // a disabled goods item received too.
        exec("update jxc_goods set ghs_sn=? where g_sn=?", {GHS, G1});
        saveReceipt(QStringLiteral("CJ25030110001"), QStringLiteral("2025-03-01"), W1, {{G1, 20, 5}}, 40, QStringLiteral("1"));
        EXPECT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110001")));
        savePurchaseReturn(QStringLiteral("CT25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 2, 5}}, 10);
        EXPECT_TRUE(audit(QStringLiteral("CT"), QStringLiteral("CT25030410001")));
        addGoods(QStringLiteral("10000003"), QStringLiteral("停用商品"), 1);
        exec("update jxc_goods set g_jy=1 where g_sn='10000003'");
        saveReceipt(QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), W1, {{QStringLiteral("10000003"), 4, 1}}, 4);
        EXPECT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030210001")));
    }
    void sale(const QString& no, const QString& party, const QString& date, const QString& wh, const QVector<Line>& lines,
              double received, const char* also = nullptr, const char* jsfs = "1") {
        saveSale(no, date, wh, lines, received, QString::fromLatin1(jsfs));
        exec("update jxc_lsxsd set kh_sn=? where gl_djh=?", {party, no});
        if (also) exec(also, {no});
        const Outcome o = audit(QStringLiteral("XS"), no);
        EXPECT_TRUE(o.ok()) << o.text().toStdString();
    }
    static db::ResultSet open(const ListStatement& st) { return testing_support::rows(st.sql, st.params); }
    static QStringList column(const ListStatement& st, const char* field) {
        const db::ResultSet rs = open(st);
        QStringList out;
        for (const auto& r : rs.rows) out << db::valueText(r[rs.fieldIndex(QString::fromLatin1(field))]);
        return out;
    }
    static double total(const ListStatement& st, const char* field) {
        const db::ResultSet rs = open(st);
        double t = 0;
        for (const auto& r : rs.rows) t += r[rs.fieldIndex(QString::fromLatin1(field))].toDouble();
        return t;
    }
    // The list's count and sums through its counting statement and parts.
    static void expectCountedAsListed(const ListStatement& st, const QStringList& sums) {
        QStringList terms{QStringLiteral("count(*)")};
        QVector<QPair<QString, db::Aggregate>> figures{{QString(), db::Aggregate::Count}};
        for (const QString& s : sums) {
            terms << QStringLiteral("total(%1)").arg(s);
            figures.push_back({s, db::Aggregate::Sum});
        }
        const QString of = QStringLiteral("select ") + terms.join(QStringLiteral(", ")) + QStringLiteral(" from (%1)");
        const auto listed = testing_support::rows(of.arg(st.sql), st.params).rows.at(0);
        const auto counted = testing_support::rows(of.arg(st.countSql), st.countParams).rows.at(0);
        for (int k = 0; k < terms.size(); ++k) EXPECT_NEAR(counted[k].toDouble(), listed[k].toDouble(), 1e-9) << k;
        if (st.countParts.size() > 1) {
            const db::Row parted = db::AggregateInParts(*MainDb(), st.countParts, {}, {}, figures);
            for (int k = 0; k < terms.size(); ++k) EXPECT_NEAR(parted[k].toDouble(), listed[k].toDouble(), 1e-9) << k;
        }
    }
};

}  // namespace

// The customer's documents, their order, the filters the menu applies and
// the fee summary.
TEST_F(AccountsTest, CustomerDocumentsAndFees) {
    AccountCriteria c{kAccFrom, kAccTo};
    const ListStatement all = AccountDocuments(ArApSide::Receivable, c);
    // A sale and a return of one date and time: the sale first, also when
    // dates and numbers descend; the sale dated on the last day with a time
    // is listed.
    EXPECT_EQ(column(all, "djh"), (QStringList{"XS25030210001", "XS25030310001", "XT25030310001", "XS25030510001"}));
    EXPECT_EQ(column(all, "wfje"), (QStringList{"70", "0", "-14", "55"}));
    EXPECT_EQ(column(all, "fktype"), (QStringList{"商品销售付款", "商品销售付款", "销售退货支出", "商品销售付款"}));
    EXPECT_EQ(column(all, "kh_name"), (QStringList{"普通客户", "李四诊所", "李四诊所", "王五药店"}));
    expectCountedAsListed(all, {QStringLiteral("yfje"), QStringLiteral("sfje"), QStringLiteral("yhje"),
                                QStringLiteral("wfje"), QStringLiteral("hkje"), QStringLiteral("ls_yf")});
    EXPECT_NEAR(total(all, "yfje"), 196, 1e-9);
    EXPECT_NEAR(total(all, "wfje"), 111, 1e-9);
    c.descending = true;
    EXPECT_EQ(column(AccountDocuments(ArApSide::Receivable, c), "djh"),
              (QStringList{"XS25030510001", "XS25030310001", "XT25030310001", "XS25030210001"}));
    c.descending = false;
    c.party = kKhB;
    EXPECT_EQ(column(AccountDocuments(ArApSide::Receivable, c), "djh"), (QStringList{"XS25030310001", "XT25030310001"}));
    // The number key, its wildcards matched literally.
    c.party.clear();
    c.key = QStringLiteral("XT2503");
    EXPECT_EQ(column(AccountDocuments(ArApSide::Receivable, c), "djh"), QStringList{"XT25030310001"});
    c.key = QStringLiteral("%");
    EXPECT_TRUE(column(AccountDocuments(ArApSide::Receivable, c), "djh").isEmpty());
    // A start after the end: nothing.
    EXPECT_TRUE(column(AccountDocuments(ArApSide::Receivable, {kAccTo, kAccFrom}), "djh").isEmpty());

    // The filters as the menu hands them to the list: owed (negative too),
    // discounted (never a return), one kind.
    const auto filtered = [&](const db::Condition& cond) {
        QVariantList p = all.params;
        QString where;
        where = db::conditionSql(QStringLiteral("\"") + cond.column + QStringLiteral("\""), cond, p);
        return column({QStringLiteral("select * from (") + all.sql + QStringLiteral(") where ") + where, p}, "djh");
    };
    EXPECT_EQ(filtered({QStringLiteral("wfje"), QStringLiteral("<>"), 0}),
              (QStringList{"XS25030210001", "XT25030310001", "XS25030510001"}));
    EXPECT_EQ(filtered({QStringLiteral("yhje"), QStringLiteral("<>"), 0}), QStringList{"XS25030510001"});
    EXPECT_EQ(filtered({QStringLiteral("djh"), QStringLiteral("contains"), QStringLiteral("XT")}),
              QStringList{"XT25030310001"});

    // Fees: the sale with freight alone, per customer and payer; returns and
    // documents without fees left out.
    const db::ResultSet fees = open(AccountFeeSummary(ArApSide::Receivable, {kAccFrom, kAccTo}));
    ASSERT_EQ(fees.rows.size(), 1);
    const auto fee = [&](const char* f) { return fees.rows[0][fees.fieldIndex(QString::fromLatin1(f))]; };
    EXPECT_EQ(fee("kh_sn").toString(), kKhB);
    EXPECT_EQ(fee("ls_yffs").toString(), QStringLiteral("对方付运费"));
    EXPECT_NEAR(fee("yfje").toDouble(), 60, 1e-9);
    EXPECT_NEAR(fee("yf").toDouble(), 8, 1e-9);
    EXPECT_NEAR(fee("bzf").toDouble(), 2, 1e-9);
    EXPECT_NEAR(fee("sl").toDouble(), 5, 1e-9);
    // In the fee view the key matches the partner's code, quick code or name.
    EXPECT_EQ(open(AccountFeeSummary(ArApSide::Receivable, {kAccFrom, kAccTo, {}, QStringLiteral("lszs")})).rows.size(), 1);
    EXPECT_EQ(open(AccountFeeSummary(ArApSide::Receivable, {kAccFrom, kAccTo, {}, QStringLiteral("王五")})).rows.size(), 0);

    // The lines of a return: its quantity and total shown positive.
    const db::ResultSet lines = open(AccountDocumentLines(ArApSide::Receivable, QStringLiteral("XT25030310001")));
    ASSERT_EQ(lines.rows.size(), 1);
    EXPECT_NEAR(lines.rows[0][lines.fieldIndex(QStringLiteral("sl"))].toDouble(), 2, 1e-9);
    EXPECT_NEAR(lines.rows[0][lines.fieldIndex(QStringLiteral("zje"))].toDouble(), 24, 1e-9);
}

// The supplier's documents and lines as stored.
TEST_F(AccountsTest, SupplierDocuments) {
    const ListStatement all = AccountDocuments(ArApSide::Payable, {kAccFrom, kAccTo});
    EXPECT_EQ(column(all, "djh"), (QStringList{"CJ25030110001", "CJ25030210001", "CT25030410001"}));
    EXPECT_EQ(column(all, "zflx"), (QStringList{"进货支付", "进货支付", "退货还款"}));
    EXPECT_EQ(column(all, "wfje"), (QStringList{"60", "0", "0"}));
    expectCountedAsListed(all, {QStringLiteral("yfje"), QStringLiteral("wfje"), QStringLiteral("j_yf")});
    const db::ResultSet lines = open(AccountDocumentLines(ArApSide::Payable, QStringLiteral("CT25030410001")));
    ASSERT_EQ(lines.rows.size(), 1);
    EXPECT_NEAR(lines.rows[0][lines.fieldIndex(QStringLiteral("sl"))].toDouble(),
                num("select gl_sl from jxc_goodslist where gl_djh='CT25030410001'"), 1e-9);
}

// The statement's balance: a partner's last running balance up to the end
// date's last second (the sale at 16:30 on the end date counts), the sum of
// every partner's, "0" without rows.
TEST_F(AccountsTest, StatementBalance) {
    struct Case {
        QString party, to, balance;
    };
    const Case cases[] = {
        {kKhA, kAccTo, QStringLiteral("70")},  {kKhB, kAccTo, QStringLiteral("-14")},  {kKhC, kAccTo, QStringLiteral("60")},
        {kKhC, QStringLiteral("2025-03-04"), QStringLiteral("0")},  {kKhG, kAccTo, QStringLiteral("0")},
        {{}, kAccTo, QStringLiteral("116")}, {{}, QStringLiteral("2025-03-04"), QStringLiteral("56")},
        {{}, QStringLiteral("2024-12-31"), QStringLiteral("0")},
    };
    for (const Case& k : cases)
        EXPECT_EQ(StatementBalance(ArApSide::Receivable, k.party, k.to), k.balance) << k.party.toStdString() << " "
                                                                                   << k.to.toStdString();
    // Two rows of one partner on one date: the later id gives the balance.
    exec("insert into jxc_ysyfk (k_ghskh, k_type, k_rq, k_ljje, gl_djh) values (?, 'kh', '2025-03-02', 5, 'YS1')", {kKhA});
    exec("insert into jxc_ysyfk (k_ghskh, k_type, k_rq, k_ljje, gl_djh) values (?, 'kh', '2025-03-02', 7, 'YS2')", {kKhA});
    EXPECT_EQ(StatementBalance(ArApSide::Receivable, kKhA, QStringLiteral("2025-03-02")), QStringLiteral("7"));
    EXPECT_EQ(StatementBalance(ArApSide::Payable, GHS, kAccTo), QStringLiteral("60"));
}

// What customers bought, net of returns; the detail of a goods item by the
// name text; the ledger with its gross profit; the months without returns.
TEST_F(AccountsTest, ConsumptionViews) {
    GoodsViewCriteria c{kAccFrom, kAccTo};
    const ListStatement summary = ConsumptionSummary(c);
    EXPECT_EQ(column(summary, "g_sn"), QStringList{G1});
    EXPECT_NEAR(total(summary, "sl"), 16, 1e-9);
    EXPECT_NEAR(total(summary, "zje"), 196, 1e-9);
    c.party = kKhB;
    EXPECT_NEAR(total(ConsumptionSummary(c), "sl"), 3, 1e-9);
    EXPECT_NEAR(total(ConsumptionSummary(c), "zje"), 36, 1e-9);
    const ListStatement ledger = ConsumptionLedger(c);
    EXPECT_EQ(column(ledger, "gl_djh"), (QStringList{"XS25030310001", "XT25030310001"}));
    expectCountedAsListed(ledger, {QStringLiteral("gl_sl"), QStringLiteral("gl_zje"), QStringLiteral("lr")});
    for (const auto& r : open(ledger).rows) {
        const double je = r[open(ledger).fieldIndex(QStringLiteral("gl_je"))].toDouble();
        const double lr = r[open(ledger).fieldIndex(QStringLiteral("lr"))].toDouble();
        EXPECT_NEAR(r[open(ledger).fieldIndex(QStringLiteral("lrl"))].toDouble(),
                    je == 0 ? 0 : std::round(lr * 10000 / je) / 100, 1e-9);
    }
    // The goods keyword (literal wildcards) and the lines of one goods item
    // whose number, customer name or quick code holds the text.
    c.party.clear();
    c.goodsKey = QStringLiteral("阿莫");
    EXPECT_EQ(column(ConsumptionSummary(c), "g_sn"), QStringList{G1});
    c.goodsKey = QStringLiteral("_");
    EXPECT_TRUE(column(ConsumptionSummary(c), "g_sn").isEmpty());
    c.goodsKey.clear();
    c.partyText = QStringLiteral("wwyd");
    EXPECT_EQ(column(ConsumptionGoodsLines(c, G1), "gl_djh"), QStringList{"XS25030510001"});
    c.partyText.clear();
    EXPECT_EQ(column(ConsumptionGoodsLines(c, G1), "gl_djh").size(), 4);
    // The months, latest first, sales alone.
    c.from = QStringLiteral("2025-01-01");
    const ListStatement months = ConsumptionByMonth(c);
    EXPECT_EQ(column(months, "ym"), (QStringList{"2025-03", "2025-01"}));
    EXPECT_EQ(column(months, "xssl"), (QStringList{"18", "3"}));
    EXPECT_EQ(column(months, "xsje"), (QStringList{"220", "28"}));
    c.partyText = QStringLiteral("李四");
    EXPECT_EQ(column(ConsumptionByMonth(c), "xsje"), QStringList{"60"});
    // A period without sales: no months, no error.
    EXPECT_TRUE(column(ConsumptionByMonth({QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31")}), "ym").isEmpty());
}

// A supplier's deliveries (without disabled goods in the summary), and the
// goods sales credited to the goods' recorded supplier.
TEST_F(AccountsTest, SupplierGoodsViews) {
    GoodsViewCriteria c{kAccFrom, kAccTo, GHS};
    const ListStatement supply = SupplySummary(c);
    EXPECT_EQ(column(supply, "g_sn"), QStringList{G1});
    EXPECT_NEAR(total(supply, "sl"), 18, 1e-9);
    EXPECT_NEAR(total(supply, "zje"), 90, 1e-9);
    EXPECT_EQ(column(SupplyLedger(c), "gl_djh"), (QStringList{"CJ25030110001", "CJ25030210001", "CT25030410001"}));
    c.party.clear();
    c.partyText = QStringLiteral("普通供货");
    const ListStatement sales = SupplierGoodsSalesSummary(c);
    EXPECT_EQ(column(sales, "g_sn"), QStringList{G1});
    EXPECT_NEAR(total(sales, "xssl"), 16, 1e-9);
    EXPECT_EQ(column(SupplierGoodsSalesLedger(c), "gl_djh").size(), 4);
    // The summary matches the supplier's code, the ledger does not.
    c.partyText = GHS;
    EXPECT_EQ(column(SupplierGoodsSalesSummary(c), "g_sn"), QStringList{G1});
    EXPECT_TRUE(column(SupplierGoodsSalesLedger(c), "gl_djh").isEmpty());
}

// Sales per type and region, "无类型" and "无地区" listing their customers.
TEST_F(AccountsTest, TypeAndRegionStatistics) {
    for (CustomerGroup g : {CustomerGroup::Type, CustomerGroup::Region}) {
        const ListStatement st = CustomerGroupStatistic(g, kAccFrom, kAccTo, {});
        const QString named = g == CustomerGroup::Type ? QStringLiteral("诊所") : QStringLiteral("东区");
        EXPECT_EQ(column(st, "khtype"), (QStringList{NoGroupName(g), named}));
        EXPECT_EQ(column(st, "xssl"), (QStringList{"13", "3"}));
        EXPECT_EQ(column(st, "xsje"), (QStringList{"160", "36"}));
        const ListStatement none = CustomerGroupCustomers(g, kAccFrom, kAccTo, NoGroupName(g));
        EXPECT_EQ(column(none, "kh_name"), (QStringList{"普通客户", "王五药店"}));
        EXPECT_EQ(column(CustomerGroupCustomers(g, kAccFrom, kAccTo, named), "xsje"), QStringList{"36"});
        // A choice takes the names holding its text; the unnamed group then drops out.
        EXPECT_EQ(column(CustomerGroupStatistic(g, kAccFrom, kAccTo, named.left(1)), "khtype"), QStringList{named});
    }
}

// Churn with N = 60: 61 days listed, 60 not, never-buyers not; a customer
// whose rows lie outside the operator's warehouses not listed; another
// program's rows left alone; N = 0 and 9999.
TEST_F(AccountsTest, LapsedCustomers) {
    exec("insert into jxc_tempspxf (ghs_sn, g_sn, a_name, a_inst) values ('999999', '2020-01-01', ?, 'another')",
         {CurrentOperatorName});
    ASSERT_TRUE(MarkLapsedCustomers(60).ok());
    EXPECT_EQ(column(LapsedCustomers(), "kh_sn"), (QStringList{kKhD, kKhF}));
    EXPECT_EQ(count(QStringLiteral("jxc_tempspxf"), QStringLiteral("a_inst='another'")), 1);
    EXPECT_EQ(text(QStringLiteral("select g_sn from jxc_tempspxf where ghs_sn=? and a_inst=?"), {kKhD, ProgramKey()}),
              QStringLiteral("2025-01-03"));
    EXPECT_EQ(column(CustomerHistory(kKhD), "gl_djh"), QStringList{"XS25010310001"});
    // Scoped to the first warehouse.
    exec("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, gspgl, zsgl, qtcz) "
         "values ('100009', '店员', '', '', '', '', '', '', '', '', '')");
    exec("update jxc_ckxx set ck_asn=? where ck_sn=?", {CurrentOperatorCode + QStringLiteral(","), W1});
    cs_cgyh = QStringLiteral("1");
    CurrentRoleCode = QStringLiteral("100009");
    EXPECT_EQ(column(LapsedCustomers(), "kh_sn"), QStringList{kKhD});
    EXPECT_EQ(column(LapsedCustomers(), "xsje"), QStringList{"10"});
    ASSERT_TRUE(MarkLapsedCustomers(0).ok());
    EXPECT_EQ(column(LapsedCustomers(), "kh_sn"), (QStringList{kKhA, kKhB, kKhD, kKhE}));  // all but the sale dated today
    ASSERT_TRUE(MarkLapsedCustomers(9999).ok());
    EXPECT_TRUE(column(LapsedCustomers(), "kh_sn").isEmpty());
    EXPECT_EQ(count(QStringLiteral("jxc_tempspxf"), QStringLiteral("a_inst='another'")), 1);
}
