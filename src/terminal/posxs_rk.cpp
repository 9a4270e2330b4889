/*
 * Records one cash movement of the drawer, in or out, depending on the kind given to the
 * constructor. Showing the dialog fills in the cashier, a provisional number and an amount of 0;
 * confirming reads the amount, saves it and accepts only if the save succeeded. TF_Posxs_Rk adds
 * nothing but the kind In and its object name.
 */
#include "terminal/posxs_rk.h"

#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/numberfield.h"
#include "terminal/tenderfields.h"
#include "services/core/context.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TF_Posxs_Rk* F_Posxs_Rk = nullptr;
REGISTER_FORM(TF_Posxs_Rk, F_Posxs_Rk);

PosCashMoveDialog::PosCashMoveDialog(till::CashMove kind, QWidget* parent) : ui::BaseDialog(parent), m_kind(kind) {
    const bool in = kind == till::CashMove::In;
    setWindowTitle(in ? QStringLiteral("入款") : QStringLiteral("出款"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 16, 18, 12);
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(10);
    aname = new QLabel(this);
    aname->setObjectName(QStringLiteral("aname"));
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    // The length limit counts the sign and the point as well: "-1234.56" already fills the 8
    // places of a cash-in.
    tje = forms::MakeLineEdit(this, QStringLiteral("tje"), in ? 8 : 9);
    tje->setFont(big);
    tje->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tje->setMinimumWidth(200);
    // This only filters characters. Since each part is optional, "", "-" and "." match too, so the
    // text still has to pass ReadNumberField before it is saved.
    tje->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), tje));
    g->addWidget(new QLabel(QStringLiteral("收银员："), this), 0, 0, Qt::AlignRight);
    g->addWidget(aname, 0, 1);
    g->addWidget(new QLabel(in ? QStringLiteral("入款单号：") : QStringLiteral("出款单号："), this), 1, 0, Qt::AlignRight);
    g->addWidget(gldjh, 1, 1);
    g->addWidget(new QLabel(in ? QStringLiteral("入款金额：") : QStringLiteral("出款金额："), this), 2, 0, Qt::AlignRight);
    g->addWidget(tje, 2, 1);
    root->addLayout(g);
    auto* b = new QHBoxLayout;
    forms::AddDialogButtons(this, b, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    root->addLayout(b);
    // Drops whatever connections btnOK already has to this dialog, so that a click runs btnOKClick
    // once and nothing else. It must stay ahead of the connect below, which it would cut as well.
    QObject::disconnect(btnOK, nullptr, this, nullptr);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void PosCashMoveDialog::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    FormActivate();
}

void PosCashMoveDialog::FormActivate() {
    aname->setText(CurrentOperatorName);
    // For display only: the save is not given this number, and btnOKClick replaces it with the one
    // actually written.
    gldjh->setText(till::NextCashMoveNumber(m_kind));
    tje->setText(QStringLiteral("0"));
    tje->setFocus();
    // With the 0 selected, the first digit typed replaces it.
    tje->selectAll();
}

void PosCashMoveDialog::keyPressEvent(QKeyEvent* e) {
    // Enter in the amount saves at once.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == tje) {
        btnOKClick();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

void PosCashMoveDialog::btnOKClick() {
    double amount = 0;
    if (!ui::ReadNumberField(tje, m_kind == till::CashMove::In ? QStringLiteral("入款金额") : QStringLiteral("出款金额"),
                             PaymentDecimals(), true, &amount))
        return;
    const till::SavedCashMove s = till::SaveCashMove(m_kind, amount);
    // A failed save leaves the dialog open with the amount still in place, and savedNumber keeps
    // its earlier value.
    if (!s.outcome.ok()) {
        ShowOutcome(s.outcome);
        return;
    }
    gldjh->setText(s.number);
    m_saved = s.number;
    accept();
}

TF_Posxs_Rk::TF_Posxs_Rk(QWidget* parent) : PosCashMoveDialog(till::CashMove::In, parent) {
    setObjectName(QStringLiteral("F_Posxs_Rk"));
}

#include "moc_posxs_rk.cpp"
