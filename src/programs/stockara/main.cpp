#include "platform/ui/modal.h"
#include "shell/mainform.h"
#include "shell/skin.h"
#include "shell/startup.h"

#include <exception>

int main(int argc, char** argv) {
    StartupOptions o;
    o.instanceName = QStringLiteral("StockaraInstance");
    o.createMainWindow = [] {
        F_MainForm = new TF_MainForm(nullptr);
        return static_cast<QWidget*>(F_MainForm);
    };
    o.prepareLook = [] {
        // The stored skin before the main window is made; the login applies
        // it again (then without restyling) and tells when it cannot.
        try {
            TF_Skin::ChangeSkin(TF_Skin::FirstStoredSkin());
        } catch (const std::exception&) {
        }
    };
    // The login shows before the main window is made, which is made while
    // the operator is let in.
    o.login = [] { return TF_MainForm::StartupLogin(); };
    o.startSession = [](QWidget*) { return F_MainForm->StartSession(true); };
    return RunProgram(argc, argv, o);
}
