// Choosing the member at the till: the member found with its password (a
// card number, or a text that names one member), expiry, several members
// behind one telephone, the balance with a due instalment; and the ticket
// re-priced for the level, the member day and the goods' own rules, and
// back when the member is removed.
#include "platform/os/clock.h"
#include "services/core/context.h"
#include "services/terminal/memberselect.h"
#include "services/terminal/till.h"
#include "support/fixtures.h"
#include "support/members.h"

using namespace testing_support;

namespace {

const QString kMbGoods = QStringLiteral("10000001");
const QString kMbSpecial = QStringLiteral("10000002");
const QString kMbOwnDiscount = QStringLiteral("10000003");

class TillMemberTest : public OperatorFixture {
protected:
    void SetUp() override {
        OperatorFixture::SetUp();
        PriceDecimals = 2;
        IsMemberDay.clear();
        jf_hyrzk = QStringLiteral("0.9");
        addGoods(kMbGoods, QStringLiteral("阿莫西林胶囊"), {{"g_sj", 10}, {"g_dzll", 1}, {"g_zhxs", 1}});
        // Special price 8 for everyone, 7 for members, running now.
        addGoods(kMbSpecial, QStringLiteral("维生素C片"),
                 {{"g_sj", 10}, {"g_dzll", 1}, {"g_tjsp", 1}, {"g_tjqx", 0}, {"g_tj", 8}, {"g_hyj", 7}});
        addGoods(kMbOwnDiscount, QStringLiteral("板蓝根颗粒"), {{"g_sj", 20}, {"g_dzll", 0.8}});
        exec(QStringLiteral("insert into jxc_hyfl (hl_sn, hl_name, hl_zk) values ('900001','金卡',0.95)"));
        member(QStringLiteral("000001"), QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("13800000001"), {});
        ticket = till::NewTicketNumber();
    }
    static void member(const QString& code, const QString& card, const QString& name, const QString& mobile,
                       const QString& until, const QString& password = QStringLiteral("123")) {
        addMemberByWriter(code, card, name, password,
                          {{"hy_mobile", mobile}, {"hy_dqrq", until}, {"hl_sn", QStringLiteral("900001")},
                           {"hy_zhje", 100}, {"hy_jf", 5}});
    }
    void line(const QString& goods, double price, const QString& gift = {}) {
        till::TicketLine l;
        l.goods = goods;
        l.price = price;
        l.quantity = 2;
        l.amount = 2 * price;
        l.gift = gift;
        ASSERT_TRUE(till::AddTicketLine(l, &ticket).ok());
    }
    QStringList priced() const {
        QStringList out;
        const db::ResultSet rs = rows(QStringLiteral("select ls_dj, ls_dzl, ls_zje from jxc_lsxssp where gl_djh=? "
                                                     "order by id"),
                                      {ticket});
        for (const auto& r : rs.rows)
            out << QStringLiteral("%1x%2=%3").arg(r.value(0).toDouble()).arg(r.value(1).toDouble()).arg(r.value(2).toDouble());
        return out;
    }
    QString ticket;
};

TEST_F(TillMemberTest, FindingTheMember) {
    const till::MemberChoice ok = till::ChooseTillMember(QStringLiteral("8001"), QStringLiteral("123"));
    ASSERT_TRUE(ok.outcome.ok());
    EXPECT_EQ(ok.member.code, QStringLiteral("000001"));
    EXPECT_EQ(ok.member.levelFactor, QStringLiteral("0.95"));
    EXPECT_EQ(ok.member.balance, QStringLiteral("100"));
    EXPECT_TRUE(till::ChooseTillMember(QStringLiteral("13800000001"), QStringLiteral("123")).outcome.ok());
    struct Case {
        const char* key;
        const char* password;
        const char* refusal;
    } refused[] = {
        {"8001", "124", "会员不存在或密码错误，请重新输入！"},
        {"8001", "' or '1'='1", "会员不存在或密码错误，请重新输入！"},
        {"9999", "123", "会员不存在或密码错误，请重新输入！"},
    };
    for (const Case& c : refused)
        EXPECT_EQ(till::ChooseTillMember(QString::fromUtf8(c.key), QString::fromUtf8(c.password)).outcome.text(),
                  QString::fromUtf8(c.refusal))
            << c.key << " / " << c.password;
    // An inactive member is not found.
    exec(QStringLiteral("update jxc_hyxx set hy_status=0"));
    EXPECT_FALSE(till::ChooseTillMember(QStringLiteral("8001"), QStringLiteral("123")).outcome.ok());
    exec(QStringLiteral("update jxc_hyxx set hy_status=1"));

    // Valid through its last day.
    const QString today = os::Clock::todayText();
    const QString yesterday = os::dateText(os::Clock::today().addDays(-1));
    member(QStringLiteral("000002"), QStringLiteral("8002"), QStringLiteral("李四"), QStringLiteral("13800000002"), today);
    member(QStringLiteral("000003"), QStringLiteral("8003"), QStringLiteral("王五"), QStringLiteral("13800000003"), yesterday);
    EXPECT_TRUE(till::ChooseTillMember(QStringLiteral("8002"), QStringLiteral("123")).outcome.ok());
    EXPECT_EQ(till::ChooseTillMember(QStringLiteral("8003"), QStringLiteral("123")).outcome.text(),
              QStringLiteral("该会员已到期，不能使用！"));

    // Two members behind one telephone: the card number is asked for.
    member(QStringLiteral("000004"), QStringLiteral("8004"), QStringLiteral("张三"), QStringLiteral("13800000001"), {});
    EXPECT_EQ(till::ChooseTillMember(QStringLiteral("13800000001"), QStringLiteral("123")).outcome.text(),
              QStringLiteral("有多个会员符合“13800000001”，请输入会员卡号！"));
    EXPECT_EQ(till::ChooseTillMember(QStringLiteral("8004"), QStringLiteral("123")).member.code, QStringLiteral("000004"));

    // A due monthly consumption gift of 20 is offered with the balance.
    exec(QStringLiteral("insert into jxc_hyxf (gl_djh, hy_sn, hs_zsfs, hs_myje, hs_zsje, xf_zsrq) "
                        "values ('XF1','000001',2,20,100,?)"),
         {os::dateText(os::Clock::today().addMonths(-1))});
    const till::MemberChoice gift = till::ChooseTillMember(QStringLiteral("8001"), QStringLiteral("123"));
    EXPECT_EQ(gift.member.balance, QStringLiteral("120"));
    EXPECT_DOUBLE_EQ(gift.instalment, 20);
}

TEST_F(TillMemberTest, RepricingForTheMemberAndBack) {
    line(kMbGoods, 10);
    line(kMbSpecial, 8);  // scanned without a member: the special price
    line(kMbOwnDiscount, 16);
    line(kMbGoods, 0, QStringLiteral("(赠品)"));
    const till::MemberShown m{QStringLiteral("8001"), QStringLiteral("0.95")};
    ASSERT_TRUE(till::RepriceTicket(ticket, m, false).ok());
    // 0.95 on the plain goods; the member special price; the goods' own
    // discount gives way to the level's factor; the gift stays 0.
    EXPECT_EQ(priced(), (QStringList{QStringLiteral("10x0.95=19"), QStringLiteral("7x1=14"),
                                     QStringLiteral("20x0.95=38"), QStringLiteral("0x0.95=0")}));
    // A per-level discount of the goods beats the special price.
    exec(QStringLiteral("update jxc_goods set g_dxdz=1 where g_sn=?"), {kMbSpecial});
    exec(QStringLiteral("insert into jxc_dxdz (g_sn, hl_sn, hl_dxzk) values (?,'900001',0.85)"), {kMbSpecial});
    ASSERT_TRUE(till::RepriceTicket(ticket, m, false).ok());
    EXPECT_EQ(priced().at(1), QStringLiteral("10x0.85=17"));

    // Removed: factor 1, then the goods' own discount and the special price
    // for customers without a member; the gift line keeps its 0.
    exec(QStringLiteral("update jxc_goods set g_dxdz=0 where g_sn=?"), {kMbSpecial});
    ASSERT_TRUE(till::RepriceTicket(ticket, {}, true).ok());
    EXPECT_EQ(priced(), (QStringList{QStringLiteral("10x1=20"), QStringLiteral("8x1=16"), QStringLiteral("20x0.8=32"),
                                     QStringLiteral("0x0.95=0")}));

    // A member day: every line takes 0.9, special prices included.
    IsMemberDay = QStringLiteral("1");
    ASSERT_TRUE(till::RepriceTicket(ticket, m, false).ok());
    EXPECT_EQ(priced(), (QStringList{QStringLiteral("10x0.9=18"), QStringLiteral("8x0.9=14.4"),
                                     QStringLiteral("20x0.9=36"), QStringLiteral("0x0.9=0")}));
}

}  // namespace
