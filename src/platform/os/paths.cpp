/*
 * Keeps the program folder once found, always ending in a slash, so programPath can simply join.
 * Without a QCoreApplication the first call settles on the current directory until setProgramDir
 * replaces it.
 */
#include "platform/os/paths.h"

#include <QCoreApplication>
#include <QDir>

namespace os {

namespace {
QString g_dir;
}

QString programDir() {
    if (g_dir.isEmpty()) {
        QString d = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
        g_dir = QDir(d).absolutePath() + QLatin1Char('/');
    }
    return g_dir;
}

void setProgramDir(const QString& dir) {
    g_dir = QDir(dir).absolutePath();
    if (!g_dir.endsWith(QLatin1Char('/'))) g_dir += QLatin1Char('/');
}

QString programPath(const QString& relative) { return programDir() + relative; }

}  // namespace os
