// Purchase plans without forms: entered line by line under a settled
// number, saved (audited at once only with the right), audited and taken
// back as the receipt marks allow, re-dated under their number, and two
// operators entering plans under one proposed number with nothing lost.
#include "services/documents/docentry.h"
#include "services/purchasing/purchaseplan.h"
#include "test_posting_fixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace posting_test;

namespace {

const QString CP = QStringLiteral("CP");

class PurchasePlanTest : public PostingTest {
protected:
    const QString kDate = QStringLiteral("2025-03-05");

    void SetUp() override {
        PostingTest::SetUp();
        cs_shdj = QStringLiteral("0");
        cs_fzdw = QStringLiteral("True");
        cs_possk = QStringLiteral("False");
        cs_cgdj = QStringLiteral("0");
        exec("update jxc_goods set g_sptm='6901' where g_sn=?", {G1});
        exec("update jxc_goods set g_sptm='6902' where g_sn=?", {G2});
        exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_pjjj, g_scjj, g_jj) "
             "values (?, '箱', '6901-BOX', 12, 48, 47, 46)",
             {G1});
    }

    QString entry() { return ProposeDocNo(CP, kDate); }
    PlanHeader header(const QString& no) {
        PlanHeader h;
        h.proposedNo = no;
        h.date = kDate;
        h.supplier = GHS;
        h.warehouse = W1;
        h.handler = STAFF;
        h.note = QStringLiteral(" 三月 ");
        h.account = QStringLiteral("现金");
        return h;
    }
    // A plan of the two goods entered by barcode: returns its number.
    QString enterPlan() {
        QString no = entry();
        EXPECT_TRUE(ScanBarcode(CP, &no, kDate, QStringLiteral("6901-BOX"), true).outcome.ok());
        EXPECT_TRUE(ScanBarcode(CP, &no, kDate, QStringLiteral("6902"), true).outcome.ok());
        return no;
    }
    static void asOperator(const QString& name) { CurrentOperatorName = name; }
    // A role without the right at that position of the purchase rights.
    static void withoutRight(int position) {
        QString rights(20, QLatin1Char('1'));
        rights[position - 1] = QLatin1Char('0');
        exec("insert into jxc_role (r_sn, r_name, cggl) values ('100009', 'clerk', ?)", {rights});
        CurrentRoleCode = QStringLiteral("100009");
    }
};

}  // namespace

