// Receivables and payables worked by hand: one customer whose balance is 50
// takes an entry, a receipt with rounding-off, an entry dated back; the
// payment twin; each un-audit gives every table back row by row; settling
// one sale or return; the rights, the races and the faults mended.
#include "plan_check.h"
#include "test_posting_fixture.h"

#include "services/finance/arap.h"

using namespace posting_test;
using namespace finance;

namespace {

class ArApTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        cs_shdj = QStringLiteral("False");
        cs_shtc = QStringLiteral("False");
    }
    static ArApSaveResult save(ArApSide side, ArApDocKind kind, const QString& date, double amount, double roundOff = 0,
                               const QString& account = QStringLiteral("现金"), qint64 id = 0) {
        ArApDocInput in;
        in.id = id;
        in.party = side == ArApSide::Receivable ? KH : GHS;
        in.date = date;
        in.amount = amount;
        in.roundOff = roundOff;
        in.handler = STAFF;
        in.account = account;
        in.note = QStringLiteral(" 备注 ");
        return SaveArApDocument(side, kind, in);
    }
    static qint64 saveAudited(ArApSide side, ArApDocKind kind, const QString& date, double amount, double roundOff = 0) {
        const ArApSaveResult r = save(side, kind, date, amount, roundOff);
        EXPECT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        EXPECT_TRUE(AuditArApDocument(r.id).ok());
        return r.id;
    }
    static QList<double> balances(const QString& type, const QString& party) {
        QList<double> out;
        for (const auto& r : testing_support::rows("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? order by k_rq, id",
                                                   {type, party})
                 .rows)
            out << r[0].toDouble();
        return out;
    }
    // The detail's count and footer sums read from its own statement, from
    // its counting statement and from the counting parts side by side: the
    // three agree, and with `rows` when given.
    static void expectCountedAsListed(const LedgerCriteria& c, int rows = -1) {
        const ArApStatement st = LedgerDetail(ArApSide::Receivable, c);
        const QString figures = QStringLiteral("select count(*), total(k_qcje), total(k_yfje), total(k_sfje) from (%1)");
        const auto listed = testing_support::rows(figures.arg(st.sql), st.params).rows.at(0);
        const auto counted = testing_support::rows(figures.arg(st.countSql), st.countParams).rows.at(0);
        const db::Row parted = db::AggregateInParts(
            *MainDb(), st.countParts, {}, {},
            {{QString(), db::Aggregate::Count}, {QStringLiteral("k_qcje"), db::Aggregate::Sum},
             {QStringLiteral("k_yfje"), db::Aggregate::Sum}, {QStringLiteral("k_sfje"), db::Aggregate::Sum}});
        if (rows >= 0) EXPECT_EQ(listed[0].toInt(), rows);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(counted[k].toDouble(), listed[k].toDouble(), 1e-9) << "figure " << k;
            EXPECT_NEAR(parted[k].toDouble(), listed[k].toDouble(), 1e-9) << "figure " << k << " in parts";
        }
    }
    static double khBalance() { return num("select kh_lwje from jxc_khxx where kh_sn=?", {KH}); }
    static void useRole(const QString& wlzk) {
        exec("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, gspgl, zsgl, qtcz) "
             "values ('100009', '出纳', '', '', '', ?, '', '', '', '', '')",
             {wlzk});
        cs_cgyh = QStringLiteral("0");
        CurrentRoleCode = QStringLiteral("100009");
    }
};

}  // namespace

