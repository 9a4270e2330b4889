// The camera module (libstockara_camera.so): the camera of the camera
// dialog through Qt Multimedia, loaded by masterdata/camera.cpp on first use.
#include "masterdata/camera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoWidget>

namespace {

// Runs one camera at a time. start() builds a session, camera and capture, and stop() tears them
// down, while the video widget is kept for the next start. Results reach the owner through the
// onFrame, onError and onReadyChanged callbacks, each of which may be unset.
class MultimediaCamera final : public camera::Camera {
public:
    ~MultimediaCamera() override { stop(); }

    QStringList devices() override {
        QStringList out;
        for (const QCameraDevice& c : QMediaDevices::videoInputs()) out << c.description();
        return out;
    }

    int defaultDevice() override {
        const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
        if (cameras.isEmpty()) return -1;
        // indexOf gives -1 when the default is not in the list, which becomes the first camera; -1
        // is returned only when there are none.
        return qMax(0, cameras.indexOf(QMediaDevices::defaultVideoInput()));
    }

    QWidget* start(int index, QWidget* parent) override {
        // The old camera is released before the index is checked, so a bad index returns null with
        // nothing running.
        stop();
        const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
        if (index < 0 || index >= cameras.size()) return nullptr;
        if (!m_video) m_video = new QVideoWidget(parent);  // the dialog owns it
        m_session = new QMediaCaptureSession;
        m_camera = new QCamera(cameras[index]);
        m_capture = new QImageCapture;
        m_session->setCamera(m_camera);
        m_session->setImageCapture(m_capture);
        m_session->setVideoOutput(m_video);
        // With m_capture as context object, the connections end when stop() deletes it.
        QObject::connect(m_capture, &QImageCapture::imageCaptured, m_capture, [this](int, const QImage& frame) {
            if (onFrame) onFrame(frame);
        });
        QObject::connect(m_capture, &QImageCapture::errorOccurred, m_capture,
                         [this](int, QImageCapture::Error, const QString&) {
                             if (onError) onError();
                         });
        QObject::connect(m_capture, &QImageCapture::readyForCaptureChanged, m_capture, [this](bool ready) {
            if (onReadyChanged) onReadyChanged(ready);
        });
        m_camera->start();
        return m_video;
    }

    // Can be called repeatedly: deleting null does nothing, and the cleared pointers make
    // readyForCapture() answer false.
    void stop() override {
        if (m_camera) m_camera->stop();
        delete m_session;
        delete m_capture;
        delete m_camera;
        m_session = nullptr;
        m_capture = nullptr;
        m_camera = nullptr;
    }

    bool readyForCapture() const override { return m_capture && m_capture->isReadyForCapture(); }

    // True only means the request was accepted; the picture arrives later through onFrame, or a
    // failure through onError.
    bool capture() override { return readyForCapture() && m_capture->capture() >= 0; }

private:
    QVideoWidget* m_video = nullptr;
    QMediaCaptureSession* m_session = nullptr;
    QCamera* m_camera = nullptr;
    QImageCapture* m_capture = nullptr;
};

}  // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by name at run time.
extern "C" Q_DECL_EXPORT camera::Camera* stockara_camera_create() { return new MultimediaCamera; }
