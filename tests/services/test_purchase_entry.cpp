// Entering and saving a purchase receipt without forms: the line record's
// formulas and rounding, the lines written under a settled number (a second
// operator's clash moves them, nothing lost), barcodes, the picker's
// staging rows, the save with the audit-on-save rule, the audits of a
// pending receipt, deleting lines and documents, re-dating, and one batch
// number for every writer and look-up.
#include "services/documents/docentry.h"
#include "services/documents/purchaseline.h"
#include "services/purchasing/purchasereceipt.h"
#include "test_posting_fixture.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace posting_test;

namespace {

LineDecimals decimals(int price, int amount, bool round) { return LineDecimals{price, amount, round}; }

PurchaseLine line(double dj, double tax, double dzl, double sl) {
    PurchaseLine l;
    l.dj = dj;
    l.tax = tax;
    l.taxdj = RoundToDecimals(TaxPriceOf(dj, tax), 2);
    l.dzl = dzl;
    l.sl = sl;
    l.zsl = sl;
    ComputeAmounts(l, decimals(2, 2, true), true);
    return l;
}

}  // namespace

TEST(PurchaseLineRecord, InPlaceEditsKeepTheValuesTogether) {
    const LineDecimals d = decimals(2, 2, true);
    struct Case {
        const char* what;
        LineField field;
        const char* text;
        double dj, taxdj, tax, dzl, sl, zsl, je, taxje, zje;
    };
    // Start: price 10, tax 13 %, discount 1, quantity 2 (factor 12 for quantity edits).
    const Case cases[] = {
        {"price", LineField::Price, "20", 20, 22.6, 13, 1, 2, 2, 40, 5.2, 45.2},
        {"price negative is 0", LineField::Price, "-3", 0, 0, 13, 1, 2, 2, 0, 0, 0},
        {"price empty is 0", LineField::Price, "", 0, 0, 13, 1, 2, 2, 0, 0, 0},
        {"price with tax", LineField::TaxPrice, "22.6", 20, 22.6, 13, 1, 2, 2, 40, 5.2, 45.2},
        {"tax rate keeps the amount", LineField::TaxRate, "0", 10, 10, 0, 1, 2, 2, 20, 0, 20},
        {"quantity in a unit of 12", LineField::Quantity, "3", 10, 11.3, 13, 1, 3, 36, 30, 3.9, 33.9},
        {"quantity 0 is 1", LineField::Quantity, "0", 10, 11.3, 13, 1, 1, 12, 10, 1.3, 11.3},
        {"quantity negative is 1", LineField::Quantity, "-5", 10, 11.3, 13, 1, 1, 12, 10, 1.3, 11.3},
        {"discount", LineField::Discount, "0.9", 10, 11.3, 13, 0.9, 2, 2, 18, 2.34, 20.34},
        {"discount 0 is 1", LineField::Discount, "0", 10, 11.3, 13, 1, 2, 2, 20, 2.6, 22.6},
    };
    for (const Case& c : cases) {
        const PurchaseLine v = EditLine(line(10, 13, 1, 2), c.field, QString::fromUtf8(c.text), 12, d);
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(v.dj, c.dj);
        EXPECT_DOUBLE_EQ(v.taxdj, c.taxdj);
        EXPECT_DOUBLE_EQ(v.tax, c.tax);
        EXPECT_DOUBLE_EQ(v.dzl, c.dzl);
        EXPECT_DOUBLE_EQ(v.sl, c.sl);
        EXPECT_DOUBLE_EQ(v.zsl, c.zsl);
        EXPECT_NEAR(v.je, c.je, 1e-9);
        EXPECT_NEAR(v.taxje, c.taxje, 1e-9);
        EXPECT_NEAR(v.zje, c.zje, 1e-9);
    }
    // The tax-rate edit leaves the stored amount without tax as it was.
    PurchaseLine odd = line(10, 0, 1, 2);
    odd.je = 19.99;
    EXPECT_DOUBLE_EQ(EditLine(odd, LineField::TaxRate, "13", 1, d).je, 19.99);
    // A number is read as the forms read it; letters are no number.
    double v = 0;
    EXPECT_FALSE(ParseLineNumber(QStringLiteral("1a"), &v));
    EXPECT_TRUE(ParseLineNumber(QStringLiteral(" 2.5 "), &v));
    EXPECT_DOUBLE_EQ(v, 2.5);
}

