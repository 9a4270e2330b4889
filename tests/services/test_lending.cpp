// Goods lent to customers, worked by hand over the posting fixture. W1
// holds the capsules G1 from the opening receipt of 2025-03-01: batch B1
// 100 at 5 and B2 50 at 6.5, so 150 at the moving average 5.5 (825).
//
// The borrow JH25030310001 (2025-03-03) lends line A: B1 10, rent 0.5 a day
// and unit, deposit 100 into 现金; line B: B2 5, rent 1, deposit 50 into
// 工商银行; both at the cost of the day 5.5 (55 and 27.5). Its audit takes
// 15 out: 135 left, 742.5, B1 90, B2 45. A return of 4 of line A on 03-05
// (day 3 since the borrow: 3 days) charges 0.5 x 3 x 4 = 6 of a usable 40,
// 34 paid back: 139 in stock, A returned 4 and its deposit used 6, income
// 6 to 现金. The whole rest on 03-07 10:00 (5 days): A 6 for 0.5 x 5 x 6 = 15
// of the 60 left (100 less the 6 of rent and the 34 paid back: 45 back), B 5
// for 1 x 5 x 5 = 25 of 50 (25 back): 150 in stock again, income 15 to 现金
// and 25 to 工商银行.
#include "test_posting_fixture.h"

#include "services/documents/docentry.h"
#include "services/reports/finstatements.h"
#include "services/salessupport/lending.h"
#include "services/sales/saleaudit.h"

#include <gtest/gtest.h>

using namespace posting_test;

namespace {

const QString kLendBorrow = QStringLiteral("JH25030310001");

class LendingTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        openStock();
        exec("insert into jxc_yhzh (yh_sn, yh_name) values ('100009', '工商银行')");
    }
    // After every lending test, whatever it did: each account's balance is
    // its journal's last running balance and the sum of its movements, every
    // audited income or expense row with an account has its journal row, and
    // each account holds of the deposits what the audited loans of its lines
    // still hold (taken, less what was paid back and what rent used).
    void TearDown() override {
        if (!HasFatalFailure()) {
            SCOPED_TRACE("lending money after the test");
            expectLendingMoney();
        }
        PostingTest::TearDown();
    }
    static void expectLendingMoney() {
        expectMoneyInvariants();
        expectIncomeJournaled();
        expectDepositsHeld();
    }
    static void expectIncomeJournaled() {
        const db::ResultSet rows = MainDb()->select(
            QStringLiteral("select gl_djh, fy_kmmc, sum(fy_je) from jxc_yyfy where fy_chk='1' and coalesce(fy_kmmc,'')<>'' "
                           "group by gl_djh, fy_kmmc"),
            {});
        for (const auto& r : rows.rows)
            EXPECT_NEAR(num("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh=? and xj_kmmc=? and xj_chk='1' and "
                            "xj_dlx in ('收入收款','费用付款')",
                            {r[0], r[1]}),
                        r[2].toDouble(), 1e-6)
                << "the journal of " << r[0].toString().toStdString() << " in " << r[1].toString().toStdString();
    }
    static QMap<QString, double> sums(const QString& sql) {
        QMap<QString, double> out;
        for (const auto& r : MainDb()->select(sql, {}).rows) out[r[0].toString()] += r[1].toDouble();
        return out;
    }
    static void expectDepositsHeld() {
        const QMap<QString, double> held = sums(QStringLiteral(
            "select b.jh_kmmc, coalesce(b.jh_yj,0)-coalesce(b.jh_yj2,0)-(select coalesce(sum(r.jh_thyj),0) from "
            "jxc_khjhsp r where r.id2=b.id and r.jh_flag in ('还货','销售')) from jxc_khjhsp b join jxc_khjh h on "
            "h.gl_djh=b.gl_djh and h.jh_status=1 and h.jh_flag='jh' where b.jh_flag='借货'"));
        const QMap<QString, double> booked = sums(QStringLiteral(
            "select xj_kmmc, xj_je from jxc_xjyh where xj_chk='1' and xj_dlx in ('借货押金','退还押金','押金抵租金')"));
        for (const QString& account : held.keys() + booked.keys())
            EXPECT_NEAR(booked.value(account), held.value(account), 1e-6) << "deposits in " << account.toStdString();
    }
    // What an account moved since `before` (its balance then).
    static double moved(const char* account, double before) {
        return posting::Num(GetAccountBalance(QString::fromUtf8(account))) - before;
    }
    static lending::BorrowLine line(const QString& goods, const char* qty, const char* rent, const char* deposit,
                                    const char* account, const char* batch, const char* expiry) {
        lending::BorrowLine l;
        l.goods = goods;
        l.qty = QString::fromLatin1(qty);
        l.rent = QString::fromLatin1(rent);
        l.deposit = QString::fromLatin1(deposit);
        l.account = QString::fromUtf8(account);
        l.batch = QString::fromLatin1(batch);
        l.expiry = QString::fromLatin1(expiry);
        return l;
    }
    // A borrow entered as the lending window does: lines staged in the
    // picker and copied into the entry, then saved pending.
    static QString enterBorrow(const QString& proposed, const QString& date,
                               const QVector<lending::BorrowLine>& lines) {
        for (const auto& l : lines) EXPECT_TRUE(lending::StageBorrowLine(l, W1, date).ok());
        QString no = proposed;
        EXPECT_TRUE(lending::CopyStagedBorrowLines(&no, date).ok());
        lending::BorrowHeader h{no, date, KH, W1, STAFF, QStringLiteral("借用")};
        const lending::BorrowSave s = lending::SaveBorrowDocument(h, false);
        EXPECT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
        return s.number;
    }
    static qint64 headerId(const QString& no) { return qint64(num("select id from jxc_khjh where gl_djh=?", {no})); }
    static qint64 lineId(const QString& no, const QString& batch) {
        return qint64(num("select id from jxc_khjhsp where gl_djh=? and t_ph=?", {no, batch}));
    }
    // The standard borrow of the case, audited.
    QString auditedBorrow() {
        const QString no = enterBorrow(kLendBorrow, QStringLiteral("2025-03-03"),
                                       {line(G1, "10", "0.5", "100", "现金", "B1", "2026-01-01"),
                                        line(G1, "5", "1", "50", "工商银行", "B2", "2026-06-01")});
        EXPECT_EQ(no, kLendBorrow);
        const Outcome o = AuditCustomerBorrow(headerId(no));
        EXPECT_TRUE(o.ok()) << o.text().toStdString();
        return no;
    }
    // A return of `source` at the clock's moment, each scratch row changed by
    // `edit` first (scratch order), saved on `date`.
    static QString returnOf(const lending::ReturnSource& source, const QString& date,
                            const std::function<void(int, qint64)>& edit = {}) {
        const lending::ReturnStart s = lending::StartBorrowReturn(source, os::Clock::now());
        EXPECT_TRUE(s.outcome.ok()) << s.outcome.text().toStdString();
        if (edit) {
            const db::ResultSet rows = MainDb()->select(lending::ReturnScratchLines().sql, lending::ReturnScratchLines().params);
            for (int i = 0; i < rows.rows.size(); ++i) edit(i, rows.rows[i].value(0).toLongLong());
        }
        QString no;
        const Outcome o = lending::SaveBorrowReturn({date, STAFF, QStringLiteral("还回")}, &no);
        EXPECT_TRUE(o.ok()) << o.text().toStdString();
        return no;
    }
    // The whole open quantity of a borrow line sold on 03-05 at `price`,
    // paid in full in cash, rent-free.
    static lending::Conversion conversion(qint64 borrowLineId, double qty, const char* price) {
        lending::Conversion c;
        c.borrowLineId = borrowLineId;
        c.soldQty = qty;
        c.date = QStringLiteral("2025-03-05");
        c.handler = STAFF;
        c.account = QStringLiteral("现金");
        c.price = QString::fromLatin1(price);
        c.paid = QString::number(qty * QString::fromLatin1(price).toDouble());
        c.deducted = QStringLiteral("0");
        c.days = 3;
        return c;
    }
    static QString borrowLine(qint64 id) {
        return text("select jh_hhsl||'/'||jh_xssl||'/'||jh_yj2 from jxc_khjhsp where id=?", {id});
    }
};

}  // namespace

