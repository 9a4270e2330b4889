// The invoice registers worked by hand on rows the postings wrote: a
// purchase receipt audited with invoice records on brings its row, an own
// invoice row dated back re-chains the later balances once audited, the
// registration replaces the invoiced amount, an exclusion and a new audit
// restore the chain, and un-auditing the receipt takes its row with the
// registered invoice. Then the lists of a period, the refusals and the rights.
#include "services/finance/invoices.h"
#include "test_posting_fixture.h"

using namespace posting_test;
using finance::InvoiceSide;

namespace {

class InvoicesTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        cs_shdj = QStringLiteral("False");
    }
    static double ljje(const QString& no) { return num("select fp_ljje from jxc_fpdjb where gl_djh=?", {no}); }
    static qint64 idOf(const QString& no) { return val("select id from jxc_fpdjb where gl_djh=?", {no}).toLongLong(); }
    static finance::OwnInvoice own(const QString& date, double amount, const QString& party = GHS) {
        return {party, {}, date, QStringLiteral("NO1"), STAFF, QStringLiteral("备注"), amount};
    }
    // A purchase receipt of 10 at 7 dated `date` with no invoice recorded on
    // it, audited: its invoice row owes 70.
    void receiptOwing70(const QString& no, const QString& date) {
        saveReceipt(no, date, W1, {{G1, 10, 7}}, 70);
        exec("update jxc_jhd set j_fpje=0, j_fpno='' where j_sn=?", {no});
        ASSERT_TRUE(audit(QStringLiteral("CJ"), no));
    }
    static QStringList column(const finance::InvoiceStatement& s, const char* field) {
        const db::ResultSet r = testing_support::rows(s.sql, s.params);
        QStringList l;
        const int f = r.fieldIndex(QString::fromLatin1(field));
        for (const db::Row& row : r.rows) l << row.value(f).toString();
        return l;
    }
};

}  // namespace

