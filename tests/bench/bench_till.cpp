// The till on a shop-sized database: 100,000 goods with 20 batches each in
// the till's warehouse, 2,000,000 stock ledger rows and 1,000,000 sales
// lines. Measures a scan to a written line (code and scale roads), a name
// fragment, a quantity change split over three batches, hold and resume of
// a 30-line ticket and the till's own start-up work up to the first ticket.
//
// The database is generated once into the temporary folder and reused.
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "services/core/comm.h"
#include "services/posting/stockledger.h"
#include "services/terminal/checkout.h"
#include "services/terminal/handover.h"
#include "services/terminal/heldtickets.h"
#include "services/terminal/scale.h"
#include "services/terminal/till.h"
#include "services/terminal/tillreturn.h"
#include "benchdb.h"

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

// The shop's size: bench::shopGoods() goods of 20 batches each (two at a
// million), each size a database of its own.
const int kGoods = bench::shopGoods();
const int kBatches = kGoods > 100000 ? 2 : 20;
const QString W = QStringLiteral("100001");

QString benchFile() {
    return bench::sizedDatabase(QStringLiteral("stockara_bench_till_v1"), kGoods);
}

using bench::fill;

void populate(db::SqlConnection* c) {
    fill(c, kGoods,
         QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_sj, g_lsj, g_sptm, g_dzll, g_jy, g_xzsl)"),
         QStringLiteral("select printf('%08d', 10000000 + x), 'goods ' || x, 'GD' || x, '盒', 10 + (x % 97) * 0.37, "
                        "12, printf('69%08d', x), 1, 0, 0"));
    // kBatches batches per goods, expiring a month apart, 5 in stock each.
    fill(c, kGoods * kBatches, QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl)"),
         QStringLiteral("select printf('%08d', 10000000 + (x - 1) / %1 + 1), '100001', 'P' || ((x - 1) % %1), "
                        "printf('%04d-%02d', 2026 + ((x - 1) % %1) / 12, ((x - 1) % %1) % 12 + 1), '2024-01-01', 5")
             .arg(kBatches));
    fill(c, 2000000,
         QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_kc, "
                        "gl_pjjj)"),
         QStringLiteral("select case x % 3 when 0 then 'cj' else 'xs' end, 'XS' || x, "
                        "date('2025-03-05', '-' || (x % 365) || ' days'), printf('%08d', 10000000 + x % 100000 + 1), "
                        "'100001', 1, 3.5, 3.5, 10, 3.5"));
    fill(c, 1000000, QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zsl, dw_name, a_name)"),
         QStringLiteral("select 'XS24' || printf('%04d', (x / 3000) % 1200) || (10000 + x % 3000), "
                        "printf('%08d', 10000000 + (x * 7919) % 100000 + 1), 11.5, 1, 1, '盒', 'admin'"));
    c->exec(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj) "
                           "select g_sn, '箱', 'U' || g_sptm, 10, 95, 100 from jxc_goods where id % 10 = 0"),
            {});
    c->exec(QStringLiteral("update jxc_poscs set pos_tmlx=1, pos_jzqz='24', pos_zlws=3"), {});
}

struct Env {
    TF_DataModule* dm = nullptr;
    Env() {
        dm = bench::openShop(benchFile(), populate);
        os::setProgramDir(QDir::tempPath() + QStringLiteral("/"));
        cs_kc = QStringLiteral("False");
        cs_fzdw = QStringLiteral("True");
        PriceDecimals = 2;
    }
};

Env& env() {
    static Env e;
    return e;
}

// A fresh ticket of the bench's operator, emptied after each run.
struct Ticket {
    QString no = till::NewTicketNumber();
    ~Ticket() { till::DeleteTicketLines(no); }
};

