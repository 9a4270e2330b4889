// Receivables and payables worked by hand: one customer whose balance is 50
// takes an entry, a receipt with rounding-off, an entry dated back; the
// payment twin; each un-audit gives every table back row by row; settling
// one sale or return; the rights, the races and the faults mended.
#include "plan_check.h"
#include "test_posting_fixture.h"

#include "services/finance/arap.h"

#include <QFile>
#include <cstdio>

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

// A receipt or payment is dated another day than today, or moved to
// another day, only with the right to change their dates (wlzk 11), as the
// settle dialog has it; entries keep any date.
TEST_F(ArApTest, ReceiptDatesNeedTheRightToChangeThem) {
    const ArApSaveResult earlier = save(ArApSide::Receivable, ArApDocKind::Money, QStringLiteral("2025-03-03"), 10);
    ASSERT_TRUE(earlier.outcome.ok());
    const QString noRight = QStringLiteral("您没有修改收付款日期的权限！");
    struct Case {
        const char* what;
        ArApSide side;
        ArApDocKind kind;
        QString date;
        qint64 id;
        bool withRight;
        QString said;
    } cases[] = {
        {"receipt of today", ArApSide::Receivable, ArApDocKind::Money, QStringLiteral("2025-03-05"), 0, false, {}},
        {"receipt of another day", ArApSide::Receivable, ArApDocKind::Money, QStringLiteral("2025-03-04"), 0, false, noRight},
        {"payment of another day", ArApSide::Payable, ArApDocKind::Money, QStringLiteral("2025-03-06"), 0, false, noRight},
        {"entry of another day", ArApSide::Receivable, ArApDocKind::Entry, QStringLiteral("2025-03-04"), 0, false, {}},
        {"receipt changed, its day kept", ArApSide::Receivable, ArApDocKind::Money, QStringLiteral("2025-03-03"), earlier.id,
         false, {}},
        {"receipt moved to today", ArApSide::Receivable, ArApDocKind::Money, QStringLiteral("2025-03-05"), earlier.id, false,
         noRight},
        {"receipt of another day with the right", ArApSide::Receivable, ArApDocKind::Money, QStringLiteral("2025-03-04"), 0,
         true, {}},
        {"receipt moved with the right", ArApSide::Receivable, ArApDocKind::Money, QStringLiteral("2025-03-02"), earlier.id,
         true, {}},
    };
    useRole(QStringLiteral("1111111111"));  // wlzk 1 to 10
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("update jxc_role set wlzk=? where r_sn='100009'",
             {c.withRight ? QStringLiteral("11111111111") : QStringLiteral("1111111111")});
        const ArApSaveResult r = save(c.side, c.kind, c.date, 20, 0, QStringLiteral("现金"), c.id);
        EXPECT_EQ(r.outcome.text(), c.said);
        EXPECT_EQ(r.outcome.ok(), c.said.isEmpty());
    }
    EXPECT_EQ(text("select k_rq from jxc_ysyfk_dj where id=?", {earlier.id}), QStringLiteral("2025-03-02"));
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

