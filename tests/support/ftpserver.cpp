/*
 * Runs the Python FTP script as a child process over a scratch folder and points the program's
 * stored FTP settings at it. start() makes the folder and, with TLS, the certificate before
 * launching, because the script gets their paths as arguments; useFtpServer then reads the port
 * and certificate, so it must come after a successful start().
 */
#include "support/ftpserver.h"

#include "support/localserver.h"

#include "services/masterdata/contracts.h"

#include <gtest/gtest.h>

#include <QDir>

namespace testing_support {

FtpTestServer::FtpTestServer() : m_dir(std::make_unique<QTemporaryDir>()) {}

FtpTestServer::~FtpTestServer() { stop(); }

QString FtpTestServer::root() const { return m_dir->filePath(QStringLiteral("root")); }

bool FtpTestServer::start(const Options& o) {
    if (!m_dir->isValid() || !QDir().mkpath(root())) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList args{QStringLiteral("--root"), root(), QStringLiteral("--user"), o.user, QStringLiteral("--password"),
                     o.password};
    if (o.tls) {
        // Fills m_cert and m_key for the arguments below; without TLS certificateFile() stays
        // empty on a new object.
        if (!makeTestCertificate(m_dir->path(), &m_cert, &m_key, &m_error)) return false;
        args << QStringLiteral("--tls") << QStringLiteral("explicit") << QStringLiteral("--cert") << m_cert
             << QStringLiteral("--key") << m_key;
    } else {
        args << QStringLiteral("--tls") << QStringLiteral("none");
    }
    return startServerScript(m_proc, QStringLiteral(STOCKARA_SOURCE_DIR "/tests/support/ftpserver.py"), args, &m_port,
                             &m_error, QStringLiteral("are python3-pyftpdlib and python3-openssl installed?"));
}

void FtpTestServer::stop() { stopServerScript(m_proc); }

void useFtpServer(const FtpTestServer& s, const QString& password, int port) {
    // Port 0 means the server's own. If saving fails, ASSERT leaves this function before the login
    // override is set, but the calling test goes on.
    ASSERT_TRUE(SaveFtpSettings({QStringLiteral("127.0.0.1"), QStringLiteral("shop"), password,
                                 QString::number(port ? port : s.port()), QStringLiteral("contracts")})
                    .ok());
    net::FtpLogin l;
    l.caFile = s.certificateFile();
    l.connectTimeoutSeconds = 5;
    l.stallSeconds = 5;
    SetFtpLoginOverride(&l);
}

}  // namespace testing_support
