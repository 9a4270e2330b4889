/*
 * Sends bytes unchanged to a device by one of three routes: a serial line set up through termios,
 * an existing device file, or a raw job on the default CUPS queue. Each route opens what it needs,
 * writes once and reports plain success or failure, without retrying. Only the libcups function
 * table is kept between calls.
 */
#include "platform/os/rawdevices.h"

#include <QCollator>
#include <QFile>
#include <QSerialPortInfo>
#include <cups/cups.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace os {

namespace {

// libcups is opened the first time a raw job is sent, not when a program
// starts (only the till's cash drawer on a print queue needs it).
struct RawCupsLibrary {
    int (*getDests2)(http_t*, cups_dest_t**) = nullptr;
    cups_dest_t* (*getDest)(const char*, const char*, int, cups_dest_t*) = nullptr;
    void (*freeDests)(int, cups_dest_t*) = nullptr;
    int (*createJob)(http_t*, const char*, const char*, int, cups_option_t*) = nullptr;
    http_status_t (*startDocument)(http_t*, const char*, int, const char*, const char*, int) = nullptr;
    http_status_t (*writeRequestData)(http_t*, const char*, size_t) = nullptr;
    ipp_status_t (*finishDocument)(http_t*, const char*) = nullptr;
    ipp_status_t (*cancelJob2)(http_t*, const char*, int, int) = nullptr;
    bool loaded = false;
};

// The pointer's type F comes from the field, so each field must match the signature in cups.h;
// dlsym itself checks no types.
template <class F>
bool rawCupsResolve(void* handle, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    return f != nullptr;
}

// Opened once, never closed.
const RawCupsLibrary& rawCups() {
    static const RawCupsLibrary lib = [] {
        RawCupsLibrary l;
        void* h = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!h) return l;
        // The chain stops at the first missing symbol and leaves loaded false, so callers must
        // test loaded before using any pointer.
        l.loaded = rawCupsResolve(h, l.getDests2, "cupsGetDests2") && rawCupsResolve(h, l.getDest, "cupsGetDest") &&
                   rawCupsResolve(h, l.freeDests, "cupsFreeDests") && rawCupsResolve(h, l.createJob, "cupsCreateJob") &&
                   rawCupsResolve(h, l.startDocument, "cupsStartDocument") &&
                   rawCupsResolve(h, l.writeRequestData, "cupsWriteRequestData") &&
                   rawCupsResolve(h, l.finishDocument, "cupsFinishDocument") &&
                   rawCupsResolve(h, l.cancelJob2, "cupsCancelJob2");
        return l;
    }();
    return lib;
}

}  // namespace

QStringList SerialDevicePaths() {
    QStringList out;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) out << p.systemLocation();
    QCollator numeric;
    // Compares digits as numbers, so ttyS2 comes before ttyS10.
    numeric.setNumericMode(true);
    std::sort(out.begin(), out.end(), [&](const QString& a, const QString& b) { return numeric.compare(a, b) < 0; });
    return out;
}

namespace {

// termios takes speed constants, not plain numbers; a rate not listed, such as 14400, falls back
// to 9600.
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

// True only when the line could be set up and each chunk was taken whole. With no chunks, the
// set-up alone decides.
bool WriteSerial(const QString& path, int baud, const QList<QByteArray>& chunks) {
    if (path.isEmpty()) return false;
    // Not blocking and without flow control, so a display that is not
    // there never holds the till up.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = false;
    termios t{};
    // Fails when the path is no terminal device, and then nothing is written.
    if (::tcgetattr(fd, &t) == 0) {
        // The line as the display wants it; the driver keeps it for later opens.
        const speed_t speed = rawDeviceSpeed(baud);
        ::cfsetispeed(&t, speed);
        ::cfsetospeed(&t, speed);
        t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
        // Together with the bits cleared above this gives 8 data bits, no parity and one stop bit.
        // CLOCAL ignores the modem control lines.
        t.c_cflag |= CS8 | CLOCAL;
        t.c_iflag &= ~(IXON | IXOFF | IXANY);
        t.c_oflag &= ~OPOST;  // the bytes go out as they are
        ok = ::tcsetattr(fd, TCSANOW, &t) == 0;
    }
    for (const QByteArray& c : chunks) {
        if (!ok) break;
        // A non-blocking write may take fewer bytes than asked or none. Either counts as failure,
        // and the chunks after it are not sent.
        ok = ::write(fd, c.constData(), size_t(c.size())) == ssize_t(c.size());
    }
    ::close(fd);
    return ok;
}

bool WriteDeviceFile(const QString& path, const QByteArray& bytes) {
    // Opening for writing would create a missing file, so without this test an absent device would
    // leave an ordinary file and look like success.
    if (path.isEmpty() || !QFile::exists(path)) return false;
    QFile f(path);
    // Unbuffered, so the count from write() tells what the system took, not what Qt stored.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    return ok;
}

bool PrintRawToDefaultQueue(const QByteArray& bytes, const QString& title) {
    const RawCupsLibrary& cups = rawCups();
    if (!cups.loaded) return false;  // no print system: nothing could be sent
    cups_dest_t* dests = nullptr;
    const int n = cups.getDests2(CUPS_HTTP_DEFAULT, &dests);
    // With no name given, CUPS picks the default queue. The result points into dests and must not
    // be used after freeDests.
    cups_dest_t* dest = cups.getDest(nullptr, nullptr, n, dests);
    if (!dest) {
        cups.freeDests(n, dests);
        return false;
    }
    const QByteArray name = title.toUtf8();
    const int job = cups.createJob(CUPS_HTTP_DEFAULT, dest->name, name.constData(), 0, nullptr);
    bool ok = false;
    // cupsCreateJob returns 0 when it fails, and then there is no job to cancel.
    if (job > 0) {
        if (cups.startDocument(CUPS_HTTP_DEFAULT, dest->name, job, name.constData(), CUPS_FORMAT_RAW, 1) ==
            HTTP_STATUS_CONTINUE) {
            const bool written =
                cups.writeRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) == HTTP_STATUS_CONTINUE;
            // finishDocument stands before "&& written" so that it runs even after a failed write;
            // the other way round the request would be left open on the shared connection.
            ok = cups.finishDocument(CUPS_HTTP_DEFAULT, dest->name) == IPP_STATUS_OK && written;
        }
        // Takes back a job that was created but not completely sent, so that it does not stay in
        // the queue.
        if (!ok) cups.cancelJob2(CUPS_HTTP_DEFAULT, dest->name, job, 0);
    }
    cups.freeDests(n, dests);
    return ok;
}

}  // namespace os
