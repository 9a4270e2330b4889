#include "shell/mainform.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    StartupOptions o;
    o.instanceName = QStringLiteral("StockaraInstance");
    o.createMainWindow = [] {
        F_MainForm = new TF_MainForm(nullptr);
        return static_cast<QWidget*>(F_MainForm);
    };
    o.startSession = [](QWidget*) { return F_MainForm->StartSession(); };
    return RunProgram(argc, argv, o);
}
