// Receivables on a shop of 5,000 customers, 1,000 suppliers and 500,000
// ledger rows over a year: the ledger's detail and summary of a month and of
// all time, a receipt dated today audited and un-audited, and the recompute
// of every customer from the first of the year.
#include "data/datamodule.h"
#include "data/dbo.h"
#include "services/core/comm.h"
#include "services/finance/arap.h"
#include "services/posting/posting.h"
#include "benchdb.h"

#include <benchmark/benchmark.h>

namespace {

QString arapBenchFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_arap_v1.mdb")); }

void arapPopulate(db::SqlConnection* c) {
    bench::fill(c, 5000, QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_jm, ck_sn, kh_forbid, kh_lwje)"),
                QStringLiteral("select printf('%06d', 100001 + x), '客户' || x, 'KH' || x, '-1', 0, 0"));
    bench::fill(c, 1000, QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ck_sn, ghs_forbid, ghs_lwje)"),
                QStringLiteral("select printf('%06d', 200001 + x), '供货商' || x, 'GHS' || x, '-1', 0, 0"));
    // 420,000 customer rows and 80,000 supplier rows, a year of days.
    bench::fill(c, 500000,
                QStringLiteral("insert into jxc_ysyfk (k_ghskh, k_type, k_rq, gl_djh, k_djlx, k_djtxt, k_fkfs, k_yfje, "
                               "k_sfje, k_qcje, k_yhje, k_ljje, u_sn, a_name, k_note, k_flag)"),
                QStringLiteral("select case when x % 25 < 21 then printf('%06d', 100001 + x % 5000) else printf('%06d', 200001 + x % 1000) end, "
                               "case when x % 25 < 21 then 'kh' else 'ghs' end, date('2024-03-06', '+' || (x % 365) || ' days'), "
                               "'XS' || x, 'XS', '商品销售单', '现金', 10 + x % 90, x % 30, 0, 0, 0, '100001', 'admin', '', 1"));
    c->exec(QStringLiteral("with w as (select id, sum(coalesce(k_yfje,0)-coalesce(k_sfje,0)) over (partition by k_type, k_ghskh "
                           "order by k_rq, id) b from jxc_ysyfk) update jxc_ysyfk set k_ljje=w.b from w where jxc_ysyfk.id=w.id"),
            {});
}

void arapEnv() { static TF_DataModule* dm = bench::openShop(arapBenchFile(), arapPopulate); Q_UNUSED(dm); }

void runLedger(benchmark::State& state, bool summary, const QString& from) {
    arapEnv();
    const finance::LedgerCriteria c{from, QStringLiteral("2025-03-05")};
    for (auto _ : state) {
        const finance::ArApStatement st = summary ? finance::LedgerSummary(finance::ArApSide::Receivable, c)
                                                  : finance::LedgerDetail(finance::ArApSide::Receivable, c);
        const db::ResultSet rs = MainDb()->select(st.sql, st.params);
        state.counters["rows"] = rs.rows.size();
    }
}

void BM_ArApDetailMonth(benchmark::State& s) { runLedger(s, false, QStringLiteral("2025-02-05")); }
void BM_ArApSummaryMonth(benchmark::State& s) { runLedger(s, true, QStringLiteral("2025-02-05")); }
void BM_ArApDetailAllTime(benchmark::State& s) { runLedger(s, false, QStringLiteral("2000-01-01")); }
void BM_ArApSummaryAllTime(benchmark::State& s) { runLedger(s, true, QStringLiteral("2000-01-01")); }
BENCHMARK(BM_ArApDetailMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ArApSummaryMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ArApDetailAllTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ArApSummaryAllTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void runReceipt(benchmark::State& state, const QString& date) {
    arapEnv();
    const finance::ArApSaveResult r = finance::SaveArApDocument(
        finance::ArApSide::Receivable, finance::ArApDocKind::Money,
        {0, QStringLiteral("100002"), date, 50, 1, QStringLiteral("100001"), QStringLiteral("现金"), {}});
    for (auto _ : state) {
        benchmark::DoNotOptimize(AuditArApDocument(r.id).ok());
        benchmark::DoNotOptimize(UnauditArApDocument(r.id).ok());
    }
    benchmark::DoNotOptimize(finance::DeleteArApDocument(r.id).ok());
}
void BM_ArApReceiptAuditAndUnauditToday(benchmark::State& s) { runReceipt(s, QStringLiteral("2025-03-05")); }
void BM_ArApReceiptAuditAndUnauditYearBack(benchmark::State& s) { runReceipt(s, QStringLiteral("2024-03-06")); }
BENCHMARK(BM_ArApReceiptAuditAndUnauditToday)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_ArApReceiptAuditAndUnauditYearBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ArApRecalcAllFromYearStart(benchmark::State& state) {
    arapEnv();
    for (auto _ : state) benchmark::DoNotOptimize(finance::RecalcArApParties(finance::ArApSide::Receivable, {}, QStringLiteral("2025-01-01")).ok());
}
BENCHMARK(BM_ArApRecalcAllFromYearStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