TEST_F(InvoicesTest, OwnRowsRegistrationExclusionAndTheChain) {
    const QString r1 = QStringLiteral("CJ25030310001");
    receiptOwing70(r1, QStringLiteral("2025-03-03"));
    EXPECT_DOUBLE_EQ(ljje(r1), 70);
    EXPECT_EQ(finance::InvoiceBalanceText(InvoiceSide::Purchase, GHS), "70");

    // An own row of 30 dated back to 03-02: pending, its balance the one on
    // or before its date less 30; the chain untouched.
    const finance::OwnInvoiceSave a = finance::AddOwnInvoice(InvoiceSide::Purchase, own("2025-03-02", 30));
    ASSERT_TRUE(a.outcome.ok());
    EXPECT_EQ(a.number, "CP25030210001");
    EXPECT_FALSE(a.audited);
    EXPECT_EQ(text("select fp_yfje||'|'||fp_kpje||'|'||fp_ljje||'|'||fp_djlx||'|'||fp_djtxt||'|'||fp_check||'|'||"
                   "fp_checker||'|'||fp_chkrq||'|'||fp_type||'|'||fp_flag||'|'||fp_no||'|'||fp_note from jxc_fpdjb where gl_djh=?",
                   {a.number}),
              "0|30|-30|CP|增加发票|0|||ghs|1|NO1|备注");
    EXPECT_DOUBLE_EQ(ljje(r1), 70);
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), "增加开票，供货商：" +
                                                                                text("select ghs_name from jxc_ghsxx where ghs_sn=?", {GHS}) +
                                                                                "，金额：30");
    // The next own row of that date, and one of another past date.
    EXPECT_EQ(finance::AddOwnInvoice(InvoiceSide::Purchase, own("2025-03-02", 5)).number, "CP25030210002");
    EXPECT_EQ(finance::AddOwnInvoice(InvoiceSide::Purchase, own("2025-02-20", 5)).number, "CP25022010001");
    ASSERT_TRUE(finance::DeleteOwnInvoice(InvoiceSide::Purchase, idOf("CP25030210002")));
    ASSERT_TRUE(finance::DeleteOwnInvoice(InvoiceSide::Purchase, idOf("CP25022010001")));

    // Audited: the later receipt's balance follows (0 - 30 + 70 = 40).
    ASSERT_TRUE(finance::AuditInvoiceRows(InvoiceSide::Purchase, {idOf(a.number)}));
    EXPECT_EQ(text("select fp_check||'|'||fp_checker||'|'||fp_chkrq from jxc_fpdjb where gl_djh=?", {a.number}),
              "1|admin|2025-03-05");
    EXPECT_DOUBLE_EQ(ljje(a.number), -30);
    EXPECT_DOUBLE_EQ(ljje(r1), 40);

    // Registration replaces the invoiced amount and keeps the row's date.
    finance::InvoiceRegistration reg{QStringLiteral("FP001"), QStringLiteral("2025-03-10"), STAFF, QStringLiteral("收票"), {}, 50};
    ASSERT_TRUE(finance::RegisterInvoice(InvoiceSide::Purchase, idOf(r1), r1, reg));
    EXPECT_EQ(text("select fp_kpje||'|'||fp_no||'|'||fp_kprq||'|'||fp_rq||'|'||fp_check||'|'||fp_ljje from jxc_fpdjb where gl_djh=?",
                   {r1}),
              "50|FP001|2025-03-10|2025-03-03|1|-10");
    reg.amount = 60;
    ASSERT_TRUE(finance::RegisterInvoice(InvoiceSide::Purchase, idOf(r1), r1, reg));
    EXPECT_DOUBLE_EQ(ljje(r1), -20);
    reg.amount = 0;  // accepted: the document counts as not invoiced
    ASSERT_TRUE(finance::RegisterInvoice(InvoiceSide::Purchase, idOf(r1), r1, reg));
    EXPECT_DOUBLE_EQ(ljje(r1), 40);
    reg.amount = 60;
    ASSERT_TRUE(finance::RegisterInvoice(InvoiceSide::Purchase, idOf(r1), r1, reg));

    // Exclusion takes the own row out of the chain; a new audit brings it back.
    ASSERT_TRUE(finance::ExcludeInvoiceRow(InvoiceSide::Purchase, idOf(a.number), a.number));
    EXPECT_EQ(text("select fp_check||'|'||fp_checker||'|'||fp_chkrq from jxc_fpdjb where gl_djh=?", {a.number}), "0||");
    EXPECT_DOUBLE_EQ(ljje(r1), 10);
    EXPECT_EQ(finance::ExcludeInvoiceRow(InvoiceSide::Purchase, idOf(a.number), a.number).kind(), Outcome::Kind::Changed);
    // Pending, it can be changed: the number stays although the date moves.
    ASSERT_TRUE(finance::ModifyOwnInvoice(InvoiceSide::Purchase, idOf(a.number), own("2025-03-01", 25)));
    EXPECT_EQ(text("select gl_djh||'|'||fp_rq||'|'||fp_kpje from jxc_fpdjb where id=?", {idOf(a.number)}),
              "CP25030210001|2025-03-01|25");
    ASSERT_TRUE(finance::AuditInvoiceRows(InvoiceSide::Purchase, {idOf(a.number)}));
    EXPECT_DOUBLE_EQ(ljje(r1), -15);  // -25 + 70 - 60
    EXPECT_EQ(finance::AuditInvoiceRows(InvoiceSide::Purchase, {idOf(a.number)}).kind(), Outcome::Kind::Changed);

    // Un-auditing the receipt removes its row with the registered invoice.
    ASSERT_TRUE(UnauditPurchaseReceipt(r1));
    EXPECT_EQ(count(QStringLiteral("jxc_fpdjb"), QStringLiteral("gl_djh=?"), {r1}), 0);
    EXPECT_EQ(finance::InvoiceBalanceText(InvoiceSide::Purchase, GHS), "-25");
}

