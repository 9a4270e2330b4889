/*
 * Produces unusable database files for tests: arbitrary bytes, a foreign table written through the
 * program's own SQLite connection, or an existing file with a run of bytes overwritten in place.
 */
#include "support/badfiles.h"

#include "platform/db/db.h"

#include <QFile>

namespace testing_support {

QString writeBytes(const QString& path, const QByteArray& content) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
    return path;
}

QString makeForeignDatabase(const QString& path) {
    db::SqlConnection c(QStringLiteral("foreign_db_maker"));
    c.openOrCreate(path);
    c.exec(QStringLiteral("create table invoices (id INTEGER PRIMARY KEY, customer TEXT, total NUMERIC)"), {});
    c.exec(QStringLiteral("PRAGMA journal_mode=DELETE"), {});
    return path;
}

bool damageMiddle(const QString& path, int bytes, char fill) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    // Halves round down, so a 4097-byte file is overwritten from offset 2048.
    f.seek(f.size() / 2);
    return f.write(QByteArray(bytes, fill)) == bytes;
}

}  // namespace testing_support
