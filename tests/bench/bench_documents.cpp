// The document kit on a shop-sized database: 100,000 goods (each with a
// barcode, every tenth with a box unit and its barcode), 1,000,000 stock
// ledger rows. Measures what a user waits for on the purchase receipt:
// a barcode scanned into a new line (the line written under the settled
// number, the entry grid read again), one keystroke in the goods picker's
// search (the filtered list's first page and its count), and saving a
// 100-line receipt audited at once.
//
// The database is generated once into the temporary folder and reused; each
// run works on a fresh copy.
#include "services/core/comm.h"
#include "services/documents/docentry.h"
#include "services/purchasing/purchasereceipt.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "purchasing/cgjh_add.h"
#include "../support/posting_settings.h"
#include "benchdb.h"

#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

// The shop's size: bench::shopGoods(), each size a database of its own; ten
// ledger rows a goods item up to 1,000,000 rows (at a million goods, the
// first 100,000 goods have them).
const int kGoods = bench::shopGoods();
const int kLedgerRows = qMin(10 * kGoods, 1000000);

QString templateFile() { return bench::sizedDatabase(QStringLiteral("stockara_bench_documents_v3"), kGoods); }
QString workFile() { return bench::sizedDatabase(QStringLiteral("stockara_bench_documents_work"), kGoods); }

void populate(db::SqlConnection* c) {
    bench::fill(c, kGoods,
                QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, g_sptm, dw_name, gg_name, color_name, g_jc, "
                               "g_pjjj, g_jj, g_scjj, g_kc, g_cgpl, g_jy, gc_sn, g_bzq)"),
                QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x || (case x % 3 when 0 then '胶囊' "
                               "when 1 then '片' else '颗粒' end), 'YP' || x, '69' || printf('%011d', x), '盒', "
                               "'10粒', '国药准字H' || x, 'YP', 5 + (x % 50) / 10.0, 5, 5, 55, x % 200, 0, '1000', 24"));
    bench::fill(c, kGoods / 10,
                QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_pjjj, g_scjj, g_jj)"),
                QStringLiteral("select printf('%08d', 10000000 + x * 10), '箱', '79' || printf('%011d', x * 10), 10, "
                               "50, 50, 50"));
    c->exec(QStringLiteral(
                "with recursive cnt(x) as (select 1 union all select x + 1 from cnt where x < %1) "
                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, gl_kc, "
                "gl_pjjj, gl_kczje, t_ph, t_yxq, t_scrq) select case when x % 10 = 1 then 'cj' else 'xs' end, "
                "'D' || x, date('2024-01-05', '+' || (x % 10 * 31) || ' days'), printf('%08d', 10000000 + (x - 1) / 10 + 1), "
                "'100001', 5, 5, 25, 25, 50, 5, 250, 'B1', '2026-12', '' from cnt")
                .arg(kLedgerRows),
            {});
    c->exec(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                           "select g_sn, '100001', 55, 55, g_pjjj, 0 from jxc_goods"),
            {});
}

// A fresh copy of the generated shop, opened once per run.
TF_DataModule* documentsShop() {
    static TF_DataModule* const dm = bench::openWorkingCopy(templateFile(), workFile(), populate);
    return dm;
}

class Use : bench::ShopInUse {
public:
    Use() : ShopInUse(documentsShop()) {
        testing_support::usePostingSettings();
        cs_fzdw = QStringLiteral("True");
        cs_possk = QStringLiteral("False");
        cs_sprk = QStringLiteral("False");
        cs_shdj = QStringLiteral("1");
        cs_xsjgts = QStringLiteral("1");
    }
};

const QString kDate = QStringLiteral("2025-03-05");

// The entry grid's statement, as the window reads it after each line.
void readEntry(const QString& no) {
    db::Query q(MainDb());
    q.setPaged(true);
    q.open(QStringLiteral("select l.*, g.g_name, g.gg_name, g.color_name, g.g_sccs, g.g_kc, g.g_bz, g.g_bzq, "
                          "l.jh_dj*l.jh_dzl dj from jxc_jhsp l left join jxc_goods g on g.g_sn=l.g_sn where l.j_sn=? "
                          "and coalesce(l.a_name,'')=? order by l.id"),
           {no, CurrentOperatorName});
    benchmark::DoNotOptimize(q.recordCount());
}