TEST(PurchaseLineRecord, DialogRoundingAndDefaults) {
    // Prices round half away from zero after the small addend.
    const PurchaseLine p = ConfirmLine({.price = 10.005, .taxPrice = -10.005, .total = 1}, decimals(2, 2, false));
    EXPECT_DOUBLE_EQ(p.dj, 10.01);
    EXPECT_DOUBLE_EQ(p.taxdj, -10.0);
    // Amounts unrounded without cs_zjews, rounded with it.
    const LineEntry e{.price = 3.33, .taxPrice = 3.33, .discount = 0.95, .quantity = 3, .total = 9.49};
    EXPECT_NEAR(ConfirmLine(e, decimals(2, 2, false)).je, 9.4905, 1e-12);
    EXPECT_DOUBLE_EQ(ConfirmLine(e, decimals(2, 2, true)).je, 9.49);
    // A total typed over a zero price: price = total / quantity, discount 1, tax 0.
    const PurchaseLine t = ConfirmLine({.price = 0, .taxPrice = 0, .taxRate = 13, .discount = 0.8, .quantity = 4,
                                        .total = 50},
                                       decimals(2, 2, false));
    EXPECT_DOUBLE_EQ(t.dj, 12.5);
    EXPECT_DOUBLE_EQ(t.taxdj, 12.5);
    EXPECT_DOUBLE_EQ(t.tax, 0);
    EXPECT_DOUBLE_EQ(t.dzl, 1);
    EXPECT_DOUBLE_EQ(t.zje, 50);
    // Base quantity in an auxiliary unit.
    EXPECT_DOUBLE_EQ(ConfirmLine({.quantity = 2, .factor = 12}, decimals(2, 2, false)).zsl, 24);
    // A scan: one unit, then one more.
    const PurchaseLine s = AddOneUnit(OneUnitLine(7.5, 10, decimals(2, 2, false)), 10, decimals(2, 2, false));
    EXPECT_DOUBLE_EQ(s.sl, 2);
    EXPECT_DOUBLE_EQ(s.zsl, 20);
    EXPECT_DOUBLE_EQ(s.zje, 15);

    // Expiry from the production date and the shelf life; read back.
    EXPECT_EQ(ExpiryText(DefaultExpiry(QDate(2024, 1, 31), 1, false), false), "2024-02");
    EXPECT_EQ(ExpiryText(DefaultExpiry(QDate(2024, 1, 31), 1, true), true), "2024-02-28");
    EXPECT_EQ(ExpiryText(DefaultExpiry(QDate(2024, 3, 10), 0, true), true), "2024-03-09");
    const QDate today(2025, 3, 5);
    EXPECT_EQ(ExpiryDateOf(QStringLiteral("2024-05"), today), QDate(2024, 5, 1));
    EXPECT_EQ(ExpiryDateOf(QStringLiteral("0000-00"), today), today);
    EXPECT_EQ(ExpiryDateOf(QString(), today), today);
    EXPECT_TRUE(ExpiryBeforeProduction(QDate(2024, 2, 1), QDate(2024, 1, 1), false));
    EXPECT_FALSE(ExpiryBeforeProduction(QDate(2024, 1, 20), QDate(2024, 1, 1), false));  // same month
    EXPECT_TRUE(ExpiryBeforeProduction(QDate(2024, 1, 20), QDate(2024, 1, 19), true));

    // One batch number for every writer and look-up.
    EXPECT_EQ(NormalizeBatchNo(QStringLiteral(" 2024-01/A ")), QStringLiteral("2024－01／A"));
    EXPECT_EQ(NormalizeBatchNo(NormalizeBatchNo(QStringLiteral("a'b%c"))), NormalizeBatchNo(QStringLiteral("a'b%c")));
    EXPECT_FALSE(NormalizeBatchNo(QString()).isNull());
    // Search text in LIKE: its own wildcards match themselves.
    EXPECT_EQ(LikeContainsPattern(QStringLiteral("5%_a\\")), QStringLiteral("%5\\%\\_a\\\\%"));
}

