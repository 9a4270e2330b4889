// Cases worked by hand, on paper first, for four roads where stock or a
// past period could end up wrong: a document dated on or before an audited
// stocktake of its goods and warehouse, an average cost set by hand, the
// restricted drugs' summary in amounts, and a document dated far ahead.
// Each table row names what the clerk does and what the shop must show
// after it; the fixture's invariants run after every row.
#include "services/gsp/restricted.h"
#include "services/stock/stockcosts.h"
#include "services/stock/stockdocs.h"
#include "services/stock/stocktake.h"
#include "services/terminal/checkout.h"
#include "test_posting_fixture.h"
#include "test_till_ticket.h"

using namespace posting_test;

namespace {

const QString kMarchCount = QStringLiteral("PD25033110001");

class CountedByHandTest : public PostingTest {
protected:
    static void saveLoss(const QString& no, const QString& date, const QString& wh, const QString& goods, double qty) {
        exec("insert into jxc_bsd (gl_djh, ck_sn, bs_bsrq, bs_status, bs_checker, bs_chkrq, u_sn, bs_note, a_name) "
             "values (?,?,?,0,'','',?,'','admin')",
             {no, wh, date, STAFF});
        exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, bs_dj, bs_zje, bs_note, a_name, t_ph, t_yxq, t_scrq) "
             "values (?,?,?,5,?,'','admin','B1','2026-01-01','')",
             {no, goods, qty, qty * 5});
    }
    // One ticket of `qty` G1 from W1 rung up and paid in cash at the till.
    static Outcome tillSale(double qty) {
        cs_posfkws = QStringLiteral("2");
        QString ticket;
        const Outcome added = ringUp(&ticket, qty, 9);
        if (!added.ok()) return added;
        till::Payment p;
        p.ticket = ticket;
        p.warehouse = W1;
        p.guide = STAFF;
        p.due = qty * 9;
        p.maxRoundOff = 1;
        p.tenders.cash = qty * 9;
        return till::Checkout(p);
    }
};

