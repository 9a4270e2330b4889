// The back office's reports on the tills over a shop of 500,000 tickets
// (two years, 30 cashiers, 2 warehouses, members on two of five tickets,
// one in a hundred held), 2,000,000 ticket lines, 2,000,000 stock ledger
// rows (three in four the tills' own, marked "99"), 50,000 members, 20,000
// goods, 20,000 till cash documents and 50,000 mobile-payment records: each
// list of March 2025 opened as the window opens it (first page painted,
// count and footer sums read), a goods' detail, the charts' rows.
//
// The database is generated once into the temporary folder and reused.
#include "data/datamodule.h"
#include "platform/db/db.h"
#include "platform/ui/grid.h"
#include "services/reports/posstats.h"
#include "services/reports/wxcx.h"
#include "services/terminal/tillcash.h"
#include "benchdb.h"

#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

// The name identifies the generated data: the file is kept between runs, so a change to
// populatePosStats shows up only after the old file is deleted or this name is changed.
QString posStatsFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_posstats_v1.mdb")); }

// The time of ticket t (1..500,000): two years up to 2025-03-31, in order.
const char* const kTicketTime =
    "datetime('2023-04-01', '+' || (%1 * 730 / 500000) || ' days', '+' || (28800 + (%1 * 37) % 43200) || ' seconds')";
// Puts the SQL text t in both %1 places, so a compound t needs its own brackets: "(x * 25)" works,
// a bare "x + 1" would bind wrongly to the multiplication. For t = 250000 the integer division
// gives day 365 and the remainder 5200 gives 34000 seconds, thus 2024-03-31 09:26:40. Clock times
// stay between 08:00:00 and 19:59:59 and wrap around within a day.
QString ticketTime(const char* t) { return QString::fromLatin1(kTicketTime).arg(QLatin1String(t)); }
// Builds the number from t alone, so headers, lines and ledger rows that use the same t meet on
// the same gl_djh. Ticket 40 becomes XT000000040, a return, and ticket 41 XS000000041. Only one
// arg() may be applied, because Qt would read the %09 of the printf format as a further place
// marker.
QString ticketNo(const char* t) {
    return QStringLiteral("(case when %1 % 20 = 0 then 'XT' else 'XS' end || printf('%09d', %1))").arg(QLatin1String(t));
}

