// The goods register on a shop of 100,000 goods in 500 classes (ten
// top-level classes of 49 classes each): the register opening and painting
// its first page, a search typed into its key box, a click on a class in its
// tree (each followed by the grid's paint), and the next goods code of a
// class. The database is generated once into the temporary folder.
#include "services/core/comm.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "forms/formregistry.h"
#include "masterdata/classtree.h"
#include "masterdata/spxxgl.h"
#include "platform/db/db.h"
#include "platform/ui/grid.h"
#include "benchdb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const int kGoods = 100000;
const int kTop = 10;
const int kChildren = 49;

QString benchFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_goods_v1.mdb")); }

using bench::fill;

// Class keys: the root 1, the default class 2, top-level classes 3..12
// (codes 1001..1010), their children 13.. (codes parent + 100..148).
void populate(db::SqlConnection* c) {
    fill(c, kTop, QStringLiteral("insert into jxc_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name, gc_jm)"),
         QStringLiteral("select x + 2, 1, x + 2, 1000 + x, '大类' || x, 'DL' || x"));
    fill(c, kTop * kChildren,
         QStringLiteral("insert into jxc_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name, gc_jm)"),
         QStringLiteral("select 12 + x, 3 + (x - 1) / %1, 12 + x, (1001 + (x - 1) / %1) || (100 + (x - 1) % %1), "
                        "'小类' || x, 'XL' || x")
             .arg(kChildren));
    // Goods x in child class (x % 490) + 1, coded by that class's ID and its
// serial in the class to eight digits.
    const int classes = kTop * kChildren;
    fill(c, kGoods,
         QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sj, g_jj, g_scjj, "
                        "g_pjjj, g_kc, g_zdkc, g_jy, gc_sn, gc_cid, g_sptm, g_zhxs, g_sccs)"),
         QStringLiteral("select (12 + (x % %1) + 1) || substr('000000' || (x / %1 + 1), -(8 - length(12 + (x % %1) + 1))), "
                        "case x % 5 when 0 then '阿莫西林胶囊' when 1 then '板蓝根颗粒' when 2 then '复方感冒灵片' "
                        "when 3 then '维生素C片' else '藿香正气水' end || x, 'YP' || x, '盒', '10粒', '国药准字' || x, "
                        "6, 3.5, 3.5, 3.5, x % 300, 10, case when x % 50 = 0 then 1 else 0 end, "
                        "(1001 + (x % %1) / %2) || (100 + (x % %1) % %2), 12 + (x % %1) + 1, '69' || printf('%011d', x), "
                        "1, '某某制药有限公司'")
             .arg(classes)
             .arg(kChildren));
}

struct Env {
    TF_DataModule* dm = nullptr;
    TF_Spxxgl* form = nullptr;
    Env() {
        dm = bench::openShop(benchFile(), populate);
        PriceDecimals = 2;
        QtyDecimals = 2;
        cs_cgyh = QStringLiteral("0");
        cs_hcj = QStringLiteral("0");
        form = new TF_Spxxgl;
        form->resize(1000, 660);
    }
};

Env& env() {
    static Env e;
    return e;
}

// The grid painted as the screen would show it; the stock total that
// follows the paint is timed apart (counter footer_ms).
struct Footer {
    double ms = 0;
    int runs = 0;
    void report(benchmark::State& state) const {
        if (runs) state.counters["footer_ms"] = ms / runs;
    }
};
void paint(TF_Spxxgl* f) { benchmark::DoNotOptimize(f->grid()->grab().width()); }
void footerOf(TF_Spxxgl* f, Footer& footer) {
    QElapsedTimer t;
    t.start();
    benchmark::DoNotOptimize(f->stockFooter().size());
    footer.ms += t.nsecsElapsed() / 1e6;
    ++footer.runs;
}

void BM_GoodsRegister_OpenAndPaint(benchmark::State& state) {
    TF_Spxxgl* f = env().form;
    Footer footer;
    for (auto _ : state) {
        f->FormActivate();
        paint(f);
        state.PauseTiming();
        footerOf(f, footer);
        state.ResumeTiming();
    }
    footer.report(state);
    state.counters["rows"] = f->listQuery()->recordCount();
    f->FormClose();
}
BENCHMARK(BM_GoodsRegister_OpenAndPaint)->Unit(benchmark::kMillisecond);

