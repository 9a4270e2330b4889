// The sales statistics over a shop of 100,000 goods, 2,000,000 ledger rows
// over two years in two warehouses and 500,000 sales lines: the first page's
// views of a month and of all time (first page of rows, count and footer
// sums), the supplier and customer pages of a month, the commission summary
// and the first page of its detail, the single-goods analysis.
//
// The database is generated once into the temporary folder and reused.
#include "data/datamodule.h"
#include "platform/db/db.h"
#include "platform/ui/grid.h"
#include "services/reports/commission.h"
#include "services/reports/goodsanalysis.h"
#include "services/reports/salesstats.h"
#include "benchdb.h"

#include <QDate>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

QString salesStatsFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_salesstats_v2.mdb")); }

void populateSalesStats(db::SqlConnection* c) {
    c->exec(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values ('100002', '二号仓库', '')"), {});
    c->exec(QStringLiteral("insert into jxc_goodsclass (gc_sn, gc_name, gc_key, gc_pid) values "
                           "('10', '西药', '10', '0'), ('11', '抗生素', '11', '10'), ('20', '中成药', '20', '0'), "
                           "('30', '器械', '30', '0')"),
            {});
    bench::fill(c, 300, QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, z_name, gt_name)"),
                QStringLiteral("select printf('%06d', 200000 + x), '供货商' || x, '地区' || (x % 5), '类型' || (x % 3)"));
    bench::fill(c, 2000, QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, z_name, kt_sn)"),
                QStringLiteral("select printf('%06d', 300000 + x), '客户' || x, '地区' || (x % 5), '100' || (x % 3)"));
    bench::fill(c, 20, QStringLiteral("insert into jxc_user (u_sn, u_name, u_xs, u_tcfs, u_tc, u_zdlr)"),
                QStringLiteral("select printf('%06d', 400000 + x), '员工' || x, 1, x % 2, 5, case when x % 4 = 1 then 1 else 0 end"));
    bench::fill(c, 100000, QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, gc_sn, ghs_sn, dw_name, g_tclb, g_tc)"),
                QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x, 'YP' || x, "
                               "case x % 4 when 0 then '10' when 1 then '11' when 2 then '20' else '30' end, "
                               "printf('%06d', 200000 + x % 300 + 1), '盒', case when x % 50 = 0 then x % 3 + 1 else 0 end, 2"));
    // 2,000,000 ledger rows over 2024 and 2025: purchases, sales and returns.
    c->exec(QStringLiteral(
                "with recursive cnt(x) as (select 1 union all select x + 1 from cnt where x < 2000000) "
                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, ck_sn, ck_name, "
                "ghs_sn, ghs_name, u_name, gl_sl, gl_dj, gl_dzl, gl_cbj, gl_zcb, gl_je, gl_taxje, gl_zje, gl_lr, "
                "gl_tax, gl_taxdj, a_name) "
                "select k, case k when 'cj' then 'CJ' when 'xt' then 'XT' else 'XS' end || (x / 4), "
                "date('2024-01-01', '+' || (x * 7 % 730) || ' days'), printf('%08d', 10000000 + x % 100000 + 1), "
                "'药品' || (x % 100000 + 1), 'YP' || (x % 100000 + 1), '盒', "
                "case when x % 2 = 0 then '100001' else '100002' end, '仓库', "
                "case k when 'cj' then printf('%06d', 200000 + x % 300 + 1) else printf('%06d', 300000 + x % 2000 + 1) end, "
                "'往来' || (x % 2000), '员工' || (x % 20 + 1), s * q, 10, 0.9, 6, s * q * 6, s * q * 9, 0, s * q * 9, "
                "s * q * 3, 0, 10, 'admin' "
                "from (select x, case when x % 10 = 0 then 'cj' when x % 17 = 0 then 'xt' else 'xs' end as k, "
                "case when x % 17 = 0 and x % 10 <> 0 then -1 else 1 end as s, 1 + x % 5 as q from cnt)"),
            {});
    // 500,000 sales lines of 125,000 audited sales with their receivables.
    bench::fill(c, 125000,
                QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_status)"),
                QStringLiteral("select 'XS' || (x * 4), printf('%06d', 300000 + x % 2000 + 1), "
                               "case when x % 2 = 0 then '100001' else '100002' end, "
                               "date('2024-01-01', '+' || (x * 28 % 730) || ' days'), 100, 60, "
                               "printf('%06d', 400000 + x % 20 + 1), 1"));
    bench::fill(c, 500000, QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zje, t_zp)"),
                QStringLiteral("select 'XS' || ((x + 3) / 4 * 4), printf('%08d', 10000000 + x % 100000 + 1), 1, 25, ''"));
    bench::fill(c, 125000,
                QStringLiteral("insert into jxc_ysyfk (gl_djh, k_ghskh, k_type, k_rq, k_yfje, k_sfje, k_djlx, u_sn)"),
                QStringLiteral("select 'XS' || (x * 4), printf('%06d', 300000 + x % 2000 + 1), 'kh', "
                               "date('2024-01-01', '+' || (x * 28 % 730) || ' days'), 100, 60, 'XS', "
                               "printf('%06d', 400000 + x % 20 + 1)"));
}

TF_DataModule* salesShop() {
    static TF_DataModule* dm = bench::openShop(salesStatsFile(), populateSalesStats);
    return dm;
}

