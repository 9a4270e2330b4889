// The main window: start-up login, the rights guard of the menu buttons, the
// page variants, the timers and the exit question; and the form registry.
#include "forms/formregistry.h"
#include "shell/login.h"
#include "shell/mainform.h"
#include "shell/shellhooks.h"
#include "shell/xtsd.h"
#include "shell_fixture.h"
#include "shell_probe.h"

#include <QThread>
#include <QToolButton>

namespace {

// Answers the login dialog: chooses the operator, types the password, OK.
std::function<int(QDialog*)> loginAs(const QString& name, const QString& pwd, bool cancel = false) {
    // Name, password and cancel flag are captured by copy, because the lambda runs when the dialog
    // opens, long after loginAs has returned and its arguments are gone.
    return [=](QDialog* d) {
        // The cast is unchecked, so this handler may be registered under "TF_Login" and no other
        // name.
        auto* dlg = static_cast<TF_Login*>(d);
        dlg->FormActivate();
        if (cancel) {
            dlg->btnCancelClick();
            return int(QDialog::Rejected);
        }
        // A name missing from the list gives index -1, which selects nobody instead of failing
        // here; the tests notice it through the login result.
        dlg->comAdmin->setCurrentIndex(dlg->comAdmin->findText(name));
        dlg->tpwd->setText(pwd);
        dlg->btnOKClick();
        // Hands back what btnOKClick left in the dialog, so a refused login reaches the caller as
        // refused instead of being assumed to have worked.
        return dlg->result();
    };
}

}  // namespace

// Gives each test a new main window and a way back to the hooks that were installed before it. The
// tests call the window's handlers themselves (FormShow, FormActivate, ButtonClick, the timer
// handlers) instead of waiting for events, and read the outcome from the scripted dialogs, the
// recorded messages, the public widgets and the shared globals.
class MainFormTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        form = new TF_MainForm(nullptr);
        savedHooks = shell::mainFormHooks();
    }
    // The hooks go back first: tests put in lambdas that refer to their own local variables, which
    // no longer exist here. The window goes before the shared dialogs, and the base class cleans
    // up last, mirroring SetUp.
    void TearDown() override {
        shell::mainFormHooks() = savedHooks;  // the hooks the libraries installed
        delete form;
        // These dialogs sit in globals and would carry their state into the next test; logging in,
        // locking and choosing a skin through the window may have created them.
        ui::releaseForm(F_Login);
        ui::releaseForm(F_Xtsd);
        ui::releaseForm(F_Skin);
        CallerTag.clear();
        ShellTest::TearDown();
    }
    QToolButton* button(const QString& name) const { return form->findChild<QToolButton*>(name); }
    bool visible(const QString& name) const {
        QWidget* w = form->findChild<QWidget*>(name);
        // Asks isHidden, not isVisible: the latter is false for any child whose window is not on
        // screen, whatever menuClick decided. A name that is not found counts as not visible.
        return w && !w->isHidden();
    }
    TF_MainForm* form = nullptr;
    // A full copy taken in SetUp, so a test may replace single hooks and need not know what was
    // installed.
    shell::MainFormHooks savedHooks;
};

// Goes through the start twice with the same window: a cancelled login makes FormShow return false
// and leaves no operator, and a second attempt still succeeds. The inner block ends the first set
// of scripted dialogs before the second is installed.
TEST_F(MainFormTest, StartupLoginCancelledEndsAndSucceededFillsTheStatusBar) {
    {
        testing_support::ScriptedModals modals;
        modals.on("TF_Login", loginAs({}, {}, true));
        EXPECT_FALSE(form->FormShow());
        EXPECT_EQ(modals.opened(), QStringList{"TF_Login"});
        EXPECT_TRUE(CurrentOperatorName.isEmpty());
    }
    testing_support::ScriptedModals modals;
    modals.on("TF_Login", loginAs("admin", ""));
    // Asserted, because the status bar and timer checks below mean nothing without an operator.
    ASSERT_TRUE(form->FormShow());
    EXPECT_EQ(form->RzStatusPane_Admin->text(), "操作员：admin");
    EXPECT_TRUE(form->RzStatusPane_Rj->text().startsWith("当前帐套:"));
    EXPECT_EQ(form->RzStatusPane_Btns->text(), "按F2键锁定屏幕");
    EXPECT_TRUE(form->RzClockStatus1->text().startsWith("2025-03-05"));
    // The handler of this timer shows the daily tip and runs the start-up reminders; a later test
    // calls it directly.
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 200);
    form->FormActivate();
    EXPECT_EQ(form->currentPage(), 9);
    EXPECT_TRUE(form->windowTitle().contains("["));
}

