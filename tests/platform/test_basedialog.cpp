// Enter on a form: it moves the focus on from a plain field, and a field that
// keeps its Enter (a scanned code, a search) acts on it alone: the focus
// stays, so the next keys land there again, and no button of the form is
// pressed.
#include "platform/ui/basedialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

struct EnterForm : ui::BaseDialog {
    QLineEdit* plain = new QLineEdit(this);
    QLineEdit* kept = new QLineEdit(this);
    QLineEdit* after = new QLineEdit(this);
    QPushButton* ok = new QPushButton(QStringLiteral("确定"), this);
    int acted = 0;
    int pressed = 0;
    EnterForm() {
        auto* v = new QVBoxLayout(this);
        for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(kept), static_cast<QWidget*>(after),
                           static_cast<QWidget*>(ok)})
            v->addWidget(w);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { ++pressed; });
        connect(kept, &QLineEdit::returnPressed, this, [this] { ++acted; });
        ui::keepEnter(kept);
    }
    void okPressed() override {}
};

}  // namespace

TEST(BaseDialogKeys, EnterMovesOnExceptFromAFieldThatKeepsIt) {
    EnterForm f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    const struct {
        const char* what;
        QLineEdit* from;
        QWidget* focusAfter;
        int acted;
    } cases[] = {{"a plain field", f.plain, f.kept, 0}, {"a field that keeps its Enter", f.kept, f.kept, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.acted = f.pressed = 0;
        c.from->setFocus();
        QCoreApplication::processEvents();
        for (int i = 0; i < (c.acted ? c.acted : 1); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(QApplication::focusWidget(), c.focusAfter);
        EXPECT_EQ(f.acted, c.acted);
        EXPECT_EQ(f.pressed, 0);
    }
}
