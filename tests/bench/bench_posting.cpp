// The posting engine on a shop-sized database: 100,000 goods, 1,000,000
// stock-ledger rows (ten movements a goods item over 2024), a stock row per
// goods and warehouse (one warehouse, or five) and a batch per goods.
// Measures auditing a 100-line sale, un-auditing it, re-walking one goods
// item's ledger from its oldest row, and a 100-line sale dated back before
// 1,000 ledger rows of each of its goods (a shop of its own). Every connection runs with
// synchronous=FULL, so each audit pays its real commit.
//
// The audits and un-audits of a sale and a transfer and the audit of a
// 5,000-line stocktake are set against the same writes done through
// SQLite's C API with statements prepared once (rawposting.h), timed in the
// same run, iteration by iteration: the counter x_raw is the engine's time
// over the raw time; "statements" counts what the engine runs per document.
//
// Between two timed documents the program is idle, as a shop's program is
// between two documents: the event loop runs (untimed), and with it the
// checkpoints of the write-ahead log the commits left for an idle moment
// (db::WalCheckpoints), the engine's and the raw writer's alike. The raw
// writer's connection folds its log the same way unless a benchmark says
// otherwise (the stocktake's raw_idle_ckpt:0 keeps the engine's automatic
// checkpoint inside the raw commits, the yardstick before that change).
//
// The databases are generated once into the temporary folder and reused;
// each run works on a fresh copy.
#include "services/core/comm.h"
#include "services/posting/posting.h"
#include "services/documents/docentry.h"
#include "services/purchasing/purchaseorder.h"
#include "services/posting/unaudit.h"
#include "services/salessupport/lending.h"
#include "data/upgrade.h"
#include "services/stock/stocktakeimport.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/db/walcheckpoint.h"
#include "platform/os/clock.h"
#include "../support/posting_settings.h"
#include "benchdb.h"
#include "rawposting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <malloc.h>

namespace {

const int kGoods = 100000;
const int kRowsPerGoods = 10;
const int kLines = 100;

QString templateFile(int warehouses) {
    return bench::tempDatabase(warehouses == 1 ? QStringLiteral("stockara_bench_posting_v1.mdb")
                                               : QStringLiteral("stockara_bench_posting_%1wh_v1.mdb").arg(warehouses));
}
QString workFile(int warehouses) {
    return bench::tempDatabase(QStringLiteral("stockara_bench_posting_work_%1wh.mdb").arg(warehouses));
}

void populate(db::SqlConnection* c, int warehouses) {
    // Goods x costs 5 + (x % 50) / 10.
    bench::fill(c, kGoods,
                QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_pjjj, g_jj, g_gdcbj, g_kc, g_cgpl, "
                               "g_xspl, g_xzsl, g_zhxs)"),
                QStringLiteral("select printf('%08d', 10000000 + x), 'goods ' || x, 'G', '盒', 5 + (x % 50) / 10.0, 5, 0, "
                               "55, 1, 9, 0, 1"));
    // Row k of goods g: k = 0 a receipt of 100, then nine sales of 5, one a
    // month through 2024; the running figures are those a walk writes.
    c->exec(QStringLiteral(
                "with recursive cnt(x) as (select 1 union all select x + 1 from cnt where x < %1) "
                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
                "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje, t_ph, t_yxq, t_scrq) "
                "select case when k = 0 then 'cj' else 'xs' end, 'D' || x, "
                "date('2024-01-05', '+' || (k * 31) || ' days'), printf('%08d', 10000000 + g), '100001', "
                "case when k = 0 then 100 else 5 end, p, case when k = 0 then 100 * p else 0 end, "
                "case when k = 0 then 100 * p else 0 end, case when k = 0 then 0 else 105 - 5 * k end, "
                "case when k = 0 then 0 else (105 - 5 * k) * p end, 100 - 5 * k, p, (100 - 5 * k) * p, "
                "'B1', '2026-12-31', '' from (select x, (x - 1) / 10 + 1 g, (x - 1) % 10 k, "
                "5 + (((x - 1) / 10 + 1) % 50) / 10.0 p from cnt)")
                .arg(kGoods * kRowsPerGoods),
            {});
    // The other warehouses hold the same goods with stock rows only.
    for (int w = 2; w <= warehouses; ++w)
        c->exec(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn, ck_default, ck_pos) values (?, ?, '', 0, 0)"),
                {QString::number(100000 + w), QStringLiteral("仓库%1").arg(w)});
    c->exec(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                           "select g.g_sn, c.ck_sn, 55, 55, g.g_pjjj, 45 from jxc_goods g, jxc_ckxx c order by c.ck_sn, g.id"),
            {});
    c->exec(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_jhrq, t_sl) "
                           "select g_sn, '100001', 'B1', '2026-12-31', '', '', 55 from jxc_goods"),
            {});
}