namespace {

class PurchaseEntryTest : public PostingTest {
protected:
    const QString kDate = QStringLiteral("2025-03-05");

    void SetUp() override {
        PostingTest::SetUp();
        cs_sprk = QStringLiteral("False");
        cs_shdj = QStringLiteral("0");
        cs_fzdw = QStringLiteral("True");
        cs_possk = QStringLiteral("True");
        cs_cgdj = QStringLiteral("0");
        exec("update jxc_goods set g_sptm='6901' where g_sn=?", {G1});
        exec("update jxc_goods set g_sptm='6902' where g_sn=?", {G2});
        exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_pjjj, g_scjj, g_jj) "
             "values (?, '箱', '6901-BOX', 10, 48, 47, 46)",
             {G1});
        exec("insert into jxc_goodstm (g_sn, g_sptm) values (?, '6902-EXTRA')", {G2});
    }

    // A receipt entered through the routines the form calls.
    QString entry() { return ProposeDocNo(QStringLiteral("CJ"), kDate); }
    ReceiptHeader header(const QString& no, double paid) {
        ReceiptHeader h = entryHeader<ReceiptHeader>(no, kDate);
        h.paid = paid;
        return h;
    }
    static void asOperator(const QString& name) { CurrentOperatorName = name; }
};

}  // namespace

TEST_F(PurchaseEntryTest, BarcodesAddLinesInTheirUnits) {
    QString no = entry();
    // A unit barcode: one box of 10 at the box's average price.
    ScanResult r = ScanBarcode(QStringLiteral("CJ"), &no, kDate, QStringLiteral(" 6901-BOX "), false);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    LineRecord l = ReadLine(QStringLiteral("CJ"), LineStore::Entry, r.lineId);
    EXPECT_EQ(l.unit, "箱");
    EXPECT_DOUBLE_EQ(l.v.sl, 1);
    EXPECT_DOUBLE_EQ(l.v.zsl, 10);
    EXPECT_DOUBLE_EQ(l.v.dj, 48);
    EXPECT_EQ(l.expiry, "0000-00");
    EXPECT_EQ(l.production, kDate);
    // Scanned again: the same line, two boxes (cs_possk on) ...
    r = ScanBarcode(QStringLiteral("CJ"), &no, kDate, QStringLiteral("6901-BOX"), false);
    EXPECT_TRUE(r.increased);
    l = ReadLine(QStringLiteral("CJ"), LineStore::Entry, r.lineId);
    EXPECT_DOUBLE_EQ(l.v.sl, 2);
    EXPECT_DOUBLE_EQ(l.v.zsl, 20);
    EXPECT_DOUBLE_EQ(l.v.zje, 96);
    EXPECT_DOUBLE_EQ(num("select jh_rksl from jxc_jhsp where id=?", {r.lineId}), 2);
    // ... a new line when it is off.
    cs_possk = QStringLiteral("False");
    EXPECT_FALSE(ScanBarcode(QStringLiteral("CJ"), &no, kDate, QStringLiteral("6901-BOX"), false).increased);
    EXPECT_EQ(count("jxc_jhsp", "j_sn=?", {no}), 2);
    // An extra barcode: the base unit.
    r = ScanBarcode(QStringLiteral("CJ"), &no, kDate, QStringLiteral("6902-EXTRA"), false);
    EXPECT_EQ(ReadLine(QStringLiteral("CJ"), LineStore::Entry, r.lineId).unit, "盒");
    // Refusals write nothing: an unknown code, a duplicate, and codes of
    // units and extras while auxiliary units are off.
    const auto before = snapshot();
    EXPECT_EQ(ScanBarcode(QStringLiteral("CJ"), &no, kDate, QStringLiteral("nope"), false).outcome.text(),
              "没有找到与该条码匹配的商品，请检查！");
    EXPECT_EQ(ScanBarcode(QStringLiteral("CJ"), &no, kDate, QStringLiteral("6901"), true).outcome.text(),
              "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");
    cs_fzdw = QStringLiteral("False");
    EXPECT_FALSE(ScanBarcode(QStringLiteral("CJ"), &no, kDate, QStringLiteral("6901-BOX"), false).outcome.ok());
    EXPECT_FALSE(ScanBarcode(QStringLiteral("CJ"), &no, kDate, QStringLiteral("6902-EXTRA"), false).outcome.ok());
    expectSame(before, snapshot());
}

