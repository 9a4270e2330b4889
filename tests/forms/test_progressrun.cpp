// The progress window of long jobs: the bar follows the job, "取消" turns the
// job's cancel flag on at its next pause, and the window closes after.
#include "forms/progressrun.h"

#include <QApplication>
#include <QProgressDialog>
#include <gtest/gtest.h>

TEST(ProgressRun, FollowsTheJobAndCancelsAtItsPause) {
    int steps = 0;
    int maximum = 0;
    QProgressDialog* seen = nullptr;
    forms::RunWithProgress(nullptr, QStringLiteral("重新计算"), QStringLiteral("正在计算……"),
                           [&](const forms::ProgressHooks& h) {
                               for (int done = 0; done <= 10; ++done) {
                                   h.progress(done, 10);
                                   if (*h.cancel) break;  // read right after each report
                                   ++steps;
                                   for (QWidget* w : QApplication::topLevelWidgets())
                                       if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) seen = p;
                                   if (seen) maximum = seen->maximum();
                                   if (done == 3 && seen) seen->cancel();  // the user presses "取消"
                               }
                           });
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(maximum, 10);
    EXPECT_EQ(steps, 4);  // the job stopped at the pause after the cancel
    bool open = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(w) && w->isVisible()) open = true;
    EXPECT_FALSE(open);
}
