/*
 * Works out thirteen figures for one goods over the year, month and day of a date and keeps them
 * as scratch rows, which a returned statement then lists. The ledger sums are read per scope and
 * period first, the ratios follow in memory, and the rows are replaced in one transaction. Since
 * the list reads the stored rows, clearing must wait until it has been read. The two chart queries
 * go straight to the ledger and store nothing.
 */
#include "services/reports/goodsanalysis.h"

#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/svcdb.h"

#include <cmath>

namespace reports {

namespace {

// The analysis rows are the operator's rows of this program under their own
// key, apart from every other feature's rows in the table.
const ScratchKind kAnalysisRows = ScratchKind::GoodsAnalysis;

// The order is fixed: entry i labels rows[i] in BuildGoodsAnalysis and is stored with ts_dzl i +
// 1, so an item added or moved here needs the same change there, in the loop bound of 13 and in
// the test that hides the first four.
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

// The index becomes the column of rows in BuildGoodsAnalysis. The zeros remain for a scope that is
// not read, such as the class of a goods without one.
struct AnalysisFigures {
    double qty[3] = {0, 0, 0};   // year, month, day
    double zje[3] = {0, 0, 0};
    double cost[3] = {0, 0, 0};
};

// A zero whole gives 0 instead of a division by zero, so a period without sales shows 0 percent.
double analysisPercent(double part, double whole) {
    if (whole == 0) return 0;
    // Rounded to two places, half away from zero as the system rounds.
    const double v = part * 100.0 / whole;
    // 1.005 is held in binary slightly below its value, so 201 of 20000 would round to 1.00; the
    // tiny push away from zero makes it 1.01.
    return std::round((v + (v < 0 ? -0.000000001 : 0.000000001)) * 100.0) / 100.0;
}

// Net posted sales of the three scopes (all goods, the goods' class, the
// goods) over the year, month and day: each a range of the date index.
struct AnalysisScopes {
    AnalysisFigures all, cls, own;
};

AnalysisScopes analysisFigures(const QString& goods, const QString& classCode, const QString& year, const QString& month,
                               const QString& day) {
    // Dates are compared as text: "2024" sorts before "2024-01-01", and "2024-03-99" after
    // "2024-03-31 23:59:59", so no month length is needed.
    const QString ranges[3][2] = {{year, year + QStringLiteral("-12-31 23:59:59")},
                                  {month, month + QStringLiteral("-99")},
                                  {day, day + QStringLiteral(" 23:59:59")}};
    QString prefix = classCode;
    // The backslash must be doubled first; done last, it would double the ones just put before %
    // and _.
    prefix.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    struct Scope {
        AnalysisFigures* into;
        QString test;
        QVariantList params;
    };
    AnalysisScopes out;
    // Each scope writes through a pointer into out. Without a class code the class scope is left
    // out, because the bare pattern "%" would match every goods that has a class.
    QVector<Scope> scopes{{&out.all, QString(), {}}, {&out.own, QStringLiteral(" and g_sn = ?"), {goods}}};
    // "+": the date index drives the read, the class's goods are only tested.
    if (!classCode.isEmpty())
        scopes.push_back({&out.cls, QStringLiteral(" and +g_sn in (select g_sn from jxc_goods where gc_sn like ? escape '\\')"),
                          {prefix + QLatin1Char('%')}});
    const QString sums = QStringLiteral("select sum(gl_sl), sum(gl_zje), sum(gl_zcb) from jxc_goodslist ");
    for (const Scope& scope : scopes)
        for (int period = 0; period < 3; ++period) {
            QVariantList p{ranges[period][0], ranges[period][1]};
            p << scope.params;
            QString sql = sums + QStringLiteral("where gl_kdrq >= ? and gl_kdrq <= ? and gl_flag in ('xs', 'xt')") + scope.test;
            // The class's year: its goods one by one along the goods index
            // rather than every goods' rows of the year.
            if (scope.into == &out.cls && period == 0) {
                sql = sums + QStringLiteral("l where l.g_sn in (select g_sn from jxc_goods where gc_sn like ? escape '\\') "
                                            "and l.gl_flag in ('xs', 'xt') and +l.gl_kdrq >= ? and +l.gl_kdrq <= ?");
                // Here the pattern's placeholder stands before the dates, so the list is built
                // anew in that order.
                p = scope.params;
                p << ranges[period][0] << ranges[period][1];
            }
            const db::ResultSet r = svc::select(sql, p);
            if (r.rows.isEmpty()) continue;
            scope.into->qty[period] = r.rows.front().value(0).toDouble();
            scope.into->zje[period] = r.rows.front().value(1).toDouble();
            scope.into->cost[period] = r.rows.front().value(2).toDouble();
        }
    return out;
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

    const AnalysisScopes scopes = analysisFigures(goods, classCode, year, month, day);
    const AnalysisFigures& all = scopes.all;
    const AnalysisFigures& cls = scopes.cls;
    const AnalysisFigures& own = scopes.own;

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
        // The cost goes first because row 10 subtracts it and row 11 uses that profit: sales of
        // 200 at a cost of 150 give 50 and 25 percent.
        rows[12][c] = own.cost[c];
        rows[10][c] = rows[5][c] - rows[12][c];
        rows[11][c] = analysisPercent(rows[10][c], rows[5][c]);
    }

