/*
 * Builds the large shop the statistics benchmarks read and times how long a list takes to open
 * over it. The rows come from SQL counters, with codes, dates and amounts computed from the row
 * number x by remainders and integer division, so documents, lines and ledger meet on the same
 * keys without lookups. StatsShop opens the database once per process and hands out the same data
 * module afterwards. OpenStatementView fetches it before its timed loop, then makes a fresh query
 * and grid per iteration, opens the statement and paints the grid.
 */
#include "statsshop.h"

#include "benchdb.h"
#include "data/datamodule.h"
#include "platform/db/db.h"
#include "platform/ui/grid.h"

#include <QPixmap>

namespace bench {

namespace {

// The generated file is reused between runs, so a change to what populateStatsShop writes needs a
// new name here; under the old name a file left in the temporary folder would still be read with
// its old rows.
QString statsShopFile() { return tempDatabase(QStringLiteral("stockara_bench_statsshop_v2.mdb")); }

// A day of 2024 and 2025 for the counter expression `x`.
QString dayOf(const QString& x) { return QStringLiteral("date('2024-01-01', '+' || ((%1) % 730) || ' days')").arg(x); }

// The code ranges have to stay in step with the remainders used further down: goods 10000001 to
// 10100000 (x % 100000 + 1), suppliers 200001 to 200300 (x % 300 + 1), customers 300001 to 302000
// (x % 2000 + 1) and staff 400001 to 400020 (x % 20 + 1). Shrinking a table without its remainder
// would leave documents pointing at codes that do not exist. Dates run from 2024-01-01 to
// 2025-12-30, since the offset is taken modulo 730 and 2024 has 366 days.
void populateStatsShop(db::SqlConnection* c) {
    // Adds only 100002. The rows below also use 100001, which this function does not insert.
    c->exec(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values ('100002', '二号仓库', '')"), {});
    c->exec(QStringLiteral("insert into jxc_goodsclass (gc_sn, gc_name, gc_key, gc_pid) values "
                           "('10', '西药', '10', '0'), ('11', '抗生素', '11', '10'), ('20', '中成药', '20', '0'), "
                           "('30', '器械', '30', '0')"),
            {});
    fill(c, 300, QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, z_name, gt_name, ghs_lwje, ghs_forbid)"),
         QStringLiteral("select printf('%06d', 200000 + x), '供货商' || x, 'GHS' || x, '地区' || (x % 5), '类型' || (x % 3), "
                        "x * 10, 0"));
    fill(c, 2000, QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_jm, z_name, kt_sn, kh_lwje, kh_forbid)"),
         QStringLiteral("select printf('%06d', 300000 + x), '客户' || x, 'KH' || x, '地区' || (x % 5), '100' || (x % 3), "
                        "x * 5, 0"));
    // Five of the twenty get u_zdlr = 1 (x = 1, 5, 9, 13, 17), so a filter on that flag finds some
    // rows and leaves others out.
    fill(c, 20, QStringLiteral("insert into jxc_user (u_sn, u_name, u_xs, u_cg, u_tcfs, u_tc, u_zdlr)"),
         QStringLiteral("select printf('%06d', 400000 + x), '员工' || x, 1, 1, x % 2, 5, "
                        "case when x % 4 = 1 then 1 else 0 end"));
    // Remainders of 4 spread the goods evenly over the four classes, 25,000 each; class 11 is a
    // child of 10, so a total that includes subclasses finds 50,000 under 10. Only one good in
    // fifty has a g_tclb other than 0. g_kc is twice x % 40 because the stock rows that follow put
    // x % 40 into each of two warehouses; change both together.
    fill(c, 100000,
         QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, gc_sn, ghs_sn, dw_name, gg_name, g_tclb, g_tc, g_kc, g_jy)"),
         QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x, 'YP' || x, "
                        "case x % 4 when 0 then '10' when 1 then '11' when 2 then '20' else '30' end, "
                        "printf('%06d', 200000 + x % 300 + 1), '盒', (x % 7 + 1) || '粒', "
                        "case when x % 50 = 0 then x % 3 + 1 else 0 end, 2, 2 * (x % 40), 0"));
    // Two rows per good: (x + 1) / 2 is an integer division, so x = 1 and 2 both give good
    // 10000001, the odd row in 100002 and the even one in 100001. Good number 45 gets 45 % 40 = 5
    // in each warehouse, which adds up to its g_kc of 10.
    fill(c, 200000, QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj)"),
         QStringLiteral("select printf('%08d', 10000000 + (x + 1) / 2), case when x % 2 = 0 then '100001' else '100002' end, "
                        "((x + 1) / 2) % 40, ((x + 1) / 2) % 40, 6"));
    // 2,000,000 ledger rows over 2024 and 2025: purchases, sales and
    // returns, each with its batch.
    c->exec(QStringLiteral(
                "with recursive cnt(x) as (select 1 union all select x + 1 from cnt where x < 2000000) "
                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, ck_sn, ck_name, "
                "ghs_sn, ghs_name, u_name, gl_sl, gl_dj, gl_dzl, gl_cbj, gl_zcb, gl_je, gl_taxje, gl_zje, gl_lr, "
                "gl_tax, gl_taxdj, t_ph, t_scrq, t_yxq, a_name) "
                "select k, case k when 'cj' then 'CJ' when 'xt' then 'XT' else 'XS' end || (x / 4), "
                "date('2024-01-01', '+' || (x * 7 % 730) || ' days'), printf('%08d', 10000000 + x % 100000 + 1), "
                "'药品' || (x % 100000 + 1), 'YP' || (x % 100000 + 1), '盒', '10粒', "
                "case when x % 2 = 0 then '100001' else '100002' end, '仓库', "
                "case k when 'cj' then printf('%06d', 200000 + x % 300 + 1) else printf('%06d', 300000 + x % 2000 + 1) end, "
                "'往来' || (x % 2000), '员工' || (x % 20 + 1), s * q, 10, 0.9, 6, s * q * 6, s * q * 9, 0, s * q * 9, "
                "s * q * 3, 0, 10, 'PH' || printf('%05d', x % 20000), '2023-06-01', "
                "date('2026-01-01', '+' || (x % 900) || ' days'), 'admin' "
                "from (select x, case when x % 10 = 0 then 'cj' when x % 17 = 0 then 'xt' else 'xs' end as k, "
                "case when x % 17 = 0 and x % 10 <> 0 then -1 else 1 end as s, 1 + x % 5 as q from cnt)"),
            {});
    // The purchase receipts behind the ledger's receipt rows, and purchase returns.
    fill(c, 200000,
         QStringLiteral("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_status, a_name)"),
         QStringLiteral("select 'CJ' || (x * 10 / 4), printf('%06d', 200000 + (x * 10) % 300 + 1), "
                        "case when x % 2 = 0 then '100001' else '100002' end, ") +
             QStringLiteral("date('2024-01-01', '+' || (x * 70 % 730) || ' days')") +
             QStringLiteral(", 27, 27, printf('%06d', 400000 + x % 20 + 1), 1, 'admin'"));
    // One line per receipt, joined by the same x * 10 / 4 as its header. Receipt x stands for
    // ledger row 10x, the rows the ledger marks 'cj': x = 3 gives CJ7 and good 10000031, as ledger
    // row 30 does (30 / 4 = 7). The numbers stay distinct because they advance by 2.5 before
    // truncation. Quantity 3 at 9 makes the 27 in the header.
    fill(c, 200000,
         QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_je, jh_taxje, jh_zje, dw_name, a_name)"),
         QStringLiteral("select 'CJ' || (x * 10 / 4), printf('%08d', 10000000 + (x * 10) % 100000 + 1), 9, 3, 27, 0, 27, "
                        "'盒', 'admin'"));
    fill(c, 10000, QStringLiteral("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, u_sn, th_status)"),
         QStringLiteral("select 'CT' || x, printf('%06d', 200000 + x % 300 + 1), '100001', ") + dayOf(QStringLiteral("x * 3")) +
             QStringLiteral(", -9, -9, printf('%06d', 400000 + x % 20 + 1), 1"));
    // One line per return. The step of 7 shares no factor with 100000, so the 10,000 returns name
    // 10,000 different goods, from 10000008 to 10070001, rather than one block of neighbouring
    // codes.
    fill(c, 10000, QStringLiteral("insert into jxc_thsp (gl_djh, g_sn, th_dj, th_sl, th_je, th_zje, dw_name)"),
         QStringLiteral("select 'CT' || x, printf('%08d', 10000000 + x * 7 % 100000 + 1), 9, 1, 9, 9, '盒'"));
    // 500,000 sales lines of 125,000 audited sales; 20,000 customer returns.
    fill(c, 125000,
         QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_status)"),
         QStringLiteral("select 'XS' || (x * 4), printf('%06d', 300000 + x % 2000 + 1), "
                        "case when x % 2 = 0 then '100001' else '100002' end, "
                        "date('2024-01-01', '+' || (x * 28 % 730) || ' days'), 100, 60, "
                        "printf('%06d', 400000 + x % 20 + 1), 1"));
    fill(c, 500000, QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zje, t_zp)"),
         QStringLiteral("select 'XS' || ((x + 3) / 4 * 4), printf('%08d', 10000000 + x % 100000 + 1), 1, 25, ''"));
    fill(c, 20000, QStringLiteral("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, u_sn, th_status)"),
         QStringLiteral("select 'XT' || x, printf('%06d', 300000 + x % 2000 + 1), '100001', ") +
             dayOf(QStringLiteral("x * 5")) + QStringLiteral(", -9, -9, printf('%06d', 400000 + x % 20 + 1), 1"));
    // Quantity and amounts are negative here, so the single line adds up to the header's -9. The
    // step of 11 again gives a different good to each return.
    fill(c, 20000, QStringLiteral("insert into jxc_xsthsp (gl_djh, g_sn, th_dj, th_sl, th_je, th_zje, dw_name)"),
         QStringLiteral("select 'XT' || x, printf('%08d', 10000000 + x * 11 % 100000 + 1), 9, -1, -9, -9, '盒'"));
    // Terminal tickets: a row for every fifth sale.
    fill(c, 25000, QStringLiteral("insert into jxc_posxsd (gl_djh, pos_xsrq, kh_sn, ck_sn, pos_yfje, pos_sfje, a_name)"),
         QStringLiteral("select 'XS' || (x * 20), date('2024-01-01', '+' || (x * 140 % 730) || ' days'), '100001', "
                        "'100001', 100, 100, 'admin'"));
    // Transfers, losses and overflows with four lines each.
    for (const auto& [head, lines, n] :
         {std::tuple{QStringLiteral("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, u_sn) "
                                    "select 'DB' || x, '100001', '100002', %1, 1, '400001'"),
                     QStringLiteral("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_zje, dw_name) "
                                    "select 'DB' || ((x + 3) / 4), printf('%08d', 10000000 + x % 100000 + 1), 2, 6, 12, '盒'"),
                     10000},
          std::tuple{QStringLiteral("insert into jxc_bsd (gl_djh, ck_sn, bs_bsrq, bs_status, u_sn) "
                                    "select 'BS' || x, '100001', %1, 1, '400001'"),
                     QStringLiteral("insert into jxc_bssp (gl_djh, g_sn, bs_sl, bs_dj, bs_zje) "
                                    "select 'BS' || ((x + 3) / 4), printf('%08d', 10000000 + x % 100000 + 1), 1, 6, 6"),
                     5000},
          std::tuple{QStringLiteral("insert into jxc_byd (gl_djh, ck_sn, by_byrq, by_status, u_sn) "
                                    "select 'BY' || x, '100002', %1, 1, '400001'"),
                     QStringLiteral("insert into jxc_bysp (gl_djh, g_sn, by_sl, by_dj, by_zje) "
                                    "select 'BY' || ((x + 3) / 4), printf('%08d', 10000000 + x % 100000 + 1), 1, 6, 6"),
                     5000}}) {
        // Here arg(n) applies to the counter clause alone, before the head is appended; the head's
        // own %1 is still free for the date expression. Applied to the joined text, it would put n
        // in both places.
        c->exec(QStringLiteral("with recursive cnt(x) as (select 1 union all select x + 1 from cnt where x < %1) ").arg(n) +
                    head.arg(dayOf(QStringLiteral("x * 13"))) + QStringLiteral(" from cnt"),
                {});
        // Lines run to n * 4 and (x + 3) / 4 brings them back to documents 1 to n: for transfers,
        // x = 1 to 4 belong to DB1 and x = 40000 to DB10000. The lines are appended after arg so
        // that the '%08d' inside them cannot be taken for a place marker.
        c->exec(QStringLiteral("with recursive cnt(x) as (select 1 union all select x + 1 from cnt where x < %1) ").arg(n * 4) +
                    lines + QStringLiteral(" from cnt"),
                {});
    }
    // 300,000 receivable and payable rows: sales and receipts of customers,
    // purchases and payments of suppliers, with running balances.
    fill(c, 300000,
         QStringLiteral("insert into jxc_ysyfk (gl_djh, k_ghskh, k_type, k_rq, k_yfje, k_sfje, k_ljje, k_djlx, k_djtxt, u_sn, "
                        "a_name)"),
         QStringLiteral("select case x % 4 when 0 then 'XS' || x when 1 then 'SK' || x when 2 then 'CJ' || x else 'FK' || x end, "
                        "case when x % 4 < 2 then printf('%06d', 300000 + x % 2000 + 1) "
                        "else printf('%06d', 200000 + x % 300 + 1) end, "
                        "case when x % 4 < 2 then 'kh' else 'ghs' end, ") +
             dayOf(QStringLiteral("x / 411")) +
             QStringLiteral(", case when x % 2 = 0 then 100 else 0 end, case when x % 2 = 1 then 60 else 0 end, x % 997, "
                            "case x % 4 when 0 then 'XS' when 1 then 'SK' when 2 then 'YF' else 'FK' end, '摘要', "
                            "printf('%06d', 400000 + x % 20 + 1), 'admin'"));
    // 100,000 audited cash and bank rows over three accounts.
    fill(c, 100000,
         QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc, a_name)"),
         QStringLiteral("select ") + dayOf(QStringLiteral("x / 137")) +
             QStringLiteral(", 'SK' || x, '收款', 10, x * 10, '1', case x % 3 when 0 then '现金' when 1 then '工商银行' "
                            "else '建设银行' end, 'admin'"));
    // Income and expenses of eight types, fixed assets, month totals.
    fill(c, 20000, QStringLiteral("insert into jxc_yyfy (fy_rq, gl_djh, fy_lx, fy_je, fy_sc, u_sn, fy_note, a_name)"),
         QStringLiteral("select ") + dayOf(QStringLiteral("x / 27")) +
             QStringLiteral(", 'FY' || x, '类型' || (x % 8), case when x % 2 = 0 then 20 else -15 end, "
                            "case when x % 2 = 0 then '收入' else '费用' end, '400001', '', 'admin'"));
    // One asset a week. The largest offset is 700 days, below 730, so the dates do not wrap and
    // run from 2024-01-08 to 2025-12-01.
    fill(c, 100, QStringLiteral("insert into jxc_gdzc (zc_bh, zc_mc, zc_rq, zc_je)"),
         QStringLiteral("select 'ZC' || x, '资产' || x, ") + dayOf(QStringLiteral("x * 7")) + QStringLiteral(", 1000"));
    // Two warehouses for 24 months: (x - 1) / 2 gives x = 1 and 2 the month 2024-01 and x = 47 and
    // 48 the month 2025-12. The amount is the quantity at the cost of 6 used for the stock rows,
    // so 2,000,000 gives 12,000,000.
    fill(c, 48, QStringLiteral("insert into jxc_kcjs (js_rq, ck_sn, js_sl, js_zje)"),
         QStringLiteral("select strftime('%Y-%m', date('2024-01-01', '+' || ((x - 1) / 2) || ' months')), "
                        "case when x % 2 = 0 then '100001' else '100002' end, 2000000, 12000000"));
}

}  // namespace

