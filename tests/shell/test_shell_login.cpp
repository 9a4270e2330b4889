// Login in its three modes, the screen lock, the password change and the
// stored password form.
#include "shell/login.h"
#include "shell/admin/pwdmodi.h"
#include "shell/xtsd.h"
#include "services/core/password.h"
#include "shell_fixture.h"
#include "support/harness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QThread>

namespace {

// The same words serve for a wrong password and for a disabled operator, so the message does not
// tell the two apart.
const QString kWrongPwd = QStringLiteral("用户密码不正确，请重新输入！");

// Chooses the operator in the list, types the password and presses OK.
void tryLogin(TF_Login& dlg, const QString& name, const QString& pwd) {
    // findText gives -1 for a name that is not listed, which clears the selection, so a test must
    // make sure that the name is in the list.
    dlg.comAdmin->setCurrentIndex(dlg.comAdmin->findText(name));
    dlg.tpwd->setText(pwd);
    dlg.btnOKClick();
}

}  // namespace

// Provides one operator for each kind of stored password: clerk with a hash, legacy with clear
// text and gone with an empty one. admin, used with an empty password as well, is not added here.
class LoginTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        addRole(QStringLiteral("100002"));
        addOperator(QStringLiteral("clerk"), QStringLiteral("100002"), QStringLiteral("100002"),
                    passwords::StoredPasswordForm(QStringLiteral("Pa$s 1")));
        addOperator(QStringLiteral("legacy"), QStringLiteral("100003"), QStringLiteral("100002"), QStringLiteral("old123"));
        // The final 1 disables the operator. His password is empty, so a refusal of an empty entry
        // can only come from his being disabled.
        addOperator(QStringLiteral("gone"), QStringLiteral("100004"), QStringLiteral("100002"), QString(), 1);
    }
    // CallerTag and FormParamC are globals that select the login mode; left set, they would carry
    // over into the next test.
    void TearDown() override {
        CallerTag.clear();
        FormParamC.clear();
        ShellTest::TearDown();
    }
};

// Each case gets a new dialog, and besides the result the test checks what a refusal leaves
// behind: an empty password field, OK enabled for another try and nobody logged in.
TEST_F(LoginTest, PasswordCasesAcceptOrRefuseTheOperator) {
    struct Case {
        const char* name;
        const char* typed;
        bool ok;
    } cases[] = {
        {"admin", "", true},          // empty stored password, empty typed
        {"admin", "x", false},        // empty stored password, something typed
        {"clerk", "Pa$s 1", true},    // hash form
        {"clerk", "  Pa$s 1 ", true}, // blanks around are trimmed
        {"clerk", "Pa$s", false},
        {"clerk", "", false},         // empty typed against a hash
        {"legacy", "old123", true},   // clear text of an earlier version
        {"legacy", "old12", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / '" + c.typed + "'");
        // An accepted case leaves its operator in the globals, so without this the check for an
        // empty name after the next refusal would fail.
        ClearOperatorContext();
        msgs->clear();
        TF_Login dlg;
        dlg.FormActivate();
        tryLogin(dlg, QString::fromUtf8(c.name), QString::fromUtf8(c.typed));
        if (c.ok) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.completionFlag(), "1");
            EXPECT_EQ(CurrentOperatorName, QString::fromUtf8(c.name));
            // A successful login is silent; a message here would mean that a later step of the
            // login reported trouble.
            EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        } else {
            EXPECT_EQ(msgs->last(), kWrongPwd);
            EXPECT_EQ(msgs->shown().back().title, ui::kTitleSystem);
            EXPECT_TRUE(dlg.tpwd->text().isEmpty());
            EXPECT_TRUE(dlg.btnOK->isEnabled());
            EXPECT_TRUE(CurrentOperatorName.isEmpty());
            EXPECT_NE(dlg.result(), QDialog::Accepted);
        }
    }
}

