// Goods issues with the goods-issue step on: an audited sale lowers only the
// book quantity, goods issues take its lines off the shelf, the rest is
// cancelled by a customer return made and audited at once, and every
// un-audit gives the tables back. Worked by hand: G1 100 on the shelf in
// batch B1 at 5, sold 10 at 8 with a 0.9 discount and 13 % tax.
#include "services/sales/goodsissue.h"
#include "services/posting/unaudit.h"
#include "test_posting_fixture.h"

using namespace posting_test;

namespace {

const QString XS = QStringLiteral("XS25030510001");
const QString DAY = QStringLiteral("2025-03-05");

class GoodsIssueTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        saveReceipt(QStringLiteral("CJ25030110001"), QStringLiteral("2025-03-01"), W1,
                    {{G1, 100, 5, QStringLiteral("B1"), QStringLiteral("2026-01-01")},
                     {G2, 50, 3, QStringLiteral("C1"), QStringLiteral("2027-01-01")}},
                    650);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110001")));
        cs_spck = QStringLiteral("True");
        cs_shdj = QStringLiteral("False");
        cs_kc = QStringLiteral("False");
    }

    // A sale of the lines saved and audited; the lines are priced with a
    // 0.9 discount and 13 % tax so amount, amount before tax and tax differ.
    static void sell(const QString& no, const QVector<Line>& lines) {
        saveSale(no, DAY, W1, lines, 0, QStringLiteral("1"));
        exec("update jxc_lsxssp set ls_dzl=0.9, ls_tax=13, ls_dj=ls_taxdj/1.13, t_ph=?, t_yxq=? where gl_djh=?",
             {QStringLiteral("B1"), QStringLiteral("2026-01-01"), no});
        exec("update jxc_lsxssp set t_ph='C1', t_yxq='2027-01-01' where gl_djh=? and g_sn=?", {no, G2});
        ASSERT_TRUE(audit(QStringLiteral("XS"), no));
    }
    static qint64 key(const QString& sale, const QString& goods) {
        return qint64(num("select id2 from jxc_lsxssp where gl_djh=? and g_sn=?", {sale, goods}));
    }
    // An issue of `qty` (sales units) of the sale's line of `goods` entered
    // and saved: answers its header.
    static SavedDocument issue(const QString& proposed, const QString& sale,
                               const QVector<QPair<QString, double>>& lines, const QString& date = DAY) {
        QString no = proposed;
        double total = 0;
        for (const auto& [goods, qty] : lines) {
            EXPECT_TRUE(StageSourceLine(GoodsIssueStep(), key(sale, goods), qty, date));
            total += qty;
        }
        EXPECT_TRUE(CopyStagedStepLines(GoodsIssueStep(), &no, date));
        const StepSaveResult r = SaveStepDocument(GoodsIssueStep(), {.proposedNo = no, .date = date, .warehouse = W1,
                                                                     .party = KH, .handler = STAFF,
                                                                     .note = QStringLiteral(" 发货 "), .totalQty = total});
        EXPECT_TRUE(r.outcome) << r.outcome.text().toStdString();
        return r.saved;
    }
    static double sold(const QString& sale, const QString& goods, const char* col) {
        return num(QStringLiteral("select %1 from jxc_lsxssp where gl_djh=? and g_sn=?").arg(QLatin1String(col)),
                   {sale, goods});
    }
    static int crk(const QString& sale) { return int(num("select coalesce(ls_crk,0) from jxc_lsxsd where gl_djh=?", {sale})); }
    static double kcXssl(const QString& g) { return num("select kc_xssl from jxc_kcsp where g_sn=? and ck_sn=?", {g, W1}); }
    static void setRight(const QString& key, int pos, bool on) {
        QString r = text(QStringLiteral("select %1 from jxc_role where r_sn=?").arg(key), {CurrentRoleCode});
        while (r.size() < pos) r += QLatin1Char('1');
        r[pos - 1] = on ? QLatin1Char('1') : QLatin1Char('0');
        exec(QStringLiteral("update jxc_role set %1=? where r_sn=?").arg(key), {r, CurrentRoleCode});
    }
    // With the step, the ledger runs the book quantity and the batches the shelf.
    static void expectStockAgrees() {
        for (const QString& g : {G1, G2}) {
            const double ledger = num("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq desc, id "
                                      "desc limit 1",
                                      {g, W1});
            EXPECT_NEAR(ledger, kcZsl(g, W1), 1e-6) << g.toStdString();
            EXPECT_NEAR(num("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=? and ck_sn=?", {g, W1}), kcSl(g, W1), 1e-6);
            EXPECT_NEAR(goodsField(g, QStringLiteral("g_kc")), kcSl(g, W1) + kcSl(g, W2), 1e-6);
        }
    }
    static QMap<QString, QStringList> withoutReturns() {
        auto s = snapshot();
        s.remove(QStringLiteral("jxc_xsthd"));
        s.remove(QStringLiteral("jxc_xsthsp"));
        return s;
    }
};

}  // namespace

