// Purchase documents filled from elsewhere, without forms: order and receipt
// lines from workbooks (each row's verdict, the lines written under the
// settled number) and audited orders copied into a receipt (open quantities,
// back-links, the refused second import, the order taken over at save).
#include "services/documents/docentry.h"
#include "services/purchasing/purchaseimport.h"
#include "services/purchasing/purchaseorder.h"
#include "services/purchasing/purchasereceipt.h"
#include "services/posting/unaudit.h"
#include "test_posting_fixture.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace posting_test;

namespace {

const QString kDate = QStringLiteral("2025-03-05");
const QString kName1 = QStringLiteral("阿莫西林胶囊");
const QString kName2 = QStringLiteral("维生素C片");

class PurchaseImportTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        cs_shdj = QStringLiteral("0");
        cs_cgdj = QStringLiteral("0");
        exec("update jxc_goods set g_sptm='6901' where g_sn=?", {G1});
        exec("update jxc_goods set g_sptm='6902' where g_sn=?", {G2});
    }
    static QString verdicts() {
        return text("select group_concat(ts_dzl||':'||ts_note, '|') from (select * from jxc_tempspxf2 where a_name=? "
                    "order by id)",
                    {CurrentOperatorName});
    }
    static imports::Sheet sheet(const imports::Layout& layout, const QVector<QStringList>& rows) {
        imports::Sheet s;
        s.titles = layout.titles;
        for (int i = 0; i < rows.size(); ++i) s.appendRow(i + 2, rows[i]);
        return s;
    }
    // An audited order of G1 x10 at 5 and G2 x4 at 3 (settled to payables).
    qint64 auditedOrder(QString* no) {
        QString entry = ProposeDocNo(QStringLiteral("CD"), kDate);
        for (const auto& [code, qty] : {std::pair{QStringLiteral("6901"), 10}, {QStringLiteral("6902"), 4}}) {
            const ScanResult r = ScanBarcode(QStringLiteral("CD"), &entry, kDate, code, false);
            EXPECT_TRUE(r.outcome.ok());
            EXPECT_TRUE(EditLineField(QStringLiteral("CD"), LineStore::Entry, r.lineId, QStringLiteral("sl"),
                                      QString::number(qty), &entry, kDate)
                            .ok());
        }
        OrderHeader h = entryHeader<OrderHeader>(entry, kDate);
        h.settlement = 1;
        h.note = QStringLiteral("三月订货");
        const ReceiptSaveResult s = SavePurchaseOrder(h);
        EXPECT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
        EXPECT_TRUE(AuditPurchaseOrder(s.saved.id).ok());
        *no = s.saved.number;
        return s.saved.id;
    }
    static qint64 orderLine(const QString& no, const QString& goods) {
        return qint64(num("select id from jxc_cgsp where gl_djh=? and g_sn=?", {no, goods}));
    }
    static QString receiptLines(const QString& rno) {
        return text("select group_concat(g_sn||'/'||jh_sl||'/'||jh_zje||'/'||jh_rksl||'/'||gl_djh2||'/'||id3, '|') "
                    "from (select * from jxc_jhsp where j_sn=? order by id)",
                    {rno});
    }
};

}  // namespace

