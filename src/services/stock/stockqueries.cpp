/*
 * Builds the SQL and bound values for the stock lists; apart from SetMinimumStock, which writes
 * one goods field, nothing here runs a list itself. Each builder collects conditions in a list and
 * pushes their values into Statement::params at the same moment, because the placeholders are
 * positional: the order of pushes must match the order of the question marks in the finished text.
 * Helpers such as BeginsWith, ContainsAny and WarehouseCondition return a condition and append its
 * values, and where() joins the pieces. CurrentStockStatement also prepares count and footer
 * queries from the same fragments, so that list and totals cover the same groups.
 */
#include "services/stock/stockqueries.h"

#include "platform/format/rounding.h"

#include "services/core/context.h"
#include "services/core/heldsearch.h"
#include "services/core/svcdb.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"

#include <QDate>

namespace stock {

namespace {

// Gives an empty string instead of a bare " where " when no condition is left. Callers also pass
// empty parts, for example an unrestricted warehouse scope, and rely on AllOf to leave them out.
QString where(const QStringList& parts) {
    const QString w = AllOf(parts);
    return w.isEmpty() ? QString() : QStringLiteral(" where ") + w;
}

// Fixed notation with seven decimals, because the number is pasted into the SQL text and not
// bound.
QString tolerance() { return QString::number(kQtyTolerance, 'f', 7); }

}  // namespace

// -------------------------------------------------------- current stock

QStringList CurrentStockKeyColumns(const QString& warehouse) {
    // Both the held search and the SQL search in CurrentStockStatement take their columns from
    // here, so a column added to this list reaches both and they keep finding the same rows. g_jc
    // is searched only when all warehouses are shown.
    QStringList c{QStringLiteral("g_sn"),    QStringLiteral("g_jm"),   QStringLiteral("g_name"),
                  QStringLiteral("g_sccs"),  QStringLiteral("gg_name"), QStringLiteral("g_sptm"),
                  QStringLiteral("color_name")};
    if (IsAllWarehouses(warehouse)) c << QStringLiteral("g_jc");
    return c;
}

// Assembles an inner select that groups stock rows per goods code, then wraps it once for the list
// and again for the totals. Values are pushed in the order join, where, having; both wrappers add
// no placeholders of their own, so one parameter list serves them all.
Statement CurrentStockStatement(const CurrentStockFilter& f) {
    Statement s;
    const bool all = IsAllWarehouses(f.warehouse);
    const int pd = PriceDecimals;
    const int qd = QtyDecimals;
    const int ad = posting::AmountDec();

    // The stock per goods item, driven by the goods in code order so that a
    // list's first page is read without summing every stock row: one
    // warehouse's row (its cost), or the sums over the warehouses the
    // operator may see (their cost weighted by book stock, the goods' own
    // average when the book stock sums to 0). The sums read of the goods only
    // the code, the disabled flag and the price, which an index of the goods
    // holds; the goods' other columns are read by id for the rows shown.
    QVariantList joinParams;
    // The scope goes into the join condition, whose text stands before the where clause, so its
    // values are kept apart and become the first parameters.
    const QString scope = WarehouseCondition(QStringLiteral("k.ck_sn"), f.warehouse, joinParams);
    const QString bookStock = QStringLiteral("sum(coalesce(k.kc_zsl,0))");
    // Over several warehouses, 10 pieces at cost 2 and 30 at cost 4 give (20 + 120) / 40 = 3.5. A
    // book stock within the tolerance of 0 would make the division meaningless, so the goods'
    // g_pjjj is taken instead. The factor 1.0 prevents integer division. In one warehouse max()
    // only lifts the row's cost through the grouping.
    const QString cost =
        all ? QStringLiteral("case when %1 > %2 or %1 < -%2 then %3 else (select x.g_pjjj from jxc_goods x where "
                             "x.id=g.id) end")
                  .arg(bookStock, tolerance(),
                       numbers::roundStoredSql(QStringLiteral("abs(sum(coalesce(k.kc_zsl,0)*coalesce(k.kc_cbj,0)) * "
                                                              "1.0 / %1)")
                                                   .arg(bookStock),
                                               pd))
            : numbers::roundStoredSql(QStringLiteral("coalesce(max(k.kc_cbj),0)"), pd);
    // The inner join leaves out goods that have no stock row in the chosen scope, even when zero
    // stock is not hidden.
    const QString sums = QStringLiteral("g.g_sj, sum(coalesce(k.kc_sl,0)) kcsl, %1 kczsl, sum(coalesce(k.kc_xssl,0)) "
                                        "xssl, %2 cbjj from jxc_goods g join jxc_kcsp k on k.g_sn=g.g_sn")
                             .arg(bookStock, cost) +
                         (scope.isEmpty() ? QString() : QStringLiteral(" and ") + scope);
    // Must come before any where value is pushed.
    s.params += joinParams;

    QStringList parts{QStringLiteral("g.g_sn<>'00000000'")};
    parts << BeginsWith(QStringLiteral("g.gc_sn"), f.classCode, s.params);
    const QString loc = f.location.trimmed();
    if (loc != QStringLiteral("所有库位")) parts << BeginsWith(QStringLiteral("g.hj_name"), loc, s.params);
    const QStringList keyColumns = CurrentStockKeyColumns(f.warehouse);
    // Either branch must push its keyword values at this point, after class and location and
    // before the supplier, to match the place of its condition in the text.
    if (f.heldGoods) {
        parts << f.heldGoods->containsAny(svc::mainConn(), QStringLiteral("g"), keyColumns, f.keyword, s.params);
    } else {
        QStringList qualified;
        for (const QString& c : keyColumns) qualified << QStringLiteral("g.") + c;
        parts << ContainsAny(qualified, f.keyword, s.params);
    }
    if (!f.showDisabled) parts << QStringLiteral("coalesce(g.g_jy,0)=0");
    if (!f.supplier.isEmpty()) {
        parts << QStringLiteral("g.ghs_sn=?");
        s.params << f.supplier;
    }
    // Reads `parts` by reference, so it may only be called once all conditions have been added.
    // `also` narrows one call without changing the shared list; an empty `also` adds nothing.
    auto grouped = [&parts](const QString& also, const QString& having) {
        QStringList all = parts;
        all << also;
        return where(all) + QStringLiteral(" group by g.g_sn") + having;
    };

    QStringList having;
    // Compares the absolute sum, so negative stock stays visible: -3 is shown, while a rounding
    // residue below the tolerance counts as zero.
    if (f.hideZero) having << QStringLiteral("abs(sum(coalesce(k.kc_sl,0))) > ") + tolerance();
    if (!f.compareOp.isEmpty()) {
        // The operator is pasted into the SQL text and cannot be bound, so only the known ones are
        // let through. The quantity is bound last, as having follows the where clause.
        if (!IsComparisonOperator(f.compareOp)) throw db::Error(QStringLiteral("Unknown comparison: ") + f.compareOp);
        having << QStringLiteral("sum(coalesce(k.kc_sl,0)) ") + f.compareOp + QStringLiteral(" ?");
        s.params << f.compareQty;
    }
    const QString havingSql = having.isEmpty() ? QString() : QStringLiteral(" having ") + AllOf(having);

    // Both amounts multiply kcsl, the stock on hand, and not the book stock kczsl that weights the
    // cost. With kcsl 12 and an average cost of 3.5, kczje is 42.
    const QString xszje = QStringLiteral("coalesce(s.g_sj,0)*s.kcsl");
    const QString kczje = numbers::roundStoredSql(QStringLiteral("coalesce(s.cbjj,0)*s.kcsl"), ad);
    // "limit -1" (no limit) keeps the order of the sums, which the goods
    // joined after them follow. The goods' id is that of the row whose price
    // and average the sums read.
    s.sql = QStringLiteral("select s.g_sn, g.g_name, (select c.gc_name from jxc_goodsclass c where c.gc_sn=g.gc_sn "
                           "limit 1) gc_name, s.kcsl, s.kczsl, s.xssl, g.g_scjj, s.cbjj, s.g_sj, %1 xszje, %2 kczje, "
                           "g.g_jc, g.dw_name, g.gg_name, g.color_name, g.hj_name, g.g_sccs, g.g_jy, g.dw_name2, "
                           "case when coalesce(g.g_zhxs,0)<>0 then %3 end fzkc, g.g_zhxs, g.g_bz, g.g_zdkc "
                           "from (select g.g_sn, g.id gid, ")
                .arg(xszje, kczje, numbers::roundStoredSql(QStringLiteral("s.kcsl*1.0/g.g_zhxs"), qd)) +
            sums + grouped({}, havingSql) + QStringLiteral(" order by g.g_sn limit -1) s left join jxc_goods g on g.id=s.gid");
    // The count and the footer's sums: the same groups without the goods'
    // columns only shown.
    const QString counted = QStringLiteral("select s.kcsl, s.kczsl, s.xssl, %1 xszje, %2 kczje from (select ").arg(xszje, kczje);
    // Reuses the same sums, conditions and having text as the list, so the parameters can be
    // copied unchanged.
    s.countSql = counted + sums + grouped({}, havingSql) + QStringLiteral(") s");
    s.countParams = s.params;
    // In two parts, read side by side: the goods whose code sorts before
    // the middle code of the goods, and the rest (a code in other letters
    // sorts with it). Both parts find the middle code in the snapshot they
    // share.
    const QString middle = QStringLiteral(
        "(select m.g_sn from jxc_goods m where m.g_sn is not null order by m.g_sn limit 1 offset "
        "(select count(n.g_sn)/2 from jxc_goods n))");
    // With 7 goods codes the offset is 7/2 = 3, the fourth code: the first three go to one part
    // and the other four to the second. Goods sharing a code fall in the same part, so no group is
    // split and the parts' counts and sums can be added. The extra condition has no placeholder,
    // so both parts take the full parameters.
    for (const QString& half : {QStringLiteral("g.g_sn<") + middle, QStringLiteral("g.g_sn>=") + middle})
        s.countParts.push_back({counted + sums + grouped(half, havingSql) + QStringLiteral(") s"), s.countParams});
    return s;
}

// -------------------------------------------------------- batch rows

Statement BatchStockStatement(const BatchFilter& f) {
    Statement s;
    // The outer select exists so that zje can use the computed kc_cbj: 5 pieces at cost 2.4 give
    // 12, and a missing cost counts as 0. The cost comes from a subselect with limit 1, not a
    // join, so several stock rows for one goods item and warehouse cannot multiply the batch rows.
    s.sql = QStringLiteral("select *, coalesce(t_sl,0)*coalesce(kc_cbj,0) zje from (select t.id, t.g_sn, g.g_name, "
                           "g.g_jm, c.gc_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, g.g_bz, g.g_bzq, t.t_scrq, "
                           "t.t_ph, t.t_yxq, t.t_jhrq, t.t_sl, (select k.kc_cbj from jxc_kcsp k where k.g_sn=t.g_sn "
                           "and k.ck_sn=t.ck_sn order by k.id limit 1) kc_cbj, t.ck_sn, w.ck_name "
                           "from jxc_tkc t join jxc_goods g on g.g_sn=t.g_sn "
                           "left join jxc_goodsclass c on c.gc_sn=g.gc_sn left join jxc_ckxx w on w.ck_sn=t.ck_sn");
    QStringList parts{QStringLiteral("coalesce(g.g_jy,0)=0"), QStringLiteral("t.g_sn<>'00000000'")};
    parts << BeginsWith(QStringLiteral("g.gc_sn"), f.classCode, s.params);
    parts << ContainsAny({QStringLiteral("t.g_sn"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_name"),
                          QStringLiteral("g.g_jc")},
                         f.keyword, s.params);
    parts << WarehouseCondition(QStringLiteral("t.ck_sn"), f.warehouse, s.params);
    // The parenthesis closes the inner select, so the sort columns outside it carry no table
    // alias.
    s.sql += where(parts) + QStringLiteral(") order by g_sn, id");
    return s;
}

// -------------------------------------------------------- stock at a day

Statement StockHistoryStatement(const HistoryFilter& f) {
    // Supplies the joined tables under the aliases g, k and l, the condition that goes with them,
    // and their values. The text built below depends on those alias names.
    const StockAtDayRows at = StockRowsAtDay(f.date);
    Statement s;
    s.sql = QStringLiteral("select g.g_sn, g.g_name, c.gc_name, g.dw_name, g.g_pjjj, k.kc_sl, k.kc_zsl, k.ck_sn, "
                           "w.ck_name, g.gg_name, g.color_name, l.gl_pjjj, l.gl_kc, l.gl_kczje from ") +
            at.from +
            QStringLiteral(" left join jxc_goodsclass c on c.gc_sn=g.gc_sn left join jxc_ckxx w on w.ck_sn=k.ck_sn");
    // These values are bound before the warehouse, so their placeholders have to stand in at.from;
    // one in at.where would shift every value after it.
    s.params = at.params;
    QStringList parts{QStringLiteral("k.ck_sn=?"), at.where, QStringLiteral("coalesce(g.g_jy,0)=0")};
    // Matched as one exact code; "-1" is not widened to all warehouses here.
    s.params << f.warehouse.trimmed();
    parts << BeginsWith(QStringLiteral("g.gc_sn"), f.classCode, s.params);
    parts << ContainsAny({QStringLiteral("g.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"),
                          QStringLiteral("g.gg_name"), QStringLiteral("g.color_name"), QStringLiteral("w.ck_name")},
                         f.keyword, s.params);
    s.sql += where(parts) + QStringLiteral(" order by g.g_sn");
    return s;
}

// -------------------------------------------------------- alarm

Statement StockAlarmStatement(const QString& warehouse, const QString& keyword) {
    Statement s;
    QStringList parts{QStringLiteral("g.g_sn<>'00000000'")};
    if (IsAllWarehouses(warehouse)) {
        s.sql = QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_zdkc, g.g_kc kc, "
                               "g.g_sccs, g.g_scjj, g.g_jj, g.g_jc, g.g_tym, g.g_bz from jxc_goods g");
        // A missing stock or minimum counts as 0. With a minimum of 10, a stock of 9.5 is listed
        // and a stock of 10 is not; with no minimum set, only negative stock is listed.
        parts << QStringLiteral("coalesce(g.g_kc,0) < coalesce(g.g_zdkc,0)") << QStringLiteral("coalesce(g.g_jy,0)=0");
    } else {
        s.sql = QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_zdkc, k.kc_sl kc, "
                               "g.g_sccs, g.g_scjj, g.g_jj, g.g_jc, g.g_tym, g.g_bz "
                               "from jxc_kcsp k join jxc_goods g on g.g_sn=k.g_sn");
        // This branch starts from the warehouse's stock rows, so goods without a row there do not
        // appear, whatever their minimum.
        parts << QStringLiteral("k.ck_sn=?") << QStringLiteral("coalesce(k.kc_sl,0) < coalesce(g.g_zdkc,0)");
        s.params << warehouse.trimmed();
    }
    parts << ContainsAny({QStringLiteral("g.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")}, keyword,
                         s.params);
    // Both branches name their stock column kc, which lets them share this sort.
    s.sql += where(parts) + QStringLiteral(" order by kc, g.g_sn");
    return s;
}

