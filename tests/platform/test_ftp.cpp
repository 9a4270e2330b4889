// Storing and fetching files over FTP against a local server: explicit TLS
// required unless plain FTP is allowed, certificates verified, each kind of
// failure told apart within the time-out, a failed download leaving the
// local file as it was, and names that would leave the server folder
// refused before anything is sent.
#include "platform/net/ftp.h"
#include "support/ftpserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::FtpTestServer;

namespace {

net::FtpLogin ftpTestLogin(const FtpTestServer& s, const QString& password = QStringLiteral("s3cret")) {
    net::FtpLogin l;
    l.user = QStringLiteral("shop");
    l.password = password;
    l.caFile = s.certificateFile();
    l.connectTimeoutSeconds = 5;
    l.stallSeconds = 5;
    return l;
}

net::FtpEndpoint ftpLocal(int port) { return net::makeFtpEndpoint(QStringLiteral("127.0.0.1"), QString::number(port)); }

QString writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return path;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(Ftp, EndpointsAndNames) {
    struct Case {
        const char *host, *port;
        bool valid;
        int expectedPort;
    } cases[] = {
        {"192.168.1.10", "", true, 21},  {"ftp.shop.lan", "2121", true, 2121}, {" files ", " 21 ", true, 21},
        {"::1", "21", true, 21},         {"a b", "21", false, 0},              {"host/x", "21", false, 0},
        {"user@host", "21", false, 0},   {"host", "21a", false, 0},            {"host", "70000", false, 0},
        {"", "21", false, 0},            {"host", "-1", false, 0},
    };
    for (const Case& c : cases) {
        const net::FtpEndpoint e = net::makeFtpEndpoint(QString::fromLatin1(c.host), QString::fromLatin1(c.port));
        EXPECT_EQ(e.valid(), c.valid) << c.host << ":" << c.port;
        if (c.valid) EXPECT_EQ(e.port, c.expectedPort) << c.host;
    }
    for (const char* ok : {"", "contracts", "/srv/ftp/contracts", "合同/2025", "a/"})
        EXPECT_TRUE(net::isPlainFtpFolder(QString::fromUtf8(ok))) << ok;
    for (const char* bad : {"..", "a/../b", "a//b", "./a", "a\\b", "a\nb"})
        EXPECT_FALSE(net::isPlainFtpFolder(QString::fromUtf8(bad))) << bad;
}

TEST(Ftp, UploadAndDownloadOverTls) {
    FtpTestServer server;
    ASSERT_TRUE(server.start({})) << server.error().toStdString();
    QDir(server.root()).mkpath(QStringLiteral("合同"));
    QTemporaryDir dir;
    const QByteArray data = QByteArray("%PDF-1.4 contract ") + QByteArray(200000, 'x');
    const QString source = writeFile(dir.filePath(QStringLiteral("采购合同.pdf")), data);

    const net::FtpResult up =
        net::ftpUpload(ftpLocal(server.port()), ftpTestLogin(server), QStringLiteral("合同"), source, QStringLiteral("20250305093000000.pdf"));
    ASSERT_TRUE(up.ok) << net::ftpFailureText(up).toStdString();
    EXPECT_EQ(readFile(server.root() + QStringLiteral("/合同/20250305093000000.pdf")), data);

    // Replacing a file of that name; fetching it back under another name.
    writeFile(source, "second");
    ASSERT_TRUE(net::ftpUpload(ftpLocal(server.port()), ftpTestLogin(server), QStringLiteral("合同"), source,
                               QStringLiteral("20250305093000000.pdf"))
                    .ok);
    const QString back = dir.filePath(QStringLiteral("back.pdf"));
    const net::FtpResult down = net::ftpDownload(ftpLocal(server.port()), ftpTestLogin(server), QStringLiteral("合同"),
                                                 QStringLiteral("20250305093000000.pdf"), back);
    ASSERT_TRUE(down.ok) << net::ftpFailureText(down).toStdString();
    EXPECT_EQ(readFile(back), QByteArray("second"));

    // A file that is not there: told so, and the local file stays as it was.
    const net::FtpResult missing = net::ftpDownload(ftpLocal(server.port()), ftpTestLogin(server), QStringLiteral("合同"),
                                                    QStringLiteral("none.pdf"), back);
    EXPECT_EQ(missing.failure, net::FtpFailure::NotFound);
    EXPECT_EQ(readFile(back), QByteArray("second"));
    // A folder that is not there.
    EXPECT_EQ(net::ftpUpload(ftpLocal(server.port()), ftpTestLogin(server), QStringLiteral("nope"), source, QStringLiteral("x.pdf"))
                  .failure,
              net::FtpFailure::Folder);
    // Names that would leave the folder are refused before connecting.
    EXPECT_EQ(net::ftpUpload(ftpLocal(server.port()), ftpTestLogin(server), QStringLiteral("合同"), source, QStringLiteral("../x"))
                  .failure,
              net::FtpFailure::BadName);
    EXPECT_EQ(net::ftpUpload(ftpLocal(server.port()), ftpTestLogin(server), QStringLiteral("../etc"), source, QStringLiteral("x"))
                  .failure,
              net::FtpFailure::BadName);
}

TEST(Ftp, RefusalsAreToldApartWithoutThePassword) {
    FtpTestServer tls;
    ASSERT_TRUE(tls.start({})) << tls.error().toStdString();
    FtpTestServer plain;
    FtpTestServer::Options po;
    po.tls = false;
    ASSERT_TRUE(plain.start(po)) << plain.error().toStdString();
    QTemporaryDir dir;
    const QString source = writeFile(dir.filePath(QStringLiteral("a.txt")), "a");

    // A refused login.
    const QString wrong = QStringLiteral("wrong-Pass-123");
    const net::FtpResult login1 = net::ftpUpload(ftpLocal(tls.port()), ftpTestLogin(tls, wrong), {}, source, QStringLiteral("a.txt"));
    EXPECT_EQ(login1.failure, net::FtpFailure::Login);
    EXPECT_FALSE(net::ftpFailureText(login1).contains(wrong));
    EXPECT_FALSE(QFile::exists(tls.root() + QStringLiteral("/a.txt")));

    // A server without TLS: refused before the password is sent, unless
    // plain FTP is allowed.
    EXPECT_EQ(net::ftpUpload(ftpLocal(plain.port()), ftpTestLogin(plain), {}, source, QStringLiteral("a.txt")).failure,
              net::FtpFailure::NoTls);
    EXPECT_FALSE(QFile::exists(plain.root() + QStringLiteral("/a.txt")));
    net::FtpLogin allowed = ftpTestLogin(plain);
    allowed.allowPlain = true;
    EXPECT_TRUE(net::ftpUpload(ftpLocal(plain.port()), allowed, {}, source, QStringLiteral("a.txt")).ok);
    EXPECT_TRUE(QFile::exists(plain.root() + QStringLiteral("/a.txt")));

    // A certificate that cannot be verified.
    net::FtpLogin untrusted = ftpTestLogin(tls);
    untrusted.caFile = plain.certificateFile().isEmpty() ? dir.filePath(QStringLiteral("none.pem")) : plain.certificateFile();
    writeFile(dir.filePath(QStringLiteral("none.pem")), "");
    EXPECT_EQ(net::ftpUpload(ftpLocal(tls.port()), untrusted, {}, source, QStringLiteral("a.txt")).failure,
              net::FtpFailure::Tls);

    // Nobody listening: refused at once.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int closedPort = closed.serverPort();
    closed.close();
    EXPECT_EQ(net::ftpUpload(ftpLocal(closedPort), ftpTestLogin(tls), {}, source, QStringLiteral("a.txt")).failure,
              net::FtpFailure::Connect);

    // A server that accepts and never answers: given up after the stall time.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    net::FtpLogin quick = ftpTestLogin(tls);
    quick.stallSeconds = 2;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(net::ftpUpload(ftpLocal(silent.serverPort()), quick, {}, source, QStringLiteral("a.txt")).failure,
              net::FtpFailure::Timeout);
    EXPECT_LT(t.elapsed(), 10000);

    // A bad endpoint and an unreadable local file.
    EXPECT_EQ(net::ftpUpload(net::makeFtpEndpoint(QStringLiteral("x y"), {}), ftpTestLogin(tls), {}, source, QStringLiteral("a"))
                  .failure,
              net::FtpFailure::BadServer);
    EXPECT_EQ(net::ftpUpload(ftpLocal(tls.port()), ftpTestLogin(tls), {}, dir.filePath(QStringLiteral("gone")), QStringLiteral("a"))
                  .failure,
              net::FtpFailure::LocalFile);
}