struct Env {
    TF_DataModule* dm = nullptr;
    std::unique_ptr<bench::RawPosting> raw;
    Env(const QString& templ, const QString& work, const std::function<void(db::SqlConnection*)>& populate) {
        // The heap's top is kept, not given back to the system: by default
        // the C library trims it whenever more than 128 KiB at its end are
        // free and grows it again at the next allocation, and depending on
        // what ran before in the process a connection whose page cache is
        // dropped and refilled (the other writer committed) does so at
        // nearly every page, which tripled one writer's time in some runs.
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        if (!QFile::exists(templ))
            bench::generateDatabase(templ, populate, {QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")});
        QFile::remove(work);
        QFile::remove(work + QStringLiteral("-wal"));
        QFile::remove(work + QStringLiteral("-shm"));
        QFile::copy(templ, work);
        dm = bench::openDatabase(work, false);
        raw = std::make_unique<bench::RawPosting>(work);
    }
};

Env& env(int warehouses = 1) {
    static std::map<int, std::unique_ptr<Env>> envs;
    auto& e = envs[warehouses];
    if (!e)
        e = std::make_unique<Env>(templateFile(warehouses), workFile(warehouses),
                                  [&](db::SqlConnection* c) { populate(c, warehouses); });
    return *e;
}

// Makes the posting engine's data module current for one benchmark.
class Use {
public:
    explicit Use(int warehouses = 1) : Use(env(warehouses)) {}
    explicit Use(Env& e) : m_prev(F_DataModule) {
        F_DataModule = e.dm;
        bench::useAdministrator();
        testing_support::usePostingSettings();
    }
    ~Use() {
        F_DataModule = m_prev;
        os::Clock::release();
    }

private:
    TF_DataModule* m_prev;
};

// Runs an engine routine; a refusal or failure ends the benchmark with its text.
bool run(benchmark::State& state, const Outcome& o) {
    if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
    return o.ok();
}

int g_serial = 20000;

// A 100-line sale of goods spread over the catalogue (a different set each
// time, so every audit starts from the same ledger shape), saved unaudited.
// `first` and `step` pick the goods (first + x * step, x = 0..99) instead.
QString saveSale(const QString& date = QStringLiteral("2025-03-05 15:00:00"), int first = -1, int step = 997) {
    const int n = ++g_serial;
    const QString no = QStringLiteral("XS%1%2").arg(QString(date).remove(QLatin1Char('-')).mid(2, 6)).arg(n);
    db::SqlConnection* c = MainDb();
    c->exec(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, "
                           "a_name, ls_jsfs, ls_kmmc, ls_status, ls_checker, ls_chkrq, ls_dhbz, ls_hkje, hy_sn) "
                           "values (?, '100001', '100001', ?, 1000, 1000, '100001', '', 'admin', 0, "
                           "'现金', 0, '', '', 0, 0, '')"),
            {no, date});
    const int base = first >= 0 ? first : (n * 7) % 1000 + 1;
    c->exec(QStringLiteral("with recursive cnt(x) as (select 0 union all select x + 1 from cnt where x < %1) "
                           "insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zsl, g_zhxs, ls_je, ls_zje, ls_tax, "
                           "ls_taxdj, ls_taxje, ls_dzl, ls_cbj, ls_zcb, ls_lsj, ls_cksl, ls_qxsl, t_zp, g_tmbz, t_ph, "
                           "t_yxq, t_scrq, a_name, id3) select ?, printf('%08d', 10000000 + ? + x * ?), 10, 1, 1, 1, "
                           "10, 10, 0, 10, 0, 1, 5, 5, 0, 0, 0, '', '', 'B1', '2026-12-31', '', 'admin', 0 from cnt")
                .arg(kLines - 1),
            {no, base, step});
    c->exec(QStringLiteral("update jxc_lsxssp set id2=id where gl_djh=?"), {no});
    return no;
}

// Times the engine's step and the raw step of each iteration (they take
// turns going first) and reports both and their ratio, by the clock
// (x_raw, with the commits' waits for the disk) and by the thread's
// processor time (x_raw_cpu, the work itself; steadier on a busy machine).
struct Yardstick {
    qint64 engineNs = 0, rawNs = 0, engineCpuNs = 0, rawCpuNs = 0;
    static qint64 cpuNs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    template <class F>
    static void time(F&& f, qint64& wall, qint64& cpu) {
        QElapsedTimer t;
        const qint64 c0 = cpuNs();
        t.start();
        f();
        wall += t.nsecsElapsed();
        cpu += cpuNs() - c0;
    }
    // The program idle between documents (untimed).
    static void idleNow() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // The engine's idle moment after its document: the checkpoint its
    // commit left for it (counter idle_ms, untimed).
    qint64 idleNs = 0, idleCpuNs = 0;
    template <class F>
    void engine(benchmark::State& state, F&& f) {
        time(f, engineNs, engineCpuNs);
        state.PauseTiming();
        time([] { idleNow(); }, idleNs, idleCpuNs);
        state.ResumeTiming();
    }
    template <class F>
    void raw(benchmark::State& state, F&& f) {
        state.PauseTiming();
        time(f, rawNs, rawCpuNs);
        idleNow();
        state.ResumeTiming();
    }
    void report(benchmark::State& state) const {
        const double n = double(qMax<qint64>(1, state.iterations()));
        state.counters["engine_ms"] = engineNs / n / 1e6;
        state.counters["raw_ms"] = rawNs / n / 1e6;
        state.counters["x_raw"] = rawNs > 0 ? double(engineNs) / double(rawNs) : 0.0;
        state.counters["engine_cpu_ms"] = engineCpuNs / n / 1e6;
        state.counters["raw_cpu_ms"] = rawCpuNs / n / 1e6;
        state.counters["x_raw_cpu"] = rawCpuNs > 0 ? double(engineCpuNs) / double(rawCpuNs) : 0.0;
        state.counters["idle_ms"] = idleNs / n / 1e6;
    }
};

// The statements the engine runs, per engine call (counter "statements").
struct StatementCount {
    qint64 total = 0, calls = 0;
    template <class F>
    void during(F&& f) {
        MainDb()->setStatementObserver([this](const QString&, const QVariantList&) { ++total; });
        f();
        MainDb()->setStatementObserver({});
        ++calls;
    }
    void report(benchmark::State& state) const {
        state.counters["statements"] = calls > 0 ? double(total) / double(calls) : 0.0;
    }
};

void BM_AuditSale100Lines(benchmark::State& state) {
    const int warehouses = int(state.range(0));
    Use use(warehouses);
    bench::RawPosting& raw = *env(warehouses).raw;
    Yardstick y;
    bool rawFirst = false;
    // One untimed audit with each writer first: the first posting of a
    // month writes every warehouse's month row from its stock rows (a scan
    // of every stock row, once a month; the raw writer has no such step).
    run(state, AuditSale(saveSale()));
    raw.auditSale(saveSale());
    Yardstick::idleNow();
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = saveSale();
        const QString rawNo = saveSale();
        state.ResumeTiming();
        if (rawFirst) y.raw(state, [&] { raw.auditSale(rawNo); });
        y.engine(state, [&] { run(state, AuditSale(no)); });
        if (!rawFirst) y.raw(state, [&] { raw.auditSale(rawNo); });
        rawFirst = !rawFirst;
    }
    y.report(state);
}
BENCHMARK(BM_AuditSale100Lines)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_UnauditSale100Lines(benchmark::State& state) {
    const int warehouses = int(state.range(0));
    Use use(warehouses);
    bench::RawPosting& raw = *env(warehouses).raw;
    Yardstick y;
    StatementCount statements;
    bool rawFirst = false;
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = saveSale();
        const QString rawNo = saveSale();
        const bool audited = run(state, AuditSale(no)) && run(state, AuditSale(rawNo));
        state.ResumeTiming();
        if (!audited) continue;
        if (rawFirst) y.raw(state, [&] { raw.unauditSale(rawNo); });
        y.engine(state, [&] { statements.during([&] { run(state, UnauditSale(no)); }); });
        if (!rawFirst) y.raw(state, [&] { raw.unauditSale(rawNo); });
        rawFirst = !rawFirst;
    }
    y.report(state);
    statements.report(state);
}
BENCHMARK(BM_UnauditSale100Lines)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(30);

