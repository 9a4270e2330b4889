/*
 * Takes, keeps and shows up to three photographs for one document number, with the files behind
 * PhotoPath as the only lasting store. Each window's entry method stores its number or file name
 * and then runs the window modally; showEvent calls FormActivate, which reads the files, so the
 * key must be set before the window is shown. In the capture window a frame waits in m_waiting
 * from btnPzClick until save writes it to a slot. A double click on a slot opens that photograph
 * in the single viewer.
 */
#include "purchasing/cgjh_pic.h"

#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "masterdata/spxxgl_pic.h"
#include "platform/os/paths.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/documents/docentry.h"

#include <QShowEvent>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Cgjh_Pic* F_Cgjh_Pic = nullptr;
TF_Cgjh_PicView* F_Cgjh_PicView = nullptr;
TF_Cgjh_Pic2* F_Cgjh_Pic2 = nullptr;
REGISTER_FORM(TF_Cgjh_Pic, F_Cgjh_Pic);
REGISTER_FORM(TF_Cgjh_PicView, F_Cgjh_PicView);
REGISTER_FORM(TF_Cgjh_Pic2, F_Cgjh_Pic2);

namespace {

// Empty until SetCameraCapture fills it; while it is empty btnPzClick uses cameraFrame. Setting an
// empty function brings that default back.
CameraCapture g_camera;

QLabel* photoSlot(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFixedSize(180, 140);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    l->setToolTip(QStringLiteral("双击图片可以查看原图"));
    return l;
}

// Fits the picture into the label without distorting it: a 640x480 photograph in a 180x140 slot
// becomes 180x135. A missing or unreadable file gives a null image and an empty slot.
void load(QLabel* l, const QString& file) {
    const QImage img(file);
    if (img.isNull()) l->clear();
    else l->setPixmap(QPixmap::fromImage(img.scaled(l->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void showOne(const QString& docNo, int n) {
    // The number becomes a path here, so the single viewer deals with files alone and knows
    // nothing of documents.
    ui::ensureForm(F_Cgjh_Pic2)->view(PhotoPath(docNo, n));
}

}  // namespace

void SetCameraCapture(CameraCapture capture) { g_camera = std::move(capture); }

namespace {
// A frame from the camera dialog, taken under a scratch name beside the
// document's photographs and read back.
QImage cameraFrame(const QString& docNo) {
    // Slots are numbered 1 to 3, so the suffix _0 cannot overwrite a saved photograph.
    const QString scratch = docNo + QStringLiteral("_0");
    const QString file = TakePicture(scratch);
    QImage frame;
    if (!file.isEmpty()) {
        frame.load(file);
        // The image is already in memory, so the scratch file can go, whether or not it could be
        // read.
        QFile::remove(file);
    }
    return frame;
}
}  // namespace

// ------------------------------------------------------------ shared

PhotoDialog::PhotoDialog(QWidget* parent, const QString& objectName, const QString& title) : ui::BaseDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    m_root = new QVBoxLayout(this);
}

// Adds to the bottom of the column, so a constructor calls it after its other rows.
void PhotoDialog::addExitRow() {
    auto* exit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(exit);
    m_root->addLayout(bottom);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

QLabel* PhotoDialog::makeSlot(int i) {
    slot[i] = photoSlot(this, QStringLiteral("img%1").arg(i + 1));
    // The labels have no double-click signal; the filter lets eventFilter see the event.
    slot[i]->installEventFilter(this);
    return slot[i];
}

void PhotoDialog::loadSlots() {
    // Photographs count from 1 and the array from 0. Entries without a label are skipped, since a
    // window need not make slots.
    for (int n = 1; n <= 3; ++n)
        if (slot[n - 1]) load(slot[n - 1], PhotoPath(m_no, n));
}

void PhotoDialog::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Running FormActivate for them would throw away a frame still waiting to be saved.
    if (!e->spontaneous()) FormActivate();
}

// Compares the sender with each slot, so slot[0] opens photograph 1. The event still goes on to
// the base class.
bool PhotoDialog::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick)
        for (int i = 0; i < 3; ++i)
            if (slot[i] && o == slot[i]) showOne(m_no, i + 1);
    return ui::BaseDialog::eventFilter(o, e);
}

// ------------------------------------------------------------ capture

TF_Cgjh_Pic::TF_Cgjh_Pic(QWidget* parent) : PhotoDialog(parent, QStringLiteral("TF_Cgjh_Pic"), QStringLiteral("采集照片")) {
    QVBoxLayout* root = rootLayout();
    auto* top = new QHBoxLayout;
    preview = new QLabel(this);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setFixedSize(320, 240);
    preview->setFrameShape(QFrame::Box);
    preview->setAlignment(Qt::AlignCenter);
    top->addWidget(preview);
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("照片预览"), this));
    btnPz = forms::MakeButton(this, QStringLiteral("btnPz"), QStringLiteral("拍照"));
    side->addWidget(btnPz);
    const char* const saveNames[] = {"保存到第一张", "保存到第二张", "保存到第三张"};
    for (int i = 0; i < 3; ++i) {
        btnSave[i] = forms::MakeButton(this, QStringLiteral("btnSave%1").arg(i + 1), QString::fromUtf8(saveNames[i]));
        side->addWidget(btnSave[i]);
        // The index is captured by value, because the loop variable is gone when the button is
        // clicked.
        connect(btnSave[i], &QPushButton::clicked, this, [this, i] { save(i + 1); });
    }
    side->addStretch();
    top->addLayout(side);
    root->addLayout(top);
    auto* photoGrid = new QGridLayout;
    const char* const captions[] = {"第一张", "第二张", "第三张"};
    for (int i = 0; i < 3; ++i) {
        photoGrid->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), 0, i);
        photoGrid->addWidget(makeSlot(i), 1, i);
        btnDel[i] = forms::MakeButton(this, QStringLiteral("btnDel%1").arg(i + 1), QStringLiteral("删除"));
        photoGrid->addWidget(btnDel[i], 2, i);
        connect(btnDel[i], &QPushButton::clicked, this, [this, i] { remove(i + 1); });
    }
    root->addLayout(photoGrid);
    addExitRow();
    connect(btnPz, &QPushButton::clicked, this, &TF_Cgjh_Pic::btnPzClick);
}

