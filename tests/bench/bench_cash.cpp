// The cash and bank journal and the invoice registers of a busy shop:
// 1,000,000 audited journal rows over ten accounts and two years, 300,000
// audited invoice rows of 1,000 suppliers. A voucher dated today and one
// dated a year back audited; the journal's statistics of a month (detail and
// summary, read and painted); every account walked again from the first of
// the year; the invoice statement of a month (detail with its opening rows,
// and the summary); "审核全部" of 500 own invoice rows.
#include "benchdb.h"

#include "data/datamodule.h"
#include "finance/xjyh.h"
#include "platform/db/db.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/finance/invoices.h"
#include "services/finance/journal.h"
#include "services/posting/posting_sql.h"

#include <QDateEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int kJournalRows = 1000000;
constexpr int kInvoiceRows = 300000;
constexpr int kSuppliers = 1000;

QString cashTemplateFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_cash_v1.mdb")); }
QString cashWorkFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_cash_work.mdb")); }

void populateCash(db::SqlConnection* c) {
    using bench::fill;
    // Three accounts more than the seven seeded.
    for (int i = 8; i <= 10; ++i)
        c->exec(QStringLiteral("insert into jxc_yhzh (yh_sn, yh_type, yh_name, yh_zje, yh_note) values (?,?,?,0,'')"),
                {QStringLiteral("1000%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("类型%1").arg(i),
                 QStringLiteral("账户%1").arg(i)});
    // Two years of journal rows, ten accounts in turn; each account's rows
    // go up by 10 a row, so the stored balances are those of its walk.
    const QString day = QStringLiteral("date('2023-03-06', '+' || ((x - 1) * 730 / %1) || ' days')").arg(kJournalRows);
    fill(c, kJournalRows,
         QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_kmmc, xj_chk, xj_je, xj_ljje, u_name, ghs_name, "
                        "xj_note, a_name)"),
         QStringLiteral("select ") + day +
             QStringLiteral(", 'XS' || x, '商品销售', (select yh_name from jxc_yhzh where id = (x - 1) % 10 + 1), '1', "
                            "10, 10 * ((x - 1) / 10 + 1), '员工', '顾客' || (x % 500), '', 'admin'"));
    c->exec(QStringLiteral("delete from jxc_xjyh where xj_dlx='期初金额'"), {});
    fill(c, kSuppliers, QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid)"),
         QStringLiteral("select printf('%06d', 200000 + x), '供货商' || x, 'GHS' || x, 0"));
    // Two years of invoice rows, the suppliers in turn: 100 due, 90 invoiced.
    const QString fday = QStringLiteral("date('2023-03-06', '+' || ((x - 1) * 730 / %1) || ' days')").arg(kInvoiceRows);
    fill(c, kInvoiceRows,
         QStringLiteral("insert into jxc_fpdjb (gl_djh, fp_rq, fp_no, fp_yfje, fp_sfje, fp_kpje, fp_qcje, fp_ljje, fp_flag, "
                        "fp_type, fp_djlx, fp_djtxt, fp_note, fp_ghskh, fp_check, fp_checker, fp_chkrq, u_sn, a_name)"),
         QStringLiteral("select 'CJ' || x, ") + fday +
             QStringLiteral(", 'FP' || x, 100, 100, 90, 0, 10 * ((x - 1) / 1000 + 1), 1, 'ghs', 'CJ', '采购进货单', '', "
                            "printf('%06d', 200000 + (x - 1) % 1000 + 1), 1, 'admin', '2025-01-01', '100001', 'admin'"));
}

TF_DataModule* cashShop() {
    static TF_DataModule* const dm = bench::openWorkingCopy(cashTemplateFile(), cashWorkFile(), populateCash);
    return dm;
}

class UseCash : bench::ShopInUse {
public:
    UseCash() : ShopInUse(cashShop()) {
        LoadSystemSettings();
        cs_shdj = QStringLiteral("False");
    }
};

