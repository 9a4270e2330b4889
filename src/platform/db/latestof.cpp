/*
 * Adds an SQL aggregate latest_of(date, id, value) to a SQLite connection, giving the value of the
 * row with the greatest date in each group, the higher id deciding between equal dates. The step
 * function keeps the best row so far in per-group engine memory; the final function returns its
 * value and destroys the strings held there.
 */
#include "platform/db/latestof.h"

#include <sqlite3.h>

#include <cstring>
#include <new>
#include <string>

namespace db {

namespace {

// The latest row so far of one group: its date, id and value. Lives in the
// engine's zeroed aggregate memory, constructed on the first row.
struct LatestOfState {
    bool constructed;
    bool has;
    sqlite3_int64 id;
    int type;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT or SQLITE_NULL
    sqlite3_int64 integer;
    double real;
    std::string date;
    std::string text;
};

void latestOfStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* s = static_cast<LatestOfState*>(sqlite3_aggregate_context(ctx, sizeof(LatestOfState)));
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (!s->constructed) {
        new (&s->date) std::string();
        new (&s->text) std::string();
        s->constructed = true;
    }
    // The text is fetched before its byte count, since the fetch may convert the value. A NULL
    // date counts as empty and sorts before every non-empty one.
    const auto* d = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const size_t n = d ? size_t(sqlite3_value_bytes(argv[0])) : 0;
    const sqlite3_int64 id = sqlite3_value_int64(argv[1]);
    if (s->has) {
        const size_t common = n < s->date.size() ? n : s->date.size();
        int c = common ? std::memcmp(d, s->date.data(), common) : 0;
        // With equal common bytes the shorter date is the earlier: "2024-05" comes before
        // "2024-05-01".
        if (c == 0) c = n < s->date.size() ? -1 : n > s->date.size() ? 1 : 0;
        // A row equal in both date and id replaces the stored one.
        if (c < 0 || (c == 0 && id < s->id)) return;
    }
    s->has = true;
    s->date.assign(d ? d : "", n);
    s->id = id;
    s->type = sqlite3_value_type(argv[2]);
    switch (s->type) {
    case SQLITE_INTEGER: s->integer = sqlite3_value_int64(argv[2]); break;
    case SQLITE_FLOAT: s->real = sqlite3_value_double(argv[2]); break;
    // A NULL in the latest row still wins, so the result is NULL rather than an older value.
    case SQLITE_NULL: break;
    default: {
        // Blobs land here too and are returned as text.
        s->type = SQLITE_TEXT;
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
        s->text.assign(t ? t : "", size_t(sqlite3_value_bytes(argv[2])));
    }
    }
}

void latestOfFinal(sqlite3_context* ctx) {
    // Size 0 allocates nothing, so a group without rows yields a null pointer and the result NULL.
    auto* s = static_cast<LatestOfState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->has) {
        sqlite3_result_null(ctx);
    } else {
        switch (s->type) {
        case SQLITE_INTEGER: sqlite3_result_int64(ctx, s->integer); break;
        case SQLITE_FLOAT: sqlite3_result_double(ctx, s->real); break;
        case SQLITE_TEXT: sqlite3_result_text(ctx, s->text.data(), int(s->text.size()), SQLITE_TRANSIENT); break;
        default: sqlite3_result_null(ctx);
        }
    }
    // The engine frees this memory without running destructors, so the strings must be destroyed
    // here, after the result was copied.
    if (s && s->constructed) {
        using std::string;
        s->date.~string();
        s->text.~string();
        s->constructed = false;
    }
}

}  // namespace

void registerLatestOf(sqlite3* handle) {
    sqlite3_create_function_v2(handle, "latest_of", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               nullptr, latestOfStep, latestOfFinal, nullptr);
}

}  // namespace db
