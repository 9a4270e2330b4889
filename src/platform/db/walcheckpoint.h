// Checkpoints of a connection's write-ahead log, taken out of the commits
// that fill it.
//
// SQLite folds the log back into the database file (a checkpoint) inside
// the commit that takes the log past a size, so the document posted last
// pays for copying and syncing every page written since. Here the commit
// only notes that the log wants folding; the fold runs when the program is
// idle (the thread's event loop runs a zero timer), as a passive checkpoint
// that never waits for readers or writers of either program and never runs
// while the connection has a transaction or a statement open (it tries
// again a little later). Past a hard cap a commit folds at once when the
// log already waited for an idle moment, so the log cannot grow without
// bound in a program that is never idle (it stays within the cap and the
// pages of two transactions); a thread without an event loop folds at once
// as before. Nothing changes in what is
// durable or what readers see: a commit is on disk when it returns (the
// log is synced), and every connection reads committed data from the log
// until it is folded.
#pragma once

#include <QTimer>
#include <functional>

struct sqlite3;

namespace db {

class WalCheckpoints {
public:
    // The log's size in pages from which an idle checkpoint is wanted (the
    // engine's own default for its automatic one) and past which a commit
    // checkpoints at once when an idle checkpoint is still waiting.
    static constexpr int kIdlePages = 1000;
    static constexpr int kCapPages = 10000;

    // Installed on an open handle; `busy` tells when the connection holds a
    // transaction of its own (nothing is folded then).
    WalCheckpoints(sqlite3* handle, std::function<bool()> busy);
    ~WalCheckpoints();
    WalCheckpoints(const WalCheckpoints&) = delete;
    WalCheckpoints& operator=(const WalCheckpoints&) = delete;

    void setPages(int idlePages, int capPages);
    int idlePages() const { return m_idlePages; }
    int capPages() const { return m_capPages; }

    // An idle checkpoint is waiting to run (or to be tried again).
    bool pending() const { return m_pending; }
    // Runs a waiting checkpoint now (the connection is about to close).
    void flush();
    // The connection's outermost transaction ended: a checkpoint that had
    // to wait for it is tried at the next idle moment.
    void transactionEnded();
    // Checkpoints taken so far (for tests and figures): in commits (past
    // the cap, or without an event loop) and when idle.
    int checkpointsInCommit() const { return m_inCommit; }
    int checkpointsWhenIdle() const { return m_whenIdle; }
    // The log's size in pages after this connection's last commit.
    int logPagesAtLastCommit() const { return m_lastPages; }

private:
    static int onCommit(void* self, sqlite3*, const char* schema, int pages);
    bool canDefer() const;
    // A passive checkpoint; true when the log was folded whole.
    bool checkpoint(bool* refused = nullptr);
    void onIdle();

    sqlite3* m_handle;
    std::function<bool()> m_busy;
    QTimer m_timer;
    int m_idlePages = kIdlePages;
    int m_capPages = kCapPages;
    bool m_pending = false;
    int m_retries = 0;
    int m_inCommit = 0;
    int m_whenIdle = 0;
    int m_lastPages = 0;
};

}  // namespace db
