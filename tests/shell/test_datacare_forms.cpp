// The data care forms as the user drives them: backup with its settings and
// a restore that asks and takes only a sound file, the settlement from its
// proposed date, the initialisation's questions, the guide's panels and the
// forms they open, and the account-set list with its four dialogs.
#include "data/datamodule.h"
#include "data/dcomm.h"
#include "forms/formregistry.h"
#include "platform/ui/askdefault.h"
#include "services/admin/acctsets.h"
#include "services/admin/backup.h"
#include "shell/datacare/backup.h"
#include "shell/datacare/nzjs.h"
#include "shell/datacare/sjql.h"
#include "shell/datacare/ztgl.h"
#include "test_admin_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <QApplication>

namespace {

// Drives the data care forms the way a user would and checks the outcome in the database, in the
// files on disk and in the messages shown. Each form is shown so that its activation loads the
// stored state, then its handlers are called directly. Answers to questions are queued in msgs
// before the click that asks them, because the question runs inside the handler. Dialogs opened by
// a form are caught by ScriptedModals, which records their class names and can run a script in the
// user's place. The account-set tests build on the same fixture and need the registry created in
// SetUp.
class DataCareForms : public AdminTest {
protected:
    // The account-set registry is a database of its own, kept in codeinfo.dll in spite of the
    // extension, so it is created over a separate connection once the base fixture is up.
    void SetUp() override {
        AdminTest::SetUp();
        db::SqlConnection c("datacare_registry");
        c.openOrCreate(dataPath("codeinfo.dll"));
        CreateAccountSetRegistry(&c);
    }
    // Activation runs when a hidden form is shown. A test that wants the fields loaded again
    // therefore has to hide the form, or let it close, before calling show() again.
    template <class T>
    T* open(T*& global) {
        T* f = ui::ensureForm(global);
        f->show();  // activation fills the form
        return f;
    }
    // Going through the registered keys spares each test from listing what it opened; the forms
    // are released before the base fixture is torn down.
    void TearDown() override {
        // The guide opens forms of other libraries too.
        for (const QString& key : forms::RegisteredForms()) forms::ReleaseForm(key);
        AdminTest::TearDown();
    }
    // Gives bare file names, so callers join them with the folder again before opening a file.
    static QStringList datFiles(const QString& dir) { return QDir(dir).entryList({"*.DAT"}, QDir::Files); }
    // GoogleTest builds a new fixture object for each test, so each one starts with an empty
    // folder, and its files are removed with the object.
    QTemporaryDir out;
};

TEST_F(DataCareForms, BackupKeepsItsSettingsAndCopiesOrSaysWhyNot) {
    TF_Backup* f = open(F_Backup);
    EXPECT_EQ(f->comDays->currentText(), "7");
    // The hour field follows the automatic backup box: disabled while it is clear, enabled once it
    // is ticked below.
    EXPECT_FALSE(f->tsj->isEnabled());
    f->btnOKClick();
    EXPECT_EQ(msgs->last(), "备份路径必须填写！");

    // A folder that is not there: the settings are kept, no copy, the reason told.
    f->tPath->setText(out.filePath("missing"));
    f->chkAuto->setChecked(true);
    EXPECT_TRUE(f->tsj->isEnabled());
    f->tsj->setValue(2);
    f->btnOKClick();
    EXPECT_EQ(msgs->last(), "备份失败，文件夹不存在！");
    // The settings are stored although the copy failed, so a user who corrects only the folder
    // does not have to enter the rest again.
    EXPECT_EQ(datacare::LoadBackupSettings().hours, 2);
    EXPECT_EQ(f->ProgressBar1->value(), 0);

    // A folder longer than 128 characters is kept and backed up into.
    const QString deep = out.filePath(QString(70, 'a') + "/" + QString(70, 'b'));
    // Two nested names of 70 characters give 70 + 1 + 70 = 141 on top of the temporary folder,
    // well past 128. Splitting them keeps each name within what file systems commonly allow.
    ASSERT_TRUE(QDir().mkpath(deep));
    f->tPath->setText(deep);
    f->comDays->setCurrentText("15");
    f->btnOKClick();
    EXPECT_EQ(msgs->last(), "备份完成！");
    EXPECT_EQ(f->ProgressBar1->value(), 100);
    ASSERT_EQ(datFiles(deep).size(), 1);
    EXPECT_TRUE(datFiles(deep).front().endsWith("25_03_05_09_30_00.DAT"));
    const datacare::BackupSettings s = datacare::LoadBackupSettings();
    EXPECT_EQ(s.folder, deep);
    EXPECT_TRUE(s.autoBackup);
    EXPECT_EQ(s.days, 15);
    // The global back_auto has to follow the saved setting at once, as the text "1", without a
    // restart.
    EXPECT_EQ(back_auto, "1");

    // Opened again, the form shows what was stored.
    f->hide();
    f->show();
    EXPECT_EQ(f->tPath->text(), deep);
    EXPECT_TRUE(f->chkAuto->isChecked());
    EXPECT_EQ(f->comDays->currentText(), "15");
}

// The backup is taken between two log rows, so they tell the states apart: "before" is in the copy
// and "after" is not. A refused restore leaves "after" at 1; a successful one brings it to 0 and
// keeps "before".
TEST_F(DataCareForms, RestoreAsksChecksTheFileAndPutsTheBackupBack) {
    exec("insert into jxc_log (log_time, log_note) values ('2025-03-01 10:00:00', 'before')");
    ASSERT_TRUE(datacare::BackupDatabaseTo(out.path(), "t").ok());
    // Picked while the folder holds a single .DAT file; once x.DAT is written below, front() could
    // return the wrong one.
    const QString good = out.filePath(datFiles(out.path()).front());
    exec("insert into jxc_log (log_time, log_note) values ('2025-03-02 10:00:00', 'after')");
    QFile text(out.filePath("x.DAT"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // 4096 bytes with the right extension but no database inside, so the refusal has to come from
    // looking at the content, not from an empty file or a wrong name.
    text.write(QByteArray(4096, 'x'));
    text.close();

    TF_Backup* f = open(F_Backup);
    // One OK handler serves both pages and goes by the current tab: page 0 backs up, page 1
    // restores.
    f->PageControl1->setCurrentIndex(1);
    f->btnOKClick();
    EXPECT_EQ(msgs->last(), "恢复路径必须填写！");
    f->tPath1->setText(text.fileName());
    // The file is already the bad one here, yet the confirmation is the last message: the question
    // comes first, and the file is examined only after a Yes.
    msgs->answer(ui::IDNO);
    f->btnOKClick();
    EXPECT_EQ(msgs->last(), "恢复数据将用所选备份文件替换当前数据库中的全部数据，\r\n\r\n确定要恢复吗？");
    msgs->answer(ui::IDYES);
    f->btnOKClick();
    EXPECT_TRUE(msgs->last().startsWith("恢复失败，所选文件")) << msgs->last().toStdString();
    EXPECT_EQ(logRows("after"), 1);

    f->tPath1->setText(good);
    msgs->answer(ui::IDYES);
    f->btnOKClick();
    EXPECT_EQ(msgs->last(), "恢复完成！");
    EXPECT_EQ(logRows("before"), 1);
    EXPECT_EQ(logRows("after"), 0);
}

// The questions whose Yes replaces or deletes data open with No as the
// default button; the offer to back up first keeps Yes.
TEST_F(DataCareForms, DestructiveQuestionsDefaultToNo) {
    // Looks up the first shown message with this opening and tells whether No was its default
    // button. A question that was never asked is recorded as a failure here, because the returned
    // false alone would satisfy the EXPECT_FALSE further down.
    auto defaultNo = [&](const QString& start) {
        for (const ui::MessageRecord& r : msgs->shown())
            if (r.text.startsWith(start)) return (r.flags & ui::MB_DEFBUTTON2) != 0;
        ADD_FAILURE() << "not asked: " << start.toStdString();
        return false;
    };
    ASSERT_TRUE(datacare::BackupDatabaseTo(out.path(), "t").ok());
    TF_Backup* b = open(F_Backup);
    b->PageControl1->setCurrentIndex(1);
    b->tPath1->setText(out.filePath(datFiles(out.path()).front()));
    msgs->answer(ui::IDNO);
    b->btnOKClick();
    EXPECT_TRUE(defaultNo(QStringLiteral("恢复数据将用所选备份文件替换")));

    TF_Nzjs* n = open(F_Nzjs);
    msgs->answer(ui::IDNO);
    n->btn_OKClick();
    EXPECT_TRUE(defaultNo(QStringLiteral("数据结算前将备份数据库。")));

    TF_Sjql* q = open(F_Sjql);
    // Two answers for two questions in a row: No to the backup offer, then No to the deletion.
    msgs->answer(ui::IDNO);
    msgs->answer(ui::IDNO);
    q->btnOK2Click();
    EXPECT_FALSE(defaultNo(QStringLiteral("系统初始化之前建议先备份数据库")));
    EXPECT_TRUE(defaultNo(QStringLiteral("是否要删除所有营业数据？")));
}

// The real box: Enter on a default-No question answers No, on an ordinary
// question Yes.
TEST(QuestionBox, EnterTakesTheDefaultButton) {
    // With a hook installed no real box would appear, so there would be nothing for the Enter key
    // to act on.
    if (ui::hasMessageHandler()) GTEST_SKIP() << "a message hook is installed";
    // Enter on the box once it shows; a box that never takes the key is
    // closed (answering No) so the test ends either way.
    auto pressEnter = [] {
        // Ask blocks in its own event loop, so the key press has to be queued beforehand; the zero
        // timer fires once that loop runs. It is single-shot, which is why pressEnter() is called
        // again before the second question.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    QTest::keyClick(box, Qt::Key_Return);
                    if (box->isVisible()) box->reject();
                }
        });
    };
    pressEnter();
    EXPECT_FALSE(ui::AskDefaultNo(QStringLiteral("确定要恢复吗？")));
    pressEnter();
    EXPECT_TRUE(ui::Ask(QStringLiteral("现在是否备份数据库？")));
}

