// Data settlement over a small year of documents and ledgers: the summary,
// the documents gone, the balances, stock and open items carried into the
// new year; a settlement failing half-way or whose safety copy fails leaves
// everything as it was. Then the initialisation with its safety copy.
#include "services/admin/settlement.h"

#include "data/dbcheck.h"
#include "test_services_fixture.h"

#include <QDir>
#include <QFile>

namespace {

using testing_support::Fields;

const QString C = "2024-12-31 23:59:59";
const QString kCarried = "数据结算结转";

class SettlementTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Purchase receipts: audited and counted, unaudited (deleted, not
        // counted), after the cut-off (kept).
        add("jxc_jhd", {{"j_sn", "CJ1"}, {"j_jhrq", "2024-06-01"}, {"j_status", 1}, {"j_yfje", 300}});
        add("jxc_jhsp", {{"j_sn", "CJ1"}, {"jh_sl", 10}});
        add("jxc_jhsp", {{"j_sn", "CJ1"}, {"jh_sl", 5}});
        add("jxc_jhd", {{"j_sn", "CJ2"}, {"j_jhrq", "2024-07-01"}, {"j_status", 0}, {"j_yfje", 999}});
        add("jxc_jhsp", {{"j_sn", "CJ2"}, {"jh_sl", 7}});
        add("jxc_jhd", {{"j_sn", "CJ3"}, {"j_jhrq", "2025-01-10"}, {"j_status", 1}, {"j_yfje", 50}});
        add("jxc_jhsp", {{"j_sn", "CJ3"}, {"jh_sl", 1}});
        // An expense in the year, an income after it.
        add("jxc_yyfy", {{"fy_rq", "2024-05-01"}, {"fy_flag", "1"}, {"fy_je", 80}});
        add("jxc_yyfy", {{"fy_rq", "2025-01-02"}, {"fy_flag", "2"}, {"fy_je", 20}});
        // Stock ledger: two rows at the last time stamp of G1 in W1 (the
        // higher id is kept), a movement after the cut-off, G2 with one row
        // dated by day only, G1 in W2 only after the cut-off.
        ledger("G1", "W1", "2024-03-01 10:00:00", 10, 20, "cj");
        ledger("G1", "W1", "2024-11-30 09:00:00", 7, 14, "xs");
        lastG1 = ledger("G1", "W1", "2024-11-30 09:00:00", 6, 12, "xs");
        ledger("G1", "W1", "2025-01-05 10:00:00", 4, 8, "xs");
        ledger("G2", "W1", "2024-12-31", 3, 9, "cj");
        ledger("G1", "W2", "2025-02-01 10:00:00", 5, 10, "cj");
        add("jxc_kcsp", {{"g_sn", "G1"}, {"ck_sn", "W1"}, {"kc_sl", 4}, {"kc_zsl", 4}, {"kc_cbj", 2}});
        // Receivables and payables: K1 owes 150 at the end of the year, K2
        // nothing (no row carried), supplier 100001 is owed 30.
        party("kh", "100001", "2024-02-01", 100);
        party("kh", "100001", "2024-09-01", 150);
        party("kh", "100001", "2025-02-01", 170);
        party("kh", "100002", "2024-03-01", 50);
        party("kh", "100002", "2024-10-01", 0);
        party("ghs", "100001", "2024-12-31 18:00:00", -30);
        // Cash: the last audited row carries the balance; an unaudited
        // later one goes.
        add("jxc_xjyh", {{"xj_rq", "2024-04-01"}, {"xj_kmmc", "现金"}, {"xj_chk", "1"}, {"xj_je", 500}, {"xj_ljje", 500}});
        add("jxc_xjyh", {{"xj_rq", "2024-08-01"}, {"xj_kmmc", "现金"}, {"xj_chk", "1"}, {"xj_je", 150}, {"xj_ljje", 650},
                         {"gl_djh", "SK1"}, {"ghs_name", "供应商"}});
        add("jxc_xjyh", {{"xj_rq", "2024-09-01"}, {"xj_kmmc", "现金"}, {"xj_chk", "0"}, {"xj_je", 50}, {"xj_ljje", 700}});
        // Invoices: the checked row carries, the unchecked later one goes.
        add("jxc_fpdjb", {{"fp_rq", "2024-05-01"}, {"fp_type", "ghs"}, {"fp_ghskh", "100001"}, {"fp_check", 1},
                          {"fp_yfje", 40}, {"fp_ljje", 40}});
        add("jxc_fpdjb", {{"fp_rq", "2024-06-01"}, {"fp_type", "ghs"}, {"fp_ghskh", "100001"}, {"fp_check", 0},
                          {"fp_yfje", 20}, {"fp_ljje", 60}});
        add("jxc_log", {{"log_time", "2024-12-31 10:00:00"}, {"log_note", "旧"}});
        add("jxc_log", {{"log_time", "2025-01-01 08:00:00"}, {"log_note", "新"}});
        // A summary line without documents from an earlier settlement.
        add("jxc_nj", {{"nj_jsrq", "2024-01-05"}, {"nj_year", "2023-12-31"}, {"nj_xm", "采购退货单"}, {"nj_ds", 0}, {"nj_sl", 0}});
    }
    static qint64 add(const QString& table, const Fields& f) {
        schema::InsertRow(table, f);
        return MainDb()->lastInsertId().toLongLong();
    }
    static qint64 ledger(const QString& g, const QString& ck, const QString& at, double kc, double value, const QString& flag) {
        return add("jxc_goodslist", {{"g_sn", g}, {"ck_sn", ck}, {"gl_kdrq", at}, {"gl_kc", kc}, {"gl_kczje", value},
                                     {"gl_pjjj", value / kc}, {"gl_sl", 1}, {"gl_flag", flag}, {"gl_djh", "X"}});
    }
    static void party(const QString& type, const QString& code, const QString& at, double balance) {
        add("jxc_ysyfk", {{"k_type", type}, {"k_ghskh", code}, {"k_rq", at}, {"k_ljje", balance}, {"k_yfje", 1},
                          {"k_sfje", 1}, {"k_yhje", 1}, {"k_qcje", 1}, {"gl_djh", "D"}});
    }
    // Every row of every table, as text: "nothing changed" in one comparison.
    static QString snapshot() {
        QString out;
        for (const auto& t : MainDb()->select("select name from sqlite_master where type='table' order by name", {}).rows) {
            const QString name = t[0].toString();
            if (name.startsWith("sqlite_")) continue;
            out += "#" + name + "\n";
            for (const auto& r : MainDb()->select(QStringLiteral("select * from \"%1\" order by 1").arg(name), {}).rows) {
                for (const auto& v : r) out += v.toString() + "|";
                out += "\n";
            }
        }
        return out;
    }
    qint64 lastG1 = 0;
};

