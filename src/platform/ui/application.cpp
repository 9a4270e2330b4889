#include "platform/ui/application.h"

#include <cstdio>

namespace ui {

namespace {
Application::ExceptionHandler g_handler;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

void Application::setExceptionHandler(ExceptionHandler h) { g_handler = std::move(h); }

void Application::handleException(QObject* sender, const std::exception& e) {
    if (g_handler)
        g_handler(sender, e);
    else
        std::fprintf(stderr, "%s\n", e.what());
}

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
