// The check "a sound database of this system, schema no newer than ours",
// over a table of good and bad files, as the start-up and the restore ask it.
#include "data/dbcheck.h"

#include "data/upgrade.h"
#include "platform/db/db.h"
#include "platform/db/dbfile.h"
#include "support/badfiles.h"
#include "support/harness.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SystemDatabaseCheck, TellsEachKindOfBadFile) {
    QTemporaryDir dir;
    auto copyOfTemplate = [&](const QString& name, const char* sql = nullptr) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(testing_support::templateDatabase(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (sql) {
            db::SqlConnection c("dbcheck_edit");
            c.open(path);
            c.exec(QString::fromUtf8(sql), {});
            c.exec("PRAGMA journal_mode=DELETE", {});
        }
        return path;
    };
    using testing_support::writeBytes;
    const QString other = testing_support::makeForeignDatabase(dir.filePath("other.sqlite"));
    const QString damaged = copyOfTemplate("damaged.mdb");
    ASSERT_TRUE(testing_support::damageMiddle(damaged, 32 * 1024, '\x11'));
    // One set of rules for the start-up (on the data module's connection)
    // and the restore (on the file's own connection, integrity included).
    const struct {
        QString path;
        const char* restoreReason;  // "" for a file the restore takes
        db::Error::Kind startup;    // Other: the start-up opens it
    } cases[] = {
        {copyOfTemplate("good.mdb"), "", db::Error::Other},
        {copyOfTemplate("older.mdb", "update jxc_xtcs set cs_employdate='2019-01-01'"), "", db::Error::Other},
        {dir.filePath("missing.mdb"), "不存在", db::Error::Missing},
        {writeBytes(dir.filePath("empty.mdb"), {}), "不是有效的数据库文件", db::Error::NotADatabase},
        {writeBytes(dir.filePath("letter.mdb"), QByteArray("Dear customer,\n").repeated(300)), "不是有效的数据库文件",
         db::Error::NotADatabase},
        {other, "不是本系统的数据库", db::Error::NotADatabase},
        {copyOfTemplate("noxtcs.mdb", "drop table jxc_xtcs"), "不是本系统的数据库", db::Error::NotADatabase},
        {copyOfTemplate("newer.mdb", "update jxc_xtcs set cs_employdate='2999-01-01'"),
         "由较新版本的软件建立，本版本不能使用", db::Error::NewerSchema},
        {damaged, "已损坏", db::Error::Other},  // the start-up reads no more than the schema
    };
    for (const auto& c : cases) {
        const std::string name = c.path.toStdString();
        QString reason;
        try {
            db::DatabaseFile f(c.path, db::DatabaseFile::Mode::ReadOnly);
            f.beginRead();
            schema::CheckSystemDatabaseFile(f);
        } catch (const db::Error& e) {
            reason = schema::RefusalReason(e);
            EXPECT_FALSE(reason.isEmpty()) << name << ": " << e.message().toStdString();
        }
        EXPECT_EQ(reason, QString::fromUtf8(c.restoreReason)) << name;
        if (c.path == damaged) continue;
        db::Error::Kind kind = db::Error::Other;
        try {
            db::SqlConnection conn("dbcheck_startup");
            schema::OpenSystemDatabase(conn, c.path);
        } catch (const db::Error& e) {
            kind = e.kind();
            EXPECT_FALSE(schema::RefusalMessage(e, c.path).isEmpty() && kind != db::Error::Missing) << name;
        }
        EXPECT_EQ(kind, c.startup) << name;
    }
}

}  // namespace