// W1 receives 90 of G1 on 03-01 and 10 on 03-10; W1's count of G1 dated
// 03-31 finds 98 and is audited (stock 100 -> 98). Today is 04-02. Each
// row is done in turn on that shop; a refusal names the count and moves
// nothing, so G1 in W1 stays the 98 counted until business after 03-31.
TEST_F(CountedByHandTest, WhatWasCountedStaysCounted) {
    os::Clock::setFixed(QDateTime(QDate(2025, 4, 2), QTime(9, 30)));
    saveReceipt(QStringLiteral("CJ25030110001"), QStringLiteral("2025-03-01"), W1, {{G1, 90, 5}, {G2, 20, 3}}, 510);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110001")));
    saveReceipt(QStringLiteral("CJ25031010001"), QStringLiteral("2025-03-10"), W1, {{G1, 10, 5}}, 50);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25031010001")));
    saveReceipt(QStringLiteral("CJ25030110002"), QStringLiteral("2025-03-01"), W2, {{G1, 5, 5}}, 25);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110002")));
    saveStocktake(kMarchCount, QStringLiteral("2025-03-31"), W1, G1, 98, 100);
    ASSERT_TRUE(AuditStocktake(kMarchCount));
    ASSERT_EQ(kcSl(G1, W1), 98);
    expectInvariants();
    const QStringList pastDays{QStringLiteral("2025-03-20"), QStringLiteral("2025-03-31")};
    const QStringList countedDays = figuresAtDays(pastDays);

    struct Row {
        const char* what;
        std::function<Outcome()> act;
        const char* refusedBy;  // the count named in the refusal; "" accepted
        const char* words;      // what the refusal says of it
        double g1w1, g1w2, g2w1;
    };
    const Row rows[] = {
        {"sale of 5 dated 03-20 audited",
         [] {
             saveSale(QStringLiteral("XS25032010001"), QStringLiteral("2025-03-20"), W1, {{G1, 5, 9}}, 45);
             return AuditSale(QStringLiteral("XS25032010001"));
         },
         "PD25033110001", "已盘点", 98, 5, 20},
        {"receipt of 03-10 un-audited", [] { return UnauditPurchaseReceipt(QStringLiteral("CJ25031010001")); },
         "PD25033110001", "已盘点", 98, 5, 20},
        {"sale of 2 dated on the count's day",
         [] {
             saveSale(QStringLiteral("XS25033110001"), QStringLiteral("2025-03-31"), W1, {{G1, 2, 9}}, 18);
             return AuditSale(QStringLiteral("XS25033110001"));
         },
         "PD25033110001", "已盘点", 98, 5, 20},
        {"loss of 1 dated 03-15",
         [] {
             saveLoss(QStringLiteral("BS25031510001"), QStringLiteral("2025-03-15"), W1, G1, 1);
             return AuditLoss(QStringLiteral("BS25031510001"));
         },
         "PD25033110001", "已盘点", 98, 5, 20},
        {"transfer of 1 into W1 dated 03-20",
         [] {
             saveTransfer(QStringLiteral("DB25032010001"), QStringLiteral("2025-03-20"), W2, W1, G1, 1);
             return AuditTransfer(QStringLiteral("DB25032010001"));
         },
         "PD25033110001", "已盘点", 98, 5, 20},
        {"sale of 1 from W2 dated 03-20 (W2 not counted)",
         [] {
             saveSale(QStringLiteral("XS25032010002"), QStringLiteral("2025-03-20"), W2, {{G1, 1, 9}}, 9);
             return AuditSale(QStringLiteral("XS25032010002"));
         },
         "", "", 98, 4, 20},
        {"sale of 3 G2 from W1 dated 03-20 (G2 not counted)",
         [] {
             saveSale(QStringLiteral("XS25032010003"), QStringLiteral("2025-03-20"), W1, {{G2, 3, 9}}, 27);
             return AuditSale(QStringLiteral("XS25032010003"));
         },
         "", "", 98, 4, 17},
        {"sale of 5 dated 04-01, after the count",
         [] {
             saveSale(QStringLiteral("XS25040110001"), QStringLiteral("2025-04-01"), W1, {{G1, 5, 9}}, 45);
             return AuditSale(QStringLiteral("XS25040110001"));
         },
         "", "", 93, 4, 17},
        {"that sale of 04-01 un-audited", [] { return UnauditSale(QStringLiteral("XS25040110001")); }, "", "", 98, 4, 17},
        {"a second count of G1 in W1 dated today, 98 of 98",
         [] {
             saveStocktake(QStringLiteral("PD25040210001"), QStringLiteral("2025-04-02"), W1, G1, 98, 98);
             return AuditStocktake(QStringLiteral("PD25040210001"));
         },
         "", "", 98, 4, 17},
        {"ticket of 3 at the till today, after today's count", [] { return tillSale(3); }, "", "", 95, 4, 17},
        {"the count of 03-31 un-audited, business after it",
         [] { return UnauditStocktake(kMarchCount); }, "PD25033110001", "已发生业务", 95, 4, 17},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const Outcome o = r.act();
        const QString by = QString::fromLatin1(r.refusedBy);
        if (by.isEmpty()) {
            EXPECT_TRUE(o.ok()) << o.text().toStdString();
        } else {
            EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
            EXPECT_TRUE(o.text().contains(by)) << o.text().toStdString();
            EXPECT_TRUE(o.text().contains(QString::fromUtf8(r.words))) << o.text().toStdString();
        }
        EXPECT_DOUBLE_EQ(kcSl(G1, W1), r.g1w1);
        EXPECT_DOUBLE_EQ(batchQty(G1, W1, QStringLiteral("B1")), r.g1w1);
        EXPECT_DOUBLE_EQ(kcSl(G1, W2), r.g1w2);
        EXPECT_DOUBLE_EQ(kcSl(G2, W1), r.g2w1);
        expectInvariants();
    }
    // W1's G1 at 03-20 and 03-31 as counted; only W2's and G2's rows moved.
    QStringList counted = countedDays.filter(QStringLiteral("10000001/100001"));
    EXPECT_EQ(figuresAtDays(pastDays).filter(QStringLiteral("10000001/100001")), counted);
    EXPECT_EQ(counted.size(), 2);
}

