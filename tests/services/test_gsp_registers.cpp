// The registers drawn from the documents, over documents posted by the
// engine: the acceptance and prescription registers list exactly the audited
// lines, with empty names for a deleted partner or warehouse, and their
// footers agree with the lines summed; the split-pack register lists each
// movement once beside its own batch's stock; the restricted drugs' detail
// and summary worked by hand agree with each other and with the ledger's
// running stock.
#include "test_posting_fixture.h"

#include "services/core/entryowner.h"
#include "services/core/lookups.h"
#include "services/gsp/registers.h"
#include "services/gsp/restricted.h"
#include "services/posting/unaudit.h"
#include "services/stock/openingstock.h"

using namespace posting_test;

namespace {

QString regText(const char* s) { return QString::fromUtf8(s); }

class GspRegistersTest : public PostingTest {
protected:
    // The rows' fields as the grids show them (null as "", numbers shortest).
    static QVector<QStringList> listed(const gsp::Statement& s, const QStringList& fields) {
        QVector<QStringList> out;
        const db::ResultSet rs = testing_support::rows(s.sql, s.params);
        for (const db::Row& r : rs.rows) {
            QStringList v;
            for (const QString& f : fields) v << db::valueText(r.value(rs.fields.indexOf(f)));
            out << v;
        }
        return out;
    }
    // What a list's footer sums: the column over the statement, in SQL.
    static double summed(const gsp::Statement& s, const QString& column) {
        return num(QStringLiteral("select coalesce(sum(%1), 0) from (%2)").arg(column, s.sql), s.params);
    }
    // A split (CF) of `head` into the part, or a bundle (KB) of the part into `head`, in W1.
    static void saveSplitOrBundle(const QString& no, const QString& date, const QString& head, double headQty,
                                  const QString& part, double partQty, const QString& headBatch, const QString& partBatch) {
        const bool split = no.startsWith(QLatin1String("CF"));
        const QString p = split ? QStringLiteral("cf") : QStringLiteral("kb");
        exec(QStringLiteral("insert into %1 (gl_djh, ck_sn, %2, g_sn, %3_cbj, %3_sl, %3_status, %3_checker, %3_chkrq, "
                            "u_sn, a_name, %3_note, t_ph, t_scrq, t_yxq) values (?,?,?,?,5,?,0,'','',?,'admin','',?,'','2026-01-01')")
                 .arg(split ? QStringLiteral("jxc_cfd") : QStringLiteral("jxc_kbd"),
                      split ? QStringLiteral("cf_cfrq") : QStringLiteral("kb_kbrq"), p),
             {no, W1, date, head, headQty, STAFF, headBatch});
        exec(QStringLiteral("insert into %1 (gl_djh, g_sn, %2_dj, %2_sl, %2_zje, ck_sn, a_name, t_ph, t_scrq, t_yxq) "
                            "values (?,?,0.5,?,?,?,'admin',?,'','2026-01-01')")
                 .arg(split ? QStringLiteral("jxc_cfsp") : QStringLiteral("jxc_kbsp"), p),
             {no, part, partQty, partQty * 0.5, W1, partBatch});
    }
    // G1's opening stock: 100 of batch B1 at 5 in W1.
    static Outcome openG1() {
        stock::OpeningBatch open;
        open.goods = G1;
        open.warehouse = W1;
        open.batchNo = QStringLiteral("B1");
        open.expiry = QStringLiteral("2026-01-01");
        open.qty = 100;
        open.cost = 5;
        return stock::AddOpeningBatch(open);
    }
    // The ledger's running stock of a goods item in a warehouse at the end of a day.
    static double ledgerStock(const QString& goods, const QString& wh, const QString& day) {
        return num("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<=? order by gl_kdrq desc, id desc "
                   "limit 1",
                   {goods, wh, day + QStringLiteral(" 23:59:59")});
    }
};

// ---------------------------------------------------------- the registers

TEST_F(GspRegistersTest, AcceptanceAndPrescriptionRegistersListExactlyTheAuditedLines) {
    exec("update jxc_goods set g_iscf=1 where g_sn=?", {G1});  // G1 prescription, G2 not
    testing_support::addWarehouse(QStringLiteral("100009"), regText("临时仓库"));
    testing_support::addCustomer(QStringLiteral("200001"), regText("康复诊所"), {{"kh_jm", "KFZS"}});
    saveReceipt(QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), W1, {{G1, 100, 5}, {G2, 50, 3}}, 650);
    saveReceipt(QStringLiteral("CJ25030210002"), QStringLiteral("2025-03-02"), QStringLiteral("100009"), {{G1, 10, 5}}, 50);
    saveReceipt(QStringLiteral("CJ25030310001"), QStringLiteral("2025-03-03"), W1, {{G1, 7, 5}}, 35);  // stays unaudited
    for (const char* no : {"CJ25030210001", "CJ25030210002"}) ASSERT_TRUE(audit(QStringLiteral("CJ"), QLatin1String(no)));
    saveSale(QStringLiteral("XS25030410001"), QStringLiteral("2025-03-04 10:15:00"), W1, {{G1, 3, 10}, {G2, 4, 6}}, 54);
    saveSale(QStringLiteral("XS25030410002"), QStringLiteral("2025-03-04"), QStringLiteral("100009"), {{G1, 2, 10}}, 20);
    exec("update jxc_lsxsd set kh_sn='200001' where gl_djh='XS25030410002'");
    exec("update jxc_lsxssp set ls_xm='张三', t_cfhm='CF001', t_yaoshi='李医生' where gl_djh='XS25030410002'");
    saveSale(QStringLiteral("XS25030410003"), QStringLiteral("2025-03-04"), W1, {{G1, 1, 10}}, 10);  // unaudited
    for (const char* no : {"XS25030410001", "XS25030410002"}) ASSERT_TRUE(audit(QStringLiteral("XS"), QLatin1String(no)));
    // The warehouse and the customer go.
    exec("delete from jxc_ckxx where ck_sn='100009'");
    exec("delete from jxc_khxx where kh_sn='200001'");
    const QDate from(2025, 3, 1), to(2025, 3, 31);

