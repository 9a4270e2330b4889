// A long job run under a progress window with a "取消" button: the job
// reports how far it is and reads the cancel flag at its own pauses (where
// nothing is half-written), so a cancel stops it between two whole steps.
#pragma once

#include <QString>
#include <functional>

class QWidget;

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

}  // namespace forms
