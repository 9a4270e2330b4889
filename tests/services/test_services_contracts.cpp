// Contracts and their attachments: uploaded to and fetched from a local
// FTPS server, a refused login or an unreachable server recording nothing,
// local attachments without a server, paths rebuilt from the program folder
// and a checked name, and the FTP password stored encrypted.
#include "test_services_fixture.h"

#include "services/masterdata/contracts.h"
#include "support/ftpserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

using testing_support::countRows;
using testing_support::exec;
using testing_support::FtpTestServer;
using testing_support::scalar;

namespace {

class Contracts : public ServicesTest {
protected:
    void TearDown() override {
        SetFtpLoginOverride(nullptr);
        ServicesTest::TearDown();
    }

    QString source(const QString& name, const QByteArray& data) {
        const QString path = QDir(m_dir->path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }

    static ContractSave contract(const QString& file = {}) {
        ContractSave c;
        c.type = QStringLiteral("ghs");
        c.name = QStringLiteral("年度采购合同");
        c.date = QStringLiteral("2025-03-05");
        c.handlerCode = QStringLiteral("100001");
        c.partyCode = QStringLiteral("100001");
        c.note = QStringLiteral("付款方式：月结");
        c.sourceFile = file;
        return c;
    }
};

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST_F(Contracts, FtpPasswordIsStoredEncrypted) {
    ASSERT_TRUE(SaveFtpSettings({QStringLiteral(" 10.0.0.5 "), QStringLiteral("shop"), QStringLiteral("Pw-0123456789-abcdef"),
                                 QStringLiteral("21"), QStringLiteral("contracts")})
                    .ok());
    const QString stored = scalar("select ftp_pwd from jxc_ftpcs");
    EXPECT_TRUE(stored.startsWith(QStringLiteral("enc:")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Pw-0123456789")));
    EXPECT_EQ(countRows("jxc_ftpcs"), 1);
    const FtpSettings s = LoadFtpSettings();
    EXPECT_EQ(s.password, QStringLiteral("Pw-0123456789-abcdef"));
    EXPECT_EQ(s.host, QStringLiteral("10.0.0.5"));
    // A clear password of an older database is read as it is.
    exec("update jxc_ftpcs set ftp_pwd='plain'");
    EXPECT_EQ(LoadFtpSettings().password, QStringLiteral("plain"));
}

TEST_F(Contracts, AttachmentGoesToTheServerAndComesBack) {
    FtpTestServer server;
    ASSERT_TRUE(server.start({})) << server.error().toStdString();
    QDir(server.root()).mkpath(QStringLiteral("contracts"));
    testing_support::useFtpServer(server);
    const QByteArray data = QByteArray("%PDF-1.4\n") + QByteArray(5000, 'c');
    QString code;
    const Outcome o = SaveContract(contract(source(QStringLiteral("采购合同.pdf"), data)), &code);
    ASSERT_TRUE(o.ok()) << o.text().toStdString();
    const auto row = testing_support::rows("select ht_path, ht_fujian, ht_fjname, ht_type, ht_jm from jxc_htgl where ht_sn=?",
                                           {code});
    ASSERT_EQ(row.rows.size(), 1);
    EXPECT_EQ(row.rows[0].value(0).toString(), kFtpLocation);
    const QString stored = row.rows[0].value(1).toString();
    EXPECT_EQ(stored, QStringLiteral("20250305093000000.pdf"));
    EXPECT_EQ(row.rows[0].value(2).toString(), QStringLiteral("采购合同.pdf"));
    EXPECT_EQ(row.rows[0].value(4).toString(), QStringLiteral("NDCGHT"));
    EXPECT_EQ(contents(server.root() + QStringLiteral("/contracts/") + stored), data);
    // The local copy beside the program, never executable.
    const QString local = programDir() + QStringLiteral("/ghsht/") + stored;
    EXPECT_EQ(contents(local), data);
    EXPECT_FALSE(QFileInfo(local).isExecutable());

    // Viewing fetches it from the server under the source name.
    QFile::remove(local);
    QString fetched;
    const Outcome f = FetchAttachment(code, &fetched);
    ASSERT_TRUE(f.ok()) << f.text().toStdString();
    EXPECT_EQ(QFileInfo(fetched).fileName(), QStringLiteral("采购合同.pdf"));
    EXPECT_EQ(QFileInfo(fetched).absolutePath(), QFileInfo(programDir() + QStringLiteral("/ghsht")).absoluteFilePath());
    EXPECT_EQ(contents(fetched), data);

    // Gone from the server: the failure is told, nothing is opened.
    QFile::remove(server.root() + QStringLiteral("/contracts/") + stored);
    const Outcome gone = FetchAttachment(code, &fetched);
    EXPECT_EQ(gone.kind(), Outcome::Kind::Refused);
    EXPECT_TRUE(gone.text().startsWith(QStringLiteral("FTP连接失败！"))) << gone.text().toStdString();

    // Saved without a file: no location at all, not the server's marker.
    QString bare;
    ASSERT_TRUE(SaveContract(contract(), &bare).ok());
    EXPECT_EQ(scalar("select coalesce(ht_path,'')||'|'||coalesce(ht_fujian,'') from jxc_htgl where ht_sn=?", {bare}),
              QStringLiteral("|"));
    EXPECT_EQ(FetchAttachment(bare, &fetched).text(), QStringLiteral("该合同没有附件！"));
}

TEST_F(Contracts, RefusedLoginOrDeadServerRecordsNothing) {
    FtpTestServer server;
    ASSERT_TRUE(server.start({})) << server.error().toStdString();
    QDir(server.root()).mkpath(QStringLiteral("contracts"));
    testing_support::useFtpServer(server, QStringLiteral("wrong-password"));
    const QString file = source(QStringLiteral("a.pdf"), "a");
    Outcome o = SaveContract(contract(file));
    EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
    EXPECT_TRUE(o.text().startsWith(QStringLiteral("FTP连接失败！")));
    EXPECT_TRUE(o.text().contains(QStringLiteral("拒绝登录"))) << o.text().toStdString();
    EXPECT_FALSE(o.text().contains(QStringLiteral("wrong-password")));
    EXPECT_EQ(countRows("jxc_htgl"), 0);
    EXPECT_TRUE(QDir(programDir() + QStringLiteral("/ghsht")).isEmpty());

    // Nobody listening on the port.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int port = closed.serverPort();
    closed.close();
    testing_support::useFtpServer(server, QStringLiteral("s3cret"), port);
    o = SaveContract(contract(file));
    EXPECT_TRUE(o.text().contains(QStringLiteral("无法连接FTP服务器"))) << o.text().toStdString();
    EXPECT_EQ(countRows("jxc_htgl"), 0);

    // The modify of an existing contract keeps its attachment when the new
    // upload fails.
    SaveFtpSettings({});
    QString code;
    ASSERT_TRUE(SaveContract(contract(file), &code).ok());
    const QString before = scalar("select ht_path||ht_fujian from jxc_htgl where ht_sn=?", {code});
    testing_support::useFtpServer(server, QStringLiteral("wrong-password"));
    ContractSave again = contract(source(QStringLiteral("b.pdf"), "b"));
    again.code = code;
    again.name = QStringLiteral("改名");
    EXPECT_EQ(SaveContract(again).kind(), Outcome::Kind::Refused);
    EXPECT_EQ(scalar("select ht_path||ht_fujian from jxc_htgl where ht_sn=?", {code}), before);
    EXPECT_EQ(scalar("select ht_name from jxc_htgl where ht_sn=?", {code}), QStringLiteral("年度采购合同"));
    // Its file was not touched by the failed save made in the same millisecond.
    EXPECT_EQ(contents(programDir() + QStringLiteral("/ghsht/") + scalar("select ht_fujian from jxc_htgl where ht_sn=?", {code})),
              QByteArray("a"));
    EXPECT_EQ(QDir(programDir() + QStringLiteral("/ghsht")).entryList(QDir::Files).size(), 1);
}

TEST_F(Contracts, LocalAttachmentsAndCheckedPaths) {
    // No server: the attachment stays in the customer folder.
    ContractSave c = contract(source(QStringLiteral("销售合同.docx"), "docx"));
    c.type = QStringLiteral("kh");
    QString code;
    ASSERT_TRUE(SaveContract(c, &code).ok());
    const QString stored = scalar("select ht_fujian from jxc_htgl where ht_sn=?", {code});
    EXPECT_EQ(scalar("select ht_path from jxc_htgl where ht_sn=?", {code}), AttachmentFolder(QStringLiteral("kh")));
    QString path;
    ASSERT_TRUE(FetchAttachment(code, &path).ok());
    EXPECT_EQ(path, AttachmentFolder(QStringLiteral("kh")) + stored);

    // Modifying without a new file keeps the attachment.
    c.code = code;
    c.sourceFile.clear();
    c.name = QStringLiteral("销售合同(续)");
    ASSERT_TRUE(SaveContract(c).ok());
    EXPECT_EQ(scalar("select ht_fujian from jxc_htgl where ht_sn=?", {code}), stored);

    // A stored name that would leave the folder is neither opened nor deleted.
    const QString outside = programDir() + QStringLiteral("/outside.txt");
    QFile o(outside);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.close();
    exec("insert into jxc_htgl (ht_sn, ht_type, ht_path, ht_fujian) values ('H9', 'ghs', ?, '../outside.txt')",
         {programDir() + QStringLiteral("/ghsht/")});
    EXPECT_EQ(FetchAttachment("H9", &path).text(), QStringLiteral("附件的文件名不正确，不能打开！"));
    ASSERT_TRUE(DeleteContractRecord("H9").ok());
    EXPECT_TRUE(QFile::exists(outside));
    // A path in the database is not followed either: the folder is rebuilt.
    exec("insert into jxc_htgl (ht_sn, ht_type, ht_path, ht_fujian) values ('H8', 'ghs', ?, 'outside.txt')",
         {programDir() + QStringLiteral("/")});
    ASSERT_TRUE(DeleteContractRecord("H8").ok());
    EXPECT_TRUE(QFile::exists(outside));

    // Deleting clears the sale's link and removes the local file.
    exec("insert into jxc_lsxsd (gl_djh, ht_sn) values ('XS25030510001', ?)", {code});
    LinkContract(code, QStringLiteral("K1"), QStringLiteral("XS25030510001"));
    ASSERT_TRUE(DeleteContractRecord(code).ok());
    EXPECT_EQ(scalar("select coalesce(ht_sn,'') from jxc_lsxsd"), QString());
    EXPECT_FALSE(QFile::exists(AttachmentFolder(QStringLiteral("kh")) + stored));

    // Refusals, in the dialog's order.
    ContractSave bad = contract();
    bad.partyCode.clear();
    EXPECT_EQ(SaveContract(bad).text(), QStringLiteral("必须选择合同单位！"));
    bad = contract();
    bad.name = QStringLiteral("  ");
    EXPECT_EQ(SaveContract(bad).text(), QStringLiteral("合同名称必须填写！"));
    bad = contract();
    bad.handlerCode.clear();
    EXPECT_EQ(SaveContract(bad).text(), QStringLiteral("请选择经办人！"));
    bad = contract(programDir() + QStringLiteral("/missing.pdf"));
    EXPECT_TRUE(SaveContract(bad).text().startsWith(QStringLiteral("附件文件无法读取")));
    EXPECT_EQ(countRows("jxc_htgl"), 0);

    EXPECT_FALSE(IsPlainFileName(QStringLiteral("a/b")));
    EXPECT_FALSE(IsPlainFileName(QStringLiteral("..")));
    EXPECT_FALSE(IsPlainFileName(QStringLiteral("c:x")));
    EXPECT_TRUE(IsPlainFileName(QStringLiteral("合同 v2.pdf")));
    EXPECT_EQ(StoredAttachmentName(QStringLiteral("/x/y/readme"), programDir() + QStringLiteral("/")),
              QStringLiteral("20250305093000000"));
}
