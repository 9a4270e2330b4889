#include "services/reports/inoutreports.h"

#include "services/core/sqlconditions.h"
#include "services/core/warehousechoice.h"

namespace reports {

namespace {

QString inoutKinds(const InOutFilter& f) {
    return f.goodsOut ? QStringLiteral("l.gl_flag in ('xs', 'xt')") : QStringLiteral("l.gl_flag in ('cj', 'ct')");
}

// Warehouses the shop keeps, the operator's own when scoped.
QString inoutWarehouse(const InOutFilter& f, QVariantList& p) {
    QString c = QStringLiteral("l.ck_sn in (select ck_sn from jxc_ckxx)");
    if (!f.scoped) return c;
    const QString scope = stock::WarehouseScope(QStringLiteral("l.ck_sn"), p);
    return scope.isEmpty() ? c : c + QStringLiteral(" and ") + scope;
}

// Partner and keyword.
QStringList inoutCriteria(const InOutFilter& f, QVariantList& p) {
    QStringList c;
    if (f.partnerFiltered) {
        c << QStringLiteral("l.ghs_sn = ?");
        p << f.partnerCode;
    }
    c << stock::ContainsAny({QStringLiteral("l.g_sn"), QStringLiteral("l.g_jm"), QStringLiteral("l.g_name")},
                            CleanKeyword(f.keyword), p);
    return c;
}

QString inoutSums(const InOutFilter& f) {
    QString s = QStringLiteral(
        "sum(l.gl_sl) as sl, sum(l.gl_zje) as zje, sum(l.gl_je) as je, sum(l.gl_taxje) as taxje");
    if (f.goodsOut) s += QStringLiteral(", sum(l.gl_zcb) as zcb, sum(l.gl_lr) as lr");
    return s;
}

// A summary grouped per partner, goods and `period` (a date or month
// expression named `as`), the goods' fields joined after.
Statement inoutSummary(const InOutFilter& f, const QString& periodExpr, const QString& as, const QString& range,
                       const QVariantList& rangeParams) {
    QVariantList p;
    QStringList c{inoutKinds(f)};
    c << inoutWarehouse(f, p);
    c << range;
    p << rangeParams;
    c << inoutCriteria(f, p);
    const QString figures = f.goodsOut ? QStringLiteral("t.sl, t.zje, t.je, t.taxje, t.zcb, t.lr")
                                       : QStringLiteral("t.sl, t.zje, t.je, t.taxje");
    Statement s;
    const QString grouped = QStringLiteral("select l.ghs_name, l.g_sn, %1 as %2, l.ghs_sn, ").arg(periodExpr, as) +
                            inoutSums(f) + QStringLiteral(" from jxc_goodslist l where ") + stock::AllOf(c) +
                            QStringLiteral(" group by l.ghs_name, l.g_sn, %1, l.ghs_sn").arg(periodExpr);
    s.sql = QStringLiteral("select t.ghs_name, t.%1, t.g_sn, t.ghs_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, "
                           "g.g_sptm, g.g_sccs, g.g_bz, ")
                .arg(as) +
            figures + QStringLiteral(" from (") + grouped +
            QStringLiteral(") t left join jxc_goods g on g.g_sn = t.g_sn order by t.%1 desc, t.g_sn, t.ghs_name").arg(as);
    s.params = p;
    s.countSql = QStringLiteral("select ") + figures + QStringLiteral(" from (") + grouped + QStringLiteral(") t");
    s.countParams = p;
    return s;
}

Statement inoutLines(const InOutFilter& f, const QString& partner, const QString& goods, const QString& periodTest,
                     const QString& period) {
    QVariantList p{partner, goods, period};
    QStringList c{QStringLiteral("l.ghs_sn = ?"), QStringLiteral("l.g_sn = ?"), periodTest, inoutKinds(f)};
    c << inoutWarehouse(f, p);
    Statement s;
    s.sql = QStringLiteral("select l.*, (select k.ck_name from jxc_ckxx k where k.ck_sn = l.ck_sn limit 1) as ckname "
                           "from jxc_goodslist l where ") +
            stock::AllOf(c) + QStringLiteral(" order by l.gl_kdrq desc, l.g_sn, l.ghs_name, l.id");
    s.params = p;
    return s;
}

}  // namespace

Statement InOutDaySummary(const InOutFilter& f) {
    QVariantList rp;
    const QString range = PeriodCondition(QStringLiteral("l.gl_kdrq"), f.period, rp);
    return inoutSummary(f, QStringLiteral("l.gl_kdrq"), QStringLiteral("gl_kdrq"), range, rp);
}

Statement InOutMonthSummary(const InOutFilter& f) {
    // Whole months: from the first month's first day to the last month's end.
    const QVariantList rp{f.fromMonth, f.toMonth + QStringLiteral("-99")};
    return inoutSummary(f, QStringLiteral("substr(l.gl_kdrq, 1, 7)"), QStringLiteral("tjrq"),
                        QStringLiteral("l.gl_kdrq >= ? and l.gl_kdrq < ?"), rp);
}

Statement InOutDayLines(const InOutFilter& f, const QString& partner, const QString& goods, const QString& date) {
    return inoutLines(f, partner, goods, QStringLiteral("l.gl_kdrq = ?"), date);
}

Statement InOutMonthLines(const InOutFilter& f, const QString& partner, const QString& goods, const QString& month) {
    // The month's rows through the date index: from its first day on, before the next.
    Statement s = inoutLines(f, partner, goods, QStringLiteral("l.gl_kdrq >= ? and l.gl_kdrq < ? || '-99'"), month);
    s.params.insert(3, month);
    return s;
}

}  // namespace reports
