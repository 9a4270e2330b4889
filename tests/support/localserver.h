// What the local test servers share (the SMTP server of the mail tests, the
// FTP server of the attachment tests): a self-signed certificate made with
// openssl, and a Python script run with Debian's interpreter that prints
// "READY <port>" once it listens and serves until its standard input closes.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testing_support {

// Writes cert.pem and key.pem (localhost and 127.0.0.1, two days) into
// `folder`; false with the reason in *error when openssl cannot make them.
// `names` are the subject names ("DNS:other.example", "IP:127.0.0.1") of a
// certificate made for other hosts.
bool makeTestCertificate(const QString& folder, QString* cert, QString* key, QString* error,
                         const QStringList& names = {QStringLiteral("DNS:localhost"), QStringLiteral("IP:127.0.0.1")});

// Starts the script with its arguments and waits for its port; false with
// the reason (and `hint`, e.g. the package it needs) in *error.
bool startServerScript(QProcess& proc, const QString& script, const QStringList& args, int* port, QString* error,
                       const QString& hint);
// Closes its standard input and waits for it to end (kills it after 10 s).
void stopServerScript(QProcess& proc);

}  // namespace testing_support
