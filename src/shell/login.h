// The login dialog of both programs. Three modes: start-up (the main window's
// first show), operator switch (CallerTag "hb") and terminal (FormParamC
// "PosLogin"). OK admits the chosen operator and runs the login sequence of
// the mode; the caller ends the program when the start-up or terminal login
// is not completed.
#pragma once

#include "platform/ui/basedialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TF_Login : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Login(QWidget* parent = nullptr);

    enum class Mode { Startup, Switch, Terminal };
    static Mode CurrentMode();

    QLabel* Image1;
    QComboBox* comAdmin;
    QLineEdit* tpwd;
    QLabel* lMsg;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void FormActivate();
    void comAdminPropertiesChange();
    void btnOKClick();
    void btnCancelClick();

    // "1" after a successful OK, or after Cancel in the operator switch.
    QString completionFlag() const { return m_flag; }
    // True when closing the dialog now ends the program (flag not "1").
    bool endsProgram() const { return m_flag != QLatin1String("1"); }

    // The computer's local IPv4 address ("127.0.0.1" when there is none).
    static QString LocalIp();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void okPressed() override { btnOKClick(); }
    void cancelPressed() override { btnCancelClick(); }
    void reject() override;

private:
    QString m_flag;
};

extern TF_Login* F_Login;
