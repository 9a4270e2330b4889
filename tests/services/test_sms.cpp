// Text messages to members against a local gateway: the request byte for
// byte, the gates that keep a message from going, a gateway that refuses,
// breaks off or stays silent, the notification step, the bulk documents
// with their numbers, deletions and re-sends, and the settings row.
#include "test_services_fixture.h"

#include "services/core/context.h"
#include "services/core/installsettings.h"
#include "services/core/secrets.h"
#include "services/members/sms.h"
#include "services/members/smsdocs.h"
#include "support/httpserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QUrlQuery>

using testing_support::countRows;
using testing_support::HttpTestServer;
using testing_support::rows;

namespace {

// Holds a blank, an equals sign and an ampersand, which would split or alter a form field if sent
// raw. Encoded it reads pa+ss%3D%26word.
const QString kPassword = QStringLiteral("pa ss=&word");

// One local HTTP server serves the whole suite, while the gateway settings and the two members are
// set up anew for each test. Tests queue replies on the server, send, and then take the recorded
// requests.
class SmsTest : public ServicesTest {
protected:
    static void SetUpTestSuite() {
        server_ = new HttpTestServer;
        server_->start({});
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ServicesTest::SetUp();
        ASSERT_GT(server.port(), 0) << server.error().toStdString();
        // The server outlives the single test, so requests left over from an earlier one are
        // dropped before anything is counted.
        server.takeRequests(0);
        gateway.host = QStringLiteral("127.0.0.1");
        gateway.port = server.port();
        // Short limits keep the failure tests quick: a gateway that stays silent costs about one
        // second.
        gateway.connectTimeoutSeconds = 2;
        gateway.totalTimeoutSeconds = 1;
        // The override keeps the pointer, so a test can change the gateway member later, for
        // example its port, and the next send uses the new value.
        sms::SetGatewayOverride(&gateway);
        cs_sms = QStringLiteral("1");
        sms_user = QStringLiteral("shop");
        // The setting holds the encrypted form; the sending code decrypts it, and only the request
        // carries the clear password.
        sms_pwd = secrets::encryptSecret(kPassword);
        sms_sign = QStringLiteral("S");
        // Balance and points return in the expected texts: 12.5 and 300 for 张三, 7 points for 李四.
        addMember("100002", "0002", "张三", "13800000001", 12.5, 300);
        addMember("100003", "0003", "李四", "13800000002", 0, 7);
    }
    void TearDown() override {
        // The override points into this test object, so it must be withdrawn before the object is
        // destroyed.
        sms::SetGatewayOverride(nullptr);
        ServicesTest::TearDown();
    }
    static void addMember(const char* code, const char* card, const char* name, const char* mobile, double balance,
                          double points) {
        schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", QString::fromUtf8(code)},
                                                       {"hy_bh", QString::fromUtf8(card)},
                                                       {"hy_name", QString::fromUtf8(name)},
                                                       {"hy_jm", QStringLiteral("ZS")},
                                                       {"hy_mobile", QString::fromUtf8(mobile)},
                                                       {"hy_sr", QStringLiteral("1990-01-02")},
                                                       {"hy_status", 1},
                                                       {"hy_zhje", balance},
                                                       {"hy_jf", points}});
    }
    // The fields of a recorded form body, decoded.
    static QList<QPair<QString, QString>> fields(const QByteArray& body) {
        QByteArray b = body;
        // Plus signs become blanks before the percent codes are decoded. The other way round, a
        // real plus sent as %2B would end up as a blank.
        b.replace('+', ' ');
        QList<QPair<QString, QString>> out;
        for (const QByteArray& part : b.split('&')) {
            const qsizetype eq = part.indexOf('=');
            out << qMakePair(QString::fromUtf8(QByteArray::fromPercentEncoding(part.left(eq))),
                             QString::fromUtf8(QByteArray::fromPercentEncoding(part.mid(eq + 1))));
        }
        return out;
    }
    static inline HttpTestServer* server_ = nullptr;
    // Bound when each test object is constructed, which is after SetUpTestSuite has created the
    // server.
    HttpTestServer& server = *server_;
    sms::Gateway gateway;
};

}  // namespace

