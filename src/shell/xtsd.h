// The screen lock: covers the work until the current operator types his
// password again. There is no way out but the right password.
#pragma once

#include "platform/ui/basedialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TF_Xtsd : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Xtsd(QWidget* parent = nullptr);

    QWidget* Image1;  // the card in the middle of the cover
    QLabel* lAdmin;
    QLineEdit* tpwd;
    QPushButton* btnOK;

    void FormActivate();
    void btnOKClick();
    bool unlocked() const { return m_unlocked; }

    int exec() override;
    // Does nothing while the screen is locked.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void okPressed() override { btnOKClick(); }
    void cancelPressed() override {}

private:
    bool m_unlocked = false;
};

extern TF_Xtsd* F_Xtsd;
