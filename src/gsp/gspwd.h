// The compliance documents ("GSP管理文档"): the files of the folder "gsp"
// beside the program as icons; a folder opens in the list, a file is handed
// to the desktop's own program for it. Nothing is created or changed
// there, and nothing outside the folder is opened.
#pragma once

#include "platform/ui/basedialog.h"

#include <QDir>
#include <QFileIconProvider>
#include <QString>
#include <memory>

class QFileSystemModel;
class QLabel;
class QListView;
class QModelIndex;
class QStringListModel;

class TF_Gspwd : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Gspwd(QWidget* parent = nullptr);

    QListView* list = nullptr;
    QLabel* lblMissing = nullptr;  // shown when the folder is missing

    // Points the list at the folder again (every showing).
    void FormActivate();
    // The folder the list shows.
    QString currentFolder() const { return m_current; }
    // Opens the item: a folder in the list, a file through the desktop.
    void openItem(const QModelIndex& index);
    // Back to the folder above, never above the documents' folder.
    void goUp();
    // The documents' folder: "gsp" beside the program.
    static QString folder();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showFolder(const QString& path);
    // True when the path lies in the documents' folder (links resolved).
    bool inside(const QString& path) const;
    // Icons from the desktop's theme, else the style's own file and folder icons.
    // (Held before the model, which goes first.)
    QFileIconProvider m_icons;
    std::unique_ptr<QFileSystemModel> m_model;
    QStringListModel* m_empty = nullptr;
    QString m_root;
    QString m_current;
};

extern TF_Gspwd* F_Gspwd;