TEST_F(PurchaseEntryTest, ASecondOperatorsClashMovesTheLinesAndLosesNone) {
    QString mine = entry();
    ASSERT_TRUE(ScanBarcode(QStringLiteral("CJ"), &mine, kDate, QStringLiteral("6901"), false).outcome.ok());
    // Another operator proposed the same number and entered a line under it.
    asOperator(QStringLiteral("clerk2"));
    exec("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zje, a_name) values (?, ?, 1, 3, 'clerk2')", {mine, G2});
    asOperator(QStringLiteral("admin"));
    const QString proposed = mine;
    // The next line settles the number: mine move to a fresh one, theirs stay.
    ASSERT_TRUE(ScanBarcode(QStringLiteral("CJ"), &mine, kDate, QStringLiteral("6902"), false).outcome.ok());
    EXPECT_NE(mine, proposed);
    EXPECT_EQ(count("jxc_jhsp", "j_sn=? and a_name='admin'", {mine}), 2);
    EXPECT_EQ(count("jxc_jhsp", "j_sn=?", {proposed}), 1);
    // The save settles again; the header carries my lines only.
    const ReceiptSaveResult s = SavePurchaseReceipt(header(mine, 8));
    ASSERT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
    EXPECT_EQ(s.saved.number, mine);
    EXPECT_EQ(count("jxc_jhd", "j_sn=?", {mine}), 1);
    EXPECT_EQ(count("jxc_jhsp", "j_sn=? and a_name='clerk2'", {proposed}), 1);
    // Another operator saved a receipt under my proposal before my first
    // line: the line goes under the next number.
    QString next = entry();
    const QString proposal = next;
    exec("insert into jxc_jhd (j_sn, j_status, a_name, ghs_sn, ck_sn, j_jhrq) values (?, 0, 'clerk2', ?, ?, ?)",
         {next, GHS, W1, kDate});
    ASSERT_TRUE(ScanBarcode(QStringLiteral("CJ"), &next, kDate, QStringLiteral("6901"), false).outcome.ok());
    EXPECT_NE(next, proposal);
    const ReceiptSaveResult s2 = SavePurchaseReceipt(header(next, 5));
    ASSERT_TRUE(s2.outcome.ok());
    EXPECT_EQ(s2.saved.number, next);
    EXPECT_EQ(count("jxc_jhsp", "j_sn=?", {next}), 1);
    EXPECT_EQ(count("jxc_jhsp", "j_sn=?", {proposal}), 0);
}

