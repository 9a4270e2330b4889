// The clinic on a shop-sized database: 200,000 patients, 1,000,000
// registrations over three years (about 900 a day, each with its diagnosis
// and charge record; a tenth of the last month's visits still waiting) and
// 100,000 goods with a stock row and a batch in the default warehouse and
// ten stock ledger rows each (1,000,000). Every visit seen has an item line
// and two drug lines, paid and handed out; the cash journal and the default
// customer's account hold 300,000 rows each; 100,000 top-ups.
// Measures a registration of a returning patient (and of a new one), the
// waiting queue and the diagnosis history of a month read whole, a diagnosis
// saved with 20 lines, one keystroke in the diagnosis form's goods panel, a
// 1,000-row item workbook read, judged and imported; the charge of a 20-line
// visit, 20 drug lines handed out with the sale posted, a 20-line walk-in
// sale saved, and each statistics tab over a month.
//
// The database is generated once into the temporary folder and reused; each
// run works on a fresh copy.
#include "services/clinic/charges.h"
#include "services/clinic/diagnosis.h"
#include "services/clinic/dispensing.h"
#include "services/clinic/examitems.h"
#include "services/clinic/registration.h"
#include "services/clinic/walkin.h"
#include "services/core/comm.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "clinic/mztj.h"
#include "forms/pickerpanel.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "../support/posting_settings.h"
#include "benchdb.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

const int kClinicPatients = 200000;
const int kClinicVisits = 1000000;
const int kClinicVisitsADay = 913;
const int kClinicGoods = 100000;

QString clinicTemplateFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_clinic_v4.mdb")); }
QString clinicWorkFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_clinic_work.mdb")); }

