// Workbooks read in a helper process: the helper's side (open the workbook,
// answer requests for sheets) and the program's side (start it under its
// limits, send requests, read the answers, and turn every way the helper
// can fail into a db::Error naming the file).
//
// The helper is started once per opened workbook: "xlsread <file>". It
// answers first with the sheet names, then reads one sheet index per line
// on its standard input and answers each with that sheet's cells, until
// its input ends. Every answer is a frame: its length (8 bytes), then the
// magic, the version, a status and either an error text or the content.
#include "platform/excel/workbook.h"

#include "platform/db/db.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <new>
#include <sys/resource.h>

namespace excel {
namespace {

constexpr quint32 kMagic = 0x584c5244;  // "XLRD"
constexpr quint32 kVersion = 4;
enum : quint8 { kOk = 0, kFailed = 1 };
// An entry of a sheet's answer: a cell of one of the kinds (CellValue::Kind),
// with kFormulaBit set for a formula's result, or a merged area.
constexpr quint8 kMergedEntry = 0xFF;
constexpr quint8 kFormulaBit = 0x80;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

QMutex g_mutex;
ReaderLimits g_limits;
QString g_program;

// ---------------------------------------------------------------- helper side

bool writeFrame(const QByteArray& payload) {
    QByteArray frame;
    {
        QDataStream s(&frame, QIODevice::WriteOnly);
        s << quint64(payload.size());
    }
    return std::fwrite(frame.constData(), 1, size_t(frame.size()), stdout) == size_t(frame.size()) &&
           std::fwrite(payload.constData(), 1, size_t(payload.size()), stdout) == size_t(payload.size()) &&
           std::fflush(stdout) == 0;
}

QByteArray failure(const QString& message) {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(kStreamVersion);
    s << kMagic << kVersion << quint8(kFailed) << message;
    return out;
}

QByteArray sheetNames(const QStringList& sheets) {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(kStreamVersion);
    s << kMagic << kVersion << quint8(kOk) << sheets;
    return out;
}

// Streams a sheet's cells into an answer as the reader hands them over; a
// sheet holding more than `maxCells` cells (0: no limit) stops the reading.
class CellWriter {
public:
    CellWriter(const QString& file, qint64 maxCells) : m_stream(&m_out, QIODevice::WriteOnly), m_file(file), m_maxCells(maxCells) {
        m_stream.setVersion(kStreamVersion);
        m_stream << kMagic << kVersion << quint8(kOk) << qint64(0);  // the count is set at the end
        m_countAt = m_out.size() - qsizetype(sizeof(qint64));
    }
    void add(int row, int col, const CellValue& value) {
        if (m_maxCells > 0 && m_cells >= m_maxCells)
            throw db::Error(QStringLiteral("the workbook \"%1\" holds more than %2 cells in one sheet, more than one "
                                           "reading may take")
                                .arg(m_file)
                                .arg(m_maxCells));
        m_stream << qint32(row) << qint32(col) << quint8(quint8(value.kind) | (value.formula ? kFormulaBit : 0));
        switch (value.kind) {
        case CellValue::Kind::Number: m_stream << value.value.toDouble() << value.shown; break;
        case CellValue::Kind::Bool: m_stream << value.value.toBool(); break;
        case CellValue::Kind::TextAsNumber: m_stream << value.value.toDouble(); break;
        default: m_stream << value.value.toString(); break;
        }
        ++m_cells;
        ++m_count;
    }
    void addMerged(const CellRange& r) {
        // Merged areas are few; a sheet naming more than cells may be is damaged.
        if (m_maxCells > 0 && m_count >= 2 * m_maxCells)
            throw db::Error(QStringLiteral("the workbook \"%1\" is damaged: it names too many merged areas").arg(m_file));
        m_stream << qint32(r.firstRow) << qint32(r.firstCol) << kMergedEntry << qint32(r.lastRow) << qint32(r.lastCol);
        ++m_count;
    }
    QByteArray finish() {
        QByteArray count;
        QDataStream(&count, QIODevice::WriteOnly) << m_count;
        m_out.replace(m_countAt, count.size(), count);
        return m_out;
    }

private:
    QByteArray m_out;
    QDataStream m_stream;
    QString m_file;
    qint64 m_maxCells = 0;
    qsizetype m_countAt = 0;
    qint64 m_count = 0;  // entries
    qint64 m_cells = 0;
};

const QString kNoMemory = QStringLiteral("it needs more memory than a workbook reading may use");

// ---------------------------------------------------------------- program side

// A workbook whose parsing happens in the helper process.
class ProcessWorkbook : public Workbook {
public:
    explicit ProcessWorkbook(const QString& file) : Workbook(file) {}
    ~ProcessWorkbook() override { stop(); }

