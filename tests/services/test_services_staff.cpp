// Employees and warehouses: usage counters kept, renames carried into the
// ledgers and the salesman lists, delete refusals; warehouses refused while
// they hold stock and cleaned up with their zero rows.
#include "test_services_fixture.h"

#include "services/masterdata/staff.h"

using testing_support::addWarehouse;
using testing_support::countRows;
using testing_support::exec;
using testing_support::scalar;

namespace {

using Staff = ServicesTest;

// Carries no u_sn, no u_jm and neither counter. The code goes to SaveEmployee separately, empty
// for a new employee, and the rest is left for the save to fill or keep. Tests vary only the name.
ColumnValues employee(const QString& name) {
    return {{QStringLiteral("u_name"), name},        {QStringLiteral("u_duty"), QStringLiteral("店员")},
            {QStringLiteral("u_tc"), 5},             {QStringLiteral("u_tcfs"), 0},
            {QStringLiteral("u_tctxt"), QStringLiteral("按销售额提成")}, {QStringLiteral("u_zdlr"), 0},
            {QStringLiteral("u_cg"), 1},             {QStringLiteral("u_xs"), 1},
            {QStringLiteral("u_kc"), 1},             {QStringLiteral("u_jy"), 0},
            {QStringLiteral("ck_sn"), QStringLiteral("-1")}, {QStringLiteral("ck_name"), QStringLiteral("所有仓库")}};
}

}  // namespace

// An empty code inserts and hands the new code back through the pointer; the same call with that
// code updates the row.
TEST_F(Staff, ModifyKeepsTheCountersAndCarriesARename) {
    QString code;
    ASSERT_TRUE(SaveEmployee({{}, employee(QStringLiteral("A"))}, &code).ok());
    // None of these three were passed in, so the insert itself must fill them. A counter left null
    // would make the whole concatenation null and fail here too.
    EXPECT_EQ(scalar("select u_cgpl||'/'||u_xspl||'/'||u_jm from jxc_user where u_sn=?", {code}), QStringLiteral("0/0/A"));
    // Two different non-zero values, so that a save which resets or swaps the counters shows up as
    // something other than 7/9.
    exec("update jxc_user set u_cgpl=7, u_xspl=9 where u_sn=?", {code});
    // These rows hold the name and no employee code, so the rename can only find them by the old
    // name.
    for (const char* t : {"jxc_goodslist", "jxc_xjyh", "jxc_zcmx"})
        exec(QStringLiteral("insert into %1 (u_name) values ('A')").arg(QString::fromLatin1(t)));
    // K1 holds the old name in lower case next to a longer name that begins with it. Replacing
    // plain text would turn AB into CB; comparing whole items gives "C,AB,".
    exec("insert into jxc_khxx (kh_sn, kh_name, kh_uname) values ('K1', 'k1', 'a,AB,')");
    exec("insert into jxc_khxx (kh_sn, kh_name, kh_uname) values ('K2', 'k2', 'AB,')");

    // Only the code and the new values are passed, so the old name to look for has to come from
    // the stored row, read before it is overwritten.
    ASSERT_TRUE(SaveEmployee({code, employee(QStringLiteral("C"))}).ok());
    EXPECT_EQ(scalar("select u_cgpl||'/'||u_xspl||'/'||u_name from jxc_user where u_sn=?", {code}), QStringLiteral("7/9/C"));
    for (const char* t : {"jxc_goodslist", "jxc_xjyh", "jxc_zcmx"})
        EXPECT_EQ(countRows(QString::fromLatin1(t), "u_name='C'"), 1) << t;
    // The item equal to the old name (case aside) changes; longer names stay.
    EXPECT_EQ(scalar("select kh_uname from jxc_khxx where kh_sn='K1'"), QStringLiteral("C,AB,"));
    EXPECT_EQ(scalar("select kh_uname from jxc_khxx where kh_sn='K2'"), QStringLiteral("AB,"));

    // Duplicates (blanks aside) and empty names are refused, nothing written.
    EXPECT_EQ(SaveEmployee({{}, employee(QStringLiteral(" C "))}).text(), QStringLiteral("员工姓名不能重复！"));
    EXPECT_EQ(SaveEmployee({{}, employee(QStringLiteral(""))}).text(), QStringLiteral("员工姓名必须填写！"));
    // One row was there before the test and one was saved above; the two refused saves add none.
    EXPECT_EQ(countRows("jxc_user"), 2);
    // A list without the old name comes back unchanged, its closing comma included.
    EXPECT_EQ(RenameInNameList(QStringLiteral("x,y,"), QStringLiteral("z"), QStringLiteral("q")), QStringLiteral("x,y,"));
}

