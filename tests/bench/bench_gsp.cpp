// The compliance books on a shop-sized database: 100,000 goods, 300,000
// batch rows in one warehouse, five years of displayed-stock and
// near-expiry records (one a day, ten lines each), climate readings three a
// day in three warehouses, a roster of 500 and their training plans and
// records. Measures the four counts of a displayed-stock check's recount,
// the batch picker's list as it opens and one keystroke in its search, and
// each book's list of a year as its window opens it (first page painted,
// then the count).
//
// The database is generated once into the temporary folder and reused.
#include "data/datamodule.h"
#include "data/dbo.h"
#include "gsp/ckwsdgl.h"
#include "gsp/clypjcjl.h"
#include "gsp/clypjcjl_add.h"
#include "gsp/yghmc.h"
#include "gsp/ygpx.h"
#include "platform/db/db.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "services/core/comm.h"
#include "services/gsp/checkbooks.h"
#include "benchdb.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

const int kGoods = 100000;
const int kBatches = 300000;
const int kDays = 5 * 365;

QString benchFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_gsp_v2.mdb")); }

using bench::fill;

void populate(db::SqlConnection* c) {
    for (const char* wh : {"100002", "100003"})
        c->exec(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values (?, ?, '')"),
                {QLatin1String(wh), QStringLiteral("仓库") + QLatin1String(wh)});
    fill(c, 10, QStringLiteral("insert into jxc_goodsclass (gc_sn, gc_name, gc_key, gc_pid)"),
         QStringLiteral("select printf('%02d', x), '类别' || x, x + 1, 1"));
    // Care types and GSP types taking turns: a third of the goods are not
    // cared for, a quarter have no care type; every thirteenth a
    // biological, every thirteenth (another) herbal pieces.
    fill(c, kGoods,
         QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sccs, g_jy, gc_sn, "
                        "g_yhlx, gsp_name)"),
         QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x || (case x % 3 when 0 then '胶囊' when 1 then "
                        "'片' else '颗粒' end), 'YP' || x, '盒', '10粒', '国药准字' || x, '制药厂' || (x % 300), 0, "
                        "printf('%02d', x % 10 + 1), case x % 4 when 0 then null when 1 then '不养护' when 2 then "
                        "'一般养护' else '重点养护' end, case x % 13 when 6 then '生物制品' when 1 then '中药饮片' "
                        "else '化学原制剂' end"));
    // Three batches a goods item in the main warehouse, expiries over four
    // years, every other one stored with its day.
    fill(c, kBatches, QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_sl, t_ph, t_yxq, t_jhrq, t_scrq)"),
         QStringLiteral("select printf('%08d', 10000000 + (x - 1) / 3 + 1), '100001', 5 + x % 40, 'P' || x, "
                        "case when x % 2 = 0 then date('2024-01-01', '+' || (x % 1460) || ' days') else "
                        "strftime('%Y-%m', date('2024-01-01', '+' || (x % 1460) || ' days')) end, '2024-01-01', "
                        "'2023-06-01'"));
    for (const auto& [headTable, lineTable, prefixText] : {std::tuple{"jxc_cljcd", "jxc_cljcsp", "CL"},
                                                         std::tuple{"jxc_jxqd", "jxc_jxqsp", "JX"}}) {
        const QString head = QLatin1String(headTable), lines = QLatin1String(lineTable), prefix = QLatin1String(prefixText);
        fill(c, kDays, QStringLiteral("insert into %1 (gl_djh, t_rq, ck_sn, u_sn, a_name)").arg(head),
             QStringLiteral("select '%1' || strftime('%y%m%d', date('2020-03-06', '+' || x || ' days')) || '10001', "
                            "date('2020-03-06', '+' || x || ' days'), '100001', '100001', 'admin'")
                 .arg(prefix));
        fill(c, kDays * 10,
             QStringLiteral("insert into %1 (gl_djh, g_sn, t_sl, a_name, t_zlzk, t_clqk, t_ph, t_scrq, t_yxq)").arg(lines),
             QStringLiteral("select '%1' || strftime('%y%m%d', date('2020-03-06', '+' || ((x - 1) / 10 + 1) || ' days')) "
                            "|| '10001', printf('%08d', 10000000 + x % 100000 + 1), 2, 'admin', '良好', '', 'P' || x, "
                            "'2023-06-01', '2026-01'")
                 .arg(prefix));
    }
    fill(c, kDays * 9,
         QStringLiteral("insert into jxc_ckwsd (ck_sn, cw_rq, cw_time, cw_wd, cw_sd, cw_wd2, cw_sd2, a_name, cw_cs, cw_note, "
                        "cw_jly)"),
         QStringLiteral("select printf('%06d', 100001 + x % 3), date('2020-03-06', '+' || ((x - 1) / 9) || ' days'), "
                        "printf('%02d:30', 8 + (x % 3) * 4), 15 + x % 10, 40 + x % 20, '', '', 'admin', '', '', '小王'"));
    fill(c, 500, QStringLiteral("insert into jxc_yghmc (u_sn, u_name, u_jm, u_sex, u_duty, u_gw, u_islz, de_sn, fd_sn)"),
         QStringLiteral("select printf('%06d', 100000 + x), '员工' || x, 'YG' || x, case x % 2 when 0 then '男' else '女' "
                        "end, '营业员', '柜台', case when x % 50 = 0 then 1 else 0 end, '100001', '100001'"));
    // Twelve trainings a year for everybody: 30,000 plan rows and their records.
    fill(c, 500 * 60,
         QStringLiteral("insert into jxc_ygpxjh (u_sn, u_rq, u_pxzt, u_ydsj, u_pxfs, id2, a_name)"),
         QStringLiteral("select printf('%06d', 100000 + (x - 1) % 500 + 1), date('2020-03-01', '+' || ((x - 1) / 500 * 30) "
                        "|| ' days'), '培训' || ((x - 1) / 500), date('2020-03-06', '+' || ((x - 1) / 500 * 30) || ' days'), "
                        "'集中授课', 0, 'admin'"));
    c->exec(QStringLiteral("update jxc_ygpxjh set id2 = id"), {});
    c->exec(QStringLiteral("insert into jxc_ygpxjl (u_sn, u_pxsj, u_pxbx, u_khjg, u_cj, u_pdr, id2, a_name) select u_sn, "
                           "u_ydsj, '认真', '合格', '90', '李老师', id2, 'admin' from jxc_ygpxjh"),
            {});
}