// Makes one select per document kind from the table below and joins them with union all. Table and
// column names come only from that constant table; the goods code, period and warehouse are bound.
Statement AlarmMovementsStatement(const QString& goods, const QString& warehouse, const QString& from,
                                  const QString& to) {
    struct Kind {
        // Also the sort key of the joined result.
        int xh;
        const char* text;
        const char* header;
        const char* lines;
        const char* key;       // number column of header and lines
        const char* date;
        const char* status;
        const char* partyTable;
        const char* partyKey;
        const char* partyName;
        const char* qty;
        // True puts the quantity in rksl, false in cksl; the other column is 0.
        bool in;
    };
    static const Kind kinds[] = {
        {1, "进货入库", "jxc_jhd", "jxc_jhsp", "j_sn", "j_jhrq", "j_status", "jxc_ghsxx", "ghs_sn", "ghs_name", "jh_sl", true},
        {2, "退货出库", "jxc_thd", "jxc_thsp", "gl_djh", "th_thrq", "th_status", "jxc_ghsxx", "ghs_sn", "ghs_name", "th_sl", false},
        {3, "销售出库", "jxc_lsxsd", "jxc_lsxssp", "gl_djh", "ls_xsrq", "ls_status", "jxc_khxx", "kh_sn", "kh_name", "ls_sl", false},
        {4, "退货入库", "jxc_xsthd", "jxc_xsthsp", "gl_djh", "th_xsrq", "th_status", "jxc_khxx", "kh_sn", "kh_name", "th_sl", true},
    };
    Statement s;
    QStringList selects;
    for (const Kind& k : kinds) {
        // Bound once for each kind, in the order of its question marks, with the warehouse last.
        // The end time is added because dates are compared as text, and a time on the last day
        // sorts after the bare date.
        QVariantList p{goods, from, to + QStringLiteral(" 23:59:59")};
        const QString scope = WarehouseCondition(QStringLiteral("h.ck_sn"), warehouse, p);
        const QString qty = QStringLiteral("coalesce(l.%1,0)").arg(QLatin1String(k.qty));
        // All twelve pieces go into a single arg call, so they are replaced together and inserted
        // text is not scanned for markers. Kind 2, for instance, joins jxc_thd to jxc_thsp on
        // gl_djh, requires th_status=1 and shows 0 in rksl and th_sl in cksl.
        selects << QStringLiteral("select %1 xh, h.%2 rq, h.%3 djh, '%4' dnote, p.%5 ghskh, %6 rksl, %7 cksl, h.ck_sn, "
                                  "w.ck_name, u.u_name, h.a_name, l.g_sn from %8 h join %9 l on l.%3=h.%3 "
                                  "left join %10 p on p.%11=h.%11 left join jxc_ckxx w on w.ck_sn=h.ck_sn "
                                  "left join jxc_user u on u.u_sn=h.u_sn "
                                  "where h.%12=1 and l.g_sn=? and h.%2>=? and h.%2<=?")
                       .arg(QString::number(k.xh), QLatin1String(k.date), QLatin1String(k.key),
                            QString::fromUtf8(k.text), QLatin1String(k.partyName), k.in ? qty : QStringLiteral("0"),
                            k.in ? QStringLiteral("0") : qty, QLatin1String(k.header), QLatin1String(k.lines),
                            QLatin1String(k.partyTable), QLatin1String(k.partyKey), QLatin1String(k.status)) +
                   (scope.isEmpty() ? QString() : QStringLiteral(" and ") + scope);
        s.params += p;
    }
    // Union all keeps equal rows: two lines of one document with the same goods and quantity must
    // both be shown.
    s.sql = selects.join(QStringLiteral(" union all ")) + QStringLiteral(" order by xh");
    return s;
}

