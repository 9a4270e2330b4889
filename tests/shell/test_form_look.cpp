// How the forms look on the screens the shops have: every registered form
// fits a 1024x768 screen with its buttons in sight and no caption (button,
// label, tab, column header) cut off, on each of its pages.
// With STOCKARA_SHOTS set to a folder, the forms are also saved there as
// pictures (run under Xvfb to look at them as a user would).
#include "data/dcomm.h"
#include "forms/formregistry.h"
#include "platform/ui/basedialog.h"
#include "platform/ui/grid.h"
#include "shell/mainform.h"
#include "shell/admin/rolechecktree.h"
#include "shell/skin.h"
#include "shell/startup.h"
#include "test_admin_fixture.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QCheckBox>
#include <QHash>
#include <QImage>
#include <QHeaderView>
#include <QStyleOptionButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <QAbstractScrollArea>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTextDocument>
#include <QToolButton>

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

// A caption as drawn: "&&" shows one ampersand, a single one marks the
// mnemonic and is not drawn.
QString drawnCaption(QString t) {
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

int widestLine(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

QString captionName(const QWidget* w, const QString& text) {
    return (w->objectName().isEmpty() ? QString() : w->objectName() + QLatin1Char(' ')) + QLatin1Char('"') + text +
           QLatin1Char('"');
}

// Captions cut off: a button's, label's, tab's or column header's text wider
// than the room the form gives it.
QStringList clippedCaptions(QWidget* form) {
    QStringList out;
    auto tell = [&out](const QWidget* w, const QString& text, int need, int room) {
        if (need > room) out << captionName(w, text) + QStringLiteral(" needs %1 px, has %2").arg(need).arg(room);
    };
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty() || qobject_cast<QTabBar*>(b->parentWidget())) continue;
        const QString text = drawnCaption(b->text());
        const int tw = widestLine(b->fontMetrics(), text);
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        int need = tw + icon + 6;  // a push button's frame and a little air
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
            need = b->sizeHint().width();  // the indicator, its spacing and the text
        } else if (auto* t = qobject_cast<QToolButton*>(b)) {
            switch (t->toolButtonStyle()) {
            case Qt::ToolButtonIconOnly: continue;
            case Qt::ToolButtonTextUnderIcon: need = qMax(tw, icon) + 4; break;
            case Qt::ToolButtonTextOnly: need = tw + 4; break;
            default: need = tw + icon + 4; break;
            }
            if (t->menu() && t->popupMode() == QToolButton::MenuButtonPopup)
                need += t->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, t);
        }
        tell(b, text, need, b->width());
    }
    for (QLabel* l : form->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty() || l->wordWrap()) continue;
        int need = 0;
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(l->text());
            need = int(std::ceil(doc.idealWidth()));
        } else {
            need = widestLine(l->fontMetrics(), l->buddy() ? drawnCaption(l->text()) : l->text());
        }
        const int room = l->contentsRect().width() - 2 * l->margin() - qMax(0, l->indent());
        tell(l, l->text(), need, room);
    }
    // The choice a list box shows (a warehouse, a unit) beside its arrow.
    for (QComboBox* c : form->findChildren<QComboBox*>()) {
        if (!c->isVisible() || c->isEditable() || c->currentText().isEmpty()) continue;
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.currentText = c->currentText();
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        tell(c, c->currentText(), c->fontMetrics().horizontalAdvance(c->currentText()), field.width());
    }
    for (QTabBar* bar : form->findChildren<QTabBar*>()) {
        if (!bar->isVisible()) continue;
        const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i)) continue;
            const QString text = drawnCaption(bar->tabText(i));
            const int icon = bar->tabIcon(i).isNull() ? 0 : bar->iconSize().width() + 4;
            tell(bar, text, widestLine(bar->fontMetrics(), text) + icon + space, bar->tabRect(i).width());
        }
    }
    for (QHeaderView* h : form->findChildren<QHeaderView*>()) {
        if (!h->isVisible() || h->orientation() != Qt::Horizontal || !h->model()) continue;
        const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int s = 0; s < h->count(); ++s) {
            if (h->isSectionHidden(s) || h->sectionSize(s) <= 0) continue;
            const QString text = h->model()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            tell(h, text, widestLine(h->fontMetrics(), text) + margin, h->sectionSize(s));
        }
    }
    return out;
}

// Relative luminance and contrast ratio of two colours, as for readable text.
double luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The ground of a picture (its most common colour) and the colour that
// stands out most from it (the text or mark drawn on it).
struct Ink {
    QRgb ground = 0;
    QRgb ink = 0;
    double contrast() const { return ::contrast(ground, ink); }
};
Ink inkOf(const QImage& img) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ++counts[img.pixel(x, y) | 0xff000000u];
    Ink r;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            r.ground = it.key();
        }
    r.ink = r.ground;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (::contrast(it.key(), r.ground) > r.contrast()) r.ink = it.key();
    return r;
}