    const gsp::Statement acc = gsp::AcceptanceRegisterStatement(from, to, {});
    EXPECT_EQ(listed(acc, {QStringLiteral("j_sn"), QStringLiteral("g_sn"), QStringLiteral("ck_name"), QStringLiteral("hgz")}),
              (QVector<QStringList>{{"CJ25030210002", G1, "", regText("有")},
                                     {"CJ25030210001", G2, regText("主仓库"), regText("有")},
                                     {"CJ25030210001", G1, regText("主仓库"), regText("有")}}));
    EXPECT_DOUBLE_EQ(summed(acc, QStringLiteral("jh_rksl")),
                     num("select sum(l.jh_rksl) from jxc_jhsp l join jxc_jhd h on h.j_sn=l.j_sn where h.j_status=1"));
    // Keyword: the number, the supplier's name, quick code or code; never a goods name.
    EXPECT_EQ(listed(gsp::AcceptanceRegisterStatement(from, to, QStringLiteral("10002")), {QStringLiteral("j_sn")}).size(), 1);
    EXPECT_EQ(listed(gsp::AcceptanceRegisterStatement(from, to, QStringLiteral("100001")), {QStringLiteral("j_sn")}).size(), 3);
    EXPECT_TRUE(listed(gsp::AcceptanceRegisterStatement(from, to, regText("阿莫西林")), {QStringLiteral("j_sn")}).isEmpty());
    EXPECT_TRUE(listed(gsp::AcceptanceRegisterStatement(from, to, QStringLiteral("_")), {QStringLiteral("j_sn")}).isEmpty());

    const gsp::Statement rx = gsp::PrescriptionRegisterStatement(from, to, {});
    EXPECT_EQ(listed(rx, {QStringLiteral("gl_djh"), QStringLiteral("kh_name"), QStringLiteral("ck_name"), QStringLiteral("ls_xm")}),
              (QVector<QStringList>{{"XS25030410002", "", "", regText("张三")},
                                    {"XS25030410001", text("select kh_name from jxc_khxx where kh_sn=?", {KH}), regText("主仓库"), ""}}));
    EXPECT_DOUBLE_EQ(summed(rx, QStringLiteral("ls_sl")), 5);
    EXPECT_DOUBLE_EQ(summed(rx, QStringLiteral("ls_zje")), 50);
    EXPECT_EQ(listed(gsp::PrescriptionRegisterStatement(from, to, QStringLiteral("200001")), {QStringLiteral("gl_djh")}).size(), 1);
    // The sale's date with its time counts within its day; another period lists nothing.
    EXPECT_TRUE(listed(gsp::PrescriptionRegisterStatement(QDate(2025, 3, 5), to, {}), {QStringLiteral("gl_djh")}).isEmpty());

