/*
 * Builds the SQL and bound values of the till's reports: ticket journals, rankings, goods, cashier
 * and member statistics. Nothing is run here; each function returns a statement for its caller to
 * open. Conditions are collected as text while their values go into one list, so the two must grow
 * in the same order. The rankings and the member ledger lines read the posted ledger, the other
 * reports the till's own tickets and lines. Where a count statement is given, it carries the
 * list's conditions and values but only the figure columns.
 */
#include "services/reports/posstats.h"

#include "services/core/sqlconditions.h"
#include "services/core/warehousechoice.h"

namespace reports {

namespace {

// Blank text and "-1" both mean that nothing was picked.
bool posChosen(const QString& code) {
    const QString c = code.trimmed();
    return !c.isEmpty() && c != QLatin1String("-1");
}

// "col = ?" for a chosen cashier's exact name, "" for every one ("-1").
QString posCashierIs(const QString& column, const QString& name, QVariantList& p) {
    // Unlike posEqualsChosen, the name is neither trimmed nor dropped when empty: an empty name is
    // a condition too and finds only rows whose name is empty. When no condition is returned no
    // value is bound either, which keeps placeholders and values in step.
    if (name == QLatin1String("-1")) return {};
    p << name;
    return column + QStringLiteral(" = ?");
}

// "col = ?" for a chosen code, "" for every one.
QString posEqualsChosen(const QString& column, const QString& value, QVariantList& p) {
    // The trimmed text is bound, so " 012 " looks for "012".
    if (!posChosen(value)) return {};
    p << value.trimmed();
    return column + QStringLiteral(" = ?");
}

// A ticket that is not held (held tickets took no money and sold nothing).
const QString kPosPaidTicket = QStringLiteral("coalesce(d.pos_note, '') <> 'gd'");
// A null note falls to the else branch and gives 0, so no coalesce is needed here.
const QString kPosHeldFlag = QStringLiteral("case when d.pos_note = 'gd' then 1 else 0 end");

// The tickets of a period in the operator's warehouses: d the header, c its
// warehouse (a ticket of a warehouse no longer kept is not listed).
QString posTicketWhere(const QString& timeFrom, const QString& timeTo, QVariantList& p) {
    // The two times are bound before the warehouse scope adds its own values, matching the order
    // of the conditions below. Both ends are included and compared as given, so the caller's end
    // must already carry its time of day.
    p << timeFrom << timeTo;
    return stock::AllOf({QStringLiteral("d.pos_xsrq >= ? and d.pos_xsrq <= ?"), stock::WarehouseScope(QStringLiteral("d.ck_sn"), p)});
}

// Gives an empty string rather than a lone "where" when no condition is left, so the result can be
// appended to any query.
QString posWhere(const QStringList& conditions) {
    const QString w = stock::AllOf(conditions);
    return w.isEmpty() ? QString() : QStringLiteral(" where ") + w;
}

// The operator code of the cashier named on the rows grouped as x ("" when
// his operator row is gone).
const QString kPosCashierCode =
    QStringLiteral("coalesce((select max(a.a_sn) from jxc_admin a where a.a_name = x.a_name), '')");

const QString kPosTenders = QStringLiteral(
    "d.pos_xj, d.pos_czk, d.pos_yhk, d.pos_djq, d.pos_mlje, d.pos_wxje, d.pos_zfbje, d.pos_yhzkje, d.pos_zlje");
// A left join: a ticket without a member stays listed, with the member columns null.
const QString kPosMemberJoin = QStringLiteral(" left join jxc_hyxx h on h.hy_sn = d.hy_sn");
const QString kPosWarehouseJoin = QStringLiteral(" join jxc_ckxx c on c.ck_sn = d.ck_sn");

}  // namespace

// ------------------------------------------------------------ journal

Statement PosTicketJournal(const TicketJournalFilter& f) {
    // Held tickets stay in this journal; they are marked by the held column and by a note text put
    // in place of the stored "gd". That text is pasted into the SQL between quotes, so it must not
    // contain a quote itself.
    QVariantList p;
    // The conditions stand in a braced list, whose elements C++ evaluates from left to right. The
    // values therefore reach p in the order of the placeholders; as plain function arguments their
    // order would not be guaranteed.
    const QString w = posWhere({posTicketWhere(f.period.from, f.period.end(), p), posEqualsChosen(QStringLiteral("d.u_sn"), f.guide, p),
                             posCashierIs(QStringLiteral("d.a_name"), f.cashier, p)});
    const QString from = QStringLiteral(" from jxc_posxsd d") + kPosWarehouseJoin;
    Statement s;
    s.sql = QStringLiteral("select d.pos_xsrq, d.gl_djh, h.hy_bh, h.hy_name, d.pos_sfje, ") + kPosTenders +
            QStringLiteral(", d.a_name, u.u_name, case when d.pos_note = 'gd' then '") + kHeldTicketNote +
            QStringLiteral("' else d.pos_note end as pos_note, ") + kPosHeldFlag + QStringLiteral(" as held") + from +
            kPosMemberJoin + QStringLiteral(" left join jxc_user u on u.u_sn = d.u_sn") + w +
            QStringLiteral(" order by d.pos_xsrq desc, d.id desc");
    s.params = p;
    // The member and employee joins are left out: they are left joins that only add columns, and
    // no condition here tests them.
    s.countSql = QStringLiteral("select d.pos_sfje, ") + kPosTenders + from + w;
    s.countParams = p;
    return s;
}

// Lists ticket lines, held ones included and flagged. The keyword also searches the member's
// number and name, so the count has to keep the member join, which the ticket journal's count can
// do without.
Statement PosTicketLineJournal(const TicketLinesFilter& f) {
    QVariantList p;
    const QString w = posWhere({posTicketWhere(f.period.from, f.period.end(), p),
                             stock::ContainsAny({QStringLiteral("l.gl_djh"), QStringLiteral("h.hy_bh"), QStringLiteral("h.hy_name"),
                                                 QStringLiteral("l.g_sn"), QStringLiteral("g.g_name")},
                                                CleanKeyword(f.keyword), p)});
    // The goods are joined strictly: a line whose goods row is gone is not listed.
    const QString from = QStringLiteral(" from jxc_posxsd d") + kPosWarehouseJoin +
                         QStringLiteral(" join jxc_posxssp l on l.gl_djh = d.gl_djh join jxc_goods g on g.g_sn = l.g_sn") +
                         kPosMemberJoin;
    Statement s;
    // Joining text with null gives null, so without the coalesce a line with no t_zp would lose
    // its whole name.
    s.sql = QStringLiteral("select d.pos_xsrq, l.gl_djh, h.hy_bh, h.hy_name, l.g_sn, g.g_name || coalesce(l.t_zp, '') as g_name, "
                           "l.pos_dj, l.pos_dzl, l.pos_sl, l.pos_zje, l.dw_name, g.gg_name, ") +
            kPosHeldFlag + QStringLiteral(" as held") + from + w + QStringLiteral(" order by d.pos_xsrq desc, d.id desc, l.id");
    s.params = p;
    s.countSql = QStringLiteral("select l.pos_sl, l.pos_zje") + from + w;
    s.countParams = p;
    return s;
}

// ------------------------------------------------------------ rankings

Statement PosRanking(PosRankingBy by, const PosRankingFilter& f) {
    // Groups the posted ledger by goods, cashier or class. The common conditions are added first
    // and each case then appends its own, with p growing alongside, so a condition may not be
    // moved without its value.
    QVariantList p;
    QStringList c{QStringLiteral("l.gl_flag in ('xs', 'xt') and l.gl_fdmc = '99'")};
    c << PeriodCondition(QStringLiteral("l.gl_kdrq"), f.period, p);
    c << stock::WarehouseScope(QStringLiteral("l.ck_sn"), p);
    const QString sums = QStringLiteral("sum(l.gl_sl) as sl, sum(l.gl_zje) as zje, sum(l.gl_lr) as lr");
    // The margin is taken outside the grouping, on the summed figures: lines with profit 10 on 100
    // and 90 on 300 are rated as 100 on 400, not as the average of two margins.
    const QString margin = MarginSql(QStringLiteral("x.lr"), QStringLiteral("x.zje")) + QStringLiteral(" as lrl");
    Statement s;
    switch (by) {
    case PosRankingBy::Goods:
        // The search runs on the names in the ledger rows, while the name shown comes from the
        // goods table, with the ledger's as the fallback when the goods row is gone.
        c << stock::ContainsAny({QStringLiteral("l.g_sn"), QStringLiteral("l.g_name"), QStringLiteral("l.g_jm")},
                                CleanKeyword(f.keyword), p);
        // The goods' own name: the ledger's name of a gift line carries its mark.
        s.sql = QStringLiteral("select x.g_sn as code, coalesce((select max(g.g_name) from jxc_goods g where g.g_sn = x.g_sn), "
                               "x.name) as name, x.sl, x.zje, x.lr, ") +
                margin +
                QStringLiteral(" from (select l.g_sn, max(l.g_name) as name, ") + sums +
                QStringLiteral(" from jxc_goodslist l where ") + stock::AllOf(c) +
                QStringLiteral(" group by l.g_sn) x order by x.g_sn");
        break;
    case PosRankingBy::Cashier:
        // Every cashier's sales count, also when his operator row is gone.
        c << posCashierIs(QStringLiteral("l.a_name"), f.cashier, p);
        // The grouped rows must be named x and carry a_name, because the cashier code's subquery
        // refers to x.a_name.
        s.sql = QStringLiteral("select ") + kPosCashierCode + QStringLiteral(" as code, x.a_name as name, x.sl, x.zje, x.lr, ") +
                margin + QStringLiteral(" from (select l.a_name, ") + sums + QStringLiteral(" from jxc_goodslist l where ") +
                stock::AllOf(c) + QStringLiteral(" group by l.a_name) x order by lrl desc, x.a_name");
        break;
    case PosRankingBy::Class:
        // A class code also takes in the classes whose codes begin with it, each with a row of its
        // own. The strict goods join below leaves out ledger rows whose goods row is gone, which
        // the other two rankings still count.
        c << stock::BeginsWith(QStringLiteral("g.gc_sn"), f.classCode.trimmed(), p);
        s.sql = QStringLiteral("select x.gc_sn as code, (select max(k.gc_name) from jxc_goodsclass k where k.gc_sn = x.gc_sn) "
                               "as name, x.sl, x.zje, x.lr, ") +
                margin + QStringLiteral(" from (select g.gc_sn, ") + sums +
                QStringLiteral(" from jxc_goodslist l join jxc_goods g on g.g_sn = l.g_sn where ") + stock::AllOf(c) +
                QStringLiteral(" group by g.gc_sn) x order by lrl desc, x.gc_sn");
        break;
    }
    s.params = p;
    return s;
}

// ------------------------------------------------------------ goods statistics

Statement PosGoodsSales(const PosGoodsFilter& f) {
    // Sums the ticket lines rather than the ledger, so held tickets have to be excluded by
    // condition.
    QVariantList p;
    const QString w = posWhere({posTicketWhere(f.period.from, f.period.end(), p), kPosPaidTicket,
                             stock::ContainsAny({QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_sn")},
                                                CleanKeyword(f.keyword), p)});
    Statement s;
    s.sql = QStringLiteral("select l.g_sn, max(g.g_name) as g_name, sum(l.pos_sl) as sl, sum(l.pos_zje) as zje "
                           "from jxc_posxsd d") +
            kPosWarehouseJoin + QStringLiteral(" join jxc_posxssp l on l.gl_djh = d.gl_djh join jxc_goods g on g.g_sn = l.g_sn") +
            w + QStringLiteral(" group by l.g_sn order by l.g_sn");
    s.params = p;
    return s;
}

Statement PosGoodsSalesDetail(const PosGoodsDetailFilter& f) {
    // The goods is bound at once because its condition comes first in the list below. The cashier
    // is tested on the line, not on the ticket header.
    QVariantList p{f.goods.trimmed()};
    const QString w = posWhere({QStringLiteral("l.g_sn = ?"), posTicketWhere(f.period.from, f.period.end(), p), kPosPaidTicket,
                             posCashierIs(QStringLiteral("l.a_name"), f.cashier, p)});
    const QString from = QStringLiteral(" from jxc_posxssp l join jxc_posxsd d on d.gl_djh = l.gl_djh") + kPosWarehouseJoin;
    Statement s;
    s.sql = QStringLiteral("select d.pos_xsrq, l.gl_djh, l.pos_dj, l.dw_name, l.pos_dzl, l.pos_sl, l.pos_zje, l.a_name, "
                           "l.t_ph, l.t_scrq, l.t_yxq") +
            from + w + QStringLiteral(" order by d.pos_xsrq desc, l.id desc");
    s.params = p;
    return s;
}

// ------------------------------------------------------------ cashiers

Statement PosCashierLines(const PosCashierFilter& f) {
    QVariantList p;
    const QString w =
        posWhere({posTicketWhere(f.from, f.to, p), kPosPaidTicket, posCashierIs(QStringLiteral("l.a_name"), f.cashier, p)});
    // The goods join belongs to the shared part because it can drop lines, so the count needs it
    // as well; the member and employee joins only add columns and go to the list alone.
    const QString from = QStringLiteral(" from jxc_posxssp l join jxc_posxsd d on d.gl_djh = l.gl_djh") + kPosWarehouseJoin +
                         QStringLiteral(" join jxc_goods g on g.g_sn = l.g_sn");
    Statement s;
    // A missing amount or cost counts as 0 in the profit: 12 with a null cost gives 12 instead of
    // null.
    s.sql = QStringLiteral("select d.pos_xsrq, l.gl_djh, h.hy_bh, h.hy_name, l.g_sn, g.g_name || coalesce(l.t_zp, '') as g_name, "
                           "l.dw_name, g.gg_name, l.pos_dj, l.pos_cbj, l.pos_dzl, l.pos_sl, l.pos_zcb, l.pos_zje, "
                           "coalesce(l.pos_zje, 0) - coalesce(l.pos_zcb, 0) as lr, l.a_name, u.u_name") +
            from + kPosMemberJoin + QStringLiteral(" left join jxc_user u on u.u_sn = d.u_sn") + w +
            QStringLiteral(" order by l.gl_djh desc, l.id");
    s.params = p;
    s.countSql = QStringLiteral("select l.pos_sl, l.pos_zcb, l.pos_zje, coalesce(l.pos_zje, 0) - coalesce(l.pos_zcb, 0) as lr") +
                 from + w;
    s.countParams = p;
    return s;
}

// Adds up ticket headers by the header's cashier. The lines are not joined, since a ticket of 30
// with three lines would then be summed as 90.
Statement PosCashierSummary(const PosCashierFilter& f) {
    QVariantList p;
    const QString w =
        posWhere({posTicketWhere(f.from, f.to, p), kPosPaidTicket, posCashierIs(QStringLiteral("d.a_name"), f.cashier, p)});
    Statement s;
    s.sql = QStringLiteral("select ") + kPosCashierCode +
            QStringLiteral(" as a_sn, x.a_name, x.yfje, x.sfje from (select d.a_name, sum(d.pos_yfje) as yfje, "
                           "sum(d.pos_sfje) as sfje from jxc_posxsd d") +
            kPosWarehouseJoin + w + QStringLiteral(" group by d.a_name) x order by x.a_name");
    s.params = p;
    return s;
}

// The cashier comes from the second argument and f.cashier is not read. The name is matched
// exactly, so "-1" has no special meaning here.
Statement PosCashierTickets(const PosCashierFilter& f, const QString& cashier) {
    QVariantList p;
    const QString w = posWhere({posTicketWhere(f.from, f.to, p), kPosPaidTicket, QStringLiteral("d.a_name = ?")});
    // Bound after the call above, as its placeholder follows those of the period and warehouses.
    p << cashier;
    const QString from = QStringLiteral(" from jxc_posxsd d") + kPosWarehouseJoin;
    Statement s;
    s.sql = QStringLiteral("select d.gl_djh, d.pos_xsrq, d.pos_yfje, d.pos_sfje, d.pos_mlje, d.pos_xj, d.pos_czk, d.pos_yhk, "
                           "d.pos_djq, d.pos_wxje, d.pos_zfbje, d.pos_zlje, d.pos_note, h.hy_bh, h.hy_name") +
            from + kPosMemberJoin + w + QStringLiteral(" order by d.pos_xsrq desc, d.id desc");
    s.params = p;
    return s;
}

// ------------------------------------------------------------ members

QString PosTicketKindText(const QString& ticket) {
    // Every number that does not begin with XT, in either case, counts as a sale. kPosKindTextSql
    // makes the same choice in SQL, so the two must be changed together.
    return ticket.startsWith(QLatin1String("XT"), Qt::CaseInsensitive) ? QStringLiteral("销售退货单")
                                                                        : QStringLiteral("商品销售单");
}

namespace {

const QString kPosKindTextSql =
    QStringLiteral("case when upper(substr(d.gl_djh, 1, 2)) = 'XT' then '销售退货单' else '商品销售单' end as djlx");
// Strict joins, unlike kPosMemberJoin: tickets without a member, or whose member's level row is
// gone, drop out of the member reports.
const QString kPosMemberJoins = QStringLiteral(" join jxc_hyxx h on h.hy_sn = d.hy_sn join jxc_hyfl f on f.hl_sn = h.hl_sn");

// All adds no condition and binds nothing. A ticket number with another beginning than XS or XT is
// therefore found under All only, where it is labelled a sale.
QString posKindCondition(PosTicketKind kind, QVariantList& p) {
    switch (kind) {
    case PosTicketKind::Sales:
        return stock::BeginsWith(QStringLiteral("d.gl_djh"), QStringLiteral("XS"), p);
    case PosTicketKind::Returns:
        return stock::BeginsWith(QStringLiteral("d.gl_djh"), QStringLiteral("XT"), p);
    case PosTicketKind::All:
        break;
    }
    return {};
}

}  // namespace

Statement PosMemberTickets(const PosMemberFilter& f) {
    QVariantList p;
    const QString w =
        posWhere({posTicketWhere(f.period.from, f.period.end(), p), kPosPaidTicket, posEqualsChosen(QStringLiteral("h.hl_sn"), f.level, p),
               posKindCondition(f.kind, p),
               stock::ContainsAny({QStringLiteral("h.hy_bh"), QStringLiteral("h.hy_name"), QStringLiteral("h.hy_jm"),
                                   QStringLiteral("h.hy_mobile")},
                                  CleanKeyword(f.keyword), p)});
    const QString from = QStringLiteral(" from jxc_posxsd d") + kPosWarehouseJoin + kPosMemberJoins;
    Statement s;
    s.sql = QStringLiteral("select d.gl_djh, d.pos_xsrq, ") + kPosKindTextSql +
            QStringLiteral(", h.hy_bh, h.hy_name, h.hy_mobile, f.hl_name, d.pos_yfje, d.pos_sfje, d.pos_mlje, d.pos_xj, "
                           "d.pos_czk, d.pos_yhk, d.pos_djq, d.pos_wxje, d.pos_zfbje, d.pos_zlje, d.pos_bcjf, d.a_name") +
            from + w + QStringLiteral(" order by d.pos_xsrq desc, d.id desc");
    s.params = p;
    // The same joins are kept here because they decide which tickets count and the level and
    // keyword conditions test the member.
    s.countSql = QStringLiteral("select d.pos_yfje, d.pos_sfje, d.pos_mlje, d.pos_xj, d.pos_czk, d.pos_yhk, d.pos_djq, "
                                "d.pos_wxje, d.pos_zfbje, d.pos_zlje, d.pos_bcjf") +
                 from + w;
    s.countParams = p;
    return s;
}

// Takes the ticket number alone, with no period, warehouse or held test. The left join keeps a
// line whose goods row is gone, with its name null.
Statement PosTicketLines(const QString& ticket) {
    Statement s;
    s.sql = QStringLiteral("select l.g_sn, g.g_name || coalesce(l.t_zp, '') as g_name, g.gg_name, l.dw_name, l.pos_dj, "
                           "l.pos_dzl, l.pos_sl, l.pos_zje from jxc_posxssp l left join jxc_goods g on g.g_sn = l.g_sn "
                           "where l.gl_djh = ? order by l.id");
    s.params = {ticket};
    return s;
}

// Lists the ledger rows that belong to a member's ticket; rows of other documents find no ticket
// and drop out. The period is tested on the ledger's date, the warehouse on the ticket's, and the
// margin is worked out per row, not on sums as in PosRanking.
Statement PosMemberLedgerLines(const PosMemberFilter& f) {
    QVariantList p;
    QStringList c{PeriodCondition(QStringLiteral("l.gl_kdrq"), f.period, p)};
    // Since C++17 a chain of << is evaluated from left to right, so the values join p in the order
    // of the conditions.
    c << stock::WarehouseScope(QStringLiteral("d.ck_sn"), p) << posEqualsChosen(QStringLiteral("h.hl_sn"), f.level, p)
      << posKindCondition(f.kind, p)
      << stock::ContainsAny({QStringLiteral("h.hy_bh"), QStringLiteral("h.hy_name"), QStringLiteral("h.hy_jm"),
                             QStringLiteral("h.hy_mobile"), QStringLiteral("l.g_sn"), QStringLiteral("l.g_name")},
                            CleanKeyword(f.keyword), p);
    const QString from = QStringLiteral(" from jxc_goodslist l join jxc_posxsd d on d.gl_djh = l.gl_djh") + kPosMemberJoins +
                         kPosWarehouseJoin;
    const QString w = posWhere(c);
    Statement s;
    s.sql = QStringLiteral("select l.gl_djh, l.gl_kdrq, l.g_sn, l.g_name, l.gg_name, l.dw_name, l.gl_dj, l.gl_sl, l.gl_zje, "
                           "l.gl_lr, ") +
            MarginSql(QStringLiteral("l.gl_lr"), QStringLiteral("l.gl_zje")) +
            QStringLiteral(" as lrl, h.hy_bh, h.hy_name, h.hy_mobile, f.hl_name, l.u_name, l.a_name, l.ck_name") + from + w +
            QStringLiteral(" order by l.gl_kdrq desc, l.id desc");
    s.params = p;
    s.countSql = QStringLiteral("select l.gl_sl, l.gl_zje, l.gl_lr") + from + w;
    s.countParams = p;
    return s;
}

}  // namespace reports
