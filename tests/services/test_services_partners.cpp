// Customers and suppliers: opening balances booked with the record, the
// opening amount changed without touching the rest of the ledger, deleting
// with the cash accounts recomputed, renames carried into the ledgers,
// rights; the levels, types and regions.
#include "test_services_fixture.h"

#include "services/masterdata/partners.h"
#include "services/posting/posting.h"

using testing_support::addCustomer;
using testing_support::addSupplier;
using testing_support::exec;
using testing_support::scalar;

namespace {

using Partners = ServicesTest;

// Column values as a customer save passes them on. Without a zone the z_name is empty, and ck_sn
// -1 goes with the name 所有仓库, so the customer is not tied to a single warehouse.
ColumnValues customer(const QString& name, const QString& zone = {}) {
    return {{QStringLiteral("kh_name"), name},   {QStringLiteral("kh_tele"), QStringLiteral("0571-88886666")},
            {QStringLiteral("z_name"), zone},    {QStringLiteral("kt_sn"), QStringLiteral("1001")},
            {QStringLiteral("kt_name"), QStringLiteral("一级")}, {QStringLiteral("ck_sn"), QStringLiteral("-1")},
            {QStringLiteral("ck_name"), QStringLiteral("所有仓库")}};
}

// Saves a new customer and returns the code it was given. Without out, a failed save fails the
// test right here; with out, the caller judges the outcome, which the refusal tests need.
QString addCustomerWith(double opening, const QString& name = QStringLiteral("华康诊所"), Outcome* out = nullptr) {
    PartySave s;
    s.kind = PartyKind::Customer;
    s.values = customer(name, QStringLiteral("新区"));
    s.zone = QStringLiteral("新区");
    // The flag is set even when opening is 0, so it is SaveParty that decides whether there is
    // anything to book.
    s.withOpening = true;
    s.opening = opening;
    QString code;
    const Outcome o = SaveParty(s, &code);
    if (out) *out = o;
    else EXPECT_TRUE(o.ok()) << o.text().toStdString();
    return code;
}

// A role without the receivable and payable rights.
void clerkWithout(const QString& wlzk) {
    // wlzk holds one flag per character. The first guards customers' receivables and the fourth
    // suppliers' payables, so "0111" blocks the customer side and "1110" the supplier side. The
    // role code is fixed: call this once per test and change the rights later with an update.
    exec(QStringLiteral("insert into jxc_role (r_sn, r_name, wlzk, qtcz) values ('100009', 'clerk', ?, '111111111')"),
         {wlzk});
    // From here on every rights check in the test sees the clerk, until CurrentRoleCode is set
    // again.
    CurrentRoleCode = QStringLiteral("100009");
}

// type is "kh" for a customer and "ghs" for a supplier, and it is needed because both can have the
// same code. The running balance k_ljje is written as 0, so a test that reads balances must call
// RecalcArApBalances first.
void ledgerRow(const QString& party, const QString& type, const QString& no, const QString& date, double due,
               double paid, const QString& text = QStringLiteral("销售单")) {
    exec(QStringLiteral("insert into jxc_ysyfk (gl_djh, k_ghskh, k_type, k_rq, k_yfje, k_sfje, k_qcje, k_ljje, k_djtxt) "
                        "values (?,?,?,?,?,?,0,0,?)"),
         {no, party, type, date, due, paid, text});
}

}  // namespace

