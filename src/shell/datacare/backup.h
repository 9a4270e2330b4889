// The backup and restore dialog TF_Backup (manual backup with the automatic
// backup settings, restore over the open database) and the simple backup
// dialog TF_Backup2 of the start-up guide. The copies, checks and the
// restore are the services' (services/admin/backup.h); these forms ask, show the
// progress and say how it went. Also the pieces the other data care forms
// share: the folder row, the progress of a copy on a bar.
#pragma once

#include "platform/db/dbfile.h"
#include "platform/ui/basedialog.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace ui {
class NumberEdit;
}

namespace shell {
// The information panel "说明：" both backup dialogs show over their page.
QFrame* MakeBackupInfoPanel(QWidget* parent);
// Shows that panel over the middle of its dialog.
void ShowBackupInfoPanel(QFrame* panel);
// A field with its chooser button: a folder titled "选择备份目录", or with
// `file` an existing file to read.
QWidget* MakePathRow(QWidget* parent, QLineEdit* edit, bool file = false);
// Progress of a long run shown on a bar; the window is repainted between
// steps while the user's input waits.
db::Progress BarProgress(QProgressBar* bar);
}  // namespace shell

// What both backup dialogs share: the information panel over the page (Esc
// hides it first), the OK and exit buttons, activation as the form shows.
class BackupDialogBase : public ui::BaseDialog {
    Q_OBJECT
public:
    QFrame* PanelInfo = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    virtual void FormActivate() = 0;
    virtual void btnOKClick() = 0;

protected:
    BackupDialogBase(QWidget* parent, const QString& objectName, const QString& title, const QSize& size);
    // The "确定(F5)" / "退出(Esc)" row under `page`, and the panel.
    void finishLayout(QWidget* page);
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnOKClick(); }
    void cancelPressed() override;
};

class TF_Backup : public BackupDialogBase {
    Q_OBJECT
public:
    explicit TF_Backup(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QLineEdit* tPath;
    QCheckBox* chkAuto;
    ui::NumberEdit* tsj;  // "每隔" .. "小时备份一次"
    QComboBox* comDays;
    QCheckBox* chkExit;
    QProgressBar* ProgressBar1;
    QLineEdit* tPath1;
    QProgressBar* ProgressBar2;
    QPushButton* btnInfo;

    void FormActivate() override;
    void btnOKClick() override;

private:
    void backupNow();
    void restoreNow();
};

class TF_Backup2 : public BackupDialogBase {
    Q_OBJECT
public:
    explicit TF_Backup2(QWidget* parent = nullptr);

    QLineEdit* tPath;
    QCheckBox* chkExit;
    QProgressBar* ProgressBar1;

    void FormActivate() override;
    void btnOKClick() override;
};

extern TF_Backup* F_Backup;
extern TF_Backup2* F_Backup2;
