// Reads a window leaves to another thread so that it never waits for them
// (a footer's total over many rows, the searched columns of a list): run on
// a connection of its own to the same file, the result handed back on the
// window's thread. A newer read drops the one before it: the statement
// running is stopped and its result never handed back.
#pragma once

#include "platform/db/db.h"

#include <QObject>
#include <functional>
#include <memory>

namespace db {

class BackgroundRead : public QObject {
public:
    using Done = std::function<void(const ResultSet& rows)>;
    using Work = std::function<void(Connection& reader)>;
    explicit BackgroundRead(QObject* parent = nullptr);
    // Stops a read still running and waits for its thread.
    ~BackgroundRead() override;
    BackgroundRead(const BackgroundRead&) = delete;
    BackgroundRead& operator=(const BackgroundRead&) = delete;

    // Runs `work` on another thread with a connection of its own to the
    // file of `conn` (only statements run there), then `done` on this
    // object's thread, unless a newer run or cancel() came first or `conn`
    // has been closed or destroyed meanwhile. Where
    // there is no such connection to give (not a file's connection, one
    // inside a transaction: its own rows are not seen elsewhere yet, a file
    // that cannot be opened again), `work` runs on `conn` at once, then
    // `done`. Work that fails (throws) calls nothing.
    void run(Connection* conn, Work work, std::function<void()> done);
    // True when a read of `conn` can be run beside it (see run()).
    static bool canReadBeside(Connection* conn);
    // Work that reads side by side (SelectSideBySide) on the connection it
    // is given uses that connection's helpers: the first `n` of them are
    // opened on this thread with the connection, as it is, never on the
    // other thread (a connection is closed on the thread that opened it).
    void setHelpers(int n) { m_helpers = n; }
    // One statement run so, its rows handed to `done`.
    void start(Connection* conn, const QString& sql, const QVariantList& params, Done done);
    // Drops the read running: nothing is handed back.
    void cancel();
    // True while a read has not handed back its result.
    bool pending() const;
    // Waits for the read running and hands back its result now (for a
    // caller that needs it at once: printing, tests).
    void finish();
    // Reads of the program started beside and not yet handed back or
    // dropped (for benchmarks that wait until a window has settled).
    static int inFlight();

private:
    struct Run;
    void deliver(const std::shared_ptr<Run>& run);
    void stopRunning();
    std::unique_ptr<SqlConnection> m_reader;
    std::shared_ptr<Run> m_run;
    int m_helpers = 0;
};

}  // namespace db