TEST_F(Partners, OpeningBalanceIsBookedWithTheCustomer) {
    const QString code = addCustomerWith(120);
    // The built-in customer holds 100001, so the first one added gets the next code.
    EXPECT_EQ(code, QStringLiteral("100002"));
    EXPECT_EQ(scalar("select kh_lwje from jxc_khxx where kh_sn=?", {code}), QStringLiteral("120"));
    // customer() passes no quick code; the save derives it from the name, 华康诊所 giving HKZS.
    EXPECT_EQ(scalar("select kh_jm from jxc_khxx where kh_sn=?", {code}), QStringLiteral("HKZS"));
    const auto doc = testing_support::rows(
        "select gl_djh, k_type, k_djlx, k_djtxt, k_fkfs, k_yfje, k_ljje, k_check, k_checker, k_chkrq, k_rq "
        "from jxc_ysyfk_dj where k_ghskh=?",
        {code});
    ASSERT_EQ(doc.rows.size(), 1);
    const QString no = doc.rows[0].value(0).toString();
    // The number is made of the prefix YS, the day as 250305 and the counter 10001. It therefore
    // depends on the working date, the same 2025-03-05 that k_rq shows below.
    EXPECT_EQ(no, QStringLiteral("YS25030510001"));
    EXPECT_EQ(doc.rows[0].value(1).toString(), QStringLiteral("kh"));
    EXPECT_EQ(doc.rows[0].value(3).toString(), QStringLiteral("期初应收款"));
    EXPECT_EQ(doc.rows[0].value(5).toDouble(), 120);
    // The document is booked as already audited, with the current operator as its checker.
    EXPECT_EQ(doc.rows[0].value(7).toInt(), 1);
    EXPECT_EQ(doc.rows[0].value(8).toString(), CurrentOperatorName);
    EXPECT_EQ(doc.rows[0].value(10).toString(), QStringLiteral("2025-03-05"));
    // Its ledger copy, under the same number.
    EXPECT_EQ(scalar("select k_ljje||'/'||k_yfje||'/'||k_djtxt from jxc_ysyfk where gl_djh=?", {no}),
              QStringLiteral("120/120/期初应收款"));
    // The region was new: registered with the next code and its initials.
    EXPECT_EQ(scalar("select z_sn||'/'||z_jm from jxc_zone where z_name='新区'"), QStringLiteral("100004/XQ"));

    // Nothing is booked for 0; a negative amount is booked as typed.
    const QString zero = addCustomerWith(0, QStringLiteral("零"));
    // The ledger and the document table are both looked at, since an opening amount writes to both
    // and one without the other would be a half booking.
    EXPECT_EQ(testing_support::countRows("jxc_ysyfk", "k_ghskh=?", {zero}), 0);
    EXPECT_EQ(testing_support::countRows("jxc_ysyfk_dj", "k_ghskh=?", {zero}), 0);
    const QString minus = addCustomerWith(-50, QStringLiteral("负"));
    EXPECT_EQ(scalar("select k_yfje from jxc_ysyfk where k_ghskh=?", {minus}), QStringLiteral("-50"));
    // The sign carries through to the customer's balance, so an opening of -50 is a balance in the
    // customer's favour.
    EXPECT_EQ(scalar("select kh_lwje from jxc_khxx where kh_sn=?", {minus}), QStringLiteral("-50"));
}

TEST_F(Partners, BookingAnOpeningBalanceNeedsTheReceivableRight) {
    // The first flag is 0, so the receivable right is the only one of the four that is missing.
    clerkWithout(QStringLiteral("0111"));
    Outcome o;
    addCustomerWith(80, QStringLiteral("无权"), &o);
    EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
    EXPECT_EQ(o.text(), QStringLiteral("您没有权限登记客户的期初应收款！"));
    // Nothing half-saved: no customer, no region, no ledger row.
    EXPECT_EQ(testing_support::countRows("jxc_khxx", "kh_name='无权'"), 0);
    // The region counts as part of the save: had it been registered before the rights check, a
    // refused save would leave 新区 behind.
    EXPECT_EQ(testing_support::countRows("jxc_zone", "z_name='新区'"), 0);
    EXPECT_EQ(testing_support::countRows("jxc_ysyfk"), 0);
    // Without an amount the clerk may add customers.
    addCustomerWith(0, QStringLiteral("无权"));
    // The supplier side is guarded by the payable right (position 4).
    EXPECT_TRUE(MayBookOpeningBalance(PartyKind::Supplier));
    // The role stays the same and only its row changes, yet both answers flip. The rights must
    // therefore be read from the table at the time of the call.
    exec("update jxc_role set wlzk='1110' where r_sn='100009'");
    EXPECT_TRUE(MayBookOpeningBalance(PartyKind::Customer));
    EXPECT_FALSE(MayBookOpeningBalance(PartyKind::Supplier));
}