TEST_F(SettlementTest, ProposedDateAndEarlierSettlements) {
    EXPECT_EQ(datacare::ProposedSettlementDate(QDate(2026, 1, 15)), QDate(2025, 12, 31));
    EXPECT_EQ(datacare::ProposedSettlementDate(QDate(2025, 12, 31)), QDate(2024, 12, 31));
    EXPECT_EQ(datacare::SettlementCutoff(QDate(2024, 12, 31)), C);
    EXPECT_FALSE(datacare::IsSettledAtOrAfter(QDate(2024, 12, 31)));
    EXPECT_TRUE(datacare::IsSettledAtOrAfter(QDate(2023, 6, 30)));
}

TEST_F(SettlementTest, ClosesTheYearAndCarriesBalancesStockAndOpenItemsForward) {
    int last = -1;
    const datacare::FileOutcome o = datacare::SettleData(QDate(2024, 12, 31), false, [&](int p) { last = p; });
    ASSERT_TRUE(o.ok()) << o.text().toStdString();
    EXPECT_EQ(last, 100);
    EXPECT_TRUE(o.file.isEmpty());

    // The summary: kinds with documents only; the earlier empty line is gone.
    auto nj = [&](const QString& item) {
        return testing_support::rows("select nj_ds, nj_sl, nj_je, nj_jsrq, nj_year from jxc_nj where nj_xm = ?", {item});
    };
    const auto cj = nj("采购进货单");
    ASSERT_EQ(cj.rows.size(), 1);
    EXPECT_EQ(cj.rows[0][0].toInt(), 1);
    EXPECT_DOUBLE_EQ(cj.rows[0][1].toDouble(), 15);
    EXPECT_DOUBLE_EQ(cj.rows[0][2].toDouble(), 300);
    EXPECT_EQ(cj.rows[0][3].toString(), "2025-03-05");
    EXPECT_EQ(cj.rows[0][4].toString(), "2024-12-31");
    const auto fy = nj("费用及收入--费用");
    ASSERT_EQ(fy.rows.size(), 1);
    EXPECT_DOUBLE_EQ(fy.rows[0][2].toDouble(), 80);
    EXPECT_EQ(nj("费用及收入--收入").rows.size(), 0);
    EXPECT_EQ(nj("采购退货单").rows.size(), 0);
    EXPECT_EQ(scalar("select count(*) from jxc_nj"), "2");
    EXPECT_TRUE(datacare::IsSettledAtOrAfter(QDate(2024, 12, 31)));

    // Documents up to the cut-off are gone, audited or not; later ones stay.
    EXPECT_EQ(scalar("select group_concat(j_sn) from jxc_jhd"), "CJ3");
    EXPECT_EQ(scalar("select group_concat(j_sn) from jxc_jhsp"), "CJ3");
    EXPECT_EQ(scalar("select count(*) from jxc_yyfy"), "1");
    EXPECT_EQ(scalar("select group_concat(log_note) from jxc_log"), "新");

    // Stock ledger: one opening row per goods and warehouse at the cut-off.
    const auto g1 = testing_support::rows(
        "select id, gl_flag, gl_sl, gl_dj, gl_zje, gl_je, gl_sqje, gl_sqsl, gl_djh, gl_note, ghs_name, gl_kdrq "
        "from jxc_goodslist where g_sn='G1' and ck_sn='W1' order by gl_kdrq");
    ASSERT_EQ(g1.rows.size(), 2);
    const auto& open = g1.rows[0];
    EXPECT_EQ(open[0].toLongLong(), lastG1);
    EXPECT_EQ(open[1].toString(), "qc");
    EXPECT_DOUBLE_EQ(open[2].toDouble(), 6);
    EXPECT_DOUBLE_EQ(open[3].toDouble(), 2);
    for (int i : {4, 5, 6}) EXPECT_DOUBLE_EQ(open[i].toDouble(), 12);
    EXPECT_DOUBLE_EQ(open[7].toDouble(), 6);
    EXPECT_EQ(open[8].toString(), "");
    EXPECT_EQ(open[9].toString(), kCarried);
    EXPECT_EQ(open[10].toString(), kCarried);
    EXPECT_EQ(open[11].toString(), C);
    EXPECT_EQ(g1.rows[1][11].toString(), "2025-01-05 10:00:00");
    EXPECT_EQ(scalar("select gl_sl || '/' || gl_kdrq from jxc_goodslist where g_sn='G2'"), "3/" + C);
    EXPECT_EQ(scalar("select gl_flag || gl_kdrq from jxc_goodslist where ck_sn='W2'"), "cj2025-02-01 10:00:00");
    EXPECT_EQ(scalar("select kc_sl from jxc_kcsp where g_sn='G1'"), "4");

    // Receivables and payables.
    const auto k1 = testing_support::rows(
        "select k_rq, k_yfje, k_sfje, k_yhje, k_qcje, k_ljje, gl_djh, k_note, k_djtxt from jxc_ysyfk "
        "where k_type='kh' and k_ghskh='100001' order by k_rq");
    ASSERT_EQ(k1.rows.size(), 2);
    EXPECT_EQ(k1.rows[0][0].toString(), C);
    EXPECT_DOUBLE_EQ(k1.rows[0][1].toDouble(), 150);
    for (int i : {2, 3, 4}) EXPECT_DOUBLE_EQ(k1.rows[0][i].toDouble(), 0);
    EXPECT_EQ(k1.rows[0][6].toString(), "");
    EXPECT_EQ(k1.rows[0][7].toString(), kCarried);
    EXPECT_EQ(k1.rows[0][8].toString(), kCarried);
    EXPECT_EQ(k1.rows[1][0].toString(), "2025-02-01");
    EXPECT_EQ(scalar("select count(*) from jxc_ysyfk where k_ghskh='100002'"), "0");
    EXPECT_EQ(scalar("select k_yfje from jxc_ysyfk where k_type='ghs'"), "-30");

    // Cash and invoices.
    const auto xj = testing_support::rows("select xj_je, xj_rq, xj_dlx, xj_note, gl_djh, ghs_name from jxc_xjyh where xj_rq <= ?", {C});
    ASSERT_EQ(xj.rows.size(), 1);
    EXPECT_DOUBLE_EQ(xj.rows[0][0].toDouble(), 650);
    EXPECT_EQ(xj.rows[0][1].toString(), C);
    EXPECT_EQ(xj.rows[0][2].toString(), kCarried);
    EXPECT_EQ(xj.rows[0][3].toString(), kCarried);
    EXPECT_EQ(xj.rows[0][4].toString(), "");
    EXPECT_EQ(xj.rows[0][5].toString(), "");
    EXPECT_EQ(scalar("select fp_yfje || '/' || fp_sfje || '/' || fp_rq from jxc_fpdjb"), "40/0/" + C);
}

