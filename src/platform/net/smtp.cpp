/*
 * Turns a mail into MIME text and hands it to libcurl over SMTP. sendMail checks the server and
 * both addresses, then composeMessage builds the whole message in memory, attachments included, so
 * an invalid endpoint or an unreadable attachment ends the sending before a connection is tried.
 * The finished bytes go out through readUpload, which libcurl calls for one block after another. A
 * failed outcome is sorted by classifySmtp into an SmtpFailure, which failureText turns into the
 * sentence for the user.
 */
#include "platform/net/smtp.h"

#include "platform/net/curlshared.h"
#include "platform/os/clock.h"

#include <curl/curl.h>

#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstring>

namespace net {

namespace {

// True for printable ASCII, 0x20 to 0x7e, and for an empty text. A tab or line break makes it
// false, so headerText encodes such a text instead of letting it split a header.
bool isAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

// A header text: as it is when plain ASCII, else RFC 2047 encoded words of
// UTF-8 in base64, each on its own folded line and cut at character bounds.
QByteArray headerText(const QString& text) {
    if (isAscii(text)) return text.toLatin1();
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = 1;
        // A character outside the basic plane takes two QChars. Converted singly, its halves would
        // not give valid UTF-8, so the pair is taken as one.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) n = 2;
        const QByteArray ch = text.mid(i, n).toUtf8();
        // Flushing before the append keeps a word at 45 bytes or fewer: 15 Chinese characters of 3
        // bytes fit, the 16th starts a new word. With 12 characters of framing a full word is 72
        // long, within RFC 2047's limit of 75.
        if (chunk.size() + ch.size() > 45) flush();  // 45 bytes -> 60 base64 characters
        chunk += ch;
        i += n - 1;
    }
    flush();
    return out;
}

// RFC 2231 value of a parameter: charset''percent-encoded UTF-8.
QByteArray extendedParameter(const QString& text) {
    static const QByteArray keep = "!#$&+-.^_`|~";
    QByteArray out = "UTF-8''";
    for (const char c : text.toUtf8()) {
        // Where char is signed, a byte above 0x7f would be negative and not give two hex digits.
        // "报" becomes %E6%8A%A5 and a blank %20; the padding turns a one-digit byte such as 9 into
        // %09.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || keep.contains(c)) {
            out += c;
        } else {
            out += '%';
            out += QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        }
    }
    return out;
}

// A quoted parameter value, encoded when not plain ASCII; quotes and
// backslashes of plain names are escaped.
QByteArray quotedParameter(const QString& text) {
    QByteArray v = headerText(text);
    // Backslashes are doubled first, otherwise those put before the quotes would be doubled too:
    // a"b\c becomes a\"b\\c. Encoded words hold neither character and need no escaping.
    if (isAscii(text)) v.replace('\\', "\\\\").replace('"', "\\\"");
    // The encoded words stay on one line inside the quotes, parted by a blank instead of a fold.
    v.replace("\r\n ", " ");
    return '"' + v + '"';
}

void appendBase64(QByteArray& out, const QByteArray& data) {
    const QByteArray b = data.toBase64();
    // Cuts the base64 into lines of at most 76 characters, the MIME limit. Empty data adds
    // nothing, not even a line end.
    for (qsizetype i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + "\r\n";
}

QByteArray contentType(const QString& fileName) {
    const QString lower = fileName.toLower();
    if (lower.endsWith(QLatin1String(".xlsx"))) return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    if (lower.endsWith(QLatin1String(".xls"))) return "application/vnd.ms-excel";
    if (lower.endsWith(QLatin1String(".pdf"))) return "application/pdf";
    if (lower.endsWith(QLatin1String(".txt"))) return "text/plain";
    return "application/octet-stream";
}

QByteArray randomToken(int bytes) {
    QByteArray b(bytes, Qt::Uninitialized);
    // fillRange counts 32-bit words, so bytes must be a multiple of 4 or the tail stays
    // uninitialised. The calls here pass 16 and 12, which give 32 and 24 hex digits.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(b.data()), bytes / 4);
    return b.toHex();
}

QByteArray rfc5322Date(const QDateTime& now) {
    // The C locale keeps day and month names English, as the mail format demands, whatever
    // language the user has set.
    const QLocale c = QLocale::c();
    const int offset = now.offsetFromUtc() / 60;
    const int a = qAbs(offset);
    // The sign is written apart from the absolute minutes, so it cannot appear twice. An offset of
    // -210 minutes gives 210 / 60 = 3 and 210 % 60 = 30, hence "-0330".
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(a / 60, 2, 10, QLatin1Char('0'))
                             .arg(a % 60, 2, 10, QLatin1Char('0'));
    return (c.toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + QLatin1Char(' ') + zone).toLatin1();
}

// Read position in a message that the struct only points to; the bytes must outlive the transfer.
struct Upload {
    const QByteArray* data;
    qsizetype pos = 0;
};

// Copies as much as fits into libcurl's buffer and moves pos on. Once everything has been handed
// over it returns 0, which libcurl takes as the end of the upload.
size_t readUpload(char* buffer, size_t size, size_t nitems, void* user) {
    auto* u = static_cast<Upload*>(user);
    const size_t room = size * nitems;
    const size_t left = size_t(u->data->size() - u->pos);
    const size_t n = qMin(room, left);
    if (n > 0) {
        std::memcpy(buffer, u->data->constData() + u->pos, n);
        u->pos += qsizetype(n);
    }
    return n;
}

SmtpResult failed(SmtpFailure f, const QString& detail = {}) {
    SmtpResult r;
    r.failure = f;
    r.detail = detail;
    return r;
}

// The SMTP client's own reading of libcurl's failures beside the shared ones:
// a refusal at RCPT is the recipient's, other broken exchanges the server's.
SmtpFailure classifySmtp(CURLcode code, const QString& said, long replyCode) {
    // The order of the tests decides. Shared causes go first, then the RCPT text, because a
    // refused recipient also has a reply code of 400 or more and would otherwise count as
    // Rejected. CURLE_RECV_ERROR with reply code 554 is Rejected, but with a last code of 250 it
    // is Dropped.
    if (const auto common = detail::commonFailure<SmtpFailure>(code)) return *common;
    if (said.contains(QLatin1String("RCPT"), Qt::CaseInsensitive)) return SmtpFailure::Recipient;
    // A refusal is the server's answer (4xx, 5xx); a link that breaks off
    // without one is no refusal, whatever was under way.
    if (replyCode >= 400) return SmtpFailure::Rejected;
    if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING ||
        code == CURLE_PARTIAL_FILE)
        return SmtpFailure::Dropped;
    if (code == CURLE_WEIRD_SERVER_REPLY || code == CURLE_UPLOAD_FAILED) return SmtpFailure::Rejected;
    return SmtpFailure::Other;
}

}  // namespace

