#include "platform/os/rawdevices.h"

#include <QCollator>
#include <QFile>
#include <QSerialPortInfo>
#include <cups/cups.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace os {

QStringList SerialDevicePaths() {
    QStringList out;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) out << p.systemLocation();
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(out.begin(), out.end(), [&](const QString& a, const QString& b) { return numeric.compare(a, b) < 0; });
    return out;
}

namespace {

speed_t rawDeviceSpeed(int baud) {
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
    }
}

}  // namespace

bool WriteSerial(const QString& path, int baud, const QList<QByteArray>& chunks) {
    if (path.isEmpty()) return false;
    // Not blocking and without flow control, so a display that is not
    // there never holds the till up.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = false;
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        // The line as the display wants it; the driver keeps it for later opens.
        const speed_t speed = rawDeviceSpeed(baud);
        ::cfsetispeed(&t, speed);
        ::cfsetospeed(&t, speed);
        t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
        t.c_cflag |= CS8 | CLOCAL;
        t.c_iflag &= ~(IXON | IXOFF | IXANY);
        t.c_oflag &= ~OPOST;  // the bytes go out as they are
        ok = ::tcsetattr(fd, TCSANOW, &t) == 0;
    }
    for (const QByteArray& c : chunks) {
        if (!ok) break;
        ok = ::write(fd, c.constData(), size_t(c.size())) == ssize_t(c.size());
    }
    ::close(fd);
    return ok;
}

bool WriteDeviceFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty() || !QFile::exists(path)) return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    return ok;
}

bool PrintRawToDefaultQueue(const QByteArray& bytes, const QString& title) {
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cups_dest_t* dest = cupsGetDest(nullptr, nullptr, n, dests);
    if (!dest) {
        cupsFreeDests(n, dests);
        return false;
    }
    const QByteArray name = title.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest->name, name.constData(), 0, nullptr);
    bool ok = false;
    if (job > 0) {
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, dest->name, job, name.constData(), CUPS_FORMAT_RAW, 1) ==
            HTTP_STATUS_CONTINUE) {
            const bool written =
                cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) == HTTP_STATUS_CONTINUE;
            ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, dest->name) == IPP_STATUS_OK && written;
        }
        if (!ok) cupsCancelJob2(CUPS_HTTP_DEFAULT, dest->name, job, 0);
    }
    cupsFreeDests(n, dests);
    return ok;
}

}  // namespace os
