// The branch dialogs: the branch's number and name "分店名设置" and the
// export of the branch's data for the head office "数据导出".
#pragma once

#include "forms/editform.h"
#include "platform/ui/basedialog.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

class TF_Fdsz : public EditFormBase {
    Q_OBJECT
public:
    explicit TF_Fdsz(QWidget* parent = nullptr);

    QLineEdit* tFdsn;    // "分店编号："
    QLineEdit* tFdname;  // "分店名称："

    // OK (F5): both fields required; the branch row is saved.
    void btnOKClick();

protected:
    void onActivate() override;
    void okPressed() override { btnOKClick(); }
};

class TF_FdExport : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_FdExport(QWidget* parent = nullptr);

    QDateEdit* dtpStart;  // "导出时间："
    QDateEdit* dtpEnd;    // "至"
    QLineEdit* tPath;     // "导出路径："
    QPushButton* btnBrowse;
    QLabel* lblLast;  // "最后一次导出时间为："
    QProgressBar* ProgressBar1;
    QPushButton* btnOK;
    QPushButton* btnExit;

    void FormActivate();
    // The system's folder chooser "选择导出路径".
    void btnBrowseClick();
    // Writes the workbook into the folder; the dialog closes when it is done.
    void btnOKClick();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnOKClick(); }
};

extern TF_Fdsz* F_Fdsz;
extern TF_FdExport* F_FdExport;
