/*
 * Keeps contract rows in jxc_htgl in step with attachment files that lie in a local folder or on
 * an FTP server. SaveContract puts the file in place before it writes the row and removes the
 * local copy when the row cannot be written, while the deletions drop the row first and the file
 * last. The column ht_path records where a file went, and FetchAttachment uses it to choose
 * between the local file and a download. FTP settings are read from their table for each save and
 * download, and the other login options come from the installation unless an override is set.
 */
#include "services/masterdata/contracts.h"

#include "data/dbo.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/installsettings.h"
#include "services/core/lookups.h"
#include "services/posting/posting_sql.h"
#include "services/core/secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

using namespace posting;

namespace {

Outcome refusal(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }
// For use inside RunAtomically, where the lambda returns nothing and an exception is the way to
// carry the message out. Outside of it, return refusal() instead.
[[noreturn]] void refuse(const QString& text) { throw Refused(refusal(text)); }

// One override for the whole process, created on first use and empty until SetFtpLoginOverride
// fills it.
std::optional<net::FtpLogin>& loginOverride() {
    static std::optional<net::FtpLogin> o;
    return o;
}

// Attachments are documents to read, never programs: the copies the system
// makes carry no execute permission.
void readWriteOnly(const QString& path) {
    // Replaces the whole permission set, giving 0644 on Unix, so rights that a copy took over from
    // its source are dropped.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
}

QString ftpRefusal(const net::FtpResult& r) { return QStringLiteral("FTP连接失败！\n") + net::ftpFailureText(r); }

}  // namespace

FtpSettings LoadFtpSettings() {
    const Rows r = Sel(QStringLiteral("select ftp_ip, ftp_user, ftp_pwd, ftp_port, ftp_folder from jxc_ftpcs "
                                      "order by id limit 1"));
    FtpSettings s;
    // With no row the host stays empty, configured() is false, and SaveContract keeps attachments
    // in the local folder only.
    if (r.empty()) return s;
    s.host = r.s(0, "ftp_ip");
    s.user = r.s(0, "ftp_user");
    s.password = secrets::decryptSecret(r.s(0, "ftp_pwd"));
    s.port = r.s(0, "ftp_port");
    s.folder = r.s(0, "ftp_folder");
    return s;
}

// Deleting before inserting keeps the table at one row. The password is the one value not trimmed,
// since a space may belong to it.
Outcome SaveFtpSettings(const FtpSettings& s) {
    const Outcome o = RunAtomically([&] {
        Exec(QStringLiteral("delete from jxc_ftpcs"));
        Exec(QStringLiteral("insert into jxc_ftpcs (ftp_ip, ftp_user, ftp_pwd, ftp_port, ftp_folder) values (?,?,?,?,?)"),
             {s.host.trimmed(), s.user.trimmed(), secrets::encryptSecret(s.password), s.port.trimmed(),
              s.folder.trimmed()});
    });
    if (o.ok()) CheckpointMainDb();
    return o;
}

// User and password come from `s` even under an override. The override replaces only the remaining
// options.
net::FtpLogin FtpLoginOf(const FtpSettings& s) {
    net::FtpLogin l;
    if (loginOverride()) l = *loginOverride();
    else {
        l.allowPlain = install::allowPlainFtp();
        l.caFile = install::ftpCaFile();
    }
    l.user = s.user;
    l.password = s.password;
    return l;
}

// Copies *login, so the caller's object need not live on. A null pointer removes the override.
void SetFtpLoginOverride(const net::FtpLogin* login) {
    if (login) loginOverride() = *login;
    else loginOverride().reset();
}

// Only "1" means a customer. Any other text, an empty one included, gives "ghs".
QString ContractTypeOf(const QString& dialogType) {
    return dialogType == QLatin1String("1") ? QStringLiteral("kh") : QStringLiteral("ghs");
}

// The folder must end in a separator, because the name is appended to it directly. For a time
// stamp S and a source "scan.pdf" the first choice is S.pdf, then S_1.pdf, S_2.pdf and so on.
QString StoredAttachmentName(const QString& sourcePath, const QString& folder) {
    QString suffix = QFileInfo(sourcePath).suffix();
    // An extension longer than ten characters is dropped as well, and the file is then stored
    // under the bare stamp.
    if (suffix.isEmpty() || !IsPlainFileName(suffix) || suffix.size() > 10) suffix.clear();
    else suffix.prepend(QLatin1Char('.'));
    const QString stamp = os::Clock::now().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    // Two saves in one millisecond (or a copy left behind) must not share a file.
    for (int n = 0;; ++n) {
        const QString name = stamp + (n ? QLatin1Char('_') + QString::number(n) : QString()) + suffix;
        // Both places are asked, because a contract can hold a name whose file does not lie in
        // this folder, and a file can exist that no contract names.
        if (!QFile::exists(folder + name) &&
            Sel(QStringLiteral("select id from jxc_htgl where ht_fujian=? limit 1"), {name}).empty())
            return name;
    }
}

