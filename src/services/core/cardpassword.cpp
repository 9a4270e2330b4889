/*
 * Turns card password texts into salted argon2id strings and checks entered ones against what is
 * stored. Single and bulk hashing share one routine, the bulk form spreading it over threads that
 * claim texts from a common counter. Checking first tells a hash from clear text by its marker,
 * then tries the cleaned entry and, if need be, the merely trimmed one. libsodium is initialised
 * before hashing or verifying.
 */
#include "services/core/cardpassword.h"

#include "services/core/lookups.h"
#include "services/core/svcdb.h"

#include <sodium.h>

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace passwords {

namespace {

// argon2id at 1 MiB and two passes: a few milliseconds a hash.
constexpr unsigned long long kCardHashOps = 2;
constexpr size_t kCardHashMemory = 1u << 20;
const char kCardHashMarker[] = "$argon2id$";

void cardsEnsureSodium() {
    // sodium_init answers 1 when the library was already initialised, so only a negative result is
    // a failure.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("The password library could not be initialised");
}

bool cardsVerify(const QByteArray& hash, const QString& text) {
    const QByteArray pw = text.toUtf8();
    // Cost and salt are read from the hash string itself, so changing the constants above leaves
    // stored hashes checkable.
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

}  // namespace

QString CardPasswordText(const QString& typed) { return SanitizeName(typed.trimmed()); }

bool IsCardPasswordHash(const QString& stored) { return stored.startsWith(QLatin1String(kCardHashMarker)); }

QString CardPasswordHash(const QString& text) {
    cardsEnsureSodium();
    const QByteArray pw = text.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()), kCardHashOps,
                              kCardHashMemory, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("Not enough memory to protect the card password");
    const QString stored = QString::fromLatin1(out);
    sodium_memzero(out, sizeof out);
    return stored;
}

QStringList CardPasswordHashes(const QStringList& texts) {
    cardsEnsureSodium();  // once, before the workers start
    const int n = int(texts.size());
    std::vector<QString> hashes(size_t(std::max(n, 0)));
    // Each hash holds its own megabyte and is bound by the processor: one
    // worker a core, never more workers than texts.
    const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(n, 1));
    // Each index is handed out once, so workers write separate elements and need no lock for the
    // results.
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        try {
            for (int i = next++; i < n; i = next++) hashes[size_t(i)] = CardPasswordHash(texts.at(i));
        } catch (...) {
            // An exception leaving a thread's function would terminate the program, so the first
            // one is kept for the caller.
            const std::lock_guard<std::mutex> hold(failureLock);
            if (!failure) failure = std::current_exception();
            next = n;  // the others stop at their next text
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(workers - 1));
    // The calling thread is a worker too: 3 texts on 8 cores give 3 workers, 2 of them started
    // here.
    for (int w = 1; w < workers; ++w) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
    return QStringList(hashes.begin(), hashes.end());
}

bool CheckCardPassword(const QString& stored, const QString& entered) {
    const QString cleaned = CardPasswordText(entered);
    const QString trimmed = entered.trimmed();
    if (!IsCardPasswordHash(stored)) return stored == cleaned || stored == trimmed;  // clear text of an earlier version
    cardsEnsureSodium();
    const QByteArray hash = stored.toLatin1();
    if (cardsVerify(hash, cleaned)) return true;
    // The second, equally slow verification runs only when cleaning changed the entry.
    return trimmed != cleaned && cardsVerify(hash, trimmed);
}

bool CheckMemberPassword(const QString& memberCode, const QString& entered) {
    const db::ResultSet r =
        svc::select(QStringLiteral("select hy_mm from jxc_hyxx where hy_sn=? limit 1"), {memberCode});
    return !r.rows.isEmpty() && CheckCardPassword(r.rows.at(0).value(0).toString(), entered);
}

}  // namespace passwords