void BM_Till_ScanToLine(benchmark::State& state) {
    env();
    Ticket t;
    QRandomGenerator rng(3);
    int n = 0;
    for (auto _ : state) {
        const QString code = QString::asprintf("69%08d", 1 + rng.bounded(kGoods));
        const till::Lookup l = till::FindGoods(code, W, t.no);
        const till::TicketLine line = till::LineFromCandidate(l.rows, 0, W, {}, {}, false);
        benchmark::DoNotOptimize(till::AddTicketLine(line, &t.no));
        if (++n % 30 == 0) {
            state.PauseTiming();
            till::DeleteTicketLines(t.no);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Till_ScanToLine)->Unit(benchmark::kMillisecond);

void BM_Till_ScaleScanToLine(benchmark::State& state) {
    env();
    Ticket t;
    const till::PosSettings s = till::LoadPosSettings();
    QRandomGenerator rng(5);
    int n = 0;
    for (auto _ : state) {
        // Item codes are the last five digits of a barcode: goods 00001..99999.
        const QString item = QString::asprintf("%05d", 1 + rng.bounded(99999));
        const QString code = QStringLiteral("24") + item + QStringLiteral("012507");
        const till::ScaleGoods g = till::FindScaleGoods(item, W);
        till::TicketLine line;
        if (g.found) {
            const till::Priced p = till::PriceFor(g.goods, g.price, {});
            const till::ScaleFigures f = till::DecodeScaleBarcode(code, s, p.price, p.factor);
            line.goods = g.goods;
            line.quantity = f.quantity;
            line.price = f.price;
            line.amount = f.amount;
            line.cost = GetCostPriceAt(g.goods, W, os::Clock::todayText());
            benchmark::DoNotOptimize(till::AddTicketLine(line, &t.no));
        }
        if (++n % 30 == 0) {
            state.PauseTiming();
            till::DeleteTicketLines(t.no);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Till_ScaleScanToLine)->Unit(benchmark::kMillisecond);

// A name fragment typed and Enter pressed: the goods matched in memory,
// their batches read. The rows found are checked against SQL's count of the
// goods and batches holding the text (the first thousand shown).
void BM_Till_NameFragment(benchmark::State& state) {
    env();
    QRandomGenerator rng(9);
    int shown = 0, counted = 0;
    // The goods' searched columns, read when the till's screen is up.
    till::PrepareGoodsLookup();
    benchmark::DoNotOptimize(till::FragmentCandidates(QStringLiteral("goods 1"), W, false).rows.size());
    for (auto _ : state) {
        const QString text = QStringLiteral("goods ") + QString::number(100 + rng.bounded(900));
        const till::Lookup found = till::FindGoods(text, W, QStringLiteral("XS-none"));
        state.PauseTiming();
        shown += int(found.rows.rows.size());
        const QString like = QLatin1Char('%') + text + QLatin1Char('%');
        counted += qMin(till::kMostFragmentRows,
                        MainDb()->select(QStringLiteral("select count(*) from jxc_goods g join jxc_tkc t on t.g_sn=g.g_sn and "
                                                        "t.ck_sn=? where g.g_sn<>'00000000' and coalesce(g.g_jy,0)=0 and "
                                                        "coalesce(t.t_sl,0)>0 and (g.g_sn like ? or g.g_name like ? or "
                                                        "g.g_jm like ? or g.g_sptm like ?)"),
                                         {W, like, like, like, like})
                            .rows.value(0)
                            .value(0)
                            .toInt());
        state.ResumeTiming();
    }
    state.counters["rows"] = double(shown) / qMax<qint64>(1, state.iterations());
    if (shown != counted)
        state.SkipWithError(("the look-up found " + std::to_string(shown) + " rows where SQL counts " +
                             std::to_string(counted))
                                .c_str());
}
BENCHMARK(BM_Till_NameFragment)->Unit(benchmark::kMillisecond);

void BM_Till_SplitOverThreeBatches(benchmark::State& state) {
    env();
    Ticket t;
    QRandomGenerator rng(13);
    for (auto _ : state) {
        state.PauseTiming();
        till::DeleteTicketLines(t.no);
        const QString code = QString::asprintf("69%08d", 1 + rng.bounded(kGoods));
        const till::Lookup l = till::FindGoods(code, W, t.no);
        till::AddTicketLine(till::LineFromCandidate(l.rows, 0, W, {}, {}, false), &t.no);
        const qint64 id = ExecScalar(QStringLiteral("select max(id) from jxc_lsxssp where gl_djh=? and a_name=?"),
                                     {t.no, CurrentOperatorName})
                              .toLongLong();
        state.ResumeTiming();
        // 13 over batches of 5: this batch, then two more.
        benchmark::DoNotOptimize(till::ChangeTicketLine(t.no, W, {id, 13, 10, 1, 10}));
    }
}
BENCHMARK(BM_Till_SplitOverThreeBatches)->Unit(benchmark::kMillisecond);

void BM_Till_HoldAndResume30Lines(benchmark::State& state) {
    env();
    Ticket t;
    QRandomGenerator rng(17);
    qint64 holdNs = 0, resumeNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The lines the last round resumed go, so every round holds 30.
        till::DeleteTicketLines(t.no);
        for (int i = 0; i < 30; ++i) {
            const QString code = QString::asprintf("69%08d", 1 + rng.bounded(kGoods));
            const till::Lookup l = till::FindGoods(code, W, t.no);
            till::AddTicketLine(till::LineFromCandidate(l.rows, 0, W, {}, {}, false), &t.no);
        }
        const QString held = t.no;
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(till::HoldTicket(held, {{}, {}, W, 300}));
        holdNs += clock.nsecsElapsed();
        t.no = till::NewTicketNumber();
        clock.restart();
        benchmark::DoNotOptimize(till::ResumeHeldTicket(held, t.no));
        resumeNs += clock.nsecsElapsed();
        t.no = held;
    }
    // Each half on its own, in ms per round.
    const double rounds = std::max<double>(1, double(state.iterations()));
    state.counters["hold_ms"] = double(holdNs) / 1e6 / rounds;
    state.counters["resume_ms"] = double(resumeNs) / 1e6 / rounds;
    state.SetLabel("hold + resume");
}
BENCHMARK(BM_Till_HoldAndResume30Lines)->Unit(benchmark::kMillisecond);

// The sales screen's start-up work, as it opens: the settings, the month
// totals, the shift, expired special prices and old held tickets, the till's
// own settings; answers the ticket it reopens ("" none).
QString salesScreenStartUp() {
    LoadSystemSettings();
    RefreshDailyStockTotals(os::Clock::today().toString(QStringLiteral("yyyy-MM")));
    benchmark::DoNotOptimize(till::ShiftStartTime(CurrentOperatorName, os::Clock::now()));
    benchmark::DoNotOptimize(till::ClearExpiredSpecialPrices(os::Clock::todayText()));
    benchmark::DoNotOptimize(till::PurgeOldHeldTickets(os::Clock::todayText()));
    benchmark::DoNotOptimize(till::LoadPosSettings());
    return till::TicketToReopen(CurrentOperatorName);
}

void BM_Till_StartUpToFirstTicket(benchmark::State& state) {
    env();
    for (auto _ : state) {
        const QString reopen = salesScreenStartUp();
        benchmark::DoNotOptimize(reopen.isEmpty() ? till::NewTicketNumber() : reopen);
    }
}
BENCHMARK(BM_Till_StartUpToFirstTicket)->Unit(benchmark::kMillisecond);

// A 30-line sale paid at the checkout, then returned whole: staging its
// lines and posting the return (one write transaction with the audit).
void BM_Till_Return30Lines(benchmark::State& state) {
    env();
    QRandomGenerator rng(29);
    for (auto _ : state) {
        state.PauseTiming();
        QString sale = till::NewTicketNumber();
        for (int i = 0; i < 30; ++i) {
            const QString code = QString::asprintf("69%08d", 1 + rng.bounded(kGoods));
            const till::Lookup l = till::FindGoods(code, W, sale);
            till::AddTicketLine(till::LineFromCandidate(l.rows, 0, W, {}, {}, false), &sale);
        }
        till::Payment p;
        p.ticket = sale;
        p.warehouse = W;
        p.due = till::CheckoutDue(sale).toDouble();
        p.tenders.cash = p.due;
        QString paid;
        if (!till::Checkout(p, &paid).ok()) {
            state.SkipWithError("checkout refused");
            break;
        }
        state.ResumeTiming();
        const till::StagedReturn staged = till::StageSaleReturn(paid, till::NewReturnNumber());
        till::RefundTenders t;
        t.cash = till::ReturnRefund(staged.returnNo, staged.source);
        const till::SavedReturn r = till::SaveReturn(staged.returnNo, staged.source, t);
        if (!r.outcome.ok()) {
            state.SkipWithError("return refused");
            break;
        }
    }
    state.SetLabel("stage + post");
}
BENCHMARK(BM_Till_Return30Lines)->Unit(benchmark::kMillisecond);

// The handover totals of a cashier's day of 2,000 tickets, with cash moves
// and top-ups, among the other tickets of the file.
void BM_Till_HandoverTotals2000Tickets(benchmark::State& state) {
    env();
    const QString day = QStringLiteral("2025-03-04");
    if (ExecScalar(QStringLiteral("select count(*) from jxc_posxsd where a_name='bench'")).toInt() < 2000) {
        db::Transaction tx(MainDb());
        MainDb()->exec(QStringLiteral(
                           "with recursive n(x) as (select 1 union all select x+1 from n where x<2000) "
                           "insert into jxc_posxsd (gl_djh, pos_xsrq, pos_yfje, pos_sfje, pos_xj, pos_wxje, pos_zlje, "
                           "pos_note, a_name) select printf('XS250304%05d', 20000+x), ?1 || printf(' %02d:%02d:00', "
                           "8 + x/200, x%60), case when x%50=0 then -10 else 25.5 end, "
                           "case when x%50=0 then -10 else 25.5 end, case when x%3=0 then 0 else 25.5 end, "
                           "case when x%3=0 then 25.5 else 0 end, 0, '', 'bench' from n"),
                       {day});
        MainDb()->exec(QStringLiteral("insert into jxc_crk (gl_djh, crk_rq, crk_je, crk_flag, a_name) values "
                                      "('RK25030499001', ?1 || ' 08:00:00', 500, 'r', 'bench'), "
                                      "('CK25030499001', ?1 || ' 17:00:00', 300, 'c', 'bench')"),
                       {day});
        tx.commit();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(till::ComputeHandoverTotals(QStringLiteral("bench"), day + QStringLiteral(" 00:00:00"),
                                                             day + QStringLiteral(" 23:59:59")));
    state.SetLabel("2,000 tickets");
}
BENCHMARK(BM_Till_HandoverTotals2000Tickets)->Unit(benchmark::kMillisecond);

// The first look-up of a name fragment at the till: the goods' searched
// columns read beside from the login on (PrepareGoodsLookup, as Tillara
// starts it once its login window is painted; the login's own time, which
// lets the read run on, not counted), the sales screen's start-up work done
// (start_ms, the read beside it), then the fragment typed at once: a name
// that one goods holds. Each round another program first changes a goods
// item, so the goods are read anew. Timed: the look-up; beside it the
// read's time from its start to the look-up's end (read_ms).
void BM_Till_FirstFragmentLookup(benchmark::State& state) {
    env();
    TF_DataModule* other = bench::openDatabase(benchFile(), false);
    QRandomGenerator rng(31);
    double readMs = 0, startMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        other->ADOConn()->exec(QStringLiteral("update jxc_goods set g_jm=g_jm where id=?"), {1 + rng.bounded(kGoods)});
        QElapsedTimer read;
        read.start();
        till::PrepareGoodsLookup();
        benchmark::DoNotOptimize(salesScreenStartUp());
        startMs += read.nsecsElapsed() / 1e6;
        const QString text = QStringLiteral("goods ") + QString::number(kGoods / 2 + rng.bounded(kGoods / 2));
        state.ResumeTiming();
        const till::Lookup found = till::FindGoods(text, W, QStringLiteral("XS-none"));
        state.PauseTiming();
        readMs += read.nsecsElapsed() / 1e6;
        if (found.rows.rows.isEmpty()) state.SkipWithError("the fragment found nothing");
        state.ResumeTiming();
    }
    const double rounds = double(std::max<qint64>(1, state.iterations()));
    state.counters["read_ms"] = readMs / rounds;
    state.counters["start_ms"] = startMs / rounds;
    delete other;
}
BENCHMARK(BM_Till_FirstFragmentLookup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