void populateClinic(db::SqlConnection* c) {
    c->exec(QStringLiteral("update jxc_admin set a_flag=1, a_ghf=10"), {});
    bench::fill(c, kClinicGoods,
                QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_pjjj, g_kc, "
                               "g_sj, g_jy, g_zhxs)"),
                QStringLiteral("select printf('%08d', 10000000 + x), '药品' || x || (case x % 3 when 0 then '胶囊' "
                               "when 1 then '颗粒' else '片' end), 'YP' || x, '盒', '10粒', '国药准字H' || x, 5, 100, "
                               "8, 0, 1"));
    c->exec(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                           "select g_sn, '100001', 100, 100, 5, 0 from jxc_goods where g_sn<>'00000000'"),
            {});
    bench::fill(c, kClinicPatients,
                QStringLiteral("insert into jxc_hzzl (hz_sn, hz_name, hz_card, hz_birthday, hz_tele, hz_sex, hz_zje, "
                               "hz_zhje, hz_czje, hz_cs, hz_sg, hz_tz, hz_hf, hz_sy, hz_jzrq)"),
                QStringLiteral("select 100000 + x, '患者' || x, 'ID' || printf('%08d', x), '1980-01-01', "
                               "'138' || printf('%08d', x), case x % 2 when 0 then '男' else '女' end, 10, 0, 0, 0, "
                               "'170', '60', '已婚', '已生育', '2022-03-06'"));
    // About 900 visits a day from 2022-03-06 to 2025-03-05; the last month's
    // every tenth visit still waits.
    c->exec(QStringLiteral(
                "with recursive cnt(x) as (select 1 union all select x + 1 from cnt where x < %1) "
                "insert into jxc_ghxxb (gl_djh, gh_blxh, gh_xh, gh_rq, hz_sn, gh_ys, gh_jzsj, gh_fy, gh_fycl, gh_sjfy, "
                "gh_zt, gh_zttxt, gh_sfzt, gh_sffs, a_name) "
                "select 'GH' || substr(replace(r, '-', ''), 3) || printf('%05d', 10000 + s), 10000 + s, s, r, "
                "100000 + 1 + x % %3, 'admin', r || ' 09:00:00', 10, '挂号后收费', 10, "
                "case when d >= 1066 and x % 10 = 0 then '0' else '1' end, "
                "case when d >= 1066 and x % 10 = 0 then '待就诊' else '已确诊' end, '已结清', '现金', 'admin' "
                "from (select x, d, s, date('2022-03-06', '+' || d || ' days') r from "
                "(select x, (x - 1) / %2 d, (x - 1) % %2 + 1 s from cnt))")
                .arg(kClinicVisits)
                .arg(kClinicVisitsADay)
                .arg(kClinicPatients),
            {});
    c->exec(QStringLiteral("insert into jxc_mzd (gl_djh, hz_sn, gh_xh, ls_xsrq, a_name, ls_jblx, ls_jbmc, ls_zs, ls_th, "
                           "ls_status, ls_qzzt, ls_sfzt, ls_fyzt) "
                           "select gl_djh, hz_sn, gh_xh, gh_rq || ' 09:10:00', 'admin', '内科', '感冒', '咳嗽', 0, 0, "
                           "'已确诊', '已结清', '未发药' from jxc_ghxxb where gh_zt = '1'"),
            {});
    c->exec(QStringLiteral("insert into jxc_mzsf (gl_djh, ls_xsrq, t_fksj, ls_yfje, ls_sfje, ls_tkje, u_sn, ls_name, "
                           "a_name, de_sn, ls_kmmc, ls_sfzt, ls_qzzt, gh_xh, hz_sn) "
                           "select gl_djh, gh_rq || ' 09:00:00', gh_rq || ' 09:00:00', 10, 10, 0, '100001', "
                           "'挂号单' || gl_djh || '，挂号费收入', 'admin', '100001', '现金', "
                           "case gh_zt when '1' then '已结清' else '未结清' end, "
                           "case gh_zt when '1' then '已确诊' else '待确诊' end, gh_xh, hz_sn from jxc_ghxxb"),
            {});
    // The stock ledger: a receipt of 145 early in 2024 and nine monthly sales
    // of 5 per goods item, ending at the 100 in stock; one batch each.
    c->exec(QStringLiteral(
                "with recursive cnt(x) as (select 1 union all select x + 1 from cnt where x < %1) "
                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
                "gl_cbj, gl_zcb, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje, t_ph, t_yxq, t_scrq, u_name, a_name) "
                "select case when k = 0 then 'cj' else 'xs' end, 'D' || x, "
                "date('2024-01-05', '+' || (k * 31) || ' days'), printf('%08d', 10000000 + g), '100001', "
                "case when k = 0 then 145 else 5 end, case when k = 0 then 5 else 8 end, "
                "case when k = 0 then 725 else 40 end, case when k = 0 then 725 else 40 end, 5, "
                "case when k = 0 then 725 else 25 end, case when k = 0 then 0 else 150 - 5 * k end, "
                "case when k = 0 then 0 else (150 - 5 * k) * 5 end, 145 - 5 * k, 5, (145 - 5 * k) * 5, "
                "'B1', '2026-12-31', '', '默认员工', 'admin' from (select x, (x - 1) / 10 + 1 g, (x - 1) % 10 k from cnt)")
                .arg(kClinicGoods * 10),
            {});
    c->exec(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl) "
                           "select g_sn, '100001', 'B1', '2026-12-31', '', 100 from jxc_goods where g_sn<>'00000000'"),
            {});
    bench::fill(c, 300000, QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_kmmc, xj_chk, xj_je, xj_ljje)"),
                QStringLiteral("select date('2022-03-06', '+' || (x * 1096 / 300000) || ' days'), 'SK' || x, '现金', '1', "
                               "35, x * 35"));
    bench::fill(c, 300000, QStringLiteral("insert into jxc_ysyfk (gl_djh, k_rq, k_type, k_ghskh, k_yfje, k_sfje, k_ljje)"),
                QStringLiteral("select 'XS' || x, date('2022-03-06', '+' || (x * 1096 / 300000) || ' days'), 'kh', "
                               "'100001', 35, 35, 0"));
    // Each seen visit: an examination and two drugs, paid and handed out.
    c->exec(QStringLiteral("insert into jxc_mzjcd (gl_djh, hz_sn, gh_xh, xm_name, xm_dw, ls_dj, ls_sl, ls_zje, ls_fkje, "
                           "ls_rq, t_fk, t_fksj, t_fkr, ls_kmmc, a_name) "
                           "select gl_djh, hz_sn, gh_xh, case id % 4 when 0 then '血常规' when 1 then '尿常规' "
                           "when 2 then '心电图' else 'B超' end, '次', 12, 1, 12, 12, gh_rq || ' 09:10:00', '已结清', "
                           "gh_rq || ' 09:20:00', 'admin', '现金', 'admin' from jxc_ghxxb where gh_zt = '1'"),
            {});
    c->exec(QStringLiteral("insert into jxc_mzsp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_je, ls_fkje, "
                           "ls_cbj, ls_cbj2, ls_zcb, ls_zsl, ls_taxdj, ls_cksl, ls_dzl, ls_tax, ls_taxje, ls_lsj, ls_qxsl, a_name, t_dcyl, t_yf, t_pl, t_fk, t_fksj, t_fkr, t_mobile, ls_kmmc, t_fy, "
                           "t_fysj, t_fyr) "
                           "select g.gl_djh, printf('%08d', 10000001 + (g.id * 2 + k.n) % %1), 8, 2, 16, "
                           "16, 16, 5, 5, 10, 2, 8, 2, 1, 0, 0, 0, 0, 'admin', '1粒', '口服', '每日三次', '已结清', g.gh_rq || ' 09:20:00', 'admin', "
                           "g.gh_rq, '现金', '已发药', g.gh_rq || ' 09:30:00', 'admin' from jxc_ghxxb g, "
                           "(select 0 as n union all select 1) k where g.gh_zt = '1'")
                .arg(kClinicGoods),
            {});
    bench::fill(c, 100000, QStringLiteral("insert into jxc_mzcz (gl_djh, hz_sn, cz_rq, cz_je, cz_kmmc, a_name)"),
                QStringLiteral("select 'CZ' || printf('%08d', x), 100000 + 1 + x % %1, "
                               "date('2022-03-06', '+' || (x * 1096 / 100000) || ' days'), 50, '现金', 'admin'")
                    .arg(kClinicPatients));
}

