/*
 * Moves one file to or from an FTP server in a single libcurl exchange. ftpUpload and ftpDownload
 * open the local file first, then hand perform() a lambda with the options of their direction.
 * perform() refuses an unusable server or name before connecting, fills a CurlExchange and turns
 * the CurlOutcome into an FtpResult. whileWaiting stays unset, so the transfer and its callbacks
 * readFile and writeFile run on the caller's thread, which blocks until the exchange ends.
 */
#include "platform/net/ftp.h"

#include "platform/net/curlshared.h"

#include <curl/curl.h>

#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>

namespace net {

namespace {

FtpResult failed(FtpFailure f, const QString& detail = {}) {
    FtpResult r;
    r.failure = f;
    r.detail = detail;
    return r;
}

// A segment or file name must not hold a slash, so "a/b" cannot pass as one name and lead into
// another folder. Control characters are refused too, since FTP ends its commands with a line
// break.
bool isPlainSegment(const QString& s) {
    if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..")) return false;
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\') || c == QLatin1Char('/')) return false;
    return true;
}

// The FTP client's own reading of libcurl's failures beside the shared ones.
FtpFailure classifyFtp(CURLcode code) {
    if (const auto common = detail::commonFailure<FtpFailure>(code)) return *common;
    switch (code) {
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return FtpFailure::Timeout;
    case CURLE_REMOTE_ACCESS_DENIED:
        return FtpFailure::Folder;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return FtpFailure::NotFound;
    case CURLE_READ_ERROR:
    // A short count from writeFile ends the transfer with this code, so a failed write to the
    // local file is told apart from a broken link.
    case CURLE_WRITE_ERROR:
        return FtpFailure::LocalFile;
    case CURLE_UPLOAD_FAILED:
    case CURLE_PARTIAL_FILE:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return FtpFailure::Transfer;
    default:
        return FtpFailure::Other;
    }
}

// The URL of a file in a folder of the server; the folder's segments and
// the name are percent-encoded, an absolute folder starts with "%2F".
QByteArray fileUrl(const FtpEndpoint& e, const QString& folder, const QString& name) {
    QByteArray url = "ftp://";
    const QHostAddress address(e.host);
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        url += '[' + e.host.toLatin1() + ']';
    else
        url += QUrl::toAce(e.host);
    url += ':' + QByteArray::number(e.port) + '/';
    // The split below drops the leading slash, and without "%2F" the path would count from the
    // login folder. Folder "/a/b c" with the name "x" gives the path "%2Fa/b%20c/x".
    if (folder.startsWith(QLatin1Char('/'))) url += "%2F";
    for (const QString& seg : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        url += QUrl::toPercentEncoding(seg) + '/';
    url += QUrl::toPercentEncoding(name);
    return url;
}

size_t readFile(char* buffer, size_t size, size_t nitems, void* user) {
    auto* f = static_cast<QFile*>(user);
    const qint64 n = f->read(buffer, qint64(size * nitems));
    // A count of 0 at the end of the file tells libcurl that the upload is complete. An error is
    // -1 and must be caught before the cast to size_t makes it a huge count.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

size_t writeFile(char* buffer, size_t size, size_t nitems, void* user) {
    auto* f = static_cast<QSaveFile*>(user);
    const qint64 want = qint64(size * nitems);
    return f->write(buffer, want) == want ? size_t(want) : 0;
}

// One exchange with the server: the options shared by both directions, the
// caller's own options, the transfer and the clean-up of the credentials.
template <class Setup>
FtpResult perform(const FtpEndpoint& server, const FtpLogin& login, const QString& folder, const QString& name,
                  Setup setup) {
    if (!server.valid()) return failed(FtpFailure::BadServer, server.host);
    if (!isPlainFtpFolder(folder)) return failed(FtpFailure::BadName, folder);
    if (!isPlainSegment(name)) return failed(FtpFailure::BadName, name);

    detail::CurlExchange x;
    x.url = fileUrl(server, folder, name);
    x.protocols = "ftp";
    x.connectTimeoutSeconds = login.connectTimeoutSeconds;
    // Under CURLUSESSL_ALL a server without TLS ends in CURLE_USE_SSL_FAILED, reported as NoTls,
    // before the login is sent.
    x.useSsl = login.allowPlain ? CURLUSESSL_TRY : CURLUSESSL_ALL;
    x.caFile = login.caFile.toLocal8Bit();
    x.user = login.user.isEmpty() ? QByteArray("anonymous") : login.user.toUtf8();
    x.password = login.password.toUtf8();
    const detail::CurlOutcome out = detail::performCurl(x, [&](CURL* curl) {
        // x.stallSeconds stays 0, so performCurl sets no stall limits and they are set here. With
        // 20, less than 1 byte a second for 20 seconds gives Timeout. The long() casts are needed
        // because a variadic call does not turn an int into the long that lazyCurlEasySetopt
        // reads.
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(login.stallSeconds));
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(login.stallSeconds));
        curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
        setup(curl);
    });
    FtpResult r;
    r.replyCode = out.replyCode;
    r.ok = out.code == CURLE_OK;
    if (!r.ok) {
        r.detail = out.detail;
        r.failure = classifyFtp(out.code);
    }
    return r;
}

}  // namespace

bool FtpEndpoint::valid() const {
    // A name must begin and end with an ASCII letter or digit and hold only dots and hyphens
    // besides. This keeps out "user@host" or "host/x", which would change the meaning of the URL
    // built in fileUrl.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    if (port <= 0 || port > 65535 || host.isEmpty()) return false;
    return !QHostAddress(host).isNull() || name.match(host).hasMatch();
}

FtpEndpoint makeFtpEndpoint(const QString& host, const QString& portText) {
    FtpEndpoint e;
    e.host = host.trimmed();
    const QString p = portText.trimmed();
    bool ok = true;
    e.port = p.isEmpty() ? 21 : p.toInt(&ok);
    if (!ok) e.port = 0;
    // toInt also accepts a sign, so "+21" would pass as 21 without this check. Port 0 makes
    // valid() fail, which then empties the host.
    for (QChar c : p)
        if (!c.isDigit()) e.port = 0;
    if (!e.valid()) e.host.clear();
    return e;
}

bool isPlainFtpFolder(const QString& folder) {
    // "/a/b/" splits into "", "a", "b", "" and passes; "a//b" is refused for its empty middle
    // part.
    const QStringList parts = folder.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        // Leading and trailing slashes give empty parts at the ends only.
        if (parts[i].isEmpty() && (i == 0 || i == parts.size() - 1)) continue;
        if (!isPlainSegment(parts[i])) return false;
    }
    return true;
}

