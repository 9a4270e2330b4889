// Opening forms: every form is created once, kept in its F_ global and shown
// modally through showModal(), which tests replace with a script.
#pragma once

#include <QDialog>
#include <functional>

namespace ui {

// Shows the dialog modally and returns its result (QDialog::Accepted/Rejected).
int showModal(QDialog* dlg);

// Test hook: called instead of exec(); it may fill the form and call its
// handlers, and returns the result the opener sees.
using ModalHandler = std::function<int(QDialog*)>;
void setModalHandler(ModalHandler h);
bool hasModalHandler();

// Create-once form globals: `ensureForm(F_Xxx)` makes the form on first use.
template <class T>
T* ensureForm(T*& global) {
    if (!global) global = new T(nullptr);
    return global;
}
// Frees a form global (end of program, tests).
template <class T>
void releaseForm(T*& global) {
    delete global;
    global = nullptr;
}

}  // namespace ui
