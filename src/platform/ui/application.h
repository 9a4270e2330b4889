// The application object: routes every exception that no handler caught to
// the program's one handler (os::handleException; the forms layer installs
// the system's), instead of letting it tear the event loop down.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Hands the exception to the program's handler (os::handleException).
    static void handleException(QObject* sender, const std::exception& e);
};

// Runs f and hands any exception to the application's handler; for code
// that runs outside the event loop (start-up steps). Slots connect through
// the same guard (platform/ui/guard.h).
void guarded(const std::function<void()>& f);

// Runs f (guarded) once `w` has been painted for the first time, from the
// event loop after that paint: work a window leaves until it is on screen.
void afterFirstPaint(QWidget* w, std::function<void()> f);

}  // namespace ui