namespace {

// The documents a receipt or payment settles, each owing 70 of 100 (a
// return owing back -70 of -100), with where its received-back amount lives.
struct SettledKind {
    const char* no;
    ArApSide side;
    const char* table;
    const char* key;
    const char* back;
    double owed;
    const char* word;  // the receipt's or payment's name in a refusal
};
const SettledKind kSettledKinds[] = {
    {"XS25030510001", ArApSide::Receivable, "jxc_lsxsd", "gl_djh", "ls_hkje", 70, "收款单"},
    {"XT25030510001", ArApSide::Receivable, "jxc_xsthd", "gl_djh", "th_hkje", -70, "收款单"},
    {"CJ25030510001", ArApSide::Payable, "jxc_jhd", "j_sn", "j_hkje", 70, "付款单"},
    {"CT25030510001", ArApSide::Payable, "jxc_thd", "gl_djh", "th_hkje", -70, "付款单"},
};

class SettledDocumentTest : public ArApTest {
protected:
    // The document of the kind saved and audited: 100 (or -100) with 30 paid on it.
    static void saveOwing(const SettledKind& k) {
        const QString no = QString::fromLatin1(k.no), date = QStringLiteral("2025-03-05");
        const QVector<Line> lines{{G1, 10, 10}};
        const QString p = no.left(2);
        if (p == QLatin1String("XS")) saveSale(no, date, W1, lines, 30, QStringLiteral("1"));
        if (p == QLatin1String("XT")) saveCustomerReturn(no, date, W1, lines, 30);
        if (p == QLatin1String("CJ")) saveReceipt(no, date, W1, lines, 30, QStringLiteral("1"));
        if (p == QLatin1String("CT")) savePurchaseReturn(no, date, W1, lines, 30);
        ASSERT_TRUE(audit(p, no));
    }
    static double back(const SettledKind& k) {
        return num(QStringLiteral("select %1 from %2 where %3=?").arg(QLatin1String(k.back), QLatin1String(k.table), QLatin1String(k.key)),
                   {QString::fromLatin1(k.no)});
    }
    static double balance(const SettledKind& k) {
        return k.side == ArApSide::Receivable ? num("select kh_lwje from jxc_khxx where kh_sn=?", {KH})
                                              : num("select ghs_lwje from jxc_ghsxx where ghs_sn=?", {GHS});
    }
    static SettleInput settleOf(const SettledKind& k, double amount, std::optional<double> seen = {}) {
        SettleInput in{QString::fromLatin1(k.no), amount, STAFF, QStringLiteral("现金"), QStringLiteral("2025-03-05"), {}};
        in.owedSeen = seen;
        return in;
    }
    static qint64 idOf(const QString& number) { return qint64(num("select id from jxc_ysyfk_dj where gl_djh=?", {number})); }
};

}  // namespace

// A sale, return, purchase receipt or purchase return keeps its audit while
// an audited receipt or payment made against it stands: un-audited, the
// money collected would vanish from the partner, the cash book and every
// record. Once that receipt is un-audited the document goes back, and the
// pending receipt with it.
TEST_F(SettledDocumentTest, KeepsItsAuditWhileAnAuditedReceiptStands) {
    openStock();
    for (const SettledKind& k : kSettledKinds) {
        SCOPED_TRACE(k.no);
        const QString no = QString::fromLatin1(k.no);
        const double cashBefore = num("select coalesce(sum(xj_je),0) from jxc_xjyh where xj_kmmc='现金' and xj_chk='1'");
        const double balanceBefore = balance(k);
        saveOwing(k);
        cs_shdj = QStringLiteral("True");
        const SettleResult r = SettleDocument(k.side, settleOf(k, k.owed * 4 / 7));
        ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        ASSERT_TRUE(r.audited);
        // 100 owed, 30 paid, 40 collected: 30 left; the cash holds 30 + 40.
        const double sign = k.owed > 0 ? 1 : -1;
        EXPECT_NEAR(balance(k) - balanceBefore, sign * 30, 1e-9);
        const double cashSign = k.side == ArApSide::Receivable ? 1 : -1;
        EXPECT_NEAR(num("select coalesce(sum(xj_je),0) from jxc_xjyh where xj_kmmc='现金' and xj_chk='1'") - cashBefore,
                    cashSign * sign * 70, 1e-9);
        const auto settled = snapshot();
        const QString word = QString::fromUtf8(k.word);
        const QString said = QStringLiteral("单据：") + no + QStringLiteral("，已有") + word + QStringLiteral("：") + r.receiptNo +
                             QStringLiteral("，不能取消审核！\r\n\r\n请先取消审核该") + word + QStringLiteral("，然后再取消审核！");
        EXPECT_EQ(CheckUnaudit(no).refusal.text(), said);
        const Outcome refused = UnauditDocument(no);
        EXPECT_EQ(refused.kind(), Outcome::Kind::Refused);
        EXPECT_EQ(refused.text(), said);
        EXPECT_EQ(snapshot(), settled);
        expectInvariants();

        // The receipt taken back first: the document goes, its pending receipt with it.
        ASSERT_TRUE(UnauditArApDocument(idOf(r.receiptNo)));
        ASSERT_TRUE(UnauditDocument(no)) << UnauditDocument(no).text().toStdString();
        EXPECT_EQ(count(QStringLiteral("jxc_ysyfk_dj"), QStringLiteral("gl_djh2=?"), {no}), 0);
        EXPECT_NEAR(balance(k), balanceBefore, 1e-9);
        EXPECT_NEAR(num("select coalesce(sum(xj_je),0) from jxc_xjyh where xj_kmmc='现金' and xj_chk='1'"), cashBefore, 1e-9);
        expectInvariants();
        cs_shdj = QStringLiteral("False");
        ASSERT_TRUE(audit(no.left(2), no));
        EXPECT_NEAR(balance(k) - balanceBefore, sign * 70, 1e-9);
        expectInvariants();
    }
}

