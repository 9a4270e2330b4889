// Mobile-wallet payments through the payment gateway, without widgets (the
// sales window and the till's checkout pay through here).
//
// A payment is a signed "micropay" request for the customer's payment code;
// when the gateway cannot tell the outcome at once, a "query" for the same
// order asks again. Requests are XML of CDATA elements after a UTF-8
// byte-order mark, POSTed over HTTPS with the server's certificate and host
// name verified; the signature is the MD5 of the parameters sorted by name
// (without regard to case) with the merchant key appended. The key is
// decrypted only to sign and is never sent, shown, logged or stored in clear.
//
// The gateway's address is an installation setting (install.ini, [pay]
// url= ending "/pay/gateway", ca_file= optional); without one nothing is
// sent. A payment that succeeded and one that still needs a query are
// recorded in jxc_wxfk; a query that reports success completes the latter.
//
// An order is charged once. Before a micropay is sent, a row "需要查询" is
// committed for its order number; the outcome then settles it: a success
// makes it the success row, a payment the gateway refused or that never
// left (no link, a refused certificate) takes it away, and anything else
// (a time-out or a dropped link after sending, a reply that cannot be read
// or that names another order or amount) leaves it, so the payment may only
// be queried. An order with a success row is paid: it is never charged
// again and its recorded amount is handed back; an order with a pending row
// is only queried. A query that answers a final failure (closed, revoked,
// payment error, refunded) takes the pending row away.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

namespace pay {

using Params = QVector<QPair<QString, QString>>;

// 32 characters of 0-9a-zA-Z from the system's secure random source.
QString MakeNonce();
// "name=value" joined by "&" in list order.
QString JoinParams(const Params& params);
// "<xml> " then "<name><![CDATA[value]]></name>" per entry, then "</xml>".
QString ParamsToXml(const Params& params);
// The signature: entries sorted by name without regard to case, "key" =
// the merchant key appended (when not empty), joined, MD5 of the UTF-8 text
// as 32 upper-case hex digits.
QString Sign(const Params& params, const QString& merchantKey);
// The request body: EF BB BF and the UTF-8 of ParamsToXml.
QByteArray RequestBody(const Params& paramsWithSign);

// Whole fen of an amount in yuan, rounded half away from zero.
qint64 ToFen(double yuan);

// The reply's elements (children of its root, text); nothing when the text
// is empty or no well-formed XML.
std::optional<QHash<QString, QString>> ParseReply(const QByteArray& reply);

// The state text of a trade_state ("SUCCESS—支付成功", ...); "" for others.
QString StateText(const QString& tradeState);

// Where the gateway is and how long a cashier waits for it: the link made,
// the gateway silent, the whole exchange.
struct GatewaySettings {
    QString url;     // "https://host[:port]/pay/gateway"
    QString caFile;  // certificates to trust instead of the system's
    int connectTimeoutSeconds = 10;
    int readTimeoutSeconds = 20;
    int totalTimeoutSeconds = 40;
};
GatewaySettings gatewaySettings();
// Tests point the client at their server with short time-outs.
void SetGatewayOverride(const GatewaySettings* g);

// One payment being taken: what the dialog shows and the caller gave.
struct Payment {
    QString authCode;    // the customer's payment code (digits)
    QString orderNo;     // the document number (letters and digits)
    QString amountText;  // yuan as typed
    QString callerTag;   // "spxs" or "pos", stored in wx_flag
};

struct PayResult {
    enum class Kind {
        Refused,       // bad input, no gateway, no usable key, a pending payment: nothing sent
        Failed,        // nothing reached the gateway (no link, a refused certificate): nothing recorded
        Declined,      // the gateway said no (status or result not "0"), or a query failed
        NeedsQuery,    // the outcome is unknown, recorded as "需要查询": only a query may follow
        State,         // a query answered with the trade's state
        Paid,          // the money was received (now or earlier)
    };
    Kind kind = Kind::Refused;
    QString message;     // for the box "系统提示"
    QString error;       // a transport failure's text ("错误提示: " ...), shown first
    QString replyText;   // the raw reply
    bool queryPending = false;
    qint64 paidFen = 0;  // what was charged (Paid)
    bool paid() const { return kind == Kind::Paid; }
};

// What jxc_wxfk holds for an order: paid (a success row, its amount), a
// payment whose outcome is still to be queried, or nothing.
struct OrderPayment {
    enum class State { None, Pending, Paid };
    State state = State::None;
    qint64 fen = 0;  // the paid or pending amount
};
OrderPayment PaymentOfOrder(const QString& orderNo);

// Called on the caller's thread every few hundredths of a second while a
// request is out (the request runs on a thread of its own); empty: the
// caller's thread waits.
using Waiting = std::function<void()>;

// The micropay request for the payment (none for an order paid or pending).
PayResult Micropay(const Payment& p, const Waiting& whileWaiting = {});
// The query for the payment's order (none for an order paid already).
PayResult QueryPayment(const Payment& p, const Waiting& whileWaiting = {});

}  // namespace pay
