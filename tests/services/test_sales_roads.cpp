// The roads of a sale, a customer return and a goods issue leave stock,
// batches, ledger and the customer's balance in agreement: each case worked
// by hand, then the shop's invariants (stock row = batches = ledger, the
// newest month row of each warehouse = its stock rows, the customer's
// balance = the last running balance of its ledger).
#include "services/core/codes.h"
#include "services/documents/docentry.h"
#include "services/purchasing/purchaseorder.h"
#include "services/sales/saleaudit.h"
#include "services/sales/goodsissue.h"
#include "services/sales/salereturn.h"
#include "test_posting_fixture.h"

using namespace posting_test;

namespace {

class SalesRoadsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        openStock();  // G1 in W1: B1 100 at 5, B2 50 at 6.5; G2 in W2: C1 40
    }

    // Every invariant of the shop after a road.
    static void expectShopAgrees() {
        expectInvariants();
        for (const QString& w : {W1, W2}) {
            const QString month = text("select max(js_rq) from jxc_kcjs where ck_sn=?", {w});
            EXPECT_NEAR(num("select js_sl from jxc_kcjs where ck_sn=? and js_rq=?", {w, month}),
                        num("select coalesce(sum(kc_sl),0) from jxc_kcsp where ck_sn=?", {w}), 1e-6)
                << "month total of " << w.toStdString();
            EXPECT_NEAR(num("select js_zje from jxc_kcjs where ck_sn=? and js_rq=?", {w, month}),
                        num("select coalesce(sum(kc_sl*kc_cbj),0) from jxc_kcsp where ck_sn=?", {w}), 1e-6)
                << "month value of " << w.toStdString();
        }
        EXPECT_NEAR(customerBalance(),
                    num("select coalesce((select k_ljje from jxc_ysyfk where k_ghskh=? and k_type='kh' "
                        "order by k_rq desc, id desc limit 1),0)",
                        {KH}),
                    1e-6);
    }
    static double customerBalance() { return num("select kh_lwje from jxc_khxx where kh_sn=?", {KH}); }
    // A return of the whole audited sale, entered and saved unaudited the
    // way the return window does; its number.
    static QString saveWholeReturn(const QString& sale, const QString& date = QStringLiteral("2025-03-05")) {
        cs_shdj = QStringLiteral("False");
        QString no = ProposeDocNo(QStringLiteral("XT"), date);
        ReturnedSale src;
        const Outcome prepared = PrepareWholeSaleReturn(sale, &no, date, &src);
        EXPECT_TRUE(prepared) << prepared.text().toStdString();
        if (!prepared) return {};
        ReturnEntryHeader h;
        h.proposedNo = no;
        h.date = date;
        h.supplier = src.customer;
        h.warehouse = src.warehouse;
        h.handler = src.handler;
        h.account = QStringLiteral("现金");
        h.paid = src.paid;
        h.sourceSale = sale;
        const ReturnSaveResult r = SaveCustomerReturn(h);
        EXPECT_TRUE(r.outcome) << r.outcome.text().toStdString();
        return r.saved.number;
    }
    // The customer return saved by saveWholeReturn, audited as saved.
    static void auditReturn(const QString& no) {
        const Outcome o = AuditSavedReturn(headerId(QStringLiteral("jxc_xsthd"), no));
        EXPECT_TRUE(o) << o.text().toStdString();
    }
    // With goods issue as a step: `qty` of the sale's line of G1 issued and audited.
    static void issueAndAudit(const QString& sale, double qty) {
        const qint64 id2 = qint64(num("select id2 from jxc_lsxssp where gl_djh=? and g_sn=?", {sale, G1}));
        QString no = ProposeDocNo(QStringLiteral("CK"), QStringLiteral("2025-03-05"));
        ASSERT_TRUE(StageSourceLine(GoodsIssueStep(), id2, qty, QStringLiteral("2025-03-05")));
        ASSERT_TRUE(CopyStagedStepLines(GoodsIssueStep(), &no, QStringLiteral("2025-03-05")));
        cs_shdj = QStringLiteral("");  // an empty setting audits at save, as the save's question says
        const StepSaveResult r =
            SaveStepDocument(GoodsIssueStep(), {.proposedNo = no, .date = QStringLiteral("2025-03-05"), .warehouse = W1,
                                                .party = KH, .handler = STAFF, .note = {}, .totalQty = qty});
        ASSERT_TRUE(r.outcome) << r.outcome.text().toStdString();
        EXPECT_TRUE(r.audited);
        EXPECT_EQ(int(num("select ck_status from jxc_ckd where id=?", {r.saved.id})), 1);
    }
    static int logLines() { return count(QStringLiteral("jxc_log")); }
    // What the header change dialog hands over: the date, the party, the
    // first warehouse and the handler.
    static HeaderChange headerChange(const QString& date, const QString& party = KH) {
        HeaderChange c;
        c.date = date;
        c.party = party;
        c.warehouse = W1;
        c.handler = STAFF;
        return c;
    }
    static QString saleMark(const QString& sale) {
        return text("select coalesce(ls_th,0)||'/'||coalesce(ls_fdmc,'') from jxc_lsxsd where gl_djh=?", {sale});
    }
    static qint64 headerId(const QString& table, const QString& no) {
        return val(QStringLiteral("select id from ") + table + QStringLiteral(" where gl_djh=? order by id limit 1"), {no})
            .toLongLong();
    }
};

