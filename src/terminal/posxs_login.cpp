/*
 * Asks for a supervisor's password and holds the confirmed name and role until the caller collects
 * them. Each show event forgets the previous result and reloads the names; the button, Enter and
 * okPressed all end in btnOKClick, which stores the pair only after the check succeeds. A caller
 * that needs the role must read supervisorRole before takeSupervisor, because taking the name
 * clears both.
 */
#include "terminal/posxs_login.h"

#include "forms/listform_tools.h"
#include "platform/ui/msgbox.h"
#include "services/core/password.h"
#include "services/terminal/till.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Posxs_Login* F_Posxs_Login = nullptr;

TF_Posxs_Login::TF_Posxs_Login(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Posxs_Login"));
    setWindowTitle(QStringLiteral("退货-柜长授权"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    comAdmin = new QComboBox(this);
    comAdmin->setObjectName(QStringLiteral("comAdmin"));
    comAdmin->setMinimumWidth(200);
    tpwd = forms::MakeLineEdit(this, QStringLiteral("tpwd"), passwords::kPasswordMaxLength);
    tpwd->setEchoMode(QLineEdit::Password);
    f->addRow(QStringLiteral("柜长："), comAdmin);
    f->addRow(QStringLiteral("密码："), tpwd);
    v->addLayout(f);
    auto* b = new QHBoxLayout;
    forms::AddDialogButtons(this, b, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    v->addLayout(b);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

// The title is more than display: btnOKClick passes it to CheckSupervisor, so set it before the
// dialog is confirmed.
void TF_Posxs_Login::setCaption(const QString& caption) { setWindowTitle(caption); }

void TF_Posxs_Login::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    FormActivate();
}

void TF_Posxs_Login::FormActivate() {
    // Clearing here means that a cancelled dialog yields an empty name, not the supervisor of an
    // earlier showing.
    m_name.clear();
    m_role.clear();
    comAdmin->clear();
    comAdmin->addItems(till::SupervisorNames());
    if (comAdmin->count() > 0) comAdmin->setCurrentIndex(0);
    tpwd->clear();
    tpwd->setFocus();
}

void TF_Posxs_Login::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        btnOKClick();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

void TF_Posxs_Login::btnOKClick() {
    // The role goes into a local first, so a failed attempt leaves m_role untouched.
    QString role;
    if (till::CheckSupervisor(comAdmin->currentText(), tpwd->text(), windowTitle(), &role)) {
        m_name = comAdmin->currentText();
        m_role = role;
        accept();
        return;
    }
    ui::Info(QStringLiteral("用户密码不正确，请重新输入！"));
    tpwd->clear();
    tpwd->setFocus();
}

QString TF_Posxs_Login::takeSupervisor() {
    const QString n = m_name;
    m_name.clear();
    m_role.clear();
    return n;
}

#include "moc_posxs_login.cpp"
