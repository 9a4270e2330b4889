// The purchase query on a shop of 200,000 purchase-receipt lines: 20,000
// audited receipts of ten lines over two years (5,000 goods, 2 warehouses,
// 200 suppliers) and 2,000 audited returns of two lines, their ledger rows
// as the audits write them. Measures each of the three views of
// "进退货查询" as the operator opens it (grid painted with its first page,
// record count and footer sums) for one month and for all time.
#include "services/core/comm.h"
#include "data/datamodule.h"
#include "platform/db/db.h"
#include "benchdb.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "purchasing/jthcx.h"

#include <QDateEdit>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

// The four sizes are tied to one another and to literals in the SQL below. Returns are dated from
// receipt number x * 10, so kReturns * 10 must not exceed kReceipts if their dates are to stay
// inside the receipts' range, and the line fills pick goods with a literal 5000 that has to follow
// kGoods.
const int kReceipts = 20000;
const int kLines = 10;
const int kReturns = 2000;
const int kGoods = 5000;

QString benchFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_purchasequery_v3.mdb")); }

using bench::fill;

// Receipt r (1..kReceipts) is dated r * 730 / kReceipts days after 2023-03-06.
QString receiptDate(const QString& r) {
    // The SQL divides integers, so the day is rounded down: receipts 1 to 27 fall on day 0,
    // receipt 28 on day 1 and receipt 20000 on day 730, which is 2025-03-05. The argument r is
    // pasted in front of a multiplication, so a compound expression must bring its own
    // parentheses.
    return QStringLiteral("date('2023-03-06', '+' || (%1 * 730 / %2) || ' days')").arg(r).arg(kReceipts);
}

// Rows are computed from a row number x that counts from 1. A document and its ledger rows match
// only because both fills repeat the same arithmetic, so a change to a receipt's number, date,
// warehouse or supplier formula belongs in both.
void populate(db::SqlConnection* c) {
    c->exec(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn, ck_default) values ('100002', '二号仓库', '', 0)"),
            {});
    fill(c, kGoods,
         QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_jj, g_pjjj, g_kc, "
                        "gc_sn, g_zhxs)"),
         QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x, 'YP' || x, '盒', '10粒', '国药准字' || x, 3.5, "
                        "3.5, 100, '1000', 1"));
    fill(c, 200, QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lwje, ck_sn)"),
         QStringLiteral("select printf('%06d', 200000 + x), '供货商' || x, 'GHS' || x, 0, '-1'"));
    const QString d = receiptDate(QStringLiteral("x"));
    // The document number is CJ, the date without its century and 10000 + x, so receipt 1 becomes
    // CJ23030610001. The 350 equals ten lines of 10 at 3.5, and every seventh receipt carries 300
    // in j_sfje instead.
    fill(c, kReceipts,
         QStringLiteral("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_sn2, "
                        "j_yhje, j_hkje, j_th, j_status, j_checker, j_chkrq, j_jsfs, j_kmmc, j_yf, j_bzf, j_yffs, ht_sn)"),
         QStringLiteral("select 'CJ' || substr(strftime('%Y%m%d', ") + d +
             QStringLiteral("), 3) || (10000 + x), printf('%06d', 200000 + x % 200 + 1), case x % 2 when 0 then '100001' "
                            "else '100002' end, ") +
             d + QStringLiteral(", 350, case when x % 7 = 0 then 300 else 350 end, '100001', '', 'admin', '', 0, 0, 0, 1, "
                                "'admin', ") +
             d + QStringLiteral(", 1, '现金', 0, 0, '', ''"));
    // Maps a ledger row to its receipt by integer division: rows 1 to 10 give 1, row 11 gives 2
    // and row 200000 gives 20000.
    const QString r = QStringLiteral("((x - 1) / %1 + 1)").arg(kLines);
    const QString rd = receiptDate(r);
    // The step of 7 shares no factor with 5000, so the ten lines of a receipt name ten different
    // goods and each goods gets 40 lines in all. Row 1 takes goods 10000008.
    fill(c, kReceipts * kLines,
         QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
                        "color_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sl, gl_dj, gl_je, gl_zje, gl_tax, gl_taxdj, "
                        "gl_taxje, gl_dzl, gl_checker, gl_chkrq, a_name, u_name, t_ph, t_yxq, gl_note, gl_bz)"),
         QStringLiteral("select 'cj', 'CJ' || substr(strftime('%Y%m%d', ") + rd + QStringLiteral("), 3) || (10000 + ") + r +
             QStringLiteral("), ") + rd +
             QStringLiteral(", printf('%08d', 10000000 + (x * 7) % 5000 + 1), '药品', 'YP', '盒', '10粒', '国药准字', "
                            "case ") + r + QStringLiteral(" % 2 when 0 then '100001' else '100002' end, '主仓库', "
                            "printf('%06d', 200000 + ") + r + QStringLiteral(" % 200 + 1), '供货商', 10, 3.5, 35, 35, 0, 3.5, "
                            "0, 1, 'admin', ") + rd + QStringLiteral(", 'admin', '经办人', 'P' || x, '2027-01-01', '', ''"));
    const QString t = QStringLiteral("(x * 10)");  // returns follow every tenth receipt
    const QString td = receiptDate(t);
    // The -7 is the sum of the two -3.5 lines that the last fill writes for each return.
    fill(c, kReturns,
         QStringLiteral("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, "
                        "a_name, th_status, th_checker, th_chkrq, th_jsfs, th_kmmc, th_qk)"),
         QStringLiteral("select 'CT' || substr(strftime('%Y%m%d', ") + td + QStringLiteral("), 3) || (10000 + x), printf('%06d', 200000 "
                            "+ x % 200 + 1), '100001', ") + td +
             QStringLiteral(", -7, -7, 0, '100001', '', 'admin', 1, 'admin', ") + td + QStringLiteral(", 1, '现金', 0"));
    // Rows 1 and 2 give 10, rows 3 and 4 give 20, the same receipt numbers that date the return
    // documents.
    const QString rt = QStringLiteral("(((x - 1) / 2 + 1) * 10)");
    const QString rtd = receiptDate(rt);
    fill(c, kReturns * 2,
         QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, ck_sn, ck_name, ghs_sn, "
                        "ghs_name, gl_sl, gl_dj, gl_je, gl_zje, gl_checker, gl_chkrq, a_name, gl_note)"),
         QStringLiteral("select 'ct', 'CT' || substr(strftime('%Y%m%d', ") + rtd + QStringLiteral("), 3) || (10000 + (x - 1) / 2 + 1), ") +
             rtd + QStringLiteral(", printf('%08d', 10000000 + x % 5000 + 1), '药品', '100001', '主仓库', "
                                  "printf('%06d', 200000 + x % 200 + 1), '供货商', -1, 3.5, -3.5, -3.5, 'admin', ") +
             rtd + QStringLiteral(", 'admin', ''"));
}

