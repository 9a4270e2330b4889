#include "shell/startup.h"

#include "data/datamodule.h"
#include "forms/apphandler.h"
#include "platform/os/instance.h"
#include "platform/ui/application.h"
#include "services/core/entryowner.h"
#include "shell/loading.h"

#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QSysInfo>
#include <QTranslator>

void InitApplicationLook() {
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

int RunProgram(int argc, char** argv, const StartupOptions& opts) {
    os::InstanceGuard guard(opts.instanceName);
    if (guard.alreadyRunning()) return 0;  // a second start ends silently
    // No other running program holds this lock, so its path names this
    // program among all that share the database (see entryowner.h).
    SetProgramKeyFrom(guard.lockPath() + QLatin1Char('\n') + QSysInfo::machineHostName());

    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(true);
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

    QWidget* mainWindow = opts.createMainWindow ? opts.createMainWindow() : nullptr;
    auto* dm = new TF_DataModule(&app, true);
    if (dm->terminateRequested()) {
        delete mainWindow;
        return 1;
    }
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
