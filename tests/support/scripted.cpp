/*
 * Stands in for the user in window tests: handlers installed in the ui layer answer message boxes,
 * inputs, dialogs and opened addresses and record them, while the key functions type into whatever
 * widget has the focus. The handlers hold a pointer to the object that installed them, so each
 * destructor puts an empty handler in its place. The functions returning or checking boxes join
 * the two halves: they type, then read what ScriptedMessages recorded.
 */
#include "support/scripted.h"

#include "platform/ui/askdefault.h"
#include "platform/ui/desktop.h"
#include "platform/ui/grid.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

namespace testing_support {

// ------------------------------------------------------------ messages

ScriptedMessages::ScriptedMessages() {
    ui::setMessageHandler([this](const ui::MessageRecord& r) {
        ui::MessageRecord rec = r;
        int buttons = r.flags & 0x0F;
        // Queued answers go first, even to a box with only OK, so an unexpected notice uses up the
        // answer meant for the question after it.
        if (!m_answers.isEmpty()) {
            rec.answer = m_answers.takeFirst();
        } else if (buttons == ui::MB_OK) {
            rec.answer = ui::IDOK;
        } else if (answerAsEnter) {
            // Enter presses the default button: OK/Cancel with MB_DEFBUTTON2 gives IDCANCEL, and
            // without it IDOK.
            const bool second = r.flags & ui::MB_DEFBUTTON2;
            rec.answer = buttons == ui::MB_OKCANCEL ? (second ? ui::IDCANCEL : ui::IDOK) : (second ? ui::IDNO : ui::IDYES);
        } else if (buttons == ui::MB_OKCANCEL) {
            // The default answer is given in yes/no terms, so IDYES becomes IDOK here and any
            // other value IDCANCEL.
            rec.answer = defaultQuestionAnswer == ui::IDYES ? ui::IDOK : ui::IDCANCEL;
        } else {
            rec.answer = defaultQuestionAnswer;
        }
        m_shown.push_back(rec);
        return rec.answer;
    });
    ui::setInputHandler([this](const QString& prompt, QString& value) {
        ui::MessageRecord rec{prompt, QStringLiteral("input"), 0, 0};
        // Prompts join the same list as messages, so texts() and saw() find them too. The prompt
        // is recorded even when no input is queued, which counts as cancelling.
        m_shown.push_back(rec);
        if (m_inputs.isEmpty()) return false;
        auto a = m_inputs.takeFirst();
        // A cancelled input leaves the caller's value as it was.
        if (a.second) value = a.first;
        return a.second;
    });
}

ScriptedMessages::~ScriptedMessages() {
    ui::setMessageHandler({});
    ui::setInputHandler({});
}

void ScriptedMessages::answerInput(const QString& text, bool ok) { m_inputs.push_back({text, ok}); }

QStringList ScriptedMessages::texts() const {
    QStringList l;
    for (const auto& r : m_shown) l << r.text;
    return l;
}

bool ScriptedMessages::saw(const QString& fragment) const {
    for (const auto& r : m_shown)
        if (r.text.contains(fragment)) return true;
    return false;
}

// ------------------------------------------------------------ modals

ScriptedModals::ScriptedModals() {
    ui::setModalHandler([this](QDialog* d) {
        const QString cls = QString::fromLatin1(d->metaObject()->className());
        // Recorded before the handler runs, so a dialog opened from within it is listed after its
        // parent.
        m_opened << cls;
        // The key is the exact class name from the meta-object, including any namespace; a
        // subclass without Q_OBJECT goes by its base's name. Dialogs with no entry are rejected at
        // once.
        auto it = m_handlers.find(cls);
        if (it != m_handlers.end()) return (*it)(d);
        return int(QDialog::Rejected);
    });
}

ScriptedModals::~ScriptedModals() { ui::setModalHandler({}); }

// ------------------------------------------------------------ desktop

RecordedUrls::RecordedUrls() {
    ui::setUrlHandler([this](const QUrl& url) {
        m_opened << url;
        return true;
    });
}

RecordedUrls::~RecordedUrls() { ui::setUrlHandler({}); }

// ------------------------------------------------------------ keys

namespace {
// The widget the next key goes to, events processed first.
QWidget* keyTarget() {
    QApplication::processEvents();
    QWidget* w = QApplication::focusWidget();
    if (!w) ADD_FAILURE() << "no widget holds the focus";
    return w;
}
}  // namespace

void TypeKeys(const QString& text) {
    for (const QChar c : text) {
        // Looked up for every character, because a key may move the focus. Once nothing has it, a
        // failure is recorded and the rest of the text is dropped.
        QWidget* w = keyTarget();
        if (!w) break;
        if (c.unicode() < 128) {
            QTest::keyClicks(w, QString(c));
        } else {
            // A character no key of its own stands for (full-width digits
            // from an input method): its text on an unknown key.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QApplication::sendEvent(w, &release);
        }
    }
    QApplication::processEvents();
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (QWidget* w = keyTarget()) QTest::keyClick(w, key, modifiers);
    QApplication::processEvents();
}

void RetypeFocused(const QString& text) {
    PressKey(Qt::Key_A, Qt::ControlModifier);
    PressKey(Qt::Key_Delete);
    // Up to 64 characters are typed one by one; from 65 on the text is pasted in one step, which
    // replaces the clipboard's content. An empty text just leaves the field cleared.
    if (text.size() <= 64) {
        TypeKeys(text);
        return;
    }
    QApplication::clipboard()->setText(text);
    PressKey(Qt::Key_V, Qt::ControlModifier);
}

void TypeIntoCell(ui::DataGrid* grid, int viewRow, const QString& field, const QString& text) {
    QTableView* view = grid->view();
    const ui::GridColumn* c = grid->column(field);
    if (!c) {
        ADD_FAILURE() << "no column " << field.toStdString();
        return;
    }
    view->setFocus();
    // F2 edits the current cell, so the cell must be set first. The text then goes to whatever has
    // the focus after F2, and Return commits it.
    view->setCurrentIndex(view->model()->index(viewRow, c->index()));
    PressKey(Qt::Key_F2);
    RetypeFocused(text);
    PressKey(Qt::Key_Return);
    QApplication::processEvents();
}

QVector<QStringList> BoxesAfterTyping(QLineEdit* field, const QStringList& texts, const QString& restore,
                                      ScriptedMessages& msgs) {
    QVector<QStringList> seen;
    for (const QString& t : texts) {
        field->setFocus();
        RetypeFocused(t);
        // Cleared after the typing, so only boxes raised by F5 are counted.
        msgs.clear();
        PressKey(Qt::Key_F5);
        seen << msgs.texts();
        // The focus is set again because F5 may have moved it. Restoring the value gives every
        // text the same start; boxes this raises are dropped by the next round's clear.
        field->setFocus();
        RetypeFocused(restore);
    }
    return seen;
}

QVector<QStringList> BoxesAfterTypingInCell(ui::DataGrid* grid, int viewRow, const QString& field,
                                            const QStringList& texts, ScriptedMessages& msgs) {
    QVector<QStringList> seen;
    for (const QString& t : texts) {
        // Cleared before the typing, unlike in BoxesAfterTyping, because here the boxes come while
        // the cell is edited and committed.
        msgs.clear();
        TypeIntoCell(grid, viewRow, field, t);
        seen << msgs.texts();
    }
    return seen;
}

void ExpectUnusualQuantityAsked(QLineEdit* qty, const QString& typed, ScriptedMessages& msgs) {
    qty->setFocus();
    RetypeFocused(typed);
    msgs.clear();
    PressKey(Qt::Key_F5);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("数量“") + typed +
                                        QStringLiteral("”超过一百万，可能是把条码输入了数量栏。确定要保存这个数量吗？")});
    // EXPECT_EQ does not stop the function, so the list may be empty here and back() needs the
    // guard. The flag makes the second button the default, so Enter alone does not confirm the
    // quantity.
    if (!msgs.shown().isEmpty()) EXPECT_TRUE(msgs.shown().back().flags & ui::MB_DEFBUTTON2);
}

void ShowActive(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
    // Sets Qt's own active window directly instead of waiting for the window system, as showActive
    // does.
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

void ExpectCaptions(const QWidget* w, std::initializer_list<const char*> captions) {
    QStringList shown;
    // Takes labels at any depth, hidden ones included, and compares whole texts, so a mnemonic's
    // "&" or a trailing colon must be in the caption.
    for (const QLabel* l : w->findChildren<QLabel*>()) shown << l->text();
    for (const char* c : captions)
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c))) << w->objectName().toStdString() << " lacks " << c;
}

}  // namespace testing_support
