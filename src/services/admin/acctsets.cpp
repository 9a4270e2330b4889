/*
 * Keeps the registry table of account sets and the database files it names in step. The calls that
 * create, change or delete a set hold the registry connection open from start to end, while the
 * backup and restore calls look the set up first and then only copy files. Refusals come back as
 * outcomes with a message, and the delete and restore rules sit in helpers shared by the question
 * asked beforehand and the action itself. A new file is filled through the main connection, which
 * is then turned back to the database it had.
 */
#include "services/admin/acctsets.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/core/svcdb.h"
#include "data/datamodule.h"
#include "data/dbcheck.h"
#include "data/dbo.h"
#include "data/dcomm.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFileInfo>

namespace datacare {

namespace {

// Keeps the registry connection open for one call, closing it again when
// the call opened it.
class RegistryOpen {
public:
    // Calls nest: ModifyAccountSet opens the registry, then AccountSetById and
    // ApplyAccountSetDefaultRule find it connected and leave it open. So only the outermost object
    // closes it, and a connection that was open before the call stays open.
    RegistryOpen() : m_opened(!svc::ztConn()->connected()) {
        if (m_opened) ConnectAccountSetDb();
    }
    ~RegistryOpen() {
        if (m_opened) CloseAccountSetDb();
    }

private:
    bool m_opened;
};

// The caller must pass a row index that exists. Fields are found by name, so the order of kColumns
// is free, but each name read here has to be in that list.
AccountSet fromRow(const db::ResultSet& rs, int i) {
    AccountSet a;
    a.id = rs.rows[i][rs.fieldIndex(QStringLiteral("id"))].toLongLong();
    a.code = svc::field(rs, i, QStringLiteral("zt_sn"));
    a.name = svc::field(rs, i, QStringLiteral("zt_name"));
    a.note = svc::field(rs, i, QStringLiteral("zt_note"));
    a.dbName = svc::field(rs, i, QStringLiteral("zt_dbname"));
    a.isDefault = IsTrue(svc::field(rs, i, QStringLiteral("zt_default")));
    a.disabled = IsTrue(svc::field(rs, i, QStringLiteral("zt_forbid")));
    return a;
}

const QString kColumns = QStringLiteral("id,zt_sn,zt_name,zt_note,zt_dbname,zt_default,zt_forbid");

// The set's file in the folder data, or "" when the registry names anything
// but a plain file name there.
QString setFilePath(const AccountSet& a) {
    const QString n = a.dbName.trimmed();
    // The stored name is joined to a folder path, so one such as "../x.mdb" or "C:x.mdb" would
    // lead out of data. Callers must treat the empty result as "no usable file" before they copy
    // or delete.
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..") || n.contains(QLatin1Char('/')) ||
        n.contains(QLatin1Char('\\')) || n.contains(QLatin1Char(':')))
        return {};
    return os::programPath(QStringLiteral("data/") + n);
}

// Both paths are made absolute first, so a relative and an absolute spelling of the same file
// still match.
bool isLiveFile(const QString& path) {
    return QFileInfo(path).absoluteFilePath() == QFileInfo(LiveDatabasePath()).absoluteFilePath();
}

Outcome acctRefused(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

// The default is tested before the built-in code, so a built-in set that is also the default gets
// the message about the default.
Outcome acctDeleteRefusal(const AccountSet& a) {
    if (a.id == 0) return acctRefused(QStringLiteral("帐套不存在！"));
    if (a.isDefault) return acctRefused(QStringLiteral("默认帐套不能删除！"));
    if (a.code == kBuiltInAccountSet) return acctRefused(QStringLiteral("系统内置帐套不能删除！"));
    return Outcome::done();
}

Outcome restoreRefusal(const AccountSet& a) {
    if (a.id == 0) return acctRefused(QStringLiteral("帐套不存在！"));
    const QString target = setFilePath(a);
    // The set in use is recognised in two ways: by file name, ignoring case, with jxc.mdb standing
    // in when CurrentDbFile is empty, and by full path. With CurrentDbFile empty, a row naming
    // "JXC.MDB" is refused by the first test alone.
    if (a.dbName.trimmed().compare(CurrentDbFile.isEmpty() ? QStringLiteral("jxc.mdb") : CurrentDbFile,
                                   Qt::CaseInsensitive) == 0 ||
        (!target.isEmpty() && isLiveFile(target)))
        return acctRefused(QStringLiteral("该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n"
                                      "打开“备份恢复数据”窗口进行恢复操作！"));
    return Outcome::done();
}

// Makes a new database file whose tables the routines write through the main
// connection, then points that connection back at the file it had,
// whatever happens.
void makeFileThroughMain(const QString& path, const std::function<void()>& fill) {
    db::SqlConnection* main = MainDb();
    // Has to be read before the main connection is moved to the new file. It stays empty when the
    // connection was closed, and then it is left closed afterwards.
    const QString previous = main->connected() ? main->filePath() : QString();
    auto back = [&] {
        main->close();
        if (!previous.isEmpty()) main->open(previous);
    };
    try {
        WriteNewDatabaseFile(main, path, fill);
    } catch (...) {
        back();
        throw;
    }
    // Stands outside the try block, so an error while reopening the previous file goes straight to
    // the caller and does not run the step a second time.
    back();
}

}  // namespace

QString AccountSetFilePrefix(const QString& name) {
    QString out;
    for (QChar c : name.trimmed()) {
        static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
        // One character replaces one character, so the trimmed name keeps its length: "A/B:1"
        // becomes "A_B_1". Control characters below 0x20, such as a tab, are replaced too.
        out += (c.unicode() < 0x20 || kRefused.contains(c)) ? QLatin1Char('_') : c;
    }
    return out;
}

QVector<AccountSet> AccountSets() {
    RegistryOpen reg;
    const auto rs = svc::select(QStringLiteral("select %1 from jxc_xtzt order by id").arg(kColumns), {}, svc::ztConn());
    QVector<AccountSet> out;
    for (int i = 0; i < rs.rows.size(); ++i) out << fromRow(rs, i);
    return out;
}

AccountSet AccountSetById(qint64 id) {
    RegistryOpen reg;
    const auto rs = svc::select(QStringLiteral("select %1 from jxc_xtzt where id = ?").arg(kColumns), {id}, svc::ztConn());
    // The empty set has id 0, the value the callers test to learn that no row was found.
    return rs.rows.isEmpty() ? AccountSet{} : fromRow(rs, 0);
}

// A single statement both tests and sets: if some row already has a nonzero mark, nothing changes.
// It also changes nothing when the built-in row is absent.
void ApplyAccountSetDefaultRule() {
    RegistryOpen reg;
    svc::exec(QStringLiteral("update jxc_xtzt set zt_default = 1 where zt_sn = ? and not exists "
                             "(select 1 from jxc_xtzt where zt_default <> 0)"),
              {kBuiltInAccountSet}, svc::ztConn());
}

FileOutcome AddAccountSet(const QString& name, const QString& note, bool isDefault, bool disabled) {
    if (name.trimmed().isEmpty()) return acctRefused(QStringLiteral("帐套名称必须填写！"));
    RegistryOpen reg;
    const QString code = NextAccountSetCode(QStringLiteral("jxc_xtzt"), QStringLiteral("zt_sn"));
    // Code 100002, for example, gives jxc_100002.mdb.
    const QString dbName = QStringLiteral("jxc_") + code + QStringLiteral(".mdb");
    const QString path = os::programPath(QStringLiteral("data/") + dbName);
    // Must come before the file is made, since the new database is written to this very path.
    if (isLiveFile(path)) return acctRefused(QStringLiteral("帐套文件与正在使用的数据库同名！"));
    // The new file is made whole before its registry row is written.
    try {
        makeFileThroughMain(path, [] { ResetSystemTables(); });
    } catch (const std::exception& e) {
        return Outcome::failed(QStringLiteral("建立帐套失败，无法建立帐套数据文件：\r\n") + QString::fromUtf8(e.what()));
    }
    try {
        db::Transaction t(svc::ztConn());
        // No row needs sparing here, because the new one is inserted afterwards with its own mark.
        // Both statements share one transaction, so the old default is not given up without the
        // new row.
        if (isDefault) svc::exec(QStringLiteral("update jxc_xtzt set zt_default = 0"), {}, svc::ztConn());
        svc::exec(QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,zt_dbpwd) "
                                 "values (?,?,?,?,?,?,?)"),
                  {code, SanitizeName(name.trimmed()), isDefault ? 1 : 0, disabled ? 1 : 0, SanitizeName(note.trimmed()),
                   dbName, QString()},  // SQLite files carry no password: none is recorded
                  svc::ztConn());
        t.commit();
    } catch (...) {
        // Without its registry row the new file would belong to no set, so it is removed before
        // the error is passed on.
        db::removeDatabaseFile(path);
        throw;
    }
    return FileOutcome(Outcome::done(), path);
}

