// Taking the money at the till on a shop-sized database: 100,000 goods with
// 20 batches each and 2,000,000 stock ledger rows. Measures the checkout of
// a 30-line ticket (F5 to the next ticket, printing excluded), the member
// re-pricing of a 30-line ticket and one customer-display update through a
// pseudo-terminal.
//
// Two programs on one file: the till scanning and paying 30-line tickets
// while a back office (a second process of this binary) saves and audits
// 100-line sales back to back. Reports the scans' and the checkouts'
// percentiles, the back office's audits in the same time and how long its
// postings (each one write transaction, its wait for the lock included)
// took. And a minute of two tills (this process and a second one) while the
// back office audits and un-audits 100-line sales back to back, with both
// tills' scan percentiles. And one till, then two, beside a back office
// that keeps its sales audited (saved and audited each step, un-audited and
// audited again every fifth), with the back office alone for its pace. The
// tills' connections go first to the write lock, as the till program's does
// (SqlConnection::setWritesFirst).
//
// The database is generated once into the temporary folder and reused.
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "services/core/comm.h"
#include "services/core/entryowner.h"
#include "services/core/installsettings.h"
#include "services/terminal/checkout.h"
#include "services/terminal/devices.h"
#include "services/terminal/memberselect.h"
#include "services/terminal/till.h"
#include "benchdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include "services/posting/posting.h"
#include "services/posting/unaudit.h"
#include <cmath>
#include <algorithm>
#include <vector>
#include <QFile>
#include <QSettings>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

const int kCheckoutGoods = 100000;
const QString kCheckoutWh = QStringLiteral("100001");

void populateCheckout(db::SqlConnection* c) {
    using bench::fill;
    fill(c, kCheckoutGoods,
         QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_sj, g_lsj, g_sptm, g_dzll, g_jy, g_xzsl, "
                        "g_pjjj, g_zhxs)"),
         QStringLiteral("select printf('%08d', 10000000 + x), 'goods ' || x, 'GD' || x, '盒', 10 + (x % 97) * 0.37, "
                        "12, printf('69%08d', x), 1, 0, 0, 5, 1"));
    fill(c, kCheckoutGoods * 20, QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl)"),
         QStringLiteral("select printf('%08d', 10000000 + (x - 1) / 20 + 1), '100001', 'P' || ((x - 1) % 20), "
                        "printf('%04d-%02d', 2026 + ((x - 1) % 20) / 12, ((x - 1) % 20) % 12 + 1), '2024-01-01', 500"));
    fill(c, kCheckoutGoods, QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj)"),
         QStringLiteral("select printf('%08d', 10000000 + x), '100001', 10000, 10000, 5"));
    fill(c, 2000000,
         QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_kc, "
                        "gl_pjjj)"),
         QStringLiteral("select case x % 3 when 0 then 'cj' else 'xs' end, 'XS' || x, "
                        "date('2025-03-05', '-' || (x % 365) || ' days'), printf('%08d', 10000000 + x % 100000 + 1), "
                        "'100001', 1, 3.5, 3.5, 10, 3.5"));
    c->exec(QStringLiteral("insert into jxc_hyfl (hl_sn, hl_name, hl_zk) values ('900001','金卡',0.95)"), {});
    c->exec(QStringLiteral("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_status, hy_mm, hl_sn, hy_zhje, hy_jf, hy_zjf) "
                           "values ('000001','8001','张三',1,'','900001',100000,0,0)"),
            {});
}

struct CheckoutEnv {
    CheckoutEnv() {
        bench::openShop(bench::tempDatabase(QStringLiteral("stockara_bench_checkout_v1.mdb")), populateCheckout);
        // A folder of its own: the display's device is named in its install.ini.
        const QString folder = QDir::tempPath() + QStringLiteral("/stockara_bench_checkout/");
        QDir().mkpath(folder);
        os::setProgramDir(folder);
        cs_kc = QStringLiteral("True");
        cs_posfkws = QStringLiteral("2");
        cs_xsjgts = QStringLiteral("1");
        PriceDecimals = 2;
        jf_mfje = QStringLiteral("10");
        IsMemberDay.clear();
    }
};

CheckoutEnv& checkoutEnv() {
    static CheckoutEnv e;
    return e;
}

