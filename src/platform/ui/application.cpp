/*
 * Catches exceptions at the edge of the event loop and sends them to one handler. Both notify and
 * guarded catch everything and call reportCurrentException, which rethrows the exception in flight
 * to learn its type. The work given to afterFirstPaint runs through guarded too, from a timer.
 */
#include "platform/ui/application.h"

#include "platform/os/exceptions.h"
#include "platform/ui/guard.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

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

// Must be called from inside a catch block: the bare rethrow with no exception in flight ends the
// program.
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

namespace {

class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* w, std::function<void()> f) : QObject(w), m_f(std::move(f)) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !m_done) {
            m_done = true;
            o->removeEventFilter(this);
            // Bound to the widget, so the work is dropped if the widget is destroyed first; the
            // zero delay lets this paint finish.
            QTimer::singleShot(0, o, [f = std::move(m_f)] { guarded(f); });
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_f;
    bool m_done = false;
};

}  // namespace

void afterFirstPaint(QWidget* w, std::function<void()> f) { new FirstPaint(w, std::move(f)); }

}  // namespace ui

#include "moc_application.cpp"