TEST_F(MainFormTest, RightsGuardRefusesOrOpensEachButton) {
    // The role has exactly two rights, cggl 6 and qtcz 1, so a row of the table opens or is
    // refused by what its button asks for.
    addRole("100002", {{"cggl", {6}}, {"qtcz", {1}}});
    addOperator("clerk", "100002", "100002", QString());
    logInAs("clerk");
    RegisteredProbe receipts("TF_Cgjh");
    RegisteredProbe goods("TF_Spxxgl");
    // Registered although its button must be refused: an unregistered form would open nothing
    // either, and the empty dialog list would then prove nothing about the guard.
    RegisteredProbe stock("TF_Kccx");
    struct Case {
        const char* button;
        const char* refusal;  // empty: opens
    } cases[] = {
        {"btn_Menu1_Btn1", ""},                 // cggl 6 is one of 1, 6, 10
        {"btn_Menu1_Btn2", "采购退货！"},
        {"btn_Menu1_Right1", ""},               // goods, qtcz 1
        {"btn_Menu6_Btn1", ""},
        {"btn_Menu6_Btn3", "操作员设置！"},
        {"img_Menu1_Cangku", "当前库存查询！"},
        {"btn_Menu9_Btn1", "挂号管理！"},
        {"btn_Djcx", "单据查询！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new recorder for each button, and the messages cleared, so that the checks below see
        // this click and not an earlier one.
        testing_support::ScriptedModals modals;
        msgs->clear();
        form->ButtonClick(QString::fromLatin1(c.button));
        // Tests the first character: an empty refusal text marks a button that must open its form.
        if (*c.refusal) {
            EXPECT_TRUE(modals.opened().isEmpty());
            ASSERT_EQ(msgs->shown().size(), 1);
            // The refusal is put together from a fixed start, the function's name and a fixed end.
            // For btn_Menu1_Btn2 that is "您没有权限进行采购退货！", a blank line, then "或者没有可用的仓库。". The
            // middle part is Chinese in a char array and so needs fromUtf8, while the button names
            // manage with fromLatin1.
            EXPECT_EQ(msgs->last(), QStringLiteral("您没有权限进行") + QString::fromUtf8(c.refusal) +
                                        QStringLiteral("\n\n或者没有可用的仓库。"));
            EXPECT_EQ(msgs->shown().back().title, "系统提示");
        } else {
            EXPECT_EQ(modals.opened(), QStringList{"ProbeForm"});
            EXPECT_TRUE(msgs->shown().isEmpty());
        }
    }
}

// The plan's tile opens the plan window for any of its three rights and is
// refused without them; "采购计划单" keeps opening the order window.
TEST_F(MainFormTest, PlanTileOpensThePlanWindowForAnyOfItsRights) {
    RegisteredProbe plan("TF_Cgplan");
    const struct {
        int right;
        bool opens;
    } cases[] = {{13, true}, {14, true}, {15, true}, {12, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.right);
        // Builds a role code of its own for each right, 13 giving "200013" and the operator
        // "planner13". With a shared role the rights of an earlier pass could let a later one
        // through, and 12 has to be refused on its own.
        const QString code = QStringLiteral("2000%1").arg(c.right);
        addRole(code, {{"cggl", {c.right}}});
        addOperator(QStringLiteral("planner") + QString::number(c.right), code, code, QString());
        logInAs(QStringLiteral("planner") + QString::number(c.right));
        testing_support::ScriptedModals modals;
        msgs->clear();
        form->ButtonClick("btn_Menu1_Plan");
        if (c.opens) {
            EXPECT_EQ(modals.opened(), QStringList{"ProbeForm"});
            EXPECT_TRUE(msgs->shown().isEmpty());
        } else {
            EXPECT_TRUE(modals.opened().isEmpty());
            EXPECT_EQ(msgs->last(), QStringLiteral("您没有权限进行采购计划单！\n\n或者没有可用的仓库。"));
        }
    }
    // Looks at the button table itself, since both forms would appear as "ProbeForm" in the list
    // of opened dialogs.
    EXPECT_EQ(form->Item("btn_Menu1_Btn8")->form, "TF_Cgd");
    EXPECT_EQ(form->Item("btn_Menu1_Plan")->form, "TF_Cgplan");
}

TEST_F(MainFormTest, FormsGetTheirFieldsSetBeforeShowing) {
    logInAs("admin");
    RegisteredProbe receipts("TF_Cgjh");
    RegisteredProbe stock("TF_Kccx");
    QString paramB, caption;
    testing_support::ScriptedModals modals;
    // The values are taken while the dialog is open. FormParamB is empty again by the time
    // ButtonClick returns, so reading it afterwards would miss what the form was given.
    modals.on("ProbeForm", [&](QDialog* d) {
        paramB = FormParamB;
        caption = d->windowTitle();
        return int(QDialog::Accepted);
    });
    form->ButtonClick("btn_Menu1_Btn1");
    EXPECT_EQ(paramB, "0");
    EXPECT_TRUE(FormParamB.isEmpty());  // the activation afterwards clears it
    // This button and btn_Menu1_Btn5 give their window different titles; the handler overwrites
    // caption at each opening, so it has to be checked after each click.
    form->ButtonClick("img_Menu3_Cangku");
    EXPECT_EQ(caption, "库存商品变动查询");
    form->ButtonClick("btn_Menu1_Btn5");
    EXPECT_EQ(caption, "当前库存查询");
    EXPECT_EQ(form->currentPage(), 9);  // every activation ends on page 9
}

TEST_F(MainFormTest, OperatorWithoutRightsStillReachesTheFreeButtons) {
    // A role without a single right, so whatever opens below does so without asking for one.
    addRole("100002");
    addOperator("nobody", "100002", "100002", QString());
    logInAs("nobody");
    // One button from each of the menus 1 to 9, plus btn_Kcgl. Just the start of the message is
    // compared, because the name of the function differs from button to button.
    for (const char* b : {"btn_Menu1_Btn1", "btn_Menu2_BtnA", "btn_Menu3_Btn4", "btn_Menu4_Btn8", "btn_Menu5_Btn1",
                          "btn_Menu6_Btn4", "btn_Menu7_Btn1", "btn_Menu8_Btn1", "btn_Menu9_Btn3", "btn_Kcgl"}) {
        msgs->clear();
        testing_support::ScriptedModals modals;
        form->ButtonClick(QString::fromLatin1(b));
        EXPECT_TRUE(msgs->last().startsWith("您没有权限进行")) << b;
        EXPECT_TRUE(modals.opened().isEmpty()) << b;
    }
    // maintenance hub, help, notes: they open (or, not built, say so); never a refusal
    for (const char* b : {"btn_Menu6_Btn9", "btn_Rjbz", "btn_Bqjl"}) {
        msgs->clear();
        testing_support::ScriptedModals modals;
        form->ButtonClick(QString::fromLatin1(b));
        // Either outcome is accepted, so the test holds whether or not the form is registered in
        // this program: one dialog opened, or exactly one notice that it is not included.
        const bool notice = msgs->shown().size() == 1 && msgs->last().contains("尚未包含在本版本中");
        EXPECT_TRUE(modals.opened().size() == 1 || notice) << b;
        EXPECT_FALSE(msgs->last().startsWith("您没有权限进行")) << b;
    }
    // The loop may have created these hubs through the registry, and this fixture's TearDown
    // releases only F_Login, F_Xtsd and F_Skin.
    for (const char* hub : {"TF_Xtwh", "TF_Rjbz"}) forms::ReleaseForm(QString::fromLatin1(hub));
    testing_support::ScriptedModals modals;
    msgs->clear();
    form->ButtonClick("btn_Menu1_Right5");
    form->ButtonClick("btn_Hbgl");
    // The order follows the clicks: btn_Menu1_Right5 opens the skins, btn_Hbgl the login. Neither
    // dialog has a handler here, so nobody confirms the change of operator.
    EXPECT_EQ(modals.opened(), QStringList({"TF_Skin", "TF_Login"}));
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(CurrentOperatorName, "nobody");  // the switch was cancelled
}

TEST_F(MainFormTest, WarehouseRuleRefusesOperatorsBoundToNoWarehouse) {
    // Right 1 of cggl is enough for btn_Menu1_Btn1, so the refusal below must come from the
    // warehouse rule.
    addRole("100002", {{"cggl", {1}}});
    addOperator("clerk", "100002", "100002", QString());
    logInAs("clerk");
    // Empties ck_asn in every warehouse row, and does so after the login: the guard has to notice
    // the state at the click, not the one at login.
    exec("update jxc_ckxx set ck_asn=''");
    cs_cgyh = QStringLiteral("1");
    RegisteredProbe receipts("TF_Cgjh");
    testing_support::ScriptedModals modals;
    msgs->clear();
    form->ButtonClick("btn_Menu1_Btn1");
    EXPECT_TRUE(msgs->last().startsWith("您没有权限进行采购进货！"));
    EXPECT_TRUE(modals.opened().isEmpty());
}

// Runs the four combinations of two switches through one window, so buttons shown for one row must
// also disappear again for the next.
TEST_F(MainFormTest, PageOneAndTwoShowTheButtonsOfTheirVariant) {
    // a and b are the two switches, and the lists name what page 1 and page 2 must show for them.
    // With neither on the plain Center picture appears, with one of them Center1, with both
    // Center2.
    struct Case {
        const char* a;
        const char* b;
        QStringList shown1;
        QStringList shown2;
    } cases[] = {
        {"0", "0", {"btn_Menu1_Btn1", "img_Menu1_Center"}, {"btn_Menu2_Btn1", "img_Menu2_Center"}},
        {"1", "0", {"btn_Menu1_Btn1", "btn_Menu1_Btn6", "img_Menu1_Center1"},
         {"btn_Menu2_Btn1", "btn_Menu2_Btn3", "img_Menu2_Center1"}},
        {"0", "1", {"btn_Menu1_Btn7", "btn_Menu1_Btn8", "img_Menu1_Center1"},
         {"btn_Menu2_Btn8", "btn_Menu2_BtnB", "img_Menu2_Center1"}},
        {"1", "1", {"btn_Menu1_Btn8", "btn_Menu1_Btn9", "btn_Menu1_BtnA", "img_Menu1_Center2"},
         {"btn_Menu2_BtnB", "img_Menu2_Center2"}},
    };
    // Everything that changes between the variants. Each name is checked both ways: for "1", "0"
    // the page must show btn_Menu1_Btn6 and must hide btn_Menu1_Btn7. A name put into a row of the
    // table but not here would go unchecked.
    const QStringList all1 = {"btn_Menu1_Btn1", "btn_Menu1_Btn6", "btn_Menu1_Btn7", "btn_Menu1_Btn8", "btn_Menu1_Btn9",
                              "btn_Menu1_BtnA", "img_Menu1_Center", "img_Menu1_Center1", "img_Menu1_Center2"};
    const QStringList all2 = {"btn_Menu2_Btn1", "btn_Menu2_Btn3", "btn_Menu2_Btn8", "btn_Menu2_BtnB",
                              "img_Menu2_Center", "img_Menu2_Center1", "img_Menu2_Center2"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + c.b);
        // The settings are the strings "True" and "False", not bools. Both settings of a pair
        // change together, so pages 1 and 2 are tested in the same variant.
        cs_sprk = cs_spck = QString::fromLatin1(c.a) == "1" ? "True" : "False";
        cs_cs007 = cs_cs008 = QString::fromLatin1(c.b) == "1" ? "True" : "False";
        // The settings alone change nothing on screen; menuClick applies them, so it has to follow
        // them.
        form->menuClick(1);
        for (const QString& n : all1) EXPECT_EQ(visible(n), c.shown1.contains(n)) << n.toStdString();
        form->menuClick(2);
        for (const QString& n : all2) EXPECT_EQ(visible(n), c.shown2.contains(n)) << n.toStdString();
        EXPECT_TRUE(visible("btn_Menu2_BtnA"));
        EXPECT_TRUE(visible("btn_Menu2_Btn9"));
        form->menuClick(1);
        // The plan tile follows b alone: hidden in the first two rows, shown in the last two.
        EXPECT_EQ(visible("btn_Menu1_Plan"), QString::fromLatin1(c.b) == "1");  // with purchase plans on
    }
    cs_kddy = "True";
    cs_wxzf = "False";
    cs_kp = "True";
    // Visits the three pages after the settings were changed, so that each is laid out anew. The
    // last click decides the page, which is why 8 is expected at the end.
    form->menuClick(2);
    form->menuClick(4);
    form->menuClick(8);
    EXPECT_TRUE(visible("btn_Menu2_Btn2"));
    EXPECT_FALSE(visible("btn_Menu2_Btn7"));
    EXPECT_FALSE(visible("btn_Menu4_BtnC"));
    EXPECT_TRUE(visible("btn_Menu4_Btn5"));
    EXPECT_TRUE(visible("btn_Menu8_Btn7"));
    EXPECT_TRUE(visible("img_Menu8_Center"));
    EXPECT_FALSE(visible("img_Menu8_Center2"));
    EXPECT_FALSE(visible("btn_Menu6_Right1"));  // account sets stay out of the menu
    EXPECT_EQ(form->currentPage(), 8);
}