// A 100-line transfer from the main warehouse to the second, one of each
// goods item's batch B1 at 5, saved unaudited.
QString saveTransfer() {
    const int n = ++g_serial;
    const QString no = QStringLiteral("DB250305%1").arg(n);
    db::SqlConnection* c = MainDb();
    c->exec(QStringLiteral("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq, "
                           "u_sn, db_note, a_name) values (?, '100001', '100002', '2025-03-05', 0, '', '', '100001', '', "
                           "'admin')"),
            {no});
    c->exec(QStringLiteral("with recursive cnt(x) as (select 0 union all select x + 1 from cnt where x < %1) "
                           "insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, a_name, t_ph, t_yxq, "
                           "t_scrq) select ?, printf('%08d', 10000000 + ? + x * 997), 1, 5, 0, 5, 1, 'admin', 'B1', "
                           "'2026-12-31', '' from cnt")
                .arg(kLines - 1),
            {no, (n * 7) % 1000 + 1});
    return no;
}

// Audit and un-audit of a 100-line transfer: two ledger rows a line, each
// walked, in the shop with five warehouses, beside the raw writes of the
// same rows (rawposting.h).
void BM_AuditTransfer100Lines(benchmark::State& state) {
    Use use(5);
    bench::RawPosting& raw = *env(5).raw;
    Yardstick y;
    StatementCount statements;
    bool rawFirst = false;
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = saveTransfer();
        const QString rawNo = saveTransfer();
        state.ResumeTiming();
        if (rawFirst) y.raw(state, [&] { raw.auditTransfer(rawNo); });
        y.engine(state, [&] { statements.during([&] { run(state, AuditTransfer(no)); }); });
        if (!rawFirst) y.raw(state, [&] { raw.auditTransfer(rawNo); });
        rawFirst = !rawFirst;
    }
    y.report(state);
    statements.report(state);
}
BENCHMARK(BM_AuditTransfer100Lines)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_UnauditTransfer100Lines(benchmark::State& state) {
    Use use(5);
    bench::RawPosting& raw = *env(5).raw;
    Yardstick y;
    StatementCount statements;
    bool rawFirst = false;
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = saveTransfer();
        const QString rawNo = saveTransfer();
        const bool audited = run(state, AuditTransfer(no)) && run(state, AuditTransfer(rawNo));
        state.ResumeTiming();
        if (!audited) continue;
        if (rawFirst) y.raw(state, [&] { raw.unauditTransfer(rawNo); });
        y.engine(state, [&] { statements.during([&] { run(state, UnauditTransfer(no)); }); });
        if (!rawFirst) y.raw(state, [&] { raw.unauditTransfer(rawNo); });
        rawFirst = !rawFirst;
    }
    y.report(state);
    statements.report(state);
}
BENCHMARK(BM_UnauditTransfer100Lines)->Unit(benchmark::kMillisecond)->Iterations(30);

