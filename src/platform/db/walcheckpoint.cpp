#include "platform/db/walcheckpoint.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <cstring>
#include <sqlite3.h>

namespace db {

namespace {
// A checkpoint that could not fold the whole log (a reader of the other
// program still uses its older part, or the file was busy) is tried again
// after these waits, doubled each time; then the next commit asks again.
constexpr int kWalRetryFirstMs = 250;
constexpr int kWalRetries = 6;
// A checkpoint held back by the connection's own transaction waits for its
// end (transactionEnded), or at most this long.
constexpr int kWalTransactionWaitMs = 250;
}  // namespace

WalCheckpoints::WalCheckpoints(sqlite3* handle, std::function<bool()> busy)
    : m_handle(handle), m_busy(std::move(busy)) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { onIdle(); });
    // Replaces the engine's automatic checkpoint of the connection.
    sqlite3_wal_hook(m_handle, &WalCheckpoints::onCommit, this);
}

WalCheckpoints::~WalCheckpoints() {
    m_timer.stop();
    sqlite3_wal_hook(m_handle, nullptr, nullptr);
}

void WalCheckpoints::setPages(int idlePages, int capPages) {
    m_idlePages = qMax(1, idlePages);
    m_capPages = qMax(m_idlePages, capPages);
}

bool WalCheckpoints::canDefer() const {
    QThread* owner = m_timer.thread();
    return QThread::currentThread() == owner && QAbstractEventDispatcher::instance(owner) != nullptr;
}

// Called by the engine after every commit of this connection that wrote
// pages, with the locks of the commit released; `pages` is the log's size.
int WalCheckpoints::onCommit(void* self, sqlite3*, const char* schema, int pages) {
    auto* w = static_cast<WalCheckpoints*>(self);
    if (std::strcmp(schema, "main") == 0) w->m_lastPages = pages;
    if (std::strcmp(schema, "main") != 0 || pages < w->m_idlePages) return SQLITE_OK;
    // Past the cap the log is folded at once when it already waited for an
    // idle moment that did not come: the log stays within the cap and two
    // transactions' pages however busy the program is. A single large
    // transaction after an idle moment still leaves its fold to the next one.
    if ((pages >= w->m_capPages && w->m_pending) || !w->canDefer()) {
        ++w->m_inCommit;
        if (w->checkpoint()) {
            w->m_pending = false;
            w->m_timer.stop();
        }
        return SQLITE_OK;
    }
    w->m_pending = true;
    w->m_retries = 0;
    w->m_timer.start(0);
    return SQLITE_OK;
}

bool WalCheckpoints::checkpoint(bool* refused) {
    int logPages = -1, folded = -1;
    const int rc = sqlite3_wal_checkpoint_v2(m_handle, "main", SQLITE_CHECKPOINT_PASSIVE, &logPages, &folded);
    // BUSY: another checkpoint runs; LOCKED: a statement of this connection
    // is still reading.
    const int primary = rc & 0xff;
    if (refused) *refused = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    if (rc != SQLITE_OK) return false;
    return folded >= logPages;
}

void WalCheckpoints::onIdle() {
    if (!m_pending) return;
    if (m_busy() || !sqlite3_get_autocommit(m_handle)) {
        m_timer.start(kWalTransactionWaitMs);
        return;
    }
    bool refused = false;
    const bool whole = checkpoint(&refused);
    if (!refused) ++m_whenIdle;
    if (whole) {
        m_pending = false;
        return;
    }
    if (m_retries >= kWalRetries) {
        m_pending = false;
        return;
    }
    m_timer.start(kWalRetryFirstMs << m_retries);
    ++m_retries;
}

void WalCheckpoints::transactionEnded() {
    if (m_pending && canDefer()) m_timer.start(0);
}

void WalCheckpoints::flush() {
    if (!m_pending) return;
    m_timer.stop();
    m_pending = false;
    if (!m_busy() && sqlite3_get_autocommit(m_handle)) checkpoint();
}

}  // namespace db
