/*
 * Sends one POST over http or https and gathers the reply in memory, under limits of size and
 * time. While performCurl runs the transfer, collect() fills the result's body through ReplySink
 * and watchSilence() keeps Silence up to date. With whileWaiting set these callbacks run on a
 * worker thread; httpPost reads what they wrote after performCurl has joined it, so they need no
 * lock. An HttpCookieJar carries cookies from one post to the next.
 */
#include "platform/net/http.h"

#include "platform/net/curlshared.h"

#include <curl/curl.h>

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

#include <chrono>

namespace net {

namespace {

HttpFailure classifyHttp(CURLcode code) {
    if (const auto common = detail::commonFailure<HttpFailure>(code)) return *common;
    switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return HttpFailure::BadTarget;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_WRITE_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return HttpFailure::Transfer;
    default:
        return HttpFailure::Other;
    }
}

struct ReplySink {
    QByteArray* body;
    qint64 max;
};

// The server's silence: no byte sent or received for this long ends the
// exchange (libcurl's low-speed check averages over several seconds, so an
// upload just finished would keep a silent server alive longer).
struct Silence {
    std::chrono::steady_clock::duration limit;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    // No byte count is -1, so the first call of watchSilence sees a change and starts the clock
    // there.
    curl_off_t down = -1;
    curl_off_t up = -1;
    bool timedOut = false;
};

int watchSilence(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* s = static_cast<Silence*>(user);
    const auto now = std::chrono::steady_clock::now();
    if (dlnow != s->down || ulnow != s->up) {
        s->down = dlnow;
        s->up = ulnow;
        s->last = now;
        return 0;
    }
    // With a limit of 30 s and the last change at 12 s, the first call at 42 s or later aborts.
    // The flag tells httpPost that silence was the cause.
    if (now - s->last >= s->limit) {
        s->timedOut = true;
        return 1;  // aborts the transfer
    }
    return 0;
}

size_t collect(char* data, size_t size, size_t nitems, void* user) {
    auto* sink = static_cast<ReplySink*>(user);
    const qint64 n = qint64(size * nitems);
    // With max at 100 and 90 bytes held, a piece of 10 is taken and one of 11 is dropped whole.
    // Returning 0 for it gives CURLE_WRITE_ERROR, which classifyHttp reports as Transfer.
    if (sink->body->size() + n > sink->max) return 0;  // breaks the transfer off
    sink->body->append(data, n);
    return size * nitems;
}

HttpResult failed(HttpFailure f, const QString& detail) {
    HttpResult r;
    r.failure = f;
    r.detail = detail;
    return r;
}

bool isPlainHost(const QString& host) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    return !host.isEmpty() && (!QHostAddress(host).isNull() || name.match(host).hasMatch());
}

}  // namespace

bool HttpTarget::valid() const {
    if (!isPlainHost(host) || port < 0 || port > 65535 || !path.startsWith('/')) return false;
    // The path goes into the request line as it stands, where a space or line break would end it
    // early. The uchar cast keeps bytes from 0x80 up from counting as negative and being refused.
    for (char c : path)
        if (uchar(c) <= 0x20 || uchar(c) == 0x7f || c == '#') return false;
    return true;
}

HttpTarget parseHttpUrl(const QString& text) {
    HttpTarget t;
    // t is the answer for refused text: its empty host makes valid() false.
    t.host.clear();
    const QString s = text.trimmed();
    for (QChar c : s)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f) return t;
    const QUrl url(s, QUrl::StrictMode);
    if (!url.isValid() || !url.userInfo().isEmpty() || url.hasFragment()) return t;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return t;
    HttpTarget r;
    r.https = scheme == QLatin1String("https");
    r.host = url.host();
    r.port = url.port(0);
    r.path = url.path(QUrl::FullyEncoded).toLatin1();
    if (r.path.isEmpty()) r.path = "/";
    if (url.hasQuery()) r.path += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    return r.valid() ? r : t;
}

HttpCookieJar::HttpCookieJar() {
    detail::ensureCurl();
    // No lock functions are set on the share, so two threads must not use one jar at the same
    // time. When no share can be made, m_share stays null.
    CURLSH* share = curl_share_init();
    if (share) curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    m_share = share;
}

HttpCookieJar::~HttpCookieJar() {
    // libcurl refuses to free a share that is still in use. performCurl cleans up its handle
    // before returning, so a jar may go once httpPost is done.
    if (m_share) curl_share_cleanup(static_cast<CURLSH*>(m_share));
}

