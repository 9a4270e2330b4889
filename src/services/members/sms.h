// Text messages to members through the SMS gateway, without widgets (both
// programs send through here).
//
// The gateway takes one plain-HTTP form POST per message on "/shortMessage?"
// of its host: the fields username, passwd, phone, msg, needstatus ("true"),
// port and sendtime (both empty), in that order, form-encoded as UTF-8. Its
// host and port are installation settings (install.ini, [sms] host=, port=,
// port 8500 when none is set); with no host nothing is sent. A request may
// take 5 s to connect and 15 s in all. The reply is not read; every failure
// is swallowed: a message is never worth stopping a sale or a top-up for.
//
// The gateway password (sms_pwd) is kept in its stored, encrypted form and
// decrypted only into the request body, which is never logged.
//
// The notification step every automatic sender (deposit, top-up, transfer,
// checkout) runs after its own transaction has committed: the template
// filled, the signature appended, the message sent, and one jxc_smshy row
// under an "SM" number written whatever the gateway did.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace sms {

// Where the gateway is and how long a request may take.
struct Gateway {
    QString host;  // empty: no gateway, nothing is sent
    int port = 8500;
    int connectTimeoutSeconds = 5;
    int totalTimeoutSeconds = 15;
};
// The gateway of install.ini (or the one a test set).
Gateway gatewaySettings();
// Tests point the client at their own server with short time-outs; nullptr
// goes back to install.ini.
void SetGatewayOverride(const Gateway* g);

// The HTML form encoding of one name or value: A-Z a-z 0-9 and "*-._" stay,
// a blank becomes "+", every other UTF-8 byte "%XX" (upper-case hex).
QByteArray FormEncode(const QString& text);
// The request body with the seven fields in the gateway's order.
QByteArray RequestBody(const QString& user, const QString& password, const QString& mobile, const QString& message);

enum class SendResult {
    NotSent,    // a gate was closed: no mobile number, account, password, switch or gateway host
    Delivered,  // the gateway answered with a 2xx status
    Failed,     // refused, an error status, a broken link or a silent gateway
};

// Sends one complete message (already filled and signed) to the number.
// Sends only when the mobile number, sms_user and sms_pwd are not empty and
// cs_sms is on (tested in that order) and a gateway host is set. Never
// throws and never shows anything; the result tells whether the message
// reached the gateway.
SendResult sendSms(const QString& mmsg, const QString& mobile);

// Values of the template markers by name, lower case and without braces
// ("hyname", "czje").
using Markers = QHash<QString, QString>;

// A number as its shortest decimal text (100 as "100", 99.5 as "99.5").
QString NumberText(double v);
// Replaces each "{name}" whose name (in any letter case) has a value;
// markers without one stay as typed. Values are not searched again.
QString FillTemplate(const QString& text, const Markers& values);
// The member's own markers: hyname, hybh, hysr, czkje (stored value), zjf
// (points), as they stand now. Empty when there is no such member.
Markers MemberMarkers(const QString& memberCode);
// The text with "【" + sms_sign + "】" appended.
QString Signed(const QString& text);

// A fresh "SM" number for today (one for several messages of one event:
// a batch top-up, a transfer).
QString NewSmsNumber();

// The notification step. Nothing unless cs_sms is on and the mobile number
// is not empty; otherwise the template filled with `values`, signed, sent,
// and the jxc_smshy row written under `number` (a fresh one when empty).
// Returns the number used, "" when skipped. Run after the caller's commit.
QString NotifyMember(const QString& templateText, const Markers& values, const QString& memberCode,
                     const QString& mobile, const QString& number = {});
// The same with a text of the caller's own (the transfer's fixed texts):
// signed, sent, recorded.
QString NotifyMemberText(const QString& text, const QString& memberCode, const QString& mobile,
                         const QString& number = {});

// The till's consumption message, after its checkout has committed: only
// for a member with a mobile number, with messages on and the gateway
// account (sms_user, sms_pwd) set. The consumption template sms_xfnote
// filled with the member's markers as they stand after the sale, "xfje" the
// amount taken and "bcjf" the points of this sale read back from its
// payment row; signed, sent, recorded under a fresh "SM" number. Returns
// the number used, "" when skipped.
QString NotifyConsumption(const QString& saleNo, const QString& memberCode, double taken);

}  // namespace sms
