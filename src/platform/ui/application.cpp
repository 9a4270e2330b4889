#include "platform/ui/application.h"

#include "platform/os/exceptions.h"

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

void Application::handleException(QObject* sender, const std::exception& e) { os::handleException(sender, e); }

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        handleException(receiver, e);
    } catch (...) {
        std::runtime_error unknown("unknown error");
        handleException(receiver, unknown);
    }
    return false;
}

void guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Application::handleException(nullptr, e);
    }
}

}  // namespace ui
