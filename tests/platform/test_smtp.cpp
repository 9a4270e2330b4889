// Sending mail over SMTP against a local server: the encrypted link chosen by
// the port, STARTTLS required, plain SMTP only when allowed, certificates
// verified, and each kind of refusal told apart without the password ever
// appearing in what is reported.
#include "platform/net/smtp.h"
#include "support/smtpserver.h"

#include <QFile>
#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::SmtpTestServer;

namespace {

// Serves as login name and as sender, so the server's record of both is compared with this one
// value.
const QString kUser = QStringLiteral("shop@example.com");
const QString kPassword = QStringLiteral("abcdEFGHijklMNOP");

// The default recipient is not among the full mailboxes a test gives the server, so a refusal
// comes from what that test changed.
net::MailMessage message(const QString& to = QStringLiteral("owner@example.com")) {
    net::MailMessage m;
    m.from = kUser;
    m.to = to;
    m.subject = QStringLiteral("2025-03-04 日数据报表");
    m.body = QStringLiteral("2025-03-04 日数据报表，详见附件。");
    m.highPriority = true;
    return m;
}

// Names the test server's own certificate as the trusted one, so verification can succeed against
// it. allowPlain is left at its default, which the test without TLS relies on.
net::SmtpLogin login(const SmtpTestServer& s, const QString& password = kPassword) {
    net::SmtpLogin l;
    l.user = kUser;
    l.password = password;
    l.caFile = s.certificateFile();
    l.connectTimeoutSeconds = 10;
    l.timeoutSeconds = 30;
    return l;
}

// Goes round parseSmtpServer, so a test can ask for implicit TLS on whatever port the local server
// got; the text form gives it for 465.
net::SmtpEndpoint local(int port, bool implicitTls) { return {QStringLiteral("127.0.0.1"), port, implicitTls}; }

// Looks in both the raw detail and the text made from it, since either could carry the password
// along.
void expectNoSecret(const net::SmtpResult& r) {
    EXPECT_FALSE(r.detail.contains(kPassword));
    EXPECT_FALSE(net::failureText(r).contains(kPassword));
}

}  // namespace

TEST(Smtp, ServerTextChoosesPortAndEncryption) {
    struct Case {
        const char* text;
        const char* host;
        // 465 is expected when the text names no port.
        int port;
        bool implicitTls;
    } cases[] = {
        {"smtp.163.com", "smtp.163.com", 465, true},
        {" smtp.qq.com:465 ", "smtp.qq.com", 465, true},
        {"smtp.sina.com:587", "smtp.sina.com", 587, false},
        {"mail.local:25", "mail.local", 25, false},
        {"[::1]:2525", "[::1]", 2525, false},
        {"", "", 0, false},
        {"smtp.x.com:0", "", 0, false},
        {"smtp.x.com:70000", "", 0, false},
        {"smtp.x.com/path", "", 0, false},
        {"user@smtp.x.com", "", 0, false},
        {"smtp.x.com:25\r\nRCPT", "", 0, false},
        {"smtps://smtp.x.com", "", 0, false},
    };
    for (const Case& c : cases) {
        const net::SmtpEndpoint e = net::parseSmtpServer(QString::fromUtf8(c.text));
        EXPECT_EQ(e.host, QString::fromUtf8(c.host)) << c.text;
        // An empty host marks a text that must be refused; its port and encryption columns are
        // then not compared, only that the endpoint is invalid.
        if (*c.host) {
            EXPECT_EQ(e.port, c.port) << c.text;
            EXPECT_EQ(e.implicitTls, c.implicitTls) << c.text;
        } else {
            EXPECT_FALSE(e.valid()) << c.text;
        }
    }
}

TEST(Smtp, OnlyPlainAddressesAreUsed) {
    for (const char* ok : {"a@b.cn", "shop.owner+day@mail.example.com", "12345@qq.com"})
        EXPECT_TRUE(net::isPlainMailAddress(QString::fromUtf8(ok))) << ok;
    // A line break in an address would start a header of its own in the mail, so it is refused
    // along with lists, brackets and quoted names.
    for (const char* bad : {"", "a@b", "@b.cn", "a b@c.cn", "a@b.cn\r\nBcc: x@y.cn", "<a@b.cn>", "a@@b.cn",
                            "a@b.cn,c@d.cn", "\"a\"@b.cn", "a@-b.cn"})
        EXPECT_FALSE(net::isPlainMailAddress(QString::fromUtf8(bad))) << bad;
    // Refused before anything is sent.
    const net::SmtpResult r = net::sendMail(local(1, true), {}, message(QStringLiteral("x@y.cn\r\nBcc: z@w.cn")));
    // Nothing has been set up on port 1 and the login is empty, so BadAddress instead of a
    // connection failure shows that the address is checked first.
    EXPECT_EQ(r.failure, net::SmtpFailure::BadAddress);
}

