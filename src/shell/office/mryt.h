// The tip of the day "每日一贴": one usage tip of jxc_mryt at a time, the
// previous and next tips, and whether the window opens at program start
// (t_mryt of jxc_txdisp).
#pragma once

#include "platform/ui/basedialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

class TF_Mryt : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Mryt(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;  // "操作提示"
    QLabel* lblTip;
    QCheckBox* chkDisp;  // "启动时显示"
    QPushButton* btnPrior;
    QPushButton* btnNext;
    QPushButton* btnExit;

    // The id of the tip on display ("0" before one is chosen).
    QString CurrentTipId = QStringLiteral("0");

    // Opening: the check box from the setting, then the tip of the day.
    void FormActivate();
    void btnNextClick();
    void btnPriorClick();
    // "退出" and Esc: the check box is written, the window closes.
    void btnExitClick();

protected:
    void showEvent(QShowEvent* e) override;
    void cancelPressed() override { btnExitClick(); }
    void okPressed() override {}

private:
    // Shows the tip and marks it as the one shown last, today.
    void showTip(const QString& id);
    void writeShowAtStart();
};

extern TF_Mryt* F_Mryt;
