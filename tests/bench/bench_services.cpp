// Shared services on a shop-sized database: 100,000 goods, 1,000,000 stock
// ledger rows, 360,000 sales lines over 60 days with a busy day of 3,000
// sales and 6,000 terminal lines, one goods item with 50,000 sales lines. Measures the next sale number of the busy
// day, the proposed sale price and the stock quantity.
//
// The database is generated once into the temporary folder and reused.
#include "services/core/comm.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "benchdb.h"

#include <QFile>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Fills a database with linked goods, customers, sales and ledger rows, then times three lookups
// on it: the next document number, a customer's price and a stock quantity. Each benchmark calls
// env() ahead of its loop, so the work of the first call (opening the shop, setting the price
// options, printing query plans) stays out of the timing. Later calls return the same object. The
// random keys are drawn from the number ranges populate() writes, so the two must change together.
const int kGoods = 100000;
const int kCustomers = 1000;
// populate() repeats these figures as literals in its SQL (59 for the last day back, 2000 per day,
// 120000 for the product), so a change here must be made there too.
const int kDays = 60;
const int kSalesPerDay = 2000;
const int kBusySales = 3000;
const int kLedgerRows = 1000000;

// The file is reused between runs, so a change to populate() needs a new name here to take effect.
QString benchFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_services_v3.mdb")); }

using bench::fill;

void populate(db::SqlConnection* c) {
    fill(c, kGoods,
         QStringLiteral("insert into jxc_goods (g_sn, g_name, dw_name, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_jy)"),
         QStringLiteral("select printf('%08d', 10000000 + x), 'goods ' || x, '盒', 10 + (x % 97) * 0.37, 9, 8.5, 8, "
                        "7.5, 7, 0"));
    fill(c, kCustomers, QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kt_sn, kh_forbid, kh_default)"),
         QStringLiteral("select 200000 + x, 'customer ' || x, 1000 + (x % 6), 0, 0"));
    // Quotes go to customers 200001 to 200500 only. As 7 shares no factor with 100000, the 50,000
    // rows fall on as many different goods, so a random customer and goods pair has a quote about
    // once in 2,000 draws.
    fill(c, 50000, QStringLiteral("insert into jxc_khbj (kh_sn, g_sn, kb_bj)"),
         QStringLiteral("select 200000 + (x % 500) + 1, printf('%08d', 10000000 + (x * 7) % 100000 + 1), 12.5"));
    // Two neighbouring x make one goods item's stock: x = 1 gives 10000001 in warehouse 100002, x
    // = 2 the same item in 100001 with quantity 2.
    fill(c, 2 * kGoods, QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj)"),
         QStringLiteral("select printf('%08d', 10000000 + (x + 1) / 2), case x % 2 when 0 then '100001' else '100002' "
                        "end, x % 50, x % 50, 3.5"));
    // Sales: 60 days of 2,000 sales ending on 2025-03-05, with 3 lines each;
    // the last day (2025-03-05) is busy with 3,000 sales.
    fill(c, kDays * kSalesPerDay + kBusySales,
         QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status, a_name)"),
         QStringLiteral("select 'XS' || substr(strftime('%Y%m%d', date('2025-03-05', '-' || min((x - 1) / 2000, 59) || "
                        "' days')), 3) || (10000 + (x - 1) % 2000 + 1 + case when x > 120000 then 2000 else 0 end), "
                        "200000 + (x % 1000) + 1, '100001', date('2025-03-05', '-' || min((x - 1) / 2000, 59) || ' days'), "
                        "1, 'admin'"));
    // min() dated the rows past 120000 to day 59, with serials that repeat after 2,000 rows. This
    // moves them to 2025-03-05 with unique serials: id 120001 gets 12001 and id 123000 gets 15000,
    // following the 10001 to 12000 already on that day. It counts on id equalling x, and must run
    // before the sales lines are inserted, since they copy gl_djh.
    c->exec(QStringLiteral("update jxc_lsxsd set gl_djh = 'XS250305' || (12000 + id - 120000), "
                           "ls_xsrq = '2025-03-05' where id > 120000"),
            {});
    c->exec(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, dw_name, a_name) "
                           "select h.gl_djh, printf('%08d', 10000000 + ((h.id * 3 + k.n) * 7919) % 100000 + 1), "
                           "11.5, 1, '盒', 'admin' from jxc_lsxsd h, (select 0 as n union all select 1 union all "
                           "select 2) k"),
            {});
    // One goods item sold very often: 50,000 more lines of 10000001, in
    // the sales of every customer but 200001.
    c->exec(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, dw_name, a_name) "
                           "select gl_djh, '10000001', 11.5, 1, '盒', 'admin' from jxc_lsxsd "
                           "where kh_sn <> '200001' and id % 2 = 0 limit 50000"),
            {});
    // Three rows share a number: x = 3, 4 and 5 all give 14001. The serials end at 16000, above
    // the highest sale's 15000.
    fill(c, 6000, QStringLiteral("insert into jxc_posxssp (gl_djh, g_sn)"),
         QStringLiteral("select 'XS250305' || (14000 + x / 3), printf('%08d', 10000000 + x)"));
    fill(c, kLedgerRows,
         QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, "
                        "gl_kc, gl_pjjj)"),
         QStringLiteral("select case x % 3 when 0 then 'cj' else 'xs' end, 'XS' || x, "
                        "date('2025-03-05', '-' || (x % 365) || ' days'), printf('%08d', 10000000 + x % 100000 + 1), "
                        "case x % 2 when 0 then '100001' else '100002' end, 1, 3.5, 3.5, 10, 3.5"));
}

