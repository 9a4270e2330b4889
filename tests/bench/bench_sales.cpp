// Selling on a shop-sized database: 100,000 goods (each with a barcode,
// every tenth with a box unit and its barcode, a batch and a stock row in the
// main warehouse), 2,000,000 stock ledger rows, 100,000 audited sales of ten
// lines (1,000,000 sales lines; one customer with 5,000 of them) and 5,000
// unaudited sales of two lines; one goods (10000777) was sold 50,000 times
// more. Measures what the operator of the sales
// window waits for: a barcode scanned into a new line (the window's own
// scan, line written under the settled number and the grid read again), a
// 100-line sale saved and audited at once, and the pending page of 5,000
// documents showing its first page; the sales line editor opened on the
// much-sold goods, a keystroke in the sales goods picker, the picker's copy
// of 100 staged rows and a 1,000-row sales workbook read and staged.
//
// The database is generated once into the temporary folder and reused; each
// run works on a fresh copy.
#include "services/sales/saleentry.h"
#include "services/sales/salereturn.h"

#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "documents/barcodepanel.h"
#include "sales/spxs.h"
#include "sales/spxs_add.h"
#include "sales/spxs_sele.h"
#include "sales/xsth_add.h"
#include "services/sales/saleimport.h"
#include "services/sales/salepick.h"
#include "services/core/importtemplates.h"
#include "platform/excel/xlsxwriter.h"
#include "services/core/comm.h"
#include "services/core/context.h"
#include "services/documents/docentry.h"
#include "../support/posting_settings.h"
#include "benchdb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The shop's size: bench::shopGoods(), each size a database of its own.
const int kGoods = bench::shopGoods();
const int kLedgerRows = 2000000;
const int kSales = 100000;  // audited, ten lines each
const int kPending = 5000;  // unaudited, two lines each

QString templateFile() { return bench::sizedDatabase(QStringLiteral("stockara_bench_sales_v3"), kGoods); }
QString workFile() { return bench::sizedDatabase(QStringLiteral("stockara_bench_sales_work"), kGoods); }

QString goodsOf(const QString& x) { return QStringLiteral("printf('%08d', 10000000 + %1)").arg(x); }

