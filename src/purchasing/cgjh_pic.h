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
class QVBoxLayout;

// Where "拍照" takes its frame from: by default the workstation's camera
// through the camera dialog of the goods pictures; tests hand a routine
// giving an image (a null image: no camera).
using CameraCapture = std::function<QImage()>;
void SetCameraCapture(CameraCapture capture);

// What the three windows share: a column of rows ending in "退出(Esc)",
// FormActivate run as the window is shown, and for a document's three
// photographs their slots, each showing its file, a double click opening it
// whole.
class PhotoDialog : public ui::BaseDialog {
    Q_OBJECT
public:
    QLabel* slot[3] = {};
    virtual void FormActivate() = 0;

protected:
    PhotoDialog(QWidget* parent, const QString& objectName, const QString& title);
    QVBoxLayout* rootLayout() const { return m_root; }
    // The exit row, last.
    void addExitRow();
    // Slot i (0..2) made, named img1..img3.
    QLabel* makeSlot(int i);
    // Every slot shows the document's photograph (empty without one).
    void loadSlots();
    // The document the slots show.
    QString m_no;

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QVBoxLayout* m_root = nullptr;
};

class TF_Cgjh_Pic : public PhotoDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Pic(QWidget* parent = nullptr);
    void takePhotos(const QString& docNo);

    QLabel* preview = nullptr;
    QPushButton* btnPz = nullptr;  // 拍照
    QPushButton* btnSave[3] = {};
    QPushButton* btnDel[3] = {};

    void FormActivate() override;
    void btnPzClick();
    void save(int n);  // 1..3
    void remove(int n);

private:
    QImage m_waiting;
};

class TF_Cgjh_PicView : public PhotoDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_PicView(QWidget* parent = nullptr);
    void view(const QString& docNo);
    void FormActivate() override;
};

class TF_Cgjh_Pic2 : public PhotoDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Pic2(QWidget* parent = nullptr);
    void view(const QString& file);
    QLabel* image = nullptr;
    void FormActivate() override;

private:
    QString m_file;
};

extern TF_Cgjh_Pic* F_Cgjh_Pic;
extern TF_Cgjh_PicView* F_Cgjh_PicView;
extern TF_Cgjh_Pic2* F_Cgjh_Pic2;