// Every verdict of an order sheet, a cell that is no number among them: the
// sheet is staged whole, and the import writes the importable rows under a
// number another operator's lines no longer hold.
TEST_F(PurchaseImportTest, OrderSheetRowsAreJudgedAndTheImportableOnesWritten) {
    const imports::Sheet s = sheet(OrderImportLayout(),
                                   {{G1, kName1, "2.5", "10", "急用"},
                                    {G2, "别名", "3", "4", ""},
                                    {"99999999", kName1, "1", "1", ""},
                                    {G1, kName1, "2.5", "1", ""},
                                    {G2, kName2, "abc", "2", ""},
                                    {G2, kName2, "3", "两盒", ""},
                                    {G2, kName2, "3", "", ""},
                                    {G2, kName2, "3", "0", ""},
                                    {G2, kName2, "0", "5", ""},
                                    {G2, kName2, "3", "2,5", ""}});  // no thousands: no number, never 25
    const imports::StageResult staged = StageOrderSheet(s);
    ASSERT_TRUE(staged.outcome.ok()) << staged.outcome.text().toStdString();
    EXPECT_EQ(staged.total, 10);
    EXPECT_EQ(staged.refused, 6);
    EXPECT_EQ(verdicts(), QStringLiteral("0:可顺利导入|1:商品名称和编号不一致|2:商品不存在|1:商品编号与前面的行重复|"
                                         "2:单价不是有效的数字|2:数量不是有效的数字|2:数量不能为空|"
                                         "2:数量不能为零或负数|1:单价为零|2:数量不是有效的数字"));

    // Another operator's line holds the proposed number: the import renumbers.
    QString no = QStringLiteral("CD25030510001");
    exec("insert into jxc_cgsp (gl_djh, g_sn, jh_sl, a_name) values (?, ?, 1, 'clerk2')", {no, G2});
    cs_sprk = QStringLiteral("True");
    const imports::RunResult r = ImportOrderLines(&no, kDate);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_NE(no, QStringLiteral("CD25030510001"));
    EXPECT_EQ(r.counts.total, 10);
    EXPECT_EQ(r.counts.imported, 4);
    EXPECT_EQ(r.counts.failed, 6);
    EXPECT_EQ(imports::SummaryText(r.counts), QStringLiteral("导入完毕\r\n\r\n共10条记录\r\n\r\n成功导入4条\r\n\r\n失败6条"));
    EXPECT_EQ(count("jxc_tempspxf2", "a_name=?", {CurrentOperatorName}), 0);
    EXPECT_EQ(text("select group_concat(g_sn||'/'||jh_dj||'/'||jh_sl||'/'||jh_zje||'/'||jh_rksl||'/'||coalesce(jh_bz,'')||'/'||dw_name, "
                   "'|') from (select * from jxc_cgsp where gl_djh=? and a_name=? order by id)",
                   {no, CurrentOperatorName}),
              G1 + "/2.5/10/25/0/急用/盒|" + G2 + "/3/4/12/0//盒|" + G1 + "/2.5/1/2.5/0//盒|" + G2 + "/0/5/0/0//盒");
}

// The receipt sheet's own checks (production date, expiry, lot) and the
// received quantity by the goods-receipt step.
TEST_F(PurchaseImportTest, ReceiptSheetChecksDatesAndLots) {
    const imports::Sheet s = sheet(ReceiptImportLayout(),
                                   {{G1, kName1, "", "2.5", "10", "L1", "2025/1/5", "2027/13/1"},
                                    {G1, kName1, "", "2.5", "2", "L1", "2025-01-05", "2027-01-05"},
                                    {G1, kName1, "", "2.5", "2", "L2", "", ""},
                                    {G1, kName1, "", "2.5", "2", "L3", "2025/13/1", ""},
                                    {"88888888", "新药", "盒", "1", "1", "L9", "2025-01-01", ""}});
    ASSERT_TRUE(StageReceiptSheet(s).outcome.ok());
    // An expiry that is no date leaves the line without one, with a word.
    EXPECT_EQ(verdicts(), QStringLiteral("1:有效期至不是有效的日期，导入后有效期为空|1:商品编号和批号与前面的行重复|"
                                         "2:生产日期不能为空|2:日期格式不正确|2:商品不存在"));
    EXPECT_EQ(text("select dw_name from jxc_tempspxf2 where g_sn='88888888'"), QStringLiteral("盒"));
    for (const bool goodsStep : {false, true}) {
        SCOPED_TRACE(goodsStep);
        cs_sprk = goodsStep ? QStringLiteral("True") : QStringLiteral("False");
        ASSERT_TRUE(StageReceiptSheet(s).outcome.ok());
        QString no = ProposeDocNo(QStringLiteral("CJ"), kDate);
        const imports::RunResult r = ImportReceiptLines(&no, kDate);
        ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        EXPECT_EQ(r.counts.imported, 2);
        // Slashes become hyphens; an expiry that is no date is left empty.
        EXPECT_EQ(text("select jh_sl||'/'||jh_zje||'/'||jh_rksl||'/'||t_ph||'/'||t_scrq||'/'||coalesce(t_yxq,'')||'/'||coalesce(jh_bz,'') "
                       "from jxc_jhsp where j_sn=? order by id limit 1",
                       {no}),
                  QStringLiteral("10/25/%1/L1/2025-01-05//").arg(goodsStep ? 0 : 10));
        exec("delete from jxc_jhsp where j_sn=?", {no});
    }
}