// A blank becomes a plus; letters, digits and * - . _ stay; everything else here is written as its
// UTF-8 bytes in percent form, the tilde and both bytes of a line break included. For example 会
// becomes %E4%BC%9A.
TEST(SmsEncoding, FormEncodingWorkedByHand) {
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"Hi 【S】", "Hi+%E3%80%90S%E3%80%91"},
        {"AZaz09*-._", "AZaz09*-._"},
        {"~&=", "%7E%26%3D"},
        {"a\r\nb", "a%0D%0Ab"},
        {"会员", "%E4%BC%9A%E5%91%98"},
        {"+/%?", "%2B%2F%25%3F"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sms::FormEncode(QString::fromUtf8(c.text)), QByteArray(c.encoded)) << c.text;
}

TEST(SmsEncoding, TemplateMarkersAndNumbers) {
    // The keys are in lower case, while the templates may write them in any case. The value of
    // hybh is itself a marker, to prove that inserted values are not filled a second time.
    const sms::Markers m{{QStringLiteral("hyname"), QStringLiteral("张三")},
                         {QStringLiteral("czje"), sms::NumberText(100)},
                         {QStringLiteral("czkje"), sms::NumberText(99.5)},
                         {QStringLiteral("hybh"), QStringLiteral("{hyname}")}};
    // A marker without a value, such as {xfje} here, stays as typed, and so does a brace that is
    // never closed.
    const struct {
        const char* text;
        const char* filled;
    } cases[] = {
        {"{hyname}您好{HYNAME}{HyName}", "张三您好张三张三"},
        {"充值{czje}余额{czkje}", "充值100余额99.5"},
        {"{xfje}元{unknown}{", "{xfje}元{unknown}{"},
        {"卡{hybh}", "卡{hyname}"},  // a value is not searched again
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sms::FillTemplate(QString::fromUtf8(c.text), m), QString::fromUtf8(c.filled)) << c.text;
    // The text is the shortest that reads back as the same double: the sum shows its rounding
    // error instead of 0.3, and 1234567 is not turned into an exponent form with fewer digits.
    EXPECT_EQ(sms::NumberText(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
    EXPECT_EQ(sms::NumberText(1234567), QStringLiteral("1234567"));
}

TEST_F(SmsTest, RequestBodyByteForByte) {
    const QString text = QStringLiteral("Hi 【S】 ~&=\r\n第二行");
    EXPECT_EQ(sms::sendSms(text, QStringLiteral("13800000001")), sms::SendResult::Delivered);
    const auto reqs = server.takeRequests();
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].method, QStringLiteral("POST"));
    // The question mark ends the path with nothing after it: all the fields travel in the body.
    EXPECT_EQ(reqs[0].path, QByteArray("/shortMessage?"));
    EXPECT_EQ(reqs[0].headers.value(QStringLiteral("content-type")), QStringLiteral("application/x-www-form-urlencoded"));
    EXPECT_EQ(reqs[0].body, QByteArray("username=shop&passwd=pa+ss%3D%26word&phone=13800000001&msg=Hi+%E3%80%90S%E3%80%91+"
                                       "%7E%26%3D%0D%0A%E7%AC%AC%E4%BA%8C%E8%A1%8C&needstatus=true&port=&sendtime="));
    // Decoding the same body again checks the helper against a request already compared byte for
    // byte; other tests rely on its field positions, 1 for the password and 3 for the message.
    const auto f = fields(reqs[0].body);
    QStringList names;
    for (const auto& p : f) names << p.first;
    EXPECT_EQ(names, (QStringList{"username", "passwd", "phone", "msg", "needstatus", "port", "sendtime"}));
    EXPECT_EQ(f[1].second, kPassword);
    EXPECT_EQ(f[3].second, text);
}

