// Mobile-wallet payments against a local HTTPS gateway that checks each
// request (byte-order mark, element order, empty parameters left out, the
// signature recomputed with the merchant key): the decision table with its
// records, the query completing a payment that needed one, transport and
// reply failures recording nothing, the certificate checked, and the
// request's pieces worked by hand.
#include "test_services_fixture.h"

#include "services/core/context.h"
#include "services/core/secrets.h"
#include "services/sales/wxpay.h"
#include "support/httpserver.h"
#include "support/paygateway.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>

using testing_support::countRows;
using testing_support::HttpTestServer;
using testing_support::LocalPayGateway;
using testing_support::payReply;
using testing_support::rows;

namespace {

// Used both to start the gateway and in the settings the service signs with. The non-ASCII ending
// makes the two sides agree on the key's encoding too, or the recomputed signature would differ.
const QString kKey = QStringLiteral("KEY123密钥");

// One HTTPS server runs for the whole suite, while each test gets its own gateway object to set up
// and release. A test scripts the reply first, since the payment call waits for it, then makes the
// call, then takes the recorded requests. Requests left untaken would be counted in the next look
// at the server.
class PayTest : public ServicesTest {
protected:
    static void SetUpTestSuite() { LocalPayGateway::start(kKey); }
    static void TearDownTestSuite() { LocalPayGateway::stop(); }
    void SetUp() override {
        ServicesTest::SetUp();
        // A server that did not start shows up as port 0. A fatal failure in SetUp makes the test
        // framework skip the test body, so no payment is tried without a server.
        ASSERT_GT(server.port(), 0) << server.error().toStdString();
        gateway.use(kKey);
        // These two globals go out in the request, as body and mch_create_ip.
        c_jc = QStringLiteral("店");
        LocalIpAddress = QStringLiteral("192.168.1.5");
    }
    void TearDown() override {
        // Released before the base fixture is torn down, the reverse of the order in SetUp.
        gateway.release();
        ServicesTest::TearDown();
    }
    // The amount is passed as text because reading it is the service's job. The last field, spxs,
    // ends up in the row's wx_flag.
    static pay::Payment payment(const char* amount = "12.5", const QString& order = QStringLiteral("XS25030510001")) {
        return {QStringLiteral("134567890123456789"), order, QString::fromLatin1(amount), QStringLiteral("spxs")};
    }
    // The one request the server saw, checked; its elements.
    QHash<QString, QString> checkedRequest() {
        const auto reqs = server.takeRequests();
        EXPECT_EQ(reqs.size(), 1);
        // ASSERT cannot be used in a function that returns a value, so the empty case needs its
        // own return before reqs[0] is touched.
        if (reqs.isEmpty()) return {};
        // The verdict of the server, which has checked the form and signature of the request
        // itself.
        EXPECT_EQ(reqs[0].check, QStringLiteral("ok"));
        EXPECT_EQ(reqs[0].path, QByteArray("/pay/gateway"));
        EXPECT_TRUE(reqs[0].headers.value(QStringLiteral("content-type")).startsWith(QStringLiteral("text/xml")));
        // mid(3) drops the three bytes of the byte-order mark. A body that cannot be read gives an
        // empty map, so the caller's comparisons fail instead of the test crashing.
        return pay::ParseReply(reqs[0].body.mid(3)).value_or(QHash<QString, QString>{});
    }
    HttpTestServer& server = LocalPayGateway::server();
    LocalPayGateway gateway;
};

}  // namespace