// The road of a sale with the goods-issue step: the book first, 4 off the
// shelf, the other 6 cancelled as an audited return; the issue waits for
// that return, whose un-audit reopens the sale.
TEST_F(GoodsIssueTest, IssuedInPartThenTheRestCancelledAndEverythingTakenBack) {
    sell(XS, {{G1, 10, 8}});
    // The sale moved only the book (kc_zsl, kc_xssl).
    EXPECT_DOUBLE_EQ(kcZsl(G1, W1), 90);
    EXPECT_DOUBLE_EQ(kcXssl(G1), 10);
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 100);
    EXPECT_DOUBLE_EQ(goodsField(G1, QStringLiteral("g_kc")), 100);
    EXPECT_DOUBLE_EQ(batchQty(G1, W1, QStringLiteral("B1")), 100);
    EXPECT_EQ(crk(XS), 0);

    const SavedDocument ck = issue(QStringLiteral("CK25030510001"), XS, {{G1, 4}});
    EXPECT_EQ(text("select ck_note from jxc_ckd where id=?", {ck.id}), QStringLiteral("发货"));
    const auto beforeAudit = snapshot();
    const int ledgerRows = count(QStringLiteral("jxc_goodslist"));
    ASSERT_TRUE(AuditGoodsIssue(ck.id));
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 96);
    EXPECT_DOUBLE_EQ(goodsField(G1, QStringLiteral("g_kc")), 96);
    EXPECT_DOUBLE_EQ(batchQty(G1, W1, QStringLiteral("B1")), 96);
    EXPECT_DOUBLE_EQ(kcZsl(G1, W1), 90);  // the sale booked it already
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist")), ledgerRows);
    EXPECT_DOUBLE_EQ(sold(XS, G1, "ls_cksl"), 4);
    EXPECT_EQ(crk(XS), 0);
    EXPECT_EQ(text("select ck_checker from jxc_ckd where id=?", {ck.id}), CurrentOperatorName);
    EXPECT_EQ(AuditGoodsIssue(ck.id).kind(), Outcome::Kind::Changed);
    expectStockAgrees();
    // Audit then un-audit restores every table row by row.
    ASSERT_TRUE(UnauditGoodsIssue(ck.number));
    expectSame(beforeAudit, snapshot());
    ASSERT_TRUE(AuditGoodsIssue(ck.number));

    // The rest: a return of 6, audited; the book gets them back, the shelf
    // and the batch never gave them.
    const auto beforeCancel = withoutReturns();
    const double customer = num("select kh_lwje from jxc_khxx where kh_sn=?", {KH});
    QString xt;
    ASSERT_TRUE(CancelSaleRest(XS, &xt));
    const double taxdj = 8, dj = 8 / 1.13;
    EXPECT_DOUBLE_EQ(num("select th_sl from jxc_xsthsp where gl_djh=?", {xt}), 6);
    EXPECT_NEAR(num("select th_zje from jxc_xsthsp where gl_djh=?", {xt}), 6 * taxdj * 0.9, 1e-9);
    EXPECT_NEAR(num("select th_je from jxc_xsthsp where gl_djh=?", {xt}), 6 * dj * 0.9, 1e-9);
    // The tax in the money's decimals.
    EXPECT_NEAR(num("select th_taxje from jxc_xsthsp where gl_djh=?", {xt}), RoundToDecimals(6 * (taxdj - dj) * 0.9, 2), 1e-9);
    EXPECT_EQ(qint64(num("select id2 from jxc_xsthsp where gl_djh=?", {xt})), key(XS, G1));
    EXPECT_NEAR(num("select th_yfje from jxc_xsthd where gl_djh=?", {xt}), -43.2, 1e-9);
    EXPECT_EQ(int(num("select th_status from jxc_xsthd where gl_djh=?", {xt})), 1);
    EXPECT_EQ(text("select th_note from jxc_xsthd where gl_djh=?", {xt}), QStringLiteral("单据") + XS + QStringLiteral("取消出库"));
    EXPECT_NEAR(num("select k_yfje from jxc_ysyfk where gl_djh=?", {xt}), -43.2, 1e-9);
    EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn=?", {KH}), customer - 43.2, 1e-6);
    EXPECT_NEAR(num("select fp_yfje from jxc_fpdjb where gl_djh=?", {xt}), -43.2, 1e-9);  // cs_kp on
    EXPECT_DOUBLE_EQ(num("select xj_je from jxc_xjyh where gl_djh=?", {xt}), 0);
    EXPECT_EQ(text("select gl_flag from jxc_goodslist where gl_djh=?", {xt}), QStringLiteral("xt"));
    EXPECT_DOUBLE_EQ(num("select gl_sl from jxc_goodslist where gl_djh=?", {xt}), -6);
    EXPECT_DOUBLE_EQ(kcZsl(G1, W1), 96);
    EXPECT_DOUBLE_EQ(kcXssl(G1), 4);
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 96);
    EXPECT_DOUBLE_EQ(batchQty(G1, W1, QStringLiteral("B1")), 96);
    EXPECT_DOUBLE_EQ(sold(XS, G1, "ls_qxsl"), 6);
    EXPECT_EQ(crk(XS), 1);
    expectStockAgrees();
    EXPECT_FALSE(CancelSaleRest(XS)) << "nothing left to cancel";

    // The issue's un-audit waits for the return.
    const Checks c = CheckUnauditGoodsIssue(ck.number);
    ASSERT_TRUE(c.refused());
    EXPECT_EQ(c.refusal.text(), QStringLiteral("出库单：") + ck.number +
                                    QStringLiteral("，至少有一种商品做了取消出库，\r\n\r\n请先取消审核顾客退货单：") + xt +
                                    QStringLiteral("，\r\n\r\n然后才能取消审核该出库单！"));
    EXPECT_FALSE(UnauditGoodsIssue(ck.number));
    EXPECT_FALSE(UnauditSale(XS)) << "a sale with issue lines stays";

    // The return's un-audit reopens the sale and gives back every table.
    ASSERT_TRUE(UnauditCustomerReturn(xt));
    EXPECT_EQ(crk(XS), 0);
    EXPECT_DOUBLE_EQ(sold(XS, G1, "ls_qxsl"), 0);
    expectSame(beforeCancel, withoutReturns());
    ASSERT_TRUE(UnauditGoodsIssue(ck.number));
    EXPECT_DOUBLE_EQ(sold(XS, G1, "ls_cksl"), 0);
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 100);
}