// A 30-line ticket of goods spread over the catalogue.
QString thirtyLines(int round) {
    QString no = till::NewTicketNumber();
    for (int i = 0; i < 30; ++i) {
        till::TicketLine l;
        l.goods = QString::asprintf("%08d", 10000000 + 1 + (round * 31 + i * 3217) % kCheckoutGoods);
        l.unit = QStringLiteral("盒");
        l.price = 12;
        l.quantity = 1;
        l.amount = 12;
        l.listPrice = 12;
        l.cost = 5;
        l.batch = QStringLiteral("P3");
        l.expiry = QStringLiteral("2026-04");
        till::AddTicketLine(l, &no);
    }
    return no;
}

void BM_Till_Checkout30Lines(benchmark::State& state) {
    checkoutEnv();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = thirtyLines(++round);
        till::Payment p;
        p.ticket = no;
        p.warehouse = kCheckoutWh;
        p.guide = QStringLiteral("100001");
        p.memberNumber = QStringLiteral("8001");
        p.due = till::CheckoutDue(no).toDouble();
        p.tenders.cash = 400;
        p.maxRoundOff = 1;
        state.ResumeTiming();
        const Outcome o = till::Checkout(p);
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
        // The next ticket as the screen starts it.
        benchmark::DoNotOptimize(till::NewTicketNumber());
    }
}
BENCHMARK(BM_Till_Checkout30Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Till_MemberRepricing30Lines(benchmark::State& state) {
    checkoutEnv();
    const QString no = thirtyLines(7);
    const till::MemberShown m{QStringLiteral("8001"), QStringLiteral("0.95")};
    for (auto _ : state) benchmark::DoNotOptimize(till::RepriceTicket(no, m, false));
    till::DeleteTicketLines(no);
}
BENCHMARK(BM_Till_MemberRepricing30Lines)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_Till_DisplayUpdate(benchmark::State& state) {
    checkoutEnv();
    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    {
        QSettings ini(install::settingsFilePath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("pos/com1"), QString::fromLocal8Bit(name));
    }
    till::PosSettings s;
    s.kxjk = 1;
    const auto dev = till::ConfiguredDevices(s, QStringLiteral("2400"));
    char buf[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(dev->showAmount(QStringLiteral("1234.56")));
        state.PauseTiming();
        while (::read(master, buf, sizeof buf) > 0) {
        }
        state.ResumeTiming();
    }
    ::close(master);
    ::close(slave);
}
BENCHMARK(BM_Till_DisplayUpdate)->Unit(benchmark::kMicrosecond)->Iterations(200);

// ------------------------------------------------------------ two programs

int g_boSerial = 0;

// The back office's 100-line sale, saved in one write transaction as the
// sales document's save does, of goods spread over the catalogue.
QString boSaveSale(int round) {
    // Numbers of the day before, the till's being today's: the two never meet.
    if (g_boSerial == 0)
        g_boSerial = std::max(10000, MainDb()->select(QStringLiteral("select coalesce(max(cast(substr(gl_djh, 9) as "
                                                                        "integer)), 0) from jxc_lsxsd where gl_djh like "
                                                                        "'XS250304%'"),
                                                      {})
                                         .rows.value(0)
                                         .value(0)
                                         .toInt());
    const int n = ++g_boSerial;
    const QString no = QStringLiteral("XS250304%1").arg(n);
    db::SqlConnection* c = MainDb();
    db::Transaction tx(c);
    c->exec(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, "
                           "a_name, ls_jsfs, ls_kmmc, ls_status, ls_checker, ls_chkrq, ls_dhbz, ls_hkje, hy_sn) "
                           "values (?, '100001', '100001', '2025-03-04', 1200, 1200, '100001', '', 'admin', 0, "
                           "'现金', 0, '', '', 0, 0, '')"),
            {no});
    c->exec(QStringLiteral("with recursive cnt(x) as (select 0 union all select x + 1 from cnt where x < 99) "
                           "insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zsl, g_zhxs, ls_je, ls_zje, ls_tax, "
                           "ls_taxdj, ls_taxje, ls_dzl, ls_cbj, ls_zcb, ls_lsj, ls_cksl, ls_qxsl, t_zp, g_tmbz, t_ph, "
                           "t_yxq, t_scrq, a_name, id3) select ?, printf('%08d', 10000001 + (? + x * 991) % 100000), "
                           "12, 1, 1, 1, 12, 12, 0, 12, 0, 1, 5, 5, 0, 0, 0, '', '', 'P5', '2026-06', '2024-01-01', "
                           "'admin', 0 from cnt"),
            {no, round * 37});
    c->exec(QStringLiteral("update jxc_lsxssp set id2=id where gl_djh=?"), {no});
    tx.commit();
    return no;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(std::ceil(p / 100.0 * double(v.size())) - 1));
    return v[i];
}

