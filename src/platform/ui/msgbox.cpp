/*
 * Builds message boxes and text prompts and turns the button pressed into an ID code. The
 * shorthands all go through MessageBox, which asks an installed handler first and builds a real
 * box only without one. The text prompt has a handler of its own. Both handlers are file-wide, so
 * one that is set answers every later call until it is replaced.
 */
#include "platform/ui/msgbox.h"

#include "platform/ui/askdefault.h"

#include <QApplication>
#include <QInputDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>

namespace ui {

namespace {
MessageHandler g_handler;
InputHandler g_input;
}  // namespace

void setMessageHandler(MessageHandler h) { g_handler = std::move(h); }
void setInputHandler(InputHandler h) { g_input = std::move(h); }
bool hasMessageHandler() { return static_cast<bool>(g_handler); }

void FitMessageBoxTitle(QMessageBox& box) {
    // The title bar shows the title, the window's icon and its buttons; a
    // box as narrow as a short text would cut the title to its first letter.
    const int need = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 140;
    // QMessageBox takes its size from its layout, so the width is forced by a spacer of no height
    // in a new last row across all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

int MessageBox(const QString& text, const QString& title, int flags) {
    MessageRecord rec{text, title, flags, 0};
    if (g_handler) return g_handler(rec);

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    // The icons are codes, not single bits: MB_ICONWARNING (0x30) equals MB_ICONERROR |
    // MB_ICONQUESTION, so the four bits are compared as a whole.
    switch (flags & 0xF0) {
        case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
    }
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    // Buttons not added stay null, and the code below tells from that what the box offers. MB_OK
    // is 0 and takes the default branch.
    switch (flags & 0x0F) {
        case MB_OKCANCEL:
            ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
            cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
            break;
        case MB_YESNO:
            yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
            no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
            break;
        case MB_YESNOCANCEL:
            yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
            no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
            cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
            break;
        default: ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole); break;
    }
    // A wanted button the box lacks is replaced by another: MB_DEFBUTTON3 on a Yes/No box picks
    // No, MB_DEFBUTTON2 on OK/Cancel picks Cancel.
    if (flags & MB_DEFBUTTON3) box.setDefaultButton(cancel ? cancel : no);
    else if (flags & MB_DEFBUTTON2) box.setDefaultButton(no ? no : cancel);
    else box.setDefaultButton(yes ? yes : ok);
    // Escape gives the answer that commits to least: Cancel, else No, else OK.
    if (cancel) box.setEscapeButton(cancel);
    else if (no) box.setEscapeButton(no);
    else box.setEscapeButton(ok);
    FitMessageBoxTitle(box);
    box.exec();
    auto* clicked = box.clickedButton();
    // The second test matters when no button was clicked: a null `clicked` would otherwise equal a
    // button the box lacks.
    if (clicked == yes && yes) return IDYES;
    if (clicked == no && no) return IDNO;
    if (clicked == ok && ok) return IDOK;
    // A click on Cancel ends here too, as does a box closed without a button.
    return cancel ? IDCANCEL : (no ? IDNO : IDOK);
}

void Info(const QString& text, const QString& title) { MessageBox(text, title, MB_OK | MB_ICONINFORMATION); }
void Warn(const QString& text, const QString& title) { MessageBox(text, title, MB_OK | MB_ICONWARNING); }
void Error(const QString& text, const QString& title) { MessageBox(text, title, MB_OK | MB_ICONERROR); }
bool Ask(const QString& text, const QString& title) {
    return MessageBox(text, title, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
// Enter and Escape both answer No here, so true takes a deliberate Yes.
bool AskDefaultNo(const QString& text, const QString& title) {
    return MessageBox(text, title, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

int AskCancelDefaultCancel(const QString& text, const QString& title) {
    return MessageBox(text, title, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3);
}
// Compare the result with the ID codes: none of them is 0, so as a condition even IDCANCEL would
// count as true.
int AskCancel(const QString& text, const QString& title) {
    return MessageBox(text, title, MB_YESNOCANCEL | MB_ICONQUESTION);
}

// `value` fills the entry at first and is replaced only on OK; accepting an empty entry still
// returns true. An input handler sees neither the title nor `password`.
bool InputText(const QString& title, const QString& prompt, QString& value, bool password) {
    if (g_input) return g_input(prompt, value);
    bool ok = false;
    QString v = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                      password ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    if (ok) value = v;
    return ok;
}

}  // namespace ui
