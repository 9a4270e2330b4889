/*
 * Turns typed operator passwords into the form kept in jxc_admin and checks later input against
 * it. Setting and checking both clean the text through PasswordText first, so they work on the
 * same characters. A stored value is empty, an Argon2 string from libsodium or clear text, and the
 * check chooses its comparison by that form.
 */
#include "services/core/password.h"

#include "services/core/lookups.h"
#include "data/dbo.h"
#include "platform/db/db.h"

#include <sodium.h>

#include <QByteArray>
#include <stdexcept>

namespace passwords {

namespace {
const char kHashPrefix[] = "$argon2";

// The static keeps the first result, so after a failed start every later call throws too.
void ensureSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("The password library could not be initialised");
}
}  // namespace

// Changing this clean-up would stop existing hashes from matching wherever the result differs.
QString PasswordText(const QString& typed) { return SanitizeName(typed.trimmed()); }

bool IsPasswordHash(const QString& stored) {
    // Clear texts of earlier versions are at most 32 characters and, having
    // passed the name clean-up, never hold an ASCII "$".
    return stored.startsWith(QLatin1String(kHashPrefix)) && stored.size() > 32;
}

// Blank input gives an empty string, not a hash. Each hash has a fresh random salt, so equal
// passwords give different strings.
QString StoredPasswordForm(const QString& typed) {
    const QString text = PasswordText(typed);
    if (text.isEmpty()) return QString();
    ensureSodium();
    const QByteArray pw = text.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Not enough memory to protect the password");
    QString stored = QString::fromLatin1(out);
    sodium_memzero(out, sizeof out);
    return stored;
}

bool CheckOperatorPassword(const QString& stored, const QString& typed) {
    const QString text = PasswordText(typed);
    if (stored.isEmpty()) return text.isEmpty();
    if (!IsPasswordHash(stored)) return stored == text;  // clear text of an earlier version
    if (text.isEmpty()) return false;
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray pw = text.toUtf8();
    // The salt and cost limits are read from the hash itself, so hashes made under other limits
    // still verify.
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size())) == 0;
}

bool CheckOperatorPasswordByName(const QString& operatorName, const QString& typed) {
    db::Query* q = OpenSelect(QStringLiteral("select a_pwd from jxc_admin where a_name=?"), {operatorName});
    const bool found = !q->isEmpty();
    const QString stored = found ? q->field(QStringLiteral("a_pwd")).asString() : QString();
    q->close();
    // An unknown name leaves stored empty, which would match a blank password without the found
    // test.
    return found && CheckOperatorPassword(stored, typed);
}

int SetOperatorPassword(const QString& operatorName, const QString& typed) {
    const int n = ExecSQL(QStringLiteral("update jxc_admin set a_pwd=? where a_name=?"),
                          {StoredPasswordForm(typed), operatorName});
    CheckpointMainDb();
    return n;
}

}  // namespace passwords