// A 100-line purchase return entered by the operator (one of each goods
// item's batch B1, goods spread over the catalogue), then checked, saved and
// audited at once as the return window does with audit-at-save on: the
// stock check, the header under the settled number and the posting, in one
// write transaction after the check.
void BM_SaveAndAuditReturn100Lines(benchmark::State& state) {
    Use use;
    cs_shdj = QStringLiteral("1");
    cs_kc = QStringLiteral("False");
    const QString date = QStringLiteral("2025-03-05");
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = ProposeDocNo(QStringLiteral("CT"), date);
        MainDb()->exec(QStringLiteral("with recursive cnt(x) as (select 0 union all select x + 1 from cnt where x < %1) "
                                      "insert into jxc_thsp (gl_djh, g_sn, th_dj, th_sl, th_zsl, th_je, th_zje, th_tax, "
                                      "th_taxdj, th_taxje, th_dzl, th_bz, t_ph, t_yxq, t_scrq, dw_name, a_name) "
                                      "select ?, printf('%08d', 10000000 + ? + x * 997), 5, 1, 1, 5, 5, 0, 5, 0, 1, '', "
                                      "'B1', '2026-12-31', '', '盒', 'admin' from cnt")
                           .arg(kLines - 1),
                       {no, (++g_serial * 7) % 1000 + 1});
        ReturnHeader h;
        bench::fillShopHeader(h, no, date);
        h.refund = 500;
        state.ResumeTiming();
        const ReturnSaveCheck check = CheckReturnSave(no, h.warehouse);
        if (!check.refusal.isEmpty() || !check.question.isEmpty()) {
            state.SkipWithError("the return's stock check did not pass");
            break;
        }
        const ReceiptSaveResult r = SavePurchaseReturn(h);
        if (!run(state, r.outcome)) break;
        if (!r.audited) {
            state.SkipWithError("not audited at save");
            break;
        }
    }
}
BENCHMARK(BM_SaveAndAuditReturn100Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// A stocktake of the main warehouse over 5,000 goods spread over the
// catalogue (a different set each time), each counted one above or one
// below its book quantity of 55 in batch B1, saved pending.
const int kStocktakeLines = 5000;
QString saveStocktake() {
    const int n = ++g_serial;
    const QString no = QStringLiteral("PD251231%1").arg(n);
    db::SqlConnection* c = MainDb();
    c->exec(QStringLiteral("insert into jxc_kcpd (gl_djh, pd_sl, kc_sl, pd_rq, pd_note, pd_status, pd_checker, pd_chkrq, "
                           "ck_sn, u_sn, a_name) values (?, 0, 0, '2025-12-31', '', 0, '', '', '100001', '100001', "
                           "'admin')"),
            {no});
    c->exec(QStringLiteral("with recursive cnt(x) as (select 0 union all select x + 1 from cnt where x < %1) "
                           "insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, pd_dj, pd_zje, kc_zsl, a_name, t_ph, "
                           "t_yxq, t_scrq) select ?, printf('%08d', 10000000 + 1 + (? + x * 19) % %2), "
                           "55 + (x % 2) * 2 - 1, 55, 5, ((x % 2) * 2 - 1) * 5, 55, 'admin', 'B1', '2026-12-31', '' "
                           "from cnt")
                .arg(kStocktakeLines - 1)
                .arg(kGoods),
            {no, (n * 7919) % kGoods});
    return no;
}

// The audit of a 5,000-line stocktake: the later-business check over the
// counted goods, then a ledger row, stock row, batch and walk per line,
// beside the raw writes of the same rows (rawposting.h). Argument
// raw_idle_ckpt: 1 the raw writer folds its log when idle as the program
// does, 0 inside its commits (the engine's automatic checkpoint). Counters
// ckpt_in_commit and ckpt_idle: the engine connection's checkpoints per
// iteration inside its commits and when idle.
void BM_AuditStocktake5000Lines(benchmark::State& state) {
    Use use(1);
    bench::RawPosting& raw = *env(1).raw;
    raw.setIdleCheckpoints(state.range(0) != 0);
    const db::WalCheckpoints* wal = MainDb()->walCheckpoints();
    // One untimed round first: the shop's pages are read from the freshly
    // copied file once, by neither of the timed audits.
    {
        const QString no = saveStocktake();
        const QString rawNo = saveStocktake();
        const Outcome o = AuditStocktake(no);
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
        raw.auditStocktake(rawNo);
        Yardstick::idleNow();
    }
    Yardstick y;
    StatementCount statements;
    bool rawFirst = false;
    double logPages = 0;
    const int inCommit0 = wal ? wal->checkpointsInCommit() : 0, idle0 = wal ? wal->checkpointsWhenIdle() : 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = saveStocktake();
        const QString rawNo = saveStocktake();
        Yardstick::idleNow();
        state.ResumeTiming();
        if (rawFirst) y.raw(state, [&] { raw.auditStocktake(rawNo); });
        y.engine(state, [&] {
            statements.during([&] { run(state, AuditStocktake(no)); });
            if (wal) logPages += wal->logPagesAtLastCommit();
        });
        if (!rawFirst) y.raw(state, [&] { raw.auditStocktake(rawNo); });
        rawFirst = !rawFirst;
    }
    y.report(state);
    statements.report(state);
    if (wal) {
        state.counters["log_pages"] = logPages / double(qMax<qint64>(1, state.iterations()));
        const double n = double(qMax<qint64>(1, state.iterations()));
        state.counters["ckpt_in_commit"] = (wal->checkpointsInCommit() - inCommit0) / n;
        state.counters["ckpt_idle"] = (wal->checkpointsWhenIdle() - idle0) / n;
    }
    raw.setIdleCheckpoints(true);
}
BENCHMARK(BM_AuditStocktake5000Lines)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("raw_idle_ckpt")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(6);