void env() {
    static TF_DataModule* dm = bench::openShop(benchFile(), populate);
    Q_UNUSED(dm);
    cs_cgyh = QStringLiteral("0");
    cs_hcj = QStringLiteral("False");
    cs_tmzdsc = QStringLiteral("False");
}

const QDate kCheckDay(2025, 3, 5);

// The four counts of a recount of the main warehouse (300,000 batches), read
// side by side: the time a user waits.
void BM_Gsp_RecountFourCategories(benchmark::State& state) {
    env();
    gsp::CategoryCounts n;
    for (auto _ : state) n = gsp::CountCategories(QStringLiteral("100001"), kCheckDay);
    state.SetLabel("care " + std::to_string(qint64(n.care)) + ", biological " + std::to_string(qint64(n.biological)) +
                   ", near-expiry " + std::to_string(qint64(n.nearExpiry)) + ", herbal " + std::to_string(qint64(n.herbal)));
}
BENCHMARK(BM_Gsp_RecountFourCategories)->Unit(benchmark::kMillisecond)->UseRealTime();

struct GspScriptedShow {
    explicit GspScriptedShow(ui::ModalHandler h) { ui::setModalHandler(std::move(h)); }
    ~GspScriptedShow() { ui::setModalHandler({}); }
};

// The batch picker as it opens on a record of the main warehouse: its
// activation (the class tree, the drug types, the staging emptied) and the
// batch list's first page painted; its count follows the paint (after_ms).
void BM_Gsp_BatchPickerOpens(benchmark::State& state) {
    env();
    TF_Clypjcjl_Add picker;
    picker.resize(1024, 700);
    double afterMs = 0;
    int rows = 0;
    GspScriptedShow show([&](QDialog*) {
        for (auto _ : state) {
            picker.FormActivate();
            const QPixmap shot = picker.cxGrid1->grab();
            benchmark::DoNotOptimize(shot);
            state.PauseTiming();
            afterMs += bench::settleAfterPaint();
            rows = picker.goodsList()->recordCount();
            state.ResumeTiming();
        }
        return int(QDialog::Rejected);
    });
    picker.pickFor(1, QStringLiteral("CL25030510001"), QStringLiteral("100001"));
    state.counters["after_ms"] = afterMs / qMax<qint64>(1, state.iterations());
    state.SetLabel(std::to_string(rows) + " batches");
}
BENCHMARK(BM_Gsp_BatchPickerOpens)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One keystroke in the batch picker's search: the text of one kind and
// length in the box, its last character typed as a key (bench::KeyBench).
// The rows shown are checked against the database's own count of the
// batches holding the text.
const QString kGspTyped[3][4] = {
    {QStringLiteral("颗"), QStringLiteral("颗粒"), QStringLiteral("药品1"), QStringLiteral("药品1234")},
    {QStringLiteral("Y"), QStringLiteral("YP"), QStringLiteral("YP1"), QStringLiteral("YP1234")},
    {QStringLiteral("8"), QStringLiteral("88"), QStringLiteral("886"), QStringLiteral("000886")}};

