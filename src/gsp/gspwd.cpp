/*
 * Browses the program's gsp folder as icons and opens its documents with the programs the system
 * has for them. Each showing by the program resolves the root folder afresh and starts there;
 * activating a folder goes down and Backspace goes up. Both moves, and the opening of a file,
 * first ask `inside`, which compares with m_root, so FormActivate has to run before them.
 */
#include "gsp/gspwd.h"

#include "forms/formregistry.h"
#include "platform/os/paths.h"
#include "platform/ui/desktop.h"
#include "platform/ui/msgbox.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QShowEvent>
#include <QStringListModel>
#include <QUrl>
#include <QVBoxLayout>

TF_Gspwd* F_Gspwd = nullptr;
REGISTER_FORM(TF_Gspwd, F_Gspwd);

TF_Gspwd::TF_Gspwd(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Gspwd"));
    setWindowTitle(QStringLiteral("GSP管理文档"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    lblMissing = new QLabel(this);
    lblMissing->setObjectName(QStringLiteral("lblMissing"));
    lblMissing->setWordWrap(true);
    lblMissing->hide();
    root->addWidget(lblMissing);
    list = new QListView(this);
    list->setObjectName(QStringLiteral("list"));
    list->setViewMode(QListView::IconMode);
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setWrapping(true);
    list->setWordWrap(true);
    list->setGridSize(QSize(110, 84));
    list->setIconSize(QSize(40, 40));
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    root->addWidget(list, 1);
    m_model = std::make_unique<QFileSystemModel>();
    // Read only: nothing in the folder is renamed, moved or deleted here.
    m_model->setReadOnly(true);
    m_model->setIconProvider(&m_icons);
    m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    m_empty = new QStringListModel(this);
    connect(list, &QListView::activated, this, &TF_Gspwd::openItem);
    resize(820, 560);
}

QString TF_Gspwd::folder() { return os::programPath(QStringLiteral("gsp")); }

void TF_Gspwd::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for example when a minimized window
    // is restored. Passing over it keeps the user in the subfolder reached instead of going back
    // to the root.
    if (!e->spontaneous()) FormActivate();
}

void TF_Gspwd::FormActivate() {
    // canonicalFilePath resolves links and gives an empty string for a path that does not exist,
    // hence the test for empty. `inside` relies on this resolved form.
    m_root = QFileInfo(folder()).canonicalFilePath();
    if (m_root.isEmpty() || !QFileInfo(m_root).isDir()) {
        // The folder is not there: an empty list and a line that says so.
        m_current.clear();
        list->setModel(m_empty);
        lblMissing->setText(QStringLiteral("GSP管理文档目录不存在：") + QDir::toNativeSeparators(folder()));
        lblMissing->show();
        return;
    }
    lblMissing->hide();
    showFolder(m_root);
}

void TF_Gspwd::showFolder(const QString& path) {
    m_current = path;
    // Setting a model resets the view's root index, so the model is attached only when it is not
    // there yet, and before the root index is set.
    if (list->model() != m_model.get()) list->setModel(m_model.get());
    list->setRootIndex(m_model->setRootPath(path));
}

// Links are resolved before comparing, so a link leading out of the folder does not count as
// inside. The added slash matters: with the root /app/gsp, /app/gsp/a passes but /app/gsp2 does
// not.
bool TF_Gspwd::inside(const QString& path) const {
    const QString real = QFileInfo(path).canonicalFilePath();
    return !m_root.isEmpty() && !real.isEmpty() && (real == m_root || real.startsWith(m_root + QLatin1Char('/')));
}

void TF_Gspwd::openItem(const QModelIndex& index) {
    if (!index.isValid() || list->model() != m_model.get()) return;
    const QString path = m_model->filePath(index);
    if (!inside(path)) return;
    const QFileInfo info(path);
    if (info.isDir()) {
        showFolder(info.canonicalFilePath());
        return;
    }
    if (!ui::OpenUrl(QUrl::fromLocalFile(info.canonicalFilePath())))
        ui::Info(QStringLiteral("没有可以打开该文件的程序：") + info.fileName());
}

// absolutePath leaves off the last part: from /app/gsp/a/b it gives /app/gsp/a. At the root, or
// when the folder is missing and m_current is empty, nothing happens.
void TF_Gspwd::goUp() {
    if (m_current.isEmpty() || m_current == m_root) return;
    const QString up = QFileInfo(m_current).absolutePath();
    if (inside(up)) showFolder(QFileInfo(up).canonicalFilePath());
}

void TF_Gspwd::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Backspace) {
        goUp();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

#include "moc_gspwd.cpp"