// The list holds only enabled operators, with the first one chosen. The password check must look
// at the disabled mark again instead of relying on the list.
TEST_F(LoginTest, DisabledOperatorsAreNotListedAndCannotBeForced) {
    TF_Login dlg;
    dlg.FormActivate();
    QStringList names;
    for (int i = 0; i < dlg.comAdmin->count(); ++i) names << dlg.comAdmin->itemText(i);
    EXPECT_EQ(names, QStringList({"admin", "clerk", "legacy"}));
    EXPECT_EQ(dlg.comAdmin->currentText(), "admin");
    // even when the name reaches the list some other way
    dlg.comAdmin->addItem(QStringLiteral("gone"));
    // gone has an empty password and nothing is typed, so the passwords agree and only the
    // disabled mark can refuse him.
    tryLogin(dlg, QStringLiteral("gone"), QString());
    EXPECT_EQ(msgs->last(), kWrongPwd);
    EXPECT_TRUE(CurrentOperatorName.isEmpty());
}

// The hint appears when the chosen operator's stored password is empty. It has to follow each
// change of the selection, as the dialog is not activated again in between.
TEST_F(LoginTest, EmptyPasswordHintFollowsTheChosenOperator) {
    TF_Login dlg;
    dlg.FormActivate();
    EXPECT_EQ(dlg.lMsg->text(), "初始密码为空");  // admin
    dlg.comAdmin->setCurrentIndex(dlg.comAdmin->findText("clerk"));
    EXPECT_EQ(dlg.lMsg->text(), "");
    dlg.comAdmin->setCurrentIndex(dlg.comAdmin->findText("admin"));
    EXPECT_EQ(dlg.lMsg->text(), "初始密码为空");
}

// A login at program start also writes the log, loads the settings, upgrades the database and
// gives the operator a skin row. Each of these is checked by a trace that was absent before.
TEST_F(LoginTest, StartupModeRunsTheWholeSequence) {
    exec(QStringLiteral("drop table jxc_bqjl"));  // the upgrade puts it back
    TF_Login dlg;
    // The mode is read from the globals, and with both of them empty it is the start mode.
    ASSERT_EQ(TF_Login::CurrentMode(), TF_Login::Mode::Startup);
    dlg.FormActivate();
    tryLogin(dlg, QStringLiteral("clerk"), QStringLiteral("Pa$s 1"));
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(CurrentOperatorName, "clerk");
    EXPECT_EQ(CurrentOperatorCode, "100002");
    EXPECT_EQ(CurrentRoleCode, "100002");
    EXPECT_EQ(CurrentDbFile, "jxc.mdb");
    EXPECT_FALSE(LocalIpAddress.isEmpty());
    // Exactly one row, and the next check shows that it carries the name of the new operator, so
    // the operator is set before the log is written.
    EXPECT_EQ(logRows(QStringLiteral("登录系统")), 1);
    EXPECT_EQ(scalar("select a_name from jxc_log where log_note='登录系统'"), "clerk");
    EXPECT_FALSE(AccountSetTitle.isEmpty());  // settings loaded
    EXPECT_TRUE(MainDb()->tableExists(QStringLiteral("jxc_bqjl")));
    // the operator got his skin row
    EXPECT_EQ(scalar("select skin_name from jxc_skin where a_name='clerk'"), TF_Skin::DefaultSkinName());
    EXPECT_FALSE(dlg.endsProgram());
}

// The counterpart of the start mode: the operator and role are set, but there is no log row, no
// settings title and no upgrade.
TEST_F(LoginTest, TerminalModeSkipsLogSettingsAndUpgrade) {
    exec(QStringLiteral("drop table jxc_bqjl"));
    // Set before the dialog is created and activated, so that the whole login runs in terminal
    // mode.
    FormParamC = QStringLiteral("PosLogin");
    TF_Login dlg;
    dlg.FormActivate();
    tryLogin(dlg, QStringLiteral("admin"), QString());
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(CurrentOperatorName, "admin");
    EXPECT_EQ(CurrentRoleCode, "100001");
    EXPECT_EQ(scalar("select count(*) from jxc_log"), "0");
    EXPECT_TRUE(AccountSetTitle.isEmpty());  // no settings load
    // The dropped table stays away, which shows that the upgrade did not run.
    EXPECT_FALSE(MainDb()->tableExists(QStringLiteral("jxc_bqjl")));
    EXPECT_EQ(scalar("select skin_name from jxc_skin where a_name='admin'"), "Harbor");  // seed row kept
}