    // Un-audited: its lines leave the register; the prescription flag cleared: the sales leave.
    ASSERT_TRUE(UnauditDocument(QStringLiteral("CJ25030210001")).ok());
    EXPECT_EQ(listed(gsp::AcceptanceRegisterStatement(from, to, {}), {QStringLiteral("j_sn")}),
              (QVector<QStringList>{{"CJ25030210002"}}));
    exec("update jxc_goods set g_iscf=0 where g_sn=?", {G1});
    EXPECT_TRUE(listed(gsp::PrescriptionRegisterStatement(from, to, {}), {QStringLiteral("gl_djh")}).isEmpty());
}

TEST_F(GspRegistersTest, SplitPackRowsListEachMovementOnceBesideItsOwnBatch) {
    exec("update jxc_goods set g_clxs=10 where g_sn=?", {G1});  // G1 sold in opened packs, G2 not
    saveReceipt(QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), W1,
                {{G1, 30, 5, QStringLiteral("P1"), QStringLiteral("2026-01-01")},
                 {G1, 20, 5, QStringLiteral("P1"), QStringLiteral("2026-06-01")},
                 {G2, 10, 3, QStringLiteral("Q1"), QStringLiteral("2026-01-01")}},
                400);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030210001")));
    saveSale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1,
             {{G1, 4, 10, QStringLiteral("P1"), QStringLiteral("2026-01-01")}}, 40);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030310001")));
    // A ledger row whose batch holds no row (sold to nothing left and the batch row gone).
    exec("update jxc_goodslist set t_ph='GONE' where gl_djh='XS25030310001'");
    const QDate from(2025, 3, 1), to(2025, 3, 31);
    const gsp::Statement s = gsp::SplitPackRegisterStatement(from, to, {});
    const auto rows = listed(s, {QStringLiteral("gl_djh"), QStringLiteral("t_ph"), QStringLiteral("t_yxq"), QStringLiteral("jh_sl"),
                                 QStringLiteral("xs_sl"), QStringLiteral("t_sl"), QStringLiteral("checker")});
    // Newest first: the sale, then the receipt's two rows of P1, each once with its own expiry's stock.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].mid(0, 6), (QStringList{"XS25030310001", "GONE", "2026-01-01", "0", "4", ""}));
    const QSet<QString> batches{rows[1][2] + QLatin1Char('=') + rows[1][5], rows[2][2] + QLatin1Char('=') + rows[2][5]};
    EXPECT_EQ(batches, (QSet<QString>{QStringLiteral("2026-01-01=26"), QStringLiteral("2026-06-01=20")}));
    EXPECT_EQ(rows[0][6], regText("质量管理员"));
    // Joined on the batch number alone the two P1 rows listed four times.
    EXPECT_EQ(num("select count(*) from jxc_goodslist l left join jxc_tkc t on t.g_sn=l.g_sn and t.ck_sn=l.ck_sn and "
                  "t.t_ph=l.t_ph where l.gl_djh='CJ25030210001' and l.g_sn=?",
                  {G1}),
              4);
    EXPECT_DOUBLE_EQ(summed(s, QStringLiteral("jh_sl")), 50);
    EXPECT_DOUBLE_EQ(summed(s, QStringLiteral("xs_sl")), 4);
    // The drill-down of the purchase row of P1 (2026-01-01) lists that batch's sales: none now.
    exec("update jxc_goodslist set t_ph='P1' where gl_djh='XS25030310001'");
    EXPECT_EQ(listed(gsp::BatchSalesStatement(G1, QStringLiteral("P1"), QStringLiteral("2026-01-01"), from, to),
                     {QStringLiteral("gl_djh"), QStringLiteral("ls_sl")}),
              (QVector<QStringList>{{"XS25030310001", "4"}}));
    EXPECT_TRUE(listed(gsp::BatchSalesStatement(G1, QStringLiteral("P1"), QStringLiteral("2026-06-01"), from, to),
                       {QStringLiteral("gl_djh")}).isEmpty());
    // A split factor of 0 or none: never listed.
    exec("update jxc_goods set g_clxs=null where g_sn=?", {G1});
    EXPECT_TRUE(listed(gsp::SplitPackRegisterStatement(from, to, {}), {QStringLiteral("gl_djh")}).isEmpty());
}

// ---------------------------------------------------------- restricted drugs

