// How the forms look on the screens the shops have: every registered form
// fits a 1024x768 screen with its buttons in sight, on each of its pages.
// With STOCKARA_SHOTS set to a folder, the forms are also saved there as
// pictures (run under Xvfb to look at them as a user would).
#include "shell/formregistry.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "platform/ui/basedialog.h"
#include "test_admin_fixture.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

namespace {

QString shotFolder() { return qEnvironmentVariable("STOCKARA_SHOTS"); }

void saveShot(QWidget* w, const QString& name) {
    const QString dir = shotFolder();
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// A button the user cannot reach: outside the form, or cut off by a frame
// around it. Buttons inside scroll areas are reached by scrolling.
bool insideScrollArea(const QWidget* w, const QWidget* top) {
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

QStringList unreachableButtons(QWidget* form) {
    QStringList out;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || qobject_cast<QTabBar*>(b->parentWidget())) continue;  // tab scrollers
        if (insideScrollArea(b, form)) continue;
        const QString name = b->objectName().isEmpty() ? b->text() : b->objectName();
        const QRect r(b->mapTo(form, QPoint(0, 0)), b->size());
        if (!form->rect().contains(r)) {
            out << name + QStringLiteral(" outside the form");
            continue;
        }
        for (QWidget* p = b->parentWidget(); p && p != form; p = p->parentWidget()) {
            if (!p->rect().contains(QRect(b->mapTo(p, QPoint(0, 0)), b->size()))) {
                out << name + QStringLiteral(" cut off by ") + p->metaObject()->className();
                break;
            }
        }
        if (b->height() < b->minimumSizeHint().height() - 2) out << name + QStringLiteral(" squeezed");
    }
    // Long pages scroll down, never sideways.
    for (QScrollArea* s : form->findChildren<QScrollArea*>())
        if (s->isVisible() && s->horizontalScrollBar()->isVisible())
            out << s->objectName() + QStringLiteral(" scrolls sideways");
    return out;
}

}  // namespace

class FormLookTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        m_font = QApplication::font();
        InitApplicationLook();  // the programs' style and font
    }
    void TearDown() override {
        for (const QString& key : shell::RegisteredForms()) shell::ReleaseForm(key);
        QApplication::setFont(m_font);
        AdminTest::TearDown();
    }
    QFont m_font;
};

TEST_F(FormLookTest, EveryRegisteredFormFitsASmallScreenWithItsButtonsInSight) {
    testing_support::ScriptedModals modals;  // nothing a form opens on showing stays open
    const QStringList keys = shell::RegisteredForms();
    ASSERT_FALSE(keys.isEmpty());
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        QDialog* form = shell::FormInstance(key);
        ASSERT_NE(form, nullptr);
        // As it opens on a 1024x768 screen: the size it asks for, as far as
        // the screen allows (the test platform's own screen is smaller).
        const QSize asked = form->testAttribute(Qt::WA_Resized) ? form->size() : form->sizeHint();
        const QSize opening = asked.boundedTo(ui::kSmallScreenClient);
        form->show();
        form->resize(opening);
        QCoreApplication::processEvents();
        EXPECT_LE(form->width(), ui::kSmallScreenClient.width()) << "needs " << form->width() << " pixels across";
        EXPECT_LE(form->height(), ui::kSmallScreenClient.height()) << "needs " << form->height() << " pixels down";
        // Every page of every page control, in turn.
        QList<QTabWidget*> tabs = form->findChildren<QTabWidget*>();
        int pages = 1;
        for (QTabWidget* t : tabs) pages = qMax(pages, t->count());
        for (int page = 0; page < pages; ++page) {
            for (QTabWidget* t : tabs)
                if (page < t->count()) t->setCurrentIndex(page);
            QCoreApplication::processEvents();
            const QStringList bad = unreachableButtons(form);
            EXPECT_TRUE(bad.isEmpty()) << "page " << page << ": " << bad.join(QStringLiteral("; ")).toStdString();
            saveShot(form, key + (pages > 1 ? QStringLiteral("-%1").arg(page + 1) : QString()));
        }
        form->hide();
        shell::ReleaseForm(key);
    }
}