TEST(PayRequest, PiecesWorkedByHand) {
    using P = pay::Params;
    // Joining keeps the order and the letter case as given; it is Sign that sorts.
    const P p{{"mch_id", "123"}, {"body", "x"}, {"Auth_code", "9"}};
    EXPECT_EQ(pay::JoinParams(p), QStringLiteral("mch_id=123&body=x&Auth_code=9"));
    EXPECT_EQ(pay::JoinParams({}), QString());
    EXPECT_EQ(pay::ParamsToXml({{"a", "1"}, {"b", "二"}}),
              QStringLiteral("<xml> <a><![CDATA[1]]></a><b><![CDATA[二]]></b></xml>"));
    EXPECT_EQ(pay::ParamsToXml({}), QStringLiteral("<xml> </xml>"));
    // Signing sorts by name: p is given as mch_id, body, Auth_code but signed as Auth_code, body,
    // mch_id, with the key at the end. The second case mixes upper and lower case initials, so a
    // change in how the sort treats case gives another signature.
    const struct {
        P params;
        const char* key;
        const char* sign;
    } signs[] = {
        {p, "k", "828376A1AC9ED3CC011954C46B4B94F4"},                                       // Auth_code=9&body=x&mch_id=123&key=k
        {{{"MCH_ID", "2"}, {"Body", "店"}, {"auth_code", "1"}}, "", "16C36700358BC7676D0F5383449EEF4E"},  // no key appended
        {{{"b", "2"}, {"a", "1"}}, "密钥", "1DE6132DBD157F35E4F49A4F53E30E04"},
    };
    // The keys are read as UTF-8 because one of them is Chinese; fromLatin1 would turn it into
    // other characters.
    for (const auto& c : signs) EXPECT_EQ(pay::Sign(c.params, QString::fromUtf8(c.key)), QString::fromLatin1(c.sign));
    const QByteArray body = pay::RequestBody({{"a", "1"}});
    EXPECT_EQ(body, QByteArray("\xEF\xBB\xBF<xml> <a><![CDATA[1]]></a></xml>"));

    // The product has to be rounded, not cut off: in doubles 1.15 * 100 is 114.99999999999999 and
    // 0.29 * 100 is 28.999999999999996, which would become 114 and 28. Half a fen, from 0.005,
    // goes up to 1.
    const struct {
        double yuan;
        qint64 fen;
    } fens[] = {{0.01, 1}, {12.5, 1250}, {100, 10000}, {1.15, 115}, {0.29, 29}, {19.99, 1999}, {0.005, 1}};
    for (const auto& c : fens) EXPECT_EQ(pay::ToFen(c.yuan), c.fen) << c.yuan;

    QSet<QString> seen;
    static const QRegularExpression alphabet(QStringLiteral("^[0-9a-zA-Z]{32}$"));
    for (int i = 0; i < 200; ++i) {
        const QString n = pay::MakeNonce();
        EXPECT_TRUE(alphabet.match(n).hasMatch()) << n.toStdString();
        seen.insert(n);
    }
    // The set drops duplicates, so a size of 200 means that no nonce came twice.
    EXPECT_EQ(seen.size(), 200);

    // No value, as opposed to an empty map, marks a reply that cannot be read; the third sample is
    // cut off by an unclosed status element.
    EXPECT_FALSE(pay::ParseReply("").has_value());
    EXPECT_FALSE(pay::ParseReply("not xml").has_value());
    EXPECT_FALSE(pay::ParseReply("<xml><status>0</xml>").has_value());
    EXPECT_EQ(pay::ParseReply(payReply({{"status", "0"}, {"err_msg", "a<b"}}))->value(QStringLiteral("err_msg")),
              QStringLiteral("a<b"));
    EXPECT_EQ(pay::StateText(QStringLiteral("NOTPAY")), QStringLiteral("NOTPAY—未支付"));
    // An unknown state gives an empty text, not the bare code.
    EXPECT_EQ(pay::StateText(QStringLiteral("ODD")), QString());
}

TEST_F(PayTest, ImmediateSuccessRecordsTheRow) {
    // The order number and 1250 fen (12.5 yuan) match what payment() sends. A reply naming another
    // order or amount would not count as paid.
    server.replyWith(200, payReply({{"status", "0"}, {"result_code", "0"}, {"out_trade_no", "XS25030510001"},
                                 {"total_fee", "1250"}, {"service", "unified.trade.micropay"},
                                 {"trade_type", "pay.weixin.micropay"}, {"transaction_id", "T1"},
                                 {"out_transaction_id", "W1"}, {"time_end", "20250305093001"}}));
    const pay::PayResult r = pay::Micropay(payment());
    EXPECT_TRUE(r.paid());
    EXPECT_EQ(r.message, QStringLiteral("支付成功"));
    const auto req = checkedRequest();
    EXPECT_EQ(req.value(QStringLiteral("total_fee")), QStringLiteral("1250"));
    EXPECT_EQ(req.value(QStringLiteral("body")), QStringLiteral("店"));
    EXPECT_EQ(req.value(QStringLiteral("mch_create_ip")), QStringLiteral("192.168.1.5"));
    EXPECT_EQ(req.value(QStringLiteral("service")), QStringLiteral("unified.trade.micropay"));
    // The merchant key goes into the signature only and must not travel as an element.
    EXPECT_FALSE(req.contains(QStringLiteral("key")));
    const auto row = rows("select gl_djh, auth_code, total_fee, transaction_id, wx_flag, wx_time, mch_id, a_name "
                          "from jxc_wxfk");
    ASSERT_EQ(row.rows.size(), 1);
    EXPECT_EQ(row.rows[0][0].toString(), QStringLiteral("XS25030510001"));
    EXPECT_EQ(row.rows[0][1].toString(), QStringLiteral("134567890123456789"));
    // Stored in fen, as sent, not in yuan.
    EXPECT_EQ(row.rows[0][2].toDouble(), 1250);
    EXPECT_EQ(row.rows[0][3].toString(), QStringLiteral("T1"));
    EXPECT_EQ(row.rows[0][4].toString(), QStringLiteral("spxs"));
    // Not copied from the reply, whose time_end is one second later, 09:30:01.
    EXPECT_EQ(row.rows[0][5].toString(), QStringLiteral("2025-03-05 09:30:00"));
    EXPECT_EQ(row.rows[0][6].toString(), QStringLiteral("10001"));
}

