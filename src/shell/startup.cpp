#include "shell/startup.h"

#include "data/datamodule.h"
#include "platform/os/instance.h"
#include "platform/ui/application.h"
#include "shell/loading.h"

int RunProgram(int argc, char** argv, const StartupOptions& opts) {
    os::InstanceGuard guard(opts.instanceName);
    if (guard.alreadyRunning()) return 0;  // a second start ends silently

    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(true);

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
    if (!mainWindow) return 0;
    mainWindow->show();
    int rc = app.exec();
    delete mainWindow;
    return rc;
}
