// What a stocktake counted stays counted: a document whose goods moved in the
// counted warehouse on or before an audited count's day is in the count, so
// neither its audit nor its un-audit may change that stock. Worked over a
// shop whose W1 received 90 of G1 on 03-01 and 10 on 03-10 and counted 98 on
// 03-31 (stock 100 -> 98).
#include "services/purchasing/goodsreceipt.h"
#include "test_posting_fixture.h"

using namespace posting_test;

namespace {

const QString kCount = QStringLiteral("PD25033110001");
const QString kLateReceipt = QStringLiteral("CJ25031010001");

class CountedTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        os::Clock::setFixed(QDateTime(QDate(2025, 4, 2), QTime(9, 30)));
        saveReceipt(QStringLiteral("CJ25030110001"), QStringLiteral("2025-03-01"), W1, {{G1, 90, 5}}, 450);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110001")));
        saveReceipt(kLateReceipt, QStringLiteral("2025-03-10"), W1, {{G1, 10, 5}}, 50);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), kLateReceipt));
        // W2 holds 5 of G1 and 20 of G2, neither counted.
        saveReceipt(QStringLiteral("CJ25030110002"), QStringLiteral("2025-03-01"), W2, {{G1, 5, 5}, {G2, 20, 3}}, 85);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110002")));
        saveStocktake(kCount, QStringLiteral("2025-03-31"), W1, G1, 98, 100);
        ASSERT_TRUE(AuditStocktake(kCount));
        ASSERT_EQ(kcSl(G1, W1), 98);
        expectInvariants();
    }

    static void saveLossOrOverflow(const QString& no, const QString& date, const QString& wh, const QString& goods,
                                   double qty) {
        const bool loss = no.startsWith(QLatin1String("BS"));
        const QString p = loss ? QStringLiteral("bs") : QStringLiteral("by");
        exec(QStringLiteral("insert into %1 (gl_djh, ck_sn, %2, %3_status, %3_checker, %3_chkrq, u_sn, %3_note, a_name) "
                            "values (?,?,?,0,'','',?,'','admin')")
                 .arg(loss ? QStringLiteral("jxc_bsd") : QStringLiteral("jxc_byd"),
                      loss ? QStringLiteral("bs_bsrq") : QStringLiteral("by_byrq"), p),
             {no, wh, date, STAFF});
        exec(QStringLiteral("insert into %1 (gl_djh, g_sn, %2_sl, %2_dj, %2_zje, %2_note, a_name, t_ph, t_yxq, t_scrq) "
                            "values (?,?,?,5,?,'','admin','B1','2026-01-01','')")
                 .arg(loss ? QStringLiteral("jxc_bssp") : QStringLiteral("jxc_bysp"), p),
             {no, goods, qty, qty * 5});
    }
    // A document of the kind of `no` moving `qty` of `goods` in `wh` (a
    // transfer: out of `wh` into `other`), saved unaudited.
    static void saveDoc(const QString& no, const QString& date, const QString& wh, const QString& goods, double qty,
                        const QString& other = W2) {
        const QString kind = no.left(2);
        if (kind == QLatin1String("CJ")) saveReceipt(no, date, wh, {{goods, qty, 5}}, qty * 5);
        else if (kind == QLatin1String("CT")) savePurchaseReturn(no, date, wh, {{goods, qty, 5}}, qty * 5);
        else if (kind == QLatin1String("XS")) saveSale(no, date, wh, {{goods, qty, 9}}, qty * 9);
        else if (kind == QLatin1String("XT")) saveCustomerReturn(no, date, wh, {{goods, qty, 9}}, qty * 9);
        else if (kind == QLatin1String("DB")) saveTransfer(no, date, wh, other, goods, qty);
        else if (kind == QLatin1String("PD")) saveStocktake(no, date, wh, goods, qty, qty + 1);
        else saveLossOrOverflow(no, date, wh, goods, qty);
    }
    static Outcome auditDoc(const QString& no) {
        const QString kind = no.left(2);
        if (kind == QLatin1String("DB")) return AuditTransfer(no);
        if (kind == QLatin1String("BS")) return AuditLoss(no);
        if (kind == QLatin1String("BY")) return AuditOverflow(no);
        if (kind == QLatin1String("PD")) return AuditStocktake(no);
        return audit(kind, no);
    }
    // The stocktake's refusal as the engine words it.
    static QString countedText(const QString& no, const QString& count, const QString& day, bool unaudit) {
        return QStringLiteral("单据 ") + no + QStringLiteral(" 的商品在【") + day + QStringLiteral("】日期已盘点，\r\n\r\n单号为：【") +
               count + QStringLiteral("】，\r\n\r\n盘点数量已包含该单据，") +
               (unaudit ? QStringLiteral("不能取消审核！") : QStringLiteral("不能审核！"));
    }
};

