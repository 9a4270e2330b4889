// The till's customer display and cash drawer behind one small interface.
//
// The display is a numeric pole display on a serial port: "COM" + pos_kxjk
// (1 to 8) is mapped to a device by install.ini ([pos] com1 ... com8;
// without an entry the system's serial devices in order), driven at
// CustomerDisplayBaud (cs_cs004), 8N1, opened for each amount. The drawer
// opens on a five-byte pulse command, sent (pos_qxjk 1) as a raw job to the
// default print queue, whose receipt printer passes it on, or (pos_qxjk 2)
// written to the parallel port ([pos] lpt1, else the first parallel port).
// Device paths come from the installation file only. A missing or busy
// device never stops a sale: failures are silent; every drawer opening is
// logged.
#pragma once

#include "services/terminal/till.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace till {

// The bytes shown for an amount: clear, light the total indicator, the
// amount as typed ("0.00" when empty), carriage return.
QByteArray DisplayCommand(const QString& amount);
// ESC "p", pin 0, pulse on 128 and off 128 (2 ms units).
QByteArray DrawerKickCommand();

// The device of display port `port` (1 to 8); "" when there is none.
QString DisplayDevicePath(int port);
// The device of the parallel port.
QString DrawerDevicePath();

// The raw print job the drawer's pulse goes through (default: the default
// print queue); tests put a sink here.
using RawPrintJob = std::function<bool(const QByteArray& bytes)>;
RawPrintJob& DrawerPrintJob();

class TillDevices {
public:
    virtual ~TillDevices() = default;
    // Shows an amount on the customer display; false when nothing was shown.
    virtual bool showAmount(const QString& amount) = 0;
    // Opens the cash drawer; false when nothing was sent.
    virtual bool openDrawer() = 0;
};

// The devices the terminal settings name.
std::unique_ptr<TillDevices> ConfiguredDevices(const PosSettings& s, const QString& baud);

}  // namespace till
