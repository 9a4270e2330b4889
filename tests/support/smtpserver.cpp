#include "support/smtpserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>

namespace testing_support {

namespace {
// Debian's interpreter, which has the packaged aiosmtpd (a python3 found
// first on PATH may not).
const QString kPython = QStringLiteral("/usr/bin/python3");
}  // namespace

SmtpTestServer::SmtpTestServer() : m_dir(std::make_unique<QTemporaryDir>()) {}

SmtpTestServer::~SmtpTestServer() { stop(); }

bool SmtpTestServer::makeCertificate() {
    m_cert = m_dir->filePath(QStringLiteral("cert.pem"));
    m_key = m_dir->filePath(QStringLiteral("key.pem"));
    QProcess p;
    p.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
             QStringLiteral("-nodes"), QStringLiteral("-keyout"), m_key, QStringLiteral("-out"), m_cert,
             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
             QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        m_error = QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

bool SmtpTestServer::start(const Options& o) {
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList args{QStringLiteral(STOCKARA_SOURCE_DIR "/tests/support/smtpserver.py"), QStringLiteral("--outdir"),
                     m_dir->filePath(QStringLiteral("mail"))};
    QDir().mkpath(m_dir->filePath(QStringLiteral("mail")));
    if (o.tls != Tls::None) {
        if (!makeCertificate()) return false;
        args << QStringLiteral("--tls") << (o.tls == Tls::Implicit ? QStringLiteral("implicit") : QStringLiteral("starttls"))
             << QStringLiteral("--cert") << m_cert << QStringLiteral("--key") << m_key;
    } else {
        args << QStringLiteral("--tls") << QStringLiteral("none");
    }
    if (!o.user.isEmpty()) args << QStringLiteral("--user") << o.user << QStringLiteral("--password") << o.password;
    for (const QString& r : o.refusedRecipients) args << QStringLiteral("--refuse") << r;
    m_proc.setProcessChannelMode(QProcess::SeparateChannels);
    m_proc.start(kPython, args);
    if (!m_proc.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot run ") + kPython;
        return false;
    }
    QElapsedTimer t;
    t.start();
    QByteArray out;
    while (t.elapsed() < 30000) {
        m_proc.waitForReadyRead(200);
        out += m_proc.readAllStandardOutput();
        const int i = out.indexOf("READY ");
        if (i >= 0 && out.indexOf('\n', i) > i) {
            m_port = out.mid(i + 6, out.indexOf('\n', i) - i - 6).trimmed().toInt();
            return m_port > 0;
        }
        if (m_proc.state() == QProcess::NotRunning) break;
    }
    m_error = QStringLiteral("the SMTP test server did not start (is python3-aiosmtpd installed?): ") +
              QString::fromLocal8Bit(m_proc.readAllStandardError());
    stop();
    return false;
}

void SmtpTestServer::stop() {
    if (m_proc.state() == QProcess::NotRunning) return;
    m_proc.closeWriteChannel();
    if (!m_proc.waitForFinished(10000)) {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
}

QString SmtpTestServer::Received::attachment(const QString& name) const { return QDir(folder).filePath(name); }

QVector<SmtpTestServer::Received> SmtpTestServer::received() const {
    QVector<Received> out;
    QDir mail(m_dir->filePath(QStringLiteral("mail")));
    for (const QString& sub : mail.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile f(mail.filePath(sub + QStringLiteral("/meta.json")));
        if (!f.open(QIODevice::ReadOnly)) continue;
        out.push_back({QJsonDocument::fromJson(f.readAll()).object(), mail.filePath(sub)});
    }
    return out;
}

}  // namespace testing_support
