// The start-up road both programs take: single-instance guard, splash, data
// module, main window, session start (login), message loop.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

struct StartupOptions {
    QString instanceName;                         // "StockaraInstance" / "TillaraInstance"
    std::function<QWidget*()> createMainWindow;   // made after the splash and the data module
    // Runs once the data module is connected, before the main window is made:
    // the look kept in the database (the skin), so that the main window's
    // widgets are styled once as they are made, not again at the login.
    std::function<void()> prepareLook;
    // Runs once the look is prepared, before the main window is made: the
    // login, shown as soon as it can be (the main window is made once it is
    // passed). False ends the program (cancelled login).
    std::function<bool()> login;
    // Runs once the data module is connected and the main window made: logs
    // in (unless `login` did) and shows the main window. False ends the
    // program (cancelled login). When not set the main window is simply
    // shown.
    std::function<bool(QWidget* mainWindow)> startSession;
    bool showSplash = true;
};

int RunProgram(int argc, char** argv, const StartupOptions& opts);
// The application font and look every program starts with.
void InitApplicationLook();
// Chinese (China) as every widget's locale: calendars, dates and numbers.
void InitApplicationLocale();
// With no session bus to be found (no address given, no socket where the
// user's session keeps it), tells the bus library there is none, so that
// the toolkit's accessibility bridge does not have it launch one for the
// display (dbus-launch, forked from the program) before the first window
// shows; an address given or a bus in place is left as it is.
void NoSessionBusLaunched();
// Qt's own Chinese texts (file dialogs, standard buttons, context menus of
// edits), from the translations the system's Qt ships; false when missing.
bool InstallQtTranslations();
