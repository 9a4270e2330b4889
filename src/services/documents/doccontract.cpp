/*
 * Finds where a contract's attachment lies on disk and links contracts to a party and a document.
 * ContractAttachmentPath reads the contract row and passes its fields to ContractAttachmentFile,
 * which returns "" unless a local path can be formed.
 */
#include "services/documents/doccontract.h"

#include "platform/os/paths.h"
#include "services/posting/posting_sql.h"

using namespace posting;

QString AttachmentFolder(const QString& contractType) {
    // Any type other than exactly "kh" gets the second folder. The closing slash matters, as the
    // file name is appended directly.
    return os::programPath(contractType == QLatin1String("kh") ? QStringLiteral("khht/") : QStringLiteral("ghsht/"));
}

// Refuses names that could lead out of the folder or to a drive: "a/b.pdf", "..", "c:x".
bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
            c == QLatin1Char(':'))
            return false;
    return true;
}

QString ContractAttachmentFile(const QString& type, const QString& location, const QString& stored) {
    // An empty location or kFtpLocation means there is no local file to point to.
    if (location.isEmpty() || location == kFtpLocation || !IsPlainFileName(stored)) return {};
    return AttachmentFolder(type) + stored;
}

QString ContractAttachmentPath(const QString& contractCode) {
    // When several rows share the number, the lowest id counts.
    const Rows r = Sel(QStringLiteral("select ht_type, ht_path, ht_fujian from jxc_htgl where ht_sn=? order by id limit 1"),
                       {contractCode});
    if (r.empty()) return {};
    return ContractAttachmentFile(r.s(0, "ht_type"), r.s(0, "ht_path"), r.s(0, "ht_fujian"));
}

void LinkContract(const QString& contractCode, const QString& partyCode, const QString& docNo) {
    // Changes every row with that ht_sn, and none when the number is unknown.
    Exec(QStringLiteral("update jxc_htgl set ghs_sn=?, gl_djh=? where ht_sn=?"), {partyCode, docNo, contractCode});
}
