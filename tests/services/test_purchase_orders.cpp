// Purchase orders and returns without forms: an order from entry through
// its audit to a receipt that takes it over (received quantities, the
// taken-over mark, the refused un-audit), a number two operators issued at
// once, and a return saved, posted and taken back.
#include "services/documents/docentry.h"
#include "services/purchasing/purchaseorder.h"
#include "services/purchasing/purchasereceipt.h"
#include "services/posting/unaudit.h"
#include "test_posting_fixture.h"

#include <gtest/gtest.h>

using namespace posting_test;

namespace {

class PurchaseOrderTest : public PostingTest {
protected:
    const QString kDate = QStringLiteral("2025-03-05");

    void SetUp() override {
        PostingTest::SetUp();
        cs_shdj = QStringLiteral("0");
        cs_possk = QStringLiteral("True");
        cs_cgdj = QStringLiteral("0");
        exec("update jxc_goods set g_sptm='6901' where g_sn=?", {G1});
        exec("update jxc_goods set g_sptm='6902' where g_sn=?", {G2});
    }
    // An entry of `kind` with one line per barcode, quantities set afterwards.
    QString enter(const QString& kind, const QVector<QPair<QString, double>>& lines) {
        QString no = ProposeDocNo(kind, kDate);
        for (const auto& [code, qty] : lines) {
            const ScanResult r = ScanBarcode(kind, &no, kDate, code, false);
            EXPECT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
            EXPECT_TRUE(EditLineField(kind, LineStore::Entry, r.lineId, QStringLiteral("sl"), QString::number(qty), &no,
                                      kDate)
                            .ok());
        }
        return no;
    }
    OrderHeader order(const QString& no) {
        OrderHeader h = entryHeader<OrderHeader>(no, kDate);
        h.settlement = 1;
        return h;
    }
    ReturnHeader ret(const QString& no, double refund) {
        ReturnHeader h = entryHeader<ReturnHeader>(no, kDate);
        h.refund = refund;
        return h;
    }
    static void asOperator(const QString& name) { CurrentOperatorName = name; }
};

}  // namespace

TEST_F(PurchaseOrderTest, AnOrderIsAuditedTakenOverByAReceiptAndThenKeptAudited) {
    cs_cs007 = QStringLiteral("True");
    const QString entry = enter(QStringLiteral("CD"), {{QStringLiteral("6901"), 10}, {QStringLiteral("6902"), 4}});
    ReceiptSaveResult s = SavePurchaseOrder(order(entry));
    ASSERT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
    EXPECT_FALSE(s.audited);
    const QString no = s.saved.number;
    EXPECT_EQ(text("select j_status from jxc_cgd where id=?", {s.saved.id}), "0");
    EXPECT_DOUBLE_EQ(num("select j_yfje from jxc_cgd where id=?", {s.saved.id}), 10 * 5 + 4 * 3);
    EXPECT_EQ(count("jxc_log", "log_note like ?", {QStringLiteral("增加未审核采购订单") + no + QStringLiteral("%")}), 1);
    // A pending order deleted is logged under the name its list gives it.
    {
        const QString other = enter(QStringLiteral("CD"), {{QStringLiteral("6901"), 1}});
        const ReceiptSaveResult gone = SavePurchaseOrder(order(other));
        ASSERT_TRUE(gone.outcome.ok());
        ASSERT_TRUE(DeletePendingDocument(QStringLiteral("CD"), gone.saved.id).ok());
        EXPECT_EQ(count("jxc_log", "log_note=?", {QStringLiteral("删除采购进货单：") + gone.saved.number}), 1);
    }

    // Audit: the lines open for receipts (the scan's received 1 goes back to 0).
    ASSERT_TRUE(AuditPurchaseOrder(s.saved.id).ok());
    EXPECT_EQ(text("select j_status from jxc_cgd where id=?", {s.saved.id}), "1");
    EXPECT_EQ(count("jxc_cgsp", "gl_djh=? and jh_rksl=0 and jh_qxsl=0 and id2=id", {no}), 2);
    // Audited twice (the second from a stale list): nothing changes.
    EXPECT_EQ(AuditPurchaseOrder(s.saved.id).kind(), Outcome::Kind::Changed);
    // Un-audit and audit again while nothing was received: allowed.
    ASSERT_TRUE(UnauditPurchaseOrder(s.saved.id).ok());
    EXPECT_EQ(text("select j_checker from jxc_cgd where id=?", {s.saved.id}), "");
    ASSERT_TRUE(AuditPurchaseOrder(s.saved.id).ok());

    // A receipt takes over 6 of the 10 of G1: its line carries the order line's key and number.
    const qint64 orderLine = qint64(num("select id from jxc_cgsp where gl_djh=? and g_sn=?", {no, G1}));
    QString rno = enter(QStringLiteral("CJ"), {{QStringLiteral("6901"), 6}});
    exec("update jxc_jhsp set id3=?, gl_djh2=? where j_sn=?", {orderLine, no, rno});
    ReceiptHeader rh = entryHeader<ReceiptHeader>(rno, kDate);
    rh.settlement = 1;
    rh.importedOrder = no;
    const ReceiptSaveResult rs = SavePurchaseReceipt(rh);
    ASSERT_TRUE(rs.outcome.ok()) << rs.outcome.text().toStdString();
    EXPECT_EQ(text("select j_qk from jxc_cgd where id=?", {s.saved.id}), "1");
    ASSERT_TRUE(AuditSavedReceipt(rs.saved.id).ok());
    EXPECT_DOUBLE_EQ(num("select jh_rksl from jxc_cgsp where id=?", {orderLine}), 6);
    EXPECT_EQ(text("select coalesce(jh_qxsl,0) from jxc_cgsp where id=?", {orderLine}), "0");

    // The un-audit of a taken-over order is refused and changes nothing.
    auto before = snapshot();
    Outcome u = UnauditPurchaseOrder(s.saved.id);
    EXPECT_EQ(u.kind(), Outcome::Kind::Refused);
    EXPECT_TRUE(u.text().contains(no)) << u.text().toStdString();
    expectSame(before, snapshot());
    // Still refused after the receipt is taken back (the mark stays), and
    // refused by the received quantity alone.
    ASSERT_TRUE(UnauditPurchaseReceipt(rs.saved.number).ok());
    EXPECT_DOUBLE_EQ(num("select jh_rksl from jxc_cgsp where id=?", {orderLine}), 0);
    EXPECT_EQ(UnauditPurchaseOrder(s.saved.id).kind(), Outcome::Kind::Refused);
    exec("update jxc_cgd set j_qk=0 where id=?", {s.saved.id});
    exec("update jxc_cgsp set jh_rksl=2 where id=?", {orderLine});
    EXPECT_EQ(UnauditPurchaseOrder(s.saved.id).kind(), Outcome::Kind::Refused);
    EXPECT_EQ(text("select j_status from jxc_cgd where id=?", {s.saved.id}), "1");
}

