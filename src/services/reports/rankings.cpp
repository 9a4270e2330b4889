/*
 * Builds the SQL and bound values that rank goods and customers by sales, and goods by how slowly
 * they move. The sales rankings start from one shared ledger condition, sum the matching rows and
 * sort by quantity; the slow-mover list joins movements and present stock to the goods register
 * instead. Values are bound by position, so the inner subqueries' conditions must be built before
 * the outer ones.
 */
#include "services/reports/rankings.h"

#include "services/core/sqlconditions.h"
#include "services/core/warehousechoice.h"

namespace reports {

namespace {

const QString kRankingSums = QStringLiteral(
    "sum(l.gl_sl) as xssl, sum(l.gl_zje) as xsje, sum(l.gl_lr) as xslr, sum(l.gl_je) as je, sum(l.gl_taxje) as taxje");
const QString kRankingInUse = QStringLiteral("coalesce(g.g_jy, 0) = 0 and g.g_sn <> '00000000'");

// With byWarehouse the chosen warehouse applies; without it f.warehouse is ignored and only the
// operator's warehouse scope limits the rows. Call it first, as its placeholders stand first in
// its callers' queries.
QString rankingSales(const RankingFilter& f, QVariantList& p, bool byWarehouse) {
    QStringList c{QStringLiteral("l.gl_flag in ('xs', 'xt')")};
    c << PeriodCondition(QStringLiteral("l.gl_kdrq"), f.period, p);
    c << (byWarehouse ? stock::WarehouseCondition(QStringLiteral("l.ck_sn"), f.warehouse, p)
                      : stock::WarehouseScope(QStringLiteral("l.ck_sn"), p));
    return stock::AllOf(c);
}

QString rankingGoodsKeyword(const RankingFilter& f, QVariantList& p) {
    return stock::ContainsAny({QStringLiteral("g.g_sn"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_name"),
                               QStringLiteral("g.gg_name")},
                              CleanKeyword(f.keyword), p);
}

// Sums the ledger per goods, then joins the register, so goods that are disabled or have no
// register row drop out. The margin is worked out from the summed profit and amount, not averaged
// over rows. g_kc is the register's own figure and does not follow the chosen warehouse.
Statement rankingPerGoods(const RankingFilter& f, bool withClass) {
    QVariantList p;
    const QString w = rankingSales(f, p, true);
    QStringList c{kRankingInUse};
    c << rankingGoodsKeyword(f, p);
    // RankingBasic passes false, so a class left in its filter has no effect.
    if (withClass && !f.classCode.trimmed().isEmpty())
        c << stock::BeginsWith(QStringLiteral("g.gc_sn"), f.classCode.trimmed(), p);
    Statement s;
    s.sql = QStringLiteral("select x.g_sn, g.g_name, g.g_kc, x.xssl, x.xsje, x.xslr, x.je, x.taxje, ") +
            MarginSql(QStringLiteral("x.xslr"), QStringLiteral("x.je")) + QStringLiteral(" as lrl") +
            (withClass ? QStringLiteral(", (select c.gc_name from jxc_goodsclass c where c.gc_sn = g.gc_sn limit 1) as gc_name")
                       : QString()) +
            QStringLiteral(" from (select l.g_sn, ") + kRankingSums + QStringLiteral(" from jxc_goodslist l where ") + w +
            QStringLiteral(" group by l.g_sn) x join jxc_goods g on g.g_sn = x.g_sn where ") + stock::AllOf(c) +
            QStringLiteral(" order by x.xssl desc, x.g_sn");
    s.params = p;
    return s;
}

}  // namespace

Statement RankingBasic(const RankingFilter& f) { return rankingPerGoods(f, false); }

Statement RankingByClass(const RankingFilter& f) { return rankingPerGoods(f, true); }

// Code and name must match exactly, while the specification need only contain the text. An empty
// keyword still compares code and name with "", so it matches rows with a blank code or name
// rather than all goods.
Statement RankingOneGoods(const RankingFilter& f, RankingBy by) {
    QVariantList p;
    QString w = rankingSales(f, p, false);
    const QString goods = CleanKeyword(f.keyword);
    // The first two values serve the code and name comparisons; ContainsAny then adds its own
    // behind them, in the order of the text below.
    QVariantList gp{goods, goods};
    const QString spec = stock::ContainsAny({QStringLiteral("l.gg_name")}, goods, gp);
    w += QStringLiteral(" and (l.g_sn = ? or l.g_name = ?") + (spec.isEmpty() ? QString() : QStringLiteral(" or ") + spec) +
         QLatin1Char(')');
    p << gp;
    Statement s;
    // Groups by the name on the ledger row, so customers sharing a name become one line and no
    // customer record is needed.
    if (by == RankingBy::Customer) {
        s.sql = QStringLiteral("select l.ghs_name as khname, ") + kRankingSums + QStringLiteral(", ") +
                MarginSql(QStringLiteral("sum(l.gl_lr)"), QStringLiteral("sum(l.gl_je)")) +
                QStringLiteral(" as lrl from jxc_goodslist l where ") + w +
                QStringLiteral(" group by l.ghs_name order by xssl desc, khname");
    } else {
        // Either grouping comes out as kt_name, so the caller reads one column for both. The inner
        // join leaves out sales whose ghs_sn matches no customer record, and no margin column is
        // returned here.
        const QString col = by == RankingBy::CustomerType ? QStringLiteral("k.kt_name") : QStringLiteral("k.z_name");
        s.sql = QStringLiteral("select ") + col + QStringLiteral(" as kt_name, ") + kRankingSums +
                QStringLiteral(" from jxc_goodslist l join jxc_khxx k on k.kh_sn = l.ghs_sn where ") + w +
                QStringLiteral(" group by ") + col + QStringLiteral(" order by xssl desc, kt_name");
    }
    s.params = p;
    return s;
}

// Groups by customer code, so two customers of the same name stay apart, unlike in
// RankingOneGoods. The goods register is not joined, so disabled goods are listed too.
Statement RankingGoodsCustomers(const RankingFilter& f) {
    QVariantList p;
    QString w = rankingSales(f, p, false);
    const QString key = stock::ContainsAny({QStringLiteral("l.g_sn"), QStringLiteral("l.g_jm"), QStringLiteral("l.g_name"),
                                            QStringLiteral("l.gg_name")},
                                           CleanKeyword(f.keyword), p);
    if (!key.isEmpty()) w += QStringLiteral(" and ") + key;
    Statement s;
    s.sql = QStringLiteral("select l.g_sn as gsn, max(l.g_name) as gname, max(l.ghs_name) as khname, ") + kRankingSums +
            QStringLiteral(", ") + MarginSql(QStringLiteral("sum(l.gl_lr)"), QStringLiteral("sum(l.gl_je)")) +
            QStringLiteral(" as lrl from jxc_goodslist l where ") + w +
            QStringLiteral(" group by l.g_sn, l.ghs_sn order by xssl desc, gsn, khname");
    s.params = p;
    return s;
}

// Movements and stock are each summed per goods before the join; joining the raw rows would
// multiply them, three ledger rows and two stock rows giving six. Values are bound for movements,
// then stock, then keyword, as the subqueries stand in the text.
Statement RankingSlowMovers(const RankingFilter& f) {
    QVariantList p;
    QStringList moved{QStringLiteral("l.gl_flag in ('cj', 'ct', 'xs', 'xt')")};
    moved << PeriodCondition(QStringLiteral("l.gl_kdrq"), f.period, p);
    moved << stock::WarehouseCondition(QStringLiteral("l.ck_sn"), f.warehouse, p);
    const QString movements =
        QStringLiteral("select l.g_sn, sum(case when l.gl_flag in ('cj', 'ct') then l.gl_sl else 0 end) as cgsl, "
                       "sum(case when l.gl_flag in ('xs', 'xt') then l.gl_sl else 0 end) as xssl "
                       "from jxc_goodslist l where ") +
        stock::AllOf(moved) + QStringLiteral(" group by l.g_sn");
    // The stock now of the warehouse chosen, or of every warehouse the operator sees.
    QString stockWhere = stock::WarehouseCondition(QStringLiteral("k.ck_sn"), f.warehouse, p);
    const QString stockNow = QStringLiteral("select k.g_sn, sum(k.kc_sl) as kc from jxc_kcsp k") +
                             (stockWhere.isEmpty() ? QString() : QStringLiteral(" where ") + stockWhere) +
                             QStringLiteral(" group by k.g_sn");
    // Keeps goods with a movement in the period, even one that nets to zero, or with stock other
    // than zero now. Goods with neither are left out.
    QStringList c{kRankingInUse, QStringLiteral("(m.g_sn is not null or coalesce(s.kc, 0) <> 0)")};
    c << rankingGoodsKeyword(f, p);
    // Sales as a percentage of purchases plus present stock: 25 sold, 40 bought and 60 in stock
    // give 25 * 100 / 100 = 25. The 100.0 avoids integer division, and a zero sum yields 0, which
    // sorts ahead of the positive ratios.
    const QString ratio = QStringLiteral(
        "case when coalesce(m.cgsl, 0) + coalesce(s.kc, 0) = 0 then 0 "
        "else round(coalesce(m.xssl, 0) * 100.0 / (coalesce(m.cgsl, 0) + coalesce(s.kc, 0)), 2) end");
    Statement st;
    st.sql = QStringLiteral("select g.g_sn, g.g_name, coalesce(m.cgsl, 0) as cgsl, coalesce(m.xssl, 0) as xssl, "
                            "coalesce(s.kc, 0) as g_kc, ") +
             ratio + QStringLiteral(" as zzbl from jxc_goods g left join (") + movements +
             QStringLiteral(") m on m.g_sn = g.g_sn left join (") + stockNow +
             QStringLiteral(") s on s.g_sn = g.g_sn where ") + stock::AllOf(c) +
             QStringLiteral(" order by zzbl, xssl, g.g_sn");
    st.params = p;
    return st;
}

}  // namespace reports
