// The till's customer display and cash drawer: the display's bytes read
// back through a pseudo-terminal pair (and its line set to the display's
// speed, 8N1), the drawer's pulse written to a file standing for the
// parallel port and handed to the print queue, and missing devices staying
// silent.
#include "platform/os/paths.h"
#include "services/core/context.h"
#include "services/core/installsettings.h"
#include "services/terminal/devices.h"
#include "support/fixtures.h"

#include <QFile>
#include <QSettings>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace testing_support;

namespace {

class TillDevicesTest : public OperatorFixture {
protected:
    void SetUp() override {
        OperatorFixture::SetUp();
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        // The slave stays open here so the pair lives between the writes.
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    void TearDown() override {
        ::close(master);
        ::close(slave);
        till::DrawerPrintJob() = [](const QByteArray&) { return false; };
        OperatorFixture::TearDown();
    }
    static void setPos(const QString& key, const QString& value) {
        QSettings ini(install::settingsFilePath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("pos/") + key, value);
    }
    // What the display was sent; `tries` polls of 20 ms while nothing came.
    QByteArray readMaster(int tries = 50) const {
        QByteArray out;
        for (int i = 0; i < tries; ++i) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                if (!out.isEmpty()) break;
                continue;
            }
            char buf[256];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, int(n));
        }
        return out;
    }
    int master = -1, slave = -1;
    char name[256] = {};
};

TEST_F(TillDevicesTest, DisplayThroughAPseudoTerminal) {
    setPos(QStringLiteral("com3"), QString::fromLocal8Bit(name));
    EXPECT_EQ(till::DisplayDevicePath(3), QString::fromLocal8Bit(name));
    till::PosSettings s;
    s.kxjk = 3;
    auto dev = till::ConfiguredDevices(s, QStringLiteral("2400"));
    // A new ticket: "0.00".
    ASSERT_TRUE(dev->showAmount(QString()));
    EXPECT_EQ(readMaster().toHex(' '), QByteArray("0c 1b 73 32 1b 51 41 30 2e 30 30 0d"));
    termios t{};
    ASSERT_EQ(::tcgetattr(slave, &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B2400));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & PARENB, tcflag_t(0));
    EXPECT_EQ(t.c_cflag & CSTOPB, tcflag_t(0));
    // Twelve and a half is sent as typed, no trailing zero added.
    ASSERT_TRUE(dev->showAmount(QStringLiteral("12.5")));
    EXPECT_EQ(readMaster(), QByteArray("\x0C\x1B\x73\x32\x1B\x51\x41" "12.5\x0D"));
    EXPECT_EQ(till::DisplayCommand(QStringLiteral("12.5")), QByteArray("\x0C\x1B\x73\x32\x1B\x51\x41" "12.5\x0D"));

    // Port 0: no port is touched; an unplugged display stays silent.
    s.kxjk = 0;
    EXPECT_FALSE(till::ConfiguredDevices(s, QStringLiteral("2400"))->showAmount(QStringLiteral("1")));
    EXPECT_TRUE(readMaster(3).isEmpty());
    setPos(QStringLiteral("com4"), programDir() + QStringLiteral("/no-such-port"));
    s.kxjk = 4;
    EXPECT_FALSE(till::ConfiguredDevices(s, QStringLiteral("9600"))->showAmount(QStringLiteral("1")));
}

TEST_F(TillDevicesTest, DrawerToAFileAndToThePrintQueue) {
    const QByteArray kick("\x1B\x70\x00\x80\x80", 5);
    EXPECT_EQ(till::DrawerKickCommand(), kick);
    const QString lpt = programDir() + QStringLiteral("/lpt1");
    {
        QFile f(lpt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    setPos(QStringLiteral("lpt1"), lpt);
    till::PosSettings s;
    s.qxjk = 2;
    const int logged = countRows(QStringLiteral("jxc_log"));
    EXPECT_TRUE(till::ConfiguredDevices(s, QStringLiteral("9600"))->openDrawer());
    QFile f(lpt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kick);
    EXPECT_EQ(countRows(QStringLiteral("jxc_log")), logged + 1);

    // Through the receipt printer: one raw job with the five bytes.
    QList<QByteArray> jobs;
    till::DrawerPrintJob() = [&](const QByteArray& b) {
        jobs << b;
        return true;
    };
    s.qxjk = 1;
    EXPECT_TRUE(till::ConfiguredDevices(s, QStringLiteral("9600"))->openDrawer());
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs.first(), kick);

    // No drawer, or a parallel port that is not there: nothing, silently.
    s.qxjk = 0;
    EXPECT_FALSE(till::ConfiguredDevices(s, QStringLiteral("9600"))->openDrawer());
    setPos(QStringLiteral("lpt1"), programDir() + QStringLiteral("/no-such-port"));
    s.qxjk = 2;
    EXPECT_FALSE(till::ConfiguredDevices(s, QStringLiteral("9600"))->openDrawer());
    EXPECT_FALSE(QFile::exists(programDir() + QStringLiteral("/no-such-port")));
}

}  // namespace