// Worked by hand: G1 (restricted, at most 2 a sale) opens with 100 in W1;
// in March: purchase +20, sale 5, customer return 2, transfer 10 from W1 to
// W2, a negative sale of 1, a box split (1 out) and a bundle (1 in), and
// the stocktakes: W1 counts 4 short, W2 1 over.
//   W1: 100 + (20 + 2 + 1 + 1 - 4 = 20 received) - (5 + 10 + 1 = 16 issued) = 104
//   W2:   0 + (10 + 1 = 11 received)             - 0                        = 11
//   all: 100 + 31 - 16 = 115
TEST_F(GspRegistersTest, RestrictedDrugsWorkedByHandAgreeInBothViewsAndWithTheLedger) {
    exec("update jxc_goods set g_xzsl=2, g_clxs=10 where g_sn=?", {G1});
    ASSERT_TRUE(openG1().ok());
    saveReceipt(QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), W1, {{G1, 20, 6}}, 120);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030210001")));
    saveSale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1, {{G1, 5, 10}}, 50);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030310001")));
    saveCustomerReturn(QStringLiteral("XT25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 2, 10}}, 20);
    ASSERT_TRUE(audit(QStringLiteral("XT"), QStringLiteral("XT25030410001")));
    saveTransfer(QStringLiteral("DB25030510001"), QStringLiteral("2025-03-05"), W1, W2, G1, 10, QStringLiteral("B1"));
    ASSERT_TRUE(AuditTransfer(QStringLiteral("DB25030510001")).ok());
    saveSale(QStringLiteral("XS25030610001"), QStringLiteral("2025-03-06"), W1, {{G1, -1, 10}}, -10);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030610001")));
    saveSplitOrBundle(QStringLiteral("CF25030710001"), QStringLiteral("2025-03-07"), G1, 1, G2, 10, QStringLiteral("B1"),
                      QStringLiteral("S1"));
    ASSERT_TRUE(AuditSplit(QStringLiteral("CF25030710001")).ok());
    saveSplitOrBundle(QStringLiteral("KB25030810001"), QStringLiteral("2025-03-08"), G1, 1, G2, 10, QStringLiteral("B1"),
                      QStringLiteral("S1"));
    ASSERT_TRUE(AuditBundle(QStringLiteral("KB25030810001")).ok());
    const double w1Book = ledgerStock(G1, W1, QStringLiteral("2025-03-09"));
    saveStocktake(QStringLiteral("PD25031010001"), QStringLiteral("2025-03-10"), W1, G1, w1Book - 4, w1Book, QStringLiteral("B1"));
    ASSERT_TRUE(AuditStocktake(QStringLiteral("PD25031010001")).ok());
    saveStocktake(QStringLiteral("PD25031010002"), QStringLiteral("2025-03-10"), W2, G1, 11, 10, QStringLiteral("B1"));
    ASSERT_TRUE(AuditStocktake(QStringLiteral("PD25031010002")).ok());
    ASSERT_DOUBLE_EQ(ledgerStock(G1, W1, QStringLiteral("2025-03-31")), 104);
    ASSERT_DOUBLE_EQ(ledgerStock(G1, W2, QStringLiteral("2025-03-31")), 11);

    struct Expect {
        QString warehouse;  // "-1": all
        double opening, received, issued, closing;
    };
    const Expect expected[] = {{W1, 100, 20, 16, 104}, {W2, 0, 11, 0, 11}, {QStringLiteral("-1"), 100, 31, 16, 115}};
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.warehouse.toStdString());
        gsp::RestrictedFilter f{QDate(2025, 3, 1), QDate(2025, 3, 31), {}, e.warehouse};
        // The detail: every movement of G1 only, received and issued as worked.
        const gsp::Statement d = gsp::RestrictedDetailStatement(f);
        EXPECT_DOUBLE_EQ(summed(d, QStringLiteral("rksl")), e.received);
        EXPECT_DOUBLE_EQ(summed(d, QStringLiteral("cksl")), e.issued);
        EXPECT_EQ(num(QStringLiteral("select count(*) from (%1) where g_sn<>?").arg(d.sql), d.params + QVariantList{G1}), 0);
        // The summary of the same period.
        ASSERT_TRUE(gsp::FillRestrictedSummary(f).ok());
        const auto sum = listed(gsp::RestrictedSummaryStatement(f), {QStringLiteral("g_sn"), QStringLiteral("rksl"),
                                                                     QStringLiteral("cksl"), QStringLiteral("glkc")});
        ASSERT_EQ(sum.size(), 1);
        EXPECT_EQ(sum[0][0], G1);
        EXPECT_DOUBLE_EQ(sum[0][1].toDouble(), e.received);
        EXPECT_DOUBLE_EQ(sum[0][2].toDouble(), e.issued);
        EXPECT_DOUBLE_EQ(sum[0][3].toDouble(), e.closing);
        EXPECT_DOUBLE_EQ(e.opening + e.received - e.issued, e.closing);
        // The day before the period closes at the opening stock.
        gsp::RestrictedFilter before{QDate(2020, 1, 1), QDate(2025, 2, 28), {}, e.warehouse};
        ASSERT_TRUE(gsp::FillRestrictedSummary(before).ok());
        const auto prior = listed(gsp::RestrictedSummaryStatement(before), {QStringLiteral("glkc")});
        EXPECT_DOUBLE_EQ(prior.isEmpty() ? 0 : prior[0][0].toDouble(), e.opening);
    }
    // The rows as the detail shows them: the loss a negative receipt, the negative sale a receipt.
    gsp::RestrictedFilter w1{QDate(2025, 3, 1), QDate(2025, 3, 31), {}, W1};
    const auto rows = listed(gsp::RestrictedDetailStatement(w1),
                             {QStringLiteral("gl_djh"), QStringLiteral("dnote"), QStringLiteral("rksl"), QStringLiteral("cksl")});
    const QVector<QVariantList> expectedRows = {
        {"CJ25030210001", regText("采购入库单"), 20, 0}, {"XS25030310001", regText("商品销售单"), 0, 5},
        {"XT25030410001", regText("顾客退货单"), 2, 0},  {"DB25030510001", regText("库存调拨出库"), 0, 10},
        {"XS25030610001", regText("商品销售单"), 1, 0},  {"CF25030710001", regText("被拆分出库"), 0, 1},
        {"KB25030810001", regText("捆绑入库"), 1, 0},    {"PD25031010001", regText("库存盘点单"), -4, 0}};
    ASSERT_EQ(rows.size(), expectedRows.size());
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], expectedRows[i][0].toString()) << i;
        EXPECT_EQ(rows[i][1], expectedRows[i][1].toString()) << i;
        EXPECT_DOUBLE_EQ(rows[i][2].toDouble(), expectedRows[i][2].toDouble()) << i;
        EXPECT_DOUBLE_EQ(rows[i][3].toDouble(), expectedRows[i][3].toDouble()) << i;
    }
    // Another operator's summary rows, and another program's, stay as they were.
    exec("insert into jxc_jxchz (g_sn, hz_glkc, a_name, a_inst) values (?, 7, 'lisi', ''), (?, 8, 'admin', 'other-program')",
         {G1, G1});
    ASSERT_TRUE(gsp::FillRestrictedSummary(w1).ok());
    EXPECT_EQ(count("jxc_jxchz", "a_name='lisi' or a_inst='other-program'"), 2);
    EXPECT_DOUBLE_EQ(listed(gsp::RestrictedSummaryStatement(w1), {QStringLiteral("glkc")}).value(0).value(0).toDouble(), 104);
    // A goods item without a limit is never listed.
    exec("update jxc_goods set g_xzsl=0 where g_sn=?", {G1});
    EXPECT_TRUE(listed(gsp::RestrictedDetailStatement(w1), {QStringLiteral("gl_djh")}).isEmpty());
}

