// Sales orders without forms: the save (amount due, the audit at save and
// its right), the audit by id (discount by settlement, the lines opened),
// the quantities sales take of an order line worked by hand, the un-audit
// refused while a sale holds the order, and two operators on one number.
#include "services/core/context.h"
#include "services/documents/docentry.h"
#include "services/posting/unaudit.h"
#include "services/sales/saleorder.h"
#include "test_posting_fixture.h"

#include <gtest/gtest.h>

using namespace posting_test;

namespace {

class SalesOrderTest : public PostingTest {
protected:
    const QString kDate = QStringLiteral("2025-03-05");

    void SetUp() override {
        PostingTest::SetUp();
        cs_shdj = QStringLiteral("0");
        cs_cs008 = QStringLiteral("True");
        cs_spck = QStringLiteral("False");
    }
    // The operator's entry lines of an order under `no`: (goods, quantity, price).
    static void enterLines(const QString& no, const QVector<Line>& lines) {
        for (const Line& l : lines)
            exec("insert into jxc_xssp (gl_djh, a_name, g_sn, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_dzl, ls_tax, "
                 "ls_taxdj, ls_je, ls_taxje, ls_zje, ls_zhje, ls_cksl, ls_cbj, ls_zcb, t_ph, t_yxq, t_scrq) "
                 "values (?, ?, ?, '盒', 1, ?, ?, ?, 1, 0, ?, ?, 0, ?, ?, ?, 5, ?, 'B1', '2026-01-01', '')",
                 {no, CurrentOperatorName, l.goods, l.qty, l.qty, l.price, l.price, l.qty * l.price, l.qty * l.price,
                  l.price, l.qty, 5 * l.qty});
    }
    SalesOrderHeader header(const QString& no, double paid, int settlement) {
        SalesOrderHeader h = entryHeader<SalesOrderHeader>(no, kDate);
        h.supplier = KH;
        h.paid = paid;
        h.settlement = settlement;
        return h;
    }
    // An order of one line of G1 saved and audited; its header id.
    qint64 auditedOrder(double qty) {
        const QString no = ProposeDocNo(QStringLiteral("XD"), kDate);
        enterLines(no, {{G1, qty, 10}});
        const SalesOrderSaveResult s = SaveSalesOrder(header(no, qty * 10, 1));
        EXPECT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
        EXPECT_TRUE(AuditSalesOrder(s.saved.id).ok());
        return s.saved.id;
    }
    static QString orderNo(qint64 id) { return text(QStringLiteral("select gl_djh from jxc_xsd where id=?"), {id}); }
    static double orderLine(qint64 id, const char* column) {
        return num(QStringLiteral("select coalesce(%1,0) from jxc_xssp where gl_djh=(select gl_djh from jxc_xsd where id=?)")
                       .arg(QLatin1String(column)),
                   {id});
    }
    // A sale of `qty` of the order's line saved unaudited, pointing at it as the import does.
    static void saleFromOrder(const QString& saleNo, qint64 orderId, double qty) {
        saveSale(saleNo, QStringLiteral("2025-03-06"), W1, {{G1, qty, 10}}, qty * 10);
        exec("update jxc_lsxssp set id3=(select id2 from jxc_xssp where gl_djh=?), gl_djh2=? where gl_djh=?",
             {orderNo(orderId), orderNo(orderId), saleNo});
    }
    static void roleWithout(int position) {
        QString rights(40, QLatin1Char('1'));
        rights[position - 1] = QLatin1Char('0');
        const QString all(40, QLatin1Char('1'));
        exec("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, gspgl, zsgl, qtcz) "
             "values ('100009', 'clerk', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {all, rights, all, all, all, all, all, all, all});
        CurrentRoleCode = QStringLiteral("100009");
    }
};

}  // namespace

TEST_F(SalesOrderTest, SavedThenAuditedWithTheDiscountOfItsSettlement) {
    const QString no = ProposeDocNo(QStringLiteral("XD"), kDate);
    EXPECT_EQ(no.left(2), QStringLiteral("XD"));
    enterLines(no, {{G1, 3, 10}, {G2, 2, 5}});
    // Settled by the amount received, cs_xsjgts "1": due is the lines' 40, received 35.
    cs_xsjgts = QStringLiteral("1");
    const SalesOrderSaveResult s = SaveSalesOrder(header(no, 35, 0));
    ASSERT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
    EXPECT_FALSE(s.audited);
    EXPECT_EQ(s.saved.number, no);
    EXPECT_DOUBLE_EQ(num("select ls_yfje from jxc_xsd where id=?", {s.saved.id}), 40);
    EXPECT_DOUBLE_EQ(num("select ls_sfje from jxc_xsd where id=?", {s.saved.id}), 35);
    EXPECT_EQ(num("select ls_status from jxc_xsd where id=?", {s.saved.id}), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note like ?"), {QStringLiteral("增加未审核销售订单%共2种商品")}), 1);
    // The lines stay as entered until the audit opens them.
    EXPECT_DOUBLE_EQ(num("select sum(ls_cksl) from jxc_xssp where gl_djh=?", {no}), 5);
    const QVariant before = val(QStringLiteral("select count(*) from jxc_goodslist"));
    ASSERT_TRUE(AuditSalesOrder(s.saved.id).ok());
    EXPECT_EQ(num("select ls_status from jxc_xsd where id=?", {s.saved.id}), 1);
    EXPECT_EQ(text("select ls_checker from jxc_xsd where id=?", {s.saved.id}), CurrentOperatorName);
    EXPECT_DOUBLE_EQ(num("select ls_yhje from jxc_xsd where id=?", {s.saved.id}), 5);
    EXPECT_EQ(num("select count(*) from jxc_xssp where gl_djh=? and id2=id and ls_cksl=0 and ls_dhbz=0", {no}), 2);
    EXPECT_EQ(val(QStringLiteral("select count(*) from jxc_goodslist")), before);  // nothing posted
    // Audited meanwhile: changed, nothing written.
    EXPECT_EQ(AuditSalesOrder(s.saved.id).kind(), Outcome::Kind::Changed);

    // Settlement 0 under cs_xsjgts "0" stores the received amount as due.
    cs_xsjgts = QStringLiteral("0");
    const QString second = ProposeDocNo(QStringLiteral("XD"), kDate);
    enterLines(second, {{G1, 1, 10}});
    const SalesOrderSaveResult s2 = SaveSalesOrder(header(second, 8, 0));
    ASSERT_TRUE(s2.outcome.ok());
    EXPECT_DOUBLE_EQ(num("select ls_yfje from jxc_xsd where id=?", {s2.saved.id}), 8);
}

TEST_F(SalesOrderTest, TheSaveRefusesAndTheAuditAtSaveNeedsItsRight) {
    const QString no = ProposeDocNo(QStringLiteral("XD"), kDate);
    EXPECT_FALSE(SaveSalesOrder(header(no, 0, 1)).outcome.ok());  // no line
    enterLines(no, {{G1, 2, 10}});
    SalesOrderHeader noCustomer = header(no, 0, 1);
    noCustomer.supplier.clear();
    EXPECT_EQ(SaveSalesOrder(noCustomer).outcome.text(), QStringLiteral("请选择客户！"));
    EXPECT_EQ(count(QStringLiteral("jxc_xsd")), 0);
    // cs_shdj on without xsgl 16: saved unaudited, and said so.
    cs_shdj = QStringLiteral("True");
    roleWithout(16);
    const SalesOrderSaveResult s = SaveSalesOrder(header(no, 20, 1));
    ASSERT_TRUE(s.outcome.ok());
    EXPECT_FALSE(s.audited);
    EXPECT_TRUE(s.notice.contains(QStringLiteral("已保存为“未审核”状态")));
    EXPECT_EQ(num("select ls_status from jxc_xsd where id=?", {s.saved.id}), 0);
    EXPECT_FALSE(AuditSalesOrder(s.saved.id).ok());
    // With the right the save audits.
    CurrentRoleCode = QStringLiteral("100001");
    const QString next = ProposeDocNo(QStringLiteral("XD"), kDate);
    enterLines(next, {{G2, 1, 5}});
    const SalesOrderSaveResult a = SaveSalesOrder(header(next, 5, 1));
    ASSERT_TRUE(a.outcome.ok());
    EXPECT_TRUE(a.audited);
    EXPECT_EQ(num("select ls_status from jxc_xsd where id=?", {a.saved.id}), 1);
}

TEST_F(SalesOrderTest, WhatSalesTakeOfAnOrderLine) {
    openStock();
    const qint64 order = auditedOrder(10);
    // Worked by hand: (step, sold on the line afterwards, line complete).
    saleFromOrder(QStringLiteral("XS25030610001"), order, 4);
    EXPECT_DOUBLE_EQ(orderLine(order, "ls_cksl"), 0);  // a saved sale takes nothing yet
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030610001")));
    EXPECT_DOUBLE_EQ(orderLine(order, "ls_cksl"), 4);
    EXPECT_DOUBLE_EQ(orderLine(order, "ls_dhbz"), 0);
    saleFromOrder(QStringLiteral("XS25030610002"), order, 6);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030610002")));
    EXPECT_DOUBLE_EQ(orderLine(order, "ls_cksl"), 10);
    EXPECT_DOUBLE_EQ(orderLine(order, "ls_dhbz"), 1);
    // The order's un-audit is refused while sales hold it.
    const Outcome refused = UnauditSalesOrder(order);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.text().contains(QStringLiteral("已被销售单引用")));
    EXPECT_EQ(num("select ls_status from jxc_xsd where id=?", {order}), 1);
    // Un-auditing the sales gives the quantities back, never below 0.
    ASSERT_TRUE(UnauditSale(QStringLiteral("XS25030610002")).ok());
    EXPECT_DOUBLE_EQ(orderLine(order, "ls_cksl"), 4);
    EXPECT_DOUBLE_EQ(orderLine(order, "ls_dhbz"), 0);
    exec("update jxc_xssp set ls_cksl=1 where gl_djh=?", {orderNo(order)});
    ASSERT_TRUE(UnauditSale(QStringLiteral("XS25030610001")).ok());
    EXPECT_DOUBLE_EQ(orderLine(order, "ls_cksl"), 0);
    // A saved (unaudited) sale still holds the order.
    EXPECT_FALSE(UnauditSalesOrder(order).ok());
    exec("delete from jxc_lsxssp");
    exec("delete from jxc_lsxsd");
    ASSERT_TRUE(UnauditSalesOrder(order).ok());
    EXPECT_EQ(num("select ls_status from jxc_xsd where id=?", {order}), 0);
    EXPECT_EQ(text("select ls_checker||'/'||ls_chkrq from jxc_xsd where id=?", {order}), QStringLiteral("/"));
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"), {QStringLiteral("取消审核销售订单：") + orderNo(order)}),
              1);
    EXPECT_EQ(UnauditSalesOrder(order).kind(), Outcome::Kind::Changed);
}