TEST_F(SmsTest, ClosedGatesSendNothing) {
    // Each case closes one gate. The result must be NotSent, meaning that no attempt was made, as
    // opposed to Failed after an attempt. A stored password that cannot be decrypted counts as a
    // closed gate too.
    struct Case {
        const char* what;
        std::function<void()> close;
        const char* mobile;
    } cases[] = {
        {"no mobile", [] {}, ""},
        {"no account", [] { sms_user.clear(); }, "13800000001"},
        {"no password", [] { sms_pwd.clear(); }, "13800000001"},
        {"switch off", [] { cs_sms = QStringLiteral("0"); }, "13800000001"},
        {"switch False", [] { cs_sms = QStringLiteral("False"); }, "13800000001"},
        {"password of another installation", [] { sms_pwd = QStringLiteral("enc:AAAA"); }, "13800000001"},
        {"no gateway host", [this] { gateway.host.clear(); }, "13800000001"},
    };
    for (const Case& c : cases) {
        // Everything a case may change is saved first and put back afterwards, so that no gate
        // stays closed for the next case and hides its result.
        const QString user = sms_user, pwd = sms_pwd, on = cs_sms;
        const sms::Gateway g = gateway;
        c.close();
        EXPECT_EQ(sms::sendSms(QStringLiteral("x"), QString::fromUtf8(c.mobile)), sms::SendResult::NotSent) << c.what;
        sms_user = user, sms_pwd = pwd, cs_sms = on, gateway = g;
    }
    // Asked once after all cases, with a wait, so that a request arriving late would still be
    // noticed.
    EXPECT_TRUE(server.takeRequests(300).isEmpty());
}

TEST_F(SmsTest, NoSmsSectionInInstallIniMeansNoGateway) {
    // Without the override the gateway comes from the installation settings, whose host is empty
    // here, and an empty host means that nothing is sent.
    sms::SetGatewayOverride(nullptr);
    EXPECT_TRUE(install::smsGateway().host.isEmpty());
    EXPECT_EQ(sms::sendSms(QStringLiteral("x"), QStringLiteral("13800000001")), sms::SendResult::NotSent);
}

TEST_F(SmsTest, FailingGatewayIsSwallowedAndTheRowStillWritten) {
    // Sets the answer to the next request: an error status, a closed connection or no answer at
    // all.
    const auto reply = [this](int kind) {
        if (kind == 0) server.replyWith(500, "error");
        if (kind == 1) server.replyByClosing();
        if (kind == 2) server.replyWithSilence();
    };
    for (int kind = 0; kind < 3; ++kind) {
        reply(kind);
        QElapsedTimer t;
        t.start();
        // The number comes back even though delivery failed: the row records the message, and the
        // caller does not learn of the failure from this call.
        const QString no = sms::NotifyMember(QStringLiteral("{hyname}"), sms::MemberMarkers(QStringLiteral("100002")),
                                             QStringLiteral("100002"), QStringLiteral("13800000001"));
        EXPECT_LT(t.elapsed(), 5000) << kind;  // a silent gateway holds the caller no longer than its time-out
        EXPECT_FALSE(no.isEmpty()) << kind;
        EXPECT_EQ(scalar("select sms_note from jxc_smshy where gl_djh = ?", {no}), QStringLiteral("张三【S】")) << kind;
        // Exactly one request for each kind of failure: a failed message is not tried again by
        // itself.
        EXPECT_EQ(server.takeRequests().size(), 1) << kind;
    }
    // A refused connection.
    gateway.port = 1;
    // Nothing is expected to listen on port 1. The settings are complete and an attempt is made,
    // so the result is Failed and not NotSent.
    EXPECT_EQ(sms::sendSms(QStringLiteral("x"), QStringLiteral("13800000001")), sms::SendResult::Failed);
}