// The table worked by hand, customer side.
TEST_F(ArApTest, CustomerEntryReceiptAndBackDatedEntry) {
    saveAudited(ArApSide::Receivable, ArApDocKind::Entry, QStringLiteral("2025-03-01"), 50);
    ASSERT_NEAR(khBalance(), 50, 1e-9);

    // YS of 100: 150.
    const auto beforeYs = snapshot();
    const ArApSaveResult ys = save(ArApSide::Receivable, ArApDocKind::Entry, QStringLiteral("2025-03-05"), 100);
    ASSERT_TRUE(ys.outcome.ok());
    EXPECT_EQ(ys.number, QStringLiteral("YS25030510001"));
    EXPECT_FALSE(ys.audited);
    EXPECT_EQ(text("select k_fkfs||'|'||k_djtxt||'|'||k_note||'|'||k_flag||'|'||k_check from jxc_ysyfk_dj where id=?", {ys.id}),
              QStringLiteral("应收款|增加应收款|备注|1|0"));
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), QStringLiteral("增加应收款，客户：普通客户，金额：100"));
    const auto savedYs = snapshot();
    ASSERT_TRUE(AuditArApDocument(ys.id));
    EXPECT_NEAR(khBalance(), 150, 1e-9);
    EXPECT_EQ(balances("kh", KH), (QList<double>{50, 150}));
    EXPECT_EQ(text("select k_checker||'|'||k_chkrq from jxc_ysyfk_dj where id=?", {ys.id}), QStringLiteral("admin|2025-03-05"));
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), QStringLiteral("审核应收款，客户：普通客户，金额：100"));

    // SK of 80 with rounding-off 5: rows at 70 and 65.
    const ArApSaveResult sk = save(ArApSide::Receivable, ArApDocKind::Money, QStringLiteral("2025-03-05"), 80, 5);
    ASSERT_TRUE(sk.outcome.ok());
    EXPECT_EQ(sk.number, QStringLiteral("SK25030510001"));
    const auto savedSk = snapshot();
    const double cashBefore = num("select xj_ljje from jxc_xjyh where xj_kmmc='现金' order by xj_rq desc, id desc limit 1");
    ASSERT_TRUE(AuditArApDocument(sk.id));
    EXPECT_EQ(balances("kh", KH), (QList<double>{50, 150, 70, 65}));
    EXPECT_NEAR(khBalance(), 65, 1e-9);
    const auto rounding = testing_support::rows(
        "select gl_djh, gl_djh2, k_yfje, k_fkfs, k_djtxt, k_note from jxc_ysyfk where k_djlx='YS' and gl_djh2=?", {sk.number});
    ASSERT_EQ(rounding.rows.size(), 1);
    EXPECT_EQ(rounding.rows[0][0].toString(), QStringLiteral("YS25030510002"));
    EXPECT_NEAR(rounding.rows[0][2].toDouble(), -5, 1e-9);
    EXPECT_EQ(rounding.rows[0][4].toString(), QStringLiteral("增加应收款(抹零)"));
    EXPECT_EQ(rounding.rows[0][5].toString(), QStringLiteral("收款单抹零登记：SK25030510001"));
    EXPECT_NEAR(num("select xj_je from jxc_xjyh where gl_djh=?", {sk.number}), 80, 1e-9);
    EXPECT_NEAR(num("select xj_ljje from jxc_xjyh where gl_djh=?", {sk.number}), cashBefore + 80, 1e-9);
    EXPECT_EQ(text("select gl_flag||'|'||gl_zje||'|'||gl_lr||'|'||gl_djh2 from jxc_goodslist where g_sn='00000000'"),
              QStringLiteral("xs|-5|-5|SK25030510001"));

    // A YS dated back re-chains every later row.
    const qint64 back = saveAudited(ArApSide::Receivable, ArApDocKind::Entry, QStringLiteral("2025-03-02"), 10);
    EXPECT_EQ(text("select gl_djh from jxc_ysyfk_dj where id=?", {back}), QStringLiteral("YS25030210001"));
    EXPECT_EQ(balances("kh", KH), (QList<double>{50, 60, 160, 80, 75}));
    EXPECT_NEAR(khBalance(), 75, 1e-9);

    // Each un-audit gives the tables back as they were before its audit.
    ASSERT_TRUE(UnauditArApDocument(back));
    ASSERT_TRUE(DeleteArApDocument(back));
    EXPECT_EQ(balances("kh", KH), (QList<double>{50, 150, 70, 65}));
    ASSERT_TRUE(UnauditArApDocument(sk.id));
    EXPECT_EQ(snapshot(), savedSk);
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("取消审核收款，单据号：SK25030510001，客户：普通客户，金额：80"));
    ASSERT_TRUE(DeleteArApDocument(sk.id));
    ASSERT_TRUE(UnauditArApDocument(ys.id));
    EXPECT_EQ(snapshot(), savedYs);
    EXPECT_NEAR(khBalance(), 50, 1e-9);
    ASSERT_TRUE(DeleteArApDocument(ys.id));
    EXPECT_EQ(snapshot(), beforeYs);
}

