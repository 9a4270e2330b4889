// Operators: the list and the editor, copy and paste, search, export, the
// warehouse lists they keep, and the refusals.
#include "platform/excel/workbook.h"
#include "test_admin_fixture.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTest>

// Drives the operator list and its editor through their click handlers, with a scripted dialog in
// place of a person. A test calls openList first, because select and runEditor reach the list
// through the shared F_Admin pointer.
class OperatorTest : public AdminTest {
protected:
    // The base SetUp has to run first, since it prepares the database that the inserts below write
    // to.
    void SetUp() override {
        AdminTest::SetUp();
        // Position 6 of qtcz is the right to keep operators (操作员设置). addRole names the role
        // 角色100002, so the update below gives it the caption that the tests look up in the role
        // box.
        addRole(QStringLiteral("100002"), {{"qtcz", {6}}});
        exec(QStringLiteral("update jxc_role set r_name='收银员' where r_sn='100002'"));
        // A second warehouse; the seeded main one lists "admin,".
        exec(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_aname,ck_asn,ck_default) values"
                            " ('100002','二号仓库','','',0)"));
    }
    TF_Admin* openList() {
        TF_Admin* f = ui::ensureForm(F_Admin);
        f->FormActivate();
        return f;
    }
    // Puts the query and the grid on the same operator: the query is located by name and its
    // record number becomes the grid's current row. A failed assertion returns from this helper
    // alone and the test runs on, so the message carries the name.
    void select(const QString& name) {
        db::Query* q = F_Admin->listQuery();
        ASSERT_TRUE(q->locate(QStringLiteral("a_name"), name)) << name.toStdString();
        F_Admin->cxGrid->setCurrentRow(q->recNo());
    }
    // Opens the editor from the list (add or modify), lets `fill` work on it
    // and presses OK; returns whether it closed with the save.
    bool runEditor(bool modi, const std::function<void(TF_Admin_Add*)>& fill) {
        // The handler must be in place before the click below, because the dialog is opened and
        // answered inside that click. It is local, so the script ends with this one editor run.
        testing_support::ScriptedModals modals;
        bool saved = false;
        modals.on(QStringLiteral("TF_Admin_Add"), [&](QDialog* d) {
            auto* f = static_cast<TF_Admin_Add*>(d);
            f->FormActivate();
            fill(f);
            // The save is called directly and its answer kept, so a test can tell a refusal from a
            // save. The dialog's own result goes back to the list as the outcome of the modal run.
            saved = f->saveValue();
            return f->result();
        });
        if (modi)
            F_Admin->btn_ModiClick();
        else
            F_Admin->btn_AddClick();
        return saved;
    }
    // The column name is joined into the statement because SQL cannot bind an identifier; the
    // operator name is bound. A missing operator gives an empty string, just as a NULL column
    // does, so compare with a non-empty value to prove that the row exists.
    static QString field(const QString& name, const QString& col) {
        return scalar(QStringLiteral("select ") + col + QStringLiteral(" from jxc_admin where a_name=?"), {name});
    }
};

