// One application object per test binary, on the offscreen platform. The
// widget-free binaries run a QGuiApplication (reports lay out and paint
// text); the others (ui_main.cpp) the system's application object.
#include "support/harness.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    int childExit = 0;
    if (testing_support::runChildRoutine(&childExit)) return childExit;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