// The payment twin: rounding-off numbered YF, discount line of kind cj
// without profit, money leaving the account.
TEST_F(ArApTest, SupplierPaymentTwin) {
    saveAudited(ArApSide::Payable, ArApDocKind::Entry, QStringLiteral("2025-03-01"), 50);
    saveAudited(ArApSide::Payable, ArApDocKind::Entry, QStringLiteral("2025-03-05"), 100);
    const ArApSaveResult fk = save(ArApSide::Payable, ArApDocKind::Money, QStringLiteral("2025-03-05"), 80, 5);
    ASSERT_TRUE(fk.outcome.ok());
    EXPECT_EQ(fk.number, QStringLiteral("FK25030510001"));
    const auto saved = snapshot();
    ASSERT_TRUE(AuditArApDocument(fk.id));
    EXPECT_EQ(balances("ghs", GHS), (QList<double>{50, 150, 70, 65}));
    EXPECT_NEAR(num("select ghs_lwje from jxc_ghsxx where ghs_sn=?", {GHS}), 65, 1e-9);
    EXPECT_EQ(text("select gl_djh from jxc_ysyfk where gl_djh2=?", {fk.number}), QStringLiteral("YF25030510002"));
    EXPECT_EQ(text("select gl_flag||'|'||gl_zje||'|'||gl_lr from jxc_goodslist where g_sn='00000000'"), QStringLiteral("cj|-5|0"));
    EXPECT_NEAR(num("select xj_je from jxc_xjyh where gl_djh=?", {fk.number}), -80, 1e-9);
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), QStringLiteral("审核付款，供货商：普通供货商，金额：80"));
    ASSERT_TRUE(UnauditArApDocument(fk.id));
    EXPECT_EQ(snapshot(), saved);
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("取消审核付款，供货商：普通供货商，金额：80"));
}

// Refusals in the order the dialogs check them; nothing is written.
TEST_F(ArApTest, SaveRefusals) {
    const auto before = snapshot();
    struct Case {
        ArApSide side;
        ArApDocKind kind;
        double amount;
        QString handler, party, account, said;
    } cases[] = {
        {ArApSide::Receivable, ArApDocKind::Entry, 0, STAFF, KH, {}, QStringLiteral("应收款不能为0！")},
        {ArApSide::Payable, ArApDocKind::Entry, 0.001, STAFF, GHS, {}, QStringLiteral("应付款不能为0！")},
        {ArApSide::Receivable, ArApDocKind::Money, 0, STAFF, KH, QStringLiteral("现金"), QStringLiteral("收款不能为0！")},
        {ArApSide::Payable, ArApDocKind::Money, 0, STAFF, GHS, QStringLiteral("现金"), QStringLiteral("付款不能为0！")},
        {ArApSide::Receivable, ArApDocKind::Entry, 5, {}, KH, {}, QStringLiteral("经办人不能为空！")},
        {ArApSide::Receivable, ArApDocKind::Entry, 5, STAFF, {}, {}, QStringLiteral("请选择客户！")},
        {ArApSide::Payable, ArApDocKind::Money, 5, STAFF, QStringLiteral("999999"), QStringLiteral("现金"), QStringLiteral("请选择供货商！")},
        // A receipt without an account would post a journal row to no account.
        {ArApSide::Receivable, ArApDocKind::Money, 5, STAFF, KH, {}, QStringLiteral("请选择收款账户！")},
        {ArApSide::Payable, ArApDocKind::Money, 5, STAFF, GHS, QStringLiteral("旧账户"), QStringLiteral("付款账户“旧账户”不存在，请重新选择！")},
    };
    for (const Case& c : cases) {
        ArApDocInput in;
        in.party = c.party;
        in.date = QStringLiteral("2025-03-05");
        in.amount = c.amount;
        in.handler = c.handler;
        in.account = c.account;
        const ArApSaveResult r = SaveArApDocument(c.side, c.kind, in);
        EXPECT_EQ(r.outcome.kind(), Outcome::Kind::Refused) << c.said.toStdString();
        EXPECT_EQ(r.outcome.text(), c.said);
    }
    EXPECT_EQ(snapshot(), before);
    // A negative amount is an entry like any other and lowers the balance.
    saveAudited(ArApSide::Receivable, ArApDocKind::Entry, QStringLiteral("2025-03-05"), -30);
    EXPECT_NEAR(khBalance(), -30, 1e-9);
}