TEST_F(InvoicesTest, RefusalsRightsAndTheAuditAtSave) {
    const QString r1 = QStringLiteral("CJ25030310001");
    receiptOwing70(r1, QStringLiteral("2025-03-03"));
    const QString cp = finance::AddOwnInvoice(InvoiceSide::Purchase, own("2025-03-04", 10)).number;
    auto snapshot = [] {
        QStringList l;
        for (const db::Row& r : testing_support::rows("select * from jxc_fpdjb order by id").rows) {
            QStringList c;
            for (const QVariant& v : r) c << v.toString();
            l << c.join('|');
        }
        return l;
    };
    const QStringList before = snapshot();
    finance::InvoiceRegistration reg{{}, QStringLiteral("2025-03-10"), STAFF, {}, {}, 5};
    struct Case {
        std::function<Outcome()> run;
        const char* text;
    } cases[] = {
        {[] { return finance::AddOwnInvoice(InvoiceSide::Purchase, own("2025-03-04", 0)).outcome; }, "开票金额不能为0！"},
        {[] {
             finance::OwnInvoice e = own("2025-03-04", 5);
             e.handler.clear();
             return finance::AddOwnInvoice(InvoiceSide::Purchase, e).outcome;
         },
         "经办人不能为空！"},
        {[] { return finance::AddOwnInvoice(InvoiceSide::Purchase, own("2025-03-04", 5, {})).outcome; }, "请选择供货商！"},
        // An invoice carries its number; an amount registered does too.
        {[] {
             finance::OwnInvoice e = own("2025-03-04", 5);
             e.invoiceNo = QStringLiteral("  ");
             return finance::AddOwnInvoice(InvoiceSide::Purchase, e).outcome;
         },
         "发票号码不能为空！"},
        {[&] { return finance::RegisterInvoice(InvoiceSide::Purchase, idOf(r1), r1, reg); }, "发票号码不能为空！"},
        {[&] {
             finance::InvoiceRegistration r = reg;
             r.amount = -1;
             return finance::RegisterInvoice(InvoiceSide::Purchase, idOf(r1), r1, r);
         },
         "开票金额不能为负数！"},
        {[&] { return finance::RegisterInvoice(InvoiceSide::Purchase, idOf(cp), cp, reg); }, "只能登记采购单的发票信息！"},
        {[&] { return finance::RegisterInvoice(InvoiceSide::Sales, idOf(r1), r1, reg); }, "只能登记销售单的发票信息！"},
        // An opening row of the statement shows another row's id without a number.
        {[&] { return finance::ExcludeInvoiceRow(InvoiceSide::Purchase, idOf(r1), {}); }, "单据号为空不能排除！"},
        // A pending row is not registered; another side's row is not this register's.
        {[&] { return finance::ExcludeInvoiceRow(InvoiceSide::Purchase, idOf(cp), cp); },
         "单据：CP25030410001，已被其他操作员更改，本次操作未执行！"},
        {[&] { return finance::ExcludeInvoiceRow(InvoiceSide::Sales, idOf(r1), r1); },
         "单据：CJ25030310001，已被其他操作员更改，本次操作未执行！"},
        // Every listed row or none.
        {[&] { return finance::AuditInvoiceRows(InvoiceSide::Purchase, {idOf(cp), idOf(r1)}); },
         "单据：CJ25030310001，已被其他操作员更改，本次操作未执行！"},
        {[&] { return finance::DeleteOwnInvoice(InvoiceSide::Purchase, idOf(r1)); },
         "单据：CJ25030310001，已被其他操作员更改，本次操作未执行！"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.run().text(), QString::fromUtf8(c.text));
    EXPECT_EQ(snapshot(), before);

    // An operator without "进货发票审核": no audit, no exclusion, and the
    // audit at save leaves the own row pending with a notice.
    testing_support::loginClerk(QStringLiteral("wlzk"), QStringLiteral("111111111111101"));
    EXPECT_EQ(finance::AuditInvoiceRows(InvoiceSide::Purchase, {idOf(cp)}).text(), "您没有权限进行进货发票审核！");
    EXPECT_EQ(finance::ExcludeInvoiceRow(InvoiceSide::Purchase, idOf(r1), r1).text(), "您没有权限进行进货发票审核！");
    EXPECT_EQ(snapshot(), before);
    cs_shdj = QStringLiteral("True");
    const finance::OwnInvoiceSave p = finance::AddOwnInvoice(InvoiceSide::Purchase, own("2025-03-04", 7));
    EXPECT_FALSE(p.audited);
    EXPECT_EQ(p.notice, "您没有审核进货发票的权限，单据已保存为“未审核”状态！");
    EXPECT_EQ(text("select fp_check from jxc_fpdjb where gl_djh=?", {p.number}), "0");
    // The sales register's right (position 15) is held: audited at once, dated its own day.
    const finance::OwnInvoiceSave s = finance::AddOwnInvoice(InvoiceSide::Sales, own("2025-03-04", 7, KH));
    EXPECT_TRUE(s.audited);
    EXPECT_EQ(s.number, "XP25030410001");
    EXPECT_EQ(text("select fp_check||'|'||fp_checker||'|'||fp_chkrq||'|'||fp_ljje||'|'||fp_type from jxc_fpdjb where gl_djh=?",
                   {s.number}),
              "1|op2|2025-03-04|-7|kh");
}

TEST_F(InvoicesTest, ListsOfAPeriodWithOpeningRows) {
    const QString r1 = QStringLiteral("CJ25030310001");
    receiptOwing70(r1, QStringLiteral("2025-03-03"));
    const QString before = finance::AddOwnInvoice(InvoiceSide::Purchase, own("2025-03-02", 30)).number;
    ASSERT_TRUE(finance::AuditInvoiceRows(InvoiceSide::Purchase, {idOf(before)}));
    // A second supplier, disabled, with a pending document row of 20; a
    // pending own row whose handler has left the staff list.
    exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_forbid) values ('100002', '停用供货商', 1)");
    exec("insert into jxc_fpdjb (gl_djh, fp_rq, fp_yfje, fp_kpje, fp_type, fp_djlx, fp_ghskh, fp_check, u_sn) "
         "values ('CJ25030610001', '2025-03-06', 20, 0, 'ghs', 'CJ', '100002', 0, ?)",
         {STAFF});
    finance::OwnInvoice gone = own("2025-03-07 09:00:00", 4);
    gone.handler = QStringLiteral("999999");
    const QString orphan = finance::AddOwnInvoice(InvoiceSide::Purchase, gone).number;

    finance::InvoiceCriteria c{QStringLiteral("2025-03-03"), QStringLiteral("2025-03-07"), {}, {}};
    // Pending: the disabled supplier's row stays out of the detail but counts
    // in the summary; the row without a handler shows with an empty name.
    EXPECT_EQ(column(finance::PendingInvoicesStatement(InvoiceSide::Purchase, c), "gl_djh"), QStringList{orphan});
    EXPECT_EQ(column(finance::PendingInvoicesStatement(InvoiceSide::Purchase, c), "u_name"), QStringList{""});
    EXPECT_EQ(column(finance::PendingInvoiceSummaryStatement(InvoiceSide::Purchase, c), "yfje"), (QStringList{"0", "20"}));
    // Statement: the opening row first (the balance before the period), then
    // the period's audited rows.
    const finance::InvoiceStatement d = finance::InvoiceStatementDetail(InvoiceSide::Purchase, c);
    EXPECT_EQ(column(d, "gl_djh"), (QStringList{"", r1}));
    EXPECT_EQ(column(d, "fp_djtxt").value(0), "期初应开");
    EXPECT_EQ(column(d, "fp_qcje"), (QStringList{"-30", "0"}));
    EXPECT_EQ(column(d, "fp_ljje"), (QStringList{"-30", "40"}));
    EXPECT_EQ(column(d, "fp_rq"), (QStringList{"2025-03-03", "2025-03-03"}));
    const finance::InvoiceStatement s = finance::InvoiceStatementSummary(InvoiceSide::Purchase, c);
    EXPECT_EQ(column(s, "qcje") + column(s, "yfje") + column(s, "kpje") + column(s, "wfje"),
              (QStringList{"-30", "70", "0", "40"}));
    // A keyword narrows the movements, never the opening row.
    c.keyword = QStringLiteral("CJ2503031");
    EXPECT_EQ(column(finance::InvoiceStatementDetail(InvoiceSide::Purchase, c), "gl_djh"), (QStringList{"", r1}));
    c.keyword = QStringLiteral("CJ_");
    EXPECT_EQ(column(finance::InvoiceStatementDetail(InvoiceSide::Purchase, c), "gl_djh"), QStringList{""});
    // A period with no movement: the opening row alone, no summary line.
    c = {QStringLiteral("2025-04-01"), QStringLiteral("2025-04-30"), {}, {}};
    EXPECT_EQ(column(finance::InvoiceStatementDetail(InvoiceSide::Purchase, c), "fp_qcje"), QStringList{"40"});
    EXPECT_TRUE(column(finance::InvoiceStatementSummary(InvoiceSide::Purchase, c), "qcje").isEmpty());
    // Recomputing repairs a chain spoiled by hand.
    exec("update jxc_fpdjb set fp_ljje=999 where gl_djh=?", {r1});
    ASSERT_TRUE(finance::RecomputeInvoices(InvoiceSide::Purchase, {}, QStringLiteral("2025-03-01")));
    EXPECT_DOUBLE_EQ(ljje(r1), 40);
}
