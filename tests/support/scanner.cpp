#include "support/scanner.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace testing_support {

void showActive(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << "the window was never made active";
    QTest::qWait(50);
}

void scanAsScanner(const QString& code) {
    auto press = [](auto key) {
        if (QWidget* w = QApplication::focusWidget()) QTest::keyClick(w, key);
        QCoreApplication::processEvents();
    };
    for (const QChar c : code) press(c.toLatin1());
    press(Qt::Key_Return);
    QTest::qWait(50);
}

}  // namespace testing_support