// Cancelling ends the program when nobody is working in it yet. With the tag hb the operator is
// only being changed, and the current one goes on working.
TEST_F(LoginTest, CancelEndsTheProgramExceptInTheOperatorSwitch) {
    struct Case {
        const char* callerTag;
        const char* param;
        bool ends;
    } cases[] = {{"", "", true}, {"hb", "", false}, {"", "PosLogin", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.callerTag) + "/" + c.param);
        CallerTag = QString::fromLatin1(c.callerTag);
        FormParamC = QString::fromLatin1(c.param);
        // Someone is already logged in, so the check below can show that cancelling leaves him in
        // place.
        CurrentOperatorName = QStringLiteral("admin");
        TF_Login dlg;
        dlg.FormActivate();
        dlg.tpwd->setText(QStringLiteral("whatever"));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent handles the key before it returns, so the result can be read on the next line.
        QCoreApplication::sendEvent(&dlg, &esc);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(dlg.endsProgram(), c.ends);
        EXPECT_EQ(CurrentOperatorName, "admin");  // nobody else logged in
        EXPECT_TRUE(msgs->shown().isEmpty());
    }
    // No row after all three rounds: cancelling is not logged in any mode.
    EXPECT_EQ(scalar("select count(*) from jxc_log"), "0");
}

// The same dialog is used for a refused and then an accepted try. Only the accepted one may change
// the operator and role, and only it may write a log row.
TEST_F(LoginTest, OperatorSwitchChangesTheOperatorOnlyOnSuccess) {
    logInAs(QStringLiteral("admin"));
    CallerTag = QStringLiteral("hb");
    TF_Login dlg;
    dlg.FormActivate();
    tryLogin(dlg, QStringLiteral("clerk"), QStringLiteral("bad"));
    EXPECT_EQ(CurrentOperatorName, "admin");
    tryLogin(dlg, QStringLiteral("clerk"), QStringLiteral("Pa$s 1"));
    EXPECT_EQ(CurrentOperatorName, "clerk");
    EXPECT_EQ(CurrentRoleCode, "100002");
    EXPECT_EQ(logRows(QStringLiteral("登录系统")), 1);
}

// Activation already chooses admin, whose password is empty, so the Enter key alone completes a
// login.
TEST_F(LoginTest, EnterPressesOkInTheLoginDialog) {
    TF_Login dlg;
    dlg.FormActivate();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&dlg, &enter);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(CurrentOperatorName, "admin");
}

// ------------------------------------------------------------ stored form

TEST(PasswordForm, HashIsSaltedOneWayAndTellsItselfFromClearText) {
    // The same text is hashed twice so that the two forms can be compared.
    const QString a = passwords::StoredPasswordForm(QStringLiteral("secret$1"));
    const QString b = passwords::StoredPasswordForm(QStringLiteral("secret$1"));
    EXPECT_TRUE(passwords::IsPasswordHash(a));
    // Because of the salt, stored forms cannot be compared as text; a check has to go through
    // CheckOperatorPassword.
    EXPECT_NE(a, b);  // salted
    EXPECT_FALSE(a.contains(QStringLiteral("secret")));
    // The leading blank is trimmed before the check, as it is when the password is stored.
    EXPECT_TRUE(passwords::CheckOperatorPassword(a, QStringLiteral(" secret$1")));
    EXPECT_TRUE(passwords::CheckOperatorPassword(b, QStringLiteral("secret￥1")));  // "$" is stored full-width
    EXPECT_FALSE(passwords::CheckOperatorPassword(a, QStringLiteral("secret$2")));
    // Blanks only count as no password, and that is stored as an empty text, not as a hash. The
    // next two checks show that it accepts blanks and refuses anything else.
    EXPECT_EQ(passwords::StoredPasswordForm(QStringLiteral("   ")), "");
    EXPECT_TRUE(passwords::CheckOperatorPassword(QString(), QStringLiteral("  ")));
    EXPECT_FALSE(passwords::CheckOperatorPassword(QString(), QStringLiteral("a")));
    // clear texts of earlier versions, even ones that look like a prefix
    EXPECT_FALSE(passwords::IsPasswordHash(QStringLiteral("$argon2id$short")));
    // A stored value that is not a hash is compared as clear text, with the blanks trimmed from
    // the entry.
    EXPECT_TRUE(passwords::CheckOperatorPassword(QStringLiteral("abc"), QStringLiteral("abc ")));
}

