/*
 * Covers the screen with a full-screen dialog until the current operator's password is entered.
 * exec() places the window, the show event locks it afresh through FormActivate(), and
 * btnOKClick() checks the password and sets m_unlocked before accepting. reject() and closeEvent()
 * read that flag and refuse to end the dialog while it is false.
 */
#include "shell/xtsd.h"

#include "services/core/context.h"
#include "forms/formregistry.h"
#include "platform/ui/msgbox.h"
#include "services/core/password.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Xtsd* F_Xtsd = nullptr;
// The till locks its screen through the registry.
REGISTER_FORM(TF_Xtsd, F_Xtsd);

TF_Xtsd::TF_Xtsd(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Xtsd"));
    setWindowTitle(QStringLiteral("屏幕已锁定"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground, false);

    auto* outer = new QVBoxLayout(this);
    // Spare height is shared 2 to 3 with the stretch at the end, so the card sits a little above
    // the middle: 500 spare pixels give 200 above and 300 below.
    outer->addStretch(2);
    auto* row = new QHBoxLayout;
    row->addStretch();
    Image1 = new QWidget(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Lets the card, a plain QWidget, take its background from the style sheet and stand out from
    // the gradient behind it.
    Image1->setAttribute(Qt::WA_StyledBackground, true);
    Image1->setFixedWidth(380);
    auto* card = new QVBoxLayout(Image1);
    card->setContentsMargins(32, 28, 32, 28);
    card->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("屏幕已锁定"), Image1);
    title->setObjectName(QStringLiteral("lockTitle"));
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.5);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    lAdmin = new QLabel(Image1);
    lAdmin->setObjectName(QStringLiteral("lAdmin"));
    lAdmin->setAlignment(Qt::AlignCenter);
    auto* hint = new QLabel(QStringLiteral("请输入当前操作员的密码解锁"), Image1);
    hint->setObjectName(QStringLiteral("lockHint"));
    hint->setAlignment(Qt::AlignCenter);
    tpwd = new QLineEdit(Image1);
    tpwd->setObjectName(QStringLiteral("tpwd"));
    tpwd->setEchoMode(QLineEdit::Password);
    tpwd->setMaxLength(passwords::kPasswordMaxLength);
    btnOK = new QPushButton(QStringLiteral("解    锁(F5)"), Image1);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    card->addWidget(title);
    card->addWidget(lAdmin);
    card->addWidget(hint);
    card->addWidget(tpwd);
    card->addWidget(btnOK);
    row->addWidget(Image1);
    row->addStretch();
    outer->addLayout(row);
    outer->addStretch(3);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

int TF_Xtsd::exec() {
    // cover the whole screen the program runs on
    QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // The geometry comes before the full-screen state, so that the window fills this screen and
    // not another one.
    if (s) setGeometry(s->geometry());
    setWindowState(windowState() | Qt::WindowFullScreen);
    return ui::BaseDialog::exec();
}

void TF_Xtsd::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x1c, 0x3b, 0x4f));
    g.setColorAt(1, QColor(0x14, 0x5a, 0x52));
    p.fillRect(rect(), g);
    ui::BaseDialog::paintEvent(e);
}

void TF_Xtsd::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Only a show made by the program locks afresh; one from the window system would wipe a
    // half-typed password.
    if (!e->spontaneous()) FormActivate();
}

void TF_Xtsd::FormActivate() {
    // The same dialog can be shown again after an unlock, and a flag left true would let reject()
    // and closeEvent() through.
    m_unlocked = false;
    lAdmin->setText(QStringLiteral("操作员：") + CurrentOperatorName);
    tpwd->clear();
    tpwd->setFocus();
}

void TF_Xtsd::btnOKClick() {
    if (passwords::CheckOperatorPasswordByName(CurrentOperatorName, tpwd->text())) {
        // Set before accept(), so that the checks on the flag no longer hold the dialog when it
        // closes.
        m_unlocked = true;
        tpwd->clear();
        accept();
        return;
    }
    ui::MessageBox(QStringLiteral("用户密码错误，请重新输入！"), ui::kTitleSystem, ui::MB_OK | ui::MB_ICONINFORMATION);
    tpwd->clear();
    tpwd->setFocus();
}

void TF_Xtsd::keyPressEvent(QKeyEvent* e) {
    // The switch looks at the key alone, not at modifiers, so Alt+F4 arriving as a key press is
    // swallowed too. Enter is handled here and does not reach the base dialog.
    switch (e->key()) {
        case Qt::Key_F4:
        case Qt::Key_Escape: return;  // no way out but the password
        case Qt::Key_F5:
        case Qt::Key_Return:
        case Qt::Key_Enter: btnOKClick(); return;
        default: break;
    }
    ui::BaseDialog::keyPressEvent(e);
}

void TF_Xtsd::closeEvent(QCloseEvent* e) {
    // A close asked for by the window system ends up here, past the key handler.
    if (!m_unlocked) e->ignore();
    else ui::BaseDialog::closeEvent(e);
}

void TF_Xtsd::reject() {
    if (m_unlocked) ui::BaseDialog::reject();
}

#include "moc_xtsd.cpp"