TEST_F(PayTest, NeedsQueryThenQueryCompletesTheRow) {
    // need_query makes the difference here: result_code 1 without it is a plain refusal, as the
    // 余额不足 case further down shows.
    server.replyWith(200, payReply({{"status", "0"}, {"result_code", "1"}, {"need_query", "Y"}, {"err_msg", "用户支付中"}}));
    pay::PayResult r = pay::Micropay(payment("1.15"));
    EXPECT_EQ(r.kind, pay::PayResult::Kind::NeedsQuery);
    EXPECT_EQ(r.message, QStringLiteral("用户支付中"));
    EXPECT_TRUE(r.queryPending);
    EXPECT_FALSE(r.paid());
    EXPECT_EQ(checkedRequest().value(QStringLiteral("total_fee")), QStringLiteral("115"));
    // The row holds a fixed marker, not the gateway's 用户支付中. This marker is what a waiting order
    // is recognised by.
    EXPECT_EQ(scalar("select err_msg from jxc_wxfk"), QStringLiteral("需要查询"));
    EXPECT_EQ(scalar("select total_fee from jxc_wxfk").toDouble(), 115);

    // A query still paying: shown, nothing recorded, still pending.
    server.replyWith(200, payReply({{"status", "0"}, {"result_code", "0"}, {"trade_state", "USERPAYING"}, {"total_fee", "115"}}));
    // Here result_code 0 says only that the query itself worked; trade_state decides whether the
    // customer has paid.
    r = pay::QueryPayment(payment("1.15"));
    EXPECT_EQ(r.message, QStringLiteral("USERPAYING—用户支付中 付款金额：115 分"));
    EXPECT_TRUE(r.queryPending);
    EXPECT_FALSE(r.paid());
    const auto q = checkedRequest();
    EXPECT_EQ(q.value(QStringLiteral("service")), QStringLiteral("unified.trade.query"));
    // The query finds the payment by its order number, so the customer's code is not sent again.
    EXPECT_FALSE(q.contains(QStringLiteral("auth_code")));

    server.replyWith(200, payReply({{"status", "0"}, {"result_code", "0"}, {"trade_state", "SUCCESS"},
                                 {"out_trade_no", "XS25030510001"}, {"total_fee", "115"}, {"transaction_id", "T9"},
                                 {"out_transaction_id", "W9"}, {"trade_type", "pay.alipay.micropay"},
                                 {"time_end", "20250305093500"}}));
    r = pay::QueryPayment(payment("1.15"));
    EXPECT_TRUE(r.paid());
    EXPECT_FALSE(r.queryPending);
    EXPECT_EQ(r.message, QStringLiteral("SUCCESS—支付成功 付款金额：115 分"));
    // Called for its checks, and to take the request off the server.
    checkedRequest();
    const auto row = rows("select err_msg, transaction_id, out_transaction_id, trade_type, time_end from jxc_wxfk");
    // Still one row: the query completes the one Micropay left and adds none.
    ASSERT_EQ(row.rows.size(), 1);
    // SUCCESS replaces the marker, so the order no longer waits.
    EXPECT_EQ(row.rows[0][0].toString(), QStringLiteral("SUCCESS"));
    EXPECT_EQ(row.rows[0][1].toString(), QStringLiteral("T9"));
    EXPECT_EQ(row.rows[0][2].toString(), QStringLiteral("W9"));
    EXPECT_EQ(row.rows[0][3].toString(), QStringLiteral("pay.alipay.micropay"));
    EXPECT_EQ(row.rows[0][4].toString(), QStringLiteral("20250305093500"));
}

