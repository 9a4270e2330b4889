// Expenses and income and the fixed-asset register worked by hand from the
// rules: signs, numbers, the voucher's boxes, the journal row of an audit and
// the walk it makes, "不记入账户", the audit of the listed documents, the
// outer-joined lists, the rows other postings write (listed, never changed
// here), and the asset movements with their checks.
#include "services/finance/assets.h"
#include "services/finance/expenses.h"
#include "services/finance/journal.h"
#include "test_posting_fixture.h"

using namespace posting_test;
using finance::ExpenseKind;

namespace {

// Fixture for both halves of these tests. Its setup keeps every new document pending until a test
// audits it or switches the audit at save on, and its helpers work through document numbers,
// because the finance routines take row ids while the tests only know the numbers they were given.
class ExpensesTest : public PostingTest {
protected:
    // The base setup has to run first, since the two settings after it build on the database and
    // the operator it prepares.
    void SetUp() override {
        PostingTest::SetUp();
        // With "True" a save by an operator holding the right would audit at once, and the tests
        // that expect fy_chk to be "0" after a save would fail.
        cs_shdj = QStringLiteral("False");
        // Running balances are walked in date order, so the opening rows must lie before every
        // movement the tests book, the earliest of which is dated 2025-02-01.
        exec("update jxc_xjyh set xj_rq='2024-01-01' where xj_dlx='期初金额'");
    }
    // The amount comes first here, unlike in ExpenseEntry, so that a test names only what it
    // varies. It is passed as typed on the form, positive for an expense too; the save gives it
    // its sign.
    static finance::ExpenseEntry entry(double amount, const QString& account = QStringLiteral("现金"),
                                       const QString& date = QStringLiteral("2025-03-05"),
                                       const QString& type = QStringLiteral("费用")) {
        return {type, STAFF, QStringLiteral("100002"), account, date, QStringLiteral("房租"), amount};
    }
    static qint64 idOf(const QString& no) { return val("select id from jxc_yyfy where gl_djh=?", {no}).toLongLong(); }
    // Runs the statement anew on each call and keeps the order of its rows, so a comparison with a
    // list checks the sorting as well as the content. A null, such as the name of a deleted
    // department, comes back as an empty string.
    template <class Statement>
    static QStringList column(const Statement& s, const char* field) {
        const db::ResultSet r = testing_support::rows(s.sql, s.params);
        QStringList l;
        for (const db::Row& row : r.rows) l << row.value(r.fieldIndex(QString::fromLatin1(field))).toString();
        return l;
    }
    // An audited receipt of "现金" through the journal's own routines.
    static QString cashIn(const QString& date, double amount) {
        // Saved pending, because the setup turned the audit at save off. The separate audit is
        // what makes the receipt count in the account's running balance.
        const finance::VoucherSave s =
            finance::AddVoucher(finance::VoucherKind::Receipt, {QStringLiteral("现金"), QStringLiteral("默认员工"), {}, date, amount});
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
        // cannot stand in a function that returns a string.
        EXPECT_TRUE(finance::AuditVoucherNumber(s.number).ok());
        return s.number;
    }
};

}  // namespace