// The road: a sale of 5 dated 03-20 audited after the count took
// the stock to 93, the un-audit of the receipt of 03-10 to 83; both are
// refused now, naming the count, and the stock stays the 98 counted. What
// happens after the count's day, or elsewhere, posts as ever.
TEST_F(CountedTest, DocumentsBeforeTheCountAreRefusedBothWays) {
    const QStringList pastDays{QStringLiteral("2025-03-20"), QStringLiteral("2025-03-31")};
    const QStringList before = figuresAtDays(pastDays);
    saveSale(QStringLiteral("XS25032010001"), QStringLiteral("2025-03-20"), W1, {{G1, 5, 9}}, 45);
    const Outcome sale = audit(QStringLiteral("XS"), QStringLiteral("XS25032010001"));
    EXPECT_EQ(sale.kind(), Outcome::Kind::Refused);
    EXPECT_EQ(sale.text(), countedText(QStringLiteral("XS25032010001"), kCount, QStringLiteral("2025-03-31"), false));
    EXPECT_EQ(num("select ls_status from jxc_lsxsd where gl_djh='XS25032010001'"), 0);

    const Checks asked = CheckUnaudit(kLateReceipt);
    EXPECT_EQ(asked.refusal.text(), countedText(kLateReceipt, kCount, QStringLiteral("2025-03-31"), true));
    EXPECT_EQ(UnauditPurchaseReceipt(kLateReceipt).text(), asked.refusal.text());
    EXPECT_EQ(kcSl(G1, W1), 98);
    EXPECT_EQ(batchQty(G1, W1, QStringLiteral("B1")), 98);
    EXPECT_EQ(figuresAtDays(pastDays), before);
    expectInvariants();

    // After the count's day, in another warehouse, of goods not counted: posted.
    saveSale(QStringLiteral("XS25040110001"), QStringLiteral("2025-04-01"), W1, {{G1, 5, 9}}, 45);
    saveSale(QStringLiteral("XS25032010002"), QStringLiteral("2025-03-20"), W2, {{G1, 1, 9}, {G2, 2, 9}}, 27);
    for (const char* no : {"XS25040110001", "XS25032010002"}) ASSERT_TRUE(audit(QStringLiteral("XS"), QLatin1String(no)));
    EXPECT_EQ(kcSl(G1, W1), 93);
    ASSERT_TRUE(UnauditSale(QStringLiteral("XS25040110001")));
    expectInvariants();

    // With the count taken back, the sale of 03-20 posts; taken back again,
    // the count stands as before.
    ASSERT_TRUE(UnauditStocktake(kCount));
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25032010001")));
    EXPECT_EQ(kcSl(G1, W1), 95);
    EXPECT_EQ(UnauditSale(QStringLiteral("XS25032010001")).kind(), Outcome::Kind::Done);
    ASSERT_TRUE(AuditStocktake(kCount));
    EXPECT_EQ(kcSl(G1, W1), 98);
    expectInvariants();
}