SmtpEndpoint parseSmtpServer(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^(?:([A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?)|\\[([0-9A-Fa-f:.]+)\\])(?::([0-9]{1,5}))?$"));
    SmtpEndpoint e;
    e.host.clear();
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return e;
    // Either the name or the bracketed address was captured. The brackets are put back because a
    // URL needs them around an IPv6 address: "[::1]:587" gives host "[::1]" and port 587.
    e.host = m.captured(1).isEmpty() ? QLatin1Char('[') + m.captured(2) + QLatin1Char(']') : m.captured(1);
    e.port = m.captured(3).isEmpty() ? 465 : m.captured(3).toInt();
    e.implicitTls = e.port == 465;
    // Five digits can still exceed the range: "mail:70000" matches the pattern, fails valid() and
    // comes back with an empty host.
    if (!e.valid()) e.host.clear();
    return e;
}

bool isPlainMailAddress(const QString& address) {
    static const QRegularExpression re(
        QStringLiteral("^[^\\s<>\"',;:\\\\()\\[\\]@\\x00-\\x1f\\x7f]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+$"));
    // 254 characters is the longest address accepted. The domain needs at least two labels, each
    // starting and ending with a letter or digit, so "user@localhost" is refused.
    return address.size() <= 254 && re.match(address).hasMatch();
}

bool composeMessage(const MailMessage& m, const QDateTime& now, QByteArray& out, QString* error) {
    out.clear();
    const QByteArray domain = m.from.section(QLatin1Char('@'), 1).toLatin1();
    out += "From: <" + m.from.toLatin1() + ">\r\n";
    out += "To: <" + m.to.toLatin1() + ">\r\n";
    out += "Subject: " + headerText(m.subject) + "\r\n";
    out += "Date: " + rfc5322Date(now) + "\r\n";
    out += "Message-ID: <" + randomToken(16) + '@' + (domain.isEmpty() ? QByteArray("localhost") : domain) + ">\r\n";
    if (m.highPriority) out += "X-Priority: 1\r\nImportance: High\r\n";
    out += "MIME-Version: 1.0\r\n";
    const QByteArray textHeaders = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n";
    // Without attachments the text is the whole body and no multipart wrapper is written.
    if (m.attachments.isEmpty()) {
        out += textHeaders + "\r\n";
        appendBase64(out, m.body.toUtf8());
        return true;
    }
    // The underscores cannot occur in base64, so no line of an encoded part can be mistaken for
    // the boundary. The "=" in it is why the header puts the value in quotes.
    const QByteArray boundary = "=_part_" + randomToken(12);
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "This is a multi-part message in MIME format.\r\n";
    out += "--" + boundary + "\r\n" + textHeaders + "\r\n";
    appendBase64(out, m.body.toUtf8());
    for (const MailAttachment& a : m.attachments) {
        QFile f(a.filePath);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = a.filePath + QStringLiteral(": ") + f.errorString();
            // The parts written so far are dropped, so a caller never gets half a message.
            out.clear();
            return false;
        }
        // Each file is held in memory whole, and again as base64 at about four thirds of its size.
        const QByteArray data = f.readAll();
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + contentType(a.fileName) + "; name=" + quotedParameter(a.fileName) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; filename*=" + extendedParameter(a.fileName) + "\r\n\r\n";
        appendBase64(out, data);
    }
    // The two closing dashes mark the end of the last part.
    out += "--" + boundary + "--\r\n";
    return true;
}

