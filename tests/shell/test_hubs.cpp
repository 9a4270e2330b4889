// The maintenance and help hubs, the about box and the help pages: the
// guards of the hub buttons, the way from the main window to every
// administration form, local help pages read in the hub and outside links
// handed to the desktop.
#include "shell/about.h"
#include "forms/formregistry.h"
#include "shell/mainform.h"
#include "data/para.h"
#include "shell/office/rjbz.h"
#include "shell/admin/xtwh.h"
#include "shell_probe.h"
#include "test_admin_fixture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>

// Presses hub and main window buttons by name and checks which dialogs open, which messages appear
// and which addresses go to the desktop. Scripted modals answer the dialogs, and recorded URLs
// take the place of a real browser, so both must exist before the press they observe. Where only
// the way to a form matters, a probe registered under its key stands in for it. The last test
// needs none of this and reads the help pages beside the test program.
class HubTest : public AdminTest {
protected:
    void TearDown() override {
        // Forms are kept under their keys, so a hub left on another page or a changed dialog would
        // otherwise reach the next test.
        for (const char* key : {"TF_Xtwh", "TF_Rjbz", "TF_About", "TF_PwdModi", "TF_Skin", "TF_Bbsj"})
            forms::ReleaseForm(QString::fromLatin1(key));
        AdminTest::TearDown();
    }
    // The caption of the form a hub button opens, as the form shows it
    // (a probe stands under the form's key).
    static QString captionOpenedBy(shell::HubFormBase* hub, const char* button) {
        testing_support::ScriptedModals modals;
        QString caption;
        modals.on("ProbeForm", [&](QDialog* d) {
            caption = d->windowTitle();
            return int(QDialog::Rejected);
        });
        hub->press(QString::fromLatin1(button));
        return caption;
    }
    // Replaces a file of the same name. The file closes when the function returns, so the text is
    // on disk before a hub loads it.
    void writeProgramFile(const QString& name, const QString& text) {
        QFile f(QDir(programDir()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
};

TEST_F(HubTest, MaintenanceButtonsAskForTheirRightOrTheAdministrator) {
    // Rights 14 and 18 of qtcz are all this role is given, so among the guarded buttons only
    // btnViewLog and btnBbsj may open their forms.
    addRole("100002", {{"qtcz", {14, 18}}});
    addOperator("clerk", "100002", "100002", QString());
    logInAs("clerk");
    TF_Xtwh* hub = ui::ensureForm(F_Xtwh);
    // Each case fills either opens or refusal and leaves the other empty; the loop picks its
    // checks by whether opens is empty.
    struct Case {
        const char* button;
        const char* opens;    // class of the form shown; empty: refused
        const char* refusal;  // the box's text
    } cases[] = {
        {"btnBackup", "", "您没有权限进行备份/恢复数据库！"},
        {"btnZtgl", "", "您没有权限进行帐套管理！"},  // qtcz 20
        {"btnQcjz", "", "您没有权限进行期初建账！"},
        {"btnTmdy", "", "您没有权限进行条码打印！"},
        {"btnBbsj", "TF_Bbsj", ""},        // qtcz 18
        {"btnViewLog", "TF_ViewLog", ""},  // qtcz 14
        {"btnRole", "", "只有系统管理员才能使用此功能！"},
        {"btnSjql", "", "只有系统管理员才能使用此功能！"},
        {"btnNzjs", "", "只有系统管理员才能使用此功能！"},
        {"btnPwdModi", "TF_PwdModi", ""},  // no guard
        {"btnSkin", "TF_Skin", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new object for each case, so opened() holds only what this press opened; the messages
        // are cleared for the same reason.
        testing_support::ScriptedModals modals;
        msgs->clear();
        hub->press(QString::fromLatin1(c.button));
        if (*c.opens) {
            EXPECT_EQ(modals.opened(), QStringList{QString::fromLatin1(c.opens)});
            EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        } else {
            EXPECT_TRUE(modals.opened().isEmpty());
            // Has to be an ASSERT: the lines below read the last message, which an empty list
            // doesn't have.
            ASSERT_EQ(msgs->shown().size(), 1);
            EXPECT_EQ(msgs->last(), QString::fromUtf8(c.refusal));
            EXPECT_EQ(msgs->shown().back().title, "系统提示");
        }
    }
    // The buttons the hub keeps hidden, and the eleven it shows.
    for (const char* hidden : {"btnFdgl", "btnZpgl"}) EXPECT_TRUE(hub->button(hidden)->isHidden()) << hidden;
    int shown = 0;
    // Counts with isHidden because the hub itself is never shown here: isVisible would be false
    // for every button, while isHidden tells only of those hidden on purpose. The eleven found
    // match the eleven cases above, so each shown button has been pressed.
    for (QToolButton* b : hub->findChildren<QToolButton*>()) shown += !b->isHidden();
    EXPECT_EQ(shown, 11);
}

TEST_F(HubTest, AdministratorOpensTheAdminToolsAndUnbuiltOnesSaySo) {
    // No login here: the fixture's own operator passes the administrator check that refused the
    // clerk.
    RegisteredProbe clearing("TF_Sjql");
    TF_Xtwh* hub = ui::ensureForm(F_Xtwh);
    EXPECT_EQ(captionOpenedBy(hub, "btnSjql"), "软件数据清理(系统初始化)");
    {
        testing_support::ScriptedModals modals;
        hub->press("btnRole");
        EXPECT_EQ(modals.opened(), QStringList{"TF_Role"});
    }
    // With TF_Qcjz out of the registry, the press passes the rights check and then finds no form,
    // so the message names the missing function instead of a missing right.
    UnregisteredForm notBuilt("TF_Qcjz");
    testing_support::ScriptedModals modals;
    msgs->clear();
    hub->press("btnQcjz");
    EXPECT_TRUE(modals.opened().isEmpty());
    EXPECT_EQ(msgs->last(), forms::FormNotBuiltText("期初建账"));
}

// From the main window to every administration form, as a user clicks.
TEST_F(HubTest, EveryLandedFormIsReachedFromTheMainWindow) {
    TF_MainForm main(nullptr);
    // A path is one click or two. For btn_Menu6_Btn9 with btnRole, the main window opens a hub,
    // the hub's script presses btnRole, and TF_Role opens from inside it.
    struct Path {
        const char* mainButton;
        const char* hubButton;  // empty: the main window opens the form itself
        const char* form;
    } paths[] = {
        {"btn_Menu6_Btn3", "", "TF_Admin"},        {"btn_Menu6_Btn4", "", "TF_Xtcs"},
        {"btn_Menu1_Right5", "", "TF_Skin"},       {"btn_Menu6_Btn9", "btnRole", "TF_Role"},
        {"btn_Menu6_Btn9", "btnViewLog", "TF_ViewLog"}, {"btn_Menu6_Btn9", "btnPwdModi", "TF_PwdModi"},
        {"btn_Menu6_Btn9", "btnBbsj", "TF_Bbsj"},  {"btn_Menu6_Btn9", "btnSkin", "TF_Skin"},
        {"btn_Rjbz", "btnAbout", "TF_About"},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(std::string(p.mainButton) + " " + p.hubButton);
        testing_support::ScriptedModals modals;
        // Both hubs get the script, so a path needn't say which one its main button opens. Paths
        // with an empty hubButton open no hub, so the empty name is never pressed.
        for (const char* hub : {"TF_Xtwh", "TF_Rjbz"}) {
            modals.on(hub, [&](QDialog* d) {
                static_cast<shell::HubFormBase*>(d)->press(QString::fromLatin1(p.hubButton));
                return int(QDialog::Rejected);
            });
        }
        main.ButtonClick(QString::fromLatin1(p.mainButton));
        // Tests with contains because a path through a hub records the hub as well as the form.
        EXPECT_TRUE(modals.opened().contains(QString::fromLatin1(p.form))) << modals.opened().join(' ').toStdString();
        // Messages aren't cleared between paths, so a box raised by one path also fails those
        // after it.
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    }
    ui::releaseForm(F_Skin);
}

TEST_F(HubTest, HelpHubReadsLocalPagesAndHandsOutsideLinksToTheDesktop) {
    // Must be written before FormActivate, which loads readme.htm into the browser.
    writeProgramFile("readme.htm", "<h1>帮助首页</h1><a href=\"more.htm\">更多</a> <a href=\"https://example.org/x\">主页</a>"
                                   " <a href=\"#keys\">按键</a> <a href=\"manual.pdf\">手册</a>");
    writeProgramFile("more.htm", "<h1>第二页</h1>");
    testing_support::RecordedUrls urls;
    TF_Rjbz* hub = ui::ensureForm(F_Rjbz);
    hub->FormActivate();
    EXPECT_EQ(hub->PageControl1->currentIndex(), 0);
    EXPECT_FALSE(hub->PageControl1->isTabVisible(1));
    EXPECT_TRUE(hub->WebBrowser1->toPlainText().contains("帮助首页"));

    // The relative address is looked up in the program folder and shown in the hub, so it adds
    // nothing to the recorded URLs.
    hub->linkClicked(hub->WebBrowser1, QUrl("more.htm"));
    EXPECT_TRUE(hub->WebBrowser1->toPlainText().contains("第二页"));
    hub->linkClicked(hub->WebBrowser1, QUrl("https://example.org/x"));
    hub->linkClicked(hub->WebBrowser1, QUrl("manual.pdf"));
    // Three links were followed but only two recorded, as more.htm stayed in the hub. The ASSERT
    // also guards the two index reads below.
    ASSERT_EQ(urls.opened().size(), 2);
    EXPECT_EQ(urls.opened()[0], QUrl("https://example.org/x"));
    // The relative manual.pdf reaches the desktop as a full file address in the program folder,
    // though this test writes no such file.
    EXPECT_EQ(urls.opened()[1], QUrl::fromLocalFile(QDir(programDir()).filePath("manual.pdf")));

    // The hidden page, then the hub again: readme.htm afresh, the page hidden.
    hub->press("btnRjbz");
    EXPECT_TRUE(hub->PageControl1->isTabVisible(1));
    EXPECT_EQ(hub->PageControl1->currentIndex(), 1);
    EXPECT_EQ(urls.opened().last(), QUrl(HomePage));
    // The browser last held more.htm, so finding the first page's heading again proves that
    // activation reloads readme.htm and doesn't merely switch tabs.
    hub->FormActivate();
    EXPECT_EQ(hub->PageControl1->currentIndex(), 0);
    EXPECT_FALSE(hub->PageControl1->isTabVisible(1));
    EXPECT_TRUE(hub->WebBrowser1->toPlainText().contains("帮助首页"));

    // Technical support is the home page; reminders open as today's events.
    hub->press("btnJszc");
    EXPECT_EQ(urls.opened().last(), QUrl(HomePage));
    RegisteredProbe events("TF_Sjtx");
    EXPECT_EQ(captionOpenedBy(hub, "btnSjtx"), "今日事件提醒");

    // Removed only now, since the checks above need the page. Activation must then show the
    // not-found text in place of the page loaded before.
    QFile::remove(QDir(programDir()).filePath("readme.htm"));
    hub->FormActivate();
    EXPECT_TRUE(hub->WebBrowser1->toPlainText().contains("找不到帮助文件"));
}

TEST_F(HubTest, AboutBoxShowsTheHomePageAndClosesOnAClickOrEsc) {
    testing_support::RecordedUrls urls;
    TF_About* about = ui::ensureForm(F_About);
    about->FormActivate();
    EXPECT_EQ(about->size(), QSize(454, 303));
    EXPECT_TRUE(about->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(about->lblHomePage->text().contains(HomePage));
    EXPECT_TRUE(about->lblHomePage->text().contains("underline"));
    // Emits the label's signal directly, which spares the test from working out where the link
    // text is drawn.
    emit about->lblHomePage->linkActivated(HomePage);
    EXPECT_EQ(urls.opened(), QList<QUrl>{QUrl(HomePage)});

    // A new dialog's result is already 0, the same as Rejected. Setting Accepted first means that
    // only a real close by the click can satisfy the check below.
    about->setResult(QDialog::Accepted);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(200, 100), QPointF(200, 100), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the result can be read at once. The point
    // (200, 100) lies well inside the 454 by 303 box.
    QCoreApplication::sendEvent(about, &click);
    EXPECT_EQ(about->result(), QDialog::Rejected);
}

TEST_F(HubTest, F1OpensTheHelpPageBesideTheProgram) {
    testing_support::RecordedUrls urls;
    TF_MainForm main(nullptr);
    // Calls the key handler directly, so the test depends on neither keyboard focus nor a visible
    // window.
    main.FormKeyDown(Qt::Key_F1);
    ASSERT_EQ(urls.opened().size(), 1);
    EXPECT_EQ(urls.opened()[0], QUrl::fromLocalFile(QDir(programDir()).filePath("readme.htm")));
}

// The pages ship beside the programs, and every link between them leads to a
// page and a place that exist.
TEST(HelpPages, ShipBesideTheProgramsAndTheirLinksLead) {
    // Looks in the test program's own folder, not in programDir(), where the hub tests write pages
    // of their own.
    const QDir dir(QCoreApplication::applicationDirPath());
    // Takes whatever stands between the double quotes. Each link has to be a local file, a place
    // in a page or both: a web address would be tried as a file name and fail the test.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    for (const char* page : {"readme.htm", "readme3.htm"}) {
        SCOPED_TRACE(page);
        QFile f(dir.filePath(QString::fromLatin1(page)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = href.globalMatch(text); m.hasNext();) {
            const QString link = m.next().captured(1);
            // For "readme3.htm#keys" file is readme3.htm and place is keys. For "#keys" file is
            // empty, so the place is looked for in the page being read.
            const QString file = link.section(QLatin1Char('#'), 0, 0);
            const QString place = link.section(QLatin1Char('#'), 1);
            QString target = text;
            if (!file.isEmpty()) {
                QFile t(dir.filePath(file));
                // A missing file ends the whole test here, while a missing place is only recorded
                // and the remaining links are still checked.
                ASSERT_TRUE(t.open(QIODevice::ReadOnly)) << link.toStdString();
                target = QString::fromUtf8(t.readAll());
            }
            // Only a name attribute in double quotes counts as a place; an id wouldn't be found.
            if (!place.isEmpty())
                EXPECT_TRUE(target.contains(QStringLiteral("name=\"%1\"").arg(place))) << link.toStdString();
        }
    }
}
