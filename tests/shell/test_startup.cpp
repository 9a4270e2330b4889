// The start-up road: one instance per program, the splash's three ticks, the
// fixed text forms of dates and times.
#include "platform/os/clock.h"
#include "platform/os/instance.h"
#include "shell/loading.h"
#include "data/para.h"
#include "shell/startup.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <QCalendarWidget>
#include <QLocale>
#include <gtest/gtest.h>

TEST(Startup, SecondInstanceOfAProgramFindsTheGuardHeldButTheOtherProgramRuns) {
    QTemporaryDir dir;
    os::InstanceGuard first("StockaraInstance", dir.path());
    ASSERT_FALSE(first.alreadyRunning());
    os::InstanceGuard second("StockaraInstance", dir.path());
    EXPECT_TRUE(second.alreadyRunning());
    os::InstanceGuard terminal("TillaraInstance", dir.path());
    EXPECT_FALSE(terminal.alreadyRunning());
}

TEST(Startup, SplashAdvancesOneStepPerTickAndClosesOnTheFourth) {
    TF_Loading splash;
    splash.Timer1Timer();  // a tick before activation changes nothing
    EXPECT_EQ(splash.state(), 0);
    EXPECT_EQ(splash.lMsg->text(), "");
    splash.FormActivate();
    EXPECT_EQ(splash.state(), 1);
    EXPECT_EQ(splash.lMsg->text(), "正在装载系统......");
    EXPECT_EQ(splash.Timer1->interval(), 1000);
    EXPECT_FALSE(BrandWord.isEmpty());
    EXPECT_TRUE(splash.windowTitle().startsWith(BrandWord));
    splash.Timer1Timer();
    EXPECT_EQ(splash.lMsg->text(), "正在设置环境参数......");
    splash.Timer1Timer();
    EXPECT_EQ(splash.lMsg->text(), "系统即将启动......");
    EXPECT_EQ(splash.state(), 3);
    splash.Timer1Timer();
    EXPECT_EQ(splash.result(), QDialog::Accepted);
}

TEST(Startup, DateAndTimeTextsHaveTheFixedForms) {
    os::Clock::setFixed(QDateTime(QDate(2026, 3, 7), QTime(8, 5, 9)));
    EXPECT_EQ(os::Clock::todayText(), "2026-03-07");
    EXPECT_EQ(os::Clock::nowText(), "2026-03-07 08:05:09");
    EXPECT_EQ(os::Clock::timeText(), "08:05:09");
    os::Clock::advance(86400);
    EXPECT_EQ(os::Clock::todayText(), "2026-03-08");
    os::Clock::release();
}

// The real program started twice: the second start leaves no window, prints
// nothing and ends at once, while the first keeps running.
TEST(Startup, SecondStartOfTheProgramEndsSilently) {
    const QString exe = QCoreApplication::applicationDirPath() + "/Stockara";
    if (!QFile::exists(exe)) GTEST_SKIP() << "Stockara is not built beside the tests";
    QTemporaryDir locks;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("STOCKARA_NO_SPLASH", "1");
    env.insert("STOCKARA_LOCK_DIR", locks.path());

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(exe, {});
    ASSERT_TRUE(first.waitForStarted(5000));
    // Wait until the first instance holds its guard.
    const QString lock = locks.filePath("StockaraInstance.lock");
    for (int i = 0; i < 100 && !QFile::exists(lock); ++i) QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(lock));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(exe, {});
    ASSERT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(second.readAllStandardError().isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished(5000);
}

TEST(Startup, CalendarsAndDatesSpeakChinese) {
    const QLocale before;
    InitApplicationLocale();
    QCalendarWidget calendar;
    EXPECT_EQ(calendar.locale().language(), QLocale::Chinese);
    EXPECT_EQ(calendar.locale().territory(), QLocale::China);
    EXPECT_EQ(calendar.locale().dayName(1, QLocale::LongFormat), QStringLiteral("星期一"));
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1,234.50"));
    QLocale::setDefault(before);
}

TEST(Startup, QtsOwnTextsSpeakChinese) {
    // The file dialogs of export and import, the standard buttons.
    ASSERT_TRUE(InstallQtTranslations()) << "Qt's translations are missing: run tools/install-deps.sh";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    // ... and the program never hands a file dialog to the desktop, whose
    // own dialog would speak the desktop's language.
    InitApplicationLook();
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
}

// No session bus anywhere: the bus library is told there is none (it would
// fork dbus-launch for the display); an address given or a bus socket in
// the user's runtime folder is left to be used.
TEST(Startup, ASessionBusIsNeverLaunchedButOneThereIsUsed) {
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS"), runtime = qgetenv("XDG_RUNTIME_DIR");
    const bool hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    QTemporaryDir dir;
    struct Case {
        const char* given;   // DBUS_SESSION_BUS_ADDRESS, nullptr: unset
        bool busSocket;      // a "bus" in XDG_RUNTIME_DIR
        const char* after;
    };
    const Case cases[] = {
        {"unix:path=/run/user/1000/bus", false, "unix:path=/run/user/1000/bus"},
        {nullptr, true, ""},
        {nullptr, false, "disabled:"},
        {"", false, "disabled:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given ? c.given : "(unset)");
        if (c.given) qputenv("DBUS_SESSION_BUS_ADDRESS", c.given);
        else qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QFile::remove(dir.filePath("bus"));
        if (c.busSocket) {
            QFile bus(dir.filePath("bus"));
            ASSERT_TRUE(bus.open(QIODevice::WriteOnly));
        }
        qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
        NoSessionBusLaunched();
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray(c.after));
    }
    if (hadAddress) qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    else qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (hadRuntime) qputenv("XDG_RUNTIME_DIR", runtime);
    else qunsetenv("XDG_RUNTIME_DIR");
}

