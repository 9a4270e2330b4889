// A 10,000-row goods workbook imported into a shop of 100,000 goods the way
// the goods import dialog does it: read in the reader process, mapped to
// the catalogue, listed, checked and written in one write transaction. The
// imported goods are deleted again outside the timing.
#include "benchdb.h"

#include "data/dbo.h"
#include "masterdata/goodsimport.h"
#include "services/documents/docentry.h"
#include "services/purchasing/purchaseimport.h"
#include "platform/db/db.h"
#include "platform/excel/xlsxwriter.h"
#include "services/core/context.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// Both the size of the workbook and the number of goods each run must report as imported.
constexpr int kRows = 10000;

QString benchFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_imports_v1.mdb")); }

// The barcode prefixes keep three sets apart: 69 for the goods here, 68 for their second units, 77
// for the workbook's rows. The cleanup after an import relies on this, as it deletes by the prefix
// 77 alone. A change here needs a new file name in benchFile(), or a database generated earlier
// stays in use.
void populate(db::SqlConnection* c) {
    bench::fill(c, 100000,
                QStringLiteral("insert into jxc_goods (g_sn, g_name, dw_name, g_sptm, gc_cid, gc_sn, g_sj, g_jy)"),
                QStringLiteral("select printf('%08d', 10000000 + x), 'goods ' || x, '盒', printf('69%011d', x), 2, "
                               "'1000', 10 + (x % 97) * 0.37, 0"));
    bench::fill(c, 20000, QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs)"),
                QStringLiteral("select printf('%08d', 10000000 + x), '件', printf('68%011d', x), 10"));
}

// The shop of 100,000 goods, made once, current with the administrator.
void useShop() {
    // Both benchmarks share this one open shop, so each must take its own rows out again before
    // the next iteration.
    static TF_DataModule* dm = nullptr;
    if (dm) return;
    bench::generateWhenMissing(benchFile(), populate, {QStringLiteral("analyze")});
    dm = bench::openDatabase(benchFile(), true);
    bench::useAdministrator();
}

// Written once per process and then reused, so building the workbook never falls into the timed
// loop.
QString workbook() {
    static QString path;
    if (!path.isEmpty()) return path;
    static const char* const names[] = {"阿莫西林胶囊", "板蓝根颗粒", "复方感冒灵片", "维生素C片", "布洛芬缓释胶囊"};
    QVector<QVector<QVariant>> rows;
    // Row 42, for example, is "复方感冒灵片42" with barcode 7700000000042 (77 and the index padded to 11
    // digits), purchase price 10 + 5 * 0.5 = 12.5 and retail price 15 + 42 * 0.7 = 44.4. The index
    // in name and barcode makes both unique within the workbook.
    for (int i = 0; i < kRows; ++i)
        rows.push_back({QString::fromUtf8(names[i % 5]) + QString::number(i), QStringLiteral("盒"),
                        QStringLiteral("0.25g*24粒"), QStringLiteral("77%1").arg(i, 11, 10, QLatin1Char('0')),
                        10.0 + i % 37 * 0.5, 15.0 + i % 53 * 0.7, QStringLiteral("某某制药有限公司"),
                        QStringLiteral("国药准字H%1").arg(20000000 + i), QStringLiteral("通用名%1").arg(i % 50),
                        QStringLiteral("片剂")});
    path = bench::writeTemporaryWorkbook(QStringLiteral("import_goods.xlsx"), QStringLiteral("商品"),
                     {QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("产品规格"),
                      QStringLiteral("商品条码"), QStringLiteral("预设进价"), QStringLiteral("零售价"),
                      QStringLiteral("生产厂商"), QStringLiteral("批准文号"), QStringLiteral("通用名"),
                      QStringLiteral("药剂类型")},
                     rows);
    return path;
}