TEST_F(PurchasePlanTest, FromEntryToAuditAndBack) {
    QString no = enterPlan();
    EXPECT_TRUE(no.startsWith(QStringLiteral("CP250305")));
    // The box line: factor 12, the box's price; a duplicate is refused.
    const qint64 box = qint64(num("select id from jxc_cgplansp where gl_djh=? and g_sn=?", {no, G1}));
    LineRecord l = ReadLine(CP, LineStore::Entry, box);
    EXPECT_EQ(l.unit, "箱");
    EXPECT_DOUBLE_EQ(l.v.zsl, 12);
    EXPECT_DOUBLE_EQ(l.v.dj, 48);
    EXPECT_EQ(ScanBarcode(CP, &no, kDate, QStringLiteral("6901"), true).outcome.text(),
              "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");
    // Quantity typed in place: 2 boxes, 24 base units; the line keeps its (absent) note.
    ASSERT_TRUE(EditLineField(CP, LineStore::Entry, box, QStringLiteral("sl"), QStringLiteral("2"), &no, kDate).ok());
    l = ReadLine(CP, LineStore::Entry, box);
    EXPECT_DOUBLE_EQ(l.v.zsl, 24);
    EXPECT_DOUBLE_EQ(EntryDue(CP, no), 96 + 3);

    PlanSaveResult s = SavePurchasePlan(header(no));
    ASSERT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
    EXPECT_FALSE(s.audited);
    EXPECT_EQ(s.saved.number, no);
    EXPECT_EQ(text("select cp_note from jxc_cgplan where id=?", {s.saved.id}), "三月");
    EXPECT_DOUBLE_EQ(num("select cp_yfje from jxc_cgplan where id=?", {s.saved.id}), 99);
    EXPECT_EQ(count("jxc_log", "log_note=?", {QStringLiteral("增加未审核采购计划单") + no + QStringLiteral("，共2种商品")}),
              1);
    // Nothing is posted by a plan, ever.
    const int ledger = count("jxc_goodslist");

    // A pending plan's lines change: a picked goods (discount 0 as typed
    // is copied as it was shown) and the totals, paid = due, "00000000" left out.
    exec("insert into jxc_cgplansp (gl_djh, g_sn, cp_sl, cp_zje, a_name) values (?, '00000000', 1, 7, 'admin')", {no});
    ASSERT_TRUE(UpdatePendingTotals(CP, s.saved.id).ok());
    EXPECT_DOUBLE_EQ(num("select cp_yfje from jxc_cgplan where id=?", {s.saved.id}), 99);
    EXPECT_DOUBLE_EQ(num("select cp_sfje from jxc_cgplan where id=?", {s.saved.id}), 99);

    // Audit: status, checker, lines stamped; a second audit changes nothing.
    ASSERT_TRUE(AuditPurchasePlan(s.saved.id).ok());
    EXPECT_EQ(text("select cp_status from jxc_cgplan where id=?", {s.saved.id}), "1");
    EXPECT_EQ(text("select cp_checker from jxc_cgplan where id=?", {s.saved.id}), "admin");
    EXPECT_EQ(count("jxc_cgplansp", "gl_djh=? and id2=id and id3=id and cp_sele=0 and cp_sele2=0", {no}), 3);
    const auto audited = snapshot();
    ASSERT_TRUE(AuditPurchasePlan(s.saved.id).ok());
    int n = -1;
    ASSERT_TRUE(AuditPurchasePlans({s.saved.id}, &n).ok());
    EXPECT_EQ(n, 0);
    expectSame(audited, snapshot());
    EXPECT_EQ(count("jxc_goodslist"), ledger);

    // Un-audit: refused while a receipt marked a line, and without the right.
    exec("update jxc_cgplansp set cp_sele2=1 where id=?", {box});
    EXPECT_EQ(UnauditPurchasePlan(s.saved.id).text(), "该计划已经有进货信息，不能取消审核！");
    exec("update jxc_cgplansp set cp_sele2=0 where id=?", {box});
    ASSERT_TRUE(UnauditPurchasePlan(s.saved.id).ok());
    EXPECT_EQ(text("select cp_status from jxc_cgplan where id=?", {s.saved.id}), "0");
    EXPECT_EQ(text("select cp_checker from jxc_cgplan where id=?", {s.saved.id}), "");
    EXPECT_EQ(count("jxc_cgplansp", "gl_djh=? and id2=id and id3=id", {no}), 3);  // left as they were
    // Taken back twice (a stale list): the second is told, nothing changes.
    EXPECT_EQ(UnauditPurchasePlan(s.saved.id).kind(), Outcome::Kind::Changed);
    ASSERT_TRUE(AuditPurchasePlan(s.saved.id).ok());
    withoutRight(15);
    EXPECT_FALSE(MayUnauditPurchasePlans());
    EXPECT_EQ(UnauditPurchasePlan(s.saved.id).kind(), Outcome::Kind::Refused);
    EXPECT_EQ(text("select cp_status from jxc_cgplan where id=?", {s.saved.id}), "1");
}

TEST_F(PurchasePlanTest, AuditAtSaveNeedsTheSettingAndTheRight) {
    struct Case {
        const char* shdj;
        int missingRight;  // 0: every right
        bool audited;
        bool told;
    };
    const Case cases[] = {
        {"", 0, true, false},  // an empty setting counts as on
        {"1", 0, true, false},
        {"False", 0, false, false},
        {"1", 14, false, true},  // no audit right: saved unaudited, and said
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shdj);
        cs_shdj = QString::fromUtf8(c.shdj);
        if (c.missingRight) withoutRight(c.missingRight);
        const QString no = enterPlan();
        const PlanSaveResult s = SavePurchasePlan(header(no));
        ASSERT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
        EXPECT_EQ(s.audited, c.audited);
        EXPECT_EQ(text("select cp_status from jxc_cgplan where id=?", {s.saved.id}), c.audited ? "1" : "0");
        EXPECT_EQ(count("jxc_cgplansp", "gl_djh=? and id2=id", {no}), c.audited ? 2 : 0);
        EXPECT_EQ(!s.notice.isEmpty(), c.told) << s.notice.toStdString();
        // The log line only for a plan left unaudited.
        EXPECT_EQ(count("jxc_log", "log_note like ?", {QStringLiteral("增加未审核采购计划单") + no + QStringLiteral("%")}),
                  c.audited ? 0 : 1);
    }
}

