// Messages and wallet payments on a shop of 100,000 members and 500,000
// sent text messages (two years, about 20,000 a month): a month of the sent
// list opened and searched, a keystroke in the member picker of the bulk
// message, 1,000 messages of one bulk document sent to a local gateway, and
// a wallet payment's request built and signed, then paid at a local HTTPS
// gateway that checks each request and answers at once.
#include "benchdb.h"

#include "data/datamodule.h"
#include "data/dbo.h"
#include "forms/pickerpanel.h"
#include "forms/queryform.h"
#include "members/sms.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/core/secrets.h"
#include "services/members/sms.h"
#include "services/members/smsdocs.h"
#include "services/sales/wxpay.h"
#include "support/httpserver.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const int kMembers = 100000;
const int kSent = 500000;

QString shopFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_messages_v3.mdb")); }

void populate(db::SqlConnection* c) {
    using bench::fill;
    fill(c, kMembers,
         QStringLiteral("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_jm, hy_status, hl_sn, hy_mobile, hy_sr, "
                        "hy_address, hy_jf, hy_ye)"),
         QStringLiteral("select printf('%06d', 100001 + x), printf('8%07d', x), (case x % 4 when 0 then '张' when 1 "
                        "then '王' when 2 then '李' else '刘' end) || '会员' || x, 'HY' || x, 1, '100001', "
                        "'138' || printf('%08d', x), '1980-' || printf('%02d', x % 12 + 1) || '-01', '某市某路' || x "
                        "|| '号', x % 500, x % 300"));
    // The gateway account is set: the window opens without its settings.
    c->exec(QStringLiteral("delete from jxc_smscs"), {});
    c->exec(QStringLiteral("insert into jxc_smscs (sms_sign, sms_user, sms_pwd) values ('店', 'shop', ?)"),
            {secrets::encryptSecret(QStringLiteral("pass"))});
    // Two years of messages, one document number a day, ending on the
    // benchmark's day.
    const QString day = QStringLiteral("date('2023-03-06', '+' || (x * 730 / 500000) || ' days')");
    fill(c, kSent, QStringLiteral("insert into jxc_smshy (gl_djh, hy_sn, hy_mobile, sms_rq, sms_note, a_name)"),
         QStringLiteral("select 'SM' || substr(strftime('%Y%m%d', ") + day +
             QStringLiteral("), 3) || '10001', printf('%06d', 100001 + (x * 7) % 100000 + 1), '138' || printf('%08d', "
                            "(x * 7) % 100000 + 1), ") +
             day +
             QStringLiteral(" || ' 10:' || printf('%02d', x % 60) || ':00', '尊敬的会员您好：本周六会员日，全场九折【店】', "
                            "'admin'"));
}