// A pending receipt tied to a document moves the document's received-back
// amount with it: changed from 70 to 50 the document has 50 back, deleted
// it has 0 (not 20, a collection nobody received).
TEST_F(SettledDocumentTest, ChangedOrDeletedPendingReceiptMovesItsDocument) {
    openStock();
    for (const SettledKind& k : kSettledKinds) {
        SCOPED_TRACE(k.no);
        saveOwing(k);
        const SettleResult r = SettleDocument(k.side, settleOf(k, k.owed));
        ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        ASSERT_FALSE(r.audited);
        EXPECT_NEAR(back(k), k.owed, 1e-9);
        const qint64 id = idOf(r.receiptNo);
        ArApDocInput in{id, k.side == ArApSide::Receivable ? KH : GHS, QStringLiteral("2025-03-05"), k.owed * 5 / 7, 0, STAFF,
                        QStringLiteral("现金"), QStringLiteral("改")};
        ASSERT_TRUE(SaveArApDocument(k.side, ArApDocKind::Money, in).outcome);
        EXPECT_NEAR(back(k), k.owed * 5 / 7, 1e-9);
        EXPECT_NEAR(num("select k_sfje from jxc_ysyfk_dj where id=?", {id}), k.owed * 5 / 7, 1e-9);
        // Audited, un-audited: the document keeps what the receipt raised.
        ASSERT_TRUE(AuditArApDocument(id));
        expectInvariants();
        ASSERT_TRUE(UnauditArApDocument(id));
        EXPECT_NEAR(back(k), k.owed * 5 / 7, 1e-9);
        ASSERT_TRUE(DeleteArApDocument(id));
        EXPECT_NEAR(back(k), 0, 1e-9);
        expectInvariants();
    }
}

// Two operators open the settle dialog of one sale owing 70 and both save
// 70: the second finds the figure changed inside its transaction, saves
// nothing and is told what is owed now. A larger amount typed on purpose
// against the figure shown stays allowed.
TEST_F(SettledDocumentTest, OneOwingDocumentIsCollectedOnce) {
    openStock();
    const SettledKind& k = kSettledKinds[0];
    saveOwing(k);
    cs_shdj = QStringLiteral("True");
    const SettleDocumentInfo a = ReadSettleDocument(k.side, QString::fromLatin1(k.no));
    const SettleDocumentInfo b = ReadSettleDocument(k.side, QString::fromLatin1(k.no));
    ASSERT_NEAR(a.proposed(), 70, 1e-9);
    ASSERT_TRUE(SettleDocument(k.side, settleOf(k, 70, a.proposed())).outcome);
    const auto once = snapshot();
    const SettleResult second = SettleDocument(k.side, settleOf(k, 70, b.proposed()));
    EXPECT_EQ(second.outcome.kind(), Outcome::Kind::Changed);
    EXPECT_EQ(second.outcome.text(), QStringLiteral("单据：XS25030510001，未收金额已变为：0，本次操作未执行！"));
    EXPECT_EQ(snapshot(), once);
    EXPECT_NEAR(back(k), 70, 1e-9);
    EXPECT_NEAR(balance(k), 0, 1e-9);

    const SettleDocumentInfo c = ReadSettleDocument(k.side, QString::fromLatin1(k.no));
    EXPECT_NEAR(c.proposed(), 0, 1e-9);
    ASSERT_TRUE(SettleDocument(k.side, settleOf(k, 20, c.proposed())).outcome);
    EXPECT_NEAR(back(k), 90, 1e-9);
    EXPECT_NEAR(balance(k), -20, 1e-9);  // a prepayment
    // The payable side says so in its words.
    const SettledKind& cj = kSettledKinds[2];
    saveOwing(cj);
    ASSERT_TRUE(SettleDocument(cj.side, settleOf(cj, 10, 70)).outcome);
    EXPECT_EQ(SettleDocument(cj.side, settleOf(cj, 70, 70)).outcome.text(),
              QStringLiteral("单据：CJ25030510001，未付金额已变为：60，本次操作未执行！"));
    expectInvariants();
}

