// The handler of every uncaught exception: the system's box, and the end of
// the program when the main database cannot be used (with the start-up's
// own message for a file it refuses, left untouched).
#include "data/datamodule.h"
#include "forms/apphandler.h"
#include "support/scripted.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using AppHandler = testing_support::ScriptedDbFixture;

TEST_F(AppHandler, ExceptionHandlerShowsLowerCasedTextOrEndsOnTheDatabaseFile) {
    struct Case {
        const char* what;
        const char* shown;
        bool ends;
    } cases[] = {
        {"Syntax Error in FROM clause", "syntax error in from clause", false},
        {"Could not find file 'C:\\APP\\DATA\\JXC.MDB'.", "数据库格式不可识别！\r\n\r\n系统将退出！", true},
    };
    for (const auto& c : cases) {
        msgs->clear();
        TF_DataModule dm(nullptr, false);
        ApplicationEvents1Exception(nullptr, std::runtime_error(c.what));
        ASSERT_EQ(msgs->shown().size(), 1);
        EXPECT_EQ(msgs->shown()[0].text, QString::fromUtf8(c.shown));
        EXPECT_EQ(msgs->shown()[0].title, "系统提示");
        EXPECT_EQ(msgs->shown()[0].flags & 0x0F, ui::MB_OK);
        EXPECT_EQ(dm.terminateRequested(), c.ends);
    }
    F_DataModule = m_dm;  // the local modules above took the global over
}

TEST_F(AppHandler, MissingOrDamagedMainDatabaseEndsWithTheFormatBox) {
    for (bool damage : {false, true}) {
        msgs->clear();
        const QString file = dataPath("jxc.mdb");
        delete m_dm;
        m_dm = nullptr;
        QFile::remove(file);
        QFile::remove(file + "-wal");
        QFile::remove(file + "-shm");
        if (damage) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(2048, '\x01'));
        }
        TF_DataModule dm(nullptr, true);
        EXPECT_TRUE(dm.terminateRequested());
        // A missing file gets the format box; a file of junk is not a
        // database of this system.
        EXPECT_TRUE(msgs->saw(damage ? "不是本系统的数据库" : "数据库格式不可识别"));
        EXPECT_EQ(QFile::exists(file), damage);  // a missing file is not created
        m_dm = nullptr;
    }
}

QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs as another user while alive when the tests run as root (who may
// write any file), so that file permissions apply.
class AsOtherUser {
public:
    AsOtherUser() {
        if (geteuid() == 0) m_switched = seteuid(65534) == 0;
    }
    ~AsOtherUser() {
        if (m_switched) EXPECT_EQ(seteuid(0), 0);
    }

private:
    bool m_switched = false;
};

// Start-up on a database file the program cannot use: each case gets its
// own message and a clean end before the login, and the file is left as it
// was (no journal switched, nothing written).
TEST_F(AppHandler, StartUpOnAFileItCannotUseEndsWithItsOwnMessageAndLeavesTheFile) {
    const QString file = dataPath("jxc.mdb");
    const QString folder = QFileInfo(file).absolutePath();
    const QString templ = testing_support::templateDatabase();
    using Setup = std::function<void()>;
    auto replaceWith = [&](const QByteArray& bytes) {
        QFile::remove(file);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto foreignDatabase = [&] {
        QFile::remove(file);
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        d.setDatabaseName(file);
        ASSERT_TRUE(d.open());
        QSqlQuery(d).exec("create table orders (id integer primary key, customer text)");
        QSqlQuery(d).exec("insert into orders (customer) values ('someone')");
        d.close();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase("foreign");
    };
    auto markerSetTo = [&](const char* marker) {
        db::SqlConnection c("newer");
        c.open(file);
        c.exec("update jxc_xtcs set cs_employdate=?", {QString::fromLatin1(marker)});
        c.close();
    };
    struct Case {
        const char* name;
        Setup setup;  // runs on a fresh copy, whose file and folder are then made writable for all
        const char* message;
        Setup permissions = {};  // then runs instead of that
    };
    const Case cases[] = {
        {"zero bytes", [&] { replaceWith({}); }, "不是本系统的数据库"},
        {"an old Access file", [&] { replaceWith(QByteArray("\0\x01\0\0Standard Jet DB\0", 19) + QByteArray(4000, '\0')); },
         "不是本系统的数据库"},
        {"another program's database", foreignDatabase, "不是本系统的数据库"},
        {"a newer schema", [&] { markerSetTo("2099-01-01"); }, "更新版本"},
        {"a read-only file", [] {}, "不能写入",
         [&] {
             QFile::setPermissions(file, QFileDevice::Permissions(0x4444));
             QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
         }},
        {"a read-only folder", [] {}, "不能写入",
         [&] {
             QFile::setPermissions(file, QFileDevice::Permissions(0x6666));
             QFile::setPermissions(folder, QFileDevice::Permissions(0x5555));
         }},
    };
    // The scratch folders must be passable by the other user.
    QFile::setPermissions(programDir(), QFileDevice::Permissions(0x7755));
    delete m_dm;
    m_dm = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgs->clear();
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7755));
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(templ, file));
        QFile::setPermissions(file, QFileDevice::Permissions(0x6644));
        c.setup();
        if (c.permissions) {
            c.permissions();
        } else {
            QFile::setPermissions(file, QFileDevice::Permissions(0x6666));
            QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        }
        const QByteArray before = fileHash(file);
        {
            AsOtherUser user;
            TF_DataModule dm(nullptr, true);
            EXPECT_TRUE(dm.terminateRequested());
            EXPECT_FALSE(dm.ADOConn()->connected());
        }
        ASSERT_EQ(msgs->shown().size(), 1) << msgs->texts().join(" | ").toStdString();
        EXPECT_TRUE(msgs->last().contains(QString::fromUtf8(c.message))) << msgs->last().toStdString();
        EXPECT_TRUE(msgs->last().contains(QDir::toNativeSeparators(file))) << msgs->last().toStdString();
        EXPECT_EQ(fileHash(file), before);
        EXPECT_FALSE(QFile::exists(file + "-wal"));
    }
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7755));

    // A file another program holds exclusively: a short wait, then its message.
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(templ, file));
    {
        QSqlDatabase locker = QSqlDatabase::addDatabase("QSQLITE", "locker");
        locker.setDatabaseName(file);
        ASSERT_TRUE(locker.open());
        QSqlQuery(locker).exec("PRAGMA locking_mode=EXCLUSIVE");
        ASSERT_TRUE(QSqlQuery(locker).exec("BEGIN EXCLUSIVE"));
        ASSERT_TRUE(QSqlQuery(locker).exec("select count(*) from jxc_admin"));
        msgs->clear();
        QElapsedTimer timer;
        timer.start();
        {
            TF_DataModule dm(nullptr, true);
            EXPECT_TRUE(dm.terminateRequested());
        }
        EXPECT_LT(timer.elapsed(), 6000);
        EXPECT_TRUE(msgs->saw("正被另一个程序独占使用")) << msgs->last().toStdString();
        QSqlQuery(locker).exec("ROLLBACK");
        locker.close();
    }
    QSqlDatabase::removeDatabase("locker");

    // A file in a folder on a network file system (both programs start
    // through the data module): refused in words before it is touched.
    {
        db::setFileSystemTypeReader([](const QString&) { return qint64(0x6969); });  // NFS
        msgs->clear();
        const QByteArray before = fileHash(file);
        {
            TF_DataModule dm(nullptr, true);
            EXPECT_TRUE(dm.terminateRequested());
            EXPECT_FALSE(dm.ADOConn()->connected());
        }
        db::setFileSystemTypeReader(nullptr);
        EXPECT_TRUE(msgs->saw("网络文件夹")) << msgs->last().toStdString();
        EXPECT_TRUE(msgs->last().contains(QDir::toNativeSeparators(file)));
        EXPECT_EQ(fileHash(file), before);
    }

    // The same file, free again, is used as usual.
    msgs->clear();
    m_dm = new TF_DataModule(nullptr, true);
    EXPECT_FALSE(m_dm->terminateRequested());
    EXPECT_TRUE(m_dm->ADOConn()->connected());
    EXPECT_TRUE(msgs->shown().isEmpty());
}

}  // namespace
