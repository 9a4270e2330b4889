// Roles: the permission catalogue, the check tree, the role list and editor,
// and the rights they give through HasPermission.
#include "shell/rolecatalogue.h"
#include "shell/admin/rolechecktree.h"
#include "test_admin_fixture.h"

namespace {

// The order is shared by the catalogue, the groups of the check tree and the columns read in
// roleStrings. Index 8 therefore means qtcz in all the tests below.
const QStringList kKeys{"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "gspgl", "zsgl", "qtcz"};
// Item count of each module, parallel to kKeys; the counts add up to 147. They are also the
// lengths of the strings that the role editor writes.
const QVector<int> kLengths{18, 20, 18, 15, 20, 14, 13, 8, 21};

// Returns the nine permission strings of a role in the order of kKeys, or an empty list if no role
// has that name. Tests use the empty list to prove that a role was not saved, and assert the size
// before indexing.
QStringList roleStrings(const QString& name) {
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select cggl,xsgl,kcgl,wlzk,tjgl,rcgl,gspgl,zsgl,qtcz from jxc_role where r_name=?"), {name});
    QStringList out;
    if (rs.rows.isEmpty()) return out;
    for (const auto& v : rs.rows.first()) out << v.toString();
    return out;
}

}  // namespace

// Pins the catalogue down, because a right is stored as a character position. Inserting or moving
// an item would make existing role strings grant different rights.
TEST(RoleCatalogue, NineModulesWithTheirItemsInPositionOrder) {
    const auto& m = shell::PermissionModules();
    ASSERT_EQ(m.size(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(m[i].key, kKeys[i]);
        EXPECT_EQ(m[i].items.size(), kLengths[i]) << m[i].key.toStdString();
    }
    EXPECT_EQ(shell::PermissionItemCount(), 147);
    const QStringList captions{"采购管理", "销售管理", "库存管理", "往来帐款", "统计报表",
                               "日常管理", "GSP管理",  "诊所管理", "其它操作"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i].caption, captions[i]);
    // Positions the rest of the system asks for by number.
    struct P {
        const char* key;
        const char* caption;
        int pos;
    } probes[] = {{"qtcz", "操作员设置", 6},    {"qtcz", "系统设置", 12},        {"qtcz", "查看日志", 14},
                  {"qtcz", "清除日志", 15},      {"qtcz", "帐套管理", 20},        {"qtcz", "允许设置商品提成", 21},
                  {"xsgl", "允许修改销售成本价", 14}, {"xsgl", "允许POS销售", 20}, {"tjgl", "POS销售提成", 20},
                  {"cggl", "采购进货允许增加新商品", 18}, {"zsgl", "商品库存", 8}, {"rcgl", "报价管理", 14}};
    // Positions count from 1, so the 21 items of qtcz end at position 21 (允许设置商品提成) and the 8 of
    // zsgl at position 8 (商品库存).
    for (const P& p : probes)
        EXPECT_EQ(shell::PermissionPosition(QString::fromUtf8(p.key), QString::fromUtf8(p.caption)), p.pos) << p.caption;
    // The named rights point at their items; account sets are item 20 everywhere.
    struct R {
        shell::RightRef r;
        const char* caption;
    } named[] = {{shell::kRightOperators, "操作员设置"}, {shell::kRightSettings, "系统设置"},
                 {shell::kRightBackup, "备份/恢复数据库"}, {shell::kRightViewLog, "查看日志"},
                 {shell::kRightClearLog, "清除日志"}, {shell::kRightAccountSets, "帐套管理"}};
    // Each named right carries a key and a number of its own, so it is compared with the position
    // found by caption; the two could otherwise drift apart.
    for (const R& n : named)
        EXPECT_EQ(shell::PermissionPosition(n.r.key(), QString::fromUtf8(n.caption)), n.r.position) << n.caption;
}

// Works on a bare tree with groups of four and two items, so the conversion between strings and
// ticks is tested without a database or the editor.
TEST(RoleCheckTree, BitsRoundTripAndShortStringsTickOnlyWhatTheyCover) {
    shell::CheckTree tree;
    tree.addGroup(QStringLiteral("A"), {"a1", "a2", "a3", "a4"});
    tree.addGroup(QStringLiteral("B"), {"b1", "b2"});
    // Character n stands for item n, so "1011" ticks a1, a3 and a4. With a2 left off, the group
    // node shows the partial state.
    tree.setGroupBits(0, QStringLiteral("1011"));
    EXPECT_EQ(tree.groupBits(0), "1011");
    EXPECT_EQ(tree.groupNode(0)->checkState(0), Qt::PartiallyChecked);
    tree.setGroupBits(0, QStringLiteral("11"));  // older, shorter string
    // "11" covers a1 and a2. The ticks that a3 and a4 had from the earlier string must be cleared,
    // and the result is still four characters long.
    EXPECT_EQ(tree.groupBits(0), "1100");
    tree.groupNode(1)->setCheckState(0, Qt::Checked);  // a group carries its state down
    EXPECT_EQ(tree.groupBits(1), "11");
    tree.setAllChecked(false);
    EXPECT_EQ(tree.checkedCount(), 0);
    tree.setAllChecked(true);
    // Four items in A and two in B: group nodes are not counted.
    EXPECT_EQ(tree.checkedCount(), 6);
    EXPECT_EQ(tree.groupNode(0)->checkState(0), Qt::Checked);
}

class RoleTest : public AdminTest {
protected:
    // Runs the editor as the role list opens it: the scripted modal fills it
    // with `fill` and presses OK.
    void runEditor(TF_Role& list, bool modi, const std::function<void(TF_Role_Add*)>& fill) {
        // Lives for one editor run and must be set up before the click, since the dialog is
        // handled inside it.
        testing_support::ScriptedModals modals;
        modals.on(QStringLiteral("TF_Role_Add"), [&](QDialog* d) {
            auto* f = static_cast<TF_Role_Add*>(d);
            f->FormActivate();
            fill(f);
            // OK is pressed through its handler, which closes the editor only on success. After a
            // refusal the result is not Accepted, and tests read that from F_Role_Add afterwards.
            f->btnOKClick();
            return f->result();
        });
        if (modi)
            list.btn_ModiClick();
        else
            list.btn_AddClick();
        // CallerTag is shared between forms, so the list must leave it empty once the editor has
        // closed, whether the save went through or not.
        EXPECT_TRUE(CallerTag.isEmpty());
    }
    TF_Role* openList() {
        TF_Role* f = ui::ensureForm(F_Role);
        f->FormActivate();
        return f;
    }
    // Moves the query and the grid to the same role, as the buttons act on the current row. A
    // failed locate returns from this helper alone and not from the test.
    void select(TF_Role* f, const QString& name) {
        ASSERT_TRUE(F_Role->listQuery()->locate(QStringLiteral("r_name"), name));
        f->cxGrid->setCurrentRow(F_Role->listQuery()->recNo());
    }
};

TEST_F(RoleTest, NewRoleUntouchedHasEveryRightWithFullLengthStrings) {
    TF_Role* list = openList();
    runEditor(*list, false, [](TF_Role_Add* f) {
        EXPECT_TRUE(f->chkSele->isChecked());
        // A new role starts with everything ticked, so saving it with just a name grants every
        // right in the catalogue.
        EXPECT_EQ(f->chkTree->checkedCount(), 147);
        f->tname->setText(QStringLiteral("  店长 "));
    });
    const QStringList s = roleStrings(QStringLiteral("店长"));
    ASSERT_EQ(s.size(), 9);
    // Each string is exactly as long as its module has items: 18 ones for cggl, 8 for zsgl and so
    // on.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(s[i], QString(kLengths[i], QLatin1Char('1')));
    // The built-in role holds 100001, so the next code is 100002. The lookup by the bare name also
    // shows that the typed blanks were trimmed.
    EXPECT_EQ(scalar(QStringLiteral("select r_sn from jxc_role where r_name=?"), {QStringLiteral("店长")}), "100002");
    EXPECT_EQ(list->footerText(), "记录数：2");
}

TEST_F(RoleTest, OnlyViewLogTickedGivesThatRightAndNothingElse) {
    TF_Role* list = openList();
    runEditor(*list, false, [](TF_Role_Add* f) {
        f->tname->setText(QStringLiteral("查日志"));
        f->chkSele->setChecked(false);
        // Changing the box from code does not raise a click, so the handler that carries the state
        // to the tree is called by hand.
        f->chkSeleClick();
        f->chkTree->findItem(8, QStringLiteral("查看日志"))->setCheckState(0, Qt::Checked);
    });
    const QStringList s = roleStrings(QStringLiteral("查日志"));
    ASSERT_EQ(s.size(), 9);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s[i], QString(kLengths[i], QLatin1Char('0')));
    // 查看日志 is position 14 of 21: thirteen zeros, the one, then seven zeros.
    EXPECT_EQ(s[8], QStringLiteral("000000000000010000000"));