// An expiry kept by month, as the receipt window exports a line whose
// expiry has no day, is taken back as that month.
TEST_F(PurchaseImportTest, AnExpiryKeptByMonthIsTakenAsThatMonth) {
    const imports::Sheet s = sheet(ReceiptImportLayout(), {{G1, kName1, "", "2.5", "10", "L1", "2025-01-05", "2028-01"},
                                                           {G1, kName1, "", "2.5", "2", "L2", "2025-01-05", "2028/3"},
                                                           {G1, kName1, "", "2.5", "2", "L3", "2025-01-05", "2028-13"}});
    ASSERT_TRUE(StageReceiptSheet(s).outcome.ok());
    EXPECT_EQ(verdicts(), QStringLiteral("0:可顺利导入|0:可顺利导入|1:有效期至不是有效的日期，导入后有效期为空"));
    QString no = ProposeDocNo(QStringLiteral("CJ"), kDate);
    const imports::RunResult r = ImportReceiptLines(&no, kDate);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(text("select group_concat(t_ph||'='||coalesce(t_yxq,''), '|') from (select * from jxc_jhsp where j_sn=? "
                   "order by id)",
                   {no}),
              QStringLiteral("L1=2028-01|L2=2028-03|L3="));
}

// An order from entry through a receipt that imports it: the open quantities
// copied with their back-links, a second import of the same order refused
// with nothing changed, the order taken over at save, received at the audit,
// its un-audit refused; selected lines take only what is still open.
TEST_F(PurchaseImportTest, AnAuditedOrderIsImportedIntoAReceiptOnce) {
    cs_cs007 = QStringLiteral("True");
    QString order;
    const qint64 orderId = auditedOrder(&order);
    const qint64 l1 = orderLine(order, G1), l2 = orderLine(order, G2);
    // 4 of G1 came in before.
    exec("update jxc_cgsp set jh_rksl=4 where id=?", {l1});

    QString rno = ProposeDocNo(QStringLiteral("CJ"), kDate);
    // A line entered before the import is replaced by the order's lines.
    ASSERT_TRUE(ScanBarcode(QStringLiteral("CJ"), &rno, kDate, QStringLiteral("6902"), false).outcome.ok());
    ImportedOrder h;
    ASSERT_TRUE(ImportWholeOrder(order, false, &rno, kDate, &h).ok());
    EXPECT_EQ(receiptLines(rno), QStringLiteral("%1/6/30/6/%2/%3|%4/4/12/4/%2/%5").arg(G1, order).arg(l1).arg(G2).arg(l2));
    EXPECT_EQ(h.number, order);
    EXPECT_EQ(h.supplier, GHS);
    EXPECT_EQ(h.warehouse, W1);
    EXPECT_EQ(h.settlement, 1);
    EXPECT_EQ(h.note, QStringLiteral("三月订货"));

    // The same order again, whole or line by line: refused, nothing changed.
    const auto before = snapshot();
    const Outcome again = ImportWholeOrder(order, true, &rno, kDate, &h);
    EXPECT_EQ(again.kind(), Outcome::Kind::Refused);
    EXPECT_TRUE(again.text().contains(QStringLiteral("不能重复导入"))) << again.text().toStdString();
    EXPECT_EQ(ImportOrderLinesIntoReceipt({l2}, false, &rno, kDate, &h).kind(), Outcome::Kind::Refused);
    expectSame(before, snapshot());

    ReceiptHeader rh = entryHeader<ReceiptHeader>(rno, kDate);
    rh.settlement = 1;
    rh.importedOrder = order;
    const ReceiptSaveResult rs = SavePurchaseReceipt(rh);
    ASSERT_TRUE(rs.outcome.ok()) << rs.outcome.text().toStdString();
    EXPECT_EQ(text("select j_qk from jxc_cgd where id=?", {orderId}), "1");
    ASSERT_TRUE(AuditSavedReceipt(rs.saved.id).ok());
    EXPECT_DOUBLE_EQ(num("select jh_rksl from jxc_cgsp where id=?", {l1}), 10);
    EXPECT_DOUBLE_EQ(num("select jh_rksl from jxc_cgsp where id=?", {l2}), 4);
    EXPECT_EQ(UnauditPurchaseOrder(orderId).kind(), Outcome::Kind::Refused);

    // Nothing is open any more: refused; the ordered quantity may still be taken.
    QString next = ProposeDocNo(QStringLiteral("CJ"), kDate);
    EXPECT_EQ(ImportOrderLinesIntoReceipt({l1, l2}, false, &next, kDate, &h).kind(), Outcome::Kind::Refused);
    ASSERT_TRUE(ImportOrderLinesIntoReceipt({l2}, true, &next, kDate, &h).ok());
    EXPECT_EQ(receiptLines(next), QStringLiteral("%1/4/12/4/%2/%3").arg(G2, order).arg(l2));
}