// Fills the tables by arithmetic on the row number x, with nothing random, so a new database has
// the same rows again. The moduli share factors, which ties properties together: returns (x % 20 =
// 0) all lie in warehouse 100001, with cashiers 1, 11 and 21, while held tickets (x % 100 = 7) all
// lie in 100002 and have no member.
void populatePosStats(db::SqlConnection* c) {
    // Only the second warehouse is inserted here; the tickets and ledger rows below also use
    // 100001.
    c->exec(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values ('100002', '二号仓库', '')"), {});
    // Goods go into 1001, 1002, 20 and 30. None is put directly into 10, which has goods only
    // through its two children.
    c->exec(QStringLiteral("insert into jxc_goodsclass (gc_sn, gc_name, gc_key, gc_pid) values "
                           "('10', '西药', '10', '0'), ('1001', '抗生素', '1001', '10'), ('1002', '维生素', '1002', '10'), "
                           "('20', '中成药', '20', '0'), ('30', '器械', '30', '0')"),
            {});
    // Codes run from 10000001 to 10020000. The lines and the ledger compute the same codes, so the
    // count here must stay equal to the 20000 in their remainders.
    bench::fill(c, 20000, QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, gc_sn, dw_name, gg_name)"),
                QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x, 'YP' || x, "
                               "case x % 4 when 0 then '1001' when 1 then '1002' when 2 then '20' else '30' end, '盒', '10粒'"));
    // Tickets, lines and ledger rows refer to a cashier by a_name, not by a_sn, so the name must
    // be spelled the same way in all the fills.
    bench::fill(c, 30, QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_jyt)"),
                QStringLiteral("select printf('%06d', 200000 + x), '收银员' || x, '100002', 0"));
    bench::fill(c, 20, QStringLiteral("insert into jxc_user (u_sn, u_name, u_xs)"),
                QStringLiteral("select printf('%06d', 400000 + x), '导购' || x, 1"));
    bench::fill(c, 5, QStringLiteral("insert into jxc_hyfl (hl_sn, hl_name, hl_zk)"),
                QStringLiteral("select printf('%06d', 900000 + x), '级别' || x, 1"));
    // Member numbers have six digits, as in the tickets' x % 50000 + 1. As only tickets with x % 5
    // < 2 carry a member, 20,000 of the members have tickets, ten apiece, and the other 30,000
    // have none.
    bench::fill(c, 50000, QStringLiteral("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_jm, hy_mobile, hl_sn, hy_status)"),
                QStringLiteral("select printf('%06d', x), printf('8%07d', x), '会员' || x, 'HY' || x, "
                               "printf('138%08d', x), printf('%06d', 900000 + x % 5 + 1), 1"));
    // A return in twenty tickets (amounts negative), a held one in a hundred
    // (nothing paid).
    bench::fill(c, 500000,
                QStringLiteral("insert into jxc_posxsd (gl_djh, pos_xsrq, hy_sn, ck_sn, u_sn, a_name, pos_yfje, pos_sfje, "
                               "pos_mlje, pos_xj, pos_czk, pos_yhk, pos_djq, pos_wxje, pos_zfbje, pos_yhzkje, pos_zlje, "
                               "pos_bcjf, pos_note)"),
                QStringLiteral("select ") + ticketNo("x") + QStringLiteral(", ") + ticketTime("x") +
                    QStringLiteral(", case when x % 5 < 2 then printf('%06d', x % 50000 + 1) else '' end, "
                                   "case when x % 2 = 0 then '100001' else '100002' end, printf('%06d', 400000 + x % 20 + 1), "
                                   "'收银员' || (x % 30 + 1), 40 * (case when x % 20 = 0 then -1 else 1 end), "
                                   "case when x % 100 = 7 then 0 else 40 * (case when x % 20 = 0 then -1 else 1 end) end, 0, "
                                   "case when x % 100 = 7 then 0 else 40 * (case when x % 20 = 0 then -1 else 1 end) end, "
                                   "0, 0, 0, 0, 0, 0, 0, 4, case when x % 100 = 7 then 'gd' else '' end"));
    // Four lines belong to a ticket: (x + 3) / 4 turns rows 1 to 4 into ticket 1 and rows 5 to 8
    // into ticket 2. Four lines of 10 make up the header's 40. On a return the quantity, amount
    // and total cost turn negative, while price and unit cost stay positive. Since 7 and 20000
    // share no factor, x * 7 passes through all goods before one repeats, giving 100 lines per
    // goods.
    bench::fill(c, 2000000,
                QStringLiteral("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_dzl, pos_sl, pos_zje, pos_cbj, pos_zcb, "
                               "dw_name, a_name, t_zp, t_ph, t_scrq, t_yxq)"),
                QStringLiteral("select ") + ticketNo("((x + 3) / 4)") +
                    QStringLiteral(", printf('%08d', 10000000 + (x * 7) % 20000 + 1), 10, 1, "
                                   "case when ((x + 3) / 4) % 20 = 0 then -1 else 1 end, "
                                   "case when ((x + 3) / 4) % 20 = 0 then -10 else 10 end, 6, "
                                   "case when ((x + 3) / 4) % 20 = 0 then -6 else 6 end, '盒', "
                                   "'收银员' || (((x + 3) / 4) % 30 + 1), '', 'P1', '2024-01-01', '2026-01'"));
    // The ledger: the tills' lines (three rows in four), purchases between.
    bench::fill(c, 2000000,
                QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
                               "ck_sn, ck_name, u_name, a_name, gl_sl, gl_dj, gl_zje, gl_je, gl_lr, gl_zcb, gl_fdmc)"),
                QStringLiteral("select case when x % 4 = 0 then 'cj' when ((x + 3) / 4) % 20 = 0 then 'xt' else 'xs' end, "
                               "case when x % 4 = 0 then 'CJ' || x else ") +
                    ticketNo("((x + 3) / 4)") + QStringLiteral(" end, ") + ticketTime("((x + 3) / 4)") +
                    QStringLiteral(", printf('%08d', 10000000 + (x * 7) % 20000 + 1), '药品' || ((x * 7) % 20000 + 1), "
                                   "'YP' || ((x * 7) % 20000 + 1), '盒', '10粒', "
                                   "case when ((x + 3) / 4) % 2 = 0 then '100001' else '100002' end, '仓库', "
                                   "'导购' || (x % 20 + 1), '收银员' || (((x + 3) / 4) % 30 + 1), "
                                   "case when ((x + 3) / 4) % 20 = 0 then -1 else 1 end, 10, "
                                   "case when ((x + 3) / 4) % 20 = 0 then -10 else 10 end, "
                                   "case when ((x + 3) / 4) % 20 = 0 then -10 else 10 end, "
                                   "case when ((x + 3) / 4) % 20 = 0 then -4 else 4 end, "
                                   "case when ((x + 3) / 4) % 20 = 0 then -6 else 6 end, "
                                   "case when x % 4 = 0 then '' else '99' end"));
    // Multiplying x by 25 stretches 20,000 documents over the 500,000 ticket times, hence over the
    // same two years. Rows with x % 3 = 0 are CK documents flagged c, the others RK flagged r;
    // March 2025 gets 274 and 548 of them.
    bench::fill(c, 20000, QStringLiteral("insert into jxc_crk (gl_djh, crk_rq, crk_je, crk_flag, crk_note, a_name)"),
                QStringLiteral("select case when x % 3 = 0 then 'CK' else 'RK' end || printf('%09d', x), ") +
                    ticketTime("(x * 25)") +
                    QStringLiteral(", 100 + x % 50, case when x % 3 = 0 then 'c' else 'r' end, '', '收银员' || (x % 30 + 1)"));
    // The times are those of tickets 10, 20 and so on up to 500,000, which puts 2,055 records in
    // March 2025. The trade type takes turns between Alipay, WeChat and an empty one.
    bench::fill(c, 50000,
                QStringLiteral("insert into jxc_wxfk (gl_djh, out_trade_no, auth_code, total_fee, refund_fee, trade_type, "
                               "wx_flag, mch_create_ip, wx_time, a_name, err_msg, transaction_id, out_transaction_id)"),
                QStringLiteral("select 'XS' || printf('%09d', x * 10), 'XS' || printf('%09d', x * 10), '1345678901234' || x, "
                               "1000 + x % 5000, 0, case x % 3 when 0 then 'pay.alipay.micropay' when 1 then "
                               "'pay.weixin.micropay' else '' end, 'pos', '192.168.1.5', ") +
                    ticketTime("(x * 10)") + QStringLiteral(", '收银员' || (x % 30 + 1), 'SUCCESS', 'T' || x, 'W' || x"));
}

