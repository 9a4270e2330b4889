// Operator passwords: the text that is compared (trimmed, then cleaned like a
// name), the stored form (empty stays empty, anything else a salted one-way
// hash) and the check every place that asks for an operator's password uses.
// Older databases hold clear texts in jxc_admin.a_pwd; they still match and
// give way to the hash form at the next change.
#pragma once

#include <QString>

namespace passwords {

// The longest password any field takes: the login, the screen lock, the
// password change and the operator editor alike, so a password set in one
// is never cut short in another. Earlier versions stored clear texts of up
// to 32 characters, which must still be typed in full.
constexpr int kPasswordMaxLength = 32;

// The typed password as it is compared and hashed.
QString PasswordText(const QString& typed);
// The value to store in a_pwd for a typed password ("" for an empty one).
QString StoredPasswordForm(const QString& typed);
// True when the stored value is in the hash form.
bool IsPasswordHash(const QString& stored);
// The operator password check.
bool CheckOperatorPassword(const QString& stored, const QString& typed);

// Reads a_pwd of the operator by name (bound) and checks the typed password;
// false when the operator has no row.
bool CheckOperatorPasswordByName(const QString& operatorName, const QString& typed);
// Stores the typed password's stored form for the operator; returns the rows changed.
int SetOperatorPassword(const QString& operatorName, const QString& typed);

}  // namespace passwords
