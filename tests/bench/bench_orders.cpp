// Sales orders on a shop-sized database: 1,000 goods in stock, 20,000
// audited orders of 25 lines (500,000 order lines) over two years, one
// audited order of 100 lines to take into a sale and one pending order of
// 100 lines to audit and take back. Measures what the operator waits for:
// the order import dialog of the sales window and the order window's query
// tab showing their first page over the whole period, the audit and the
// un-audit of the 100-line order, and the 100-line order taken whole into
// the sale being entered.
//
// The database is generated once into the temporary folder and reused; each
// run works on a fresh copy.
#include "services/sales/saleorder.h"

#include "data/datamodule.h"
#include "data/dbo.h"
#include "documents/docquery.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "sales/spdd.h"
#include "sales/spxs_importdd.h"
#include "services/core/comm.h"
#include "services/core/context.h"
#include "services/documents/docentry.h"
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

const int kOrderGoods = 1000;
const int kOrders = 20000;  // audited, 25 lines each
const int kOrderLinesEach = 25;

QString ordersTemplateFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_orders_v1.mdb")); }
QString ordersWorkFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_orders_work.mdb")); }

const QString kOrderLineColumns = QStringLiteral(
    "insert into jxc_xssp (gl_djh, a_name, g_sn, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_dzl, ls_zhje, ls_tax, "
    "ls_taxdj, ls_je, ls_taxje, ls_zje, ls_lsj, ls_cbj, ls_zcb, ls_cbj2, ls_cksl, ls_qxsl, ls_dhbz, t_ph, t_yxq, "
    "t_scrq, g_sptm, g_tmbz, t_zp, ls_bz)");
const QString kOrderHeaderColumns = QStringLiteral(
    "insert into jxc_xsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, ls_yhje, "
    "ls_status, ls_checker, ls_chkrq, ls_crk, ls_jsfs, ls_kmmc, ls_th, ls_hkje, ls_qk, ls_dhbz)");

QString orderGoodsOf(const QString& x) { return QStringLiteral("printf('%08d', 10000000 + %1)").arg(x); }
QString orderLineTail(const QString& no, const QString& goods) {
    return QStringLiteral("select ") + no + QStringLiteral(", 'admin', ") + goods +
           QStringLiteral(", '盒', 1, 2, 2, 8, 1, 8, 0, 8, 16, 0, 16, 9, 5, 10, 5, 0, 0, 0, 'B1', '2027-06', "
                          "'2024-06-01', '', '', '', ''");
}

void populateOrders(db::SqlConnection* c) {
    using bench::fill;
    fill(c, kOrderGoods,
         QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, g_sptm, dw_name, gg_name, color_name, g_jc, "
                        "g_pjjj, g_jj, g_sj, g_lsj, g_kc, g_xspl, g_jy, gc_sn, g_bzq, g_xzsl, g_iscf)"),
         QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x, 'YP' || x, '69' || printf('%011d', x), "
                        "'盒', '10粒', '国药准字H' || x, 'YP', 5, 5, 8, 9, 5000, x % 200, 0, '1000', 24, 0, 0"));
    c->exec(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                           "select g_sn, '100001', 5000, 5000, 5, 0 from jxc_goods"),
            {});
    c->exec(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl) "
                           "select g_sn, '100001', 'B1', '2027-06', '2024-06-01', 5000 from jxc_goods"),
            {});
    fill(c, 200, QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid, kt_sn, ck_sn)"),
         QStringLiteral("select printf('%06d', 100001 + x), '客户' || x, 'KH' || x, 0, '1000', '-1'"));
    const QString od = QStringLiteral("date('2023-03-05', '+' || (x * 730 / %1) || ' days')").arg(kOrders);
    const QString orderNo = QStringLiteral("'XD' || substr(strftime('%Y%m%d', ") + od + QStringLiteral("), 3) || (10000 + x)");
    fill(c, kOrders, kOrderHeaderColumns,
         QStringLiteral("select ") + orderNo + QStringLiteral(", printf('%06d', 100002 + x % 200), '100001', ") + od +
             QStringLiteral(", 400, 400, '100001', '', 'admin', 0, 1, 'admin', ") + od +
             QStringLiteral(", 0, 0, '现金', 0, 0, 0, 0"));
    const QString o = QStringLiteral("((x - 1) / %1 + 1)").arg(kOrderLinesEach);
    const QString lineNo = QStringLiteral("'XD' || substr(strftime('%Y%m%d', date('2023-03-05', '+' || (") + o +
                           QStringLiteral(" * 730 / %1) || ' days')), 3) || (10000 + ").arg(kOrders) + o +
                           QStringLiteral(")");
    fill(c, kOrders * kOrderLinesEach, kOrderLineColumns,
         orderLineTail(lineNo, orderGoodsOf(QStringLiteral("(x * 37) % %1 + 1").arg(kOrderGoods))));
    // The 100-line orders: one audited to take into a sale, one pending.
    c->exec(kOrderHeaderColumns + QStringLiteral(
                " values ('XD25030399999', '100002', '100001', '2025-03-03', 1600, 1600, '100001', '', 'admin', 0, 1, "
                "'admin', '2025-03-03', 0, 0, '现金', 0, 0, 0, 0)"),
            {});
    c->exec(kOrderHeaderColumns + QStringLiteral(
                " values ('XD25030499999', '100002', '100001', '2025-03-04', 1600, 1600, '100001', '', 'admin', 0, 0, "
                "'', '', 0, 0, '现金', 0, 0, 0, 0)"),
            {});
    fill(c, 100, kOrderLineColumns, orderLineTail(QStringLiteral("'XD25030399999'"), orderGoodsOf(QStringLiteral("x * 7"))));
    fill(c, 100, kOrderLineColumns, orderLineTail(QStringLiteral("'XD25030499999'"), orderGoodsOf(QStringLiteral("x * 9"))));
    c->exec(QStringLiteral("update jxc_xssp set id2=id where gl_djh<>'XD25030499999'"), {});
}

