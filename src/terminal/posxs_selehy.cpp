/*
 * Puts a member on the ticket open on the sales screen, or takes the member off, and has the
 * ticket's lines re-priced to match. btnSaveClick branches on the card field: empty means removal,
 * anything else is looked up together with the password. The sales screen is reached through the
 * global F_PosMainForm; when that is null the member is still checked, but nothing is shown or
 * re-priced.
 */
#include "terminal/posxs_selehy.h"

#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "services/core/lookups.h"
#include "services/terminal/memberselect.h"
#include "terminal/posmainform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Posxs_SeleHy* F_Posxs_SeleHy = nullptr;
REGISTER_FORM(TF_Posxs_SeleHy, F_Posxs_SeleHy);

TF_Posxs_SeleHy::TF_Posxs_SeleHy(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Posxs_SeleHy"));
    setWindowTitle(QStringLiteral("选择会员"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(18, 16, 18, 12);
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    auto* f = new QFormLayout;
    tbh = forms::MakeLineEdit(this, QStringLiteral("tbh"), 32);
    tpwd = forms::MakeLineEdit(this, QStringLiteral("tpwd"), 16);
    tpwd->setEchoMode(QLineEdit::Password);
    for (QLineEdit* e : {tbh, tpwd}) {
        e->setFont(big);
        e->setMinimumWidth(260);
    }
    f->addRow(QStringLiteral("会员卡号或电话："), tbh);
    f->addRow(QStringLiteral("请输入会员密码："), tpwd);
    v->addLayout(f);
    lblNote = forms::MakeNote(this, QStringLiteral("若会员编号为空，则删除已选会员"));
    v->addWidget(lblNote);
    auto* b = new QHBoxLayout;
    forms::AddDialogButtons(this, b, btnSave, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"), QStringLiteral("取消(Esc)"));
    v->addLayout(b);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

void TF_Posxs_SeleHy::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Skipping it keeps what the cashier has already typed.
    if (!e->spontaneous()) FormActivate();
}

void TF_Posxs_SeleHy::FormActivate() {
    tbh->clear();
    tpwd->clear();
    // The balance is dropped as soon as the dialog appears, so it stays cleared even if the
    // cashier cancels.
    if (F_PosMainForm) F_PosMainForm->memberBalance.clear();
    tbh->setFocus();
}

void TF_Posxs_SeleHy::btnSaveClick() {
    const QString key = SanitizeInput(tbh->text().trimmed());
    const QString password = SanitizeInput(tpwd->text().trimmed());
    TF_PosMainForm* screen = F_PosMainForm;
    if (screen) screen->memberBalance.clear();
    // The key was trimmed first, so a field holding only blanks also removes the member.
    if (key.isEmpty()) {
        if (screen) {
            screen->clearMember();
            ShowOutcome(till::RepriceTicket(screen->ticketNo(), {}, true));
        }
        accept();
        return;
    }
    const till::MemberChoice c = till::ChooseTillMember(key, password);
    if (!c.outcome.ok()) {
        ShowOutcome(c.outcome);
        tbh->setFocus();
        tbh->selectAll();
        return;
    }
    if (screen) {
        // The member must be on the screen first, because the re-pricing takes its member from
        // memberShown(). Its outcome is only displayed; the dialog accepts either way.
        screen->showMember(c.member);
        ShowOutcome(till::RepriceTicket(screen->ticketNo(), screen->memberShown(), false));
    }
    accept();
}

void TF_Posxs_SeleHy::btnExitClick() { reject(); }

#include "moc_posxs_selehy.cpp"