FtpResult ftpUpload(const FtpEndpoint& server, const FtpLogin& login, const QString& folder, const QString& localFile,
                    const QString& remoteName) {
    QFile f(localFile);
    if (!f.open(QIODevice::ReadOnly)) return failed(FtpFailure::LocalFile, localFile + QStringLiteral(": ") + f.errorString());
    return perform(server, login, folder, remoteName, [&](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFile);
        // libcurl keeps the address of f for readFile, so f has to live until perform() returns.
        curl_easy_setopt(curl, CURLOPT_READDATA, &f);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(f.size()));
    });
}

FtpResult ftpDownload(const FtpEndpoint& server, const FtpLogin& login, const QString& folder,
                      const QString& remoteName, const QString& localFile) {
    QSaveFile f(localFile);
    if (!f.open(QIODevice::WriteOnly)) return failed(FtpFailure::LocalFile, localFile + QStringLiteral(": ") + f.errorString());
    FtpResult r = perform(server, login, folder, remoteName, [&](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &f);
    });
    // Refusals made before connecting come this way too; the temporary file is dropped and the
    // target stays as it was.
    if (!r.ok) {
        f.cancelWriting();
        return r;
    }
    // The target is replaced by commit(), which can still fail after a complete transfer. The
    // result is then a fresh LocalFile one with replyCode 0.
    if (!f.commit()) return failed(FtpFailure::LocalFile, localFile + QStringLiteral(": ") + f.errorString());
    return r;
}

QString ftpFailureText(const FtpResult& r) {
    QString text;
    // BadServer leaves the detail out and BadName puts it on the same line; the cases that break
    // get it in brackets on a second line.
    switch (r.failure) {
    case FtpFailure::None:
        return {};
    case FtpFailure::BadServer:
        return QStringLiteral("FTP服务器的地址或端口号不正确。");
    case FtpFailure::BadName:
        return QStringLiteral("FTP文件夹名或文件名不正确：") + r.detail;
    case FtpFailure::LocalFile:
        text = QStringLiteral("本地文件无法读写。");
        break;
    case FtpFailure::Connect:
        text = QStringLiteral("无法连接FTP服务器，请检查服务器地址、端口号和网络。");
        break;
    case FtpFailure::Timeout:
        text = QStringLiteral("FTP服务器没有应答（超时）。");
        break;
    case FtpFailure::NoTls:
        text = QStringLiteral("FTP服务器不支持加密连接，为保护密码，没有登录。");
        break;
    case FtpFailure::Tls:
        text = QStringLiteral("与FTP服务器的加密连接失败（证书无法验证）。");
        break;
    case FtpFailure::Login:
        text = QStringLiteral("FTP服务器拒绝登录，请检查用户名和密码。");
        break;
    case FtpFailure::Folder:
        text = QStringLiteral("无法进入FTP服务器上的文件夹。");
        break;
    case FtpFailure::NotFound:
        text = QStringLiteral("FTP服务器上没有这个文件。");
        break;
    case FtpFailure::Transfer:
        text = QStringLiteral("文件传输中断。");
        break;
    case FtpFailure::Other:
        text = QStringLiteral("FTP传输失败。");
        break;
    }
    return detail::withDetail(text, r.detail);
}

}  // namespace net
