// Secrets the system has to send on (the mailbox's authorization password,
// the payment gateway's merchant key, the SMS gateway password) are stored
// encrypted: libsodium's secretbox (XSalsa20-Poly1305) under a per-
// installation key. The key is 32 random bytes in the file "secret.key" in
// the program folder, beside the data folder, created on first use and
// readable by its owner only. A stored secret reads "enc:" followed by the
// base64 of nonce and ciphertext; a stored value without that mark is a clear
// text of an earlier version and is read as it is (it is encrypted at the
// next save). Secrets are never logged and never shown back in full.
#pragma once

#include <QString>

namespace secrets {

// The mark that begins an encrypted stored value.
inline const QString kEncryptedMark = QStringLiteral("enc:");

// The stored form of a secret; "" for "".
QString encryptSecret(const QString& plain);
// The secret of a stored value: a marked value is decrypted, an unmarked one
// is returned unchanged. A marked value that does not decrypt under this
// installation's key (damaged, or from another installation) gives "" and
// sets *ok to false.
QString decryptSecret(const QString& stored, bool* ok = nullptr);
// True when the stored value carries the mark.
bool isEncrypted(const QString& stored);
// What a form may show for a stored value: "" when nothing is stored,
// otherwise a fixed mask that tells nothing about the secret's length.
QString maskedSecret(const QString& stored);

// Path of the key file of the current program folder.
QString keyFilePath();

}  // namespace secrets
