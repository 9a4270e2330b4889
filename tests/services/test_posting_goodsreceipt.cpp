// Goods receipts with the goods-receipt step on: a purchase receipt raises
// the book quantity, goods receipts bring its lines onto the shelf in parts,
// the rest is cancelled by a return made and audited at once, and each
// un-audit gives the tables back.
#include "services/purchasing/goodsreceipt.h"
#include "test_posting_fixture.h"

using namespace posting_test;

namespace {

const QString kReceiptNo = QStringLiteral("CJ25030510001");

class GoodsReceiptTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        cs_sprk = QStringLiteral("True");
        cs_shdj = QStringLiteral("False");
        // G1 10 boxes in batch B9, G2 8 in batch C9, bought into W1.
        saveReceipt(kReceiptNo, QStringLiteral("2025-03-05"), W1,
                    {{G1, 10, 5, QStringLiteral("B9"), QStringLiteral("2027-01-01")},
                     {G2, 8, 3, QStringLiteral("C9"), QStringLiteral("2027-02-01")}},
                    0, QStringLiteral("1"));
        ASSERT_TRUE(audit(QStringLiteral("CJ"), kReceiptNo));
    }

    static qint64 lineKey(const QString& goods) {
        return qint64(num("select id2 from jxc_jhsp where j_sn=? and g_sn=?", {kReceiptNo, goods}));
    }
    // Stages a goods-receipt line of the receipt's line of `goods` and saves
    // the document: answers its header id and number.
    static SavedDocument receive(const QString& proposed, const QVector<QPair<QString, double>>& lines) {
        double total = 0;
        for (const auto& [goods, qty] : lines) {
            exec("insert into jxc_rksp (gl_djh, rk_sl, rk_zsl, g_sn, a_name, j_sn, id2, t_ph, t_yxq, t_scrq, dw_name, "
                 "t_jhrq) select ?, ?, ?, g_sn, ?, j_sn, id2, t_ph, t_yxq, t_scrq, '盒', '2025-03-05' "
                 "from jxc_jhsp where j_sn=? and g_sn=?",
                 {proposed, qty, qty, CurrentOperatorName, kReceiptNo, goods});
            total += qty;
        }
        const GoodsReceiptSaveResult r =
            SaveGoodsReceipt({.proposedNo = proposed, .date = QStringLiteral("2025-03-05"), .warehouse = W1,
                              .party = GHS, .handler = STAFF, .note = QStringLiteral(" 到货 "), .totalQty = total});
        EXPECT_TRUE(r.outcome) << r.outcome.text().toStdString();
        return r.saved;
    }
    static double received(const QString& goods) {
        return num("select jh_rksl from jxc_jhsp where j_sn=? and g_sn=?", {kReceiptNo, goods});
    }
    static double cancelled(const QString& goods) {
        return num("select jh_qxsl from jxc_jhsp where j_sn=? and g_sn=?", {kReceiptNo, goods});
    }
    static int crk() { return int(num("select coalesce(j_crk,0) from jxc_jhd where j_sn=?", {kReceiptNo})); }
    // Every table but the log and the returns themselves (an un-audited
    // return stays as an unaudited document).
    static QMap<QString, QStringList> tables() {
        auto s = snapshot();
        s.remove(QStringLiteral("jxc_thd"));
        s.remove(QStringLiteral("jxc_thsp"));
        return s;
    }
};