// Two pending issues of one line: the second is refused at audit with
// nothing written; an issue of a line cancelled meanwhile likewise.
TEST_F(GoodsIssueTest, OverIssueIsRefusedAtAudit) {
    sell(XS, {{G1, 10, 8}, {G2, 5, 4}});
    const SavedDocument a = issue(QStringLiteral("CK25030510001"), XS, {{G1, 7}});
    const SavedDocument b = issue(QStringLiteral("CK25030510002"), XS, {{G1, 5}, {G2, 5}});
    ASSERT_TRUE(AuditGoodsIssue(a.id));
    const auto before = snapshot();
    const Outcome o = AuditGoodsIssue(b.id);
    EXPECT_EQ(o.text(), QStringLiteral("商品销售单【") + XS + QStringLiteral("】的商品【") + G1 +
                            QStringLiteral("】\r\n\r\n已经完成出库或出库数量大于销售数量或已经取消出库，\r\n\r\n"
                                           "不能重复出库，请检查！"));
    expectSame(before, snapshot());

    // G2 issued in full, then the rest of G1 cancelled: the pending issue
    // still names G1 and stays refused.
    exec("delete from jxc_cksp where gl_djh=? and g_sn=?", {b.number, G1});
    ASSERT_TRUE(AuditGoodsIssue(b.id));
    EXPECT_EQ(crk(XS), 0);
    QString xt;
    ASSERT_TRUE(CancelSaleRest(XS, &xt));
    EXPECT_DOUBLE_EQ(num("select th_sl from jxc_xsthsp where gl_djh=?", {xt}), 3);
    EXPECT_EQ(crk(XS), 1);
    const SavedDocument late = [&] {
        // Entered before the cancellation: written straight as the entry would have.
        exec("insert into jxc_cksp (gl_djh, ck_sl, ck_zsl, g_sn, a_name, gl_djh2, id2) values ('CK25030510003', 1, 1, ?, ?, ?, ?)",
             {G1, CurrentOperatorName, XS, key(XS, G1)});
        return SaveStepDocument(GoodsIssueStep(), {.proposedNo = QStringLiteral("CK25030510003"), .date = DAY,
                                                   .warehouse = W1, .party = KH, .handler = STAFF, .totalQty = 1})
            .saved;
    }();
    EXPECT_FALSE(AuditGoodsIssue(late.id));
    expectStockAgrees();
}

