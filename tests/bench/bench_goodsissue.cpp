// Goods issues on a shop-sized database with the goods-issue step on:
// 100,000 goods (each with a barcode, a batch and a stock row in the main
// warehouse), 2,000,000 stock ledger rows, 100,000 audited sales of ten
// lines (1,000,000 sales lines; the newest 2,000 sales still outstanding for
// issue, the others issued) and one outstanding sale of 100 lines. Measures
// what the storeman waits for: a 100-line issue audited and un-audited, the
// rest of a 100-line sale cancelled (its return written and posted), the
// page of sales awaiting issue showing its first page, and a barcode
// scanned into a new issue line.
//
// The database is generated once into the temporary folder and reused; each
// run works on a fresh copy.
#include "services/sales/goodsissue.h"

#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "sales/spck.h"
#include "services/core/comm.h"
#include "services/core/context.h"
#include "services/documents/docentry.h"
#include "services/posting/unaudit.h"
#include "../support/posting_settings.h"
#include "benchdb.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const int kIssueGoods = 100000;
const int kIssueLedgerRows = 2000000;
const int kIssueSales = 100000;      // audited, ten lines each
const int kIssueOutstanding = 2000;  // the newest sales, not issued yet
const QString kIssueBigSale = QStringLiteral("XS25030399999");

QString issueTemplateFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_goodsissue_v2.mdb")); }
QString issueWorkFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_goodsissue_work.mdb")); }

QString issueGoodsOf(const QString& x) { return QStringLiteral("printf('%08d', 10000000 + %1)").arg(x); }

