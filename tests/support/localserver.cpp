/*
 * Runs outside programs for the tests: openssl once to its end, and a Python server that stays
 * alive in the caller's QProcess. startServerScript returns once the script has announced its
 * port, and the same QProcess then goes to stopServerScript, which startServerScript also calls
 * when no announcement comes.
 */
#include "support/localserver.h"

#include <QDir>
#include <QElapsedTimer>

namespace testing_support {

namespace {
// Debian's interpreter, which has the packaged server libraries (a python3
// found first on PATH may not).
const QString kPython = QStringLiteral("/usr/bin/python3");
}  // namespace

bool makeTestCertificate(const QString& folder, QString* cert, QString* key, QString* error, const QStringList& names) {
    *cert = QDir(folder).filePath(QStringLiteral("cert.pem"));
    *key = QDir(folder).filePath(QStringLiteral("key.pem"));
    QProcess p;
    // The common name is the first entry without its type prefix: "DNS:localhost" gives
    // /CN=localhost.
    p.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
             QStringLiteral("-nodes"), QStringLiteral("-keyout"), *key, QStringLiteral("-out"), *cert,
             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + names.value(0).section(QLatin1Char(':'), 1),
             QStringLiteral("-addext"), QStringLiteral("subjectAltName=") + names.join(QLatin1Char(','))});
    // A missing openssl ends here too, since waitForFinished returns false for a process that
    // never started.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *error = QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

bool startServerScript(QProcess& proc, const QString& script, const QStringList& args, int* port, QString* error,
                       const QString& hint) {
    // Keeps error output out of the text searched for READY and readable on its own for the
    // failure message.
    proc.setProcessChannelMode(QProcess::SeparateChannels);
    proc.start(kPython, QStringList{script} + args);
    if (!proc.waitForStarted(10000)) {
        *error = QStringLiteral("cannot run ") + kPython;
        return false;
    }
    QElapsedTimer t;
    t.start();
    QByteArray out;
    while (t.elapsed() < 30000) {
        proc.waitForReadyRead(200);
        out += proc.readAllStandardOutput();
        const int i = out.indexOf("READY ");
        // Output can arrive in pieces, so the port is read only after its newline: "READY 80" may
        // be the start of "READY 8025\n", where i is 0, the newline is at 10 and four digits are
        // taken.
        if (i >= 0 && out.indexOf('\n', i) > i) {
            *port = out.mid(i + 6, out.indexOf('\n', i) - i - 6).trimmed().toInt();
            return *port > 0;
        }
        if (proc.state() == QProcess::NotRunning) break;
    }
    *error = QStringLiteral("the test server %1 did not start (%2): ").arg(script, hint) +
             QString::fromLocal8Bit(proc.readAllStandardError());
    stopServerScript(proc);
    return false;
}

void stopServerScript(QProcess& proc) {
    if (proc.state() == QProcess::NotRunning) return;
    proc.closeWriteChannel();
    if (!proc.waitForFinished(10000)) {
        proc.kill();
        proc.waitForFinished(5000);
    }
}

}  // namespace testing_support
