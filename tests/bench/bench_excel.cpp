// Reading a workbook of 10,000 goods rows the way an import does: in the
// reader process (what the programs do) against the same reading done in
// this process, the price of keeping a damaged file away from the program.
#include "benchdb.h"
#include "platform/excel/excelconn.h"
#include "platform/excel/workbook.h"
#include "platform/excel/xlsxwriter.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;

// One goods list of 10,000 rows and 12 columns, written once per run.
QString goodsWorkbook() {
    static QString path;
    if (!path.isEmpty()) return path;
    static const char* const names[] = {"阿莫西林胶囊", "板蓝根颗粒", "复方感冒灵片", "维生素C片", "布洛芬缓释胶囊"};
    QVector<QVector<QVariant>> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        rows.push_back({QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
                        QString::fromUtf8(names[i % 5]) + QString::number(i % 997), QStringLiteral("0.25g*24粒"),
                        QStringLiteral("盒"), QStringLiteral("某某制药有限公司"),
                        QStringLiteral("国药准字H%1").arg(20000000 + i), 10.0 + i % 37 * 0.5, 15.0 + i % 53 * 0.7,
                        i % 500, QDate(2026, 1, 1).addDays(i % 700), QStringLiteral("B%1").arg(i % 300),
                        i % 7 == 0 ? QStringLiteral("处方药") : QString()});
    path = bench::writeTemporaryWorkbook(QStringLiteral("goods.xlsx"), QStringLiteral("商品"),
                     {QStringLiteral("条码"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                      QStringLiteral("厂家"), QStringLiteral("批准文号"), QStringLiteral("进价"), QStringLiteral("售价"),
                      QStringLiteral("库存"), QStringLiteral("有效期"), QStringLiteral("批号"), QStringLiteral("备注")},
                     rows);
    return path;
}

void BM_Workbook10kRows_InProcess(benchmark::State& state) {
    const QString file = goodsWorkbook();
    for (auto _ : state) {
        auto book = excel::openWorkbookInProcess(file);
        const excel::SheetCells cells = book->readSheet(0);
        if (cells.cells.size() < kRows) state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(cells.cells.size());
    }
}
BENCHMARK(BM_Workbook10kRows_InProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Workbook10kRows_ReaderProcess(benchmark::State& state) {
    const QString file = goodsWorkbook();
    for (auto _ : state) {
        auto book = excel::openWorkbook(file);
        const excel::SheetCells cells = book->readSheet(0);
        if (cells.cells.size() < kRows) state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(cells.cells.size());
    }
}
BENCHMARK(BM_Workbook10kRows_ReaderProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole import read: sheet names, then the rows under their header.
void BM_Workbook10kRows_ImportSelect(benchmark::State& state) {
    const QString file = goodsWorkbook();
    for (auto _ : state) {
        excel::ExcelConnection conn;
        conn.setFile(file);
        const QString sheet = conn.sheetNames().value(0);
        const db::ResultSet rs = conn.select(QStringLiteral("select * from [%1]").arg(sheet), {});
        if (rs.rows.size() != kRows) state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_Workbook10kRows_ImportSelect)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
