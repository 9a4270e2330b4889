// The data settlement form TF_Nzjs: closes the books up to a date through
// the headless settlement (services/admin/settlement.h), lists the summary of every
// settlement (jxc_nj) and exports it.
#pragma once

#include "forms/listform.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QProgressBar;

class TF_Nzjs : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_Nzjs(QWidget* parent = nullptr);

    QDateEdit* dateCg;
    QLabel* lHint;
    QCheckBox* chkBackup;
    QProgressBar* ProgressBar1;
    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Exit = nullptr;

    void dateCgChange();
    void btn_OKClick();
    void btn_ExportClick() { exportList(QStringLiteral("数据结算")); }

protected:
    void onActivate() override;
};

extern TF_Nzjs* F_Nzjs;
