/*
 * Runs a Python mail server as a child process and reads back the messages it stored. start()
 * turns the options into the script's arguments, and received() parses the message folders found
 * under "mail" in a temporary folder. That folder belongs to the object, so messages stay readable
 * after stop().
 */
#include "support/smtpserver.h"

#include "support/localserver.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace testing_support {

SmtpTestServer::SmtpTestServer() : m_dir(std::make_unique<QTemporaryDir>()) {}

// The process is stopped before the members are destroyed, while its output folder still exists.
SmtpTestServer::~SmtpTestServer() { stop(); }

bool SmtpTestServer::start(const Options& o) {
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList args{QStringLiteral("--outdir"), m_dir->filePath(QStringLiteral("mail"))};
    QDir().mkpath(m_dir->filePath(QStringLiteral("mail")));
    if (o.tls != Tls::None) {
        // The certificate paths must be filled in before they go into the arguments; on failure no
        // process is started.
        if (!makeTestCertificate(m_dir->path(), &m_cert, &m_key, &m_error)) return false;
        args << QStringLiteral("--tls") << (o.tls == Tls::Implicit ? QStringLiteral("implicit") : QStringLiteral("starttls"))
             << QStringLiteral("--cert") << m_cert << QStringLiteral("--key") << m_key;
    } else {
        args << QStringLiteral("--tls") << QStringLiteral("none");
    }
    // Without a user the password is ignored and no login is configured.
    if (!o.user.isEmpty()) args << QStringLiteral("--user") << o.user << QStringLiteral("--password") << o.password;
    for (const QString& r : o.refusedRecipients) args << QStringLiteral("--refuse") << r;
    return startServerScript(m_proc, QStringLiteral(STOCKARA_SOURCE_DIR "/tests/support/smtpserver.py"), args, &m_port,
                             &m_error, QStringLiteral("is python3-aiosmtpd installed?"));
}

void SmtpTestServer::stop() { stopServerScript(m_proc); }

QString SmtpTestServer::Received::attachment(const QString& name) const { return QDir(folder).filePath(name); }

QVector<SmtpTestServer::Received> SmtpTestServer::received() const {
    QVector<Received> out;
    QDir mail(m_dir->filePath(QStringLiteral("mail")));
    for (const QString& sub : mail.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile f(mail.filePath(sub + QStringLiteral("/meta.json")));
        // A folder whose meta.json cannot be opened is left out, not returned as an empty message.
        if (!f.open(QIODevice::ReadOnly)) continue;
        out.push_back({QJsonDocument::fromJson(f.readAll()).object(), mail.filePath(sub)});
    }
    return out;
}

}  // namespace testing_support
