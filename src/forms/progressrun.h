// A long job run under a progress window with a "取消" button: the job
// reports how far it is and reads the cancel flag at its own pauses (where
// nothing is half-written), so a cancel stops it between two whole steps.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ui {
class DataGrid;
}

namespace forms {

// What the job is handed: `progress(done, total)` moves the bar (and lets
// the window answer the mouse), `cancel` turns true once "取消" is pressed.
struct ProgressHooks {
    std::function<void(int done, int total)> progress;
    const bool* cancel = nullptr;
};

// Shows the window modally over `parent` while `job` runs, then closes it.
void RunWithProgress(QWidget* parent, const QString& title, const QString& text,
                     const std::function<void(const ProgressHooks&)>& job);

// Writes every line of the grid's list to an .xlsx workbook (see
// ui::DataGrid::exportToXlsx); a long list is written under the progress
// window, and "取消" stops it before anything is written. False when
// cancelled; throws db::Error when the file cannot be written.
bool ExportGrid(QWidget* parent, const ui::DataGrid* grid, const QString& path,
                const QString& sheetName = QStringLiteral("Sheet1"));

}  // namespace forms