    // Starts the helper, which answers with the sheet names.
    void load() {
        start();
        const QByteArray payload = answer();
        QDataStream s(payload);
        s.setVersion(kStreamVersion);
        s.skipRawData(int(m_headSize));
        s >> m_sheets;
        if (s.status() != QDataStream::Ok) fail(QStringLiteral("the reader's answer was cut short"));
    }

    QStringList sheets() const override { return m_sheets; }

    void readCells(int index, const CellSink& sink, const MergeSink& merged) override {
        if (index < 0 || index >= m_sheets.size()) return;
        if (m_process.state() != QProcess::Running) load();  // after a failed reading
        const QByteArray request =
            QByteArray::number(index) + ' ' + QByteArray::number(readerLimits().maxCells) + '\n';
        if (m_process.write(request) != request.size()) ended();
        const QByteArray payload = answer();
        QDataStream s(payload);
        s.setVersion(kStreamVersion);
        s.skipRawData(int(m_headSize));
        qint64 count = 0;
        s >> count;
        QString text;
        for (qint64 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
            qint32 row = 0, col = 0;
            quint8 kind = 0;
            s >> row >> col >> kind;
            if (kind == kMergedEntry) {
                qint32 lastRow = 0, lastCol = 0;
                s >> lastRow >> lastCol;
                if (s.status() == QDataStream::Ok && merged) merged(CellRange{row, col, lastRow, lastCol});
                continue;
            }
            CellValue v;
            v.formula = (kind & kFormulaBit) != 0;
            kind &= quint8(~kFormulaBit);
            if (kind > quint8(CellValue::Kind::TextAsNumber)) fail(QStringLiteral("the reader's answer is not understood"));
            v.kind = CellValue::Kind(kind);
            if (v.kind == CellValue::Kind::Bool) {
                bool b = false;
                s >> b;
                v.value = b;
            } else if (v.kind == CellValue::Kind::Number) {
                double d = 0;
                s >> d >> v.shown;
                v.value = d;
            } else if (v.kind == CellValue::Kind::TextAsNumber) {
                double d = 0;
                s >> d;
                v.value = d;
            } else {
                s >> text;
                v.value = text;
            }
            if (s.status() == QDataStream::Ok) sink(row, col, v);
        }
        if (s.status() != QDataStream::Ok) fail(QStringLiteral("the reader's answer was cut short"));
    }

private:
    [[noreturn]] void fail(const QString& why) {
        stop();
        throw db::Error(QStringLiteral("the workbook \"%1\" cannot be read: %2").arg(m_file, why));
    }

    void start() {
        const ReaderLimits limits = readerLimits();
        m_timeoutMs = limits.timeoutMs;
        const QString program = readerProgram();
        m_process.setProgram(program);
        m_process.setArguments({m_file});
        m_process.setStandardErrorFile(QProcess::nullDevice());
        // The helper builds one large result in a fresh process; huge pages
        // for its heap spare it most of the page faults of that (about half
        // its time where the system offers them on request).
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString tunables = env.value(QStringLiteral("GLIBC_TUNABLES"));
        env.insert(QStringLiteral("GLIBC_TUNABLES"),
                   (tunables.isEmpty() ? QString() : tunables + QLatin1Char(':')) +
                       QStringLiteral("glibc.malloc.hugetlb=1"));
        m_process.setProcessEnvironment(env);
        const rlim_t memory = rlim_t(limits.memoryBytes);
        // Processor time as a last guard for a helper left behind; the
        // wall-time limit of each request is kept by this side.
        const rlim_t cpu = rlim_t(limits.timeoutMs / 1000) * 4 + 10;
        m_process.setChildProcessModifier([memory, cpu] {
            // Runs in the child between fork and exec: plain system calls only.
            const rlimit as{memory, memory};
            setrlimit(RLIMIT_AS, &as);
            const rlimit core{0, 0};
            setrlimit(RLIMIT_CORE, &core);
            const rlimit time{cpu, cpu};
            setrlimit(RLIMIT_CPU, &time);
        });
        m_process.start(QIODevice::ReadWrite);
        if (!m_process.waitForStarted(30000)) {
            const QString why = m_process.errorString();
            fail(QStringLiteral("the workbook reader \"%1\" cannot be started (%2)").arg(program, why));
        }
    }

    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.closeWriteChannel();  // the helper ends when its input does
        if (!m_process.waitForFinished(1000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Why the helper stopped answering.
    [[noreturn]] void ended() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
            fail(QStringLiteral("reading it took longer than %1 seconds (the file may be damaged)")
                     .arg(m_timeoutMs / 1000.0));
        }
        if (m_process.exitStatus() == QProcess::CrashExit) {
            if (m_process.exitCode() == SIGXCPU)
                fail(QStringLiteral("reading it took too long (the file may be damaged)"));
            fail(QStringLiteral("the reader stopped on a fault in the file (it is probably damaged)"));
        }
        fail(QStringLiteral("the reader ended without an answer (exit code %1)").arg(m_process.exitCode()));
    }

