// The monthly stock cost, the document and batch queries, the financial
// statements and the business analysis over a shop of 100,000 goods in two
// warehouses, 2,000,000 ledger rows over two years, 300,000 receivable and
// payable rows, 100,000 cash and bank rows and 125,000 audited sales.
//
// The database is generated once into the temporary folder and reused.
#include "data/datamodule.h"
#include "platform/db/db.h"
#include "platform/ui/grid.h"
#include "services/reports/documentquery.h"
#include "services/reports/finstatements.h"
#include "services/reports/stockanalysis.h"
#include "benchdb.h"

#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

// The database outlives the run, so a change to populateFinStats has to come with a new version in
// this name.
QString finStatsFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_finstats_v2.mdb")); }

// Ledger rows take their kind from the first test that fits: x % 10, then 17, then 23. For x = 34
// that is 'xt', number XT8, quantity -5, gl_zcb -30, gl_je -45 and gl_lr -15. The sign repeats the
// x % 10 test so that it agrees with the kind: x = 170 divides by both 10 and 17, is 'cj' and
// stays positive. Inserts that read other tables (stock from goods, month totals from warehouses)
// must follow them.
void populateFinStats(db::SqlConnection* c) {
    // Must come before the month totals, which are written once for each row of jxc_ckxx.
    c->exec(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values ('100002', '二号仓库', '')"), {});
    // The counts of these four master tables belong to the moduli used further down: 300
    // suppliers, 2,000 customers, 20 employees and 100,000 goods. A customer, for instance, is
    // picked as 300000 + x % 2000 + 1, which is 300001 to 302000. Change a count and its modulus
    // together, or documents will point at missing rows.
    bench::fill(c, 300, QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lwje, ghs_forbid)"),
                QStringLiteral("select printf('%06d', 200000 + x), '供货商' || x, 'GHS' || x, x * 10, 0"));
    bench::fill(c, 2000, QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lwje, kh_forbid)"),
                QStringLiteral("select printf('%06d', 300000 + x), '客户' || x, 'KH' || x, x % 7, 0"));
    bench::fill(c, 20, QStringLiteral("insert into jxc_user (u_sn, u_name, u_xs)"),
                QStringLiteral("select printf('%06d', 400000 + x), '员工' || x, 1"));
    bench::fill(c, 100000, QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, gc_sn, dw_name, g_jy)"),
                QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x, 'YP' || x, '10', '盒', 0"));
    // One stock row for each goods item in each warehouse, 200,000 in all.
    for (const char* wh : {"100001", "100002"})
        c->exec(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) "
                               "select g_sn, ?, 10, 10, 6 from jxc_goods"),
                {QString::fromLatin1(wh)});
    // 2,000,000 ledger rows over 2024 and 2025 with their running figures.
    c->exec(QStringLiteral(
                "with recursive cnt(x) as (select 1 union all select x + 1 from cnt where x < 2000000) "
                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, dw_name, ck_sn, ck_name, ghs_sn, "
                "ghs_name, u_name, gl_sl, gl_dj, gl_zcb, gl_je, gl_taxje, gl_zje, gl_lr, gl_kc, gl_kczje, gl_pjjj, "
                "t_ph, t_yxq, a_name) "
                "select k, case k when 'cj' then 'CJ' when 'xt' then 'XT' when 'db' then 'DB' else 'XS' end || (x / 4), "
                "date('2024-01-01', '+' || (x * 7 % 730) || ' days'), printf('%08d', 10000000 + x % 100000 + 1), "
                "'药品' || (x % 100000 + 1), '盒', case when x % 2 = 0 then '100001' else '100002' end, '仓库', "
                "printf('%06d', 300000 + x % 2000 + 1), '往来' || (x % 2000), '员工' || (x % 20 + 1), s * q, 10, "
                "s * q * 6, s * q * 9, 0, s * q * 9, s * q * 3, 10 + x % 7, (10 + x % 7) * 6, 6, "
                "'PH' || (x % 50000), date('2026-01-01', '+' || (x % 900) || ' days'), 'admin' "
                "from (select x, case when x % 10 = 0 then 'cj' when x % 17 = 0 then 'xt' when x % 23 = 0 then 'db' "
                "else 'xs' end as k, case when x % 17 = 0 and x % 10 <> 0 then -1 else 1 end as s, 1 + x % 5 as q "
                "from cnt)"),
            {});
    // The month totals of both warehouses.
    c->exec(QStringLiteral("with recursive m(i) as (select 0 union all select i + 1 from m where i < 23) "
                           "insert into jxc_kcjs (js_rq, js_sl, js_zje, ck_sn) "
                           "select strftime('%Y-%m', date('2024-01-01', '+' || i || ' months')), 1000000 + i, "
                           "6000000 + i, w.ck_sn from m, jxc_ckxx w"),
            {});
    // 125,000 audited sales with their lines, a few purchase receipts.
    bench::fill(c, 125000,
                QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_status, "
                               "ls_note, a_name, gl_djh2)"),
                QStringLiteral("select 'XS' || (x * 4), printf('%06d', 300000 + x % 2000 + 1), "
                               "case when x % 2 = 0 then '100001' else '100002' end, "
                               "date('2024-01-01', '+' || (x * 28 % 730) || ' days'), 100, 60, "
                               "printf('%06d', 400000 + x % 20 + 1), 1, '', 'admin', ''"));
    // Integer division rounds the line's counter up to a multiple of four: 1 to 4 give XS4, 5 to 8
    // give XS8. So each sale, numbered x * 4 above, gets four lines of 25, which add up to its
    // ls_yfje of 100.
    bench::fill(c, 500000, QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zje, dw_name)"),
                QStringLiteral("select 'XS' || ((x + 3) / 4 * 4), printf('%08d', 10000000 + x % 100000 + 1), 1, 25, '盒'"));
    // The step of 40 makes the receipts meet ledger rows of their own kind. Ledger numbers are x /
    // 4, so CJ40 comes from x = 160, which divides by 10 and is therefore 'cj'.
    bench::fill(c, 12500,
                QStringLiteral("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_status, j_note, "
                               "a_name, j_sn2)"),
                QStringLiteral("select 'CJ' || (x * 40), printf('%06d', 200000 + x % 300 + 1), '100001', "
                               "date('2024-01-01', '+' || (x * 7 % 730) || ' days'), 500, 500, '400001', 1, '', 'admin', ''"));
    // 300,000 receivable and payable rows with their running balances.
    bench::fill(c, 300000,
                QStringLiteral("insert into jxc_ysyfk (gl_djh, k_ghskh, k_type, k_rq, k_yfje, k_sfje, k_ljje, k_djlx, "
                               "k_djtxt, u_sn, a_name)"),
                QStringLiteral("select case when x % 3 = 0 then 'CJ' else 'XS' end || x, "
                               "case when x % 3 = 0 then printf('%06d', 200000 + x % 300 + 1) "
                               "else printf('%06d', 300000 + x % 2000 + 1) end, "
                               "case when x % 3 = 0 then 'ghs' else 'kh' end, "
                               "date('2024-01-01', '+' || (x * 13 % 730) || ' days'), 100, 60, x % 997, "
                               "case when x % 3 = 0 then 'CJ' when x % 50 = 1 then 'YS' else 'XS' end, '单据', "
                               "printf('%06d', 400000 + x % 20 + 1), 'admin'"));
    // 100,000 cash and bank rows, audited.
    bench::fill(c, 100000,
                QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc, a_name)"),
                QStringLiteral("select date('2024-01-01', '+' || (x * 11 % 730) || ' days'), 'XJ' || x, '收款', 10, x, '1', "
                               "case x % 3 when 0 then '现金' when 1 then '工行帐号' else '建行帐号' end, 'admin'"));
    // Amount sign and fy_sc hang on the same test and must stay in step: a quarter of the rows are
    // income of 5, the others expenses of -5, for a net of -50,000. As 12 is a multiple of 4, each
    // type is wholly one or the other; types 0, 4 and 8 are income.
    bench::fill(c, 20000,
                QStringLiteral("insert into jxc_yyfy (fy_rq, gl_djh, fy_lx, fy_je, fy_sc, u_sn, a_name)"),
                QStringLiteral("select date('2024-01-01', '+' || (x % 730) || ' days'), 'FY' || x, '类型' || (x % 12), "
                               "case when x % 4 = 0 then 5 else -5 end, case when x % 4 = 0 then '收入' else '费用' end, "
                               "'400001', 'admin'"));
}