TEST_F(Partners, ChangingTheOpeningAmountTouchesOnlyTheOpeningEntry) {
    addCustomer("K1", "甲");
    addCustomer("K2", "乙");
    // K1's sale and receipt, then an opening entry registered later but
    // dated before them (so it is the newest row and still editable).
    ledgerRow("K1", "kh", "XS25030210001", "2025-03-02", 200, 0);
    ledgerRow("K1", "kh", "SK25030310001", "2025-03-03", 0, 50, QStringLiteral("收款单"));
    ledgerRow("K2", "kh", "XS25030210002", "2025-03-02", 70, 0);
    exec("insert into jxc_ysyfk_dj (gl_djh, k_ghskh, k_type, k_rq, k_yfje, k_ljje, k_djtxt, k_check) "
         "values ('YS25030110001', 'K1', 'kh', '2025-03-01', 100, 100, '期初应收款', 1)");
    ledgerRow("K1", "kh", "YS25030110001", "2025-03-01", 100, 0, QStringLiteral("期初应收款"));
    // ledgerRow leaves the running balances at 0. This fills them in date order, 100, 300 and 250,
    // and also writes the last one to the customer's kh_lwje.
    RecalcArApBalances("K1", "kh", "2025-01-01");
    RecalcArApBalances("K2", "kh", "2025-01-01");
    EXPECT_EQ(scalar("select kh_lwje from jxc_khxx where kh_sn='K1'"), QStringLiteral("250"));
    // What counts is the order of entry, not the date: two movements are dated after the opening
    // entry, but none was entered after it.
    ASSERT_TRUE(OpeningBalanceEditable(PartyKind::Customer, "K1"));
    // This is the amount of the opening entry alone, not the balance of 250.
    EXPECT_EQ(OpeningAmount(PartyKind::Customer, "K1"), 100);

    PartySave s;
    // A filled code makes this a change to an existing record; addCustomerWith leaves it empty to
    // create one.
    s.code = QStringLiteral("K1");
    s.values = customer(QStringLiteral("甲"));
    s.withOpening = true;
    s.opening = 300;
    ASSERT_TRUE(SaveParty(s).ok());

    // The opening entry and its document carry the new amount; the other
    // rows keep their amounts and get their running balances recomputed.
    const auto r = testing_support::rows(
        "select gl_djh, k_yfje, k_sfje, k_ljje from jxc_ysyfk where k_ghskh='K1' order by k_rq, id");
    ASSERT_EQ(r.rows.size(), 3);
    // Due, paid and running balance for each row: 300, then 300 + 200 = 500, then 500 - 50 = 450.
    // Sorting by date puts the opening entry first although it was inserted last.
    const double expected[][3] = {{300, 0, 300}, {200, 0, 500}, {0, 50, 450}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.rows[i].value(1).toDouble(), expected[i][0]) << i;
        EXPECT_EQ(r.rows[i].value(2).toDouble(), expected[i][1]) << i;
        EXPECT_EQ(r.rows[i].value(3).toDouble(), expected[i][2]) << i;
    }
    EXPECT_EQ(scalar("select k_yfje||'/'||k_ljje from jxc_ysyfk_dj where gl_djh='YS25030110001'"), QStringLiteral("300/300"));
    // The balance moves by the difference between the amounts: 250 + (300 - 100) = 450.
    EXPECT_EQ(scalar("select kh_lwje from jxc_khxx where kh_sn='K1'"), QStringLiteral("450"));
    // The other customer is untouched.
    EXPECT_EQ(scalar("select k_yfje||'/'||k_ljje from jxc_ysyfk where k_ghskh='K2'"), QStringLiteral("70/70"));

    // Saving the same amount again needs no right; a new amount does.
    clerkWithout(QStringLiteral("0000"));
    // s.opening is still 300, the amount already booked, so nothing changes in the ledger and a
    // clerk with no rights at all can save the other fields.
    EXPECT_TRUE(SaveParty(s).ok());
    s.opening = 10;
    const Outcome refused = SaveParty(s);
    EXPECT_EQ(refused.kind(), Outcome::Kind::Refused);
    // The refusal comes before anything is written: the booked amount is still 300, not 10.
    EXPECT_EQ(OpeningAmount(PartyKind::Customer, "K1"), 300);

    // Once a newer movement is booked the opening amount is fixed: the save
    // leaves the ledger and the balance alone.
    CurrentRoleCode = kAdminRoleCode;
    // This row is entered after the opening entry, which is therefore no longer the newest one.
    ledgerRow("K1", "kh", "XS25030410001", "2025-03-04", 5, 0);
    // Starting at 2025-03-04, the recalculation has to carry on from the earlier balance: 450 + 5
    // = 455. Starting from zero would give 5.
    RecalcArApBalances("K1", "kh", "2025-03-04");
    EXPECT_FALSE(OpeningBalanceEditable(PartyKind::Customer, "K1"));
    s.opening = 999;
    // The save succeeds although the 999 is dropped without a message. A caller that wants to tell
    // the user has to ask OpeningBalanceEditable beforehand.
    ASSERT_TRUE(SaveParty(s).ok());
    EXPECT_EQ(scalar("select kh_lwje from jxc_khxx where kh_sn='K1'"), QStringLiteral("455"));
    EXPECT_EQ(scalar("select k_yfje from jxc_ysyfk where gl_djh='YS25030110001'"), QStringLiteral("300"));
}

