/*
 * Composes the list statement for the readings in jxc_ckwsd and saves or deletes single rows of
 * that table. The list is only put together here, with its values in the order of their
 * placeholders; running it is left to whoever opens it. A save checks the typed texts before its
 * write starts, then adds or updates the row inside one posting::RunAtomically call, where a
 * missing row ends the write with a thrown refusal.
 */
#include "services/gsp/climate.h"

#include "platform/format/typednumber.h"
#include "services/core/context.h"
#include "services/core/rowstore.h"
#include "services/core/warehousechoice.h"
#include "services/posting/posting_sql.h"

#include <cmath>

namespace gsp {

Statement ReadingListStatement(const QDate& from, const QDate& to, const QString& warehouse) {
    Statement s;
    s.sql = QStringLiteral("select w.*, coalesce((select c.ck_name from jxc_ckxx c where c.ck_sn = w.ck_sn order by c.id "
                           "limit 1), '') ck_name from jxc_ckwsd w where w.cw_rq >= ? and w.cw_rq <= ?");
    // The dates are compared as text, so the upper bound carries the day's last second: against a
    // bare 2024-03-31 a value 2024-03-31 08:00:00 would sort later and drop out.
    s.params << from.toString(QStringLiteral("yyyy-MM-dd")) << to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    // May add values of its own to s.params, so it has to run after the two dates, just as its
    // text goes behind theirs.
    const QString chosen = stock::WarehouseCondition(QStringLiteral("w.ck_sn"), warehouse, s.params);
    if (!chosen.isEmpty()) s.sql += QStringLiteral(" and ") + chosen;
    s.sql += QStringLiteral(" order by w.id desc");
    return s;
}

namespace {

// A reading typed as a figure ("-3", "21.5"), read as the windows read
// one; false for anything else ("abc", "inf", "2,5").
bool climateNumber(const QString& text, double* out) {
    return numbers::ReadFigure(text, {6, true, false, false}, out) == numbers::FigureFault::None;
}

}  // namespace

Outcome SaveReading(qint64 id, const Reading& r, qint64* savedId) {
    if (r.temperature.trimmed().isEmpty() || r.humidity.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("温度、湿度不能为空！"));
    double t = 0, h = 0;
    if (!climateNumber(r.temperature, &t) || !climateNumber(r.humidity, &h))
        return Outcome::refused(QStringLiteral("温度、湿度必须是数字！"));
    // A relative humidity is a share of saturation: 0 to 100 percent.
    if (h < 0 || h > 100) return Outcome::refused(QStringLiteral("湿度必须在0到100之间！"));
    if (r.warehouse.trimmed().isEmpty()) return Outcome::refused(QStringLiteral("请选择仓库！"));
    qint64 saved = id;
    const Outcome o = posting::RunAtomically([&] {
        const QString table = QStringLiteral("jxc_ckwsd");
        auto text = [&](const char* column, const QString& v) { return FittedText(table, QLatin1String(column), v.trimmed()); };
        // Unlike `text`, this does not trim: the readings after the measure keep their outer
        // spaces and are only cut to the column.
        auto typed = [&](const char* column, const QString& v) { return FittedText(table, QLatin1String(column), v); };
        const ColumnValues values = {{QStringLiteral("cw_rq"), r.date},
                                     {QStringLiteral("cw_time"), r.time},
                                     {QStringLiteral("ck_sn"), r.warehouse},
                                     {QStringLiteral("cw_wd"), t},
                                     {QStringLiteral("cw_sd"), h},
                                     // Kept as typed, within their columns.
                                     {QStringLiteral("cw_wd2"), typed("cw_wd2", r.temperatureAfter)},
                                     {QStringLiteral("cw_sd2"), typed("cw_sd2", r.humidityAfter)},
                                     {QStringLiteral("a_name"), CurrentOperatorName},
                                     {QStringLiteral("cw_cs"), text("cw_cs", r.measures)},
                                     {QStringLiteral("cw_note"), text("cw_note", r.note)},
                                     {QStringLiteral("cw_jly"), text("cw_jly", r.recorder)}};
        // An id of 0 inserts and takes the new row's id. Otherwise an update that touches no row
        // means the reading is gone, and the throw turns the save into a refusal.
        if (saved == 0)
            saved = InsertRowValues(table, values).toLongLong();
        else if (UpdateRowValues(table, saved, values) == 0)
            throw posting::Refused(RowGone());
    });
    // Handed out only on success; after a refusal the caller's variable keeps its old value.
    if (o.ok() && savedId) *savedId = saved;
    return o;
}

Outcome DeleteReading(qint64 id) {
    return posting::RunAtomically([&] { posting::Exec(QStringLiteral("delete from jxc_ckwsd where id = ?"), {id}); });
}

}  // namespace gsp