    db::SqlConnection* conn = svc::mainConn();
    db::Transaction t(conn);
    // Deleting inside the same transaction lets a second run replace the set instead of adding to
    // it.
    conn->exec(QStringLiteral("delete from jxc_tempspxf where ") + OwnRowsOfKind(), OwnParamsOfKind(kAnalysisRows));
    for (int i = 0; i < 13; ++i)
        conn->exec(QStringLiteral("insert into jxc_tempspxf (a_name, a_inst, ts_kind, g_sn, ts_dzl, ts_note, ts_dj, ts_sl, "
                                  "ts_zje) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {CurrentOperatorName, ProgramKey(), ScratchKey(kAnalysisRows), goods, i + 1, QString::fromUtf8(kAnalysisItems[i]), rows[i][0], rows[i][1],
                    rows[i][2]});
    t.commit();
    QVariantList p = OwnParamsOfKind(kAnalysisRows);
    return {QStringLiteral("select ts_dzl, ts_note, ts_dj, ts_sl, ts_zje from jxc_tempspxf where ") + OwnRowsOfKind() +
                QStringLiteral(" and ts_dzl > 4 order by ts_dzl"),
            p, {}, {}, {}};
}

void ClearGoodsAnalysis() {
    svc::exec(QStringLiteral("delete from jxc_tempspxf where ") + OwnRowsOfKind(), OwnParamsOfKind(kAnalysisRows));
}

Statement GoodsQuantityByDay(const QString& goods, const Period& period) {
    // The goods is bound first because its placeholder precedes the period's. A day without ledger
    // rows is absent from the result, not zero.
    QVariantList p{goods};
    const QString range = PeriodCondition(QStringLiteral("gl_kdrq"), period, p);
    return {QStringLiteral("select substr(gl_kdrq, 1, 10) as gl_kdrq, sum(gl_sl) as sl from jxc_goodslist "
                           "where g_sn = ? and gl_flag in ('xs', 'xt') and ") +
                range + QStringLiteral(" group by substr(gl_kdrq, 1, 10) order by 1"),
            p, {}, {}, {}};
}


Statement GoodsQuantityByMonth(const QString& goods, const QString& fromMonth, const QString& toMonth) {
    return {QStringLiteral("select substr(gl_kdrq, 1, 7) as kdrq, sum(gl_sl) as sl from jxc_goodslist "
                           "where g_sn = ? and gl_flag in ('xs', 'xt') and gl_kdrq >= ? and gl_kdrq < ? "
                           "group by substr(gl_kdrq, 1, 7) order by 1"),
            // Every day of the last month: up to the next month's first text.
            {goods, NormalMonth(fromMonth), NormalMonth(toMonth) + QStringLiteral("-99")},
            {}, {}, {}};
}

}  // namespace reports