// A stocktake workbook of 5,000 rows (counted quantity, goods code) over
// goods spread over the catalogue, as the reader gives it.
imports::Sheet stocktakeSheet(int first) {
    imports::Sheet sheet;
    sheet.titles = stock::StocktakeImportLayout().titles;
    for (int x = 0; x < kStocktakeLines; ++x)
        sheet.appendRow(x + 2, {QString::number(50 + x % 9),
                                QString::asprintf("%08d", 10000000 + 1 + (first + x * 17) % kGoods)});
    return sheet;
}

// The import's first step: every row judged against the goods, the
// warehouse's stock rows and the entry, and staged.
void BM_StageStocktakeImport5000Rows(benchmark::State& state) {
    Use use(1);
    int first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const imports::Sheet sheet = stocktakeSheet(first += 101);
        const QString no = QStringLiteral("PD251231%1").arg(++g_serial);
        state.ResumeTiming();
        const imports::StageResult r = stock::StageStocktakeSheet(sheet, QStringLiteral("100001"), no);
        if (!r.outcome.ok() || r.refused != 0) state.SkipWithError("not staged");
    }
}
BENCHMARK(BM_StageStocktakeImport5000Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Its second step: the 5,000 staged rows written as lines of the entry.
void BM_ImportStocktakeLines5000Rows(benchmark::State& state) {
    Use use(1);
    int first = 50;
    for (auto _ : state) {
        state.PauseTiming();
        QString no = QStringLiteral("PD251231%1").arg(++g_serial);
        const imports::StageResult staged =
            stock::StageStocktakeSheet(stocktakeSheet(first += 101), QStringLiteral("100001"), no);
        state.ResumeTiming();
        const imports::RunResult r = stock::ImportStocktakeLines(&no, QStringLiteral("2025-12-31"));
        if (!staged.outcome.ok() || !r.outcome.ok() || r.counts.imported != kStocktakeLines)
            state.SkipWithError("not imported");
    }
}
BENCHMARK(BM_ImportStocktakeLines5000Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The oldest ledger row of goods item g (0-based) in the main warehouse, its
// receipt amount raised by 1: where a walk has the most rows to rewrite.
qint64 raiseOldestReceipt(int g) {
    const QString goods = QString::asprintf("%08d", 10000000 + g + 1);
    const qint64 id = MainDb()
                          ->select(QStringLiteral("select id from jxc_goodslist where g_sn=? and ck_sn='100001' "
                                                  "order by gl_kdrq, id limit 1"),
                                   {goods})
                          .rows.value(0)
                          .value(0)
                          .toLongLong();
    MainDb()->exec(QStringLiteral("update jxc_goodslist set gl_je=gl_je+1 where id=?"), {id});
    return id;
}

// A receipt amount on a goods item's oldest row changes: the walk from there
// rewrites every later row of that goods item and nothing else.
void BM_RecalcStockLedgerFromOldestRow(benchmark::State& state) {
    Use use;
    int g = 0;
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g = (g + 4999) % kGoods;
        const qint64 id = raiseOldestReceipt(g);
        state.ResumeTiming();
        db::Transaction t(MainDb());
        const auto start = MainDb()->select(QStringLiteral("select g_sn, ck_sn, gl_kdrq from jxc_goodslist where id=?"), {id});
        const LedgerWalkResult r = WalkStockLedger(start.rows[0][0].toString(), start.rows[0][1].toString(),
                                                   start.rows[0][2].toString());
        t.commit();
        written += r.rowsWritten;
    }
    state.counters["rows_written_per_walk"] = double(written) / double(state.iterations());
}
BENCHMARK(BM_RecalcStockLedgerFromOldestRow)->Unit(benchmark::kMillisecond)->Iterations(200);

// The public entry point, including the stock row's cost.
void BM_RecalcStockLedgerEntry(benchmark::State& state) {
    Use use;
    int g = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g = (g + 7919) % kGoods;
        const qint64 id = raiseOldestReceipt(g);
        state.ResumeTiming();
        db::Transaction t(MainDb());
        RecalcStockLedger(QString::number(id), QStringLiteral("0"));
        t.commit();
    }
}
BENCHMARK(BM_RecalcStockLedgerEntry)->Unit(benchmark::kMillisecond)->Iterations(200);