TEST_F(SmsTest, NotificationStep) {
    // Markers in capitals filled, an unknown one sent as typed, numbers shortest.
    sms::Markers m = sms::MemberMarkers(QStringLiteral("100002"));
    // The member's own markers come from MemberMarkers; a value that belongs to the event, such as
    // the amount topped up, is added by the caller.
    m.insert(QStringLiteral("czje"), sms::NumberText(50));
    const QString no = sms::NotifyMember(QStringLiteral("{HYNAME}充值{czje}余额{CzKje}积分{zjf}{xfje}"), m,
                                         QStringLiteral("100002"), QStringLiteral("13800000001"));
    // The number is SM, the date 250305 and a counter, which starts at 10001.
    EXPECT_EQ(no, QStringLiteral("SM25030510001"));
    const auto r = rows("select hy_sn, hy_mobile, sms_rq, sms_note, a_name from jxc_smshy where gl_djh = ?", {no});
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][2].toString(), QStringLiteral("2025-03-05 09:30:00"));
    // {HYNAME} gives 张三, {czje} 50, {CzKje} the balance 12.5 and {zjf} the points 300. {xfje} has
    // no value and stays, and the signature S is appended in its brackets.
    EXPECT_EQ(r.rows[0][3].toString(), QStringLiteral("张三充值50余额12.5积分300{xfje}【S】"));
    EXPECT_EQ(r.rows[0][4].toString(), CurrentOperatorName);
    auto reqs = server.takeRequests();
    ASSERT_EQ(reqs.size(), 1);
    // The text sent is the text recorded, signature included.
    EXPECT_EQ(fields(reqs[0].body)[3].second, QStringLiteral("张三充值50余额12.5积分300{xfje}【S】"));

    // A template never saved sends the signature alone.
    EXPECT_FALSE(sms::NotifyMember(sms_cznote, m, QStringLiteral("100002"), QStringLiteral("13800000001")).isEmpty());
    reqs = server.takeRequests();
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(fields(reqs[0].body)[3].second, QStringLiteral("【S】"));

    // Switch off or no mobile: no message and no row.
    const int before = countRows("jxc_smshy");
    EXPECT_TRUE(sms::NotifyMember(QStringLiteral("x"), m, QStringLiteral("100002"), QString()).isEmpty());
    cs_sms = QStringLiteral("0");
    EXPECT_TRUE(sms::NotifyMember(QStringLiteral("x"), m, QStringLiteral("100002"), QStringLiteral("1")).isEmpty());
    EXPECT_EQ(countRows("jxc_smshy"), before);

    // The account unset: the row records a message that was never sent.
    cs_sms = QStringLiteral("1");
    sms_user.clear();
    // NotifyMember tests the switch and the mobile number before it writes the row, but not the
    // account. NotifyConsumption does test the account and would write nothing in this case.
    EXPECT_FALSE(sms::NotifyMember(QStringLiteral("x"), m, QStringLiteral("100002"), QStringLiteral("1")).isEmpty());
    EXPECT_EQ(countRows("jxc_smshy"), before + 1);
    EXPECT_TRUE(server.takeRequests(300).isEmpty());
}

TEST_F(SmsTest, ConsumptionMessageAfterACheckout) {
    sms_xfnote = QStringLiteral("{hyname}消费{xfje}元，积分{bcjf}，卡内{czkje}，总积分{zjf}");
    // The receipt's points total is 308 while the member row says 300. The message takes the 8
    // points of this sale from the receipt but the total from the member, hence 300 in the
    // expected text.
    exec("insert into jxc_posxsd (gl_djh, hy_sn, pos_bcjf, pos_zjf) values ('XS25030510009', '100002', 8, 308)");
    const QString no = sms::NotifyConsumption(QStringLiteral("XS25030510009"), QStringLiteral("100002"), 79.5);
    EXPECT_EQ(scalar("select sms_note from jxc_smshy where gl_djh = ?", {no}),
              QStringLiteral("张三消费79.5元，积分8，卡内12.5，总积分300【S】"));
    EXPECT_EQ(server.takeRequests().size(), 1);
    // No account, messages off or no mobile number: nothing sent, nothing recorded.
    const int before = countRows("jxc_smshy");
    const QString user = sms_user;
    // Each setting is put back before the next one is closed, so every empty result has a single
    // cause.
    sms_user.clear();
    EXPECT_TRUE(sms::NotifyConsumption(QStringLiteral("XS25030510009"), QStringLiteral("100002"), 1).isEmpty());
    sms_user = user;
    cs_sms = QStringLiteral("False");
    EXPECT_TRUE(sms::NotifyConsumption(QStringLiteral("XS25030510009"), QStringLiteral("100002"), 1).isEmpty());
    cs_sms = QStringLiteral("1");
    // NotifyConsumption is given no mobile number and reads it from the member row, so the number
    // has to be emptied there.
    exec("update jxc_hyxx set hy_mobile = '' where hy_sn = '100003'");
    EXPECT_TRUE(sms::NotifyConsumption(QStringLiteral("XS25030510009"), QStringLiteral("100003"), 1).isEmpty());
    EXPECT_EQ(countRows("jxc_smshy"), before);
    EXPECT_TRUE(server.takeRequests(300).isEmpty());
}

