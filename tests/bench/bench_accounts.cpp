// The partner account windows on a shop of 5,000 customers, 10,000 goods
// and 2,000,000 stock-ledger rows over two years (1,000,000 of sales and
// returns), 200,000 sales, 10,000 returns and a running customer ledger: the
// documents list of a month and of all time, the statement's balance over
// every customer, a year's consumption summary, the type and region
// statistics of a year and the churn analysis over every customer. The
// lists are timed as the window shows them: the search, the first page and
// the count and footer sums.
#include "data/datamodule.h"
#include "data/dbo.h"
#include "finance/partybox.h"
#include "finance/wlzw.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/db/db.h"
#include "services/core/comm.h"
#include "services/finance/partneraccounts.h"
#include "benchdb.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTabWidget>
#include <benchmark/benchmark.h>

namespace {

QString accountsBenchFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_accounts_v2.mdb")); }

// The customer of sale x: the last 500 customers stop buying after the
// first year.
const char* kSaleCustomer = "printf('%06d', 100002 + case when x > 100000 then x % 4500 else x % 5000 end)";

void accountsPopulate(db::SqlConnection* c) {
    bench::fill(c, 5000,
                QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, ck_sn, kh_forbid, kh_lwje, kt_sn, "
                               "kt_name, z_name)"),
                QStringLiteral("select printf('%06d', 100001 + x), '客户' || x, 'KH' || x, '联系人', '1380000' || x, '-1', 0, 0, "
                               "case when x % 7 = 0 then '' else printf('%d', 1000 + x % 6) end, '', "
                               "case when x % 9 = 0 then '' else '地区' || (x % 8) end"));
    bench::fill(c, 1000, QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ck_sn, ghs_forbid, ghs_lwje)"),
                QStringLiteral("select printf('%06d', 200001 + x), '供货商' || x, 'GHS' || x, '-1', 0, 0"));
    bench::fill(c, 10000,
                QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sccs, g_kc, g_jy, "
                               "ghs_sn)"),
                QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x, 'YP' || x, '盒', '10粒', '国药准字' || x, "
                               "'制药厂', 100, 0, printf('%06d', 200002 + x % 1000)"));
    // 200,000 sales over two years, day after day; every twentieth is
    // returned in part the same day.
    const QString saleDate = QStringLiteral("date('2023-03-06', '+' || ((x - 1) * 730 / 200000) || ' days')");
    bench::fill(c, 200000,
                QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, ls_yhje, ls_hkje, u_sn, "
                               "ls_note, a_name, ls_status, ls_checker, ls_chkrq, ls_yf, ls_bzf, ls_yffs, ls_jsfs)"),
                QStringLiteral("select printf('XS%07d', x), %1, '100001', %2, 100 + x % 50, (x % 3) * 30, "
                               "case when x % 10 = 0 then 5 else 0 end, 0, '100001', '', 'admin', 1, 'admin', %2, "
                               "case when x % 20 = 1 then 6 else 0 end, case when x % 20 = 1 then 2 else 0 end, '对方付运费', '1'")
                    .arg(QLatin1String(kSaleCustomer), saleDate));
    bench::fill(c, 10000,
                QStringLiteral("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, "
                               "a_name, th_status, th_checker, th_chkrq, th_jsfs)"),
                QStringLiteral("select printf('XT%07d', x * 20), printf('%06d', 100002 + case when x * 20 > 100000 then "
                               "(x * 20) % 4500 else (x * 20) % 5000 end), '100001', date('2023-03-06', '+' || "
                               "((x * 20 - 1) * 730 / 200000) || ' days'), -20, -10, 0, '100001', '', 'admin', 1, 'admin', "
                               "'', '1'"));
    // Five lines a sale (a return's lines for every twentieth), then a
    // million rows of purchases over the same two years.
    bench::fill(c, 1000000,
                QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
                               "color_name, gl_dj, gl_sl, gl_je, gl_zje, gl_taxje, gl_lr, gl_cbj, gl_zcb, ck_sn, ck_name, "
                               "ghs_sn, ghs_name, u_name, a_name, gl_checker, gl_chkrq)"),
                QStringLiteral("select case when ((x - 1) / 5 + 1) % 20 = 0 then 'xt' else 'xs' end, "
                               "case when ((x - 1) / 5 + 1) % 20 = 0 then printf('XT%07d', (x - 1) / 5 + 1) else "
                               "printf('XS%07d', (x - 1) / 5 + 1) end, date('2023-03-06', '+' || (((x - 1) / 5) * 730 / "
                               "200000) || ' days'), printf('%08d', 10000001 + (x * 7) % 10000), '药品', 'YP', '盒', '10粒', "
                               "'', 10, %1, %1 * 10, %1 * 10, 0, %1 * 3, 7, %1 * 7, '100001', '主仓库', "
                               "printf('%06d', 100002 + case when (x - 1) / 5 + 1 > 100000 then ((x - 1) / 5 + 1) % 4500 "
                               "else ((x - 1) / 5 + 1) % 5000 end), '客户', '员工', 'admin', 'admin', ''")
                    .arg(QStringLiteral("((case when ((x - 1) / 5 + 1) % 20 = 0 then -1 else 1 end) * (1 + x % 5))")));
    bench::fill(c, 1000000,
                QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gl_dj, gl_sl, "
                               "gl_je, gl_zje, gl_taxje, ck_sn, ck_name, ghs_sn, ghs_name, a_name)"),
                QStringLiteral("select 'cj', printf('CJ%07d', (x - 1) / 10 + 1), date('2023-03-06', '+' || ((x - 1) * 730 / "
                               "1000000) || ' days'), printf('%08d', 10000001 + (x * 3) % 10000), '药品', 'YP', '盒', 7, 10, "
                               "70, 70, 0, '100001', '主仓库', printf('%06d', 200002 + x % 1000), '供货商', 'admin'"));
    // The customers' ledger: a row a sale with its running balance.
    c->exec(QStringLiteral("insert into jxc_ysyfk (k_ghskh, k_type, k_rq, gl_djh, k_djlx, k_djtxt, k_fkfs, k_yfje, k_sfje, "
                           "k_qcje, k_yhje, k_ljje, u_sn, a_name, k_note, k_flag) select kh_sn, 'kh', ls_xsrq, gl_djh, 'XS', "
                           "'商品销售单', '现金', ls_yfje, ls_sfje, 0, 0, 0, '100001', 'admin', '', 1 from jxc_lsxsd"),
            {});
    c->exec(QStringLiteral("with w as (select id, sum(coalesce(k_yfje,0)-coalesce(k_sfje,0)) over (partition by k_ghskh "
                           "order by k_rq, id) b from jxc_ysyfk where k_type='kh') update jxc_ysyfk set k_ljje=w.b from w "
                           "where jxc_ysyfk.id=w.id"),
            {});
}