void populate(db::SqlConnection* c) {
    using bench::fill;
    fill(c, kGoods,
         QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, g_sptm, dw_name, gg_name, color_name, g_jc, "
                        "g_pjjj, g_jj, g_sj, g_lsj, g_kc, g_xspl, g_jy, gc_sn, g_bzq, g_xzsl, g_iscf)"),
         QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x || (case x % 3 when 0 then '胶囊' "
                        "when 1 then '片' else '颗粒' end), 'YP' || x, '69' || printf('%011d', x), '盒', '10粒', "
                        "'国药准字H' || x, 'YP', 5, 5, 8, 9, 500, x % 200, 0, '1000', 24, 0, 0"));
    fill(c, kGoods / 10, QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj)"),
         QStringLiteral("select printf('%08d', 10000000 + x * 10), '箱', '79' || printf('%011d', x * 10), 10, 75, 90"));
    c->exec(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                           "select g_sn, '100001', 500, 500, 5, 0 from jxc_goods"),
            {});
    c->exec(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl) "
                           "select g_sn, '100001', 'B1', '2027-06', '2024-06-01', 500 from jxc_goods"),
            {});
    fill(c, kLedgerRows,
         QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
                        "gl_kc, gl_pjjj, gl_kczje, t_ph, t_yxq, t_scrq)"),
         QStringLiteral("select case when x % 20 = 1 then 'cj' else 'xs' end, 'D' || x, date('2023-03-05', '+' || "
                        "(x * 730 / %1) || ' days'), ").arg(kLedgerRows) +
             goodsOf(QStringLiteral("(x - 1) % %1 + 1").arg(kGoods)) +
             QStringLiteral(", '100001', 5, 5, 25, 25, 500, 5, 2500, 'B1', '2027-06', ''"));
    // Customers: the default one, 200 more; customer 100002 bought 5,000 lines.
    fill(c, 200, QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid, kt_sn, ck_sn)"),
         QStringLiteral("select printf('%06d', 100001 + x), '客户' || x, 'KH' || x, 0, '1000', '-1'"));
    const QString sd = QStringLiteral("date('2023-03-05', '+' || (x * 730 / %1) || ' days')").arg(kSales);
    const QString saleNo = QStringLiteral("'XS' || substr(strftime('%Y%m%d', ") + sd + QStringLiteral("), 3) || (10000 + x)");
    fill(c, kSales,
         QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
                        "ls_yhje, ls_status, ls_checker, ls_chkrq, ls_crk, ls_jsfs, ls_kmmc, ls_th, ls_hkje, ls_qk, "
                        "ls_dhbz)"),
         QStringLiteral("select ") + saleNo + QStringLiteral(", case when x % 20 = 0 then '100002' else printf('%06d', "
                                                             "100003 + x % 199) end, '100001', ") +
             sd + QStringLiteral(", 80, 80, '100001', '', 'admin', 0, 1, 'admin', ") + sd +
             QStringLiteral(", 1, 0, '现金', 0, 0, 1, 0"));
    const QString s = QStringLiteral("((x - 1) / 10 + 1)");
    const QString lsd = QStringLiteral("date('2023-03-05', '+' || (%1 * 730 / %2) || ' days')").arg(s).arg(kSales);
    fill(c, kSales * 10,
         QStringLiteral("insert into jxc_lsxssp (gl_djh, a_name, g_sn, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_dzl, "
                        "ls_zhje, ls_tax, ls_taxdj, ls_je, ls_taxje, ls_zje, ls_lsj, ls_cbj, ls_zcb, ls_cbj2, ls_cksl, "
                        "ls_qxsl, t_ph, t_yxq, t_scrq, g_sptm, g_tmbz, t_zp, ls_bz)"),
         QStringLiteral("select 'XS' || substr(strftime('%Y%m%d', ") + lsd + QStringLiteral("), 3) || (10000 + ") + s +
             QStringLiteral("), 'admin', ") + goodsOf(QStringLiteral("(x * 37) % %1 + 1").arg(kGoods)) +
             QStringLiteral(", '盒', 1, 1, 1, 8, 1, 8, 0, 8, 8, 0, 8, 9, 5, 5, 5, 1, 0, 'B1', '2027-06', '2024-06-01', "
                            "'', '', '', ''"));
    // One audited sale of 100 lines, returned as a whole by the benchmark.
    c->exec(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
                           "ls_yhje, ls_status, ls_checker, ls_chkrq, ls_crk, ls_jsfs, ls_kmmc, ls_th, ls_hkje, ls_qk, "
                           "ls_dhbz) values ('XS25030399999', '100002', '100001', '2025-03-03', 800, 800, '100001', '', "
                           "'admin', 0, 1, 'admin', '2025-03-03', 1, 0, '现金', 0, 0, 1, 0)"),
            {});
    fill(c, 100,
         QStringLiteral("insert into jxc_lsxssp (gl_djh, a_name, g_sn, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_dzl, "
                        "ls_zhje, ls_tax, ls_taxdj, ls_je, ls_taxje, ls_zje, ls_lsj, ls_cbj, ls_zcb, ls_cbj2, ls_cksl, "
                        "ls_qxsl, t_ph, t_yxq, t_scrq, g_sptm, g_tmbz, t_zp, ls_bz)"),
         QStringLiteral("select 'XS25030399999', 'admin', ") + goodsOf(QStringLiteral("x * 911 % %1 + 1").arg(kGoods)) +
             QStringLiteral(", '盒', 1, 1, 1, 8, 1, 8, 0, 8, 8, 0, 8, 9, 5, 5, 5, 1, 0, 'B1', '2027-06', '2024-06-01', "
                            "'', '', '', ''"));
    // The much-sold goods: 50,000 more lines, one in each of the first
    // 50,000 audited sales.
    fill(c, 50000,
         QStringLiteral("insert into jxc_lsxssp (gl_djh, a_name, g_sn, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_dzl, "
                        "ls_zhje, ls_tax, ls_taxdj, ls_je, ls_taxje, ls_zje, ls_lsj, ls_cbj, ls_zcb, ls_cbj2, ls_cksl, "
                        "ls_qxsl, t_ph, t_yxq, t_scrq, g_sptm, g_tmbz, t_zp, ls_bz)"),
         QStringLiteral("select 'XS' || substr(strftime('%Y%m%d', date('2023-03-05', '+' || (x * 730 / %1) || ' days')), "
                        "3) || (10000 + x), 'admin', '10000777', '盒', 1, 1, 1, 8, 1, 8, 0, 8, 8, 0, 8, 9, 5, 5, 5, 1, "
                        "0, 'B1', '2027-06', '2024-06-01', '', '', '', ''")
             .arg(kSales));
    c->exec(QStringLiteral("update jxc_lsxssp set id2=id"), {});
    // The pending page: 5,000 unaudited sales of today, two lines each.
    fill(c, kPending,
         QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
                        "ls_yhje, ls_status, ls_checker, ls_chkrq, ls_crk, ls_jsfs, ls_kmmc, ls_th, ls_hkje, ls_qk, "
                        "ls_dhbz)"),
         QStringLiteral("select 'XS250304' || (20000 + x), printf('%06d', 100002 + x % 200), '100001', '2025-03-04', "
                        "16, 16, '100001', '', 'admin', 0, 0, '', '', 1, 0, '现金', 0, 0, 1, 0"));
    fill(c, kPending * 2,
         QStringLiteral("insert into jxc_lsxssp (gl_djh, a_name, g_sn, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_dzl, "
                        "ls_zhje, ls_tax, ls_taxdj, ls_je, ls_taxje, ls_zje, ls_lsj, ls_cbj, ls_zcb, ls_cbj2, ls_cksl, "
                        "ls_qxsl, t_ph, t_yxq, t_scrq, g_sptm, g_tmbz, t_zp, ls_bz)"),
         QStringLiteral("select 'XS250304' || (20000 + (x - 1) / 2 + 1), 'admin', ") +
             goodsOf(QStringLiteral("(x * 53) % %1 + 1").arg(kGoods)) +
             QStringLiteral(", '盒', 1, 1, 1, 8, 1, 8, 0, 8, 8, 0, 8, 9, 5, 5, 5, 1, 0, 'B1', '2027-06', '2024-06-01', "
                            "'', '', '', ''"));
}

