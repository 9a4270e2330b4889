// The account sets: the list TF_Ztgl over the registry (data/codeinfo.dll,
// table jxc_xtzt), the dialogs making and describing a set (TF_Ztgl_Add,
// TF_Ztgl_Modi) and those copying a set's file to a backup and back
// (TF_Ztgl_BackUp, TF_Ztgl_Restore). The work is the services'
// (services/admin/acctsets.h); the list reads the registry through its own
// connection, opened while the list is.
#pragma once

#include "forms/editform.h"
#include "forms/listform.h"
#include "forms/tooldialog.h"
#include "platform/db/dbfile.h"
#include "services/core/outcome.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;

class TF_Ztgl : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_Ztgl(QWidget* parent = nullptr);

    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Bf = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Exit = nullptr;
    QAction* mnuBackup = nullptr;   // "备份帐套数据到文件(&Y)"
    QAction* mnuRestore = nullptr;  // "从帐套备份文件恢复数据(&Z)"

    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void BackupClick();
    void RestoreClick();
    // The id of the set under the cursor; 0 when the list is empty.
    qint64 currentId() const;

protected:
    db::Connection* listConnection() const override;
    void onActivate() override;
    void reopenList() override;
    void done(int r) override;

private:
    bool m_openedRegistry = false;
};

// "建立新帐套" and "修改帐套": name, note and whether the set is the
// default or disabled.
class AccountSetDialog : public EditFormBase {
    Q_OBJECT
public:
    QLineEdit* tName;
    QLineEdit* tNote;
    QRadioButton* rbDefault;  // "默认帐套"
    QRadioButton* rbForbid;   // "禁用帐套"

protected:
    AccountSetDialog(QWidget* parent, const QString& objectName, const QString& title);
    void okPressed() override;
    // Writes the set; the id saved, or 0 when it was refused (and told).
    virtual qint64 save() = 0;
    // Neither button chosen.
    void clearChoice();
};

class TF_Ztgl_Add : public AccountSetDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Add(QWidget* parent = nullptr);

protected:
    void onLoaded() override;
    qint64 save() override;
};

class TF_Ztgl_Modi : public AccountSetDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Modi(QWidget* parent = nullptr);

protected:
    void onLoaded() override;
    qint64 save() override;
};

// The backup of a set into a folder, and the restore of a set from a file.
class AccountSetFileDialog : public forms::ToolDialogBase {
    Q_OBJECT
public:
    QLabel* lName;
    QLabel* lNote;
    QLineEdit* tPath;  // read-only: chosen with its button
    QProgressBar* ProgressBar1;

    // The set the dialog works on (before it is shown).
    void setAccountSet(qint64 id) { m_id = id; }
    qint64 accountSet() const { return m_id; }
    void FormActivate();

protected:
    AccountSetFileDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& explanation,
                         bool chooseFile);
    void showEvent(QShowEvent* e) override;
    // OK: the path is required (`emptyMessage`), then `copy` runs on the
    // bar; done, `doneMessage` is shown and the dialog closes.
    void runCopy(const QString& emptyMessage, const std::function<Outcome(const db::Progress&)>& copy,
                 const QString& doneMessage);

private:
    qint64 m_id = 0;
};

class TF_Ztgl_BackUp : public AccountSetFileDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_BackUp(QWidget* parent = nullptr);
    void btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }
};

class TF_Ztgl_Restore : public AccountSetFileDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Restore(QWidget* parent = nullptr);
    void btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }
};

extern TF_Ztgl* F_Ztgl;
extern TF_Ztgl_Add* F_Ztgl_Add;
extern TF_Ztgl_Modi* F_Ztgl_Modi;
extern TF_Ztgl_BackUp* F_Ztgl_BackUp;
extern TF_Ztgl_Restore* F_Ztgl_Restore;