// A goods item received 10 at 5 into W1 and 4 at 5 into W2 on 01-15,
// nothing moved since; on 05-20 its average is set by hand. January keeps
// 50 and 20 (70 in all) at 01-31 and in its month rows, 05-19 too; from
// 05-20 the warehouses set show the new cost: W1 alone at 8 -> 80 (W2
// stays 20); every warehouse at 8 -> 80 and 32. The change of value is a
// ledger row of its own dated 05-20 ("修改均价", quantity 0, amount 30 and
// 12). A negative cost is refused and nothing moves. Each row is a goods
// item of its own in the same shop.
TEST_F(CountedByHandTest, ACostSetByHandStartsOnItsDay) {
    struct Row {
        const char* what;
        QString warehouse;
        double cost;
        bool refused;
        double w1At0520, w2At0520;
        double w1Change, w2Change;  // the amount of that day's own ledger row, 0 none
    };
    const Row rows[] = {
        {"W1 at 8", W1, 8, false, 80, 20, 30, 0},
        {"every warehouse at 8", QStringLiteral("-1"), 8, false, 80, 32, 30, 12},
        {"W1 at 3", W1, 3, false, 30, 20, -20, 0},
        {"W1 at -1", W1, -1, true, 50, 20, 0, 0},
    };
    const auto month = [](const QString& wh, const char* col) {
        return num(QStringLiteral("select coalesce(sum(%1),0) from jxc_kcjs where ck_sn=? and js_rq like '2025-01%'")
                       .arg(QLatin1String(col)),
                   {wh});
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ++n;
        const QString g = QStringLiteral("2000000") + QString::number(n);
        addGoods(g, QStringLiteral("复方甘草片") + QString::number(n), 5);
        os::Clock::setFixed(QDateTime(QDate(2025, 5, 20), QTime(9, 30)));
        const QString no = QStringLiteral("CJ2501151%1").arg(n * 2, 4, 10, QLatin1Char('0'));
        const QString no2 = QStringLiteral("CJ2501151%1").arg(n * 2 + 1, 4, 10, QLatin1Char('0'));
        saveReceipt(no, QStringLiteral("2025-01-15"), W1, {{g, 10, 5}}, 50);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), no));
        saveReceipt(no2, QStringLiteral("2025-01-15"), W2, {{g, 4, 5}}, 20);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), no2));
        const QStringList past{QStringLiteral("2025-01-31"), QStringLiteral("2025-05-19")};
        const QStringList before = figuresAtDays(past);
        // January's month rows hold what the warehouses held when the last
        // January document was posted (the earlier rows' goods as they stood).
        const double januaryW1Q = month(W1, "js_sl"), januaryW1V = month(W1, "js_zje"), januaryW2V = month(W2, "js_zje");
        if (n == 1) {
            EXPECT_DOUBLE_EQ(januaryW1Q, 10);
            EXPECT_DOUBLE_EQ(januaryW1V, 50);
            EXPECT_DOUBLE_EQ(januaryW2V, 20);
        }

        const QString refusal = stock::SetAverageCost(g, r.warehouse, r.cost);
        EXPECT_EQ(refusal.isEmpty(), !r.refused) << refusal.toStdString();

        // Every past day as it was: the stock at a day, its total (the
        // balance sheet's), January's month rows.
        EXPECT_EQ(figuresAtDays(past), before);
        EXPECT_DOUBLE_EQ(StockValueAtDay(QStringLiteral("2025-01-31")), 70 * n);
        EXPECT_DOUBLE_EQ(month(W1, "js_sl"), januaryW1Q);
        EXPECT_DOUBLE_EQ(month(W1, "js_zje"), januaryW1V);
        EXPECT_DOUBLE_EQ(month(W2, "js_zje"), januaryW2V);
        // From the day it was set.
        const QStringList now = figuresAtDays({QStringLiteral("2025-05-20")});
        const QString w1 = QStringLiteral("2025-05-20 %1/100001 10 %2 %3")
                               .arg(g, QString::number(r.w1At0520 / 10), QString::number(r.w1At0520));
        const QString w2 = QStringLiteral("2025-05-20 %1/100002 4 %2 %3")
                               .arg(g, QString::number(r.w2At0520 / 4), QString::number(r.w2At0520));
        EXPECT_TRUE(now.contains(w1)) << w1.toStdString() << " in " << now.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(now.contains(w2)) << w2.toStdString() << " in " << now.join(QLatin1Char('|')).toStdString();
        EXPECT_NEAR(kcCbj(g, W1), r.w1At0520 / 10, 1e-9);
        EXPECT_NEAR(kcCbj(g, W2), r.w2At0520 / 4, 1e-9);
        const std::pair<QString, double> changes[] = {{W1, r.w1Change}, {W2, r.w2Change}};
        for (const auto& [wh, change] : changes) {
            const db::ResultSet own = MainDb()->select(
                QStringLiteral("select gl_kdrq, gl_sl, gl_je, ghs_name from jxc_goodslist where g_sn=? and ck_sn=? "
                               "and coalesce(gl_djh,'') not like 'CJ%'"),
                {g, wh});
            if (change == 0) {
                EXPECT_TRUE(own.rows.isEmpty()) << wh.toStdString();
                continue;
            }
            ASSERT_EQ(own.rows.size(), 1) << wh.toStdString();
            EXPECT_TRUE(own.rows[0][0].toString().startsWith(QStringLiteral("2025-05-20")));
            EXPECT_DOUBLE_EQ(own.rows[0][1].toDouble(), 0);
            EXPECT_NEAR(own.rows[0][2].toDouble(), change, 1e-9);
            EXPECT_EQ(own.rows[0][3].toString(), QStringLiteral("修改均价"));
        }
        // A sale of 2 from W1 the same day goes out at the cost set.
        const QString sale = QStringLiteral("XS2505201000") + QString::number(n);
        saveSale(sale, QStringLiteral("2025-05-20"), W1, {{g, 2, 9}}, 18, QStringLiteral("0"), r.w1At0520 / 10);
        ASSERT_TRUE(audit(QStringLiteral("XS"), sale));
        EXPECT_NEAR(kcSl(g, W1) * kcCbj(g, W1), r.w1At0520 * 8 / 10, 1e-6);
        EXPECT_EQ(figuresAtDays(past), before);
        expectInvariants();
    }
}

