// The installation settings file "install.ini" in the program folder, beside
// "secret.key": what belongs to one installation rather than to a database
// (several account sets share it). Today it holds the mail section:
//
//   [mail]
//   shared_address=   the shared sender account of mailbox kind 2
//   shared_server=    its SMTP server ("host" or "host:port")
//   shared_password=  its authorization password, stored encrypted; a clear
//                     text put here by an installer is encrypted at first use
//   allow_plain_smtp=0  1 allows sending over a link without TLS when the
//                     server offers none (meant for a local relay)
//   ca_file=          certificates to trust instead of the system's (a
//                     relay with its own certificate authority)
//   stall_seconds=20  a server silent this long ends the sending
//
//   [ftp]
//   allow_plain_ftp=0  1 allows contract attachments over FTP without TLS
//                     when the server offers none (a server on the shop's
//                     own network)
//   ca_file=          certificates to trust for the FTP server instead of
//                     the system's
//
//   [sms]
//   host=             the SMS gateway's host (plain HTTP); none: no message is sent
//   port=8500         its port
//
//   [pay]
//   url=              the payment gateway, "https://host[:port]/pay/gateway";
//                     none: mobile-wallet payments are refused
//   ca_file=          certificates to trust for the gateway instead of the
//                     system's
//
//   [pos]
//   com1= ... com8=   the device of the till's display port "COMn"
//                     (none: the system's serial devices in order)
//   lpt1=             the cash drawer's parallel port (none: /dev/lp0)
//
// A missing file or key reads as empty (plain SMTP and FTP not allowed).
// The settings form never shows the shared account.
#pragma once

#include <QString>

namespace install {

// Path of the file in the current program folder.
QString settingsFilePath();

struct SharedMailAccount {
    QString address;
    QString server;
    QString password;  // in clear; never logged or shown
    bool configured() const { return !address.isEmpty() && !server.isEmpty() && !password.isEmpty(); }
};

// The shared sender account. A stored password that does not decrypt under
// this installation's key reads as empty (the account is then not configured).
SharedMailAccount sharedMailAccount();
// Stores the shared account, the password encrypted.
void setSharedMailAccount(const QString& address, const QString& server, const QString& password);

bool allowPlainSmtp();
void setAllowPlainSmtp(bool on);
// How long a mail server may stall before the sending ends (seconds,
// `stall_seconds` under [mail]; 20 unless set).
int mailStallSeconds();
void setMailStallSeconds(int seconds);
QString mailCaFile();
void setMailCaFile(const QString& path);

bool allowPlainFtp();
QString ftpCaFile();

struct SmsGatewayAddress {
    QString host;  // empty when none is set or the text is no plain host name or address
    int port = 8500;
};
SmsGatewayAddress smsGateway();

QString payGatewayUrl();
QString payCaFile();

}  // namespace install