// Audit at save: only with the audit right; otherwise saved unaudited and
// told. The new document itself is audited, whatever any list shows.
TEST_F(ArApTest, AuditAtSaveNeedsTheRight) {
    cs_shdj = QStringLiteral("True");
    const ArApSaveResult a = save(ArApSide::Receivable, ArApDocKind::Money, QStringLiteral("2025-03-05"), 40);
    ASSERT_TRUE(a.outcome.ok());
    EXPECT_TRUE(a.audited);
    EXPECT_TRUE(a.notice.isEmpty());
    EXPECT_NEAR(khBalance(), -40, 1e-9);

    useRole(QStringLiteral("111111011111111"));  // no wlzk 7 "应收登记审核"
    const ArApSaveResult b = save(ArApSide::Receivable, ArApDocKind::Entry, QStringLiteral("2025-03-05"), 100);
    ASSERT_TRUE(b.outcome.ok());
    EXPECT_FALSE(b.audited);
    EXPECT_EQ(text("select k_check from jxc_ysyfk_dj where id=?", {b.id}), QStringLiteral("0"));
    EXPECT_EQ(b.notice, QStringLiteral("您没有审核应收款的权限，单据已保存为“未审核”状态！"));
    EXPECT_NEAR(khBalance(), -40, 1e-9);
    // The routines themselves refuse without the right.
    const Outcome o = AuditArApDocument(b.id);
    EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
    EXPECT_EQ(o.text(), QStringLiteral("您没有审核应收款的权限！"));
    EXPECT_EQ(UnauditArApDocument(a.id).kind(), Outcome::Kind::Done);  // wlzk 8 is held
    EXPECT_EQ(AuditCustomerReceipt(a.number).kind(), Outcome::Kind::Done);
    exec("update jxc_role set wlzk='1111111000' where r_sn='100009'");
    EXPECT_EQ(UnauditArApDocument(a.id).text(), QStringLiteral("您没有取消审核收款单的权限！"));
}

// Another operator first: the second audit, un-audit, change or delete
// writes nothing and says the document changed.
TEST_F(ArApTest, SecondOperatorChangesNothing) {
    const ArApSaveResult e = save(ArApSide::Receivable, ArApDocKind::Entry, QStringLiteral("2025-03-05"), 100);
    ASSERT_TRUE(AuditArApDocument(e.id));
    const auto audited = snapshot();
    EXPECT_EQ(AuditArApDocument(e.id).kind(), Outcome::Kind::Changed);
    ArApDocInput in;
    in.id = e.id;
    in.party = KH;
    in.date = QStringLiteral("2025-03-05");
    in.amount = 7;
    in.handler = STAFF;
    EXPECT_EQ(SaveArApDocument(ArApSide::Receivable, ArApDocKind::Entry, in).outcome.kind(), Outcome::Kind::Changed);
    EXPECT_EQ(DeleteArApDocument(e.id).text(), QStringLiteral("该单据已审核，不能删除！"));
    EXPECT_EQ(snapshot(), audited);
    ASSERT_TRUE(UnauditArApDocument(e.id));
    EXPECT_EQ(UnauditArApDocument(e.id).kind(), Outcome::Kind::Changed);
    ASSERT_TRUE(DeleteArApDocument(e.id));
    EXPECT_EQ(AuditArApDocument(e.id).kind(), Outcome::Kind::Changed);
    EXPECT_EQ(DeleteArApDocument(e.id).kind(), Outcome::Kind::Changed);
    // A change keeps the number, even on another date.
    const ArApSaveResult f = save(ArApSide::Receivable, ArApDocKind::Entry, QStringLiteral("2025-03-05"), 100);
    in.id = f.id;
    in.date = QStringLiteral("2025-03-03");
    ASSERT_TRUE(SaveArApDocument(ArApSide::Receivable, ArApDocKind::Entry, in).outcome);
    EXPECT_EQ(text("select gl_djh||'|'||k_rq||'|'||k_yfje from jxc_ysyfk_dj where id=?", {f.id}),
              f.number + QStringLiteral("|2025-03-03|7"));
}