// A line of negative quantity takes goods back into its batch when audited,
// and its un-audit (row by row or set-wise) takes them out again.
TEST_F(SalesRoadsTest, NegativeSaleLineMovesItsBatchBothWays) {
    const QString no = QStringLiteral("XS25030510001");
    saveSale(no, QStringLiteral("2025-03-05"), W1, {{G1, -2, 8, QStringLiteral("B1"), QStringLiteral("2026-01-01")}}, -16);
    ASSERT_TRUE(audit(QStringLiteral("XS"), no));
    EXPECT_NEAR(kcSl(G1, W1), 152, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 102, 1e-9);
    EXPECT_NEAR(num("select sum(t_sl) from jxc_tkc where g_sn=? and ck_sn=?", {G1, W1}), 152, 1e-9);
    EXPECT_NEAR(goodsField(G1, QStringLiteral("g_kc")), 152, 1e-9);
    expectShopAgrees();
    ASSERT_TRUE(UnauditSale(no));
    EXPECT_NEAR(kcSl(G1, W1), 150, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 100, 1e-9);
    EXPECT_NEAR(goodsField(G1, QStringLiteral("g_kc")), 150, 1e-9);
    expectShopAgrees();

    // With a positive line beside it the un-audit takes the set-wise road.
    const QString two = QStringLiteral("XS25030510002");
    saveSale(two, QStringLiteral("2025-03-05"), W1,
             {{G1, -2, 8, QStringLiteral("B1"), QStringLiteral("2026-01-01")},
              {G1, 5, 8, QStringLiteral("B2"), QStringLiteral("2026-06-01")}},
             24);
    ASSERT_TRUE(audit(QStringLiteral("XS"), two));
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 102, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B2")), 45, 1e-9);
    EXPECT_NEAR(kcSl(G1, W1), 147, 1e-9);
    expectShopAgrees();
    ASSERT_TRUE(UnauditSale(two));
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 100, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B2")), 50, 1e-9);
    EXPECT_NEAR(kcSl(G1, W1), 150, 1e-9);
    expectShopAgrees();
}

// A sale settled at the amount paid (due 100, received 95, the difference on
// a "00000000" line of -5) returned as a whole: the return owes what its
// lines come to with the discount line, 95, and pays back 95, so the
// customer's balance ends where it was before the sale.
TEST_F(SalesRoadsTest, WholeReturnOfASaleSettledAtThePaidAmountOwesWhatWasPaid) {
    cs_xsjgts = QStringLiteral("1");
    const QString sale = QStringLiteral("XS25030510001");
    const double before = customerBalance();
    saveSale(sale, QStringLiteral("2025-03-05"), W1, {{G1, 10, 10}}, 100);
    const qint64 id = headerId(QStringLiteral("jxc_lsxsd"), sale);
    ASSERT_TRUE(AuditConfirmedSale(id, {.received = 95, .settlement = 0, .note = {}, .account = QStringLiteral("现金")}));
    EXPECT_NEAR(num("select ls_zje from jxc_lsxssp where gl_djh=? and g_sn='00000000'", {sale}), -5, 1e-9);
    EXPECT_NEAR(customerBalance(), before, 1e-9);

    QString no = ProposeDocNo(QStringLiteral("XT"), QStringLiteral("2025-03-05"));
    ReturnedSale src;
    ASSERT_TRUE(PrepareWholeSaleReturn(sale, &no, QStringLiteral("2025-03-05"), &src));
    EXPECT_NEAR(src.due, 95, 1e-9);
    EXPECT_NEAR(src.paid, 95, 1e-9);
    EXPECT_NEAR(EntryDue(QStringLiteral("XT"), no), 95, 1e-9);
    ASSERT_TRUE(DiscardEntryLines(QStringLiteral("XT"), no));
    const QString ret = saveWholeReturn(sale);
    EXPECT_EQ(ret, no);
    EXPECT_EQ(text("select th_yfje||'/'||th_sfje from jxc_xsthd where gl_djh=?", {ret}), QStringLiteral("-95/-95"));
    auditReturn(ret);
    EXPECT_NEAR(customerBalance(), before, 1e-9);
    EXPECT_NEAR(kcSl(G1, W1), 150, 1e-9);
    expectShopAgrees();
}

