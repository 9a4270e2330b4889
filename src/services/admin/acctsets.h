// Account sets: separate database files of the same schema, listed in the
// registry data/codeinfo.dll (table jxc_xtzt). Making, describing, deleting,
// backing up and restoring a set. The registry connection of the data module
// is used (and opened for the call when it is closed); a set's file is only
// ever a plain file name in the folder data, never the open database.
#pragma once

#include "services/admin/backup.h"

#include <QVector>

namespace datacare {

struct AccountSet {
    qint64 id = 0;
    QString code;    // zt_sn, "100001" is the built-in set
    QString name;    // zt_name
    QString note;    // zt_note
    QString dbName;  // zt_dbname, in the folder data
    bool isDefault = false;
    bool disabled = false;
};

inline const QString kBuiltInAccountSet = QStringLiteral("100001");

QVector<AccountSet> AccountSets();  // in registry order (id)
// The set of that id; a set with id 0 when there is none.
AccountSet AccountSetById(qint64 id);

// Makes a new set: the next code, a fresh database file "jxc_" + code +
// ".mdb" holding only the seed rows, then its registry row (clearing the
// other sets' default mark when it is the default). The name is required;
// name and note are stored sanitized. The outcome's file is the new set's
// database file.
FileOutcome AddAccountSet(const QString& name, const QString& note, bool isDefault, bool disabled);
// Describes a set anew; then the default rule.
Outcome ModifyAccountSet(qint64 id, const QString& name, const QString& note, bool isDefault, bool disabled);
// The delete's refusal (an unknown set, the default, the built-in set) or,
// when it may go on, its question.
Checks CheckDeleteAccountSet(qint64 id);
// Deletes a set's row and its file; the default and the built-in set are
// refused. Then the default rule.
Outcome DeleteAccountSet(qint64 id);
// When no set is the default, the built-in set becomes it.
void ApplyAccountSetDefaultRule();

// Copies the set's file into `folder` as name + time + ".DAT" (the name made
// fit for a file name), checked.
FileOutcome BackupAccountSet(qint64 id, const QString& folder, const db::Progress& progress = {});
// Refuses the restore of an unknown set and of the set of the open database
// (that one is restored from the backup window); done otherwise.
Outcome CheckRestoreAccountSet(qint64 id);
// Replaces the set's file by a checked copy of `file`, which must be a sound
// database of this system. The set of the open database is refused.
FileOutcome RestoreAccountSet(qint64 id, const QString& file, const db::Progress& progress = {});

// A set name as the start of a file name: path separators and the
// characters file systems refuse become '_'.
QString AccountSetFilePrefix(const QString& name);

}  // namespace datacare