// G1 restricted (at most 2 a sale). 03-01: 30 received at 10 (¥300.00);
// 03-02: a sale of 2 at 20 (¥40.00, cost ¥20.00); 03-03: a customer
// return of 1 at 20 (cost ¥10.00). By hand, per period of W1:
//   03-01..03-02: in 30 / 300, out 2 / 20, closing 28 / 280
//   03-01..03-05: in 31 / 310, out 2 / 20, closing 29 / 290
//   03-02..03-05: in  1 /  10, out 2 / 20, closing 29 / 290 (opening 30 / 300)
// opening + in - out = closing, in quantities and in amounts; the detail
// sums to the summary's in and out.
TEST_F(CountedByHandTest, RestrictedDrugsFootInAmounts) {
    exec("update jxc_goods set g_xzsl=2, g_pjjj=10, g_jj=10 where g_sn=?", {G1});
    saveReceipt(QStringLiteral("CJ25030110001"), QStringLiteral("2025-03-01"), W1, {{G1, 30, 10}}, 300);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110001")));
    saveSale(QStringLiteral("XS25030210001"), QStringLiteral("2025-03-02"), W1, {{G1, 2, 20}}, 40, QStringLiteral("0"), 10);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030210001")));
    saveCustomerReturn(QStringLiteral("XT25030310001"), QStringLiteral("2025-03-03"), W1, {{G1, 1, 20}}, 20, 10);
    ASSERT_TRUE(audit(QStringLiteral("XT"), QStringLiteral("XT25030310001")));
    expectInvariants();

    const struct {
        QDate from, to;
        double openQ, openV, inQ, inV, outQ, outV, closeQ, closeV;
    } rows[] = {
        {QDate(2025, 3, 1), QDate(2025, 3, 2), 0, 0, 30, 300, 2, 20, 28, 280},
        {QDate(2025, 3, 1), QDate(2025, 3, 5), 0, 0, 31, 310, 2, 20, 29, 290},
        {QDate(2025, 3, 2), QDate(2025, 3, 5), 30, 300, 1, 10, 2, 20, 29, 290},
    };
    const auto sums = [](const gsp::Statement& s, const QStringList& cols) {
        const db::ResultSet rs = MainDb()->select(s.sql, s.params);
        QVector<double> out(cols.size(), 0);
        for (const auto& r : rs.rows)
            for (int i = 0; i < cols.size(); ++i) out[i] += r[rs.fields.indexOf(cols[i])].toDouble();
        return out;
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.from.toString(Qt::ISODate).toStdString() + ".." + r.to.toString(Qt::ISODate).toStdString());
        const gsp::RestrictedFilter f{r.from, r.to, {}, W1};
        ASSERT_TRUE(gsp::FillRestrictedSummary(f).ok());
        const QVector<double> s = sums(gsp::RestrictedSummaryStatement(f),
                                       {QStringLiteral("rksl"), QStringLiteral("rkzje"), QStringLiteral("cksl"),
                                        QStringLiteral("ckzje"), QStringLiteral("glkc"), QStringLiteral("glkczje")});
        const QVector<double> want{r.inQ, r.inV, r.outQ, r.outV, r.closeQ, r.closeV};
        for (int i = 0; i < want.size(); ++i) EXPECT_NEAR(s[i], want[i], 1e-9) << "summary column " << i;
        EXPECT_NEAR(r.openQ + s[0] - s[2], s[4], 1e-9);
        EXPECT_NEAR(r.openV + s[1] - s[3], s[5], 1e-9);
        const QVector<double> d = sums(gsp::RestrictedDetailStatement(f), {QStringLiteral("rksl"), QStringLiteral("rkje"),
                                                                           QStringLiteral("cksl"), QStringLiteral("ckje")});
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(d[i], want[i], 1e-9) << "detail column " << i;
    }
}