TEST_F(LendingTest, BorrowAuditTakesTheGoodsOut) {
    const QString no = auditedBorrow();
    const qint64 a = lineId(no, QStringLiteral("B1")), b = lineId(no, QStringLiteral("B2"));
    EXPECT_EQ(text("select jh_status||'|'||jh_flag||'|'||jh_checker||'|'||jh_chkrq||'|'||jh_rq from jxc_khjh where gl_djh=?",
                   {no}),
              QStringLiteral("1|jh|admin|2025-03-05|2025-03-03"));
    EXPECT_EQ(text("select group_concat(id2-id, ',') from jxc_khjhsp where gl_djh=?", {no}), QStringLiteral("0,0"));
    EXPECT_EQ(text("select group_concat(jh_dj||'x'||jh_sl||'='||jh_zje, ',') from jxc_khjhsp where gl_djh=? order by id", {no}),
              QStringLiteral("5.5x10=55,5.5x5=27.5"));
    const QString customer = text("select kh_name from jxc_khxx where kh_sn=?", {KH});
    const QVector<QVariantList> more =
        expectLedger(no, {{W1, G1, 10, 5.5, 55, 10, 140, 5.5, customer}, {W1, G1, 5, 5.5, 27.5, 5, 135, 5.5, customer}},
                     QStringLiteral("gl_flag, gl_fdmc, ghs_sn, id2, gl_kczje, gl_kdrq, gl_checker, gl_chkrq"));
    ASSERT_EQ(more.size(), 2);
    EXPECT_EQ(more[0], (QVariantList{"jh", "jh", KH, a, 770, "2025-03-03", "admin", "2025-03-05"}));
    EXPECT_EQ(more[1].value(3).toLongLong(), b);
    EXPECT_DOUBLE_EQ(more[1].value(4).toDouble(), 742.5);
    expectStock({{G1, W1, 135, 5.5}});
    expectBatches({{G1, W1, QStringLiteral("B1"), 90}, {G1, W1, QStringLiteral("B2"), 45}});
    EXPECT_DOUBLE_EQ(goodsField(G1, QStringLiteral("g_kc")), 135);
    EXPECT_EQ(text("select js_sl||'/'||js_zje from jxc_kcjs where ck_sn=? and js_rq='2025-03'", {W1}),
              QStringLiteral("135/742.5"));
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note like ?"), {QStringLiteral("增加未审核借货单%")}), 1);
    expectInvariants();
    // Audited once only.
    EXPECT_EQ(AuditCustomerBorrow(headerId(no)).kind(), Outcome::Kind::Changed);
}

TEST_F(LendingTest, ReturnsChargeRentAndGiveTheGoodsBack) {
    const QString no = auditedBorrow();
    const qint64 a = lineId(no, QStringLiteral("B1")), b = lineId(no, QStringLiteral("B2"));
    // Line A alone on 03-05 09:30: 3 days; 4 of the 10 back, 40 of the deposit applied.
    const QString first = returnOf({no, a}, QStringLiteral("2025-03-05"), [](int, qint64 id) {
        lending::ReturnLineInfo i;
        ASSERT_TRUE(lending::ReadReturnLine(id, &i));
        EXPECT_EQ(i.line.qty, QStringLiteral("10"));    // the whole open quantity proposed
        EXPECT_EQ(i.line.days, QStringLiteral("3"));
        EXPECT_EQ(i.line.total, QStringLiteral("15"));  // 0.5 x 3 x 10
        EXPECT_EQ(i.line.refund, QStringLiteral("85"));
        EXPECT_DOUBLE_EQ(i.maxQty, 10);
        EXPECT_TRUE(lending::ChangeReturnLine(id, {"4", "0.5", "3", "6", "40", "34", QStringLiteral("现金")}).ok());
    });
    EXPECT_EQ(first, QStringLiteral("HH25030510001"));
    EXPECT_EQ(text("select jh_status||'|'||jh_flag||'|'||jh_rq||'|'||jh_chkrq||'|'||kh_sn||'|'||ck_sn from jxc_khjh where gl_djh=?",
                   {first}),
              QStringLiteral("1|hh|2025-03-05|2025-03-05|") + KH + QStringLiteral("|") + W1);
    EXPECT_EQ(text("select jh_sl||'|'||jh_hhsl||'|'||jh_xssl||'|'||jh_sl2||'|'||jh_dj||'|'||jh_zje||'|'||jh_yj||'|'||jh_yj2"
                   "||'|'||jh_ts||'|'||jh_zzj||'|'||jh_thyj||'|'||gl_djh2||'|'||jh_flag||'|'||jh_kmmc||'|'||(id2=?) "
                   "from jxc_khjhsp where gl_djh=?",
                   {a, first}),
              QStringLiteral("10|4|0|4|5.5|22|40|6|3|6|34|") + no + QStringLiteral("|还货|现金|1"));
    const QString customer = text("select kh_name from jxc_khxx where kh_sn=?", {KH});
    const QVector<QVariantList> more =
        expectLedger(first, {{W1, G1, 4, 5.5, 22, 6, 139, 5.5, customer}}, QStringLiteral("gl_flag, gl_fdmc, id2, gl_kdrq"));
    ASSERT_EQ(more.size(), 1);
    EXPECT_EQ(more[0], (QVariantList{"hh", "hh", a, "2025-03-05"}));
    EXPECT_EQ(borrowLine(a), QStringLiteral("4/0/6"));
    expectStock({{G1, W1, 139, 5.5}});
    expectBatches({{G1, W1, QStringLiteral("B1"), 94}});
    EXPECT_EQ(text("select fy_rq||'|'||fy_lx||'|'||fy_je||'|'||u_sn||'|'||fy_note||'|'||fy_sc||'|'||fy_flag||'|'||de_sn||'|'"
                   "||fy_kmmc||'|'||fy_chk from jxc_yyfy where gl_djh=?",
                   {first}),
              QStringLiteral("2025-03-05|收入|6|") + STAFF + QStringLiteral("|还货单HH25030510001产生的借货收入|收入|2|100001|现金|1"));
    EXPECT_EQ(count(QStringLiteral("jxc_khjhsptmp")), 0);

    // The rest on 03-07 10:00: 5 days counted from the borrow date, both lines.
    os::Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(10, 0)));
    const QString second = returnOf({no, 0}, QStringLiteral("2025-03-07"));
    EXPECT_EQ(second, QStringLiteral("HH25030710001"));
    EXPECT_EQ(text("select group_concat(jh_hhsl||'/'||jh_ts||'/'||jh_zzj||'/'||jh_yj||'/'||jh_thyj||'/'||jh_zje, ',') from "
                   "(select * from jxc_khjhsp where gl_djh=? order by id)",
                   {second}),
              QStringLiteral("6/5/15/60/45/33,5/5/25/50/25/27.5"));
    expectLedger(second, {{W1, G1, 6, 5.5, 33, 15, 145, 5.5, customer}, {W1, G1, 5, 5.5, 27.5, 25, 150, 5.5, customer}}, QStringLiteral("gl_flag"));
    EXPECT_EQ(borrowLine(a), QStringLiteral("10/0/21"));
    EXPECT_EQ(borrowLine(b), QStringLiteral("5/0/25"));
    expectStock({{G1, W1, 150, 5.5}});
    expectBatches({{G1, W1, QStringLiteral("B1"), 100}, {G1, W1, QStringLiteral("B2"), 50}});
    EXPECT_EQ(text("select js_sl||'/'||js_zje from jxc_kcjs where ck_sn=? and js_rq='2025-03'", {W1}), QStringLiteral("150/825"));
    EXPECT_EQ(text("select group_concat(fy_kmmc||':'||fy_je, ',') from (select * from jxc_yyfy where gl_djh=? order by id)",
                   {second}),
              QStringLiteral("现金:15,工商银行:25"));
    // Nothing left open: a whole return finds no line and cannot be saved.
    const lending::ReturnStart none = lending::StartBorrowReturn({no, 0}, os::Clock::now());
    EXPECT_EQ(none.lines, 0);
    EXPECT_EQ(lending::SaveBorrowReturn({QStringLiteral("2025-03-07"), STAFF, {}}).text(),
              QStringLiteral("单据表中没有数据，不能保存！"));
    expectInvariants();
}

