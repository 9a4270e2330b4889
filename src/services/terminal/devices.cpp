/*
 * Shows amounts on a customer display over a serial port and opens the cash drawer through a print
 * job or a device file. ConfiguredDevices returns an object holding its own copy of the settings,
 * whose numbers choose the port and the drawer route. Paths from the installation's ini file win
 * over detected or default ones.
 */
#include "services/terminal/devices.h"

#include "platform/os/rawdevices.h"
#include "services/core/context.h"
#include "services/core/installsettings.h"

#include <QSettings>

namespace till {

namespace {

QString installedPosPath(const QString& key) {
    const QSettings ini(install::settingsFilePath(), QSettings::IniFormat);
    return ini.value(QStringLiteral("pos/") + key).toString().trimmed();
}

class SettingsDevices : public TillDevices {
public:
    // toInt gives 0 for text that is no number, so blank, unreadable and negative speeds all
    // become 9600.
    SettingsDevices(const PosSettings& s, const QString& baud) : m_s(s), m_baud(baud.toInt()) {
        if (m_baud <= 0) m_baud = 9600;
    }
    bool showAmount(const QString& amount) override {
        if (m_s.kxjk < 1 || m_s.kxjk > 8) return false;
        const QString path = DisplayDevicePath(m_s.kxjk);
        const QString text = amount.trimmed().isEmpty() ? QStringLiteral("0.00") : amount.trimmed();
        // The same bytes as DisplayCommand, handed over in three pieces; a change to one belongs
        // in the other.
        return os::WriteSerial(path, m_baud,
                               {QByteArray("\x0C", 1), QByteArray("\x1B\x73\x32", 3),
                                QByteArray("\x1B\x51\x41", 3) + text.toLatin1() + QByteArray("\x0D", 1)});
    }
    // A setting other than 1 or 2 returns at once, without a log line.
    bool openDrawer() override {
        bool sent = false;
        // The job is tested first because calling an empty std::function throws.
        if (m_s.qxjk == 1)
            sent = DrawerPrintJob() && DrawerPrintJob()(DrawerKickCommand());
        else if (m_s.qxjk == 2)
            sent = os::WriteDeviceFile(DrawerDevicePath(), DrawerKickCommand());
        else
            return false;
        // Failed attempts are logged too. A log error is dropped, since the drawer may already be
        // open and the result must still reach the caller.
        try {
            WriteLog(QStringLiteral("POS打开钱箱：收银员 ") + CurrentOperatorName + (sent ? QString() : QStringLiteral("（钱箱未响应）")));
        } catch (...) {
        }
        return sent;
    }

private:
    PosSettings m_s;
    int m_baud = 9600;
};

}  // namespace

QByteArray DisplayCommand(const QString& amount) {
    const QString text = amount.trimmed().isEmpty() ? QStringLiteral("0.00") : amount.trimmed();
    return QByteArray("\x0C\x1B\x73\x32\x1B\x51\x41", 7) + text.toLatin1() + QByteArray("\x0D", 1);
}

// The length is given because the third byte is zero; without it the array would end after two
// bytes.
QByteArray DrawerKickCommand() { return QByteArray("\x1B\x70\x00\x80\x80", 5); }

QString DisplayDevicePath(int port) {
    if (port < 1 || port > 8) return {};
    const QString configured = installedPosPath(QStringLiteral("com") + QString::number(port));
    if (!configured.isEmpty()) return configured;
    // Ports count from 1 and the list from 0: port 1 takes the first device, and port 3 with two
    // devices gives an empty path.
    const QStringList all = os::SerialDevicePaths();
    return port <= all.size() ? all.at(port - 1) : QString();
}

QString DrawerDevicePath() {
    const QString configured = installedPosPath(QStringLiteral("lpt1"));
    return configured.isEmpty() ? QStringLiteral("/dev/lp0") : configured;
}

// The default job is set on the first call and can be replaced through the returned reference.
RawPrintJob& DrawerPrintJob() {
    static RawPrintJob job = [](const QByteArray& bytes) {
        return os::PrintRawToDefaultQueue(bytes, QStringLiteral("cash drawer"));
    };
    return job;
}

std::unique_ptr<TillDevices> ConfiguredDevices(const PosSettings& s, const QString& baud) {
    return std::make_unique<SettingsDevices>(s, baud);
}

}  // namespace till
