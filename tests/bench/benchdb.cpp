/*
 * Builds benchmark shops as SQLite files in the temp directory, opens them as data modules and
 * times what a user does in a window. A shop is generated once and found again by its file name on
 * later runs, so opening one goes through a check for the file before any data is written. The
 * window timings share one pattern: do the action, paint, then run the event loop until it is
 * quiet, counting the work and leaving out the waiting. Several helpers work through process-wide
 * state, namely the current data module, the clock and the operator, so the order in which they
 * are called matters. A small registry also lets the same program run a named routine as a child
 * process.
 */
#include "benchdb.h"

#include <QMap>

#include "services/documents/docsave.h"

#include "services/core/comm.h"
#include "data/datamodule.h"
#include "forms/queryform.h"
#include "platform/ui/grid.h"
#include "data/dcomm.h"
#include "data/para.h"
#include "data/upgrade.h"
#include "platform/db/backgroundread.h"
#include "platform/db/db.h"
#include "platform/excel/xlsxwriter.h"
#include "platform/os/clock.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QLineEdit>
#include <QThread>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

QString tempDatabase(const QString& fileName) { return QDir::temp().filePath(fileName); }

// An unset or non-numeric variable reads as 0, so it falls back to 100000 like any value below
// 1000.
int shopGoods() {
    const int n = qEnvironmentVariableIntValue("STOCKARA_BENCH_GOODS");
    return n >= 1000 ? n : 100000;
}

// The size is part of the name, so a shop of one size is not reused for another: stem "shop" gives
// shop.mdb for 100000 goods and shop_5000.mdb for 5000.
QString sizedDatabase(const QString& stem, int goods) {
    return tempDatabase(goods == 100000 ? stem + QStringLiteral(".mdb") : QStringLiteral("%1_%2.mdb").arg(stem).arg(goods));
}

// Inserts rows in one statement from a counter x running 1 to n; n = 3 gives x = 1, 2, 3. The
// first row does not depend on n, so n = 0 still inserts one. selectTail must be a select list
// that can take " from cnt" directly after it, and it may use x to make the rows differ.
void fill(db::SqlConnection* c, int n, const QString& insertHead, const QString& selectTail) {
    c->exec(QStringLiteral("with recursive cnt(x) as (select 1 union all select x + 1 from cnt where x < %1) ").arg(n) +
                insertHead + QLatin1Char(' ') + selectTail + QStringLiteral(" from cnt"),
            {});
}

void generateDatabase(const QString& path, const std::function<void(db::SqlConnection*)>& populate,
                      const QStringList& afterwards) {
    // Written under another name and renamed when whole: a run stopped while
    // generating leaves no file that would be taken for the shop.
    const QString part = path + QStringLiteral(".part");
    // The -wal and -shm files go too, since a leftover log must not sit beside a new database of
    // the same name.
    for (const QString& f : {path, part})
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(f + suffix);
    InitBrandConstants();
    TF_DataModule* previous = F_DataModule;
    {
        TF_DataModule dm(nullptr, false);
        dm.ADOConn()->openOrCreate(part);
        ResetSystemTables();
        db::SqlConnection* c = dm.ADOConn();
        {
            db::Transaction tx(c);
            populate(c);
            tx.commit();
        }
        // Runs after the commit because a statement such as a WAL checkpoint cannot work inside
        // the open transaction.
        for (const QString& sql : afterwards) c->exec(sql, {});
        c->close();
    }
    // The local module is destroyed by now, so the global must go back to the one that was current
    // before.
    F_DataModule = previous;
    if (!QFile::rename(part, path)) std::fprintf(stderr, "could not rename %s\n", qPrintable(part));
}

// The caller receives a heap-allocated module without a parent. With makeCurrent false the global
// is put back after construction, so the module in use stays in use.
TF_DataModule* openDatabase(const QString& path, bool makeCurrent) {
    TF_DataModule* previous = F_DataModule;
    auto* dm = new TF_DataModule(nullptr, false);
    dm->ADOConn()->open(path);
    if (!makeCurrent) F_DataModule = previous;
    return dm;
}