TEST_F(DataCareForms, SimpleBackupSwitchesTheAutomaticBackupOff) {
    datacare::BackupSettings on;
    on.autoBackup = true;
    on.days = 7;
    on.folder = out.path();
    // Stored before the form opens, because activation reads the folder from the settings. The
    // saved 7 days and the automatic flag are there to be seen switched off afterwards: days goes
    // to 0.
    datacare::SaveBackupSettings(on);
    TF_Backup2* f = open(F_Backup2);
    EXPECT_EQ(f->tPath->text(), out.path());
    f->chkExit->setChecked(true);
    f->btnOKClick();
    EXPECT_EQ(msgs->last(), "备份完成！");
    EXPECT_EQ(datFiles(out.path()).size(), 1);
    const datacare::BackupSettings s = datacare::LoadBackupSettings();
    EXPECT_FALSE(s.autoBackup);
    EXPECT_EQ(s.days, 0);
    EXPECT_TRUE(s.onExit);
}

// The two log rows lie on either side of the proposed date 2024-12-31: the one of 2024-06-01 has
// to go and the one of 2025-01-02 has to stay.
TEST_F(DataCareForms, SettlementFromTheProposedDateAsksAgainForASettledDate) {
    exec("insert into jxc_log (log_time, log_note) values ('2024-06-01 10:00:00', 'old')");
    exec("insert into jxc_log (log_time, log_note) values ('2025-01-02 10:00:00', 'new')");
    // An expense of the year leaves its summary line (kinds without documents leave none).
    exec("insert into jxc_yyfy (fy_rq, fy_flag, fy_je) values ('2024-05-01 09:00:00', '1', 100)");
    TF_Nzjs* f = open(F_Nzjs);
    EXPECT_EQ(f->footerText(), "记录数：0");
    EXPECT_EQ(f->dateCg->date(), QDate(2024, 12, 31));
    EXPECT_EQ(f->lHint->text(), "将删除： 2024-12-31 及该日期之前的全部数据！");
    EXPECT_TRUE(f->chkBackup->isChecked());
    msgs->answer(ui::IDNO);
    f->btn_OKClick();
    EXPECT_EQ(logRows("old"), 1);  // "No" changes nothing

    msgs->answer(ui::IDYES);
    f->btn_OKClick();
    // The backup message is searched for among all texts because the completion message follows it
    // and is the last one.
    EXPECT_TRUE(msgs->saw("备份成功！备份文件保存在：")) << msgs->texts().join(" / ").toStdString();
    EXPECT_EQ(msgs->last(), "结算完成！");
    EXPECT_EQ(logRows("old"), 0);
    EXPECT_EQ(logRows("new"), 1);
    EXPECT_TRUE(f->btn_OK->isEnabled());
    EXPECT_EQ(QDir(programDir()).entryList({"*(数据结算)*.DAT"}, QDir::Files).size(), 1);
    // The single expense of 100 becomes one summary line, so the list goes from 0 records to 1.
    EXPECT_EQ(f->footerText(), "记录数：1");
    EXPECT_EQ(f->currentValue("nj_xm"), "费用及收入--费用");

    // Cleared so that texts() holds only what the next click shows. For a date already settled the
    // repeat question comes first, and No ends the run before the usual backup question.
    msgs->clear();
    msgs->answer(ui::IDNO);
    f->btn_OKClick();
    EXPECT_EQ(msgs->texts(), QStringList({"2024-12-31日期已经结算过了，还要重新结算吗？"}));
}