// A fresh copy of the generated shop, opened once per run.
TF_DataModule* salesShop() {
    static TF_DataModule* const dm = bench::openWorkingCopy(templateFile(), workFile(), populate);
    return dm;
}

// The shop's sales settings while a benchmark runs.
class Use : bench::ShopInUse {
public:
    Use() : ShopInUse(salesShop()) {
        LoadSystemSettings();
        testing_support::usePostingSettings();
        cs_fzdw = QStringLiteral("True");
        cs_possk = QStringLiteral("False");
        cs_shdj = QStringLiteral("1");
        cs_xsjgts = QStringLiteral("1");
        cs_xsje = QStringLiteral("0");
        cs_spck = QStringLiteral("False");
        cs_tax = QStringLiteral("0");
        MayViewSalePrice = true;
        MayViewCostPrice = true;
    }
};

const QString kDate = QStringLiteral("2025-03-05");

// A barcode read into the sales window's barcode panel: the scan's lookup
// (goods, unit, batch, customer price), the line written under the settled
// number and the entry grid read again.
void BM_SaleScanToNewLine(benchmark::State& state) {
    Use use;
    TF_Spxs* f = ui::ensureForm(F_Spxs);
    f->resize(1024, 700);
    f->FormActivate();
    int n = 0;
    for (auto _ : state) {
        // A box unit's code every other scan, each a new goods item.
        ++n;
        const QString code = n % 2 ? QStringLiteral("79%1").arg(n * 10, 11, 10, QLatin1Char('0'))
                                   : QStringLiteral("69%1").arg(n * 7 + 3, 11, 10, QLatin1Char('0'));
        const int before = f->entryLines()->recordCount();
        f->barcodePanel->tSptm->setText(code);
        f->barcodePanel->tSptmKeyDown();
        if (f->entryLines()->recordCount() != before + 1) {
            state.SkipWithError("the scan added no line");
            break;
        }
        if (n % 100 == 0) {  // a fresh entry now and then, as a sale ends
            state.PauseTiming();
            DiscardEntryLines(QStringLiteral("XS"), f->number());
            f->openGridViewData(f->number());
            state.ResumeTiming();
        }
    }
    DiscardEntryLines(QStringLiteral("XS"), f->number());
}
BENCHMARK(BM_SaleScanToNewLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// A 100-line sale saved and audited at once (one write transaction: number,
// header, issued quantities, the audit's stock, batches, ledger, cash).
void BM_SaveAndAudit100LineSale(benchmark::State& state) {
    Use use;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = ProposeDocNo(QStringLiteral("XS"), kDate);
        const int base = (round++ * 131) % 900;
        MainDb()->exec(QStringLiteral("with recursive cnt(x) as (select 0 union all select x + 1 from cnt where x < 99) "
                                      "insert into jxc_lsxssp (gl_djh, a_name, g_sn, dw_name, g_zhxs, ls_sl, ls_zsl, "
                                      "ls_dj, ls_dzl, ls_zhje, ls_tax, ls_taxdj, ls_je, ls_taxje, ls_zje, ls_lsj, ls_cbj, "
                                      "ls_zcb, ls_cbj2, ls_cksl, ls_qxsl, t_ph, t_yxq, t_scrq, g_sptm, g_tmbz, t_zp) "
                                      "select ?, ?, printf('%08d', 10000000 + ? + x * 997), '盒', 1, 2, 2, 8, 1, 8, 0, "
                                      "8, 16, 0, 16, 9, 5, 10, 5, 2, 0, 'B1', '2027-06', '2024-06-01', '', '', '' "
                                      "from cnt"),
                       {no, CurrentOperatorName, base + 1});
        SaleHeader h;
        h.proposedNo = no;
        h.date = kDate;
        h.saleDate = kDate;
        h.supplier = QStringLiteral("100002");
        h.warehouse = QStringLiteral("100001");
        h.handler = QStringLiteral("100001");
        h.account = QStringLiteral("现金");
        h.settlement = 0;
        h.paid = 1600;
        state.ResumeTiming();
        const SaleSaveResult r = SaveSale(h);
        if (!r.outcome.ok() || !r.audited) {
            state.SkipWithError((r.outcome.text() + r.notice).toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_SaveAndAudit100LineSale)->Unit(benchmark::kMillisecond)->Iterations(20);

// The pending page of 5,000 unaudited sales as the operator opens it: the
// list read, its first page painted with the footer's count and sums, the
// first document's lines.
void BM_SalePendingFirstPage(benchmark::State& state) {
    Use use;
    TF_Spxs* f = ui::ensureForm(F_Spxs);
    f->resize(1024, 700);
    f->FormActivate();
    f->cxPage->setCurrentIndex(1);
    int rows = 0;
    for (auto _ : state) {
        f->btnSearch2Click();
        const QPixmap shot = f->cxGrid2->grab();
        benchmark::DoNotOptimize(shot);
        rows = f->pendingList()->recordCount();
    }
    state.SetLabel(std::to_string(rows) + " documents");
}
BENCHMARK(BM_SalePendingFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A 100-line return saved and audited at once (one write transaction:
// number, header, the audit's stock, batches, ledger, cash and the
// customer's account).
void BM_SaveAndAudit100LineReturn(benchmark::State& state) {
    Use use;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = ProposeDocNo(QStringLiteral("XT"), kDate);
        const int base = (round++ * 131) % 900;
        MainDb()->exec(QStringLiteral("with recursive cnt(x) as (select 0 union all select x + 1 from cnt where x < 99) "
                                      "insert into jxc_xsthsp (gl_djh, a_name, g_sn, th_dj, th_sl, th_dzl, th_zje, th_je, "
                                      "th_tax, th_taxdj, th_taxje, th_zsl, dw_name, g_zhxs, th_cbj, th_zcb, th_lsj, t_ph, "
                                      "t_yxq, t_scrq, th_bz, g_sptm) select ?, ?, printf('%08d', 10000000 + ? + x * 997), "
                                      "8, 2, 1, 16, 16, 0, 8, 0, 2, '盒', 1, 5, 10, 9, 'B1', '2027-06', '2024-06-01', '', "
                                      "'' from cnt"),
                       {no, CurrentOperatorName, base + 1});
        ReturnEntryHeader h;
        h.proposedNo = no;
        h.date = kDate;
        h.supplier = QStringLiteral("100002");
        h.warehouse = QStringLiteral("100001");
        h.handler = QStringLiteral("100001");
        h.account = QStringLiteral("现金");
        h.paid = 1600;
        state.ResumeTiming();
        const ReturnSaveResult r = SaveCustomerReturn(h);
        if (!r.outcome.ok() || !r.audited) {
            state.SkipWithError((r.outcome.text() + r.notice).toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_SaveAndAudit100LineReturn)->Unit(benchmark::kMillisecond)->Iterations(20);

// A 100-line sale copied into the return being entered for a whole return.
void BM_WholeReturnCopy100LineSale(benchmark::State& state) {
    Use use;
    QString no = ProposeDocNo(QStringLiteral("XT"), kDate);
    for (auto _ : state) {
        ReturnedSale sale;
        const Outcome o = PrepareWholeSaleReturn(QStringLiteral("XS25030399999"), &no, kDate, &sale);
        if (!o.ok()) {
            state.SkipWithError(o.text().toUtf8().constData());
            break;
        }
        state.PauseTiming();
        DiscardEntryLines(QStringLiteral("XT"), no);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WholeReturnCopy100LineSale)->Unit(benchmark::kMillisecond)->Iterations(20);


// The entry of a sale to the default customer as the sales window hands it
// to its dialogs.
documents::DocTarget saleEntryTarget() {
    documents::DocTarget t;
    t.kind = QStringLiteral("XS");
    t.store = LineStore::Entry;
    t.number = ProposeDocNo(QStringLiteral("XS"), kDate);
    t.date = kDate;
    t.warehouse = QStringLiteral("100001");
    t.party = QStringLiteral("100002");
    return t;
}

// Restores the modal handler when a benchmark ends.
struct ScriptedShow {
    explicit ScriptedShow(ui::ModalHandler h) { ui::setModalHandler(std::move(h)); }
    ~ScriptedShow() { ui::setModalHandler({}); }
};

// The sales line editor opened on the goods sold 50,000 times: its opening
// steps with the history (the customer's, or everyone's when the history
// is not by customer), quotes and batch panes read, and the dialog painted.
void BM_SaleEditorOpensOnMuchSoldGoods(benchmark::State& state) {
    Use use;
    cs_activate = state.range(0) ? QStringLiteral("1") : QStringLiteral("0");
    TF_Spxs_Sele* e = ui::ensureForm(F_Spxs_Sele);
    documents::DocTarget t = saleEntryTarget();
    int history = 0;
    ScriptedShow show([&](QDialog*) {
        e->FormActivate();
        history = e->history()->recordCount();
        const QPixmap shot = e->grab();
        benchmark::DoNotOptimize(shot);
        return int(QDialog::Rejected);
    });
    for (auto _ : state) e->edit(t, documents::LineEditMode::NewGoods, 0, QStringLiteral("10000777"));
    state.SetLabel(std::string(state.range(0) ? "by customer, " : "all customers, ") + std::to_string(history) +
                   " history rows");
}
BENCHMARK(BM_SaleEditorOpensOnMuchSoldGoods)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// One keystroke in the sales goods picker's search box over 100,000 goods
// in stock: the text of one kind and length (bench::kTypedLengths) in the
// search box, its last character typed as a key (bench::KeyBench: the
// window's time until it settled). The rows the picker shows are checked
// against the database's own count.
const QString kSaleTyped[3][4] = {
    {QStringLiteral("颗"), QStringLiteral("颗粒"), QStringLiteral("国药准"), QStringLiteral("国药准字H1")},
    {QStringLiteral("Y"), QStringLiteral("YP"), QStringLiteral("YP1"), QStringLiteral("YP1234")},
    {QStringLiteral("8"), QStringLiteral("88"), QStringLiteral("886"), QStringLiteral("000886")}};

void BM_SalePickerKeystroke(benchmark::State& state) {
    Use use;
    cs_kc = QStringLiteral("0");
    cs_hcj = QStringLiteral("False");
    TF_Spxs_Add* p = ui::ensureForm(F_Spxs_Add);
    p->resize(1024, 700);
    documents::DocTarget t = saleEntryTarget();
    const QString typed = kSaleTyped[state.range(0)][state.range(1)];
    int rows = 0, unsearched = 0, expected = -1;
    bench::KeyBench keys;
    ScriptedShow show([&](QDialog*) {
        p->FormActivate();
        bench::settle();
        for (auto _ : state) {
            bench::setBoxText(p->tSearch, QString());
            unsearched = p->goodsList()->recordCount();
            keys.key(state, p->tSearch, typed, [p] {
                const QPixmap shot = p->cxGrid1->grab();
                benchmark::DoNotOptimize(shot);
            });
        }
        rows = p->cxGrid1->rowCount();  // a narrower search of a few rows is filtered by the grid
        expected = bench::likeHits(p->goodsList(), p->goodsList()->searchFields(), typed);
        return int(QDialog::Rejected);
    });
    p->pick(t, nullptr);
    if (unsearched != kGoods) {
        state.SkipWithError(("the picker showed " + std::to_string(unsearched) + " rows without a search").c_str());
        return;
    }
    keys.finish(state, rows, expected);
    bench::labelTyped(state, typed, rows);
}
BENCHMARK(BM_SalePickerKeystroke)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})->UseManualTime()->Unit(benchmark::kMillisecond);

// "确定(F5)" of the sales goods picker with 100 staged rows: the rows copied
// into the entry under its settled number and the dialog closed.
void BM_SalePickerCopies100StagedRows(benchmark::State& state) {
    Use use;
    cs_kc = QStringLiteral("0");
    TF_Spxs_Add* p = ui::ensureForm(F_Spxs_Add);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        documents::DocTarget t = saleEntryTarget();
        const int base = (round++ * 131) % 900;
        bool copied = false;
        ScriptedShow show([&](QDialog*) {
            p->FormActivate();  // the picker opens on an empty staging
            for (int i = 0; i < 100; ++i) {
                const QString goods = QStringLiteral("%1").arg(10000000 + base + 1 + i * 997);
                const Outcome o = StageQuickPick(goods, t.warehouse, t.party, kDate, Prescription{});
                if (!o.ok()) return int(QDialog::Rejected);
            }
            state.ResumeTiming();
            p->btnOKClick();
            state.PauseTiming();
            return p->result();
        });
        copied = p->pick(t, nullptr);
        if (!copied || ExecScalar(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=?"), {t.number}).toInt() != 100) {
            const std::string why = "the picker did not copy 100 lines: copied " + std::to_string(copied) + ", " +
                                    ExecScalar(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=?"), {t.number})
                                        .toStdString() + " lines under " + t.number.toStdString() + ", staged " +
                                    ExecScalar(QStringLiteral("select count(*) from jxc_tempspxf2")).toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        DiscardEntryLines(QStringLiteral("XS"), t.number);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SalePickerCopies100StagedRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A 1,000-line sales workbook (goods spread over the 100,000, one in fifty
// with a quantity that is no number) read in the reader process, every row
// checked and staged with its verdict ("打开文件(F2)" of the sales import);
// the lines' writing ("导入(F5)") timed apart in write_ms.
void BM_SaleWorkbook1000Lines(benchmark::State& state) {
    constexpr int kLines = 1000;
    Use use;
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sale.xlsx"));
    if (!QFile::exists(file)) {
        QVector<QVector<QVariant>> rows;
        for (int i = 0; i < kLines; ++i) {
            const int g = 1 + (i * 97) % kGoods;
            rows.push_back({QStringLiteral("%1").arg(10000000 + g), QStringLiteral("药品%1").arg(g), QStringLiteral("盒"),
                            QStringLiteral("10粒"), QStringLiteral("某某制药"), 8.5 + i % 13, 1,
                            i % 50 == 49 ? QVariant(QStringLiteral("若干")) : QVariant(1 + i % 20)});
        }
        excel::writeXlsx(file, QStringLiteral("Sheet1"), SaleImportLayout().titles, rows);
    }
    double writeMs = 0;
    int imported = 0;
    for (auto _ : state) {
        imports::Sheet sheet;
        if (!imports::ReadFirstSheet(file, &sheet).ok()) state.SkipWithError("not read");
        const imports::StageResult staged = StageSaleSheet(sheet);
        if (!staged.outcome.ok() || staged.total != kLines || staged.refused != kLines / 50) {
            state.SkipWithError("not staged as expected");
            break;
        }
        state.PauseTiming();
        QElapsedTimer t;
        t.start();
        QString no = ProposeDocNo(QStringLiteral("XS"), kDate);
        const imports::RunResult r = ImportSaleLines(&no, kDate, QStringLiteral("100001"));
        writeMs += double(t.nsecsElapsed()) / 1e6;
        imported = r.counts.imported;
        DiscardEntryLines(QStringLiteral("XS"), no);
        state.ResumeTiming();
    }
    state.counters["write_ms"] = writeMs / double(qMax<qint64>(1, state.iterations()));
    state.SetLabel(std::to_string(imported) + " lines imported");
}
BENCHMARK(BM_SaleWorkbook1000Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);


// The return goods picker opened for a customer with 5,069 audited sales
// lines (and for the one with 52,600) when a return may take only the goods the customer bought here
// (cs_xt): the list read and its first page painted.
void BM_ReturnPickerCustomerGoods(benchmark::State& state) {
    Use use;
    cs_xt = QStringLiteral("True");
    TF_Xsth_Add* p = ui::ensureForm(F_Xsth_Add);
    p->resize(1024, 700);
    documents::DocTarget t = saleEntryTarget();
    t.kind = QStringLiteral("XT");
    t.number = ProposeDocNo(QStringLiteral("XT"), kDate);
    t.party = state.range(0) ? QStringLiteral("100002") : QStringLiteral("100050");
    int listed = 0;
    ScriptedShow show([&](QDialog*) {
        for (auto _ : state) {
            p->FormActivate();
            const QPixmap shot = p->cxGrid1->grab();
            benchmark::DoNotOptimize(shot);
        }
        listed = p->goodsList()->recordCount();
        return int(QDialog::Rejected);
    });
    p->pick(t, nullptr);
    state.SetLabel(std::to_string(listed) + " goods listed");
}
BENCHMARK(BM_ReturnPickerCustomerGoods)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
