#include "services/gsp/restricted.h"

#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/sqlconditions.h"
#include "services/core/warehousechoice.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

namespace gsp {

namespace {

// The ledger's own kinds: an issue kind's quantity is what was issued (+
// out, - back in), a change kind's the change of stock (+ in, - out).
QString movingKinds() { return ChangeKindsSql() + QStringLiteral(", ") + IssueKindsSql(); }

// What the row did to the stock: + in, - out.
QString restrictedEffect() {
    return QStringLiteral("(case when l.gl_flag in (%1) then -coalesce(l.gl_sl, 0) else coalesce(l.gl_sl, 0) end)")
        .arg(IssueKindsSql());
}
const QString kRestrictedSigned = QStringLiteral("l.gl_flag in ('pd', 'qc')");

// A row's price and amount at cost: a sale or customer return holds its
// selling price and amount in gl_dj and gl_je and its cost in gl_cbj and
// gl_zcb; every other kind moves stock at its cost in gl_dj and gl_je. So
// what comes in less what goes out is the stock's value as its quantity.
const QString kRestrictedAtSalePrice = QStringLiteral("l.gl_flag in ('xs', 'xt')");
QString restrictedCostPrice() {
    return QStringLiteral("(case when %1 then coalesce(l.gl_cbj, 0) else coalesce(l.gl_dj, 0) end)").arg(kRestrictedAtSalePrice);
}
QString restrictedCostAmount() {
    return QStringLiteral("(case when %1 then coalesce(l.gl_zcb, 0) else coalesce(l.gl_je, 0) end)").arg(kRestrictedAtSalePrice);
}

QString restrictedReceivedQty() {
    return QStringLiteral("(case when %1 then coalesce(l.gl_sl, 0) when %2 > 0 then abs(l.gl_sl) else 0 end)")
        .arg(kRestrictedSigned, restrictedEffect());
}
QString restrictedReceivedAmount() {
    return QStringLiteral("(case when %1 then coalesce(l.gl_je, 0) when %2 > 0 then abs(%3) else 0 end)")
        .arg(kRestrictedSigned, restrictedEffect(), restrictedCostAmount());
}
// What went out, as a positive figure: `figure` is the row's quantity or
// its amount at cost.
QString restrictedIssued(const QString& figure) {
    return QStringLiteral("(case when not %1 and %2 < 0 then abs(%3) else 0 end)")
        .arg(kRestrictedSigned, restrictedEffect(), figure);
}

// The document type of a row, by its kind and, for the kinds that move
// either way, by its direction.
QString restrictedNote() {
    const QString in = restrictedEffect() + QStringLiteral(" > 0");
    return QStringLiteral(
               "(case l.gl_flag when 'qc' then '期初数' when 'cj' then '采购入库单' when 'xt' then '顾客退货单' "
               "when 'pd' then '库存盘点单' when 'by' then '商品报溢' when 'hh' then '客户还货' when 'ct' then '采购退货单' "
               "when 'xs' then '商品销售单' when 'bs' then '商品报损' when 'jh' then '客户借货' when 'dh' then '积分换赠品' "
               "when 'db' then case when %1 then '库存调拨入库' else '库存调拨出库' end "
               "when 'cf' then case when %1 then '拆分入库' else '被拆分出库' end "
               "when 'kb' then case when %1 then '捆绑入库' else '被捆绑出库' end "
               "else case when %1 then '其他入库' else '其他出库' end end)")
        .arg(in);
}

// The restricted goods the keyword finds (alias g), as conditions. The
// statements cross join the goods to the ledger so that these few goods lead
// and their rows are found by goods, kind and date.
QString restrictedGoods(const RestrictedFilter& f, QVariantList& params) {
    QString sql = QStringLiteral("g.g_xzsl > 0 and g.g_sn <> '00000000'");
    const QString hit = stock::ContainsAny({QStringLiteral("g.g_sn"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_name"),
                                            QStringLiteral("g.gg_name")},
                                           f.keyword.trimmed(), params);
    if (!hit.isEmpty()) sql += QStringLiteral(" and ") + hit;
    return sql;
}

// The ledger rows of the period in the chosen warehouse (alias l).
QString restrictedRows(const RestrictedFilter& f, QVariantList& params) {
    QString sql = QStringLiteral("l.gl_flag in (%1) and l.gl_kdrq >= ? and l.gl_kdrq <= ?").arg(movingKinds());
    params << f.from.toString(QStringLiteral("yyyy-MM-dd")) << f.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    const QString wh = stock::WarehouseCondition(QStringLiteral("l.ck_sn"), f.warehouse, params);
    if (!wh.isEmpty()) sql += QStringLiteral(" and ") + wh;
    return sql;
}

}  // namespace

Statement RestrictedDetailStatement(const RestrictedFilter& f) {
    Statement s;
    s.sql = QStringLiteral("select l.id, l.gl_flag, l.gl_djh, l.gl_kdrq, l.g_sn, l.g_name, l.gl_kc, l.gl_pjjj, l.gl_kczje, "
                           "l.gl_checker, l.gl_chkrq, l.gl_sqsl, l.gl_sqje, l.a_name, l.ghs_name, l.ck_name, l.gl_note, "
                           "l.t_cfsm, l.gl_xm, l.gl_cardno, l.t_cfhm, l.t_addr, l.t_mobile, l.t_ph, l.t_scrq, l.t_yxq, "
                           "g.dw_name, g.gg_name, g.g_xzsl, coalesce((select c.gc_name from jxc_goodsclass c where "
                           "c.gc_sn = g.gc_sn order by c.id limit 1), '') gc_name, %1 dnote, "
                           "case when (%2) or %3 > 0 then %8 else 0 end rkdj, %4 rksl, %5 rkje, "
                           "case when %6 <> 0 then %8 else 0 end ckdj, %6 cksl, %7 ckje "
                           "from jxc_goods g cross join jxc_goodslist l on l.g_sn = g.g_sn where ")
                .arg(restrictedNote(), kRestrictedSigned, restrictedEffect(), restrictedReceivedQty(),
                     restrictedReceivedAmount(), restrictedIssued(QStringLiteral("coalesce(l.gl_sl, 0)")),
                     restrictedIssued(restrictedCostAmount()), restrictedCostPrice());
    s.sql += restrictedGoods(f, s.params);
    s.sql += QStringLiteral(" and ") + restrictedRows(f, s.params);
    s.sql += QStringLiteral(" order by l.ck_name, l.g_sn, l.gl_kdrq, l.id");
    return s;
}

Outcome FillRestrictedSummary(const RestrictedFilter& f) {
    return posting::RunAtomically([&] {
        posting::Exec(QStringLiteral("delete from jxc_jxchz where ") + OwnRows(), OwnParams());
        // A period ending before it starts holds nothing, closing stock included.
        if (f.to < f.from) return;
        // Received and issued per goods.
        QVariantList p{CurrentOperatorName, ProgramKey()};
        QString sql = QStringLiteral("insert into jxc_jxchz (g_sn, hz_rksl, hz_rkzje, hz_cksl, hz_ckzje, hz_glkc, hz_glkczje, "
                                     "a_name, a_inst) select l.g_sn, sum(%1), sum(%2), sum(%3), sum(%4), 0, 0, ?, ? "
                                     "from jxc_goods g cross join jxc_goodslist l on l.g_sn = g.g_sn where ")
                          .arg(restrictedReceivedQty(), restrictedReceivedAmount(), restrictedIssued(QStringLiteral("coalesce(l.gl_sl, 0)")),
                               restrictedIssued(restrictedCostAmount()));
        sql += restrictedGoods(f, p);
        sql += QStringLiteral(" and ") + restrictedRows(f, p) + QStringLiteral(" group by l.g_sn");
        posting::Exec(sql, p);
        // The closing stock of each goods item and warehouse: its last row
        // on or before the end (ledger order: date, then id).
        QVariantList c{CurrentOperatorName, ProgramKey()};
        const QString end = f.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
        QString pairs = QStringLiteral("select distinct l.g_sn, l.ck_sn from jxc_goods g cross join jxc_goodslist l on "
                                       "l.g_sn = g.g_sn where ");
        QVariantList pp;
        pairs += restrictedGoods(f, pp);
        const QString wh = stock::WarehouseCondition(QStringLiteral("l.ck_sn"), f.warehouse, pp);
        if (!wh.isEmpty()) pairs += QStringLiteral(" and ") + wh;
        const QString last = QStringLiteral("(select x.id from jxc_goodslist x where x.g_sn = p.g_sn and x.ck_sn = p.ck_sn "
                                            "and x.gl_kdrq <= ? order by x.gl_kdrq desc, x.id desc limit 1)");
        posting::Exec(QStringLiteral("insert into jxc_jxchz (g_sn, hz_rksl, hz_rkzje, hz_cksl, hz_ckzje, hz_glkc, hz_glkczje, "
                                     "a_name, a_inst) select z.g_sn, 0, 0, 0, 0, coalesce(z.gl_kc, 0), coalesce(z.gl_kczje, 0), "
                                     "?, ? from (") +
                          pairs +
                          QStringLiteral(") p join jxc_goodslist z on z.id = ") + last,
                      c + pp + QVariantList{end});
    });
}

Statement RestrictedSummaryStatement(const RestrictedFilter& f) {
    Statement s;
    s.sql = QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_xzsl, coalesce((select "
                           "c.gc_name from jxc_goodsclass c where c.gc_sn = g.gc_sn order by c.id limit 1), '') gc_name, "
                           "sum(h.hz_rksl) rksl, sum(h.hz_rkzje) rkzje, sum(h.hz_cksl) cksl, sum(h.hz_ckzje) ckzje, "
                           "sum(h.hz_glkc) glkc, sum(h.hz_glkczje) glkczje from jxc_jxchz h join jxc_goods g on "
                           "g.g_sn = h.g_sn where ") +
            OwnRows(QStringLiteral("h")) + QStringLiteral(" and ");
    s.params << OwnParams();
    s.sql += restrictedGoods(f, s.params);
    s.sql += QStringLiteral(" group by g.g_sn order by g.g_sn");
    return s;
}

}  // namespace gsp