// ------------------------------------------------------------ screen lock

TEST_F(LoginTest, LockOpensOnlyWithTheCurrentOperatorsPassword) {
    // The lock asks for the password of the operator logged in at this moment, so he has to be set
    // before the lock is activated.
    logInAs(QStringLiteral("clerk"));
    TF_Xtsd lock;
    lock.FormActivate();
    EXPECT_TRUE(lock.lAdmin->text().contains("clerk"));
    lock.tpwd->setText(QStringLiteral("nope"));
    lock.btnOKClick();
    EXPECT_EQ(msgs->last(), "用户密码错误，请重新输入！");
    EXPECT_TRUE(lock.tpwd->text().isEmpty());
    EXPECT_FALSE(lock.unlocked());
    // no way out but the password
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_F4)}) {
        QKeyEvent ev(QEvent::KeyPress, key, key == Qt::Key_F4 ? Qt::AltModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(&lock, &ev);
    }
    // Calling reject directly covers the other ways of closing a dialog; it too must leave the
    // lock shut.
    lock.reject();
    EXPECT_FALSE(lock.unlocked());
    // the admin's empty password does not open the clerk's lock
    lock.tpwd->setText(QString());
    // An empty entry is a valid password for admin, so this would open the lock if any operator's
    // password were enough.
    lock.btnOKClick();
    EXPECT_FALSE(lock.unlocked());
    lock.tpwd->setText(QStringLiteral("Pa$s 1"));
    // F5 does the same as the OK button, and with the right password it both unlocks and closes
    // the dialog.
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(&lock, &f5);
    EXPECT_TRUE(lock.unlocked());
    EXPECT_EQ(lock.result(), QDialog::Accepted);
}

// ------------------------------------------------------------ password change

TEST_F(LoginTest, PasswordChangeChecksBothEntriesAndTheCurrentPassword) {
    // legacy starts with a clear-text password, so the change also has to cope with the old form
    // when it checks the current one.
    logInAs(QStringLiteral("legacy"));
    TF_PwdModi dlg;
    dlg.FormActivate();
    EXPECT_EQ(dlg.aname->text(), "legacy");

    dlg.tOldPwd->setText(QStringLiteral("old123"));
    dlg.tnewpwd->setText(QStringLiteral("new-1"));
    dlg.tnewpwd2->setText(QStringLiteral("new-2"));
    // The old password is right here, so only the difference between the two new entries can stop
    // the change.
    dlg.btnOKClick();
    EXPECT_EQ(msgs->last(), "两次密码输入不一致，不能修改密码！");

    // Now the new entries agree and only the old password is wrong, which tests the second check
    // by itself.
    dlg.tOldPwd->setText(QStringLiteral("wrong"));
    dlg.tnewpwd2->setText(QStringLiteral("new-1 "));  // trimmed, equal
    dlg.btnOKClick();
    EXPECT_EQ(msgs->last(), "当前密码错误，不能修改密码！");
    // After both refusals the stored password must still be the old clear text.
    EXPECT_EQ(scalar("select a_pwd from jxc_admin where a_name='legacy'"), "old123");

    dlg.tOldPwd->setText(QStringLiteral("old123"));
    // Only the old password was typed again: the two new entries stay in their fields after a
    // refusal, and the change uses them.
    dlg.btnOKClick();
    EXPECT_EQ(msgs->last(), "密码修改成功！");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const QString stored = scalar("select a_pwd from jxc_admin where a_name='legacy'");
    EXPECT_TRUE(passwords::IsPasswordHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("new-1")));
    // The second entry ended in a blank, yet new-1 without it is accepted, so the trimmed form was
    // stored.
    EXPECT_TRUE(passwords::CheckOperatorPasswordByName(QStringLiteral("legacy"), QStringLiteral("new-1")));
    EXPECT_FALSE(passwords::CheckOperatorPasswordByName(QStringLiteral("legacy"), QStringLiteral("old123")));
    // Looks through all messages of the test, not just the last, as none may repeat the new
    // password.
    for (const QString& t : msgs->texts()) EXPECT_FALSE(t.contains(QStringLiteral("new-1")));

    // an empty new password is accepted and stored empty
    dlg.FormActivate();
    dlg.tOldPwd->setText(QStringLiteral("new-1"));
    // Only the old password is typed. The new fields must be empty again by now, or new-1 would
    // simply be stored once more.
    dlg.btnOKClick();
    EXPECT_EQ(msgs->last(), "密码修改成功！");
    EXPECT_EQ(scalar("select a_pwd from jxc_admin where a_name='legacy'"), "");
}