// A keystroke filters: the text of one kind and length (bench::kTypedLengths)
// typed into an empty key box, timed from the key to the painted first page.
// What the list leaves for after the paint (its count and its stock total)
// is timed apart (counter after_ms).
const QString kRegisterTyped[3][4] = {
    {QStringLiteral("阿"), QStringLiteral("阿莫"), QStringLiteral("阿莫西"), QStringLiteral("阿莫西林胶囊")},
    {QStringLiteral("Y"), QStringLiteral("YP"), QStringLiteral("YP1"), QStringLiteral("YP1234")},
    {QStringLiteral("8"), QStringLiteral("88"), QStringLiteral("886"), QStringLiteral("000886")}};

void BM_GoodsRegister_TypeSearch(benchmark::State& state) {
    TF_Spxxgl* f = env().form;
    f->FormActivate();
    const QString typed = kRegisterTyped[state.range(0)][state.range(1)];
    double afterMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f->tkey->setText(QString());
        bench::settleAfterPaint();
        state.ResumeTiming();
        f->tkey->setText(typed);
        paint(f);
        state.PauseTiming();
        afterMs += bench::settleAfterPaint();
        benchmark::DoNotOptimize(f->stockFooter().size());
        state.ResumeTiming();
    }
    state.counters["after_ms"] = afterMs / state.iterations();
    bench::labelTyped(state, typed, f->listQuery()->recordCount());
    f->FormClose();
}
BENCHMARK(BM_GoodsRegister_TypeSearch)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

// The first keystroke after the goods changed (one goods' stock written
// just before): the register's searched columns are read again first.
void BM_GoodsRegister_TypeSearchAfterChange(benchmark::State& state) {
    TF_Spxxgl* f = env().form;
    f->FormActivate();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f->tkey->setText(QString());
        bench::settleAfterPaint();
        ExecSQL(QStringLiteral("update jxc_goods set g_kc = g_kc + 1 where id = ?"), {1 + (n++ % 1000)});
        state.ResumeTiming();
        f->tkey->setText(QStringLiteral("阿莫"));
        paint(f);
        state.PauseTiming();
        bench::settleAfterPaint();
        state.ResumeTiming();
    }
    f->FormClose();
}
BENCHMARK(BM_GoodsRegister_TypeSearchAfterChange)->Unit(benchmark::kMillisecond);

// The first keystroke after this connection wrote to a table the register
// does not read (a customer's note): the searched columns stay held.
void BM_GoodsRegister_TypeSearchAfterOtherWrite(benchmark::State& state) {
    TF_Spxxgl* f = env().form;
    f->FormActivate();
    bench::settleAfterPaint();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f->tkey->setText(QString());
        bench::settleAfterPaint();
        ExecSQL(QStringLiteral("update jxc_khxx set kh_note = ? where id = (select min(id) from jxc_khxx)"),
                {QString::number(n++)});
        state.ResumeTiming();
        f->tkey->setText(QStringLiteral("阿莫"));
        paint(f);
        state.PauseTiming();
        bench::settleAfterPaint();
        state.ResumeTiming();
    }
    state.counters["rows"] = f->listQuery()->recordCount();
    f->FormClose();
}
BENCHMARK(BM_GoodsRegister_TypeSearchAfterOtherWrite)->Unit(benchmark::kMillisecond);

// Clicks alternating between a top-level class (about 10,000 goods) and a
// class of the second level (about 200).
void BM_GoodsRegister_ClassClick(benchmark::State& state) {
    TF_Spxxgl* f = env().form;
    f->FormActivate();
    const int keys[] = {3, 40, 7, 300};
    int i = 0;
    Footer footer;
    for (auto _ : state) {
        f->tvClass->selectKey(keys[i++ % 4]);
        paint(f);
        state.PauseTiming();
        footerOf(f, footer);
        state.ResumeTiming();
    }
    footer.report(state);
    state.counters["rows"] = f->listQuery()->recordCount();
    f->FormClose();
}
BENCHMARK(BM_GoodsRegister_ClassClick)->Unit(benchmark::kMillisecond);

void BM_NextGoodsCode(benchmark::State& state) {
    env();
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(NextGoodsCode(QString::number(13 + (i++ % 490))));
}
BENCHMARK(BM_NextGoodsCode)->Unit(benchmark::kMicrosecond);

}  // namespace