// The local static makes the first call do the opening, and the generating when it is needed;
// later calls return the same pointer. Callers share the module and must not delete it.
TF_DataModule* StatsShop() {
    static TF_DataModule* dm = openShop(statsShopFile(), populateStatsShop);
    return dm;
}

// The shop is fetched ahead of the loop so that opening or generating it stays out of the measured
// time. What the loop body does is measured, including make() building the statement and the query
// and grid being created and destroyed.
void OpenStatementView(benchmark::State& state, const std::function<ListStatement()>& make, Reading reading) {
    ShopInUse use(StatsShop());
    for (auto _ : state) {
        const ListStatement s = make();
        // Declared before the grid, so it is destroyed after it: the grid holds a pointer to this
        // query and must not outlive it. New objects per iteration keep rows read in one pass from
        // serving the next.
        db::Query q(StatsShop()->ADOConn());
        ui::DataGrid g;
        // A fixed size keeps the number of painted rows, and so the work of the grab, the same
        // between runs.
        g.resize(1000, 600);
        g.addColumn(QStringLiteral("lrl"), QStringLiteral("毛利率"), 80);
        g.setQuery(&q);
        // Paging is switched off on both sides, the grid and the query, and before open(), so that
        // the statement is read whole from the start.
        if (reading == Reading::Whole) {
            g.setPagedReading(false);
            q.setPaged(false);
        }
        q.setCountAfter(reading == Reading::CountAfter);
        // Without a countSql the query is given no count statement, and the parameters and parts
        // are left unset with it.
        if (!s.countSql.isEmpty()) q.setCountStatement(s.countSql, s.countParams, s.countParts);
        q.open(s.sql, s.params);
        // grab() renders the widget into a pixmap without a window on screen, so the measured time
        // includes laying out and painting the rows as well as running the SQL.
        QPixmap shot = g.grab();
        benchmark::DoNotOptimize(shot);
        // The rows known so far: asking for the total would count now.
        state.counters["rows"] = q.knownRowCount();
    }
}

}  // namespace bench
