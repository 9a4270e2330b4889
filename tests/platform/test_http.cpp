// Posting to an HTTP(S) server: the targets accepted, the body and request
// target sent as given, redirects not followed, cookies kept in a jar,
// certificates verified (chain and host name), and each failure named.
#include "platform/net/http.h"
#include "support/httpserver.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using testing_support::HttpTestServer;

namespace {

// Builds the target field by field, without parseHttpUrl, so a test can also hand httpPost one
// that the parser would refuse. The bare question mark in the default path shows whether the
// request target is sent unchanged.
net::HttpTarget httpLocal(int port, bool https, const QByteArray& path = "/p?") {
    net::HttpTarget t;
    t.https = https;
    t.host = QStringLiteral("127.0.0.1");
    t.port = port;
    t.path = path;
    return t;
}

// Short limits keep the failing posts quick. The elapsed-time check on a silent server counts on
// them: 2 s to connect plus 1 s to read stays under its 4000 ms.
net::HttpOptions quick(const QString& ca = {}) {
    net::HttpOptions o;
    o.caFile = ca;
    o.connectTimeoutSeconds = 2;
    o.readTimeoutSeconds = 1;
    return o;
}

}  // namespace

TEST(Http, UrlsAccepted) {
    // A port of 0 means the URL named none. For a refused URL only valid() is compared, so the
    // remaining columns of those rows are fillers. Spaces around a URL are dropped, but one inside
    // the host refuses it, as do user info, a fragment or a line break.
    const struct {
        const char* url;
        bool valid;
        bool https;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"https://pay.example.com/pay/gateway", true, true, "pay.example.com", 0, "/pay/gateway"},
        {" https://127.0.0.1:8443/pay/gateway ", true, true, "127.0.0.1", 8443, "/pay/gateway"},
        {"http://sms.local:8500/shortMessage?", true, false, "sms.local", 8500, "/shortMessage"},
        {"https://user:pw@pay.example.com/", false, true, "", 0, ""},
        {"https://pay.example.com/#x", false, true, "", 0, ""},
        {"ftp://pay.example.com/", false, true, "", 0, ""},
        {"https://pay example.com/", false, true, "", 0, ""},
        {"https://pay.example.com/a\r\nb", false, true, "", 0, ""},
        {"", false, true, "", 0, ""},
    };
    for (const auto& c : cases) {
        const net::HttpTarget t = net::parseHttpUrl(QString::fromUtf8(c.url));
        EXPECT_EQ(t.valid(), c.valid) << c.url;
        if (!c.valid) continue;
        EXPECT_EQ(t.https, c.https) << c.url;
        EXPECT_EQ(t.host, QString::fromUtf8(c.host)) << c.url;
        EXPECT_EQ(t.port, c.port) << c.url;
        EXPECT_TRUE(t.path.startsWith(c.path)) << c.url;
    }
}

// One server and one cookie jar serve the whole sequence, so the order matters: the first reply
// sets the cookie that the second request must send back. A step that counts requests relies on
// takeRequests() having cleared those of the steps before it.
TEST(Http, PlainPostStatusesRedirectsAndCookies) {
    HttpTestServer s;
    ASSERT_TRUE(s.start({})) << s.error().toStdString();
    net::HttpCookieJar jar;
    net::HttpOptions o = quick();
    o.cookies = &jar;

    s.replyWith(200, "fine", "text/plain", {{QStringLiteral("Set-Cookie"), QStringLiteral("session=abc; Path=/")}});
    // The explicit length 3 keeps the zero byte in the body; built from the bare literal, the
    // array would end after "a".
    net::HttpResult r = net::httpPost(httpLocal(s.port(), false), "text/plain", QByteArray("a\0b", 3), o);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.body, QByteArray("fine"));
    auto reqs = s.takeRequests();
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].path, QByteArray("/p?"));
    EXPECT_EQ(reqs[0].body, QByteArray("a\0b", 3));
    EXPECT_EQ(reqs[0].headers.value(QStringLiteral("content-type")), QStringLiteral("text/plain"));

    s.replyWith(500, "down");
    r = net::httpPost(httpLocal(s.port(), false), "text/plain", "x", o);
    // The session cookie came back with the next request.
    EXPECT_EQ(s.takeRequests().value(0).headers.value(QStringLiteral("cookie")), QStringLiteral("session=abc"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, net::HttpFailure::Status);
    EXPECT_EQ(r.status, 500);
    // A 500 is a failure, yet the server did answer. That differs from a closed connection, where
    // the caller can't tell whether the request was carried out.
    EXPECT_TRUE(r.answered());
    EXPECT_TRUE(net::httpFailureText(r).contains(QStringLiteral("500")));

    // A redirect is not followed.
    s.replyWith(302, "");
    r = net::httpPost(httpLocal(s.port(), false), "text/plain", "x", o);
    EXPECT_EQ(r.failure, net::HttpFailure::Status);
    EXPECT_EQ(s.takeRequests().size(), 1);

    s.replyByClosing();
    r = net::httpPost(httpLocal(s.port(), false), "text/plain", "x", o);
    EXPECT_EQ(r.failure, net::HttpFailure::Transfer);
    EXPECT_FALSE(r.answered());
    s.takeRequests();

    s.replyWithSilence();
    QElapsedTimer t;
    t.start();
    r = net::httpPost(httpLocal(s.port(), false), "text/plain", "x", o);
    EXPECT_EQ(r.failure, net::HttpFailure::Timeout);
    EXPECT_LT(t.elapsed(), 4000);
    s.takeRequests();

    // Nothing is expected to listen on port 1, so the connection itself fails.
    r = net::httpPost(httpLocal(1, false), "text/plain", "x", o);
    EXPECT_EQ(r.failure, net::HttpFailure::Connect);
    EXPECT_FALSE(r.answered());

    // The port is that of the running server, so the space in the host is the only thing wrong
    // with this target.
    net::HttpTarget bad = httpLocal(s.port(), false);
    bad.host = QStringLiteral("a b");
    EXPECT_EQ(net::httpPost(bad, "text/plain", "x", o).failure, net::HttpFailure::BadTarget);
}

TEST(Http, TlsVerifiesChainAndHostName) {
    HttpTestServer good;
    HttpTestServer::Options o;
    o.tls = true;
    ASSERT_TRUE(good.start(o)) << good.error().toStdString();
    net::HttpResult r = net::httpPost(httpLocal(good.port(), true), "text/xml", "<x/>", quick(good.certificateFile()));
    EXPECT_TRUE(r.ok) << r.detail.toStdString();
    EXPECT_EQ(good.takeRequests().size(), 1);
    // Without trusting the certificate: refused before anything is sent.
    r = net::httpPost(httpLocal(good.port(), true), "text/xml", "<x/>", quick());
    EXPECT_EQ(r.failure, net::HttpFailure::Tls);
    EXPECT_TRUE(good.takeRequests(200).isEmpty());

    // A trusted certificate made for another host.
    HttpTestServer other;
    o.certificateNames = {QStringLiteral("DNS:pay.example.com")};
    ASSERT_TRUE(other.start(o)) << other.error().toStdString();
    // The certificate is trusted here, so only the name can fail: it was made out to
    // pay.example.com while the client connects to 127.0.0.1.
    r = net::httpPost(httpLocal(other.port(), true), "text/xml", "<x/>", quick(other.certificateFile()));
    EXPECT_EQ(r.failure, net::HttpFailure::Tls);
    EXPECT_TRUE(other.takeRequests(200).isEmpty());
}