TEST_F(SmsTest, BulkSendFillsEachMemberAndStampsTheLines) {
    const QString no = sms::DocumentNumber(QDate(2025, 3, 5));
    // The codes are out of order and 100002 comes twice. Duplicates are kept, which makes three
    // lines, and a line counts as unsent while its sms_rq is null or empty.
    sms::AddLines(no, {QStringLiteral("100003"), QStringLiteral("100002"), QStringLiteral("100002")});
    EXPECT_EQ(countRows("jxc_smshy", "gl_djh = ? and coalesce(sms_rq, '') = ''", {no}), 3);

    // The checks, in order.
    EXPECT_EQ(sms::SendDocument(no, QDate(2025, 3, 5), QStringLiteral("  ")).outcome.text(), QStringLiteral("请输入短信内容！"));
    // The opening text left as it was counts as no message, just like blanks alone.
    EXPECT_EQ(sms::SendDocument(no, QDate(2025, 3, 5), sms::kOpeningText).outcome.text(), QStringLiteral("请输入短信内容！"));
    // A number without any lines is refused even though the text is filled in.
    EXPECT_EQ(sms::SendDocument(QStringLiteral("SM25030599999"), QDate(2025, 3, 5), QStringLiteral("x")).outcome.text(),
              QStringLiteral("单据中会员信息，不能保存！"));
    // A missing password refuses the whole document before the first line is sent, so the lines
    // stay unsent for the real run below.
    sms_pwd.clear();
    EXPECT_FALSE(sms::SendDocument(no, QDate(2025, 3, 5), QStringLiteral("x")).outcome.ok());
    sms_pwd = secrets::encryptSecret(kPassword);
    EXPECT_TRUE(server.takeRequests(200).isEmpty());

    // The replies are used up in the order of sending, so the second of the three messages is the
    // one that fails.
    server.replyWith(200, "ok");
    server.replyWith(500, "busy");
    server.replyWith(200, "ok");
    const sms::BulkResult r = sms::SendDocument(no, QDate(2025, 3, 5), sms::kOpeningText + QStringLiteral("{zjf}分 {czje}"));
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(r.number, no);
    EXPECT_EQ(r.lines, 3);
    // An undelivered message does not make the outcome fail; it is counted and named in the text
    // shown to the user.
    EXPECT_EQ(r.notDelivered, 1);
    EXPECT_EQ(r.text(), QStringLiteral("短信发送完毕，共3个会员，其中1条短信没有送达短信网关！"));
    // Sorted by id, 100002 still comes first although 100003 was passed first, so the ids
    // themselves follow the member codes.
    const auto lines = rows("select hy_sn, sms_rq, sms_note from jxc_smshy where gl_djh = ? order by id", {no});
    ASSERT_EQ(lines.rows.size(), 3);
    EXPECT_EQ(lines.rows[0][0].toString(), QStringLiteral("100002"));  // in the order of the member codes
    EXPECT_EQ(lines.rows[0][2].toString(), QStringLiteral("尊敬的张三您好：300分 {czje}【S】"));
    EXPECT_EQ(lines.rows[2][2].toString(), QStringLiteral("尊敬的李四您好：7分 {czje}【S】"));
    EXPECT_EQ(lines.rows[2][1].toString(), QStringLiteral("2025-03-05 09:30:00"));
    EXPECT_EQ(server.takeRequests().size(), 3);
    // The header keeps the template with its markers, while each line holds the text filled for
    // its member. The header's sms_rq is the document date alone, without the time that the lines
    // carry.
    EXPECT_EQ(scalar("select sms_note from jxc_sms where gl_djh = ?", {no}), sms::kOpeningText + QStringLiteral("{zjf}分 {czje}"));
    EXPECT_EQ(scalar("select sms_rq from jxc_sms where gl_djh = ?", {no}), QStringLiteral("2025-03-05"));
    EXPECT_EQ(countRows("jxc_log", "log_note = ?", {QStringLiteral("增加短信单") + no + QStringLiteral("，共3个会员")}), 1);
}