// ---------------------------------------------------------- worked from the rules

// The split-pack register by kind and sign, by keyword and by scope: a
// customer return is a negative sale, a purchase return a negative
// purchase; a keyword finds the customer by quick code and the supplier by
// code; a bound operator sees his warehouse's rows only, in the register
// and in a batch's sales.
TEST_F(GspRegistersTest, SplitPackReturnsKeywordsAndScope) {
    exec("update jxc_goods set g_clxs=10 where g_sn=?", {G1});
    exec("update jxc_khxx set kh_jm='KFKH' where kh_sn=?", {KH});
    exec("update jxc_ckxx set ck_asn=? where ck_sn=?", {CurrentOperatorCode + QStringLiteral(","), W1});
    exec("update jxc_ckxx set ck_asn='' where ck_sn=?", {W2});
    saveReceipt(QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), W1, {{G1, 30, 5}}, 150);
    saveReceipt(QStringLiteral("CJ25030210002"), QStringLiteral("2025-03-02"), W2, {{G1, 10, 5}}, 50);
    saveSale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1, {{G1, 4, 10}}, 40);
    saveSale(QStringLiteral("XS25030310002"), QStringLiteral("2025-03-03"), W2, {{G1, 1, 10}}, 10);
    saveCustomerReturn(QStringLiteral("XT25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 2, 10}}, 20);
    savePurchaseReturn(QStringLiteral("CT25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 3, 5}}, 15);
    for (const char* no : {"CJ25030210001", "CJ25030210002", "XS25030310001", "XS25030310002", "XT25030410001", "CT25030510001"})
        ASSERT_TRUE(audit(QString::fromLatin1(no).left(2), QLatin1String(no)));
    const QDate from(2025, 3, 1), to(2025, 3, 31);
    const QStringList cols{QStringLiteral("gl_djh"), QStringLiteral("jh_sl"), QStringLiteral("xs_sl")};
    // Newest first; each return in its own column with the ledger's sign.
    EXPECT_EQ(listed(gsp::SplitPackRegisterStatement(from, to, {}), cols),
              (QVector<QStringList>{{"CT25030510001", "-3", "0"},
                                    {"XT25030410001", "0", "-2"},
                                    {"XS25030310002", "0", "1"},
                                    {"XS25030310001", "0", "4"},
                                    {"CJ25030210002", "10", "0"},
                                    {"CJ25030210001", "30", "0"}}));
    struct Case {
        const char* keyword;
        QVector<QStringList> rows;
    };
    const Case cases[] = {
        {"KFKH", {{"XT25030410001", "0", "-2"}, {"XS25030310002", "0", "1"}, {"XS25030310001", "0", "4"}}},  // customer's quick code
        {"100001", {{"CT25030510001", "-3", "0"}, {"XT25030410001", "0", "-2"}, {"XS25030310002", "0", "1"},
                    {"XS25030310001", "0", "4"}, {"CJ25030210002", "10", "0"}, {"CJ25030210001", "30", "0"}}},  // both partners' code
        {"0310002", {{"XS25030310002", "0", "1"}}},                                                          // the number
        {"阿莫西林", {}},                                                                                      // goods names are not searched
        {"%", {}},
        {"'_\"", {}},                                                                                        // refused characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(listed(gsp::SplitPackRegisterStatement(from, to, SanitizeInput(QString::fromUtf8(c.keyword))), cols), c.rows);
    }
    // The end before the start: nothing.
    EXPECT_TRUE(listed(gsp::SplitPackRegisterStatement(to, from, {}), cols).isEmpty());
    // A bound operator: W1's rows only, and W1's sales of the batch.
    cs_cgyh = QStringLiteral("1");
    CurrentRoleCode = QStringLiteral("100002");
    EXPECT_EQ(listed(gsp::SplitPackRegisterStatement(from, to, {}), {QStringLiteral("gl_djh")}),
              (QVector<QStringList>{{"CT25030510001"}, {"XT25030410001"}, {"XS25030310001"}, {"CJ25030210001"}}));
    EXPECT_EQ(listed(gsp::BatchSalesStatement(G1, QStringLiteral("B1"), QStringLiteral("2026-01-01"), from, to),
                     {QStringLiteral("gl_djh")}),
              (QVector<QStringList>{{"XS25030310001"}}));
    cs_cgyh.clear();
    CurrentRoleCode = QStringLiteral("100001");
    EXPECT_EQ(listed(gsp::BatchSalesStatement(G1, QStringLiteral("B1"), QStringLiteral("2026-01-01"), from, to),
                     {QStringLiteral("gl_djh")}),
              (QVector<QStringList>{{"XS25030310002"}, {"XS25030310001"}}));
}

// Restricted drugs worked from their rules, period by period and warehouse
// by warehouse. G1 (at most 2 a sale) opens with 100 in W1 five years back;
// in March in W1: purchase 20 at 6, sale 5 at 10, customer return 2 at 10,
// purchase return 3 at 6, transfer of 10 to W2, a negative sale of 1 at 10,
// a stocktake 4 short; in W2 a stocktake 1 over. G4 (restricted) came in
// February only (8 at 2); G5 (restricted) never moved; G2 (limit 0) and G3
// (no limit) moved in March and are never listed.
//   March W1:  received 20 + 2 + 1 - 4 = 19, issued 5 + 3 + 10 = 18, closing 100 + 19 - 18 = 101
//   March W2:  received 10 + 1 = 11, issued 0, closing 11
//   March all: received 30, issued 18, closing 112; G4 closing 8 alone
//   all time:  the opening stock received with its sign: G1 130 / 18 / 112, G4 8 / 0 / 8
TEST_F(GspRegistersTest, RestrictedDrugCasesWorkedFromTheirRules) {
    addGoods(QStringLiteral("10000003"), QStringLiteral("复方甘草片"), 2);
    addGoods(QStringLiteral("10000004"), QStringLiteral("可待因糖浆"), 2);
    addGoods(QStringLiteral("10000005"), QStringLiteral("麻黄碱滴剂"), 2);
    const QString G3 = QStringLiteral("10000003"), G4 = QStringLiteral("10000004"), G5 = QStringLiteral("10000005");
    exec("update jxc_goods set g_xzsl=2 where g_sn in (?,?,?)", {G1, G4, G5});
    exec("update jxc_goods set g_xzsl=null where g_sn=?", {G3});
    exec("update jxc_goods set g_jm='KDY', gg_name='100ml' where g_sn=?", {G4});
    ASSERT_TRUE(openG1().ok());
    saveReceipt(QStringLiteral("CJ25020110001"), QStringLiteral("2025-02-01"), W1, {{G4, 8, 2}}, 16);
    saveReceipt(QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), W1, {{G1, 20, 6}, {G2, 10, 3}, {G3, 7, 4}}, 178);
    saveSale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1, {{G1, 5, 10}, {G3, 1, 8}}, 58);
    saveCustomerReturn(QStringLiteral("XT25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 2, 10}}, 20);
    savePurchaseReturn(QStringLiteral("CT25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 3, 6}}, 18);
    for (const char* no : {"CJ25020110001", "CJ25030210001", "XS25030310001", "XT25030410001", "CT25030510001"})
        ASSERT_TRUE(audit(QString::fromLatin1(no).left(2), QLatin1String(no)));
    saveTransfer(QStringLiteral("DB25030610001"), QStringLiteral("2025-03-06"), W1, W2, G1, 10, QStringLiteral("B1"));
    ASSERT_TRUE(AuditTransfer(QStringLiteral("DB25030610001")).ok());
    saveSale(QStringLiteral("XS25030710001"), QStringLiteral("2025-03-07"), W1, {{G1, -1, 10}}, -10);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030710001")));
    saveStocktake(QStringLiteral("PD25031010001"), QStringLiteral("2025-03-10"), W1, G1, 101, 105, QStringLiteral("B1"));
    ASSERT_TRUE(AuditStocktake(QStringLiteral("PD25031010001")).ok());
    saveStocktake(QStringLiteral("PD25031010002"), QStringLiteral("2025-03-10"), W2, G1, 11, 10, QStringLiteral("B1"));
    ASSERT_TRUE(AuditStocktake(QStringLiteral("PD25031010002")).ok());

    // The detail of W1 in March, row by row: type, received and issued
    // price, quantity and amount (purchases at their price, sales and
    // customer returns at their cost of 5).
    const QStringList dcols{QStringLiteral("gl_djh"), QStringLiteral("dnote"), QStringLiteral("rksl"), QStringLiteral("rkdj"),
                            QStringLiteral("rkje"), QStringLiteral("cksl"), QStringLiteral("ckdj"), QStringLiteral("ckje")};
    const auto w1 = listed(gsp::RestrictedDetailStatement({QDate(2025, 3, 1), QDate(2025, 3, 31), {}, W1}), dcols);
    ASSERT_EQ(w1.size(), 7);
    const QVector<QStringList> priced{
        {"CJ25030210001", regText("采购入库单"), "20", "6", "120", "0", "0", "0"},
        {"XS25030310001", regText("商品销售单"), "0", "0", "0", "5", "5", "25"},
        {"XT25030410001", regText("顾客退货单"), "2", "5", "10", "0", "0", "0"},
        {"CT25030510001", regText("采购退货单"), "0", "0", "0", "3", "6", "18"},
        {"XS25030710001", regText("商品销售单"), "1", "5", "5", "0", "0", "0"}};
    EXPECT_EQ(w1.mid(0, 4), priced.mid(0, 4));
    EXPECT_EQ(w1[4].mid(0, 2), (QStringList{"DB25030610001", regText("库存调拨出库")}));
    EXPECT_EQ(w1[4][5], "10");
    EXPECT_EQ(w1[5], priced[4]);
    EXPECT_EQ(w1[6].mid(0, 3), (QStringList{"PD25031010001", regText("库存盘点单"), "-4"}));
    EXPECT_EQ(listed(gsp::RestrictedDetailStatement({QDate(2025, 3, 1), QDate(2025, 3, 31), {}, W2}), {QStringLiteral("dnote"), QStringLiteral("rksl")}),
              (QVector<QStringList>{{regText("库存调拨入库"), "10"}, {regText("库存盘点单"), "1"}}));

    struct Case {
        const char* what;
        QDate from, to;
        QString warehouse, keyword;
        QVector<QStringList> summary;  // g_sn, rksl, cksl, glkc
    };
    const QDate m1(2025, 3, 1), m2(2025, 3, 31), all1(2000, 1, 1), all2(9999, 12, 31);
    const Case cases[] = {
        {"March, W1", m1, m2, W1, {}, {{G1, "19", "18", "101"}, {G4, "0", "0", "8"}}},
        {"March, W2", m1, m2, W2, {}, {{G1, "11", "0", "11"}}},
        {"March, every warehouse", m1, m2, QStringLiteral("-1"), {}, {{G1, "30", "18", "112"}, {G4, "0", "0", "8"}}},
        {"all time: the opening received", all1, all2, QStringLiteral("-1"), {}, {{G1, "130", "18", "112"}, {G4, "8", "0", "8"}}},
        {"February", QDate(2025, 2, 1), QDate(2025, 2, 28), QStringLiteral("-1"), {}, {{G1, "0", "0", "100"}, {G4, "8", "0", "8"}}},
        {"quick code", m1, m2, QStringLiteral("-1"), QStringLiteral("KDY"), {{G4, "0", "0", "8"}}},
        {"size", m1, m2, QStringLiteral("-1"), QStringLiteral("100ml"), {{G4, "0", "0", "8"}}},
        {"name", m1, m2, QStringLiteral("-1"), regText("阿莫西林"), {{G1, "30", "18", "112"}}},
        {"code", m1, m2, QStringLiteral("-1"), QStringLiteral("0000001"), {{G1, "30", "18", "112"}}},
        {"a wildcard taken literally", m1, m2, QStringLiteral("-1"), QStringLiteral("_"), {}},
        {"the end before the start", m2, m1, QStringLiteral("-1"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const gsp::RestrictedFilter f{c.from, c.to, c.keyword, c.warehouse};
        ASSERT_TRUE(gsp::FillRestrictedSummary(f).ok());
        const gsp::Statement sum = gsp::RestrictedSummaryStatement(f);
        EXPECT_EQ(listed(sum, {QStringLiteral("g_sn"), QStringLiteral("rksl"), QStringLiteral("cksl"), QStringLiteral("glkc")}),
                  c.summary);
        // The detail lists the same movements: its sums equal the summary's.
        const gsp::Statement d = gsp::RestrictedDetailStatement(f);
        for (const auto& [dc, sc] : {std::pair{"rksl", "rksl"}, {"rkje", "rkzje"}, {"cksl", "cksl"}, {"ckje", "ckzje"}})
            EXPECT_NEAR(summed(d, QLatin1String(dc)), summed(sum, QLatin1String(sc)), 1e-9) << dc;
        // Each closing is the ledger's running stock at the end date.
        for (const QStringList& r : c.summary) {
            double ledger = 0;
            for (const QString& w : {W1, W2})
                if (c.warehouse == QLatin1String("-1") || c.warehouse == w)
                    ledger += ledgerStock(r[0], w, c.to.toString(QStringLiteral("yyyy-MM-dd")));
            EXPECT_DOUBLE_EQ(r[3].toDouble(), ledger) << r[0].toStdString();
        }
    }
}

// The summary foots in amounts as in quantities: 30 received at 10, 2 sold
// at 20 (cost 10). Issues at their selling price gave 300 - 40 against a
// closing 280; at cost they are 20, so 300 - 20 = 280, in the detail too.
TEST_F(GspRegistersTest, RestrictedSummaryFootsAtCost) {
    exec("update jxc_goods set g_xzsl=2 where g_sn=?", {G1});
    saveReceipt(QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), W1, {{G1, 30, 10}}, 300);
    saveSale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1, {{G1, 2, 20}}, 40, QStringLiteral("0"), 10);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030210001")));
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030310001")));
    const gsp::RestrictedFilter f{QDate(2025, 3, 1), QDate(2025, 3, 31), {}, W1};
    ASSERT_TRUE(gsp::FillRestrictedSummary(f).ok());
    const QStringList figures{QStringLiteral("rksl"), QStringLiteral("rkzje"), QStringLiteral("cksl"),
                              QStringLiteral("ckzje"), QStringLiteral("glkc"), QStringLiteral("glkczje")};
    EXPECT_EQ(listed(gsp::RestrictedSummaryStatement(f), figures),
              (QVector<QStringList>{{"30", "300", "2", "20", "28", "280"}}));
    const gsp::Statement d = gsp::RestrictedDetailStatement(f);
    EXPECT_EQ(listed(d, {QStringLiteral("cksl"), QStringLiteral("ckdj"), QStringLiteral("ckje"), QStringLiteral("gl_kczje")}),
              (QVector<QStringList>{{"0", "0", "0", "300"}, {"2", "10", "20", "280"}}));
    EXPECT_NEAR(summed(d, QStringLiteral("rkje")) - summed(d, QStringLiteral("ckje")), 280, 1e-9);
    expectInvariants();
}

}  // namespace