TEST_F(DataCareForms, InitialisationAsksBeforeClearingAndHandsOverToTheGuide) {
    testing_support::ScriptedModals modals;
    exec("insert into jxc_jhd (j_sn, j_jhrq) values ('CJ1', '2025-01-01')");
    TF_Sjql* f = open(F_Sjql);
    EXPECT_EQ(f->pages->currentIndex(), 0);
    // F6 on the first panel clears with "保留基本信息"; No to the backup, No
    // to the deletion closes with nothing deleted.
    msgs->answer(ui::IDNO);
    msgs->answer(ui::IDNO);
    f->btnOK2Click();
    EXPECT_EQ(scalar("select count(*) from jxc_jhd"), "1");
    EXPECT_FALSE(msgs->saw("删除完成！"));
    // Declining the deletion also closes the form, which is why it is shown again before the next
    // round.
    EXPECT_FALSE(f->isVisible());

    f->show();
    msgs->answer(ui::IDYES);  // back up first
    msgs->answer(ui::IDOK);   // where the copy is
    msgs->answer(ui::IDYES);  // delete
    // Uses up the three queued answers in order; the copy is made before anything is deleted.
    f->btnOK2Click();
    EXPECT_TRUE(msgs->saw("备份成功！备份文件保存在"));
    EXPECT_EQ(msgs->last(), "删除完成！");
    EXPECT_EQ(scalar("select count(*) from jxc_jhd"), "0");

    f->show();
    f->rbManual->setChecked(true);
    f->btnOkClick();
    EXPECT_EQ(f->pages->currentIndex(), 1);
    f->hide();
    f->show();  // the guide option again
    EXPECT_TRUE(f->rbGuide->isChecked());
    f->btnOkClick();
    // The list holds the guide alone, so neither the deletions nor the manual choice opened a
    // dialog along the way.
    EXPECT_EQ(modals.opened(), QStringList({"TF_Guide"}));
}