// Returns text instead of throwing: the refusal when the right is missing, the database message
// when the update fails. A goods code that matches no row changes nothing and also returns "".
QString SetMinimumStock(const QString& goods, double minimum) {
    if (!HasPermission(QStringLiteral("kcgl"), 4)) return QStringLiteral("您没有修改库存下限的权限！");
    try {
        posting::Exec(QStringLiteral("update jxc_goods set g_zdkc=? where g_sn=?"), {minimum, goods});
    } catch (const db::Error& e) {
        return e.message();
    }
    return {};
}

Statement GoodsBatchesStatement(const QString& goods, const QString& warehouse) {
    Statement s;
    s.sql = QStringLiteral("select t.g_sn, g.g_name, t.t_ph, t.t_yxq, t.t_jhrq, t.t_sl, t.t_scrq, t.ck_sn "
                           "from jxc_tkc t left join jxc_goods g on g.g_sn=t.g_sn");
    s.params << goods;
    // The scope's values follow the goods code, as its condition does in the where clause.
    const QString scope = WarehouseCondition(QStringLiteral("t.ck_sn"), warehouse, s.params);
    s.sql += where({QStringLiteral("t.g_sn=?"), scope}) + QStringLiteral(" order by t.id desc");
    return s;
}

// -------------------------------------------------------- cost rows

