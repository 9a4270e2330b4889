// Writes the import templates into the folder given (the build's
// bin/模板文件), replacing what is there.
#include "services/core/importtemplates.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mktemplates <folder>\n");
        return 2;
    }
    QString error;
    if (!imports::WriteTemplates(args[1], &error)) {
        std::fprintf(stderr, "mktemplates: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