TEST_F(PurchaseOrderTest, AuditRenumbersOtherOperatorsOrdersAndDeletesNone) {
    const QString entry = enter(QStringLiteral("CD"), {{QStringLiteral("6901"), 3}});
    const ReceiptSaveResult mine = SavePurchaseOrder(order(entry));
    ASSERT_TRUE(mine.outcome.ok());
    const QString no = mine.saved.number;
    // Another program saved a pending order of clerk2 under the same number.
    exec("insert into jxc_cgd (gl_djh, j_status, a_name, ghs_sn, ck_sn, j_jhrq, j_yfje) values (?, 0, 'clerk2', ?, ?, ?, 9)",
         {no, GHS, W1, kDate});
    exec("insert into jxc_cgsp (gl_djh, g_sn, jh_sl, jh_zje, a_name) values (?, ?, 3, 9, 'clerk2')", {no, G2});
    ASSERT_TRUE(AuditPurchaseOrder(mine.saved.id).ok());
    // Mine keeps the number with my line only; theirs moved with its line, pending.
    EXPECT_EQ(count("jxc_cgd", "gl_djh=?", {no}), 1);
    EXPECT_EQ(count("jxc_cgsp", "gl_djh=?", {no}), 1);
    const QString theirs = text("select gl_djh from jxc_cgd where a_name='clerk2'");
    EXPECT_NE(theirs, no);
    EXPECT_TRUE(theirs.startsWith(QStringLiteral("CD")));
    EXPECT_EQ(text("select j_status from jxc_cgd where gl_djh=?", {theirs}), "0");
    EXPECT_EQ(count("jxc_cgsp", "gl_djh=? and g_sn=?", {theirs, G2}), 1);
    EXPECT_EQ(count("jxc_cgd"), 2);

    // Audit at save needs the right (cggl 14); without it the order stays pending and the user is told.
    cs_shdj = QStringLiteral("1");
    ReceiptSaveResult r = SavePurchaseOrder(order(enter(QStringLiteral("CD"), {{QStringLiteral("6902"), 1}})));
    ASSERT_TRUE(r.outcome.ok());
    EXPECT_TRUE(r.audited);
    exec("insert into jxc_role (r_sn, r_name, cggl) values ('100009', 'clerk', '11111111111110111111')");
    CurrentRoleCode = QStringLiteral("100009");
    ASSERT_FALSE(MayAuditPurchaseOrders());
    r = SavePurchaseOrder(order(enter(QStringLiteral("CD"), {{QStringLiteral("6902"), 1}})));
    ASSERT_TRUE(r.outcome.ok());
    EXPECT_FALSE(r.audited);
    EXPECT_FALSE(r.notice.isEmpty());
    EXPECT_EQ(text("select j_status from jxc_cgd where id=?", {r.saved.id}), "0");
    // A save without lines writes nothing.
    const auto before = snapshot();
    EXPECT_EQ(SavePurchaseOrder(order(ProposeDocNo(QStringLiteral("CD"), kDate))).outcome.text(),
              "单据中没有业务发生，不能保存！");
    expectSame(before, snapshot());
}