TF_DataModule* shop() {
    static TF_DataModule* dm = nullptr;
    if (dm) return dm;
    bench::generateWhenMissing(shopFile(), populate,
                               {QStringLiteral("analyze"), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")});
    dm = bench::openDatabase(shopFile(), false);
    return dm;
}

class Use : bench::ShopInUse {
public:
    Use() : ShopInUse(shop()) {
        LoadSystemSettings();
        cs_sms = QStringLiteral("1");
        sms_user = QStringLiteral("shop");
        sms_pwd = secrets::encryptSecret(QStringLiteral("pass"));
        sms_sign = QStringLiteral("店");
    }
};

TF_Sms* smsWindow() {
    TF_Sms* f = ui::ensureForm(F_Sms);
    f->resize(1024, 700);
    return f;
}

// The sent list of a month (about 20,000 messages) as the window shows it,
// then searched by a member's name, a number and a word of the text: each
// "查询(F2)" read and its first page painted.
void BM_SmsSentListMonth(benchmark::State& state) {
    Use use;
    TF_Sms* f = smsWindow();
    f->FormActivate();
    f->PageControl1->setCurrentIndex(1);
    f->period.from->setDate(QDate(2025, 2, 1));
    f->period.to->setDate(QDate(2025, 2, 28));
    const QStringList searched{QString(), QStringLiteral("张会员12"), QStringLiteral("1380001"),
                               QStringLiteral("会员日")};
    int i = 0, rows = 0;
    for (auto _ : state) {
        f->tkey->setText(searched[i++ % searched.size()]);
        f->btnCxClick();
        const QPixmap shot = f->sent->grid()->grab();
        benchmark::DoNotOptimize(shot);
        if (i == 1) rows = f->sent->grid()->rowCount();
    }
    state.SetLabel(std::to_string(rows) + " rows in the month");
}
BENCHMARK(BM_SmsSentListMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// A keystroke in the bulk message's member picker over 100,000 members,
// typed as a key (the panel searches what the user edits, not text set by
// the program): the window's time until it settled (bench::KeyBench), the
// rows shown checked against SQL's count of the same condition.
void BM_SmsMemberPickerKeystroke(benchmark::State& state) {
    Use use;
    TF_Sms* f = smsWindow();
    f->FormActivate();
    f->PageControl1->setCurrentIndex(0);
    f->btnAddClick();
    bench::settle();
    const QStringList typed{QStringLiteral("张"),   QStringLiteral("张会"), QStringLiteral("张会员1"),
                            QStringLiteral("H"),    QStringLiteral("HY"),   QStringLiteral("HY12"),
                            QStringLiteral("1380"), QStringLiteral("")};
    int i = 0, shown = 0, counted = 0;
    bench::KeyBench keys;
    db::Query* list = f->picker->query();
    for (auto _ : state) {
        const QString t = typed[i++ % typed.size()];
        keys.key(state, f->tfind, t, [f] {
            const QPixmap shot = f->picker->grid()->grab();
            benchmark::DoNotOptimize(shot);
        });
        shown += list->recordCount();
        counted += t.isEmpty() ? MainDb()->select(QStringLiteral("select count(*) from (") + list->sql() +
                                                      QStringLiteral(")"),
                                                  list->params()).rows.value(0).value(0).toInt()
                               : bench::likeHits(list, list->searchFields(), t);
    }
    keys.finish(state, shown, counted);
    f->picker->hidePanel();
}
BENCHMARK(BM_SmsMemberPickerKeystroke)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

testing_support::HttpTestServer* server(bool tls) {
    static testing_support::HttpTestServer* plain = nullptr;
    static testing_support::HttpTestServer* secure = nullptr;
    testing_support::HttpTestServer*& s = tls ? secure : plain;
    if (!s) {
        s = new testing_support::HttpTestServer;
        testing_support::HttpTestServer::Options o;
        o.tls = tls;
        o.recordRequests = false;
        if (tls) {
            o.checkPay = true;
            o.payKey = QStringLiteral("KEY123");
        }
        s->start(o);
    }
    return s;
}

// One bulk document of 1,000 members sent to a local gateway answering at
// once: the checks, the header in one transaction, then each message
// filled, signed, sent and its row stamped.
void BM_Sms1000Messages(benchmark::State& state) {
    Use use;
    testing_support::HttpTestServer* s = server(false);
    if (s->port() <= 0) {
        state.SkipWithError(s->error().toUtf8().constData());
        return;
    }
    sms::Gateway g;
    g.host = QStringLiteral("127.0.0.1");
    g.port = s->port();
    sms::SetGatewayOverride(&g);
    int notDelivered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QDate day(2025, 3, 5);
        const QString no = sms::DocumentNumber(day);
        QStringList members;
        for (int i = 0; i < 1000; ++i) members << QStringLiteral("%1").arg(100002 + i * 97);
        sms::AddLines(no, members);
        s->takeRequests(0);
        state.ResumeTiming();
        const sms::BulkResult r = sms::SendDocument(no, day, QStringLiteral("尊敬的{hyname}您好：本周六会员日"));
        state.PauseTiming();
        if (!r.outcome.ok() || r.lines != 1000) {
            state.SkipWithError(r.outcome.text().toUtf8().constData());
            break;
        }
        notDelivered = r.notDelivered;
        ExecSQL(QStringLiteral("delete from jxc_smshy where gl_djh=?"), {r.number});
        ExecSQL(QStringLiteral("delete from jxc_sms where gl_djh=?"), {r.number});
        state.ResumeTiming();
    }
    sms::SetGatewayOverride(nullptr);
    state.SetLabel(std::to_string(notDelivered) + " not delivered");
}
BENCHMARK(BM_Sms1000Messages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

pay::Params payParams(int n) {
    return {{QStringLiteral("service"), QStringLiteral("unified.trade.micropay")},
            {QStringLiteral("version"), QStringLiteral("2.0")},
            {QStringLiteral("mch_id"), QStringLiteral("10001")},
            {QStringLiteral("out_trade_no"), QStringLiteral("XS2503051%1").arg(n, 4, 10, QLatin1Char('0'))},
            {QStringLiteral("body"), QStringLiteral("店")},
            {QStringLiteral("total_fee"), QString::number(pay::ToFen(12.5 + n % 100))},
            {QStringLiteral("mch_create_ip"), QStringLiteral("192.168.1.5")},
            {QStringLiteral("auth_code"), QStringLiteral("134567890123456789")},
            {QStringLiteral("nonce_str"), pay::MakeNonce()}};
}

// A payment request built, signed with the merchant key and made into its
// body.
void BM_PayRequestSigned(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        pay::Params p = payParams(n++);
        p << qMakePair(QStringLiteral("sign"), pay::Sign(p, QStringLiteral("KEY123")));
        benchmark::DoNotOptimize(pay::RequestBody(p));
    }
}
BENCHMARK(BM_PayRequestSigned)->Unit(benchmark::kMicrosecond);

// A payment taken at a local HTTPS gateway that checks the request and
// answers success at once: request, TLS, reply parsed, row recorded.
void BM_PayRoundTrip(benchmark::State& state) {
    Use use;
    testing_support::HttpTestServer* s = server(true);
    if (s->port() <= 0) {
        state.SkipWithError(s->error().toUtf8().constData());
        return;
    }
    pay::GatewaySettings g;
    g.url = QStringLiteral("https://127.0.0.1:%1/pay/gateway").arg(s->port());
    g.caFile = s->certificateFile();
    g.connectTimeoutSeconds = 5;
    g.readTimeoutSeconds = 5;
    pay::SetGatewayOverride(&g);
    cs_mchid = QStringLiteral("10001");
    cs_key = secrets::encryptSecret(QStringLiteral("KEY123"));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s->takeRequests(0);
        const QString no = QStringLiteral("XS2503052%1").arg(n++, 4, 10, QLatin1Char('0'));
        s->replyWith(200, "<xml><status><![CDATA[0]]></status><result_code><![CDATA[0]]></result_code>"
                          "<out_trade_no><![CDATA[" + no.toUtf8() + "]]></out_trade_no><total_fee><![CDATA[1250]]>"
                          "</total_fee><transaction_id><![CDATA[T1]]></transaction_id><time_end><![CDATA["
                          "20250305093001]]></time_end></xml>");
        state.ResumeTiming();
        const pay::PayResult r =
            pay::Micropay({QStringLiteral("134567890123456789"), no, QStringLiteral("12.5"), QStringLiteral("spxs")});
        if (!r.paid()) {
            state.SkipWithError((r.error + r.message).toUtf8().constData());
            break;
        }
    }
    pay::SetGatewayOverride(nullptr);
    s->takeRequests(0);
}
BENCHMARK(BM_PayRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