void BM_BarcodeScanToNewLine(benchmark::State& state) {
    Use use;
    QString no = ProposeDocNo(QStringLiteral("CJ"), kDate);
    int n = 0;
    for (auto _ : state) {
        // A box unit's code every other scan, each a new goods item.
        ++n;
        const QString code = n % 2 ? QStringLiteral("79%1").arg(n * 10, 11, 10, QLatin1Char('0'))
                                   : QStringLiteral("69%1").arg(n * 7 + 3, 11, 10, QLatin1Char('0'));
        const ScanResult r = ScanBarcode(QStringLiteral("CJ"), &no, kDate, code, false);
        if (!r.outcome.ok() || r.lineId == 0) {
            state.SkipWithError(r.outcome.text().toUtf8().constData());
            break;
        }
        readEntry(no);
        if (n % 100 == 0) {  // a fresh entry now and then, as a receipt ends
            state.PauseTiming();
            DiscardEntryLines(QStringLiteral("CJ"), no);
            state.ResumeTiming();
        }
    }
    DiscardEntryLines(QStringLiteral("CJ"), no);
}
BENCHMARK(BM_BarcodeScanToNewLine)->Unit(benchmark::kMillisecond)->Iterations(200);

// One keystroke in the purchase receipt's goods picker over the whole goods
// list: the text of one kind and length (bench::kTypedLengths) in the search
// box, its last character typed as a key (bench::KeyBench: the window's
// time until it settled); the rows shown checked against SQL's count.
const QString kPickerTyped[3][4] = {
    {QStringLiteral("颗"), QStringLiteral("颗粒"), QStringLiteral("国药准"), QStringLiteral("国药准字H1")},
    {QStringLiteral("Y"), QStringLiteral("YP"), QStringLiteral("YP1"), QStringLiteral("YP1234")},
    {QStringLiteral("8"), QStringLiteral("88"), QStringLiteral("886"), QStringLiteral("000886")}};

struct PickerScriptedShow {
    explicit PickerScriptedShow(ui::ModalHandler h) { ui::setModalHandler(std::move(h)); }
    ~PickerScriptedShow() { ui::setModalHandler({}); }
};

void BM_PickerFilterKeystroke(benchmark::State& state) {
    Use use;
    cs_hcj = QStringLiteral("False");
    TF_Cgjh_Add picker;
    picker.resize(1024, 700);
    documents::DocTarget t;
    t.kind = QStringLiteral("CJ");
    t.store = LineStore::Entry;
    t.number = ProposeDocNo(QStringLiteral("CJ"), kDate);
    t.date = kDate;
    t.warehouse = QStringLiteral("100001");
    t.party = QStringLiteral("100001");
    const QString typed = kPickerTyped[state.range(0)][state.range(1)];
    int rows = 0, expected = -1;
    bench::KeyBench keys;
    PickerScriptedShow show([&](QDialog*) {
        picker.FormActivate();
        bench::settle();
        for (auto _ : state) {
            bench::setBoxText(picker.tSearch, QString());
            keys.key(state, picker.tSearch, typed, [&picker] {
                const QPixmap shot = picker.cxGrid1->grab();
                benchmark::DoNotOptimize(shot);
            });
        }
        rows = picker.cxGrid1->rowCount();  // a narrower search of a few rows is filtered by the grid
        expected = bench::likeHits(picker.goodsList(), picker.goodsList()->searchFields(), typed);
        return int(QDialog::Rejected);
    });
    picker.pick(t);
    keys.finish(state, rows, expected);
    bench::labelTyped(state, typed, rows);
}
BENCHMARK(BM_PickerFilterKeystroke)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})->UseManualTime()->Unit(benchmark::kMillisecond);

// A 100-line receipt saved and audited at once (one write transaction).
void BM_SaveAndAudit100LineReceipt(benchmark::State& state) {
    Use use;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString no = ProposeDocNo(QStringLiteral("CJ"), kDate);
        const int base = (round++ * 131) % 900;
        MainDb()->exec(QStringLiteral("with recursive cnt(x) as (select 0 union all select x + 1 from cnt where x < 99) "
                                      "insert into jxc_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_zsl, jh_je, jh_zje, jh_tax, "
                                      "jh_taxdj, jh_taxje, jh_dzl, jh_rksl, jh_qxsl, jh_bz, t_ph, t_yxq, t_scrq, a_name, "
                                      "dw_name) select ?, printf('%08d', 10000000 + ? + x * 997), 5, 10, 10, 50, 50, 0, "
                                      "5, 0, 1, 10, 0, '', 'B2', '2027-01', ?, ?, '盒' from cnt"),
                       {no, base + 1, kDate, CurrentOperatorName});
        ReceiptHeader h;
        bench::fillShopHeader(h, no, kDate);
        h.paid = 5000;
        state.ResumeTiming();
        const ReceiptSaveResult r = SavePurchaseReceipt(h);
        if (!r.outcome.ok() || !r.audited) {
            state.SkipWithError((r.outcome.text() + r.notice).toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_SaveAndAudit100LineReceipt)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