    // The rights reach HasPermission for an operator of that role.
    const QString role = scalar(QStringLiteral("select r_sn from jxc_role where r_name=?"), {QStringLiteral("查日志")});
    addOperator(QStringLiteral("clerk"), QStringLiteral("100002"), role, QString());
    logInAs(QStringLiteral("clerk"));
    EXPECT_TRUE(HasPermission(QStringLiteral("qtcz"), 14));
    // Position 15 is the neighbour, 清除日志. Together with the line above it would catch a reading
    // that is off by one.
    EXPECT_FALSE(HasPermission(QStringLiteral("qtcz"), 15));
    EXPECT_FALSE(HasPermission(QStringLiteral("qtcz"), 22));  // beyond the string
    EXPECT_FALSE(HasPermission(QStringLiteral("cggl"), 1));
}

TEST_F(RoleTest, ModifyingReadsTheStringsIntoTheTreeAndWritesFullLength) {
    // A role of an older version: short strings.
    exec(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,gspgl,zsgl,qtcz)"
                        " values ('100002','旧角色','101','','','','','','','','0000011')"));
    // The list is loaded after the insert so that the old role is among its rows.
    TF_Role* list = openList();
    select(list, QStringLiteral("旧角色"));
    runEditor(*list, true, [](TF_Role_Add* f) {
        EXPECT_EQ(f->tname->text(), "旧角色");
        EXPECT_FALSE(f->chkSele->isChecked());
        // The three stored characters are padded with 15 zeros to the 18 items of cggl; rights
        // missing from an old string count as not granted.
        EXPECT_EQ(f->chkTree->groupBits(0), QStringLiteral("101") + QString(15, QLatin1Char('0')));
        EXPECT_EQ(f->chkTree->groupBits(8), QStringLiteral("0000011") + QString(14, QLatin1Char('0')));
        // Two ticks come from "101" and two from "0000011"; the empty strings add none.
        EXPECT_EQ(f->chkTree->checkedCount(), 4);
        // The tree counts items from 0 while the rights count from 1, so index 5 is position 6 and
        // index 19 on the next line is position 20.
        f->chkTree->setItemChecked(8, 5, false);   // 操作员设置 off
        f->chkTree->setItemChecked(1, 19, true);  // 允许POS销售 on
        f->tname->setText(QStringLiteral("新角色"));
    });
    const QStringList s = roleStrings(QStringLiteral("新角色"));
    ASSERT_EQ(s.size(), 9);
    EXPECT_EQ(s[0], QStringLiteral("101") + QString(15, QLatin1Char('0')));
    EXPECT_EQ(s[1], QString(19, QLatin1Char('0')) + QLatin1Char('1'));
    // Position 6 was taken away and position 7 kept, so "0000011" becomes "0000001" followed by
    // zeros up to 21 characters.
    EXPECT_EQ(s[8], QStringLiteral("0000001") + QString(14, QLatin1Char('0')));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(s[i].size(), kLengths[i]);
    // The old name is gone, so the save changed the existing row and did not add a second one.
    EXPECT_TRUE(roleStrings(QStringLiteral("旧角色")).isEmpty());
}

