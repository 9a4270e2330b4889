// The shop of the till statistics' tests, its tickets written by the till
// itself (till::Checkout, SaveReturn, HoldTicket): cashiers 张 and 张三 (one
// name contained in the other) and 李四, whose operator row is deleted after
// he sold, as is the guide 王五's employee row; members of two levels; two
// warehouses; a sale with a gift, a return, a held ticket, a ticket at the
// last second of a day and a return at the first second of the next.
//
//   T1 2025-03-02 10:00:00 张   W1 member 8001 (金卡) guide 100001: G1 2 × 10, G2 1 × 5, a gift of G2; cash 25
//   T2 2025-03-03 11:00:00 张三 W2 member 8002 (银卡) guide 100001: G1 1 × 10; cash 10
//   T3 2025-03-04 23:59:59 李四 W1 no member, guide 100002 王五: G2 3 × 5; cash 15
//   R1 2025-03-05 00:00:00 张   W1 return of T1: G1 1 (refund 10)
//   H1 2025-03-05 (held)   张三 W1 member 8001: G1 5 × 10, nothing paid
#pragma once

#include "test_posting_fixture.h"

#include "services/core/context.h"
#include "services/core/liststatement.h"
#include "services/terminal/checkout.h"
#include "services/terminal/heldtickets.h"
#include "services/terminal/till.h"
#include "services/terminal/tillreturn.h"

namespace posstats_test {

using namespace posting_test;

inline const QString kMember1 = QStringLiteral("000001");
inline const QString kMember2 = QStringLiteral("000002");
inline const QString kGuide2 = QStringLiteral("100002");

// A line of a ticket: goods, quantity, price and its gift mark.
struct TillLine {
    QString goods;
    double qty;
    double price;
    QString gift = {};
};

class PosStatsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        cs_posfkws = QStringLiteral("2");
        cs_cs014 = QStringLiteral("True");
        cs_xsjgts = QStringLiteral("1");
        jf_mfje = QStringLiteral("10");
        jf_jfgz = QStringLiteral("1");
        cs_tjcyjf = QStringLiteral("True");
        openStock();
        saveReceipt(QStringLiteral("CJ25030110003"), QStringLiteral("2025-03-01"), W1, {{G2, 50, 3, QStringLiteral("B1")}}, 150);
        EXPECT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110003")));
        saveReceipt(QStringLiteral("CJ25030110004"), QStringLiteral("2025-03-01"), W2, {{G1, 50, 5, QStringLiteral("C1")}}, 250);
        EXPECT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030110004")));
        exec("insert into jxc_goodsclass (gc_sn, gc_name, gc_key, gc_pid) values "
             "('10','西药','10','0'), ('1001','抗生素','1001','10'), ('1002','维生素','1002','10'), ('20','器械','20','0')");
        exec("update jxc_goods set gc_sn='1001' where g_sn=?", {G1});
        exec("update jxc_goods set gc_sn='1002' where g_sn=?", {G2});
        exec("insert into jxc_admin (a_sn, a_name, r_sn, a_zreoje, a_jyt) values "
             "('100002','张','100002',1,0), ('100003','张三','100002',1,0), ('100004','李四','100002',1,0)");
        exec("insert into jxc_user (u_sn, u_name, u_xs, ck_sn) values (?, '王五', 1, ?)", {kGuide2, W1});
        exec("insert into jxc_hyfl (hl_sn, hl_name, hl_zk, hl_jfxx, hl_jfsx) values "
             "('900001','金卡',1,0,99999999), ('900002','银卡',1,0,99999999)");
        exec("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_jm, hy_status, hy_zhje, hy_jf, hy_zjf, hy_zje, hy_cs, hl_sn, "
             "hy_mobile, hy_mm, hy_sj) values "
             "(?, '8001', '张会员', 'ZHY', 1, 0, 0, 0, 0, 0, '900001', '13800000001', '', 0), "
             "(?, '8002', '李会员', 'LHY', 1, 0, 0, 0, 0, 0, '900002', '13900000002', '', 0)",
             {kMember1, kMember2});