// Goes through the arming rules in order, each call starting from the state the one before left,
// so the calls cannot be rearranged. An interval of 0 keeps the timer off even when backups are
// switched on.
TEST_F(MainFormTest, BackupTimerKeepsItsCountdownAndIntervalZeroNeverFires) {
    form->ApplyBackupTimer(true, 0);
    EXPECT_FALSE(form->TimerBackUp->isActive());
    form->ApplyBackupTimer(true, 2);
    EXPECT_TRUE(form->TimerBackUp->isActive());
    // The setting is in hours and the timer in milliseconds: 2 becomes 7200000.
    EXPECT_EQ(form->TimerBackUp->interval(), 2 * 3600000);
    const int before = form->TimerBackUp->remainingTime();
    // remainingTime counts whole milliseconds, so without a pause both readings could be equal and
    // the strict comparison would fail.
    QThread::msleep(20);
    form->ApplyBackupTimer(true, 2);  // same interval: not restarted
    // A restarted timer would be back at the full 7200000. FormActivate applies the settings too,
    // so restarting for an unchanged interval would push the backup further away with each
    // activation.
    EXPECT_LT(form->TimerBackUp->remainingTime(), before);
    form->ApplyBackupTimer(true, 3);
    EXPECT_EQ(form->TimerBackUp->interval(), 3 * 3600000);
    form->ApplyBackupTimer(false, 3);
    EXPECT_FALSE(form->TimerBackUp->isActive());

    int backups = 0;
    // The lambda refers to the local counter, so the hook is emptied again before the counter goes
    // out of scope. The timer's handler is called directly; waiting hours for it is no option.
    shell::mainFormHooks().backupDatabase = [&] { ++backups; };
    form->TimerBackUpTimer();
    shell::mainFormHooks().backupDatabase = nullptr;
    EXPECT_EQ(backups, 1);
}

