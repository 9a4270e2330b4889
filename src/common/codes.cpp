/*
 * Answers for the code, numbering and existence calls, none of which reads or writes the database.
 * The routines that would return a new code or number, and the two that take a goods class record,
 * end in db::Error, so a caller must be ready to catch it. The checks report no match and the
 * remaining calls return without effect, so code that only tests or ensures something runs on.
 */
#include "common/codes.h"

#include "common/svcdb.h"
#include "platform/db/db.h"

QString NextCode(const QString&, const QString&) { throw db::Error(QStringLiteral("NextCode: not yet")); }
QString NextAccountSetCode(const QString&, const QString&) { throw db::Error(QStringLiteral("not yet")); }
QString NextMemberNo(const QString&, const QString&) { throw db::Error(QStringLiteral("not yet")); }
QString NextGoodsClassCode(const QString&) { throw db::Error(QStringLiteral("not yet")); }
QString NextGoodsCode(const QString&) { throw db::Error(QStringLiteral("not yet")); }
void InitGoodsClassRecord(db::Query*) { throw db::Error(QStringLiteral("not yet")); }
void RenameGoodsClassRecord(db::Query*, const QString&) { throw db::Error(QStringLiteral("not yet")); }
QString NextDocNo(const QString&, const QString&, const QString&) { throw db::Error(QStringLiteral("not yet")); }
QString NextDocNoForDate(const QString&, const QString&, const QString&, const QString&) {
    throw db::Error(QStringLiteral("not yet"));
}
// False for every number, so a caller that tests before saving goes on with the number it has.
bool IsDocNoUsedByOther(const QString&, const QString&, const QString&) { return false; }
void ResolveDocNoConflict(const QString&, const QString&) {}
bool RecordExists(const QString&, const QString&, const SqlWhere&) { return false; }
bool ValueExists(const QString&, const QString&, const QVariant&) { return false; }
// Empty is the no-match answer, in step with ValueExists, which answers false for the same
// arguments.
QString FindFirstId(const QString&, const QString&, const QVariant&) { return {}; }
void EnsureZone(const QString&) {}