TEST_F(Partners, RenameRewritesOnlyThisPartysLedgerCopies) {
    addSupplier("S1", "同名");
    addCustomer("S1", "同名");  // a customer with the same code and name
    addSupplier("S2", "同名");
    // Both suppliers get rows with the same document numbers and the same name, so ghs_sn is the
    // only thing that tells their copies apart.
    for (const char* code : {"S1", "S2"}) {
        exec("insert into jxc_goodslist (gl_djh, ghs_sn, ghs_name) values ('CJ1', ?, '同名')", {code});
        exec("insert into jxc_xjyh (gl_djh, ghs_sn, ghs_name) values ('FK1', ?, '同名')", {code});
    }
    PartySave s;
    s.kind = PartyKind::Supplier;
    s.code = QStringLiteral("S1");
    // Only the name is passed, and the quick code still follows it: 新名 gives XM.
    s.values = {{QStringLiteral("ghs_name"), QStringLiteral("新名")}};
    ASSERT_TRUE(SaveParty(s).ok());
    EXPECT_EQ(scalar("select ghs_jm from jxc_ghsxx where ghs_sn='S1'"), QStringLiteral("XM"));
    // One of the two rows carries the new name. A rename that matched on the old name instead of
    // the code would have changed both.
    EXPECT_EQ(testing_support::countRows("jxc_goodslist", "ghs_name='新名'"), 1);
    EXPECT_EQ(testing_support::countRows("jxc_xjyh", "ghs_name='新名' and ghs_sn='S1'"), 1);
    EXPECT_EQ(testing_support::countRows("jxc_xjyh", "ghs_name='同名' and ghs_sn='S2'"), 1);
    // The customer shares both code and name with the supplier and keeps its name, so the kind of
    // party has to decide which table is written.
    EXPECT_EQ(scalar("select kh_name from jxc_khxx where kh_sn='S1'"), QStringLiteral("同名"));
    // A party deleted meanwhile is not written again.
    s.code = QStringLiteral("S9");
    // A filled code that matches no record is refused. It must not turn into an insert, or saving
    // from an outdated form would bring a deleted party back.
    EXPECT_EQ(SaveParty(s).kind(), Outcome::Kind::Refused);
    EXPECT_EQ(testing_support::countRows("jxc_ghsxx", "ghs_sn='S9'"), 0);
    // An empty name writes nothing.
    s.code.clear();
    // Two blanks count as no name, because the name is trimmed before it is checked.
    s.values = {{QStringLiteral("ghs_name"), QStringLiteral("  ")}};
    EXPECT_EQ(SaveParty(s).text(), QStringLiteral("供货商名称必须填写！"));
}