// "p50 p95 p99 max n" of times in milliseconds, the line a child ends with.
QByteArray percentileLine(const char* tag, const std::vector<double>& v) {
    return QByteArray(tag) + ' ' + QByteArray::number(percentile(v, 50)) + ' ' + QByteArray::number(percentile(v, 95)) +
           ' ' + QByteArray::number(percentile(v, 99)) + ' ' + QByteArray::number(percentile(v, 100)) + ' ' +
           QByteArray::number(qulonglong(v.size())) + '\n';
}

// The back office: saves and audits 100-line sales until the stop file
// appears, writing the count after each audit; with a fourth argument "1"
// it un-audits each sale again after its audit, with "5" it un-audits every
// fifth sale and audits it again (the sales stay audited, the ledger grows).
// Ends with a line of its audits' (and un-audits') times:
// "T p50 p95 p99 max n".
const bench::ChildRegistrar backOfficeAudits(QStringLiteral("backoffice-audits"), [](const QStringList& args) {
    if (args.size() < 3) return 2;
    os::setProgramDir(args[2]);
    const bool unaudits = args.value(3) == QLatin1String("1");
    const bool reaudits = args.value(3) == QLatin1String("5");
    bench::openDatabase(args[0], true);
    bench::useAdministrator();
    LoadSystemSettings();
    std::printf("ready\n");
    std::fflush(stdout);
    int done = 0;
    std::vector<double> postings;
    while (!QFile::exists(args[1])) {
        const QString no = boSaveSale(done);
        QElapsedTimer t;
        t.start();
        Outcome o = AuditSale(no);
        postings.push_back(double(t.nsecsElapsed()) / 1e6);
        if (o.ok() && unaudits) {
            QCoreApplication::processEvents();
            t.start();
            o = UnauditSale(no);
            postings.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        if (o.ok() && reaudits && done % 5 == 4) {
            QCoreApplication::processEvents();
            t.start();
            o = UnauditSale(no);
            postings.push_back(double(t.nsecsElapsed()) / 1e6);
            if (o.ok()) {
                QCoreApplication::processEvents();
                t.start();
                o = AuditSale(no);
                postings.push_back(double(t.nsecsElapsed()) / 1e6);
            }
        }
        if (!o.ok()) {
            std::printf("failed %s\n", o.text().toUtf8().constData());
            std::fflush(stdout);
            continue;
        }
        std::printf("%d\n", ++done);
        std::fflush(stdout);
        QCoreApplication::processEvents();  // the idle checkpoints between documents
    }
    std::printf("%s", percentileLine("T", postings).constData());
    std::fflush(stdout);
    return 0;
});

// One ticket at the till: 30 scans (look-up, line, total as the screen
// shows it), each timed into `scans`, and its checkout timed into
// `checkouts`. "" when all went well, else what failed.
QString tillTicket(int t, std::vector<double>* scans, std::vector<double>* checkouts) {
    QString no = till::NewTicketNumber();
    for (int i = 0; i < 30; ++i) {
        const QString code = QString::asprintf("69%08d", 1 + (t * 4099 + i * 3217) % kCheckoutGoods);
        QElapsedTimer s;
        s.start();
        const till::Lookup l = till::FindGoods(code, kCheckoutWh, no);
        if (l.rows.rows.size() != 1) return QStringLiteral("scan found no single goods item");
        const Outcome added = till::AddTicketLine(till::LineFromCandidate(l.rows, 0, kCheckoutWh, {}, {}, false), &no);
        till::RoundTicketAmounts(no);
        benchmark::DoNotOptimize(till::TicketTotal(no));
        if (scans) scans->push_back(double(s.nsecsElapsed()) / 1e6);
        if (!added.ok()) return added.text();
    }
    till::Payment p;
    p.ticket = no;
    p.warehouse = kCheckoutWh;
    p.guide = QStringLiteral("100001");
    p.due = till::CheckoutDue(no).toDouble();
    p.tenders.cash = p.due;
    p.maxRoundOff = 1;
    QElapsedTimer c;
    c.start();
    const Outcome o = till::Checkout(p);
    benchmark::DoNotOptimize(till::NewTicketNumber());
    if (checkouts) checkouts->push_back(double(c.nsecsElapsed()) / 1e6);
    QCoreApplication::processEvents();  // the idle checkpoints between tickets
    return o.ok() ? QString() : o.text();
}

// A second till of the same cashier: sells tickets until the stop file
// appears, writing the count after each. Ends with a line of its scans'
// times: "S p50 p95 p99 max n".
const bench::ChildRegistrar secondTill(QStringLiteral("second-till"), [](const QStringList& args) {
    if (args.size() < 3) return 2;
    os::setProgramDir(args[2]);
    SetProgramKeyFrom(QStringLiteral("second-till"));
    bench::openDatabase(args[0], true);
    MainDb()->setWritesFirst(true);  // as the till program's
    bench::useAdministrator();
    LoadSystemSettings();
    cs_kc = QStringLiteral("True");
    cs_posfkws = QStringLiteral("2");
    cs_xsjgts = QStringLiteral("1");
    std::printf("ready\n");
    std::fflush(stdout);
    int done = 0;
    std::vector<double> scans;
    while (!QFile::exists(args[1])) {
        const QString failure = tillTicket(1000 + done, &scans, nullptr);
        std::printf("%s\n", failure.isEmpty() ? QByteArray::number(++done).constData() : failure.toUtf8().constData());
        std::fflush(stdout);
    }
    std::printf("%s", percentileLine("S", scans).constData());
    std::fflush(stdout);
    return 0;
});

// A child's output: the largest count it wrote, and the figures of its
// closing line of times (`tag` p50 p95 p99 max n), if any.
struct ChildOutput {
    int count = 0;
    QList<QByteArray> times;
};
ChildOutput readChild(const QByteArray& out, const char* tag) {
    ChildOutput o;
    for (const QByteArray& line : out.trimmed().split('\n')) {
        if (line.startsWith(QByteArray(tag) + ' ')) o.times = line.split(' ').mid(1);
        else o.count = std::max(o.count, line.toInt());
    }
    return o;
}

// A child process of this binary running `routine` on the shop's file.
bool startChild(QProcess& p, const QString& routine, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("STOCKARA_BENCH_CHILD"), routine);
    env.insert(QStringLiteral("STOCKARA_BENCH_ARGS"), args.join(QLatin1Char('\n')));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {});
    if (!p.waitForStarted(10000) || !p.waitForReadyRead(60000)) return false;
    p.readLine();  // "ready"
    return true;
}

