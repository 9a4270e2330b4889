/*
 * Runs a stock job behind the progress window and turns the way it ended into the message the user
 * sees. RunStockTool hands the job the window's progress and cancel hooks and returns the job's
 * own end record, which TellRunEnd then puts into words.
 */
#include "stock/stocktoolrun.h"

#include "forms/progressrun.h"
#include "platform/ui/msgbox.h"

stock::RunEnd RunStockTool(QWidget* parent, const QString& title, const QString& text,
                           const std::function<stock::RunEnd(const stock::RunControl&)>& job) {
    stock::RunEnd end;
    forms::RunWithProgress(parent, title, text, [&](const forms::ProgressHooks& hooks) {
        stock::RunControl control;
        control.progress = hooks.progress;
        control.cancel = hooks.cancel;
        end = job(control);
    });
    return end;
}

// The tests run from refusal through error to cancellation, so an end holding both an error and
// the cancelled flag is told as the error. Reaching the last message is the one way to get true.
bool TellRunEnd(const stock::RunEnd& end, const QString& done, const QString& figures) {
    if (!end.refusal.isEmpty()) {
        ui::Info(end.refusal);
        return false;
    }
    const QString progress = QStringLiteral("已完成 %1 / %2 种商品").arg(end.goodsDone).arg(end.goodsTotal);
    if (!end.error.isEmpty()) {
        ui::Error(QStringLiteral("操作中途出错，%1，其余商品保持原样。\r\n\r\n%2\r\n\r\n%3")
                      .arg(progress, figures, end.error));
        return false;
    }
    if (end.cancelled) {
        ui::Info(QStringLiteral("操作已取消，%1，其余商品保持原样。\r\n\r\n%2").arg(progress, figures));
        return false;
    }
    ui::Info(done + QStringLiteral("\r\n\r\n") + progress + QStringLiteral("。\r\n") + figures);
    return true;
}
