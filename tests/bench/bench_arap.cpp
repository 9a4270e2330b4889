// Receivables on a shop of 5,000 customers, 1,000 suppliers and 500,000
// ledger rows over a year, with a cash account carrying 200,000 journal rows
// over the same year: the ledger window's detail and summary of a month and
// of all time as the operator opens them (the search, the painted first page,
// the record count and the footer's sums), a receipt dated today and one a
// year back audited and un-audited, and the recompute of every customer from
// the first of the year.
#include "data/datamodule.h"
#include "data/dbo.h"
#include "finance/yskgl.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "services/core/comm.h"
#include "services/finance/arap.h"
#include "services/posting/posting.h"
#include "benchdb.h"
#include "rawposting.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <functional>
#include <QPixmap>
#include <ctime>
#include <benchmark/benchmark.h>

namespace {

QString arapBenchFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_arap_v3.mdb")); }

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
    // What the sales paid into the cash account over the year, day after day.
    bench::fill(c, 200000,
                QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, u_name, ghs_name, ghs_sn, xj_kmmc, "
                               "a_name, xj_chk, xj_ljje)"),
                QStringLiteral("select date('2024-03-06', '+' || ((x - 1) * 365 / 200000) || ' days'), 'XS' || x, '商品销售', x % 30, "
                               "'员工', '客户' || (x % 5000), printf('%06d', 100001 + x % 5000), '现金', 'admin', '1', 0"));
    c->exec(QStringLiteral("with w as (select id, sum(xj_je) over (order by xj_rq, id) b from jxc_xjyh where xj_kmmc='现金') "
                           "update jxc_xjyh set xj_ljje=w.b from w where jxc_xjyh.id=w.id"),
            {});
}

void arapEnv() { static TF_DataModule* dm = bench::openShop(arapBenchFile(), arapPopulate); Q_UNUSED(dm); }

