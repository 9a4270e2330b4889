// The goods register on a shop of 100,000 goods in 500 classes (ten
// top-level classes of 49 classes each): the register opening and painting
// its first page, a search typed into its key box, a click on a class in its
// tree (each followed by the grid's paint), and the next goods code of a
// class. Nine goods of ten have a stock row in the main warehouse (one of
// those nine at zero): the document goods pickers' first keystroke after a
// receipt or a return of this program moved stock. The database is
// generated once into the temporary folder.
#include "services/core/comm.h"
#include "services/core/context.h"
#include "services/documents/docentry.h"
#include "services/purchasing/purchaseorder.h"
#include "services/purchasing/purchasereceipt.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "forms/formregistry.h"
#include "masterdata/classtree.h"
#include "masterdata/goodslist.h"
#include "masterdata/spxxgl.h"
#include "platform/db/db.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "purchasing/cgjh_add.h"
#include "sales/spxs_add.h"
#include "../support/posting_settings.h"
#include "benchdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QFile>
#include <QCheckBox>
#include <QLineEdit>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The shop's size: bench::shopGoods(), each size a database of its own.
const int kGoods = bench::shopGoods();
const int kTop = 10;
const int kChildren = 49;

QString benchFile() {
    return bench::sizedDatabase(QStringLiteral("stockara_bench_goods_v2"), kGoods);
}

using bench::fill;

// Class keys: the root 1, the default class 2, top-level classes 3..12
// (codes 1001..1010), their children 13.. (codes parent + 100..148).
void populate(db::SqlConnection* c) {
    fill(c, kTop, QStringLiteral("insert into jxc_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name, gc_jm)"),
         QStringLiteral("select x + 2, 1, x + 2, 1000 + x, '大类' || x, 'DL' || x"));
    fill(c, kTop * kChildren,
         QStringLiteral("insert into jxc_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name, gc_jm)"),
         QStringLiteral("select 12 + x, 3 + (x - 1) / %1, 12 + x, (1001 + (x - 1) / %1) || (100 + (x - 1) % %1), "
                        "'小类' || x, 'XL' || x")
             .arg(kChildren));
    // Goods x in child class (x % 490) + 1, coded by that class's ID and its
    // serial in the class to eight digits (the serials of classes with a
    // three-digit ID from 50001, so that no code stands twice).
    const int classes = kTop * kChildren;
    fill(c, kGoods,
         QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sj, g_jj, g_scjj, "
                        "g_pjjj, g_kc, g_zdkc, g_jy, gc_sn, gc_cid, g_sptm, g_zhxs, g_sccs)"),
         QStringLiteral("select (12 + (x % %1) + 1) || case when 12 + (x % %1) + 1 >= 100 then printf('%05d', 50000 + "
                        "x / %1 + 1) else printf('%06d', x / %1 + 1) end, "
                        "case x % 5 when 0 then '阿莫西林胶囊' when 1 then '板蓝根颗粒' when 2 then '复方感冒灵片' "
                        "when 3 then '维生素C片' else '藿香正气水' end || x, 'YP' || x, '盒', '10粒', '国药准字' || x, "
                        "6, 3.5, 3.5, 3.5, x % 300, 10, case when x % 50 = 0 then 1 else 0 end, "
                        "(1001 + (x % %1) / %2) || (100 + (x % %1) % %2), 12 + (x % %1) + 1, '69' || printf('%011d', x), "
                        "1, '某某制药有限公司'")
             .arg(classes)
             .arg(kChildren));
    // Stock in the main warehouse: none for goods x % 10 = 0, zero for
    // x % 10 = 1, some for the rest.
    c->exec(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) select g_sn, '100001', "
                           "case when id % 10 = 1 then 0 else id % 40 + 1 end, case when id % 10 = 1 then 0 else "
                           "id % 40 + 1 end, 3.5, 0 from jxc_goods where id % 10 <> 0"),
            {});
}

struct Env {
    TF_DataModule* dm = nullptr;
    TF_Spxxgl* form = nullptr;
    Env() {
        dm = bench::openShop(benchFile(), populate);
        PriceDecimals = 2;
        QtyDecimals = 2;
        cs_cgyh = QStringLiteral("0");
        cs_hcj = QStringLiteral("0");
        form = new TF_Spxxgl;
        form->resize(1000, 660);
    }
};

