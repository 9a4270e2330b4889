/*
 * Lets the logged-in operator replace their password after giving the current one. Each time the
 * program shows the dialog, FormActivate takes the operator's name afresh and empties the fields.
 * btnOKClick then compares the two new entries, checks the current password and only after that
 * stores the new one.
 */
#include "shell/admin/pwdmodi.h"

#include "services/core/context.h"
#include "platform/ui/msgbox.h"
#include "forms/formregistry.h"
#include "services/core/password.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

TF_PwdModi* F_PwdModi = nullptr;

REGISTER_FORM(TF_PwdModi, F_PwdModi);

QString TF_PwdModi::RefusedCharacters() { return QStringLiteral("!\"%&',=?[\\]^@"); }

TF_PwdModi::TF_PwdModi(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_PwdModi"));
    setWindowTitle(QStringLiteral("修改密码"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(28, 24, 28, 20);
    lay->setSpacing(14);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(10);
    aname = new QLabel(this);
    aname->setObjectName(QStringLiteral("aname"));
    auto makePwd = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(passwords::kPasswordMaxLength);
        e->setMinimumWidth(220);
        return e;
    };
    tOldPwd = makePwd("tOldPwd");
    tnewpwd = makePwd("tnewpwd");
    tnewpwd2 = makePwd("tnewpwd2");
    const QString refused = QRegularExpression::escape(RefusedCharacters());
    // The star also accepts an empty field, so clear() and deleting work. Typing @ after "ab" is
    // refused and leaves "ab". tOldPwd gets no validator, so an existing password with such
    // characters can still be entered.
    auto* v = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^%1]*").arg(refused)), this);
    tnewpwd->setValidator(v);
    tnewpwd2->setValidator(v);
    form->addRow(QStringLiteral("操  作  员："), aname);
    form->addRow(QStringLiteral("当前密码："), tOldPwd);
    form->addRow(QStringLiteral("新 密  码："), tnewpwd);
    form->addRow(QStringLiteral("再次输入新密码："), tnewpwd2);
    lay->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnOK = new QPushButton(QStringLiteral("修改(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnOK->setAutoDefault(false);
    btnExit->setAutoDefault(false);
    row->addWidget(btnOK);
    row->addWidget(btnExit);
    lay->addLayout(row);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
}

void TF_PwdModi::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Resetting then would wipe half-typed passwords.
    if (!e->spontaneous()) FormActivate();
}

void TF_PwdModi::FormActivate() {
    aname->setText(CurrentOperatorName);
    tOldPwd->clear();
    tnewpwd->clear();
    tnewpwd2->clear();
    tOldPwd->setFocus();
}

void TF_PwdModi::btnOKClick() {
    if (tnewpwd->text().trimmed() != tnewpwd2->text().trimmed()) {
        ui::MessageBox(QStringLiteral("两次密码输入不一致，不能修改密码！"), ui::kTitleSystem, ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    }
    const QString who = aname->text();
    // The name decides whose password is checked and changed, and the same value of who serves
    // both calls.
    if (passwords::CheckOperatorPasswordByName(who, tOldPwd->text())) {
        passwords::SetOperatorPassword(who, tnewpwd->text());
        tOldPwd->clear();
        tnewpwd->clear();
        tnewpwd2->clear();
        ui::MessageBox(QStringLiteral("密码修改成功！"), ui::kTitleSystem, ui::MB_OK | ui::MB_ICONINFORMATION);
        accept();
        return;
    }
    // The dialog stays open with its fields as typed, so the current password can be corrected.
    ui::MessageBox(QStringLiteral("当前密码错误，不能修改密码！"), ui::kTitleSystem, ui::MB_OK | ui::MB_ICONINFORMATION);
}

#include "moc_pwdmodi.cpp"