// A failure before the transaction returns directly, and one inside it comes back through `o`. The
// contract code is handed out only after success, so *savedCode stays untouched when anything is
// refused.
Outcome SaveContract(const ContractSave& cs, QString* savedCode) {
    // Cleaned before the checks, so a name of which nothing remains is refused as missing.
    const QString name = SanitizeName(cs.name.trimmed());
    if (cs.partyCode.isEmpty()) return refusal(QStringLiteral("必须选择合同单位！"));
    if (name.isEmpty()) return refusal(QStringLiteral("合同名称必须填写！"));
    if (cs.handlerCode.isEmpty()) return refusal(QStringLiteral("请选择经办人！"));

    // The attachment first: copied, then uploaded; a failure writes nothing.
    const FtpSettings ftp = LoadFtpSettings();
    // All four stay empty when no file was chosen. A filled localCopy later tells that there is a
    // copy to remove on failure.
    QString sourceName, storedName, location, localCopy;
    if (!cs.sourceFile.isEmpty()) {
        const QFileInfo src(cs.sourceFile);
        sourceName = src.fileName();
        if (!src.isFile() || !src.isReadable())
            return refusal(QStringLiteral("附件文件无法读取：") + cs.sourceFile);
        const QString folder = AttachmentFolder(cs.type);
        storedName = StoredAttachmentName(cs.sourceFile, folder);
        localCopy = folder + storedName;
        if (!QDir().mkpath(folder)) return refusal(QStringLiteral("无法建立附件文件夹：") + folder);
        // QFile::copy does not overwrite, so it depends on the free name found by
        // StoredAttachmentName and fails if another save has taken it in the meantime.
        if (!QFile::copy(cs.sourceFile, localCopy))
            return refusal(QStringLiteral("附件复制失败：") + cs.sourceFile);
        readWriteOnly(localCopy);
        location = folder;
        if (ftp.configured()) {
            const net::FtpResult r = net::ftpUpload(net::makeFtpEndpoint(ftp.host, ftp.port), FtpLoginOf(ftp),
                                                    ftp.folder, localCopy, storedName);
            if (!r.ok) {
                // No row will name this copy once the save is refused, so it must not stay in the
                // folder.
                QFile::remove(localCopy);
                return refusal(ftpRefusal(r));
            }
            // Set only after the upload succeeded. Until then `location` is the local folder,
            // which is also the final value without a server.
            location = kFtpLocation;
        }
    }

    QString code = cs.code;
    const Outcome o = RunAtomically([&] {
        const QString jm = GetPinyinInitials(name).left(32);
        const QString note = SanitizeName(cs.note);
        // An empty code adds a contract, and its attachment columns are written even when they are
        // empty. The code is drawn in the same transaction as the insert that uses it.
        if (code.isEmpty()) {
            code = NextCode(QStringLiteral("jxc_htgl"), QStringLiteral("ht_sn"));
            Exec(QStringLiteral("insert into jxc_htgl (ht_sn, ht_rq, ht_name, ht_fjname, ht_fujian, ht_path, u_sn, "
                                "ht_jm, ghs_sn, a_name, ht_note, ht_type) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {code, cs.date, name, sourceName, storedName, location, cs.handlerCode, jm, cs.partyCode,
                  CurrentOperatorName, note, cs.type});
            return;
        }
        // An update of a row that is gone would change nothing and still look like a success, so
        // its existence is tested first.
        if (Sel(QStringLiteral("select id from jxc_htgl where ht_sn=? limit 1"), {code}).empty())
            refuse(QStringLiteral("该合同已被删除，不能保存！"));
        Exec(QStringLiteral("update jxc_htgl set ht_rq=?, ht_name=?, u_sn=?, ht_jm=?, ghs_sn=?, a_name=?, ht_note=? "
                            "where ht_sn=?"),
             {cs.date, name, cs.handlerCode, jm, cs.partyCode, CurrentOperatorName, note, code});
        // Without a new file the three attachment columns are left out, which keeps the present
        // attachment.
        if (!cs.sourceFile.isEmpty())
            Exec(QStringLiteral("update jxc_htgl set ht_fjname=?, ht_fujian=?, ht_path=? where ht_sn=?"),
                 {sourceName, storedName, location, code});
    });
    if (!o.ok()) {
        if (!localCopy.isEmpty()) QFile::remove(localCopy);
        return o;
    }
    if (savedCode) *savedCode = code;
    return o;
}