TEST_F(SettlementTest, ALargeLedgerMostlyDeletedKeepsTheSameRows) {
    // Enough rows that the ledger is emptied and its remaining rows put back.
    exec("with recursive n(x) as (select 1 union all select x + 1 from n where x < 12000) "
         "insert into jxc_goodslist (g_sn, ck_sn, gl_kdrq, gl_kc, gl_kczje, gl_pjjj, gl_flag) "
         "select 'G' || (x % 7), 'W1', date('2024-01-01', '+' || (x % 300) || ' days'), x, x * 2, 2, 'xs' from n");
    const qint64 undated = add("jxc_goodslist", {{"g_sn", "G9"}, {"ck_sn", "W1"}, {"gl_kc", 1}});
    const QString after = scalar("select group_concat(id) from (select id from jxc_goodslist where gl_kdrq > ? order by id)", {C});
    // The row each goods keeps: the highest id on its latest day.
    const QString kept = scalar(
        "select group_concat(id) from (select id from (select id, row_number() over (partition by g_sn, ck_sn "
        "order by gl_kdrq desc, id desc) rn from jxc_goodslist where gl_kdrq <= ?) where rn = 1 order by id)",
        {C});
    ASSERT_TRUE(datacare::SettleData(QDate(2024, 12, 31), false).ok());
    EXPECT_EQ(scalar("select group_concat(id) from (select id from jxc_goodslist where gl_kdrq = ? order by id)", {C}), kept);
    EXPECT_EQ(scalar("select group_concat(id) from (select id from jxc_goodslist where gl_kdrq > ? order by id)", {C}), after);
    EXPECT_EQ(scalar("select count(*) from jxc_goodslist where id = ?", {undated}), "1");
    EXPECT_EQ(scalar("select count(*) from jxc_goodslist"), QString::number(kept.split(',').size() + after.split(',').size() + 1));
    // Rows added later still get ids after the old ones.
    const qint64 next = add("jxc_goodslist", {{"g_sn", "G1"}});
    EXPECT_GT(next, undated);
}