// ------------------------------------------------------ a sale dated back

// 100,000 goods; goods 1-200 each have 1,000 ledger rows in the main
// warehouse from 2024-01-02 on (a receipt of 10,000, then sales of 5 a day),
// their stock and batch rows as those rows leave them.
const int kBackGoods = 200;
const int kLaterRows = 1000;

void populateBackdated(db::SqlConnection* c) {
    bench::fill(c, kGoods,
                QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_pjjj, g_jj, g_gdcbj, g_kc, g_cgpl, "
                               "g_xspl, g_xzsl, g_zhxs)"),
                QStringLiteral("select printf('%08d', 10000000 + x), 'goods ' || x, 'G', '盒', 5, 5, 0, "
                               "case when x <= %1 then 10000 - 5 * %2 else 0 end, 1, %2, 0, 1")
                    .arg(kBackGoods)
                    .arg(kLaterRows - 1));
    c->exec(QStringLiteral(
                "with recursive cnt(x) as (select 1 union all select x + 1 from cnt where x < %1) "
                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
                "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje, t_ph, t_yxq, t_scrq) "
                "select case when k = 0 then 'cj' else 'xs' end, 'D' || x, "
                "date('2024-01-02', '+' || k || ' days'), printf('%08d', 10000000 + g), '100001', "
                "case when k = 0 then 10000 else 5 end, 5, case when k = 0 then 50000 else 0 end, "
                "case when k = 0 then 50000 else 0 end, case when k = 0 then 0 else 10005 - 5 * k end, "
                "case when k = 0 then 0 else (10005 - 5 * k) * 5 end, 10000 - 5 * k, 5, (10000 - 5 * k) * 5, "
                "'B1', '2026-12-31', '' from (select x, (x - 1) / %2 + 1 g, (x - 1) % %2 k from cnt)")
                .arg(kBackGoods * kLaterRows)
                .arg(kLaterRows),
            {});
    c->exec(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                           "select g_sn, '100001', g_kc, g_kc, 5, 0 from jxc_goods order by id"),
            {});
    c->exec(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_jhrq, t_sl) "
                           "select g_sn, '100001', 'B1', '2026-12-31', '', '', g_kc from jxc_goods where g_kc > 0"),
            {});
}