// An auxiliary unit: boxes of 10 sold, issued in boxes, the shelf moves in
// base units; whole-sale issue takes the open boxes, the barcode one box.
TEST_F(GoodsIssueTest, AuxiliaryUnitLinesMoveTheShelfInBaseUnits) {
    sell(XS, {{G1, 3, 50, QStringLiteral("B1"), QStringLiteral("2026-01-01"), 10, QStringLiteral("盒")}});
    exec("update jxc_lsxssp set g_sptm='6901' where gl_djh=?", {XS});
    QString no = QStringLiteral("CK25030510001");
    const ScanResult scan = ScanStepBarcode(GoodsIssueStep(), QStringLiteral("6901，1"), W1, &no, DAY);
    ASSERT_TRUE(scan.outcome) << scan.outcome.text().toStdString();
    EXPECT_DOUBLE_EQ(num("select ck_zsl from jxc_cksp where id=?", {scan.lineId}), 10);
    EXPECT_EQ(ScanStepBarcode(GoodsIssueStep(), QStringLiteral("6901"), W1, &no, DAY).outcome.text(),
              QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
    EXPECT_EQ(ScanStepBarcode(GoodsIssueStep(), QStringLiteral("6901"), W2, &no, DAY).outcome.text(),
              QStringLiteral("没有找到与该条码匹配的商品，\r\n\r\n或出库已完成。请检查！"));
    // The whole sale replaces the entry's lines with the open 3 boxes.
    ASSERT_TRUE(TakeWholeSource(GoodsIssueStep(), XS, &no, DAY));
    EXPECT_DOUBLE_EQ(num("select ck_sl from jxc_cksp where gl_djh=?", {no}), 3);
    EXPECT_DOUBLE_EQ(num("select ck_zsl from jxc_cksp where gl_djh=?", {no}), 30);
    const StepSaveResult r = SaveStepDocument(GoodsIssueStep(), {.proposedNo = no, .date = DAY, .warehouse = W1,
                                                                 .party = KH, .handler = STAFF, .totalQty = 3});
    ASSERT_TRUE(r.outcome);
    ASSERT_TRUE(AuditGoodsIssue(r.saved.id));
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 70);
    EXPECT_DOUBLE_EQ(batchQty(G1, W1, QStringLiteral("B1")), 70);
    EXPECT_DOUBLE_EQ(sold(XS, G1, "ls_cksl"), 3);
    EXPECT_EQ(crk(XS), 1);
    expectStockAgrees();
}