TEST_F(ExpensesTest, SignsNumbersAndTheVoucher) {
    // The number joins the prefix FY, the document's date as 250305 and a serial that starts at
    // 10001.
    const finance::FinanceSaved fy = finance::AddExpense(ExpenseKind::Expense, entry(1234.56));
    ASSERT_TRUE(fy.outcome.ok());
    EXPECT_EQ(fy.number, "FY25030510001");
    // The expense entered as 1234.56 is stored as -1234.56. The "0" is fy_chk, still pending, and
    // a_name holds the operator who is logged in, not the handler chosen in the entry.
    EXPECT_EQ(text("select fy_je||'|'||fy_flag||'|'||fy_sc||'|'||fy_chk||'|'||fy_lx||'|'||de_sn||'|'||fy_kmmc||'|'||a_name "
                   "from jxc_yyfy where gl_djh=?",
                   {fy.number}),
              "-1234.56|1|费用|0|费用|100002|现金|admin");
    finance::ExpenseEntry shown;
    ExpenseKind kind;
    // Reading a row back for editing undoes the stored sign, so -1234.56 is shown as 1234.56.
    // Otherwise opening an expense and saving it unchanged would turn it into its opposite.
    ASSERT_TRUE(finance::StoredExpense(idOf(fy.number), &kind, &shown));
    EXPECT_EQ(kind, ExpenseKind::Expense);
    EXPECT_DOUBLE_EQ(shown.amount, 1234.56);
    finance::VoucherPrint v;
    ASSERT_TRUE(finance::ExpenseVoucher(idOf(fy.number), &v));
    // Only the ending is compared, which leaves the text in front of the voucher's kind free to
    // differ.
    EXPECT_TRUE(v.title.endsWith(QStringLiteral("付款单")));
    EXPECT_DOUBLE_EQ(v.amount, 1234.56);
    EXPECT_EQ(v.item, "费用");
    EXPECT_EQ(v.account, "现金");
    finance::DigitBoxes b = finance::VoucherDigitBoxes(v.amount, QStringLiteral("￥"));
    // The boxes fill from the right: 6 and 5 for the decimals, then 4, 3, 2 and 1 up to qian. The
    // currency symbol takes the next box, wan, and shiwan stays empty.
    EXPECT_EQ((QStringList{b.fen, b.jiao, b.yuan, b.shi, b.bai, b.qian, b.wan, b.shiwan}),
              (QStringList{"6", "5", "4", "3", "2", "1", "￥", ""}));

    // An income of 0.5: ".50", boxes 0 and 5 only.
    const QString sr = finance::AddExpense(ExpenseKind::Income, entry(0.5, finance::kNoAccount, "2025-03-05", "收入")).number;
    // The expense of the same day already holds serial 10001. The income gets 10001 as well,
    // because the two prefixes count separately.
    EXPECT_EQ(sr, "SR25030510001");
    // The entry names no real account but kNoAccount. That is accepted as a choice, whereas an
    // account name that does not exist is refused further down.
    ASSERT_TRUE(finance::ExpenseVoucher(idOf(sr), &v));
    EXPECT_TRUE(v.title.endsWith(QStringLiteral("收款单")));
    EXPECT_EQ(finance::VoucherAmountText(v.amount), ".50");
    // Serials per prefix and date; a past date continues its own.
    EXPECT_EQ(finance::AddExpense(ExpenseKind::Expense, entry(1)).number, "FY25030510002");
    // The serial follows the document's date, not the order of saving: documents of a later date
    // exist already, yet this is the first one of 2025-02-01.
    EXPECT_EQ(finance::AddExpense(ExpenseKind::Expense, entry(1, "现金", "2025-02-01")).number, "FY25020110001");
    // Editing the date keeps the number.
    ASSERT_TRUE(finance::ModifyExpense(idOf(fy.number), ExpenseKind::Expense, entry(99, "现金", "2025-03-01")));
    // After the edit the number still reads 250305 while fy_rq is 2025-03-01, so the date of a
    // document must be taken from its column and not from its number. The new amount of 99 is
    // negated like a first save.
    EXPECT_EQ(text("select gl_djh||'|'||fy_rq||'|'||fy_je from jxc_yyfy where id=?", {idOf(fy.number)}),
              "FY25030510001|2025-03-01|-99");

    // Refusals in their order; nothing written.
    const int rows = count(QStringLiteral("jxc_yyfy"));
    // The first entry has everything but the date missing, and the amount is what gets reported,
    // so that check comes before the others. Each later entry has a single fault. The department
    // "-1" counts as none chosen here, although the lists accept it as a filter for all
    // departments.
    struct Refusal {
        ExpenseKind kind;
        finance::ExpenseEntry e;
        const char* text;
    } refusals[] = {
        {ExpenseKind::Expense, {{}, {}, {}, {}, "2025-03-05", {}, 0}, "金额必须填写！"},
        {ExpenseKind::Expense, {{}, STAFF, "100002", "现金", "2025-03-05", {}, 5}, "请选择费用类型！"},
        {ExpenseKind::Income, {{}, STAFF, "100002", "现金", "2025-03-05", {}, 5}, "请选择收入类型！"},
        {ExpenseKind::Expense, {"费用", {}, "100002", "现金", "2025-03-05", {}, 5}, "请选择经办人！"},
        {ExpenseKind::Expense, {"费用", STAFF, "-1", "现金", "2025-03-05", {}, 5}, "请选择部门！"},
        {ExpenseKind::Expense, {"费用", STAFF, "100002", "旧账户", "2025-03-05", {}, 5}, "账户“旧账户”已不存在，请重新选择账户！"},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(finance::AddExpense(r.kind, r.e).outcome.text(), QString::fromUtf8(r.text));
    EXPECT_EQ(count(QStringLiteral("jxc_yyfy")), rows);
}

TEST_F(ExpensesTest, AuditWritesTheJournalRowAndWalksTheAccount) {
    // One receipt before the expense's date and one after it, so that an audit dated between them
    // shows which balances it moves.
    const QString before = cashIn(QStringLiteral("2025-03-01"), 500);
    const QString after = cashIn(QStringLiteral("2025-03-10"), 50);
    // Balances are read instead of written out as constants, so the checks hold whatever opening
    // amount the account has.
    const double b1 = num("select xj_ljje from jxc_xjyh where gl_djh=?", {before});
    const double b2 = num("select xj_ljje from jxc_xjyh where gl_djh=?", {after});
    const QString fy = finance::AddExpense(ExpenseKind::Expense, entry(100, "现金", "2025-03-05")).number;
    const QString none = finance::AddExpense(ExpenseKind::Expense, entry(30, finance::kNoAccount, "2025-03-05")).number;

    // Both documents go through one call, the one with an account and the one without.
    ASSERT_TRUE(finance::AuditExpenses({idOf(fy), idOf(none)}));
    // The journal row carries names where the expense holds codes: department 100002 becomes 内科 in
    // ghs_name, and the handler's code becomes the name in u_name. The amount keeps the expense's
    // negative sign.
    EXPECT_EQ(text("select xj_je||'|'||xj_dlx||'|'||xj_kmmc||'|'||ghs_name||'|'||u_name||'|'||xj_note||'|'||a_name||'|'||"
                   "xj_chk||'|'||xj_rq from jxc_xjyh where gl_djh=?",
                   {fy}),
              "-100|费用付款|现金|内科|" + text("select u_name from jxc_user where u_sn=?", {STAFF}) +
                  "|房租|admin|1|2025-03-05");
    // With an opening amount of 0 the account would read 500 after the first receipt, 400 after
    // the expense and 450 after the second receipt, which stood at 550 before the audit.
    EXPECT_DOUBLE_EQ(num("select xj_ljje from jxc_xjyh where gl_djh=?", {fy}), b1 - 100);
    EXPECT_DOUBLE_EQ(num("select xj_ljje from jxc_xjyh where gl_djh=?", {after}), b2 - 100);
    // "不记入账户": audited, no journal row.
    EXPECT_EQ(text("select fy_chk from jxc_yyfy where gl_djh=?", {none}), "1");
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh=?"), {none}), 0);
    // Audited meanwhile by someone else: changed, nothing written.
    EXPECT_EQ(finance::AuditExpenses({idOf(fy)}).kind(), Outcome::Kind::Changed);

    ASSERT_TRUE(finance::UnauditExpense(idOf(fy)));
    // Un-auditing an expense removes its journal row altogether. A voucher entered in the journal
    // itself keeps its row and only goes back to pending.
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh=?"), {fy}), 0);
    // Removing the row also repeats the walk, so the later receipt regains the 100 and stands at
    // its old balance.
    EXPECT_DOUBLE_EQ(num("select xj_ljje from jxc_xjyh where gl_djh=?", {after}), b2);
    EXPECT_EQ(text("select fy_chk from jxc_yyfy where gl_djh=?", {fy}), "0");
    // Pending again: it can be deleted.
    ASSERT_TRUE(finance::DeleteExpense(idOf(fy)));
    EXPECT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh=?"), {fy}), 0);
}

TEST_F(ExpensesTest, TheAuditAtSaveNeedsTheRight) {
    // Overrides the fixture's setting, so the save itself tries to audit.
    cs_shdj = QStringLiteral("True");
    const finance::FinanceSaved a = finance::AddExpense(ExpenseKind::Expense, entry(10));
    EXPECT_TRUE(a.audited);
    // The flag alone would not show that the audit really posted; the audited journal row does.
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh=? and xj_chk='1'"), {a.number}), 1);
    testing_support::loginClerk(QStringLiteral("rcgl"), QStringLiteral("111111111110"));
    const finance::FinanceSaved b = finance::AddExpense(ExpenseKind::Expense, entry(10));
    // Lacking the right does not make the save fail. The document is kept as pending and the
    // notice tells the operator so.
    ASSERT_TRUE(b.outcome.ok());
    EXPECT_FALSE(b.audited);
    EXPECT_EQ(b.notice, "您没有审核费用及收入的权限，单据已保存为“未审核”状态！");
    EXPECT_EQ(text("select fy_chk from jxc_yyfy where gl_djh=?", {b.number}), "0");
    // One document is pending and the other audited, so each call would have work to do if the
    // right were there. The refusal therefore comes from the right and not from the state of the
    // row.
    EXPECT_EQ(finance::AuditExpenses({idOf(b.number)}).text(), "您没有权限进行费用及收入审核！");
    EXPECT_EQ(finance::UnauditExpense(idOf(a.number)).text(), "您没有权限进行费用及收入审核！");
}

TEST_F(ExpensesTest, ListsAndTheRowsOfOtherPostings) {
    // A purchase receipt whose freight we pay: the posting books a "运费" row.
    saveReceipt(QStringLiteral("CJ25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 10, 7}}, 70);
    // The freight has to be on the receipt before its audit, because the audit is what books the
    // expense row. The 8 entered here appears as -8 in the summary below.
    exec("update jxc_jhd set j_yf=8, j_yffs='我方付运费' where j_sn='CJ25030410001'");
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030410001")));
    // The booked row carries the receipt's own number, which is how it can be found here and how
    // it differs from the FY and SR documents.
    const qint64 freight = idOf(QStringLiteral("CJ25030410001"));
    // Without an existing row the three refusals below would prove nothing about rows written by
    // other postings.
    ASSERT_NE(freight, 0);
    // Listed, but followed by its own document here.
    for (const Outcome& o : {finance::UnauditExpense(freight), finance::ModifyExpense(freight, ExpenseKind::Expense, entry(1)),
                             finance::DeleteExpense(freight)})
        EXPECT_EQ(o.text(), "该信息由其他单据生成，不能在此修改、删除或取消审核！");
    EXPECT_EQ(text("select fy_chk from jxc_yyfy where id=?", {freight}), "1");

    // Documents whose handler and department are gone still show.
    const QString fy = finance::AddExpense(ExpenseKind::Expense, entry(100)).number;
    const QString sr = finance::AddExpense(ExpenseKind::Income, entry(40, "现金", "2025-03-05", "挂号费")).number;
    // Both documents belong to this department, but only the income loses its handler as well. An
    // inner join on either table would drop rows from the lists that follow.
    exec("delete from jxc_dept where de_sn='100002'");
    exec("update jxc_yyfy set u_sn='999999' where gl_djh=?", {sr});
    finance::ExpenseCriteria c{QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31"), {}, {}, {}};
    // The freight row is absent because the receipt's audit booked it as already audited.
    EXPECT_EQ(column(finance::PendingExpensesStatement(c), "gl_djh"), (QStringList{fy, sr}));
    EXPECT_EQ(column(finance::PendingExpensesStatement(c), "de_name"), (QStringList{"", ""}));
    EXPECT_EQ(column(finance::PendingExpensesStatement(c), "u_name").value(1), "");
    // The listed documents of a type filter, audited: only those.
    c.type = QStringLiteral("挂号费");
    // The ids are taken from the filtered list itself, so exactly the documents an operator would
    // see under the filter are audited and the expense stays pending.
    QVector<qint64> ids;
    for (const QString& id : column(finance::PendingExpensesStatement(c), "id")) ids << id.toLongLong();
    ASSERT_TRUE(finance::AuditExpenses(ids));
    EXPECT_EQ(text("select fy_chk from jxc_yyfy where gl_djh=?", {fy}), "0");
    EXPECT_EQ(text("select fy_chk from jxc_yyfy where gl_djh=?", {sr}), "1");
    ASSERT_TRUE(finance::AuditExpenses({idOf(fy)}));
    c.type.clear();
    // Detail: newest first, the freight row too; the keyword finds the
    // handler's name there, not in the summary.
    EXPECT_EQ(column(finance::ExpenseDetailStatement(c), "gl_djh"), (QStringList{sr, fy, "CJ25030410001"}));
    const QString handler = text("select u_name from jxc_user where u_sn=?", {STAFF});
    c.keyword = handler;
    // The income is missing because its handler code 999999 has no user, so there is no name for
    // the keyword to match.
    EXPECT_EQ(column(finance::ExpenseDetailStatement(c), "gl_djh"), (QStringList{fy, "CJ25030410001"}));
    EXPECT_TRUE(column(finance::ExpenseSummaryStatement(c), "fyje").isEmpty());
    c.keyword.clear();
    // Summary per type and department, by the type's order; signs kept.
    const finance::ExpenseStatement s = finance::ExpenseSummaryStatement(c);
    EXPECT_EQ(column(s, "fy_lx"), (QStringList{"费用", "运费", "挂号费"}));
    EXPECT_EQ(column(s, "fyje"), (QStringList{"-100", "-8", "40"}));
    // Only the freight row belongs to a department that still exists. The other two groups keep
    // their sums and show an empty name.
    EXPECT_EQ(column(s, "de_name"), (QStringList{"", "默认部门", ""}));
    // The summary's remark is made from the type and a word for the direction, 支出 for the expenses
    // and 收入 for the income.
    EXPECT_EQ(column(s, "fy_note"), (QStringList{"费用支出", "运费支出", "挂号费收入"}));
}

TEST_F(ExpensesTest, AssetMovements) {
    finance::AssetMovement m;
    // The blanks around the number are deliberate: the stored value checked below is "ZC001", so
    // the save trims it.
    m.number = QStringLiteral(" ZC001 ");
    m.name = QStringLiteral("冷藏柜");
    m.category = QStringLiteral("设备");
    m.date = QStringLiteral("2025-03-01");
    m.handler = QStringLiteral("张三");
    m.note = QStringLiteral("a%b");
    m.amount = 3000;
    // The months of depreciation are whole months or nothing.
    for (const auto& [months, refusal] : {std::pair{"abc", "“折旧月数”必须是数字，请重新输入！"},
                                          std::pair{"1.5", "“折旧月数”必须是整数，请重新输入！"},
                                          std::pair{"-6", "“折旧月数”必须是数字，请重新输入！"}}) {
        m.months = QString::fromUtf8(months);
        // Id 0 asks for a new row. "-6" is refused as not being a number, not as being no whole
        // number, so a minus sign already fails the first of the two checks.
        EXPECT_EQ(finance::SaveAssetMovement(0, m).text(), QString::fromUtf8(refusal)) << months;
    }
    EXPECT_EQ(num("select count(*) from jxc_gdzc"), 0);
    m.months = QStringLiteral("60");
    qint64 first = 0;
    ASSERT_TRUE(finance::SaveAssetMovement(0, m, &first));
    EXPECT_EQ(text("select zc_bh||'|'||zc_je||'|'||a_name from jxc_gdzc where id=?", {first}), "ZC001|3000|admin");
    // A decrease of the same asset from its first row's data.
    finance::AssetMovement copy;
    // The lookup trims its argument too, since "ZC001 " finds the row stored as "ZC001".
    ASSERT_TRUE(finance::FirstMovementOf(QStringLiteral("ZC001 "), &copy));
    EXPECT_EQ(copy.name, "冷藏柜");
    // The sign alone makes a movement an increase or a decrease; there is no separate field for
    // it.
    copy.amount = -500;
    qint64 second = 0;
    ASSERT_TRUE(finance::SaveAssetMovement(0, copy, &second));
    // Direction -1 keeps the negative amounts, so of the two rows in the period only the -500 is
    // returned.
    const finance::AssetStatement dec = finance::AssetsStatement("2025-03-01", "2025-03-31", -1, {});
    EXPECT_EQ(testing_support::rows(dec.sql, dec.params).rows.size(), 1);
    // A change keeps the operator who entered the row.
    CurrentOperatorName = QStringLiteral("op2");
    copy.amount = 200;
    // An id other than 0 changes that row in place. The amount may change its sign on the way,
    // here from -500 to 200.
    ASSERT_TRUE(finance::SaveAssetMovement(second, copy));
    EXPECT_EQ(text("select zc_je||'|'||a_name from jxc_gdzc where id=?", {second}), "200|admin");
    // Refusals in their order.
    finance::AssetMovement bad;
    // One movement is repaired step by step: each call cures the fault reported before and meets
    // the next one. The sequence of messages is thus the sequence of the checks, and moving a
    // check in the save would break it.
    EXPECT_EQ(finance::SaveAssetMovement(0, bad).text(), "金额不能为0！");
    bad.amount = 1;
    EXPECT_EQ(finance::SaveAssetMovement(0, bad).text(), "资产编号不能为空！");
    bad.number = QStringLiteral("12345678901234567");
    // The number is 17 characters long, one more than the limit.
    EXPECT_EQ(finance::SaveAssetMovement(0, bad).text(), "资产编号不能超过16个字符！");
    bad.number = QStringLiteral("ZC002");
    EXPECT_EQ(finance::SaveAssetMovement(0, bad).text(), "资产名称不能为空！");
    bad.name = QStringLiteral("电脑");
    EXPECT_EQ(finance::SaveAssetMovement(0, bad).text(), "请选择经办人！");
    // The keyword: number, name, category, model or remark only.
    const finance::AssetStatement k = finance::AssetsStatement("2025-03-01", "2025-03-31", 0, QStringLiteral("设备"));
    // Both rows match although the category was typed only once, because the second movement was
    // copied from the first.
    EXPECT_EQ(testing_support::rows(k.sql, k.params).rows.size(), 2);
    const finance::AssetStatement h = finance::AssetsStatement("2025-03-01", "2025-03-31", 0, QStringLiteral("张三"));
    EXPECT_EQ(testing_support::rows(h.sql, h.params).rows.size(), 0);
}

// The lists worked by hand over five documents: the period's both days
// whole, the type and department filters, the keyword of the detail list
// (the handler's name too) and of the summary (without it), wildcards
// matched literally, the summary's signed sums per type and department.
TEST_F(ExpensesTest, PeriodsFiltersAndKeywordsOfTheLists) {
    // A second handler is needed so that a keyword with a handler's name can tell the documents
    // apart.
    exec("insert into jxc_user (u_sn, u_name, u_jy) values ('100009', '李医生', 0)");
    // The dates sit on the edges of March: its first and last day, one in the middle, and the days
    // just outside on either side.
    struct Doc {
        ExpenseKind kind;
        const char *date, *type, *dept, *account, *note, *handler;
        double amount;
    } docs[] = {
        {ExpenseKind::Expense, "2025-03-01", "费用", "100002", "现金", "房租", "100001", 100},           // FY25030110001
        {ExpenseKind::Expense, "2025-03-31", "运费", "100003", "不记入账户", "快递_到付", "100001", 30},  // FY25033110001
        {ExpenseKind::Income, "2025-03-15", "挂号费", "100002", "现金", "门诊", "100009", 40},           // SR25031510001
        {ExpenseKind::Income, "2025-04-01", "挂号费", "100002", "现金", "门诊", "100001", 7},            // SR25040110001
        {ExpenseKind::Expense, "2025-02-28", "费用", "100002", "现金", "水电", "100001", 5},             // FY25022810001
    };
    // Saved in the table's order, so ids rise from the first document to the last while their
    // dates do not. The expected lists below depend on this.
    for (const Doc& d : docs)
        ASSERT_TRUE(finance::AddExpense(d.kind, {QString::fromUtf8(d.type), QString::fromUtf8(d.handler), QString::fromUtf8(d.dept),
                                                 QString::fromUtf8(d.account), QString::fromUtf8(d.date),
                                                 QString::fromUtf8(d.note), d.amount})
                        .outcome.ok());
    // Every serial is 10001 because no two documents share both prefix and date.
    const QString A = "FY25030110001", B = "FY25033110001", C = "SR25031510001", D = "SR25040110001", E = "FY25022810001";
    const QString march = "2025-03-01", end = "2025-03-31", first = "2000-01-01", last = "9999-12-31";

    struct Pending {
        QString from, to, type, dept;
        QStringList numbers;  // by id
    } pending[] = {
        {march, end, {}, {}, {A, B, C}},  // the first and the last day listed
        {"2025-03-02", "2025-03-30", {}, {}, {C}},
        {march, end, "挂号费", {}, {C}},
        {march, end, {}, "100003", {B}},
        {march, end, {}, "-1", {A, B, C}},  // "所有部门"
        {first, last, {}, {}, {A, B, C, D, E}},
    };
    for (const Pending& c : pending)
        EXPECT_EQ(column(finance::PendingExpensesStatement({c.from, c.to, c.type, c.dept, {}}), "gl_djh"), c.numbers)
            << c.from.toStdString() << " " << c.type.toStdString() << " " << c.dept.toStdString();

    QVector<qint64> all;
    for (const QString& id : column(finance::PendingExpensesStatement({first, last, {}, {}, {}}), "id")) all << id.toLongLong();
    // From here on nothing is pending; the detail and summary lists are checked against audited
    // documents.
    ASSERT_TRUE(finance::AuditExpenses(all));

    // Newest means the highest id, not the latest date: C of 2025-03-15 comes before B of
    // 2025-03-31 because it was saved later.
    struct Detail {
        QString type, keyword;
        QStringList numbers;  // newest first
    } detail[] = {
        {{}, {}, {C, B, A}},
        {{}, "默认员工", {B, A}},  // the handler's name
        {{}, "李医生", {C}},
        {{}, "现金", {C, A}},      // the account
        {{}, "快递", {B}},         // the remark
        {{}, "FY2503", {B, A}},    // the number
        {{}, "_", {B}},            // wildcards taken literally
        {{}, "%", {}},
        {"费用", "房", {A}},
    };
    for (const Detail& c : detail)
        EXPECT_EQ(column(finance::ExpenseDetailStatement({march, end, c.type, {}, c.keyword}), "gl_djh"), c.numbers)
            << c.keyword.toStdString();

    // Over the whole range the groups add up across months: 100 and 5 give -105 for 费用, and 40 and
    // 7 give 47 for 挂号费. The keyword 现金 drops the 运费 group, whose only document is not booked to
    // an account.
    struct Summary {
        QString from, to, dept, keyword;
        QStringList groups;  // type|de_name|fyje by the type's order
    } summary[] = {
        {march, end, {}, {}, {"费用|内科|-100", "运费|外科|-30", "挂号费|内科|40"}},
        {first, last, {}, {}, {"费用|内科|-105", "运费|外科|-30", "挂号费|内科|47"}},
        {march, end, {}, "李医生", {}},  // not the handler's name
        {march, end, {}, "现金", {"费用|内科|-100", "挂号费|内科|40"}},
        {march, end, "100003", {}, {"运费|外科|-30"}},
    };
    for (const Summary& c : summary) {
        const finance::ExpenseStatement s = finance::ExpenseSummaryStatement({c.from, c.to, {}, c.dept, c.keyword});
        const db::ResultSet r = testing_support::rows(s.sql, s.params);
        QStringList got;
        for (const db::Row& row : r.rows)
            got << row.value(r.fieldIndex("fy_lx")).toString() + "|" + row.value(r.fieldIndex("de_name")).toString() + "|" +
                       QString::number(row.value(r.fieldIndex("fyje")).toDouble());
        EXPECT_EQ(got, c.groups) << c.from.toStdString() << " " << c.keyword.toStdString();
    }
}

// The register's list worked by hand: both days whole, increases and
// decreases, the keyword in number, name, category, model and remark only.
TEST_F(ExpensesTest, TheAssetListsPeriodDirectionAndKeyword) {
    // The same object is saved twice with id 0, which gives one asset two movements. Unit,
    // department, supplier and internal class are filled only so that the last cases can show they
    // are not searched.
    finance::AssetMovement m;
    m.number = "ZC001", m.name = "冷藏柜", m.category = "设备", m.unit = "台", m.department = "药房", m.supplier = "某公司";
    m.innerClass = "甲类", m.model = "BC100", m.handler = "张三", m.date = "2025-03-01", m.amount = 3000;
    ASSERT_TRUE(finance::SaveAssetMovement(0, m));
    m.date = "2025-03-31", m.amount = -500;
    ASSERT_TRUE(finance::SaveAssetMovement(0, m));
    finance::AssetMovement pc;
    pc.number = "ZC002", pc.name = "电脑", pc.category = "办公", pc.model = "X1", pc.handler = "张三", pc.date = "2025-04-01";
    pc.amount = 4000;
    ASSERT_TRUE(finance::SaveAssetMovement(0, pc));
    // The category 办公 is carried over from the computer, so that keyword finds both assets. The
    // underscore in the remark is the only one in the data: taken as a wildcard, "_" would match
    // the other rows too.
    pc.number = "ZC003", pc.name = "打印机", pc.model.clear(), pc.note = "旧_机", pc.date = "2025-02-28", pc.amount = 800;
    ASSERT_TRUE(finance::SaveAssetMovement(0, pc));

    const QString all = "2000-01-01", ever = "9999-12-31";
    // A direction of 0 takes both signs, 1 the increases and -1 the decreases. Rows come by id, so
    // ZC003 of 2025-02-28 stands after ZC002 of 2025-04-01.
    struct Case {
        QString from, to;
        int direction;
        QString keyword;
        QStringList rows;  // number:amount by id
    } cases[] = {
        {"2025-03-01", "2025-03-31", 0, {}, {"ZC001:3000", "ZC001:-500"}},
        {"2025-03-01", "2025-03-31", 1, {}, {"ZC001:3000"}},
        {"2025-03-01", "2025-03-31", -1, {}, {"ZC001:-500"}},
        {all, ever, 0, "ZC00", {"ZC001:3000", "ZC001:-500", "ZC002:4000", "ZC003:800"}},
        {all, ever, 0, "冷藏", {"ZC001:3000", "ZC001:-500"}},
        {all, ever, 0, "办公", {"ZC002:4000", "ZC003:800"}},
        {all, ever, 0, "BC100", {"ZC001:3000", "ZC001:-500"}},
        {all, ever, 0, "旧", {"ZC003:800"}},
        {all, ever, 1, "办公", {"ZC002:4000", "ZC003:800"}},
        {all, ever, -1, "ZC001", {"ZC001:-500"}},
        {all, ever, 0, "_", {"ZC003:800"}},
        {all, ever, 0, "%", {}},
        // Not searched: unit, department, supplier, internal class, handler.
        {all, ever, 0, "台", {}},
        {all, ever, 0, "药房", {}},
        {all, ever, 0, "某公司", {}},
        {all, ever, 0, "甲类", {}},
        {all, ever, 0, "张三", {}},
    };
    for (const Case& c : cases) {
        const finance::AssetStatement s = finance::AssetsStatement(c.from, c.to, c.direction, c.keyword);
        const db::ResultSet r = testing_support::rows(s.sql, s.params);
        QStringList got;
        for (const db::Row& row : r.rows)
            got << row.value(r.fieldIndex("zc_bh")).toString() + ":" + QString::number(row.value(r.fieldIndex("zc_je")).toDouble());
        EXPECT_EQ(got, c.rows) << c.from.toStdString() << " " << c.direction << " " << c.keyword.toStdString();
    }
}