// A fresh copy of the generated shop, opened once per run.
TF_DataModule* ordersShop() {
    static TF_DataModule* const dm = bench::openWorkingCopy(ordersTemplateFile(), ordersWorkFile(), populateOrders);
    return dm;
}

// The shop's order settings while a benchmark runs.
class UseOrders : bench::ShopInUse {
public:
    UseOrders() : ShopInUse(ordersShop()) {
        LoadSystemSettings();
        testing_support::usePostingSettings();
        cs_cs008 = QStringLiteral("True");
        cs_spck = QStringLiteral("False");
        cs_kc = QStringLiteral("0");
        MayViewSalePrice = true;
        MayViewCostPrice = true;
    }
};

const QString kOrdersDate = QStringLiteral("2025-03-05");

struct OrdersScriptedShow {
    explicit OrdersScriptedShow(ui::ModalHandler h) { ui::setModalHandler(std::move(h)); }
    ~OrdersScriptedShow() { ui::setModalHandler({}); }
};

qint64 orderHeaderId(const QString& no) {
    return ExecScalar(QStringLiteral("select id from jxc_xsd where gl_djh=?"), {no}).toLongLong();
}

// "导入订单" of the sales window: the dialog's order list over the whole
// period read and its first page painted.
void BM_OrderImportDialogFirstPage(benchmark::State& state) {
    UseOrders use;
    TF_Spxs_ImportDD* w = ui::ensureForm(F_Spxs_ImportDD);
    w->resize(1024, 700);
    documents::DocTarget t;
    t.kind = QStringLiteral("XS");
    t.store = LineStore::Entry;
    t.number = ProposeDocNo(QStringLiteral("XS"), kOrdersDate);
    t.date = kOrdersDate;
    t.warehouse = QStringLiteral("100001");
    t.party = QStringLiteral("100002");
    int listed = 0;
    OrdersScriptedShow show([&](QDialog*) {
        w->show();
        w->period.from->setDate(QDate(2000, 1, 1));
        w->period.to->setDate(QDate(2025, 12, 31));
        for (auto _ : state) {
            w->btnSearchClick();
            const QPixmap shot = w->orders->grid()->grab();
            benchmark::DoNotOptimize(shot);
        }
        listed = w->orders->query()->recordCount();
        w->hide();
        return int(QDialog::Rejected);
    });
    w->importInto(t);
    state.SetLabel(std::to_string(listed) + " orders listed");
}
BENCHMARK(BM_OrderImportDialogFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The order window's query tab ("单据表" with the first order's lines) over
// the whole period: read and its first page painted.
void BM_OrderQueryTabFirstPage(benchmark::State& state) {
    UseOrders use;
    TF_Spdd* f = ui::ensureForm(F_Spdd);
    f->resize(1024, 700);
    f->show();
    f->FormActivate();
    f->cxPage->setCurrentIndex(2);
    SalesOrderQueryPage* q = f->queryPage;
    q->period.from->setDate(QDate(2000, 1, 1));
    q->period.to->setDate(QDate(2025, 12, 31));
    int listed = 0;
    for (auto _ : state) {
        q->btnSearchClick();
        const QPixmap shot = q->grab();
        benchmark::DoNotOptimize(shot);
        listed = q->documents->query()->recordCount();
    }
    f->hide();
    state.SetLabel(std::to_string(listed) + " orders listed");
}
BENCHMARK(BM_OrderQueryTabFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The audit of the pending 100-line order (taken back untimed between).
void BM_AuditOrder100Lines(benchmark::State& state) {
    UseOrders use;
    const qint64 id = orderHeaderId(QStringLiteral("XD25030499999"));
    for (auto _ : state) {
        const Outcome o = AuditSalesOrder(id);
        state.PauseTiming();
        const Outcome back = UnauditSalesOrder(id);
        state.ResumeTiming();
        if (!o.ok() || !back.ok()) {
            state.SkipWithError((o.text() + back.text()).toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_AuditOrder100Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The un-audit of the 100-line order (audited again untimed between).
void BM_UnauditOrder100Lines(benchmark::State& state) {
    UseOrders use;
    const qint64 id = orderHeaderId(QStringLiteral("XD25030499999"));
    for (auto _ : state) {
        state.PauseTiming();
        const Outcome o = AuditSalesOrder(id);
        state.ResumeTiming();
        const Outcome back = UnauditSalesOrder(id);
        if (!o.ok() || !back.ok()) {
            state.SkipWithError((o.text() + back.text()).toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_UnauditOrder100Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The audited 100-line order taken whole into the sale being entered
// (number settled, 100 lines written with their costs and back-links).
void BM_OrderTakenWholeIntoSale(benchmark::State& state) {
    UseOrders use;
    QString no = ProposeDocNo(QStringLiteral("XS"), kOrdersDate);
    for (auto _ : state) {
        ImportedSalesOrder h;
        const Outcome o = ImportSalesOrderWhole(QStringLiteral("XD25030399999"), false, &no, kOrdersDate, &h);
        if (!o.ok()) {
            state.SkipWithError(o.text().toUtf8().constData());
            break;
        }
        state.PauseTiming();
        const int lines = ExecScalar(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=?"), {no}).toInt();
        DiscardEntryLines(QStringLiteral("XS"), no);
        state.ResumeTiming();
        if (lines != 100) {
            state.SkipWithError("the order did not give 100 lines");
            break;
        }
    }
}
BENCHMARK(BM_OrderTakenWholeIntoSale)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