// An existing file is taken as it is, so a change to populate or afterwards shows only once the
// old file is deleted.
void generateWhenMissing(const QString& path, const std::function<void(db::SqlConnection*)>& populate,
                         const QStringList& afterwards) {
    if (QFile::exists(path)) return;
    QElapsedTimer t;
    t.start();
    generateDatabase(path, populate, afterwards);
    std::fprintf(stderr, "generated %s in %.1f s\n", qPrintable(path), t.elapsed() / 1000.0);
}

TF_DataModule* openShop(const QString& path, const std::function<void(db::SqlConnection*)>& populate,
                        const QStringList& afterwards) {
    generateWhenMissing(path, populate, afterwards);
    // Opened as the current module because the calls that follow are given no module to work on.
    TF_DataModule* dm = openDatabase(path, true);
    // A shop made by an older build gets the indexes added since, as a
    // login brings them.
    schema::EnsureCatalogueComplete();
    useAdministrator();
    LoadSystemSettings();
    return dm;
}

// Gives a benchmark that writes its own copy, so the template stays unchanged between runs. The
// copy is not made current; ShopInUse can do that for a scope.
TF_DataModule* openWorkingCopy(const QString& templatePath, const QString& workPath,
                               const std::function<void(db::SqlConnection*)>& populate) {
    // Only the main file is copied below, so the checkpoint first moves everything from the log
    // into it.
    generateWhenMissing(templatePath, populate,
                        {QStringLiteral("analyze"), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")});
    // QFile::copy does not overwrite, so the previous copy has to be gone before the new one is
    // made.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(workPath + suffix);
    QFile::copy(templatePath, workPath);
    return openDatabase(workPath, false);
}

// Makes the shop current for the lifetime of this object. The destructor puts the former module
// back and releases the clock, while the operator globals keep the administrator's values.
ShopInUse::ShopInUse(TF_DataModule* shop) : m_previous(F_DataModule) {
    F_DataModule = shop;
    useAdministrator();
}

ShopInUse::~ShopInUse() {
    F_DataModule = m_previous;
    os::Clock::release();
}

namespace {

QTemporaryDir* benchWorkbookDir = nullptr;

void dropBenchWorkbookDir() {
    delete benchWorkbookDir;
    benchWorkbookDir = nullptr;
}

}  // namespace

QString writeTemporaryWorkbook(const QString& fileName, const QString& sheet, const QStringList& titles,
                               const QVector<QVector<QVariant>>& rows) {
    if (!benchWorkbookDir) {
        benchWorkbookDir = new QTemporaryDir;
        // The routine runs when the application object is destroyed; deleting the QTemporaryDir
        // then removes the directory with its workbooks.
        qAddPostRoutine(dropBenchWorkbookDir);
    }
    const QString path = benchWorkbookDir->filePath(fileName);
    excel::writeXlsx(path, sheet, titles, rows);
    return path;
}

void useAdministrator() {
    // A fixed time keeps results that depend on the current date equal from run to run.
    os::Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(15, 0)));
    CurrentOperatorName = QStringLiteral("admin");
    CurrentOperatorCode = QStringLiteral("100001");
    CurrentRoleCode = QStringLiteral("100001");
}

void fillShopHeader(EntryHeader& h, const QString& no, const QString& date) {
    h.proposedNo = no;
    h.date = date;
    h.supplier = QStringLiteral("100001");
    h.warehouse = QStringLiteral("100001");
    h.handler = QStringLiteral("100001");
    h.account = QStringLiteral("现金");
}

// Indexed by the second benchmark argument modulo 4, as labelTyped does: argument 5 gives index 1,
// a length of 2.
const int kTypedLengths[4] = {1, 2, 3, 6};