void BM_Gsp_BatchPickerKeystroke(benchmark::State& state) {
    env();
    TF_Clypjcjl_Add picker;
    picker.resize(1024, 700);
    const QString typed = kGspTyped[state.range(0)][state.range(1)];
    int rows = 0, expected = -1;
    bench::KeyBench keys;
    GspScriptedShow show([&](QDialog*) {
        picker.FormActivate();
        bench::settle();
        for (auto _ : state) {
            bench::setBoxText(picker.tSearch, QString());
            keys.key(state, picker.tSearch, typed, [&picker] {
                const QPixmap shot = picker.cxGrid1->grab();
                benchmark::DoNotOptimize(shot);
            });
        }
        rows = picker.cxGrid1->rowCount();  // a narrower search of a few rows is filtered by the grid
        expected = bench::likeHits(picker.goodsList(), picker.goodsList()->searchFields(), typed);
        return int(QDialog::Rejected);
    });
    picker.pickFor(1, QStringLiteral("CL25030510001"), QStringLiteral("100001"));
    keys.finish(state, rows, expected);
    bench::labelTyped(state, typed, rows);
}
BENCHMARK(BM_Gsp_BatchPickerKeystroke)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})->UseManualTime()->Unit(benchmark::kMillisecond);

// A book's list of 2024 as its window opens it: the statement opened, the
// grid's first page painted, the count read after it.
template <class List, class Base>
void listOfAYear(benchmark::State& state, List*& global, ListFormBase::Period Base::*period) {
    env();
    List* f = ui::ensureForm(global);
    f->resize(1000, 620);
    f->FormActivate();
    (f->*period).from->setDate(QDate(2024, 1, 1));
    (f->*period).to->setDate(QDate(2024, 12, 31));
    double afterMs = 0;
    for (auto _ : state) {
        f->reopen();
        const QPixmap shot = f->grid()->grab();
        benchmark::DoNotOptimize(shot);
        state.PauseTiming();
        afterMs += bench::settleAfterPaint();
        state.counters["rows"] = f->listQuery()->recordCount();
        state.ResumeTiming();
    }
    state.counters["after_ms"] = afterMs / qMax<qint64>(1, state.iterations());
}

void BM_Gsp_DisplayCheckListOfAYear(benchmark::State& state) { listOfAYear(state, F_Clypjcjl, &CheckBookList::period); }
BENCHMARK(BM_Gsp_DisplayCheckListOfAYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
void BM_Gsp_NearExpiryListOfAYear(benchmark::State& state) { listOfAYear(state, F_Jxqjcjl, &CheckBookList::period); }
BENCHMARK(BM_Gsp_NearExpiryListOfAYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
void BM_Gsp_ClimateListOfAYear(benchmark::State& state) { listOfAYear(state, F_Ckwsdgl, &TF_Ckwsdgl::period); }
BENCHMARK(BM_Gsp_ClimateListOfAYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
void BM_Gsp_PlanListOfAYear(benchmark::State& state) { listOfAYear(state, F_Ygpxjh, &TrainingList::period); }
BENCHMARK(BM_Gsp_PlanListOfAYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
void BM_Gsp_TrainingRecordListOfAYear(benchmark::State& state) { listOfAYear(state, F_Ygpxjl, &TrainingList::period); }
BENCHMARK(BM_Gsp_TrainingRecordListOfAYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Gsp_RosterList(benchmark::State& state) {
    env();
    TF_Yghmc* f = ui::ensureForm(F_Yghmc);
    f->resize(1000, 620);
    f->FormActivate();
    for (auto _ : state) {
        f->reopen();
        const QPixmap shot = f->grid()->grab();
        benchmark::DoNotOptimize(shot);
        state.counters["rows"] = f->listQuery()->recordCount();
    }
}
BENCHMARK(BM_Gsp_RosterList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
