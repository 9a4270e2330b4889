// The start-up road both programs take: single-instance guard, splash, main
// window, data module, message loop.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

struct StartupOptions {
    QString instanceName;                         // "StockaraInstance" / "TillaraInstance"
    std::function<QWidget*()> createMainWindow;   // made after the splash, before the data module
    bool showSplash = true;
};

int RunProgram(int argc, char** argv, const StartupOptions& opts);