// Returns the milliseconds spent. Unlike settle, it does not wait for background reads.
double settleAfterPaint() {
    QElapsedTimer t;
    t.start();
    // Zero-time timers post again while they run: a few rounds end them.
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

// Runs the event loop until no pass has done real work for quietMs and no background read is in
// flight. In the result, busy is the sum of the working passes and last is when the final one
// ended, both in milliseconds. Passes from 0 to 3 ms and from 10 to 12 ms give busy 5 and last 12.
Settled settle(int quietMs) {
    QElapsedTimer wall;
    wall.start();
    Settled out;
    qint64 quietFrom = 0;
    // A window whose timers never rest is taken as settled after 10 s.
    while (wall.elapsed() < 10000) {
        const qint64 before = wall.nsecsElapsed();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 after = wall.nsecsElapsed();
        // A pass that found nothing to do takes a few microseconds.
        if (after - before > 100000) {
            out.busy += (after - before) / 1e6;
            out.last = after / 1e6;
            // Each working pass restarts the quiet period.
            quietFrom = after;
        } else if ((after - quietFrom) / 1e6 >= quietMs && db::BackgroundRead::inFlight() == 0) {
            break;
        } else {
            // The sleep falls between two measured passes, so waiting for a background read adds
            // to last but not to busy.
            QThread::usleep(300);
        }
    }
    return out;
}

void setBoxText(QWidget* box, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->setText(text);
    // Work set off by the new text is finished here, so that it does not fall into the next
    // measurement.
    settle();
}

void OpenViewAsSearched(benchmark::State& state, QWidget* form, forms::QueryView* view,
                        const std::function<void()>& search) {
    form->resize(1024, 700);
    int rows = 0;
    double painted = 0, settled = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        search();
        // Grabbing renders the grid at once, so the paint falls inside the measured time without
        // waiting for a paint event.
        const QPixmap shot = view->grid()->grab();
        benchmark::DoNotOptimize(shot);
        const double paintMs = t.nsecsElapsed() / 1e6;
        const Settled s = settle();
        // The iteration time is in seconds and leaves out idle waiting. With 20 ms to paint, then
        // busy 5 and last 12, it is 0.025 s, while 32 ms goes into settled_ms.
        state.SetIterationTime((paintMs + s.busy) / 1000.0);
        painted += paintMs;
        settled += paintMs + s.last;
        rows = view->query()->recordCount();
    }
    state.counters["painted_ms"] = painted / qMax<qint64>(1, state.iterations());
    state.counters["settled_ms"] = settled / qMax<qint64>(1, state.iterations());
    state.SetLabel(std::to_string(rows) + " rows");
}

// Only the last character is timed. For "abc" the box is first brought to "ab" outside the
// measurement, then the key for "c" is sent.
void KeyBench::key(benchmark::State& state, QWidget* box, const QString& typed, const std::function<void()>& paint) {
    auto* edit = qobject_cast<QLineEdit*>(box);
    const QString last = typed.right(1);
    const QString head = typed.left(typed.size() - last.size());
    if (edit && edit->text() != head) setBoxText(box, head);
    if (last.isEmpty()) {
        // An empty text: the box emptied by a key.
        if (edit) edit->selectAll();
        timed(state, box, Qt::Key_Backspace, QString(), paint);
        return;
    }
    // Qt's codes for ASCII letters and digits equal the upper-case character, so "a" becomes 65,
    // Qt::Key_A. Other characters, such as Chinese ones, have no such code and reach the box
    // through the event's text.
    const int code = last.size() == 1 && last[0].isLetterOrNumber() && last[0].unicode() < 128
                         ? int(last[0].toUpper().unicode())
                         : int(Qt::Key_unknown);
    timed(state, box, code, last, paint);
}

void KeyBench::press(benchmark::State& state, QWidget* box, int key, const std::function<void()>& paint) {
    timed(state, box, key, QString(), paint);
}

