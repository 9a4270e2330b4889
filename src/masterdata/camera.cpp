/*
 * Loads the camera module on the first request and wraps the session its entry point creates in a
 * unique_ptr, so that the caller owns it.
 */
#include "masterdata/camera.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace camera {

namespace {

QString g_cameraModuleError;

CreateFunction cameraModuleEntry() {
    // The lambda runs once: a failed lookup is kept as null too, so later calls do not try again.
    static const CreateFunction entry = [] {
        // Beside the program file, wherever the program is installed.
        const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
        auto* lib = new QLibrary(QDir(dir).filePath(QString::fromLatin1(kModuleFile)));  // never unloaded
        auto f = reinterpret_cast<CreateFunction>(lib->resolve(kCreateSymbol));
        if (!f) g_cameraModuleError = lib->errorString();
        return f;
    }();
    return entry;
}

}  // namespace

std::unique_ptr<Camera> OpenCamera() {
    const CreateFunction create = cameraModuleEntry();
    return std::unique_ptr<Camera>(create ? create() : nullptr);
}

QString CameraModuleError() { return g_cameraModuleError; }

}  // namespace camera
