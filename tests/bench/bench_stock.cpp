// The stock lists and tools on a shop-sized database: 100,000 goods in 2
// warehouses, 2,000,000 stock-ledger rows (ten per goods item and warehouse
// over a year, their running figures right), a batch per stock row. Other
// sizes: STOCKARA_BENCH_GOODS goods (bench::shopGoods()), each a database of
// its own; beyond 100,000 goods two ledger rows per goods item and warehouse
// (an opening and one movement), so that a million goods make 4,000,000 rows
// rather than 20,000,000 (the current stock reads no ledger row). Measures
// the current stock query as a list opens it (first page, then count and
// footer sums), the movement ledger of one month (detail and summary), the
// expiry query and the recalculation of every goods item; and the stock
// query and movement ledger forms as an operator opens them (the grid
// painted with its first page, record count and footer totals).
//
// The database is generated once into the temporary folder and reused; the
// recalculation breaks every running figure first (outside the timing), so
// each run rewrites the whole ledger.
#include "services/core/comm.h"
#include "services/stock/recalc.h"
#include "services/stock/stockmovements.h"
#include "services/stock/stockqueries.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "data/upgrade.h"
#include "platform/db/db.h"
#include "platform/db/paging.h"
#include "benchdb.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "stock/jxctj.h"
#include "stock/kccx.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QPixmap>
#include <QRadioButton>
#include <QFile>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const int kGoods = bench::shopGoods();
const int kRowsPerPair = kGoods > 100000 ? 2 : 10;
const int kPairs = 2 * kGoods;

QString benchFile() { return bench::sizedDatabase(QStringLiteral("stockara_bench_stock_v2"), kGoods); }

// The stock of a pair after its last ledger row, and what it sold: the first
// warehouse's (odd 0) or the second's (odd 1).
struct PairEnd {
    int stock = 0, sold = 0;
};
PairEnd pairEnd(int odd) {
    const int last = kRowsPerPair - 1;
    const int receipts = (last + odd) / 2;
    const int sales = last - receipts;
    return {100 + 10 * receipts - 5 * sales, 5 * sales};
}

using bench::fill;

