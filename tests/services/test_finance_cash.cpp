// The cash and bank accounts and the journal's vouchers as the shop uses
// them, worked by hand from the rules: numbers, signs, digit boxes, the
// transfer's limit and the walks its audit and un-audit make, a new account
// with its opening row, the opening amount, the protected accounts, a rename
// reaching every column that names the account, and the refusals that leave
// everything as it was.
#include "services/finance/accounts.h"
#include "services/finance/voucherprint.h"
#include "services/posting/posting.h"
#include "test_finance_fixture.h"

using testing_support::countRows;
using testing_support::exec;
using testing_support::scalar;

namespace {

const QString kCash = QStringLiteral("现金");
const QString kIcbc = QStringLiteral("工行帐号");

qint64 accountId(const QString& name) { return scalar("select id from jxc_yhzh where yh_name=?", {name}).toLongLong(); }
qint64 rowIdOf(const QString& no, const QString& account) {
    return scalar("select id from jxc_xjyh where gl_djh=? and xj_kmmc=?", {no, account}).toLongLong();
}

}  // namespace

TEST_F(FinanceTest, DigitBoxesOfTheVoucher) {
    struct Case {
        double amount;
        const char* text;
        // fen, jiao, then yuan .. shiyi
        QStringList boxes;
    } cases[] = {
        {1234.56, "1234.56", {"6", "5", "4", "3", "2", "1", "￥", "", "", "", "", ""}},
        {0.5, ".50", {"0", "5", "", "", "", "", "", "", "", "", "", ""}},
        {0, ".00", {"0", "0", "", "", "", "", "", "", "", "", "", ""}},
        {100, "100.00", {"0", "0", "0", "0", "1", "￥", "", "", "", "", "", ""}},
        {-1234.56, "-1234.56", {"6", "5", "4", "3", "2", "1", "-", "￥", "", "", "", ""}},
        {-0.5, "-.50", {"0", "5", "-", "￥", "", "", "", "", "", "", "", ""}},
        // Ten digits fill every box and print no symbol; an eleventh is dropped.
        {1234567890.12, "1234567890.12", {"2", "1", "0", "9", "8", "7", "6", "5", "4", "3", "2", "1"}},
        {98765432109.5, "98765432109.50", {"0", "5", "9", "0", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {2.675, "2.68", {"8", "6", "2", "￥", "", "", "", "", "", "", "", ""}},  // half away from zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(finance::VoucherAmountText(c.amount), QString::fromUtf8(c.text)) << c.text;
        finance::DigitBoxes b = finance::VoucherDigitBoxes(c.amount, QStringLiteral("￥"));
        QStringList got{b.fen, b.jiao};
        for (int i = 0; i < 10; ++i) got << *b.integerBox(i);
        EXPECT_EQ(got, c.boxes) << c.text;
    }
}

TEST_F(FinanceTest, VoucherNumbersSignsAndEdits) {
    // A payment of 1234.56 from "现金" on 2024-03-05, the first of the day.
    finance::VoucherSave pay =
        finance::AddVoucher(finance::VoucherKind::Payment, {kCash, QStringLiteral("张三"), QStringLiteral(" 借款 "),
                                                             QStringLiteral("2024-03-05"), 1234.56});
    ASSERT_TRUE(pay.outcome.ok());
    EXPECT_EQ(pay.number, QStringLiteral("XC24030510001"));
    EXPECT_FALSE(pay.audited);
    const db::ResultSet r = testing_support::rows(
        "select xj_je, xj_chk, xj_ljje, xj_dlx, xj_kmmc, u_name, xj_note, a_name, xj_rq from jxc_xjyh where gl_djh=?",
        {pay.number});
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_DOUBLE_EQ(r.rows[0][0].toDouble(), -1234.56);
    EXPECT_EQ(r.rows[0][1].toString(), "0");
    EXPECT_DOUBLE_EQ(r.rows[0][2].toDouble(), 0);
    EXPECT_EQ(r.rows[0][3].toString(), finance::kPaymentVoucherKind);
    EXPECT_EQ(r.rows[0][4].toString(), kCash);
    EXPECT_EQ(r.rows[0][5].toString(), "张三");
    EXPECT_EQ(r.rows[0][6].toString(), "借款");
    EXPECT_EQ(r.rows[0][7].toString(), "admin");
    EXPECT_EQ(r.rows[0][8].toString(), "2024-03-05");

    // The next payment of the day and the first receipt count apart; a day
    // in the past continues its own serials.
    EXPECT_EQ(finance::AddVoucher(finance::VoucherKind::Payment, {kCash, "张三", {}, "2024-03-05", 1}).number,
              "XC24030510002");
    EXPECT_EQ(finance::AddVoucher(finance::VoucherKind::Receipt, {kCash, "张三", {}, "2024-03-05", 1}).number,
              "XJ24030510001");
    EXPECT_EQ(finance::AddVoucher(finance::VoucherKind::Payment, {kCash, "张三", {}, "2024-03-04", 1}).number,
              "XC24030410001");

    // A payment of -20 stores +20; a receipt as entered.
    const QString neg = finance::AddVoucher(finance::VoucherKind::Payment, {kCash, "张三", {}, "2024-03-06", -20}).number;
    EXPECT_EQ(scalar("select xj_je from jxc_xjyh where gl_djh=?", {neg}), "20");

    // Modifying keeps the number while the date moves; the kind must match.
    const qint64 id = rowIdOf(pay.number, kCash);
    ASSERT_TRUE(finance::ModifyVoucher(id, finance::VoucherKind::Payment, {kIcbc, "李四", "还款", "2024-03-07", 99}));
    EXPECT_EQ(scalar("select gl_djh||'|'||xj_rq||'|'||xj_je||'|'||xj_kmmc from jxc_xjyh where id=?", {id}),
              "XC24030510001|2024-03-07|-99|工行帐号");
    EXPECT_EQ(finance::ModifyVoucher(id, finance::VoucherKind::Receipt, {kIcbc, "李四", {}, "2024-03-07", 5}).kind(),
              Outcome::Kind::Changed);

    // Refusals in their order; nothing written.
    const QStringList before = journalSnapshot();
    struct Refusal {
        finance::VoucherEntry e;
        const char* text;
    } refusals[] = {
        {{kCash, {}, {}, "2024-03-05", 0}, "金额必须填写！"},
        {{kCash, {}, {}, "2024-03-05", 5}, "请选择经办人！"},
        {{{}, "张三", {}, "2024-03-05", 5}, "请选择账户！"},
        {{QStringLiteral("不存在的账户"), "张三", {}, "2024-03-05", 5}, "账户“不存在的账户”已不存在，请重新选择账户！"},
    };
    for (const Refusal& f : refusals) {
        const finance::VoucherSave s = finance::AddVoucher(finance::VoucherKind::Payment, f.e);
        EXPECT_EQ(s.outcome.text(), QString::fromUtf8(f.text));
        EXPECT_TRUE(s.number.isEmpty());
    }
    EXPECT_EQ(journalSnapshot(), before);
}

TEST_F(FinanceTest, TransferLimitAuditAndUnauditWalkBothAccounts) {
    // "现金": +400 on 03-01 and -150 on 03-10, audited: balance 250.
    // "工行帐号": +1000 on 03-08.
    const QString in = book(kCash, "2024-03-01", 400);
    const QString out = book(kCash, "2024-03-10", -150);
    const QString bank = book(kIcbc, "2024-03-08", 1000);
    EXPECT_EQ(finance::AddVoucher(finance::VoucherKind::Receipt, {kCash, "张三", {}, "2024-03-02", 500}).outcome.ok(),
              true);  // pending: raises nothing
    EXPECT_EQ(GetAccountBalance(kCash), "250");

    const QStringList before = journalSnapshot();
    struct Refusal {
        finance::TransferEntry e;
        const char* text;
    } refusals[] = {
        {{kCash, kCash, "张三", {}, "2024-03-05", 0}, "出款、入款不能为同一个账户！"},
        {{kCash, kIcbc, "张三", {}, "2024-03-05", 0}, "金额必须大于0！"},
        {{kCash, kIcbc, "张三", {}, "2024-03-05", -5}, "金额必须大于0！"},
        {{kCash, kIcbc, {}, {}, "2024-03-05", 5}, "请选择经办人！"},
        {{kCash, kIcbc, "张三", {}, "2024-03-05", 300}, "转出的金额不能大于出款账户中的金额！"},
        {{kCash, kIcbc, "张三", {}, "2024-03-05", 250.01}, "转出的金额不能大于出款账户中的金额！"},
    };
    for (const Refusal& f : refusals) EXPECT_EQ(finance::AddTransfer(f.e).outcome.text(), QString::fromUtf8(f.text));
    EXPECT_EQ(journalSnapshot(), before);

    const finance::VoucherSave t = finance::AddTransfer({kCash, kIcbc, "张三", " 存银行 ", "2024-03-05", 250});
    ASSERT_TRUE(t.outcome.ok());
    EXPECT_EQ(t.number, "XZ24030510001");
    EXPECT_EQ(scalar("select group_concat(xj_kmmc||':'||xj_je||':'||xj_chk||':'||xj_dlx, ';') from "
                     "(select * from jxc_xjyh where gl_djh=? order by id)",
                     {t.number}),
              "现金:-250:0:现金银行转账;工行帐号:250:0:现金银行转账");
    // The source row's remark is cleaned, the target row's is as typed.
    EXPECT_EQ(scalar("select group_concat(xj_note, '|') from (select * from jxc_xjyh where gl_djh=? order by id)",
                     {t.number}),
              "存银行| 存银行 ");

    const QMap<QString, double> cashBefore = balances(kCash), bankBefore = balances(kIcbc);
    ASSERT_TRUE(finance::AuditJournalRow(rowIdOf(t.number, kIcbc)).ok());
    EXPECT_EQ(countRows("jxc_xjyh", "gl_djh=? and xj_chk='1'", {t.number}), 2);
    EXPECT_DOUBLE_EQ(balances(kCash)[t.number], 150);  // 400 before it, less 250
    EXPECT_DOUBLE_EQ(balances(kCash)[out], cashBefore[out] - 250);
    EXPECT_DOUBLE_EQ(balances(kCash)[in], cashBefore[in]);
    EXPECT_DOUBLE_EQ(balances(kIcbc)[bank], bankBefore[bank] + 250);
    // Audited by someone else first: changed, nothing written.
    const QStringList audited = journalSnapshot();
    EXPECT_EQ(finance::AuditJournalRow(rowIdOf(t.number, kCash)).kind(), Outcome::Kind::Changed);
    EXPECT_EQ(journalSnapshot(), audited);

    ASSERT_TRUE(finance::UnauditJournalRow(rowIdOf(t.number, kCash)).ok());
    EXPECT_EQ(countRows("jxc_xjyh", "gl_djh=? and xj_chk='0'", {t.number}), 2);
    EXPECT_EQ(balances(kCash).value(out), cashBefore[out]);
    EXPECT_EQ(balances(kIcbc).value(bank), bankBefore[bank]);
    EXPECT_EQ(finance::UnauditJournalRow(rowIdOf(t.number, kCash)).kind(), Outcome::Kind::Changed);

    // Only vouchers are un-audited here; a deletion takes both rows of a transfer.
    exec("insert into jxc_xjyh (gl_djh, xj_rq, xj_chk, xj_dlx, xj_je, xj_kmmc) values "
         "('XS24030510001', '2024-03-05', '1', '商品销售', 10, '现金')");
    EXPECT_EQ(finance::UnauditJournalRow(rowIdOf("XS24030510001", kCash)).text(), "只能取消审核出款、入款和转账信息！");
    ASSERT_TRUE(finance::DeleteJournalRow(rowIdOf(t.number, kCash)).ok());
    EXPECT_EQ(countRows("jxc_xjyh", "gl_djh=?", {t.number}), 0);
}

TEST_F(FinanceTest, AnAuditThatFailsHalfWayLeavesBothRowsOfATransfer) {
    book(kCash, "2024-03-01", 400);
    const finance::VoucherSave t = finance::AddTransfer({kCash, kIcbc, "张三", {}, "2024-03-05", 100});
    ASSERT_TRUE(t.outcome.ok());
    // The walk of the second account fails: the first account's row and its
    // walk go back with it.
    exec("create temp trigger fail_bank before update of xj_ljje on jxc_xjyh when new.xj_kmmc='工行帐号' "
         "begin select raise(abort, 'disk full'); end");
    const QStringList before = journalSnapshot();
    const Outcome o = finance::AuditJournalRow(rowIdOf(t.number, kCash));
    EXPECT_EQ(o.kind(), Outcome::Kind::Failed);
    EXPECT_EQ(journalSnapshot(), before);
    exec("drop trigger fail_bank");
    ASSERT_TRUE(finance::AuditJournalRow(rowIdOf(t.number, kCash)).ok());
    exec("create temp trigger fail_bank before update of xj_ljje on jxc_xjyh when new.xj_kmmc='工行帐号' "
         "begin select raise(abort, 'disk full'); end");
    const QStringList audited = journalSnapshot();
    EXPECT_EQ(finance::UnauditJournalRow(rowIdOf(t.number, kCash)).kind(), Outcome::Kind::Failed);
    EXPECT_EQ(journalSnapshot(), audited);
}

TEST_F(FinanceTest, AuditAtSaveNeedsTheJournalsAuditRight) {
    cs_shdj = QStringLiteral("True");
    const finance::VoucherSave a = finance::AddVoucher(finance::VoucherKind::Receipt, {kCash, "张三", {}, "2024-03-05", 80});
    EXPECT_TRUE(a.audited);
    EXPECT_TRUE(a.notice.isEmpty());
    EXPECT_EQ(scalar("select xj_chk||'|'||xj_ljje from jxc_xjyh where gl_djh=?", {a.number}), "1|80");

    // An operator without "现金银行审核": saved pending, and told so.
    testing_support::loginClerk(QStringLiteral("rcgl"), QStringLiteral("1111111111110"));
    const finance::VoucherSave b = finance::AddVoucher(finance::VoucherKind::Receipt, {kCash, "张三", {}, "2024-03-05", 80});
    ASSERT_TRUE(b.outcome.ok());
    EXPECT_FALSE(b.audited);
    EXPECT_EQ(b.notice, "您没有审核现金银行单据的权限，单据已保存为“未审核”状态！");
    EXPECT_EQ(scalar("select xj_chk from jxc_xjyh where gl_djh=?", {b.number}), "0");
    const finance::VoucherSave t = finance::AddTransfer({kCash, kIcbc, "张三", {}, "2024-03-05", 10});
    EXPECT_FALSE(t.audited);
    EXPECT_EQ(countRows("jxc_xjyh", "gl_djh=? and xj_chk='0'", {t.number}), 2);
    // Nor may the operator audit or un-audit from the list.
    EXPECT_EQ(finance::AuditJournalRow(rowIdOf(b.number, kCash)).text(), "您没有权限进行现金银行审核！");
    EXPECT_EQ(finance::UnauditJournalRow(rowIdOf(a.number, kCash)).text(), "您没有权限进行现金银行审核！");
}

TEST_F(FinanceTest, AccountsAddOpeningAmountAndProtection) {
    // A new account of 500 dated 2024-01-01.
    QString code;
    ASSERT_TRUE(finance::AddAccount({" 招行合计 ", " 招行帐号 ", " 主账户 ", 500, "2024-01-01"}, &code));
    EXPECT_EQ(code, "100008");
    EXPECT_EQ(scalar("select yh_type||'|'||yh_name||'|'||yh_zje||'|'||yh_note from jxc_yhzh where yh_sn='100008'"),
              "招行合计|招行帐号|500|主账户");
    EXPECT_EQ(scalar("select gl_djh||'|'||xj_rq||'|'||xj_dlx||'|'||xj_je||'|'||xj_ljje||'|'||xj_chk||'|'||xj_note "
                     "from jxc_xjyh where xj_kmmc='招行帐号'"),
              "|2024-01-01|期初金额|500|500|1|主账户");
    EXPECT_EQ(GetAccountBalance("招行帐号"), "500");

    // Names and types stay unique; both are required.
    struct Refusal {
        finance::AccountEntry e;
        const char* text;
    } refusals[] = {
        {{"新类型", " ", {}, 0, "2024-01-01"}, "账户名称必须填写！"},
        {{" ", "新账户", {}, 0, "2024-01-01"}, "账户类型必须填写！"},
        {{"现金", "新账户", {}, 0, "2024-01-01"}, "账户名称或账户类型不能重复！"},  // the seeded type "现金 "
        {{"新类型", "招行帐号", {}, 0, "2024-01-01"}, "账户名称或账户类型不能重复！"},
    };
    for (const Refusal& f : refusals) EXPECT_EQ(finance::AddAccount(f.e).text(), QString::fromUtf8(f.text));
    EXPECT_EQ(countRows("jxc_yhzh"), 8);

    // Raising the opening amount of "现金" from 0 to 200 raises every later
    // balance by 200 (the database set up on 2024-01-01).
    exec("update jxc_xjyh set xj_rq='2024-01-01' where xj_dlx='期初金额'");
    const QString a = book(kCash, "2024-03-01", 100);
    const QString b = book(kCash, "2024-03-02", -30);
    const QMap<QString, double> before = balances(kCash);
    EXPECT_TRUE(finance::OpeningAmountChecks(accountId(kCash)).questions.size() == 1);
    ASSERT_TRUE(finance::SetOpeningAmount(accountId(kCash), 200));
    EXPECT_DOUBLE_EQ(balances(kCash)[a], before[a] + 200);
    EXPECT_DOUBLE_EQ(balances(kCash)[b], before[b] + 200);
    EXPECT_EQ(scalar("select yh_zje from jxc_yhzh where yh_name='现金'"), "200");

    // An account seeded without an opening row gets one first, dated the day
    // the database was set up (before its first movement).
    book(QStringLiteral("微信支付"), "2024-02-10", 60);
    ASSERT_TRUE(finance::SetOpeningAmount(accountId("微信支付"), 40));
    EXPECT_EQ(scalar("select xj_rq||'|'||xj_je||'|'||xj_ljje from jxc_xjyh where xj_kmmc='微信支付' and xj_dlx='期初金额'"),
              "2024-01-01|40|40");
    EXPECT_EQ(GetAccountBalance("微信支付"), "100");

    // Deleting: built in, "现金", in use, then the question.
    struct Del {
        const char* name;
        const char* refusal;
    } dels[] = {
        {"门诊余额支付", "该账户是系统内置账户，不能删除！"},
        {"现金", "该账户是系统内置账户，不能删除！"},
        {"招行帐号", ""},
        {"建行帐号", ""},
    };
    exec("insert into jxc_lsxsd (gl_djh, ls_kmmc, ls_status) values ('XS25030510001', '建行帐号', 0)");
    for (const Del& d : dels) {
        const Checks c = finance::DeleteAccountChecks(accountId(d.name));
        if (*d.refusal) {
            EXPECT_EQ(c.refusal.text(), QString::fromUtf8(d.refusal)) << d.name;
            continue;
        }
        if (QString::fromUtf8(d.name) == "建行帐号") {
            // Named by a pending sale: in use.
            EXPECT_EQ(c.refusal.text(), "该账户已发生过业务，不能删除！");
            continue;
        }
        EXPECT_FALSE(c.refused());
        EXPECT_EQ(c.questions, QStringList{"您确定要删除该银行账户吗！"});
        ASSERT_TRUE(finance::DeleteAccount(accountId(d.name)));
    }
    EXPECT_EQ(countRows("jxc_yhzh", "yh_name='招行帐号'"), 0);
    EXPECT_EQ(countRows("jxc_xjyh", "xj_kmmc='招行帐号'"), 0);
    book(QStringLiteral("工行帐号"), "2024-03-01", 10);
    EXPECT_EQ(finance::DeleteAccountChecks(accountId(kIcbc)).refusal.text(), "该账户已发生过业务，不能删除！");
    EXPECT_EQ(finance::DeleteAccount(accountId(kIcbc)).text(), "该账户已发生过业务，不能删除！");

    // "现金" cannot be modified.
    EXPECT_EQ(finance::ModifyAccount(accountId(kCash), {"现金 ", "现金二", {}, 0, {}}, false).text(), "“现金”不能修改！");
}

TEST_F(FinanceTest, ARenameReachesEveryColumnThatNamesTheAccount) {
    // A receipt document into "工行帐号" waiting for its audit, and documents
    // of other kinds naming the account.
    exec("insert into jxc_khxx (kh_sn, kh_name) values ('100002', '顾客甲')");
    exec("insert into jxc_ysyfk_dj (gl_djh, k_ghskh, k_type, k_djlx, k_fkfs, k_sfje, k_yfje, k_rq, k_check, a_name, u_sn) "
         "values ('SK24030510001', '100002', 'kh', 'SK', '工行帐号', 80, 0, '2024-03-05', 0, 'admin', '')");
    exec("insert into jxc_ysyfk_dj (gl_djh, k_ghskh, k_type, k_djlx, k_fkfs, k_rq, k_check) "
         "values ('YS24030510001', '100002', 'kh', 'YS', '工行帐号', '2024-03-05', 1)");
    exec("insert into jxc_lsxsd (gl_djh, ls_kmmc) values ('XS24030510001', '工行帐号')");
    exec("insert into jxc_jhd (j_sn, j_kmmc) values ('CJ24030510001', '工行帐号')");
    exec("insert into jxc_yyfy (gl_djh, fy_kmmc) values ('FY24030510001', '工行帐号')");
    exec("insert into jxc_mzsf (gl_djh, ls_kmmc, ls_kmmc2) values ('MZ24030510001', '工行帐号', '工行帐号')");
    exec("insert into jxc_ghxxb (gl_djh, gh_sffs) values ('GH24030510001', '工行帐号')");
    const QString v = book(kIcbc, "2024-03-01", 100);

    ASSERT_TRUE(finance::ModifyAccount(accountId(kIcbc), {"工行合计 ", "工商银行", "新备注", 0, {}}, false));
    EXPECT_EQ(countRows("jxc_xjyh", "xj_kmmc='工行帐号'"), 0);
    EXPECT_EQ(countRows("jxc_xjyh", "xj_kmmc='工商银行'"), 2);  // the opening row and the receipt
    EXPECT_EQ(scalar("select xj_note||'|'||a_name from jxc_xjyh where xj_kmmc='工商银行' and xj_dlx='期初金额'"),
              "新备注|admin");
    for (const auto& [table, column] : finance::AccountNameColumns())
        EXPECT_EQ(countRows(table, column + QStringLiteral("='工行帐号'")),
                  table == "jxc_ysyfk_dj" ? 1 : 0)  // the entry's k_fkfs names its kind
            << table.toStdString() << "." << column.toStdString();
    EXPECT_EQ(balances("工商银行")[v], 100);

    // The receipt audited afterwards posts to the account that exists.
    ASSERT_TRUE(AuditCustomerReceipt(QStringLiteral("SK24030510001")).ok());
    EXPECT_EQ(scalar("select xj_kmmc||'|'||xj_ljje from jxc_xjyh where gl_djh='SK24030510001'"), "工商银行|180");
}

TEST_F(FinanceTest, JournalListsOfAPeriod) {
    book(kCash, "2024-03-01", 400);
    const QString late = book(kCash, "2024-04-02", -50);
    book(kIcbc, "2024-03-09", 70);
    const QString pend = finance::AddVoucher(finance::VoucherKind::Payment, {kCash, "张三", "房租", "2024-03-15", 9}).number;
    exec("update jxc_xjyh set xj_rq='2024-03-31 18:00:00' where gl_djh=?", {late});  // a time of day on the last day

    finance::JournalCriteria c{"2024-03-01", "2024-03-31", {}, {}};
    auto run = [](const finance::JournalStatement& s) { return testing_support::rows(s.sql, s.params); };
    // Detail: audited rows by account, date, id; the last day taken whole.
    db::ResultSet d = run(finance::JournalDetailStatement(c));
    QStringList got;
    for (const db::Row& r : d.rows) got << r[d.fieldIndex("xj_kmmc")].toString() + ":" + r[d.fieldIndex("xj_je")].toString();
    EXPECT_EQ(got, (QStringList{"工行帐号:70", "现金:400", "现金:-50"}));
    // Summary: sums of the period and each account's closing balance.
    db::ResultSet s = run(finance::JournalSummaryStatement(c));
    QStringList sums;
    for (const db::Row& r : s.rows) sums << r[0].toString() + ":" + r[1].toString() + ":" + r[2].toString();
    EXPECT_EQ(sums, (QStringList{"工行帐号:70:70", "现金:350:350"}));
    // A keyword narrows the sum, never the closing balance; "_" and "%" are
    // matched as typed.
    c.keyword = QStringLiteral("XC");
    s = run(finance::JournalSummaryStatement(c));
    ASSERT_EQ(s.rows.size(), 1);
    EXPECT_EQ(s.rows[0][1].toString() + ":" + s.rows[0][2].toString(), "-50:350");
    for (const char* k : {"X_", "%", "XC_"}) {
        c.keyword = QString::fromLatin1(k);
        EXPECT_EQ(run(finance::PendingJournalStatement(c)).rows.size(), 0) << k;
    }
    c.keyword = QStringLiteral("XC2403");
    d = run(finance::PendingJournalStatement(c));
    ASSERT_EQ(d.rows.size(), 1);
    EXPECT_EQ(d.rows[0][d.fieldIndex("gl_djh")].toString(), pend);
}
