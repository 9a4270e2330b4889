// A local SMTP server for the mail tests: tests/support/smtpserver.py run
// with Debian's python3-aiosmtpd on 127.0.0.1 and a free port, with an
// optional self-signed certificate made for the test (openssl), STARTTLS or
// implicit TLS, and a user and password it accepts. Received messages are
// read back as their meta data and attachment files.
#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <memory>

namespace testing_support {

class SmtpTestServer {
public:
    enum class Tls { Implicit, StartTls, None };
    struct Options {
        Tls tls = Tls::StartTls;
        QString user;
        QString password;
        QStringList refusedRecipients;  // answered "552 mailbox full"
    };

    SmtpTestServer();
    ~SmtpTestServer();

    // Starts the server; false with the reason in error() when it cannot.
    bool start(const Options& o);
    void stop();
    int port() const { return m_port; }
    QString hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // The certificate the server presents (trust it to verify the link).
    QString certificateFile() const { return m_cert; }
    QString error() const { return m_error; }

    struct Received {
        QJsonObject meta;   // mail_from, rcpt_tos, from, to, subject, priority, body, attachments, tls, login
        QString folder;     // holds message.eml and the attachments under their names
        QString attachment(const QString& name) const;
    };
    // The messages accepted so far, in order.
    QVector<Received> received() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_proc;
    int m_port = 0;
    QString m_cert, m_key, m_error;
};

}  // namespace testing_support
