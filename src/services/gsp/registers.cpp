#include "services/gsp/registers.h"

#include "services/core/sqlconditions.h"

namespace gsp {

namespace {

QString registerFrom(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString registerTo(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }

// The first row of a partner or warehouse table by its code (none when it is
// gone), as a join condition.
QString registerOne(const QString& table, const QString& alias, const QString& column, const QString& code) {
    return QStringLiteral("left join %1 %2 on %2.id = (select min(x.id) from %1 x where x.%3 = %4)")
        .arg(table, alias, column, code);
}

QString registerKeyword(const QStringList& columns, const QString& keyword, QVariantList& params) {
    const QString hit = stock::ContainsAny(columns, keyword.trimmed(), params);
    return hit.isEmpty() ? QString() : QStringLiteral(" and ") + hit;
}

}  // namespace

Statement AcceptanceRegisterStatement(const QDate& from, const QDate& to, const QString& keyword) {
    Statement s;
    s.sql = QStringLiteral("select l.*, g.g_name, g.gg_name, g.color_name, g.g_yjlx, g.g_isjk, g.g_tym, g.g_sccs, coalesce(p.ghs_name, '') "
                           "ghs_name, h.j_jhrq, h.j_chkrq, h.j_checker, coalesce(c.ck_name, '') ck_name, '合格' ysjg, "
                           "'合格' bzjc, '有' hgz, '接收' clyj from jxc_jhd h join jxc_jhsp l on l.j_sn = h.j_sn "
                           "left join jxc_goods g on g.g_sn = l.g_sn ") +
            registerOne(QStringLiteral("jxc_ghsxx"), QStringLiteral("p"), QStringLiteral("ghs_sn"), QStringLiteral("h.ghs_sn")) +
            QLatin1Char(' ') +
            registerOne(QStringLiteral("jxc_ckxx"), QStringLiteral("c"), QStringLiteral("ck_sn"), QStringLiteral("h.ck_sn")) +
            QStringLiteral(" where h.j_status = 1 and h.j_jhrq >= ? and h.j_jhrq <= ?");
    s.params << registerFrom(from) << registerTo(to);
    s.sql += ScopeCondition(QStringLiteral("h.ck_sn"), s.params);
    s.sql += registerKeyword({QStringLiteral("l.j_sn"), QStringLiteral("p.ghs_name"), QStringLiteral("p.ghs_jm"),
                              QStringLiteral("h.ghs_sn")},
                             keyword, s.params);
    s.sql += QStringLiteral(" order by l.id desc");
    return s;
}

Statement PrescriptionRegisterStatement(const QDate& from, const QDate& to, const QString& keyword) {
    Statement s;
    s.sql = QStringLiteral("select l.*, g.g_name, g.gg_name, g.color_name, g.g_yjlx, g.g_isjk, g.g_zczh, g.gsp_name, g.g_tym, "
                           "g.g_sccs, coalesce(k.kh_name, '') kh_name, h.ls_xsrq, h.ls_chkrq, h.ls_checker, coalesce(c.ck_name, '') "
                           "ck_name from jxc_lsxsd h join jxc_lsxssp l on l.gl_djh = h.gl_djh join jxc_goods g on "
                           "g.g_sn = l.g_sn ") +
            registerOne(QStringLiteral("jxc_khxx"), QStringLiteral("k"), QStringLiteral("kh_sn"), QStringLiteral("h.kh_sn")) +
            QLatin1Char(' ') +
            registerOne(QStringLiteral("jxc_ckxx"), QStringLiteral("c"), QStringLiteral("ck_sn"), QStringLiteral("h.ck_sn")) +
            QStringLiteral(" where h.ls_status = 1 and h.ls_xsrq >= ? and h.ls_xsrq <= ? and coalesce(g.g_iscf, 0) <> 0");
    s.params << registerFrom(from) << registerTo(to);
    s.sql += ScopeCondition(QStringLiteral("h.ck_sn"), s.params);
    s.sql += registerKeyword({QStringLiteral("l.gl_djh"), QStringLiteral("k.kh_name"), QStringLiteral("k.kh_jm"),
                              QStringLiteral("h.kh_sn")},
                             keyword, s.params);
    s.sql += QStringLiteral(" order by l.id desc");
    return s;
}

Statement SplitPackRegisterStatement(const QDate& from, const QDate& to, const QString& keyword) {
    Statement s;
    // One selection of the ledger's rows of a side: its kinds, its partner
    // table and which quantity column the row's quantity goes to.
    auto side = [&](const QString& kinds, const QString& partner, const QString& code, const QString& quick,
                    bool sales) {
        QString sql = QStringLiteral("select l.*, g.g_yjlx, g.g_isjk, g.g_zczh, g.gsp_name, g.g_sccs, '质量管理员' checker, "
                                     "%1 xs_sl, %2 jh_sl from jxc_goodslist l join jxc_goods g on g.g_sn = l.g_sn ")
                          .arg(sales ? QStringLiteral("l.gl_sl") : QStringLiteral("0"),
                               sales ? QStringLiteral("0") : QStringLiteral("l.gl_sl")) +
                      registerOne(partner, QStringLiteral("p"), code, QStringLiteral("l.ghs_sn")) +
                      QStringLiteral(" where l.gl_flag in (%1) and g.g_clxs > 0 and l.gl_kdrq >= ? and l.gl_kdrq <= ?")
                          .arg(kinds);
        s.params << registerFrom(from) << registerTo(to);
        sql += ScopeCondition(QStringLiteral("l.ck_sn"), s.params);
        sql += registerKeyword({QStringLiteral("l.gl_djh"), QStringLiteral("l.ghs_name"), QStringLiteral("p.") + quick,
                                QStringLiteral("l.ghs_sn")},
                               keyword, s.params);
        return sql;
    };
    const QString salesRows = side(QStringLiteral("'xs', 'xt'"), QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn"),
                                   QStringLiteral("kh_jm"), true);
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
    s.sql = QStringLiteral("select l.*, g.g_name, g.gg_name, g.color_name, g.g_tym, g.g_yjlx, g.g_isjk, g.g_zczh, "
                           "g.gsp_name, g.g_sccs, coalesce(k.kh_name, '') kh_name, h.ls_xsrq, coalesce(c.ck_name, '') ck_name, "
                           "h.ls_chkrq, h.ls_checker from jxc_lsxssp l join jxc_lsxsd h on h.gl_djh = l.gl_djh "
                           "left join jxc_goods g on g.g_sn = l.g_sn ") +
            registerOne(QStringLiteral("jxc_khxx"), QStringLiteral("k"), QStringLiteral("kh_sn"), QStringLiteral("h.kh_sn")) +
            QLatin1Char(' ') +
            registerOne(QStringLiteral("jxc_ckxx"), QStringLiteral("c"), QStringLiteral("ck_sn"), QStringLiteral("h.ck_sn")) +
            QStringLiteral(" where h.ls_status = 1 and l.g_sn = ? and coalesce(l.t_ph, '') = ? and coalesce(l.t_yxq, '') = ? "
                           "and h.ls_xsrq >= ? and h.ls_xsrq <= ?");
    s.params << goods << (batch.isNull() ? QStringLiteral("") : batch) << (expiry.isNull() ? QStringLiteral("") : expiry)
             << registerFrom(from) << registerTo(to);
    s.sql += ScopeCondition(QStringLiteral("h.ck_sn"), s.params);
    s.sql += QStringLiteral(" order by l.id desc");
    return s;
}

}  // namespace gsp