    // Waits for the next frame within the time limit and checks its head
    // (magic, version, status); a failure answer throws its message. The
    // content follows the head (m_headSize bytes).
    QByteArray answer() {
        const QDeadlineTimer deadline(m_timeoutMs);
        auto waitFor = [&](qint64 bytes) {
            while (m_process.bytesAvailable() < bytes) {
                if (deadline.hasExpired() || !m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                    if (m_process.bytesAvailable() < bytes) ended();
            }
        };
        waitFor(8);
        quint64 length = 0;
        {
            QDataStream s(m_process.read(8));
            s >> length;
        }
        if (length < m_headSize || length > quint64(1) << 40) fail(QStringLiteral("the reader's answer is not understood"));
        waitFor(qint64(length));
        const QByteArray payload = m_process.read(qint64(length));
        QDataStream s(payload);
        s.setVersion(kStreamVersion);
        quint32 magic = 0, version = 0;
        quint8 status = kFailed;
        s >> magic >> version >> status;
        if (s.status() != QDataStream::Ok || magic != kMagic || version != kVersion)
            fail(QStringLiteral("the reader's answer is not understood"));
        if (status != kOk) {
            QString message;
            s >> message;
            throw db::Error(message);
        }
        return payload;
    }

    static constexpr quint64 m_headSize = sizeof(quint32) * 2 + sizeof(quint8);
    QProcess m_process;
    int m_timeoutMs = 0;
    QStringList m_sheets;
};

}  // namespace

void setReaderLimits(const ReaderLimits& limits) {
    QMutexLocker lock(&g_mutex);
    g_limits = limits;
}

ReaderLimits readerLimits() {
    QMutexLocker lock(&g_mutex);
    return g_limits;
}

void setReaderProgram(const QString& path) {
    QMutexLocker lock(&g_mutex);
    g_program = path;
}

QString readerProgram() {
    QMutexLocker lock(&g_mutex);
    if (!g_program.isEmpty()) return g_program;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/xlsread");
}

std::unique_ptr<Workbook> openWorkbook(const QString& file) {
    if (file.trimmed().isEmpty()) throw db::Error(QStringLiteral("no workbook file was given"));
    auto book = std::make_unique<ProcessWorkbook>(file);
    book->load();
    return book;
}

int runReaderProcess(int argc, char** argv) {
    if (argc < 2) return writeFrame(failure(QStringLiteral("no workbook file was given"))) ? 1 : 2;
    std::unique_ptr<Workbook> book;
    try {
        book = openWorkbookInProcess(QFile::decodeName(argv[1]));
    } catch (const db::Error& e) {
        return writeFrame(failure(e.message())) ? 1 : 2;
    } catch (const std::bad_alloc&) {
        return writeFrame(failure(kNoMemory)) ? 1 : 2;
    }
    if (!writeFrame(sheetNames(book->sheets()))) return 2;
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        bool ok = false;
        const QList<QByteArray> parts = QByteArray(line).simplified().split(' ');
        const int index = parts.value(0).toInt(&ok);
        const qint64 maxCells = parts.value(1).toLongLong();
        QByteArray payload;
        try {
            if (!ok || index < 0 || index >= book->sheets().size())
                payload = failure(QStringLiteral("the workbook \"%1\" has no sheet %2")
                                      .arg(book->file(), QString::fromLatin1(line).trimmed()));
            else {
                CellWriter out(book->file(), maxCells);
                book->readCells(
                    index, [&out](int row, int col, const CellValue& v) { out.add(row, col, v); },
                    [&out](const CellRange& r) { out.addMerged(r); });
                payload = out.finish();
            }
        } catch (const db::Error& e) {
            payload = failure(e.message());
        } catch (const std::bad_alloc&) {
            payload = failure(QStringLiteral("the workbook \"%1\" cannot be read: %2").arg(book->file(), kNoMemory));
        }
        if (!writeFrame(payload)) return 2;
    }
    return 0;
}

}  // namespace excel