// Tries a blank name and names already taken, by adding and by renaming, then saves a role under
// its unchanged name, which must be accepted.
TEST_F(RoleTest, EditorRefusesEmptyAndDuplicateNamesAndStaysOpen) {
    exec(QStringLiteral("insert into jxc_role (r_sn,r_name) values ('100002','收银员')"));
    exec(QStringLiteral("insert into jxc_role (r_sn,r_name) values ('100003','采购员')"));
    TF_Role* list = openList();
    struct Case {
        bool modi;
        const char* name;
        const char* message;
    } cases[] = {
        {false, "   ", "角色名称必须填写！"},
        {false, " 收银员 ", "角色名称已经存在，请重新输入！"},
        {false, "系统管理员", "角色名称已经存在，请重新输入！"},
        {true, "收银员", "角色名称已经存在，请重新输入！"},  // editing 采购员 into another's name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has to show its own message, and three of the four expect the same text, so a
        // leftover would hide a missing one.
        msgs->clear();
        if (c.modi) select(list, QStringLiteral("采购员"));
        runEditor(*list, c.modi, [&](TF_Role_Add* f) { f->tname->setText(QString::fromUtf8(c.name)); });
        EXPECT_EQ(msgs->last(), QString::fromUtf8(c.message));
        EXPECT_EQ(msgs->shown().back().title, ui::kTitleSystem);
        EXPECT_NE(F_Role_Add->result(), QDialog::Accepted);
        // Shows the text with its blanks still there: trimming serves the check and does not
        // rewrite the input.
        EXPECT_EQ(F_Role_Add->tname->text(), QString::fromUtf8(c.name));
    }
    // The built-in role and the two inserted here; no refused case added one.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from jxc_role")), "3");
    // Keeping its own name is no clash.
    select(list, QStringLiteral("采购员"));
    msgs->clear();
    runEditor(*list, true, [](TF_Role_Add*) {});
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(F_Role_Add->result(), QDialog::Accepted);
}

