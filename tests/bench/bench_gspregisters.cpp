// The registers drawn from the documents on a shop-sized database: 100,000
// goods (2,000 restricted, 5,000 sold in opened packs, a quarter on
// prescription), 2,000,000 stock-ledger rows (ten per goods item and
// warehouse over a year), 500,000 audited sales lines and 200,000 audited
// receipt lines. Measures each register of a month as its window opens it
// (first page painted; the count after it apart), the restricted drugs'
// detail of a month and their summary of a year with its closing stock.
//
// The database is generated once into the temporary folder and reused.
#include "data/datamodule.h"
#include "data/dbo.h"
#include "gsp/hmyp.h"
#include "gsp/ysjl.h"
#include "platform/db/db.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "services/core/comm.h"
#include "services/gsp/restricted.h"
#include "benchdb.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QPixmap>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

const int kRegGoods = 100000;
const int kRegPairs = 2 * kRegGoods;
const int kRegRowsPerPair = 10;
const int kSales = 100000;        // five lines each
const int kReceipts = 20000;      // ten lines each

QString registersFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_gspregisters_v2.mdb")); }

void populateRegisters(db::SqlConnection* c) {
    c->exec(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values ('100002', '二号仓库', '')"), {});
    bench::fill(c, kRegGoods,
                QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_jy, gc_sn, "
                               "g_xzsl, g_clxs, g_iscf, gsp_name, g_yjlx)"),
                QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x, 'YP' || x, '盒', '10粒', '国药准字' || x, 0, "
                               "'1000', case when x % 50 = 0 then 2 else 0 end, case when x % 20 = 1 then 10 else 0 end, "
                               "case when x % 4 = 0 then 1 else 0 end, '化学原制剂', '片剂'"));
    // Row k of a pair: an opening row, then receipts of 10 and sales of 5
    // taking turns, 36 days apart from 2024-03-06; running figures as the
    // walk leaves them.
    const QString pair = QStringLiteral("((x - 1) % %1)").arg(kRegPairs);
    const QString k = QStringLiteral("((x - 1) / %1)").arg(kRegPairs);
    const QString receipt = QStringLiteral("(%1 % 2 = 1)").arg(k);
    const QString receipts = QStringLiteral("((%1 + 1) / 2)").arg(k);
    const QString after = QStringLiteral("(100 + 10 * %1 - 5 * (%2 - %1))").arg(receipts, k);
    const QString moved = QStringLiteral("(case when %1 = 0 then 100 when %2 then 10 else 5 end)").arg(k, receipt);
    bench::fill(c, kRegPairs * kRegRowsPerPair,
                QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, ck_sn, ck_name, gl_sl, gl_dj, "
                               "gl_je, gl_zje, gl_kc, gl_pjjj, gl_kczje, ghs_sn, ghs_name, a_name, gg_name, t_ph, t_yxq, t_scrq)"),
                QStringLiteral("select case when %1 = 0 then 'qc' when %2 then 'cj' else 'xs' end, 'D' || x, "
                               "date('2024-03-06', '+' || (%1 * 36 + %3 % 30) || ' days'), printf('%08d', 10000000 + %3 / 2 + 1), "
                               "'药品' || (%3 / 2 + 1), case %3 % 2 when 0 then '100001' else '100002' end, "
                               "case %3 % 2 when 0 then '主仓库' else '二号仓库' end, %4, 4, %4 * 4, %4 * 4, %5, 4, %5 * 4, "
                               "'100001', case when %2 then '普通供货商' else '普通客户' end, 'admin', '10粒', 'P' || %3, "
                               "'2026-06', '2024-01-01'")
                    .arg(k, receipt, pair, moved, after));
    bench::fill(c, kRegPairs, QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_sl, t_ph, t_yxq, t_scrq, t_jhrq)"),
                QStringLiteral("select printf('%08d', 10000000 + (x - 1) / 2 + 1), case (x - 1) % 2 when 0 then '100001' else "
                               "'100002' end, 115, 'P' || (x - 1), '2026-06', '2024-01-01', '2024-01-01'"));
    // Sales: a header a day spread over the year, five lines of goods spread
    // over the register.
    bench::fill(c, kSales,
                QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status, ls_checker, ls_chkrq, a_name)"),
                QStringLiteral("select 'XS' || printf('%08d', x), '100001', case x % 2 when 0 then '100001' else '100002' end, "
                               "datetime('2024-03-06', '+' || (x * 31536 / 100) || ' seconds'), 1, 'admin', "
                               "date('2024-03-06', '+' || (x * 31536 / 100) || ' seconds'), 'admin'"));
    bench::fill(c, kSales * 5,
                QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_dj, ls_taxdj, ls_zje, dw_name, a_name, ls_xm, "
                               "t_cfhm, t_ph, t_yxq)"),
                QStringLiteral("select 'XS' || printf('%08d', (x - 1) / 5 + 1), printf('%08d', 10000000 + (x * 7919) % 100000 + 1), "
                               "1, 8, 8, 8, '盒', 'admin', '顾客' || (x % 100), 'CF' || x, 'P' || x, '2026-06'"));
    bench::fill(c, kReceipts,
                QStringLiteral("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_status, j_checker, j_chkrq, a_name)"),
                QStringLiteral("select 'CJ' || printf('%08d', x), '100001', case x % 2 when 0 then '100001' else '100002' end, "
                               "date('2024-03-06', '+' || (x * 365 / 20000) || ' days'), 1, 'admin', "
                               "date('2024-03-06', '+' || (x * 365 / 20000) || ' days'), 'admin'"));
    bench::fill(c, kReceipts * 10,
                QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_rksl, jh_dj, jh_taxdj, jh_zje, dw_name, a_name, t_ph, "
                               "t_yxq)"),
                QStringLiteral("select 'CJ' || printf('%08d', (x - 1) / 10 + 1), printf('%08d', 10000000 + (x * 104729) % 100000 + 1), "
                               "10, 10, 4, 4, 40, '盒', 'admin', 'P' || x, '2026-06'"));
}

