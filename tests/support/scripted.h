// Test harness of the widget tests: message boxes and modal forms answered
// by a script, and the database fixtures with the message script in place.
#pragma once

#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "support/fixtures.h"
#include "support/harness.h"

#include <QMap>
#include <Qt>
#include <QString>
#include <QUrl>
#include <QVector>
#include <functional>
#include <initializer_list>
#include <memory>

class QDialog;
class QLineEdit;

namespace ui {
class DataGrid;
}

namespace testing_support {

// Records every message box shown while alive and answers them: first from
// the queue of scripted answers, then with the default answer for the box's
// buttons (OK for OK-only boxes, `defaultQuestionAnswer` for the others).
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    void answer(int id) { m_answers.push_back(id); }          // queue IDYES, IDNO, ...
    void answerInput(const QString& text, bool ok = true);     // queue an input-box answer
    int defaultQuestionAnswer = ui::IDNO;
    // Unscripted questions answered as an Enter pressed on the box answers
    // them: by its default button (No with MB_DEFBUTTON2, Yes otherwise),
    // as a scanner's Enter does when the box comes up under it.
    bool answerAsEnter = false;
    const QVector<ui::MessageRecord>& shown() const { return m_shown; }
    QStringList texts() const;
    QString last() const { return m_shown.isEmpty() ? QString() : m_shown.back().text; }
    bool saw(const QString& fragment) const;  // some box text contains fragment
    void clear() { m_shown.clear(); }

private:
    QVector<int> m_answers;
    QVector<std::pair<QString, bool>> m_inputs;
    QVector<ui::MessageRecord> m_shown;
};

// Answers modal openings: a handler per form class name (QMetaObject class
// name, e.g. "TF_Login"); unlisted forms are recorded and rejected.
class ScriptedModals {
public:
    ScriptedModals();
    ~ScriptedModals();
    void on(const QString& className, std::function<int(QDialog*)> handler) { m_handlers[className] = std::move(handler); }
    QStringList opened() const { return m_opened; }

private:
    QMap<QString, std::function<int(QDialog*)>> m_handlers;
    QStringList m_opened;
};

// Records the addresses handed to the desktop (web pages, local files)
// instead of opening them.
class RecordedUrls {
public:
    RecordedUrls();
    ~RecordedUrls();
    const QList<QUrl>& opened() const { return m_opened; }

private:
    QList<QUrl> m_opened;
};

// A fixture whose message boxes are scripted from before its SetUp on.
template <class Base>
class Scripted : public Base {
protected:
    void SetUp() override {
        msgs = std::make_unique<ScriptedMessages>();
        Base::SetUp();
    }
    void TearDown() override {
        Base::TearDown();
        msgs.reset();
    }
    std::unique_ptr<ScriptedMessages> msgs;
};
using ScriptedDbFixture = Scripted<DbFixture>;
using ScriptedOperatorFixture = Scripted<OperatorFixture>;

// Keys as a user presses them: each sent to the widget holding the focus
// (QApplication::focusWidget()), events processed between them. A failure
// when no widget holds the focus.
void TypeKeys(const QString& text);
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The focused field emptied as a user does it (select all, delete), then
// `text` typed into it; a text longer than a hand types (more than 64
// characters) is pasted (Ctrl+V) instead.
void RetypeFocused(const QString& text);
// Types `text` into a cell as a user does: the cell of the grid's row
// `viewRow` and column `field` made current, F2, the text typed over what
// the cell holds, Enter; events processed after.
void TypeIntoCell(ui::DataGrid* grid, int viewRow, const QString& field, const QString& text);
// For each of `texts`: typed over what `field` holds, its dialog's OK (F5)
// pressed, the boxes shown then; `restore` typed back after each.
QVector<QStringList> BoxesAfterTyping(QLineEdit* field, const QStringList& texts, const QString& restore,
                                      ScriptedMessages& msgs);
// The same in a grid's cell (TypeIntoCell), nothing typed back.
QVector<QStringList> BoxesAfterTypingInCell(ui::DataGrid* grid, int viewRow, const QString& field,
                                            const QStringList& texts, ScriptedMessages& msgs);
// A quantity of a million or more typed into `qty` and OK pressed: the one
// box shown is the question before it is taken, No its default.
void ExpectUnusualQuantityAsked(QLineEdit* qty, const QString& typed, ScriptedMessages& msgs);
// Shows `w` as the active window (a dialog a scripted modal opening hands
// over), events processed, so that its focus is the application's.
void ShowActive(QWidget* w);

// A failure for every caption of `captions` that no label of `w` shows
// exactly.
void ExpectCaptions(const QWidget* w, std::initializer_list<const char*> captions);

}  // namespace testing_support
