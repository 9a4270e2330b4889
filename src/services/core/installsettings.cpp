/*
 * Reads and writes the settings that belong to one installation, in an INI file in the program
 * folder. Each getter and setter opens the file through its own QSettings object, so this code
 * keeps no values between calls. Setters end with sync() to have the value written out before they
 * return. Text is trimmed on reading, except the mail password, which passes through the secrets
 * functions in both directions.
 */
#include "services/core/installsettings.h"

#include "services/core/secrets.h"
#include "platform/os/paths.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSettings>

namespace install {

namespace {

// The part before the slash is the section: this one is shared_address under [mail]. Renaming a
// key makes values in existing files read as empty.
const QString kAddress = QStringLiteral("mail/shared_address");
const QString kServer = QStringLiteral("mail/shared_server");
const QString kPassword = QStringLiteral("mail/shared_password");
const QString kAllowPlain = QStringLiteral("mail/allow_plain_smtp");
const QString kCaFile = QStringLiteral("mail/ca_file");
const QString kMailStall = QStringLiteral("mail/stall_seconds");
const QString kAllowPlainFtp = QStringLiteral("ftp/allow_plain_ftp");
const QString kFtpCaFile = QStringLiteral("ftp/ca_file");
const QString kSmsHost = QStringLiteral("sms/host");
const QString kSmsPort = QStringLiteral("sms/port");
const QString kPayUrl = QStringLiteral("pay/url");
const QString kPayCaFile = QStringLiteral("pay/ca_file");

// A missing key gives an invalid QVariant, whose text is empty, so callers with a default test for
// empty text.
QString settingText(QSettings& s, const QString& key) { return s.value(key).toString().trimmed(); }

}  // namespace

QString settingsFilePath() { return os::programPath(QStringLiteral("install.ini")); }

SharedMailAccount sharedMailAccount() {
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    SharedMailAccount a;
    a.address = settingText(s, kAddress);
    a.server = settingText(s, kServer);
    // Not trimmed like the other values: blanks at either end may belong to the password.
    const QString stored = s.value(kPassword).toString();
    if (!stored.isEmpty() && !secrets::isEncrypted(stored)) {
        // Put here in clear by whoever installed the shop: keep it encrypted from now on.
        s.setValue(kPassword, secrets::encryptSecret(stored));
        s.sync();
    }
    bool ok = true;
    a.password = secrets::decryptSecret(stored, &ok);
    if (!ok) a.password.clear();
    return a;
}

void setSharedMailAccount(const QString& address, const QString& server, const QString& password) {
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    s.setValue(kAddress, address.trimmed());
    s.setValue(kServer, server.trimmed());
    s.setValue(kPassword, secrets::encryptSecret(password));
    s.sync();
}

bool allowPlainSmtp() {
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    // Only the text 1 switches it on; a missing key, "true" or "yes" counts as off.
    return settingText(s, kAllowPlain) == QLatin1String("1");
}

void setAllowPlainSmtp(bool on) {
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    s.setValue(kAllowPlain, on ? 1 : 0);
    s.sync();
}

int mailStallSeconds() {
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    bool ok = false;
    const int n = settingText(s, kMailStall).toInt(&ok);
    // Missing, unreadable, zero or negative gives 20, and 600 is the ceiling: 45 stays 45, 0
    // becomes 20, 900 becomes 600.
    return ok && n > 0 ? qMin(n, 600) : 20;
}

void setMailStallSeconds(int seconds) {
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    // Stored as given; mailStallSeconds applies the limits when it reads the value.
    s.setValue(kMailStall, seconds);
    s.sync();
}

QString mailCaFile() {
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    return settingText(s, kCaFile);
}

void setMailCaFile(const QString& path) {
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    s.setValue(kCaFile, path);
    s.sync();
}

bool allowPlainFtp() {
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    return settingText(s, kAllowPlainFtp) == QLatin1String("1");
}

QString ftpCaFile() {
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    return settingText(s, kFtpCaFile);
}

SmsGatewayAddress smsGateway() {
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    SmsGatewayAddress a;
    // Letters, digits, dots and hyphens, with a letter or digit at both ends. An empty text does
    // not match.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    const QString host = settingText(s, kSmsHost);
    const QString portText = settingText(s, kSmsPort);
    bool ok = true;
    // An empty port means 8500, while text such as "85x" clears ok and rejects the whole entry.
    const int port = portText.isEmpty() ? 8500 : portText.toInt(&ok);
    if (!ok || port <= 0 || port > 65535) return a;
    // Numeric addresses pass by QHostAddress, which also admits the colons of IPv6; other text
    // must look like a name. "gw-1" passes, "gw-1:8500" does not. Each early return leaves the
    // host empty, which is how callers see that no gateway is set.
    if (QHostAddress(host).isNull() && !name.match(host).hasMatch()) return a;
    a.host = host;
    a.port = port;
    return a;
}

QString payGatewayUrl() {
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    return settingText(s, kPayUrl);
}

QString payCaFile() {
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    return settingText(s, kPayCaFile);
}

}  // namespace install