TEST_F(DataCareForms, GuideWalksItsPanelsAndOpensTheFormsItNames) {
    testing_support::ScriptedModals modals;
    TF_Guide* g = open(F_Guide);
    EXPECT_EQ(g->pages->currentIndex(), 0);
    g->rbReal->setChecked(true);
    EXPECT_EQ(g->btnNext1->text(), "下一步");
    g->next1Click();
    EXPECT_EQ(g->pages->currentIndex(), 1);
    // Blanks count as no name, so the guide stays on panel 1.
    g->tName->setText("  ");
    g->next2Click();
    EXPECT_EQ(g->pages->currentIndex(), 1);  // stays, without a message
    EXPECT_TRUE(msgs->texts().isEmpty());
    g->tName->setText("仁心大药房");
    g->next2Click();
    EXPECT_EQ(scalar("select c_name from jxc_company"), "仁心大药房");
    // Clearing everything puts the company's seed row back.
    g->rbClearAll->setChecked(true);
    msgs->answer(ui::IDYES);
    g->next3Click();
    EXPECT_EQ(g->pages->currentIndex(), 3);
    EXPECT_NE(scalar("select c_name from jxc_company"), "仁心大药房");

    ASSERT_TRUE(modals.opened().isEmpty());
    // Each button carries the key of its form as its object name, which is how it is found here
    // and how a click leads to the right form.
    for (const auto& [key, caption] : TF_Guide::MasterDataForms()) {
        auto* b = g->findChild<QPushButton*>(key);
        ASSERT_TRUE(b) << key.toStdString();
        b->click();
    }
    // Built forms open; the others say they are not in this version.
    QStringList expected, missing;
    // Both lists keep the order of MasterDataForms, which is also the order of the clicks, so the
    // opened forms can be compared as a whole list.
    for (const auto& [key, caption] : TF_Guide::MasterDataForms())
        (forms::IsFormRegistered(key) ? expected : missing) << key;
    EXPECT_EQ(modals.opened(), expected);
    EXPECT_TRUE(expected.contains("TF_Admin"));
    for (const QString& key : missing) EXPECT_TRUE(msgs->saw("尚未包含在本版本中")) << key.toStdString();

    g->showPanel(4);
    // Earlier clicks have already filled the list of opened dialogs; the count lets mid() pick out
    // what finishing the guide adds.
    const int before = modals.opened().size();
    g->finishClick();
    if (forms::IsFormRegistered("TF_Cgjh"))
        EXPECT_EQ(modals.opened().mid(before), QStringList({"TF_Cgjh"}));
    else
        EXPECT_EQ(msgs->last(), forms::FormNotBuiltText("采购进货"));
    EXPECT_FALSE(g->isVisible());
}