TEST_F(SmsTest, SwitchOffRefusesTheBulkSendInsteadOfReportingSuccess) {
    const QString no = sms::DocumentNumber(QDate(2025, 3, 5));
    sms::AddLines(no, {QStringLiteral("100002")});
    cs_sms = QStringLiteral("0");
    const sms::BulkResult r = sms::SendDocument(no, QDate(2025, 3, 5), QStringLiteral("x"));
    EXPECT_FALSE(r.outcome.ok());
    // The refusal writes no header and leaves the line unsent, so the same document can be sent
    // once the switch is on again, as happens below.
    EXPECT_EQ(countRows("jxc_sms"), 0);
    EXPECT_EQ(countRows("jxc_smshy", "coalesce(sms_rq, '') = ''"), 1);
    // An unreachable gateway: sent, but told.
    cs_sms = QStringLiteral("1");
    gateway.port = 1;
    const sms::BulkResult r2 = sms::SendDocument(no, QDate(2025, 3, 5), QStringLiteral("x"));
    ASSERT_TRUE(r2.outcome.ok());
    EXPECT_EQ(r2.notDelivered, 1);
}

TEST_F(SmsTest, DateChangeMovesOnlyThisOperatorsUnsentLines) {
    const QString no = sms::DocumentNumber(QDate(2025, 3, 5));
    sms::AddLines(no, {QStringLiteral("100002")});
    // Another operator's line, one of another program of this operator and a
    // notification under the same number.
    exec("insert into jxc_smshy (gl_djh, hy_sn, a_name, sms_rq, sms_note) values (?, '100003', 'other', '', '')", {no});
    // a_inst tells two programs of the same operator apart; the operator's name alone would claim
    // this line as well.
    exec("insert into jxc_smshy (gl_djh, hy_sn, a_name, a_inst, sms_rq, sms_note) values (?, '100003', ?, 'elsewhere', '', '')",
         {no, CurrentOperatorName});
    exec("insert into jxc_smshy (gl_djh, hy_sn, a_name, sms_rq, sms_note) values (?, '100003', ?, '2025-03-05 08:00:00', 'n')",
         {no, CurrentOperatorName});
    const QString moved = sms::ChangeDocumentDate(no, QDate(2025, 3, 7));
    EXPECT_TRUE(moved.startsWith(QStringLiteral("SM250307")));
    // Only the line from AddLines moves to the new number. The other three keep the old one: two
    // belong to someone else, and the last already has a send date.
    EXPECT_EQ(countRows("jxc_smshy", "gl_djh = ?", {moved}), 1);
    EXPECT_EQ(countRows("jxc_smshy", "gl_djh = ?", {no}), 3);
}

