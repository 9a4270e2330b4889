/*
 * Runs a job in the calling thread under a progress window, and exports grids through it when they
 * are long. The job calls the progress hook, which moves the bar and handles waiting events, and
 * reads the cancel flag to decide when to stop.
 */
#include "forms/progressrun.h"

#include "platform/db/db.h"
#include "platform/ui/grid.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace forms {

void RunWithProgress(QWidget* parent, const QString& title, const QString& text,
                     const std::function<void(const ProgressHooks&)>& job) {
    QProgressDialog dlg(text, QStringLiteral("取消"), 0, 0, parent);
    dlg.setObjectName(QStringLiteral("ProgressRun"));
    dlg.setWindowTitle(title);
    dlg.setWindowModality(Qt::WindowModal);
    dlg.setMinimumDuration(0);
    dlg.setAutoClose(false);
    dlg.setAutoReset(false);
    dlg.setMinimumWidth(420);
    bool cancel = false;
    QObject::connect(&dlg, &QProgressDialog::canceled, &dlg, [&] {
        cancel = true;
        dlg.setLabelText(QStringLiteral("正在停止，当前的一项完成后停止……"));
    });
    dlg.show();
    // Lets the window paint before the job takes over the thread.
    QCoreApplication::processEvents();
    ProgressHooks hooks;
    // The hooks refer to locals of this function, so a job must not keep them after it returns.
    hooks.cancel = &cancel;
    hooks.progress = [&](int done, int total) {
        if (total > 0 && dlg.maximum() != total) dlg.setMaximum(total);
        // The value is held within 0 to total: 7 of 5 shows 5, and a total of 0 shows 0.
        dlg.setValue(qMin(done, qMax(total, 0)));
        QCoreApplication::processEvents();
        if (dlg.wasCanceled()) cancel = true;
    };
    job(hooks);
    dlg.close();
}

bool ExportGrid(QWidget* parent, const ui::DataGrid* grid, const QString& path, const QString& sheetName) {
    // Lists this long take a moment to read and write: the progress window.
    constexpr int kLongList = 5000;
    const db::Query* q = grid->query();
    // 5000 rows are still written directly; 5001 get the window.
    if (!q || !q->active() || q->recordCount() <= kLongList) return grid->exportToXlsx(path, sheetName);
    bool written = false;
    RunWithProgress(parent, QStringLiteral("导出到Excel"), QStringLiteral("正在导出数据，请稍候……"),
                    [&](const ProgressHooks& hooks) {
                        written = grid->exportToXlsx(path, sheetName, [&](int done, int total) {
                            hooks.progress(done, total);
                            return !*hooks.cancel;
                        });
                    });
    return written;
}

}  // namespace forms