// A document dated more than a year after today is refused at its save in
// the words, nothing written: today 2025-03-05, a year on
// (2026-03-05) is the last day taken. The lines are the clerk's, staged
// under the number as the entry windows stage them.
TEST_F(CountedByHandTest, NoDocumentIsSavedMoreThanAYearAhead) {
    openStock();
    const struct {
        const char* what;
        QString no, date;
        bool refused;
    } rows[] = {
        {"loss in year 6901", QStringLiteral("BS69011210001"), QStringLiteral("6901-12-18"), true},
        {"overflow a year and a day on", QStringLiteral("BY26030610001"), QStringLiteral("2026-03-06"), true},
        {"transfer in year 6901", QStringLiteral("DB69011210001"), QStringLiteral("6901-12-18"), true},
        {"stocktake in year 6901", QStringLiteral("PD69011210001"), QStringLiteral("6901-12-18"), true},
        {"loss a year on", QStringLiteral("BS26030510001"), QStringLiteral("2026-03-05"), false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const QString kind = r.no.left(2);
        if (kind == QLatin1String("BS") || kind == QLatin1String("BY")) {
            exec(QStringLiteral("insert into jxc_%1sp (gl_djh, g_sn, %1_sl, %1_dj, %1_zje, %1_note, a_name, t_ph, t_yxq, "
                                "t_scrq) values (?,?,1,5,5,'','admin','B1','2026-01-01','')")
                     .arg(kind.toLower()),
                 {r.no, G1});
        } else if (kind == QLatin1String("DB")) {
            exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, dw_name, a_name, t_ph, t_yxq, "
                 "t_scrq) values (?,?,1,5,0,5,1,'盒','admin','B1','2026-01-01','')",
                 {r.no, G1});
        } else {
            exec("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, pd_dj, pd_zje, kc_zsl, a_name, t_ph, t_yxq, t_scrq) "
                 "values (?,?,99,100,5,-5,100,'admin','B1','2026-01-01','')",
                 {r.no, G1});
        }
        const auto shop = snapshot();
        Outcome o = Outcome::failed(QStringLiteral("no case"));
        if (kind == QLatin1String("PD")) o = stock::SaveStocktake({r.no, r.date, W1, STAFF, {}}, true).outcome;
        else o = stock::SaveStockEntry(kind, {r.no, r.date, W1, W2, STAFF, {}}, true).outcome;
        if (!r.refused) {
            EXPECT_TRUE(o.ok()) << o.text().toStdString();
            continue;
        }
        EXPECT_EQ(o.kind(), Outcome::Kind::Refused) << o.text().toStdString();
        EXPECT_EQ(o.text(), QStringLiteral("单据日期：") + r.date +
                                QStringLiteral("，\r\n\r\n比计算机的当前日期：2025-03-05 晚一年以上，\r\n\r\n不能作为单据日期！"));
        expectSame(shop, snapshot());
    }
    EXPECT_EQ(count(QStringLiteral("jxc_kcjs"), QStringLiteral("js_rq>'2026-03'")), 0);
    expectInvariants();
}

