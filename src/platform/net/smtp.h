// Sending one mail over SMTP with libcurl. The link is always encrypted
// unless the caller allows plain SMTP: implicit TLS (SMTPS) when the server
// text names no port or port 465, STARTTLS on any other port, required, so a
// server that offers no TLS is refused before a password would be sent.
// Certificates are verified. Passwords are never logged and never appear in
// a result's text.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>

namespace net {

// Where the server is and how the link is opened.
struct SmtpEndpoint {
    QString host;
    int port = 465;
    bool implicitTls = true;  // SMTPS from the first byte; else STARTTLS
    bool valid() const { return !host.isEmpty() && port > 0 && port < 65536; }
};

// The endpoint of a server as an operator enters it: "smtp.example.com"
// (port 465, implicit TLS), "smtp.example.com:465" (the same) or
// "smtp.example.com:587" (STARTTLS on that port). A text that is no plain
// host name or address with an optional port gives an invalid endpoint.
SmtpEndpoint parseSmtpServer(const QString& text);

struct SmtpLogin {
    QString user;      // empty: no authentication
    QString password;  // in clear; never logged
    // Sending over a link without TLS when the server offers none (a local
    // relay); off by default.
    bool allowPlain = false;
    // Certificates to trust instead of the system's (a relay's own CA).
    QString caFile;
    int connectTimeoutSeconds = 20;
    int timeoutSeconds = 300;  // the whole exchange
    // A server that stops answering, or a transfer that moves no byte, for
    // this long ends the sending (as the FTP client does); libcurl then
    // waits as long again at most for the answer to its QUIT.
    int stallSeconds = 20;
    // Called on the caller's thread every few hundredths of a second while
    // the mail is under way on a thread of its own (the caller's event
    // loop); unset, sendMail blocks until it is done.
    std::function<void()> whileWaiting;
};

struct MailAttachment {
    QString filePath;  // read when the message is composed
    QString fileName;  // the name the recipient sees
};

struct MailMessage {
    QString from;
    QString to;
    QString subject;
    QString body;  // plain text
    QVector<MailAttachment> attachments;
    bool highPriority = false;
};

enum class SmtpFailure {
    None,
    BadAddress,  // a sender or recipient that is no plain mail address
    BadServer,   // the server text is no host name with an optional port
    Attachment,  // an attachment could not be read
    Connect,     // host not found, connection refused
    Timeout,
    NoTls,       // the server offers no TLS and plain SMTP is not allowed
    Tls,         // TLS handshake or certificate check failed
    Login,       // user name or password refused
    Recipient,   // the recipient refused (unknown, mailbox full ...)
    Rejected,    // sender or message refused by the server (it answered with a refusal)
    Dropped,     // the connection broke off before the server answered
    Other,
};

struct SmtpResult {
    bool ok = false;
    SmtpFailure failure = SmtpFailure::None;
    long replyCode = 0;  // the server's last reply code, 0 when none
    QString detail;      // libcurl's text (never holds the password)
};

// A plain address "local@domain": no blanks, control characters, angle
// brackets, quotes or commas, one at sign, a full stop in the domain.
bool isPlainMailAddress(const QString& address);

// The message as sent (RFC 5322 with MIME, UTF-8 text, base64 parts, CRLF
// line ends). False with `error` set when an attachment cannot be read.
bool composeMessage(const MailMessage& m, const QDateTime& now, QByteArray& out, QString* error = nullptr);

// Sends one message. Blocks until done or timed out.
SmtpResult sendMail(const SmtpEndpoint& server, const SmtpLogin& login, const MailMessage& m);
// Parses the server text first (parseSmtpServer).
SmtpResult sendMail(const QString& serverText, const SmtpLogin& login, const MailMessage& m);

// What the user is told about a failed sending.
QString failureText(const SmtpResult& r);

}  // namespace net