TEST_F(SmsTest, SendUnderANumberAnotherOperatorHoldsTakesAFreshOne) {
    // Held by another operator, or by another program of this operator.
    for (const auto& [holder, program] : {std::pair{QStringLiteral("other"), QString()},
                                          std::pair{CurrentOperatorName, QStringLiteral("elsewhere")}}) {
        const QString no = sms::DocumentNumber(QDate(2025, 3, 5));
        sms::AddLines(no, {QStringLiteral("100002")});
        // Inserted after this operator's own line, as if two programs had been handed the same
        // number.
        exec("insert into jxc_smshy (gl_djh, hy_sn, a_name, a_inst, sms_rq, sms_note) values (?, '100003', ?, ?, '', '')",
             {no, holder, program});
        const sms::BulkResult r = sms::SendDocument(no, QDate(2025, 3, 5), QStringLiteral("hello"));
        ASSERT_TRUE(r.outcome.ok()) << holder.toStdString();
        EXPECT_NE(r.number, no);
        // Only the sender's own line goes out under the new number; the foreign one is not sent
        // along with it.
        EXPECT_EQ(r.lines, 1) << holder.toStdString();
        EXPECT_EQ(countRows("jxc_sms", "gl_djh = ?", {r.number}), 1);
        EXPECT_EQ(countRows("jxc_sms", "gl_djh = ?", {no}), 0);
        EXPECT_EQ(countRows("jxc_smshy", "gl_djh = ? and a_name = ?", {r.number, CurrentOperatorName}), 1);
        // The foreign line stays unsent under the old number, ready for its holder to send.
        EXPECT_EQ(countRows("jxc_smshy", "gl_djh = ? and a_name = ? and coalesce(sms_rq, '') = ''", {no, holder}), 1);
    }

    // A header already under the number counts the same.
    const QString no2 = sms::DocumentNumber(QDate(2025, 3, 5));
    // Here there is only a header and no foreign line, so the number must be looked up in jxc_sms
    // as well as in jxc_smshy.
    exec("insert into jxc_sms (gl_djh, sms_rq, sms_note, a_name) values (?, '2025-03-05', 'x', 'other')", {no2});
    sms::AddLines(no2, {QStringLiteral("100003")});
    const sms::BulkResult r2 = sms::SendDocument(no2, QDate(2025, 3, 5), QStringLiteral("again"));
    ASSERT_TRUE(r2.outcome.ok());
    EXPECT_NE(r2.number, no2);
}

TEST_F(SmsTest, SentListDeletionsAndResend) {
    const QString doc = sms::DocumentNumber(QDate(2025, 3, 5));
    sms::AddLines(doc, {QStringLiteral("100002")});
    ASSERT_TRUE(sms::SendDocument(doc, QDate(2025, 3, 5), QStringLiteral("bulk 100%_off")).outcome.ok());
    const QString note = sms::NotifyMemberText(QStringLiteral("notice"), QStringLiteral("100003"), QStringLiteral("13800000002"));
    // Drops the requests of the two sends above, so that the count after the re-send covers that
    // one alone.
    server.takeRequests();

    const auto list = [](const QString& search) {
        // The last day is included whole: rows stamped 2025-03-05 09:30:00 are found with 5 March
        // as the end date.
        const sms::ListStatement s = sms::SentListStatement(QDate(2025, 3, 1), QDate(2025, 3, 5), search);
        return rows(s.sql, s.params).rows.size();
    };
    EXPECT_EQ(list({}), 2);
    // Bound; the wildcards match only themselves.
    EXPECT_EQ(list(QStringLiteral("%")), 0);
    EXPECT_EQ(list(QStringLiteral("_")), 1);
    EXPECT_EQ(list(QStringLiteral("_off")), 1);
    // The text of that row is just the notice, so this hit shows that the search covers the
    // member's name too.
    EXPECT_EQ(list(QStringLiteral("李四")), 1);
    EXPECT_EQ(list(QStringLiteral("' or 1=1 --")), 0);
    EXPECT_EQ(rows(sms::SentListStatement(QDate(2025, 3, 6), QDate(2025, 3, 9), {}).sql,
                   sms::SentListStatement(QDate(2025, 3, 6), QDate(2025, 3, 9), {}).params)
                  .rows.size(),
              0);

    // Re-sent: a new number, the old row kept.
    const QString oldId = scalar("select id from jxc_smshy where gl_djh = ?", {note});
    EXPECT_TRUE(sms::Resend(oldId.toLongLong()));
    EXPECT_EQ(server.takeRequests().size(), 1);
    EXPECT_EQ(countRows("jxc_smshy", "hy_sn = '100003'"), 2);
    EXPECT_EQ(countRows("jxc_smshy", "gl_djh = ?", {note}), 1);

    // The notification row alone; then the last line of the bulk document with its header.
    sms::DeleteSentRow(oldId.toLongLong());
    EXPECT_EQ(countRows("jxc_smshy", "gl_djh = ?", {note}), 0);
    // Deleting a notification leaves the bulk document's header alone; that goes only with the
    // last line of its own number.
    EXPECT_EQ(countRows("jxc_sms"), 1);
    sms::DeleteSentRow(scalar("select id from jxc_smshy where gl_djh = ?", {doc}).toLongLong());
    EXPECT_EQ(countRows("jxc_sms"), 0);

    // The re-sent row is still there at this point, so the final count of 0 is not reached by
    // chance.
    sms::DeleteAllMessages();
    EXPECT_EQ(countRows("jxc_smshy"), 0);
}