Outcome ModifyAccountSet(qint64 id, const QString& name, const QString& note, bool isDefault, bool disabled) {
    if (name.trimmed().isEmpty()) return acctRefused(QStringLiteral("帐套名称必须填写！"));
    RegistryOpen reg;
    const AccountSet a = AccountSetById(id);
    if (a.id == 0) return acctRefused(QStringLiteral("帐套不存在！"));
    // The built-in set is never disabled.
    const bool off = a.code == kBuiltInAccountSet ? false : disabled;
    {
        db::Transaction t(svc::ztConn());
        // Clearing the other marks and setting this one are committed together, which keeps a
        // single default.
        if (isDefault) svc::exec(QStringLiteral("update jxc_xtzt set zt_default = 0 where id <> ?"), {id}, svc::ztConn());
        svc::exec(QStringLiteral("update jxc_xtzt set zt_name = ?, zt_note = ?, zt_default = ?, zt_forbid = ? where id = ?"),
                  {SanitizeName(name.trimmed()), SanitizeName(note.trimmed()), isDefault ? 1 : 0, off ? 1 : 0, id},
                  svc::ztConn());
        t.commit();
    }
    // Runs after the commit so that it sees the new marks. If 100002 was the only default and is
    // saved without the mark, 100001 takes it; if 100001 itself is unmarked that way, it gets the
    // mark back.
    ApplyAccountSetDefaultRule();
    return Outcome::done();
}

