#include "services/reports/inoutreports.h"

#include "services/core/sqlconditions.h"
#include "services/core/warehousechoice.h"

#include <QDate>

namespace reports {

namespace {

// Parts the count of a long period is read in side by side.
constexpr int kInOutCountParts = 4;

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

// A summary grouped per `period` (a date or month expression named `as`),
// goods and partner, the goods' fields joined after. The groups are summed
// from the ledger's covering index alone, in the order they are shown (one
// sort serves grouping and order); the partner's name (which that index
// lacks) is read from one of the group's rows for the rows shown. Within a
// day or month the goods go by code and the partners by code. Counts and
// totals are read in parts of the period side by side, the parts meeting at
// `bounds` (dates or months, ascending).
Statement inoutSummary(const InOutFilter& f, const QString& periodExpr, const QString& as, const QString& range,
                       const QVariantList& rangeParams, const QString& nameRange, const QStringList& bounds) {
    QVariantList p;
    QStringList c{inoutKinds(f)};
    c << inoutWarehouse(f, p);
    c << range;
    p << rangeParams;
    c << inoutCriteria(f, p);
    const QString figures = f.goodsOut ? QStringLiteral("t.sl, t.zje, t.je, t.taxje, t.zcb, t.lr")
                                       : QStringLiteral("t.sl, t.zje, t.je, t.taxje");
    auto grouped = [&](const QString& also) {
        QStringList all = c;
        if (!also.isEmpty()) all << also;
        return QStringLiteral("select l.g_sn, %1 as %2, l.ghs_sn, ").arg(periodExpr, as) + inoutSums(f) +
               QStringLiteral(" from jxc_goodslist l where ") + stock::AllOf(all) +
               QStringLiteral(" group by %1, l.g_sn, l.ghs_sn").arg(periodExpr);
    };
    const QString name = QStringLiteral("(select n.ghs_name from jxc_goodslist n where n.g_sn = t.g_sn "
                                        "and n.ck_sn in (select ck_sn from jxc_ckxx) and ") +
                         nameRange + QStringLiteral(" and n.ghs_sn = t.ghs_sn and ") +
                         QString(inoutKinds(f)).replace(QStringLiteral("l."), QStringLiteral("n.")) +
                         QStringLiteral(" limit 1)");
    Statement s;
    // "limit -1" keeps the groups' order, which the goods joined after them follow.
    s.sql = QStringLiteral("select %1 as ghs_name, t.%2, t.g_sn, t.ghs_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, "
                           "g.g_sptm, g.g_sccs, g.g_bz, ")
                .arg(name, as) +
            figures + QStringLiteral(" from (") + grouped({}) +
            QStringLiteral(" order by %1 desc, l.g_sn, l.ghs_sn limit -1) t left join jxc_goods g on g.g_sn = t.g_sn")
                .arg(as);
    s.params = p;
    s.countSql = QStringLiteral("select ") + figures + QStringLiteral(" from (") + grouped({}) + QStringLiteral(") t");
    s.countParams = p;
    for (int k = 0; k <= bounds.size(); ++k) {
        QStringList part;
        QVariantList pp = p;
        if (k > 0) {
            part << QStringLiteral("l.gl_kdrq >= ?");
            pp << bounds[k - 1];
        }
        if (k < bounds.size()) {
            part << QStringLiteral("l.gl_kdrq < ?");
            pp << bounds[k];
        }
        s.countParts.push_back({QStringLiteral("select ") + figures + QStringLiteral(" from (") +
                                    grouped(part.join(QStringLiteral(" and "))) + QStringLiteral(") t"),
                                pp});
    }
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
    // The parts of the count: a period of more than a few days in quarters.
    const QDate from = QDate::fromString(f.period.from, QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(f.period.to, QStringLiteral("yyyy-MM-dd"));
    QStringList bounds;
    const qint64 days = from.isValid() && to.isValid() ? from.daysTo(to) + 1 : 0;
    for (int k = 1; days >= kInOutCountParts && k < kInOutCountParts; ++k)
        bounds << from.addDays(days * k / kInOutCountParts).toString(QStringLiteral("yyyy-MM-dd"));
    // A day groups its rows whatever time of day they carry (the till's
    // sales are dated to the second).
    return inoutSummary(f, QStringLiteral("substr(l.gl_kdrq, 1, 10)"), QStringLiteral("gl_kdrq"), range, rp,
                        QStringLiteral("n.gl_kdrq >= t.gl_kdrq and n.gl_kdrq <= t.gl_kdrq || ' 23:59:59'"), bounds);
}

Statement InOutMonthSummary(const InOutFilter& f) {
    // Whole months: from the first month's first day to the last month's end.
    const QVariantList rp{f.fromMonth, f.toMonth + QStringLiteral("-99")};
    const QDate from = QDate::fromString(f.fromMonth, QStringLiteral("yyyy-MM"));
    const QDate to = QDate::fromString(f.toMonth, QStringLiteral("yyyy-MM"));
    const int months =
        from.isValid() && to.isValid() ? (to.year() - from.year()) * 12 + to.month() - from.month() + 1 : 0;
    // The parts of the count: whole months, up to quarters of the period.
    QStringList bounds;
    for (int k = 1; k < qMin(months, kInOutCountParts); ++k)
        bounds << from.addMonths(months * k / qMin(months, kInOutCountParts)).toString(QStringLiteral("yyyy-MM"));
    return inoutSummary(f, QStringLiteral("substr(l.gl_kdrq, 1, 7)"), QStringLiteral("tjrq"),
                        QStringLiteral("l.gl_kdrq >= ? and l.gl_kdrq < ?"), rp,
                        QStringLiteral("n.gl_kdrq >= t.tjrq and n.gl_kdrq < t.tjrq || '-99'"), bounds);
}

Statement InOutDayLines(const InOutFilter& f, const QString& partner, const QString& goods, const QString& date) {
    // The day's rows through the date index, every time of day.
    Statement s = inoutLines(f, partner, goods, QStringLiteral("l.gl_kdrq >= ? and l.gl_kdrq <= ? || ' 23:59:59'"), date);
    s.params.insert(3, date);
    return s;
}

Statement InOutMonthLines(const InOutFilter& f, const QString& partner, const QString& goods, const QString& month) {
    // The month's rows through the date index: from its first day on, before the next.
    Statement s = inoutLines(f, partner, goods, QStringLiteral("l.gl_kdrq >= ? and l.gl_kdrq < ? || '-99'"), month);
    s.params.insert(3, month);
    return s;
}

}  // namespace reports