TEST_F(SmsTest, DiscardRemovesOnlyThisOperatorsUnsentLines) {
    const QString no = sms::DocumentNumber(QDate(2025, 3, 5));
    sms::AddLines(no, {QStringLiteral("100002"), QStringLiteral("100003")});
    exec("insert into jxc_smshy (gl_djh, hy_sn, a_name, sms_rq, sms_note) values (?, '100003', 'other', '', '')", {no});
    exec("insert into jxc_smshy (gl_djh, hy_sn, a_name, a_inst, sms_rq, sms_note) values (?, '100003', ?, 'elsewhere', '', '')",
         {no, CurrentOperatorName});
    EXPECT_TRUE(sms::HasUnsentLines(no));
    // Four lines share the number: two of this program, one of another operator and one of another
    // program. The smallest id is this program's own and goes, the largest is foreign and stays,
    // which leaves three.
    sms::DeleteLine(scalar("select min(id) from jxc_smshy").toLongLong());
    sms::DeleteLine(scalar("select max(id) from jxc_smshy").toLongLong());  // another program's: stays
    EXPECT_EQ(countRows("jxc_smshy", "gl_djh = ?", {no}), 3);
    sms::DiscardDocument(no);
    // Two unsent lines are still under the number, but neither belongs to this program, so the
    // answer is no.
    EXPECT_FALSE(sms::HasUnsentLines(no));
    EXPECT_EQ(countRows("jxc_smshy", "gl_djh = ?", {no}), 2);
}

TEST_F(SmsTest, SettingsRowReplacedInOneStepAndReloaded) {
    // An older file's clear password, already in the database file.
    const QByteArray clear = "Sms7clear42";
    exec("insert into jxc_smscs (sms_user, sms_pwd) values ('a', ?)", {QString::fromLatin1(clear)});
    exec("insert into jxc_smscs (sms_user, sms_pwd) values ('c', 'd')");
    // Moves the inserted rows from the write-ahead log into the main file. Without it the password
    // might stand in the log alone, and the check of jxc.mdb before the save would fail.
    MainDb()->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), {});
    auto holds = [&](const char* file) {
        // A file that cannot be opened counts as not holding the text, so an absent log passes the
        // last check.
        QFile f(dataPath(QString::fromLatin1(file)));
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(clear);
    };
    ASSERT_TRUE(holds("jxc.mdb"));
    sms::SmsSettingsRow r;
    r.sign = QStringLiteral(" 店 ");
    r.user = QStringLiteral(" u ");
    // The row takes the password in its stored form, so the caller encrypts it before saving.
    r.passwordStored = secrets::encryptSecret(QStringLiteral("p"));
    r.topUpTemplate = sms::DefaultTopUpTemplate();
    sms::SaveSmsSettings(r);
    EXPECT_EQ(countRows("jxc_smscs"), 1);
    // The test makes no reload call of its own: SaveSmsSettings has refreshed the settings in
    // memory, with the blanks around user and signature trimmed.
    EXPECT_EQ(sms_user, QStringLiteral("u"));
    EXPECT_EQ(sms_sign, QStringLiteral("店"));
    EXPECT_TRUE(secrets::isEncrypted(sms_pwd));
    EXPECT_EQ(sms_cznote, sms::DefaultTopUpTemplate());
    EXPECT_EQ(sms::ReadSmsSettings().user, QStringLiteral("u"));
    // The replaced password is readable neither in the file nor in its log.
    EXPECT_FALSE(holds("jxc.mdb"));
    EXPECT_FALSE(holds("jxc.mdb-wal"));
}