// Opened at the first call and shared by all benchmarks here, which only read from it. It is never
// deleted, so it lasts until the process ends.
TF_DataModule* finShop() {
    static TF_DataModule* dm = bench::openShop(finStatsFile(), populateFinStats);
    return dm;
}

// Lies inside the seeded dates, whose offsets of 0 to 729 days reach from 2024-01-01 to
// 2025-12-30.
reports::Period month() { return {QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31")}; }

// A view as the window opens it: its first page painted in the grid. With
// `summed`, that column's sum over the rows read is shown beside the time
// (figures compared between builds).
void openView(benchmark::State& state, const std::function<reports::Statement()>& make, const char* summed = nullptr) {
    // finShop() runs ahead of the loop, so opening or generating the database for the first
    // benchmark is not timed.
    bench::ShopInUse use(finShop());
    for (auto _ : state) {
        // Building the statement is inside the timed part, together with running and painting it.
        const reports::Statement s = make();
        db::Query q(finShop()->ADOConn());
        // Declared after the query so that it is destroyed before it; the grid holds a pointer to
        // q.
        ui::DataGrid g;
        g.resize(1000, 600);
        g.addColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 80);
        g.setQuery(&q);
        q.open(s.sql, s.params);
        // grab() renders the grid without a window on screen, which brings the painting into the
        // measured time.
        QPixmap shot = g.grab();
        benchmark::DoNotOptimize(shot);
        state.counters["rows"] = q.recordCount();
        if (!summed) continue;
        state.PauseTiming();
        // Runs the statement a second time to read all of its rows, with the clock stopped so that
        // the check adds nothing to the view's time.
        const db::ResultSet rs = finShop()->ADOConn()->select(s.sql, s.params);
        double sum = 0;
        for (const db::Row& r : rs.rows) sum += r.value(rs.fieldIndex(QLatin1String(summed))).toDouble();
        state.counters[summed] = sum;
        state.ResumeTiming();
    }
}

// Covers the second of the two years of month totals seeded, and reports the sum of zje so that a
// faster statement with different figures is noticed.
void BM_FinStats_StockCostYear(benchmark::State& s) {
    openView(s, [] { return reports::MonthlyStockStatement(QStringLiteral("2025-01"), QStringLiteral("2025-12"), QStringLiteral("-1")); },
             "zje");
}
void BM_FinStats_DocumentsMonth(benchmark::State& s) {
    openView(s, [] {
        reports::DocumentFilter f;
        f.period = month();
        return reports::DocumentList(f);
    });
}
// The text PH4999 occurs in eleven seeded batch numbers, PH4999 itself and PH49990 to PH49999,
// each on 40 of the 2,000,000 ledger rows. The result is dereferenced unchecked, so the search
// text must be one that yields a statement.
void BM_FinStats_BatchContains(benchmark::State& s) {
    openView(s, [] { return *reports::BatchQuery(QStringLiteral("PH4999")); });
}
// No grid here: the time is that of building the statement and fetching its whole result.
void BM_FinStats_OperatingStatement(benchmark::State& state) {
    bench::ShopInUse use(finShop());
    for (auto _ : state) {
        const reports::Statement s = reports::BuildOperatingStatement(month());
        benchmark::DoNotOptimize(finShop()->ADOConn()->select(s.sql, s.params));
    }
}
// About half of the seeded rows are dated after this day, so the sheet cannot simply rest on the
// latest balances.
void BM_FinStats_BalanceSheetPastDay(benchmark::State& state) {
    bench::ShopInUse use(finShop());
    for (auto _ : state) {
        const reports::Statement s = reports::BuildBalanceSheet(QStringLiteral("2024-12-31"));
        benchmark::DoNotOptimize(finShop()->ADOConn()->select(s.sql, s.params));
    }
}
// The sheet is taken as the function returns it; no statement is run here.
void BM_FinStats_AnalysisSheetMonth(benchmark::State& state) {
    bench::ShopInUse use(finShop());
    for (auto _ : state) benchmark::DoNotOptimize(reports::BuildBusinessSheet(month(), QStringLiteral("-1")));
}
void BM_FinStats_AnalysisDaysMonth(benchmark::State& s) { openView(s, [] { return reports::DailyAnalysisStatement(month()); }); }
// The same statement as the stock cost benchmark, over the first year and without the sum.
void BM_FinStats_AnalysisMonthsYear(benchmark::State& s) {
    openView(s, [] { return reports::MonthlyStockStatement(QStringLiteral("2024-01"), QStringLiteral("2024-12"), QStringLiteral("-1")); });
}

}  // namespace

// Real time decides the reported speed; the process CPU time also counts work done on other
// threads, which the main thread's own time would miss. The fixed iteration count keeps these slow
// queries from being repeated until the library is satisfied.
BENCHMARK(BM_FinStats_StockCostYear)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);
BENCHMARK(BM_FinStats_DocumentsMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FinStats_BatchContains)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FinStats_OperatingStatement)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FinStats_BalanceSheetPastDay)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);
BENCHMARK(BM_FinStats_AnalysisSheetMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FinStats_AnalysisDaysMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FinStats_AnalysisMonthsYear)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);