void populate(db::SqlConnection* c) {
    c->exec(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn, ck_default) values ('100002', '二号仓库', '', 0)"),
            {});
    fill(c, 10, QStringLiteral("insert into jxc_goodsclass (gc_sn, gc_name, gc_key, gc_pid)"),
         QStringLiteral("select printf('%02d', x), '类别' || x, x + 1, 1"));
    fill(c, kGoods,
         QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sj, g_jj, g_scjj, "
                        "g_pjjj, g_kc, g_zdkc, g_jy, gc_sn, g_sptm, g_zhxs)"),
         QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x, 'YP' || x, '盒', '10粒', '国药准字' || x, 6, "
                        "3.5, 3.5, 3.5, 245, case when x % 50 = 0 then 300 else 10 end, 0, printf('%02d', x % 10 + 1), "
                        "'69' || printf('%011d', x), 1"));
    // Row k of a pair (goods item and warehouse): k = 0 an opening row of 100,
    // then receipts of 10 and sales of 5 taking turns (the first warehouse
    // starts with a sale), all at 3.5; the rows 36 days apart, the pairs
    // spread over a month, inserted in date order as a shop writes them.
    const QString pair = QStringLiteral("((x - 1) % ") + QString::number(kPairs) + QStringLiteral(")");
    const QString k = QStringLiteral("((x - 1) / %1)").arg(kPairs);
    const QString odd = QStringLiteral("(%1 % 2)").arg(pair);
    const QString isReceipt = QStringLiteral("((%1 + %2) % 2 = 0)").arg(k, odd);
    const QString receipts = QStringLiteral("((%1 + %2) / 2)").arg(k, odd);
    const QString after = QStringLiteral("(100 + 10 * %1 - 5 * (%2 - %1))").arg(receipts, k);
    const QString moved =
        QStringLiteral("(case when %1 = 0 then 100 when %2 then 10 else -5 end)").arg(k, isReceipt);
    const QString price = QStringLiteral("(case when %1 = 0 or %2 then 3.5 else 6 end)").arg(k, isReceipt);
    fill(c, kPairs * kRowsPerPair,
         QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, ck_sn, ck_name, gl_sl, "
                        "gl_dj, gl_je, gl_zje, gl_cbj, gl_zcb, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje, ghs_name, "
                        "a_name, gg_name)"),
         QStringLiteral("select case when %1 = 0 then 'qc' when %5 then 'cj' else 'xs' end, "
                        "'D' || x, date('2024-03-06', '+' || (%1 * 36 + %2 % 30) || ' days'), "
                        "printf('%08d', 10000000 + %2 / 2 + 1), '药品' || (%2 / 2 + 1), 'YP' || (%2 / 2 + 1), "
                        "case %2 % 2 when 0 then '100001' else '100002' end, "
                        "case %2 % 2 when 0 then '主仓库' else '二号仓库' end, abs(%3), %6, abs(%3) * %6, abs(%3) * %6, "
                        "3.5, abs(%3) * 3.5, %4 - %3, (%4 - %3) * 3.5, %4, 3.5, %4 * 3.5, 'p', 'admin', '10粒'")
             .arg(k, pair, moved, after, isReceipt, price));
    const PairEnd first = pairEnd(0), second = pairEnd(1);
    fill(c, kPairs, QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj)"),
         QStringLiteral("select printf('%08d', 10000000 + (x - 1) / 2 + 1), case (x - 1) % 2 when 0 then '100001' "
                        "else '100002' end, case (x - 1) % 2 when 0 then %1 else %2 end, "
                        "case (x - 1) % 2 when 0 then %1 else %2 end, case (x - 1) % 2 when 0 then %3 else %4 end, 3.5")
             .arg(first.stock)
             .arg(second.stock)
             .arg(first.sold)
             .arg(second.sold));
    fill(c, kPairs, QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_sl, t_ph, t_yxq, t_jhrq, t_scrq)"),
         QStringLiteral("select printf('%08d', 10000000 + (x - 1) / 2 + 1), case (x - 1) % 2 when 0 then '100001' "
                        "else '100002' end, 115, 'P' || x, case when x % 3 = 0 then "
                        "date('2024-01-01', '+' || (x % 1400) || ' days') else strftime('%Y-%m', date('2024-01-01', '+' "
                        "|| (x % 1400) || ' days')) end, '2024-01-01', '2023-06-01'"));
}

struct Env {
    TF_DataModule* dm = nullptr;
    Env() {
        dm = bench::openShop(benchFile(), populate);
        // What the login adds to a shop made by an older version (indexes).
        schema::EnsureCatalogueComplete();
        PriceDecimals = 2;
        QtyDecimals = 2;
        cs_cgyh = QStringLiteral("0");
        cs_cs009 = QStringLiteral("False");
    }
};

Env& env() {
    static Env e;
    return e;
}

// What a list does when it opens a statement: its first page of rows, then
// its record count and footer sums in SQL over the statement (or its own
// counting statement, or that statement's parts side by side when it has
// them) without its trailing order, as the list counts. The times of the
// two parts go to the counters "page_ms" and "totals_ms" (averaged over the
// iterations).
// With parts, the same figures read over the whole counting statement on
// the connection alone go to "whole_ms", for comparison.
struct ListTimes {
    double pageMs = 0, totalsMs = 0, wholeMs = 0;
    int runs = 0;
    void report(benchmark::State& state) const {
        if (runs == 0) return;
        state.counters["page_ms"] = pageMs / runs;
        state.counters["totals_ms"] = totalsMs / runs;
        if (wholeMs > 0) state.counters["whole_ms"] = wholeMs / runs;
    }
};
int openAsList(const stock::Statement& s, const QStringList& sums, ListTimes* times = nullptr) {
    QElapsedTimer t;
    t.start();
    const db::ResultSet page =
        MainDb()->select(QStringLiteral("select * from (") + s.sql + QStringLiteral(") limit 256"), s.params);
    const double pageMs = t.nsecsElapsed() / 1e6;
    auto whole = [&] {
        QString figures = QStringLiteral("count(*)");
        for (const QString& f : sums) figures += QStringLiteral(", sum(") + f + QLatin1Char(')');
        const bool own = !s.countSql.isEmpty();  // the statement's own counting statement
        const db::ResultSet total =
            MainDb()->select(QStringLiteral("select ") + figures + QStringLiteral(" from (") +
                                 db::withoutTrailingOrder(own ? s.countSql : s.sql) + QLatin1Char(')'),
                             own ? s.countParams : s.params);
        return total.rows.value(0).value(0).toInt();
    };
    int count = 0;
    const bool parted = s.countParts.size() > 1;
    if (parted) {
        QVector<QPair<QString, db::Aggregate>> figures{{QString(), db::Aggregate::Count}};
        for (const QString& f : sums) figures.push_back({f, db::Aggregate::Sum});
        count = db::AggregateInParts(*MainDb(), s.countParts, {}, {}, figures).value(0).toInt();
    } else {
        count = whole();
    }
    const double totalsMs = t.nsecsElapsed() / 1e6 - pageMs;
    if (parted && times) {
        QElapsedTimer w;
        w.start();
        if (whole() != count) std::fprintf(stderr, "the parts counted other rows than the whole\n");
        times->wholeMs += w.nsecsElapsed() / 1e6;
    }
    if (times) {
        times->pageMs += pageMs;
        times->totalsMs += totalsMs;
        ++times->runs;
    }
    benchmark::DoNotOptimize(page.rows.size());
    return count;
}

