/*
 * Takes a photo with a camera and stores it as the picture filed under a name, and shows a stored
 * picture. TakePicture and ShowPicture are the entries: both fetch a shared form, prepare it for
 * the name and run it modally, so prepare has to wipe what the previous opening left. Showing the
 * camera dialog starts a device, a captured frame waits in memory, and saving stores it and
 * updates the path that TakePicture returns.
 */
#include "masterdata/spxxgl_pic.h"

#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "masterdata/camera.h"
#include "masterdata/goodspicture.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

TF_Spxxgl_Pic* F_Spxxgl_Pic = nullptr;
TF_Spxxgl_Pic2* F_Spxxgl_Pic2 = nullptr;
REGISTER_FORM(TF_Spxxgl_Pic, F_Spxxgl_Pic);
REGISTER_FORM(TF_Spxxgl_Pic2, F_Spxxgl_Pic2);

namespace {

const QSize kPreviewSize(320, 240);

QLabel* previewLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFixedSize(kPreviewSize);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

// Fits the image inside the label without distortion, enlarging small ones too: in the 320x240
// preview a 1280x720 frame becomes 320x180. The labels have a fixed size, so size() is already
// right in prepare, before the first showing.
void setScaled(QLabel* l, const QImage& image) {
    if (image.isNull()) {
        l->clear();
        return;
    }
    l->setPixmap(QPixmap::fromImage(image.scaled(l->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace

// The path is read however the dialog was closed, so leaving without saving still returns the
// picture that prepare found.
QString TakePicture(const QString& name) {
    TF_Spxxgl_Pic* f = ui::ensureForm(F_Spxxgl_Pic);
    f->prepare(name);
    ui::showModal(f);
    return f->picturePath();
}

void ShowPicture(const QString& name) {
    TF_Spxxgl_Pic2* f = ui::ensureForm(F_Spxxgl_Pic2);
    f->prepare(name);
    ui::showModal(f);
}

TF_Spxxgl_Pic::TF_Spxxgl_Pic(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Spxxgl_Pic"));
    setWindowTitle(QStringLiteral("采集照片"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("摄像头："), this));
    comCamera = new QComboBox(this);
    comCamera->setObjectName(QStringLiteral("comCamera"));
    comCamera->setMinimumWidth(260);
    top->addWidget(comCamera, 1);
    root->addLayout(top);

    auto* pictures = new QHBoxLayout;
    m_view = new QStackedWidget(this);
    m_view->setFixedSize(kPreviewSize);
    m_noCamera = new QLabel(QStringLiteral("未检测到摄像头"), m_view);
    m_noCamera->setAlignment(Qt::AlignCenter);
    m_noCamera->setFrameShape(QFrame::StyledPanel);
    m_view->addWidget(m_noCamera);
    pictures->addWidget(m_view);
    imgPreview = previewLabel(this, QStringLiteral("imgPreview"));
    pictures->addWidget(imgPreview);
    root->addLayout(pictures);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnPz = forms::MakeButton(this, QStringLiteral("btnPz"), QStringLiteral("拍照"));
    btnSave = forms::MakeButton(this, QStringLiteral("btnSave"), QStringLiteral("保存"));
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    buttons->addWidget(btnPz);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    root->addLayout(buttons);
    connect(btnPz, &QPushButton::clicked, this, &TF_Spxxgl_Pic::btnPzClick);
    connect(btnSave, &QPushButton::clicked, this, &TF_Spxxgl_Pic::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only for a choice by the user, so filling the list in showEvent does not
    // start a camera a second time.
    connect(comCamera, &QComboBox::activated, this, [this](int i) { startCamera(i); });
}

TF_Spxxgl_Pic::~TF_Spxxgl_Pic() { stopCamera(); }

void TF_Spxxgl_Pic::prepare(const QString& name) {
    m_name = name;
    m_taken = false;
    m_frame = QImage();
    imgPreview->clear();
    m_path = pictures::HasPicture(name) ? pictures::PicturePath(name) : QString();
    if (!m_path.isEmpty()) setScaled(imgPreview, pictures::LoadPicture(name));
}

// The camera object is made once and kept for later openings, while the device list is read again
// at each showing.
void TF_Spxxgl_Pic::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    comCamera->clear();
    if (!m_camera) {
        m_camera = camera::OpenCamera();
        if (m_camera) {
            m_camera->onFrame = [this](const QImage& frame) { frameCaptured(frame); };
            m_camera->onError = [] { ui::Info(QStringLiteral("不能拍照，请检查摄像头！")); };
            m_camera->onReadyChanged = [this](bool ready) { btnPz->setEnabled(ready); };
        }
    }
    const QStringList cameras = m_camera ? m_camera->devices() : QStringList();
    comCamera->addItems(cameras);
    comCamera->setEnabled(!cameras.isEmpty());
    btnPz->setEnabled(false);
    if (!cameras.isEmpty()) {
        comCamera->setCurrentIndex(qMax(0, m_camera->defaultDevice()));
        startCamera(comCamera->currentIndex());
    }
}

// Stopping first also puts the "no camera" page back, which then stays if start gives no widget.
// The stack takes in the first video widget and shows that one from then on, so start has to keep
// returning the same widget for any device.
void TF_Spxxgl_Pic::startCamera(int index) {
    stopCamera();
    if (!m_camera) return;
    QWidget* video = m_camera->start(index, m_view);
    if (!video) return;
    if (!m_video) {
        // Made only when a camera is there, so a machine without one never
        // needs the video output.
        m_video = video;
        m_view->addWidget(m_video);
    }
    m_view->setCurrentWidget(m_video);
    // Asked directly as well, because a camera that is already ready may have no further change to
    // report through onReadyChanged.
    btnPz->setEnabled(m_camera->readyForCapture());
}

// Also runs from the destructor and before a camera exists, hence the checks. The child widgets
// still live there, since QWidget deletes them later.
void TF_Spxxgl_Pic::stopCamera() {
    if (m_camera) m_camera->stop();
    if (m_view) m_view->setCurrentWidget(m_noCamera);
}

// Only requests the photo; the image comes back through onFrame into frameCaptured.
void TF_Spxxgl_Pic::btnPzClick() {
    if (!m_camera || !m_camera->capture())
        ui::Info(QStringLiteral("不能拍照，请检查摄像头！"));
}

// A null frame leaves an earlier good one in place. The frame is kept at full size for storing;
// just the preview is scaled.
void TF_Spxxgl_Pic::frameCaptured(const QImage& frame) {
    if (frame.isNull()) {
        ui::Info(QStringLiteral("不能拍照，请检查摄像头！"));
        return;
    }
    m_frame = frame;
    m_taken = true;
    setScaled(imgPreview, frame);
}

// With no new frame nothing is written and the path from prepare stands. If storing fails, the
// dialog stays open with the frame, so saving can be tried again.
void TF_Spxxgl_Pic::btnSaveClick() {
    if (m_taken) {
        const Outcome o = pictures::StoreImage(m_frame, m_name);
        if (!o.ok()) {
            ShowOutcome(o);
            return;
        }
        m_path = pictures::PicturePath(m_name);
    }
    accept();
}

// accept and reject both end here, so the device is released whichever way the dialog closes.
void TF_Spxxgl_Pic::done(int r) {
    stopCamera();
    ui::BaseDialog::done(r);
}

TF_Spxxgl_Pic2::TF_Spxxgl_Pic2(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Spxxgl_Pic2"));
    setWindowTitle(QStringLiteral("图片查看"));
    auto* root = new QVBoxLayout(this);
    imgPicture = new QLabel(this);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setFixedSize(640, 480);
    imgPicture->setAlignment(Qt::AlignCenter);
    imgPicture->setFrameShape(QFrame::StyledPanel);
    root->addWidget(imgPicture);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnExit);
    root->addLayout(buttons);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Cleared first, so a missing picture does not leave the previous one on view.
bool TF_Spxxgl_Pic2::prepare(const QString& name) {
    imgPicture->clear();
    const QImage image = pictures::LoadPicture(name);
    if (image.isNull()) {
        ui::Info(QStringLiteral("图片不存在！"));
        return false;
    }
    setScaled(imgPicture, image);
    return true;
}

#include "moc_spxxgl_pic.cpp"
