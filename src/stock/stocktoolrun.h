// Running a long stock tool under the progress window, and the words its end
// is told in.
#pragma once

#include "services/stock/stockcommon.h"

#include <QString>
#include <functional>

class QWidget;

// Runs `job` with the progress window's hooks as its run control.
stock::RunEnd RunStockTool(QWidget* parent, const QString& title, const QString& text,
                           const std::function<stock::RunEnd(const stock::RunControl&)>& job);

// Tells how the run ended: `done` and the figures when it ran through,
// else how far it came and that the rest is untouched (or why it did not
// start). Returns true when it ran through.
bool TellRunEnd(const stock::RunEnd& end, const QString& done, const QString& figures);
