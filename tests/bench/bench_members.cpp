// Member cards and member money on a shop of 100,000 members, 1,000,000
// till tickets, 1,000,000 stored-value movements and 1,000,000 journal rows
// (two years): the register opened and searched, a month of purchases,
// clearing the points of every listed member, a new member saved with a
// deposit, a card password checked, a top-up, a batch top-up of 5,000
// members, the batch window's list and a keystroke in the transfer picker.
#include "benchdb.h"

#include "data/datamodule.h"
#include "data/dbo.h"
#include "forms/formregistry.h"
#include "members/hygl.h"
#include "members/hygl_hk.h"
#include "members/hyxf.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/members/cards.h"
#include "services/members/memberimport.h"
#include "services/members/register.h"
#include "services/members/topup.h"

#include <QDateEdit>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QTableWidget>
#include <benchmark/benchmark.h>

namespace {

const int kBenchMembers = 100000;
const int kBenchRows = 1000000;

QString memberShopFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_members_v2.mdb")); }

void populateMemberShop(db::SqlConnection* c) {
    using bench::fill;
    fill(c, kBenchMembers,
         QStringLiteral("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_jm, hy_status, hl_sn, hh_sn, hy_mobile, hy_sr, "
                        "hy_address, hy_jf, hy_zjf, hy_zje, hy_ye, hy_zhje, hy_sj)"),
         QStringLiteral("select printf('%06d', 100001 + x), printf('8%07d', x), (case x % 4 when 0 then '张' when 1 "
                        "then '王' when 2 then '李' else '刘' end) || '会员' || x, 'HY' || x, 1, '100001', '100001', "
                        "'138' || printf('%08d', x), '1980-' || printf('%02d', x % 12 + 1) || '-01', '某市某路' || x "
                        "|| '号', x % 500, x % 500, x % 3000, x % 10, x % 300, 1"));
    const QString day = QStringLiteral("date('2023-03-06', '+' || (x * 730 / %1) || ' days')").arg(kBenchRows);
    fill(c, kBenchRows, QStringLiteral("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_sfje, pos_czk)"),
         QStringLiteral("select 'XS' || x, printf('%06d', 100001 + (x * 7) % 100000 + 1), ") + day +
             QStringLiteral(" || ' 10:' || printf('%02d', x % 60) || ':00', 35, 35, 0"));
    fill(c, kBenchRows,
         QStringLiteral("insert into jxc_hyxf (gl_djh, hy_sn, xf_rq, xf_je, xf_yhje, xf_xj, xf_zt, a_name)"),
         QStringLiteral("select 'XF' || x, printf('%06d', 100001 + (x * 13) % 100000 + 1), ") + day +
             QStringLiteral(", 100, 0, 100, '储值卡续费', 'admin'"));
    fill(c, kBenchRows, QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_kmmc, xj_chk, xj_je, xj_ljje)"),
         QStringLiteral("select ") + day +
             QStringLiteral(" || ' 10:00:00', 'XF' || x, case x % 3 when 0 then '工行帐号' else '现金' end, '1', 100, "
                            "x * 100"));
}