// The loan sold: line L1 (B1 8, rent 0.5, deposit 20) after 3 of it came
// back (rent 4.5, 15.5 back) sells its rest 5 rent-free at 12: the internal
// return HH of today closes it and the sale XS (60 paid) takes the goods out
// again. Line L2 (B2 4, rent 1, deposit 10, 工商银行) sells all 4 with the
// rent 1 x 3 x 4 = 12 charged, 10 of it out of the deposit and 2 taken with
// the sale, payable 48 and 45 paid by "按实付款结算": the sale's payable is 45
// and a "00000000" line books -3.
TEST_F(LendingTest, ConversionToSale) {
    cs_xsjgts = QStringLiteral("1");
    const QString no = enterBorrow(QStringLiteral("JH25030310002"), QStringLiteral("2025-03-03"),
                                   {line(G1, "8", "0.5", "20", "现金", "B1", "2026-01-01"),
                                    line(G1, "4", "1", "10", "工商银行", "B2", "2026-06-01")});
    ASSERT_TRUE(AuditCustomerBorrow(headerId(no)).ok());
    const qint64 l1 = lineId(no, QStringLiteral("B1")), l2 = lineId(no, QStringLiteral("B2"));
    returnOf({no, l1}, QStringLiteral("2025-03-05"), [](int, qint64 id) {
        EXPECT_TRUE(lending::ChangeReturnLine(id, {"3", "0.5", "3", "4.5", "20", "15.5", QStringLiteral("现金")}).ok());
    });
    EXPECT_EQ(borrowLine(l1), QStringLiteral("3/0/4.5"));

    const lending::ConversionStart s = lending::StartConversion(l1, os::Clock::now());
    ASSERT_TRUE(s.outcome.ok());
    EXPECT_DOUBLE_EQ(s.soldQty, 5);
    EXPECT_EQ(s.days, 3);
    EXPECT_DOUBLE_EQ(s.availableDeposit, 0);  // 20 less 4.5 of rent and 15.5 paid back
    lending::Conversion c;
    c.borrowLineId = l1;
    c.soldQty = 5;
    c.date = QStringLiteral("2025-03-05");
    c.handler = STAFF;
    c.account = QStringLiteral("现金");
    c.price = QStringLiteral("12");
    c.paid = QStringLiteral("60");
    c.deducted = QStringLiteral("0");  // "免收租金"
    c.days = 3;
    const lending::ConversionResult free = lending::ConvertBorrowToSale(c);
    ASSERT_TRUE(free.outcome.ok()) << free.outcome.text().toStdString();
    EXPECT_EQ(free.returnNo, QStringLiteral("HH25030510002"));
    EXPECT_EQ(free.saleNo, QStringLiteral("XS25030510001"));
    EXPECT_EQ(text("select jh_note from jxc_khjh where gl_djh=?", {free.returnNo}), QStringLiteral("还货：借货转销售"));
    EXPECT_EQ(text("select jh_sl||'|'||jh_hhsl||'|'||jh_sl2||'|'||jh_xssl||'|'||jh_dj||'|'||jh_zje||'|'||jh_yj||'|'||jh_yj2||'|'"
                   "||jh_zzj||'|'||jh_ts||'|'||jh_flag||'|'||xs_djh from jxc_khjhsp where gl_djh=?",
                   {free.returnNo}),
              QStringLiteral("8|0|5|5|5.5|27.5|0|0|0|3|销售|") + free.saleNo);
    EXPECT_EQ(text("select gl_flag||'|'||gl_fdmc||'|'||gl_sl||'|'||gl_sysl from jxc_goodslist where gl_djh=?", {free.returnNo}),
              QStringLiteral("hh|xs|5|5"));
    EXPECT_EQ(borrowLine(l1), QStringLiteral("3/5/4.5"));  // settled; the deposit used unchanged
    EXPECT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh=?"), {free.returnNo}), 0);
    EXPECT_EQ(text("select ls_yfje||'|'||ls_sfje||'|'||ls_status||'|'||ls_jsfs||'|'||gl_djh2||'|'||ls_note from jxc_lsxsd "
                   "where gl_djh=?",
                   {free.saleNo}),
              QStringLiteral("60|60|1|0|") + no + QStringLiteral("|销售：借货转销售"));
    EXPECT_EQ(text("select ls_dj||'|'||ls_sl||'|'||ls_cksl||'|'||ls_zje||'|'||ls_cbj||'|'||ls_zcb||'|'||t_ph from jxc_lsxssp "
                   "where gl_djh=?",
                   {free.saleNo}),
              QStringLiteral("12|5|5|60|5.5|27.5|B1"));
    // Back in and out again: 150 - 12 lent + 3 returned + 5 back - 5 sold.
    expectStock({{G1, W1, 141, 5.5}});
    expectBatches({{G1, W1, QStringLiteral("B1"), 95}});

    // L2, the rent charged and less paid than payable.
    const lending::ConversionStart s2 = lending::StartConversion(l2, os::Clock::now());
    c.borrowLineId = l2;
    c.soldQty = s2.soldQty;
    c.account = QStringLiteral("工商银行");
    c.paid = QStringLiteral("45");
    EXPECT_DOUBLE_EQ(s2.availableDeposit, 10);
    c.deducted = QStringLiteral("10");
    c.extraRent = QString::number(s2.soldQty * s2.rent * s2.days - 10);
    const lending::ConversionResult charged = lending::ConvertBorrowToSale(c);
    ASSERT_TRUE(charged.outcome.ok()) << charged.outcome.text().toStdString();
    EXPECT_EQ(charged.saleNo, QStringLiteral("XS25030510002"));
    EXPECT_EQ(borrowLine(l2), QStringLiteral("0/4/10"));
    EXPECT_EQ(text("select jh_yj||'|'||jh_yj2||'|'||jh_zzj||'|'||jh_thyj from jxc_khjhsp where gl_djh=?", {charged.returnNo}),
              QStringLiteral("10|10|12|0"));
    EXPECT_EQ(text("select fy_kmmc||':'||fy_je from jxc_yyfy where gl_djh=?", {charged.returnNo}),
              QStringLiteral("工商银行:12"));
    EXPECT_EQ(text("select ls_yfje||'|'||ls_sfje from jxc_lsxsd where gl_djh=?", {charged.saleNo}), QStringLiteral("45|45"));
    EXPECT_EQ(text("select group_concat(g_sn||':'||ls_zje, ',') from (select * from jxc_lsxssp where gl_djh=? order by id)",
                   {charged.saleNo}),
              G1 + QStringLiteral(":48,00000000:-3"));
    EXPECT_DOUBLE_EQ(num("select sum(k_yfje) from jxc_ysyfk where gl_djh=?", {charged.saleNo}), 45);
    EXPECT_DOUBLE_EQ(num("select sum(xj_je) from jxc_xjyh where gl_djh=?", {charged.saleNo}), 45);
    expectStock({{G1, W1, 141, 5.5}});
    expectInvariants();

    // A settled line sells no more.
    EXPECT_EQ(lending::StartConversion(l2, os::Clock::now()).outcome.text(), QStringLiteral("该商品已经还货结束，不能销售！"));
}

