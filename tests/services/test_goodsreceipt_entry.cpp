// Entering a goods receipt's lines: quantities refused at 0, below 0 and
// above what is still open (cancelled quantities count as closed), a line
// of a document audited meanwhile left alone, staged rows copied under a
// number another operator's lines hold, the barcode entry by warehouse.
#include "services/purchasing/goodsreceipt.h"
#include "test_posting_fixture.h"

using namespace posting_test;

namespace {

const QString CJ = QStringLiteral("CJ25030510001");

// Fixture for the three tests: one audited purchase of 10 cartons in W1, 2 of them cancelled, so 8
// are open to receive.
class GoodsReceiptEntryTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        cs_sprk = QStringLiteral("True");
        cs_shdj = QStringLiteral("False");
        // 10 capsules (cartons of 12 in base units: 120), 2 of them cancelled before.
        saveReceipt(CJ, QStringLiteral("2025-03-05"), W1, {{G1, 10, 5, QStringLiteral("B9"), QStringLiteral("2027-01"), 12}},
                    0, QStringLiteral("1"));
        // The barcode is written straight into the purchase line, and the scan test finds the line
        // by it.
        exec("update jxc_jhsp set g_sptm='6901', dw_name='箱' where j_sn=?", {CJ});
        ASSERT_TRUE(audit(QStringLiteral("CJ"), CJ));
        // Cancelling after the audit leaves the ordered 10 as it is; only the open quantity drops,
        // 10 - 2 = 8.
        exec("update jxc_jhsp set jh_qxsl=2 where j_sn=?", {CJ});
        id2 = qint64(num("select id2 from jxc_jhsp where j_sn=?", {CJ}));
    }
    // Key of the purchase line in jxc_jhsp, read back in SetUp; staged and receipt lines refer to
    // the purchase line by it.
    qint64 id2 = 0;
};

}  // namespace

TEST_F(GoodsReceiptEntryTest, QuantitiesAreRefusedAtZeroBelowZeroAndAboveWhatIsOpen) {
    EXPECT_DOUBLE_EQ(ReadReceiptLine(id2).open(), 8);
    // 8.5 lies between the open 8 and the ordered 10, so it is refused only if the cancelled 2
    // count as closed. The accepted 8 must come last: each refusal expects an empty staging table.
    const struct {
        double qty;
        const char* refusal;  // nullptr: staged
    } cases[] = {{0, "数量不能为0！"}, {-1, "数量不能为0或负数！"}, {8.5, "入库数量不能大于进货数量！"}, {8, nullptr}};
    for (const auto& c : cases) {
        const Outcome o = StageReceiptLine(id2, c.qty, QStringLiteral("2025-03-06"));
        if (c.refusal) {
            EXPECT_EQ(o.text(), QString::fromUtf8(c.refusal)) << c.qty;
            EXPECT_EQ(count(QStringLiteral("jxc_tempspxf2")), 0);
        } else {
            ASSERT_TRUE(o) << o.text().toStdString();
        }
    }
    // 8 cartons x 12 = 96 base units. The query needs no condition because only one row was
    // staged.
    EXPECT_DOUBLE_EQ(num("select ts_zsl from jxc_tempspxf2"), 96);  // the line's own 12 per carton
    // The staged row alone makes the line count as picked; no receipt line exists yet under this
    // number.
    EXPECT_TRUE(ReceiptLineAlreadyPicked(id2, QStringLiteral("RK25030510001")));
    const qint64 staged = qint64(num("select id from jxc_tempspxf2"));
    // An edit keeps the same limit as the first entry: 9 is above the open 8. The accepted 5 then
    // recomputes the base quantity, 5 x 12 = 60.
    EXPECT_FALSE(StoreReceiptLineQty(LineStore::Staging, staged, 9, QStringLiteral("2025-03-06")));
    ASSERT_TRUE(StoreReceiptLineQty(LineStore::Staging, staged, 5, QStringLiteral("2025-03-07")));
    EXPECT_DOUBLE_EQ(num("select ts_zsl from jxc_tempspxf2"), 60);
}

TEST_F(GoodsReceiptEntryTest, StagedLinesFollowTheSettledNumberAndAuditedDocumentsStayAsTheyAre) {
    // Another operator's line holds the number this entry shows.
    exec("insert into jxc_rksp (gl_djh, rk_sl, g_sn, a_name) values ('RK25030510001', 1, ?, 'other')", {G2});
    ASSERT_TRUE(StageReceiptLine(id2, 3, QStringLiteral("2025-03-06")));
    QString no = QStringLiteral("RK25030510001");
    // The number goes in by pointer and comes back settled: 0001 is held by the other operator's
    // line, so the rows are copied under 0002 and the staging table is emptied.
    ASSERT_TRUE(CopyStagedReceiptLines(&no, QStringLiteral("2025-03-05")));
    EXPECT_EQ(no, QStringLiteral("RK25030510002"));
    EXPECT_EQ(count(QStringLiteral("jxc_rksp"), QStringLiteral("gl_djh=? and id2=? and j_sn=?"), {no, id2, CJ}), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_tempspxf2")), 0);
    exec("delete from jxc_rksp where a_name='other'");

    const GoodsReceiptSaveResult r = SaveGoodsReceipt({.proposedNo = no, .date = QStringLiteral("2025-03-05"),
                                                       .warehouse = W1, .party = GHS, .handler = STAFF,
                                                       .note = {}, .totalQty = 3});
    ASSERT_TRUE(r.outcome);
    ASSERT_TRUE(AuditGoodsReceipt(r.saved.id));
    const qint64 line = qint64(num("select id from jxc_rksp where gl_djh=?", {no}));
    // 4 would fit within the 8 that were open, so the Changed outcome comes from the audit and not
    // from the quantity; the line keeps its 3.
    const Outcome o = StoreReceiptLineQty(LineStore::Pending, line, 4, QStringLiteral("2025-03-06"));
    EXPECT_EQ(o.kind(), Outcome::Kind::Changed);
    EXPECT_DOUBLE_EQ(num("select rk_sl from jxc_rksp where id=?", {line}), 3);
}

TEST_F(GoodsReceiptEntryTest, ABarcodeFindsAnOpenLineOfTheWarehouse) {
    QString no = QStringLiteral("RK25030510001");
    EXPECT_TRUE(ScanReceiptBarcode(QStringLiteral("6901"), W2, &no, QStringLiteral("2025-03-05"))
                    .outcome.text()
                    .startsWith(QStringLiteral("没有找到与该条码匹配的商品")));
    // Spaces around the input and a full-width comma are accepted; after the comma stands the
    // batch, B9. The scan enters one carton, 1 x 12 = 12 base units.
    const ScanResult r = ScanReceiptBarcode(QStringLiteral(" 6901，B9 "), W1, &no, QStringLiteral("2025-03-05"));
    ASSERT_TRUE(r.outcome);
    EXPECT_DOUBLE_EQ(num("select rk_zsl from jxc_rksp where id=?", {r.lineId}), 12);
    EXPECT_EQ(text("select g_sptm from jxc_rksp where id=?", {r.lineId}), QStringLiteral("6901"));
    // A repeated scan, even without the batch, is refused and does not raise the quantity, so one
    // line remains.
    EXPECT_TRUE(ScanReceiptBarcode(QStringLiteral("6901"), W1, &no, QStringLiteral("2025-03-05"))
                    .outcome.text()
                    .startsWith(QStringLiteral("该商品已添加")));
    EXPECT_EQ(count(QStringLiteral("jxc_rksp")), 1);
}