// Quantities refused at 0 and below 0 in one text before the bound, and
// above the sold rest; a stock short
// with cs_kc off refused at entry and at audit; with cs_kc on the form asks.
TEST_F(GoodsIssueTest, BadQuantitiesAndShortStockAreRefused) {
    sell(XS, {{G1, 10, 8}});
    const qint64 id2 = key(XS, G1);
    const struct {
        double qty;
        const char* refusal;
    } cases[] = {{0, "数量必须大于0！"}, {-1, "数量必须大于0！"}, {10.5, "出库数量不能大于销售数量！"}, {10, nullptr}};
    for (const auto& c : cases) {
        const Outcome o = StageSourceLine(GoodsIssueStep(), id2, c.qty, DAY);
        if (c.refusal) EXPECT_EQ(o.text(), QString::fromUtf8(c.refusal)) << c.qty;
        else EXPECT_TRUE(o) << o.text().toStdString();
    }
    EXPECT_TRUE(SourceLineAlreadyPicked(GoodsIssueStep(), id2, QStringLiteral("CK25030510001")));
    ClearStaging();

    // The shelf holds 6 only.
    monthRowsFollowStock = false;  // set by hand
    exec("update jxc_kcsp set kc_sl=6 where g_sn=? and ck_sn=?", {G1, W1});
    EXPECT_EQ(StepStockShortText(GoodsIssueStep(), G1, W1, 8), QStringLiteral("出库数量不能大于库存数量！"));
    EXPECT_TRUE(StepStockShortText(GoodsIssueStep(), G1, W1, 6).isEmpty());
    EXPECT_EQ(WholeSourceStockShort(GoodsIssueStep(), XS), G1);
    QString no = QStringLiteral("CK25030510001");
    EXPECT_EQ(TakeWholeSource(GoodsIssueStep(), XS, &no, DAY).text(),
              QStringLiteral("至少有一种商品库存小于出库数量，\r\n\r\n如：‘") + G1 + QStringLiteral("’不能整单出库！"));
    EXPECT_EQ(count(QStringLiteral("jxc_cksp")), 0);
    cs_kc = QStringLiteral("True");
    ASSERT_TRUE(TakeWholeSource(GoodsIssueStep(), XS, &no, DAY));
    const StepSaveResult r = SaveStepDocument(GoodsIssueStep(), {.proposedNo = no, .date = DAY, .warehouse = W1,
                                                                 .party = KH, .handler = STAFF, .totalQty = 10});
    ASSERT_TRUE(r.outcome);
    cs_kc = QStringLiteral("False");
    const auto before = snapshot();
    EXPECT_FALSE(AuditGoodsIssue(r.saved.id));
    expectSame(before, snapshot());
    cs_kc = QStringLiteral("True");
    EXPECT_TRUE(AuditGoodsIssue(r.saved.id));
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), -4);
}

