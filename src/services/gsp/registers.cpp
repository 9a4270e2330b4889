/*
 * Composes the select statements of four registers over document lines and the goods ledger;
 * nothing is run or changed here. Two of them go through registerNewestFirst, which separates
 * finding the lines from reading their columns and adds a count statement, while the other two
 * write their SQL whole. Values are bound by position: a step that appends a condition with
 * placeholders appends its values to the same list, so the order of the steps must match the order
 * in the text. Table names, column names and ledger kinds are spliced in as text and come from
 * literals in this code.
 */
#include "services/gsp/registers.h"

#include "services/core/sqlconditions.h"

namespace gsp {

namespace {

QString registerFrom(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// The day's last second, as text, keeps times on the last day inside the range: 2024-03-31
// 17:20:00 sorts below 2024-03-31 23:59:59.
QString registerTo(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }

// The name of a partner or warehouse by its code ("" when it is gone).
QString registerName(const QString& table, const QString& nameColumn, const QString& codeColumn, const QString& code) {
    // A subquery and not a join, so a code held by two rows gives the name of the lower id and
    // cannot double the line. `code` is spliced in as an SQL expression, such as a column of the
    // outer select; it is not a bound value.
    return QStringLiteral("coalesce((select x.%2 from %1 x where x.%3 = %4 order by x.id limit 1), '')")
        .arg(table, nameColumn, codeColumn, code);
}

// The keyword in the number or the partner's code, or in the name or quick
// code of the partner of that code.
QString registerKeyword(const QString& number, const QString& code, const QString& partner, const QString& partnerCode,
                        const QString& nameColumn, const QString& quickColumn, const QString& keyword,
                        QVariantList& params) {
    const QString text = keyword.trimmed();
    // A blank keyword adds neither text nor values, which leaves the register unfiltered.
    if (text.isEmpty()) return {};
    // Both ContainsAny calls append to params, so `own` has to be built before `named`: that is
    // the order of their placeholders in the returned text.
    const QString own = stock::ContainsAny({number, code}, text, params);
    const QString named = stock::ContainsAny({QStringLiteral("x.") + nameColumn, QStringLiteral("x.") + quickColumn}, text, params);
    return QStringLiteral(" and (%1 or %2 in (select x.%3 from %4 x where %5))").arg(own, code, partnerCode, partner, named);
}

// A register of document lines, newest line first: the lines found (ids
// of line, header and goods) sorted by themselves, then each line's
// columns read for the rows a page shows. The sorted ids lead the join, so
// the page comes in their order without sorting every line's columns.
Statement registerNewestFirst(const QString& columns, const QString& lines, const QString& headers, const QString& from,
                              const QString& where, const QVariantList& params, const QString& counted) {
    Statement s;
    // The conditions stand only in this inner select, so params is bound once for the whole
    // statement. Where `from` joins the goods loosely, gid is null for a line without goods, and
    // the outer left join still keeps that line.
    const QString ids = QStringLiteral("select l.id lid, h.id hid, g.id gid") + from + where;
    // The limit of -1 cuts nothing off, as SQLite reads a negative limit as none, but its presence
    // keeps the sorted subquery from being merged into the join. With cross join SQLite keeps the
    // written table order, so k stays the outer loop.
    s.sql = QStringLiteral("select %1 from (%2 order by l.id desc limit -1) k cross join %3 l on l.id = k.lid "
                           "cross join %4 h on h.id = k.hid left join jxc_goods g on g.id = k.gid")
                .arg(columns, ids, lines, headers);
    s.params = params;
    // Counted and summed without the names.
    s.countSql = QStringLiteral("select l.id, ") + counted + from + where;
    // The count statement repeats the same conditions on its own, so it needs the same values in
    // the same order.
    s.countParams = params;
    return s;
}

}  // namespace

Statement AcceptanceRegisterStatement(const QDate& from, const QDate& to, const QString& keyword) {
    // Only headers with status 1 are listed, dated by j_jhrq. The two dates come first, then the
    // scope, then the keyword, both in the text and in params.
    QString where = QStringLiteral(" where h.j_status = 1 and h.j_jhrq >= ? and h.j_jhrq <= ?");
    QVariantList params{registerFrom(from), registerTo(to)};
    where += ScopeCondition(QStringLiteral("h.ck_sn"), params);
    where += registerKeyword(QStringLiteral("l.j_sn"), QStringLiteral("h.ghs_sn"), QStringLiteral("jxc_ghsxx"),
                             QStringLiteral("ghs_sn"), QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), keyword, params);
    // The last four columns are constants, the same in each row and not read from the record.
    const QString columns =
        QStringLiteral("l.*, g.g_name, g.gg_name, g.color_name, g.g_yjlx, g.g_isjk, g.g_tym, g.g_sccs, ") +
        registerName(QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_name"), QStringLiteral("ghs_sn"), QStringLiteral("h.ghs_sn")) +
        QStringLiteral(" ghs_name, h.j_jhrq, h.j_chkrq, h.j_checker, ") +
        registerName(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("h.ck_sn")) +
        QStringLiteral(" ck_name, '合格' ysjg, '合格' bzjc, '有' hgz, '接收' clyj");
    return registerNewestFirst(columns, QStringLiteral("jxc_jhsp"), QStringLiteral("jxc_jhd"),
                               QStringLiteral(" from jxc_jhd h join jxc_jhsp l on l.j_sn = h.j_sn left join jxc_goods g on "
                                              "g.g_sn = l.g_sn"),
                               where, params, QStringLiteral("l.jh_rksl"));
}

Statement PrescriptionRegisterStatement(const QDate& from, const QDate& to, const QString& keyword) {
    // A null g_iscf counts as 0 and keeps the line out. As the test reads jxc_goods, the goods
    // must be joined in the text that the count statement shares.
    QString where = QStringLiteral(" where h.ls_status = 1 and h.ls_xsrq >= ? and h.ls_xsrq <= ? and coalesce(g.g_iscf, 0) <> 0");
    QVariantList params{registerFrom(from), registerTo(to)};
    where += ScopeCondition(QStringLiteral("h.ck_sn"), params);
    where += registerKeyword(QStringLiteral("l.gl_djh"), QStringLiteral("h.kh_sn"), QStringLiteral("jxc_khxx"),
                             QStringLiteral("kh_sn"), QStringLiteral("kh_name"), QStringLiteral("kh_jm"), keyword, params);
    const QString columns =
        QStringLiteral("l.*, g.g_name, g.gg_name, g.color_name, g.g_yjlx, g.g_isjk, g.g_zczh, g.gsp_name, g.g_tym, g.g_sccs, ") +
        registerName(QStringLiteral("jxc_khxx"), QStringLiteral("kh_name"), QStringLiteral("kh_sn"), QStringLiteral("h.kh_sn")) +
        QStringLiteral(" kh_name, h.ls_xsrq, h.ls_chkrq, h.ls_checker, ") +
        registerName(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("h.ck_sn")) +
        QStringLiteral(" ck_name");
    // The goods are joined strictly here, unlike in the acceptance register: a line without goods
    // could not pass the g_iscf test anyway.
    return registerNewestFirst(columns, QStringLiteral("jxc_lsxssp"), QStringLiteral("jxc_lsxsd"),
                               QStringLiteral(" from jxc_lsxsd h join jxc_lsxssp l on l.gl_djh = h.gl_djh join jxc_goods g on "
                                              "g.g_sn = l.g_sn"),
                               where, params, QStringLiteral("l.ls_sl, l.ls_zje"));
}

// Puts the two sides of the ledger together, then adds each movement's batch stock by a subquery.
// Its key parts go through coalesce because null = null is not true in SQL; the sum is null when
// no batch row matches.
Statement SplitPackRegisterStatement(const QDate& from, const QDate& to, const QString& keyword) {
    Statement s;
    // One selection of the ledger's rows of a side: its kinds, its partner
    // table and which quantity column the row's quantity goes to. The goods
    // sold in opened packs lead (cross join): their few rows are found by
    // goods, kind and date.
    auto side = [&](const QString& kinds, const QString& partner, const QString& code, const QString& quick, bool sales) {
        // The row's quantity goes to one of two columns and the other gets 0: a gl_sl of 5 gives
        // xs_sl 5 and jh_sl 0 for sales, 0 and 5 for purchases. Both sides thus have the same
        // columns in the same order, as union all needs.
        QString sql = QStringLiteral("select l.*, g.g_yjlx, g.g_isjk, g.g_zczh, g.gsp_name, g.g_sccs, '质量管理员' checker, "
                                     "%1 xs_sl, %2 jh_sl from jxc_goods g cross join jxc_goodslist l on l.g_sn = g.g_sn "
                                     "where g.g_clxs > 0 and l.gl_flag in (%3) and l.gl_kdrq >= ? and l.gl_kdrq <= ?")
                          .arg(sales ? QStringLiteral("l.gl_sl") : QStringLiteral("0"),
                               sales ? QStringLiteral("0") : QStringLiteral("l.gl_sl"), kinds);
        // Each call appends its own dates, scope and keyword values to the one shared list.
        s.params << registerFrom(from) << registerTo(to);
        sql += ScopeCondition(QStringLiteral("l.ck_sn"), s.params);
        const QString text = keyword.trimmed();
        if (!text.isEmpty()) {
            const QString own = stock::ContainsAny({QStringLiteral("l.gl_djh"), QStringLiteral("l.ghs_name"), QStringLiteral("l.ghs_sn")},
                                                   text, s.params);
            // The ledger row carries the partner's name and code itself, so only the quick code is
            // looked up in the partner table.
            const QString named = stock::ContainsAny({QStringLiteral("x.") + quick}, text, s.params);
            sql += QStringLiteral(" and (%1 or l.ghs_sn in (select x.%2 from %3 x where %4))").arg(own, code, partner, named);
        }
        return sql;
    };
    // Must be built before the purchase side: its placeholders come first in the union, and
    // swapping the two calls would bind values to the wrong side.
    const QString salesRows = side(QStringLiteral("'xs', 'xt'"), QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn"),
                                   QStringLiteral("kh_jm"), true);
    // These kinds do not overlap with the sales kinds, so no ledger row comes in through both
    // selects.
    const QString purchaseRows = side(QStringLiteral("'cj', 'ct'"), QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"),
                                      QStringLiteral("ghs_jm"), false);
    // Each movement once, with the stock of its own batch: the whole batch
    // key, summed (a key held by two rows still gives one figure).
    s.sql = QStringLiteral("select r.*, (select sum(t.t_sl) from jxc_tkc t where t.g_sn = r.g_sn and t.ck_sn = r.ck_sn "
                           "and coalesce(t.t_ph, '') = coalesce(r.t_ph, '') and coalesce(t.t_yxq, '') = coalesce(r.t_yxq, '') "
                           "and coalesce(t.t_scrq, '') = coalesce(r.t_scrq, '')) t_sl from (") +
            salesRows + QStringLiteral(" union all ") + purchaseRows +
            QStringLiteral(") r order by r.gl_kdrq desc, r.id desc");
    return s;
}

Statement BatchSalesStatement(const QString& goods, const QString& batch, const QString& expiry, const QDate& from,
                              const QDate& to) {
    Statement s;
    // The batch is told by goods, batch number and expiry alone; lines differing only in other
    // fields are listed together.
    s.sql = QStringLiteral("select l.*, g.g_name, g.gg_name, g.color_name, g.g_tym, g.g_yjlx, g.g_isjk, g.g_zczh, "
                           "g.gsp_name, g.g_sccs, ") +
            registerName(QStringLiteral("jxc_khxx"), QStringLiteral("kh_name"), QStringLiteral("kh_sn"), QStringLiteral("h.kh_sn")) +
            QStringLiteral(" kh_name, h.ls_xsrq, ") +
            registerName(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("h.ck_sn")) +
            QStringLiteral(" ck_name, h.ls_chkrq, h.ls_checker from jxc_lsxssp l join jxc_lsxsd h on h.gl_djh = l.gl_djh "
                           "left join jxc_goods g on g.g_sn = l.g_sn where h.ls_status = 1 and l.g_sn = ? and coalesce(l.t_ph, '') = ? and coalesce(l.t_yxq, '') = ? "
                           "and h.ls_xsrq >= ? and h.ls_xsrq <= ?");
    // A null QString could be bound as SQL NULL, and a comparison with NULL is never true, so it
    // is replaced by a non-null text first.
    s.params << goods << (batch.isNull() ? QStringLiteral("") : batch) << (expiry.isNull() ? QStringLiteral("") : expiry)
             << registerFrom(from) << registerTo(to);
    // Goes after the five values above, since its placeholders follow theirs, and before the order
    // by, which must end the statement.
    s.sql += ScopeCondition(QStringLiteral("h.ck_sn"), s.params);
    s.sql += QStringLiteral(" order by l.id desc");
    return s;
}

}  // namespace gsp