TEST(Smtp, StartTlsSendsTheMessageWithItsAttachmentsAndTellsRefusalsApart) {
    SmtpTestServer server;
    // The last item lists the mailboxes the server reports as full. All sends of this test share
    // the one server, so its count of received mails covers the refusals too.
    ASSERT_TRUE(server.start({SmtpTestServer::Tls::StartTls, kUser, kPassword, {QStringLiteral("full@example.com")}}))
        << server.error().toStdString();
    // Has to outlive the sends, because the mail names its attachments by path and the folder is
    // removed with this object.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.bin"));
    QByteArray data;
    // Steps of 7 wrap round at 256 and reach every byte value, zero and line breaks included, so a
    // text conversion on the way would show in the comparison.
    for (int i = 0; i < 5000; ++i) data += char(i * 7);
    {
        // The inner block closes the file, which writes out its buffer before the mail reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    net::MailMessage m = message();
    // The same bytes go out twice under a Chinese name and a plain one with a space, which tests
    // how file names are encoded.
    m.attachments = {{path, QStringLiteral("商品销售汇总表.xlsx")}, {path, QStringLiteral("plain name.xlsx")}};

    // Any port but 465 means STARTTLS.
    const net::SmtpResult ok = net::sendMail(server.hostPort(), login(server), m);
    ASSERT_TRUE(ok.ok) << net::failureText(ok).toStdString();
    auto got = server.received();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject meta = got[0].meta;
    EXPECT_TRUE(meta.value("tls").toBool());
    EXPECT_EQ(meta.value("login").toString(), kUser);
    EXPECT_EQ(meta.value("mail_from").toString(), kUser);
    EXPECT_EQ(meta.value("subject").toString(), m.subject);
    // Trimmed, so that a line break added at the end of the body in transport does not count as a
    // difference.
    EXPECT_EQ(meta.value("body").toString().trimmed(), m.body);
    EXPECT_EQ(meta.value("priority").toString(), "1");
    ASSERT_EQ(meta.value("attachments").toArray().size(), 2);
    EXPECT_EQ(meta.value("attachments").toArray()[0].toString(), QStringLiteral("商品销售汇总表.xlsx"));
    QFile back(got[0].attachment(QStringLiteral("商品销售汇总表.xlsx")));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), data);

    // Each case departs from the working login or recipient in one point, so the expected failure
    // can be put down to it.
    struct Refusal {
        const char* what;
        net::SmtpLogin login;
        QString to;
        net::SmtpFailure expected;
    } refusals[] = {
        {"wrong password", login(server, QStringLiteral("wrong-password-1")), QStringLiteral("owner@example.com"),
         net::SmtpFailure::Login},
        {"mailbox full", login(server), QStringLiteral("full@example.com"), net::SmtpFailure::Recipient},
        {"certificate not trusted", [&] {
             // Without the test certificate as its authority the same server cannot be verified,
             // so the send must end at the TLS step.
             net::SmtpLogin l = login(server);
             l.caFile.clear();
             return l;
         }(),
         QStringLiteral("owner@example.com"), net::SmtpFailure::Tls},
    };
    for (const Refusal& r : refusals) {
        const net::SmtpResult res = net::sendMail(server.hostPort(), r.login, message(r.to));
        EXPECT_FALSE(res.ok) << r.what;
        EXPECT_EQ(res.failure, r.expected) << r.what << ": " << res.detail.toStdString();
        EXPECT_FALSE(net::failureText(res).isEmpty()) << r.what;
        expectNoSecret(res);
    }
    // Still the one mail from the start: none of the refused sends was delivered.
    EXPECT_EQ(server.received().size(), 1);
}

TEST(Smtp, ImplicitTlsFromTheFirstByte) {
    SmtpTestServer server;
    ASSERT_TRUE(server.start({SmtpTestServer::Tls::Implicit, kUser, kPassword, {}})) << server.error().toStdString();
    // The endpoint is given directly because hostPort() carries a port other than 465, which would
    // be read as STARTTLS.
    const net::SmtpResult r = net::sendMail(local(server.port(), true), login(server), message());
    ASSERT_TRUE(r.ok) << net::failureText(r).toStdString();
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_TRUE(server.received()[0].meta.value("tls").toBool());
}

TEST(Smtp, ServerWithoutTlsIsRefusedUnlessPlainIsAllowed) {
    SmtpTestServer server;
    ASSERT_TRUE(server.start({SmtpTestServer::Tls::None, kUser, kPassword, {}})) << server.error().toStdString();
    // The same login serves both sends with only allowPlain changed between them, so the flag
    // alone decides the outcome.
    net::SmtpLogin l = login(server);
    const net::SmtpResult refused = net::sendMail(server.hostPort(), l, message());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.failure, net::SmtpFailure::NoTls) << refused.detail.toStdString();
    expectNoSecret(refused);
    // The refusal has to come before the message is handed over, not after.
    EXPECT_TRUE(server.received().isEmpty());

    l.allowPlain = true;
    const net::SmtpResult sent = net::sendMail(server.hostPort(), l, message());
    ASSERT_TRUE(sent.ok) << net::failureText(sent).toStdString();
    ASSERT_EQ(server.received().size(), 1);
    // Shows that the second mail really went without encryption.
    EXPECT_FALSE(server.received()[0].meta.value("tls").toBool());
}

TEST(Smtp, UnreachableServer) {
    QTcpServer probe;
    // With no port given the system picks a free one.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // Read before close(), after which the socket no longer reports its port.
    const int port = probe.serverPort();
    probe.close();  // nobody listens there now
    // No certificate file is needed, as the attempt ends before any TLS starts.
    net::SmtpLogin l;
    l.user = kUser;
    l.password = kPassword;
    l.connectTimeoutSeconds = 5;
    const net::SmtpResult r = net::sendMail(local(port, false), l, message());
    EXPECT_EQ(r.failure, net::SmtpFailure::Connect) << r.detail.toStdString();
    expectNoSecret(r);
}
