// Storing and fetching one file on an FTP server with libcurl. The link is
// encrypted (explicit FTPS: AUTH TLS on the control link, protected data
// links) unless the caller allows plain FTP, in which case TLS is still
// tried first. Certificates are verified. Passwords are never logged and
// never appear in a result's text.
//
// A download lands in a temporary file beside its target and replaces the
// target only when it is complete, so a failed transfer leaves what was
// there before.
#pragma once

#include <QString>

namespace net {

struct FtpEndpoint {
    QString host;  // a plain host name or address, nothing else
    int port = 21;
    bool valid() const;
};

// The endpoint from the texts an operator enters: the host and the port as
// text ("" is port 21). A host that is no plain name or address, or a port
// that is no number from 1 to 65535, gives an invalid endpoint.
FtpEndpoint makeFtpEndpoint(const QString& host, const QString& portText);

struct FtpLogin {
    QString user;
    QString password;  // in clear; never logged
    bool allowPlain = false;  // FTP without TLS when the server offers none
    QString caFile;           // certificates to trust instead of the system's
    int connectTimeoutSeconds = 10;
    // A server that stops answering or a transfer that stalls for this long
    // ends the exchange.
    int stallSeconds = 20;
};

enum class FtpFailure {
    None,
    BadServer,  // host or port not usable
    BadName,    // a folder or file name that is no plain name
    LocalFile,  // the local file cannot be read or written
    Connect,    // host not found, connection refused
    Timeout,
    NoTls,      // the server offers no TLS and plain FTP is not allowed
    Tls,        // TLS handshake or certificate check failed
    Login,      // user name or password refused
    Folder,     // the server folder cannot be entered
    NotFound,   // the file is not on the server
    Transfer,   // the transfer was broken off or refused
    Other,
};

struct FtpResult {
    bool ok = false;
    FtpFailure failure = FtpFailure::None;
    long replyCode = 0;
    QString detail;  // libcurl's text (never holds the password)
};

// True for a name a server folder path may consist of: segments separated
// by "/" that are not empty, ".", "..", and hold no control characters or
// backslashes. "" (the login folder) is allowed.
bool isPlainFtpFolder(const QString& folder);

// Stores the local file in the server folder under `remoteName`, replacing
// a file of that name.
FtpResult ftpUpload(const FtpEndpoint& server, const FtpLogin& login, const QString& folder, const QString& localFile,
                    const QString& remoteName);
// Fetches `remoteName` of the server folder into `localFile`.
FtpResult ftpDownload(const FtpEndpoint& server, const FtpLogin& login, const QString& folder,
                      const QString& remoteName, const QString& localFile);

// What the user is told about a failed transfer.
QString ftpFailureText(const FtpResult& r);

}  // namespace net
