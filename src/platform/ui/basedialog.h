// The base of every form: slots connected by the form run under the
// exception guard; F5 is OK, Esc is cancel, Enter moves to the next
// control, F2 adds on list forms.
#pragma once

#include "platform/ui/guard.h"

#include <QDialog>
#include <QSize>

namespace ui {

// What a form may take of a 1024x768 screen, the smallest the shops use:
// the width less the window frame, the height less a task bar, the title bar
// and the frame. Every form opens within it there, its buttons in sight.
inline constexpr QSize kSmallScreenClient(1008, 680);

// Resizes a top-level window to `wanted` as far as its screen's work area
// allows (less the window frame), never below its minimum size, and centres
// it there. For forms whose long pages scroll: large screens show them whole.
void fitToScreen(QWidget* w, const QSize& wanted);

// Marks a field whose Enter is an action of its own (a code scanned or typed
// whole, a search): Enter there does that alone and goes no further, neither
// moving the focus on nor pressing the form's default button, so the next
// keys land in the field again.
void keepEnter(QWidget* field);

// A form's connect(...) runs its slot under the exception guard.
class BaseDialog : public QDialog, protected GuardedConnections {
    Q_OBJECT
public:
    explicit BaseDialog(QWidget* parent = nullptr);

protected:
    using GuardedConnections::connect;
    void keyPressEvent(QKeyEvent* e) override;
    // What F5 does; the default accepts the dialog.
    virtual void okPressed() { accept(); }
    // What Esc does; the default rejects the dialog.
    virtual void cancelPressed() { reject(); }
    // What F2 does; nothing by default.
    virtual void addPressed() {}
    // Whether Enter moves focus on from the focused widget (never from a
    // field that keeps its Enter).
    virtual bool enterMovesFocus(QWidget* focused) const;
};

}  // namespace ui