TEST_F(Partners, DeletingAPartyRecomputesTheCashAccounts) {
    addCustomer("100002", "收款客户");
    addSupplier("100002", "同号供货商");
    // The receipt exists in three places: here in the ledger, next as its document, and below in
    // the cash journal. Deleting the customer has to remove all three.
    ledgerRow("100002", "kh", "SK25030210001", "2025-03-02", 0, 50, QStringLiteral("收款单"));
    exec("insert into jxc_ysyfk_dj (gl_djh, k_ghskh, k_type, k_rq, k_sfje) values ('SK25030210001', '100002', 'kh', "
         "'2025-03-02', 50)");
    // Adds a cash journal row with its running balance still 0. The party's code goes into ghs_sn
    // for customers and suppliers alike, so that column alone does not say whose row it is.
    auto cash = [](const char* no, const char* date, double amount, const char* party) {
        exec("insert into jxc_xjyh (xj_rq, gl_djh, xj_je, xj_kmmc, xj_chk, ghs_sn, xj_ljje) values (?,?,?,'现金','1',?,0)",
             {QString::fromLatin1(date), QString::fromLatin1(no), amount, QString::fromLatin1(party)});
    };
    cash("QC1", "2025-03-01", 10, "");
    cash("SK25030210001", "2025-03-02", 50, "100002");
    cash("FK25030210001", "2025-03-02", -20, "100002");  // the supplier's payment, same code
    cash("SR1", "2025-03-03", 30, "");
    RecalcAccountBalances("现金", "2025-01-01");
    // Running balances before the delete: 10, then 10 + 50 = 60, then 60 - 20 = 40, then 40 + 30 =
    // 70.
    EXPECT_EQ(scalar("select xj_ljje from jxc_xjyh where gl_djh='SR1'"), QStringLiteral("70"));

    // The checks only report: either a refusal or the questions to put to the user. The delete
    // itself is a separate call.
    const Checks c = DeletePartyChecks(PartyKind::Customer, "100002");
    ASSERT_FALSE(c.refused());
    EXPECT_EQ(c.questions, QStringList{QStringLiteral("您确定要删除当前客户吗！")});
    ASSERT_TRUE(DeleteParty(PartyKind::Customer, "100002").ok());
    EXPECT_EQ(testing_support::countRows("jxc_khxx", "kh_sn='100002'"), 0);
    EXPECT_EQ(testing_support::countRows("jxc_ysyfk", "k_ghskh='100002'"), 0);
    EXPECT_EQ(testing_support::countRows("jxc_ysyfk_dj", "k_ghskh='100002'"), 0);
    // Its receipt left the cash journal and the balances after it follow;
    // the supplier's payment under the same code stays.
    EXPECT_EQ(testing_support::countRows("jxc_xjyh", "gl_djh like 'SK%'"), 0);
    // Without the 50 the journal runs 10, then 10 - 20 = -10, then -10 + 30 = 20. Had the
    // supplier's payment gone as well, the last balance would be 40.
    EXPECT_EQ(scalar("select xj_ljje from jxc_xjyh where gl_djh='FK25030210001'"), QStringLiteral("-10"));
    EXPECT_EQ(scalar("select xj_ljje from jxc_xjyh where gl_djh='SR1'"), QStringLiteral("20"));
    EXPECT_EQ(testing_support::countRows("jxc_ghsxx", "ghs_sn='100002'"), 1);
    // The log entry carries the customer's name, as the record it could be looked up in is gone.
    EXPECT_EQ(testing_support::countRows("jxc_log", "log_note like '删除客户：收款客户%'"), 1);
}