TEST_F(PurchaseEntryTest, SaveLeavesUnauditedOrAuditsOnlyWithTheRight) {
    // Unaudited: the log line, received quantities, the difference on a "00000000" line.
    cs_xsjgts = QStringLiteral("1");
    QString no = entry();
    ASSERT_TRUE(ScanBarcode(QStringLiteral("CJ"), &no, kDate, QStringLiteral("6901"), false).outcome.ok());
    exec("update jxc_jhsp set jh_dj=100, jh_taxdj=100, jh_je=100, jh_zje=100 where j_sn=?", {no});
    ReceiptSaveResult r = SavePurchaseReceipt(header(no, 95));
    ASSERT_TRUE(r.outcome.ok());
    EXPECT_FALSE(r.audited);
    EXPECT_TRUE(r.notice.isEmpty());
    EXPECT_DOUBLE_EQ(num("select j_yfje from jxc_jhd where id=?", {r.saved.id}), 100);
    EXPECT_DOUBLE_EQ(num("select j_sfje from jxc_jhd where id=?", {r.saved.id}), 95);
    EXPECT_DOUBLE_EQ(num("select jh_zje from jxc_jhsp where j_sn=? and g_sn='00000000'", {no}), -5);
    EXPECT_EQ(count("jxc_log", "log_note like ?", {QStringLiteral("增加未审核进货单") + no + QStringLiteral("%")}), 1);
    // Audited as saved: the discount becomes the difference.
    ASSERT_TRUE(AuditSavedReceipt(r.saved.id).ok());
    EXPECT_DOUBLE_EQ(num("select j_yhje from jxc_jhd where id=?", {r.saved.id}), 5);
    EXPECT_EQ(count("jxc_goodslist", "gl_djh=? and g_sn<>'00000000'", {no}), 1);
    expectInvariants();

    // cs_shdj on with the right: audited at once.
    cs_shdj = QStringLiteral("1");
    QString two = entry();
    ASSERT_TRUE(ScanBarcode(QStringLiteral("CJ"), &two, kDate, QStringLiteral("6902"), false).outcome.ok());
    r = SavePurchaseReceipt(header(two, 3));
    ASSERT_TRUE(r.outcome.ok());
    EXPECT_TRUE(r.audited);
    EXPECT_EQ(text("select j_status from jxc_jhd where id=?", {r.saved.id}), "1");

    // Without the right (cggl 6): saved unaudited, and the user is told.
    exec("insert into jxc_role (r_sn, r_name, cggl) values ('100009', 'clerk', '11111011111111111111')");
    CurrentRoleCode = QStringLiteral("100009");
    ASSERT_FALSE(MayAuditPurchaseReceipts());
    QString three = entry();
    ASSERT_TRUE(ScanBarcode(QStringLiteral("CJ"), &three, kDate, QStringLiteral("6902"), false).outcome.ok());
    r = SavePurchaseReceipt(header(three, 3));
    ASSERT_TRUE(r.outcome.ok());
    EXPECT_FALSE(r.audited);
    EXPECT_TRUE(r.notice.contains(QStringLiteral("没有审核采购进货单的权限"))) << r.notice.toStdString();
    EXPECT_EQ(text("select j_status from jxc_jhd where id=?", {r.saved.id}), "0");
    EXPECT_EQ(count("jxc_goodslist", "gl_djh=?", {three}), 0);
    expectInvariants();
}

TEST_F(PurchaseEntryTest, BadSavesWriteNothing) {
    QString no = entry();
    // No line.
    ReceiptSaveResult r = SavePurchaseReceipt(header(no, 0));
    EXPECT_EQ(r.outcome.text(), "单据中没有业务发生，不能保存！");
    ASSERT_TRUE(ScanBarcode(QStringLiteral("CJ"), &no, kDate, QStringLiteral("6901"), false).outcome.ok());
    const auto before = snapshot();
    // A supplier deleted while the form was open.
    ReceiptHeader h = header(no, 5);
    h.supplier = QStringLiteral("999999");
    r = SavePurchaseReceipt(h);
    EXPECT_EQ(r.outcome.kind(), Outcome::Kind::Refused);
    expectSame(before, snapshot());
    // The database held by another program longer than the busy timeout.
    db::SqlConnection other(QStringLiteral("other"));
    other.open(MainDb()->filePath());
    other.setBusyTimeout(100);
    MainDb()->setBusyTimeout(200);
    other.begin();
    r = SavePurchaseReceipt(header(no, 5));
    other.rollback();
    EXPECT_EQ(r.outcome.kind(), Outcome::Kind::Failed);
    EXPECT_EQ(r.outcome.text(), db::busyMessage());
    expectSame(before, snapshot());
    // A letter in a price typed in place.
    const qint64 id = qint64(num("select id from jxc_jhsp where j_sn=?", {no}));
    EXPECT_EQ(EditLineField(QStringLiteral("CJ"), LineStore::Entry, id, QStringLiteral("dj"), QStringLiteral("1o"), &no,
                            kDate)
                  .text(),
              "“单价”必须是数字，请重新输入！");
    expectSame(before, snapshot());
}

