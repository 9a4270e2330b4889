/*
 * Decides whether a database file may be used and words a refusal for the user. The table and
 * schema checks only read, and report by throwing a db::Error whose kind tells the reason. Opening
 * the main database runs them as a callback inside open(), while a file from outside gets an
 * integrity check after them. The two text functions at the end work from the caught error: one
 * gives the full message shown before the program ends, the other a short phrase, and both give an
 * empty text for errors they do not cover.
 */
#include "data/dbcheck.h"

#include "data/upgrade.h"
#include "platform/db/dbfile.h"

#include <QDir>

namespace schema {

namespace {

// Tables every database of this system has had from its first version on;
// a file without them belongs to another program.
const char* const kCoreTables[] = {"jxc_admin", "jxc_role",      "jxc_xtcs",    "jxc_goods", "jxc_log",
                                   "jxc_kcsp",  "jxc_goodslist", "jxc_company", "jxc_ckxx"};

// Flattens a one-column result into text for the contains() look-ups below; no rows give an empty
// list.
QStringList firstColumn(const db::ResultSet& rs) {
    QStringList out;
    for (const db::Row& r : rs.rows) out << r.value(0).toString();
    return out;
}

}  // namespace

void CheckSystemDatabase(db::Connection& conn, const QString& file) {
    // Names are lowered in SQL because contains() is case-sensitive and the core list is in lower
    // case.
    const QStringList tables =
        firstColumn(conn.select(QStringLiteral("select lower(name) from sqlite_master where type='table'"), {}));
    // The first absent table ends the check, so the marker query further down can rely on jxc_xtcs
    // being there.
    for (const char* t : kCoreTables) {
        if (!tables.contains(QLatin1String(t)))
            throw db::Error(QStringLiteral("Unrecognized database format '%1': it is not a database of this system "
                                           "(no table %2).")
                                .arg(QDir::toNativeSeparators(file), QLatin1String(t)),
                            db::Error::NotADatabase);
    }
    // The schema marker, compared as text like the upgrade does ("" and
    // "1900-01-01" come before every version). A file without the column is
    // older than the marker itself.
    QString marker;
    const QStringList xtcs = firstColumn(
        conn.select(QStringLiteral("select lower(name) from pragma_table_info(?)"), {QStringLiteral("jxc_xtcs")}));
    // Selecting a column that does not exist would fail as an SQL error, so its presence is asked
    // first; without it the marker stays empty and passes.
    if (xtcs.contains(QLatin1String("cs_employdate"))) {
        // max() over an empty table still returns one row, holding NULL, which becomes an empty
        // marker.
        const db::ResultSet rs = conn.select(QStringLiteral("select max(cs_employdate) from jxc_xtcs"), {});
        if (!rs.rows.isEmpty()) marker = rs.rows[0].value(0).toString();
    }
    // An equal marker passes. Text order matches date order only for zero-padded, year-first
    // dates: if this program knew "2020-03-01", a file marked "2020-10-01" would be refused,
    // because '1' sorts after '0' in the month.
    if (marker > CurrentSchemaVersion())
        throw db::Error(QStringLiteral("Database '%1' was made by a newer version (schema %2, this program knows %3).")
                            .arg(QDir::toNativeSeparators(file), marker, CurrentSchemaVersion()),
                        db::Error::NewerSchema);
}

void CheckSystemDatabase(db::SqlConnection& conn) { CheckSystemDatabase(conn, conn.filePath()); }

// The table check goes first, so a sound file of another program is refused as such without a full
// integrity scan.
void CheckSystemDatabaseFile(db::DatabaseFile& file) {
    CheckSystemDatabase(file, file.path());
    const QString check = file.integrityCheck();
    if (check != QLatin1String("ok"))
        throw db::FileError(db::FileFault::Damaged, QStringLiteral("'%1' fails its integrity check: %2")
                                                        .arg(QDir::toNativeSeparators(file.path()), check));
}

void OpenSystemDatabase(db::SqlConnection& conn, const QString& path) {
    conn.open(path, [](db::SqlConnection& c) { CheckSystemDatabase(c); });
}

// The kind alone picks the text. NetworkFolder, DiskFull and IoError have messages too; for an
// empty result the data module passes on the original error instead.
QString RefusalMessage(const db::Error& e, const QString& file) {
    const QString f = QDir::toNativeSeparators(file);
    switch (e.kind()) {
    case db::Error::NotADatabase:
        return QStringLiteral("数据文件 %1 不是本系统的数据库（文件为空、已损坏或属于其他程序），无法使用！"
                              "\r\n\r\n文件没有被改动。系统将退出！")
            .arg(f);
    case db::Error::Busy:
        return QStringLiteral("数据文件 %1 正被另一个程序独占使用，无法打开！"
                              "\r\n\r\n请关闭该程序后再启动本系统。系统将退出！")
            .arg(f);
    case db::Error::ReadOnly:
        return QStringLiteral("数据文件 %1 不能写入（文件或其所在文件夹是只读的）！"
                              "\r\n\r\n请让当前用户可以写入该文件和文件夹后再启动本系统。系统将退出！")
            .arg(f);
    case db::Error::NetworkFolder:
        return QStringLiteral("数据文件 %1 位于网络文件夹中，无法使用！"
                              "\r\n\r\n多台电脑共用网络文件夹中的数据库会丢失数据。"
                              "本店的程序请共用一台电脑上的数据库。系统将退出！")
            .arg(f);
    case db::Error::DiskFull:
        return QStringLiteral("磁盘空间不足，无法打开数据文件 %1！"
                              "\r\n\r\n文件没有被改动。请清理出磁盘空间后再启动本系统。系统将退出！")
            .arg(f);
    case db::Error::IoError:
        return QStringLiteral("读写数据文件 %1 时磁盘出错，无法打开！"
                              "\r\n\r\n请检查磁盘后再启动本系统。系统将退出！")
            .arg(f);
    case db::Error::NewerSchema:
        return QStringLiteral("数据文件 %1 由本系统的更新版本建立，本程序不能使用！"
                              "\r\n\r\n请安装新版本后再使用。文件没有被改动。系统将退出！")
            .arg(f);
    default:
        return {};
    }
}

// Takes the error by reference so that the cast below can still see a db::FileError.
QString RefusalReason(const db::Error& e) {
    // The file's own faults (from opening it or its integrity check) tell
    // empty and damaged files apart; a sound file the checks above refuse
    // belongs to another program or a newer version.
    if (const auto* fe = dynamic_cast<const db::FileError*>(&e)) {
        switch (fe->fault()) {
        case db::FileFault::Missing: return QStringLiteral("不存在");
        case db::FileFault::NotDatabase: return QStringLiteral("不是有效的数据库文件");
        case db::FileFault::Damaged: return QStringLiteral("已损坏");
        // Other file faults end here with an empty text and do not go on to the switch on the
        // kind.
        default: return {};
        }
    }
    switch (e.kind()) {
    case db::Error::Missing: return QStringLiteral("不存在");
    case db::Error::NotADatabase: return QStringLiteral("不是本系统的数据库");
    case db::Error::NewerSchema: return QStringLiteral("由较新版本的软件建立，本版本不能使用");
    default: return {};
    }
}

}  // namespace schema
