#include "data/dbcheck.h"

#include "data/upgrade.h"

#include <QDir>

namespace schema {

namespace {

// Tables every database of this system has had from its first version on.
const char* const kCoreTables[] = {"jxc_admin", "jxc_role", "jxc_xtcs", "jxc_goods", "jxc_log"};

}  // namespace

void CheckSystemDatabase(db::SqlConnection& conn) {
    int present = 0;
    for (const char* t : kCoreTables)
        if (conn.tableExists(QString::fromLatin1(t))) ++present;
    if (present != int(std::size(kCoreTables)))
        throw db::Error(QStringLiteral("Unrecognized database format '%1': it is not a database of this system.")
                            .arg(conn.filePath()),
                        db::Error::NotADatabase);
    // The schema marker, compared as text like the upgrade does ("" and
    // "1900-01-01" come before every version). A file without the column is
    // older than the marker itself.
    QString marker;
    if (conn.columns(QStringLiteral("jxc_xtcs")).contains(QStringLiteral("cs_employdate"), Qt::CaseInsensitive)) {
        const db::ResultSet rs = conn.select(QStringLiteral("select max(cs_employdate) from jxc_xtcs"), {});
        if (!rs.rows.isEmpty()) marker = rs.rows[0].value(0).toString();
    }
    if (marker > CurrentSchemaVersion())
        throw db::Error(QStringLiteral("Database '%1' was made by a newer version (schema %2, this program knows %3).")
                            .arg(conn.filePath(), marker, CurrentSchemaVersion()),
                        db::Error::NewerSchema);
}

void OpenSystemDatabase(db::SqlConnection& conn, const QString& path) {
    conn.open(path, [](db::SqlConnection& c) { CheckSystemDatabase(c); });
}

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
    case db::Error::NewerSchema:
        return QStringLiteral("数据文件 %1 由本系统的更新版本建立，本程序不能使用！"
                              "\r\n\r\n请安装新版本后再使用。文件没有被改动。系统将退出！")
            .arg(f);
    default:
        return {};
    }
}

}  // namespace schema
