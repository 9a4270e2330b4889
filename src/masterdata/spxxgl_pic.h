// The camera dialog ("采集照片") and the picture viewer ("图片查看") of goods
// and members. The camera comes from the camera module (camera.h): the
// cameras found are listed, the chosen one shows its live picture, "拍照" takes a frame
// and "保存" stores it as the picture of the name the dialog was opened
// with. Without a camera "拍照" stays disabled and "保存" only closes.
#pragma once

#include "platform/ui/basedialog.h"

#include <QImage>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
namespace camera {
class Camera;
}

// Opens the camera dialog for the picture `name` (a goods code, "HY" and a
// member code, or "jxc" for a record without a code yet). Returns the full
// path of the picture file there is when it closes (an older one or the one
// just taken), "" when there is none.
QString TakePicture(const QString& name);
// Shows the picture of `name`; "图片不存在！" when there is none.
void ShowPicture(const QString& name);

class TF_Spxxgl_Pic : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pic(QWidget* parent = nullptr);
    ~TF_Spxxgl_Pic() override;

    QComboBox* comCamera = nullptr;
    QPushButton* btnPz = nullptr;    // "拍照"
    QPushButton* btnSave = nullptr;  // "保存"
    QPushButton* btnExit = nullptr;  // "退出"
    QLabel* imgPreview = nullptr;

    // Before showing: the picture's name; the preview shows its file when
    // there is one.
    void prepare(const QString& name);
    // The picture file there is now ("" when none).
    QString picturePath() const { return m_path; }
    // A frame arrived from the camera (tests hand one in directly).
    void frameCaptured(const QImage& frame);
    bool frameTaken() const { return m_taken; }

    void btnPzClick();
    void btnSaveClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void okPressed() override { btnSaveClick(); }

private:
    void startCamera(int index);
    void stopCamera();
    void showImage(const QImage& image);

    QStackedWidget* m_view = nullptr;
    QLabel* m_noCamera = nullptr;
    QWidget* m_video = nullptr;
    std::unique_ptr<camera::Camera> m_camera;  // made when the dialog is first shown
    QString m_name;
    QString m_path;
    QImage m_frame;
    bool m_taken = false;
};

class TF_Spxxgl_Pic2 : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pic2(QWidget* parent = nullptr);
    QLabel* imgPicture = nullptr;
    QPushButton* btnExit = nullptr;
    // Loads the picture of `name`; false (after "图片不存在！") when there is none.
    bool prepare(const QString& name);
};

extern TF_Spxxgl_Pic* F_Spxxgl_Pic;
extern TF_Spxxgl_Pic2* F_Spxxgl_Pic2;