TEST_F(Staff, DeleteRefusals) {
    QString a, b, c;
    ASSERT_TRUE(SaveEmployee({{}, employee(QStringLiteral("有单据"))}, &a).ok());
    ASSERT_TRUE(SaveEmployee({{}, employee(QStringLiteral("有应收"))}, &b).ok());
    ASSERT_TRUE(SaveEmployee({{}, employee(QStringLiteral("空闲"))}, &c).ok());
    // This row links to the employee by name alone and the next one by code alone, so the business
    // check has to cover both kinds of link.
    exec("insert into jxc_goodslist (u_name) values ('有单据')");
    exec("insert into jxc_ysyfk (u_sn) values (?)", {b});
    EXPECT_EQ(DeleteEmployeeChecks("100001").refusal.text(), QStringLiteral("系统内置员工，不能删除！"));
    EXPECT_EQ(DeleteEmployee(a).text(), QStringLiteral("该员工已发生过业务，不能删除！"));
    EXPECT_EQ(DeleteEmployee(b).text(), QStringLiteral("该员工已发生过业务，不能删除！"));
    // The checks only report: a refusal, or the questions to put to the user. The row goes with
    // the DeleteEmployee call that follows.
    EXPECT_EQ(DeleteEmployeeChecks(c).questions, QStringList{QStringLiteral("您确定要删除当前员工吗！")});
    ASSERT_TRUE(DeleteEmployee(c).ok());
    EXPECT_EQ(countRows("jxc_user", "u_sn=?", {c}), 0);
}

TEST_F(Staff, WarehouseAddAndRename) {
    WarehouseSave w;
    // The blanks around the name are trimmed on saving, otherwise the exact lookup of the new code
    // below would find nothing.
    w.values = {{QStringLiteral("ck_name"), QStringLiteral(" 二号库 ")}, {QStringLiteral("ck_fzr"), QStringLiteral("王")}};
    w.operatorNames = {QStringLiteral("admin")};
    w.makeDefault = true;
    EXPECT_EQ(SaveWarehouse(w).ok(), true);
    const QString code = scalar("select ck_sn from jxc_ckxx where ck_name='二号库'");
    ASSERT_FALSE(code.isEmpty());
    // Operators are given by name and their codes are looked up. Each list item ends in a comma,
    // so "admin," and "100001," are followed by the slash and EHK, the initials of 二号库.
    EXPECT_EQ(scalar("select ck_aname||ck_asn||'/'||ck_jm from jxc_ckxx where ck_sn=?", {code}),
              QStringLiteral("admin,100001,/EHK"));
    // group_concat would return several codes if another warehouse were still marked, so equality
    // proves that this is the single default.
    EXPECT_EQ(scalar("select group_concat(ck_sn) from jxc_ckxx where ck_default=1"), code);
    // A new warehouse starts with a closing row for 2025-03 with quantity 0.
    EXPECT_EQ(scalar("select js_rq||'/'||js_sl from jxc_kcjs where ck_sn=?", {code}), QStringLiteral("2025-03/0"));

    // Refusals write nothing.
    WarehouseSave bad = w;
    bad.operatorNames.clear();
    EXPECT_EQ(SaveWarehouse(bad).text(), QStringLiteral("必须选择操作员！"));
    // The operators are still empty here, yet the name message comes back, so the name is checked
    // before the operators.
    bad.values = {{QStringLiteral("ck_name"), QStringLiteral("")}};
    EXPECT_EQ(SaveWarehouse(bad).text(), QStringLiteral("仓库名称必须填写！"));
    EXPECT_EQ(countRows("jxc_ckxx"), 2);

    // A rename reaches this warehouse's ledger rows and the cash rows of the name.
    addWarehouse("W9", "二号库");
    // Two rows share the name but differ in warehouse code; only the one with this code may
    // change. The cash row has no code, so there the name is the only link.
    exec("insert into jxc_goodslist (ck_sn, ck_name) values (?, '二号库')", {code});
    exec("insert into jxc_goodslist (ck_sn, ck_name) values ('W9', '二号库')");
    exec("insert into jxc_xjyh (ck_name) values ('二号库')");
    // Setting the code turns the save into an update. The operator names stay from the first save,
    // since an empty list would be refused.
    w.code = code;
    w.values = {{QStringLiteral("ck_name"), QStringLiteral("冷库")}};
    w.makeDefault = false;
    ASSERT_TRUE(SaveWarehouse(w).ok());
    EXPECT_EQ(scalar("select ck_name from jxc_goodslist where ck_sn=?", {code}), QStringLiteral("冷库"));
    EXPECT_EQ(scalar("select ck_name from jxc_goodslist where ck_sn='W9'"), QStringLiteral("二号库"));
    EXPECT_EQ(countRows("jxc_xjyh", "ck_name='冷库'"), 1);
    EXPECT_EQ(countRows("jxc_xjyh", "ck_name='二号库'"), 0);
    // Unticking its default leaves no default at all.
    EXPECT_EQ(countRows("jxc_ckxx", "ck_default=1"), 0);
}

