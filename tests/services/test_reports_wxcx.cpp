// The mobile-payment records over rows the payment client wrote against a
// local gateway: amounts in fen listed in yuan, the wallet filter (an empty
// trade type counts as WeChat only), the keyword, and a deletion that
// removes the one record and logs it.
#include "test_services_fixture.h"

#include "services/reports/wxcx.h"
#include "support/httpserver.h"
#include "support/paygateway.h"

using testing_support::LocalPayGateway;
using testing_support::payReply;

namespace {

// The suite starts the gateway with this key and each test's SetUp passes the same one to `use`,
// so change it here only.
const QString kWxcxKey = QStringLiteral("KEY-wxcx");

class PaymentRecordsTest : public ServicesTest {
protected:
    // One gateway serves the whole suite; each test takes it up in SetUp and releases it in
    // TearDown, before the base fixture is torn down.
    static void SetUpTestSuite() { LocalPayGateway::start(kWxcxKey); }
    static void TearDownTestSuite() { LocalPayGateway::stop(); }
    void SetUp() override {
        ServicesTest::SetUp();
        // A fatal failure here ends SetUp and Google Test skips the test body, so no payment is
        // tried without a listening port.
        ASSERT_GT(LocalPayGateway::server().port(), 0);
        gateway.use(kWxcxKey);
        c_jc = QStringLiteral("店");
        LocalIpAddress = QStringLiteral("192.168.1.5");
        // 12.34 by WeChat; 5.00 whose outcome is still to be queried; 8.00
        // by Alipay taken by 张三.
        pay(QStringLiteral("XS25030510001"), "12.34",
            {{"status", "0"}, {"result_code", "0"}, {"out_trade_no", "XS25030510001"}, {"total_fee", "1234"},
             {"trade_type", "pay.weixin.micropay"}, {"transaction_id", "T1"}, {"out_transaction_id", "W1"}});
        // This reply carries neither total_fee nor trade_type, so the 5 yuan expected later can
        // only come from the amount requested.
        pay(QStringLiteral("XS25030510002"), "5", {{"status", "0"}, {"result_code", "1"}, {"need_query", "Y"}});
        // The operator is a global, switched for the third payment alone and then put back, so the
        // keyword 张 can match just that record.
        CurrentOperatorName = QStringLiteral("张三");
        pay(QStringLiteral("XS25030510003"), "8",
            {{"status", "0"}, {"result_code", "0"}, {"out_trade_no", "XS25030510003"}, {"total_fee", "800"},
             {"trade_type", "pay.alipay.micropay"}, {"transaction_id", "T3"}, {"out_transaction_id", "A3"}});
        CurrentOperatorName = QStringLiteral("admin");
    }
    void TearDown() override {
        gateway.release();
        ServicesTest::TearDown();
    }
    // The reply has to be set before Micropay runs. Its result is ignored because one of the
    // payments is meant to stay undecided; the tests look at the stored rows.
    static void pay(const QString& order, const char* yuan,
                    std::initializer_list<std::pair<const char*, const char*>> reply) {
        LocalPayGateway::server().replyWith(200, payReply(reply));
        pay::Micropay({QStringLiteral("134567890123456789"), order, QString::fromLatin1(yuan), QStringLiteral("pos")});
        LocalPayGateway::server().takeRequests();
    }
    // Keeps the order the statement returns, so comparing with a list checks the sorting as well
    // as the selection.
    static QStringList orders(const reports::PaymentRecordFilter& f) {
        const reports::Statement s = reports::PaymentRecords(f);
        QStringList out;
        const db::ResultSet rs = MainDb()->select(s.sql, s.params);
        for (const db::Row& r : rs.rows) out << r.value(rs.fieldIndex(QStringLiteral("gl_djh"))).toString();
        return out;
    }
    LocalPayGateway gateway;
};

}  // namespace

