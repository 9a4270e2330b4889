// A read a window leaves to another thread so that it never waits for it
// (a footer's total over many rows): one statement run on a connection of
// its own to the same file, its rows handed back on the window's thread.
// A newer read drops the one before it: the statement running is stopped
// and its rows never handed back.
#pragma once

#include "platform/db/db.h"

#include <QObject>
#include <functional>
#include <memory>

namespace db {

class BackgroundRead : public QObject {
public:
    using Done = std::function<void(const ResultSet& rows)>;
    explicit BackgroundRead(QObject* parent = nullptr);
    // Stops a read still running and waits for its thread.
    ~BackgroundRead() override;
    BackgroundRead(const BackgroundRead&) = delete;
    BackgroundRead& operator=(const BackgroundRead&) = delete;

    // Runs `sql` with `params` on a connection of its own to the file of
    // `conn` and calls `done` with its rows on this object's thread, unless
    // a newer start() or cancel() came first. A connection that is not a
    // file's (a workbook), or a read that fails to start, runs on `conn`
    // at once. A read that fails calls nothing: the window keeps its old
    // figure cleared.
    void start(Connection* conn, const QString& sql, const QVariantList& params, Done done);
    // Drops the read running: its rows are never handed back.
    void cancel();
    // True while a read has not handed back its rows.
    bool pending() const;
    // Waits for the read running and hands back its rows now (for a caller
    // that needs the figure at once: printing, tests).
    void finish();

private:
    struct Run;
    void deliver(const std::shared_ptr<Run>& run);
    void stopRunning();
    std::unique_ptr<SqlConnection> m_reader;
    std::shared_ptr<Run> m_run;
};

}  // namespace db