TEST_F(RoleTest, BuiltinRoleAndRolesInUseAreProtected) {
    exec(QStringLiteral("insert into jxc_role (r_sn,r_name) values ('100002','收银员')"));
    exec(QStringLiteral("insert into jxc_role (r_sn,r_name) values ('100003','空角色')"));
    addOperator(QStringLiteral("clerk"), QStringLiteral("100002"), QStringLiteral("100002"), QString());
    TF_Role* list = openList();
    // No handler is registered, so the test relies on opened() staying empty to show that the
    // editor was not started.
    testing_support::ScriptedModals modals;  // any editor opening is recorded

    select(list, QStringLiteral("系统管理员"));
    list->btn_ModiClick();
    EXPECT_EQ(msgs->last(), "系统管理员不能修改！");
    // A double click is a second way into the editor and has to be refused like the button.
    list->cxGridViewCellDblClick();
    EXPECT_TRUE(modals.opened().isEmpty());
    // The administrator is in use by "admin": that refusal comes first.
    list->btn_DeleClick();
    EXPECT_EQ(msgs->last(), "该角色已在使用，不能删除！");
    // Moves the administrator to 100003 so that the built-in role is no longer in use. Only then
    // can the refusal that protects the role itself be reached.
    exec(QStringLiteral("update jxc_admin set r_sn='100003' where a_name='admin'"));
    list->btn_DeleClick();
    EXPECT_EQ(msgs->last(), "系统管理员不能删除！");
    // Put back before going on, because 100003 would otherwise count as in use and could not be
    // deleted at the end of the test.
    exec(QStringLiteral("update jxc_admin set r_sn='100001' where a_name='admin'"));

    select(list, QStringLiteral("收银员"));
    list->btn_DeleClick();
    EXPECT_EQ(msgs->last(), "该角色已在使用，不能删除！");

    select(list, QStringLiteral("空角色"));
    msgs->answer(ui::IDNO);
    // The answer No must leave all three roles in place. The same click is repeated below with
    // Yes, and then one row goes.
    list->btn_DeleClick();
    EXPECT_EQ(msgs->shown().back().title, ui::kTitleRemind);
    EXPECT_EQ(msgs->last(), "您确定要删除选中的角色吗？");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from jxc_role")), "3");
    msgs->answer(ui::IDYES);
    list->btn_DeleClick();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from jxc_role")), "2");
    EXPECT_EQ(list->footerText(), "记录数：2");
    // The built-in role's strings stay sixty characters.
    EXPECT_EQ(scalar(QStringLiteral("select length(qtcz) from jxc_role where r_sn='100001'")), "60");
}

TEST_F(RoleTest, OnlyTheAdministratorRoleKeepsRoles) {
    // The role holds the operator, settings and log rights (positions 6, 12 and 14) but is not the
    // built-in one. These rights must not be enough to manage roles.
    addRole(QStringLiteral("100002"), {{"qtcz", {6, 12, 14}}});
    addOperator(QStringLiteral("boss"), QStringLiteral("100002"), QStringLiteral("100002"), QString());
    logInAs(QStringLiteral("boss"));
    TF_Role* list = openList();
    EXPECT_TRUE(msgs->saw(QStringLiteral("您没有权限进行角色管理")));
    testing_support::ScriptedModals modals;
    list->btn_AddClick();
    EXPECT_TRUE(modals.opened().isEmpty());
    // The editor itself refuses too.
    TF_Role_Add* ed = ui::ensureForm(F_Role_Add);
    ed->setMode(EditFormBase::Mode::Add);
    ed->FormActivate();
    ed->tname->setText(QStringLiteral("偷偷加的"));
    ed->btnOKClick();
    EXPECT_TRUE(roleStrings(QStringLiteral("偷偷加的")).isEmpty());
}