// A refusal of the gateway records nothing; every other outcome after the
// request left (an error status, silence, a closed link, a reply that
// cannot be read or that names another order or amount) may have charged
// the customer: it stays recorded as "需要查询" and only a query may follow.
TEST_F(PayTest, RefusalsRecordNothingAndUnknownOutcomesWaitForAQuery) {
    using K = pay::PayResult::Kind;
    // A case with a null message leaves the wording unchecked, and error tells whether r.error
    // must be filled. It is false for the two mismatch cases, where a readable reply did arrive
    // but cannot be trusted.
    struct Case {
        const char* what;
        std::function<void()> script;
        K kind;
        const char* message;
        bool error;
    } cases[] = {
        {"status not 0", [this] { server.replyWith(200, payReply({{"status", "500"}, {"message", "x"}})); }, K::Declined,
         "支付失败", false},
        {"result not 0", [this] { server.replyWith(200, payReply({{"status", "0"}, {"result_code", "1"}, {"err_msg", "余额不足"}})); },
         K::Declined, "余额不足", false},
        {"malformed", [this] { server.replyWith(200, "<xml><status>0</xml"); }, K::NeedsQuery, nullptr, true},
        {"empty", [this] { server.replyWith(200, ""); }, K::NeedsQuery, nullptr, true},
        {"http error", [this] { server.replyWith(502, "bad gateway"); }, K::NeedsQuery, nullptr, true},
        {"silent", [this] { server.replyWithSilence(); }, K::NeedsQuery, nullptr, true},
        {"closed", [this] { server.replyByClosing(); }, K::NeedsQuery, nullptr, true},
        {"another order", [this] {
             server.replyWith(200, payReply({{"status", "0"}, {"result_code", "0"}, {"out_trade_no", "XS25030599999"},
                                             {"total_fee", "1250"}}));
         }, K::NeedsQuery, nullptr, false},
        {"another amount", [this] {
             // This reply names no order at all; the fee of 1 against the 1250 sent is enough to
             // keep it from counting as paid.
             server.replyWith(200, payReply({{"status", "0"}, {"result_code", "0"}, {"total_fee", "1"}}));
         }, K::NeedsQuery, nullptr, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case pays its own order, XS25030520001 and so on, because a waiting order would
        // refuse the next case's payment. The query after the loop relies on the third case,
        // "malformed", having left its order waiting, so the first three must keep their places.
        const QString order = QStringLiteral("XS250305200%1").arg(++n, 2, 10, QLatin1Char('0'));
        c.script();
        QElapsedTimer t;
        t.start();
        const pay::PayResult r = pay::Micropay(payment("12.5", order));
        // The silent case never gets an answer, so this holds only if the service gives up waiting
        // by itself.
        EXPECT_LT(t.elapsed(), 4000);
        EXPECT_EQ(r.kind, c.kind);
        if (c.message) EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(!r.error.isEmpty(), c.error);
        if (c.error) EXPECT_TRUE(r.error.startsWith(QStringLiteral("错误提示: ")));
        EXPECT_FALSE(r.paid());
        // Exactly one request: a failed payment must not be resent automatically, since the first
        // may have been charged.
        EXPECT_EQ(server.takeRequests().size(), 1);
        const bool waits = c.kind == K::NeedsQuery;
        EXPECT_EQ(r.queryPending, waits);
        EXPECT_EQ(countRows("jxc_wxfk", "out_trade_no=? and err_msg='需要查询'", {order}), waits ? 1 : 0);
        // Catches a row stored without the marker. coalesce is needed because comparing a null
        // err_msg with <> gives null, and such a row would not be counted.
        EXPECT_EQ(countRows("jxc_wxfk", "out_trade_no=? and coalesce(err_msg,'')<>'需要查询'", {order}), 0);
        // A second payment of the order is not sent while it waits.
        if (waits) {
            EXPECT_EQ(pay::Micropay(payment("12.5", order)).kind, K::Refused);
            // The argument gives a stray request time to arrive before the list is judged empty.
            EXPECT_TRUE(server.takeRequests(200).isEmpty());
        }
    }
    // The query's own failure text; the order still waits.
    server.replyWith(200, payReply({{"status", "1"}}));
    const pay::PayResult q = pay::QueryPayment(payment("12.5", QStringLiteral("XS25030520003")));
    EXPECT_EQ(q.message, QStringLiteral("查询失败"));
    EXPECT_TRUE(q.queryPending);
    EXPECT_EQ(server.takeRequests().size(), 1);
}

TEST_F(PayTest, BadInputSendsNothing) {
    struct Case {
        const char* what;
        pay::Payment p;
        std::function<void()> setup;
    } cases[] = {
        {"no code", {" ", "XS1", "1", "spxs"}, [] {}},
        {"letters in code", {"12a4", "XS1", "1", "spxs"}, [] {}},
        {"code ending CDATA", {"1]]>", "XS1", "1", "spxs"}, [] {}},
        {"zero", {"123", "XS1", "0", "spxs"}, [] {}},
        {"negative", {"123", "XS1", "-3", "spxs"}, [] {}},
        {"no number", {"123", "XS1", "abc", "spxs"}, [] {}},
        {"exponent", {"123", "XS1", "1e1", "spxs"}, [] {}},
        {"comma", {"123", "XS1", "2,5", "spxs"}, [] {}},
        {"infinity", {"123", "XS1", "inf", "spxs"}, [] {}},
        {"order with markup", {"123", "XS1]]><a>", "1", "spxs"}, [] {}},
        {"no gateway", {"123", "XS1", "1", "spxs"}, [this] { gateway.settings().url.clear(); }},
        {"plain http gateway", {"123", "XS1", "1", "spxs"},
         [this] { gateway.settings().url = QStringLiteral("http://127.0.0.1:%1/pay/gateway").arg(server.port()); }},
    };
    for (const Case& c : cases) {
        // A copy of the settings, put back after each case, so that the cleared or plain http
        // address does not become the reason for later refusals.
        const pay::GatewaySettings g = gateway.settings();
        c.setup();
        const pay::PayResult r = pay::Micropay(c.p);
        // Refused means stopped before anything was sent, whereas Declined is the gateway's own
        // answer.
        EXPECT_EQ(r.kind, pay::PayResult::Kind::Refused) << c.what;
        EXPECT_FALSE(r.message.isEmpty()) << c.what;
        gateway.settings() = g;
    }
    // An amount that is no figure is named as every typed figure is.
    EXPECT_EQ(pay::Micropay({"123", "XS1", "1e1", "spxs"}).message, QStringLiteral("“付款金额”必须是数字，请重新输入！"));
    // One look after all the calls suffices, as none of them may have sent anything.
    EXPECT_TRUE(server.takeRequests(300).isEmpty());
    EXPECT_EQ(countRows("jxc_wxfk"), 0);
}

TEST_F(PayTest, AmountsInWholeFenAndEmptyParametersLeftOut) {
    // Cleared after SetUp has filled them, to make both parameters empty. The server's check
    // inside checkedRequest also covers the signature, which must leave them out too.
    c_jc.clear();
    LocalIpAddress.clear();
    for (const char* amount : {"0.01", "12.5", "100", "1.15"}) {
        // A refusal by the gateway leaves no waiting row, so the same order number can be paid
        // again in the next round.
        server.replyWith(200, payReply({{"status", "1"}}));
        pay::Micropay(payment(amount));
        const auto req = checkedRequest();
        EXPECT_FALSE(req.contains(QStringLiteral("body")));
        EXPECT_FALSE(req.contains(QStringLiteral("mch_create_ip")));
        // The expected fee relies on ToFen, whose results for these amounts are pinned by hand in
        // PiecesWorkedByHand.
        EXPECT_EQ(req.value(QStringLiteral("total_fee")), QString::number(pay::ToFen(QString::fromLatin1(amount).toDouble())));
    }
}

TEST_F(PayTest, CertificateForAnotherHostIsRefused) {
    HttpTestServer other;
    HttpTestServer::Options o;
    o.tls = true;
    o.certificateNames = {QStringLiteral("DNS:pay.example.com")};
    ASSERT_TRUE(other.start(o)) << other.error().toStdString();
    gateway.settings().url = QStringLiteral("https://127.0.0.1:%1/pay/gateway").arg(other.port());
    // The server's own certificate is given as the CA file, so an unknown issuer is not the
    // problem and the host name is left as the reason to refuse.
    gateway.settings().caFile = other.certificateFile();
    const pay::PayResult r = pay::Micropay(payment());
    // Failed, not NeedsQuery: the connection is given up before the request leaves, so the
    // customer cannot have been charged and no row has to wait.
    EXPECT_EQ(r.kind, pay::PayResult::Kind::Failed);
    EXPECT_TRUE(r.error.contains(QStringLiteral("证书")));
    EXPECT_TRUE(other.takeRequests(300).isEmpty());
    EXPECT_EQ(countRows("jxc_wxfk"), 0);
}