TEST_F(PurchaseEntryTest, DateChangeMovesTheLinesInOneStepOrNotAtAll) {
    QString no = entry();
    ASSERT_TRUE(ScanBarcode(QStringLiteral("CJ"), &no, kDate, QStringLiteral("6901"), false).outcome.ok());
    ASSERT_TRUE(ScanBarcode(QStringLiteral("CJ"), &no, kDate, QStringLiteral("6902"), false).outcome.ok());
    // The database held by another program: nothing moves, the failure is told.
    db::SqlConnection other(QStringLiteral("other"));
    other.open(MainDb()->filePath());
    MainDb()->setBusyTimeout(200);
    other.begin();
    QString moved = no;
    Outcome o = RedateEntry(QStringLiteral("CJ"), no, QStringLiteral("2025-03-04"), &moved);
    other.rollback();
    EXPECT_FALSE(o.ok());
    EXPECT_EQ(moved, no);
    EXPECT_EQ(count("jxc_jhsp", "j_sn=?", {no}), 2);
    // Then it moves both lines.
    o = RedateEntry(QStringLiteral("CJ"), no, QStringLiteral("2025-03-04"), &moved);
    ASSERT_TRUE(o.ok());
    EXPECT_TRUE(moved.startsWith(QStringLiteral("CJ250304")));
    EXPECT_EQ(count("jxc_jhsp", "j_sn=?", {moved}), 2);
    EXPECT_EQ(count("jxc_jhsp", "j_sn=?", {no}), 0);
}

TEST_F(PurchaseEntryTest, PickerCopiesWhatItShowsFreeLinesIncluded) {
    ASSERT_TRUE(ClearStaging().ok());
    ASSERT_TRUE(StageGoods(G1, kDate).ok());
    LineRecord free;
    free.goods = G2;
    free.unit = QStringLiteral("盒");
    free.batch = QStringLiteral(" L-1/2 ");
    free.expiry = QStringLiteral("2026-01");
    free.production = kDate;
    free.v = ConfirmLine({.price = 3, .taxPrice = 3, .discount = 0, .quantity = 4}, CurrentLineDecimals());
    free.v.dzl = 0;  // a free line
    ASSERT_TRUE(StoreLine(QStringLiteral("CJ"), LineStore::Staging, free).ok());
    exec("insert into jxc_tempspxf2 (a_name, g_sn, ts_sl) values ('admin', '', 1)");  // goods-less, dropped
    exec("insert into jxc_tempspxf2 (a_name, g_sn, ts_sl) values ('clerk2', ?, 7)", {G1});  // not mine
    EXPECT_TRUE(GoodsAlreadyPicked(QStringLiteral("CJ"), G1, {}, 0));
    QString no = entry();
    ASSERT_TRUE(CopyStagedLines(QStringLiteral("CJ"), &no, kDate).ok());
    EXPECT_EQ(count("jxc_jhsp", "j_sn=?", {no}), 2);
    EXPECT_EQ(text("select t_ph from jxc_jhsp where j_sn=? and g_sn=?", {no, G2}), "L－1／2");
    EXPECT_DOUBLE_EQ(num("select jh_dzl from jxc_jhsp where j_sn=? and g_sn=?", {no, G2}), 0);
    EXPECT_DOUBLE_EQ(num("select jh_rksl from jxc_jhsp where j_sn=? and g_sn=?", {no, G2}), 4);
    EXPECT_EQ(count("jxc_tempspxf2", "a_name='admin'"), 0);
    EXPECT_EQ(count("jxc_tempspxf2", "a_name='clerk2'"), 1);
    // The batch reaches jxc_tkc as written, and a look-up by the typed text finds it.
    ReceiptSaveResult r = SavePurchaseReceipt(header(no, num("select sum(jh_zje) from jxc_jhsp where j_sn=?", {no})));
    ASSERT_TRUE(r.outcome.ok());
    ASSERT_TRUE(AuditSavedReceipt(r.saved.id).ok());
    EXPECT_EQ(GetBatchStockQty(QStringLiteral("L-1/2 "), QStringLiteral("2026-01"), kDate, G2, W1), "4");
    IncreaseBatchStock(G2, W1, 1.0, QStringLiteral("2026-01"), QStringLiteral("L-1/2"), kDate);
    EXPECT_EQ(count("jxc_tkc", "g_sn=?", {G2}), 1);
    EXPECT_DOUBLE_EQ(batchQty(G2, W1, QStringLiteral("L－1／2")), 5);
}