// Fills each input of the editor with a value that differs from its default where it has one, then
// reads the row back column by column. A field that the save leaves out shows up as the default or
// as an empty string.
TEST_F(OperatorTest, AddedOperatorKeepsEveryFieldAndAHashedPassword) {
    openList();
    ASSERT_TRUE(runEditor(false, [](TF_Admin_Add* f) {
        EXPECT_FALSE(f->chkJy->isEnabled());
        EXPECT_EQ(f->comSex->currentText(), "男");
        EXPECT_EQ(f->checkedWarehouses(), QStringList{"100001"});  // the default warehouse
        // The blanks around the name must be trimmed by the save, since every lookup below uses
        // the bare name.
        f->tname->setText(QStringLiteral(" 小王 "));
        f->comRole->setCurrentIndex(f->comRole->findText(QStringLiteral("收银员")));
        f->tpwd->setText(QStringLiteral("s3cret"));
        // The trailing blank in the repeated password is not a mismatch: the editor still saves,
        // and the password check below passes without it.
        f->tpwd1->setText(QStringLiteral("s3cret "));
        f->tzreoje->setValue(0.5);
        f->comSex->setCurrentIndex(1);
        f->tduty->setText(QStringLiteral("店员"));
        f->ttele->setText(QStringLiteral("13800000000"));
        f->tnote->setText(QStringLiteral("早班"));
        f->comDept->setCurrentIndex(f->comDept->findText(QStringLiteral("内科")));
        f->tghf->setValue(12);
        f->chkFlag->setChecked(true);
        f->chkPos->setChecked(true);
        // Replaces the default tick on 100001, so the new operator must appear in the list of
        // 100002 while the main warehouse keeps its single entry.
        f->setCheckedWarehouses({QStringLiteral("100002")});
    }));
    // The seeded administrator holds 100001, so the next free operator code is 100002. It equals
    // the role code on the next line by coincidence; they are separate number series.
    EXPECT_EQ(field("小王", "a_sn"), "100002");
    EXPECT_EQ(field("小王", "r_sn"), "100002");
    EXPECT_EQ(field("小王", "a_zreoje"), "0.5");
    EXPECT_EQ(field("小王", "a_sex"), "女");
    EXPECT_EQ(field("小王", "a_duty"), "店员");
    EXPECT_EQ(field("小王", "a_tele"), "13800000000");
    EXPECT_EQ(field("小王", "a_note"), "早班");
    EXPECT_EQ(field("小王", "de_sn"), "100002");
    EXPECT_EQ(field("小王", "a_ghf"), "12");
    EXPECT_EQ(field("小王", "a_flag"), "1");
    EXPECT_EQ(field("小王", "a_pos"), "1");
    EXPECT_EQ(field("小王", "a_jy"), "0");
    EXPECT_EQ(field("小王", "a_jyt"), "0");
    const QString pwd = field("小王", "a_pwd");
    // The stored text is checked by its form, by the absence of the typed password and by a
    // successful login check, so the test does not depend on one exact hash value.
    EXPECT_TRUE(passwords::IsPasswordHash(pwd));
    EXPECT_FALSE(pwd.contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(passwords::CheckOperatorPasswordByName(QStringLiteral("小王"), QStringLiteral("s3cret")));
    // Warehouse lists: names and codes, each followed by a comma.
    EXPECT_EQ(scalar("select ck_aname from jxc_ckxx where ck_sn='100002'"), "小王,");
    EXPECT_EQ(scalar("select ck_asn from jxc_ckxx where ck_sn='100002'"), "100002,");
    EXPECT_EQ(scalar("select ck_asn from jxc_ckxx where ck_sn='100001'"), "100001,");
    // The list shows the new operator, current.
    db::Query* q = F_Admin->listQuery();
    // The query is read without a locate, so these lines also prove that the list was reloaded and
    // moved to the new row by the save itself.
    EXPECT_EQ(q->field("a_name").asString(), "小王");
    EXPECT_EQ(q->field("r_name").asString(), "收银员");
    EXPECT_EQ(q->field("de_name").asString(), "内科");
    EXPECT_EQ(F_Admin->footerText(), "记录数：2");
}

// Runs the editor once per case and expects a refusal with its message. The cases cover a blank
// name, passwords that differ, and names already taken, both when adding and when renaming.
TEST_F(OperatorTest, EditorRefusals) {
    addOperator(QStringLiteral("小李"), QStringLiteral("100002"), QStringLiteral("100002"), QString());
    exec("update jxc_admin set de_sn='100001' where a_sn='100002'");
    openList();
    struct Case {
        bool modi;
        const char* name;
        const char* pwd;
        const char* pwd1;
        const char* message;
    } cases[] = {
        {false, "  ", "", "", "用户名称必须填写！"},
        {false, "小张", "abc", "abd", "两次密码输入不一致！"},
        {false, " 小李 ", "", "", "用户名称不能重复！"},
        {false, "ADMIN", "", "", "用户名称不能重复！"},  // names compare without case
        {true, "admin", "", "", "用户名称不能重复！"},   // renaming 小李 onto another's name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the clear, a case that showed no message could pass on the one left by the case
        // before.
        msgs->clear();
        if (c.modi) select(QStringLiteral("小李"));
        // All three inputs are set in each case because the editor form is created once and
        // reused, so text from an earlier case could otherwise take part in the check.
        EXPECT_FALSE(runEditor(c.modi, [&](TF_Admin_Add* f) {
            f->tname->setText(QString::fromUtf8(c.name));
            f->tpwd->setText(QString::fromUtf8(c.pwd));
            f->tpwd1->setText(QString::fromUtf8(c.pwd1));
        }));
        EXPECT_EQ(msgs->last(), QString::fromUtf8(c.message));
        EXPECT_EQ(msgs->shown().back().title, ui::kTitleSystem);
        // The form outlives its modal run, so its input can still be read here. Comparing with the
        // untrimmed text shows that the check trims a copy: " 小李 " is refused as 小李 but keeps its
        // blanks on screen.
        EXPECT_EQ(F_Admin_Add->tname->text(), QString::fromUtf8(c.name));  // input stays
    }
    // The administrator and 小李 make two, so none of the refused additions left a row.
    EXPECT_EQ(scalar("select count(*) from jxc_admin"), "2");
}

// Edits one operator twice. The first run renames and disables with the password boxes empty,
// which must keep the old password; the second sets a new password and moves the operator to the
// other warehouse.
TEST_F(OperatorTest, ModifyingKeepsOrReplacesThePasswordRenamesInWarehousesAndDisables) {
    addOperator(QStringLiteral("张三"), QStringLiteral("100002"), QStringLiteral("100002"),
                passwords::StoredPasswordForm(QStringLiteral("old")));
    addOperator(QStringLiteral("张三丰"), QStringLiteral("100003"), QStringLiteral("100002"), QString());
    exec("update jxc_admin set de_sn='100001' where a_sn in ('100002','100003')");
    // 张三 is the beginning of 张三丰, so a plain text replacement would turn the first entry into 李四丰
    // as well. The comma-separated elements have to be compared whole.
    exec("update jxc_ckxx set ck_aname='张三丰,张三,', ck_asn='100003,100002,' where ck_sn='100002'");
    openList();
    select(QStringLiteral("张三"));
    ASSERT_TRUE(runEditor(true, [](TF_Admin_Add* f) {
        EXPECT_TRUE(f->tpwd->text().isEmpty());  // the stored password is never loaded
        EXPECT_TRUE(f->chkJy->isEnabled());
        EXPECT_EQ(f->checkedWarehouses(), QStringList{"100002"});
        f->tname->setText(QStringLiteral("李四"));
        f->chkJy->setChecked(true);
    }));
    EXPECT_TRUE(passwords::CheckOperatorPasswordByName(QStringLiteral("李四"), QStringLiteral("old")));
    EXPECT_EQ(field("李四", "a_jy"), "1");
    // a_jy and a_jyt are set together by the one check box, so both columns are verified.
    EXPECT_EQ(field("李四", "a_jyt"), "1");
    EXPECT_EQ(field("李四", "a_sn"), "100002");
    // Only the element equal to the old name is replaced.
    EXPECT_EQ(scalar("select ck_aname from jxc_ckxx where ck_sn='100002'"), "张三丰,李四,");
    EXPECT_EQ(scalar("select ck_asn from jxc_ckxx where ck_sn='100002'"), "100003,100002,");

    // Found under the new name, which shows that the list was refreshed after the rename.
    select(QStringLiteral("李四"));
    ASSERT_TRUE(runEditor(true, [](TF_Admin_Add* f) {
        EXPECT_TRUE(f->chkJy->isChecked());
        f->tpwd->setText(QStringLiteral("new1"));
        f->tpwd1->setText(QStringLiteral("new1"));
        // Ticking 100001 alone must take the operator out of 100002 and append it to 100001:
        // "张三丰,李四," becomes "张三丰," and "admin," becomes "admin,李四,". The code lists change in step
        // with the name lists.
        f->setCheckedWarehouses({QStringLiteral("100001")});  // moves to the main warehouse
    }));
    EXPECT_TRUE(passwords::CheckOperatorPasswordByName(QStringLiteral("李四"), QStringLiteral("new1")));
    EXPECT_FALSE(passwords::CheckOperatorPasswordByName(QStringLiteral("李四"), QStringLiteral("old")));
    EXPECT_EQ(scalar("select ck_aname from jxc_ckxx where ck_sn='100002'"), "张三丰,");
    EXPECT_EQ(scalar("select ck_asn from jxc_ckxx where ck_sn='100002'"), "100003,");
    EXPECT_EQ(scalar("select ck_aname from jxc_ckxx where ck_sn='100001'"), "admin,李四,");
    EXPECT_EQ(scalar("select ck_asn from jxc_ckxx where ck_sn='100001'"), "100001,100002,");
}

TEST_F(OperatorTest, BuiltinOperatorCanBeRenamedButKeepsItsRoleAndIsNeverDisabled) {
    openList();
    select(QStringLiteral("admin"));
    ASSERT_TRUE(runEditor(true, [](TF_Admin_Add* f) {
        EXPECT_FALSE(f->comRole->isEnabled());
        EXPECT_FALSE(f->chkJy->isEnabled());
        f->tname->setText(QStringLiteral("老板"));
        f->tpwd->setText(QStringLiteral("boss"));
        f->tpwd1->setText(QStringLiteral("boss"));
        // Even if the controls were forced, the role and the flag stay.
        f->comRole->setCurrentIndex(f->comRole->findText(QStringLiteral("收银员")));
        f->chkJy->setChecked(true);
    }));
    // The role box was moved to 收银员, whose code is 100002, yet the row still holds 100001. The
    // save therefore cannot rely on the disabled controls and has to protect these two columns
    // itself.
    EXPECT_EQ(field("老板", "r_sn"), "100001");
    EXPECT_EQ(field("老板", "a_jy"), "0");
    EXPECT_TRUE(passwords::CheckOperatorPasswordByName(QStringLiteral("老板"), QStringLiteral("boss")));
    EXPECT_EQ(scalar("select ck_aname from jxc_ckxx where ck_sn='100001'"), "老板,");
}

// Goes through the refusals first and the real deletion last. A purchase or a retail sale under
// the operator's name blocks deletion, and the built-in administrator is refused for its own
// reason.
TEST_F(OperatorTest, DeletingRefusesOperatorsWithBusinessAndTheBuiltinOne) {
    addOperator(QStringLiteral("采购甲"), QStringLiteral("100002"), QStringLiteral("100002"), QString());
    addOperator(QStringLiteral("收银乙"), QStringLiteral("100003"), QStringLiteral("100002"), QString());
    addOperator(QStringLiteral("闲人丙"), QStringLiteral("100004"), QStringLiteral("100002"), QString());
    exec("update jxc_admin set de_sn='100001'");
    // Business documents refer to the operator by name and not by code, so the names here must
    // match those given to addOperator exactly.
    exec("insert into jxc_jhd (j_sn, a_name) values ('CJ25030510001', '采购甲')");
    exec("insert into jxc_lsxsd (gl_djh, a_name) values ('XS25030510001', '收银乙')");
    exec("insert into jxc_thd (gl_djh, a_name) values ('CT25030510001', '闲人丙')");  // other documents do not count
    exec("update jxc_ckxx set ck_aname='闲人丙,', ck_asn='100004,' where ck_sn='100002'");
    openList();
    for (const char* n : {"采购甲", "收银乙"}) {
        select(QString::fromUtf8(n));
        F_Admin->btn_DeleClick();
        EXPECT_EQ(msgs->last(), "该操作员已发生过业务，不能删除！");
    }
    select(QStringLiteral("admin"));
    F_Admin->btn_DeleClick();
    EXPECT_EQ(msgs->last(), "内置系统管理员不能删除！");

    select(QStringLiteral("闲人丙"));
    // The answer is set before the click because the question is asked and answered inside the
    // handler. The No goes through btnRDelClick and the Yes through btn_DeleClick, so both
    // handlers are exercised.
    msgs->answer(ui::IDNO);
    F_Admin->btnRDelClick();
    EXPECT_EQ(msgs->last(), "您确定要删除当前操作员吗！");
    EXPECT_EQ(msgs->shown().back().title, ui::kTitleRemind);
    // The administrator and the three added operators are all still there after the No.
    EXPECT_EQ(scalar("select count(*) from jxc_admin"), "4");
    msgs->answer(ui::IDYES);
    F_Admin->btn_DeleClick();
    EXPECT_EQ(scalar("select count(*) from jxc_admin where a_name='闲人丙'"), "0");
    EXPECT_EQ(F_Admin->footerText(), "记录数：3");
    // Its code leaves the warehouse lists, so a later operator with the
    // same code does not inherit them.
    EXPECT_EQ(scalar("select ck_asn from jxc_ckxx where ck_sn='100002'"), "");
    // "闲人丙," has to become an empty string, with no comma left behind.
    EXPECT_EQ(scalar("select ck_aname from jxc_ckxx where ck_sn='100002'"), "");
}

// Copies one operator and pastes it as a new row. The copy keeps the role, rate, department and
// stored password, but gets its own code and name.
TEST_F(OperatorTest, CopyAndPasteMakeANewOperatorLikeTheCopiedOne) {
    addOperator(QStringLiteral("收银员甲"), QStringLiteral("100002"), QStringLiteral("100002"),
                passwords::StoredPasswordForm(QStringLiteral("pw")));
    exec("update jxc_admin set de_sn='100003', a_zreoje=0.8 where a_sn='100002'");
    openList();
    // The mouse-up handler decides whether paste is available, so it is called once before the
    // copy and again after it to see the state change.
    F_Admin->cxGridViewMouseUp();
    EXPECT_FALSE(F_Admin->btnRPaste->isEnabled());
    select(QStringLiteral("收银员甲"));
    F_Admin->btnRCopyClick();
    F_Admin->cxGridViewMouseUp();
    EXPECT_TRUE(F_Admin->btnRPaste->isEnabled());
    F_Admin->btnRPasteClick();
    // The new name is the prefix, the copied name and the new code 100003, which keeps it apart
    // from the original because operator names must be unique.
    const QString name = QStringLiteral("复制 收银员甲100003");
    EXPECT_EQ(field(name, "r_sn"), "100002");
    EXPECT_EQ(field(name, "a_zreoje"), "0.8");
    // The stored form is copied as it stands, without hashing it again, and that is why the
    // original password also opens the copy.
    EXPECT_EQ(field(name, "a_pwd"), field("收银员甲", "a_pwd"));
    EXPECT_TRUE(passwords::CheckOperatorPasswordByName(name, QStringLiteral("pw")));
    EXPECT_EQ(field(name, "de_sn"), "100003");
    EXPECT_EQ(field(name, "a_jyt"), "0");
    // Listed and current.
    EXPECT_EQ(F_Admin->listQuery()->field("a_name").asString(), name);
    EXPECT_EQ(F_Admin->footerText(), "记录数：3");
}

TEST_F(OperatorTest, SearchMatchesCodeOrNameAnywhereAndRefusesSpecialCharacters) {
    addOperator(QStringLiteral("王小二"), QStringLiteral("100002"), QStringLiteral("100002"), QString());
    addOperator(QStringLiteral("Tom"), QStringLiteral("100013"), QStringLiteral("100002"), QString());
    addOperator(QStringLiteral("李0001"), QStringLiteral("100004"), QStringLiteral("100002"), QString());
    exec("update jxc_admin set de_sn='100001'");
    openList();
    struct Case {
        const char* key;
        QStringList names;
    } cases[] = {
        {"", {"admin", "王小二", "Tom", "李0001"}},
        {"0001", {"admin", "Tom", "李0001"}},  // codes 100001, 100013 and the name
        {"tom", {"Tom"}},
        {" 小二 ", {"王小二"}},
        {"%", {}},
    };
    // "0001" shows the match anywhere in the code: it sits inside 100001 and 100013 but not in
    // 100002, and 李0001 is found by name although its code is 100004. The "tom" key finds Tom, and
    // the blanks around 小二 are ignored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // setText gets "%" into the box although typing refuses it, so the search itself must not
        // treat it as a wildcard. It finds nothing here, where a wildcard would list everyone.
        F_Admin->tkey->setText(QString::fromUtf8(c.key));
        F_Admin->btnSearch2Click();
        EXPECT_EQ(column(F_Admin->listQuery(), QStringLiteral("a_name")), c.names);
    }
    // Typing refuses the characters that search keys may not hold.
    F_Admin->tkey->clear();
    // Sends one key event per character, as a keyboard does, so the filter on typed input takes
    // part. The five marks between the letters are dropped and the letters stay.
    QTest::keyClicks(F_Admin->tkey, QStringLiteral("a!b'c%d@e,f"));
    EXPECT_EQ(F_Admin->tkey->text(), "abcdef");
}