TF_DataModule* clinicShop() {
    static TF_DataModule* const dm = bench::openWorkingCopy(clinicTemplateFile(), clinicWorkFile(), populateClinic);
    return dm;
}

class UseClinic : bench::ShopInUse {
public:
    UseClinic() : ShopInUse(clinicShop()) { testing_support::usePostingSettings(); }
};

clinic::RegistrationInput clinicPatient(const QString& card) {
    clinic::RegistrationInput in;
    in.name = QStringLiteral("复诊患者");
    in.card = card;
    in.birthday = QDate(1980, 1, 1);
    in.phone = QStringLiteral("13800000000");
    in.sex = QStringLiteral("女");
    in.doctor = QStringLiteral("admin");
    in.fee = 10;
    in.feeHandling = clinic::kFeeCharged;
    in.visitTime = QDateTime(QDate(2025, 3, 5), QTime(16, 0));
    return in;
}

// A returning patient found by ID card: the day's numbers, the registration
// and its charge record, one transaction.
void BM_ClinicRegisterReturningPatient(benchmark::State& state) {
    UseClinic use;
    int i = 0;
    for (auto _ : state) {
        const Outcome o =
            clinic::Register(clinicPatient(QStringLiteral("ID%1").arg(1 + (++i * 7919) % kClinicPatients, 8, 10,
                                                                          QLatin1Char('0'))));
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
    }
}
BENCHMARK(BM_ClinicRegisterReturningPatient)->Unit(benchmark::kMillisecond)->Iterations(30);

// A first visit: the patient's code drawn over every patient as well.
void BM_ClinicRegisterNewPatient(benchmark::State& state) {
    UseClinic use;
    for (auto _ : state) {
        const Outcome o = clinic::Register(clinicPatient({}));
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
    }
}
BENCHMARK(BM_ClinicRegisterNewPatient)->Unit(benchmark::kMillisecond)->Iterations(30);

