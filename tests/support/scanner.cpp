/*
 * Sends key presses through QTest to the focused widget, which is looked up anew for each key.
 * scanThreeIntoDocument builds on the other two functions.
 */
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

void scanThreeIntoDocument(QWidget* window, QWidget* barcodeBox) {
    showActive(window);
    // A failed ASSERT leaves only this function, so no code is scanned, but the calling test goes
    // on.
    ASSERT_EQ(QApplication::focusWidget(), barcodeBox);
    for (const char* code : {"6901", "6901", "6902"}) scanAsScanner(QString::fromLatin1(code));
    EXPECT_EQ(QApplication::focusWidget(), barcodeBox);
}

}  // namespace testing_support