namespace {

// The child program of the test below: settles the document with the
// amount and the figure its dialog showed, when the go file appears.
const testing_support::ChildRoutineRegistrar settleChild(
    QStringLiteral("arap-settle"), [](const QStringList& args) {
        if (args.size() < 5) return 2;
        return runPostingChild(args[0], args[2], [&] {
            cs_shdj = QStringLiteral("True");
            SettleInput in{args[1], args[3].toDouble(), STAFF, QStringLiteral("现金"), posting::Today(), {}};
            in.owedSeen = args[4].toDouble();
            const SettleResult r = SettleDocument(ArApSide::Receivable, in);
            const char* kind = r.outcome.kind() == Outcome::Kind::Done      ? "done"
                               : r.outcome.kind() == Outcome::Kind::Changed ? "changed"
                                                                            : "other";
            std::printf("%s %s\n", kind, r.outcome.text().toUtf8().constData());
            std::fflush(stdout);
            return 0;
        });
    });

}  // namespace

// Two programs whose dialogs both showed 70 owed save 70 at the same moment:
// the document is collected once and the customer owes nothing.
TEST_F(SettledDocumentTest, TwoProgramsCollectOnce) {
    openStock();
    const SettledKind& k = kSettledKinds[0];
    saveOwing(k);
    const QString go = programDir() + QStringLiteral("/go-settle");
    const QString seen = QString::number(ReadSettleDocument(k.side, QString::fromLatin1(k.no)).proposed());
    const QStringList args{programDir(), QString::fromLatin1(k.no), go, QStringLiteral("70"), seen};
    testing_support::ChildProcess one(QStringLiteral("arap-settle"), args);
    testing_support::ChildProcess two(QStringLiteral("arap-settle"), args);
    ASSERT_EQ(one.readLine(), QStringLiteral("ready"));
    ASSERT_EQ(two.readLine(), QStringLiteral("ready"));
    QFile f(go);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QStringList results{one.readLine().section(QLatin1Char(' '), 0, 0), two.readLine().section(QLatin1Char(' '), 0, 0)};
    EXPECT_EQ(one.finish(), 0);
    EXPECT_EQ(two.finish(), 0);
    results.sort();
    EXPECT_EQ(results, (QStringList{QStringLiteral("changed"), QStringLiteral("done")}));
    EXPECT_NEAR(back(k), 70, 1e-9);
    EXPECT_NEAR(balance(k), 0, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk_dj"), QStringLiteral("gl_djh2=?"), {QString::fromLatin1(k.no)}), 1);
    expectInvariants();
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

// Every filter of both ledgers binds its values where its placeholders
// stand: a sale of 100 and a purchase of 100, each with 30 paid (70 owed),
// and a partner of the second warehouse with another handler's entry of 5,
// listed with a partner, a handler and an operator scoped to the main
// warehouse chosen, alone and together.
TEST_F(ArApTest, LedgerFiltersFindTheirRows) {
    openStock();
    saveSale(QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 10, 10}}, 30, QStringLiteral("1"));
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510001")));
    saveReceipt(QStringLiteral("CJ25030510001"), QStringLiteral("2025-03-05"), W1, {{G1, 10, 10}}, 30, QStringLiteral("1"));
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030510001")));
    exec("update jxc_ckxx set ck_asn='100009,' where ck_sn=?", {W2});
    exec("update jxc_khxx set ck_sn=? where kh_sn=?", {W1, KH});
    exec("update jxc_ghsxx set ck_sn=? where ghs_sn=?", {W1, GHS});
    testing_support::addCustomer(QStringLiteral("100002"), QStringLiteral("李四"), {{"ck_sn", W2}});
    testing_support::addSupplier(QStringLiteral("100002"), QStringLiteral("丙厂"), {{"ck_sn", W2}});
    exec("insert into jxc_user (u_sn, u_name, u_jy) values ('100002', '王五', 0)");
    for (const ArApSide side : {ArApSide::Receivable, ArApSide::Payable}) {
        ArApDocInput in{0, QStringLiteral("100002"), QStringLiteral("2025-03-05"), 5, 0, QStringLiteral("100002"), {}, {}};
        const ArApSaveResult r = SaveArApDocument(side, ArApDocKind::Entry, in);
        ASSERT_TRUE(AuditArApDocument(r.id));
    }
    const QString mine = QStringLiteral("100001:0/100/30/70"), other = QStringLiteral("100002:0/5/0/5");
    struct Case {
        const char* what;
        QString party, handler;
        bool scoped;
        QStringList summary;
    } cases[] = {
        {"nothing chosen", {}, QStringLiteral("-1"), false, {mine, other}},
        {"a partner", QStringLiteral("100001"), QStringLiteral("-1"), false, {mine}},
        {"the other partner", QStringLiteral("100002"), QStringLiteral("-1"), false, {other}},
        {"a handler", {}, STAFF, false, {mine}},
        {"the other handler", {}, QStringLiteral("100002"), false, {other}},
        {"a scoped operator", {}, QStringLiteral("-1"), true, {mine}},
        {"a scoped operator and a partner out of scope", QStringLiteral("100002"), QStringLiteral("-1"), true, {}},
        {"all at once", QStringLiteral("100001"), STAFF, true, {mine}},
    };
    for (const ArApSide side : {ArApSide::Receivable, ArApSide::Payable}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(side == ArApSide::Receivable ? "receivable, " : "payable, ") + c.what);
            cs_shtc = c.scoped ? QStringLiteral("True") : QStringLiteral("False");
            CurrentRoleCode = c.scoped ? QStringLiteral("100009") : QStringLiteral("100001");
            for (const bool all : {false, true}) {
                for (const bool hideZero : {false, true}) {
                    LedgerCriteria crit{QStringLiteral("2025-03-05"), QStringLiteral("2025-03-05"), c.party};
                    crit.handler = c.handler;
                    crit.allParties = all;
                    crit.hideZero = hideZero;
                    const ArApStatement st = LedgerSummary(side, crit);
                    QStringList got;
                    for (const auto& r : testing_support::rows(st.sql, st.params).rows)
                        got << QStringLiteral("%1:%2/%3/%4/%5").arg(r[0].toString()).arg(r[2].toDouble()).arg(r[3].toDouble())
                                   .arg(r[4].toDouble()).arg(r[5].toDouble());
                    EXPECT_EQ(got, c.summary) << "summary, all " << all << ", zero hidden " << hideZero;
                    const ArApStatement d = LedgerDetail(side, crit);
                    QStringList parties;
                    for (const auto& r : testing_support::rows(d.sql, d.params).rows) parties << r[0].toString();
                    parties.removeDuplicates();  // a supplier's opening row beside its movements
                    QStringList expected;
                    for (const QString& row : c.summary) expected << row.left(6);
                    EXPECT_EQ(parties, expected) << "detail, zero hidden " << hideZero;
                }
            }
        }
    }
    cs_shtc = QStringLiteral("False");
    CurrentRoleCode = QStringLiteral("100001");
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
