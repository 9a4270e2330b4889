#include "platform/ui/application.h"

#include "platform/os/exceptions.h"
#include "platform/ui/guard.h"

#include <stdexcept>

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

void Application::handleException(QObject* sender, const std::exception& e) { os::handleException(sender, e); }

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException(receiver);
    }
    return false;
}

void reportCurrentException(QObject* sender) {
    try {
        throw;
    } catch (const std::exception& e) {
        Application::handleException(sender, e);
    } catch (...) {
        const std::runtime_error unknown("unknown error");
        Application::handleException(sender, unknown);
    }
}

void guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (...) {
        reportCurrentException(nullptr);
    }
}

}  // namespace ui

#include "moc_application.cpp"
