// The contract register and its attachments.
//
// An attachment is copied into "ghsht/" (supplier contracts) or "khht/"
// (customer contracts) in the program folder under a stored name made from
// the save time and the source file's extension, and, when an FTP server is
// configured, uploaded to it (net/ftp.h: FTPS unless the installation allows
// plain FTP). A contract records only what happened: the FTP marker only
// when the upload succeeded, the local folder only when the copy did; a
// failed copy or upload writes nothing.
//
// Paths are never taken from the database as they stand: the folder is
// rebuilt from the program folder and the contract type, and a stored file
// name is used only when it is a plain name (no separators, not "." or
// "..").
#pragma once

#include "platform/net/ftp.h"
#include "services/documents/doccontract.h"
#include "services/core/outcome.h"

#include <QString>


// The settings of jxc_ftpcs, the password in clear.
struct FtpSettings {
    QString host;
    QString user;
    QString password;
    QString port;
    QString folder;
    bool configured() const { return !host.trimmed().isEmpty(); }
};
// The stored settings; a stored password is decrypted (a clear one of an
// older database is read as it is). Empty settings when there is no row.
FtpSettings LoadFtpSettings();
// Replaces the settings row; the password is stored encrypted.
[[nodiscard]] Outcome SaveFtpSettings(const FtpSettings& s);
// How the client logs in with the settings: the installation's
// "allow_plain_ftp" and "ftp_ca_file" of install.ini, the given time-outs.
net::FtpLogin FtpLoginOf(const FtpSettings& s);
// The test hook: replaces the login options the installation gives (tests
// trust their server's certificate with it). Pass {} to restore.
void SetFtpLoginOverride(const net::FtpLogin* login);

// ------------------------------------------------------------- attachments
// "ghs" or "kh" from the dialog's type ("0" supplier, "1" customer).
QString ContractTypeOf(const QString& dialogType);
// The stored name of an attachment saved now into `folder`:
// "yyyyMMddhhmmsszzz" (with "_1", "_2" ... when that name is taken in the
// folder or by another contract) and the source's extension (dropped when it
// is no plain name).
QString StoredAttachmentName(const QString& sourcePath, const QString& folder);

// ------------------------------------------------------------------ saving
struct ContractSave {
    QString code;          // "" to add
    QString type;          // "ghs" or "kh"
    QString name;          // shown name; stored cleaned (SanitizeName)
    QString date;          // "yyyy-MM-dd"
    QString handlerCode;   // u_sn
    QString partyCode;
    QString note;
    QString sourceFile;    // a file chosen now, "" to keep the attachment
};
// Refuses a missing party ("必须选择合同单位！"), name ("合同名称必须填写！")
// or handler ("请选择经办人！"); copies and uploads a chosen file first and
// writes nothing when either fails (the message says why); then writes the
// row in one transaction. *savedCode holds the contract's code.
[[nodiscard]] Outcome SaveContract(const ContractSave& s, QString* savedCode = nullptr);

// Deletes the contract, clears the contract code of the purchase receipt or
// sale it belongs to, and removes its local attachment file.
[[nodiscard]] Outcome DeleteContractRecord(const QString& code);
// Deletes the contract of a document that is deleted or abandoned unsaved.
void DeleteContract(const QString& contractCode);

// The local file of the contract's attachment, fetched from the FTP server
// first when the server holds it. Refuses a contract without attachment, a
// stored name that is no plain name and a failed download.
[[nodiscard]] Outcome FetchAttachment(const QString& code, QString* localPath);