// The road of a receipt with the goods-receipt step: book quantity first,
// the shelf in two parts, the rest cancelled; a second cancellation after a
// goods receipt is taken back returns only what it opened again.
TEST_F(GoodsReceiptTest, ReceivedInTwoPartsThenTheRestCancelledOnce) {
    // The purchase receipt raised only the book quantity.
    EXPECT_DOUBLE_EQ(kcZsl(G1, W1), 10);
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 0);
    EXPECT_DOUBLE_EQ(batchQty(G1, W1, QStringLiteral("B9")), 0);
    EXPECT_FALSE(WholeReturnRefusal(kReceiptNo).isEmpty());

    // First part: 4 of G1. Audit then un-audit gives every table back.
    const SavedDocument rk1 = receive(QStringLiteral("RK25030510001"), {{G1, 4}});
    EXPECT_EQ(text("select rk_note from jxc_rkd where id=?", {rk1.id}), QStringLiteral("到货"));
    {
        const auto before = snapshot();
        ASSERT_TRUE(AuditGoodsReceipt(rk1.id));
        EXPECT_DOUBLE_EQ(kcSl(G1, W1), 4);
        EXPECT_DOUBLE_EQ(kcZsl(G1, W1), 10);
        EXPECT_DOUBLE_EQ(goodsField(G1, QStringLiteral("g_kc")), 4);
        EXPECT_DOUBLE_EQ(batchQty(G1, W1, QStringLiteral("B9")), 4);
        EXPECT_DOUBLE_EQ(received(G1), 4);
        EXPECT_FALSE(CheckUnauditGoodsReceipt(rk1.number).refused());
        ASSERT_TRUE(UnauditGoodsReceipt(rk1.number));
        expectSame(before, snapshot());
    }
    ASSERT_TRUE(AuditGoodsReceipt(rk1.id));
    // Auditing it again changes nothing.
    EXPECT_EQ(AuditGoodsReceipt(rk1.id).kind(), Outcome::Kind::Changed);

    // Second part: the other 6 of G1 and 3 of G2; G1 is complete, G2 open.
    const SavedDocument rk2 = receive(QStringLiteral("RK25030510002"), {{G1, 6}, {G2, 3}});
    ASSERT_TRUE(AuditGoodsReceipt(rk2.number));
    EXPECT_DOUBLE_EQ(received(G1), 10);
    EXPECT_DOUBLE_EQ(received(G2), 3);
    EXPECT_EQ(crk(), 0);
    EXPECT_FALSE(WholeReturnRefusal(kReceiptNo).isEmpty()) << "G2 is still open";

    // Cancelling the rest: a return of G2's 5, audited; only the book falls.
    const double shelf = kcSl(G2, W1), book = kcZsl(G2, W1), batch = batchQty(G2, W1, QStringLiteral("C9"));
    QString ct1;
    ASSERT_TRUE(CancelReceiptRest(kReceiptNo, &ct1));
    EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh=?"), {ct1}), 1);
    EXPECT_DOUBLE_EQ(num("select th_sl from jxc_thsp where gl_djh=?", {ct1}), 5);
    EXPECT_DOUBLE_EQ(num("select th_yfje from jxc_thd where gl_djh=?", {ct1}), -15);
    EXPECT_EQ(int(num("select th_status from jxc_thd where gl_djh=?", {ct1})), 1);
    EXPECT_DOUBLE_EQ(num("select k_yfje from jxc_ysyfk where gl_djh=?", {ct1}), -15);
    EXPECT_DOUBLE_EQ(num("select xj_je from jxc_xjyh where gl_djh=?", {ct1}), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_fpdjb"), QStringLiteral("gl_djh=?"), {ct1}), 1);  // cs_kp on
    EXPECT_DOUBLE_EQ(num("select gl_sl from jxc_goodslist where gl_djh=?", {ct1}), -5);
    EXPECT_DOUBLE_EQ(kcZsl(G2, W1), book - 5);
    EXPECT_DOUBLE_EQ(kcSl(G2, W1), shelf);
    EXPECT_DOUBLE_EQ(batchQty(G2, W1, QStringLiteral("C9")), batch);
    EXPECT_DOUBLE_EQ(cancelled(G2), 5);
    EXPECT_EQ(crk(), 1);
    EXPECT_TRUE(WholeReturnRefusal(kReceiptNo).isEmpty());

    // The goods receipt of a cancelled line waits for the return.
    const Checks c = CheckUnauditGoodsReceipt(rk2.number);
    ASSERT_TRUE(c.refused());
    EXPECT_TRUE(c.refusal.text().contains(ct1));
    EXPECT_FALSE(UnauditGoodsReceipt(rk2.number));

    // RK1 taken back opens G1's 4 again; the second cancellation returns
    // those 4 alone, not G2's 5 a second time.
    ASSERT_TRUE(UnauditGoodsReceipt(rk1.number));
    EXPECT_EQ(crk(), 0);
    const auto beforeSecond = tables();
    QString ct2;
    ASSERT_TRUE(CancelReceiptRest(kReceiptNo, &ct2));
    EXPECT_NE(ct1, ct2);
    EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh=?"), {ct2}), 1);
    EXPECT_EQ(text("select g_sn from jxc_thsp where gl_djh=?", {ct2}), G1);
    EXPECT_DOUBLE_EQ(num("select th_sl from jxc_thsp where gl_djh=?", {ct2}), 4);
    EXPECT_DOUBLE_EQ(cancelled(G1), 4);
    EXPECT_DOUBLE_EQ(cancelled(G2), 5);
    // Nothing left to cancel.
    EXPECT_FALSE(CancelReceiptRest(kReceiptNo));

    // Each return's un-audit gives the cancellation back.
    ASSERT_TRUE(UnauditPurchaseReturn(ct2));
    expectSame(beforeSecond, tables());
    ASSERT_TRUE(UnauditPurchaseReturn(ct1));
    EXPECT_DOUBLE_EQ(cancelled(G2), 0);
    EXPECT_DOUBLE_EQ(kcZsl(G2, W1), book);
    EXPECT_EQ(crk(), 0);
    EXPECT_FALSE(CheckUnauditGoodsReceipt(rk2.number).refused());
}