Env& env() {
    static Env e;
    return e;
}

// The grid painted as the screen would show it; the stock total that
// follows the paint is timed apart (counter footer_ms).
struct Footer {
    double ms = 0;
    int runs = 0;
    void report(benchmark::State& state) const {
        if (runs) state.counters["footer_ms"] = ms / runs;
    }
};
void paint(TF_Spxxgl* f) { benchmark::DoNotOptimize(f->grid()->grab().width()); }
void footerOf(TF_Spxxgl* f, Footer& footer) {
    QElapsedTimer t;
    t.start();
    benchmark::DoNotOptimize(f->stockFooter().size());
    footer.ms += t.nsecsElapsed() / 1e6;
    ++footer.runs;
}

void BM_GoodsRegister_OpenAndPaint(benchmark::State& state) {
    TF_Spxxgl* f = env().form;
    Footer footer;
    for (auto _ : state) {
        f->FormActivate();
        paint(f);
        state.PauseTiming();
        footerOf(f, footer);
        state.ResumeTiming();
    }
    footer.report(state);
    state.counters["rows"] = f->listQuery()->recordCount();
    f->FormClose();
}
BENCHMARK(BM_GoodsRegister_OpenAndPaint)->Unit(benchmark::kMillisecond);

// A keystroke filters: the text of one kind and length (bench::kTypedLengths)
// in the key box, its last character typed as a key (bench::KeyBench: the
// window's time until it settled, the stock total read beside it included
// in settled_ms only). The rows shown are checked against SQL's count.
const QString kRegisterTyped[3][4] = {
    {QStringLiteral("阿"), QStringLiteral("阿莫"), QStringLiteral("阿莫西"), QStringLiteral("阿莫西林胶囊")},
    {QStringLiteral("Y"), QStringLiteral("YP"), QStringLiteral("YP1"), QStringLiteral("YP1234")},
    {QStringLiteral("8"), QStringLiteral("88"), QStringLiteral("886"), QStringLiteral("000886")}};

int registerHits(TF_Spxxgl* f, const QString& typed) {
    return bench::likeHits(f->listQuery(), goods::SearchFields(), typed);
}

void BM_GoodsRegister_TypeSearch(benchmark::State& state) {
    TF_Spxxgl* f = env().form;
    f->FormActivate();
    bench::settle();
    const QString typed = kRegisterTyped[state.range(0)][state.range(1)];
    bench::KeyBench keys;
    for (auto _ : state) {
        bench::setBoxText(f->tkey, QString());
        keys.key(state, f->tkey, typed, [f] { paint(f); });
    }
    keys.finish(state, f->listQuery()->recordCount(), registerHits(f, typed));
    bench::labelTyped(state, typed, f->listQuery()->recordCount());
    f->FormClose();
}
BENCHMARK(BM_GoodsRegister_TypeSearch)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})->UseManualTime()->Unit(benchmark::kMillisecond);