TEST_F(MainFormTest, ActivationArmsTheBackupAndMailTimersFromTheSettings) {
    logInAs("admin");
    // Automatic backup on, every 4 hours, none at exit. The rows must be there before
    // FormActivate, which arms both timers from them.
    exec("insert into jxc_backup (back_auto,back_sj,back_exit) values (1,4,0)");
    // The last sending date lies before the test's day, 2025-03-05, so a report is due.
    exec("update jxc_email set e_send=1, e_date='2025-03-01'");
    form->FormActivate();
    EXPECT_TRUE(form->TimerBackUp->isActive());
    EXPECT_EQ(form->TimerBackUp->interval(), 4 * 3600000);
    EXPECT_TRUE(form->Timeremail->isActive());
    // Two minutes in milliseconds.
    EXPECT_EQ(form->Timeremail->interval(), 120000);
    int sent = 0;
    shell::mainFormHooks().sendMailReport = [&] { ++sent; };
    form->TimeremailTimer();
    shell::mainFormHooks().sendMailReport = nullptr;
    EXPECT_EQ(sent, 1);
    // The mail timer stops itself once the report has gone out, so one arming sends one report.
    EXPECT_FALSE(form->Timeremail->isActive());
}

TEST_F(MainFormTest, ExitQuestionNoKeepsTheWindowYesLogsAndBacksUp) {
    logInAs("admin");
    // The opposite of the test before: no automatic backup but one at exit, so a backup counted
    // below can only come from closing.
    exec("insert into jxc_backup (back_auto,back_sj,back_exit) values (0,1,1)");
    form->FormActivate();
    int backups = 0;
    shell::mainFormHooks().backupDatabase = [&] { ++backups; };
    // The answer is set beforehand, because FormClose asks and carries on within the same call. No
    // must leave nothing behind: no log row, no backup, and false so that the window stays.
    msgs->answer(ui::IDNO);
    EXPECT_FALSE(form->FormClose());
    EXPECT_EQ(msgs->last(), "是否要退出系统？");
    EXPECT_EQ(msgs->shown().back().title, "信息提醒");
    EXPECT_EQ(logRows("退出系统"), 0);
    EXPECT_EQ(backups, 0);
    msgs->answer(ui::IDYES);
    // After Yes the same window closes, with exactly one log row and one backup, which shows that
    // the refused attempt left nothing over.
    EXPECT_TRUE(form->FormClose());
    shell::mainFormHooks().backupDatabase = nullptr;
    EXPECT_EQ(logRows("退出系统"), 1);
    EXPECT_EQ(backups, 1);
}

