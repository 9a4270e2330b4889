// The start-up road both programs take: single-instance guard, splash, main
// window, data module, session start (login), message loop.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

struct StartupOptions {
    QString instanceName;                         // "StockaraInstance" / "TillaraInstance"
    std::function<QWidget*()> createMainWindow;   // made after the splash, before the data module
    // Runs once the data module is connected: logs in and shows the main
    // window. False ends the program (cancelled login). When not set the
    // main window is simply shown.
    std::function<bool(QWidget* mainWindow)> startSession;
    bool showSplash = true;
};

int RunProgram(int argc, char** argv, const StartupOptions& opts);
// The application font and look every program starts with.
void InitApplicationLook();
// Chinese (China) as every widget's locale: calendars, dates and numbers.
void InitApplicationLocale();
// Qt's own Chinese texts (file dialogs, standard buttons, context menus of
// edits), from the translations the system's Qt ships; false when missing.
bool InstallQtTranslations();