struct BesideBackOffice {
    int tickets = 0;     // the till's tickets; 0: for `seconds`
    int seconds = 0;
    bool secondTill = false;
    bool unaudits = false;  // the back office un-audits each sale after its audit
    bool reaudits = false;  // it un-audits every fifth sale and audits it again
    bool noTill = false;    // the back office alone, for `seconds`
};

// The till (this process) beside a back office saving and auditing 100-line
// sales back to back, and a second till when asked.
void runBesideBackOffice(benchmark::State& state, const BesideBackOffice& run) {
    checkoutEnv();
    const QString file = MainDb()->filePath();
    const QString stop = QDir::tempPath() + QStringLiteral("/stockara_bench_bo_stop");
    // This process is a till now, as the till program's connection.
    struct TillWrites {
        TillWrites() { MainDb()->setWritesFirst(true); }
        ~TillWrites() { MainDb()->setWritesFirst(false); }
    } tillWrites;
    for (auto _ : state) {
        QFile::remove(stop);
        QProcess bo, till2;
        if (!startChild(bo, QStringLiteral("backoffice-audits"),
                        {file, stop, QDir::tempPath() + QStringLiteral("/stockara_bench_bo"),
                         run.reaudits   ? QStringLiteral("5")
                         : run.unaudits ? QStringLiteral("1")
                                        : QStringLiteral("0")})) {
            state.SkipWithError("the back office did not start");
            return;
        }
        if (run.secondTill &&
            !startChild(till2, QStringLiteral("second-till"),
                        {file, stop, QDir::tempPath() + QStringLiteral("/stockara_bench_till2")})) {
            state.SkipWithError("the second till did not start");
            return;
        }
        // Let the back office get going before the till starts.
        QElapsedTimer warm;
        warm.start();
        while (warm.elapsed() < 1500) bo.waitForReadyRead(100);
        const QByteArray before = bo.readAll();
        const int boBefore = readChild(before, "T").count;
        QByteArray till2Out = till2.readAll();
        const int till2Before = readChild(till2Out, "S").count;

        std::vector<double> scans, checkouts;
        QElapsedTimer wall;
        wall.start();
        int tickets = 0;
        while (run.noTill && wall.elapsed() < run.seconds * 1000) bo.waitForFinished(100);
        while (!run.noTill && (run.tickets > 0 ? tickets < run.tickets : wall.elapsed() < run.seconds * 1000)) {
            const QString failure = tillTicket(tickets++, &scans, &checkouts);
            if (!failure.isEmpty()) {
                QFile(stop).open(QIODevice::WriteOnly);
                bo.waitForFinished(60000);
                till2.waitForFinished(60000);
                state.SkipWithError(failure.toUtf8().constData());
                return;
            }
        }
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        QFile(stop).open(QIODevice::WriteOnly);
        bo.waitForFinished(60000);
        if (run.secondTill) till2.waitForFinished(60000);
        const ChildOutput boOut = readChild(before + bo.readAll(), "T");
        const ChildOutput till2All = readChild(till2Out + till2.readAll(), "S");
        state.counters["scan_p50_ms"] = percentile(scans, 50);
        state.counters["scan_p95_ms"] = percentile(scans, 95);
        state.counters["scan_p99_ms"] = percentile(scans, 99);
        state.counters["scan_max_ms"] = percentile(scans, 100);
        state.counters["scans"] = double(scans.size());
        state.counters["checkout_p50_ms"] = percentile(checkouts, 50);
        state.counters["checkout_p99_ms"] = percentile(checkouts, 99);
        state.counters["tickets_per_s"] = double(tickets) / seconds;
        state.counters["bo_audits"] = boOut.count - boBefore;
        state.counters["bo_audits_per_s"] = double(boOut.count - boBefore) / seconds;
        state.counters["bo_docs_per_min"] = double(boOut.count - boBefore) * 60 / seconds;
        if (boOut.times.size() >= 4) {
            // The back office's postings: each one write transaction the tills wait behind.
            state.counters["bo_posting_p50_ms"] = boOut.times[0].toDouble();
            state.counters["bo_posting_p95_ms"] = boOut.times[1].toDouble();
            state.counters["bo_posting_max_ms"] = boOut.times[3].toDouble();
        }
        if (run.secondTill) {
            state.counters["till2_tickets"] = till2All.count - till2Before;
            if (till2All.times.size() >= 4) {
                state.counters["till2_scan_p95_ms"] = till2All.times[1].toDouble();
                state.counters["till2_scan_p99_ms"] = till2All.times[2].toDouble();
                state.counters["till2_scan_max_ms"] = till2All.times[3].toDouble();
            }
        }
    }
}