QImage grabbed(QWidget* w, const QRect& part = {}) {
    return w->grab(part.isNull() ? w->rect() : part).toImage().convertToFormat(QImage::Format_RGB32);
}

// The box of a check box as drawn.
QImage checkBoxIndicator(QCheckBox* box) {
    QStyleOptionButton opt;
    opt.initFrom(box);
    return grabbed(box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box));
}

// The share of pixels two pictures of one size show in clearly other colours.
double differingShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return 0;
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > 90) ++differ;
        }
    return double(differ) / (a.width() * a.height());
}

}  // namespace

class FormLookTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        db::SqlConnection registry("form_look_registry");
        registry.openOrCreate(dataPath("codeinfo.dll"));
        CreateAccountSetRegistry(&registry);
        m_font = QApplication::font();
        InitApplicationLook();  // the programs' style and font
        // The shipped help pages and skins, instead of the fixture's stand-ins.
        const QDir shipped(QCoreApplication::applicationDirPath());
        for (const char* page : {"readme.htm", "readme3.htm"})
            QFile::copy(shipped.filePath(QString::fromLatin1(page)), QDir(programDir()).filePath(QString::fromLatin1(page)));
        for (const auto& skin : TF_Skin::Skins()) {
            const QString file = QStringLiteral("skinfiles/") + skin.name + QStringLiteral(".qss");
            QFile::remove(QDir(programDir()).filePath(file));
            QFile::copy(shipped.filePath(file), QDir(programDir()).filePath(file));
        }
    }
    void TearDown() override {
        for (const QString& key : forms::RegisteredForms()) forms::ReleaseForm(key);
        QApplication::setFont(m_font);
        AdminTest::TearDown();
    }
    QFont m_font;
};

TEST_F(FormLookTest, EveryRegisteredFormFitsASmallScreenWithItsButtonsInSight) {
    testing_support::ScriptedModals modals;  // nothing a form opens on showing stays open
    // As the programs show them: under the skin they start with (every skin
    // is one sheet in other colours, so one measures them all).
    ui::ensureForm(F_Skin)->ChangeSkin(TF_Skin::DefaultSkinName());
    const QStringList keys = forms::RegisteredForms();
    ASSERT_FALSE(keys.isEmpty());
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        QDialog* form = forms::FormInstance(key);
        ASSERT_NE(form, nullptr);
        // As it opens on a 1024x768 screen: the size it asks for, as far as
        // the screen allows (the test platform's own screen is smaller).
        const QSize asked = form->testAttribute(Qt::WA_Resized) ? form->size() : form->sizeHint();
        const QSize opening = asked.boundedTo(ui::kSmallScreenClient);
        form->show();
        form->resize(opening);
        // On an X server the window takes its new size when the server
        // answers: wait for it (at once offscreen).
        QDeadlineTimer resized(1000);
        do QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (form->size() != opening && !resized.hasExpired());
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
            const QStringList clipped = clippedCaptions(form);
            EXPECT_TRUE(clipped.isEmpty()) << "page " << page << ", clipped: "
                                           << clipped.join(QStringLiteral("; ")).toStdString();
            saveShot(form, key + (pages > 1 ? QStringLiteral("-%1").arg(page + 1) : QString()));
        }
        form->hide();
        forms::ReleaseForm(key);
    }
}