// Lines picked from an order leave it open for further receipts; an order
// taken back to pending cannot be imported.
TEST_F(PurchaseImportTest, PickedLinesLeaveTheOrderOpenAndPendingOrdersAreRefused) {
    cs_cs007 = QStringLiteral("True");
    QString order;
    const qint64 orderId = auditedOrder(&order);
    QString rno = ProposeDocNo(QStringLiteral("CJ"), kDate);
    ImportedOrder h;
    ASSERT_TRUE(ImportOrderLinesIntoReceipt({orderLine(order, G2)}, false, &rno, kDate, &h).ok());
    EXPECT_EQ(h.number, order);
    ReceiptHeader rh = entryHeader<ReceiptHeader>(rno, kDate);
    rh.settlement = 1;
    ASSERT_TRUE(SavePurchaseReceipt(rh).outcome.ok());
    EXPECT_EQ(text("select coalesce(j_qk,0) from jxc_cgd where id=?", {orderId}), "0");

    ASSERT_TRUE(UnauditPurchaseOrder(orderId).ok());
    QString next = ProposeDocNo(QStringLiteral("CJ"), kDate);
    const Outcome o = ImportWholeOrder(order, false, &next, kDate, &h);
    EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
    EXPECT_EQ(count("jxc_jhsp", "j_sn=?", {next}), 0);
}

// Receipt workbooks that LibreOffice Calc and Gnumeric wrote (.xls and .xlsx;
// tests/platform/test_excel_programs.cpp says which made each), imported
// end to end: a price that is a formula's result, dates as date cells, as a
// formula on a date and as text, codes and lots with their zeros, a
// quantity merged over two rows; the row whose production date is the bare
// number 202601 is refused, not dated 2454-09-12.
TEST_F(PurchaseImportTest, ReceiptWorkbooksOfSpreadsheetProgramsImportEveryFigure) {
    for (const auto& [code, name, unit] : {std::tuple{"00101005", "阿莫西林胶囊", "盒"}, {"00101006", "布洛芬缓释胶囊", "盒"},
                                           {"00101007", "板蓝根颗粒", "袋"}, {"00101008", "维生素C片", "瓶"}})
        exec("insert into jxc_goods (g_sn, g_name, dw_name, gc_sn) values (?, ?, ?, '1000')",
             {QString::fromLatin1(code), QString::fromUtf8(name), QString::fromUtf8(unit)});
    for (const char* maker : {"libreoffice.xls", "libreoffice.xlsx", "gnumeric.xls", "gnumeric_95.xls", "gnumeric.xlsx"}) {
        SCOPED_TRACE(maker);
        imports::Sheet s;
        const QString file = QStringLiteral(STOCKARA_SOURCE_DIR "/tests/platform/fixtures/programs/receipt_") +
                             QString::fromLatin1(maker);
        ASSERT_TRUE(imports::ReadFirstSheet(file, &s).ok());
        ASSERT_EQ(imports::ArrangeByLayout(ReceiptImportLayout(), &s), QString());
        ASSERT_TRUE(StageReceiptSheet(s).outcome.ok());
        EXPECT_EQ(verdicts(), QStringLiteral("0:可顺利导入|0:可顺利导入|0:可顺利导入|2:日期格式不正确"));
        QString no = ProposeDocNo(QStringLiteral("CJ"), kDate);
        const imports::RunResult r = ImportReceiptLines(&no, kDate);
        ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        EXPECT_EQ(r.counts.imported, 3);
        EXPECT_EQ(text("select group_concat(g_sn||'/'||jh_dj||'/'||jh_sl||'/'||jh_zje||'/'||t_ph||'/'||t_scrq||'/'||t_yxq, "
                       "'|') from (select * from jxc_jhsp where j_sn=? order by id)",
                       {no}),
                  QStringLiteral("00101005/12.6/10/126/000123/2026-01-15/2028-01-15|"
                                 "00101006/5.95/20/119/002601/2026-02-01/2028-01-31|"
                                 "00101007/4.2/30/126/B2603/2026-03-01/2027-08-31"));
        exec("delete from jxc_jhsp where j_sn=?", {no});
    }
}