// Bad input: nothing is half-written.
TEST_F(GoodsReceiptTest, RefusalsLeaveNoTrace) {
    // One unit more than bought, over two lines of one document.
    exec("insert into jxc_rksp (gl_djh, rk_sl, rk_zsl, g_sn, a_name, j_sn, id2) values (?,?,?,?,?,?,?)",
         {QStringLiteral("RK25030510001"), 6, 6, G2, CurrentOperatorName, kReceiptNo, lineKey(G2)});
    const SavedDocument over = receive(QStringLiteral("RK25030510001"), {{G2, 3}});
    auto before = snapshot();
    const Outcome o = AuditGoodsReceipt(over.id);
    EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
    EXPECT_TRUE(o.text().contains(kReceiptNo) && o.text().contains(G2)) << o.text().toStdString();
    expectSame(before, snapshot());

    // Exactly the open quantity passes.
    exec("update jxc_rksp set rk_sl=5, rk_zsl=5 where gl_djh=? and rk_sl=6", {over.number});
    ASSERT_TRUE(AuditGoodsReceipt(over.id));
    EXPECT_EQ(crk(), 0);  // G1 still open

    // Saving without lines, handler or warehouse.
    const struct {
        GoodsReceiptHeader h;
        const char* text;
    } saves[] = {
        {{.proposedNo = QStringLiteral("RK25030510009"), .date = QStringLiteral("2025-03-05"), .warehouse = W1,
          .handler = STAFF},
         "单据中没有业务发生"},
        {{.proposedNo = QStringLiteral("RK25030510008"), .date = QStringLiteral("2025-03-05"), .warehouse = W1}, "经办人"},
        {{.proposedNo = QStringLiteral("RK25030510008"), .date = QStringLiteral("2025-03-05"), .handler = STAFF}, "仓库"},
    };
    exec("insert into jxc_rksp (gl_djh, rk_sl, rk_zsl, g_sn, a_name, j_sn, id2) values (?,1,1,?,?,?,?)",
         {QStringLiteral("RK25030510008"), G1, CurrentOperatorName, kReceiptNo, lineKey(G1)});
    before = snapshot();
    for (const auto& s : saves) {
        const GoodsReceiptSaveResult r = SaveGoodsReceipt(s.h);
        EXPECT_EQ(r.outcome.kind(), Outcome::Kind::Refused) << s.text;
        EXPECT_TRUE(r.outcome.text().contains(QString::fromUtf8(s.text))) << r.outcome.text().toStdString();
    }
    expectSame(before, snapshot());

    // A warehouse the operator is not bound to.
    cs_cgyh = QStringLiteral("1");
    CurrentRoleCode = QStringLiteral("100002");
    exec("insert into jxc_role (r_sn, r_name, cggl) select '100002', '收货员', cggl from jxc_role where r_sn='100001'");
    exec("update jxc_ckxx set ck_asn=? where ck_sn=?", {QStringLiteral("999999"), W1});
    exec("update jxc_ckxx set ck_asn=? where ck_sn=?", {CurrentOperatorCode, W2});
    const GoodsReceiptSaveResult r =
        SaveGoodsReceipt({.proposedNo = QStringLiteral("RK25030510008"), .date = QStringLiteral("2025-03-05"),
                          .warehouse = W1, .handler = STAFF});
    EXPECT_EQ(r.outcome.kind(), Outcome::Kind::Refused);
    EXPECT_FALSE(CancelReceiptRest(kReceiptNo));
    cs_cgyh = QStringLiteral("0");
    CurrentRoleCode = kAdminRoleCode;

    // The rest cancellation needs the purchase-return audit right.
    exec("update jxc_role set cggl=substr(cggl,1,6)||'0'||substr(cggl,8) where r_sn='100001'");
    before = snapshot();
    const Outcome noRight = CancelReceiptRest(kReceiptNo);
    EXPECT_EQ(noRight.kind(), Outcome::Kind::Refused);
    expectSame(before, snapshot());
}

// Goods sold out of the batch a goods receipt brought: its un-audit is
// refused (or asked, when stock may go negative) and changes nothing.
TEST_F(GoodsReceiptTest, UnauditAfterTheBatchWasSold) {
    const SavedDocument rk = receive(QStringLiteral("RK25030510001"), {{G1, 10}});
    ASSERT_TRUE(AuditGoodsReceipt(rk.id));
    EXPECT_EQ(crk(), 0);
    saveSale(QStringLiteral("XS25030510001"), QStringLiteral("2025-03-05"), W1,
             {{G1, 7, 9, QStringLiteral("B9"), QStringLiteral("2027-01-01")}}, 63);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030510001")));
    cs_kc = QStringLiteral("False");
    const auto before = snapshot();
    EXPECT_TRUE(CheckUnauditGoodsReceipt(rk.number).refused());
    EXPECT_EQ(UnauditGoodsReceipt(rk.number).kind(), Outcome::Kind::Refused);
    expectSame(before, snapshot());
    cs_kc = QStringLiteral("True");
    const Checks c = CheckUnauditGoodsReceipt(rk.number);
    EXPECT_FALSE(c.refused());
    EXPECT_EQ(c.questions.size(), 2);
}

}  // namespace
