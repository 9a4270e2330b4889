// One application object per widget test binary, on the offscreen platform,
// with the system's handler of uncaught exceptions.
#include "forms/apphandler.h"
#include "platform/ui/application.h"

#include "support/harness.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    ui::Application app(argc, argv);
    InstallApplicationExceptionHandler();
    int childExit = 0;
    if (testing_support::runChildRoutine(&childExit)) return childExit;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