// ------------------------------------------------------------ account sets

class AccountSetForms : public DataCareForms {
protected:
    TF_Ztgl* list() { return open(F_Ztgl); }
    // Moves the list to the set with this code. The edit, delete, backup and restore commands act
    // on the current row, so a test calls this first and stops if the code is not found.
    bool at(TF_Ztgl* l, const QString& code) { return l->listQuery()->locate("zt_sn", code); }
    // Reads the sets from the registry, not from the grid, and packs them into one string: * marks
    // the default and - a disabled set, so "100001*,100002-" means the first is the default and
    // the second is disabled.
    static QString codes() {
        QStringList out;
        for (const auto& a : datacare::AccountSets()) out << a.code + (a.isDefault ? "*" : "") + (a.disabled ? "-" : "");
        return out.join(',');
    }
};

TEST_F(AccountSetForms, AddAndModifyThroughTheirDialogsKeepOneDefault) {
    testing_support::ScriptedModals modals;
    // Runs in place of the user when the dialog opens. The blanks around the name are dropped on
    // saving; the edit dialog later shows it without them.
    modals.on("TF_Ztgl_Add", [](QDialog* d) {
        auto* f = static_cast<TF_Ztgl_Add*>(d);
        f->show();
        f->tName->setText(" 分店 ");
        f->tNote->setText("二号店");
        f->rbDefault->setChecked(true);
        f->btnOK->click();
        return f->result();
    });
    TF_Ztgl* l = list();
    EXPECT_EQ(l->footerText(), "1");
    EXPECT_EQ(l->grid()->footerText("zt_sn"), "合计:");
    l->btn_AddClick();
    // The new set takes the next code, 100002, and the default mark moves to it, leaving 100001
    // without one.
    EXPECT_EQ(codes(), "100001,100002*");
    EXPECT_TRUE(QFile::exists(dataPath("jxc_100002.mdb")));
    EXPECT_EQ(l->currentValue("zt_sn"), "100002");  // the list follows the new set
    EXPECT_EQ(l->footerText(), "2");

    // An empty name is refused in the dialog.
    modals.on("TF_Ztgl_Add", [](QDialog* d) {
        auto* f = static_cast<TF_Ztgl_Add*>(d);
        f->show();
        EXPECT_TRUE(f->tName->text().isEmpty());  // every opening starts empty
        EXPECT_FALSE(f->rbDefault->isChecked() || f->rbForbid->isChecked());
        f->btnOK->click();
        return f->result();
    });
    l->btn_AddClick();
    EXPECT_EQ(msgs->last(), "帐套名称必须填写！");
    EXPECT_EQ(codes(), "100001,100002*");

    // Editing the only default so that it is not: the built-in set is marked.
    modals.on("TF_Ztgl_Modi", [](QDialog* d) {
        auto* f = static_cast<TF_Ztgl_Modi*>(d);
        f->show();
        EXPECT_EQ(f->tName->text(), "分店");
        EXPECT_TRUE(f->rbDefault->isChecked());
        EXPECT_TRUE(f->rbForbid->isEnabled());
        // The options are radio buttons, so choosing this one also clears the default. That would
        // leave no default at all, and the mark falls back to 100001.
        f->rbForbid->setChecked(true);
        f->btnOK->click();
        return f->result();
    });
    ASSERT_TRUE(at(l, "100002"));
    l->btn_ModiClick();
    EXPECT_EQ(codes(), "100001*,100002-");
    EXPECT_EQ(l->currentValue("zt_sn"), "100002");

    // The built-in set cannot be disabled.
    modals.on("TF_Ztgl_Modi", [](QDialog* d) {
        auto* f = static_cast<TF_Ztgl_Modi*>(d);
        f->show();
        EXPECT_FALSE(f->rbForbid->isEnabled());
        f->btnCancel->click();
        return f->result();
    });
    ASSERT_TRUE(at(l, "100001"));
    l->btn_ModiClick();
    // The checks inside the handlers count only if the dialogs really opened, so both edits are
    // confirmed here.
    EXPECT_EQ(modals.opened().count("TF_Ztgl_Modi"), 2);
}

