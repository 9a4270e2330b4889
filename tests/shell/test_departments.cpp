// The department list opened from the operator editor: a department added
// there comes back selected, the built-in and used departments stay, and a
// rename reaches only the ledger rows that name that department.
#include "finance/dept.h"
#include "support/screenshots.h"
#include "test_admin_fixture.h"

#include <QLineEdit>
#include <QPushButton>

// Runs the department list, its name dialog and the operator editor without a user: answers are
// registered under a dialog's class name and run when the code under test opens that dialog.
// Answers can nest, so the editor's script opens the list, whose script opens the name dialog.
// What came of it is then read back from jxc_dept and jxc_goodslist by SQL, and from the recorded
// message boxes.
class DepartmentTest : public AdminTest {
protected:
    void TearDown() override {
        // F_Dept is shared between tests, so it is released here, ahead of the base fixture, and
        // the next test starts with a new list.
        ui::releaseForm(F_Dept);
        AdminTest::TearDown();
    }
    TF_Dept* openList() {
        TF_Dept* f = ui::ensureForm(F_Dept);
        f->FormActivate();
        return f;
    }
    // Moves the query and the grid together, so that the button handlers find the same department
    // whichever of the two they read. A name that isn't found ends only this helper: the failure
    // is recorded and the calling test runs on.
    void select(TF_Dept* f, const QString& name) {
        db::Query* q = f->listQuery();
        ASSERT_TRUE(q->locate(QStringLiteral("de_name"), name)) << name.toStdString();
        f->grid()->setCurrentRow(q->recNo());
    }
    // Answers the department dialog with a name typed and F5 pressed.
    static void typeName(testing_support::ScriptedModals& modals, const QString& name) {
        // The name is captured by value because the script runs later, when the caller's temporary
        // string is gone.
        modals.on(QStringLiteral("TF_Dept_Sele"), [name](QDialog* d) {
            auto* s = static_cast<TF_Dept_Sele*>(d);
            s->FormActivate();
            s->tname->setText(name);
            s->btnSave->click();
            return s->result();
        });
    }
};

TEST_F(DepartmentTest, ADepartmentAddedFromTheOperatorEditorComesBackSelected) {
    testing_support::ScriptedModals modals;
    // The spaces around the name are deliberate: the query below finds 儿科 without them, so the
    // name must be trimmed before it is stored.
    typeName(modals, QStringLiteral(" 儿科 "));
    modals.on(QStringLiteral("TF_Dept"), [](QDialog* d) {
        auto* f = static_cast<TF_Dept*>(d);
        f->FormActivate();
        f->btnAddClick();  // the list then stands on the new department
        f->btnOKClick();
        return f->result();
    });
    // Captures by reference because the script registers a second answer for TF_Dept while it
    // runs, after the first opening has been served.
    modals.on(QStringLiteral("TF_Admin_Add"), [&](QDialog* d) {
        auto* e = static_cast<TF_Admin_Add*>(d);
        e->FormActivate();
        e->btnDeptClick();
        // Three departments exist beforehand, so the new one gets code 100004 and makes the fourth
        // entry in the combo box.
        EXPECT_EQ(scalar("select de_sn from jxc_dept where de_name='儿科'"), "100004");
        EXPECT_EQ(e->comDept->currentText(), "儿科");
        EXPECT_EQ(e->comDept->count(), 4);
        // Left with "退出": the editor keeps what it had.
        modals.on(QStringLiteral("TF_Dept"), [](QDialog* dept) {
            static_cast<TF_Dept*>(dept)->btnExit->click();
            return dept->result();
        });
        // Moves off 儿科 first, so that a selection wrongly taken over from the list would show as a
        // change from 外科.
        e->comDept->setCurrentIndex(e->comDept->findText(QStringLiteral("外科")));
        e->btnDeptClick();
        EXPECT_EQ(e->comDept->currentText(), "外科");
        return 0;
    });
    ui::ensureForm(F_Admin)->FormActivate();
    F_Admin->btn_AddClick();
}

TEST_F(DepartmentTest, DeletingRefusesTheBuiltInAndUsedDepartments) {
    // One row with code 100002 is enough to put 内科 in use.
    exec(QStringLiteral("insert into jxc_yyfy (de_sn) values ('100002')"));
    TF_Dept* f = openList();
    struct Case {
        const char* name;
        const char* message;  // empty: asked, and deleted on Yes
    };
    const Case cases[] = {
        {"默认部门", "该部门是系统内置部门，不能删除！"},
        {"内科", "该部门已经在使用，不能删除！"},
        {"外科", "您确定要删除该部门信息吗！"},
    };
    for (const Case& c : cases) {
        msgs->clear();
        // Yes is prepared for the refused departments too: if one of them were asked about instead
        // of refused, it would be deleted and be missing from the final list.
        msgs->answer(ui::IDYES);
        select(f, QString::fromUtf8(c.name));
        f->btnDelClick();
        EXPECT_EQ(msgs->last(), QString::fromUtf8(c.message)) << c.name;
    }
    EXPECT_EQ(columnOf("select de_name from jxc_dept order by id"), (QStringList{"默认部门", "内科"}));
}

TEST_F(DepartmentTest, ARenameReachesOnlyLedgerRowsOfThatCodeAndOldName) {
    // G1 matches in code and name, G2 only in code, G3 only in name. Renaming 内科 (100002) must
    // therefore change G1 alone.
    exec(QStringLiteral("insert into jxc_goodslist (g_sn, ghs_sn, ghs_name) values"
                        " ('G1','100002','内科'), ('G2','100002','某供货商'), ('G3','100003','内科')"));
    TF_Dept* f = openList();
    testing_support::ScriptedModals modals;
    // An empty name is refused and nothing changes.
    typeName(modals, QStringLiteral("  "));
    select(f, QStringLiteral("内科"));
    f->btnModiClick();
    EXPECT_EQ(msgs->last(), "部门名称必须填写！");
    EXPECT_EQ(scalar("select de_name from jxc_dept where de_sn='100002'"), "内科");

    typeName(modals, QStringLiteral("内一科"));
    // No new select is needed, as the refused edit left the list on 内科.
    f->btnModiClick();
    EXPECT_EQ(scalar("select de_name from jxc_dept where de_sn='100002'"), "内一科");
    EXPECT_EQ(scalar("select de_sn from jxc_dept where de_name='内一科'"), "100002");  // the code stays
    EXPECT_EQ(columnOf("select ghs_name from jxc_goodslist order by g_sn"), (QStringList{"内一科", "某供货商", "内科"}));
}

TEST_F(DepartmentTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("departments"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    TF_Dept* f = openList();
    f->show();
    shots.take(QStringLiteral("list"));
    testing_support::ScriptedModals modals;
    // Registered before btnModiClick, which is what opens the dialog to be pictured.
    shots.takeDialog(modals, "TF_Dept_Sele", "dialog", [](QDialog* d) { static_cast<TF_Dept_Sele*>(d)->FormActivate(); });
    select(f, QStringLiteral("内科"));
    f->btnModiClick();
    f->hide();
}
