// The generated databases of the benchmarks: made once with the schema
// routines into the temporary folder and reused by later runs, filled with
// set-based statements over a recursive counter.
#pragma once

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

class QWidget;
class TF_DataModule;
struct EntryHeader;
namespace db {
class Query;
class SqlConnection;
}
namespace forms {
class QueryView;
}

namespace bench {

// A file of that name in the temporary folder.
QString tempDatabase(const QString& fileName);
// The goods of a benchmark's shop: 100,000, or STOCKARA_BENCH_GOODS (10000
// and 1000000 are the other sizes measured).
int shopGoods();
// The shop's database in the temporary folder: "<stem>.mdb" at 100,000
// goods, "<stem>_<goods>.mdb" at any other size, each size a file of its own.
QString sizedDatabase(const QString& stem, int goods);

// Inserts `n` rows by a recursive counter x = 1..n: `insertHead` is the
// insert with its column list, `selectTail` the select list over x.
void fill(db::SqlConnection* c, int n, const QString& insertHead, const QString& selectTail);

// Makes a new database at `path` (any old file is replaced): every table
// with its seed rows, then `populate` inside one transaction, then the
// `afterwards` statements (checkpoint, analyze ...) outside it. The current
// data module is left as it was.
void generateDatabase(const QString& path, const std::function<void(db::SqlConnection*)>& populate,
                      const QStringList& afterwards);

// A data module open on an existing file; the current one only when
// `makeCurrent`, otherwise the current data module stays as it was.
TF_DataModule* openDatabase(const QString& path, bool makeCurrent);

// The shop of a benchmark as the forms see it: the database at `path`,
// generated first when missing (the time it took told on stderr), opened as
// the current data module with the administrator logged in and the system
// settings loaded.
TF_DataModule* openShop(const QString& path, const std::function<void(db::SqlConnection*)>& populate,
                        const QStringList& afterwards = {QStringLiteral("analyze")});
// Generates the database at `path` (generateDatabase) when it is missing,
// telling the time it took on stderr.
void generateWhenMissing(const QString& path, const std::function<void(db::SqlConnection*)>& populate,
                         const QStringList& afterwards);
// A fresh working copy of a generated database: the template at
// `templatePath` made first when missing (`populate`, then analyzed and
// checkpointed), copied over `workPath` (its journal files removed) and
// opened; the current data module stays as it was.
TF_DataModule* openWorkingCopy(const QString& templatePath, const QString& workPath,
                               const std::function<void(db::SqlConnection*)>& populate);
// While it lives, `shop` is the current data module with the administrator
// logged in (useAdministrator); afterwards the data module before it is
// current again and the clock runs.
class ShopInUse {
public:
    explicit ShopInUse(TF_DataModule* shop);
    ~ShopInUse();
    ShopInUse(const ShopInUse&) = delete;
    ShopInUse& operator=(const ShopInUse&) = delete;

private:
    TF_DataModule* m_previous;
};
// A workbook `fileName` written with one sheet of these titles and rows
// into a temporary folder that lives until the program ends; its path.
QString writeTemporaryWorkbook(const QString& fileName, const QString& sheet, const QStringList& titles,
                               const QVector<QVector<QVariant>>& rows);
// The built-in administrator logged in and the clock fixed at
// 2025-03-05 15:00, the busy afternoon the databases are made around.
void useAdministrator();
// A purchase document's header fields as the shop's entry page fills them:
// the number and date given, the default supplier, warehouse and handler
// ("100001") and the cash account.
void fillShopHeader(EntryHeader& h, const QString& no, const QString& date);

// Search as the user types: the kinds of text (0 Chinese characters of a
// name, 1 letters of a quick code, 2 digits of a code or barcode) typed to
// one of the lengths (index 0..3: 1, 2, 3 and 6 characters). A benchmark
// takes the kind and the length index as its two arguments.
extern const int kTypedLengths[4];
// The event loop run until what a list left for after its paint (its count,
// its footers) is done; the milliseconds it took.
double settleAfterPaint();
// A window's list as the operator opens it: `search` runs and the grid
// paints its first page; then the window runs until it has settled (its
// record count and footer totals in). The time (manual) is the window
// thread's busy time (settle()): a count read on another thread does not
// hold the window. Beside it: painted_ms (the search to the painted page)
// and settled_ms (to the last event it caused, waits counted); the label
// the rows the list holds.
void OpenViewAsSearched(benchmark::State& state, QWidget* form, forms::QueryView* view,
                        const std::function<void()>& search);
// Keys as the user types them. A keystroke benchmark times one key: the box
// holds the typed text without its last character (set and settled first,
// not timed), the last character comes as a key press and release, what
// shows the result is painted and the window settles (settle()). The time
// of the run (manual time) is what the window's thread spent on the key
// until then, waits not counted: a read left to another thread does not
// hold the next key. Beside it, counters: painted_ms (the key to the painted
// list) and settled_ms (the key to the last event it caused, waits counted).
class KeyBench {
public:
    // One key timed as above; the run's iteration time set.
    void key(benchmark::State& state, QWidget* box, const QString& typed, const std::function<void()>& paint);
    // A press and release of `key` (Enter, say) in the box as it is, timed
    // as above.
    void press(benchmark::State& state, QWidget* box, int key, const std::function<void()>& paint);
    // The counters, and the run failed when the list shows `shown` rows
    // where SQL counts `counted` for the same condition.
    void finish(benchmark::State& state, int shown, int counted);

private:
    // A press and release of `key` with `text`, timed as above.
    void timed(benchmark::State& state, QWidget* box, int key, const QString& text,
               const std::function<void()>& paint);
    double m_painted = 0;
    double m_settled = 0;
    int m_keys = 0;
    std::vector<double> m_times;  // each key's time (ms)
};
// Runs the event loop until nothing came for `quietMs` and no read left to
// another thread is still out (timers started meanwhile have run): the
// milliseconds the thread was busy, and those until the last event, from
// the call.
struct Settled {
    double busy = 0;
    double last = 0;
};
Settled settle(int quietMs = 40);
// The text of a box set without keys and the window settled (not timed).
void setBoxText(QWidget* box, const QString& text);
// The benchmark's label for its typed text.
void labelTyped(benchmark::State& state, const QString& text, int rows);
// The rows of a list's own statement (without its order, conditions or
// search) where one of the fields holds the text, counted by the database
// with LIKE: what a search of the list must show.
int likeHits(const db::Query* list, const QStringList& fields, const QString& text);

// A second program beside a benchmark: the bench binary started again with
// STOCKARA_BENCH_CHILD naming a routine registered here, which runs instead
// of the benchmarks (its arguments in STOCKARA_BENCH_ARGS, separated by
// newlines) and whose exit code the binary returns.
using ChildRoutine = std::function<int(const QStringList& args)>;
struct ChildRegistrar {
    ChildRegistrar(const QString& name, ChildRoutine routine);
};
// In main(): true with the routine's exit code when this run is a child.
bool runChild(int* exitCode);

}  // namespace bench
