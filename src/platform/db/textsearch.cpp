/*
 * Finds a typed text in column values inside the engine, through an SQL function that
 * registerTextSearch() adds to a connection. textHitSql() writes the call and adds the typed text
 * to the bound values; for each row textHitFunction() lowers that text once, keeps it with the
 * statement and tries the columns through textContainsFolded() until one matches. A connection
 * must be registered before it compiles such a statement.
 */
#include "platform/db/textsearch.h"

#include <sqlite3.h>

#include <QByteArray>

namespace db {

namespace {

// Bytes of non-ASCII characters in UTF-8 are 128 or above, so they pass unchanged.
inline unsigned char textSearchFold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// The text of the first argument with its ASCII letters lowered, kept with
// the statement while the text stays the same.
struct TextSearchNeedle {
    QByteArray folded;
};

void textSearchFreeNeedle(void* p) { delete static_cast<TextSearchNeedle*>(p); }

void textHitFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    QByteArray local;
    const QByteArray* folded = nullptr;
    if (auto* kept = static_cast<TextSearchNeedle*>(sqlite3_get_auxdata(ctx, 0))) {
        folded = &kept->folded;
    } else {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        local = QByteArray(t ? t : "", sqlite3_value_bytes(argv[0]));
        for (char& c : local) c = char(textSearchFold(static_cast<unsigned char>(c)));
        // Points at the local copy, not the kept one: the engine may free what it is given below
        // at once.
        folded = &local;
        // Kept for the next rows of the statement (the engine may drop it).
        sqlite3_set_auxdata(ctx, 0, new TextSearchNeedle{local}, textSearchFreeNeedle);
    }
    for (int a = 1; a < argc; ++a) {
        if (sqlite3_value_type(argv[a]) == SQLITE_NULL) continue;
        const auto* h = reinterpret_cast<const char*>(sqlite3_value_text(argv[a]));
        if (h && textContainsFolded(h, sqlite3_value_bytes(argv[a]), folded->constData(), int(folded->size()))) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

}  // namespace

// With needle "ab" and hay "xAB", `last` is 1: x is passed over at 0, A equals the upper-case
// first letter at 1, B folds to b, and the match is found. Bounding `i` by `last` keeps hay[i + k]
// inside the text.
bool textContainsFolded(const char* hayIn, int hayBytes, const char* needleIn, int needleBytes) {
    if (needleBytes <= 0) return true;
    if (hayBytes < needleBytes) return false;
    const auto* hay = reinterpret_cast<const unsigned char*>(hayIn);
    const auto* needle = reinterpret_cast<const unsigned char*>(needleIn);
    const unsigned char first = needle[0];
    const unsigned char firstUpper = first >= 'a' && first <= 'z' ? first - 32 : first;
    const int last = hayBytes - needleBytes;
    for (int i = 0; i <= last; ++i) {
        const unsigned char c = hay[i];
        if (c != first && c != firstUpper) continue;
        int k = 1;
        while (k < needleBytes && textSearchFold(hay[i + k]) == needle[k]) ++k;
        if (k == needleBytes) return true;
    }
    return false;
}

void registerTextSearch(sqlite3* handle) {
    sqlite3_create_function_v2(handle, "text_hit", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               textHitFunction, nullptr, nullptr, nullptr);
}

QString textHitSql(const QStringList& expressions, const QString& text, QVariantList& params) {
    if (text.isEmpty() || expressions.isEmpty()) return QStringLiteral("1");
    // The text's placeholder stands before the expressions, so this piece must follow the
    // placeholders of the values already in `params`. Columns name and code give "text_hit(?,
    // name, code)"; the "1" above adds no value.
    params << text;
    return QStringLiteral("text_hit(?, ") + expressions.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace db
