// Posting one request body to an HTTP server with libcurl and reading its
// reply: the SMS gateway (plain HTTP, a form body) and the payment gateway
// (HTTPS, an XML body). No redirects are followed and no proxy is used;
// HTTPS verifies the server's certificate chain and host name and is never
// downgraded. The connect time-out, the time the server may stay silent and
// an optional bound on the whole exchange keep a caller from waiting longer
// than it chose. Results name the kind of failure; request bodies (which may
// carry a password) are never logged or put into a result's text.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace net {

// Where a request goes: the scheme, a plain host name or address, the port
// and the request target sent as it stands ("/shortMessage?").
struct HttpTarget {
    bool https = true;
    QString host;
    int port = 0;  // 0: 443 for HTTPS, 80 for HTTP
    QByteArray path = "/";
    bool valid() const;
};

// The target of a URL an administrator enters, "https://host[:port]/path";
// an invalid target for anything else (user info, a fragment, blanks or
// control characters, another scheme, a host that is no plain name).
HttpTarget parseHttpUrl(const QString& url);

// Cookies a client keeps between its requests (the server's session), for
// the life of the object.
class HttpCookieJar {
public:
    HttpCookieJar();
    ~HttpCookieJar();
    HttpCookieJar(const HttpCookieJar&) = delete;
    HttpCookieJar& operator=(const HttpCookieJar&) = delete;
    void* handle() const { return m_share; }

private:
    void* m_share = nullptr;
};

struct HttpOptions {
    QString caFile;                 // certificates to trust instead of the system's
    int connectTimeoutSeconds = 10;
    int readTimeoutSeconds = 30;    // the server sending nothing for this long ends the exchange
    int totalTimeoutSeconds = 0;    // the whole exchange at most this long; 0: no bound beyond the two above
    HttpCookieJar* cookies = nullptr;
    qint64 maxReplyBytes = 1 << 20;  // a longer reply is broken off
    // When set, the exchange runs on a thread of its own and this is called
    // on the caller's thread every few hundredths of a second until it ends
    // (the caller's window keeps painting).
    std::function<void()> whileWaiting;
};

enum class HttpFailure {
    None,
    BadTarget,  // no usable scheme, host or port
    Connect,    // host not found, connection refused
    Timeout,
    NoTls,      // (not used by HTTP; named alike with the other clients)
    Tls,        // TLS handshake, certificate chain or host name refused
    Login,      // (not used by HTTP)
    Status,     // the server answered with a status other than 2xx
    Transfer,   // the link broke, nothing or a garbled reply came back, the reply was too long
    Other,
};

struct HttpResult {
    bool ok = false;  // a 2xx reply was read whole
    HttpFailure failure = HttpFailure::None;
    long status = 0;    // the reply's status, 0 when none came
    QByteArray body;    // the reply's body (also with an error status)
    QString detail;     // libcurl's text of a failure
    // The link to the server was made (under HTTPS: the TLS handshake too),
    // so the request may have reached it; false: nothing was sent.
    bool linkUp = false;
    // The request reached the server and it answered (any status).
    bool answered() const { return status != 0; }
};

// Posts `body` under the content type and returns the reply. Blocks until
// done or timed out.
HttpResult httpPost(const HttpTarget& to, const QByteArray& contentType, const QByteArray& body,
                    const HttpOptions& options);

// What the user is told about a failed request.
QString httpFailureText(const HttpResult& r);

}  // namespace net