TEST_F(PaymentRecordsTest, AmountsInYuanWalletsAndKeyword) {
    reports::PaymentRecordFilter f;
    // Both ends are the same day, so the three rows are found only if the period includes its end
    // dates.
    f.period = {QStringLiteral("2025-03-05"), QStringLiteral("2025-03-05")};
    const reports::Statement s = reports::PaymentRecords(f);
    const db::ResultSet rs = MainDb()->select(s.sql, s.params);
    // Fatal on purpose: the checks below index rows 0 to 2.
    ASSERT_EQ(rs.rows.size(), 3);
    // Newest first; 1234 fen are 12.34, not 12.
    EXPECT_EQ(rs.rows[2].value(rs.fieldIndex("gl_djh")).toString(), "XS25030510001");
    EXPECT_DOUBLE_EQ(rs.rows[2].value(rs.fieldIndex("je")).toDouble(), 12.34);
    EXPECT_EQ(rs.rows[1].value(rs.fieldIndex("err_msg")).toString(), "需要查询");
    EXPECT_DOUBLE_EQ(rs.rows[1].value(rs.fieldIndex("je")).toDouble(), 5);
    EXPECT_EQ(rs.rows[0].value(rs.fieldIndex("wx_flag")).toString(), "pos");
    EXPECT_DOUBLE_EQ(MainDb()->select(s.countSql, s.countParams).rows.size(), 3);

    // The "%" case expects nothing because no record contains that character; taken as a wildcard
    // it would match all three.
    const struct {
        reports::WalletKind wallet;
        const char* keyword;
        QStringList orders;
    } cases[] = {
        {reports::WalletKind::WeChat, "", {"XS25030510002", "XS25030510001"}},  // the pending one has no trade type
        {reports::WalletKind::Alipay, "", {"XS25030510003"}},
        {reports::WalletKind::All, "10002", {"XS25030510002"}},  // part of the number
        {reports::WalletKind::All, "张", {"XS25030510003"}},     // part of the operator
        {reports::WalletKind::All, "%", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        f.wallet = c.wallet;
        // The keywords include 张, which is several bytes in UTF-8 and would be garbled by a
        // Latin-1 conversion.
        f.keyword = QString::fromUtf8(c.keyword);
        EXPECT_EQ(orders(f), c.orders);
    }
    // Clears the "%" left by the last case, which would give an empty list by itself and hide a
    // period that does not filter.
    f = {};
    f.period = {QStringLiteral("2025-03-06"), QStringLiteral("2025-03-31")};
    EXPECT_TRUE(orders(f).isEmpty());
}

TEST_F(PaymentRecordsTest, DeletingARecordLogsItAndTouchesNothingElse) {
    // Read before the deletion, as the record can't be looked up by number afterwards; the
    // repeated call needs the same id.
    const qint64 id = scalar("select id from jxc_wxfk where gl_djh='XS25030510001'").toLongLong();
    const int logs = testing_support::countRows("jxc_log");
    ASSERT_TRUE(reports::DeletePaymentRecord(id).ok());
    EXPECT_EQ(testing_support::countRows("jxc_wxfk"), 2);
    // The total of 2 shows only that one record went; this shows it was the right one.
    EXPECT_EQ(testing_support::countRows("jxc_wxfk", "id=?", {id}), 0);
    EXPECT_EQ(testing_support::countRows("jxc_log"), logs + 1);
    // The highest id is the line just written. It must give the amount in yuan, 12.34, not the
    // 1234 fen of the reply.
    const QString line = scalar("select log_note from jxc_log order by id desc limit 1");
    EXPECT_TRUE(line.contains("XS25030510001") && line.contains("12.34") && line.contains("T1")) << line.toStdString();
    // Gone already: nothing more is deleted or logged.
    EXPECT_TRUE(reports::DeletePaymentRecord(id).ok());
    EXPECT_EQ(testing_support::countRows("jxc_log"), logs + 1);
    EXPECT_EQ(testing_support::countRows("jxc_wxfk"), 2);
}