// A contract that no longer exists counts as deleted: nothing is changed and the outcome is that
// of an empty transaction.
Outcome DeleteContractRecord(const QString& code) {
    QString file;
    const Outcome o = RunAtomically([&] {
        const Rows r = Sel(QStringLiteral("select gl_djh, ht_type, ht_path, ht_fujian from jxc_htgl where ht_sn=? "
                                          "order by id limit 1"),
                           {code});
        if (r.empty()) return;
        const QString doc = r.s(0, "gl_djh");
        // The first two letters of the document number tell which table refers to the contract:
        // "CJ" leads to jxc_jhd and "XS" to jxc_lsxsd. With any other number no reference is
        // cleared.
        if (doc.startsWith(QLatin1String("CJ")))
            Exec(QStringLiteral("update jxc_jhd set ht_sn='' where j_sn=?"), {doc});
        else if (doc.startsWith(QLatin1String("XS")))
            Exec(QStringLiteral("update jxc_lsxsd set ht_sn='' where gl_djh=?"), {doc});
        Exec(QStringLiteral("delete from jxc_htgl where ht_sn=?"), {code});
        file = ContractAttachmentFile(r.s(0, "ht_type"), r.s(0, "ht_path"), r.s(0, "ht_fujian"));
    });
    // The file goes only after the transaction succeeded. Removed earlier, it would be lost while
    // a failed deletion left its contract in place.
    if (o.ok() && !file.isEmpty()) QFile::remove(file);
    return o;
}

// Opens no transaction of its own and leaves references in other tables alone. The path has to be
// looked up first, as the row that gives it is deleted next.
void DeleteContract(const QString& contractCode) {
    const QString file = ContractAttachmentPath(contractCode);
    Exec(QStringLiteral("delete from jxc_htgl where ht_sn=?"), {contractCode});
    if (!file.isEmpty()) QFile::remove(file);
}

// Writes *localPath only on success, and the pointer must not be null. A file on the server is
// downloaded anew on each call, without looking for an earlier copy.
Outcome FetchAttachment(const QString& code, QString* localPath) {
    const Rows r = Sel(QStringLiteral("select ht_type, ht_path, ht_fujian, ht_fjname from jxc_htgl where ht_sn=? "
                                      "order by id limit 1"),
                       {code});
    if (r.empty() || r.s(0, "ht_fujian").isEmpty()) return refusal(QStringLiteral("该合同没有附件！"));
    const QString type = r.s(0, "ht_type");
    const QString location = r.s(0, "ht_path");
    const QString stored = r.s(0, "ht_fujian");
    if (!IsPlainFileName(stored)) return refusal(QStringLiteral("附件的文件名不正确，不能打开！"));
    // The stored location is only compared with the FTP marker and never used as a path. The
    // folder is rebuilt from the contract type.
    if (location != kFtpLocation) {
        const QString path = AttachmentFolder(type) + stored;
        if (!QFileInfo(path).isFile()) return refusal(QStringLiteral("附件文件不存在：") + path);
        *localPath = path;
        return Outcome::done();
    }
    // The server holds it: fetched under the source file's name, so the
    // desktop knows its kind.
    const QString source = r.s(0, "ht_fjname");
    const QString folder = AttachmentFolder(type);
    // The source name is data from the table too, so it is used only when it is a plain file name.
    // Otherwise the stored name, tested above, takes its place.
    const QString target = folder + (IsPlainFileName(source) ? source : stored);
    const FtpSettings ftp = LoadFtpSettings();
    // The contract may have been uploaded under settings that have since been cleared, so a server
    // is not taken for granted.
    if (!ftp.configured()) return refusal(QStringLiteral("FTP连接失败！\n没有设置FTP服务器。"));
    if (!QDir().mkpath(folder)) return refusal(QStringLiteral("无法建立附件文件夹：") + folder);
    const net::FtpResult d =
        net::ftpDownload(net::makeFtpEndpoint(ftp.host, ftp.port), FtpLoginOf(ftp), ftp.folder, stored, target);
    if (!d.ok) return refusal(ftpRefusal(d));
    readWriteOnly(target);
    *localPath = target;
    return Outcome::done();
}