// The static initializer runs once, so all benchmark runs share one shop and these global
// settings.
TF_DataModule* env() {
    static TF_DataModule* dm = [] {
        TF_DataModule* m = bench::openShop(benchFile(), populate);
        PriceDecimals = 2;
        QtyDecimals = 2;
        cs_cgyh = QStringLiteral("0");
        MayViewCostPrice = true;
        return m;
    }();
    return dm;
}

// Arg 0: the view (0 documents, 1 summary, 2 detail); arg 1: 0 one month, 1 all time.
void BM_Form_PurchaseQuery(benchmark::State& state) {
    // Called for its effect: the shop and the settings must be in place before the form is
    // created.
    env();
    TF_Jthcx* f = ui::ensureForm(F_Jthcx);
    f->resize(1024, 700);
    f->FormActivate();
    const bool all = state.range(1) != 0;
    // February 2025 lies wholly inside the data and matches receipts 19124 to 19890, which is 767
    // receipts, and 77 returns.
    f->period.from->setDate(all ? QDate(2000, 1, 1) : QDate(2025, 2, 1));
    f->period.to->setDate(all ? QDate(9999, 12, 31) : QDate(2025, 2, 28));
    // The cast relies on the numeric values of View following the argument order given above.
    const auto view = TF_Jthcx::View(state.range(0));
    forms::QueryView* grid = view == TF_Jthcx::View::Summary  ? f->summary
                             : view == TF_Jthcx::View::Detail ? f->detail
                                                              : f->documents;
    int rows = 0;
    for (auto _ : state) {
        f->setView(view);
        // Grabbing renders the grid into a pixmap, so painting is part of the measured time.
        const QPixmap shot = grid->grid()->grab();
        benchmark::DoNotOptimize(shot);
        rows = grid->query()->recordCount();
    }
    state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(BM_Form_PurchaseQuery)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