        t1 = sell(QStringLiteral("张"), "2025-03-02 10:00:00", W1, QStringLiteral("8001"), STAFF,
                  {{G1, 2, 10}, {G2, 1, 5}, {G2, 1, 0, QStringLiteral("(赠品)")}});
        t2 = sell(QStringLiteral("张三"), "2025-03-03 11:00:00", W2, QStringLiteral("8002"), STAFF, {{G1, 1, 10}});
        t3 = sell(QStringLiteral("李四"), "2025-03-04 23:59:59", W1, QString(), kGuide2, {{G2, 3, 5}});
        r1 = giveBack(QStringLiteral("张"), "2025-03-05 00:00:00", t1, G1, 1);
        h1 = hold(QStringLiteral("张三"), "2025-03-05 08:00:00", W1, kMember1, {{G1, 5, 10}});
        // 李四 and the guide 王五 leave the shop.
        exec("delete from jxc_admin where a_name='李四'");
        exec("delete from jxc_user where u_sn=?", {kGuide2});
        os::Clock::setFixed(testing_support::fixtureNow());
    }

    // A ticket sold and paid in cash by `cashier` at `at`; its number.
    static QString sell(const QString& cashier, const char* at, const QString& wh, const QString& memberCard,
                        const QString& guide, const QVector<TillLine>& lines) {
        const QString ticket = openTicket(cashier, at, wh, lines);
        double due = 0;
        for (const TillLine& l : lines) due += l.qty * l.price;
        till::Payment p;
        p.ticket = ticket;
        p.memberNumber = memberCard;
        p.warehouse = wh;
        p.guide = guide;
        p.due = due;
        p.maxRoundOff = 1;
        p.tenders.cash = due;
        QString paid;
        const Outcome o = till::Checkout(p, &paid);
        EXPECT_TRUE(o.ok()) << o.text().toStdString();
        CurrentOperatorName = QStringLiteral("admin");
        return paid;
    }
    // `qty` of `goods` of the sale returned by `cashier` at `at`, refunded in cash.
    static QString giveBack(const QString& cashier, const char* at, const QString& sale, const QString& goods, double qty) {
        actAs(cashier, at);
        const till::StagedReturn staged = till::StageSaleReturn(sale, till::NewReturnNumber());
        EXPECT_TRUE(staged.outcome.ok()) << staged.outcome.text().toStdString();
        const db::ResultSet lines =
            MainDb()->select(QStringLiteral("select id, g_sn from jxc_xsthsp where gl_djh=? order by id"), {staged.returnNo});
        for (const db::Row& r : lines.rows) {
            if (r.value(1).toString() == goods && qty > 0) {
                EXPECT_TRUE(till::SetReturnQuantity(staged.returnNo, r.value(0).toLongLong(), qty).ok());
                qty = 0;
            } else {
                EXPECT_TRUE(till::DeleteReturnLine(staged.returnNo, r.value(0).toLongLong()).ok());
            }
        }
        till::RefundTenders t;
        t.cash = till::ReturnRefund(staged.returnNo, staged.source);
        const till::SavedReturn saved = till::SaveReturn(staged.returnNo, staged.source, t);
        EXPECT_TRUE(saved.outcome.ok()) << saved.outcome.text().toStdString();
        CurrentOperatorName = QStringLiteral("admin");
        return saved.returnNo;
    }
    // A ticket put aside by `cashier`: a held header, nothing paid.
    static QString hold(const QString& cashier, const char* at, const QString& wh, const QString& member,
                        const QVector<TillLine>& lines) {
        const QString ticket = openTicket(cashier, at, wh, lines);
        till::HoldHeader h;
        h.member = member;
        h.guide = STAFF;
        h.warehouse = wh;
        for (const TillLine& l : lines) h.total += l.qty * l.price;
        EXPECT_TRUE(till::HoldTicket(ticket, h).ok());
        CurrentOperatorName = QStringLiteral("admin");
        return ticket;
    }

    // Figures summed over rows by SQL, to hold the statements against.
    static double sumOf(const QString& sql, const QVariantList& p = {}) { return num(sql, p); }
    // Σ of a column over a statement's rows, and its rows.
    static double posTotal(const ListStatement& s, const QString& field) {
        const db::ResultSet rs = MainDb()->select(s.sql, s.params);
        double t = 0;
        for (const db::Row& r : rs.rows) t += r.value(rs.fieldIndex(field)).toDouble();
        return t;
    }
    static QStringList posColumn(const ListStatement& s, const QString& field) {
        const db::ResultSet rs = MainDb()->select(s.sql, s.params);
        QStringList out;
        for (const db::Row& r : rs.rows) out << r.value(rs.fieldIndex(field)).toString();
        return out;
    }

    QString t1, t2, t3, r1, h1;

private:
    static void actAs(const QString& cashier, const char* at) {
        CurrentOperatorName = cashier;
        os::Clock::setFixed(QDateTime::fromString(QString::fromLatin1(at), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    static QString openTicket(const QString& cashier, const char* at, const QString& wh, const QVector<TillLine>& lines) {
        actAs(cashier, at);
        QString ticket = till::NewTicketNumber();
        for (const TillLine& l : lines) {
            till::TicketLine line;
            line.goods = l.goods;
            line.unit = QStringLiteral("盒");
            line.price = l.price;
            line.quantity = l.qty;
            line.amount = l.qty * l.price;
            line.listPrice = l.price;
            line.cost = l.goods == G1 ? 5 : 3;
            line.batch = wh == W1 ? QStringLiteral("B1") : QStringLiteral("C1");
            line.expiry = QStringLiteral("2026-01-01");
            line.gift = l.gift;
            EXPECT_TRUE(till::AddTicketLine(line, &ticket).ok());
        }
        return ticket;
    }
};

}  // namespace posstats_test
