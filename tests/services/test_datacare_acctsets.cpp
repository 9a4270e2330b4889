// Account sets: made with a fresh database of seed rows, described anew with
// the default rule, deleted (never the default, the built-in set or the open
// database), backed up under a name that may look like a path, restored.
#include "services/admin/acctsets.h"

#include "data/datamodule.h"
#include "data/dbcheck.h"
#include "data/dcomm.h"
#include "test_services_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class AccountSetTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        db::SqlConnection c("acctset_registry");
        c.openOrCreate(dataPath("codeinfo.dll"));
        CreateAccountSetRegistry(&c);
    }
    static QString codes() {
        QStringList out;
        for (const auto& a : datacare::AccountSets()) out << a.code + (a.isDefault ? "*" : "") + (a.disabled ? "-" : "");
        return out.join(',');
    }
    static qint64 idOf(const QString& code) {
        for (const auto& a : datacare::AccountSets())
            if (a.code == code) return a.id;
        return 0;
    }
    QTemporaryDir out;
};

TEST_F(AccountSetTest, AddedSetsGetTheNextCodeAndADatabaseOfSeedRowsOnly) {
    testing_support::addGoods("10010001", "阿莫西林");  // in the open database only
    EXPECT_EQ(datacare::AddAccountSet("  ", "x", false, false).text(), "帐套名称必须填写！");
    datacare::FileOutcome o = datacare::AddAccountSet(" 分店 ", "二号店", false, true);
    ASSERT_TRUE(o.ok()) << o.text().toStdString();
    EXPECT_EQ(o.file, dataPath("jxc_100002.mdb"));
    const datacare::AccountSet a = datacare::AccountSetById(idOf("100002"));
    EXPECT_EQ(a.name, "分店");
    EXPECT_EQ(a.note, "二号店");
    EXPECT_EQ(a.dbName, "jxc_100002.mdb");
    EXPECT_TRUE(a.disabled);
    ASSERT_EQ(testing_support::systemDatabaseProblem(dataPath("jxc_100002.mdb")), "");
    db::DatabaseFile f(dataPath("jxc_100002.mdb"), db::DatabaseFile::Mode::ReadOnly);
    EXPECT_EQ(f.scalar("select count(*) from jxc_goods where g_sn='10010001'").toInt(), 0);
    EXPECT_EQ(f.scalar("select count(*) from jxc_admin").toInt(), 1);
    EXPECT_EQ(f.scalar("PRAGMA journal_mode").toString(), "delete");
    // Nothing of the file as it was built stays beside it.
    EXPECT_EQ(QDir(QFileInfo(dataPath("jxc.mdb")).absolutePath()).entryList({"*.part*"}, QDir::Files), QStringList());
    // The program goes on working on its own database.
    EXPECT_EQ(MainDb()->filePath(), QFileInfo(dataPath("jxc.mdb")).absoluteFilePath());
    EXPECT_EQ(scalar("select count(*) from jxc_goods where g_sn='10010001'"), "1");
    EXPECT_FALSE(F_DataModule->ADOConnZT()->connected());  // opened for the call only
}

TEST_F(AccountSetTest, OneDefaultAtMostAndTheBuiltInSetWhenNoneIs) {
    ASSERT_TRUE(datacare::AddAccountSet("A", "", true, false).ok());
    EXPECT_EQ(codes(), "100001,100002*");
    ASSERT_TRUE(datacare::AddAccountSet("B", "", false, false).ok());
    ASSERT_TRUE(datacare::ModifyAccountSet(idOf("100003"), "B2", "n", true, false).ok());
    EXPECT_EQ(codes(), "100001,100002,100003*");
    // The only default set made not default: the built-in set takes it.
    ASSERT_TRUE(datacare::ModifyAccountSet(idOf("100003"), "B2", "n", false, true).ok());
    EXPECT_EQ(codes(), "100001*,100002,100003-");
    // The built-in set is never disabled.
    ASSERT_TRUE(datacare::ModifyAccountSet(idOf("100001"), "默认", "", true, true).ok());
    EXPECT_EQ(codes(), "100001*,100002,100003-");
    EXPECT_EQ(datacare::ModifyAccountSet(idOf("100002"), "", "", false, false).text(), "帐套名称必须填写！");
}

