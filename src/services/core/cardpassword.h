// Member card passwords: the stored form and the one check every place that
// asks for a card password uses (the member windows of both programs, card
// replacement and transfer, and the till's member selection).
//
// A card password is stored as an argon2id hash in libsodium's string form
// ("$argon2id$v=19$m=...,t=...,p=1$salt$hash"), whose prefix is the marker.
// The cost is fit for short card PINs checked at the till and hashed per row
// of an import (a few milliseconds a hash). A stored value without the
// marker is a clear text written by an earlier version and is compared as
// it stands. An empty password is hashed like any other.
#pragma once

#include <QString>
#include <QStringList>

namespace passwords {

inline constexpr int kCardPasswordMaxLength = 16;

// The typed password as the dialogs store it: trimmed and cleaned like a name.
QString CardPasswordText(const QString& typed);
// The stored form of a password text, taken as given (the import stores the
// workbook's cell without the dialogs' cleaning).
QString CardPasswordHash(const QString& text);
// The stored forms of many password texts, in their order, hashed on
// several threads (each with its own salt; for an import's rows).
QStringList CardPasswordHashes(const QStringList& texts);
bool IsCardPasswordHash(const QString& stored);
// True when the entered password matches the stored value: the entry
// trimmed and cleaned as the dialogs store it, or only trimmed (as an import
// stored it), hashed with the stored salt; a stored value without the marker
// is compared with the entry as clear text.
bool CheckCardPassword(const QString& stored, const QString& entered);
// The same against the member's stored password; false when no such member.
bool CheckMemberPassword(const QString& memberCode, const QString& entered);

}  // namespace passwords