// With goods issue as a step, a sale of 10 of which 4 were issued: a whole
// return is refused (it names the cancellation of the rest); the rest
// cancelled counts the salesman and the goods once and logs one line; the
// whole return then takes back the 4 issued at their amounts, and the goods
// issue of a sale returned as a whole stays.
TEST_F(SalesRoadsTest, WholeReturnOfAPartlyIssuedSaleTakesBackOnlyWhatLeft) {
    cs_spck = QStringLiteral("True");
    const QString sale = QStringLiteral("XS25030510001");
    saveSale(sale, QStringLiteral("2025-03-05"), W1, {{G1, 10, 8}}, 80);
    ASSERT_TRUE(audit(QStringLiteral("XS"), sale));
    issueAndAudit(sale, 4);
    EXPECT_NEAR(kcSl(G1, W1), 146, 1e-9);

    QString no = ProposeDocNo(QStringLiteral("XT"), QStringLiteral("2025-03-05"));
    const Outcome refused = PrepareWholeSaleReturn(sale, &no, QStringLiteral("2025-03-05"), nullptr);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.text().contains(QStringLiteral("取消出库"))) << refused.text().toStdString();
    EXPECT_EQ(count(QStringLiteral("jxc_xsthsp")), 0);

    const double salesman = num("select u_xspl from jxc_user where u_sn=?", {STAFF});
    const double goodsCount = goodsField(G1, QStringLiteral("g_xspl"));
    const int logs = logLines();
    QString cancel;
    ASSERT_TRUE(CancelSaleRest(sale, &cancel));
    EXPECT_NEAR(num("select u_xspl from jxc_user where u_sn=?", {STAFF}), salesman + 1, 1e-9);
    EXPECT_NEAR(goodsField(G1, QStringLiteral("g_xspl")), goodsCount + 1, 1e-9);
    EXPECT_EQ(logLines(), logs + 1);
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("销售单") + sale + QStringLiteral("通过审核，共1种商品"));
    EXPECT_NEAR(customerBalance(), -48, 1e-9);  // paid for 10, 6 never delivered
    expectShopAgrees();

    const QString ret = saveWholeReturn(sale);
    ASSERT_FALSE(ret.isEmpty());
    EXPECT_EQ(text("select th_sl||'/'||th_zje||'/'||th_zsl from jxc_xsthsp where gl_djh=?", {ret}), QStringLiteral("4/32/4"));
    EXPECT_EQ(text("select th_yfje||'/'||th_sfje from jxc_xsthd where gl_djh=?", {ret}), QStringLiteral("-32/-32"));
    auditReturn(ret);
    EXPECT_NEAR(kcSl(G1, W1), 150, 1e-9);
    EXPECT_NEAR(kcZsl(G1, W1), 150, 1e-9);
    EXPECT_NEAR(batchQty(G1, W1, QStringLiteral("B1")), 100, 1e-9);
    EXPECT_NEAR(customerBalance(), -48, 1e-9);
    expectShopAgrees();

    const QString issueNo = text("select gl_djh from jxc_ckd order by id limit 1");
    EXPECT_TRUE(CheckUnauditGoodsIssue(issueNo).refused());
    EXPECT_FALSE(UnauditGoodsIssue(issueNo));
    EXPECT_NEAR(kcSl(G1, W1), 150, 1e-9);
}

