/*
 * Builds pieces of SQL as text with positional ? marks and appends the values for them to the
 * caller's list. Marks and values are matched by order alone, so a caller must call these in the
 * order in which their text lands in the statement. Dates and months are compared as text, which
 * is why months are padded to two digits first.
 */
#include "services/reports/reportcommon.h"

#include "services/core/lookups.h"

#include <QDate>

namespace reports {

QString PeriodCondition(const QString& column, const Period& p, QVariantList& params) {
    params << p.from << p.end();
    return column + QStringLiteral(" >= ? and ") + column + QStringLiteral(" <= ?");
}

bool ReadsByGoods(const Period& p) {
    const QDate from = QDate::fromString(p.from.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(p.to.left(10), QStringLiteral("yyyy-MM-dd"));
    // Exactly 366 days apart still reads by date: 2024-01-01 to 2025-01-01 gives false, one day
    // more gives true.
    return !from.isValid() || !to.isValid() || from.daysTo(to) > 366;
}

QString PeriodTestByGoods(const QString& column, const Period& p, QVariantList& params) {
    return PeriodCondition(QLatin1Char('+') + column, p, params);
}

QString NormalMonth(const QString& month) {
    const QStringList parts = month.trimmed().split(QLatin1Char('-'));
    bool okY = false, okM = false;
    const int y = parts.value(0).toInt(&okY);
    const int m = parts.value(1).toInt(&okM);
    // "2024-3" becomes "2024-03"; "2024-03-05" has three parts and comes back unpadded.
    if (parts.size() != 2 || !okY || !okM) return month.trimmed();
    return QStringLiteral("%1-%2").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

QString MonthEnd(const QString& month) {
    const QDate first = QDate::fromString(NormalMonth(month) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!first.isValid()) return month.trimmed() + QStringLiteral("-31");
    // "2024-2": 2024-02-01, a month on 2024-03-01, a day back 2024-02-29.
    return first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
}

QString MonthCondition(const QString& column, const QString& fromMonth, const QString& toMonth, QVariantList& params) {
    // As text "2024-03-99" sorts after every day of March and before "2024-04-01".
    params << NormalMonth(fromMonth) << NormalMonth(toMonth) + QStringLiteral("-99");
    return column + QStringLiteral(" >= ? and ") + column + QStringLiteral(" <= ?");
}

QString GoodsSalesOnly(const QString& alias) {
    // By the row's id, which every index of the ledger holds, so that the
    // statistics still read their covering indexes; the rounding-off rows
    // are found through the number's index.
    return QStringLiteral("%1.id not in (select x.id from jxc_goodslist x where (x.gl_djh >= 'YS' and x.gl_djh < 'YT' "
                          "or x.gl_djh >= 'YF' and x.gl_djh < 'YG') and +x.g_sn = '00000000')")
        .arg(alias);
}

QString MarginSql(const QString& profit, const QString& base) {
    // 100.0 forces a fractional division: 1 on 3 gives 33.33, not 33.
    return QStringLiteral("case when coalesce(%2, 0) = 0 then 0 else round((%1) * 100.0 / (%2), 2) end").arg(profit, base);
}

QString CleanKeyword(const QString& keyword) { return SanitizeInput(keyword.trimmed()).trimmed(); }

}  // namespace reports
