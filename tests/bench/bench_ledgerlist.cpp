// A list over 2,000,000 stock-ledger rows in the data grid, as a query form
// shows it (every row by date; and every row of a period that spans them
// all): the first page, the record count and footer totals from SQL,
// scrolling to the end and back (with the memory the process holds),
// sorting by an indexed and an unindexed column, a search, and locating a
// row by its key.
//
// The database is generated once into the temporary folder and reused.
#include "data/datamodule.h"
#include "platform/db/db.h"
#include "platform/ui/grid.h"
#include "benchdb.h"

#include <QFile>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 2000000;

QString benchFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_ledger2m_v1.mdb")); }

void populate(db::SqlConnection* c) {
    // 100,000 goods, 20 rows each over 2024 and 2025; figures vary by row.
    c->exec(QStringLiteral(
                "with recursive cnt(x) as (select 1 union all select x + 1 from cnt where x < %1) "
                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, ck_sn, gl_sl, gl_dj, gl_je, "
                "gl_zje, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje, t_ph, t_yxq, t_scrq, u_name, a_name) "
                "select case when x % 20 = 1 then 'cj' else 'xs' end, 'D' || x, "
                "date('2024-01-01', '+' || (x * 7 % 730) || ' days'), printf('%08d', 10000000 + x % 100000 + 1), "
                "'药品' || (x % 100000), '100001', 1 + x % 9, 5 + x % 50 / 10.0, (1 + x % 9) * (5 + x % 50 / 10.0), "
                "(1 + x % 9) * (5 + x % 50 / 10.0), x % 300, x % 300 * 5.5, x % 300 + 1, 5.5, (x % 300 + 1) * 5.5, "
                "'B' || (x % 40), '2026-12-31', '', '员工', 'admin' from cnt")
                .arg(kRows),
            {});
}

db::SqlConnection* ledgerDb() {
    static TF_DataModule* dm = [] {
        if (!QFile::exists(benchFile()))
            bench::generateDatabase(benchFile(), populate, {QStringLiteral("analyze"),
                                                            QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")});
        return bench::openDatabase(benchFile(), false);
    }();
    return dm->ADOConn();
}

const QString kList = QStringLiteral("select * from jxc_goodslist order by gl_kdrq, id");
// The same rows through a period condition: the engine reads them by the
// date index.
const QString kPeriodList =
    QStringLiteral("select * from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=? order by gl_kdrq, id");
const QVariantList kPeriod{QStringLiteral("2024-01-01"), QStringLiteral("2025-12-31 23:59:59")};

// Memory of the process from /proc/self/status, in MB: "VmRSS" (all it
// holds) or "RssAnon" (not counting mapped files).
double memoryMb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void setUpGrid(ui::DataGrid& g) {
    g.resize(1200, 700);
    struct C {
        const char* field;
        const char* caption;
    };
    const C cols[] = {{"gl_kdrq", "日期"},   {"gl_djh", "单号"},   {"g_sn", "商品编号"}, {"g_name", "商品名称"},
                      {"gl_flag", "类型"},   {"gl_sl", "数量"},    {"gl_dj", "单价"},     {"gl_je", "金额"},
                      {"gl_kc", "结存数量"}, {"gl_pjjj", "成本价"}, {"gl_kczje", "结存金额"}, {"t_ph", "批号"}};
    for (const C& c : cols) g.addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), 90);
    for (const char* f : {"gl_dj", "gl_je", "gl_pjjj", "gl_kczje"})
        g.column(QString::fromLatin1(f))->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
    g.column(QStringLiteral("gl_kdrq"))->setFooterKind(ui::Summary::Count, QStringLiteral("'记录数：'0"));
    for (const char* f : {"gl_sl", "gl_je", "gl_kczje"})
        g.column(QString::fromLatin1(f))->setFooterKind(ui::Summary::Sum, QStringLiteral("#,0.00"));
    g.setFooterVisible(true);
    g.show();
}