TF_DataModule* memberShop() {
    static TF_DataModule* dm = nullptr;
    if (!dm)
        dm = bench::openShop(memberShopFile(), populateMemberShop,
                             {QStringLiteral("analyze"), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")});
    else {
        F_DataModule = dm;
        bench::useAdministrator();
        LoadSystemSettings();
    }
    cs_sms = QStringLiteral("0");
    return dm;
}

members::Tenders memberBenchCash(double due) {
    members::Tenders t;
    t.due = due;
    t.cash = due;
    return t;
}

// The register opened on its first page, then searched by a name, a card
// number and a mobile number: each search read and its first page painted.
void BM_MemberRegisterOpenAndSearch(benchmark::State& state) {
    memberShop();
    TF_Hygl* f = ui::ensureForm(F_Hygl);
    f->resize(1024, 700);
    const QStringList searched{QString(), QStringLiteral("张会员12"), QStringLiteral("80001"), QStringLiteral("1380009")};
    int i = 0;
    for (auto _ : state) {
        if (i % searched.size() == 0) f->FormActivate();
        f->tKey->setText(searched[i++ % searched.size()]);
        f->btnSearch2Click();
        const QPixmap shot = f->cxGrid1->grab();
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(BM_MemberRegisterOpenAndSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);

// A month of members' purchases (about 41,000 tickets) on the register's
// second page, all and searched by a name.
void BM_MemberPurchasesMonth(benchmark::State& state) {
    memberShop();
    TF_Hygl* f = ui::ensureForm(F_Hygl);
    f->resize(1024, 700);
    f->FormActivate();
    f->cxPage->setCurrentIndex(1);
    f->tdate1->setDate(QDate(2025, 2, 1));
    f->tdate2->setDate(QDate(2025, 2, 28));
    const QStringList searched{QString(), QStringLiteral("张会员12")};
    int i = 0;
    for (auto _ : state) {
        f->tKey2->setText(searched[i++ % searched.size()]);
        f->btnSearch3Click();
        const QPixmap shot = f->cxGrid2->grab();
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(BM_MemberPurchasesMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// Clearing the points of every listed member (100,000) in one transaction.
void BM_MemberClearListedPoints(benchmark::State& state) {
    memberShop();
    int n = 0;
    for (auto _ : state) {
        const Outcome o = members::ClearListedPoints(members::MemberFilter{}, QStringLiteral("全部"),
                                                     QStringLiteral("全部"), &n);
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
    }
    state.SetLabel(std::to_string(n) + " members");
}
BENCHMARK(BM_MemberClearListedPoints)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A new member saved with an opening deposit: the checks, the password hash,
// the movement, the journal row and its balances.
void BM_MemberSaveWithDeposit(benchmark::State& state) {
    memberShop();
    // Card numbers no earlier run on this file used.
    const qint64 stamp = QDateTime::currentSecsSinceEpoch() % 100000000;
    int serial = 0;
    for (auto _ : state) {
        members::MemberEntry e;
        e.card = QStringLiteral("B%1%2").arg(stamp).arg(++serial, 3, 10, QLatin1Char('0'));
        e.name = QStringLiteral("新会员") + e.card;
        e.scheme = QStringLiteral("100001");
        e.level = QStringLiteral("100001");
        e.password = e.password2 = QStringLiteral("1234");
        e.stored = 100;
        e.birthday = QDate(1990, 5, 6);
        e.joined = QDate(2025, 3, 5);
        e.sex = QStringLiteral("男");
        const members::Tenders pay = memberBenchCash(100);
        const Outcome o = members::SaveNewMember(e, &pay);
        if (!o.ok()) {
            state.SkipWithError(o.text().toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_MemberSaveWithDeposit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// A card password checked against its stored hash.
void BM_MemberPasswordCheck(benchmark::State& state) {
    memberShop();
    const QString code = QStringLiteral("150001");
    if (!members::SetMemberPassword(code, QStringLiteral("2468"), QStringLiteral("2468")).ok()) {
        state.SkipWithError("password not set");
        return;
    }
    for (auto _ : state) {
        const bool ok = members::CheckMemberPassword(code, QStringLiteral("2468"));
        if (!ok) state.SkipWithError("password refused");
    }
}
BENCHMARK(BM_MemberPasswordCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// One member topped up in cash: the movement, the "现金" row and balances,
// the member's balance and points.
void BM_MemberTopUp(benchmark::State& state) {
    memberShop();
    int i = 0;
    for (auto _ : state) {
        const QString code = QString::number(100002 + (i++ * 37) % kBenchMembers);
        const Outcome o = members::TopUpMember(code, 50, nullptr, memberBenchCash(50), QString());
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
    }
}
BENCHMARK(BM_MemberTopUp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// A batch of 5,000 members topped up in cash in one transaction.
void BM_MemberBatchTopUp5000(benchmark::State& state) {
    memberShop();
    QStringList codes;
    for (int k = 0; k < 5000; ++k) codes << QString::number(100002 + k * 19);
    for (auto _ : state) {
        QVector<members::TopUpResult> done;
        const Outcome o = members::BatchTopUp(codes, 20, QStringLiteral("批量"), &done);
        if (!o.ok() || done.size() != 5000) state.SkipWithError(o.text().toUtf8().constData());
    }
}
BENCHMARK(BM_MemberBatchTopUp5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The batch window opened on every member.
void BM_MemberBatchWindowOpen(benchmark::State& state) {
    memberShop();
    TF_Hyxf_pl* f = ui::ensureForm(F_Hyxf_pl);
    f->resize(1024, 700);
    for (auto _ : state) {
        f->FormActivate();
        const QPixmap shot = f->cxGrid->grab();
        benchmark::DoNotOptimize(shot);
    }
    state.SetLabel(std::to_string(f->cxGrid->rowCount()) + " rows");
}
BENCHMARK(BM_MemberBatchWindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A keystroke in the transfer's member picker over 100,000 members, the
// giver chosen as the window is opened for it: typed as a key, the window's
// time until it settled (bench::KeyBench); the rows listed (at most 500)
// checked against SQL's count of the members other than the giver and the
// walk-in member holding the text.
void BM_MemberTransferPickerKeystroke(benchmark::State& state) {
    memberShop();
    TF_Hygl_Zz2* f = ui::ensureForm(F_Hygl_Zz2);
    f->resize(1024, 700);
    const QString giver = QStringLiteral("100002");
    forms::FormArgs args;
    args.key = giver;
    f->setFormArgs(args);
    f->FormActivate();
    const QStringList typed{QStringLiteral("8"),     QStringLiteral("80"),  QStringLiteral("800"),
                            QStringLiteral("80001"), QStringLiteral("张"),  QStringLiteral("张会员"),
                            QStringLiteral("张会员9"), QStringLiteral("")};
    int i = 0, shown = 0, counted = 0;
    bench::KeyBench keys;
    for (auto _ : state) {
        const QString t = typed[i++ % typed.size()];
        keys.key(state, f->tbh, t, [f] {
            const QPixmap shot = f->cxGrid->grab();
            benchmark::DoNotOptimize(shot);
        });
        shown += f->cxGrid->rowCount();
        const QString like = QLatin1Char('%') + t + QLatin1Char('%');
        counted += qMin(500, MainDb()->select(QStringLiteral("select count(*) from jxc_hyxx where coalesce(hy_sn,'') not in "
                                                             "('100001', ?) and (hy_bh like ? or hy_name like ? or hy_sn like ?)"),
                                              {giver, like, like, like})
                                 .rows.value(0)
                                 .value(0)
                                 .toInt());
    }
    keys.finish(state, shown, counted);
}
BENCHMARK(BM_MemberTransferPickerKeystroke)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

// 1,000 workbook rows imported as members with automatic card numbers and
// names that must not repeat: one transaction.
void BM_MemberImport1000(benchmark::State& state) {
    memberShop();
    // Names never imported before, also by an earlier run on this file.
    const qint64 batch = QDateTime::currentMSecsSinceEpoch();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        imports::Sheet sheet;
        sheet.titles = {QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("会员密码"),
                        QStringLiteral("性别"),     QStringLiteral("出生日期"), QStringLiteral("会员积分"),
                        QStringLiteral("加入日期")};
        ++run;
        for (int r = 0; r < 1000; ++r)
            sheet.appendRow(r + 2, {QString(), QStringLiteral("导入%1批%2号%3").arg(batch).arg(run).arg(r), QStringLiteral("1234"),
                                    QStringLiteral("女"), QStringLiteral("1990-05-06"), QStringLiteral("12"),
                                    QStringLiteral("2024-01-02")});
        imports::MappedSheet m(&sheet);
        const char* fields[] = {"hy_bh", "hy_name", "hy_mm", "hy_sex", "hy_sr", "hy_jf", "hy_jrrq"};
        for (int i = 1; i < 7; ++i) m.set(QString::fromLatin1(fields[i]), i);
        QVector<imports::ListedRow> listed;
        for (int i = 0; i < sheet.rowCount(); ++i) listed.push_back({0, i, true});
        imports::MemberImportOptions o;
        o.level = QStringLiteral("100001");
        o.scheme = QStringLiteral("100001");
        o.uniqueNames = true;
        state.ResumeTiming();
        const imports::RunResult r = imports::ImportMembers(m, listed, o);
        if (!r.outcome.ok() || r.counts.imported != 1000) {
            state.SkipWithError(("imported " + std::to_string(r.counts.imported)).c_str());
            break;
        }
    }
}
BENCHMARK(BM_MemberImport1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