// Settling one sale or return, as the worked table has it.
TEST_F(ArApTest, SettlingOneDocument) {
    openStock();
    saveSale(QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05 10:00:00"), W1, {{G1, 10, 10}}, 30, QStringLiteral("1"));
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510001")));
    ASSERT_NEAR(khBalance(), 70, 1e-9);
    const SettleDocumentInfo info = ReadSettleDocument(ArApSide::Receivable, QStringLiteral("XS25030510001"));
    ASSERT_TRUE(info.found);
    EXPECT_NEAR(info.proposed(), 70, 1e-9);
    EXPECT_EQ(info.partyName, QStringLiteral("普通客户"));
    EXPECT_EQ(LedgerSettleRefusal(ArApSide::Receivable, false, QStringLiteral("XS25030510001"), 100, 30), QString());

    // Saving 90 under cs_shdj: receipt audited, ls_hkje raised by 90, balance lowered by 90.
    cs_shdj = QStringLiteral("True");
    SettleInput in{QStringLiteral("XS25030510001"), 90, STAFF, QStringLiteral("现金"), QStringLiteral("2025-03-05"), QStringLiteral("余款")};
    const SettleResult r = SettleDocument(ArApSide::Receivable, in);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_TRUE(r.audited);
    EXPECT_NEAR(num("select ls_hkje from jxc_lsxsd where gl_djh='XS25030510001'"), 90, 1e-9);
    EXPECT_EQ(text("select ls_note from jxc_lsxsd where gl_djh='XS25030510001'"),
              QStringLiteral("  收款:") + r.receiptNo + QStringLiteral("金额:90，收款日期：2025-03-05 余款"));
    EXPECT_EQ(text("select k_djtxt||'|'||gl_djh2||'|'||k_note||'|'||k_flag from jxc_ysyfk_dj where gl_djh=?", {r.receiptNo}),
              QStringLiteral("单据收款|XS25030510001|单据【XS25030510001】收款 余款|-1"));
    EXPECT_EQ(text("select gl_djh2 from jxc_ysyfk where gl_djh=?", {r.receiptNo}), QStringLiteral("XS25030510001"));
    EXPECT_NEAR(khBalance(), -20, 1e-9);
    EXPECT_EQ(LedgerSettleRefusal(ArApSide::Receivable, false, QStringLiteral("XS25030510001"), 100, 30),
              QStringLiteral("该单据不欠款，不需要收款！"));

    // The ticked box changes only the document's received-back amount and note.
    const auto before = snapshot();
    SettleInput clear{QStringLiteral("XS25030510001"), 5, STAFF, {}, QStringLiteral("2025-03-05"), {}, true};
    ASSERT_TRUE(SettleDocument(ArApSide::Receivable, clear).outcome);
    auto after = snapshot();
    EXPECT_NE(after.take(QStringLiteral("jxc_lsxsd")), before.value(QStringLiteral("jxc_lsxsd")));
    auto rest = before;
    rest.remove(QStringLiteral("jxc_lsxsd"));
    EXPECT_EQ(after, rest);
    EXPECT_NEAR(num("select ls_hkje from jxc_lsxsd where gl_djh='XS25030510001'"), 95, 1e-9);
    EXPECT_TRUE(text("select ls_note from jxc_lsxsd where gl_djh='XS25030510001'").endsWith(QStringLiteral("  单据清款:5，清款日期：2025-03-05 ")));

    // A return of -100 with -30 refunded proposes -70.
    saveCustomerReturn(QStringLiteral("XT25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 10, 10}}, 30);
    ASSERT_TRUE(audit(QStringLiteral("XT"), QStringLiteral("XT25030510001")));
    const SettleDocumentInfo ret = ReadSettleDocument(ArApSide::Receivable, QStringLiteral("XT25030510001"));
    EXPECT_NEAR(ret.proposed(), -70, 1e-9);
    cs_shdj = QStringLiteral("False");
    SettleInput refund{QStringLiteral("XT25030510001"), -70, STAFF, QStringLiteral("现金"), QStringLiteral("2025-03-05"), {}};
    const SettleResult rr = SettleDocument(ArApSide::Receivable, refund);
    ASSERT_TRUE(rr.outcome.ok());
    EXPECT_FALSE(rr.audited);
    EXPECT_NEAR(num("select th_hkje from jxc_xsthd where gl_djh='XT25030510001'"), -70, 1e-9);
    // Deleting that pending refund takes the -70 off the return again (not only sales).
    const qint64 refundId = qint64(num("select id from jxc_ysyfk_dj where gl_djh=?", {rr.receiptNo}));
    ASSERT_TRUE(DeleteArApDocument(refundId));
    EXPECT_NEAR(num("select th_hkje from jxc_xsthd where gl_djh='XT25030510001'"), 0, 1e-9);
}

// Refusals of the settle dialog and of the ledger's settle command; a
// failure inside leaves nothing written.
TEST_F(ArApTest, SettleRefusalsAndAllOrNothing) {
    openStock();
    saveSale(QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 10, 10}}, 30, QStringLiteral("1"));
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510001")));
    const auto before = snapshot();
    const QString no = QStringLiteral("XS25030510001");
    struct Case {
        SettleInput in;
        QString said;
    } cases[] = {
        {{no, 0, STAFF, QStringLiteral("现金"), QStringLiteral("2025-03-05"), {}}, QStringLiteral("收款不能为0！")},
        {{no, 5, {}, QStringLiteral("现金"), QStringLiteral("2025-03-05"), {}}, QStringLiteral("经办人不能为空！")},
        {{no, 5, STAFF, {}, QStringLiteral("2025-03-05"), {}}, QStringLiteral("请选择收款账户！")},
        {{QStringLiteral("XS25039910001"), 5, STAFF, QStringLiteral("现金"), QStringLiteral("2025-03-05"), {}},
         QStringLiteral("单据：XS25039910001，已不存在，本次操作未执行！")},
    };
    for (const Case& c : cases) EXPECT_EQ(SettleDocument(ArApSide::Receivable, c.in).outcome.text(), c.said);
    EXPECT_EQ(snapshot(), before);
    useRole(QStringLiteral("1111111111"));  // no wlzk 11
    EXPECT_EQ(SettleDocument(ArApSide::Receivable, {no, 5, STAFF, QStringLiteral("现金"), QStringLiteral("2025-03-04"), {}}).outcome.text(),
              QStringLiteral("您没有修改收付款日期的权限！"));
    CurrentRoleCode = QStringLiteral("100001");
    // The audit at save fails (no journal table): neither the receipt nor ls_hkje stays.
    cs_shdj = QStringLiteral("True");
    exec("alter table jxc_xjyh rename to jxc_xjyh_away");
    EXPECT_EQ(SettleDocument(ArApSide::Receivable, {no, 5, STAFF, QStringLiteral("现金"), QStringLiteral("2025-03-05"), {}}).outcome.kind(),
              Outcome::Kind::Failed);
    exec("alter table jxc_xjyh_away rename to jxc_xjyh");
    auto now = snapshot();
    now.remove(QStringLiteral("jxc_role"));
    auto then = before;
    then.remove(QStringLiteral("jxc_role"));
    EXPECT_EQ(now, then);

    const struct {
        bool summary;
        QString no;
        double due, paid;
        QString said;
    } ledger[] = {
        {true, no, 100, 30, QStringLiteral("收款只能在“明细表”进行！")},
        {false, QStringLiteral("SK25030510001"), 0, 5, QStringLiteral("只能对销售单或退货单进行收款！")},
        {false, QStringLiteral("YS25030510001"), 5, 0, QStringLiteral("只能对销售单或退货单进行收款！")},
        {false, no, 100, 100, QStringLiteral("该单据不欠款，不需要收款！")},
        {false, no, 100, 30, QString()},
    };
    for (const auto& c : ledger)
        EXPECT_EQ(LedgerSettleRefusal(ArApSide::Receivable, c.summary, c.no, c.due, c.paid), c.said) << c.no.toStdString();
    EXPECT_EQ(LedgerSettleRefusal(ArApSide::Payable, false, no, 100, 30), QStringLiteral("只能对采购单或采购退货单进行付款！"));
}

// Two operators settling one document at once: both amounts count.
TEST_F(ArApTest, TwoSettlesBothCount) {
    openStock();
    saveSale(QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 10, 10}}, 30, QStringLiteral("1"));
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510001")));
    // Both dialogs read 0 received back before either saved.
    const SettleDocumentInfo a = ReadSettleDocument(ArApSide::Receivable, QStringLiteral("XS25030510001"));
    const SettleDocumentInfo b = ReadSettleDocument(ArApSide::Receivable, QStringLiteral("XS25030510001"));
    ASSERT_TRUE(SettleDocument(ArApSide::Receivable, {a.number, 40, STAFF, QStringLiteral("现金"), QStringLiteral("2025-03-05"), {}}).outcome);
    ASSERT_TRUE(SettleDocument(ArApSide::Receivable, {b.number, 30, STAFF, QStringLiteral("现金"), QStringLiteral("2025-03-05"), {}}).outcome);
    EXPECT_NEAR(num("select ls_hkje from jxc_lsxsd where gl_djh='XS25030510001'"), 70, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk_dj"), QStringLiteral("gl_djh2='XS25030510001'")), 2);
}