// Receipt lines LibreOffice saved with the code and the lot typed after the
// apostrophe that marks text (straight and typographic) in text cells: the
// lines hold them without it, and each row's verdict says what was left out.
TEST_F(PurchaseImportTest, TheTextMarkBeforeACodeOrLotIsLeftOut) {
    for (const auto& [code, name] : {std::pair{"00101005", "阿莫西林胶囊"}, {"00101006", "布洛芬缓释胶囊"}})
        exec("insert into jxc_goods (g_sn, g_name, dw_name, gc_sn) values (?, ?, '盒', '1000')",
             {QString::fromLatin1(code), QString::fromUtf8(name)});
    for (const char* ext : {"xls", "xlsx"}) {
        SCOPED_TRACE(ext);
        imports::Sheet s;
        ASSERT_TRUE(imports::ReadFirstSheet(QStringLiteral(STOCKARA_SOURCE_DIR
                                                           "/tests/platform/fixtures/programs/import_receipt_marks_libreoffice.") +
                                                QLatin1String(ext),
                                            &s)
                        .ok());
        ASSERT_EQ(imports::ArrangeByLayout(ReceiptImportLayout(), &s), QString());
        ASSERT_TRUE(StageReceiptSheet(s).outcome.ok());
        EXPECT_EQ(verdicts(), QStringLiteral("0:可顺利导入，商品编号开头的“'”已去掉；批号开头的“'”已去掉|"
                                             "0:可顺利导入，商品编号开头的“‘”已去掉"));
        QString no = ProposeDocNo(QStringLiteral("CJ"), kDate);
        ASSERT_TRUE(ImportReceiptLines(&no, kDate).outcome.ok());
        EXPECT_EQ(text("select group_concat(g_sn||'/'||jh_sl||'/'||t_ph||'/'||t_scrq||'/'||t_yxq, '|') from (select * "
                       "from jxc_jhsp where j_sn=? order by id)",
                       {no}),
                  QStringLiteral("00101005/10/260101/2026-01-01/2027-12-31|00101006/20/B2601/2026-01-01/2027-12-31"));
        exec("delete from jxc_jhsp where j_sn=?", {no});
    }
}

// A row repeating the titles (a header printed again further down) is no
// line: it is staged refused with its reason, whatever its cells would
// give, and the rows around it import. A second column of one title, or of
// a title the layout knows the column by, is named with the one read.
TEST_F(PurchaseImportTest, ARowOfTitlesIsNoLineAndASecondColumnIsNamed) {
    imports::Sheet s;
    s.titles = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("单价"),
                QStringLiteral("数量"), QStringLiteral("批号"), QStringLiteral("生产日期"), QStringLiteral("有效期至"),
                QStringLiteral("产品批号"), QStringLiteral("数量")};
    s.appendRow(2, {G1, kName1, "", "2.5", "10", "L1", "2025-01-05", "", "X1", "99"});
    s.appendRow(3, s.titles);
    s.appendRow(4, {G2, kName2, "", "3", "4", "L2", "2025-01-05", "", "", ""});
    QStringList leftOut;
    ASSERT_EQ(imports::ArrangeByLayout(ReceiptImportLayout(), &s, &leftOut), QString());
    EXPECT_EQ(leftOut, QStringList({QStringLiteral("以下Excel字段的内容不会导入：\r\n"
                                                   "I列“产品批号”（与F列“批号”对应模板的同一列，只导入F列）\r\n"
                                                   "J列“数量”（与E列同名，只导入E列）")}));
    ASSERT_TRUE(StageReceiptSheet(s).outcome.ok());
    EXPECT_EQ(verdicts(), QStringLiteral("0:可顺利导入|2:") + imports::kTitleRowVerdict + QStringLiteral("|0:可顺利导入"));
    QString no = ProposeDocNo(QStringLiteral("CJ"), kDate);
    const imports::RunResult r = ImportReceiptLines(&no, kDate);
    ASSERT_TRUE(r.outcome.ok());
    EXPECT_EQ(r.counts.imported, 2);
    EXPECT_EQ(text("select group_concat(g_sn||'/'||jh_sl||'/'||t_ph, '|') from (select * from jxc_jhsp where j_sn=? "
                   "order by id)",
                   {no}),
              G1 + "/10/L1|" + G2 + "/4/L2");
}
