#include "services/stock/stockmovements.h"

#include "services/core/context.h"
#include "services/posting/posting_sql.h"
#include "data/dbo.h"
#include "platform/db/db.h"

namespace stock {

namespace {

// How a ledger row shows in the detail: its kind, which quantities of that
// kind, its caption, and its receipt or issue figures (expressions over the
// ledger row l), at document prices and, for sales and returns, at cost.
enum class Sign { Any, Positive, Negative, NotNegative, NotZero };
struct Movement {
    const char* kind;
    Sign sign;
    const char* caption;
    bool receipt;
    const char* price;
    const char* qty;
    const char* amount;
    const char* costPrice;   // nullptr: as at document prices
    const char* costAmount;
};
const Movement kMovements[] = {
    {"qc", Sign::NotZero, "期初数", true, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
    {"cj", Sign::Any, "采购入库单", true, "l.gl_dj", "l.gl_sl", "l.gl_je", nullptr, nullptr},
    {"ct", Sign::Any, "采购退货单", false, "l.gl_dj", "-l.gl_sl", "-l.gl_je", nullptr, nullptr},
    {"xs", Sign::NotNegative, "商品销售单", false, "l.gl_dj", "l.gl_sl", "l.gl_je", "l.gl_cbj", "l.gl_zcb"},
    {"xs", Sign::Negative, "顾客退货单", true, "l.gl_dj", "-l.gl_sl", "-l.gl_je", "l.gl_cbj", "abs(l.gl_zcb)"},
    {"xt", Sign::Any, "顾客退货单", true, "l.gl_dj", "-l.gl_sl", "-l.gl_je", "l.gl_cbj", "abs(l.gl_zcb)"},
    {"pd", Sign::Any, "库存盘点单", true, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
    {"db", Sign::Positive, "库存调拨入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
    {"db", Sign::Negative, "库存调拨出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje", nullptr, nullptr},
    {"bs", Sign::Any, "商品报损", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje", nullptr, nullptr},
    {"by", Sign::Any, "商品报溢", true, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
    {"cf", Sign::Negative, "被拆分出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje", nullptr, nullptr},
    {"cf", Sign::Positive, "拆分入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
    {"kb", Sign::Negative, "被捆绑出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje", nullptr, nullptr},
    {"kb", Sign::Positive, "捆绑入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
    {"dh", Sign::Any, "积分换赠品", false, "l.gl_dj", "l.gl_sl", "l.gl_je", nullptr, nullptr},
    {"jh", Sign::Any, "客户借货", false, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
    {"hh", Sign::Any, "客户还货", true, "l.gl_dj", "l.gl_sl", "l.gl_zje", nullptr, nullptr},
};

bool signHolds(Sign s, double q) {
    switch (s) {
    case Sign::Any: return true;
    case Sign::Positive: return q > 0;
    case Sign::Negative: return q < 0;
    case Sign::NotNegative: return q >= 0;
    case Sign::NotZero: return q != 0;
    }
    return false;
}

QString signSql(Sign s) {
    switch (s) {
    case Sign::Any: return {};
    case Sign::Positive: return QStringLiteral(" and coalesce(l.gl_sl,0)>0");
    case Sign::Negative: return QStringLiteral(" and coalesce(l.gl_sl,0)<0");
    case Sign::NotNegative: return QStringLiteral(" and coalesce(l.gl_sl,0)>=0");
    case Sign::NotZero: return QStringLiteral(" and coalesce(l.gl_sl,0)<>0");
    }
    return {};
}

QString condOf(const Movement& m) {
    return QStringLiteral("l.gl_flag='%1'").arg(QLatin1String(m.kind)) + signSql(m.sign);
}

// "case when <row is of m> then <figure of m> ... else <otherwise> end" over
// the movements `pick` accepts.
template <class Pick>
QString caseOver(Pick pick, const QString& otherwise) {
    QString out = QStringLiteral("case");
    for (const Movement& m : kMovements) {
        const QString v = pick(m);
        if (v.isNull()) continue;
        out += QStringLiteral(" when ") + condOf(m) + QStringLiteral(" then ") + v;
    }
    return out + QStringLiteral(" else ") + otherwise + QStringLiteral(" end");
}

// The detail's figure columns: dnote, rkdj, rksl, rkje, ckdj, cksl, ckje.
QString figureColumns(bool atCost) {
    auto figure = [atCost](bool receipt, int which) {
        return caseOver(
            [=](const Movement& m) -> QString {
                if (m.receipt != receipt) return QStringLiteral("0");
                const char* e = which == 0 ? (atCost && m.costPrice ? m.costPrice : m.price)
                                : which == 1 ? m.qty
                                             : (atCost && m.costAmount ? m.costAmount : m.amount);
                return QStringLiteral("coalesce(%1,0)").arg(QLatin1String(e)).replace(QStringLiteral("coalesce(-"),
                                                                                       QStringLiteral("-coalesce("));
            },
            QStringLiteral("0"));
    };
    const QString dnote = caseOver(
        [](const Movement& m) { return QStringLiteral("'") + QString::fromUtf8(m.caption) + QStringLiteral("'"); },
        QStringLiteral("null"));
    return dnote + QStringLiteral(" dnote, ") + figure(true, 0) + QStringLiteral(" rkdj, ") + figure(true, 1) +
           QStringLiteral(" rksl, ") + figure(true, 2) + QStringLiteral(" rkje, ") + figure(false, 0) +
           QStringLiteral(" ckdj, ") + figure(false, 1) + QStringLiteral(" cksl, ") + figure(false, 2) +
           QStringLiteral(" ckje");
}

// The filter every mode applies to ledger rows l: keyword, warehouse and
// class (through the goods item, without joining it).
QStringList commonFilter(const MovementFilter& f, QVariantList& params, bool withClass) {
    QStringList parts;
    const QStringList keyColumns{QStringLiteral("l.g_sn"), QStringLiteral("l.g_jm"), QStringLiteral("l.g_name"),
                                 QStringLiteral("l.gg_name")};
    parts << MatchesAny(keyColumns, f.keyword, f.exact, params);
    if (withClass && !f.classCode.isEmpty())
        parts << QStringLiteral("l.g_sn in (select y.g_sn from jxc_goods y where ") +
                     BeginsWith(QStringLiteral("y.gc_sn"), f.classCode, params) + QLatin1Char(')');
    parts << WarehouseCondition(QStringLiteral("l.ck_sn"), f.warehouse, params);
    return parts;
}

QString endOf(const QString& date) { return date.trimmed() + QStringLiteral(" 23:59:59"); }

// The ledger rows l of the period. A shop writes its ledger in date order,
// so the rows of a period lie between the lowest and the highest id the date
// index finds for it: they are read along the table from there, which is
// many times faster than a look-up per row through the index (a back-dated
// row only widens the stretch read).
QString periodRows(const QString& alias, const MovementFilter& f, QVariantList& params) {
    const QString from = f.from.trimmed(), to = endOf(f.to);
    params << from << to << from << to << from << to;
    return QStringLiteral("%1.id between (select min(id) from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=?) and "
                          "(select max(id) from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=?) and "
                          "+%1.gl_kdrq>=? and +%1.gl_kdrq<=?")
        .arg(alias);
}

// The columns of a detail row l, with the goods item's own name, unit,
// pack size, approval number and class looked up for the rows shown.
QString detailColumns(const QString& figures) {
    return QStringLiteral(
               "select l.id, (select c.gc_name from jxc_goodsclass c where c.gc_sn=g.gc_sn limit 1) gc_name, l.gl_djh, "
               "l.gl_kdrq, l.g_sn, g.g_name, g.dw_name, l.ghs_name, g.gg_name, g.color_name, ") +
           figures +
           QStringLiteral(", l.ck_sn, l.ck_name, l.gl_sqsl, l.gl_sqje, l.gl_kc, l.gl_pjjj, l.gl_kczje, l.gl_checker, "
                          "l.gl_chkrq, l.a_name, l.gl_note");
}

// The detail rows whose ids `keys` selects in order: the sort runs over the
// ids alone and the wide columns are read for the rows a list asks for. The
// ids' statement ends with "limit -1" (no limit), which keeps its order from
// being dropped as that of a plain subquery would be, and the cross join
// keeps it the outer loop, so the rows come in its order.
QString detailOf(const QString& figures, const QString& keys) {
    return detailColumns(figures) + QStringLiteral(" from (") + keys +
           QStringLiteral(") x cross join jxc_goodslist l on l.id=x.id left join jxc_goods g on g.id=(select min(y.id) "
                          "from jxc_goods y where y.g_sn=l.g_sn)");
}

// The condition that a row l is one the detail lists.
QString listedKinds() {
    QStringList any;
    for (const Movement& m : kMovements) any << QLatin1Char('(') + condOf(m) + QLatin1Char(')');
    return QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

}  // namespace

QString MovementCaption(const QString& kind, double qty) {
    const QString k = kind.trimmed().toLower();
    for (const Movement& m : kMovements)
        if (k == QLatin1String(m.kind) && signHolds(m.sign, qty)) return QString::fromUtf8(m.caption);
    return {};
}

Statement MovementDetailStatement(const MovementFilter& f) {
    Statement s;
    QStringList parts{periodRows(QStringLiteral("l"), f, s.params), listedKinds()};
    parts += commonFilter(f, s.params, true);
    s.sql = detailOf(figureColumns(f.atCost), QStringLiteral("select l.id from jxc_goodslist l where ") + AllOf(parts) +
                                                  QStringLiteral(" order by l.ck_name, l.g_sn, l.gl_kdrq, l.id limit -1"));
    return s;
}

Statement OpeningRowsStatement(const MovementFilter& f, bool hideZero) {
    Statement s;
    QStringList parts{QStringLiteral("l.gl_flag='qc'")};
    if (hideZero) parts << QStringLiteral("coalesce(l.gl_sl,0)<>0");
    parts += commonFilter(f, s.params, true);
    s.sql = detailOf(QStringLiteral("'期初数' dnote, coalesce(l.gl_dj,0) rkdj, coalesce(l.gl_sl,0) rksl, "
                                    "coalesce(l.gl_zje,0) rkje, 0 ckdj, 0 cksl, 0 ckje"),
                     QStringLiteral("select l.id from jxc_goodslist l where ") + AllOf(parts) +
                         QStringLiteral(" order by l.g_sn, l.gl_kdrq, l.id limit -1"));
    return s;
}

// -------------------------------------------------------------- summary

namespace {

const QString kPairs = QStringLiteral("temp.stock_movement_pair_figures");
const QString kSums = QStringLiteral("temp.stock_movement_sum");

// The summary's scratch tables in this connection: one row per goods item
// and warehouse (`moved` set when it has rows in the period, with the
// period's receipts and issues and its latest row's balance), then one per
// goods item. Both are kept in key order, so the pairs are summed per goods
// item without sorting them.
void prepareSummaryTables() {
    db::SqlConnection* c = MainDb();
    // Created once: a statement that creates a table would make the
    // connection compile its kept statements again.
    if (c->select(QStringLiteral("select 1 from temp.sqlite_master where name='stock_movement_pair_figures'"), {})
            .rows.isEmpty()) {
        c->exec(QStringLiteral("create temp table stock_movement_pair_figures (g_sn text collate nocase, ck_sn text "
                               "collate nocase, moved, hz_rksl, hz_rkzje, hz_cksl, hz_ckzje, hz_glkc, hz_glkczje, "
                               "last_kdrq, last_id, primary key (g_sn, ck_sn)) without rowid"),
                {});
        c->exec(QStringLiteral("create temp table stock_movement_sum (g_sn text collate nocase primary key, gid, hz_kc, "
                               "hz_kczje, hz_rksl, hz_rkzje, hz_cksl, hz_ckzje, hz_glkc, hz_glkczje) without rowid"),
                {});
    }
    c->exec(QStringLiteral("delete from ") + kPairs, {});
    c->exec(QStringLiteral("delete from ") + kSums, {});
}

// The latest ledger row before `date` of the goods item and warehouse
// named by the columns of `alias`.
QString latestBefore(const QString& alias) {
    return QStringLiteral("(select x.id from jxc_goodslist x where x.g_sn=%1.g_sn and x.ck_sn=%1.ck_sn and "
                          "x.gl_kdrq<? order by x.gl_kdrq desc, x.id desc limit 1)")
        .arg(alias);
}

}  // namespace

void FillMovementSummary(const MovementFilter& f, bool periodOnly) {
    prepareSummaryTables();
    const QString from = f.from.trimmed();

    // The period's rows per goods item and warehouse in one pass: each row
    // classed once, sales tried first as the commonest rows (1 receipt, 2
    // stocktake or opening, 3 issue, 4 transfer, split or bundle by its sign,
    // 5 sale by its sign, 9 the discount goods item), the receipts and
    // issues summed, and the balance of the latest row (latest date, then
    // highest id) kept as the closing one; the discount goods item has none.
    const QString rows =
        QStringLiteral("select l.g_sn, l.ck_sn, l.id, l.gl_kdrq, coalesce(l.gl_sl,0) sl, coalesce(l.gl_je,0) je, "
                       "coalesce(l.gl_zcb,0) zcb, l.gl_flag fl, l.gl_kc kc, l.gl_kczje kczje, case when "
                       "l.g_sn='00000000' then 9 else case l.gl_flag "
                       "when 'xs' then 5 when 'cj' then 1 when 'xt' then 1 when 'by' then 1 when 'hh' then 1 "
                       "when 'pd' then 2 when 'qc' then 2 when 'ct' then 3 when 'bs' then 3 when 'dh' then 3 "
                       "when 'jh' then 3 when 'db' then 4 when 'cf' then 4 when 'kb' then 4 else 0 end end c "
                       "from jxc_goodslist l where ");
    // Amount of a receipt (r) or issue (i); with costs, returns and sales at cost.
    const QString returnAmount = f.atCost ? QStringLiteral("abs(zcb)") : QStringLiteral("abs(je)");
    const QString saleAmount = returnAmount;
    const QString xtAmount = f.atCost ? QStringLiteral("abs(zcb)") : QStringLiteral("abs(je)");
    // Each row's receipt and issue figures, added into its pair's row as it
    // is read: no sort of the period's rows. A pair keeps the balance of its
    // latest row (latest date, compared as stored, then highest id).
    const QString figures =
        QStringLiteral(
            "case c when 1 then abs(sl) when 2 then sl when 4 then (case when sl>0 then sl else 0 end) "
            "when 5 then (case when sl<0 then -sl else 0 end) else 0 end, "
            "case c when 1 then (case when fl='xt' then %1 else abs(je) end) when 2 then je "
            "when 4 then (case when sl>0 then abs(je) else 0 end) when 5 then (case when sl<0 then %2 else 0 end) "
            "when 9 then (case when fl='cj' then je else 0 end) else 0 end, "
            "case c when 3 then abs(sl) when 4 then (case when sl<0 then -sl else 0 end) "
            "when 5 then (case when sl>0 then sl else 0 end) else 0 end, "
            "case c when 3 then abs(je) when 4 then (case when sl<0 then abs(je) else 0 end) "
            "when 5 then (case when sl>0 then %3 else 0 end) when 9 then (case when fl='xs' then je else 0 end) "
            "else 0 end")
            .arg(xtAmount, returnAmount, saleAmount);
    const QString laterRow = QStringLiteral(
        "(excluded.last_kdrq>last_kdrq or (excluded.last_kdrq=last_kdrq and excluded.last_id>last_id))");
    auto keepLater = [&laterRow](const char* column) {
        const QString c = QLatin1String(column);
        return c + QStringLiteral("=case when ") + laterRow + QStringLiteral(" then excluded.") + c +
               QStringLiteral(" else ") + c + QStringLiteral(" end");
    };
    {
        QVariantList p;
        QStringList parts{periodRows(QStringLiteral("l"), f, p)};
        parts += commonFilter(f, p, false);
        // "limit -1" keeps the classing in its own step, computed once a row;
        // "where true" tells the conflict clause from a join's.
        posting::Exec(QStringLiteral("insert into ") + kPairs +
                          QStringLiteral(" (g_sn, ck_sn, moved, hz_rksl, hz_rkzje, hz_cksl, hz_ckzje, last_kdrq, "
                                         "last_id, hz_glkc, hz_glkczje) select g_sn, ck_sn, 1, ") +
                          figures +
                          QStringLiteral(", coalesce(cast(gl_kdrq as text),''), id, case when g_sn<>'00000000' then "
                                         "kc end, case when g_sn<>'00000000' then kczje end from (") +
                          rows + AllOf(parts) +
                          QStringLiteral(" limit -1) where true on conflict (g_sn, ck_sn) do update set "
                                         "hz_rksl=hz_rksl+excluded.hz_rksl, hz_rkzje=hz_rkzje+excluded.hz_rkzje, "
                                         "hz_cksl=hz_cksl+excluded.hz_cksl, hz_ckzje=hz_ckzje+excluded.hz_ckzje, ") +
                          keepLater("hz_glkc") + QStringLiteral(", ") + keepLater("hz_glkczje") +
                          QStringLiteral(", ") + keepLater("last_id") + QStringLiteral(", ") +
                          keepLater("last_kdrq"),
                      p);
    }

    // The goods items and warehouses that did not move but hold a stock row
    // (counting only the period, only those of goods items that moved).
    {
        QVariantList p;
        QStringList parts{QStringLiteral("k.g_sn<>'00000000'")};
        if (periodOnly) parts << QStringLiteral("k.g_sn in (select q.g_sn from ") + kPairs + QStringLiteral(" q)");
        parts << WarehouseCondition(QStringLiteral("k.ck_sn"), f.warehouse, p);
        posting::Exec(QStringLiteral("insert or ignore into ") + kPairs +
                          QStringLiteral(" (g_sn, ck_sn) select k.g_sn, k.ck_sn from jxc_kcsp k where ") +
                          AllOf(parts),
                      p);
    }

    // One row per goods item, each warehouse opening at its latest row
    // before the period. A warehouse that did not move counts only with
    // history whose latest row meets the keyword, and closes where it
    // opened (counting only the period: without a closing).
    {
        QVariantList p{from};
        QStringList keyColumns{QStringLiteral("o.g_sn"), QStringLiteral("o.g_jm"), QStringLiteral("o.g_name"),
                               QStringLiteral("o.gg_name")};
        const QString keyword = MatchesAny(keyColumns, f.keyword, f.exact, p);
        auto unmovedClosing = [periodOnly](const char* column) {
            return periodOnly ? QStringLiteral("null") : QStringLiteral("o.") + QLatin1String(column);
        };
        posting::Exec(
            QStringLiteral("insert into ") + kSums +
                QStringLiteral(" (g_sn, gid, hz_kc, hz_kczje, hz_rksl, hz_rkzje, hz_cksl, hz_ckzje, hz_glkc, "
                               "hz_glkczje) select s.g_sn, (select y.id from jxc_goods y where y.g_sn=s.g_sn order by "
                               "y.id limit 1), sum(coalesce(o.gl_kc,0)), sum(coalesce(o.gl_kczje,0)), "
                               "sum(coalesce(s.hz_rksl,0)), sum(coalesce(s.hz_rkzje,0)), sum(coalesce(s.hz_cksl,0)), "
                               "sum(coalesce(s.hz_ckzje,0)), sum(coalesce(case when s.moved then s.hz_glkc else ") +
                unmovedClosing("gl_kc") +
                QStringLiteral(" end,0)), sum(coalesce(case when s.moved then s.hz_glkczje else ") +
                unmovedClosing("gl_kczje") +
                QStringLiteral(" end,0)) from (select q.*, case when q.g_sn<>'00000000' then ") +
                latestBefore(QStringLiteral("q")) + QStringLiteral(" end oid from ") + kPairs +
                QStringLiteral(" q) s left join jxc_goodslist o on o.id=s.oid where s.moved or (o.id is not null") +
                (keyword.isEmpty() ? QString() : QStringLiteral(" and ") + keyword) +
                QStringLiteral(") group by s.g_sn"),
            p);
    }
}

Statement MovementSummaryStatement(const MovementFilter& f) {
    Statement s;
    s.sql = QStringLiteral("select s.g_sn, g.g_name, (select c.gc_name from jxc_goodsclass c where c.gc_sn=g.gc_sn "
                           "limit 1) gc_name, g.dw_name, g.gg_name, g.color_name, s.hz_kc gl_kc, s.hz_kczje gl_kczje, "
                           "s.hz_rksl rksl, s.hz_rkzje rkzje, s.hz_cksl cksl, s.hz_ckzje ckzje, s.hz_glkc glkc, "
                           "s.hz_glkczje glkczje from ") +
            kSums + QStringLiteral(" s left join jxc_goods g on g.id=s.gid");
    QStringList parts;
    parts << BeginsWith(QStringLiteral("g.gc_sn"), f.classCode, s.params);
    const QStringList keyColumns{QStringLiteral("s.g_sn"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_name"),
                                 QStringLiteral("g.gg_name")};
    parts << MatchesAny(keyColumns, f.keyword, f.exact, s.params);
    const QString w = AllOf(parts);
    if (!w.isEmpty()) s.sql += QStringLiteral(" where ") + w;
    s.sql += QStringLiteral(" order by s.g_sn");
    return s;
}

}  // namespace stock
