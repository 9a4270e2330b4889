#include "shell/startup.h"

#include "data/datamodule.h"
#include "forms/apphandler.h"
#include "platform/os/instance.h"
#include "platform/ui/application.h"
#include "services/core/entryowner.h"
#include "shell/loading.h"

#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QSysInfo>
#include <QTranslator>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

void InitApplicationLook() {
    // Qt's own file dialogs, which speak the program's language: a desktop's
    // native dialog would speak the desktop's.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    if (QStyle* s = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(s);
    const QStringList families = QFontDatabase::families();
    for (const char* f : {"Noto Sans CJK SC", "Source Han Sans SC", "Microsoft YaHei", "WenQuanYi Micro Hei"}) {
        const QString name = QString::fromLatin1(f);
        if (families.contains(name)) {
            QFont font(name);
            font.setPointSizeF(10);
            font.setStyleStrategy(QFont::PreferAntialias);
            QApplication::setFont(font);
            break;
        }
    }
}

void InitApplicationLocale() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China)); }

bool InstallQtTranslations() {
    static QTranslator* installed = nullptr;
    if (installed) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
    return true;
}

void NoSessionBusLaunched() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"))) return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

namespace {

// Milliseconds since the kernel started this process (its start time is
// counted in clock ticks since boot), so the figure includes loading the
// program and its libraries.
double startupProbeElapsedMs() {
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buf[1024];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // Field 22 (starttime) counted after the command name's closing bracket.
    const char* p = std::strrchr(buf, ')');
    if (!p) return -1;
    unsigned long long start = 0;
    int field = 2;
    for (; *p && field < 22; ++p)
        if (*p == ' ') ++field;
    if (std::sscanf(p, "%llu", &start) != 1) return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (now.tv_sec + now.tv_nsec / 1e9 - start / ticks) * 1000.0;
}

// Peak resident memory so far, in kB.
long startupProbePeakKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

// The start-up benchmark's probe (STOCKARA_STARTUP_PROBE set): when the
// login window is painted for the first time the program prints one line
// with the time since it was started, its CPU time and its peak memory,
// and ends at once, writing nothing else.
class StartupProbe : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && o->objectName() == QLatin1String("F_Login")) {
            rusage ru{};
            getrusage(RUSAGE_SELF, &ru);
            const double cpuMs = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0 +
                                 (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0;
            std::printf("startup-probe login-shown elapsed_ms=%.0f cpu_ms=%.0f peak_rss_kb=%ld\n",
                        startupProbeElapsedMs(), cpuMs, startupProbePeakKb());
            std::fflush(stdout);
            _exit(0);
        }
        return false;
    }
};

}  // namespace

int RunProgram(int argc, char** argv, const StartupOptions& opts) {
    os::InstanceGuard guard(opts.instanceName);
    if (guard.alreadyRunning()) return 0;  // a second start ends silently
    // No other running program holds this lock, so its path names this
    // program among all that share the database (see entryowner.h).
    SetProgramKeyFrom(guard.lockPath() + QLatin1Char('\n') + QSysInfo::machineHostName());

    NoSessionBusLaunched();
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(true);
    if (!qEnvironmentVariableIsEmpty("STOCKARA_STARTUP_PROBE")) app.installEventFilter(new StartupProbe);
    InstallApplicationExceptionHandler();
    InitApplicationLocale();  // before the first widget, which takes the default locale
    InitApplicationLook();
    InstallQtTranslations();

    if (opts.showSplash && qEnvironmentVariableIsEmpty("STOCKARA_NO_SPLASH")) {
        F_Loading = new TF_Loading(nullptr);
        F_Loading->exec();
        F_Loading->repaint();
        F_Loading->hide();
        delete F_Loading;
        F_Loading = nullptr;
    }

    // The data module before the main window, which is never shown when the
    // database is refused: a main window made after the stored skin is
    // applied is styled once instead of twice.
    auto* dm = new TF_DataModule(&app, true);
    if (dm->terminateRequested()) return 1;
    if (opts.prepareLook) opts.prepareLook();
    if (opts.login) {
        bool in = false;
        ui::guarded([&] { in = opts.login(); });
        if (!in || dm->terminateRequested()) return 0;
    }
    QWidget* mainWindow = opts.createMainWindow ? opts.createMainWindow() : nullptr;
    bool started = true;
    if (opts.startSession) {
        ui::guarded([&] { started = opts.startSession(mainWindow); });
    } else if (mainWindow) {
        mainWindow->show();
    }
    if (!started || !mainWindow || dm->terminateRequested()) {
        delete mainWindow;
        return 0;
    }
    int rc = app.exec();
    delete mainWindow;
    return rc;
}