// The waiting queue of a month (about 2,800 visits) read whole.
void BM_ClinicQueueOfAMonth(benchmark::State& state) {
    UseClinic use;
    clinic::RegistrationFilter f;
    f.from = QDate(2025, 2, 6);
    f.to = QDate(2025, 3, 5);
    int rows = 0;
    for (auto _ : state) {
        const clinic::Statement s = clinic::QueueList(f);
        rows = MainDb()->select(s.sql, s.params).rows.size();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ClinicQueueOfAMonth)->Unit(benchmark::kMillisecond)->Iterations(20);

// The diagnosis history of a month (about 25,000 diagnoses) read whole, and
// searched by a patient's name.
void BM_ClinicHistoryOfAMonth(benchmark::State& state) {
    UseClinic use;
    clinic::HistoryFilter f;
    f.from = QDate(2025, 2, 1);
    f.to = QDate(2025, 2, 28);
    f.keyword = state.range(0) ? QStringLiteral("患者12") : QString();
    int rows = 0;
    for (auto _ : state) {
        const clinic::Statement s = clinic::HistoryList(f);
        rows = MainDb()->select(s.sql, s.params).rows.size();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ClinicHistoryOfAMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The registrations list of the desk for a month, read whole.
void BM_ClinicRegistrationsOfAMonth(benchmark::State& state) {
    UseClinic use;
    clinic::RegistrationFilter f;
    f.from = QDate(2025, 2, 1);
    f.to = QDate(2025, 2, 28);
    int rows = 0;
    for (auto _ : state) {
        const clinic::Statement s = clinic::RegistrationList(f);
        rows = MainDb()->select(s.sql, s.params).rows.size();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ClinicRegistrationsOfAMonth)->Unit(benchmark::kMillisecond)->Iterations(10);

// A diagnosis saved (confirmed) on a visit of ten item lines and ten drug lines.
void BM_ClinicDiagnosisSave20Lines(benchmark::State& state) {
    UseClinic use;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clinic::Registered r;
        clinic::Register(clinicPatient(QStringLiteral("ID%1").arg(1000 + ++round, 8, 10, QLatin1Char('0'))), &r);
        clinic::OpenVisit(r.number);
        clinic::AddItemLines(r.number, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2});
        for (int i = 0; i < 10; ++i)
            clinic::SaveDrugLine({0, r.number, QStringLiteral("%1").arg(10000001 + 37 * (round * 10 + i), 8, 10, QLatin1Char('0')),
                                  8, 2, QStringLiteral("1"), QStringLiteral("口服"), QStringLiteral("每日三次"), {}});
        clinic::DiagnosisTexts t;
        t.type = QStringLiteral("内科");
        t.complaint = QStringLiteral("咳嗽三天");
        state.ResumeTiming();
        const Outcome o = clinic::SaveDiagnosis(r.number, t, true);
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
    }
}
BENCHMARK(BM_ClinicDiagnosisSave20Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

// One keystroke in the diagnosis form's goods panel (100,000 goods of the
// default warehouse, searched in memory), typed as a key (bench::KeyBench):
// the rows shown checked against SQL's count.
void BM_ClinicGoodsPanelKeystroke(benchmark::State& state) {
    UseClinic use;
    QWidget host;
    host.resize(1000, 660);
    QLineEdit edit(&host);
    forms::PickerPanel panel(&host, QStringLiteral("pnlGoods"));
    panel.setColumns({{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
                      {QStringLiteral("g_name"), QStringLiteral("商品名称"), 200},
                      {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
                      {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 110},
                      {QStringLiteral("kc_sl"), QStringLiteral("库存数量"), 80}});
    const clinic::Statement s = clinic::DrugGoodsList();
    panel.setStatement(s.sql, s.params);
    panel.setKeyFields(QStringLiteral("g_sn"), QStringLiteral("g_name"));
    panel.setSearchFields({QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")});
    panel.setSearchIndexKey(QStringLiteral("g_sn"));
    panel.attachEdit(&edit);
    host.show();
    panel.popup();
    bench::settleAfterPaint();
    const QStringList typed{QStringLiteral("Y"), QStringLiteral("YP"), QStringLiteral("YP12"), QStringLiteral("颗"),
                            QStringLiteral("颗粒"), QStringLiteral("1000123"), QString()};
    int i = 0;
    bench::KeyBench keys;
    int shown = 0, counted = 0;
    for (auto _ : state) {
        const QString t = typed[i++ % typed.size()];
        keys.key(state, &edit, t, [&panel] { benchmark::DoNotOptimize(panel.grid()->grab()); });
        // Every text's rows against SQL's count of them.
        shown += panel.query()->recordCount();
        counted += t.isEmpty() ? MainDb()->select(QStringLiteral("select count(*) from (") + s.sql + QStringLiteral(")"),
                                                  s.params).rows.value(0).value(0).toInt()
                               : bench::likeHits(panel.query(), panel.query()->searchFields(), t);
    }
    keys.finish(state, shown, counted);
}
BENCHMARK(BM_ClinicGoodsPanelKeystroke)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(35);

// A workbook of 1,000 items read, judged row by row and imported.
void BM_ClinicItemImport1000Rows(benchmark::State& state) {
    UseClinic use;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QVector<QVector<QVariant>> rows;
        ++round;
        for (int i = 0; i < 1000; ++i)
            rows.push_back({QStringLiteral("S%1-%2").arg(round).arg(i), QStringLiteral("检查项目%1-%2").arg(round).arg(i),
                            QStringLiteral("次"), 10 + i % 50, QStringLiteral("备注")});
        const QString path = bench::writeTemporaryWorkbook(
            QStringLiteral("clinic_items_%1.xlsx").arg(round), QStringLiteral("Sheet1"),
            clinic::ExamItemImportLayout().titles, rows);
        state.ResumeTiming();
        imports::Sheet sheet;
        if (!imports::ReadFirstSheet(path, &sheet).ok()) state.SkipWithError("unreadable");
        imports::ArrangeByLayout(clinic::ExamItemImportLayout(), &sheet);
        const imports::StageResult staged = clinic::StageExamItems(sheet);
        const imports::RunResult run = clinic::ImportExamItems();
        if (!run.outcome.ok() || run.counts.imported != 1000 || staged.refused)
            state.SkipWithError(run.outcome.text().toUtf8().constData());
    }
}
BENCHMARK(BM_ClinicItemImport1000Rows)->Unit(benchmark::kMillisecond)->Iterations(5);

// A confirmed visit of a returning patient (card number `card`) with
// `items` item lines and `drugs` drug lines, not yet charged.
QString confirmedVisit(int card, int items, int drugs) {
    clinic::Registered r;
    clinic::Register(clinicPatient(QStringLiteral("ID%1").arg(card, 8, 10, QLatin1Char('0'))), &r);
    clinic::OpenVisit(r.number);
    QVector<qint64> itemIds;
    for (int i = 0; i < items; ++i) itemIds << 1 + i % 4;
    if (!itemIds.isEmpty()) clinic::AddItemLines(r.number, itemIds);
    for (int i = 0; i < drugs; ++i)
        clinic::SaveDrugLine({0, r.number, QStringLiteral("%1").arg(10000001 + 53 * (card * 20 + i) % kClinicGoods, 8, 10,
                                                                    QLatin1Char('0')),
                              8, 2, QStringLiteral("1粒"), QStringLiteral("口服"), QStringLiteral("每日三次"), {}});
    clinic::DiagnosisTexts t;
    t.type = QStringLiteral("内科");
    t.complaint = QStringLiteral("咳嗽三天");
    clinic::SaveDiagnosis(r.number, t, true);
    return r.number;
}

// The cash desk charges a confirmed visit of ten items and ten drugs (and
// its fee): the due read again, the charge record, the income rows, the
// money in the cash journal (the account walked from today) and the lines'
// states, one transaction.
void BM_ClinicChargeVisit20Lines(benchmark::State& state) {
    UseClinic use;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString visit = confirmedVisit(3000 + ++round, 10, 10);
        const double due = clinic::ReadChargeDue(visit).due;
        state.ResumeTiming();
        const Outcome o = clinic::ChargeVisit(visit, QStringLiteral("100001"), due);
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
    }
}
BENCHMARK(BM_ClinicChargeVisit20Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

// The pharmacy hands out a paid visit's 20 drug lines as the dialog does it:
// the stock checked, then the lines' states checked again and the visit's
// sale posted (batches, stock ledger, the customer's settled account, month
// totals; its money was booked at the charge), one transaction.
void BM_ClinicDispense20Lines(benchmark::State& state) {
    UseClinic use;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString visit = confirmedVisit(5000 + ++round, 0, 20);
        clinic::ChargeVisit(visit, QStringLiteral("100001"), clinic::ReadChargeDue(visit).due);
        QStringList ids;
        for (const QVariantList& row :
             MainDb()->select(QStringLiteral("select id from jxc_mzsp where gl_djh=? order by id"), {visit}).rows)
            ids << row.value(0).toString();
        state.ResumeTiming();
        const Checks checks = clinic::CheckDispensingStock(visit, ids);
        benchmark::DoNotOptimize(checks);
        int changed = 0;
        const Outcome o = clinic::Dispense(visit, ids, &changed);
        if (!o.ok() || changed != 20) state.SkipWithError(o.ok() ? "not every line handed out" : o.text().toUtf8().constData());
    }
}
BENCHMARK(BM_ClinicDispense20Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

// A walk-in sale of 20 drugs saved as the form does it: the stock checked,
// then saved, paid, handed out and posted in one transaction.
void BM_ClinicWalkInSave20Lines(benchmark::State& state) {
    UseClinic use;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        QString number = clinic::WalkInNumberToStart();
        for (int i = 0; i < 20; ++i)
            clinic::SaveWalkInLine({0, number, QStringLiteral("%1").arg(10000001 + (round * 20 + i) * 71 % kClinicGoods, 8, 10,
                                                                        QLatin1Char('0')),
                                    8, 2, QStringLiteral("1粒"), QStringLiteral("口服"), QStringLiteral("每日三次"), {}},
                                   nullptr, &number);
        state.ResumeTiming();
        const Checks checks = clinic::CheckWalkInSave(number);
        benchmark::DoNotOptimize(checks);
        const Outcome o = clinic::SaveWalkIn({number, QStringLiteral("路人"), QStringLiteral("男"), {}, {},
                                              QStringLiteral("100001")});
        if (!o.ok()) state.SkipWithError(o.text().toUtf8().constData());
    }
}
BENCHMARK(BM_ClinicWalkInSave20Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

// Each statistics tab over February 2025 (about 25,000 visits) as the
// window shows it: the query run, its first page painted and counted, the
// footer sums read (0 charge records, 1 registrations, 2 registrations per
// day, 3 item lines with refunds, 4 items per day, 5 the doctors' detail,
// 6 the doctor summary written and read, 7 top-ups).
void BM_ClinicStatisticsOfAMonth(benchmark::State& state) {
    UseClinic use;
    TF_Mztj* f = ui::ensureForm(F_Mztj);
    f->resize(1024, 700);
    f->FormActivate();
    const int which = int(state.range(0));
    static const int tabOf[] = {0, 1, 1, 2, 2, 3, 3, 4};
    static const char* const names[] = {"charges", "registrations", "registrations per day", "items",
                                        "items per day", "doctors", "doctor summary", "top-ups"};
    const int tab = tabOf[which];
    state.SetLabel(names[which]);
    f->PageControl1->setCurrentIndex(tab);
    f->findChild<QDateEdit*>(QStringLiteral("date%1a").arg(tab + 1))->setDate(QDate(2025, 2, 1));
    f->findChild<QDateEdit*>(QStringLiteral("date%1b").arg(tab + 1))->setDate(QDate(2025, 2, 28));
    const bool summary = which == 2 || which == 4 || which == 6;
    if (tab >= 1 && tab <= 3) (summary ? f->rbSummary[tab - 1] : f->rbDetail[tab - 1])->setChecked(true);
    forms::QueryView* views[] = {f->charges, f->registrations, f->registrationDays, f->items,
                                 f->itemDays, f->doctors, f->doctorDays, f->topUps};
    forms::QueryView* view = views[which];
    view->grid()->show();
    int rows = 0;
    for (auto _ : state) {
        switch (tab) {
        case 0: f->btnSearch1Click(); break;
        case 1: f->btnSearch2Click(); break;
        case 2: f->btnSearch3Click(); break;
        case 3: f->btnSearch4Click(); break;
        default: f->btnSearch5Click(); break;
        }
        const QPixmap shot = view->grid()->grab();
        benchmark::DoNotOptimize(shot);
        rows = view->query()->recordCount();
    }
    state.counters["rows"] = rows;
    f->hide();
}
BENCHMARK(BM_ClinicStatisticsOfAMonth)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
