// Raw bytes to the till's small devices: a serial port (the customer
// display), a device file (a cash drawer on the parallel port) and the
// default print queue (a drawer wired to the receipt printer, which opens it
// on a raw pulse command). Each call opens, writes and closes; none keeps a
// handle or waits for an answer, and each says only whether it worked.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace os {

// The system's serial devices in a stable order (their paths sorted by
// name, numbers compared as numbers).
QStringList SerialDevicePaths();

// Opens the serial device for writing, sets `baud`, 8 data bits, no parity,
// 1 stop bit (the rest as it was), writes each chunk and waits until it is
// sent, closes. A pseudo-terminal is driven alike.
bool WriteSerial(const QString& path, int baud, const QList<QByteArray>& chunks);

// Writes the bytes to an existing device or file (never creating one).
bool WriteDeviceFile(const QString& path, const QByteArray& bytes);

// Sends the bytes as one raw job to the default print queue (libcups);
// false when there is no default queue or the job is refused.
bool PrintRawToDefaultQueue(const QByteArray& bytes, const QString& title);

}  // namespace os