// Every kind of document with ledger rows in the counted warehouse, dated
// before the count and on its day: its audit is refused; audited before
// the count was, its un-audit is refused. A transfer is refused from either
// side of the counted warehouse; a stocktake dated before is refused as the
// other documents are.
TEST_F(CountedTest, EveryKindIsRefusedBeforeTheCount) {
    const struct {
        QString no, wh;
        QString other = W2;
    } cases[] = {
        {QStringLiteral("CJ25032010001"), W1},  {QStringLiteral("CT25032010001"), W1},
        {QStringLiteral("XS25033110001"), W1},  {QStringLiteral("XT25032010001"), W1},
        {QStringLiteral("DB25032010001"), W1},  {QStringLiteral("DB25032010002"), W2, W1},
        {QStringLiteral("BS25033110001"), W1},  {QStringLiteral("BY25032010001"), W1},
        {QStringLiteral("PD25032010001"), W1},
    };
    const QMap<QString, QStringList> shop = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.no.toStdString());
        const QString day = QStringLiteral("2025-03-") + c.no.mid(6, 2);
        saveDoc(c.no, day, c.wh, G1, 2, c.other);
        const Outcome o = auditDoc(c.no);
        EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
        // A stocktake meets its own check of later business first.
        if (c.no.startsWith(QLatin1String("PD"))) EXPECT_TRUE(o.text().contains(kCount)) << o.text().toStdString();
        else EXPECT_EQ(o.text(), countedText(c.no, kCount, QStringLiteral("2025-03-31"), false));
    }
    // Nothing moved but the documents saved pending.
    QMap<QString, QStringList> now = snapshot();
    for (const char* t : {"jxc_jhd", "jxc_jhsp", "jxc_thd", "jxc_thsp", "jxc_lsxsd", "jxc_lsxssp", "jxc_xsthd", "jxc_xsthsp",
                          "jxc_kcdbd", "jxc_dbsp", "jxc_bsd", "jxc_bssp", "jxc_byd", "jxc_bysp", "jxc_kcpd", "jxc_kcpdsp"})
        now.insert(QLatin1String(t), shop.value(QLatin1String(t)));
    expectSame(shop, now);

    // Audited before the count, taken back after it.
    ASSERT_TRUE(UnauditStocktake(kCount));
    for (const auto& c : cases) {
        if (c.no.startsWith(QLatin1String("PD"))) continue;  // the counts stay apart below
        SCOPED_TRACE(c.no.toStdString());
        ASSERT_TRUE(auditDoc(c.no)) << c.no.toStdString();
    }
    exec("update jxc_kcpdsp set kc_sl=?, pd_zje=(pd_sl-?)*5 where gl_djh=?",
         {kcSl(G1, W1), kcSl(G1, W1), kCount});
    ASSERT_TRUE(AuditStocktake(kCount));
    const double counted = kcSl(G1, W1);
    EXPECT_EQ(counted, 98);
    for (const auto& c : cases) {
        if (c.no.startsWith(QLatin1String("PD"))) continue;
        SCOPED_TRACE(c.no.toStdString());
        EXPECT_EQ(UnauditDocument(c.no).text(), countedText(c.no, kCount, QStringLiteral("2025-03-31"), true));
    }
    EXPECT_EQ(kcSl(G1, W1), counted);
    expectInvariants();
}

