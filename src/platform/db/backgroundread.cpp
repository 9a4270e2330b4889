#include "platform/db/backgroundread.h"

#include <QMetaObject>
#include <QPointer>
#include <QUuid>
#include <atomic>
#include <chrono>
#include <thread>

namespace db {

struct BackgroundRead::Run {
    Done done;
    ResultSet rows;
    bool failed = false;
    std::atomic<bool> dropped{false};
    std::atomic<bool> ended{false};
    std::thread thread;
};

BackgroundRead::BackgroundRead(QObject* parent) : QObject(parent) {}

BackgroundRead::~BackgroundRead() {
    stopRunning();
    m_reader.reset();
}

void BackgroundRead::stopRunning() {
    if (!m_run) return;
    m_run->dropped = true;
    if (m_run->thread.joinable()) {
        // Told again until the thread ends: a statement not yet begun when
        // first told would otherwise run to its end.
        while (!m_run->ended) {
            if (m_reader) m_reader->interrupt();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        m_run->thread.join();
    }
    m_run.reset();
}

void BackgroundRead::cancel() { stopRunning(); }

bool BackgroundRead::pending() const { return m_run != nullptr; }

void BackgroundRead::start(Connection* conn, const QString& sql, const QVariantList& params, Done done) {
    stopRunning();
    auto* file = dynamic_cast<SqlConnection*>(conn);
    // A connection inside a transaction reads rows no other connection sees
    // yet; a database in memory has no file to open twice.
    const bool beside = file && file->connected() && !file->inTransaction() && !file->filePath().isEmpty() &&
                        !file->filePath().startsWith(QLatin1Char(':'));
    if (beside) {
        try {
            if (!m_reader || !m_reader->connected() || m_reader->filePath() != file->filePath()) {
                m_reader.reset();
                auto reader = std::make_unique<SqlConnection>(
                    QStringLiteral("background-read-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
                reader->open(file->filePath());
                m_reader = std::move(reader);
            }
        } catch (const Error&) {
            m_reader.reset();
        }
    } else {
        m_reader.reset();
    }
    if (!m_reader) {
        // Nothing to read beside the window: read here.
        done(conn->select(sql, params));
        return;
    }
    auto run = std::make_shared<Run>();
    run->done = std::move(done);
    m_run = run;
    SqlConnection* reader = m_reader.get();
    QPointer<BackgroundRead> self(this);
    run->thread = std::thread([run, reader, sql, params, self] {
        try {
            if (!run->dropped) run->rows = reader->select(sql, params);
        } catch (...) {
            run->failed = true;
        }
        run->ended = true;
        if (run->dropped) return;
        // Handed back on the window's thread; a read dropped meanwhile (or
        // its object gone) is not.
        QMetaObject::invokeMethod(
            self.data(),
            [self, run] {
                if (self) self->deliver(run);
            },
            Qt::QueuedConnection);
    });
}

void BackgroundRead::deliver(const std::shared_ptr<Run>& run) {
    if (run != m_run || run->dropped) return;
    if (run->thread.joinable()) run->thread.join();
    m_run.reset();
    if (!run->failed && run->done) run->done(run->rows);
}

void BackgroundRead::finish() {
    if (!m_run) return;
    const std::shared_ptr<Run> run = m_run;
    if (run->thread.joinable()) run->thread.join();
    deliver(run);
}

}  // namespace db
