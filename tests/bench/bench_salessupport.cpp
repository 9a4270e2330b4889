// Sales support on a shop-sized database: 100,000 goods, 200 customers,
// 200,000 quotes to customers, 2,000,000 stock ledger rows over two years
// (1,400,000 sales "xs", 100,000 customer returns "xt", the rest purchase
// receipts), 50,000 audited sales of ten lines (500,000 sales lines) and
// 5,000 audited returns. Measures the customer's price look-up, a keystroke
// in the quote picker, and the sales document query's views as the
// operator opens them: the documents of a month (first page painted), the
// goods summary and the daily chart of a month, the summary of all time.
//
// The database is generated once into the temporary folder and reused.
#include "data/datamodule.h"
#include "platform/db/db.h"
#include "platform/ui/chart.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "salessupport/bjgl_add.h"
#include "salessupport/xsdjcx.h"
#include "services/core/comm.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "benchdb.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPixmap>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

const int kSsGoods = 100000;
const int kSsQuotes = 200000;
const int kSsLedger = 2000000;
const int kSsSales = 50000;   // ten lines each
const int kSsReturns = 5000;  // two lines each

QString ssFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_salessupport_v1.mdb")); }

QString ssGoods(const QString& x) { return QStringLiteral("printf('%08d', 10000000 + %1)").arg(x); }
// Day x of n spread over the two years up to 2025-03-05.
QString ssDay(const QString& x, int n) {
    return QStringLiteral("date('2023-03-05', '+' || (%1 * 730 / %2) || ' days')").arg(x).arg(n);
}

void ssPopulate(db::SqlConnection* c) {
    using bench::fill;
    fill(c, kSsGoods,
         QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, g_sptm, dw_name, gg_name, color_name, g_jj, g_sj, "
                        "g_pjjj, g_kc, g_jy, gc_sn, g_cgpl)"),
         QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x || (case x % 3 when 0 then '胶囊' "
                        "when 1 then '片' else '颗粒' end), 'YP' || x, '69' || printf('%011d', x), '盒', '10粒', "
                        "'国药准字H' || x, 5, 8, 5, 500, 0, '1000', x % 50"));
    fill(c, 200, QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_tele, kh_forbid, kt_sn, ck_sn)"),
         QStringLiteral("select printf('%06d', 100001 + x), '客户' || x, 'KH' || x, '1390000' || x, 0, '1000', '-1'"));
    fill(c, kSsQuotes, QStringLiteral("insert into jxc_khbj (g_sn, kb_bj, kh_sn, kb_bjrq, u_sn, a_name, kb_note)"),
         QStringLiteral("select ") + ssGoods(QStringLiteral("(x * 37) % %1 + 1").arg(kSsGoods)) +
             QStringLiteral(", 7 + (x % 100) / 100.0, printf('%06d', 100002 + x % 200), ") +
             ssDay(QStringLiteral("x"), kSsQuotes) + QStringLiteral(", '100001', 'admin', ''"));
    const QString sd = ssDay(QStringLiteral("x"), kSsSales);
    fill(c, kSsSales,
         QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
                        "ls_yhje, ls_hkje, ls_status, ls_checker, ls_chkrq, ls_jsfs, ls_kmmc, ls_th, ls_yf, ls_bzf, "
                        "ls_yffs, gl_djh2, ht_sn)"),
         QStringLiteral("select 'XS' || substr(strftime('%Y%m%d', ") + sd +
             QStringLiteral("), 3) || (10000 + x), printf('%06d', 100002 + x % 200), '100001', ") + sd +
             QStringLiteral(", 80, case when x % 9 = 0 then 60 else 80 end, '100001', '', 'admin', 0, 0, 1, 'admin', ") +
             sd + QStringLiteral(", 1, '现金', 0, 0, 0, '', '', ''"));
    const QString s = QStringLiteral("((x - 1) / 10 + 1)");
    fill(c, kSsSales * 10,
         QStringLiteral("insert into jxc_lsxssp (gl_djh, a_name, g_sn, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_dzl, "
                        "ls_je, ls_taxje, ls_zje, ls_cbj, ls_zcb, t_ph, t_yxq)"),
         QStringLiteral("select 'XS' || substr(strftime('%Y%m%d', ") + ssDay(s, kSsSales) +
             QStringLiteral("), 3) || (10000 + ") + s + QStringLiteral("), 'admin', ") +
             ssGoods(QStringLiteral("(x * 37) % %1 + 1").arg(kSsGoods)) +
             QStringLiteral(", '盒', 1, 1, 1, 8, 1, 8, 0, 8, 5, 5, 'B1', '2027-06'"));
    const QString rd = ssDay(QStringLiteral("x"), kSsReturns);
    fill(c, kSsReturns,
         QStringLiteral("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, "
                        "a_name, th_status, th_checker, th_chkrq)"),
         QStringLiteral("select 'XT' || substr(strftime('%Y%m%d', ") + rd +
             QStringLiteral("), 3) || (10000 + x), printf('%06d', 100002 + x % 200), '100001', ") + rd +
             QStringLiteral(", -16, -16, 0, '100001', '', 'admin', 1, 'admin', ") + rd);
    // The ledger: sales, returns and purchase receipts spread over the days.
    fill(c, kSsLedger,
         QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, gl_chkrq, g_sn, g_name, ck_sn, ck_name, "
                        "ghs_sn, ghs_name, gl_sl, gl_dj, gl_dzl, gl_je, gl_zje, gl_taxje, gl_cbj, gl_zcb, gl_lr, gl_kc, "
                        "gl_pjjj, gl_kczje, t_ph, t_yxq, a_name, gl_note)"),
         QStringLiteral("select case when x % 20 = 1 then 'xt' when x % 4 = 2 then 'cj' else 'xs' end, "
                        "'XS' || (10000 + x / 10), ") +
             ssDay(QStringLiteral("x"), kSsLedger) + QStringLiteral(", ") + ssDay(QStringLiteral("x"), kSsLedger) +
             QStringLiteral(", ") + ssGoods(QStringLiteral("(x - 1) % %1 + 1").arg(kSsGoods)) +
             QStringLiteral(", '药品', '100001', '主仓库', printf('%06d', 100002 + x % 200), '客户', "
                            "case when x % 20 = 1 then -1 else 1 end, 8, 1, 8, 8, 0, 5, 5, 3, 500, 5, 2500, 'B1', "
                            "'2027-06', 'admin', ''"));
}