// The transfer of the issue: 1 of G1 moved into W2 on 03-15, W2 counted 0
// on 03-31 (the one was used). Taking the transfer back left W2's goods and
// batch at -1; it is refused, W2 keeps the 0 it counted.
TEST_F(CountedTest, ATransferIntoACountedWarehouseStays) {
    ASSERT_TRUE(UnauditStocktake(kCount));  // W1's count is not this case's
    saveTransfer(QStringLiteral("DB25031510001"), QStringLiteral("2025-03-15"), W1, W2, G1, 1);
    ASSERT_TRUE(AuditTransfer(QStringLiteral("DB25031510001")));
    saveStocktake(QStringLiteral("PD25033110002"), QStringLiteral("2025-03-31"), W2, G1, 0, 6);
    ASSERT_TRUE(AuditStocktake(QStringLiteral("PD25033110002")));
    ASSERT_EQ(kcSl(G1, W2), 0);
    EXPECT_EQ(UnauditTransfer(QStringLiteral("DB25031510001")).text(),
              countedText(QStringLiteral("DB25031510001"), QStringLiteral("PD25033110002"), QStringLiteral("2025-03-31"), true));
    EXPECT_EQ(kcSl(G1, W2), 0);
    EXPECT_EQ(batchQty(G1, W2, QStringLiteral("B1")), 0);
    // A count taken back while a later one of its goods stands would change
    // what the later one counted: refused too.
    saveStocktake(QStringLiteral("PD25040110001"), QStringLiteral("2025-04-01"), W2, G1, 0, 0);
    ASSERT_TRUE(AuditStocktake(QStringLiteral("PD25040110001")));
    EXPECT_EQ(UnauditStocktake(QStringLiteral("PD25033110002")).text(),
              countedText(QStringLiteral("PD25033110002"), QStringLiteral("PD25040110001"), QStringLiteral("2025-04-01"), true));
    expectInvariants();
}

// Goods receipts move the shelf without ledger rows of their own: one dated
// on or before the count is refused both ways too.
TEST_F(CountedTest, AGoodsReceiptBeforeTheCountIsRefused) {
    cs_sprk = QStringLiteral("True");
    cs_shdj = QStringLiteral("False");
    saveReceipt(QStringLiteral("CJ25030510001"), QStringLiteral("2025-03-05"), W1, {{G2, 8, 3, QStringLiteral("C9")}}, 0,
                QStringLiteral("1"));
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030510001")));
    const auto receive = [&](const QString& no, const QString& date) {
        exec("insert into jxc_rksp (gl_djh, rk_sl, rk_zsl, g_sn, a_name, j_sn, id2, t_ph, t_yxq, t_scrq, dw_name, "
             "t_jhrq) select ?, 4, 4, g_sn, ?, j_sn, id2, t_ph, t_yxq, t_scrq, '盒', ? from jxc_jhsp where j_sn=?",
             {no, CurrentOperatorName, date, QStringLiteral("CJ25030510001")});
        const GoodsReceiptSaveResult r = SaveGoodsReceipt(
            {.proposedNo = no, .date = date, .warehouse = W1, .party = GHS, .handler = STAFF, .note = {}, .totalQty = 4});
        EXPECT_TRUE(r.outcome) << r.outcome.text().toStdString();
        return r.saved;
    };
    const SavedDocument first = receive(QStringLiteral("RK25030610001"), QStringLiteral("2025-03-06"));
    const Outcome received = AuditGoodsReceipt(first.id);
    ASSERT_TRUE(received.ok()) << received.text().toStdString();
    saveStocktake(QStringLiteral("PD25033110002"), QStringLiteral("2025-03-31"), W1, G2, 4, 4);
    exec("update jxc_kcpdsp set t_ph='C9' where gl_djh='PD25033110002'");
    ASSERT_TRUE(AuditStocktake(QStringLiteral("PD25033110002")));
    EXPECT_EQ(CheckUnauditGoodsReceipt(first.number).refusal.text(),
              countedText(first.number, QStringLiteral("PD25033110002"), QStringLiteral("2025-03-31"), true));
    EXPECT_EQ(UnauditGoodsReceipt(first.number).kind(), Outcome::Kind::Refused);
    const SavedDocument second = receive(QStringLiteral("RK25033110001"), QStringLiteral("2025-03-31"));
    EXPECT_EQ(AuditGoodsReceipt(second.id).text(),
              countedText(second.number, QStringLiteral("PD25033110002"), QStringLiteral("2025-03-31"), false));
    EXPECT_EQ(kcSl(G2, W1), 4);
    expectCountsKept();  // the shelf is behind the books until all is received
}

}  // namespace
