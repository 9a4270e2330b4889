// A document's contract as the documents see it: the link written when a
// document is saved, and where a contract's attachment lies (the folders
// beside the program, the stored names that may be used as they stand, the
// local file of a contract row), since deleting a document deletes its
// contract and that file. The contract register itself
// (masterdata/contracts.h) keeps the rest.
#pragma once

#include <QString>

// The location recorded for an attachment the FTP server holds.
inline const QString kFtpLocation = QStringLiteral("远程FTP服务器");

// The attachment folder of a type, in the program folder, with a trailing
// slash: "ghsht/" or "khht/".
QString AttachmentFolder(const QString& contractType);
// A plain file name: not empty, not "." or "..", no "/", "\" or ":", no
// control characters.
bool IsPlainFileName(const QString& name);
// The local attachment file of a contract row (its ht_type, ht_path and
// ht_fujian), "" when it has none, the FTP server keeps it or its stored name
// is no plain name.
QString ContractAttachmentFile(const QString& type, const QString& location, const QString& stored);
// The local attachment file of a contract ("" when it has none or the FTP
// server keeps it): what DeleteContract removes, for callers that delete the
// row inside a transaction of their own and the file after its commit.
QString ContractAttachmentPath(const QString& contractCode);

// The contract code of a document, written when the document is saved.
void LinkContract(const QString& contractCode, const QString& partyCode, const QString& docNo);