Statement StockCostStatement(const QString& warehouse, const QString& keyword, bool zeroOnly) {
    Statement s;
    // Joining on the lowest goods id for the code keeps each stock row single even if a code
    // occurs on several goods rows.
    s.sql = QStringLiteral("select k.id, k.g_sn, g.g_name, g.gg_name, g.dw_name, k.ck_sn, w.ck_name, k.kc_cbj, k.kc_sl "
                           "from jxc_kcsp k join jxc_goods g on g.id=(select min(y.id) from jxc_goods y where "
                           "y.g_sn=k.g_sn) left join jxc_ckxx w on w.ck_sn=k.ck_sn");
    QStringList parts{QStringLiteral("coalesce(g.g_jy,0)=0"), QStringLiteral("k.g_sn<>'00000000'")};
    parts << ContainsAny({QStringLiteral("k.g_sn"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_name")}, keyword,
                         s.params);
    parts << WarehouseCondition(QStringLiteral("k.ck_sn"), warehouse, s.params);
    // A cost that was never set (null) counts as 0 and is listed too.
    if (zeroOnly) parts << QStringLiteral("coalesce(k.kc_cbj,0)=0");
    s.sql += where(parts) + QStringLiteral(" order by k.g_sn, k.ck_sn");
    return s;
}

// -------------------------------------------------------- expiry

QString ExpiryLimitMonth(int days) {
    // Only the month is kept, so the limit reaches to the end of that month. From 20 June, 15 days
    // lead to 5 July, and a batch expiring on 31 July is listed as well.
    return os::Clock::today().addDays(days).toString(QStringLiteral("yyyy-MM"));
}

Statement ExpiryStatement(const QString& warehouse, const QString& keyword, int days) {
    Statement s;
    s.sql = QStringLiteral("select t.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_sccs, t.t_ph, t.t_yxq, t.t_sl, w.ck_name, "
                           "t.t_jhrq, t.t_scrq from jxc_tkc t join jxc_goods g on g.g_sn=t.g_sn "
                           "left join jxc_ckxx w on w.ck_sn=t.ck_sn");
    // Year and month have fixed width, so comparing them as text follows the calendar. Empty and
    // all-zero expiries are shut out first, as they would otherwise sort before every limit month.
    QStringList parts{QStringLiteral("t.t_sl > 0"), QStringLiteral("coalesce(t.t_ph,'')<>''"),
                      QStringLiteral("coalesce(t.t_yxq,'')<>''"), QStringLiteral("substr(t.t_yxq,1,7)<>'0000-00'"),
                      QStringLiteral("substr(t.t_yxq,1,7)<=?")};
    // The month's placeholder is in the fixed conditions above, so it is bound before the
    // warehouse and keyword.
    s.params << ExpiryLimitMonth(days);
    parts << WarehouseCondition(QStringLiteral("t.ck_sn"), warehouse, s.params);
    parts << ContainsAny({QStringLiteral("t.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")}, keyword,
                         s.params);
    s.sql += where(parts) + QStringLiteral(" order by t.id");
    return s;
}

}  // namespace stock
