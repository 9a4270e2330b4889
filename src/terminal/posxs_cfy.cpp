/*
 * Collects a buyer's registration and, when the review box is ticked, a pharmacist's login before
 * the dialog may be accepted. Showing the dialog empties the text fields through FormActivate;
 * btnOKClick decides whether it closes. The caller takes the result from registration(), which
 * reads the live fields, so it has to be called before the dialog is shown again.
 */
#include "terminal/posxs_cfy.h"

#include "forms/listform_tools.h"
#include "platform/ui/msgbox.h"
#include "services/core/lookups.h"
#include "services/core/password.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Posxs_Cfy* F_Posxs_Cfy = nullptr;

TF_Posxs_Cfy::TF_Posxs_Cfy(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Posxs_Cfy"));
    setWindowTitle(QStringLiteral("处方药信息登记"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    txm = forms::MakeLineEdit(this, QStringLiteral("txm"), 16);
    tcardno = forms::MakeLineEdit(this, QStringLiteral("tcardno"), 32);
    tcfhm = forms::MakeLineEdit(this, QStringLiteral("tcfhm"), 32);
    taddr = forms::MakeLineEdit(this, QStringLiteral("taddr"), 32);
    tmobile = forms::MakeLineEdit(this, QStringLiteral("tmobile"), 32);
    chkYs = new QCheckBox(QStringLiteral("启用药师审核"), this);
    chkYs->setObjectName(QStringLiteral("chkYs"));
    tyaoshi = forms::MakeLineEdit(this, QStringLiteral("tyaoshi"), 32);
    tyspwd = forms::MakeLineEdit(this, QStringLiteral("tyspwd"), 32);
    tyspwd->setEchoMode(QLineEdit::Password);
    // These two captions are widgets of their own, unlike the rows above that pass addRow a text,
    // so that chkYsClick can hide them together with their fields.
    lYaoshi = new QLabel(QStringLiteral("药师："), this);
    lYspwd = new QLabel(QStringLiteral("密码："), this);
    f->addRow(QStringLiteral("购买人姓名："), txm);
    f->addRow(QStringLiteral("身份证号码："), tcardno);
    f->addRow(QStringLiteral("处方号码："), tcfhm);
    f->addRow(QStringLiteral("住址："), taddr);
    f->addRow(QStringLiteral("手机号码："), tmobile);
    f->addRow(QString(), chkYs);
    f->addRow(lYaoshi, tyaoshi);
    f->addRow(lYspwd, tyspwd);
    for (QLineEdit* e : {txm, tcardno, tcfhm, taddr, tmobile, tyaoshi, tyspwd}) e->setMinimumWidth(240);
    v->addLayout(f);
    auto* b = new QHBoxLayout;
    forms::AddDialogButtons(this, b, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"));
    v->addLayout(b);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(chkYs, &QCheckBox::toggled, this, [this] { chkYsClick(); });
}

void TF_Posxs_Cfy::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    FormActivate();
}

// The check box is not reset: a review switched on for one buyer is still on for the next. Hence
// the explicit chkYsClick call, since toggled fires only on a change and would not hide the
// pharmacist fields at the first showing.
void TF_Posxs_Cfy::FormActivate() {
    for (QLineEdit* ed : {txm, tcardno, tcfhm, taddr, tmobile, tyaoshi, tyspwd}) ed->clear();
    chkYsClick();
    txm->setFocus();
}

void TF_Posxs_Cfy::chkYsClick() {
    const bool on = chkYs->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{tyaoshi, tyspwd, lYaoshi, lYspwd}) w->setVisible(on);
}

void TF_Posxs_Cfy::btnOKClick() {
    if (!chkYs->isChecked()) {
        accept();
        return;
    }
    if (tyaoshi->text().trimmed().isEmpty()) {
        ui::Info(QStringLiteral("处方药需要药师审核，请输入\r\n\r\n药师登录名称和登录密码。"));
        return;
    }
    // The name is trimmed but the password goes in as typed, so blanks in it count. A refusal
    // leaves the dialog open with the entries kept.
    if (!passwords::CheckOperatorPasswordByName(tyaoshi->text().trimmed(), tyspwd->text())) {
        ui::Info(QStringLiteral("药师的用户名或密码不正确，请重新输入。"));
        return;
    }
    accept();
}

// With the review off the pharmacist comes back empty, even if a name was typed before the box was
// unticked.
till::Registration TF_Posxs_Cfy::registration() const {
    auto t = [](const QLineEdit* e) { return SanitizeInput(e->text().trimmed()); };
    return {t(txm), t(tcardno), t(tcfhm), t(taddr), t(tmobile), chkYs->isChecked() ? t(tyaoshi) : QString()};
}

#include "moc_posxs_cfy.cpp"
