// The goods-in and goods-out reports, the purchase statistics and the sales
// rankings over the statistics shop (statsshop.h: 100,000 goods, two
// warehouses, 2,000,000 ledger rows): day and month summaries of a month and
// of a year, the lines behind a row, each purchase tab of a month, the price
// comparison of a year, each ranking tab of a month and the slow movers of a
// year; each as its window opens it (first page painted, count and sums).
#include "reports/rkrbyb.h"
#include "services/reports/inoutreports.h"
#include "services/reports/purchasestats.h"
#include "services/reports/rankings.h"
#include "statsshop.h"

#include "benchdb.h"

#include <QDateEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <benchmark/benchmark.h>

namespace {

reports::Period month() { return {QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31")}; }
reports::Period year() { return {QStringLiteral("2024-04-01"), QStringLiteral("2025-03-31")}; }

reports::InOutFilter inOut(bool out, bool wholeYear) {
    reports::InOutFilter f;
    f.goodsOut = out;
    f.period = wholeYear ? year() : month();
    f.fromMonth = wholeYear ? QStringLiteral("2024-04") : QStringLiteral("2025-03");
    f.toMonth = QStringLiteral("2025-03");
    return f;
}
reports::PurchaseFilter purchases(const reports::Period& p) {
    reports::PurchaseFilter f;
    f.period = p;
    return f;
}
reports::RankingFilter ranking(const reports::Period& p) {
    reports::RankingFilter f;
    f.period = p;
    return f;
}

void BM_InOut_InDayMonth(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::InOutDaySummary(inOut(false, false)); }); }
void BM_InOut_InDayYear(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::InOutDaySummary(inOut(false, true)); }); }
void BM_InOut_InMonthsOfMonth(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::InOutMonthSummary(inOut(false, false)); }); }
void BM_InOut_InMonthsOfYear(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::InOutMonthSummary(inOut(false, true)); }); }
void BM_InOut_OutDayMonth(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::InOutDaySummary(inOut(true, false)); }); }
void BM_InOut_OutDayYear(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::InOutDaySummary(inOut(true, true)); }); }
void BM_InOut_OutMonthsOfYear(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::InOutMonthSummary(inOut(true, true)); }); }
// The lines behind a row: goods 10000012 sold to customer 300012 on 2024-03-18, day and month.
void BM_InOut_DayLines(benchmark::State& s) {
    bench::OpenStatementView(s, [] {
        return reports::InOutDayLines(inOut(true, false), QStringLiteral("300012"), QStringLiteral("10000012"),
                                      QStringLiteral("2024-03-18"));
    });
}
void BM_InOut_MonthLines(benchmark::State& s) {
    bench::OpenStatementView(s, [] {
        return reports::InOutMonthLines(inOut(true, false), QStringLiteral("300012"), QStringLiteral("10000012"),
                                        QStringLiteral("2024-03"));
    });
}

// The goods-out window over a year as the operator searches it, the day tab
// (2024-04-01 to 2025-03-31) and the month tab (2024-04 to 2025-03): the
// window thread's busy time until it settled, the first page painted first
// and the count of the year's groups read beside the window
// (bench::OpenViewAsSearched).
void BM_InOut_OutWindowYear(benchmark::State& state) {
    bench::ShopInUse use(bench::StatsShop());
    static TF_Ckrbyb* f = new TF_Ckrbyb;
    f->FormActivate();
    bench::settle();
    const bool month = state.range(0) != 0;
    f->period.from->setDate(QDate(2024, 4, 1));
    f->period.to->setDate(QDate(2025, 3, 31));
    f->year1->setValue(2024);
    f->month1->setValue(4);
    f->year2->setValue(2025);
    f->month2->setValue(3);
    f->cxPage->setCurrentIndex(month ? 1 : 0);
    bench::settle();
    bench::OpenViewAsSearched(state, f, month ? f->monthSummary : f->daySummary,
                              [month] { month ? f->btnSearch2Click() : f->btnSearch1Click(); });
}
BENCHMARK(BM_InOut_OutWindowYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_Purchase_LinesMonth(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::PurchaseLines(purchases(month())); }); }
void BM_Purchase_SummaryMonth(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::PurchaseSummary(purchases(month())); }); }
void BM_Purchase_ClassMonth(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::PurchaseByClass(purchases(month())); }); }
void BM_Purchase_PricesMonth(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::PurchasePriceComparison(purchases(month())); }); }
void BM_Purchase_PricesYear(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::PurchasePriceComparison(purchases(year())); }); }
void BM_Purchase_SalesmanDocumentsMonth(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::PurchaserDocuments(purchases(month())); }); }
void BM_Purchase_SalesmanLinesMonth(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::PurchaserLines(purchases(month())); }); }
void BM_Purchase_SalesmanSummaryMonth(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::PurchaseSummary(purchases(month()), true); }); }

void BM_Ranking_BasicMonth(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::RankingBasic(ranking(month())); }); }
void BM_Ranking_ClassMonth(benchmark::State& s) {
    bench::OpenStatementView(s, [] {
        reports::RankingFilter f = ranking(month());
        f.classCode = QStringLiteral("1");
        return reports::RankingByClass(f);
    });
}
void BM_Ranking_OneGoodsMonth(benchmark::State& s) {
    bench::OpenStatementView(s, [] {
        reports::RankingFilter f = ranking(month());
        f.keyword = QStringLiteral("药品584");  // sold on 2025-03-07
        return reports::RankingOneGoods(f, reports::RankingBy::CustomerType);
    });
}
void BM_Ranking_PairsMonth(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::RankingGoodsCustomers(ranking(month())); }); }
void BM_Ranking_SlowMoversMonth(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::RankingSlowMovers(ranking(month())); }); }
void BM_Ranking_SlowMoversYear(benchmark::State& s) { bench::OpenStatementView(s, [] { return reports::RankingSlowMovers(ranking(year())); }); }

}  // namespace

#define STATS_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
STATS_BENCH(BM_InOut_InDayMonth);
STATS_BENCH(BM_InOut_InDayYear);
STATS_BENCH(BM_InOut_InMonthsOfMonth);
STATS_BENCH(BM_InOut_InMonthsOfYear);
STATS_BENCH(BM_InOut_OutDayMonth);
STATS_BENCH(BM_InOut_OutDayYear);
STATS_BENCH(BM_InOut_OutMonthsOfYear);
STATS_BENCH(BM_InOut_DayLines);
STATS_BENCH(BM_InOut_MonthLines);
STATS_BENCH(BM_Purchase_LinesMonth);
STATS_BENCH(BM_Purchase_SummaryMonth);
STATS_BENCH(BM_Purchase_ClassMonth);
STATS_BENCH(BM_Purchase_PricesMonth);
STATS_BENCH(BM_Purchase_PricesYear);
STATS_BENCH(BM_Purchase_SalesmanDocumentsMonth);
STATS_BENCH(BM_Purchase_SalesmanLinesMonth);
STATS_BENCH(BM_Purchase_SalesmanSummaryMonth);
STATS_BENCH(BM_Ranking_BasicMonth);
STATS_BENCH(BM_Ranking_ClassMonth);
STATS_BENCH(BM_Ranking_OneGoodsMonth);
STATS_BENCH(BM_Ranking_PairsMonth);
STATS_BENCH(BM_Ranking_SlowMoversMonth);
STATS_BENCH(BM_Ranking_SlowMoversYear);