TEST_F(PurchaseOrderTest, AReturnPostsAndItsUnauditLeavesEveryTableAsItWas) {
    openStock();
    const QString entry = enter(QStringLiteral("CT"), {{QStringLiteral("6901"), 4}});
    // The scanned line gets batch B1 of the stock to return.
    exec("update jxc_thsp set t_ph='B1', t_yxq='2026-01-01', t_scrq='', th_dj=5, th_taxdj=5, th_je=20, th_zje=20 "
         "where gl_djh=?",
         {entry});
    EXPECT_TRUE(CheckReturnSave(entry, W1).refusal.isEmpty());
    const ReceiptSaveResult s = SavePurchaseReturn(ret(entry, 20));
    ASSERT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
    EXPECT_DOUBLE_EQ(num("select th_yfje from jxc_thd where id=?", {s.saved.id}), -20);
    EXPECT_DOUBLE_EQ(num("select th_sfje from jxc_thd where id=?", {s.saved.id}), -20);
    const double stock = kcSl(G1, W1);
    const auto pending = snapshot();
    ASSERT_TRUE(AuditConfirmedReturn(s.saved.id, {.paid = 20, .settlement = 1, .note = {}, .account = QStringLiteral("现金")}).ok());
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), stock - 4);
    EXPECT_DOUBLE_EQ(batchQty(G1, W1, QStringLiteral("B1")), 96);
    expectInvariants();
    ASSERT_TRUE(UnauditPurchaseReturn(s.saved.number).ok());
    expectSame(pending, snapshot());

    // Goods without a stock row in the warehouse: refused with cs_kc off, asked with it on.
    const QString other = enter(QStringLiteral("CT"), {{QStringLiteral("6902"), 1}});
    cs_kc = QStringLiteral("False");
    EXPECT_TRUE(CheckReturnSave(other, W1).refusal.contains(QStringLiteral("维生素C片")));
    cs_kc = QStringLiteral("True");
    EXPECT_TRUE(CheckReturnSave(other, W1).question.contains(QStringLiteral("负库存")));
}

TEST_F(PurchaseOrderTest, AWholeReceiptReturnGivesBackAtMostWhatCameIn) {
    openStock();
    const QString receipt = QStringLiteral("CJ25030110001");  // 150 of G1
    const QString entry = enter(QStringLiteral("CT"), {{QStringLiteral("6901"), 151}});
    ReturnHeader h = ret(entry, 0);
    h.sourceReceipt = receipt;
    const auto before = snapshot();
    const ReceiptSaveResult over = SavePurchaseReturn(h);
    EXPECT_EQ(over.outcome.kind(), Outcome::Kind::Refused);
    EXPECT_TRUE(over.outcome.text().contains(receipt)) << over.outcome.text().toStdString();
    expectSame(before, snapshot());
    // Within the receipt: saved, and the receipt is marked returned by it.
    exec("update jxc_thsp set th_sl=150, th_zsl=150 where gl_djh=?", {entry});
    const ReceiptSaveResult ok = SavePurchaseReturn(h);
    ASSERT_TRUE(ok.outcome.ok()) << ok.outcome.text().toStdString();
    EXPECT_EQ(text("select j_th from jxc_jhd where j_sn=?", {receipt}), "1");
    EXPECT_EQ(text("select j_dhdid from jxc_jhd where j_sn=?", {receipt}), ok.saved.number);
    EXPECT_EQ(count("jxc_log", "log_note=?", {QStringLiteral("增加未审核采购退货单") + ok.saved.number +
                                                   QStringLiteral("，共1种商品")}),
              1);
    // Deleting the pending return gives the receipt back for another whole return.
    ASSERT_TRUE(DeletePendingDocument(QStringLiteral("CT"), ok.saved.id).ok());
    EXPECT_EQ(count("jxc_log", "log_note=?", {QStringLiteral("删除采购退货单：") + ok.saved.number}), 1);
    EXPECT_EQ(text("select j_th from jxc_jhd where j_sn=?", {receipt}), "0");
    EXPECT_EQ(text("select j_dhdid from jxc_jhd where j_sn=?", {receipt}), "");
}
