// The sales statistics over the statistics shop (statsshop.h: 100,000
// goods, 2,000,000 ledger rows over two years in two warehouses, 500,000
// sales lines): the first page's
// views of a month and of all time (first page of rows, count and footer
// sums), the supplier and customer pages of a month, the commission summary
// and the first page of its detail, the single-goods analysis.
#include "data/datamodule.h"
#include "platform/db/db.h"
#include "platform/ui/grid.h"
#include "services/reports/commission.h"
#include "services/reports/goodsanalysis.h"
#include "services/reports/salesstats.h"
#include "benchdb.h"
#include "statsshop.h"

#include <QDate>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

// Gives the two benchmarks that run their SQL directly both the shop to put in use and the
// connection to query. The others go through openView, which takes no shop from here.
TF_DataModule* salesShop() { return bench::StatsShop(); }

// Fixed dates, so the period does not move with the day of the run.
reports::Period month() { return {QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31")}; }
// Still an ordinary period with two bounds, so the all-time views go through the same filter as
// the month's and differ only in its dates.
reports::Period allTime() { return {QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31")}; }

// Takes a function that builds the statement, not a finished one, so building it is left to
// OpenStatementView. A caller that names no reading gets Paged.
void openView(benchmark::State& state, const std::function<reports::Statement()>& make,
              bench::Reading reading = bench::Reading::Paged) {
    bench::OpenStatementView(state, make, reading);
}

// Sets the period alone; every other field keeps the filter's own default, so a changed default
// changes what the six goods views measure.
reports::GoodsSalesFilter first(const reports::Period& p) {
    reports::GoodsSalesFilter f;
    f.period = p;
    return f;
}
// Fixed to the month, unlike first(), which is handed its period.
reports::PartnerSalesFilter partners() {
    reports::PartnerSalesFilter f;
    f.period = month();
    return f;
}

// The lambda captures nothing: period and filter are made anew whenever it is called, so it holds
// no reference to a local.
void BM_SalesStats_DetailMonth(benchmark::State& s) { openView(s, [] { return reports::GoodsSalesDetail(first(month())); }); }
void BM_SalesStats_SummaryMonth(benchmark::State& s) { openView(s, [] { return reports::GoodsSalesSummary(first(month())); }); }
void BM_SalesStats_ClassMonth(benchmark::State& s) { openView(s, [] { return reports::GoodsSalesByClass(first(month())); }); }
void BM_SalesStats_DetailAllTime(benchmark::State& s) { openView(s, [] { return reports::GoodsSalesDetail(first(allTime())); }); }
void BM_SalesStats_SummaryAllTime(benchmark::State& s) { openView(s, [] { return reports::GoodsSalesSummary(first(allTime())); }); }
void BM_SalesStats_ClassAllTime(benchmark::State& s) { openView(s, [] { return reports::GoodsSalesByClass(first(allTime())); }); }
void BM_SalesStats_SuppliersMonth(benchmark::State& s) {
    openView(s, [] { return reports::SupplierSales(partners()); }, bench::Reading::Whole);
}
void BM_SalesStats_CustomersMonth(benchmark::State& s) {
    openView(s, [] { return reports::CustomerSales(partners()); }, bench::Reading::Whole);
}
void BM_SalesStats_CustomerClassesMonth(benchmark::State& s) {
    openView(s, [] { return reports::CustomerClassSales(partners()); }, bench::Reading::Whole);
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
        // CountAfter in place of the default Paged: the count and footer sums have a benchmark of
        // their own below.
        return reports::CommissionDetail(a);
    }, bench::Reading::CountAfter);
}
// The detail's count and footer sums, read when the window idles after its
// first page.
void BM_SalesStats_CommissionDetailCountMonth(benchmark::State& state) {
    // Held to the end of the function, so the shop is in use both while the statement is built and
    // while it is read.
    bench::ShopInUse use(salesShop());
    reports::CommissionArgs a;
    a.period = month();
    // Built once before the loop, so the time is that of the query alone.
    const reports::Statement s = reports::CommissionDetail(a);
    for (auto _ : state) {
        // The count statement becomes a subquery, so it must return gl_sl, gl_zje, gl_lr and tcje
        // under these names. The wrapper adds no placeholder, which lets countParams be bound
        // unchanged. On no rows total() gives 0.0, where sum() would give null.
        const db::ResultSet rs = salesShop()->ADOConn()->select(
            QStringLiteral("select count(*), total(gl_sl), total(gl_zje), total(gl_lr), total(tcje) from (") + s.countSql +
                QStringLiteral(")"),
            s.countParams);
        benchmark::DoNotOptimize(rs);
    }
}
void BM_SalesStats_SingleGoodsAnalysis(benchmark::State& state) {
    bench::ShopInUse use(salesShop());
    // One iteration builds and reads both statements, so the reported time is their sum, building
    // included.
    for (auto _ : state) {
        const reports::Statement s = reports::BuildGoodsAnalysis(QStringLiteral("10000005"), QDate(2025, 3, 5));
        benchmark::DoNotOptimize(salesShop()->ADOConn()->select(s.sql, s.params));
        const reports::Statement m = reports::GoodsQuantityByDay(QStringLiteral("10000005"), month());
        benchmark::DoNotOptimize(salesShop()->ADOConn()->select(m.sql, m.params));
    }
}

}  // namespace

// Iterations fixes the number of passes instead of letting the library choose it, and UseRealTime
// reports wall-clock time, which also counts waiting outside this thread.
BENCHMARK(BM_SalesStats_DetailMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SalesStats_SummaryMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SalesStats_ClassMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The all-time views make two passes, the others three.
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