void BM_CurrentStock_AllWarehouses(benchmark::State& state) {
    env();
    int rows = 0;
    ListTimes times;
    for (auto _ : state)
        rows = openAsList(stock::CurrentStockStatement({}),
                          {QStringLiteral("kcsl"), QStringLiteral("kczsl"), QStringLiteral("xssl"),
                           QStringLiteral("xszje"), QStringLiteral("kczje")},
                          &times);
    times.report(state);
    state.SetLabel(std::to_string(rows) + " goods");
}
BENCHMARK(BM_CurrentStock_AllWarehouses)->Unit(benchmark::kMillisecond);

void BM_CurrentStock_OneWarehouse(benchmark::State& state) {
    env();
    stock::CurrentStockFilter f;
    f.warehouse = QStringLiteral("100002");
    int rows = 0;
    ListTimes times;
    for (auto _ : state)
        rows = openAsList(stock::CurrentStockStatement(f),
                          {QStringLiteral("kcsl"), QStringLiteral("kczsl"), QStringLiteral("kczje")}, &times);
    times.report(state);
    state.SetLabel(std::to_string(rows) + " goods");
}
BENCHMARK(BM_CurrentStock_OneWarehouse)->Unit(benchmark::kMillisecond);

stock::MovementFilter oneMonth() {
    stock::MovementFilter f;
    f.from = QStringLiteral("2025-02-01");
    f.to = QStringLiteral("2025-02-28");
    return f;
}

