// A local HTTPS payment gateway for the payment tests: one server per test
// program that checks every request as the gateway would (byte-order mark,
// element order, empty parameters left out, the signature recomputed with
// the merchant key), and the payment client pointed at it for a test.
#pragma once

#include "services/core/context.h"
#include "services/core/secrets.h"
#include "services/sales/wxpay.h"
#include "support/httpserver.h"

#include <QByteArray>
#include <initializer_list>
#include <utility>

namespace testing_support {

// A gateway reply: the elements, in order, as CDATA children of <xml>.
inline QByteArray payReply(std::initializer_list<std::pair<const char*, const char*>> elements) {
    QByteArray x = "<xml>";
    for (const auto& [name, value] : elements)
        x += QByteArray("<") + name + "><![CDATA[" + QByteArray(value) + "]]></" + name + ">";
    return x + "</xml>";
}

class LocalPayGateway {
public:
    // Starts the program's server for the merchant key (SetUpTestSuite).
    static void start(const QString& merchantKey) {
        s_server = new HttpTestServer;
        HttpTestServer::Options o;
        o.tls = true;
        o.checkPay = true;
        o.payKey = merchantKey;
        s_server->start(o);
    }
    static void stop() {
        delete s_server;
        s_server = nullptr;
    }
    static HttpTestServer& server() { return *s_server; }

    // Points the payment client at the server with short time-outs and
    // sets the merchant's number and (encrypted) key; the server's earlier
    // requests are dropped.
    void use(const QString& merchantKey) {
        s_server->takeRequests(0);
        m_settings.url = QStringLiteral("https://127.0.0.1:%1/pay/gateway").arg(s_server->port());
        m_settings.caFile = s_server->certificateFile();
        m_settings.connectTimeoutSeconds = 2;
        m_settings.readTimeoutSeconds = 1;
        pay::SetGatewayOverride(&m_settings);
        cs_mchid = QStringLiteral("10001");
        cs_key = secrets::encryptSecret(merchantKey);
    }
    void release() { pay::SetGatewayOverride(nullptr); }
    pay::GatewaySettings& settings() { return m_settings; }

private:
    static inline HttpTestServer* s_server = nullptr;
    pay::GatewaySettings m_settings;
};

}  // namespace testing_support
