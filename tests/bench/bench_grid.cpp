// The goods list of a large shop in the data grid: opening 100,000 rows and
// showing the first page, the footer totals, sorting (in the database for a
// paged list, in memory for one read whole), and the full read for
// comparison. The ledger list of 2,000,000 rows: bench_ledgerlist.cpp.
#include "platform/db/db.h"
#include "platform/ui/grid.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

// One database of 100,000 goods, made once per run.
QTemporaryDir* benchDir = nullptr;
db::SqlConnection* benchConn = nullptr;

// Closed while the application object still exists.
void dropGoodsDb() {
    delete benchConn;
    benchConn = nullptr;
    delete benchDir;
    benchDir = nullptr;
}

db::SqlConnection* goodsDb() {
    if (benchConn) return benchConn;
    benchDir = new QTemporaryDir;
    benchConn = new db::SqlConnection(QStringLiteral("bench_grid"));
    qAddPostRoutine(dropGoodsDb);
    db::SqlConnection* conn = benchConn;
    conn->openOrCreate(benchDir->filePath(QStringLiteral("goods.db")));
    conn->exec(QStringLiteral(
                   "create table jxc_goods(id INTEGER PRIMARY KEY AUTOINCREMENT, g_sn TEXT COLLATE NOCASE, "
                   "g_name TEXT COLLATE NOCASE, g_jm TEXT COLLATE NOCASE, gc_name TEXT, dw_name TEXT, gg_name TEXT, "
                   "color_name TEXT, g_sccs TEXT, g_jj NUMERIC, g_sj NUMERIC, g_pjjj NUMERIC, g_kc NUMERIC, "
                   "g_zdkc NUMERIC, g_jy INTEGER DEFAULT 0, g_tj INTEGER DEFAULT 0, g_sptm TEXT, g_jc TEXT, "
                   "g_bz TEXT, g_bzq INTEGER, g_cbj NUMERIC)"),
               {});
    conn->exec(QStringLiteral("create index ix_goods_sn on jxc_goods(g_sn)"), {});
    static const char* const names[] = {"阿莫西林胶囊", "板蓝根颗粒", "复方感冒灵片", "维生素C片", "布洛芬缓释胶囊",
                                        "头孢克肟分散片", "蒙脱石散", "氯雷他定片", "藿香正气水", "健胃消食片"};
    db::Transaction t(conn);
    for (int i = 0; i < kRows; ++i)
        conn->exec(QStringLiteral("insert into jxc_goods(g_sn,g_name,g_jm,gc_name,dw_name,gg_name,color_name,g_sccs,"
                                  "g_jj,g_sj,g_pjjj,g_kc,g_zdkc,g_jy,g_sptm,g_jc,g_bzq,g_cbj) "
                                  "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                   {QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')),
                    QString::fromUtf8(names[i % 10]) + QString::number(i % 997), QStringLiteral("AMXL"),
                    QStringLiteral("西药"), QStringLiteral("盒"), QStringLiteral("0.25g*24粒"),
                    QStringLiteral("国药准字H%1").arg(20000000 + i), QStringLiteral("某某制药有限公司"),
                    10.0 + i % 37 * 0.5, 15.0 + i % 53 * 0.7, 11.2, i % 500, 10, i % 50 == 0 ? 1 : 0,
                    QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')), QStringLiteral("阿莫"), 24, 10.5});
    t.commit();
    return conn;
}

// The goods list's grid: its usual columns, formats and footer.
void setUpGrid(ui::DataGrid& g) {
    g.resize(1200, 700);
    struct C {
        const char* field;
        const char* caption;
        int width;
    };
    const C cols[] = {{"g_sn", "商品编号", 90},   {"g_name", "商品名称", 180}, {"gc_name", "商品类别", 80},
                      {"dw_name", "单位", 50},    {"g_jj", "预设进价", 80},    {"g_sj", "预设售价", 80},
                      {"gg_name", "产品规格", 100}, {"g_jc", "简称", 60},        {"g_sccs", "生产厂商", 140},
                      {"g_zdkc", "最低库存", 70}, {"g_kc", "当前库存", 70},    {"g_jy", "禁用", 40},
                      {"color_name", "批准文号", 130}, {"g_sptm", "条码", 120}};
    for (const C& c : cols) g.addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width);
    for (const char* f : {"g_jj", "g_sj"}) g.column(QString::fromLatin1(f))->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
    g.column(QStringLiteral("g_kc"))->setDisplayFormat(QStringLiteral("#0.00;-#.00"));
    g.column(QStringLiteral("g_jy"))->setCheckBox(true);
    g.column(QStringLiteral("g_sn"))->setFooterKind(ui::Summary::Count, QStringLiteral("记录数：0"));
    g.column(QStringLiteral("g_kc"))->setFooterKind(ui::Summary::Sum, QStringLiteral("0.00"));
    g.setFooterVisible(true);
    g.setRedRowRule([](const db::Query& q, int row) {
        return q.value(row, 12).toDouble() < q.value(row, 13).toDouble();
    });
    g.show();
}

// Opening the list and painting its first page (the statement counts).
void openFirstPage(benchmark::State& state, const QString& sql, bool paged) {
    db::SqlConnection* conn = goodsDb();
    for (auto _ : state) {
        db::Query q(conn);
        ui::DataGrid g;
        g.setPagedReading(paged);
        setUpGrid(g);
        g.setQuery(&q);
        q.open(sql);
        QPixmap shot = g.grab();  // paints the first page
        benchmark::DoNotOptimize(shot);
        state.counters["rows_shown"] = g.rowCount();
        state.PauseTiming();
        q.close();
        state.ResumeTiming();
    }
}

void BM_GoodsListFirstPage(benchmark::State& state) {
    openFirstPage(state, QStringLiteral("select * from jxc_goods order by g_sn"), true);
}
BENCHMARK(BM_GoodsListFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The export of the whole paged list (every row, read as the writing goes)
// to a workbook; rows_written counts the data rows it wrote.
void BM_GoodsListExport100k(benchmark::State& state) {
    db::SqlConnection* conn = goodsDb();
    QTemporaryDir out;
    for (auto _ : state) {
        db::Query q(conn);
        ui::DataGrid g;
        g.setPagedReading(true);
        setUpGrid(g);
        g.setQuery(&q);
        q.setCountAfter(true);
        q.open(QStringLiteral("select * from jxc_goods order by g_sn"));
        int written = 0;
        g.exportToXlsx(out.filePath(QStringLiteral("goods.xlsx")), QStringLiteral("商品"), [&](int done, int) {
            written = done;
            return true;
        });
        state.counters["rows_written"] = written;
    }
}
BENCHMARK(BM_GoodsListExport100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Ordered by a column without an index: the engine sorts before the first row.
void BM_GoodsListFirstPageUnindexedOrder(benchmark::State& state) {
    openFirstPage(state, QStringLiteral("select * from jxc_goods order by g_sj, g_name"), true);
}
BENCHMARK(BM_GoodsListFirstPageUnindexedOrder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same with the whole result read before the first paint.
void BM_GoodsListFullRead(benchmark::State& state) {
    openFirstPage(state, QStringLiteral("select * from jxc_goods order by g_sn"), false);
}
BENCHMARK(BM_GoodsListFullRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The footer's count and total of the paged list, from SQL.
void BM_GoodsListFooterTotals(benchmark::State& state) {
    db::SqlConnection* conn = goodsDb();
    for (auto _ : state) {
        db::Query q(conn);
        ui::DataGrid g;
        setUpGrid(g);
        g.setQuery(&q);
        q.open(QStringLiteral("select * from jxc_goods order by g_sn"));
        benchmark::DoNotOptimize(g.footerText(QStringLiteral("g_kc")));
        state.counters["rows_held"] = q.heldRows();
    }
}
BENCHMARK(BM_GoodsListFooterTotals)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Sorting 100,000 lines by a click: the list read whole sorts in memory
// (numbers, then Chinese names by pinyin); the paged list in the database.
void sortBench(benchmark::State& state, const QString& field, bool paged) {
    db::SqlConnection* conn = goodsDb();
    db::Query q(conn);
    ui::DataGrid g;
    g.setPagedReading(paged);
    setUpGrid(g);
    g.setQuery(&q);
    q.open(QStringLiteral("select * from jxc_goods order by g_sn"));
    bool desc = false;
    for (auto _ : state) {
        g.sortBy(field, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
        desc = !desc;
        QPixmap shot = g.grab();
        benchmark::DoNotOptimize(shot);
    }
}
void BM_Sort100kNumbers(benchmark::State& state) { sortBench(state, QStringLiteral("g_sj"), false); }
void BM_Sort100kChineseNames(benchmark::State& state) { sortBench(state, QStringLiteral("g_name"), false); }
void BM_Sort100kCodes(benchmark::State& state) { sortBench(state, QStringLiteral("g_sptm"), false); }
void BM_Sort100kPagedIndexedCodes(benchmark::State& state) { sortBench(state, QStringLiteral("g_sn"), true); }
void BM_Sort100kPagedNumbers(benchmark::State& state) { sortBench(state, QStringLiteral("g_sj"), true); }
BENCHMARK(BM_Sort100kNumbers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Sort100kChineseNames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Sort100kCodes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Sort100kPagedIndexedCodes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Sort100kPagedNumbers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
