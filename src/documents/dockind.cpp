/*
 * Holds the registry of document kinds: registrars put getters in under upper-cased prefixes, and
 * lookups fetch them by a number's first two letters.
 */
#include "documents/dockind.h"

#include <QHash>

namespace documents {

namespace {
// A function-local static is built on first use, so registrars running during static
// initialization can already insert.
QHash<QString, KindGetter>& registeredKinds() {
    static QHash<QString, KindGetter> kinds;
    return kinds;
}
}  // namespace

KindRegistrar::KindRegistrar(const QString& prefix, KindGetter kind) { registeredKinds().insert(prefix.toUpper(), kind); }

const DocumentKind* RegisteredKindOf(const QString& docNo) {
    const KindGetter k = registeredKinds().value(docNo.left(2).toUpper());
    return k ? &k() : nullptr;
}

}  // namespace documents