TEST_F(SalesOrderTest, TwoOperatorsOnOneNumberKeepBothOrders) {
    const QString no = ProposeDocNo(QStringLiteral("XD"), kDate);
    enterLines(no, {{G1, 2, 10}});
    const SalesOrderSaveResult mine = SaveSalesOrder(header(no, 20, 1));
    ASSERT_TRUE(mine.outcome.ok());
    // Another operator's pending order under the same number, with its line.
    exec("insert into jxc_xsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, ls_status, ls_jsfs, a_name) "
         "values (?, ?, ?, ?, 5, 5, 0, 1, 'other')",
         {no, KH, W1, kDate});
    exec("insert into jxc_xssp (gl_djh, a_name, g_sn, ls_sl, ls_dj, ls_zje) values (?, 'other', ?, 1, 5, 5)", {no, G2});
    ASSERT_TRUE(AuditSalesOrder(mine.saved.id).ok());
    EXPECT_EQ(count(QStringLiteral("jxc_xsd")), 2);
    EXPECT_EQ(num("select count(*) from jxc_xsd where gl_djh=?", {no}), 1);
    EXPECT_EQ(text("select gl_djh from jxc_xsd where id=?", {mine.saved.id}), no);
    const QString other = text(QStringLiteral("select gl_djh from jxc_xsd where a_name='other'"));
    EXPECT_NE(other, no);
    EXPECT_EQ(num("select ls_status from jxc_xsd where a_name='other'"), 0);
    // Each order keeps its own lines.
    EXPECT_EQ(text("select group_concat(g_sn) from jxc_xssp where gl_djh=?", {no}), G1);
    EXPECT_EQ(text("select group_concat(g_sn) from jxc_xssp where gl_djh=?", {other}), G2);
}

