// Taking the money at the till on a shop-sized database: 100,000 goods with
// 20 batches each and 2,000,000 stock ledger rows. Measures the checkout of
// a 30-line ticket (F5 to the next ticket, printing excluded), the member
// re-pricing of a 30-line ticket and one customer-display update through a
// pseudo-terminal.
//
// The database is generated once into the temporary folder and reused.
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "services/core/comm.h"
#include "services/core/installsettings.h"
#include "services/terminal/checkout.h"
#include "services/terminal/devices.h"
#include "services/terminal/memberselect.h"
#include "services/terminal/till.h"
#include "benchdb.h"

#include <QDir>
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

}  // namespace