TEST_F(AccountSetForms, DeleteRefusesTheDefaultAndTheBuiltInSetAndAsksFirst) {
    ASSERT_TRUE(datacare::AddAccountSet("分店", "", false, false).ok());
    ASSERT_TRUE(datacare::AddAccountSet("三店", "", true, false).ok());
    TF_Ztgl* l = list();
    struct Case {
        QString code;
        int answer;
        QString message;
        QString after;
    };
    // The first two cases answer Yes and still delete nothing, as the refusal does not depend on
    // the answer. The No for 100002 has to come before the Yes, which removes the set.
    const Case cases[] = {
        {"100003", ui::IDYES, "默认帐套不能删除！", "100001,100002,100003*"},
        {"100001", ui::IDYES, "系统内置帐套不能删除！", "100001,100002,100003*"},
        {"100002", ui::IDNO, "删除帐套后，该帐套所包含的数据也将一起被删除，\r\n\r\n确定要删除所选的帐套信息吗？",
         "100001,100002,100003*"},
        {"100002", ui::IDYES, "删除帐套后，该帐套所包含的数据也将一起被删除，\r\n\r\n确定要删除所选的帐套信息吗？",
         "100001,100003*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        ASSERT_TRUE(at(l, c.code));
        msgs->answer(c.answer);
        l->btn_DeleClick();
        // The question is still the last message after a Yes, so a successful deletion adds no
        // message of its own.
        EXPECT_EQ(msgs->last(), c.message);
        EXPECT_EQ(codes(), c.after);
        // The question opens with No as its default button.
        if (c.message.startsWith(QStringLiteral("删除帐套后")))
            EXPECT_NE(msgs->shown().back().flags & ui::MB_DEFBUTTON2, 0);
    }
    EXPECT_FALSE(QFile::exists(dataPath("jxc_100002.mdb")));
    EXPECT_TRUE(QFile::exists(dataPath("jxc_100003.mdb")));
}

TEST_F(AccountSetForms, BackupAndRestoreOfASetThroughTheirDialogs) {
    // The slash in the name cannot be part of a file name; the backup still has to land in the
    // chosen folder itself, under a name starting with 分店.
    ASSERT_TRUE(datacare::AddAccountSet("分店/1", "", false, false).ok());
    TF_Ztgl* l = list();
    testing_support::ScriptedModals modals;
    const QString folder = out.path();
    modals.on("TF_Ztgl_BackUp", [folder](QDialog* d) {
        auto* f = static_cast<TF_Ztgl_BackUp*>(d);
        f->show();
        EXPECT_EQ(f->lName->text(), datacare::AccountSetById(f->accountSet()).name);
        EXPECT_TRUE(f->lName->text().startsWith("分店"));
        EXPECT_TRUE(f->tPath->isReadOnly());
        // The path is still empty, so the first click gives the message and leaves the dialog open
        // for the second attempt.
        f->btnOKClick();
        EXPECT_TRUE(f->isVisible());  // "备份路径必须填写！"
        f->tPath->setText(folder);
        f->btnOKClick();
        return f->result();
    });
    ASSERT_TRUE(at(l, "100002"));
    l->mnuBackup->trigger();
    EXPECT_TRUE(msgs->saw("备份路径必须填写！"));
    EXPECT_EQ(msgs->last(), "备份完成！");
    const QStringList copies = datFiles(folder);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies.front().startsWith("分店")) << copies.front().toStdString();

    // A file of another kind is refused and the set's file is kept; the
    // backup is taken back.
    QFile junk(out.filePath("junk.DAT"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    // One file for each opening of the restore dialog, the junk file first. The handler holds the
    // list by reference, so takeFirst() moves on to the real backup the second time.
    QStringList files = {junk.fileName(), out.filePath(copies.front())};
    modals.on("TF_Ztgl_Restore", [&files](QDialog* d) {
        auto* f = static_cast<TF_Ztgl_Restore*>(d);
        f->show();
        f->tPath->setText(files.takeFirst());
        f->btnOKClick();
        return f->result();
    });
    l->mnuRestore->trigger();
    EXPECT_TRUE(msgs->last().startsWith("恢复失败，")) << msgs->last().toStdString();
    l->mnuRestore->trigger();
    EXPECT_EQ(msgs->last(), "恢复完成！");

    // The set of the open database is restored from the backup window only.
    const int before = modals.opened().size();
    ASSERT_TRUE(at(l, "100001"));
    l->mnuRestore->trigger();
    EXPECT_EQ(msgs->last(), "该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n打开“备份恢复数据”窗口进行恢复操作！");
    // An unchanged count shows that the refusal comes before the restore dialog is opened at all.
    EXPECT_EQ(modals.opened().size(), before);
}

}  // namespace