void BM_Till_BesideBackOfficeAudits(benchmark::State& state) {
    runBesideBackOffice(state, {.tickets = int(state.range(0)), .secondTill = state.range(1) > 0});
}
BENCHMARK(BM_Till_BesideBackOfficeAudits)->Args({20, 0})->Args({20, 1})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Two tills selling for a minute while the back office audits and un-audits
// 100-line sales back to back: the scans' p95 and p99 of both tills.
void BM_Till_TwoTillsBesideAuditsAndUnaudits(benchmark::State& state) {
    runBesideBackOffice(state, {.seconds = int(state.range(0)), .secondTill = true, .unaudits = true});
}
BENCHMARK(BM_Till_TwoTillsBesideAuditsAndUnaudits)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One till, then two, beside a back office that posts flat out: it saves a
// 100-line sale and audits it each step and un-audits and audits again
// every fifth, so its sales stay audited. Arg: the tills (0: the back office
// alone, its bo_docs_per_min the yardstick of the runs beside the tills).
void BM_Till_BesideBusyBackOffice(benchmark::State& state) {
    runBesideBackOffice(state, {.seconds = 40,
                                .secondTill = state.range(0) > 1,
                                .reaudits = true,
                                .noTill = state.range(0) == 0});
}
BENCHMARK(BM_Till_BesideBusyBackOffice)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
