/*
 * Builds the SQL conditions that tell one program's unsaved rows from other rows, and the values
 * bound to them. A condition and its values come from separate calls, so a statement must use both
 * in the same order. All of them draw on one key, kept in a function's static string.
 */
#include "services/core/entryowner.h"

#include "services/core/context.h"

#include <QCryptographicHash>
#include <QUuid>

namespace {

QString& key() {
    static QString k;
    return k;
}

QString keyOf(const QByteArray& identity) {
    return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(16));
}

QString col(const QString& alias, const char* name) {
    return alias.isEmpty() ? QString::fromLatin1(name) : alias + QLatin1Char('.') + QString::fromLatin1(name);
}

}  // namespace

QString ProgramKey() {
    // Without an identity set beforehand, a random one gives a key that holds while the process
    // runs.
    if (key().isEmpty()) key() = keyOf(QUuid::createUuid().toByteArray());
    return key();
}

void SetProgramKeyFrom(const QString& identity) { key() = keyOf(identity.toUtf8()); }

QString OwnRows(const QString& alias) {
    return QStringLiteral("coalesce(%1,'')=? and coalesce(%2,'') in ('',?)")
        .arg(col(alias, "a_name"), col(alias, "a_inst"));
}

QVariantList OwnParams() { return {CurrentOperatorName, ProgramKey()}; }

QString OwnRowsOfKind(const QString& alias) {
    return OwnRows(alias) + QStringLiteral(" and coalesce(%1,'')=?").arg(col(alias, "ts_kind"));
}

QVariantList OwnParamsOfKind(const QString& kind) { return OwnParams() << kind; }

// OwnRows negated term by term. The coalesce calls keep a null column from making the condition
// null, which would lose the row.
QString OthersRows(const QString& alias) {
    return QStringLiteral("(coalesce(%1,'')<>? or coalesce(%2,'') not in ('',?))")
        .arg(col(alias, "a_name"), col(alias, "a_inst"));
}