void BM_GoodsImport10kRows(benchmark::State& state) {
    useShop();
    const QString file = workbook();
    int progressCalls = 0;
    for (auto _ : state) {
        imports::Sheet sheet;
        if (!imports::ReadFirstSheet(file, &sheet).ok()) state.SkipWithError("not read");
        imports::WriteMapping(goods::kGoodsImportTable, sheet);
        const imports::MappedSheet mapped(&sheet);
        goods::GoodsImportOptions o;
        o.classId = 2;
        o.classCode = QStringLiteral("1000");
        const auto entries = goods::GoodsListEntries(mapped, o);
        imports::WriteRowList(entries, true);
        // The first member of each entry is its sheet row; these numbers tell ListedRows which
        // rows go to the import.
        QVector<int> sheetRows;
        for (const auto& e : entries) sheetRows << e.first;
        const imports::RunResult r = goods::ImportGoods(mapped, imports::ListedRows(sheetRows), o, [&](int, int) {
            ++progressCalls;
            return true;
        });
        if (!r.outcome.ok() || r.counts.imported != kRows) state.SkipWithError("not imported");
        state.PauseTiming();
        // Without this the next iteration, or a later run on the reused file, would meet the same
        // barcodes again.
        ExecSQL(QStringLiteral("delete from jxc_goods where g_sptm like '77%'"));
        state.ResumeTiming();
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in KB. It is the peak of the whole process so far, so benchmarks run
    // earlier count in it, while the reader process does not.
    state.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024.0;
    state.counters["progress_calls"] = double(progressCalls) / double(state.iterations());
}
// Wall-clock time, because the CPU time of this process would leave out the work done in the
// reader process.
BENCHMARK(BM_GoodsImport10kRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A 1,000-line order workbook (goods spread over the 100,000, one in fifty
// with a price that is no number) read in the reader process, every row
// checked against the goods and staged with its verdict: what "打开文件(F2)"
// of the order import does. The lines' writing ("导入(F5)") is timed apart
// in write_ms; the order lines are deleted outside the timing.
void BM_OrderWorkbook1000Lines(benchmark::State& state) {
    constexpr int kLines = 1000;
    useShop();
    static QString file;
    if (file.isEmpty()) {
        QVector<QVector<QVariant>> rows;
        for (int i = 0; i < kLines; ++i) {
            // The largest product is 999 * 97 = 96903, below 100,000, so the lines name 1,000
            // different goods, from 10000001 to 10096904.
            const int g = 1 + (i * 97) % 100000;
            // Rows 49, 99, ... 999 carry a text as price: 20 of 1,000, which is the kLines / 50
            // expected as refused below, leaving 980 to import. The five values must stand in the
            // order of OrderImportLayout().titles.
            rows.push_back({QStringLiteral("%1").arg(10000000 + g), QStringLiteral("goods %1").arg(g),
                            i % 50 == 49 ? QVariant(QStringLiteral("面议")) : QVariant(4.5 + i % 13),
                            1 + i % 20, QStringLiteral("第%1行").arg(i + 1)});
        }
        file = bench::writeTemporaryWorkbook(QStringLiteral("order.xlsx"), QStringLiteral("Sheet1"),
                                             OrderImportLayout().titles, rows);
    }
    double writeMs = 0;
    for (auto _ : state) {
        imports::Sheet sheet;
        if (!imports::ReadFirstSheet(file, &sheet).ok()) state.SkipWithError("not read");
        const imports::StageResult staged = StageOrderSheet(sheet);
        if (!staged.outcome.ok() || staged.total != kLines || staged.refused != kLines / 50)
            state.SkipWithError("not staged as expected");
        state.PauseTiming();
        // The benchmark's own clock is paused here, so the writing needs a separate timer.
        QElapsedTimer t;
        t.start();
        QString no = ProposeDocNo(QStringLiteral("CD"), QStringLiteral("2025-03-05"));
        // Takes neither the sheet nor the stage result, so it depends on StageOrderSheet having
        // run just before. The number goes in by pointer, and the delete below uses it as the
        // import left it.
        const imports::RunResult r = ImportOrderLines(&no, QStringLiteral("2025-03-05"));
        writeMs += double(t.nsecsElapsed()) / 1e6;
        if (!r.outcome.ok() || r.counts.imported != kLines - kLines / 50) state.SkipWithError("not imported");
        ExecSQL(QStringLiteral("delete from jxc_cgsp where gl_djh=?"), {no});
        state.ResumeTiming();
    }
    state.counters["write_ms"] = writeMs / double(qMax<qint64>(1, state.iterations()));
}
BENCHMARK(BM_OrderWorkbook1000Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