TEST_F(OperatorTest, ExportWritesTheListToAWorkbook) {
    openList();
    // The path has no extension on purpose: the export is expected to add .xlsx, and the checks
    // below look for the file under that name.
    const QString path = QDir(programDir()).filePath(QStringLiteral("操作员导出"));
    testing_support::ScriptedModals modals;
    modals.on(QStringLiteral("QFileDialog"), [&](QDialog* d) {
        static_cast<QFileDialog*>(d)->selectFile(path);
        return int(QDialog::Accepted);
    });
    F_Admin->btn_ExportClick();
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral(".xlsx")));
    auto wb = excel::openWorkbook(path + QStringLiteral(".xlsx"));
    // The whole first sheet is scanned for a column caption and a data value, so the test holds
    // wherever the export places them.
    bool sawCaption = false, sawAdmin = false;
    for (const auto& c : wb->readSheet(0).cells) {
        sawCaption |= c.value.value.toString() == QStringLiteral("用户名称");
        sawAdmin |= c.value.value.toString() == QStringLiteral("admin");
    }
    EXPECT_TRUE(sawCaption);
    EXPECT_TRUE(sawAdmin);
}

TEST_F(OperatorTest, WithoutTheOperatorRightNothingOpensOrSaves) {
    // With no grants passed, each of the nine strings is all zeros, so the operator has no right
    // at all.
    addRole(QStringLiteral("100003"));
    addOperator(QStringLiteral("临时"), QStringLiteral("100002"), QStringLiteral("100003"), QString());
    // The login comes before openList because activating the list already checks the right and
    // shows the refusal.
    logInAs(QStringLiteral("临时"));
    TF_Admin* f = openList();
    EXPECT_TRUE(msgs->saw(QStringLiteral("您没有权限进行操作员设置")));
    testing_support::ScriptedModals modals;
    f->btn_AddClick();
    EXPECT_TRUE(modals.opened().isEmpty());
    // Goes to the editor directly, past the list that would not open it, to prove that the save
    // makes its own check of the right.
    TF_Admin_Add* ed = ui::ensureForm(F_Admin_Add);
    ed->setMode(EditFormBase::Mode::Add);
    ed->FormActivate();
    ed->tname->setText(QStringLiteral("后门"));
    EXPECT_FALSE(ed->saveValue());
    EXPECT_EQ(scalar("select count(*) from jxc_admin where a_name='后门'"), "0");
}

