// Points for gifts on a shop-sized database: 100,000 goods (every 500th a
// gift in use), 2,000,000 stock-ledger rows (twenty movements a goods item),
// a stock row per goods item, 1,000 members and 50,000 redeemed lines over
// fourteen months. Measures a 10-line redemption posted, a redeemed line
// deleted, the history of a month read whole, and one keystroke in the gift
// picker (its filtered rows and their count).
//
// The database is generated once into the temporary folder and reused; each
// run works on a fresh copy.
#include "services/core/comm.h"
#include "services/members/gifts.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "../support/posting_settings.h"
#include "benchdb.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const int kGiftGoods = 100000;
const int kGiftLedgerRows = 2000000;
const int kGiftLines = 50000;

QString giftTemplateFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_gifts_v2.mdb")); }
QString giftWorkFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_gifts_work.mdb")); }

void populateGifts(db::SqlConnection* c) {
    bench::fill(c, kGiftGoods,
                QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_pjjj, g_kc, "
                               "g_iszp, g_sy, g_zpjf, g_jy, g_zhxs)"),
                QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x || (case x % 3 when 0 then '胶囊' "
                               "when 1 then '颗粒' else '片' end), 'YP' || x, '盒', '10粒', '', 5, 105, "
                               "x % 500 = 0, x % 500 = 0, case when x % 500 = 0 then 10 + x % 7 else 0 end, 0, 1"));
    // Twenty movements a goods item: a receipt of 200, then nineteen sales of 5.
    c->exec(QStringLiteral(
                "with recursive cnt(x) as (select 1 union all select x + 1 from cnt where x < %1) "
                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
                "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje) "
                "select case when k = 0 then 'cj' else 'xs' end, 'D' || x, date('2023-06-05', '+' || (k * 31) || ' days'), "
                "printf('%08d', 10000000 + g), '100001', case when k = 0 then 200 else 5 end, 5, "
                "case when k = 0 then 1000 else 0 end, case when k = 0 then 1000 else 0 end, "
                "case when k = 0 then 0 else 205 - 5 * k end, case when k = 0 then 0 else (205 - 5 * k) * 5 end, "
                "200 - 5 * k, 5, (200 - 5 * k) * 5 from (select x, (x - 1) / 20 + 1 g, (x - 1) % 20 k from cnt)")
                .arg(kGiftLedgerRows),
            {});
    c->exec(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                           "select g_sn, '100001', 105, 105, 5, 95 from jxc_goods where g_sn<>'00000000'"),
            {});
    bench::fill(c, 1000, QStringLiteral("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_status, hl_sn, hy_jf, hy_zjf)"),
                QStringLiteral("select 100001 + x, 'K' || (100000 + x), '会员' || x, 1, '100001', 1000000, 1000000"));
    // Two lines a redemption, one redemption a member a while, over 14 months.
    c->exec(QStringLiteral("with recursive cnt(x) as (select 1 union all select x + 1 from cnt where x < %1) "
                           "insert into jxc_dhd (gl_djh, hy_sn, dh_dhrq, dh_sl, dh_jf, dh_note, a_name, ck_sn) "
                           "select 'DH' || substr(strftime('%Y%m%d', d), 3) || printf('%05d', 10000 + x), 100001 + x % 1000 + 1, "
                           "d || ' 10:00:00', 2, 20, '兑换', 'admin', '100001' from (select x, "
                           "date('2024-01-01', '+' || (x % 425) || ' days') d from cnt)")
                .arg(kGiftLines / 2),
            {});
    c->exec(QStringLiteral("insert into jxc_dhzp (gl_djh, g_sn, dh_zpjf, dh_sl, dh_jf, a_name) "
                           "select h.gl_djh, printf('%08d', 10000000 + 500 * (1 + (h.id * 2 + k.n) % 200)), 10, 1, 10, "
                           "'admin' from jxc_dhd h, (select 0 n union all select 1) k order by h.id, k.n"),
            {});
}