TEST_F(PurchasePlanTest, BadInputSavesNothing) {
    QString no = entry();
    EXPECT_EQ(SavePurchasePlan(header(no)).outcome.text(), "单据中没有业务发生！");
    no = enterPlan();
    const auto before = snapshot();
    struct Case {
        const char* what;
        std::function<void(PlanHeader&)> change;
        const char* text;
    };
    const Case cases[] = {
        {"no supplier", [](PlanHeader& h) { h.supplier = QStringLiteral(" "); }, "请选择供货商！"},
        {"no handler", [](PlanHeader& h) { h.handler.clear(); }, "请选择经办人！"},
        {"no warehouse", [](PlanHeader& h) { h.warehouse.clear(); }, "请选择仓库！"},
        {"supplier gone", [](PlanHeader& h) { h.supplier = QStringLiteral("999999"); },
         "供货商已不存在（可能已被其他操作员删除），请重新选择供货商！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanHeader h = header(no);
        c.change(h);
        const PlanSaveResult s = SavePurchasePlan(h);
        EXPECT_EQ(s.outcome.kind(), Outcome::Kind::Refused);
        EXPECT_EQ(s.outcome.text(), QString::fromUtf8(c.text));
    }
    // A quantity with letters is no number.
    const qint64 id = qint64(num("select id from jxc_cgplansp where gl_djh=? and g_sn=?", {no, G2}));
    EXPECT_EQ(EditLineField(CP, LineStore::Entry, id, QStringLiteral("sl"), QStringLiteral("2x"), &no, kDate).text(),
              "“数量”必须是数字，请重新输入！");
    expectSame(before, snapshot());
    // A goods taken out of use while the plan was entered.
    exec("update jxc_goods set g_jy=1 where g_sn=?", {G2});
    const auto off = snapshot();
    const PlanSaveResult s = SavePurchasePlan(header(no));
    EXPECT_EQ(s.outcome.kind(), Outcome::Kind::Refused);
    EXPECT_TRUE(s.outcome.text().contains(G2)) << s.outcome.text().toStdString();
    expectSame(off, snapshot());
}

TEST_F(PurchasePlanTest, TwoOperatorsOnOneNumberLoseNothing) {
    // Both see the same proposal; each enters lines under it.
    QString mine = entry();
    const QString proposal = mine;
    ASSERT_TRUE(ScanBarcode(CP, &mine, kDate, QStringLiteral("6901"), true).outcome.ok());
    asOperator(QStringLiteral("clerk2"));
    QString theirs = proposal;
    // The same goods under the shared proposal counts as already on the
    // plan; another goods settles their number: theirs go to a fresh one.
    EXPECT_EQ(ScanBarcode(CP, &theirs, kDate, QStringLiteral("6901"), true).outcome.kind(), Outcome::Kind::Refused);
    ASSERT_TRUE(ScanBarcode(CP, &theirs, kDate, QStringLiteral("6902"), true).outcome.ok());
    EXPECT_NE(theirs, proposal);
    EXPECT_EQ(count("jxc_cgplansp", "gl_djh=? and a_name='admin'", {proposal}), 1);
    // Lines written behind the kit's back under my number (an older
    // program): the save re-checks the number and moves mine.
    exec("insert into jxc_cgplansp (gl_djh, g_sn, cp_sl, cp_zje, a_name) values (?, ?, 1, 3, 'clerk3')", {mine, G2});
    asOperator(QStringLiteral("admin"));
    const PlanSaveResult a = SavePurchasePlan(header(mine));
    ASSERT_TRUE(a.outcome.ok()) << a.outcome.text().toStdString();
    EXPECT_NE(a.saved.number, proposal);
    EXPECT_NE(a.saved.number, theirs);
    EXPECT_EQ(count("jxc_cgplansp", "gl_djh=?", {a.saved.number}), 1);
    EXPECT_EQ(count("jxc_cgplansp", "gl_djh=? and a_name='clerk3'", {proposal}), 1);
    asOperator(QStringLiteral("clerk2"));
    const PlanSaveResult b = SavePurchasePlan(header(theirs));
    ASSERT_TRUE(b.outcome.ok());
    EXPECT_EQ(b.saved.number, theirs);
    EXPECT_EQ(count("jxc_cgplan", "gl_djh=?", {theirs}), 1);
    EXPECT_EQ(count("jxc_cgplan", "gl_djh=?", {a.saved.number}), 1);
    // clerk2 closes an entry under a saved plan's number with "No": the
    // saved plan's lines stay.
    EXPECT_TRUE(DiscardEntryLines(CP, theirs).ok());
    EXPECT_EQ(count("jxc_cgplansp", "gl_djh=?", {theirs}), 1);

    // A new date renumbers an entry (lines along); a pending plan's new
    // date keeps its number and leaves other documents alone.
    QString next = ProposeDocNo(CP, kDate);
    ASSERT_TRUE(ScanBarcode(CP, &next, kDate, QStringLiteral("6902"), true).outcome.ok());
    QString moved;
    ASSERT_TRUE(RedateEntry(CP, next, QStringLiteral("2025-03-01"), &moved).ok());
    EXPECT_TRUE(moved.startsWith(QStringLiteral("CP250301")));
    EXPECT_EQ(count("jxc_cgplansp", "gl_djh=? and a_name='clerk2'", {moved}), 1);
    const int plans = count("jxc_cgplan");
    ASSERT_TRUE(RedatePurchasePlan(b.saved.id, QStringLiteral("2025-02-01")).ok());
    EXPECT_EQ(text("select gl_djh||' '||cp_rq from jxc_cgplan where id=?", {b.saved.id}), theirs + " 2025-02-01");
    EXPECT_EQ(count("jxc_cgplan"), plans);
    ASSERT_TRUE(AuditPurchasePlan(b.saved.id).ok());
    EXPECT_EQ(RedatePurchasePlan(b.saved.id, kDate).kind(), Outcome::Kind::Changed);
}

TEST_F(PurchasePlanTest, PendingPlanLinesAndDeletion) {
    const QString no = enterPlan();
    const PlanSaveResult s = SavePurchasePlan(header(no));
    ASSERT_TRUE(s.outcome.ok());
    // Goods picked into the pending plan; the staged row is copied whole.
    ASSERT_TRUE(ClearStaging().ok());
    exec("update jxc_goods set g_jy=0");
    exec("insert into jxc_goods (g_sn, g_name, dw_name, g_jy) values ('10000003', '板蓝根', '袋', 0)");
    ASSERT_TRUE(StageGoods(QStringLiteral("10000003"), kDate).ok());
    exec("update jxc_tempspxf2 set ts_dzl=0 where a_name='admin'");
    EXPECT_TRUE(GoodsAlreadyPicked(CP, QStringLiteral("10000003"), {}, s.saved.id));
    ASSERT_TRUE(CopyStagedLines(CP, nullptr, kDate, s.saved.id).ok());
    EXPECT_EQ(count("jxc_cgplansp", "gl_djh=?", {no}), 3);
    EXPECT_EQ(count("jxc_tempspxf2", "a_name='admin'"), 0);
    // Deleting lines one by one: the last takes the plan along.
    const auto lines = posting::Sel(QStringLiteral("select id from jxc_cgplansp where gl_djh=? order by id"), {no});
    bool gone = true;
    for (int i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(DeletePendingLine(CP, s.saved.id, lines.i(i, "id"), &gone).ok());
        EXPECT_EQ(gone, i == lines.size() - 1);
    }
    EXPECT_EQ(count("jxc_cgplan", "id=?", {s.saved.id}), 0);
}