TEST_F(LoginTest, NewPasswordFieldsRefuseTheListedCharacters) {
    TF_PwdModi dlg;
    for (QChar c : TF_PwdModi::RefusedCharacters()) {
        // The refused character follows two ordinary ones, so the validator must look at the whole
        // text. Invalid rather than Intermediate means that the field does not take the key at
        // all.
        QString text = QStringLiteral("ab") + c;
        int pos = text.size();
        EXPECT_EQ(dlg.tnewpwd->validator()->validate(text, pos), QValidator::Invalid) << QString(c).toStdString();
    }
    // The counterpart: these signs stay allowed, among them $, which the stored form treats
    // specially. It is checked on the second field, so both fields are covered.
    QString ok = QStringLiteral("Ab1#$*.-_");
    int pos = 0;
    EXPECT_EQ(dlg.tnewpwd2->validator()->validate(ok, pos), QValidator::Acceptable);
}

// One length limit in every password field: a password changed to its
// longest form is taken whole by the login and the screen lock.
TEST_F(LoginTest, EveryPasswordFieldTakesTheSameLength) {
    TF_Login login;
    TF_Xtsd lock;
    TF_PwdModi change;
    for (QLineEdit* e : {login.tpwd, lock.tpwd, change.tOldPwd, change.tnewpwd, change.tnewpwd2})
        EXPECT_EQ(e->maxLength(), passwords::kPasswordMaxLength) << e->objectName().toStdString();

    // Exactly as long as the limit, with a distinct ending. A field that cut off even one
    // character would lose part of #9, and the password would no longer match.
    const QString longPwd = QString(passwords::kPasswordMaxLength - 2, QLatin1Char('k')) + QStringLiteral("#9");
    logInAs(QStringLiteral("legacy"));
    change.FormActivate();
    change.tOldPwd->setText(QStringLiteral("old123"));
    change.tnewpwd->setText(longPwd);
    change.tnewpwd2->setText(longPwd);
    change.btnOKClick();
    EXPECT_EQ(msgs->last(), "密码修改成功！");
    EXPECT_TRUE(passwords::CheckOperatorPasswordByName(QStringLiteral("legacy"), longPwd));

    // The operator is still set from the password change, so he is cleared to let the check below
    // prove the new login.
    CurrentOperatorName.clear();
    login.FormActivate();
    tryLogin(login, QStringLiteral("legacy"), longPwd);
    EXPECT_EQ(CurrentOperatorName, "legacy");
    EXPECT_NE(msgs->last(), kWrongPwd);
}

namespace {

// A second program holding the write lock: BEGIN IMMEDIATE on the file
// until the release file appears. Writes "locked", then "released".
const testing_support::ChildRoutineRegistrar lockHolder(
    QStringLiteral("login-lock-holder"), [](const QStringList& args) {
        // Takes the database file and the release file; without both it ends with code 2 instead
        // of waiting for a name it does not have.
        if (args.size() < 2) return 2;
        db::SqlConnection c(QStringLiteral("holder"));
        c.open(args[0]);
        db::Transaction t(&c);
        // The update leaves the values as they are, but it is still a write inside the
        // transaction, so the lock is held either way.
        c.exec(QStringLiteral("update jxc_company set c_name=c_name"), {});
        std::printf("locked\n");
        // Output to a pipe is buffered, so without the flush the waiting test would not see the
        // line.
        std::fflush(stdout);
        // Limits the wait to 60 seconds, so that the program does not hold the lock for good if
        // the test stops before it writes the release file.
        QElapsedTimer wait;
        wait.start();
        while (!QFile::exists(args[1]) && wait.elapsed() < 60000) QThread::msleep(5);
        // The commit comes before the word released, so whoever reads that line finds the lock
        // gone.
        t.commit();
        std::printf("released\n");
        std::fflush(stdout);
        return 0;
    });

}  // namespace

