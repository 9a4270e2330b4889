// Data care on large files: the checked backup of a database of about
// 500 MB, and the settlement of a year holding 1,000,000 stock-ledger rows
// (with 100,000 sales of three lines, receivables, cash and the log).
//
// The databases are generated once into the temporary folder and reused; the
// settlement works on a fresh copy each run.
#include "services/admin/backup.h"
#include "services/admin/settlement.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "benchdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using bench::fill;

// ------------------------------------------------------------ backup

QString bigFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_datacare_500mb.mdb")); }

// Each row's note is the hex of 420 random bytes, two characters a byte, so 600,000 rows carry
// 504,000,000 characters of text before any row overhead.
void populateBig(db::SqlConnection* c) {
    // About 520 MB: log lines of 840 characters.
    fill(c, 600000, QStringLiteral("insert into jxc_log (log_time, a_name, log_note)"),
         QStringLiteral("select '2024-01-01 08:00:00', 'admin', hex(randomblob(420))"));
}

void BM_Backup500MB(benchmark::State& state) {
    const QString path = bigFile();
    // Only the file's existence is tested: after a change to populateBig the old database must be
    // deleted, or it goes on being measured.
    if (!QFile::exists(path)) bench::generateDatabase(path, populateBig, {});
    QTemporaryDir out;
    const double mb = double(QFileInfo(path).size()) / (1024 * 1024);
    for (auto _ : state) {
        // Both rounds write to the same copy.DAT, so the second one meets the copy left by the
        // first. The temporary folder goes with its contents when out is destroyed.
        const datacare::FileOutcome o = datacare::CopyDatabase(path, out.filePath(QStringLiteral("copy.DAT")));
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
    }
    state.SetLabel(QStringLiteral("%1 MB").arg(mb, 0, 'f', 0).toStdString());
}
BENCHMARK(BM_Backup500MB)->Unit(benchmark::kMillisecond)->Iterations(2);

// ------------------------------------------------------------ settlement

const int kLedgerRows = 1000000;
const int kSales = 100000;

// The year is generated only when this name is missing, so a change to populateYear needs a new
// name here or the old file removed.
QString yearFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_datacare_year_v1.mdb")); }

// Dates of 2024 spread over the year, and a tenth of the rows in 2025.
QString dayOf(const QString& x) {
    // Day offsets run from 0 to 399 and 2024 has 366 days, so 366 to 399 fall in 2025. For x = 370
    // the text gives 2025-01-05 18:10:00. arg() fills the lowest-numbered marker, which leaves
    // printf's %02d alone; a second arg() on this text could take it for a marker.
    return QStringLiteral("date('2024-01-01', '+' || (%1 % 400) || ' days') || ' ' || printf('%02d:%02d:00', %1 % 12 + 8, %1 % 60)")
        .arg(x);
}

void populateYear(db::SqlConnection* c) {
    // For x = 7 the row is 'xs' XS7 for goods 10000008 in warehouse 100002, with gl_kc 7 and
    // gl_kczje 24.5. There are 50,000 goods numbers with 20 rows each. As 50,000 is even, the
    // parity of x fixes the warehouse of a goods number, so none appears in both.
    fill(c, kLedgerRows,
         QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_kc, "
                        "gl_pjjj, gl_kczje)"),
         QStringLiteral("select case x % 3 when 0 then 'cj' else 'xs' end, 'XS' || x, %1, "
                        "printf('%08d', 10000000 + x % 50000 + 1), case x % 2 when 0 then '100001' else '100002' end, "
                        "1, 3.5, 3.5, x % 40, 3.5, (x % 40) * 3.5")
             .arg(dayOf(QStringLiteral("x"))));
    fill(c, kSales, QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status, ls_yfje, a_name)"),
         QStringLiteral("select 'XS' || x, 200000 + x % 1000, '100001', %1, 1, 35, 'admin'").arg(dayOf(QStringLiteral("x"))));
    // Reads the sales back, so it must follow their insert. The join with k gives three lines a
    // sale, 300,000 in all, on neighbouring goods: the sale with id 1 gets 10000004 to 10000006.
    c->exec(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, a_name) select h.gl_djh, "
                           "printf('%08d', 10000000 + (h.id * 3 + k.n) % 50000 + 1), 11.5, 1, 'admin' from jxc_lsxsd h, "
                           "(select 0 as n union all select 1 union all select 2) k"),
            {});
    // Uses the same number, customer and date formula as the sales above, so each of these rows
    // belongs to one sale.
    fill(c, kSales, QStringLiteral("insert into jxc_ysyfk (gl_djh, k_rq, k_type, k_ghskh, k_yfje, k_ljje)"),
         QStringLiteral("select 'XS' || x, %1, 'kh', 200000 + x % 1000, 35, x % 700").arg(dayOf(QStringLiteral("x"))));
    fill(c, 50000, QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_kmmc, xj_chk, xj_je, xj_ljje)"),
         QStringLiteral("select %1, 'SK' || x, case x % 3 when 0 then '现金' else '工行帐号' end, '1', 35, x * 35")
             .arg(dayOf(QStringLiteral("x"))));
    fill(c, 200000, QStringLiteral("insert into jxc_log (log_time, a_name, log_note)"),
         QStringLiteral("select %1, 'admin', 'note ' || x").arg(dayOf(QStringLiteral("x"))));
}

void BM_SettleYearOf1MLedgerRows(benchmark::State& state) {
    const QString path = yearFile();
    if (!QFile::exists(path)) bench::generateDatabase(path, populateYear, {QStringLiteral("analyze")});
    QTemporaryDir dir;
    // QFile::copy creates no folders, so data must exist before the first copy.
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    const QString work = dir.filePath(QStringLiteral("data/jxc.mdb"));
    // The program's folder is this run's until it ends: the benchmarks after
    // it keep their own (their key file among others).
    const QString programDir = os::programDir();
    os::setProgramDir(dir.path());
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy refuses to overwrite, so the last round's file has to go first.
        QFile::remove(work);
        QFile::copy(path, work);
        // A copy takes over the permissions of its source; the owner's write permission is set
        // here so that the settlement can change the file.
        QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner);
        TF_DataModule* dm = bench::openDatabase(work, true);
        bench::useAdministrator();
        state.ResumeTiming();
        // The rows with a day offset of 366 or more are dated after this day.
        const datacare::FileOutcome o = datacare::SettleData(QDate(2024, 12, 31), false);
        state.PauseTiming();
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
        const QString left = ExecScalar(QStringLiteral("select count(*) from jxc_goodslist"));
        state.SetLabel(QStringLiteral("ledger rows left %1").arg(left).toStdString());
        // Closed while the clock stands, and before another round would remove the file underneath
        // it.
        delete dm;
        state.ResumeTiming();
    }
    os::setProgramDir(programDir);
}
BENCHMARK(BM_SettleYearOf1MLedgerRows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
