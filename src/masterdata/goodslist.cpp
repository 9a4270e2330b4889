/*
 * Builds the statements for the goods list, its stock total and the price tags. The builders put ?
 * marks into the text and append the values to a parameter list; binding goes by position, so a
 * condition and its value must be moved together. The list and the total take their class and
 * search conditions from the same helpers, so both are narrowed alike. PriceTagRows also runs its
 * statement and may replace a price in the rows it returns.
 */
#include "masterdata/goodslist.h"

#include "data/dbo.h"
#include "masterdata/goodsstore.h"
#include "masterdata/sqlprefix.h"
#include "platform/db/textsearch.h"
#include "services/core/context.h"
#include "services/core/lookups.h"

namespace goods {

namespace {

const char* const kSearchFields[] = {"g_sn", "g_name", "g_jm", "g_jc", "g_sptm", "gg_name", "color_name"};

// gc_name and fzkc are results of the list statement, not columns of jxc_goods, so orderExpression
// has a branch for each. Another computed field would need one too.
const char* const kSortable[] = {
    "g_sn",   "g_name",  "gc_name", "dw_name", "gg_name", "color_name", "g_bzq",   "g_tym",    "g_yjlx", "gsp_name",
    "g_zczh", "g_jc",    "g_zdkc",  "g_kc",    "dw_name2", "fzkc",      "g_zhxs",  "g_jy",     "g_iscf", "g_iszp",
    "g_tjsp", "g_xzsl",  "g_isjk",  "g_dwpz",  "g_dzjgm", "g_sykz",     "g_jj",    "g_sj",     "g_lsj",  "g_sj1",
    "g_sj2",  "g_sj3",   "g_sj4",   "g_sj5",   "g_gdcbj", "g_tc",       "hj_name", "g_scxkz",  "g_cztj", "g_yhlx",
    "g_qxlx", "g_sptm",  "g_clxs",  "g_dzll",  "g_jm",    "g_sccs",     "g_bz"};

// The goods where one of the search columns contains the text, as
// LIKE '%text%' matches it.
QString searchCondition(const QString& search, QVariantList& params) {
    QStringList columns;
    for (const char* f : kSearchFields) columns << QStringLiteral("g.") + QLatin1String(f);
    return db::textHitSql(columns, search, params);
}

// The field goes into the statement as text, so it must have been found in kSortable before.
QString orderExpression(const QString& field) {
    if (field == QLatin1String("gc_name")) return QStringLiteral("gc_name");
    // Sorts by the unrounded quotient. The factor 1.0 prevents integer division: a stock of 5 with
    // a g_zhxs of 2 counts as 2.5, not 2.
    if (field == QLatin1String("fzkc")) return QStringLiteral("g.g_kc * 1.0 / g.g_zhxs");
    return QStringLiteral("g.") + field;
}

}  // namespace

QStringList SearchFields() {
    QStringList out;
    for (const char* f : kSearchFields) out << QString::fromLatin1(f);
    return out;
}

QStringList SortableFields() {
    QStringList out;
    for (const char* f : kSortable) out << QString::fromLatin1(f);
    return out;
}

QString GoodsListSql(const GoodsListFilter& f, int qtyDecimals, QVariantList& params) {
    // The subquery with limit 1 keeps one row per goods even if classes share a code, which a join
    // would not. The small addend lifts quotients that floating point holds just under a half: 201
    // / 200 is stored slightly below 1.005 and still rounds to 1.01 at two decimals.
    QString sql = QStringLiteral(
        "select g.*, (select c.gc_name from jxc_goodsclass c where c.gc_sn = g.gc_sn order by c.id limit 1) as gc_name, "
        "round(g.g_kc * 1.0 / g.g_zhxs + 0.000000001, ?) as fzkc from jxc_goods g");
    // Belongs to the mark in the select list, ahead of those in the conditions, so params must be
    // empty on entry.
    params << qBound(0, qtyDecimals, 6);
    QStringList where;
    if (!f.showDisabled) {
        where << QStringLiteral("coalesce(g.g_jy, 0) = 0 and g.g_sn <> ?");
        params << kDiscountGoods;
    }
    if (!f.classCode.isEmpty()) where << masterdata::BeginsWith(QStringLiteral("g.gc_sn"), f.classCode, params);
    if (!f.search.isEmpty()) where << searchCondition(f.search, params);
    if (!where.isEmpty()) sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    // Only fields of the fixed list are ordered by; anything else keeps the
    // goods-code order.
    const QString field = SortableFields().contains(f.orderField) ? f.orderField : QString();
    // Without a valid field the descending switch has no effect. With another field the goods code
    // breaks ties, ascending in both directions, so equal values keep a steady order.
    if (field.isEmpty() || field == QLatin1String("g_sn"))
        sql += QStringLiteral(" order by g.g_sn") + (f.descending && !field.isEmpty() ? QStringLiteral(" desc") : QString());
    else
        sql += QStringLiteral(" order by ") + orderExpression(field) + (f.descending ? QStringLiteral(" desc") : QString()) +
               QStringLiteral(", g.g_sn");
    return sql;
}

QString GoodsStockTotalSql(const QString& classCode, const QString& search, QVariantList& params) {
    // A sum over no rows is null, which coalesce turns into 0; a null g_jy counts as not disabled.
    QString sql = QStringLiteral("select coalesce(sum(g.g_kc), 0) from jxc_goods g where coalesce(g.g_jy, 0) = 0");
    if (!classCode.isEmpty()) sql += QStringLiteral(" and ") + masterdata::BeginsWith(QStringLiteral("g.gc_sn"), classCode, params);
    if (!search.isEmpty()) sql += QStringLiteral(" and ") + searchCondition(search, params);
    return sql;
}

QString GoodsStockTotal(const QString& classCode, const QString& search) {
    QVariantList params;
    const QString sql = GoodsStockTotalSql(classCode, search, params);
    const QString v = ExecScalar(sql, params);
    return v.isEmpty() ? QStringLiteral("0") : v;
}

db::ResultSet PriceTagRows(const PriceTagChoice& c, const QString& company) {
    QString sql = QStringLiteral(
        "select g.*, cl.gc_name, ? as company from jxc_goods g left join jxc_goodsclass cl on cl.gc_sn = g.gc_sn where ");
    QVariantList params{company};
    // A single goods is taken by its id alone, without the search, class and disabled conditions,
    // so disabled goods can get a tag too.
    if (c.goodsId > 0) {
        sql += QStringLiteral("g.id = ?");
        params << c.goodsId;
    } else {
        sql += QStringLiteral("g.g_sn <> ?");
        params << kDiscountGoods;
        if (!c.search.isEmpty()) {
            // Only the column side is upper-cased, so the search text must arrive in upper case.
            // instr treats % and _ as ordinary characters.
            sql += QStringLiteral(" and (instr(upper(g.g_name), ?) > 0 or instr(upper(g.g_sn), ?) > 0 or "
                                  "instr(upper(g.g_jm), ?) > 0 or instr(upper(g.gg_name), ?) > 0)");
            params << c.search << c.search << c.search << c.search;
        } else if (!c.classCode.isEmpty()) {
            sql += QStringLiteral(" and g.gc_sn = ?");
            params << c.classCode;
        }
        if (!c.showDisabled) sql += QStringLiteral(" and coalesce(g.g_jy, 0) = 0");
        sql += QStringLiteral(" order by g.g_sn");
    }
    db::ResultSet rs = MainDb()->select(sql, params);
    if (IsTrue(cs_lsj)) return rs;
    const int code = rs.fieldIndex(QStringLiteral("g_sn"));
    const int sale = rs.fieldIndex(QStringLiteral("g_sj"));
    const int tag = rs.fieldIndex(QStringLiteral("g_lsj"));
    if (code < 0 || sale < 0 || tag < 0) return rs;
    // Changes only the rows held in memory; the stored g_lsj stays as it is.
    for (db::Row& r : rs.rows)
        r[tag] = TillBasePrice(r.value(code).toString(), r.value(sale).toDouble());
    return rs;
}

}  // namespace goods