TEST_F(MainFormTest, F2LocksTheScreenWithTheLockForm) {
    logInAs("admin");
    testing_support::ScriptedModals modals;
    // The key handler is called directly, so the test does not depend on the window having the
    // keyboard focus.
    form->FormKeyDown(Qt::Key_F2);
    EXPECT_EQ(modals.opened(), QStringList{"TF_Xtsd"});
}

TEST_F(MainFormTest, StartupTimerShowsTheDailyTipOnceWhenSwitchedOn) {
    logInAs("admin");
    RegisteredProbe tip("TF_Mryt");
    int reminders = 0;
    shell::mainFormHooks().startupReminders = [&] { ++reminders; };
    testing_support::ScriptedModals modals;
    // The switch is changed between two ticks on the same window, so the handler must read it from
    // the table each time. The reminders hook does not depend on it and runs on both ticks.
    exec("update jxc_txdisp set t_mryt='1'");
    form->Timer1Timer();
    exec("update jxc_txdisp set t_mryt='0'");
    form->Timer1Timer();
    shell::mainFormHooks().startupReminders = nullptr;
    // One entry for two ticks: the tip opened while t_mryt was '1' and stayed away at '0'.
    EXPECT_EQ(modals.opened(), QStringList{"ProbeForm"});
    EXPECT_EQ(reminders, 2);
}

