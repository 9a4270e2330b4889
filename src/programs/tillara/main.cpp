#include "shell/startup.h"

#include <cstdio>

int main(int argc, char** argv) {
    StartupOptions o;
    o.instanceName = QStringLiteral("TillaraInstance");
    o.createMainWindow = []() -> QWidget* {
        std::fprintf(stderr, "Tillara: the terminal's sales screen is not part of this build yet.\n");
        return nullptr;
    };
    return RunProgram(argc, argv, o);
}