Env& backdatedEnv() {
    static Env e(bench::tempDatabase(QStringLiteral("stockara_bench_backdated_v1.mdb")),
                 bench::tempDatabase(QStringLiteral("stockara_bench_backdated_work.mdb")), populateBackdated);
    return e;
}

// A 100-line sale dated 2024-01-01, before every ledger row of its goods,
// audited and then un-audited: each walks the 1,000 later rows of each of
// its goods and rewrites them all. The yardstick rewrites the same number
// of rows of the other 100 goods through the C API (rawposting.h); x_raw
// is the audit's time over it, x_raw_unaudit the un-audit's.
void BM_BackdatedSale100Lines(benchmark::State& state) {
    Env& e = backdatedEnv();
    Use use(e);
    // By the clock and by the thread's processor time.
    qint64 auditNs = 0, unauditNs = 0, rawNs = 0, auditCpuNs = 0, unauditCpuNs = 0, rawCpuNs = 0;
    qint64 rowsWalked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = saveSale(QStringLiteral("2024-01-01 09:00:00"), 1, 1);
        state.ResumeTiming();
        Yardstick::time([&] { run(state, AuditSale(no)); }, auditNs, auditCpuNs);
        state.PauseTiming();
        Yardstick::time([&] { run(state, UnauditSale(no)); }, unauditNs, unauditCpuNs);
        Yardstick::time([&] { rowsWalked += e.raw->rewalk(kLines + 1, kLines, "100001", "2024-01-01"); }, rawNs,
                        rawCpuNs);
        state.ResumeTiming();
    }
    const double n = double(qMax<qint64>(1, state.iterations()));
    const double rows = double(kLines * kLaterRows);
    state.counters["audit_ms"] = auditNs / n / 1e6;
    state.counters["audit_cpu_ms"] = auditCpuNs / n / 1e6;
    state.counters["unaudit_ms"] = unauditNs / n / 1e6;
    state.counters["unaudit_cpu_ms"] = unauditCpuNs / n / 1e6;
    state.counters["raw_rewalk_ms"] = rawNs / n / 1e6;
    state.counters["raw_rewalk_cpu_ms"] = rawCpuNs / n / 1e6;
    state.counters["audit_us_per_row"] = auditNs / n / 1e3 / rows;
    state.counters["audit_cpu_us_per_row"] = auditCpuNs / n / 1e3 / rows;
    state.counters["raw_us_per_row"] = rowsWalked > 0 ? rawNs / 1e3 / double(rowsWalked) : 0.0;
    state.counters["raw_cpu_us_per_row"] = rowsWalked > 0 ? rawCpuNs / 1e3 / double(rowsWalked) : 0.0;
    state.counters["x_raw"] = rawNs > 0 ? double(auditNs) / double(rawNs) : 0.0;
    state.counters["x_raw_cpu"] = rawCpuNs > 0 ? double(auditCpuNs) / double(rawCpuNs) : 0.0;
    state.counters["x_raw_unaudit"] = rawNs > 0 ? double(unauditNs) / double(rawNs) : 0.0;
}
BENCHMARK(BM_BackdatedSale100Lines)->Unit(benchmark::kMillisecond)->Iterations(10);

// ------------------------------------------------------------ lending

// A 100-line borrow of goods spread over the catalogue (a different set each
// time), one unit of batch B1 a line at 0.5 a day with 20 deposit, entered
// as the lending window enters it (staged, copied, saved pending); its
// header id in *id.
QString saveBorrow(qint64* id, int lines = kLines) {
    // A database made before the lending columns gets them as a shop's does
    // when the program opens it.
    static const bool complete = (schema::EnsureCatalogueComplete(), true);
    Q_UNUSED(complete)
    const int n = ++g_serial;
    const int base = (n * 7) % 1000 + 1;
    const QString today = os::Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    for (int x = 0; x < lines; ++x) {
        lending::BorrowLine l;
        l.goods = QStringLiteral("%1").arg(10000000 + (base + x * 997 - 1) % kGoods + 1, 8, 10, QLatin1Char('0'));
        l.qty = QStringLiteral("1");
        l.rent = QStringLiteral("0.5");
        l.deposit = QStringLiteral("20");
        l.account = QStringLiteral("现金");
        l.batch = QStringLiteral("B1");
        l.expiry = QStringLiteral("2026-12-31");
        (void)lending::StageBorrowLine(l, QStringLiteral("100001"), today);
    }
    QString no = NextDocNo(QStringLiteral("jxc_khjhsp"), QStringLiteral("gl_djh"), QStringLiteral("JH"));
    (void)lending::CopyStagedBorrowLines(&no, today);
    const lending::BorrowSave s = lending::SaveBorrowDocument(
        {no, today, QStringLiteral("100001"), QStringLiteral("100001"), QStringLiteral("100001"), QString()}, false);
    *id = ExecScalar(QStringLiteral("select id from jxc_khjh where gl_djh=?"), {s.number}).toLongLong();
    return s.number;
}