// A long password set in the editor is kept whole, so it is the one the
// login, the screen lock and the password change take (they all allow the
// same length).
TEST_F(OperatorTest, ALongPasswordSetInTheEditorIsKeptWhole) {
    // Longer than 16 characters, so that a cut at that length would show in the last check below.
    const QString longPwd = QStringLiteral("Pharmacy-Counter-2025#Long-Pw.0");  // 31 characters
    ASSERT_EQ(longPwd.size(), 31);
    openList();
    ASSERT_TRUE(runEditor(false, [&](TF_Admin_Add* f) {
        f->tname->setText(QStringLiteral("长密码"));
        f->tpwd->setText(longPwd);
        f->tpwd1->setText(longPwd);
        // QLineEdit cuts text set from code to its maximum length, so a smaller limit on this box
        // would silently shorten the password before it is saved.
        EXPECT_EQ(f->tpwd->maxLength(), passwords::kPasswordMaxLength);
    }));
    EXPECT_TRUE(passwords::CheckOperatorPasswordByName(QStringLiteral("长密码"), longPwd));
    // If just the first 16 characters had been kept, this shortened password would be accepted.
    EXPECT_FALSE(passwords::CheckOperatorPasswordByName(QStringLiteral("长密码"), longPwd.left(16)));
}