void populateIssueShop(db::SqlConnection* c) {
    using bench::fill;
    fill(c, kIssueGoods,
         QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, g_sptm, dw_name, gg_name, color_name, g_jc, "
                        "g_pjjj, g_jj, g_sj, g_lsj, g_kc, g_xspl, g_jy, gc_sn, g_bzq, g_xzsl, g_iscf)"),
         QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x, 'YP' || x, '69' || printf('%011d', x), '盒', "
                        "'10粒', '国药准字H' || x, 'YP', 5, 5, 8, 9, 500, 0, 0, '1000', 24, 0, 0"));
    c->exec(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                           "select g_sn, '100001', 500, 500, 5, 0 from jxc_goods"),
            {});
    c->exec(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl) "
                           "select g_sn, '100001', 'B1', '2027-06', '2024-06-01', 500 from jxc_goods"),
            {});
    fill(c, kIssueLedgerRows,
         QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
                        "gl_kc, gl_pjjj, gl_kczje, t_ph, t_yxq, t_scrq)"),
         QStringLiteral("select case when x % 20 = 1 then 'cj' else 'xs' end, 'D' || x, date('2023-03-05', '+' || "
                        "(x * 730 / %1) || ' days'), ").arg(kIssueLedgerRows) +
             issueGoodsOf(QStringLiteral("(x - 1) % %1 + 1").arg(kIssueGoods)) +
             QStringLiteral(", '100001', 5, 5, 25, 25, 500, 5, 2500, 'B1', '2027-06', ''"));
    fill(c, 200, QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid, kt_sn, ck_sn)"),
         QStringLiteral("select printf('%06d', 100001 + x), '客户' || x, 'KH' || x, 0, '1000', '-1'"));
    const QString sd = QStringLiteral("date('2023-03-05', '+' || (x * 730 / %1) || ' days')").arg(kIssueSales);
    const QString saleNo = QStringLiteral("'XS' || substr(strftime('%Y%m%d', ") + sd + QStringLiteral("), 3) || (10000 + x)");
    const QString issuedSale = QStringLiteral("x <= %1").arg(kIssueSales - kIssueOutstanding);
    fill(c, kIssueSales,
         QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
                        "ls_yhje, ls_status, ls_checker, ls_chkrq, ls_crk, ls_jsfs, ls_kmmc, ls_th, ls_hkje, ls_qk, "
                        "ls_dhbz)"),
         QStringLiteral("select ") + saleNo + QStringLiteral(", printf('%06d', 100002 + x % 200), '100001', ") + sd +
             QStringLiteral(", 80, 80, '100001', '', 'admin', 0, 1, 'admin', ") + sd + QStringLiteral(", case when ") +
             issuedSale + QStringLiteral(" then 1 else 0 end, 0, '现金', 0, 0, 1, 0"));
    const QString s = QStringLiteral("((x - 1) / 10 + 1)");
    const QString lsd = QStringLiteral("date('2023-03-05', '+' || (%1 * 730 / %2) || ' days')").arg(s).arg(kIssueSales);
    const QString goods = QStringLiteral("((x * 37) % %1 + 1)").arg(kIssueGoods);
    fill(c, kIssueSales * 10,
         QStringLiteral("insert into jxc_lsxssp (gl_djh, a_name, g_sn, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_dzl, "
                        "ls_zhje, ls_tax, ls_taxdj, ls_je, ls_taxje, ls_zje, ls_lsj, ls_cbj, ls_zcb, ls_cbj2, ls_cksl, "
                        "ls_qxsl, t_ph, t_yxq, t_scrq, g_sptm, g_tmbz, t_zp, ls_bz)"),
         QStringLiteral("select 'XS' || substr(strftime('%Y%m%d', ") + lsd + QStringLiteral("), 3) || (10000 + ") + s +
             QStringLiteral("), 'admin', ") + issueGoodsOf(goods) +
             QStringLiteral(", '盒', 1, 1, 1, 8, 1, 8, 0, 8, 8, 0, 8, 9, 5, 5, 5, case when ") + s +
             QStringLiteral(" <= ") + QString::number(kIssueSales - kIssueOutstanding) +
             QStringLiteral(" then 1 else 0 end, 0, 'B1', '2027-06', '2024-06-01', '69' || printf('%011d', ") + goods +
             QStringLiteral("), '', '', ''"));
    // One audited sale of 100 lines, nothing issued yet.
    c->exec(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
                           "ls_yhje, ls_status, ls_checker, ls_chkrq, ls_crk, ls_jsfs, ls_kmmc, ls_th, ls_hkje, ls_qk, "
                           "ls_dhbz) values (?, '100002', '100001', '2025-03-03', 800, 800, '100001', '', "
                           "'admin', 0, 1, 'admin', '2025-03-03', 0, 0, '现金', 0, 0, 1, 0)"),
            {kIssueBigSale});
    fill(c, 100,
         QStringLiteral("insert into jxc_lsxssp (gl_djh, a_name, g_sn, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_dzl, "
                        "ls_zhje, ls_tax, ls_taxdj, ls_je, ls_taxje, ls_zje, ls_lsj, ls_cbj, ls_zcb, ls_cbj2, ls_cksl, "
                        "ls_qxsl, t_ph, t_yxq, t_scrq, g_sptm, g_tmbz, t_zp, ls_bz)"),
         QStringLiteral("select '") + kIssueBigSale + QStringLiteral("', 'admin', ") +
             issueGoodsOf(QStringLiteral("x * 911 % %1 + 1").arg(kIssueGoods)) +
             QStringLiteral(", '盒', 1, 2, 2, 8, 1, 16, 0, 8, 16, 0, 16, 9, 5, 10, 5, 0, 0, 'B1', '2027-06', "
                            "'2024-06-01', '', '', '', ''"));
    c->exec(QStringLiteral("update jxc_lsxssp set id2=id"), {});
}

// A fresh copy of the generated shop, opened once per run.
TF_DataModule* issueShop() {
    static TF_DataModule* const dm = bench::openWorkingCopy(issueTemplateFile(), issueWorkFile(), populateIssueShop);
    return dm;
}

// The shop's settings while a benchmark runs: the goods-issue step on.
class UseIssueShop : bench::ShopInUse {
public:
    UseIssueShop() : ShopInUse(issueShop()) {
        LoadSystemSettings();
        testing_support::usePostingSettings();
        cs_spck = QStringLiteral("True");
        cs_shdj = QStringLiteral("0");
        cs_kc = QStringLiteral("True");
        MayViewSalePrice = true;
        MayViewCostPrice = true;
    }
};

const QString kIssueDate = QStringLiteral("2025-03-05");

// The 100-line sale taken whole into an issue and saved pending: its header id.
SavedDocument savedBigIssue() {
    static SavedDocument saved;
    if (saved.id != 0) return saved;
    QString no = ProposeDocNo(QStringLiteral("CK"), kIssueDate);
    if (!TakeWholeSource(GoodsIssueStep(), kIssueBigSale, &no, kIssueDate).ok()) return {};
    const StepSaveResult r = SaveStepDocument(GoodsIssueStep(), {.proposedNo = no, .date = kIssueDate,
                                                                 .warehouse = QStringLiteral("100001"),
                                                                 .party = QStringLiteral("100002"),
                                                                 .handler = QStringLiteral("100001"), .totalQty = 200});
    if (r.outcome.ok()) saved = r.saved;
    return saved;
}