// Another program holds the write lock through the whole busy timeout: the
// login says in plain words that the database is busy, keeps the dialog
// open with OK enabled and nobody logged in, and succeeds when tried again.
TEST_F(LoginTest, ALoginWhileAnotherProgramWritesSaysTheDatabaseIsBusyAndMayBeTriedAgain) {
    const QString release = dataPath(QStringLiteral("release-lock"));
    testing_support::ChildProcess holder(QStringLiteral("login-lock-holder"),
                                         {dataPath(QStringLiteral("jxc.mdb")), release});
    // Waits until the other program really holds the lock; otherwise the login could write first
    // and succeed.
    ASSERT_EQ(holder.readLine(), QStringLiteral("locked"));
    const int timeout = MainDb()->busyTimeout();
    // Shortens the wait to 300 ms, far below the 60 seconds the holder can last, so the login runs
    // into the lock and the test stays quick.
    MainDb()->setBusyTimeout(300);
    ClearOperatorContext();
    // Counted before the try. This local name hides the fixture's logRows function for the rest of
    // the test.
    const int logRows = scalar("select count(*) from jxc_log").toInt();
    TF_Login dlg;
    dlg.FormActivate();
    tryLogin(dlg, QStringLiteral("clerk"), QStringLiteral("Pa$s 1"));
    ASSERT_FALSE(msgs->shown().isEmpty());
    EXPECT_EQ(msgs->last(), db::busyMessage());
    // The user must not see the failed statement or a table name, so the message is searched for
    // both.
    EXPECT_FALSE(msgs->last().contains(QStringLiteral("insert"), Qt::CaseInsensitive));
    EXPECT_FALSE(msgs->last().contains(QStringLiteral("jxc_"), Qt::CaseInsensitive));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.btnOK->isEnabled());
    EXPECT_TRUE(CurrentOperatorName.isEmpty());

    // It is the existence of the file that ends the holder's wait; its content does not matter.
    QFile f(release);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Read before the second try, so the login cannot meet the lock again.
    EXPECT_EQ(holder.readLine(), QStringLiteral("released"));
    EXPECT_EQ(holder.finish(), 0);
    msgs->clear();
    tryLogin(dlg, QStringLiteral("clerk"), QStringLiteral("Pa$s 1"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(CurrentOperatorName, "clerk");
    // Just one row more over both tries, so the failed login left none behind.
    EXPECT_EQ(scalar("select count(*) from jxc_log").toInt(), logRows + 1);
    // Puts the saved timeout back, as the connection is not this test's own.
    MainDb()->setBusyTimeout(timeout);
}

// The clear password of an earlier version is replaced by its hash at the
// login and leaves no readable trace in the file or its log.
TEST_F(LoginTest, AReplacedClearPasswordIsGoneFromTheFileAndTheLog) {
    // An unusual text, so a hit in the raw bytes of the file can only come from this password.
    const QByteArray clear = "Xq7clear42";
    exec("update jxc_admin set a_pwd=? where a_name='legacy'", {QString::fromLatin1(clear)});
    // Moves the row from the write-ahead log into the main file and empties the log, so the
    // password really lies in the file that the login has to clear.
    MainDb()->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), {});  // as an older file holds it
    // Searches the raw bytes, where deleted content would still be found. It also answers false
    // for a file that cannot be opened, such as a log that does not exist.
    auto holds = [&](const QString& file) {
        QFile f(dataPath(file));
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(clear);
    };
    // Shows that the search works and the text is there; without it the two checks at the end
    // could pass for the wrong reason.
    ASSERT_TRUE(holds(QStringLiteral("jxc.mdb")));
    ClearOperatorContext();
    TF_Login dlg;
    dlg.FormActivate();
    tryLogin(dlg, QStringLiteral("legacy"), QString::fromLatin1(clear));
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(passwords::IsPasswordHash(scalar("select a_pwd from jxc_admin where a_name='legacy'")));
    EXPECT_FALSE(holds(QStringLiteral("jxc.mdb")));
    // The log is searched as well, since the login's own writes go through it and could carry the
    // old page content.
    EXPECT_FALSE(holds(QStringLiteral("jxc.mdb-wal")));
}