TEST_F(SettlementTest, AFailureHalfWayLeavesEverythingAsItWas) {
    // The log is deleted last, after the ledgers were carried forward.
    exec("create trigger settle_boom before delete on jxc_log begin select raise(abort, 'disk trouble'); end");
    const QString before = snapshot();
    const datacare::FileOutcome o = datacare::SettleData(QDate(2024, 12, 31), true);
    EXPECT_FALSE(o.ok());
    EXPECT_TRUE(o.text().startsWith("数据结算失败，数据库已保持原样。")) << o.text().toStdString();
    EXPECT_TRUE(o.text().contains("disk trouble"));
    // The safety copy was made, checked, and is named.
    ASSERT_FALSE(o.file.isEmpty());
    EXPECT_TRUE(o.text().contains(QDir::toNativeSeparators(o.file)));
    EXPECT_EQ(QFileInfo(o.file).fileName(), "Stockara(数据结算)25_03_05_09_30_00.DAT");
    EXPECT_EQ(testing_support::systemDatabaseProblem(o.file), "");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(SettlementTest, AFailedSafetyCopyStopsBeforeAnythingIsDeleted) {
    // Something that is no file stands where the copy must go.
    ASSERT_TRUE(QDir(programDir()).mkdir("Stockara(数据结算)25_03_05_09_30_00.DAT"));
    const QString before = snapshot();
    const datacare::FileOutcome o = datacare::SettleData(QDate(2024, 12, 31), true);
    EXPECT_FALSE(o.ok());
    EXPECT_TRUE(o.text().startsWith("备份失败，")) << o.text().toStdString();
    EXPECT_TRUE(o.text().endsWith("数据结算未进行，数据没有任何改动。"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(SettlementTest, InitialisationClearsAfterItsSafetyCopy) {
    testing_support::addGoods("10010001", "阿莫西林");
    datacare::FileOutcome o = datacare::InitialiseDatabase(datacare::ClearKind::KeepPartners, true);
    ASSERT_TRUE(o.ok()) << o.text().toStdString();
    EXPECT_EQ(QFileInfo(o.file).fileName(), "Stockara25_03_05_09_30_00.DAT");
    EXPECT_EQ(scalar("select count(*) from jxc_jhd"), "0");
    EXPECT_EQ(scalar("select count(*) from jxc_kcsp"), "1");  // kept with the partners
    EXPECT_EQ(scalar("select count(*) from jxc_goods where g_sn='10010001'"), "1");
    o = datacare::InitialiseDatabase(datacare::ClearKind::KeepGoods, false);
    ASSERT_TRUE(o.ok());
    EXPECT_TRUE(o.file.isEmpty());
    EXPECT_EQ(scalar("select count(*) from jxc_kcsp"), "0");
    EXPECT_EQ(scalar("select count(*) from jxc_goods where g_sn='10010001'"), "1");
    o = datacare::InitialiseDatabase(datacare::ClearKind::ResetAll, false);
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(scalar("select count(*) from jxc_goods where g_sn='10010001'"), "0");
    // The copy made first still holds what was there.
    db::DatabaseFile copy(programDir() + "/Stockara25_03_05_09_30_00.DAT", db::DatabaseFile::Mode::ReadOnly);
    EXPECT_EQ(copy.scalar("select count(*) from jxc_jhd").toInt(), 3);
}

}  // namespace