// A document already dated far ahead when it comes to be audited (saved
// pending before its save refused such dates, as the loss dated
// 6901-12-18 was): its audit refuses it as its save does.
TEST_F(CountedByHandTest, NoDocumentPostsMoreThanAYearAhead) {
    openStock();
    const struct {
        const char* what;
        QString no, date;
    } rows[] = {
        {"loss in year 6901", QStringLiteral("BS69011210001"), QStringLiteral("6901-12-18")},
        {"receipt a year and a day on", QStringLiteral("CJ26030610001"), QStringLiteral("2026-03-06")},
        {"sale in year 6901", QStringLiteral("XS69011210001"), QStringLiteral("6901-12-18")},
        {"transfer in year 6901", QStringLiteral("DB69011210001"), QStringLiteral("6901-12-18")},
        {"stocktake in year 6901", QStringLiteral("PD69011210001"), QStringLiteral("6901-12-18")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const QString kind = r.no.left(2);
        Outcome o = Outcome::failed(QStringLiteral("no case"));
        if (kind == QLatin1String("BS")) {
            saveLoss(r.no, r.date, W1, G1, 1);
            o = AuditLoss(r.no);
        } else if (kind == QLatin1String("CJ")) {
            saveReceipt(r.no, r.date, W1, {{G1, 1, 5}}, 5);
            o = audit(kind, r.no);
        } else if (kind == QLatin1String("XS")) {
            saveSale(r.no, r.date, W1, {{G1, 1, 9}}, 9);
            o = audit(kind, r.no);
        } else if (kind == QLatin1String("DB")) {
            saveTransfer(r.no, r.date, W1, W2, G1, 1);
            o = AuditTransfer(r.no);
        } else {
            saveStocktake(r.no, r.date, W1, G1, 99, 100);
            o = AuditStocktake(r.no);
        }
        EXPECT_EQ(o.kind(), Outcome::Kind::Refused) << o.text().toStdString();
        EXPECT_TRUE(o.text().contains(QStringLiteral("晚一年以上"))) << o.text().toStdString();
        EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {r.no}), 0);
    }
    EXPECT_EQ(count(QStringLiteral("jxc_kcjs"), QStringLiteral("js_rq>'2026-03'")), 0);
    expectInvariants();
}

}  // namespace
