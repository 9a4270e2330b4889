// A clear-text password of an earlier version does not stay in the
// database once its operator has logged in with it.
#include "shell/login.h"
#include "shell_fixture.h"

// Logs in through the real dialog and then looks for the old clear text in the places where it
// could remain: the operator row, the log and the messages.
class ReviewShell : public ShellTest {
protected:
    // Both globals choose the login mode, so they are emptied before the base class cleans up.
    void TearDown() override {
        CallerTag.clear();
        FormParamC.clear();
        ShellTest::TearDown();
    }
};

TEST_F(ReviewShell, LoginReplacesAClearTextPasswordByItsHash) {
    addRole(QStringLiteral("100002"));
    addOperator(QStringLiteral("legacy"), QStringLiteral("100003"), QStringLiteral("100002"), QStringLiteral("old123"));
    // Both the normal start and the terminal login have to replace the password.
    for (const char* mode : {"", "PosLogin"}) {
        SCOPED_TRACE(mode);
        // Puts the clear text back, since the first round has already turned it into a hash.
        exec(QStringLiteral("update jxc_admin set a_pwd = 'old123' where a_name = 'legacy'"));
        ClearOperatorContext();
        FormParamC = QString::fromLatin1(mode);
        msgs->clear();
        TF_Login dlg;
        dlg.FormActivate();
        dlg.comAdmin->setCurrentIndex(dlg.comAdmin->findText(QStringLiteral("legacy")));
        // A wrong password changes nothing.
        dlg.tpwd->setText(QStringLiteral("old12"));
        // The wrong entry is the right one less its last character, so a comparison of the
        // beginning only would let it in and rewrite the row.
        dlg.btnOKClick();
        EXPECT_EQ(scalar(QStringLiteral("select a_pwd from jxc_admin where a_name = 'legacy'")), "old123");
        dlg.tpwd->setText(QStringLiteral("old123"));
        dlg.btnOKClick();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        const QString stored = scalar(QStringLiteral("select a_pwd from jxc_admin where a_name = 'legacy'"));
        EXPECT_TRUE(passwords::IsPasswordHash(stored)) << stored.toStdString();
        EXPECT_FALSE(stored.contains(QStringLiteral("old123")));
        // The new hash must still accept the same password; otherwise the operator would be locked
        // out after his first login.
        EXPECT_TRUE(passwords::CheckOperatorPasswordByName(QStringLiteral("legacy"), QStringLiteral("old123")));
        EXPECT_FALSE(passwords::CheckOperatorPasswordByName(QStringLiteral("legacy"), QStringLiteral("old12")));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from jxc_log where log_note like '%old123%'")), "0");
        for (const QString& t : msgs->texts()) EXPECT_FALSE(t.contains(QStringLiteral("old123")));
    }
}
