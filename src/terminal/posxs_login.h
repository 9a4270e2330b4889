// A supervisor's authorisation at the till: one of the operators marked as
// supervisors (a_pos) with his password, checked as the login checks it.
// The authorisation serves one action; the caller takes it and it is gone.
#pragma once

#include "platform/ui/basedialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TF_Posxs_Login : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Login(QWidget* parent = nullptr);

    QComboBox* comAdmin;
    QLineEdit* tpwd;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void setCaption(const QString& caption);
    void FormActivate();
    void btnOKClick();
    // The supervisor who authorised (SupervisorName) and his role
    // (SupervisorRoleCode); both are cleared by taking them.
    QString takeSupervisor();
    QString supervisorRole() const { return m_role; }

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnOKClick(); }
    bool enterMovesFocus(QWidget*) const override { return false; }
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString m_name;
    QString m_role;
};

extern TF_Posxs_Login* F_Posxs_Login;
