#include "platform/db/backgroundread.h"

#include <QMetaObject>
#include <QPointer>
#include <QUuid>
#include <atomic>
#include <chrono>
#include <thread>

namespace db {

struct BackgroundRead::Run {
    std::function<void()> done;
    bool failed = false;
    std::atomic<bool> dropped{false};
    std::atomic<bool> ended{false};
    std::thread thread;
};

namespace {
std::atomic<int> runsInFlight{0};
}  // namespace

int BackgroundRead::inFlight() { return runsInFlight.load(); }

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
    --runsInFlight;
}

void BackgroundRead::cancel() { stopRunning(); }

bool BackgroundRead::pending() const { return m_run != nullptr; }

void BackgroundRead::start(Connection* conn, const QString& sql, const QVariantList& params, Done done) {
    auto rows = std::make_shared<ResultSet>();
    run(
        conn, [rows, sql, params](Connection& reader) { *rows = reader.select(sql, params); },
        [rows, done = std::move(done)] {
            if (done) done(*rows);
        });
}

bool BackgroundRead::canReadBeside(Connection* conn) {
    auto* file = dynamic_cast<SqlConnection*>(conn);
    // A connection inside a transaction reads rows no other connection sees
    // yet; a database in memory has no file to open twice.
    return file && file->connected() && !file->inTransaction() && !file->filePath().isEmpty() &&
           !file->filePath().startsWith(QLatin1Char(':'));
}

void BackgroundRead::run(Connection* conn, Work work, std::function<void()> done) {
    stopRunning();
    auto* file = dynamic_cast<SqlConnection*>(conn);
    const bool beside = canReadBeside(conn);
    if (beside) {
        try {
            if (!m_reader || !m_reader->connected() || m_reader->filePath() != file->filePath()) {
                m_reader.reset();
                auto reader = std::make_unique<SqlConnection>(
                    QStringLiteral("background-read-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
                reader->open(file->filePath());
                m_reader = std::move(reader);
            }
            for (int i = 0; i < m_helpers; ++i) m_reader->helper(i);
        } catch (const Error&) {
            m_reader.reset();
        }
    }
    SqlConnection* reader = beside ? m_reader.get() : nullptr;
    if (!reader) {
        // Nothing to read beside the window: read here.
        try {
            work(*conn);
        } catch (const Error&) {
            return;
        }
        if (done) done();
        return;
    }
    auto run = std::make_shared<Run>();
    // Handed back only while the connection read for is open: one closed or
    // destroyed meanwhile (a database opened again) takes nothing back.
    run->done = [alive = conn->lifetime(), done = std::move(done)] {
        if (!alive.expired() && done) done();
    };
    m_run = run;
    ++runsInFlight;
    QPointer<BackgroundRead> self(this);
    run->thread = std::thread([run, reader, work = std::move(work), self] {
        try {
            if (!run->dropped) work(*reader);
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
    --runsInFlight;
    if (!run->failed && run->done) run->done();
}

void BackgroundRead::finish() {
    if (!m_run) return;
    const std::shared_ptr<Run> run = m_run;
    if (run->thread.joinable()) run->thread.join();
    deliver(run);
}

}  // namespace db