reports::Period month() { return {QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31")}; }
reports::Period allTime() { return {QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31")}; }

// How the window reads a view: in pages (first page, then its count), read
// whole in one pass, or its first page shown before its count.
enum class Reading { Paged, Whole, CountAfter };

// A view as the window opens it: its first page painted in the grid, its
// count and footer sums asked of SQL (with CountAfter: the first page
// alone, which is what the window shows before it idles).
void openView(benchmark::State& state, const std::function<reports::Statement()>& make, Reading reading = Reading::Paged) {
    bench::ShopInUse use(salesShop());
    for (auto _ : state) {
        const reports::Statement s = make();
        db::Query q(salesShop()->ADOConn());
        ui::DataGrid g;
        g.resize(1000, 600);
        g.addColumn(QStringLiteral("lrl"), QStringLiteral("毛利率"), 80);
        g.setQuery(&q);
        if (reading == Reading::Whole) {
            g.setPagedReading(false);
            q.setPaged(false);
        }
        q.setCountAfter(reading == Reading::CountAfter);
        if (!s.countSql.isEmpty()) q.setCountStatement(s.countSql, s.countParams, s.countParts);
        q.open(s.sql, s.params);
        QPixmap shot = g.grab();
        benchmark::DoNotOptimize(shot);
        // The rows known so far: asking for the total would count now.
        state.counters["rows"] = q.knownRowCount();
    }
}

reports::GoodsSalesFilter first(const reports::Period& p) {
    reports::GoodsSalesFilter f;
    f.period = p;
    return f;
}
reports::PartnerSalesFilter partners() {
    reports::PartnerSalesFilter f;
    f.period = month();
    return f;
}

void BM_SalesStats_DetailMonth(benchmark::State& s) { openView(s, [] { return reports::GoodsSalesDetail(first(month())); }); }
void BM_SalesStats_SummaryMonth(benchmark::State& s) { openView(s, [] { return reports::GoodsSalesSummary(first(month())); }); }
void BM_SalesStats_ClassMonth(benchmark::State& s) { openView(s, [] { return reports::GoodsSalesByClass(first(month())); }); }
void BM_SalesStats_DetailAllTime(benchmark::State& s) { openView(s, [] { return reports::GoodsSalesDetail(first(allTime())); }); }
void BM_SalesStats_SummaryAllTime(benchmark::State& s) { openView(s, [] { return reports::GoodsSalesSummary(first(allTime())); }); }
void BM_SalesStats_ClassAllTime(benchmark::State& s) { openView(s, [] { return reports::GoodsSalesByClass(first(allTime())); }); }
void BM_SalesStats_SuppliersMonth(benchmark::State& s) {
    openView(s, [] { return reports::SupplierSales(partners()); }, Reading::Whole);
}
void BM_SalesStats_CustomersMonth(benchmark::State& s) {
    openView(s, [] { return reports::CustomerSales(partners()); }, Reading::Whole);
}
void BM_SalesStats_CustomerClassesMonth(benchmark::State& s) {
    openView(s, [] { return reports::CustomerClassSales(partners()); }, Reading::Whole);
}
void BM_SalesStats_CommissionSummaryMonth(benchmark::State& s) {
    openView(s, [] {
        reports::CommissionArgs a;
        a.period = month();
        return reports::CommissionSummary(a);
    });
}
void BM_SalesStats_CommissionDetailMonth(benchmark::State& s) {
    openView(s, [] {
        reports::CommissionArgs a;
        a.period = month();
        return reports::CommissionDetail(a);
    }, Reading::CountAfter);
}
// The detail's count and footer sums, read when the window idles after its
// first page.
void BM_SalesStats_CommissionDetailCountMonth(benchmark::State& state) {
    bench::ShopInUse use(salesShop());
    reports::CommissionArgs a;
    a.period = month();
    const reports::Statement s = reports::CommissionDetail(a);
    for (auto _ : state) {
        const db::ResultSet rs = salesShop()->ADOConn()->select(
            QStringLiteral("select count(*), total(gl_sl), total(gl_zje), total(gl_lr), total(tcje) from (") + s.countSql +
                QStringLiteral(")"),
            s.countParams);
        benchmark::DoNotOptimize(rs);
    }
}
void BM_SalesStats_SingleGoodsAnalysis(benchmark::State& state) {
    bench::ShopInUse use(salesShop());
    for (auto _ : state) {
        const reports::Statement s = reports::BuildGoodsAnalysis(QStringLiteral("10000005"), QDate(2025, 3, 5));
        benchmark::DoNotOptimize(salesShop()->ADOConn()->select(s.sql, s.params));
        const reports::Statement m = reports::GoodsQuantityByDay(QStringLiteral("10000005"), month());
        benchmark::DoNotOptimize(salesShop()->ADOConn()->select(m.sql, m.params));
    }
}

}  // namespace

BENCHMARK(BM_SalesStats_DetailMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SalesStats_SummaryMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SalesStats_ClassMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SalesStats_DetailAllTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SalesStats_SummaryAllTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SalesStats_ClassAllTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SalesStats_SuppliersMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SalesStats_CustomersMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SalesStats_CustomerClassesMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SalesStats_CommissionSummaryMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SalesStats_CommissionDetailMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SalesStats_CommissionDetailCountMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SalesStats_SingleGoodsAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