void accountsEnv() { static TF_DataModule* dm = bench::openShop(accountsBenchFile(), accountsPopulate); Q_UNUSED(dm); }

// The customer window's documents list of a month (arg 0) and of all time
// (arg 1) as the operator searches it: the painted first page, then the
// count and footer sums the grid reads after its paint (first_page_ms the
// part up to the paint).
void BM_AccountDocuments(benchmark::State& state) {
    accountsEnv();
    TF_WlzwKh* f = ui::ensureForm(F_WlzwKh);
    f->resize(1024, 700);
    f->FormActivate();
    f->tdate1->setDate(state.range(0) ? QDate(2000, 1, 1) : QDate(2025, 2, 5));
    f->tdate2->setDate(QDate(2025, 3, 5));
    double firstPageMs = 0;
    int rows = 0;
    QString owed;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        f->btnSearch1Click();
        const QPixmap shot = f->documents->grid()->grab();
        benchmark::DoNotOptimize(shot);
        firstPageMs += t.nsecsElapsed() / 1e6;
        bench::settleAfterPaint();
        rows = f->documents->query()->recordCount();
        owed = f->documents->grid()->footerText(QStringLiteral("wfje"));
    }
    state.counters["first_page_ms"] = firstPageMs / double(state.iterations());
    state.SetLabel(std::to_string(rows) + " documents, 欠款 " + owed.toStdString());
}
BENCHMARK(BM_AccountDocuments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_AccountStatementBalanceOfAll(benchmark::State& state) {
    accountsEnv();
    QString balance;
    for (auto _ : state) balance = finance::StatementBalance(finance::ArApSide::Receivable, {}, QStringLiteral("2025-03-05"));
    state.SetLabel(balance.toStdString());
}
BENCHMARK(BM_AccountStatementBalanceOfAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A year's consumption summary of every customer ("全部客户", arg 0) and of
// one (arg 1), through the window's consumption tab.
void BM_AccountConsumptionSummaryOfAYear(benchmark::State& state) {
    accountsEnv();
    TF_WlzwKh* f = ui::ensureForm(F_WlzwKh);
    f->resize(1024, 700);
    f->FormActivate();
    f->cxPage->setCurrentWidget(f->consumption.page);
    f->consumption.from->setDate(QDate(2024, 3, 6));
    f->consumption.to->setDate(QDate(2025, 3, 5));
    if (state.range(0))
        f->consumption.party->choose(QStringLiteral("100010"), QStringLiteral("客户9"));
    else
        f->consumption.party->choose({}, QStringLiteral("全部客户"));
    int rows = 0;
    for (auto _ : state) {
        f->btnSearch2Click();
        const QPixmap shot = f->consumption.summary->grid()->grab();
        benchmark::DoNotOptimize(shot);
        bench::settleAfterPaint();
        rows = f->consumption.summary->query()->recordCount();
    }
    state.SetLabel(std::to_string(rows) + " goods");
}
BENCHMARK(BM_AccountConsumptionSummaryOfAYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Arg: 0 types, 1 regions.
void BM_AccountGroupStatisticOfAYear(benchmark::State& state) {
    accountsEnv();
    const finance::CustomerGroup g = state.range(0) ? finance::CustomerGroup::Region : finance::CustomerGroup::Type;
    const ListStatement st =
        finance::CustomerGroupStatistic(g, QStringLiteral("2024-03-06"), QStringLiteral("2025-03-05"), {});
    int rows = 0;
    for (auto _ : state) rows = MainDb()->select(st.sql, st.params).rows.size();
    state.SetLabel(std::to_string(rows) + " groups");
}
BENCHMARK(BM_AccountGroupStatisticOfAYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_AccountChurnOfAllCustomers(benchmark::State& state) {
    accountsEnv();
    int rows = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(finance::MarkLapsedCustomers(60).ok());
        const ListStatement st = finance::LapsedCustomers();
        rows = MainDb()->select(st.sql, st.params).rows.size();
    }
    state.SetLabel(std::to_string(rows) + " customers");
}
BENCHMARK(BM_AccountChurnOfAllCustomers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