// The static local opens the database on the first call and hands the same module to later
// callers. Nothing here closes it, so it stays open until the program ends.
TF_DataModule* posShop() {
    static TF_DataModule* dm = bench::openShop(posStatsFile(), populatePosStats);
    return dm;
}

// In the generated data this month is tickets 479,453 to 500,000, that is 20,548 tickets with
// 82,192 lines. The last day holds a single ticket, number 500,000.
const reports::Period kMonth{QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31")};

// A list as the window opens it: its first page painted in the grid, its
// count and the footer's sums read.
void openList(benchmark::State& state, const std::function<ListStatement()>& make, const QStringList& sums = {}) {
    // Stands before the loop so that opening the shop, and generating it on a first run, is not
    // counted in the measured time.
    bench::ShopInUse use(posShop());
    for (auto _ : state) {
        // Statement, query and grid are built anew in each round, so building and destroying them
        // is part of the time.
        const ListStatement s = make();
        // Declared before the grid, which is given its address: locals are destroyed in reverse
        // order, so the grid goes first and never outlives its query.
        db::Query q(posShop()->ADOConn());
        ui::DataGrid g;
        // The size decides how much the grid has to paint, so changing it makes results
        // incomparable with earlier ones.
        g.resize(1000, 600);
        // The names must be columns of the statement's result. They are the only columns the grid
        // is given here, so the painting cost is that of one or two columns.
        for (const QString& f : sums) g.addColumn(f, f, 80)->setFooterKind(ui::Summary::Sum);
        g.setQuery(&q);
        // Set before open(), so that the statement's own count is in place when the query runs; a
        // statement without one is opened as it is.
        if (!s.countSql.isEmpty()) q.setCountStatement(s.countSql, s.countParams, s.countParts);
        q.open(s.sql, s.params);
        // grab() renders the widget into a pixmap without showing a window, which forces the
        // painting.
        QPixmap shot = g.grab();
        bench::settleAfterPaint();
        benchmark::DoNotOptimize(shot);
        // Overwritten in each round, so the report shows the last round's count.
        state.counters["rows"] = q.recordCount();
    }
}

// The month's data holds 205 held tickets that paid nothing, 1,028 returns at -40 and 19,315 sales
// at 40, so pos_sfje adds up to 731,480 over all of them.
void BM_PosStats_JournalMonth(benchmark::State& s) {
    openList(s, [] {
        reports::TicketJournalFilter f;
        f.period = kMonth;
        return reports::PosTicketJournal(f);
    }, {QStringLiteral("pos_sfje"), QStringLiteral("pos_xj")});
}
void BM_PosStats_JournalLinesMonth(benchmark::State& s) {
    openList(s, [] {
        reports::TicketLinesFilter f;
        f.period = kMonth;
        return reports::PosTicketLineJournal(f);
    }, {QStringLiteral("pos_sl"), QStringLiteral("pos_zje")});
}
// The grouping is the only difference between the three rankings, so their times can be compared
// directly.
void rankingOf(benchmark::State& s, reports::PosRankingBy by) {
    openList(s, [by] {
        reports::PosRankingFilter f;
        f.period = kMonth;
        return reports::PosRanking(by, f);
    }, {QStringLiteral("zje")});
}
void BM_PosStats_RankingGoodsMonth(benchmark::State& s) { rankingOf(s, reports::PosRankingBy::Goods); }
void BM_PosStats_RankingCashierMonth(benchmark::State& s) { rankingOf(s, reports::PosRankingBy::Cashier); }
void BM_PosStats_RankingClassMonth(benchmark::State& s) { rankingOf(s, reports::PosRankingBy::Class); }
void BM_PosStats_GoodsMonth(benchmark::State& s) {
    openList(s, [] {
        reports::PosGoodsFilter f;
        f.period = kMonth;
        return reports::PosGoodsSales(f);
    }, {QStringLiteral("zje")});
}
void BM_PosStats_GoodsDetailMonth(benchmark::State& s) {
    openList(s, [] {
        reports::PosGoodsDetailFilter f;
        f.period = kMonth;
        f.goods = QStringLiteral("10007001");
        return reports::PosGoodsSalesDetail(f);
    }, {QStringLiteral("pos_zje")});
}
void BM_PosStats_CashierSummaryMonth(benchmark::State& s) {
    openList(s, [] {
        reports::PosCashierFilter f;
        f.from = QStringLiteral("2025-03-01 00:00:00");
        // These bounds carry a time of day, unlike kMonth. Compared as text, a bare 2025-03-31
        // would sort before 2025-03-31 10:53:20, the time of the last ticket, and leave it out.
        f.to = QStringLiteral("2025-03-31 23:59:59");
        return reports::PosCashierSummary(f);
    }, {QStringLiteral("yfje")});
}
void BM_PosStats_CashierTicketsMonth(benchmark::State& s) {
    openList(s, [] {
        reports::PosCashierFilter f;
        f.from = QStringLiteral("2025-03-01 00:00:00");
        f.to = QStringLiteral("2025-03-31 23:59:59");
        // Must match a generated a_name exactly. Cashier 7 has the tickets with t % 30 = 6, 685 of
        // them in the month, with no return or held one among them.
        return reports::PosCashierTickets(f, QStringLiteral("收银员7"));
    }, {QStringLiteral("pos_yfje")});
}
void BM_PosStats_CashierLinesMonth(benchmark::State& s) {
    openList(s, [] {
        reports::PosCashierFilter f;
        f.from = QStringLiteral("2025-03-01 00:00:00");
        f.to = QStringLiteral("2025-03-31 23:59:59");
        return reports::PosCashierLines(f);
    }, {QStringLiteral("pos_zje")});
}
void BM_PosStats_MemberTicketsMonth(benchmark::State& s) {
    openList(s, [] {
        reports::PosMemberFilter f;
        f.period = kMonth;
        return reports::PosMemberTickets(f);
    }, {QStringLiteral("pos_sfje")});
}
// The fill writes no member into the ledger rows; what ties them to one is the ticket number in
// gl_djh.
void BM_PosStats_MemberLedgerMonth(benchmark::State& s) {
    openList(s, [] {
        reports::PosMemberFilter f;
        f.period = kMonth;
        return reports::PosMemberLedgerLines(f);
    }, {QStringLiteral("gl_zje")});
}
void BM_PosStats_TillCashMonth(benchmark::State& s) {
    openList(s, [] { return till::TillCashList({QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31")}); },
             {QStringLiteral("rkje"), QStringLiteral("ckje")});
}
void BM_PosStats_PaymentRecordsMonth(benchmark::State& s) {
    openList(s, [] {
        reports::PaymentRecordFilter f;
        f.period = kMonth;
        return reports::PaymentRecords(f);
    }, {QStringLiteral("je")});
}

}  // namespace

// Three fixed rounds keep the library from choosing its own count, and UseRealTime reports by the
// wall clock, so waiting for the disk counts too. With so few rounds, a slow first one on a cold
// cache weighs visibly in the average.
BENCHMARK(BM_PosStats_JournalMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PosStats_JournalLinesMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PosStats_RankingGoodsMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PosStats_RankingCashierMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PosStats_RankingClassMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PosStats_GoodsMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PosStats_GoodsDetailMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PosStats_CashierSummaryMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PosStats_CashierTicketsMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PosStats_CashierLinesMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PosStats_MemberTicketsMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PosStats_MemberLedgerMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PosStats_TillCashMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PosStats_PaymentRecordsMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
