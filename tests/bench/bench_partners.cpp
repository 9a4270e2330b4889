// The partner lists and the party picker on a shop with 20,000 customers and
// 5,000 suppliers: the customer and supplier lists as their forms open them
// (first page painted, count in SQL), and the party picker filtering as the
// user types a pinyin code, a name and a telephone number.
//
// The database is generated once into the temporary folder and reused.
#include "data/datamodule.h"
#include "data/dbo.h"
#include "masterdata/ghsgl.h"
#include "masterdata/khgl.h"
#include "masterdata/partypicker.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "services/core/comm.h"
#include "benchdb.h"

#include <QDialog>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

const int kCustomers = 20000;
const int kSuppliers = 5000;

QString benchFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_partners_v1.mdb")); }

void populate(db::SqlConnection* c) {
    // Names of two to four characters over a small alphabet, so quick codes
    // and names repeat the way a real register's do.
    bench::fill(c, kCustomers,
                QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, kh_address, kt_sn, "
                               "z_name, ck_sn, ck_name, kh_forbid, kh_lwje)"),
                QStringLiteral("select printf('%06d', 100001 + x), "
                               "substr('张王李赵刘陈杨黄周吴', x % 10 + 1, 1) || substr('康泰仁和福寿安宁', x % 8 + 1, 1) || "
                               "'诊所' || x, "
                               "substr('ZWLZLCYHZW', x % 10 + 1, 1) || substr('KTRHFSAN', x % 8 + 1, 1) || 'ZS' || x, "
                               "'联系人' || (x % 97), '138' || printf('%08d', x * 7919 % 100000000), "
                               "'新区' || (x % 50) || '号路' || x || '号', '1001', '新区', '-1', '所有仓库', "
                               "case when x % 40 = 0 then 1 else 0 end, 0"));
    bench::fill(c, kSuppliers,
                QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lxr, ghs_tele, ghs_address, "
                               "gt_name, z_name, ck_sn, ck_name, ghs_forbid, ghs_lwje)"),
                QStringLiteral("select printf('%06d', 200001 + x), "
                               "substr('华国恒海瑞天', x % 6 + 1, 1) || '医药公司' || x, "
                               "substr('HGHHRT', x % 6 + 1, 1) || 'YYGS' || x, '经理' || (x % 31), "
                               "'0571-' || printf('%08d', x * 104729 % 100000000), '工业园' || x || '号', "
                               "'批发', '本市', '-1', '所有仓库', 0, 0"));
}

void env() { static TF_DataModule* dm = bench::openShop(benchFile(), populate); Q_UNUSED(dm); }

// Activating the list (its statement opened: first page, then the count)
// and painting the grid's first page.
template <class List>
void openList(benchmark::State& state, List*& global) {
    env();
    List* f = ui::ensureForm(global);
    f->resize(1000, 620);
    for (auto _ : state) {
        f->FormActivate();
        QPixmap shot = f->grid()->grab();
        benchmark::DoNotOptimize(shot);
        state.counters["rows"] = f->listQuery()->recordCount();
        state.PauseTiming();
        f->FormClose();
        state.ResumeTiming();
    }
}

void BM_CustomerListOpens(benchmark::State& state) { openList(state, F_Khgl); }
BENCHMARK(BM_CustomerListOpens)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_SupplierListOpens(benchmark::State& state) { openList(state, F_Ghsgl); }
BENCHMARK(BM_SupplierListOpens)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// One keystroke in the picker, typed as a key into the form's box whose
// typing filters it (the window shown): the window's time until it settled
// (bench::KeyBench), the rows shown checked against SQL's count.
void pickerTypes(benchmark::State& state, const QString& typed) {
    env();
    QDialog host;
    host.resize(900, 600);
    QLineEdit edit(&host);
    masterdata::PartyPicker picker(&host, PartyKind::Customer, &edit);
    host.show();
    picker.popup();
    bench::settle();
    bench::KeyBench keys;
    for (auto _ : state) {
        bench::setBoxText(&edit, QString());
        keys.key(state, &edit, typed, [&picker] {
            QPixmap shot = picker.grid()->grab();
            benchmark::DoNotOptimize(shot);
        });
    }
    keys.finish(state, picker.query()->recordCount(),
                bench::likeHits(picker.query(), picker.query()->searchFields(), typed));
}

void BM_PartyPickerPinyinCode(benchmark::State& state) { pickerTypes(state, QStringLiteral("ZKZS1")); }
BENCHMARK(BM_PartyPickerPinyinCode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_PartyPickerName(benchmark::State& state) { pickerTypes(state, QStringLiteral("康诊所1")); }
BENCHMARK(BM_PartyPickerName)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_PartyPickerTelephone(benchmark::State& state) { pickerTypes(state, QStringLiteral("1380001")); }
BENCHMARK(BM_PartyPickerTelephone)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace
