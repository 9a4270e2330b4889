/*
 * Keeps two maps by form key, one of factories and one of release functions, and opens forms
 * through them. OpenForm fetches the instance, hands over arguments, lets the caller prepare it,
 * runs it modally and then collects the result.
 */
#include "forms/formregistry.h"

#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"

#include <QHash>

namespace forms {

namespace {
// A function-local static is built on first call, so static registrars in other source files can
// register whatever order they are initialised in.
QHash<QString, FormFactory>& registry() {
    static QHash<QString, FormFactory> r;
    return r;
}
QHash<QString, FormRelease>& releases() {
    static QHash<QString, FormRelease> r;
    return r;
}
}  // namespace

void RegisterForm(const QString& key, FormFactory factory, FormRelease release) {
    registry().insert(key, std::move(factory));
    // Registering a key again without a release also drops the earlier one, which belonged to the
    // replaced factory.
    if (release) releases().insert(key, std::move(release));
    else releases().remove(key);
}

FormFactory RegisteredFactory(const QString& key) { return registry().value(key); }

FormRelease RegisteredRelease(const QString& key) { return releases().value(key); }

void UnregisterForm(const QString& key) {
    registry().remove(key);
    releases().remove(key);
}

bool IsFormRegistered(const QString& key) { return registry().contains(key); }

QStringList RegisteredForms() {
    QStringList keys = registry().keys();
    keys.sort();
    return keys;
}

QDialog* FormInstance(const QString& key) {
    auto it = registry().constFind(key);
    if (it == registry().constEnd() || !*it) return nullptr;
    return (*it)();
}

void ReleaseForm(const QString& key) {
    auto it = releases().constFind(key);
    if (it != releases().constEnd() && *it) (*it)();
}

QString FormNotBuiltText(const QString& caption) {
    const QString what = caption.isEmpty() ? QStringLiteral("该功能") : QStringLiteral("“%1”").arg(caption);
    return QStringLiteral("%1尚未包含在本版本中。").arg(what);
}

int OpenForm(const QString& key, const QString& caption, const std::function<void(QDialog*)>& prepare,
             const FormArgs& args, QVariant* result) {
    // Cleared first, so the caller never reads an old result when the form is not built or takes
    // no arguments.
    if (result) *result = QVariant();
    QDialog* dlg = FormInstance(key);
    if (!dlg) {
        ui::MessageBox(FormNotBuiltText(caption), ui::kTitleSystem, ui::MB_OK | ui::MB_ICONINFORMATION);
        return -1;
    }
    auto* withArgs = dynamic_cast<FormWithArgs*>(dlg);
    if (withArgs) withArgs->setFormArgs(args);
    // Runs after setFormArgs, so the caller's settings have the last word before the form shows.
    if (prepare) prepare(dlg);
    const int rc = ui::showModal(dlg);
    if (withArgs && result) *result = withArgs->formResult();
    return rc;
}

}  // namespace forms