// The rest of a sale cancelled as a whole: the sale is not un-audited while
// the cancellation stands; the cancellation's un-audit removes it and opens
// the sale again (it cannot be audited a second time as an ordinary return);
// then the sale is un-audited. A whole return, audited or pending, keeps
// its sale audited alike.
TEST_F(SalesRoadsTest, ASaleStaysAuditedWhileAReturnTakesItBack) {
    cs_spck = QStringLiteral("True");
    const QString sale = QStringLiteral("XS25030510001");
    saveSale(sale, QStringLiteral("2025-03-05"), W1, {{G1, 10, 8}}, 80);
    ASSERT_TRUE(audit(QStringLiteral("XS"), sale));
    const auto audited = snapshot();
    QString cancel;
    ASSERT_TRUE(CancelSaleRest(sale, &cancel));
    const qint64 cancelId = headerId(QStringLiteral("jxc_xsthd"), cancel);

    const Checks c = CheckUnaudit(sale);
    ASSERT_TRUE(c.refused());
    EXPECT_TRUE(c.refusal.text().contains(cancel)) << c.refusal.text().toStdString();
    EXPECT_FALSE(UnauditSale(sale));

    ASSERT_TRUE(UnauditCustomerReturn(cancel));
    EXPECT_EQ(count(QStringLiteral("jxc_xsthd"), QStringLiteral("id=?"), {cancelId}), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_xsthsp"), QStringLiteral("gl_djh=?"), {cancel}), 0);
    EXPECT_FALSE(AuditSavedReturn(cancelId));
    expectSame(audited, snapshot());
    EXPECT_NEAR(kcSl(G1, W1), 150, 1e-9);

    ASSERT_TRUE(UnauditSale(sale));
    EXPECT_NEAR(kcZsl(G1, W1), 150, 1e-9);
    EXPECT_NEAR(customerBalance(), 0, 1e-9);
    expectShopAgrees();

    // Without the step: a whole return, pending then audited, keeps the sale.
    cs_spck = QStringLiteral("False");
    const QString two = QStringLiteral("XS25030510002");
    saveSale(two, QStringLiteral("2025-03-05"), W1, {{G1, 3, 8}}, 24);
    ASSERT_TRUE(audit(QStringLiteral("XS"), two));
    const QString ret = saveWholeReturn(two);
    EXPECT_TRUE(CheckUnaudit(two).refused());
    auditReturn(ret);
    const Checks again = CheckUnaudit(two);
    ASSERT_TRUE(again.refused());
    EXPECT_EQ(again.refusal.text(), QStringLiteral("单据：") + two + QStringLiteral("，已有顾客退货单：") + ret +
                                        QStringLiteral("，不能取消审核！\r\n\r\n请先取消审核并删除该退货单，然后再取消审核！"));
    EXPECT_FALSE(UnauditSale(two));
    EXPECT_NEAR(kcSl(G1, W1), 150, 1e-9);
    expectShopAgrees();
}

// A sale dated with its time of day keeps its number and its time when the
// re-dating leaves its day; a new day takes a new number and keeps the time.
TEST_F(SalesRoadsTest, RedatingASaleComparesItsDayOnly) {
    cs_cs014 = QStringLiteral("True");
    const QString no = QStringLiteral("XS25031010001");
    saveSale(no, QStringLiteral("2025-03-10 14:30:00"), W1, {{G1, 2, 8}}, 16);
    const qint64 id = headerId(QStringLiteral("jxc_lsxsd"), no);
    HeaderChange c = headerChange(QStringLiteral("2025-03-10"));
    QString newNo;
    ASSERT_TRUE(ChangePendingHeader(QStringLiteral("XS"), id, c, &newNo));
    EXPECT_EQ(newNo, no);
    EXPECT_EQ(text("select gl_djh||'|'||ls_xsrq from jxc_lsxsd where id=?", {id}),
              no + QStringLiteral("|2025-03-10 14:30:00"));
    EXPECT_EQ(RedateNumber(QStringLiteral("XS"), no, QStringLiteral("2025-03-10 14:30:00"), QStringLiteral("2025-03-10")),
              no);

    c.date = QStringLiteral("2025-03-04");
    ASSERT_TRUE(ChangePendingHeader(QStringLiteral("XS"), id, c, &newNo));
    EXPECT_TRUE(newNo.startsWith(QStringLiteral("XS250304"))) << newNo.toStdString();
    EXPECT_EQ(text("select ls_xsrq from jxc_lsxsd where id=?", {id}), QStringLiteral("2025-03-04 14:30:00"));
    EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh=?"), {newNo}), 1);
}

// The sale returned as a whole stays marked with its return's number
// whatever renumbers the pending return: the re-dating, and another
// operator's audit repairing a number two returns hold. Deleting the return
// then frees the sale for another whole return. The purchase return's mark
// of its receipt follows alike.
TEST_F(SalesRoadsTest, WholeReturnMarkFollowsItsReturnsNumber) {
    const QString sale = QStringLiteral("XS25030510001");
    saveSale(sale, QStringLiteral("2025-03-05"), W1, {{G1, 4, 8}}, 32);
    ASSERT_TRUE(audit(QStringLiteral("XS"), sale));
    const QString ret = saveWholeReturn(sale);
    ASSERT_FALSE(ret.isEmpty());
    EXPECT_EQ(saleMark(sale), QStringLiteral("1/") + ret);

    // Re-dated: a new number, the mark with it.
    const qint64 id = headerId(QStringLiteral("jxc_xsthd"), ret);
    HeaderChange c = headerChange(QStringLiteral("2025-03-04"));
    QString redated;
    ASSERT_TRUE(ChangePendingHeader(QStringLiteral("XT"), id, c, &redated));
    ASSERT_NE(redated, ret);
    EXPECT_EQ(saleMark(sale), QStringLiteral("1/") + redated);

    // Another operator's return under the same number is audited first:
    // this pending return (its operator "zhang" comes after "admin") gets a
    // fresh number, and the mark follows it.
    exec("update jxc_xsthd set a_name='zhang' where id=?", {id});
    exec("update jxc_xsthsp set a_name='zhang' where gl_djh=?", {redated});
    saveCustomerReturn(redated, QStringLiteral("2025-03-04"), W1, {{G1, 1, 8}},
                       0);
    const qint64 admins = val("select max(id) from jxc_xsthd where gl_djh=?", {redated}).toLongLong();
    ASSERT_TRUE(AuditCustomerReturn(admins));
    const QString repaired = text("select gl_djh from jxc_xsthd where id=?", {id});
    ASSERT_NE(repaired, redated);
    EXPECT_EQ(saleMark(sale), QStringLiteral("1/") + repaired);

    // Deleting the pending return frees the sale.
    exec("update jxc_xsthd set a_name='admin' where id=?", {id});
    ASSERT_TRUE(DeletePendingReturn(id));
    EXPECT_EQ(saleMark(sale), QStringLiteral("0/"));
    EXPECT_FALSE(saveWholeReturn(sale).isEmpty());
    expectShopAgrees();

    // The purchase return of a whole receipt: re-dated, the receipt's mark follows.
    const QString receipt = QStringLiteral("CJ25030110001");
    QString ctNo = ProposeDocNo(QStringLiteral("CT"), QStringLiteral("2025-03-05"));
    WholeReturnSource src;
    ASSERT_TRUE(PrepareWholeReturn(receipt, &ctNo, QStringLiteral("2025-03-05"), &src));
    ReturnHeader rh;
    rh.proposedNo = ctNo;
    rh.date = QStringLiteral("2025-03-05");
    rh.supplier = src.supplier;
    rh.warehouse = src.warehouse;
    rh.handler = src.handler;
    rh.account = QStringLiteral("现金");
    rh.sourceReceipt = receipt;
    const ReceiptSaveResult saved = SavePurchaseReturn(rh);
    ASSERT_TRUE(saved.outcome) << saved.outcome.text().toStdString();
    HeaderChange cc = headerChange(QStringLiteral("2025-03-03"), GHS);
    QString ctRedated;
    ASSERT_TRUE(ChangePendingHeader(QStringLiteral("CT"), saved.saved.id, cc, &ctRedated));
    ASSERT_NE(ctRedated, saved.saved.number);
    EXPECT_EQ(text("select j_th||'/'||j_dhdid from jxc_jhd where j_sn=?", {receipt}), QStringLiteral("1/") + ctRedated);
    ASSERT_TRUE(DeletePendingDocument(QStringLiteral("CT"), saved.saved.id));
    EXPECT_EQ(text("select j_th||'/'||coalesce(j_dhdid,'') from jxc_jhd where j_sn=?", {receipt}), QStringLiteral("0/"));
}

}  // namespace