void registersEnv() {
    static TF_DataModule* dm = bench::openShop(registersFile(), populateRegisters);
    Q_UNUSED(dm);
    cs_cgyh = QStringLiteral("0");
}

// A window's list opened as its user runs it: `run` searches, the grid
// paints its first page; what the list reads after the paint (its count)
// is timed apart.
void timedList(benchmark::State& state, ui::DataGrid* grid, db::Query* query, const std::function<void()>& run) {
    double afterMs = 0;
    for (auto _ : state) {
        run();
        const QPixmap shot = grid->grab();
        benchmark::DoNotOptimize(shot);
        state.PauseTiming();
        afterMs += bench::settleAfterPaint();
        state.counters["rows"] = query->recordCount();
        state.ResumeTiming();
    }
    state.counters["after_ms"] = afterMs / qMax<qint64>(1, state.iterations());
}

// A window activated and its period set.
template <class Form>
Form* openFor(Form*& global, const QDate& from, const QDate& to) {
    registersEnv();
    Form* f = ui::ensureForm(global);
    f->resize(1000, 640);
    f->FormActivate();
    bench::settleAfterPaint();
    f->period.from->setDate(from);
    f->period.to->setDate(to);
    return f;
}

// A register's month (February 2025).
template <class Form>
void registerOfAMonth(benchmark::State& state, Form*& global) {
    Form* f = openFor(global, QDate(2025, 2, 1), QDate(2025, 2, 28));
    timedList(state, f->list->grid(), f->list->query(), [f] { f->btnSearch3Click(); });
}

void BM_Gsp_AcceptanceRegisterMonth(benchmark::State& state) { registerOfAMonth(state, F_Ysjl); }
BENCHMARK(BM_Gsp_AcceptanceRegisterMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
void BM_Gsp_PrescriptionRegisterMonth(benchmark::State& state) { registerOfAMonth(state, F_Yfgljl); }
BENCHMARK(BM_Gsp_PrescriptionRegisterMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
void BM_Gsp_SplitPackRegisterMonth(benchmark::State& state) { registerOfAMonth(state, F_Ypcljl); }
BENCHMARK(BM_Gsp_SplitPackRegisterMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The restricted drugs' detail of February 2025, every warehouse.
void BM_Gsp_RestrictedDetailMonth(benchmark::State& state) {
    TF_Hmyp* f = openFor(F_Hmyp, QDate(2025, 2, 1), QDate(2025, 2, 28));
    timedList(state, f->detail->grid(), f->detail->query(), [f] { f->btnSearch1Click(); });
}
BENCHMARK(BM_Gsp_RestrictedDetailMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Their summary of a year with the closing stock: the run into the
// operator's rows and the list painted.
void BM_Gsp_RestrictedSummaryYear(benchmark::State& state) {
    TF_Hmyp* f = openFor(F_Hmyp, QDate(2024, 3, 1), QDate(2025, 2, 28));
    {
        const QSignalBlocker block(f->views.summaryButton);
        f->views.choose(false);
    }
    timedList(state, f->summary->grid(), f->summary->query(), [f] { f->btnSearch1Click(); });
}
BENCHMARK(BM_Gsp_RestrictedSummaryYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
