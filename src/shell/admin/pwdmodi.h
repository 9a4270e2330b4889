// Changing the current operator's password.
#pragma once

#include "platform/ui/basedialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TF_PwdModi : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_PwdModi(QWidget* parent = nullptr);

    // Not only a display: btnOKClick reads the operator's name back from this label.
    QLabel* aname;
    QLineEdit* tOldPwd;
    QLineEdit* tnewpwd;
    QLineEdit* tnewpwd2;
    QPushButton* btnOK;
    QPushButton* btnExit;

    // Resets the dialog for the current operator. showEvent calls it after the base class has
    // handled the event.
    void FormActivate();
    void btnOKClick();
    void btnExitClick() { reject(); }
    // The characters the new-password fields refuse.
    static QString RefusedCharacters();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnOKClick(); }
};

extern TF_PwdModi* F_PwdModi;