HttpResult httpPost(const HttpTarget& to, const QByteArray& contentType, const QByteArray& body,
                    const HttpOptions& o) {
    if (!to.valid()) return failed(HttpFailure::BadTarget, to.host);
    const int port = to.port ? to.port : (to.https ? 443 : 80);
    QByteArray host = QUrl::toAce(to.host);
    if (QHostAddress(to.host).protocol() == QAbstractSocket::IPv6Protocol) host = '[' + to.host.toLatin1() + ']';

    detail::CurlExchange x;
    x.url = (to.https ? "https://" : "http://") + host + ':' + QByteArray::number(port) + '/';
    x.protocols = to.https ? "https" : "http";
    x.connectTimeoutSeconds = o.connectTimeoutSeconds;
    x.caFile = o.caFile.toLocal8Bit();
    x.login = false;
    x.whileWaiting = o.whileWaiting;

    HttpResult r;
    ReplySink sink{&r.body, o.maxReplyBytes};
    Silence silence;
    // A limit of 0 would abort at the first call that finds no new bytes.
    silence.limit = std::chrono::seconds(qMax(1, o.readTimeoutSeconds));
    // libcurl does not copy the list when it is set as an option, so it is freed after
    // performCurl.
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("Content-Type: " + contentType).constData());
    headers = curl_slist_append(headers, "Expect:");  // the body goes at once, no 100-continue round
    const detail::CurlOutcome out = detail::performCurl(x, [&](CURL* curl) {
        // Sent exactly as given; as part of the URL, libcurl would fold away pieces such as
        // "/../".
        curl_easy_setopt(curl, CURLOPT_REQUEST_TARGET, to.path.constData());
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The body is not copied and must stay unchanged until performCurl returns. The explicit
        // size lets it hold zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // A redirect comes back as its own status, such as 302, and is reported as Status.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, watchSilence);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &silence);
        if (o.totalTimeoutSeconds > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(o.totalTimeoutSeconds));
        if (o.cookies && o.cookies->handle()) {
            curl_easy_setopt(curl, CURLOPT_SHARE, static_cast<CURLSH*>(o.cookies->handle()));
            curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");  // cookies kept in memory only
        }
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    });
    curl_slist_free_all(headers);

    r.status = out.replyCode;
    // For https a TCP connection alone does not count; the TLS handshake must be done as well.
    r.linkUp = to.https ? out.secureUs > 0 : out.connectedUs > 0;
    if (out.code != CURLE_OK) {
        // An abort by watchSilence arrives as CURLE_ABORTED_BY_CALLBACK, which classifyHttp would
        // call Other, so the flag is asked first.
        r.failure = silence.timedOut ? HttpFailure::Timeout : classifyHttp(out.code);
        r.detail = out.detail;
        return r;
    }
    // The body stays in the result, so the text a server sends with a 404 can still be read.
    if (r.status < 200 || r.status > 299) {
        r.failure = HttpFailure::Status;
        r.detail = QStringLiteral("HTTP %1").arg(r.status);
        return r;
    }
    r.ok = true;
    return r;
}

QString httpFailureText(const HttpResult& r) {
    QString text;
    switch (r.failure) {
    case HttpFailure::None:
        return {};
    case HttpFailure::BadTarget:
        text = QStringLiteral("服务器地址不正确。");
        break;
    case HttpFailure::Connect:
        text = QStringLiteral("无法连接服务器，请检查服务器地址和网络。");
        break;
    case HttpFailure::Timeout:
        text = QStringLiteral("服务器没有在规定时间内应答。");
        break;
    case HttpFailure::NoTls:
    case HttpFailure::Tls:
        text = QStringLiteral("与服务器的加密连接失败（证书或主机名无法验证）。");
        break;
    case HttpFailure::Login:
        text = QStringLiteral("服务器拒绝登录。");
        break;
    // The status is part of this text, so the detail "HTTP 404" is not added under it.
    case HttpFailure::Status:
        return QStringLiteral("服务器返回错误状态 %1。").arg(r.status);
    case HttpFailure::Transfer:
        text = QStringLiteral("与服务器的连接中断，没有收到完整的应答。");
        break;
    case HttpFailure::Other:
        text = QStringLiteral("请求发送失败。");
        break;
    }
    return detail::withDetail(text, r.detail);
}

}  // namespace net