SmtpResult sendMail(const QString& serverText, const SmtpLogin& login, const MailMessage& m) {
    const SmtpEndpoint e = parseSmtpServer(serverText);
    if (!e.valid()) return failed(SmtpFailure::BadServer, serverText.trimmed());
    return sendMail(e, login, m);
}

SmtpResult sendMail(const SmtpEndpoint& server, const SmtpLogin& login, const MailMessage& m) {
    if (!server.valid()) return failed(SmtpFailure::BadServer, server.host);
    if (!isPlainMailAddress(m.from)) return failed(SmtpFailure::BadAddress, m.from);
    if (!isPlainMailAddress(m.to)) return failed(SmtpFailure::BadAddress, m.to);
    QByteArray payload;
    QString composeError;
    if (!composeMessage(m, os::Clock::now(), payload, &composeError))
        return failed(SmtpFailure::Attachment, composeError);

    detail::CurlExchange x;
    x.url = ((server.implicitTls ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + server.host +
             QLatin1Char(':') + QString::number(server.port))
                .toLatin1();
    x.protocols = "smtp,smtps";
    x.connectTimeoutSeconds = login.connectTimeoutSeconds;
    // CURLUSESSL_TRY goes on in clear text when STARTTLS is not offered; CURLUSESSL_ALL fails
    // instead. TRY needs both allowPlain and a port other than 465.
    x.useSsl = login.allowPlain && !server.implicitTls ? CURLUSESSL_TRY : CURLUSESSL_ALL;
    x.caFile = login.caFile.toLocal8Bit();
    x.login = !login.user.isEmpty();
    x.user = login.user.toUtf8();
    x.password = login.password.toUtf8();
    x.stallSeconds = login.stallSeconds;
    x.whileWaiting = login.whileWaiting;
    const QByteArray from = '<' + m.from.toLatin1() + '>';
    const QByteArray to = '<' + m.to.toLatin1() + '>';
    // libcurl keeps only pointers to this object and to the recipient list, so both, and the
    // payload behind them, must live until performCurl returns.
    Upload upload{&payload, 0};
    curl_slist* rcpt = curl_slist_append(nullptr, to.constData());
    const detail::CurlOutcome out = detail::performCurl(x, [&](CURL* curl) {
        // curl_easy_setopt takes variable arguments and converts nothing, so numbers must be
        // passed as exactly long or curl_off_t.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(login.timeoutSeconds));
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
        curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(payload.size()));
    });
    curl_slist_free_all(rcpt);  // after the handle's clean-up
    SmtpResult r;
    // Set on success too; classifySmtp needs it to tell a refusal from a broken link.
    r.replyCode = out.replyCode;
    r.ok = out.code == CURLE_OK;
    if (!r.ok) {
        r.detail = out.detail;
        r.failure = classifySmtp(out.code, r.detail, r.replyCode);
    }
    return r;
}

// For a bad address, server or attachment the detail is the main news and follows the colon
// directly. The remaining failures get a full sentence, to which withDetail is given libcurl's
// text. Success gives an empty text.
QString failureText(const SmtpResult& r) {
    QString text;
    switch (r.failure) {
    case SmtpFailure::None:
        return {};
    case SmtpFailure::BadAddress:
        text = QStringLiteral("邮箱地址不对：") + r.detail;
        return text;
    case SmtpFailure::BadServer:
        return QStringLiteral("SMTP邮件服务器不正确：") + r.detail;
    case SmtpFailure::Attachment:
        return QStringLiteral("邮件附件无法读取：") + r.detail;
    case SmtpFailure::Connect:
        text = QStringLiteral("无法连接邮件服务器，请检查服务器地址和网络。");
        break;
    case SmtpFailure::Timeout:
        text = QStringLiteral("邮件服务器长时间没有响应（超时），邮件没有发出，请稍后再试。");
        break;
    case SmtpFailure::NoTls:
        text = QStringLiteral("邮件服务器不支持加密连接，为保护邮箱密码，邮件没有发送。");
        break;
    case SmtpFailure::Tls:
        text = QStringLiteral("与邮件服务器的加密连接失败（证书无法验证）。");
        break;
    case SmtpFailure::Login:
        text = QStringLiteral("邮件服务器拒绝登录，请检查邮箱地址和邮箱授权密码。");
        break;
    case SmtpFailure::Recipient:
        text = QStringLiteral("邮件服务器拒绝了收件地址（地址不存在或邮箱已满）。");
        break;
    case SmtpFailure::Rejected:
        text = QStringLiteral("邮件服务器拒绝了这封邮件。");
        break;
    case SmtpFailure::Dropped:
        text = QStringLiteral("与邮件服务器的连接中断，邮件没有发出，请稍后再试。");
        break;
    case SmtpFailure::Other:
        text = QStringLiteral("邮件发送失败。");
        break;
    }
    return detail::withDetail(text, r.detail);
}

}  // namespace net
