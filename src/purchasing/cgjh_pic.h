// The photographs of a purchase receipt: the capture window TF_Cgjh_Pic
// ("采集照片": a frame from the camera into the preview, saved into one of
// three slots, each slot deletable), the viewer of the three TF_Cgjh_PicView
// and the single photograph TF_Cgjh_Pic2 ("图片查看"). The files are
// picture/<number>_1.jpg .. _3.jpg beside the program; a photograph exists
// when its file does.
#pragma once

#include "platform/ui/basedialog.h"

#include <QImage>
#include <functional>

class QLabel;
class QPushButton;

// Where "拍照" takes its frame from: by default the workstation's camera
// through the camera dialog of the goods pictures; tests hand a routine
// giving an image (a null image: no camera).
using CameraCapture = std::function<QImage()>;
void SetCameraCapture(CameraCapture capture);

class TF_Cgjh_Pic : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Pic(QWidget* parent = nullptr);
    void takePhotos(const QString& docNo);

    QLabel* preview = nullptr;
    QLabel* slot[3] = {};
    QPushButton* btnPz = nullptr;  // 拍照
    QPushButton* btnSave[3] = {};
    QPushButton* btnDel[3] = {};

    void FormActivate();
    void btnPzClick();
    void save(int n);  // 1..3
    void remove(int n);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString m_no;
    QImage m_waiting;
};

class TF_Cgjh_PicView : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_PicView(QWidget* parent = nullptr);
    void view(const QString& docNo);
    QLabel* slot[3] = {};
    void FormActivate();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString m_no;
};

class TF_Cgjh_Pic2 : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Pic2(QWidget* parent = nullptr);
    void view(const QString& file);
    QLabel* image = nullptr;
    void FormActivate();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString m_file;
};

extern TF_Cgjh_Pic* F_Cgjh_Pic;
extern TF_Cgjh_PicView* F_Cgjh_PicView;
extern TF_Cgjh_Pic2* F_Cgjh_Pic2;
