/*
 * Gives entry dialogs a common frame and a fixed course. setFormArgs stores mode and key and
 * clears the last result, showing the dialog runs the derived FormActivate, and the buttons and
 * keys lead to its btnOKClick and btnPrinClick. The field grid is placed first in the root layout,
 * so fields stay above the closing row that addButtons appends.
 */
#include "finance/entrydialog.h"

#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace finance_forms {

EntryDialog::EntryDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& defaultMode)
    : ui::BaseDialog(parent), m_defaultMode(defaultMode), m_mode(defaultMode) {
    setObjectName(objectName);
    setWindowTitle(title);
    m_root = new QVBoxLayout(this);
    m_grid = new QGridLayout;
    // Field column 1 takes the spare width; the captions keep their own.
    m_grid->setColumnStretch(1, 1);
    m_root->addLayout(m_grid);
}

// Clearing the result keeps a reused dialog from handing back an earlier answer. A key that is not
// a number becomes 0.
void EntryDialog::setFormArgs(const forms::FormArgs& args) {
    m_mode = args.mode.isEmpty() ? m_defaultMode : args.mode;
    m_key = args.key.toLongLong();
    m_result = {};
}

void EntryDialog::addField(int row, int col, const QString& caption, QWidget* field, QWidget* beside, int span) {
    auto* l = new QLabel(caption, this);
    l->setBuddy(field);
    m_grid->addWidget(l, row, col, Qt::AlignRight);
    if (!beside) {
        m_grid->addWidget(field, row, col + 1, 1, span);
        return;
    }
    // Both widgets share the field's cell, and only the field grows.
    auto* h = new QHBoxLayout;
    h->addWidget(field, 1);
    h->addWidget(beside);
    m_grid->addLayout(h, row, col + 1, 1, span);
}

void EntryDialog::addButtons(const QString& okCaption, bool withPrint) {
    m_root->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnOK = forms::MakeButton(this, QStringLiteral("btnOK"), okCaption, 90);
    row->addWidget(btnOK);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // Without printing btnPrin stays null, which keyPressEvent tests before it acts on F4.
    if (withPrint) {
        btnPrin = forms::MakeButton(this, QStringLiteral("btnPrin"), QStringLiteral("打印(F4)"), 90);
        row->addWidget(btnPrin);
        connect(btnPrin, &QPushButton::clicked, this, [this] { btnPrinClick(); });
    }
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"), 90);
    row->addWidget(btnExit);
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
    m_root->addLayout(row);
}

QComboBox* EntryDialog::makeCombo(const QString& objectName) {
    auto* c = new QComboBox(this);
    c->setObjectName(objectName);
    return c;
}

bool EntryDialog::tellSave(const finance::FinanceSaved& s) {
    if (!s.outcome.ok()) {
        ShowOutcome(s.outcome);
        return false;
    }
    if (!s.notice.isEmpty()) ui::Info(s.notice);
    return true;
}

void EntryDialog::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; filling again then would overwrite what was typed.
    if (!e->spontaneous()) FormActivate();
}

void EntryDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F4 && btnPrin) {
        btnPrinClick();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

}  // namespace finance_forms

#include "moc_entrydialog.cpp"