// A fresh copy of the generated shop, opened once per run.
TF_DataModule* giftShop() {
    static TF_DataModule* const dm = bench::openWorkingCopy(giftTemplateFile(), giftWorkFile(), populateGifts);
    return dm;
}

class UseGifts : bench::ShopInUse {
public:
    UseGifts() : ShopInUse(giftShop()) {
        testing_support::usePostingSettings();
    }
};

int g_giftRound = 0;

// Ten gifts on this operator's lines under a fresh number (left out of the times).
QString collectTenGifts() {
    const QString no = gifts::DocumentNumber();
    const int base = (++g_giftRound * 3) % 190;
    for (int i = 0; i < 10; ++i) {
        const gifts::AddResult r =
            gifts::AddGift(no, QStringLiteral("%1").arg(10000000 + 500 * (1 + base + i), 8, 10, QLatin1Char('0')),
                           QStringLiteral("100001"), false);
        if (!r.outcome.ok()) return {};
    }
    return no;
}

void BM_GiftRedemption10LinesPosted(benchmark::State& state) {
    UseGifts use;
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = collectTenGifts();
        state.ResumeTiming();
        const gifts::PostResult r = gifts::PostRedemption({no, QStringLiteral("K100001"), false, QStringLiteral("100001")});
        if (!r.outcome.ok()) state.SkipWithError(r.outcome.text().toUtf8().constData());
    }
}
BENCHMARK(BM_GiftRedemption10LinesPosted)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GiftRedeemedLineDeleted(benchmark::State& state) {
    UseGifts use;
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = collectTenGifts();
        gifts::PostRedemption({no, QStringLiteral("K100001"), false, QStringLiteral("100001")});
        const qint64 line = MainDb()->select(QStringLiteral("select min(id) from jxc_dhzp where gl_djh=?"), {no})
                                .rows.value(0)
                                .value(0)
                                .toLongLong();
        state.ResumeTiming();
        const Outcome o = gifts::DeleteRedeemedLine(line);
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
    }
}
BENCHMARK(BM_GiftRedeemedLineDeleted)->Unit(benchmark::kMillisecond)->Iterations(20);

// The history page of one month (about 3,600 lines) read whole.
void BM_GiftHistoryOfAMonth(benchmark::State& state) {
    UseGifts use;
    for (auto _ : state) {
        const gifts::Statement s = gifts::HistoryStatement(QDate(2024, 11, 1), QDate(2024, 11, 30), {}, {});
        benchmark::DoNotOptimize(MainDb()->select(s.sql, s.params).rows.size());
    }
}
BENCHMARK(BM_GiftHistoryOfAMonth)->Unit(benchmark::kMillisecond)->Iterations(20);

// One keystroke in the gift picker: its rows filtered in SQL and counted,
// checked against SQL's own count of the rows holding the text.
void BM_GiftPickerKeystroke(benchmark::State& state) {
    UseGifts use;
    const gifts::Statement s = gifts::PickerStatement(QStringLiteral("100001"));
    db::Query q(MainDb());
    q.setPaged(true);
    q.open(s.sql, s.params);
    const QStringList columns{QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn")};
    const QStringList typed{QStringLiteral("Y"), QStringLiteral("YP"), QStringLiteral("YP15"), QStringLiteral("颗"),
                            QStringLiteral("颗粒"), QStringLiteral("")};
    int i = 0, shown = 0, counted = 0;
    for (auto _ : state) {
        const QString t = typed[i++ % typed.size()];
        q.setSearch(columns, t);
        benchmark::DoNotOptimize(q.recordCount());
        if (q.recordCount() > 0) q.first();
        state.PauseTiming();
        shown += q.recordCount();
        counted += bench::likeHits(&q, columns, t);
        state.ResumeTiming();
    }
    if (shown != counted)
        state.SkipWithError(("the picker showed " + std::to_string(shown) + " rows where SQL counts " +
                             std::to_string(counted))
                                .c_str());
}
BENCHMARK(BM_GiftPickerKeystroke)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