void TF_Cgjh_Pic::takePhotos(const QString& docNo) {
    m_no = docNo;
    ui::showModal(this);
}

void TF_Cgjh_Pic::FormActivate() {
    // The window object is used again for other documents; a frame left from the last one must not
    // be saved under the new number.
    m_waiting = QImage();
    preview->clear();
    loadSlots();
    btnPz->setEnabled(true);
}

void TF_Cgjh_Pic::btnPzClick() {
    const QImage frame = g_camera ? g_camera() : cameraFrame(m_no);
    // On failure m_waiting is left alone, so an earlier frame stays in the preview and can still
    // be saved.
    if (frame.isNull()) {
        ui::Info(QStringLiteral("不能拍照，请检查摄像头！"));
        return;
    }
    m_waiting = frame;
    preview->setPixmap(QPixmap::fromImage(frame.scaled(preview->size(), Qt::KeepAspectRatio)));
}

void TF_Cgjh_Pic::save(int n) {
    if (m_waiting.isNull() || m_no.isEmpty()) return;
    // QImage::save does not create directories; mkpath also succeeds when the directory is already
    // there.
    QDir().mkpath(os::programPath(QStringLiteral("picture")));
    if (!m_waiting.save(PhotoPath(m_no, n), "JPG")) {
        ui::Warn(QStringLiteral("照片不能保存：") + PhotoPath(m_no, n));
        return;
    }
    // Read back from disk, so the slot shows the file as written. The frame is then dropped: one
    // shot fills one slot. After a failed save it is kept for another try.
    load(slot[n - 1], PhotoPath(m_no, n));
    preview->clear();
    m_waiting = QImage();
}

void TF_Cgjh_Pic::remove(int n) {
    QFile::remove(PhotoPath(m_no, n));
    slot[n - 1]->clear();
}

// ------------------------------------------------------------ viewers

TF_Cgjh_PicView::TF_Cgjh_PicView(QWidget* parent)
    : PhotoDialog(parent, QStringLiteral("TF_Cgjh_PicView"), QStringLiteral("图片查看")) {
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) row->addWidget(makeSlot(i));
    rootLayout()->addLayout(row);
    addExitRow();
}

void TF_Cgjh_PicView::view(const QString& docNo) {
    m_no = docNo;
    ui::showModal(this);
}

void TF_Cgjh_PicView::FormActivate() { loadSlots(); }

TF_Cgjh_Pic2::TF_Cgjh_Pic2(QWidget* parent)
    : PhotoDialog(parent, QStringLiteral("TF_Cgjh_Pic2"), QStringLiteral("图片查看")) {
    QVBoxLayout* root = rootLayout();
    image = new QLabel(this);
    image->setObjectName(QStringLiteral("image"));
    image->setAlignment(Qt::AlignCenter);
    image->setMinimumSize(640, 480);
    root->addWidget(image, 1);
    addExitRow();
}

void TF_Cgjh_Pic2::view(const QString& file) {
    m_file = file;
    ui::showModal(this);
}

void TF_Cgjh_Pic2::FormActivate() {
    // Cleared first, so the previous photograph does not stand behind the message when the new
    // file cannot be read.
    image->clear();
    const QImage img(m_file);
    if (img.isNull()) {
        if (!m_file.isEmpty() || isVisible()) ui::Info(QStringLiteral("图片不存在！"));
        return;
    }
    image->setPixmap(QPixmap::fromImage(img.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

#include "moc_cgjh_pic.cpp"
