// The warehouses' temperature and humidity readings (jxc_ckwsd): the list's
// statement, a reading saved and deleted. Nothing is posted elsewhere.
#pragma once

#include "services/core/outcome.h"
#include "services/gsp/gspcommon.h"

#include <QDate>
#include <QString>

namespace gsp {

// The readings dated from `from` to `to` (whole days) of one warehouse, or
// with "-1" (or "") of every warehouse the operator sees, newest first,
// with the warehouse's name (empty when it is gone).
Statement ReadingListStatement(const QDate& from, const QDate& to, const QString& warehouse);

// One reading as the dialog gives it. Temperature and humidity are the
// texts typed; the readings after the measure are kept as typed.
struct Reading {
    QString warehouse;  // ck_sn
    QString date;       // "yyyy-MM-dd"
    QString time;       // "HH:mm"
    QString temperature, humidity;
    QString temperatureAfter, humidityAfter;
    QString measures, note, recorder;
};
// Adds (`id` 0) or changes the reading; the operator who saves it is
// recorded. Refused: an empty temperature or humidity ("温度、湿度不能为空！"),
// one that is no number ("温度、湿度必须是数字！"), a humidity outside 0 to
// 100 percent ("湿度必须在0到100之间！"), no warehouse
// ("请选择仓库！"), a reading deleted meanwhile. Texts are trimmed and cut to
// their columns.
[[nodiscard]] Outcome SaveReading(qint64 id, const Reading& r, qint64* savedId = nullptr);
[[nodiscard]] Outcome DeleteReading(qint64 id);

}  // namespace gsp
