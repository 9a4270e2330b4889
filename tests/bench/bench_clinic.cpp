// The clinic on a shop-sized database: 200,000 patients, 1,000,000
// registrations over three years (about 900 a day, each with its diagnosis
// and charge record; a tenth of the last month's visits still waiting) and
// 100,000 goods with a stock row in the default warehouse. Measures a
// registration of a returning patient (and of a new one), the waiting queue
// and the diagnosis history of a month read whole, a diagnosis saved with
// 20 lines, one keystroke in the diagnosis form's goods panel, and a
// 1,000-row item workbook read, judged and imported.
//
// The database is generated once into the temporary folder and reused; each
// run works on a fresh copy.
#include "services/clinic/diagnosis.h"
#include "services/clinic/examitems.h"
#include "services/clinic/registration.h"
#include "services/core/comm.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "forms/pickerpanel.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "../support/posting_settings.h"
#include "benchdb.h"

#include <QLineEdit>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

const int kClinicPatients = 200000;
const int kClinicVisits = 1000000;
const int kClinicVisitsADay = 913;
const int kClinicGoods = 100000;

QString clinicTemplateFile() { return bench::tempDatabase(QStringLiteral("stockara_bench_clinic_v1.mdb")); }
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

}  // namespace
