// A local HTTP(S) server for the gateway tests: tests/support/httpserver.py
// on 127.0.0.1 and a free port. It records every request (method, path,
// headers, raw body; with a payment key, whether the signed request checks
// out) and answers as the test scripts it: a status and a body, a closed
// socket or silence.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testing_support {

class HttpTestServer {
public:
    struct Options {
        bool tls = false;
        // The names the certificate is made for (tls only).
        QStringList certificateNames = {QStringLiteral("DNS:localhost"), QStringLiteral("IP:127.0.0.1")};
        // With a key, each request is checked as a payment gateway request
        // signed with it (Request::check).
        QString payKey;
        bool checkPay = false;
        // Off: requests are answered without being recorded, so a caller
        // sending many in a row without reading them back never fills the
        // pipe the records come through (and stalls the server).
        bool recordRequests = true;
    };

    struct Request {
        QString method;
        QByteArray path;
        QHash<QString, QString> headers;  // names in lower case
        QByteArray body;
        QString check;  // "ok" or what is wrong (payment requests)
    };

    HttpTestServer();
    ~HttpTestServer();

    bool start(const Options& o);
    void stop();
    int port() const { return m_port; }
    QString certificateFile() const { return m_cert; }
    QString error() const { return m_error; }

    // The next request answers with this status and body.
    void replyWith(int status, const QByteArray& body, const QByteArray& contentType = "text/plain; charset=utf-8",
                   const QHash<QString, QString>& headers = {});
    // The next request is read and its socket closed without an answer.
    void replyByClosing();
    // The next request is read and never answered.
    void replyWithSilence();
    // The next request is answered 200 with `body`, one byte of the reply
    // every `intervalMs`, until it is whole or the client has gone.
    void replyByDripping(const QByteArray& body, int intervalMs);

    // The requests recorded since the last call (waits up to `waitMs` for at
    // least one when none has come yet).
    QVector<Request> takeRequests(int waitMs = 2000);

private:
    void script(const QByteArray& jsonLine);
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_proc;
    QByteArray m_out;
    int m_port = 0;
    QString m_cert, m_key, m_error;
};

}  // namespace testing_support