// The save settles its number, audits at once only with the audit right,
// and the rights of audit, un-audit and cancellation are the services' own.
TEST_F(GoodsIssueTest, SaveAndRightsOfAuditUnauditAndCancel) {
    sell(XS, {{G1, 10, 8}});
    // Another operator's issue being entered holds the proposed number: a fresh one.
    exec("insert into jxc_cksp (gl_djh, ck_sl, ck_zsl, g_sn, a_name) values ('CK25030510001', 1, 1, ?, 'other')", {G2});
    cs_shdj = QStringLiteral("True");
    setRight(QStringLiteral("xsgl"), 9, false);
    exec("insert into jxc_cksp (gl_djh, ck_sl, ck_zsl, g_sn, a_name, gl_djh2, id2) values ('CK25030510001', 2, 2, ?, ?, ?, ?)",
         {G1, CurrentOperatorName, XS, key(XS, G1)});
    const StepSaveResult r = SaveStepDocument(GoodsIssueStep(), {.proposedNo = QStringLiteral("CK25030510001"), .date = DAY,
                                                                 .warehouse = W1, .party = KH, .handler = STAFF,
                                                                 .totalQty = 2});
    ASSERT_TRUE(r.outcome) << int(r.outcome.kind()) << r.outcome.text().toStdString();
    EXPECT_NE(r.saved.number, QStringLiteral("CK25030510001"));
    EXPECT_EQ(count(QStringLiteral("jxc_cksp"), QStringLiteral("gl_djh=?"), {r.saved.number}), 1);
    EXPECT_FALSE(r.audited);
    EXPECT_FALSE(r.notice.isEmpty());
    EXPECT_EQ(int(num("select ck_status from jxc_ckd where id=?", {r.saved.id})), 0);
    EXPECT_EQ(AuditGoodsIssue(r.saved.id).kind(), Outcome::Kind::Refused);
    setRight(QStringLiteral("xsgl"), 9, true);
    ASSERT_TRUE(AuditGoodsIssue(r.saved.id));

    // Un-audit: xsgl 13; an issue another operator audited needs that one's xsgl 11.
    setRight(QStringLiteral("xsgl"), 13, false);
    EXPECT_TRUE(CheckUnauditGoodsIssue(r.saved.number).refused());
    setRight(QStringLiteral("xsgl"), 13, true);
    // checker2's role lacks xsgl 11: nobody but the administrator role takes
    // that audit back.
    exec("insert into jxc_role (r_sn, r_name, xsgl) values ('100088', 'r', '1111111111011111111111')");
    exec("insert into jxc_admin (a_name, r_sn) values ('checker2', '100088')");
    exec("update jxc_ckd set ck_checker='checker2' where id=?", {r.saved.id});
    const QString role = CurrentRoleCode;
    exec("insert into jxc_role (r_sn, r_name, xsgl) select '100089', 'clerk', xsgl from jxc_role where r_sn=?", {role});
    CurrentRoleCode = QStringLiteral("100089");
    EXPECT_EQ(CheckUnauditGoodsIssue(r.saved.number).refusal.text(),
              QStringLiteral("单据：") + r.saved.number + QStringLiteral("，的审核人：checker2\r\n\r\n不允许其他人取消审核！"));
    exec("update jxc_role set xsgl='1111111111111111111111' where r_sn='100088'");
    EXPECT_FALSE(CheckUnauditGoodsIssue(r.saved.number).refused());
    CurrentRoleCode = role;

    // The cancellation needs the return audit right.
    setRight(QStringLiteral("xsgl"), 8, false);
    const auto before = snapshot();
    EXPECT_FALSE(CancelSaleRest(XS));
    expectSame(before, snapshot());
    setRight(QStringLiteral("xsgl"), 8, true);

    // The return's number skips one a return being saved holds in its header only.
    exec("insert into jxc_xsthd (gl_djh, th_xsrq, kh_sn, ck_sn, a_name, th_status) values (?, ?, ?, ?, 'other', 0)",
         {QStringLiteral("XT") + posting::Today().mid(2, 2) + posting::Today().mid(5, 2) + posting::Today().mid(8, 2) + QStringLiteral("10001"),
          posting::Today(), KH, W1});
    QString xt;
    ASSERT_TRUE(CancelSaleRest(XS, &xt));
    EXPECT_EQ(count(QStringLiteral("jxc_xsthd"), QStringLiteral("gl_djh=?"), {xt}), 1);
    EXPECT_DOUBLE_EQ(num("select th_sl from jxc_xsthsp where gl_djh=?", {xt}), 8);
}

