/*
 * Drives the Python HTTP script over its standard streams: replies are queued as JSON lines on its
 * input, and recorded requests come back as JSON lines on its output. Both need a started process,
 * so start() comes first. takeRequests keeps unfinished output in m_out between calls, since a
 * pipe read can end in the middle of a line.
 */
#include "support/httpserver.h"

#include "support/localserver.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

namespace testing_support {

HttpTestServer::HttpTestServer() : m_dir(std::make_unique<QTemporaryDir>()) {}

HttpTestServer::~HttpTestServer() { stop(); }

bool HttpTestServer::start(const Options& o) {
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList args;
    if (o.tls) {
        if (!makeTestCertificate(m_dir->path(), &m_cert, &m_key, &m_error, o.certificateNames)) return false;
        args << QStringLiteral("--cert") << m_cert << QStringLiteral("--key") << m_key;
    }
    if (o.checkPay) args << QStringLiteral("--pay-key") << o.payKey;
    if (!o.recordRequests) args << QStringLiteral("--quiet");
    return startServerScript(m_proc, QStringLiteral(STOCKARA_SOURCE_DIR "/tests/support/httpserver.py"), args,
                             &m_port, &m_error, QStringLiteral("python3's standard library"));
}

void HttpTestServer::stop() { stopServerScript(m_proc); }

void HttpTestServer::script(const QByteArray& jsonLine) {
    // The newline ends the command, so the JSON itself must be on one line; hence the compact form
    // in the callers. QProcess only buffers a write, and the wait pushes it into the pipe without
    // an event loop. It doesn't wait for the script to act on it.
    m_proc.write(jsonLine + '\n');
    m_proc.waitForBytesWritten(5000);
}

void HttpTestServer::replyWith(int status, const QByteArray& body, const QByteArray& contentType,
                               const QHash<QString, QString>& headers) {
    QJsonObject h;
    for (auto it = headers.begin(); it != headers.end(); ++it) h.insert(it.key(), it.value());
    // JSON carries text, so the body must be valid UTF-8 to arrive byte for byte.
    QJsonObject o{{QStringLiteral("status"), status},
                  {QStringLiteral("body"), QString::fromUtf8(body)},
                  {QStringLiteral("content_type"), QString::fromLatin1(contentType)},
                  {QStringLiteral("headers"), h}};
    script(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void HttpTestServer::replyByClosing() { script(R"({"mode":"close"})"); }

void HttpTestServer::replyWithSilence() { script(R"({"mode":"silent"})"); }

void HttpTestServer::replyByDripping(const QByteArray& body, int intervalMs) {
    // The script gets the interval in seconds: 50 ms is sent as 0.05.
    QJsonObject o{{QStringLiteral("mode"), QStringLiteral("drip")},
                  {QStringLiteral("body"), QString::fromUtf8(body)},
                  {QStringLiteral("interval"), intervalMs / 1000.0}};
    script(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QVector<HttpTestServer::Request> HttpTestServer::takeRequests(int waitMs) {
    QElapsedTimer t;
    t.start();
    // What is already in the pipe, without waiting.
    while (m_proc.waitForReadyRead(0)) m_out += m_proc.readAllStandardOutput();
    m_out += m_proc.readAllStandardOutput();
    // Waits in steps of up to 50 ms until one complete line is there, the time is up or the script
    // has ended. Later requests may still be on their way, so a caller expecting several may need
    // to call again.
    while (!m_out.contains('\n') && t.elapsed() < waitMs && m_proc.state() == QProcess::Running) {
        m_proc.waitForReadyRead(50);
        m_out += m_proc.readAllStandardOutput();
    }
    QVector<Request> out;
    // Takes complete lines only: with one record and half of the next in m_out, the first is
    // returned and the half stays for the next call.
    while (m_out.contains('\n')) {
        const qsizetype i = m_out.indexOf('\n');
        const QByteArray line = m_out.left(i);
        m_out.remove(0, i + 1);
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        // A line that is not a JSON object, or is an empty one, is dropped.
        if (o.isEmpty()) continue;
        Request r;
        r.method = o.value(QStringLiteral("method")).toString();
        r.path = o.value(QStringLiteral("path")).toString().toLatin1();
        const QJsonObject h = o.value(QStringLiteral("headers")).toObject();
        for (auto it = h.begin(); it != h.end(); ++it) r.headers.insert(it.key(), it.value().toString());
        // The script sends the body in Base64, so binary bytes survive the JSON line.
        r.body = QByteArray::fromBase64(o.value(QStringLiteral("body")).toString().toLatin1());
        r.check = o.value(QStringLiteral("check")).toString();
        out << r;
    }
    return out;
}

}  // namespace testing_support