// The first key typed into a register just opened (a window of its own,
// its first page painted and the events after the paint run once, as the
// user types at once): the searched columns are not held yet and are read
// beside the window meanwhile, so the key is answered by the database
// (settled_ms: until they are held too). One character of each kind.
void BM_GoodsRegister_FirstKey(benchmark::State& state) {
    env();
    const QString typed = kRegisterTyped[state.range(0)][state.range(1)];
    bench::KeyBench keys;
    int shown = 0, counted = 0;
    for (auto _ : state) {
        auto* f = new TF_Spxxgl;
        f->resize(1000, 660);
        f->FormActivate();
        paint(f);
        QCoreApplication::processEvents();
        keys.key(state, f->tkey, typed, [f] { paint(f); });
        shown = f->listQuery()->recordCount();
        counted = registerHits(f, typed);
        f->FormClose();
        delete f;
    }
    keys.finish(state, shown, counted);
    bench::labelTyped(state, typed, shown);
}
BENCHMARK(BM_GoodsRegister_FirstKey)->ArgsProduct({{0, 1, 2}, {0}})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A whole text typed into a register just opened, a key at a time as fast
// as the window takes them, before its searched columns are held: the
// slowest key's time from key to painted list (the time of each key is the
// window's). Texts of 6 characters.
void BM_GoodsRegister_TypedBeforeHeld(benchmark::State& state) {
    env();
    const QString typed = kRegisterTyped[state.range(0)][3];
    double slowest = 0, total = 0;
    int keysTimed = 0, shown = 0, counted = 0;
    for (auto _ : state) {
        auto* f = new TF_Spxxgl;
        f->resize(1000, 660);
        f->FormActivate();
        paint(f);
        QCoreApplication::processEvents();
        QElapsedTimer whole;
        whole.start();
        for (const QChar ch : typed) {
            QElapsedTimer t;
            t.start();
            const int code = ch.isLetterOrNumber() && ch.unicode() < 128 ? int(ch.toUpper().unicode()) : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(f->tkey, &press);
            QCoreApplication::sendEvent(f->tkey, &release);
            paint(f);
            QCoreApplication::processEvents();
            const double ms = t.nsecsElapsed() / 1e6;
            slowest = qMax(slowest, ms);
            total += ms;
            ++keysTimed;
        }
        state.SetIterationTime(whole.nsecsElapsed() / 1e9);
        bench::settle();
        shown = f->listQuery()->recordCount();
        counted = registerHits(f, typed);
        f->FormClose();
        delete f;
    }
    state.counters["slowest_key_ms"] = slowest;
    state.counters["mean_key_ms"] = total / qMax(1, keysTimed);
    if (shown != counted) state.SkipWithError("rows shown differ from SQL's count");
    bench::labelTyped(state, typed, shown);
}
BENCHMARK(BM_GoodsRegister_TypedBeforeHeld)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The first keystroke after the goods changed (one goods' stock written
// just before): the register's searched columns are caught up first.
void BM_GoodsRegister_TypeSearchAfterChange(benchmark::State& state) {
    TF_Spxxgl* f = env().form;
    f->FormActivate();
    bench::settle();
    int n = 0;
    bench::KeyBench keys;
    for (auto _ : state) {
        bench::setBoxText(f->tkey, QString());
        ExecSQL(QStringLiteral("update jxc_goods set g_kc = g_kc + 1 where id = ?"), {1 + (n++ % 1000)});
        keys.key(state, f->tkey, QStringLiteral("阿莫"), [f] { paint(f); });
    }
    keys.finish(state, f->listQuery()->recordCount(), registerHits(f, QStringLiteral("阿莫")));
    f->FormClose();
}
BENCHMARK(BM_GoodsRegister_TypeSearchAfterChange)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first keystroke after this connection wrote to a table the register
// does not read (a customer's note): the searched columns stay held.
void BM_GoodsRegister_TypeSearchAfterOtherWrite(benchmark::State& state) {
    TF_Spxxgl* f = env().form;
    f->FormActivate();
    bench::settle();
    int n = 0;
    bench::KeyBench keys;
    for (auto _ : state) {
        bench::setBoxText(f->tkey, QString());
        ExecSQL(QStringLiteral("update jxc_khxx set kh_note = ? where id = (select min(id) from jxc_khxx)"),
                {QString::number(n++)});
        keys.key(state, f->tkey, QStringLiteral("阿莫"), [f] { paint(f); });
    }
    keys.finish(state, f->listQuery()->recordCount(), registerHits(f, QStringLiteral("阿莫")));
    f->FormClose();
}
BENCHMARK(BM_GoodsRegister_TypeSearchAfterOtherWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first keystroke in a document's goods picker after this program
// audited a document that moved stock: a 20-line purchase receipt (odd
// runs) or the return of the same lines (even runs), audited at save, of
// ten goods the typed text finds (at zero stock in the warehouse, two of
// them disabled) and ten it does not (without a stock row in the warehouse
// before their first receipt). The receipt brings them into the
// warehouse's stock, the return takes them out again. Pickers (first argument): 0 the purchase receipt's over every
// goods, 1 the same over the goods of the warehouse, 2 the sale's over the
// goods in stock; second argument 1 with the posting before each keystroke,
// 0 without (the plain keystroke). Timed from the key to the painted first
// page; the posting before it is not timed.
struct PickerShowScript {
    explicit PickerShowScript(ui::ModalHandler h) { ui::setModalHandler(std::move(h)); }
    ~PickerShowScript() { ui::setModalHandler({}); }
};

// The picker a benchmark types into (0 and 1: the purchase receipt's, 2: the
// sale's) with the document it picks for.
struct BenchPicker {
    TF_Cgjh_Add receipt;
    TF_Spxs_Add sale;
    documents::DocTarget t;
    int which;
    explicit BenchPicker(int which, const QString& date) : which(which) {
        t.store = LineStore::Entry;
        t.date = date;
        t.warehouse = QStringLiteral("100001");
        t.kind = which == 2 ? QStringLiteral("XS") : QStringLiteral("CJ");
        t.party = which == 2 ? QStringLiteral("100002") : QStringLiteral("100001");
        t.number = ProposeDocNo(t.kind, date);
        picker()->resize(1024, 700);
    }
    documents::GoodsPicker* picker() { return which == 2 ? static_cast<documents::GoodsPicker*>(&sale) : &receipt; }
    // Shows the picker; `shown` runs while it is up.
    void pick(const std::function<void()>& shown) {
        PickerShowScript show([&](QDialog*) {
            shown();
            return int(QDialog::Rejected);
        });
        if (which == 2)
            sale.pick(t, nullptr);
        else
            receipt.pick(t);
    }
    // The last character of `typed` keyed (bench::KeyBench), the rows the
    // grid shows (a narrower search of a few rows is filtered by the grid)
    // and SQL's count of them.
    void key(benchmark::State& state, bench::KeyBench& keys, const QString& typed, int* rows, int* expected) {
        documents::GoodsPicker* p = picker();
        keys.key(state, p->tSearch, typed, [p] { benchmark::DoNotOptimize(p->cxGrid1->grab().width()); });
        *rows = p->cxGrid1->rowCount();
        *expected = bench::likeHits(p->goodsList(), p->goodsList()->searchFields(), typed);
    }
};

const QString kPostDate = QStringLiteral("2025-03-05");

bool postStockMove(int n, QString& why) {
    const bool receipt = n % 2 == 0;
    const int round = n / 2;
    // Goods of ids base + 10 k + 1 (k = 1..10: 阿莫西林胶囊, at zero stock)
    // and base + 10 k (藿香正气水, no stock row).
    const int base = (round % 400) * 200;
    const QString no = ProposeDocNo(receipt ? QStringLiteral("CJ") : QStringLiteral("CT"), kPostDate);
    const QString goods = QStringLiteral("select g_sn from jxc_goods where id in (select %1 + 10 * x from cnt union all "
                                         "select %1 + 10 * x + 1 from cnt)")
                              .arg(base);
    const QString cnt = QStringLiteral("with recursive cnt(x) as (select 1 union all select x + 1 from cnt where x < 10) ");
    if (receipt) {
        MainDb()->exec(cnt + QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_zsl, jh_je, jh_zje, jh_tax, "
                                            "jh_taxdj, jh_taxje, jh_dzl, jh_rksl, jh_qxsl, jh_bz, t_ph, t_yxq, t_scrq, "
                                            "a_name, dw_name) select ?, g_sn, 5, 10, 10, 50, 50, 0, 5, 0, 1, 10, 0, '', "
                                            "'B2', '2027-01', ?, ?, '盒' from (") +
                           goods + QStringLiteral(")"),
                       {no, kPostDate, CurrentOperatorName});
        ReceiptHeader h;
        bench::fillShopHeader(h, no, kPostDate);
        h.paid = 1000;
        const ReceiptSaveResult r = SavePurchaseReceipt(h);
        why = r.outcome.text() + r.notice;
        return r.outcome.ok() && r.audited;
    }
    MainDb()->exec(cnt + QStringLiteral("insert into jxc_thsp (gl_djh, g_sn, th_dj, th_sl, th_zsl, th_je, th_zje, th_tax, "
                                        "th_taxdj, th_taxje, th_dzl, th_bz, t_ph, t_yxq, t_scrq, dw_name, a_name) "
                                        "select ?, g_sn, 5, 10, 10, 50, 50, 0, 5, 0, 1, '', 'B2', '2027-01', ?, '盒', ? "
                                        "from (") +
                       goods + QStringLiteral(")"),
                   {no, kPostDate, CurrentOperatorName});
    ReturnHeader h;
    bench::fillShopHeader(h, no, kPostDate);
    h.refund = 1000;
    const ReceiptSaveResult r = SavePurchaseReturn(h);
    why = r.outcome.text();
    return r.outcome.ok() && r.audited;
}

void BM_DocumentPicker_TypeSearchAfterPosting(benchmark::State& state) {
    env();
    testing_support::usePostingSettings();
    cs_shdj = QStringLiteral("1");
    cs_sprk = QStringLiteral("False");
    cs_hcj = QStringLiteral("False");
    const int which = int(state.range(0));
    const bool posting = state.range(1) != 0;
    // The sale picker lists goods in stock only when stock may not go
    // negative; the return may leave it at zero either way.
    const QString negative = which == 2 ? QStringLiteral("0") : QStringLiteral("True");
    cs_kc = negative;
    BenchPicker bp(which, kPostDate);
    documents::GoodsPicker* picker = bp.picker();
    const QString typed = QStringLiteral("阿莫");
    static int posted = 0;
    int rows = 0, expected = -1;
    QString why;
    bench::KeyBench keys;
    bp.pick([&] {
        picker->FormActivate();
        if (which == 1) picker->chkCk->setChecked(true);
        bench::settle();
        for (auto _ : state) {
            bench::setBoxText(picker->tSearch, QString());
            cs_kc = QStringLiteral("True");
            const bool ok = !posting || postStockMove(posted++, why);
            cs_kc = negative;
            if (!ok) {
                state.SkipWithError(("the document was not posted: " + why).toUtf8().constData());
                break;
            }
            bp.key(state, keys, typed, &rows, &expected);
        }
    });
    keys.finish(state, rows, expected);
    static const char* const names[] = {"purchase, every goods", "purchase, the warehouse's goods",
                                        "sale, goods in stock"};
    state.SetLabel(std::string(names[which]) + (posting ? ", after a posting, " : ", ") + std::to_string(rows) +
                   " rows; target 50 ms");
}
BENCHMARK(BM_DocumentPicker_TypeSearchAfterPosting)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The first key typed into a document's goods picker just opened (its
// first page painted and the events after the paint run once): its searched
// columns are read beside the window meanwhile, so the key is answered by
// the database and counted beside it. One character; pickers as below
// (0 the purchase receipt's over every goods, 2 the sale's over the goods
// in stock).
void BM_DocumentPicker_FirstKey(benchmark::State& state) {
    env();
    testing_support::usePostingSettings();
    cs_kc = QStringLiteral("0");
    const int which = int(state.range(0));
    const QString typed = QStringLiteral("阿");
    bench::KeyBench keys;
    int rows = 0, expected = -1;
    for (auto _ : state) {
        BenchPicker bp(which, QStringLiteral("2025-03-05"));
        bp.pick([&] {
            bp.picker()->FormActivate();
            benchmark::DoNotOptimize(bp.picker()->cxGrid1->grab().width());
            QCoreApplication::processEvents();
            bp.key(state, keys, typed, &rows, &expected);
        });
    }
    keys.finish(state, rows, expected);
    state.SetLabel(std::string(which == 2 ? "sale, goods in stock, " : "purchase, every goods, ") +
                   std::to_string(rows) + " rows; target 50 ms");
}
BENCHMARK(BM_DocumentPicker_FirstKey)->Arg(0)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Clicks alternating between a top-level class (about 10,000 goods) and a
// class of the second level (about 200).
void BM_GoodsRegister_ClassClick(benchmark::State& state) {
    TF_Spxxgl* f = env().form;
    f->FormActivate();
    const int keys[] = {3, 40, 7, 300};
    int i = 0;
    Footer footer;
    for (auto _ : state) {
        f->tvClass->selectKey(keys[i++ % 4]);
        paint(f);
        state.PauseTiming();
        footerOf(f, footer);
        state.ResumeTiming();
    }
    footer.report(state);
    state.counters["rows"] = f->listQuery()->recordCount();
    f->FormClose();
}
BENCHMARK(BM_GoodsRegister_ClassClick)->Unit(benchmark::kMillisecond);

void BM_NextGoodsCode(benchmark::State& state) {
    env();
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(NextGoodsCode(QString::number(13 + (i++ % 490))));
}
BENCHMARK(BM_NextGoodsCode)->Unit(benchmark::kMicrosecond);

}  // namespace