// Each skin styles what the forms use: the grid's header and footer (the
// record count) in the skin's own colours and readable, ticked and unticked
// boxes that never look alike.
TEST_F(FormLookTest, EachSkinDrawsGridsAndCheckBoxesReadably) {
    for (int i = 0; i < 12; ++i)
        exec(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values (?,?,?)"),
             {QStringLiteral("2025-03-05 09:%1:00").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("admin"),
              QStringLiteral("保存销售单 XS250305%1").arg(10001 + i)});
    testing_support::ScriptedModals modals;
    TF_Skin* skins = ui::ensureForm(F_Skin);
    for (const auto& skin : TF_Skin::Skins()) {
        SCOPED_TRACE(skin.name.toStdString());
        skins->ChangeSkin(skin.name);

        QDialog* log = forms::FormInstance(QStringLiteral("TF_ViewLog"));
        log->resize(860, 460);
        log->show();
        QCoreApplication::processEvents();
        auto* grid = log->findChild<ui::DataGrid*>();
        ASSERT_NE(grid, nullptr);
        QTableView* view = log->findChild<QTableView*>();
        QWidget* header = view->horizontalHeader();
        QWidget* footer = log->findChild<QWidget*>(QStringLiteral("gridFooter"));
        ASSERT_TRUE(footer && footer->isVisible());
        const Ink rows = inkOf(grabbed(view->viewport()));
        const Ink head = inkOf(grabbed(header));
        const Ink foot = inkOf(grabbed(footer));
        EXPECT_GE(head.contrast(), 4.5) << "header text on its ground";
        EXPECT_GE(foot.contrast(), 4.5) << "record count on its ground";
        EXPECT_LT(contrast(head.ground, rows.ground), 2.0) << "header in the grid's own colours";
        EXPECT_LT(contrast(foot.ground, rows.ground), 2.0) << "footer in the grid's own colours";
        saveShot(log, QStringLiteral("skin-%1-log").arg(skin.name));
        log->hide();

        auto* settings = static_cast<TF_Xtcs*>(forms::FormInstance(QStringLiteral("TF_Xtcs")));
        settings->show();
        settings->resize(ui::kSmallScreenClient);
        settings->PageControl1->setCurrentWidget(settings->tsSystem);
        settings->chkKc->setChecked(true);
        settings->chkYsdh->setChecked(false);
        QCoreApplication::processEvents();
        const QImage ticked = checkBoxIndicator(settings->chkKc);
        const QImage unticked = checkBoxIndicator(settings->chkYsdh);
        EXPECT_GE(differingShare(ticked, unticked), 0.3) << "ticked and unticked boxes differ";
        EXPECT_GE(inkOf(ticked).contrast(), 3.0) << "the tick stands out of its box";
        saveShot(settings, QStringLiteral("skin-%1-settings").arg(skin.name));
        settings->hide();
    }
}

// Pictures of the screen as a user sees it: the main window with the hubs,
// the about box and the settings over it, in every skin. Only with
// STOCKARA_SHOTS set, under a real display (xvfb-run at 1024x768 and
// 1920x1080), to be looked at.
TEST_F(FormLookTest, ScreensAsUsersSeeThem) {
    if (shotFolder().isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set STOCKARA_SHOTS and run under a display";
    QScreen* screen = QGuiApplication::primaryScreen();
    const QString size = QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height());
    testing_support::ScriptedModals modals;
    TF_MainForm main(nullptr);
    main.setGeometry(screen->availableGeometry());
    main.show();
    main.FormActivate();
    for (const auto& skin : TF_Skin::Skins()) {
        ui::ensureForm(F_Skin)->ChangeSkin(skin.name);
        main.menuClick(6);
        for (const char* key : {"", "TF_Xtwh", "TF_Rjbz", "TF_About", "TF_Xtcs", "TF_ViewLog", "TF_Role"}) {
            QDialog* form = *key ? forms::FormInstance(QString::fromLatin1(key)) : nullptr;
            if (form) form->show();
            for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
            QTest::qWait(150);
            screen->grabWindow(0).save(QDir(shotFolder()).filePath(
                QStringLiteral("screen-%1-%2-%3.png").arg(size, skin.name, *key ? QString::fromLatin1(key) : "main")));
            if (form) form->hide();
        }
        // The role editor's tree of ticks, some of them taken off.
        modals.on(QStringLiteral("TF_Role_Add"), [&](QDialog* d) {
            auto* editor = static_cast<TF_Role_Add*>(d);
            editor->show();
            editor->FormActivate();
            editor->chkTree->findItem(8, QStringLiteral("查看日志"))->setCheckState(0, Qt::Unchecked);
            editor->chkTree->expandAll();
            QTest::qWait(150);
            screen->grabWindow(0).save(
                QDir(shotFolder()).filePath(QStringLiteral("screen-%1-%2-TF_Role_Add.png").arg(size, skin.name)));
            editor->hide();
            return int(QDialog::Rejected);
        });
        static_cast<TF_Role*>(forms::FormInstance(QStringLiteral("TF_Role")))->btn_AddClick();
    }
    // Windows of the statistics and finance whose rows were laid
    // out anew to fit a small screen, each page, over the main window.
    ui::ensureForm(F_Skin)->ChangeSkin(TF_Skin::DefaultSkinName());
    for (const char* key : {"TF_Posxs_Sytj", "TF_Yyfx", "TF_Xjyh", "TF_Ywyxstj", "TF_Spxxgl_Add"}) {
        QDialog* form = forms::FormInstance(QString::fromLatin1(key));
        form->show();
        QList<QTabWidget*> tabs = form->findChildren<QTabWidget*>();
        int pages = 1;
        for (QTabWidget* t : tabs) pages = qMax(pages, t->count());
        for (int page = 0; page < pages; ++page) {
            for (QTabWidget* t : tabs)
                if (page < t->count()) t->setCurrentIndex(page);
            for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
            QTest::qWait(150);
            screen->grabWindow(0).save(QDir(shotFolder()).filePath(
                QStringLiteral("screen-%1-%2-%3.png").arg(size, QString::fromLatin1(key)).arg(page + 1)));
        }
        form->hide();
    }
}