TEST(FormRegistry, UnbuiltFormsSayOneShortMessageAndOpenNothing) {
    testing_support::ScriptedMessages msgs;
    testing_support::ScriptedModals modals;
    EXPECT_FALSE(forms::IsFormRegistered("TF_NoSuchForm"));
    // -1 is neither Rejected (0) nor Accepted (1), so a caller can tell a form that is not there
    // from one the user closed.
    EXPECT_EQ(forms::OpenForm("TF_NoSuchForm", "测试功能"), -1);
    ASSERT_EQ(msgs.shown().size(), 1);
    EXPECT_EQ(msgs.last(), forms::FormNotBuiltText("测试功能"));
    EXPECT_TRUE(modals.opened().isEmpty());

    ProbeForm probe;
    int made = 0;
    // The factory returns the address of a dialog on the stack, so the entry must be gone before
    // the test ends, or the registry would keep a dangling pointer.
    forms::RegisterForm("TF_TestProbe", [&] {
        ++made;
        return &probe;
    });
    bool prepared = false;
    modals.on("ProbeForm", [](QDialog*) { return int(QDialog::Accepted); });
    // The third argument is called with the very dialog that is about to open, which is how
    // callers fill in fields before it shows. The result is what the dialog's handler returned.
    EXPECT_EQ(forms::OpenForm("TF_TestProbe", {}, [&](QDialog* d) { prepared = d == &probe; }), QDialog::Accepted);
    EXPECT_TRUE(prepared);
    forms::UnregisterForm("TF_TestProbe");
    EXPECT_FALSE(forms::IsFormRegistered("TF_TestProbe"));
    // the shell's own dialogs are there for the hubs
    EXPECT_TRUE(forms::IsFormRegistered("TF_Skin"));
    EXPECT_TRUE(forms::IsFormRegistered("TF_PwdModi"));
}

