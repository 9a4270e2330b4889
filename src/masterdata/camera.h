// The camera of the camera dialog. Qt Multimedia and the sound and video
// libraries it brings are needed by that dialog alone, so the camera lives in
// a module of its own ("libstockara_camera.so" beside the program), loaded
// the first time a camera is asked for: the programs start without them.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace camera {

// One camera session, made by the module. Only this header is shared with
// the module, so the interface is abstract and holds no code of the program.
class Camera {
public:
    virtual ~Camera() = default;
    // Descriptions of the cameras found, and the index of the system's
    // default among them (-1 when there is none).
    virtual QStringList devices() = 0;
    virtual int defaultDevice() = 0;
    // Starts camera `index` (stopping the one running); its live picture
    // shows in the widget returned, made once as a child of `parent`.
    // nullptr when there is no such camera.
    virtual QWidget* start(int index, QWidget* parent) = 0;
    virtual void stop() = 0;
    virtual bool readyForCapture() const = 0;
    // Asks for a frame; false when none can be taken now. The frame
    // arrives through onFrame, a failure through onError.
    virtual bool capture() = 0;

    std::function<void(const QImage&)> onFrame;
    std::function<void()> onError;
    std::function<void(bool)> onReadyChanged;
};

// The module's entry point: `extern "C" camera::Camera* stockara_camera_create()`.
using CreateFunction = Camera* (*)();
inline constexpr char kCreateSymbol[] = "stockara_camera_create";
inline constexpr char kModuleFile[] = "libstockara_camera.so";

// A new camera session; nullptr when the module is missing or does not load
// (the dialog then works as on a machine without a camera). The module is
// loaded once and stays loaded.
std::unique_ptr<Camera> OpenCamera();
// Why the module did not load ("" when it did or was not tried yet).
QString CameraModuleError();

}  // namespace camera