TEST_F(Partners, DeleteRefusals) {
    addCustomer("K1", "有销售");
    addCustomer("K2", "有终端销售");
    addCustomer("K3", "只有退货");
    addCustomer("K4", "有收款");
    addSupplier("S1", "有进货");
    addSupplier("S2", "只有订单");
    // Each party leaves its trace in a single table, so each case below tests that one table.
    // Sales, terminal sales and purchases block the delete; returns, orders and cash entries alone
    // do not.
    exec("insert into jxc_lsxsd (gl_djh, kh_sn) values ('XS1', 'K1')");
    exec("insert into jxc_posxsd (gl_djh, kh_sn) values ('XS2', 'K2')");
    exec("insert into jxc_xsthd (gl_djh, kh_sn) values ('XT1', 'K3')");
    exec("insert into jxc_jhd (j_sn, ghs_sn) values ('CJ1', 'S1')");
    exec("insert into jxc_cgd (gl_djh, ghs_sn) values ('CD1', 'S2')");
    exec("insert into jxc_xjyh (gl_djh, ghs_sn, xj_kmmc, xj_chk) values ('SK1', 'K4', '现金', '1')");
    clerkWithout(QStringLiteral("1110"));  // receivables yes, payables no
    struct Case {
        PartyKind kind;
        const char* code;
        const char* refusal;  // "" when allowed
    } cases[] = {
        {PartyKind::Customer, "K1", "该客户已发生过业务，不能删除！"},
        {PartyKind::Customer, "K2", "该客户已发生过业务，不能删除！"},
        {PartyKind::Customer, "100001", "该客户为系统内置客户，不能删除！"},
        {PartyKind::Supplier, "S1", "该供货商已发生过业务，不能删除！"},
        {PartyKind::Supplier, "100001", "该供货商为系统内置供货商，不能删除！"},
        {PartyKind::Customer, "K3", ""},
        {PartyKind::Supplier, "S2", ""},
        {PartyKind::Customer, "K4", ""},
    };
    // The checks run first, since a successful delete removes the record they look at. DeleteParty
    // must come to the same refusal by itself, so it holds even for a caller that skipped the
    // checks.
    for (const Case& k : cases) {
        const Checks c = DeletePartyChecks(k.kind, QString::fromLatin1(k.code));
        const Outcome o = DeleteParty(k.kind, QString::fromLatin1(k.code));
        // An empty refusal text marks a party that has to be deleted without objection.
        if (*k.refusal) {
            EXPECT_EQ(c.refusal.text(), QString::fromUtf8(k.refusal)) << k.code;
            EXPECT_EQ(o.text(), QString::fromUtf8(k.refusal)) << k.code;
        } else {
            EXPECT_FALSE(c.refused()) << k.code;
            EXPECT_TRUE(o.ok()) << k.code << o.text().toStdString();
        }
    }
    // A supplier with payable rows needs the payable right.
    addSupplier("S3", "有应付");
    // S2 could be deleted by this same clerk because it had no ledger rows. This one payable row
    // is what brings the missing fourth flag of "1110" into play.
    ledgerRow("S3", "ghs", "YF1", "2025-03-01", 10, 0, QStringLiteral("期初应付款"));
    EXPECT_EQ(DeleteParty(PartyKind::Supplier, "S3").text(), QStringLiteral("该供货商有往来账款记录，您没有权限删除！"));
    EXPECT_EQ(testing_support::countRows("jxc_ghsxx", "ghs_sn='S3'"), 1);
}

// An empty text passes, as the number is optional. Otherwise at least one digit is needed, which
// is why "--" fails. Spaces, + ( ) - / ; and 转 may stand between digits, full-width digits count
// as digits, and a single Latin letter spoils the whole text.
TEST_F(Partners, TelephoneNumbers) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"", true},          {"0571-88886666", true}, {"+86 (571) 8888 6666", true}, {"13800138000", true},
                 {"0571-8888转123", true}, {"0571/8888; 8889", true}, {"abc", false}, {"电话", false},
                 {"12a3", false},     {"--", false},           {"１３８", true}};
    for (const Case& c : cases) EXPECT_EQ(IsPlausibleTelephone(QString::fromUtf8(c.text)), c.ok) << c.text;
}

