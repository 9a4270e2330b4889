// Every message box of the system goes through here, so tests can answer
// them and read what was shown.
#pragma once

#include <QString>

class QMessageBox;
#include <QStringList>
#include <functional>

namespace ui {

// Buttons and icons, combined with '|', and the answers.
enum : int {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

inline const QString kTitleSystem = QStringLiteral("系统提示");   // refusals, errors, notices
inline const QString kTitleRemind = QStringLiteral("信息提醒");   // questions

struct MessageRecord {
    QString text;
    QString title;
    int flags = 0;
    int answer = 0;
};

// Shows a box and returns the button pressed (IDOK, IDYES, ...).
int MessageBox(const QString& text, const QString& title = kTitleSystem, int flags = MB_OK | MB_ICONINFORMATION);
// Widens a message box to show its whole title ("系统提示" over a short
// text), whatever its text.
void FitMessageBoxTitle(QMessageBox& box);

// Shorthands for the common boxes.
void Info(const QString& text, const QString& title = kTitleSystem);      // OK, information icon
void Warn(const QString& text, const QString& title = kTitleSystem);      // OK, warning icon
void Error(const QString& text, const QString& title = kTitleSystem);     // OK, error icon
bool Ask(const QString& text, const QString& title = kTitleRemind);       // Yes/No, question icon; true on Yes
int AskCancel(const QString& text, const QString& title = kTitleRemind);  // Yes/No/Cancel -> IDYES/IDNO/IDCANCEL

// A one-line text prompt; false when cancelled. `password` masks the entry.
bool InputText(const QString& title, const QString& prompt, QString& value, bool password = false);

// Test hooks. A handler replaces the real box; it receives the record and
// returns the answer. The input handler gets the prompt and returns the
// text, or an empty optional-like pair (ok=false) for cancel.
using MessageHandler = std::function<int(const MessageRecord&)>;
using InputHandler = std::function<bool(const QString& prompt, QString& value)>;
void setMessageHandler(MessageHandler h);
void setInputHandler(InputHandler h);
bool hasMessageHandler();

}  // namespace ui