struct Env {
    TF_DataModule* dm = nullptr;
    Env() {
        dm = bench::openShop(benchFile(), populate);
        cs_xsdj = QStringLiteral("1");       // last price: the longest road
        cs_cs013 = QStringLiteral("True");   // customer-type prices
        PriceDecimals = 2;
    }
};

void printPlans();

// The order of the two statics matters: printPlans() reads through MainDb(), so the shop must be
// open first. The comma expression makes it run once, on the first call.
Env& env() {
    static Env e;
    static const bool planned = (printPlans(), true);
    Q_UNUSED(planned);
    return e;
}

// The statements are only explained, not run. They are texts of their own, so a change to the
// queries behind the timed functions does not show here by itself.
void printPlans() {
    const char* statements[] = {
        "select gl_djh from jxc_lsxssp where gl_djh like 'XS250305%' escape '\\' order by gl_djh desc limit 1",
        "select l.ls_dj from jxc_lsxssp l join jxc_lsxsd h on h.gl_djh = l.gl_djh where l.g_sn = '10000001' and "
        "h.kh_sn = '200001' and h.ls_status = 1 and l.dw_name = (select dw_name from jxc_goods where g_sn = "
        "'10000001' order by id limit 1) order by l.id desc limit 1",
        "select kb_bj from jxc_khbj where kh_sn = '200001' and g_sn = '10000001' order by id desc limit 1",
        "select kc_sl from jxc_kcsp where g_sn = '10000001' and ck_sn = '100001' limit 1",
    };
    for (const char* s : statements) {
        const db::ResultSet rs = MainDb()->select(QStringLiteral("explain query plan ") + QString::fromUtf8(s), {});
        std::fprintf(stderr, "%s\n", s);
        // Column 3 of SQLite's "explain query plan" is the readable detail text.
        for (const db::Row& r : rs.rows) std::fprintf(stderr, "    %s\n", r.value(3).toString().toUtf8().constData());
    }
}

void BM_NextDocNo_BusyDay(benchmark::State& state) {
    env();
    QString no;
    for (auto _ : state) {
        no = NextDocNo(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS"));
        benchmark::DoNotOptimize(no);
    }
    state.SetLabel(no.toStdString());
}
BENCHMARK(BM_NextDocNo_BusyDay)->Unit(benchmark::kMicrosecond);

void BM_GetCustomerGoodsPrice(benchmark::State& state) {
    env();
    // The fixed seed gives the same sequence of keys in each run, which keeps results comparable.
    QRandomGenerator rng(42);
    for (auto _ : state) {
        const QString k = QString::number(200000 + 1 + rng.bounded(kCustomers));
        const QString g = QString::asprintf("%08d", 10000000 + 1 + rng.bounded(kGoods));
        benchmark::DoNotOptimize(GetCustomerGoodsPrice(k, g));
    }
}
BENCHMARK(BM_GetCustomerGoodsPrice)->Unit(benchmark::kMicrosecond);

// The last price of the goods item with 50,000 lines, for random customers
// and for the one who never bought it.
void BM_GetCustomerGoodsPrice_BusyGoods(benchmark::State& state) {
    env();
    QRandomGenerator rng(11);
    const QString goods = QStringLiteral("10000001");
    for (auto _ : state) {
        // Argument 1 pins the customer left out of the 50,000 extra lines; argument 0 draws from
        // all 1,000.
        const QString k = state.range(0) ? QStringLiteral("200001")
                                         : QString::number(200000 + 1 + rng.bounded(kCustomers));
        benchmark::DoNotOptimize(GetCustomerGoodsPrice(k, goods));
    }
}
BENCHMARK(BM_GetCustomerGoodsPrice_BusyGoods)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GetStockQty(benchmark::State& state) {
    env();
    QRandomGenerator rng(7);
    for (auto _ : state) {
        // bounded() excludes its upper limit, so the numbers run from 10000001 to 10100000, each
        // with a stock row in warehouse 100001.
        const QString g = QString::asprintf("%08d", 10000000 + 1 + rng.bounded(kGoods));
        benchmark::DoNotOptimize(GetStockQty(QStringLiteral("100001"), g));
    }
}
BENCHMARK(BM_GetStockQty)->Unit(benchmark::kMicrosecond);

}  // namespace