TF_DataModule* ssShop() {
    static TF_DataModule* const dm = [] {
        TF_DataModule* m = bench::openShop(ssFile(), ssPopulate);
        PriceDecimals = 2;
        QtyDecimals = 2;
        cs_cgyh = QStringLiteral("0");
        cs_xsdj = QStringLiteral("0");
        MayViewCostPrice = true;
        MayViewSalePrice = true;
        return m;
    }();
    return dm;
}

// The customer's price of a goods: the newest of its 200,000 quotes (or,
// for a goods without one, the next sources down to the preset price).
void BM_CustomerGoodsPrice(benchmark::State& state) {
    ssShop();
    QRandomGenerator rng(7);
    int quoted = 0;
    for (auto _ : state) {
        const int x = rng.bounded(1, kSsQuotes + 1);
        const QString goods = QString::asprintf("%08d", 10000000 + (x * 37) % kSsGoods + 1);
        const QString customer = QString::asprintf("%06d", 100002 + x % 200);
        const QString p = GetCustomerGoodsPrice(customer, goods);
        quoted += p.toDouble() >= 7 ? 1 : 0;
        benchmark::DoNotOptimize(p);
    }
    state.SetLabel(std::to_string(quoted) + " quoted");
}
BENCHMARK(BM_CustomerGoodsPrice)->Unit(benchmark::kMicrosecond)->Iterations(2000);

struct SsShow {
    explicit SsShow(ui::ModalHandler h) { ui::setModalHandler(std::move(h)); }
    ~SsShow() { ui::setModalHandler({}); }
};

// One keystroke in the quote picker's search box over the 100,000 goods:
// the last character of the text typed as a key (bench::KeyBench), the
// rows shown checked against SQL's count.
const QString kSsTyped[3][4] = {
    {QStringLiteral("颗"), QStringLiteral("颗粒"), QStringLiteral("药品1"), QStringLiteral("药品12345")},
    {QStringLiteral("Y"), QStringLiteral("YP"), QStringLiteral("YP1"), QStringLiteral("YP1234")},
    {QStringLiteral("8"), QStringLiteral("88"), QStringLiteral("886"), QStringLiteral("000886")}};

void BM_QuotePickerKeystroke(benchmark::State& state) {
    ssShop();
    cs_hcj = QStringLiteral("False");
    TF_Bjgl_Add* p = ui::ensureForm(F_Bjgl_Add);
    p->resize(1024, 700);
    const QString typed = kSsTyped[state.range(0)][state.range(1)];
    int rows = 0, expected = -1;
    bench::KeyBench keys;
    SsShow show([&](QDialog*) {
        p->FormActivate();
        bench::settle();
        for (auto _ : state) {
            bench::setBoxText(p->tSearch, QString());
            keys.key(state, p->tSearch, typed, [p] {
                const QPixmap shot = p->cxGrid1->grab();
                benchmark::DoNotOptimize(shot);
            });
        }
        rows = p->cxGrid1->rowCount();  // a narrower search of a few rows is filtered by the grid
        expected = bench::likeHits(p->goodsList(), p->goodsList()->searchFields(), typed);
        return int(QDialog::Rejected);
    });
    p->enter();
    keys.finish(state, rows, expected);
    bench::labelTyped(state, typed, rows);
}
BENCHMARK(BM_QuotePickerKeystroke)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})->UseManualTime()->Unit(benchmark::kMillisecond);

// The sales document query's view as the operator opens it, its grid painted
// with the first page and what the footer waits for settled. Arg 0: 0 the
// documents, 1 the goods summary, 2 the daily chart; arg 1: 0 one month
// (February 2025), 1 all time.
void BM_SalesDocumentQuery(benchmark::State& state) {
    ssShop();
    TF_Xsdjcx* f = ui::ensureForm(F_Xsdjcx);
    f->resize(1024, 700);
    f->FormActivate();
    const bool all = state.range(1) != 0;
    f->period.from->setDate(all ? QDate(2000, 1, 1) : QDate(2025, 2, 1));
    f->period.to->setDate(all ? QDate(9999, 12, 31) : QDate(2025, 2, 28));
    const int which = int(state.range(0));
    const auto view = which == 0 ? TF_Xsdjcx::View::Documents : which == 1 ? TF_Xsdjcx::View::Summary : TF_Xsdjcx::View::Chart;
    int rows = 0;
    f->setView(view);
    for (auto _ : state) {
        f->btnSearchClick();
        if (view == TF_Xsdjcx::View::Chart) {
            rows = f->chart->labels().size();
        } else {
            forms::QueryView* v = view == TF_Xsdjcx::View::Summary ? f->summary : f->documents;
            const QPixmap shot = v->grid()->grab();
            benchmark::DoNotOptimize(shot);
            bench::settleAfterPaint();
            rows = v->query()->recordCount();
        }
    }
    state.SetLabel(std::to_string(rows) + (view == TF_Xsdjcx::View::Chart ? " days" : " rows"));
}
BENCHMARK(BM_SalesDocumentQuery)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