TEST_F(Partners, LevelsTypesAndRegions) {
    // K1 holds the level's code and name, K2 the code with a blank name, to show which copies a
    // rename rewrites.
    addCustomer("K1", "a", {{"kt_sn", "1001"}, {"kt_name", "一级"}});
    addCustomer("K2", "b", {{"kt_sn", "1001"}, {"kt_name", ""}});
    // The blanks around the name are trimmed before it is stored, as the next check shows.
    ASSERT_TRUE(RenameCustomerLevel("1001", " 金牌 ").ok());
    EXPECT_EQ(scalar("select kt_name from jxc_khtype where kt_sn='1001'"), QStringLiteral("金牌"));
    EXPECT_EQ(scalar("select kt_name from jxc_khxx where kh_sn='K1'"), QStringLiteral("金牌"));
    // The blank copy stays blank although its kt_sn matches: a rename replaces names and does not
    // fill in missing ones.
    EXPECT_EQ(scalar("select kt_name from jxc_khxx where kh_sn='K2'"), QString());
    EXPECT_EQ(RenameCustomerLevel("1002", "").text(), QStringLiteral("级别名称必须填写！"));
    // The duplicate is found against the trimmed name that level 1001 has just received.
    EXPECT_EQ(RenameCustomerLevel("1002", "金牌").text(), QStringLiteral("级别名称不能重复！"));

    // A new default type clears the others' flag; duplicates and blanks are refused.
    exec("update jxc_ghstype set gt_default=1 where gt_sn='100001'");
    QString code;
    // An empty code creates a new entry, whose code comes back through the last argument. The true
    // makes it the default.
    ASSERT_TRUE(SavePartyListEntry(PartyList::SupplierType, {}, QStringLiteral("D级(临时)"), true, &code).ok());
    EXPECT_EQ(code, QStringLiteral("100004"));
    // group_concat lists every flagged code, so this one check proves both that 100004 is the
    // default and that 100001 has lost the flag.
    EXPECT_EQ(scalar("select group_concat(gt_sn) from jxc_ghstype where gt_default=1"), QStringLiteral("100004"));
    // The half-width brackets are stored as typed and not turned into full-width ones.
    EXPECT_EQ(scalar("select gt_name from jxc_ghstype where gt_sn='100004'"), QStringLiteral("D级(临时)"));
    EXPECT_EQ(SavePartyListEntry(PartyList::SupplierType, {}, QStringLiteral("A级供货商"), false).text(),
              QStringLiteral("供货商类型不能重复！"));
    EXPECT_EQ(SavePartyListEntry(PartyList::Region, {}, QStringLiteral(" "), false).text(),
              QStringLiteral("地区名称必须填写！"));
    // A renamed region gets its quick code again; parties keep their text.
    addSupplier("S1", "s", {{"z_name", "其他区域"}, {"gt_name", "A级供货商"}});
    // The parties are given only the region's name, without its code. One region is used by a
    // supplier and one by a customer, and both uses must block a delete.
    addCustomer("K3", "c", {{"z_name", "省会地区"}});
    ASSERT_TRUE(SavePartyListEntry(PartyList::Region, "100002", QStringLiteral("城区"), false).ok());
    EXPECT_EQ(scalar("select z_jm from jxc_zone where z_sn='100002'"), QStringLiteral("CQ"));
    // In use: refused (the region's message names suppliers even for customers).
    EXPECT_EQ(DeletePartyListEntryChecks(PartyList::Region, "100001").refusal.text(),
              QStringLiteral("该地区供货商在使用，不能删除！"));
    // The delete repeats the check by itself and gives the same refusal that the separate checks
    // report.
    EXPECT_EQ(DeletePartyListEntry(PartyList::Region, "100003").text(), QStringLiteral("该地区供货商在使用，不能删除！"));
    EXPECT_EQ(DeletePartyListEntry(PartyList::SupplierType, "100001").text(),
              QStringLiteral("该类型供货商在使用，不能删除！"));
    // A type that is not in use gets a question instead of a refusal, and the delete below goes
    // through.
    EXPECT_EQ(DeletePartyListEntryChecks(PartyList::SupplierType, "100002").questions,
              QStringList{QStringLiteral("您确定要删除当前类型吗！")});
    ASSERT_TRUE(DeletePartyListEntry(PartyList::SupplierType, "100002").ok());
    EXPECT_EQ(testing_support::countRows("jxc_ghstype", "gt_sn='100002'"), 0);
}