TEST_F(Staff, WarehouseWithStockIsRefused) {
    addWarehouse("W2", "有库存");
    // Each case is one row that blocks the deletion by itself: stock in kc_sl, stock in kc_zsl
    // alone while kc_sl is 0, a negative t_sl, which counts as stock because it is not zero, and a
    // movement without stock.
    struct Case {
        const char* row;
        const char* refusal;
    } cases[] = {
        {"insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl) values ('G1', 'W2', 3, 3)", "该仓库中还有库存，不能删除！"},
        {"insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl) values ('G1', 'W2', 0, 2)", "该仓库中还有库存，不能删除！"},
        {"insert into jxc_tkc (g_sn, ck_sn, t_sl) values ('G1', 'W2', -1)", "该仓库中还有库存，不能删除！"},
        {"insert into jxc_goodslist (g_sn, ck_sn) values ('G1', 'W2')", "该仓库中有商品，或已发生过业务，不能删除！"},
    };
    for (const Case& c : cases) {
        // All three tables are emptied first, so each refusal is caused by the row of its own case
        // and not by an earlier one.
        exec("delete from jxc_kcsp");
        exec("delete from jxc_tkc");
        exec("delete from jxc_goodslist");
        exec(QString::fromLatin1(c.row));
        EXPECT_EQ(DeleteWarehouseChecks("W2").refusal.text(), QString::fromUtf8(c.refusal)) << c.row;
        // The deletion repeats the checks itself, so a caller that skips DeleteWarehouseChecks is
        // refused with the same text.
        EXPECT_EQ(DeleteWarehouse("W2").text(), QString::fromUtf8(c.refusal)) << c.row;
        EXPECT_EQ(countRows("jxc_ckxx", "ck_sn='W2'"), 1);
    }
    // The built-in warehouse with movements gets the movement message.
    exec("insert into jxc_goodslist (g_sn, ck_sn) values ('G1', '100001')");
    EXPECT_EQ(DeleteWarehouse("100001").text(), QStringLiteral("该仓库中有商品，或已发生过业务，不能删除！"));
    // With the movement gone the next check is reached, which shows that business is tested before
    // the built-in code.
    exec("delete from jxc_goodslist");
    EXPECT_EQ(DeleteWarehouse("100001").text(), QStringLiteral("该仓库为系统内置仓库，不能删除！"));

    // Only zero rows left: deleted with them and its closing rows.
    exec("delete from jxc_kcsp");
    exec("delete from jxc_tkc");
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl) values ('00000000', 'W2', 0, 0)");
    exec("insert into jxc_tkc (g_sn, ck_sn, t_sl) values ('G1', 'W2', 0)");
    exec("insert into jxc_kcjs (js_rq, ck_sn, js_sl) values ('2025-03', 'W2', 0)");
    // Stock in another warehouse must neither block the deletion of W2 nor be removed with it; the
    // last expectation counts this row again.
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl) values ('G1', '100001', 5, 5)");
    EXPECT_EQ(DeleteWarehouseChecks("W2").questions, QStringList{QStringLiteral("您确定要删除该仓库信息吗！")});
    ASSERT_TRUE(DeleteWarehouse("W2").ok());
    EXPECT_EQ(countRows("jxc_ckxx", "ck_sn='W2'"), 0);
    EXPECT_EQ(countRows("jxc_kcsp", "ck_sn='W2'"), 0);
    EXPECT_EQ(countRows("jxc_tkc", "ck_sn='W2'"), 0);
    EXPECT_EQ(countRows("jxc_kcjs", "ck_sn='W2'"), 0);
    EXPECT_EQ(countRows("jxc_kcsp", "ck_sn='100001'"), 1);
}