// Audit then un-audit, return then un-audit: every table as it was, row by
// row (the borrow lines keep id2 = id, as the un-audit leaves it; the used
// deposit goes back with the return).
TEST_F(LendingTest, UnauditsRestoreEveryTable) {
    const QString no = enterBorrow(kLendBorrow, QStringLiteral("2025-03-03"),
                                   {line(G1, "10", "0.5", "100", "现金", "B1", "2026-01-01"),
                                    line(G2, "2", "0", "0", "现金", "", "")});
    exec("update jxc_khjhsp set id2=id where gl_djh=?", {no});  // as an earlier audit left it
    const auto pending = snapshot();
    ASSERT_TRUE(AuditCustomerBorrow(no).ok());
    ASSERT_TRUE(UnauditCustomerBorrow(no).ok());
    expectSame(pending, snapshot());

    ASSERT_TRUE(AuditCustomerBorrow(no).ok());
    const auto audited = snapshot();
    const QString back = returnOf({no, lineId(no, QStringLiteral("B1"))}, QStringLiteral("2025-03-05"));
    EXPECT_NE(borrowLine(lineId(no, QStringLiteral("B1"))), QStringLiteral("0/0/0"));
    // The borrow keeps its stock out while a return stands against it.
    const Outcome refused = UnauditCustomerBorrow(no);
    EXPECT_EQ(refused.kind(), Outcome::Kind::Refused);
    EXPECT_TRUE(refused.text().contains(QStringLiteral("已经有还货或借转销售的记录"))) << refused.text().toStdString();
    ASSERT_TRUE(UnauditBorrowReturn(back).ok());
    expectSame(audited, snapshot());
    expectInvariants();
}

// Rent beyond the deposit is paid apart, never taken from a deposit that is
// not there: B1 10 lent with 10 of deposit at 1 a day into 现金; 5 returned
// with 25 of rent typed in uses the whole 10 and 15 is paid in cash, nothing
// back: the line has used 10 of its 10. The next return proposes 0 usable,
// takes 0 and refuses a cent more, and its rent of 6 is paid in cash too.
// 现金 moved 10 (deposit) + 15 + 6 (rent paid) = 31, the money that came in.
TEST_F(LendingTest, RentBeyondTheDepositIsPaidApart) {
    const double cash = posting::Num(GetAccountBalance(QStringLiteral("现金")));
    const QString no = enterBorrow(kLendBorrow, QStringLiteral("2025-03-03"), {line(G1, "10", "1", "10", "现金", "B1", "2026-01-01")});
    ASSERT_TRUE(AuditCustomerBorrow(no).ok());
    const qint64 l = lineId(no, QStringLiteral("B1"));
    returnOf({no, l}, QStringLiteral("2025-03-05"), [](int, qint64 id) {
        // The deposit applied less the rent's part of it is the most paid back.
        EXPECT_EQ(lending::ChangeReturnLine(id, {"5", "1", "3", "25", "10", "0.01", QStringLiteral("现金")}).text(),
                  QStringLiteral("退回押金不能超过：0"));
        EXPECT_TRUE(lending::ChangeReturnLine(id, {"5", "1", "3", "25", "10", "0", QStringLiteral("现金")}).ok());
    });
    EXPECT_EQ(borrowLine(l), QStringLiteral("5/0/10"));
    EXPECT_NEAR(moved("现金", cash), 10 - 10 + 25, 1e-9);
    returnOf({no, l}, QStringLiteral("2025-03-05"), [](int, qint64 id) {
        lending::ReturnLineInfo i;
        ASSERT_TRUE(lending::ReadReturnLine(id, &i));
        EXPECT_DOUBLE_EQ(i.usable, 0);
        EXPECT_EQ(i.line.usable, QStringLiteral("0"));
        EXPECT_EQ(i.line.refund, QStringLiteral("0"));
        const struct {
            const char* usable;
            const char* said;  // "" when taken
        } cases[] = {{"0.01", "可用押金不能大于剩余押金，重新输入！"}, {"-15", "可用押金不能为负数！"}, {"0", ""}};
        for (const auto& c : cases) {
            const Outcome o = lending::ChangeReturnLine(id, {"2", "1", "3", "6", c.usable, "0", QStringLiteral("现金")});
            EXPECT_EQ(o.text(), QString::fromUtf8(c.said)) << c.usable;
        }
    });
    EXPECT_EQ(borrowLine(l), QStringLiteral("7/0/10"));
    EXPECT_NEAR(moved("现金", cash), 31, 1e-9);
    EXPECT_NEAR(num("select sum(fy_je) from jxc_yyfy where fy_kmmc='现金'"), 31, 1e-9);
    expectInvariants();
}

// Deposit paid back is no longer usable: 10 lent with 60 of deposit, 4
// returned with 2 of rent and 58 paid back leave nothing for the 6 still
// out: the conversion and the next return offer 0, and the conversion line
// lists 0. With that return taken back the 60 is there again.
TEST_F(LendingTest, DepositPaidBackIsNoLongerUsable) {
    const QString no = enterBorrow(kLendBorrow, QStringLiteral("2025-03-03"), {line(G1, "10", "0.5", "60", "现金", "B1", "2026-01-01")});
    ASSERT_TRUE(AuditCustomerBorrow(no).ok());
    const qint64 l = lineId(no, QStringLiteral("B1"));
    const QString back = returnOf({no, l}, QStringLiteral("2025-03-05"), [](int, qint64 id) {
        EXPECT_TRUE(lending::ChangeReturnLine(id, {"4", "0.5", "1", "2", "60", "58", QStringLiteral("现金")}).ok());
    });
    EXPECT_DOUBLE_EQ(lending::StartConversion(l, os::Clock::now()).availableDeposit, 0);
    ASSERT_TRUE(lending::StartBorrowReturn({no, l}, os::Clock::now()).outcome.ok());
    const qint64 scratch = qint64(num("select id from jxc_khjhsptmp"));
    lending::ReturnLineInfo i;
    ASSERT_TRUE(lending::ReadReturnLine(scratch, &i));
    EXPECT_DOUBLE_EQ(i.deposit, 60);
    EXPECT_DOUBLE_EQ(i.usedDeposit, 2);
    EXPECT_DOUBLE_EQ(i.paidBack, 58);
    EXPECT_DOUBLE_EQ(i.usable, 0);
    EXPECT_EQ(i.line.usable, QStringLiteral("0"));
    EXPECT_EQ(lending::ChangeReturnLine(scratch, {"6", "0.5", "3", "9", "58", "49", QStringLiteral("现金")}).text(),
              QStringLiteral("可用押金不能大于剩余押金，重新输入！"));

    ASSERT_TRUE(UnauditBorrowReturn(back).ok());
    EXPECT_DOUBLE_EQ(lending::StartConversion(l, os::Clock::now()).availableDeposit, 60);
    const double cash = posting::Num(GetAccountBalance(QStringLiteral("现金")));
    returnOf({no, l}, QStringLiteral("2025-03-05"), [](int, qint64 id) {
        EXPECT_TRUE(lending::ChangeReturnLine(id, {"4", "0.5", "1", "2", "60", "58", QStringLiteral("现金")}).ok());
    });
    // Rent of 3 out of a deposit that was paid back is refused; taken with
    // the sale instead, it is money that came in.
    lending::Conversion c = conversion(l, 6, "10");
    c.deducted = QStringLiteral("3");
    const auto before = snapshot();
    EXPECT_EQ(lending::ConvertBorrowToSale(c).outcome.text(),
              QStringLiteral("扣除押金不能大于可用押金：0.00，超出押金的租金请填写在“另收租金”中！"));
    expectSame(before, snapshot());
    c.deducted = QStringLiteral("0");
    c.extraRent = QStringLiteral("3");
    const lending::ConversionResult r = lending::ConvertBorrowToSale(c);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(text("select jh_yj||'|'||jh_yj2||'|'||jh_zzj||'|'||jh_thyj from jxc_khjhsp where gl_djh=?", {r.returnNo}),
              QStringLiteral("0|0|3|0"));
    EXPECT_EQ(borrowLine(l), QStringLiteral("4/6/2"));  // 2 of the 60 used by rent, 58 paid back
    EXPECT_EQ(text("select fy_kmmc||':'||fy_je from jxc_yyfy where gl_djh=?", {r.returnNo}), QStringLiteral("现金:3"));
    // 60 - 2 - 58 of the deposit held, 2 + 3 of rent, 60 of the sale.
    EXPECT_NEAR(moved("现金", cash), -58 + 2 - 2 + 3 + 60, 1e-9);
    expectInvariants();
}