void KeyBench::timed(benchmark::State& state, QWidget* box, int key, const QString& text,
                     const std::function<void()>& paint) {
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    // sendEvent delivers synchronously, so the handlers have run before paint is called.
    QCoreApplication::sendEvent(box, &press);
    QCoreApplication::sendEvent(box, &release);
    if (paint) paint();
    const double painted = t.nsecsElapsed() / 1e6;
    const Settled s = settle();
    state.SetIterationTime((painted + s.busy) / 1000.0);
    m_times.push_back(painted + s.busy);
    m_painted += painted;
    m_settled += painted + s.last;
    ++m_keys;
}

// Without keys the averages and the percentile are skipped, which avoids a division by zero and an
// index into an empty list. A row count that differs from SQL's turns the benchmark into an error,
// so a quick but wrong list does not pass as a result.
void KeyBench::finish(benchmark::State& state, int shown, int counted) {
    if (m_keys) {
        state.counters["painted_ms"] = m_painted / m_keys;
        state.counters["settled_ms"] = m_settled / m_keys;
        // The 95th percentile of the keys' times (what the time column averages).
        std::vector<double> t = m_times;
        std::sort(t.begin(), t.end());
        // Nearest rank, counted from zero: for 30 keys, 0.95 * 30 = 28.5 rounds up to 29, which is
        // index 28.
        state.counters["key_p95_ms"] = t[std::min(t.size() - 1, size_t(std::ceil(0.95 * double(t.size()))) - 1)];
    }
    state.counters["rows"] = shown;
    if (shown != counted) {
        const std::string why = "the list showed " + std::to_string(shown) + " rows where SQL counts " +
                                std::to_string(counted);
        state.SkipWithError(why.c_str());
    }
}

void labelTyped(benchmark::State& state, const QString& text, int rows) {
    static const char* const kinds[] = {"Chinese", "quick code", "digits"};
    state.SetLabel(std::string(kinds[state.range(0) % 3]) + " " + std::to_string(kTypedLengths[state.range(1) % 4]) +
                   " \"" + text.toStdString() + "\", " + std::to_string(rows) + " rows");
}

// Counts the rows of the list's own query in which at least one field contains the text, giving
// finish a figure to compare with. A row matching in several fields counts once. fields must name
// at least one column of that query.
int likeHits(const db::Query* list, const QStringList& fields, const QString& text) {
    QString escaped = text;
    // The backslash goes first, otherwise those added for % and _ would be doubled. "50%" becomes
    // 50\% and is searched as %50\%%.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    QStringList terms;
    // The list's parameters come first because its SQL stands before the like terms.
    QVariantList params = list->params();
    for (const QString& f : fields) {
        terms << f + QStringLiteral(" like ? escape '\\'");
        params << QLatin1Char('%') + escaped + QLatin1Char('%');
    }
    return list->connection()
        ->select(QStringLiteral("select count(*) from (\n") + list->sql() + QStringLiteral("\n) where ") +
                     terms.join(QStringLiteral(" or ")),
                 params)
        .rows.value(0)
        .value(0)
        .toInt();
}

namespace {
QMap<QString, ChildRoutine>& benchChildren() {
    // Created on first use, so registrars that run during static initialisation find it ready in
    // whatever order they come.
    static QMap<QString, ChildRoutine> m;
    return m;
}
}  // namespace

// A name registered twice keeps the later routine.
ChildRegistrar::ChildRegistrar(const QString& name, ChildRoutine routine) { benchChildren().insert(name, std::move(routine)); }

// Returns false and leaves exitCode alone when no child is asked for, so the caller can go on with
// its normal run. An unknown name gives exit code 2. Arguments are separated by newlines, and an
// unset variable arrives as one empty argument.
bool runChild(int* exitCode) {
    const QString name = qEnvironmentVariable("STOCKARA_BENCH_CHILD");
    if (name.isEmpty()) return false;
    const ChildRoutine routine = benchChildren().value(name);
    *exitCode = routine ? routine(qEnvironmentVariable("STOCKARA_BENCH_ARGS").split(QLatin1Char('\n'))) : 2;
    return true;
}

}  // namespace bench
