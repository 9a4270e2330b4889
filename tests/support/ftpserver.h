// A local FTP server for the attachment tests: tests/support/ftpserver.py
// run with Debian's python3-pyftpdlib on 127.0.0.1 and a free port, serving
// a scratch folder to one user, with explicit TLS (python3-openssl and a
// certificate made for the test) or without.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testing_support {

class FtpTestServer {
public:
    struct Options {
        bool tls = true;
        QString user = QStringLiteral("shop");
        QString password = QStringLiteral("s3cret");
    };

    FtpTestServer();
    ~FtpTestServer();

    // Starts the server; false with the reason in error() when it cannot.
    bool start(const Options& o);
    void stop();
    int port() const { return m_port; }
    // The certificate the server presents (trust it to verify the link).
    QString certificateFile() const { return m_cert; }
    // The folder the user logs into.
    QString root() const;
    QString error() const { return m_error; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_proc;
    int m_port = 0;
    QString m_cert, m_key, m_error;
};

// Points the stored FTP settings at the server (folder "contracts", user
// "shop", `password`, the server's port or `port`) and makes the client
// trust the server's certificate with short time-outs. Undo the trust with
// SetFtpLoginOverride(nullptr).
void useFtpServer(const FtpTestServer& s, const QString& password = QStringLiteral("s3cret"), int port = 0);

}  // namespace testing_support