// A 100-line issue audited (shelf, goods' total, batches, the sales lines'
// issued quantities, the sale's state and the month totals).
void BM_GoodsIssueAudit100Lines(benchmark::State& state) {
    UseIssueShop use;
    const SavedDocument doc = savedBigIssue();
    for (auto _ : state) {
        const Outcome o = AuditGoodsIssue(doc.id);
        if (!o.ok()) {
            state.SkipWithError(o.text().toUtf8().constData());
            break;
        }
        state.PauseTiming();
        (void)UnauditGoodsIssue(doc.number);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GoodsIssueAudit100Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same issue un-audited (its checks and the reversal).
void BM_GoodsIssueUnaudit100Lines(benchmark::State& state) {
    UseIssueShop use;
    const SavedDocument doc = savedBigIssue();
    for (auto _ : state) {
        state.PauseTiming();
        (void)AuditGoodsIssue(doc.id);
        state.ResumeTiming();
        const Outcome o = UnauditGoodsIssue(doc.number);
        if (!o.ok()) {
            state.SkipWithError(o.text().toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_GoodsIssueUnaudit100Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

// The rest of the 100-line sale cancelled: the lines marked, the return
// written and posted (cash, receivable, ledger rows and their walks).
void BM_GoodsIssueCancelRest100LineSale(benchmark::State& state) {
    UseIssueShop use;
    for (auto _ : state) {
        QString xt;
        const Outcome o = CancelSaleRest(kIssueBigSale, &xt);
        if (!o.ok()) {
            state.SkipWithError(o.text().toUtf8().constData());
            break;
        }
        state.PauseTiming();
        (void)UnauditCustomerReturn(xt);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GoodsIssueCancelRest100LineSale)->Unit(benchmark::kMillisecond)->Iterations(20);

// The page of sales awaiting issue as the storeman opens it: the list read,
// its first page painted, the first sale's outstanding lines.
void BM_GoodsIssueAwaitingFirstPage(benchmark::State& state) {
    UseIssueShop use;
    TF_Spck* f = ui::ensureForm(F_Spck);
    f->resize(1024, 700);
    f->FormActivate();
    f->cxPage->setCurrentIndex(3);
    f->tDate41->setDate(QDate(2025, 1, 1));
    int rows = 0;
    for (auto _ : state) {
        f->btnSearch4Click();
        const QPixmap shot = f->cxGrid7->grab();
        benchmark::DoNotOptimize(shot);
        rows = f->openSales()->recordCount();
    }
    state.SetLabel(std::to_string(rows) + " sales");
}
BENCHMARK(BM_GoodsIssueAwaitingFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A barcode read into the issue window's barcode panel: the outstanding
// line found, the issue line written under the settled number and the entry
// grid read again.
void BM_GoodsIssueScanToLine(benchmark::State& state) {
    UseIssueShop use;
    TF_Spck* f = ui::ensureForm(F_Spck);
    f->resize(1024, 700);
    f->FormActivate();
    f->cxPage->setCurrentIndex(0);
    // The barcodes of the outstanding sales' lines, each scanned once.
    QStringList codes;
    const db::ResultSet r = MainDb()->select(
        QStringLiteral("select distinct l.g_sptm from jxc_lsxssp l join jxc_lsxsd h on h.gl_djh=l.gl_djh where "
                       "h.ls_crk=0 and l.g_sptm<>'' limit 400"),
        {});
    for (const auto& row : r.rows) codes << db::valueText(row.value(0));
    // The window's own scan steps (the service's lookup and line, the grid
    // read again), without its message boxes: a refusal ends the run.
    QString no = f->number();
    int n = 0;
    for (auto _ : state) {
        const ScanResult r =
            ScanStepBarcode(GoodsIssueStep(), codes.value(n++ % codes.size()), f->warehouseCode(), &no, kIssueDate);
        if (!r.outcome.ok()) {
            state.SkipWithError(r.outcome.text().toUtf8().constData());
            break;
        }
        f->openGridViewData(no);
        if (n % 100 == 0) {
            state.PauseTiming();
            DiscardEntryLines(QStringLiteral("CK"), no);
            f->openGridViewData(no);
            state.ResumeTiming();
        }
    }
    DiscardEntryLines(QStringLiteral("CK"), no);
}
BENCHMARK(BM_GoodsIssueScanToLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

}  // namespace
