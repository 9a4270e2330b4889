// The camera dialog and the picture viewer without a camera: the take
// button stays disabled, a frame handed in is stored at "保存", leaving
// keeps the picture there was, and the viewer says when there is none.
#include "masterdata/camera.h"
#include "masterdata/goodspicture.h"
#include "masterdata/spxxgl_pic.h"
#include "support/scripted.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class PictureFormsTest : public ScriptedOperatorFixture {
protected:
    void TearDown() override {
        ui::releaseForm(F_Spxxgl_Pic);
        ui::releaseForm(F_Spxxgl_Pic2);
        ScriptedOperatorFixture::TearDown();
    }
};

TEST_F(PictureFormsTest, CameraDialogStoresATakenFrameAndKeepsThePictureThereWas) {
    ScriptedModals modals;
    bool takeEnabled = true;
    modals.on(QStringLiteral("TF_Spxxgl_Pic"), [&](QDialog* d) {
        auto* f = static_cast<TF_Spxxgl_Pic*>(d);
        f->show();  // looks for cameras; there is none here
        takeEnabled = f->btnPz->isEnabled();
        QImage frame(32, 24, QImage::Format_RGB32);
        frame.fill(Qt::green);
        f->frameCaptured(frame);
        f->btnSaveClick();
        return f->result();
    });
    const QString path = TakePicture(QStringLiteral("10000001"));
    EXPECT_FALSE(takeEnabled);
    EXPECT_EQ(path, pictures::PicturePath(QStringLiteral("10000001")));
    EXPECT_EQ(pictures::LoadPicture(QStringLiteral("10000001")).size(), QSize(32, 24));

    // Opened again and left: the existing picture is handed back, nothing written.
    modals.on(QStringLiteral("TF_Spxxgl_Pic"), [&](QDialog* d) {
        auto* f = static_cast<TF_Spxxgl_Pic*>(d);
        EXPECT_FALSE(f->imgPreview->pixmap().isNull());
        f->btnSaveClick();  // nothing taken: only closes
        return f->result();
    });
    EXPECT_EQ(TakePicture(QStringLiteral("10000001")), path);
    modals.on(QStringLiteral("TF_Spxxgl_Pic"), [](QDialog* d) { return static_cast<TF_Spxxgl_Pic*>(d)->result(); });
    EXPECT_EQ(TakePicture(QStringLiteral("10000002")), "");
    EXPECT_EQ(TakePicture(QStringLiteral("../10000002")), "");
}

// The camera comes from the module beside the program, loaded on first use;
// a camera that is not there starts nothing and takes no frame.
TEST_F(PictureFormsTest, CameraModuleLoadsFromTheProgramFolder) {
    std::unique_ptr<camera::Camera> cam = camera::OpenCamera();
    ASSERT_TRUE(cam) << camera::CameraModuleError().toStdString();
    EXPECT_TRUE(camera::CameraModuleError().isEmpty());
    const QStringList devices = cam->devices();
    EXPECT_EQ(cam->defaultDevice() >= 0, !devices.isEmpty());
    QWidget parent;
    EXPECT_EQ(cam->start(int(devices.size()), &parent), nullptr);
    EXPECT_FALSE(cam->readyForCapture());
    EXPECT_FALSE(cam->capture());
    cam->stop();
    EXPECT_TRUE(camera::OpenCamera());  // a second session from the module already loaded
}

TEST_F(PictureFormsTest, ViewerShowsThePictureOrSaysThereIsNone) {
    ScriptedModals modals;
    bool shown = false;
    modals.on(QStringLiteral("TF_Spxxgl_Pic2"), [&](QDialog* d) {
        shown = !static_cast<TF_Spxxgl_Pic2*>(d)->imgPicture->pixmap().isNull();
        return 0;
    });
    ShowPicture(QStringLiteral("20000001"));
    EXPECT_FALSE(shown);
    EXPECT_EQ(msgs->last(), "图片不存在！");
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(pictures::StoreImage(img, QStringLiteral("20000001")).ok());
    msgs->clear();
    ShowPicture(QStringLiteral("20000001"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(msgs->shown().isEmpty());
}

}  // namespace
