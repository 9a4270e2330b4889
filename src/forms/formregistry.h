// The registry of form openers. Every subsystem library registers the forms
// it builds under a key (the form's class name, "TF_Spxs"), so the main
// window and the hubs can open forms of libraries above them without
// including their headers.
#pragma once

#include "platform/ui/modal.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace forms {

// Returns the form's create-once instance (typically ui::ensureForm(F_Xxx)).
using FormFactory = std::function<QDialog*()>;
// Frees that instance and clears its global (typically ui::releaseForm(F_Xxx)).
using FormRelease = std::function<void()>;

void RegisterForm(const QString& key, FormFactory factory, FormRelease release = {});
// The factory registered under the key (empty when none); lets a caller put
// back what it replaced.
FormFactory RegisteredFactory(const QString& key);
FormRelease RegisteredRelease(const QString& key);
void UnregisterForm(const QString& key);
bool IsFormRegistered(const QString& key);
QStringList RegisteredForms();
// The form's instance, created on first use; nullptr when no library
// registered the key.
QDialog* FormInstance(const QString& key);
// Frees the form's instance when it has one and its registration says how
// (end of program, tests); the next FormInstance makes a new one.
void ReleaseForm(const QString& key);

// What an opener hands a form of another library (instead of hand-over
// globals): the mode it is opened in and the key of the row it works on.
struct FormArgs {
    QString mode;
    QVariant key;
};
// A form opened with arguments, or giving a result back (a picker's chosen
// code), implements this; OpenForm hands the arguments over before the form
// shows and reads the result after it closed.
class FormWithArgs {
public:
    virtual ~FormWithArgs() = default;
    virtual void setFormArgs(const FormArgs& args) = 0;
    // Invalid when nothing was chosen.
    virtual QVariant formResult() const { return {}; }
};

// Opens the form modally through ui::showModal after `prepare` has set its
// fields, with `args` when the form takes them; its result lands in
// *result. When the form is not built into this program, tells the user so
// in one short box and returns -1.
int OpenForm(const QString& key, const QString& caption = {},
             const std::function<void(QDialog*)>& prepare = {}, const FormArgs& args = {},
             QVariant* result = nullptr);

// The text of that box.
QString FormNotBuiltText(const QString& caption);

// Static registration: `static forms::FormRegistrar reg("TF_Spxs", [] { return ui::ensureForm(F_Spxs); });`
struct FormRegistrar {
    FormRegistrar(const QString& key, FormFactory factory, FormRelease release = {}) {
        RegisterForm(key, std::move(factory), std::move(release));
    }
};

}  // namespace forms

// Registers a create-once form class under its class name.
#define REGISTER_FORM(Class, Global)                                      \
    static const ::forms::FormRegistrar formRegistrar_##Class(             \
        QStringLiteral(#Class), [] { return ::ui::ensureForm(Global); }, [] { ::ui::releaseForm(Global); })