// A voucher of "账户9" saved (left out of the time) and audited.
void auditVoucherDated(benchmark::State& state, const QString& date) {
    UseCash use;
    for (auto _ : state) {
        state.PauseTiming();
        const finance::VoucherSave s = finance::AddVoucher(
            finance::VoucherKind::Receipt, {QStringLiteral("账户9"), QStringLiteral("员工"), QString(), date, 25});
        state.ResumeTiming();
        const Outcome o = finance::AuditVoucherNumber(s.number);
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
    }
}
void BM_CashAuditVoucherToday(benchmark::State& state) { auditVoucherDated(state, QStringLiteral("2025-03-05")); }
BENCHMARK(BM_CashAuditVoucherToday)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
void BM_CashAuditVoucherAYearBack(benchmark::State& state) { auditVoucherDated(state, QStringLiteral("2024-03-05")); }
BENCHMARK(BM_CashAuditVoucherAYearBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The journal's statistics of February 2025 (about 41,000 rows): the detail
// and the summary, each read and painted.
void BM_CashJournalStatisticsOfAMonth(benchmark::State& state) {
    UseCash use;
    TF_Xjyh* f = ui::ensureForm(F_Xjyh);
    f->resize(1000, 640);
    f->FormActivate();
    f->period2.from->setDate(QDate(2025, 2, 1));
    f->period2.to->setDate(QDate(2025, 2, 28));
    for (auto _ : state) {
        f->stats.detailButton->setChecked(true);
        f->btnSearch2Click();
        QPixmap a = f->stats.detail->grid()->grab();
        f->stats.summaryButton->setChecked(true);
        QPixmap b = f->stats.summary->grid()->grab();
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        state.counters["rows"] = f->stats.detail->query()->recordCount();
    }
}
BENCHMARK(BM_CashJournalStatisticsOfAMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CashRecomputeEveryAccountFromJanuary(benchmark::State& state) {
    UseCash use;
    for (auto _ : state) {
        const Outcome o = finance::RecomputeJournal({}, QStringLiteral("2025-01-01"));
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
    }
}
BENCHMARK(BM_CashRecomputeEveryAccountFromJanuary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The purchase invoice statement of February 2025: the detail (an opening
// row per supplier, then about 12,000 rows) and the summary, read in full.
void BM_InvoiceStatementOfAMonth(benchmark::State& state) {
    UseCash use;
    const finance::InvoiceCriteria c{QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28"), {}, {}};
    for (auto _ : state) {
        const finance::InvoiceStatement d = finance::InvoiceStatementDetail(finance::InvoiceSide::Purchase, c);
        const finance::InvoiceStatement s = finance::InvoiceStatementSummary(finance::InvoiceSide::Purchase, c);
        db::Query qd(MainDb()), qs(MainDb());
        ui::DataGrid gd, gs;
        gd.resize(1000, 600);
        gs.resize(1000, 600);
        gd.setQuery(&qd);
        gs.setQuery(&qs);
        qd.open(d.sql, d.params);
        qs.open(s.sql, s.params);
        QPixmap a = gd.grab(), b = gs.grab();
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        state.counters["rows"] = qd.recordCount();
        state.counters["suppliers"] = qs.recordCount();
    }
}
BENCHMARK(BM_InvoiceStatementOfAMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// "审核全部" of 500 own invoice rows of 50 suppliers dated in February
// (saved pending first, left out of the time).
void BM_InvoiceAuditAll500(benchmark::State& state) {
    UseCash use;
    for (auto _ : state) {
        state.PauseTiming();
        QVector<qint64> ids;
        for (int i = 0; i < 500; ++i) {
            const finance::OwnInvoiceSave s = finance::AddOwnInvoice(
                finance::InvoiceSide::Purchase,
                {QStringLiteral("%1").arg(200001 + i % 50), {}, QStringLiteral("2025-02-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                 QStringLiteral("NO"), QStringLiteral("100001"), QString(), 5});
            ids << posting::ScalarText(QStringLiteral("select id from jxc_fpdjb where gl_djh=?"), {s.number}).toLongLong();
        }
        state.ResumeTiming();
        const Outcome o = finance::AuditInvoiceRows(finance::InvoiceSide::Purchase, ids);
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
    }
}
BENCHMARK(BM_InvoiceAuditAll500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
