// Files a restore or a start-up must refuse: bytes that are no database,
// another program's database, a database with pages overwritten.
#pragma once

#include <QByteArray>
#include <QString>

namespace testing_support {

// Writes `content` to `path` (replacing it) and returns the path.
QString writeBytes(const QString& path, const QByteArray& content);
// A sound SQLite file holding one table of another program; returns the path.
QString makeForeignDatabase(const QString& path);
// Overwrites `bytes` bytes in the middle of the file with `fill`, so that
// pages of its tables are damaged; false when the file cannot be written.
bool damageMiddle(const QString& path, int bytes, char fill);

}  // namespace testing_support
