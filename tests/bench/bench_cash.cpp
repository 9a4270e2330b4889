// The cash and bank journal and the invoice registers of a busy shop:
// 1,000,000 audited journal rows over ten accounts and two years, 300,000
// audited invoice rows of 1,000 suppliers. A voucher dated today and one
// dated a year back audited; the journal's statistics of a month (detail and
// summary, read and painted); every account walked again from the first of
// the year; the invoice statement of a month (detail with its opening rows,
// and the summary); "审核全部" of 500 own invoice rows. And 200,000 expense
// and income documents over the same two years (a tenth pending): the
// pending and detail lists of a month, the summary of a year, "审核全部" of
// 500 documents; the fixed-asset list of 50,000 movements.
#include "benchdb.h"

#include "data/datamodule.h"
#include "finance/fyjsr.h"
#include "finance/gdzc.h"
#include "finance/xjyh.h"
#include "platform/db/db.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/finance/expenses.h"
#include "services/finance/invoices.h"
#include "services/finance/journal.h"
#include "services/posting/posting_sql.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int kJournalRows = 1000000;
constexpr int kInvoiceRows = 300000;
constexpr int kSuppliers = 1000;
constexpr int kExpenseDocs = 200000;
constexpr int kAssetRows = 50000;

QString cashTemplateFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_cash_v2.mdb")); }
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
    // Two years of expenses and income, a tenth waiting for their audit.
    const QString eday = QStringLiteral("date('2023-03-06', '+' || ((x - 1) * 730 / %1) || ' days')").arg(kExpenseDocs);
    fill(c, kExpenseDocs,
         QStringLiteral("insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, fy_je, fy_flag, u_sn, de_sn, fy_kmmc, fy_chk, fy_note, "
                        "a_name, fy_sc)"),
         QStringLiteral("select case when x % 4 = 0 then 'SR' else 'FY' end || x, ") + eday +
             QStringLiteral(", case x % 4 when 0 then '挂号费' when 1 then '费用' when 2 then '运费' else '应付工资' end, "
                            "case when x % 4 = 0 then 50 else -30 end, case when x % 4 = 0 then '2' else '1' end, "
                            "'100001', printf('%06d', 100001 + x % 3), case when x % 2 = 0 then '现金' else '不记入账户' end, "
                            "case when x % 10 = 0 then '0' else '1' end, '备注' || (x % 100), 'admin', "
                            "case when x % 4 = 0 then '收入' else '费用' end"));
    const QString aday = QStringLiteral("date('2023-03-06', '+' || ((x - 1) * 730 / %1) || ' days')").arg(kAssetRows);
    fill(c, kAssetRows,
         QStringLiteral("insert into jxc_gdzc (zc_bh, zc_mc, zc_rq, zc_lx, zc_dw, zc_je, zc_bm, zc_zjys, zc_ghs, zc_nbfl, "
                        "zc_ggxh, zc_note, u_name, a_name)"),
         QStringLiteral("select 'ZC' || (x % 5000), '资产' || (x % 5000), ") + aday +
             QStringLiteral(", '设备', '台', case when x % 5 = 0 then -100 else 1000 end, '药房', '60', '供应商', '固定', "
                            "'型号', '', '员工', 'admin'"));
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
        f->stats.choose(true);
        f->btnSearch2Click();
        QPixmap a = f->stats.detail->grid()->grab();
        f->stats.choose(false);
        f->btnSearch2Click();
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

// The pending list and the detail list of February 2025 (about 800 and
// 7,500 documents), each read and painted.
void BM_ExpenseListsOfAMonth(benchmark::State& state) {
    UseCash use;
    TF_Fyjsr* f = ui::ensureForm(F_Fyjsr);
    f->resize(1000, 640);
    f->FormActivate();
    for (auto* p : {&f->period1, &f->period2}) {
        p->from->setDate(QDate(2025, 2, 1));
        p->to->setDate(QDate(2025, 2, 28));
    }
    for (auto _ : state) {
        f->btnSearch1Click();
        QPixmap a = f->pending->grid()->grab();
        f->btnSearch2Click();
        QPixmap b = f->stats.detail->grid()->grab();
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        state.counters["pending"] = f->pending->query()->recordCount();
        state.counters["audited"] = f->stats.detail->query()->recordCount();
    }
}
BENCHMARK(BM_ExpenseListsOfAMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The summary of a year (about 90,000 audited documents), read and painted.
void BM_ExpenseSummaryOfAYear(benchmark::State& state) {
    UseCash use;
    TF_Fyjsr* f = ui::ensureForm(F_Fyjsr);
    f->resize(1000, 640);
    f->FormActivate();
    f->period2.from->setDate(QDate(2024, 3, 1));
    f->period2.to->setDate(QDate(2025, 2, 28));
    f->stats.choose(false);
    f->setCurrentView(f->stats.summary);
    for (auto _ : state) {
        f->btnSearch2Click();
        QPixmap a = f->stats.summary->grid()->grab();
        benchmark::DoNotOptimize(a);
        state.counters["groups"] = f->stats.summary->query()->recordCount();
    }
}
BENCHMARK(BM_ExpenseSummaryOfAYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// "审核全部" of 500 documents of February on two accounts and none (saved
// first, left out of the time).
void BM_ExpenseAuditAll500(benchmark::State& state) {
    UseCash use;
    for (auto _ : state) {
        state.PauseTiming();
        QVector<qint64> ids;
        for (int i = 0; i < 500; ++i) {
            const QString account = i % 3 == 0 ? QStringLiteral("现金") : i % 3 == 1 ? QStringLiteral("账户9") : finance::kNoAccount;
            const finance::FinanceSaved s = finance::AddExpense(
                finance::ExpenseKind::Expense,
                {QStringLiteral("费用"), QStringLiteral("100001"), QStringLiteral("100001"), account,
                 QStringLiteral("2025-02-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), QString(), 5});
            ids << finance::ExpenseIdOfNumber(s.number);
        }
        state.ResumeTiming();
        const Outcome o = finance::AuditExpenses(ids);
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
    }
}
BENCHMARK(BM_ExpenseAuditAll500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The asset list of every movement (50,000), its first page painted with
// its count and sum.
void BM_AssetListOf50000(benchmark::State& state) {
    UseCash use;
    TF_Gdzc* f = ui::ensureForm(F_Gdzc);
    f->resize(1000, 620);
    f->FormActivate();
    f->period.from->setDate(QDate(2000, 1, 1));
    f->period.to->setDate(QDate(9999, 12, 31));
    for (auto _ : state) {
        f->btnSearchClick();
        QPixmap a = f->list->grid()->grab();
        benchmark::DoNotOptimize(a);
        state.counters["rows"] = f->list->query()->recordCount();
    }
}
BENCHMARK(BM_AssetListOf50000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
