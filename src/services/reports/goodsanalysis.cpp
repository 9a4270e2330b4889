#include "services/reports/goodsanalysis.h"

#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/svcdb.h"

#include <cmath>

namespace reports {

namespace {

const char* const kAnalysisItems[] = {"全部数量",
                              "全部金额",
                              "本类数量",
                              "本类金额",
                              "销售数量",
                              "销售金额(元)",
                              "销售量占全部商品的百分比(%)",
                              "销售额占全部商品的百分比(%)",
                              "销售量占本类商品的百分比(%)",
                              "销售额占本类商品的百分比(%)",
                              "销售毛利(元)",
                              "销售毛利率(%)",
                              "销售成本(元)"};

struct AnalysisFigures {
    double qty[3] = {0, 0, 0};   // year, month, day
    double zje[3] = {0, 0, 0};
    double cost[3] = {0, 0, 0};
};

double analysisPercent(double part, double whole) {
    if (whole == 0) return 0;
    // Rounded to two places, half away from zero as the system rounds.
    const double v = part * 100.0 / whole;
    return std::round((v + (v < 0 ? -0.000000001 : 0.000000001)) * 100.0) / 100.0;
}

// Net posted sales of a scope over the three periods, in one pass.
AnalysisFigures analysisFigures(const QString& scope, const QVariantList& scopeParams, const QString& year, const QString& month,
                  const QString& day) {
    QVariantList p{month, month, month, day, day, day};
    p << scopeParams;
    p << year << year + QStringLiteral("-12-31 23:59:59");
    const db::ResultSet r = svc::select(
        QStringLiteral("select sum(gl_sl), sum(gl_zje), sum(gl_zcb), "
                       "sum(case when substr(gl_kdrq, 1, 7) = ? then gl_sl else 0 end), "
                       "sum(case when substr(gl_kdrq, 1, 7) = ? then gl_zje else 0 end), "
                       "sum(case when substr(gl_kdrq, 1, 7) = ? then gl_zcb else 0 end), "
                       "sum(case when substr(gl_kdrq, 1, 10) = ? then gl_sl else 0 end), "
                       "sum(case when substr(gl_kdrq, 1, 10) = ? then gl_zje else 0 end), "
                       "sum(case when substr(gl_kdrq, 1, 10) = ? then gl_zcb else 0 end) "
                       "from jxc_goodslist where gl_flag in ('xs', 'xt') and ") +
            scope + QStringLiteral(" and gl_kdrq >= ? and gl_kdrq <= ?"),
        p);
    AnalysisFigures f;
    if (r.rows.isEmpty()) return f;
    const db::Row& row = r.rows.front();
    auto num = [&](int i) { return row.value(i).toDouble(); };
    f.qty[0] = num(0);
    f.zje[0] = num(1);
    f.cost[0] = num(2);
    f.qty[1] = num(3);
    f.zje[1] = num(4);
    f.cost[1] = num(5);
    f.qty[2] = num(6);
    f.zje[2] = num(7);
    f.cost[2] = num(8);
    return f;
}

}  // namespace

QString MonthText(int year, int month) {
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

Statement BuildGoodsAnalysis(const QString& goods, const QDate& today) {
    const QString year = today.toString(QStringLiteral("yyyy"));
    const QString month = today.toString(QStringLiteral("yyyy-MM"));
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString classCode =
        svc::scalar(QStringLiteral("select gc_sn from jxc_goods where g_sn = ? order by id limit 1"), {goods});

    const AnalysisFigures all = analysisFigures(QStringLiteral("1 = 1"), {}, year, month, day);
    QVariantList classParams;
    QString classScope = QStringLiteral("0 = 1");
    if (!classCode.isEmpty()) {
        QString prefix = classCode;
        prefix.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        classScope = QStringLiteral("g_sn in (select g_sn from jxc_goods where gc_sn like ? escape '\\')");
        classParams << prefix + QLatin1Char('%');
    }
    const AnalysisFigures cls = analysisFigures(classScope, classParams, year, month, day);
    const AnalysisFigures own = analysisFigures(QStringLiteral("g_sn = ?"), {goods}, year, month, day);

    double rows[13][3];
    for (int c = 0; c < 3; ++c) {
        rows[0][c] = all.qty[c];
        rows[1][c] = all.zje[c];
        rows[2][c] = cls.qty[c];
        rows[3][c] = cls.zje[c];
        rows[4][c] = own.qty[c];
        rows[5][c] = own.zje[c];
        rows[6][c] = analysisPercent(rows[4][c], rows[0][c]);
        rows[7][c] = analysisPercent(rows[5][c], rows[1][c]);
        rows[8][c] = analysisPercent(rows[4][c], rows[2][c]);
        rows[9][c] = analysisPercent(rows[5][c], rows[3][c]);
        rows[12][c] = own.cost[c];
        rows[10][c] = rows[5][c] - rows[12][c];
        rows[11][c] = analysisPercent(rows[10][c], rows[5][c]);
    }

    db::SqlConnection* conn = svc::mainConn();
    db::Transaction t(conn);
    conn->exec(QStringLiteral("delete from jxc_tempspxf where ") + OwnRows(), OwnParams());
    for (int i = 0; i < 13; ++i)
        conn->exec(QStringLiteral("insert into jxc_tempspxf (a_name, a_inst, g_sn, ts_dzl, ts_note, ts_dj, ts_sl, ts_zje) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {CurrentOperatorName, ProgramKey(), goods, i + 1, QString::fromUtf8(kAnalysisItems[i]), rows[i][0], rows[i][1],
                    rows[i][2]});
    t.commit();
    QVariantList p = OwnParams();
    return {QStringLiteral("select ts_dzl, ts_note, ts_dj, ts_sl, ts_zje from jxc_tempspxf where ") + OwnRows() +
                QStringLiteral(" and ts_dzl > 4 order by ts_dzl"),
            p, {}, {}, {}};
}

void ClearGoodsAnalysis() {
    svc::exec(QStringLiteral("delete from jxc_tempspxf where ") + OwnRows(), OwnParams());
}

Statement GoodsQuantityByDay(const QString& goods, const Period& period) {
    QVariantList p{goods};
    const QString range = PeriodCondition(QStringLiteral("gl_kdrq"), period, p);
    return {QStringLiteral("select substr(gl_kdrq, 1, 10) as gl_kdrq, sum(gl_sl) as sl from jxc_goodslist "
                           "where g_sn = ? and gl_flag in ('xs', 'xt') and ") +
                range + QStringLiteral(" group by substr(gl_kdrq, 1, 10) order by 1"),
            p, {}, {}, {}};
}

namespace {
// "2024-3" -> "2024-03"; anything else as given.
QString analysisMonth(const QString& m) {
    const QStringList parts = m.trimmed().split(QLatin1Char('-'));
    if (parts.size() != 2) return m.trimmed();
    bool okY = false, okM = false;
    const int y = parts[0].toInt(&okY);
    const int mo = parts[1].toInt(&okM);
    return okY && okM ? MonthText(y, mo) : m.trimmed();
}
}  // namespace

Statement GoodsQuantityByMonth(const QString& goods, const QString& fromMonth, const QString& toMonth) {
    return {QStringLiteral("select substr(gl_kdrq, 1, 7) as kdrq, sum(gl_sl) as sl from jxc_goodslist "
                           "where g_sn = ? and gl_flag in ('xs', 'xt') and gl_kdrq >= ? and gl_kdrq < ? "
                           "group by substr(gl_kdrq, 1, 7) order by 1"),
            // Every day of the last month: up to the next month's first text.
            {goods, analysisMonth(fromMonth), analysisMonth(toMonth) + QStringLiteral("-99")},
            {}, {}, {}};
}

}  // namespace reports
