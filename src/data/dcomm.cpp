#include "data/dcomm.h"

#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/db/dbfile.h"

#include <QDir>
#include <QFile>
#include <cstdio>

void ResetSystemTables() {
    db::Transaction t(MainDb());
    for (int i = 0; i < schema::kTableCount; ++i) schema::CreateTable(schema::kTables[i].tableName());
    t.commit();
}

namespace {
void clearBusiness() {
    ExecSQL(QStringLiteral("update jxc_goods set g_kc=0,ghs_sn=?"), {QStringLiteral("100001")});
    const QStringList& kept = schema::KeptByClearBusinessData();
    for (int i = 0; i < schema::kTableCount; ++i) {
        const QString name = schema::kTables[i].tableName();
        if (!kept.contains(name)) schema::CreateTable(name);
    }
}
}  // namespace

void ClearBusinessData() {
    db::Transaction t(MainDb());
    clearBusiness();
    t.commit();
}

void ClearAllData() {
    db::Transaction t(MainDb());
    clearBusiness();
    CreateTable_jxc_kcsp();
    t.commit();
}

void CreateAccountSetRegistry(db::SqlConnection* conn) {
    db::Transaction t(conn);
    conn->exec(QStringLiteral(
                   "create table if not exists jxc_xtzt (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "\"zt_sn\" TEXT COLLATE NOCASE, \"zt_name\" TEXT COLLATE NOCASE, \"zt_default\" INTEGER DEFAULT 0, "
                   "\"zt_forbid\" INTEGER DEFAULT 0, \"zt_note\" TEXT COLLATE NOCASE, \"zt_dbname\" TEXT COLLATE NOCASE, "
                   "\"zt_dbpwd\" TEXT COLLATE NOCASE)"),
               {});
    const auto rs = conn->select(QStringLiteral("select id from jxc_xtzt where zt_sn=?"), {QStringLiteral("100001")});
    if (rs.rows.isEmpty()) {
        // The built-in set is the program's own database; SQLite files carry
        // no password, so none is recorded.
        conn->exec(QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,zt_dbpwd) "
                                  "values (?,?,?,?,?,?,?)"),
                   {QStringLiteral("100001"), QStringLiteral("默认帐套"), 1, 0, QStringLiteral("系统内置帐套"),
                    QStringLiteral("jxc.mdb"), QStringLiteral("")});
    }
    t.commit();
}

void WriteNewDatabaseFile(db::SqlConnection* conn, const QString& target, const std::function<void()>& fill) {
    const QString part = target + QStringLiteral(".part");
    db::removeDatabaseFile(part);
    try {
        conn->openOrCreate(part);
        fill();
        // Fold the log back so the file stands alone.
        conn->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), {});
        conn->exec(QStringLiteral("PRAGMA journal_mode=DELETE"), {});
        conn->close();
    } catch (...) {
        conn->close();
        db::removeDatabaseFile(part);
        throw;
    }
    // An earlier file of the name goes with its companions, which would
    // otherwise be taken for the new file's.
    db::removeDatabaseFile(target);
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        db::removeDatabaseFile(part);
        throw db::Error(QStringLiteral("Cannot move '%1' into place.").arg(QDir::toNativeSeparators(target)),
                        db::Error::ReadOnly);
    }
    // What the writes left beside the file being built (the writers'
    // turnstile) belongs to no file now.
    db::removeDatabaseFile(part);
}
