// The SMS settings "短信参数定义": the gateway account, the signature and the
// two message templates of jxc_smscs. The password is shown masked and kept
// encrypted; the help box lists the template markers.
#pragma once

#include "forms/editform.h"

class QLineEdit;
class QPlainTextEdit;

namespace forms {
class SecretEdit;
}

class TF_Sms_Cs : public EditFormBase {
    Q_OBJECT
public:
    explicit TF_Sms_Cs(QWidget* parent = nullptr);

    QLineEdit* tsign = nullptr;            // "短信签名："
    QLineEdit* tuser = nullptr;            // "短信账号："
    forms::SecretEdit* tpwd = nullptr;     // "短信密码："
    QPlainTextEdit* tcznote = nullptr;     // "充值短信内容："
    QPlainTextEdit* txfnote = nullptr;     // "消费短信内容："
    QPlainTextEdit* thelp = nullptr;       // the markers

    // OK (F5): account and password required; the one row is replaced.
    void btnOkClick();

protected:
    void onActivate() override;
    void okPressed() override { btnOkClick(); }
};

extern TF_Sms_Cs* F_Sms_Cs;