Checks CheckDeleteAccountSet(qint64 id) {
    const Outcome no = acctDeleteRefusal(AccountSetById(id));
    if (!no.ok()) return Checks::refuse(no);
    return {Outcome::done(),
            {QStringLiteral("删除帐套后，该帐套所包含的数据也将一起被删除，\r\n\r\n确定要删除所选的帐套信息吗？")}};
}

Outcome DeleteAccountSet(qint64 id) {
    RegistryOpen reg;
    const AccountSet a = AccountSetById(id);
    // Tested again on a fresh read, because the set may have become the default since the question
    // was asked.
    if (const Outcome no = acctDeleteRefusal(a); !no.ok()) return no;
    const QString path = setFilePath(a);
    // The row goes first, so if this statement throws, the file is still there. The path was
    // worked out above from the copy already read.
    svc::exec(QStringLiteral("delete from jxc_xtzt where id = ?"), {id}, svc::ztConn());
    // The open database is never deleted, whatever the registry says.
    if (!path.isEmpty() && !isLiveFile(path)) {
        db::removeDatabaseFile(path);
    }
    ApplyAccountSetDefaultRule();
    return Outcome::done();
}

FileOutcome BackupAccountSet(qint64 id, const QString& folder, const db::Progress& progress) {
    const AccountSet a = AccountSetById(id);
    if (a.id == 0) return acctRefused(QStringLiteral("帐套不存在！"));
    const QString dir = NormalizeFolder(folder);
    if (dir.isEmpty()) return acctRefused(QStringLiteral("备份路径必须填写！"));
    const QString source = setFilePath(a);
    if (source.isEmpty()) return acctRefused(QStringLiteral("备份失败，帐套的数据文件名无效！"));
    const QString target = dir + BackupFileName(AccountSetFilePrefix(a.name), os::Clock::now());
    return CopyDatabase(source, target, progress, QStringLiteral("备份失败，"));
}

Outcome CheckRestoreAccountSet(qint64 id) { return restoreRefusal(AccountSetById(id)); }

// Repeats the refusal of CheckRestoreAccountSet, so it holds even for a caller that skipped the
// check. Only the file's content is replaced; the registry row keeps its code, name and marks.
FileOutcome RestoreAccountSet(qint64 id, const QString& file, const db::Progress& progress) {
    const AccountSet a = AccountSetById(id);
    if (const Outcome no = restoreRefusal(a); !no.ok()) return no;
    const QString target = setFilePath(a);
    if (target.isEmpty()) return acctRefused(QStringLiteral("恢复失败，帐套的数据文件名无效！"));
    if (file.trimmed().isEmpty()) return acctRefused(QStringLiteral("恢复路径必须填写！"));
    return CopyDatabase(file.trimmed(), target, progress, QStringLiteral("恢复失败，"), true);
}

}  // namespace datacare