TEST_F(Partners, OverviewFiguresAndContactLogs) {
    // A party without ledger rows gives an empty text, which keeps "no movements" apart from a
    // balance of 0.
    EXPECT_EQ(PartyLedgerBalance(PartyKind::Supplier, "S1"), QString());
    ledgerRow("S1", "ghs", "YF1", "2025-03-01", 100, 0);
    ledgerRow("S1", "ghs", "FK1", "2025-03-03", 0, 40);
    ledgerRow("S1", "ghs", "CJ1", "2025-03-02", 15, 0);  // entered last, dated in between
    // By date the balances run 100, then 100 + 15 = 115, then 115 - 40 = 75. The row entered last
    // holds 115, so the balance has to come from the latest date and not from the highest id.
    RecalcArApBalances("S1", "ghs", "2025-01-01");
    EXPECT_EQ(PartyLedgerBalance(PartyKind::Supplier, "S1"), QStringLiteral("75"));

    // Every document of the employee counts, audited or not; returns are negative.
    exec("insert into jxc_jhd (j_sn, u_sn, j_yfje, j_status) values ('CJ1', 'U1', 100, 1), ('CJ2', 'U1', 50, 0)");
    exec("insert into jxc_thd (gl_djh, u_sn, th_yfje) values ('CT1', 'U1', -30)");
    exec("insert into jxc_lsxsd (gl_djh, u_sn, ls_yfje) values ('XS1', 'U1', 80), ('XS2', 'U2', 999)");
    exec("insert into jxc_xsthd (gl_djh, u_sn, th_yfje) values ('XT1', 'U1', -5)");
    // Purchases are 100 + 50 - 30 = 120 and sales 80 - 5 = 75. The returns are stored as negative
    // amounts and simply added, and the 999 of U2 stays out.
    const SalesmanAmounts a = SalesmanAmountsOf("U1");
    EXPECT_EQ(a.purchases, 120);
    EXPECT_EQ(a.sales, 75);
    // An unknown employee gives 0 and no error.
    EXPECT_EQ(SalesmanAmountsOf("U9").sales, 0);

    ContactLogEntry e;
    e.date = QStringLiteral("2025-03-05");
    e.note = QStringLiteral("  ");
    e.ownerCode = QStringLiteral("S1");
    // The note and the employee are both missing here, and the note is reported first. The next
    // attempt, with a note, gets as far as the missing employee.
    EXPECT_EQ(SaveContactLogEntry(ContactLog::Supplier, e).text(), QStringLiteral("联系内容必须填写！"));
    e.note = QStringLiteral("谈妥价格, 下周到货");
    EXPECT_EQ(SaveContactLogEntry(ContactLog::Supplier, e).text(), QStringLiteral("请选择联系人！"));
    e.employeeCode = QStringLiteral("100001");
    ASSERT_TRUE(SaveContactLogEntry(ContactLog::Supplier, e).ok());
    // The half-width comma has become a full-width one on saving, while the space after it is
    // kept. u_sn holds the employee and ghs_sn the supplier who owns the entry.
    EXPECT_EQ(scalar("select lx_note||'/'||u_sn||'/'||ghs_sn from jxc_ghslx"), QStringLiteral("谈妥价格， 下周到货/100001/S1"));
    // With the id filled in, the next save changes this entry instead of adding another.
    e.id = scalar("select id from jxc_ghslx").toLongLong();
    e.date = QStringLiteral("2025-03-06");
    ASSERT_TRUE(SaveContactLogEntry(ContactLog::Supplier, e).ok());
    EXPECT_EQ(scalar("select lx_rq from jxc_ghslx"), QStringLiteral("2025-03-06"));
    ASSERT_TRUE(DeleteContactLogEntry(ContactLog::Supplier, e.id).ok());
    EXPECT_EQ(testing_support::countRows("jxc_ghslx"), 0);
    // The diary needs no employee besides its owner.
    ContactLogEntry d;
    d.date = QStringLiteral("2025-03-05");
    d.ownerCode = QStringLiteral("U1");
    EXPECT_EQ(SaveContactLogEntry(ContactLog::Salesman, d).text(), QStringLiteral("日志内容必须填写！"));
    d.note = QStringLiteral("拜访客户");
    ASSERT_TRUE(SaveContactLogEntry(ContactLog::Salesman, d).ok());
    // In the diary the owner is the employee, so ownerCode goes into u_sn, the column that holds
    // employeeCode in the supplier log.
    EXPECT_EQ(scalar("select rz_note||'/'||u_sn from jxc_ywyrz"), QStringLiteral("拜访客户/U1"));
}