// Auditing a 100-line borrow (ledger rows, stock, month totals, batches)
// and un-auditing it, at 1,000,000 ledger rows.
void BM_AuditCustomerBorrow100Lines(benchmark::State& state) {
    Use use;
    qint64 auditNs = 0, auditCpuNs = 0, unauditNs = 0, unauditCpuNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qint64 id = 0;
        const QString no = saveBorrow(&id);
        Yardstick::idleNow();
        state.ResumeTiming();
        bool ok = true;
        Yardstick::time([&] { ok = run(state, AuditCustomerBorrow(id)); }, auditNs, auditCpuNs);
        if (!ok) break;
        state.PauseTiming();
        Yardstick::idleNow();
        Yardstick::time([&] { ok = run(state, UnauditCustomerBorrow(no)); }, unauditNs, unauditCpuNs);
        if (!ok) break;
        Yardstick::idleNow();
        state.ResumeTiming();
    }
    const double n = double(qMax<qint64>(1, state.iterations()));
    state.counters["audit_ms"] = auditNs / n / 1e6;
    state.counters["audit_cpu_ms"] = auditCpuNs / n / 1e6;
    state.counters["unaudit_ms"] = unauditNs / n / 1e6;
    state.counters["unaudit_cpu_ms"] = unauditCpuNs / n / 1e6;
}
BENCHMARK(BM_AuditCustomerBorrow100Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

// Selling the rest of one borrow line (internal return and an audited sale),
// then saving the return of the borrow's other 100 lines (header, lines at
// the day's cost, ledger rows, stock back, borrow lines, rent income).
void BM_SaveBorrowReturn100Lines(benchmark::State& state) {
    Use use;
    const QString today = os::Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    qint64 saveNs = 0, saveCpuNs = 0, sellNs = 0, sellCpuNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qint64 id = 0;
        const QString no = saveBorrow(&id, kLines + 1);
        if (!run(state, AuditCustomerBorrow(id))) break;
        const qint64 sold = ExecScalar(QStringLiteral("select min(id) from jxc_khjhsp where gl_djh=?"), {no}).toLongLong();
        const lending::ConversionStart cs = lending::StartConversion(sold, os::Clock::now());
        if (!run(state, cs.outcome)) break;
        lending::Conversion c;
        c.borrowLineId = sold;
        c.soldQty = cs.soldQty;
        c.date = today;
        c.handler = QStringLiteral("100001");
        c.account = QStringLiteral("现金");
        c.price = QStringLiteral("10");
        c.paid = QStringLiteral("9");
        c.deducted = QStringLiteral("0.5");
        c.days = cs.days;
        Yardstick::idleNow();
        state.ResumeTiming();
        bool ok = true;
        Yardstick::time([&] { ok = run(state, lending::ConvertBorrowToSale(c).outcome); }, sellNs, sellCpuNs);
        if (!ok) break;
        state.PauseTiming();
        Yardstick::idleNow();
        if (!run(state, lending::StartBorrowReturn({no, 0}, os::Clock::now()).outcome)) break;
        state.ResumeTiming();
        Yardstick::time([&] { ok = run(state, lending::SaveBorrowReturn({today, QStringLiteral("100001"), QString()})); },
                        saveNs, saveCpuNs);
        if (!ok) break;
        state.PauseTiming();
        Yardstick::idleNow();
        state.ResumeTiming();
    }
    const double n = double(qMax<qint64>(1, state.iterations()));
    state.counters["return_100_ms"] = saveNs / n / 1e6;
    state.counters["return_100_cpu_ms"] = saveCpuNs / n / 1e6;
    state.counters["conversion_ms"] = sellNs / n / 1e6;
    state.counters["conversion_cpu_ms"] = sellCpuNs / n / 1e6;
}
BENCHMARK(BM_SaveBorrowReturn100Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