// Arg 0: 0 the detail, 1 the summary; arg 1: 0 a month, 1 all time. The
// time is the search to the painted first page with its count and sums;
// first_page_ms the part up to the paint.
void BM_ArApLedgerForm(benchmark::State& state) {
    arapEnv();
    TF_Yskgl* f = ui::ensureForm(F_Yskgl);
    f->resize(1024, 700);
    f->FormActivate();
    const bool summary = state.range(0) != 0;
    f->tdate1->setDate(state.range(1) != 0 ? QDate(2000, 1, 1) : QDate(2025, 2, 5));
    f->tdate2->setDate(QDate(2025, 3, 5));
    f->showSummary(summary);
    forms::QueryView* view = summary ? f->summary : f->detail;
    double firstPageMs = 0;
    int rows = 0;
    QString footer;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        f->btnSearchClick();
        const QPixmap shot = view->grid()->grab();
        benchmark::DoNotOptimize(shot);
        firstPageMs += t.nsecsElapsed() / 1e6;
        bench::settleAfterPaint();  // the count and the footer's sums, as the grid reads them after its paint
        rows = view->query()->recordCount();
        footer = view->grid()->footerText(summary ? QStringLiteral("yfje") : QStringLiteral("k_yfje"));
    }
    state.counters["first_page_ms"] = firstPageMs / double(state.iterations());
    state.SetLabel(std::to_string(rows) + " rows, 本期应收 " + footer.toStdString());
}
BENCHMARK(BM_ArApLedgerForm)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void runReceipt(benchmark::State& state, const QString& date, const QString& account) {
    arapEnv();
    const auto saveReceipt = [&] {
        return finance::SaveArApDocument(finance::ArApSide::Receivable, finance::ArApDocKind::Money,
                                         {0, QStringLiteral("100002"), date, 50, 1, QStringLiteral("100001"), account, {}})
            .id;
    };
    const qint64 id = saveReceipt(), rawId = saveReceipt();
    static bench::RawPosting raw(arapBenchFile());
    // Each step's time and its thread's processor time (the disk's waits
    // left out: what the engine's work costs beside the raw writer's under load).
    struct Spent {
        qint64 ns = 0, cpuNs = 0;
    };
    Spent audit, unaudit, rawAudit, rawUnaudit;
    const auto cpuNow = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    };
    const auto timed = [&](Spent& spent, const std::function<void()>& step) {
        QElapsedTimer t;
        t.start();
        const qint64 cpu = cpuNow();
        step();
        spent.cpuNs += cpuNow() - cpu;
        spent.ns += t.nsecsElapsed();
        QCoreApplication::processEvents();  // the idle checkpoints, untimed
    };
    bool rawFirst = false;
    for (auto _ : state) {
        // The engine and the raw writer in turns, each first every other time.
        const auto engine = [&] {
            timed(audit, [&] { benchmark::DoNotOptimize(AuditArApDocument(id).ok()); });
            timed(unaudit, [&] { benchmark::DoNotOptimize(UnauditArApDocument(id).ok()); });
        };
        const auto rawPair = [&] {
            state.PauseTiming();  // the iteration's time is the engine's pair
            timed(rawAudit, [&] { raw.auditReceipt(rawId); });
            timed(rawUnaudit, [&] { raw.unauditReceipt(rawId); });
            state.ResumeTiming();
        };
        if (rawFirst) rawPair();
        engine();
        if (!rawFirst) rawPair();
        rawFirst = !rawFirst;
    }
    const double n = double(qMax<qint64>(1, state.iterations()));
    const auto over = [](qint64 a, qint64 b) { return b > 0 ? double(a) / double(b) : 0.0; };
    state.counters["audit_ms"] = audit.ns / n / 1e6;
    state.counters["unaudit_ms"] = unaudit.ns / n / 1e6;
    state.counters["raw_audit_ms"] = rawAudit.ns / n / 1e6;
    state.counters["raw_unaudit_ms"] = rawUnaudit.ns / n / 1e6;
    state.counters["x_raw_audit"] = over(audit.ns, rawAudit.ns);
    state.counters["x_raw_unaudit"] = over(unaudit.ns, rawUnaudit.ns);
    state.counters["x_raw_audit_cpu"] = over(audit.cpuNs, rawAudit.cpuNs);
    state.counters["x_raw_unaudit_cpu"] = over(unaudit.cpuNs, rawUnaudit.cpuNs);
    for (qint64 doc : {id, rawId}) benchmark::DoNotOptimize(finance::DeleteArApDocument(doc).ok());
}
// Each iteration is an audit and its un-audit: a pair. Into the cash
// account, and a year back also into a bank account without journal rows
// since: a back-dated receipt rewrites the running balance of every later
// row of its account, which the cash account has 200,000 of. Beside each,
// the same writes through SQLite's C API (rawposting.h: the later balances
// moved by the amount in one range update), timed alone: x_raw_audit and
// x_raw_unaudit are the engine's times over them, x_raw_audit_cpu and
// x_raw_unaudit_cpu the same of the thread's processor time.
void BM_ArApReceiptAuditAndUnauditToday(benchmark::State& s) {
    runReceipt(s, QStringLiteral("2025-03-05"), QStringLiteral("现金"));
}
void BM_ArApReceiptAuditAndUnauditYearBack(benchmark::State& s) {
    runReceipt(s, QStringLiteral("2024-03-06"), QStringLiteral("工行帐号"));
}
void BM_ArApReceiptAuditAndUnauditYearBackIntoCash(benchmark::State& s) {
    runReceipt(s, QStringLiteral("2024-03-06"), QStringLiteral("现金"));
}
BENCHMARK(BM_ArApReceiptAuditAndUnauditToday)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_ArApReceiptAuditAndUnauditYearBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ArApReceiptAuditAndUnauditYearBackIntoCash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ArApRecalcAllFromYearStart(benchmark::State& state) {
    arapEnv();
    for (auto _ : state) benchmark::DoNotOptimize(finance::RecalcArApParties(finance::ArApSide::Receivable, {}, QStringLiteral("2025-01-01")).ok());
}
BENCHMARK(BM_ArApRecalcAllFromYearStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