// The money of a loan in the accounts it changes hands through, worked by
// hand: 10 lent with 100 of deposit in cash (rent 0.5 a day and unit); 4
// returned after 3 days, rent 6 out of the deposit and 34 paid back; the
// other 6 sold at 15 (90 in cash), rent 9 out of the deposit and the rest
// of it, 51, paid back. The drawer moved 100 - 34 + 90 - 51 = 105; 现金 moves
// as the drawer after each step, every step taken back and taken again.
TEST_F(LendingTest, LendingMoneyMovesTheAccountsItChangesHandsThrough) {
    const QString no = enterBorrow(kLendBorrow, QStringLiteral("2025-03-03"), {line(G1, "10", "0.5", "100", "现金", "B1", "2026-01-01")});
    const qint64 l = lineId(no, QStringLiteral("B1"));
    const double cash = posting::Num(GetAccountBalance(QStringLiteral("现金")));
    QString back;
    lending::ConversionResult sold;
    const auto lend = [&] { ASSERT_TRUE(AuditCustomerBorrow(no).ok()); };
    const auto giveBack = [&] {
        back = returnOf({no, l}, QStringLiteral("2025-03-05"), [](int, qint64 id) {
            EXPECT_TRUE(lending::ChangeReturnLine(id, {"4", "0.5", "3", "6", "40", "34", QStringLiteral("现金")}).ok());
        });
    };
    const auto sell = [&] {
        lending::Conversion c = conversion(l, 6, "15");
        c.deducted = QStringLiteral("9");
        sold = lending::ConvertBorrowToSale(c);
        ASSERT_TRUE(sold.outcome.ok()) << sold.outcome.text().toStdString();
        // What became of the deposit shows on the conversion line: 60 held,
        // 9 used by rent, 51 paid back.
        EXPECT_EQ(text("select jh_yj||'|'||jh_yj2||'|'||jh_zzj||'|'||jh_thyj from jxc_khjhsp where gl_djh=?", {sold.returnNo}),
                  QStringLiteral("60|9|9|51"));
        EXPECT_EQ(text("select group_concat(xj_dlx||':'||xj_je, ',') from (select * from jxc_xjyh where gl_djh=? order by id)",
                       {sold.returnNo}),
                  QStringLiteral("退还押金:-51,押金抵租金:-9,收入收款:9"));
    };
    // The balance sheet's deposits owed back (row 202, none without).
    const auto owed = [] {
        const reports::Statement s = reports::BuildBalanceSheet(QStringLiteral("2025-03-05"));
        for (const auto& r : MainDb()->select(s.sql, s.params).rows)
            if (r.value(0).toString() == QLatin1String("202")) return r.value(2).toDouble();
        return 0.0;
    };
    const struct {
        const char* step;
        std::function<void()> run;
        double cashMoved, rent, held;
        const char* line;  // returned / sold / deposit used by rent
    } steps[] = {
        {"lend 10 with 100 of deposit", lend, 100, 0, 100, "0/0/0"},
        {"4 back, rent 6, 34 paid back", giveBack, 66, 6, 60, "4/0/6"},
        {"6 sold at 15, rent 9, 51 paid back", sell, 105, 15, 0, "4/6/15"},
        {"the sale un-audited", [&] { ASSERT_TRUE(UnauditSale(sold.saleNo).ok()); }, 15, 15, 0, "4/6/15"},
        {"the sale deleted",
         [&] { ASSERT_TRUE(DeletePendingSale(qint64(num("select id from jxc_lsxsd where gl_djh=?", {sold.saleNo}))).ok()); },
         15, 15, 0, "4/6/15"},
        {"the loan's sale taken back", [&] { ASSERT_TRUE(UnauditBorrowReturn(sold.returnNo).ok()); }, 66, 6, 60, "4/0/6"},
        {"the return taken back", [&] { ASSERT_TRUE(UnauditBorrowReturn(back).ok()); }, 100, 0, 100, "0/0/0"},
        {"the loan taken back", [&] { ASSERT_TRUE(UnauditCustomerBorrow(no).ok()); }, 0, 0, 0, "0/0/0"},
        {"lent again", lend, 100, 0, 100, "0/0/0"},
        {"4 back again", giveBack, 66, 6, 60, "4/0/6"},
        {"sold again", sell, 105, 15, 0, "4/6/15"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.run();
        EXPECT_NEAR(moved("现金", cash), s.cashMoved, 1e-9);
        EXPECT_NEAR(num("select coalesce(sum(fy_je),0) from jxc_yyfy where fy_kmmc='现金' and fy_chk='1'"), s.rent, 1e-9);
        EXPECT_NEAR(owed(), s.held, 1e-9);
        EXPECT_EQ(borrowLine(l), QString::fromLatin1(s.line));
        expectInvariants();
        expectLendingMoney();
    }
}

// The balance sheet's rows and the borrow picker's staged lines share one
// scratch table, each under its own key: a borrow saved while the sheet's
// rows are there takes the staged goods only, the sheet keeps its rows, and
// building the sheet again or clearing it leaves a staged line alone.
TEST_F(LendingTest, TheBalanceSheetsRowsAreNoBorrowLines) {
    const auto sheet = [] {
        const reports::Statement s = reports::BuildBalanceSheet(QStringLiteral("2025-03-05"));
        return MainDb()->select(s.sql, s.params).rows.size();
    };
    const int rows = int(sheet());
    ASSERT_GE(rows, 7);
    const QString no = enterBorrow(kLendBorrow, QStringLiteral("2025-03-03"), {line(G1, "2", "0", "0", "现金", "B1", "")});
    EXPECT_EQ(text("select group_concat(g_sn) from jxc_khjhsp where gl_djh=?", {no}), G1);
    ASSERT_TRUE(AuditCustomerBorrow(no).ok());
    EXPECT_EQ(count(QStringLiteral("jxc_tempspxf")), rows);

    ASSERT_TRUE(lending::StageBorrowLine(line(G2, "1", "0", "0", "现金", "", ""), W1, QStringLiteral("2025-03-05")).ok());
    EXPECT_EQ(int(sheet()), rows);
    reports::ClearStatementRows();
    const salessupport::Statement staged = lending::StagedBorrowLines();
    const db::ResultSet left = MainDb()->select(staged.sql, staged.params);
    ASSERT_EQ(left.rows.size(), 1);
    EXPECT_EQ(left.rows[0].value(left.fields.indexOf(QStringLiteral("g_sn"))).toString(), G2);
}

// A loan sold moves the month row once, and every step back moves it back:
// W1's row of March follows its stock through the borrow of 10 (B1 at 5.5),
// the return of 4 and the sale of the 6 left at 12 (the internal return
// brings 6 in, the sale takes them out), then through the un-audits in
// turn. The sale goes before its return can: un-audited, then deleted.
TEST_F(LendingTest, ALoanSoldMovesTheMonthRowOnce) {
    const QString no = enterBorrow(kLendBorrow, QStringLiteral("2025-03-03"), {line(G1, "10", "0", "0", "现金", "B1", "2026-01-01")});
    const qint64 l = lineId(no, QStringLiteral("B1"));
    const auto monthRow = [&] { return text("select js_sl||'/'||js_zje from jxc_kcjs where ck_sn=? and js_rq='2025-03'", {W1}); };
    QString back;
    lending::ConversionResult sold;
    qint64 saleId = 0;
    const struct {
        const char* step;
        std::function<void()> run;
        const char* row;  // W1's month row after the step
    } steps[] = {
        {"opening stock", [] {}, "150/825"},
        {"borrow 10", [&] { ASSERT_TRUE(AuditCustomerBorrow(no).ok()); }, "140/770"},
        {"return 4",
         [&] {
             back = returnOf({no, l}, QStringLiteral("2025-03-05"), [](int, qint64 id) {
                 EXPECT_TRUE(lending::ChangeReturnLine(id, {"4", "0", "3", "0", "0", "0", QStringLiteral("现金")}).ok());
             });
         },
         "144/792"},
        {"the 6 left sold at 12",
         [&] {
             sold = lending::ConvertBorrowToSale(conversion(l, 6, "12"));
             ASSERT_TRUE(sold.outcome.ok()) << sold.outcome.text().toStdString();
             saleId = qint64(num("select id from jxc_lsxsd where gl_djh=?", {sold.saleNo}));
         },
         "144/792"},
        {"the sale un-audited", [&] { ASSERT_TRUE(UnauditSale(sold.saleNo).ok()); }, "150/825"},
        {"the sale deleted", [&] { ASSERT_TRUE(DeletePendingSale(saleId).ok()); }, "150/825"},
        {"the internal return un-audited", [&] { ASSERT_TRUE(UnauditBorrowReturn(sold.returnNo).ok()); }, "144/792"},
        {"the return of 4 un-audited", [&] { ASSERT_TRUE(UnauditBorrowReturn(back).ok()); }, "140/770"},
        {"the borrow un-audited", [&] { ASSERT_TRUE(UnauditCustomerBorrow(no).ok()); }, "150/825"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.run();
        EXPECT_EQ(monthRow(), QString::fromLatin1(s.row));
        expectInvariants();
    }
}

// A loan sold is sold once: while its sale exists, audited or pending, the
// internal return stays and the line stays sold; the pending sale may be
// audited again (the return still stands). Only with the sale deleted does
// the return go back and the line reopen. Borrow 6 of B1 (144 left), sold
// at 10.
TEST_F(LendingTest, ALoanSoldIsSoldOnce) {
    const QString no = enterBorrow(kLendBorrow, QStringLiteral("2025-03-03"), {line(G1, "6", "0.5", "0", "现金", "B1", "2026-01-01")});
    ASSERT_TRUE(AuditCustomerBorrow(no).ok());
    const qint64 l = lineId(no, QStringLiteral("B1"));
    const lending::ConversionResult r = lending::ConvertBorrowToSale(conversion(l, 6, "10"));
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    const qint64 saleId = qint64(num("select id from jxc_lsxsd where gl_djh=?", {r.saleNo}));
    const auto soldSales = [&] { return count(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh2=? and ls_status=1"), {no}); };
    const struct {
        bool saleAudited;
        const char* said;  // the return's un-audit refused, naming the sale so
    } states[] = {{true, "已审核"}, {false, "未审核"}};
    for (const auto& st : states) {
        SCOPED_TRACE(st.said);
        if (!st.saleAudited) ASSERT_TRUE(UnauditSale(r.saleNo).ok());
        const auto before = snapshot();
        const Outcome refused = UnauditBorrowReturn(r.returnNo);
        EXPECT_EQ(refused.kind(), Outcome::Kind::Refused);
        EXPECT_TRUE(refused.text().contains(r.saleNo + QString::fromUtf8(st.said))) << refused.text().toStdString();
        expectSame(before, snapshot());
        EXPECT_EQ(borrowLine(l), QStringLiteral("0/6/0"));
        EXPECT_EQ(lending::StartConversion(l, os::Clock::now()).outcome.text(), QStringLiteral("该商品已经还货结束，不能销售！"));
        expectStock({{G1, W1, st.saleAudited ? 144.0 : 150.0, 5.5}});
    }
    // The pending sale audited again: one sale of 6 for the loan of 6.
    ASSERT_TRUE(AuditSale(r.saleNo).ok());
    EXPECT_EQ(soldSales(), 1);
    expectStock({{G1, W1, 144, 5.5}});
    // Taken back in full: the sale un-audited and deleted, then the return.
    ASSERT_TRUE(UnauditSale(r.saleNo).ok());
    ASSERT_TRUE(DeletePendingSale(saleId).ok());
    ASSERT_TRUE(UnauditBorrowReturn(r.returnNo).ok());
    EXPECT_EQ(borrowLine(l), QStringLiteral("0/0/0"));
    EXPECT_EQ(soldSales(), 0);
    expectStock({{G1, W1, 144, 5.5}});
    expectInvariants();
}

// A sale of a loan whose internal return is gone (a return line written
// without the link to its sale, which its un-audit could not see) is not
// audited again: the loan is open and would be sold twice.
TEST_F(LendingTest, ASaleWhoseReturnWentBackIsNotAuditedAgain) {
    const QString no = enterBorrow(kLendBorrow, QStringLiteral("2025-03-03"), {line(G1, "6", "0", "0", "现金", "B1", "2026-01-01")});
    ASSERT_TRUE(AuditCustomerBorrow(no).ok());
    const qint64 l = lineId(no, QStringLiteral("B1"));
    const lending::ConversionResult r = lending::ConvertBorrowToSale(conversion(l, 6, "10"));
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    ASSERT_TRUE(UnauditSale(r.saleNo).ok());
    exec("update jxc_khjhsp set xs_djh=null where gl_djh=?", {r.returnNo});
    ASSERT_TRUE(UnauditBorrowReturn(r.returnNo).ok());
    EXPECT_EQ(borrowLine(l), QStringLiteral("0/0/0"));
    const auto before = snapshot();
    const Outcome o = AuditSale(r.saleNo);
    EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
    EXPECT_TRUE(o.text().contains(QStringLiteral("对应的还货单已取消审核"))) << o.text().toStdString();
    expectSame(before, snapshot());
    expectStock({{G1, W1, 144, 5.5}});
}

// The refusals of the audit: a warehouse, handler, customer or goods gone,
// a batch short with negative stock off, a deposit's account gone; nothing
// is written.
TEST_F(LendingTest, AuditRefusals) {
    const QString no = enterBorrow(kLendBorrow, QStringLiteral("2025-03-03"), {line(G1, "10", "0", "0", "现金", "B1", "2026-01-01")});
    const auto before = snapshot();
    const struct {
        const char* change;
        const char* undo;
        const char* said;
    } cases[] = {
        {"update jxc_khjh set ck_sn='999' where gl_djh='JH25030310001'",
         "update jxc_khjh set ck_sn='100001' where gl_djh='JH25030310001'", "仓库不存在"},
        {"update jxc_khjh set u_sn='999' where gl_djh='JH25030310001'",
         "update jxc_khjh set u_sn='100001' where gl_djh='JH25030310001'", "经办人不存在"},
        {"update jxc_khjh set kh_sn='999' where gl_djh='JH25030310001'",
         "update jxc_khjh set kh_sn='100001' where gl_djh='JH25030310001'", "客户不存在"},
        {"update jxc_khjhsp set g_sn='99999999' where gl_djh='JH25030310001'",
         "update jxc_khjhsp set g_sn='10000001' where gl_djh='JH25030310001'", "商品“99999999”不存在"},
        {"update jxc_khjhsp set jh_sl=500 where gl_djh='JH25030310001'",
         "update jxc_khjhsp set jh_sl=10 where gl_djh='JH25030310001'", "不能出库"},
        {"update jxc_khjhsp set jh_yj=10, jh_kmmc='旧账户' where gl_djh='JH25030310001'",
         "update jxc_khjhsp set jh_yj=0, jh_kmmc='现金' where gl_djh='JH25030310001'", "收款账户“旧账户”不存在"},
    };
    cs_kc = QStringLiteral("False");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        exec(c.change);
        const Outcome o = AuditCustomerBorrow(no);
        EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
        EXPECT_TRUE(o.text().contains(QString::fromUtf8(c.said))) << o.text().toStdString();
        exec(c.undo);
        expectSame(before, snapshot());
    }
}

// Another operator's pending borrow holding the number keeps its header
// and lines under a fresh number; the operator's own is audited.
TEST_F(LendingTest, TheAuditRenumbersAnotherOperatorsDocument) {
    const QString no = enterBorrow(kLendBorrow, QStringLiteral("2025-03-03"), {line(G1, "2", "0", "0", "现金", "B1", "2026-01-01")});
    exec("insert into jxc_khjh (gl_djh, kh_sn, ck_sn, jh_rq, u_sn, jh_flag, jh_status, a_name) "
         "values (?, ?, ?, '2025-03-03', ?, 'jh', 0, 'clerk')",
         {no, KH, W1, STAFF});
    exec("insert into jxc_khjhsp (gl_djh, g_sn, jh_sl, jh_dj, jh_zje, jh_flag, a_name) values (?, ?, 7, 5.5, 38.5, '借货', 'clerk')",
         {no, G2});
    ASSERT_TRUE(AuditCustomerBorrow(headerId(no)).ok());
    EXPECT_EQ(text("select group_concat(a_name||':'||jh_status, ',') from jxc_khjh where gl_djh=?", {no}), QStringLiteral("admin:1"));
    const QString other = text("select gl_djh from jxc_khjh where a_name='clerk'");
    EXPECT_EQ(other, QStringLiteral("JH25030310002"));
    EXPECT_EQ(text("select group_concat(jh_sl, ',') from jxc_khjhsp where gl_djh=?", {other}), QStringLiteral("7"));
    EXPECT_EQ(text("select group_concat(g_sn, ',') from jxc_goodslist where gl_djh=?", {no}), G1);
}

// Lines picked while another operator's lines hold the entry's number: the
// entry and every line of it move to a fresh number together.
TEST_F(LendingTest, AllTheEntrysLinesMoveWithItsNumber) {
    QString no = kLendBorrow;
    ASSERT_TRUE(lending::StageBorrowLine(line(G1, "1", "0", "0", "现金", "B1", ""), W1, QStringLiteral("2025-03-03")).ok());
    ASSERT_TRUE(lending::CopyStagedBorrowLines(&no, QStringLiteral("2025-03-03")).ok());
    exec("insert into jxc_khjhsp (gl_djh, g_sn, jh_sl, jh_flag, a_name) values (?, ?, 1, '借货', 'clerk')", {no, G2});
    ASSERT_TRUE(lending::StageBorrowLine(line(G1, "2", "0", "0", "现金", "B2", ""), W1, QStringLiteral("2025-03-03")).ok());
    ASSERT_TRUE(lending::CopyStagedBorrowLines(&no, QStringLiteral("2025-03-03")).ok());
    EXPECT_EQ(no, QStringLiteral("JH25030310002"));
    EXPECT_EQ(text("select group_concat(jh_sl, ',') from (select * from jxc_khjhsp where gl_djh=? order by id)", {no}),
              QStringLiteral("1,2"));
    EXPECT_EQ(text("select a_name from jxc_khjhsp where gl_djh=?", {kLendBorrow}), QStringLiteral("clerk"));
}

// What the editors and the return refuse: figures that are no number or
// below zero, a return above the open quantity, a usable deposit above what
// remains, a return dated before the borrow.
TEST_F(LendingTest, BadInputIsRefused) {
    const struct {
        const char *qty, *rent, *deposit, *said;
    } lines[] = {{"0", "0", "0", "数量不能为0或负数，重新输入！"}, {"-1", "0", "0", "数量不能为0或负数，重新输入！"},
                 {"x", "0", "0", "“数量”必须是数字，请重新输入！"}, {"1", "-0.5", "0", "每天租金不能为负数！"},
                 {"1", "0", "-3", "借货押金不能为负数！"},        {"1", "a", "0", "“每天租金”必须是数字，请重新输入！"}};
    for (const auto& l : lines) {
        SCOPED_TRACE(l.said);
        const Outcome o = lending::StageBorrowLine(line(G1, l.qty, l.rent, l.deposit, "现金", "B1", ""), W1,
                                                   QStringLiteral("2025-03-03"));
        EXPECT_EQ(o.text(), QString::fromUtf8(l.said));
    }
    EXPECT_EQ(count(QStringLiteral("jxc_tempspxf")), 0);

    const QString no = auditedBorrow();
    const qint64 a = lineId(no, QStringLiteral("B1"));
    ASSERT_TRUE(lending::StartBorrowReturn({no, a}, os::Clock::now()).outcome.ok());
    const qint64 scratch = qint64(num("select id from jxc_khjhsptmp"));
    const struct {
        lending::ReturnLine l;
        const char* said;
    } edits[] = {{{"11", "0.5", "3", "0", "100", "0", "现金"}, "还货数量不能超过：10"},
                 {{"0", "0.5", "3", "0", "100", "0", "现金"}, "数量不能为0或负数，重新输入！"},
                 {{"4", "0.5", "3", "6", "100.01", "0", "现金"}, "可用押金不能大于剩余押金，重新输入！"},
                 {{"4", "0.5", "-3", "6", "10", "0", "现金"}, "租借天数不能为负数！"}};
    for (const auto& e : edits) {
        SCOPED_TRACE(e.said);
        EXPECT_EQ(lending::ChangeReturnLine(scratch, e.l).text(), QString::fromUtf8(e.said));
    }
    EXPECT_TRUE(lending::ChangeReturnLine(scratch, {"4", "0.5", "3", "6", "100", "94", "现金"}).ok());  // all of it
    const auto before = snapshot();
    EXPECT_EQ(lending::SaveBorrowReturn({QStringLiteral("2025-03-02"), STAFF, {}}).text(),
              QStringLiteral("还货日期不能早于借货日期：2025-03-03！"));
    expectSame(before, snapshot());
}

// Days and dates worked by hand. Rent days count whole days from the borrow
// date's midnight to the opening of the return, plus one; the date chosen
// later moves the number and every date written, never the days. The
// fixture's clock stands on 2025-03-05 09:30 (3 days after the 03-03 borrow).
// A return of 2 of line A without rent, dated 03-04: HH25030410001, days 3,
// no rent, the whole usable 100 paid back, no income row. The rest of A (8)
// sold on 03-04: the internal return takes today's first number
// HH25030510001 with the header dated 03-04, the sale XS25030410001 of 03-04.
TEST_F(LendingTest, RentDaysDatesAndNumbers) {
    const struct {
        QDateTime now;
        int days;
    } clock[] = {{QDateTime(QDate(2025, 3, 3), QTime(0, 0)), 1},   {QDateTime(QDate(2025, 3, 3), QTime(23, 59)), 1},
                 {QDateTime(QDate(2025, 3, 4), QTime(0, 0)), 2},   {QDateTime(QDate(2025, 3, 5), QTime(9, 30)), 3},
                 {QDateTime(QDate(2025, 3, 7), QTime(10, 0)), 5},  {QDateTime(QDate(2025, 4, 2), QTime(12, 0)), 31},
                 {QDateTime(QDate(2025, 3, 1), QTime(12, 0)), 0}};
    for (const auto& c : clock) EXPECT_EQ(lending::RentDays(QStringLiteral("2025-03-03"), c.now), c.days) << c.now.toString().toStdString();

    const QString no = auditedBorrow();
    const qint64 a = lineId(no, QStringLiteral("B1"));
    const QString back = returnOf({no, a}, QStringLiteral("2025-03-04"), [](int, qint64 id) {
        EXPECT_TRUE(lending::ChangeReturnLine(id, {"2", "0", "3", "0", "100", "100", QStringLiteral("现金")}).ok());
    });
    EXPECT_EQ(back, QStringLiteral("HH25030410001"));
    EXPECT_EQ(text("select jh_rq||'|'||jh_chkrq from jxc_khjh where gl_djh=?", {back}), QStringLiteral("2025-03-04|2025-03-04"));
    EXPECT_EQ(text("select jh_hhsl||'|'||jh_ts||'|'||jh_zzj||'|'||jh_yj||'|'||jh_thyj from jxc_khjhsp where gl_djh=?", {back}),
              QStringLiteral("2|3|0|100|100"));
    EXPECT_EQ(text("select gl_kdrq||'|'||gl_sl||'|'||gl_sysl from jxc_goodslist where gl_djh=?", {back}),
              QStringLiteral("2025-03-04|2|0"));
    EXPECT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh=?"), {back}), 0);
    EXPECT_EQ(borrowLine(a), QStringLiteral("2/0/0"));

    const lending::ConversionStart s = lending::StartConversion(a, os::Clock::now());
    ASSERT_TRUE(s.outcome.ok());
    EXPECT_DOUBLE_EQ(s.soldQty, 8);
    EXPECT_EQ(s.days, 3);
    EXPECT_DOUBLE_EQ(s.availableDeposit, 0);  // the whole 100 paid back with the 2 returned
    lending::Conversion c;
    c.borrowLineId = a;
    c.soldQty = 8;
    c.date = QStringLiteral("2025-03-04");
    c.handler = STAFF;
    c.account = QStringLiteral("现金");
    c.price = QStringLiteral("10");
    c.paid = QStringLiteral("80");
    c.deducted = QStringLiteral("0");
    c.days = 3;
    const lending::ConversionResult r = lending::ConvertBorrowToSale(c);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(r.returnNo, QStringLiteral("HH25030510001"));
    EXPECT_EQ(r.saleNo, QStringLiteral("XS25030410001"));
    EXPECT_EQ(text("select jh_rq||'|'||jh_chkrq from jxc_khjh where gl_djh=?", {r.returnNo}), QStringLiteral("2025-03-04|2025-03-04"));
    EXPECT_EQ(text("select ls_xsrq||'|'||ls_yfje||'|'||ls_status from jxc_lsxsd where gl_djh=?", {r.saleNo}),
              QStringLiteral("2025-03-04|80|1"));
    EXPECT_EQ(borrowLine(a), QStringLiteral("2/8/0"));
    expectInvariants();
}

// A conversion refused with nothing written: the line's open quantity moved
// since the dialog opened (another operator returned 1 of B's 5), a date
// before the borrow, a price that is no number or below zero.
TEST_F(LendingTest, ConversionRefusals) {
    const QString no = auditedBorrow();
    const qint64 b = lineId(no, QStringLiteral("B2"));
    const lending::ConversionStart s = lending::StartConversion(b, os::Clock::now());
    ASSERT_TRUE(s.outcome.ok());
    EXPECT_DOUBLE_EQ(s.soldQty, 5);
    returnOf({no, b}, QStringLiteral("2025-03-05"), [](int, qint64 id) {
        EXPECT_TRUE(lending::ChangeReturnLine(id, {"1", "1", "3", "3", "50", "47", QStringLiteral("工商银行")}).ok());
    });
    const auto before = snapshot();
    const struct {
        double sold;
        const char *date, *price, *kind;
    } cases[] = {{5, "2025-03-05", "10", "changed"},  // 4 left open, not the 5 shown
                 {4, "2025-03-02", "10", "refused"},
                 {4, "2025-03-05", "x", "refused"},
                 {4, "2025-03-05", "-1", "refused"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.date + std::string(" ") + k.price);
        lending::Conversion c;
        c.borrowLineId = b;
        c.soldQty = k.sold;
        c.date = QString::fromLatin1(k.date);
        c.handler = STAFF;
        c.account = QStringLiteral("现金");
        c.price = QString::fromLatin1(k.price);
        c.paid = QStringLiteral("40");
        c.deducted = QStringLiteral("0");
        c.days = 3;
        const lending::ConversionResult r = lending::ConvertBorrowToSale(c);
        EXPECT_FALSE(r.outcome.ok());
        EXPECT_EQ(r.outcome.kind(), std::string(k.kind) == "changed" ? Outcome::Kind::Changed : Outcome::Kind::Refused)
            << r.outcome.text().toStdString();
        expectSame(before, snapshot());
    }
}

// The child: another operator's program returns the whole open quantity of
// the line while this one has its return open.
const testing_support::ChildRoutineRegistrar lendingReturnChild(
    QStringLiteral("lending-return-child"), [](const QStringList& args) {
        if (args.size() < 4) return 2;
        return runPostingChild(args[0], args[3], [&] {
            CurrentOperatorName = QStringLiteral("clerk");
            const lending::ReturnStart s = lending::StartBorrowReturn({args[1], args[2].toLongLong()}, os::Clock::now());
            QString no;
            const Outcome o = s.outcome.ok() ? lending::SaveBorrowReturn({QStringLiteral("2025-03-05"), STAFF, {}}, &no)
                                             : s.outcome;
            std::printf("%s %s\n", o.ok() ? "saved" : "refused", (o.ok() ? no : o.text()).toUtf8().constData());
            std::fflush(stdout);
            return 0;
        });
    });

TEST_F(LendingTest, TwoOperatorsReturningOneLine) {
    const QString no = auditedBorrow();
    const qint64 a = lineId(no, QStringLiteral("B1"));
    ASSERT_TRUE(lending::StartBorrowReturn({no, a}, os::Clock::now()).outcome.ok());
    const QString go = QDir(os::programDir()).filePath(QStringLiteral("go-return"));
    testing_support::ChildProcess child(QStringLiteral("lending-return-child"),
                                        {os::programDir(), no, QString::number(a), go});
    ASSERT_EQ(child.readLine(), QStringLiteral("ready"));
    QFile f(go);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(child.readLine().startsWith(QLatin1String("saved")));
    EXPECT_EQ(child.finish(), 0);
    const auto before = snapshot();
    const Outcome o = lending::SaveBorrowReturn({QStringLiteral("2025-03-05"), STAFF, {}});
    EXPECT_EQ(o.kind(), Outcome::Kind::Changed);
    EXPECT_TRUE(o.text().contains(QStringLiteral("尚未归还的数量只有：0"))) << o.text().toStdString();
    expectSame(before, snapshot());
    EXPECT_EQ(borrowLine(a), QStringLiteral("10/0/15"));  // the other operator's return, once
    expectInvariants();
}

// The pending list keeps a borrow whose customer, warehouse or handler row
// is gone, with empty names.
TEST_F(LendingTest, PendingListOuterJoins) {
    const QString no = enterBorrow(kLendBorrow, QStringLiteral("2025-03-03"), {line(G1, "1", "0", "0", "现金", "B1", "")});
    exec("update jxc_khjh set kh_sn='999', u_sn='999' where gl_djh=?", {no});
    const salessupport::Statement s = lending::PendingBorrows({});
    const db::ResultSet r = MainDb()->select(s.sql, s.params);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].value(r.fields.indexOf(QStringLiteral("kh_name"))).toString(), QString());
    const salessupport::Statement k = lending::PendingBorrows(QStringLiteral("借用"));
    EXPECT_EQ(MainDb()->select(k.sql, k.params).rows.size(), 1);  // the note
}