TEST_F(PurchaseEntryTest, DeletingAPendingDocumentTakesItsContractAndPhotosAlong) {
    QDir(os::programDir()).mkpath(QStringLiteral("picture"));
    auto savedWithContract = [&](const QString& contract) {
        QString no = entry();
        EXPECT_TRUE(ScanBarcode(QStringLiteral("CJ"), &no, kDate, QStringLiteral("6901"), false).outcome.ok());
        EXPECT_TRUE(ScanBarcode(QStringLiteral("CJ"), &no, kDate, QStringLiteral("6902"), false).outcome.ok());
        exec("insert into jxc_htgl (ht_sn, ht_name, ht_type) values (?, 'c', 'ghs')", {contract});
        ReceiptHeader h = header(no, 0);
        h.contract = contract;
        h.settlement = 1;
        const ReceiptSaveResult r = SavePurchaseReceipt(h);
        EXPECT_TRUE(r.outcome.ok());
        EXPECT_EQ(text("select gl_djh from jxc_htgl where ht_sn=?", {contract}), r.saved.number);
        for (int n = 1; n <= 3; ++n) {
            QFile f(PhotoPath(r.saved.number, n));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        return r.saved;
    };
    // The last line deleted: the document goes, with contract and photos.
    const SavedDocument a = savedWithContract(QStringLiteral("900001"));
    const db::ResultSet lines = testing_support::rows("select id from jxc_jhsp where j_sn=? order by id", {a.number});
    bool gone = true;
    ASSERT_TRUE(DeletePendingLine(QStringLiteral("CJ"), a.id, lines.rows[0][0].toLongLong(), &gone).ok());
    EXPECT_FALSE(gone);
    ASSERT_TRUE(UpdatePendingTotals(QStringLiteral("CJ"), a.id).ok());
    EXPECT_DOUBLE_EQ(num("select j_yfje from jxc_jhd where id=?", {a.id}),
                     num("select jh_zje from jxc_jhsp where j_sn=?", {a.number}));
    ASSERT_TRUE(DeletePendingLine(QStringLiteral("CJ"), a.id, lines.rows[1][0].toLongLong(), &gone).ok());
    EXPECT_TRUE(gone);
    EXPECT_EQ(count("jxc_jhd", "id=?", {a.id}), 0);
    EXPECT_EQ(count("jxc_htgl", "ht_sn='900001'"), 0);
    EXPECT_FALSE(QFile::exists(PhotoPath(a.number, 1)));
    EXPECT_EQ(count("jxc_log", "log_note=?", {QStringLiteral("因删除单据的所有商品而删除采购进货单：") + a.number}), 1);
    // The whole document deleted.
    const SavedDocument b = savedWithContract(QStringLiteral("900002"));
    ASSERT_TRUE(DeletePendingDocument(QStringLiteral("CJ"), b.id).ok());
    EXPECT_EQ(count("jxc_jhsp", "j_sn=?", {b.number}), 0);
    EXPECT_EQ(count("jxc_htgl", "ht_sn='900002'"), 0);
    EXPECT_FALSE(QFile::exists(PhotoPath(b.number, 3)));
    // An audited one is no longer pending.
    const SavedDocument c = savedWithContract(QStringLiteral("900003"));
    ASSERT_TRUE(AuditSavedReceipt(c.id).ok());
    EXPECT_EQ(DeletePendingDocument(QStringLiteral("CJ"), c.id).kind(), Outcome::Kind::Changed);
}

TEST_F(PurchaseEntryTest, ConfirmedAuditAndHeaderChange) {
    QString no = entry();
    ASSERT_TRUE(ScanBarcode(QStringLiteral("CJ"), &no, kDate, QStringLiteral("6901"), false).outcome.ok());
    exec("update jxc_jhsp set jh_dj=1000, jh_taxdj=1000, jh_je=1000, jh_zje=1000 where j_sn=?", {no});
    ReceiptHeader h = header(no, 1000);
    ReceiptSaveResult r = SavePurchaseReceipt(h);
    ASSERT_TRUE(r.outcome.ok());
    // Re-dated: a new number, the lines and the photographs follow.
    QDir(os::programDir()).mkpath(QStringLiteral("picture"));
    QFile f(PhotoPath(no, 2));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString moved;
    HeaderChange c{QStringLiteral("2025-03-03"), GHS, W2, STAFF,
                   {{QStringLiteral("j_yf"), 5}, {QStringLiteral("j_yffs"), QStringLiteral("对方付运费")}}};
    EXPECT_TRUE(RedateNumber(QStringLiteral("CJ"), no, kDate, kDate) == no);
    ASSERT_TRUE(ChangePendingHeader(QStringLiteral("CJ"), r.saved.id, c, &moved).ok());
    EXPECT_TRUE(moved.startsWith(QStringLiteral("CJ250303")));
    EXPECT_EQ(count("jxc_jhsp", "j_sn=?", {moved}), 1);
    EXPECT_EQ(text("select ck_sn from jxc_jhd where id=?", {r.saved.id}), W2);
    EXPECT_TRUE(QFile::exists(PhotoPath(moved, 2)));
    EXPECT_FALSE(QFile::exists(PhotoPath(no, 2)));
    // Audited through the dialog: paid 950, settled at the amount paid; the
    // whole note of 200 characters kept.
    cs_xsjgts = QStringLiteral("1");
    const QString note = QString(200, QChar(u'药'));
    ASSERT_TRUE(AuditConfirmedReceipt(r.saved.id, {.paid = 950, .settlement = 0, .note = note + QStringLiteral("x"),
                                                   .account = QStringLiteral("现金")})
                    .ok());
    EXPECT_EQ(text("select j_note from jxc_jhd where id=?", {r.saved.id}), note);
    EXPECT_DOUBLE_EQ(num("select j_yfje from jxc_jhd where id=?", {r.saved.id}), 1000);
    EXPECT_DOUBLE_EQ(num("select j_yhje from jxc_jhd where id=?", {r.saved.id}), 50);
    EXPECT_DOUBLE_EQ(num("select jh_zje from jxc_jhsp where j_sn=? and g_sn='00000000'", {moved}), -50);
    EXPECT_DOUBLE_EQ(kcSl(G1, W2), 1);
    expectInvariants();
    // A second audit changes nothing.
    EXPECT_EQ(AuditConfirmedReceipt(r.saved.id, {.paid = 950}).kind(), Outcome::Kind::Changed);
}