void BM_Movements_MonthDetail(benchmark::State& state) {
    env();
    int rows = 0;
    ListTimes times;
    for (auto _ : state)
        rows = openAsList(stock::MovementDetailStatement(oneMonth()),
                          {QStringLiteral("rksl"), QStringLiteral("rkje"), QStringLiteral("cksl"), QStringLiteral("ckje")},
                          &times);
    times.report(state);
    state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(BM_Movements_MonthDetail)->Unit(benchmark::kMillisecond);

void BM_Movements_MonthSummary(benchmark::State& state) {
    env();
    int rows = 0;
    ListTimes times;
    for (auto _ : state) {
        stock::FillMovementSummary(oneMonth(), state.range(0) != 0);
        rows = openAsList(stock::MovementSummaryStatement(oneMonth()),
                          {QStringLiteral("rksl"), QStringLiteral("rkzje"), QStringLiteral("cksl"),
                           QStringLiteral("ckzje"), QStringLiteral("glkc"), QStringLiteral("glkczje")},
                          &times);
    }
    times.report(state);
    state.SetLabel(std::to_string(rows) + " goods");
}
BENCHMARK(BM_Movements_MonthSummary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ExpiryQuery(benchmark::State& state) {
    env();
    int rows = 0;
    ListTimes times;
    for (auto _ : state)
        rows = openAsList(stock::ExpiryStatement(QStringLiteral("-1"), {}, 60), {QStringLiteral("t_sl")}, &times);
    times.report(state);
    state.SetLabel(std::to_string(rows) + " batches");
}
BENCHMARK(BM_ExpiryQuery)->Unit(benchmark::kMillisecond);

void BM_RecalculateEveryGoods(benchmark::State& state) {
    env();
    stock::RecalcSummary s;
    int reports = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MainDb()->exec(QStringLiteral("update jxc_goodslist set gl_kc = 0, gl_kczje = 0, gl_sqsl = 0"), {});
        reports = 0;
        state.ResumeTiming();
        stock::RunControl control;
        control.progress = [&](int, int) { ++reports; };
        s = stock::RecalculateStockLedgers({QStringLiteral("2024-01-01")}, control);
    }
    state.SetLabel(std::to_string(s.goodsDone) + " goods, " + std::to_string(s.figures.rowsRewritten) +
                   " rows rewritten, " + std::to_string(reports) + " progress reports" +
                   (s.error.isEmpty() ? std::string() : ", error " + s.error.toStdString()));
}
BENCHMARK(BM_RecalculateEveryGoods)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Form_StockQuery(benchmark::State& state) {
    env();
    TF_Kccx* f = ui::ensureForm(F_Kccx);
    f->FormActivate();
    bench::OpenViewAsSearched(state, f, f->stock, [f] { f->btnCx1Click(); });
}
BENCHMARK(BM_Form_StockQuery)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The stock query's search: the text of one kind and length
// (bench::kTypedLengths) in its key box over every warehouse, its Enter key
// timed as bench::KeyBench times a key (the window's busy time until it has
// settled, the count and footer sums included). The rows it shows are
// checked against the database's own count of the goods in stock whose
// searched columns hold the text.
const QString kStockTyped[3][4] = {
    {QStringLiteral("药"), QStringLiteral("药品"), QStringLiteral("国药准"), QStringLiteral("国药准字12")},
    {QStringLiteral("Y"), QStringLiteral("YP"), QStringLiteral("YP1"), QStringLiteral("YP1234")},
    {QStringLiteral("8"), QStringLiteral("88"), QStringLiteral("886"), QStringLiteral("000886")}};

int stockGoodsHolding(const QString& text) {
    QStringList terms;
    QVariantList params;
    for (const char* c : {"g_sn", "g_jm", "g_name", "g_sccs", "gg_name", "g_sptm", "color_name", "g_jc"}) {
        terms << QLatin1String(c) + QStringLiteral(" like ?");
        params << QLatin1Char('%') + text + QLatin1Char('%');
    }
    return MainDb()
        ->select(QStringLiteral("select count(*) from jxc_goods g where g_sn<>'00000000' and coalesce(g_jy,0)=0 and "
                                "exists (select 1 from jxc_kcsp k where k.g_sn=g.g_sn) and (") +
                     terms.join(QStringLiteral(" or ")) + QLatin1Char(')'),
                 params)
        .rows.value(0)
        .value(0)
        .toInt();
}

void BM_StockQuerySearch(benchmark::State& state) {
    env();
    TF_Kccx* f = ui::ensureForm(F_Kccx);
    f->resize(1024, 700);
    f->show();        // activated as the operator opens it
    bench::settle();  // what the list reads after it is shown (its searched columns too)
    const QString typed = kStockTyped[state.range(0)][state.range(1)];
    bench::setBoxText(f->tkey, typed);
    bench::KeyBench keys;
    for (auto _ : state) {
        keys.press(state, f->tkey, Qt::Key_Return, [f] {
            const QPixmap shot = f->stock->grid()->grab();
            benchmark::DoNotOptimize(shot);
        });
        benchmark::DoNotOptimize(f->stock->grid()->footerText(QStringLiteral("kcsl")).size());
    }
    const int rows = f->stock->query()->recordCount();
    keys.finish(state, rows, stockGoodsHolding(typed));
    bench::labelTyped(state, typed, rows);
}
BENCHMARK(BM_StockQuerySearch)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Form_MovementsOfAMonth(benchmark::State& state) {
    env();
    TF_Jxctj* f = ui::ensureForm(F_Jxctj);
    f->FormActivate();
    f->period.from->setDate(QDate(2025, 2, 1));
    f->period.to->setDate(QDate(2025, 2, 28));
    const bool summary = state.range(0) != 0;
    if (summary) f->rHzb->setChecked(true);
    bench::OpenViewAsSearched(state, f, summary ? f->summary : f->detail, [f] { f->btnSearch1Click(); });
}
BENCHMARK(BM_Form_MovementsOfAMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