// The ledgers: opening rows and movements, the summary with its opening
// amounts by handler, the zero-balance filter, a handler without a staff row.
TEST_F(ArApTest, LedgerDetailAndSummary) {
    testing_support::addCustomer(QStringLiteral("100002"), QStringLiteral("李四"));
    testing_support::addCustomer(QStringLiteral("100003"), QStringLiteral("停用客户"), {{"kh_forbid", 1}});
    exec("insert into jxc_user (u_sn, u_name, u_jy) values ('100002', '王五', 0)");
    const auto entry = [](const QString& party, const QString& date, double amount, const QString& handler) {
        ArApDocInput in{0, party, date, amount, 0, handler, {}, QStringLiteral("n")};
        const ArApSaveResult r = SaveArApDocument(ArApSide::Receivable, ArApDocKind::Entry, in);
        ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        ASSERT_TRUE(AuditArApDocument(r.id));
    };
    entry(KH, QStringLiteral("2025-02-10"), 50, STAFF);
    entry(KH, QStringLiteral("2025-02-20"), 20, QStringLiteral("100002"));
    entry(KH, QStringLiteral("2025-03-02"), 100, STAFF);
    entry(QStringLiteral("100002"), QStringLiteral("2025-02-01"), 30, STAFF);
    entry(QStringLiteral("100003"), QStringLiteral("2025-03-03"), 9, STAFF);
    // A handler who has left the staff list: the row still shows, with no name.
    exec("update jxc_ysyfk set u_sn='999999' where k_rq='2025-03-02'");

    LedgerCriteria c{QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31")};
    auto detail = testing_support::rows(LedgerDetail(ArApSide::Receivable, c).sql, LedgerDetail(ArApSide::Receivable, c).params);
    ASSERT_EQ(detail.rows.size(), 3);  // two opening rows, one movement; the forbidden customer left out
    expectCountedAsListed(c, 3);
    const auto f = [&](int row, const char* field) { return detail.rows[row][detail.fieldIndex(QString::fromLatin1(field))]; };
    EXPECT_EQ(f(0, "k_djtxt").toString(), QStringLiteral("期初应收"));
    EXPECT_NEAR(f(0, "k_qcje").toDouble(), 70, 1e-9);
    EXPECT_EQ(f(0, "k_rq").toString(), QStringLiteral("2025-03-01"));
    EXPECT_NEAR(f(1, "k_ljje").toDouble(), 170, 1e-9);
    EXPECT_EQ(f(1, "u_name").toString(), QString());
    EXPECT_EQ(f(2, "k_ghskh").toString(), QStringLiteral("100002"));

    auto summary = [&](const LedgerCriteria& crit) {
        const ArApStatement st = LedgerSummary(ArApSide::Receivable, crit);
        QStringList out;
        for (const auto& r : testing_support::rows(st.sql, st.params).rows)
            out << QStringLiteral("%1:%2/%3/%4/%5").arg(r[0].toString()).arg(r[2].toDouble()).arg(r[3].toDouble())
                       .arg(r[4].toDouble()).arg(r[5].toDouble());
        return out;
    };
    EXPECT_EQ(summary(c), QStringList{QStringLiteral("100001:70/100/0/170")});
    LedgerCriteria all = c;
    all.allParties = true;
    EXPECT_EQ(summary(all), (QStringList{QStringLiteral("100001:70/100/0/170"), QStringLiteral("100002:30/0/0/30")}));
    // With a handler: no opening rows, and the opening amount from that handler's latest day.
    LedgerCriteria h = all;
    h.handler = QStringLiteral("999999");
    EXPECT_EQ(summary(h), QStringList{QStringLiteral("100001:0/100/0/100")});
    h.from = QStringLiteral("2025-02-21");
    h.handler = QStringLiteral("100002");
    h.to = QStringLiteral("2025-03-31");
    exec("update jxc_ysyfk set u_sn='100002' where k_rq='2025-03-02'");
    EXPECT_EQ(summary(h), QStringList{QStringLiteral("100001:70/100/0/170")});
    const ArApStatement hd = LedgerDetail(ArApSide::Receivable, h);
    EXPECT_EQ(testing_support::rows(hd.sql, hd.params).rows.size(), 1);
    expectCountedAsListed(h, 1);
    // The zero-balance filter and the keyword (wildcards literal).
    exec("update jxc_ysyfk set k_note='50%_off' where k_rq='2025-03-02'");
    LedgerCriteria k = c;
    k.keyword = QStringLiteral("%_");
    const ArApStatement kd = LedgerDetail(ArApSide::Receivable, k);
    EXPECT_EQ(testing_support::rows(kd.sql, kd.params).rows.size(), 3);
    k.keyword = QStringLiteral("_o");
    const ArApStatement kd2 = LedgerDetail(ArApSide::Receivable, k);
    EXPECT_EQ(testing_support::rows(kd2.sql, kd2.params).rows.size(), 3);
    k.keyword = QStringLiteral("x%");
    const ArApStatement kd3 = LedgerDetail(ArApSide::Receivable, k);
    EXPECT_EQ(testing_support::rows(kd3.sql, kd3.params).rows.size(), 2);  // opening rows only
    expectCountedAsListed(k, 2);
    entry(QStringLiteral("100002"), QStringLiteral("2025-03-04"), -30, STAFF);
    LedgerCriteria z = all;
    z.hideZero = true;
    EXPECT_EQ(summary(z), QStringList{QStringLiteral("100001:70/100/0/170")});
    // Opening rows of non-zero openings; movements of partners owing at the end.
    const ArApStatement zd = LedgerDetail(ArApSide::Receivable, z);
    EXPECT_EQ(testing_support::rows(zd.sql, zd.params).rows.size(), 3);
    expectCountedAsListed(z, 3);
    LedgerCriteria one = c;
    one.party = KH;
    expectCountedAsListed(one, 2);

    // The document lists keep rows whose handler has no staff row.
    const ArApStatement list = ArApDocumentList(ArApSide::Receivable, ArApDocKind::Entry, {c.from, c.to, {}, {}});
    EXPECT_EQ(testing_support::rows(list.sql, list.params).rows.size(), 3);
    exec("update jxc_ysyfk_dj set u_sn='999999'");
    EXPECT_EQ(testing_support::rows(list.sql, list.params).rows.size(), 3);
}

// The recompute of every partner agrees with the walk of each partner.
TEST_F(ArApTest, RecomputeOfAllMatchesEachWalk) {
    testing_support::addCustomer(QStringLiteral("100002"), QStringLiteral("李四"));
    for (int i = 0; i < 6; ++i) {
        ArApDocInput in{0, i % 2 ? KH : QStringLiteral("100002"), QStringLiteral("2025-03-0%1").arg(1 + i % 4), 10.1 * (i + 1), 0,
                        STAFF, {}, {}};
        const ArApSaveResult r = SaveArApDocument(ArApSide::Receivable, ArApDocKind::Entry, in);
        ASSERT_TRUE(AuditArApDocument(r.id));
    }
    const auto right = snapshot();
    exec("update jxc_ysyfk set k_ljje=0");
    exec("update jxc_khxx set kh_lwje=12");
    ASSERT_TRUE(RecalcArApParties(ArApSide::Receivable, {}, QStringLiteral("2000-01-01")));
    EXPECT_EQ(snapshot(), right);
    ASSERT_TRUE(RecalcArApParties(ArApSide::Receivable, KH, QStringLiteral("2000-01-01")));
    EXPECT_EQ(snapshot(), right);
}

// The ledgers and a receipt's audit and un-audit over a ledger whose rows
// mostly carry no second number (as a shop's do, and as the engine's
// statistics then say): no statement reads the ledger, the cash journal or
// the documents whole. An "or" over the two number columns did, for every
// un-audit of a receipt.
TEST_F(ArApTest, LedgersAndReceiptsReadByTheIndexes) {
    exec("with recursive n(x) as (select 1 union all select x+1 from n where x<400) "
         "insert into jxc_ysyfk (k_ghskh, k_type, k_rq, gl_djh, k_djlx, k_yfje, k_sfje, k_qcje, k_ljje, u_sn) "
         "select printf('%06d', 200000 + x % 40), 'kh', date('2025-01-01', '+' || (x % 60) || ' days'), 'XS' || x, "
         "'XS', 10, 0, 0, 0, ? from n",
         {STAFF});
    exec("with recursive n(x) as (select 1 union all select x+1 from n where x<400) "
         "insert into jxc_xjyh (xj_rq, gl_djh, xj_kmmc, xj_chk, xj_je, xj_ljje) "
         "select date('2025-01-01', '+' || (x % 60) || ' days'), 'XS' || x, '现金', '1', 10, 0 from n");
    exec("analyze");
    QHash<QString, QVariantList> seen;
    MainDb()->setStatementObserver([&](const QString& sql, const QVariantList& params) { seen.insert(sql, params); });
    struct Reset {
        ~Reset() { MainDb()->setStatementObserver({}); }
    } reset;
    const qint64 id = saveAudited(ArApSide::Receivable, ArApDocKind::Money, QStringLiteral("2025-03-05"), 80, 5);
    ASSERT_TRUE(UnauditArApDocument(id).ok());
    ASSERT_TRUE(DeleteArApDocument(id).ok());
    LedgerCriteria c{QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28")};
    for (const ArApStatement& st : {LedgerDetail(ArApSide::Receivable, c), LedgerSummary(ArApSide::Receivable, c)}) {
        seen.insert(st.sql, st.params);
        if (!st.countSql.isEmpty()) seen.insert(st.countSql, st.countParams);
        for (const db::StatementPart& p : st.countParts) seen.insert(p.sql, p.params);
    }
    const QSet<QString> small = {QStringLiteral("jxc_user"), QStringLiteral("jxc_khxx"), QStringLiteral("jxc_ghsxx"),
                                 QStringLiteral("jxc_yhzh"), QStringLiteral("jxc_xtcs"), QStringLiteral("jxc_ckxx"),
                                 QStringLiteral("jxc_role"), QStringLiteral("jxc_admin")};
    const QStringList whole = plan_check::WholeTableReads(seen, small);
    EXPECT_TRUE(whole.isEmpty()) << whole.join(QStringLiteral("\n")).toStdString();
}