TEST_F(SalesOrderTest, OrdersTakenIntoTheSaleBeingEntered) {
    openStock();
    const qint64 order = auditedOrder(10);
    const QString no = orderNo(order);
    // A second line of G2, fully taken.
    exec("insert into jxc_xssp (gl_djh, a_name, g_sn, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_dzl, ls_tax, ls_taxdj, "
         "ls_zje, ls_cksl) values (?, 'admin', ?, '盒', 1, 3, 3, 5, 1, 0, 5, 15, 3)",
         {no, G2});
    exec("update jxc_xssp set id2=id where gl_djh=?", {no});
    exec("update jxc_xssp set ls_cksl=4 where gl_djh=? and g_sn=?", {no, G1});
    struct Case {
        const char* name;
        bool ordered;
        bool issueStep;
        double g1, g2;  // imported quantities (-1: no line)
    };
    const Case cases[] = {
        {"remaining", false, false, 6, -1},
        {"ordered quantity", true, false, 10, 3},
        {"remaining, goods issued later", false, true, 6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cs_spck = c.issueStep ? QStringLiteral("True") : QStringLiteral("False");
        QString sale = QStringLiteral("XS25030610001");
        // A line already on the sale is replaced by the whole order.
        exec("delete from jxc_lsxssp");
        exec("insert into jxc_lsxssp (gl_djh, a_name, g_sn, ls_sl) values (?, ?, ?, 1)", {sale, CurrentOperatorName, G2});
        ImportedSalesOrder h;
        ASSERT_TRUE(ImportSalesOrderWhole(no, c.ordered, &sale, QStringLiteral("2025-03-06"), &h).ok());
        EXPECT_EQ(h.number, no);
        EXPECT_EQ(h.customer, KH);
        auto qty = [&](const QString& g) {
            const QVariant v = val(QStringLiteral("select ls_sl from jxc_lsxssp where gl_djh=? and g_sn=?"), {sale, g});
            return v.isValid() ? v.toDouble() : -1.0;
        };
        EXPECT_DOUBLE_EQ(qty(G1), c.g1);
        EXPECT_DOUBLE_EQ(qty(G2), c.g2);
        EXPECT_DOUBLE_EQ(num("select ls_cksl from jxc_lsxssp where gl_djh=? and g_sn=?", {sale, G1}), c.issueStep ? 0 : c.g1);
        EXPECT_DOUBLE_EQ(num("select ls_zje from jxc_lsxssp where gl_djh=? and g_sn=?", {sale, G1}), 10 * c.g1);
        EXPECT_EQ(text("select gl_djh2 from jxc_lsxssp where gl_djh=? and g_sn=?", {sale, G1}), no);
        EXPECT_EQ(num("select count(*) from jxc_lsxssp l join jxc_xssp o on o.id2=l.id3 where l.gl_djh=?", {sale}),
                  c.g2 < 0 ? 1 : 2);
        EXPECT_GT(num("select ls_cbj from jxc_lsxssp where gl_djh=? and g_sn=?", {sale, G1}), 0);
    }
    // Chosen lines: an order line already on the sale is refused, nothing written.
    cs_spck = QStringLiteral("False");
    exec("delete from jxc_lsxssp");
    QString sale = QStringLiteral("XS25030610001");
    const qint64 g1Line = qint64(num("select id from jxc_xssp where gl_djh=? and g_sn=?", {no, G1}));
    ASSERT_TRUE(ImportSalesOrderLines({g1Line}, false, &sale, QStringLiteral("2025-03-06"), nullptr).ok());
    EXPECT_EQ(num("select count(*) from jxc_lsxssp"), 1);
    const Outcome twice = ImportSalesOrderLines({g1Line}, false, &sale, QStringLiteral("2025-03-06"), nullptr);
    EXPECT_FALSE(twice.ok());
    EXPECT_TRUE(twice.text().contains(QStringLiteral("不能重复导入")));
    EXPECT_EQ(num("select count(*) from jxc_lsxssp"), 1);
    // A fully taken line alone: nothing to take.
    const qint64 g2Line = qint64(num("select id from jxc_xssp where gl_djh=? and g_sn=?", {no, G2}));
    EXPECT_FALSE(ImportSalesOrderLines({g2Line}, false, &sale, QStringLiteral("2025-03-06"), nullptr).ok());
    // An order taken back meanwhile is refused.
    exec("update jxc_xsd set ls_status=0 where id=?", {order});
    EXPECT_EQ(ImportSalesOrderWhole(no, false, &sale, QStringLiteral("2025-03-06"), nullptr).kind(), Outcome::Kind::Changed);
}

// An order line of 10 at cost 5 with 4 already sold: its 6 left imported as a
// chosen line are costed for the 6 at the sale's date (5 a box, 30), as the
// whole order's lines are, so the sale books a profit of 60 - 30.
TEST_F(SalesOrderTest, ChosenOrderLinesAreCostedForTheQuantityTaken) {
    exec("update jxc_goods set g_gdcbj=1, g_jj=5 where g_sn=?", {G1});
    const qint64 order = auditedOrder(10);
    const QString no = orderNo(order);
    exec("update jxc_xssp set ls_cksl=4 where gl_djh=?", {no});
    EXPECT_DOUBLE_EQ(orderLine(order, "ls_zcb"), 50);
    const qint64 line = qint64(num("select id from jxc_xssp where gl_djh=?", {no}));
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole order" : "chosen line");
        exec("delete from jxc_lsxssp where gl_djh like 'XS250306%'");
        QString sale = QStringLiteral("XS25030610001");
        ASSERT_TRUE(whole ? ImportSalesOrderWhole(no, false, &sale, QStringLiteral("2025-03-06"), nullptr)
                          : ImportSalesOrderLines({line}, false, &sale, QStringLiteral("2025-03-06"), nullptr));
        EXPECT_EQ(text("select ls_sl||'/'||ls_zje||'/'||ls_cbj||'/'||ls_cbj2||'/'||ls_zcb from jxc_lsxssp where gl_djh=?",
                       {sale}),
                  QStringLiteral("6/60/5/5/30"));
    }
    // Saved and audited: the ledger's profit.
    const QString sale = QStringLiteral("XS25030610001");
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, a_name, ls_status, ls_jsfs, "
         "ls_kmmc, ls_dhbz) values (?, ?, ?, '2025-03-06', 60, 60, ?, 'admin', 0, '0', '现金', 0)",
         {sale, KH, W1, STAFF});
    ASSERT_TRUE(AuditSale(sale));
    EXPECT_DOUBLE_EQ(num("select gl_lr from jxc_goodslist where gl_djh=?", {sale}), 30);
    expectInvariants();
}