// Opening the list and painting its first page (the footer's totals follow
// after the paint).
void firstPage(benchmark::State& state, const QString& sql, const QVariantList& params) {
    db::SqlConnection* conn = ledgerDb();
    for (auto _ : state) {
        db::Query q(conn);
        ui::DataGrid g;
        setUpGrid(g);
        g.setQuery(&q);
        q.open(sql, params);
        QPixmap shot = g.grab();
        benchmark::DoNotOptimize(shot);
        state.counters["rows"] = q.recordCount();
        state.counters["rows_held"] = q.heldRows();
    }
}
void BM_Ledger2M_FirstPage(benchmark::State& state) { firstPage(state, kList, {}); }
void BM_Ledger2M_FirstPageOfAPeriod(benchmark::State& state) { firstPage(state, kPeriodList, kPeriod); }
BENCHMARK(BM_Ledger2M_FirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Ledger2M_FirstPageOfAPeriod)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The record count and the three footer totals, from SQL.
void countAndTotals(benchmark::State& state, const QString& sql, const QVariantList& params) {
    db::SqlConnection* conn = ledgerDb();
    db::Query q(conn);
    ui::DataGrid g;
    setUpGrid(g);
    g.setQuery(&q);
    q.open(sql, params);
    for (auto _ : state) {
        q.refresh();  // counts again and forgets the totals
        benchmark::DoNotOptimize(g.footerText(QStringLiteral("gl_kczje")));
        benchmark::DoNotOptimize(g.footerText(QStringLiteral("gl_kdrq")));
    }
    state.SetLabel(g.footerText(QStringLiteral("gl_kdrq")).toStdString());
}
void BM_Ledger2M_CountAndTotals(benchmark::State& state) { countAndTotals(state, kList, {}); }
// The engine sums the period's rows through the date index, row by row.
void BM_Ledger2M_CountAndTotalsOfAPeriod(benchmark::State& state) { countAndTotals(state, kPeriodList, kPeriod); }
BENCHMARK(BM_Ledger2M_CountAndTotals)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Ledger2M_CountAndTotalsOfAPeriod)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Forty jumps of the scroll bar to the end and forty back, painting each
// time; rss_growth_mb is the most the resident memory grew over the
// moment before the list was opened, rss_peak_mb the most it was.
void BM_Ledger2M_ScrollToEndAndBack(benchmark::State& state) {
    db::SqlConnection* conn = ledgerDb();
    double growth = 0, peak = 0;
    for (auto _ : state) {
        const double base = memoryMb("VmRSS:");
        db::Query q(conn);
        ui::DataGrid g;
        setUpGrid(g);
        g.setQuery(&q);
        q.open(kList, {});
        QScrollBar* bar = g.view()->verticalScrollBar();
        const int steps = 40;
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 1; k <= steps; ++k) {
                bar->setValue(bar->maximum() * (pass == 0 ? k : steps - k) / steps);
                QPixmap shot = g.grab();
                benchmark::DoNotOptimize(shot);
                const double now = memoryMb("VmRSS:");
                peak = qMax(peak, now);
                growth = qMax(growth, now - base);
            }
        state.counters["rows_held"] = q.heldRows();
    }
    state.counters["rss_peak_mb"] = peak;
    state.counters["rss_growth_mb"] = growth;
}
BENCHMARK(BM_Ledger2M_ScrollToEndAndBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A click on a caption: the first page in the new order.
void sortBench(benchmark::State& state, const QString& field) {
    db::SqlConnection* conn = ledgerDb();
    db::Query q(conn);
    ui::DataGrid g;
    setUpGrid(g);
    g.setQuery(&q);
    q.open(kList, {});
    bool desc = false;
    for (auto _ : state) {
        g.sortBy(field, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
        desc = !desc;
        QPixmap shot = g.grab();
        benchmark::DoNotOptimize(shot);
    }
}
void BM_Ledger2M_SortByIndexedColumn(benchmark::State& state) { sortBench(state, QStringLiteral("gl_djh")); }
void BM_Ledger2M_SortByUnindexedColumn(benchmark::State& state) { sortBench(state, QStringLiteral("gl_je")); }
BENCHMARK(BM_Ledger2M_SortByIndexedColumn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_Ledger2M_SortByUnindexedColumn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Searching the document numbers for a text (a bound condition).
void BM_Ledger2M_Search(benchmark::State& state) {
    db::SqlConnection* conn = ledgerDb();
    db::Query q(conn);
    ui::DataGrid g;
    setUpGrid(g);
    g.setQuery(&q);
    q.open(kList, {});
    int n = 0;
    for (auto _ : state) {
        g.setContainsFilter({QStringLiteral("gl_djh")}, n++ % 2 ? QStringLiteral("D19999") : QStringLiteral("D1888"));
        QPixmap shot = g.grab();
        benchmark::DoNotOptimize(shot);
        state.counters["rows"] = q.recordCount();
    }
}
BENCHMARK(BM_Ledger2M_Search)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

// Re-locating a row by its key near the end of the list.
void BM_Ledger2M_LocateByKey(benchmark::State& state) {
    db::SqlConnection* conn = ledgerDb();
    db::Query q(conn);
    q.setPaged(true);
    q.open(kList, {});
    qint64 id = kRows - 17;
    for (auto _ : state) {
        if (!q.locate(QStringLiteral("id"), id)) state.SkipWithError("not found");
        id -= 1000;
    }
    state.counters["row"] = q.recNo();
}
BENCHMARK(BM_Ledger2M_LocateByKey)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