TEST_F(AccountSetTest, DeletingRefusesTheDefaultAndBuiltInSetsAndNeverTouchesTheOpenDatabase) {
    ASSERT_TRUE(datacare::AddAccountSet("A", "", true, false).ok());
    ASSERT_TRUE(datacare::AddAccountSet("B", "", false, true).ok());
    EXPECT_EQ(datacare::DeleteAccountSet(idOf("100002")).text(), "默认帐套不能删除！");
    EXPECT_EQ(datacare::DeleteAccountSet(idOf("100001")).text(), "系统内置帐套不能删除！");
    ASSERT_TRUE(datacare::ModifyAccountSet(idOf("100002"), "A", "", false, false).ok());
    ASSERT_TRUE(datacare::DeleteAccountSet(idOf("100003")).ok());
    EXPECT_FALSE(QFile::exists(dataPath("jxc_100003.mdb")));
    EXPECT_EQ(QDir(QFileInfo(dataPath("jxc.mdb")).absolutePath()).entryList({"jxc_100003*"}, QDir::Files), QStringList());
    EXPECT_EQ(codes(), "100001*,100002");
    // A registry row naming the open database or a path outside data/.
    ConnectAccountSetDb();
    F_DataModule->ADOConnZT()->exec("update jxc_xtzt set zt_dbname='jxc.mdb' where zt_sn='100002'", {});
    ASSERT_TRUE(datacare::DeleteAccountSet(idOf("100002")).ok());
    EXPECT_TRUE(QFile::exists(dataPath("jxc.mdb")));
    CloseAccountSetDb();
}

TEST_F(AccountSetTest, BackupUnderANameThatLooksLikeAPathAndRestore) {
    ASSERT_TRUE(datacare::AddAccountSet("A", "", false, false).ok());
    const qint64 id = idOf("100002");
    // Names stored before names were cleaned, as they may be in a registry.
    ConnectAccountSetDb();
    F_DataModule->ADOConnZT()->exec("update jxc_xtzt set zt_name=? where id=?", {"../../etc/分店:1", id});
    CloseAccountSetDb();
    const QString folder = out.path() + "/";
    EXPECT_EQ(datacare::BackupAccountSet(id, "", {}).text(), "备份路径必须填写！");
    EXPECT_EQ(datacare::BackupAccountSet(id, folder + "none", {}).text(), "备份失败，文件夹不存在！");
    const datacare::FileOutcome b = datacare::BackupAccountSet(id, out.path(), {});
    ASSERT_TRUE(b.ok()) << b.text().toStdString();
    EXPECT_EQ(QFileInfo(b.file).absolutePath(), QFileInfo(out.path()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(b.file).fileName(), ".._.._etc_分店_125_03_05_09_30_00.DAT");

    // Restore: the set's file gets the backup's content.
    {
        db::SqlConnection c("acctset_edit");
        c.open(dataPath("jxc_100002.mdb"));
        c.exec("insert into jxc_log (log_time, log_note) values ('2025-03-05', 'after the backup')", {});
    }
    EXPECT_EQ(datacare::RestoreAccountSet(id, "", {}).text(), "恢复路径必须填写！");
    const datacare::FileOutcome r = datacare::RestoreAccountSet(id, b.file, {});
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    db::DatabaseFile f(dataPath("jxc_100002.mdb"), db::DatabaseFile::Mode::ReadOnly);
    EXPECT_EQ(f.scalar("select count(*) from jxc_log where log_note='after the backup'").toInt(), 0);

    // A file of another program, and the set of the open database, are refused.
    QFile text(folder + "notes.DAT");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(2048, 'n'));
    text.close();
    EXPECT_EQ(datacare::RestoreAccountSet(id, text.fileName(), {}).text(), "恢复失败，所选文件不是有效的数据库文件！");
    EXPECT_TRUE(datacare::RestoreAccountSet(idOf("100001"), b.file, {})
                    .text().startsWith("该帐套为当前正在使用帐套，请在软件“系统维护”窗口，"));
    EXPECT_EQ(testing_support::systemDatabaseProblem(dataPath("jxc.mdb")), "");
}

}  // namespace
