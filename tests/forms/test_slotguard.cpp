// Slots a form connects run under the exception guard: what a handler throws
// shows the system's box (the application's handler) and the form and the
// program go on.
#include "platform/ui/basedialog.h"
#include "support/scripted.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A form connecting in each way forms do: a lambda with the form as context,
// a member slot taking fewer arguments than its signal, a lambda without a
// context taking the signal's argument, and a slot throwing something other
// than a std::exception.
class GuardedForm : public ui::BaseDialog {
public:
    GuardedForm() {
        failing = new QPushButton(QStringLiteral("fail"), this);
        working = new QPushButton(QStringLiteral("work"), this);
        odd = new QPushButton(QStringLiteral("odd"), this);
        edit = new QLineEdit(this);
        connect(failing, &QPushButton::clicked, this, [this] {
            ++attempts;
            throw std::runtime_error("Button Handler Failed");
        });
        connect(working, &QPushButton::clicked, this, &GuardedForm::work);
        connect(edit, &QLineEdit::textChanged, [this](const QString& t) {
            if (t == QLatin1String("bad")) throw std::runtime_error("Bad Text");
            typed = t;
        });
        connect(odd, &QPushButton::clicked, this, [] { throw 42; });
    }
    void work() { ++worked; }

    QPushButton* failing;
    QPushButton* working;
    QPushButton* odd;
    QLineEdit* edit;
    int attempts = 0;
    int worked = 0;
    QString typed;
};

TEST(SlotGuard, ThrowInAButtonHandlerShowsTheBoxAndTheFormGoesOn) {
    testing_support::ScriptedMessages msgs;
    GuardedForm form;
    form.show();
    // Through the mouse, twice: the box each time, the button not left down.
    for (int i = 1; i <= 2; ++i) {
        QTest::mouseClick(form.failing, Qt::LeftButton);
        EXPECT_EQ(form.attempts, i);
        ASSERT_EQ(msgs.shown().size(), i);
        EXPECT_EQ(msgs.last(), "button handler failed");
        EXPECT_EQ(msgs.shown().back().title, ui::kTitleSystem);
        EXPECT_FALSE(form.failing->isDown());
    }
    // Emitted outside any event (a click from code, a text set): nothing
    // escapes to the caller.
    msgs.clear();
    EXPECT_NO_THROW(form.failing->click());
    EXPECT_NO_THROW(form.edit->setText(QStringLiteral("bad")));
    EXPECT_NO_THROW(form.odd->click());
    EXPECT_EQ(msgs.texts(), QStringList({"button handler failed", "bad text", "unknown error"}));
    // The form goes on: its other slots run, with and without the signal's
    // argument.
    QTest::mouseClick(form.working, Qt::LeftButton);
    form.working->click();
    form.edit->setText(QStringLiteral("good"));
    EXPECT_EQ(form.worked, 2);
    EXPECT_EQ(form.typed, "good");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(msgs.shown().size(), 3);
}

}  // namespace