// "全部取消": the issues that pass are un-audited, the others passed over.
TEST_F(GoodsIssueTest, UnauditAllCountsWhatItPassedOver) {
    sell(XS, {{G1, 10, 8}});
    sell(QStringLiteral("XS25030510002"), {{G2, 4, 4}});
    const SavedDocument a = issue(QStringLiteral("CK25030510001"), XS, {{G1, 4}});
    const SavedDocument b = issue(QStringLiteral("CK25030510002"), QStringLiteral("XS25030510002"), {{G2, 2}});
    ASSERT_TRUE(AuditGoodsIssue(a.id));
    ASSERT_TRUE(AuditGoodsIssue(b.id));
    ASSERT_TRUE(CancelSaleRest(XS));
    EXPECT_EQ(UnauditGoodsIssues({a.number, b.number}), 1);
    EXPECT_EQ(int(num("select ck_status from jxc_ckd where id=?", {a.id})), 1);
    EXPECT_EQ(int(num("select ck_status from jxc_ckd where id=?", {b.id})), 0);
    EXPECT_EQ(crk(QStringLiteral("XS25030510002")), 0);
    // The shared un-audit knows the goods issue.
    EXPECT_TRUE(CheckUnaudit(a.number).refused());
}

// Two operators saved issues under one number: the audit renumbers the
// other operator's issue with its lines (never deletes it) and audits its own.
TEST_F(GoodsIssueTest, ANumberTwoIssuesHoldIsRepairedAtAudit) {
    sell(XS, {{G1, 10, 8}});
    const QString no = QStringLiteral("CK25030510001");
    exec("insert into jxc_ckd (gl_djh, ck_rq, ck_sn, kh_sn, u_sn, a_name, ck_status) values (?, ?, ?, ?, ?, 'other', 0)",
         {no, DAY, W1, KH, STAFF});
    exec("insert into jxc_cksp (gl_djh, ck_sl, ck_zsl, g_sn, a_name, gl_djh2, id2) values (?, 1, 1, ?, 'other', ?, ?)",
         {no, G1, XS, key(XS, G1)});
    exec("insert into jxc_ckd (gl_djh, ck_rq, ck_sn, kh_sn, u_sn, a_name, ck_status) values (?, ?, ?, ?, ?, ?, 0)",
         {no, DAY, W1, KH, STAFF, CurrentOperatorName});
    const qint64 mine = qint64(num("select max(id) from jxc_ckd"));
    exec("insert into jxc_cksp (gl_djh, ck_sl, ck_zsl, g_sn, a_name, gl_djh2, id2) values (?, 2, 2, ?, ?, ?, ?)",
         {no, G1, CurrentOperatorName, XS, key(XS, G1)});
    ASSERT_TRUE(AuditGoodsIssue(mine));
    // The first operator by name ("admin") keeps the number.
    EXPECT_DOUBLE_EQ(sold(XS, G1, "ls_cksl"), 2);
    EXPECT_EQ(text("select gl_djh from jxc_ckd where id=?", {mine}), no);
    EXPECT_EQ(count(QStringLiteral("jxc_ckd")), 2);
    const QString other = text("select gl_djh from jxc_ckd where a_name='other'");
    EXPECT_NE(other, no);
    EXPECT_EQ(text("select gl_djh from jxc_cksp where a_name='other'"), other);
    EXPECT_EQ(int(num("select ck_status from jxc_ckd where a_name='other'")), 0);
}
