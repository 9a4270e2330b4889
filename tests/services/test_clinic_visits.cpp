// The clinic's registration desk and the doctor's visit, worked by hand:
// the day's numbers, returning patients, visit times, the fee collected,
// waived, left open and refunded with every table's figures, two desks at
// one moment, the visit's amounts payable and paid, confirmation, and the
// lines a charge has counted kept as they are.
#include "services/clinic/charges.h"
#include "services/documents/printvars.h"
#include "platform/report/report.h"
#include "test_clinic_fixture.h"

#include <QFile>

using namespace clinic_test;

namespace {

const QString kToday = QStringLiteral("2025-03-05");

}  // namespace

// The first registration of a day gets queue 1 and case 10001; the 11th
// gets 11 and 10011; the next day starts again. The registration and its
// charge record are written as the desk leaves them.
TEST_F(ClinicVisitTest, TheDaysNumbers) {
    const clinic::Registered first = registerOne(patient(QStringLiteral("张三")));
    EXPECT_EQ(first.number, QStringLiteral("GH25030510001"));
    EXPECT_EQ(first.queue, QStringLiteral("1"));
    EXPECT_EQ(first.caseNo, QStringLiteral("10001"));
    EXPECT_EQ(first.patient, QStringLiteral("100001"));
    EXPECT_TRUE(first.newPatient);
    EXPECT_EQ(field("jxc_ghxxb", "gh_rq", first.number), kToday);
    EXPECT_EQ(field("jxc_ghxxb", "gh_zt", first.number), QStringLiteral("0"));
    EXPECT_EQ(field("jxc_ghxxb", "gh_zttxt", first.number), QStringLiteral("待就诊"));
    EXPECT_EQ(field("jxc_ghxxb", "gh_sfzt", first.number), QStringLiteral("未结清"));
    EXPECT_EQ(field("jxc_ghxxb", "gh_fycl", first.number), QStringLiteral("挂号后收费"));
    EXPECT_EQ(field("jxc_ghxxb", "gh_ys", first.number), kDoctor);
    EXPECT_NEAR(money("jxc_ghxxb", "gh_fy", first.number), 10, 1e-9);
    EXPECT_NEAR(money("jxc_ghxxb", "gh_sjfy", first.number), 0, 1e-9);
    EXPECT_EQ(field("jxc_mzsf", "ls_name", first.number), QStringLiteral("挂号单GH25030510001，挂号费收入"));
    EXPECT_NEAR(money("jxc_mzsf", "ls_yfje", first.number), 10, 1e-9);
    EXPECT_NEAR(money("jxc_mzsf", "ls_sfje", first.number), 0, 1e-9);
    EXPECT_EQ(field("jxc_mzsf", "ls_sfzt", first.number), QStringLiteral("未结清"));
    EXPECT_EQ(field("jxc_mzsf", "gh_xh", first.number), QStringLiteral("1"));
    EXPECT_EQ(field("jxc_mzsf", "ls_xsrq", first.number), QStringLiteral("2025-03-05 09:30:00"));
    EXPECT_EQ(text("select hz_hf || hz_sy || hz_sg || hz_tz || hz_jzrq from jxc_hzzl where hz_sn='100001'"),
              QStringLiteral("未婚未生育002025-03-05"));

    clinic::Registered r;
    for (int i = 2; i <= 11; ++i) r = registerOne(patient(QStringLiteral("患者%1").arg(i)));
    EXPECT_EQ(r.number, QStringLiteral("GH25030510011"));
    EXPECT_EQ(r.queue, QStringLiteral("11"));
    EXPECT_EQ(r.caseNo, QStringLiteral("10011"));

    os::Clock::advance(24 * 3600);
    r = registerOne(patient(QStringLiteral("次日")));
    EXPECT_EQ(r.number, QStringLiteral("GH25030610001"));
    EXPECT_EQ(r.queue, QStringLiteral("1"));
    EXPECT_EQ(r.caseNo, QStringLiteral("10001"));
}

// A returning patient is found by ID card and keeps his record whatever the
// panel shows; without an ID card a new record is made every time.
TEST_F(ClinicVisitTest, ReturningPatientByIdCard) {
    const clinic::Registered a = registerOne(patient(QStringLiteral("张三"), QStringLiteral("110101199003051234")));
    clinic::RegistrationInput again = patient(QStringLiteral("李四"), QStringLiteral(" 110101199003051234 "));
    again.phone = QStringLiteral("13900000000");
    const clinic::Registered b = registerOne(again);
    EXPECT_EQ(b.patient, a.patient);
    EXPECT_FALSE(b.newPatient);
    EXPECT_EQ(text("select hz_name || hz_tele from jxc_hzzl where hz_sn=?", {a.patient}),
              QStringLiteral("张三13800000000"));
    const clinic::PatientFound found = clinic::FindPatientByCard(QStringLiteral("110101199003051234"));
    EXPECT_TRUE(found.found);
    EXPECT_EQ(found.name, QStringLiteral("张三"));
    EXPECT_EQ(found.birthday, QStringLiteral("1990-03-05"));
    const clinic::Registered c = registerOne(patient(QStringLiteral("张三")));
    const clinic::Registered d = registerOne(patient(QStringLiteral("张三")));
    EXPECT_NE(c.patient, a.patient);
    EXPECT_NE(d.patient, c.patient);
    EXPECT_EQ(count(QStringLiteral("jxc_hzzl")), 3);
}

// A visit time before the start of the current hour (09:00 at 09:30) is
// stored as the moment of saving; one later in the hour as picked.
TEST_F(ClinicVisitTest, VisitTimes) {
    const struct {
        QTime picked;
        const char* stored;
    } cases[] = {{QTime(8, 10), "2025-03-05 09:30:00"},
                 {QTime(8, 59, 59), "2025-03-05 09:30:00"},
                 {QTime(9, 10), "2025-03-05 09:10:00"},
                 {QTime(14, 0), "2025-03-05 14:00:00"}};
    for (const auto& c : cases) {
        clinic::RegistrationInput in = patient(QStringLiteral("王五"));
        in.visitTime = QDateTime(QDate(2025, 3, 5), c.picked);
        const clinic::Registered r = registerOne(in);
        EXPECT_EQ(field("jxc_ghxxb", "gh_jzsj", r.number), QString::fromLatin1(c.stored)) << c.stored;
    }
}

// The fee's four roads, each with what the registration, the patient, the
// charge record and the income rows hold after it.
TEST_F(ClinicVisitTest, FeeCollectedWaivedOrLeft) {
    struct Case {
        const char* what;
        QString handling;
        bool dialogOk;
        QString account;  // chosen in the dialog
        double collected;
        const char* feeState;
        const char* feeAccount;
        int incomeRows;
    } cases[] = {
        {"charged, collected", clinic::kFeeCharged, true, QStringLiteral("100001"), 10, "已结清", "现金", 1},
        {"waived, dialog confirmed", clinic::kFeeWaived, true, QStringLiteral("100003"), 0, "已结清", "微信支付", 0},
        {"waived, dialog left", clinic::kFeeWaived, false, {}, 0, "已结清", "现金", 0},
        {"charged, dialog left", clinic::kFeeCharged, false, {}, 0, "未结清", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const clinic::Registered r = registerOne(patient(QStringLiteral("赵六"), {}, c.handling));
        if (c.dialogOk) {
            double got = -1;
            ASSERT_TRUE(clinic::CollectFee(r.number, c.account, &got));
            EXPECT_NEAR(got, c.collected, 1e-9);
        } else if (c.handling == clinic::kFeeWaived) {
            ASSERT_TRUE(clinic::CloseWaivedFee(r.number));
        }
        EXPECT_NEAR(money("jxc_ghxxb", "gh_sjfy", r.number), c.collected, 1e-9);
        EXPECT_EQ(field("jxc_ghxxb", "gh_sfzt", r.number), QString::fromUtf8(c.feeState));
        EXPECT_EQ(field("jxc_ghxxb", "gh_sffs", r.number), QString::fromUtf8(c.feeAccount));
        EXPECT_EQ(field("jxc_ghxxb", "t_fksj", r.number).isEmpty(), QString::fromUtf8(c.feeState) == "未结清");
        EXPECT_NEAR(patientTotal(r.patient), c.collected, 1e-9);
        EXPECT_NEAR(money("jxc_mzsf", "ls_sfje", r.number), c.collected, 1e-9);
        EXPECT_EQ(field("jxc_mzsf", "ls_kmmc", r.number), QString::fromUtf8(c.feeAccount));
        EXPECT_EQ(field("jxc_mzsf", "t_fkr", r.number), c.dialogOk || c.handling == clinic::kFeeWaived ? kDoctor : "");
        EXPECT_EQ(field("jxc_mzsf", "ls_sfzt", r.number), QStringLiteral("未结清"));
        EXPECT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh=?"), {r.number}), c.incomeRows);
    }
    // The income row of the collected fee, worked by hand.
    const auto row = testing_support::rows(
        "select fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, fy_flag, de_sn, fy_kmmc, fy_chk from jxc_yyfy "
        "where gl_djh='GH25030510001'");
    ASSERT_EQ(row.rows.size(), 1);
    QStringList got;
    for (const QVariant& v : row.rows[0]) got << v.toString();
    EXPECT_EQ(got, (QStringList{kToday, "挂号费", "10", "100001", "挂号单GH25030510001，挂号收费", "admin", "挂号收费", "2",
                                "100001", "现金", "1"}));
}

// A fee is collected once: a second collection (another desk, the charge
// desk) changes nothing; the prepaid balance's account never takes a fee.
TEST_F(ClinicVisitTest, FeeCollectedOnce) {
    const clinic::Registered r = registerOne(patient(QStringLiteral("赵六")));
    EXPECT_EQ(clinic::CollectFee(r.number, QStringLiteral("100005")).kind(), Outcome::Kind::Refused);
    ASSERT_TRUE(clinic::CollectFee(r.number, QStringLiteral("100001")));
    const auto before = snapshot();
    EXPECT_EQ(clinic::CollectFee(r.number, QStringLiteral("100001")).kind(), Outcome::Kind::Changed);
    expectSame(before, snapshot());
}

// A refund cancels the waiting visit, gives the fee back, leaves the
// patient's total at 0 when it was smaller, pays the fee back out of its
// account today (a negative income row with its journal row: the day it
// came in keeps its figures), keeps the visit's charge record as it was
// paid (closed) and writes its refund record of today, negated. Zero fees
// and visits that do not wait are refused with nothing written.
TEST_F(ClinicVisitTest, Refunds) {
    const clinic::Registered r = registerOne(patient(QStringLiteral("钱七")));
    ASSERT_TRUE(clinic::CollectFee(r.number, QStringLiteral("100001")));
    setPatientFiguresByHand(r.patient, QStringLiteral("hz_zje=4"));
    double refunded = 0;
    ASSERT_TRUE(clinic::RefundRegistration(r.number, &refunded));
    EXPECT_NEAR(refunded, 10, 1e-9);
    EXPECT_EQ(field("jxc_ghxxb", "gh_zt", r.number) + field("jxc_ghxxb", "gh_zttxt", r.number), QStringLiteral("3已取消"));
    EXPECT_EQ(field("jxc_ghxxb", "gh_sfzt", r.number), QStringLiteral("已退款"));
    EXPECT_EQ(field("jxc_ghxxb", "gh_sffs2", r.number), QStringLiteral("现金"));
    EXPECT_EQ(field("jxc_ghxxb", "a_name2", r.number), kDoctor);
    EXPECT_EQ(field("jxc_ghxxb", "gh_tksj", r.number), QStringLiteral("2025-03-05 09:30:00"));
    EXPECT_NEAR(money("jxc_ghxxb", "gh_sjfy", r.number), 0, 1e-9);
    EXPECT_NEAR(money("jxc_ghxxb", "gh_fy", r.number), 10, 1e-9);
    EXPECT_NEAR(patientTotal(r.patient), 0, 1e-9);
    EXPECT_EQ(text("select group_concat(fy_je||'/'||fy_lx||'/'||fy_sc||'/'||fy_note||'/'||fy_kmmc, ' ') from jxc_yyfy "
                   "where gl_djh=?",
                   {r.number}),
              QStringLiteral("10/挂号费/挂号收费/挂号单GH25030510001，挂号收费/现金 "
                             "-10/挂号费/门诊退款/挂号单GH25030510001，挂号退款/现金"));
    EXPECT_EQ(text("select group_concat(xj_dlx||'/'||xj_je||'/'||xj_kmmc||'/'||xj_rq, ' ') from jxc_xjyh where gl_djh=?",
                   {r.number}),
              QStringLiteral("收入收款/10/现金/2025-03-05 收入收款/-10/现金/2025-03-05"));
    EXPECT_EQ(text("select group_concat(gl_djh||'/'||ls_yfje||'/'||ls_sfje||'/'||ls_kmmc||'/'||ls_sfzt||'/'||ls_name||'/'||"
                   "coalesce(gl_djh2,''), ' ') from (select * from jxc_mzsf order by id)"),
              QStringLiteral("GH25030510001/10/10/现金/已结清/挂号单GH25030510001，挂号费收入/TK25030510001 "
                             "TK25030510001/-10/-10/现金/已结清/挂号单GH25030510001，挂号退款/GH25030510001"));
    EXPECT_EQ(field("jxc_ghxxb", "gl_djh2", r.number), QStringLiteral("TK25030510001"));

    const clinic::Registered waived = registerOne(patient(QStringLiteral("孙八"), {}, clinic::kFeeWaived));
    ASSERT_TRUE(clinic::CollectFee(waived.number, QStringLiteral("100001")));
    const clinic::Registered open = registerOne(patient(QStringLiteral("周九")));
    ASSERT_TRUE(clinic::CollectFee(open.number, QStringLiteral("100001")));
    ASSERT_TRUE(clinic::OpenVisit(open.number));
    const auto before = snapshot();
    const struct {
        QString number;
        const char* message;
    } refused[] = {{waived.number, "该挂号单的费用为0，不能退款！"},
                   {open.number, "该挂号单不是待就诊状态，不能退款！"},
                   {r.number, "该挂号单的费用为0，不能退款！"}};
    for (const auto& c : refused) {
        const Outcome o = clinic::RefundRegistration(c.number);
        EXPECT_EQ(o.kind(), Outcome::Kind::Refused);
        EXPECT_EQ(o.text(), QString::fromUtf8(c.message));
    }
    expectSame(before, snapshot());
}

// The visit time changes only while the visit waits, and never to before
// the current hour.
TEST_F(ClinicVisitTest, VisitTimeChange) {
    const clinic::Registered r = registerOne(patient(QStringLiteral("吴十")));
    const Outcome past = clinic::ChangeVisitTime(r.number, QDateTime(QDate(2025, 3, 5), QTime(8, 59)));
    EXPECT_EQ(past.text(), QStringLiteral("就诊时间不能小于当前时间！"));
    ASSERT_TRUE(clinic::ChangeVisitTime(r.number, QDateTime(QDate(2025, 3, 5), QTime(9, 0))));
    EXPECT_EQ(field("jxc_ghxxb", "gh_jzsj", r.number), QStringLiteral("2025-03-05 09:00:00"));
    ASSERT_TRUE(clinic::OpenVisit(r.number));
    const Outcome busy = clinic::ChangeVisitTime(r.number, QDateTime(QDate(2025, 3, 6), QTime(9, 0)));
    EXPECT_EQ(busy.text(), QStringLiteral("不能修改就诊时间，就诊状态必须是待就诊！"));
    EXPECT_EQ(field("jxc_ghxxb", "gh_jzsj", r.number), QStringLiteral("2025-03-05 09:00:00"));
}

// Without a name or a phone nothing is written.
TEST_F(ClinicVisitTest, NameAndPhoneRequired) {
    for (const auto& [name, phone] : {std::pair{"", "138"}, std::pair{"张三", " "}, std::pair{" ", ""}}) {
        clinic::RegistrationInput in = patient(QString::fromUtf8(name));
        in.phone = QString::fromUtf8(phone);
        const Outcome o = clinic::Register(in);
        EXPECT_EQ(o.text(), QStringLiteral("姓名和手机不能空！"));
    }
    EXPECT_EQ(count(QStringLiteral("jxc_hzzl")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_ghxxb")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_mzsf")), 0);
}

// ---------------------------------------------------------------- two desks

namespace {

const testing_support::ChildRoutineRegistrar registerChild(QStringLiteral("clinic-register"), [](const QStringList& args) {
    if (args.size() < 3) return 2;
    return runPostingChild(args[0], args[1], [&] {
        clinic::RegistrationInput in;
        in.name = args[2];
        in.phone = QStringLiteral("138");
        in.sex = QStringLiteral("男");
        in.doctor = QStringLiteral("admin");
        in.fee = 10;
        in.feeHandling = clinic::kFeeCharged;
        in.birthday = QDate(1990, 1, 1);
        in.visitTime = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
        clinic::Registered r;
        const Outcome o = clinic::Register(in, &r);
        std::printf("%s %s %s %s\n", o ? "done" : "failed", qPrintable(r.number), qPrintable(r.queue),
                    qPrintable(r.caseNo));
        std::fflush(stdout);
        return 0;
    });
});

}  // namespace

// Two desks register at the same moment: each gets its own registration,
// queue and case number and its own patient code.
TEST_F(ClinicVisitTest, TwoDesksAtTheSameMoment) {
    const QString go = programDir() + QStringLiteral("/go-register");
    testing_support::ChildProcess one(QStringLiteral("clinic-register"), {programDir(), go, QStringLiteral("甲")});
    testing_support::ChildProcess two(QStringLiteral("clinic-register"), {programDir(), go, QStringLiteral("乙")});
    ASSERT_EQ(one.readLine(), QStringLiteral("ready"));
    ASSERT_EQ(two.readLine(), QStringLiteral("ready"));
    QFile f(go);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QStringList results{one.readLine(), two.readLine()};
    EXPECT_EQ(one.finish(), 0);
    EXPECT_EQ(two.finish(), 0);
    results.sort();
    EXPECT_EQ(results, (QStringList{QStringLiteral("done GH25030510001 1 10001"),
                                    QStringLiteral("done GH25030510002 2 10002")}));
    EXPECT_EQ(text("select group_concat(hz_sn, ',') from (select hz_sn from jxc_hzzl order by hz_sn)"),
              QStringLiteral("100001,100002"));
}

// ---------------------------------------------------------------- the visit

// The amounts a save writes on the charge record, worked by hand: the fee
// counts when it is charged after registration, paid when collected; the
// item and drug lines count by their amounts; parts of equal value each
// count once.
TEST_F(ClinicVisitTest, PayableAndPaid) {
    const qint64 blood = itemId(QStringLiteral("血常规"));  // 10
    struct Case {
        const char* what;
        QString handling;
        bool collect;
        int items;
        double drugQty;  // of G1 at 5
        double payable, paid;
    } cases[] = {
        {"fee deferred, one item", clinic::kFeeCharged, false, 1, 0, 20, 0},
        {"fee collected, one item", clinic::kFeeCharged, true, 1, 0, 20, 10},
        {"fee waived, one item", clinic::kFeeWaived, false, 1, 0, 10, 0},
        {"fee, item and drugs all 10", clinic::kFeeCharged, false, 1, 2, 30, 0},
        {"fee only", clinic::kFeeCharged, true, 0, 0, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const clinic::Registered r = registerOne(patient(QStringLiteral("病人"), {}, c.handling));
        if (c.collect) ASSERT_TRUE(clinic::CollectFee(r.number, QStringLiteral("100001")));
        ASSERT_TRUE(clinic::OpenVisit(r.number));
        if (c.items) ASSERT_TRUE(clinic::AddItemLines(r.number, {blood}));
        if (c.drugQty > 0) prescribe(r.number, G1, 5, c.drugQty);
        clinic::DiagnosisSaved saved;
        ASSERT_TRUE(clinic::SaveDiagnosis(r.number, texts(), false, &saved));
        EXPECT_NEAR(saved.payable, c.payable, 1e-9);
        EXPECT_NEAR(saved.paid, c.paid, 1e-9);
        EXPECT_NEAR(money("jxc_mzsf", "ls_yfje", r.number), c.payable, 1e-9);
        EXPECT_NEAR(money("jxc_mzsf", "ls_sfje", r.number), c.paid, 1e-9);
        EXPECT_EQ(field("jxc_mzsf", "ls_qzzt", r.number), QStringLiteral("待确诊"));
        EXPECT_EQ(count(QStringLiteral("jxc_mzsf"), QStringLiteral("gl_djh=?"), {r.number}), 1);
    }
}

// The first save makes the diagnosis (and a charge record when the visit
// has none), later saves change them; the patient gets height and weight.
TEST_F(ClinicVisitTest, FirstAndLaterSaves) {
    const clinic::Registered r = registerOne(patient(QStringLiteral("郑一")));
    exec("delete from jxc_mzsf where gl_djh=?", {r.number});
    ASSERT_TRUE(clinic::OpenVisit(r.number));
    clinic::DiagnosisTexts t = texts();
    t.advice = QStringLiteral("注意休息，避免感冒、感染。\n多喝水");
    t.complaint = QStringLiteral("  头痛'三天  ");
    clinic::DiagnosisSaved saved;
    ASSERT_TRUE(clinic::SaveDiagnosis(r.number, t, false, &saved));
    EXPECT_TRUE(saved.created);
    EXPECT_EQ(field("jxc_mzsf", "ls_name", r.number), QStringLiteral("挂号单：GH25030510001，诊断收入"));
    EXPECT_EQ(field("jxc_mzsf", "ls_sfzt", r.number), QStringLiteral("未结清"));
    EXPECT_NEAR(money("jxc_mzsf", "ls_yfje", r.number), 10, 1e-9);
    EXPECT_EQ(field("jxc_mzd", "ls_qzzt", r.number) + field("jxc_mzd", "ls_sfzt", r.number) +
                  field("jxc_mzd", "ls_fyzt", r.number),
              QStringLiteral("待确诊未结清未发药"));
    EXPECT_EQ(field("jxc_mzd", "a_name", r.number), kDoctor);
    EXPECT_EQ(field("jxc_mzd", "ls_xsrq", r.number), QStringLiteral("2025-03-05 09:30:00"));
    EXPECT_EQ(field("jxc_mzd", "ls_zs", r.number), SanitizeInput(QStringLiteral("头痛'三天")));
    EXPECT_EQ(field("jxc_ghxxb", "gh_zt", r.number), QStringLiteral("2"));
    EXPECT_EQ(text("select hz_sg || '/' || hz_tz from jxc_hzzl where hz_sn=?", {r.patient}), QStringLiteral("175/70"));
    const clinic::Diagnosis read = clinic::ReadDiagnosis(r.number);
    EXPECT_EQ(read.texts.advice, QStringLiteral("注意休息，避免感冒、感染。\n多喝水"));

    os::Clock::advance(600);
    t.type = QStringLiteral("外科");
    ASSERT_TRUE(clinic::SaveDiagnosis(r.number, t, false, &saved));
    EXPECT_FALSE(saved.created);
    EXPECT_EQ(count(QStringLiteral("jxc_mzd"), QStringLiteral("gl_djh=?"), {r.number}), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_mzsf"), QStringLiteral("gl_djh=?"), {r.number}), 1);
    EXPECT_EQ(field("jxc_mzd", "ls_jblx", r.number), QStringLiteral("外科"));
    EXPECT_EQ(field("jxc_mzd", "ls_xsrq", r.number), QStringLiteral("2025-03-05 09:30:00"));

    // Without a disease type nothing is written.
    const auto before = snapshot();
    const Outcome o = clinic::SaveDiagnosis(r.number, texts(QStringLiteral("  ")), true);
    EXPECT_EQ(o.text(), QStringLiteral("疾病类型必须填写！"));
    expectSame(before, snapshot());
}

// Confirming takes the visit out of the queue and stamps its drug lines with
// the date and their own id; a visit without drug lines keeps ls_th 0.
TEST_F(ClinicVisitTest, ConfirmingStampsTheDrugLines) {
    const clinic::Registered withDrugs = registerOne(patient(QStringLiteral("有药")));
    const clinic::Registered without = registerOne(patient(QStringLiteral("无药")));
    for (const QString& n : {withDrugs.number, without.number}) ASSERT_TRUE(clinic::OpenVisit(n));
    const qint64 a = prescribe(withDrugs.number, G1, 5, 2);
    const qint64 b = prescribe(withDrugs.number, G2, 3.3, 3);
    EXPECT_EQ(text("select coalesce(t_mobile,'') || coalesce(id2,'') from jxc_mzsp where id=?", {a}), QString());
    ASSERT_TRUE(clinic::SaveDiagnosis(withDrugs.number, texts(), true));
    ASSERT_TRUE(clinic::SaveDiagnosis(without.number, texts(), true));
    for (qint64 id : {a, b}) {
        EXPECT_EQ(text("select t_mobile from jxc_mzsp where id=?", {id}), QStringLiteral("2025-03-05"));
        EXPECT_EQ(num("select id2 from jxc_mzsp where id=?", {id}), double(id));
        EXPECT_EQ(text("select t_fk || t_fy from jxc_mzsp where id=?", {id}), QStringLiteral("未结清未发药"));
    }
    // The line figures a save writes: 3 x 3.3 = 9.9.
    EXPECT_NEAR(num("select ls_zje from jxc_mzsp where id=?", {b}), 9.9, 1e-9);
    EXPECT_NEAR(num("select ls_je from jxc_mzsp where id=?", {b}), 9.9, 1e-9);
    EXPECT_NEAR(num("select ls_taxdj from jxc_mzsp where id=?", {b}), 3.3, 1e-9);
    EXPECT_NEAR(num("select ls_zsl from jxc_mzsp where id=?", {b}), 3, 1e-9);
    EXPECT_EQ(field("jxc_mzd", "ls_th", withDrugs.number), QStringLiteral("1"));
    EXPECT_EQ(field("jxc_mzd", "ls_th", without.number), QStringLiteral("0"));
    for (const QString& n : {withDrugs.number, without.number}) {
        EXPECT_EQ(field("jxc_ghxxb", "gh_zt", n) + field("jxc_ghxxb", "gh_zttxt", n), QStringLiteral("1已确诊"));
        EXPECT_EQ(field("jxc_mzsf", "ls_qzzt", n), QStringLiteral("已确诊"));
    }
    // A confirmed visit is not opened again; it left the queue.
    EXPECT_EQ(clinic::OpenVisit(without.number).kind(), Outcome::Kind::Changed);
    clinic::RegistrationFilter f;
    f.from = f.to = QDate(2025, 3, 5);
    const clinic::Statement queue = clinic::QueueList(f);
    EXPECT_EQ(testing_support::rows(queue.sql, queue.params).rows.size(), 0);
}

// Lines the charge desk counted ("已结清", then "已退款") are neither changed
// nor deleted; open lines are.
TEST_F(ClinicVisitTest, PaidLinesStayAsCounted) {
    const clinic::Registered r = registerOne(patient(QStringLiteral("王二")));
    ASSERT_TRUE(clinic::OpenVisit(r.number));
    ASSERT_TRUE(clinic::AddItemLines(r.number, {itemId(QStringLiteral("血常规")), itemId(QStringLiteral("⊙※△皮下注射"))}));
    const qint64 drug = prescribe(r.number, G1, 5, 2);
    const qint64 item =
        qint64(num("select id from jxc_mzjcd where gl_djh=? and xm_name='血常规'", {r.number}));
    // Charged before the doctor confirms; then the blood test and the drug refunded.
    ASSERT_TRUE(clinic::ChargeVisit(r.number, QStringLiteral("100001"), clinic::ReadChargeDue(r.number).due));
    for (const QString& state : {clinic::kPaid, clinic::kRefunded}) {
        SCOPED_TRACE(state.toStdString());
        if (state == clinic::kRefunded) {
            clinic::StageRefundLines(r.number);
            const clinic::Statement staged = clinic::RefundLines();
            for (const auto& row : testing_support::rows(staged.sql, staged.params).rows)
                if ((row[1].toInt() == 2 && row[2].toLongLong() == item) || (row[1].toInt() == 3 && row[2].toLongLong() == drug))
                    clinic::SetRefundTick(row[0].toLongLong(), true);
            ASSERT_TRUE(clinic::RefundLines(r.number, QStringLiteral("100001")));
        }
        ASSERT_EQ(text("select t_fk from jxc_mzsp where id=?", {drug}), state);
        ASSERT_EQ(text("select t_fk from jxc_mzjcd where id=?", {item}), state);
        const auto before = snapshot();
        clinic::DrugLineInput change = clinic::ReadDrugLine(drug);
        change.quantity = 9;
        EXPECT_EQ(clinic::SaveDrugLine(change).text(), QStringLiteral("该药品已经付款或退款，不能修改！"));
        EXPECT_EQ(clinic::DeleteDrugLine(drug).text(), QStringLiteral("该药品已经付款或退款，不能删除！"));
        EXPECT_EQ(clinic::DeleteItemLine(item).text(), QStringLiteral("该诊疗项目已经付款或退款，不能删除！"));
        expectSame(before, snapshot());
    }
    // A line added since is open.
    const qint64 open = prescribe(r.number, G1, 5, 1);
    clinic::DrugLineInput change = clinic::ReadDrugLine(open);
    change.quantity = 4;
    ASSERT_TRUE(clinic::SaveDrugLine(change));
    EXPECT_NEAR(num("select ls_zje from jxc_mzsp where id=?", {open}), 20, 1e-9);
    ASSERT_TRUE(clinic::DeleteDrugLine(open));
    EXPECT_EQ(count(QStringLiteral("jxc_mzsp"), QStringLiteral("gl_djh=?"), {r.number}), 1);
    EXPECT_EQ(clinic::SaveDrugLine({0, r.number, G1, 5, 0}).text(), QStringLiteral("数量必须大于0，请重新输入！"));
    EXPECT_EQ(clinic::SaveDrugLine({0, r.number, G1, 5, -1}).text(), QStringLiteral("数量必须大于0，请重新输入！"));
}

// Item lines copy the master's whole name and unit, price and the visit's
// queue number and patient, quantity 1; the master is never written.
TEST_F(ClinicVisitTest, ItemLinesFromTheMaster) {
    const QString longName = QString(60, QChar(0x9879));  // 60 characters
    exec("insert into jxc_mzjcxm (xm_sn, xm_name, xm_dj, xm_dw, xm_sele) values ('100006', ?, 25.5, '每部位每次', 0)",
         {longName});
    const clinic::Registered r = registerOne(patient(QStringLiteral("长名")));
    ASSERT_TRUE(clinic::OpenVisit(r.number));
    // Two pickers of two doctors: each adds what it ticked, nothing else.
    int added = 0;
    ASSERT_TRUE(clinic::AddItemLines(r.number, {itemId(longName)}, &added));
    EXPECT_EQ(added, 1);
    ASSERT_TRUE(clinic::AddItemLines(r.number, {itemId(QStringLiteral("血常规")), 1}, &added));
    EXPECT_EQ(added, 2);
    const auto lines = testing_support::rows(
        "select xm_name, xm_dw, ls_dj, ls_sl, ls_zje, t_fk, ls_note, a_name, gh_xh, hz_sn from jxc_mzjcd "
        "where gl_djh=? order by id",
        {r.number});
    ASSERT_EQ(lines.rows.size(), 3);
    EXPECT_EQ(lines.rows[0][0].toString(), longName);
    EXPECT_EQ(lines.rows[0][1].toString(), QStringLiteral("每部位每次"));
    EXPECT_NEAR(lines.rows[0][2].toDouble(), 25.5, 1e-9);
    EXPECT_NEAR(lines.rows[0][4].toDouble(), 25.5, 1e-9);
    EXPECT_EQ(lines.rows[0][5].toString() + lines.rows[0][6].toString() + lines.rows[0][7].toString() +
                  lines.rows[0][8].toString() + lines.rows[0][9].toString(),
              QStringLiteral("未结清admin1") + r.patient);
    // In the master's order.
    EXPECT_EQ(lines.rows[1][0].toString(), QStringLiteral("⊙※△肌肉注射"));
    EXPECT_EQ(lines.rows[2][0].toString(), QStringLiteral("血常规"));
    EXPECT_EQ(num("select count(*) from jxc_mzjcxm where xm_sele<>0"), 0);
}

// The visit is opened for the doctor only while it waits or is being
// diagnosed; cancelling puts it back in the queue with its lines.
TEST_F(ClinicVisitTest, OpeningAndCancellingTheVisit) {
    const clinic::Registered r = registerOne(patient(QStringLiteral("孙三")));
    ASSERT_TRUE(clinic::OpenVisit(r.number));
    ASSERT_TRUE(clinic::OpenVisit(r.number));  // left open with Esc and opened again
    EXPECT_EQ(field("jxc_ghxxb", "gh_zttxt", r.number), QStringLiteral("诊断中"));
    prescribe(r.number, G2, 3, 1);
    ASSERT_TRUE(clinic::CancelVisit(r.number));
    EXPECT_EQ(field("jxc_ghxxb", "gh_zt", r.number) + field("jxc_ghxxb", "gh_zttxt", r.number), QStringLiteral("0待就诊"));
    EXPECT_EQ(count(QStringLiteral("jxc_mzsp"), QStringLiteral("gl_djh=?"), {r.number}), 1);
    ASSERT_TRUE(clinic::CollectFee(r.number, QStringLiteral("100001")));
    ASSERT_TRUE(clinic::RefundRegistration(r.number));
    EXPECT_EQ(clinic::OpenVisit(r.number).kind(), Outcome::Kind::Changed);
    EXPECT_EQ(field("jxc_ghxxb", "gh_zt", r.number), QStringLiteral("3"));
}

// The patient's record: cleaned texts, numbers as text, one log line naming
// the patient only; a record without a name is refused.
TEST_F(ClinicVisitTest, PatientRecord) {
    const clinic::Registered r = registerOne(patient(QStringLiteral("李雷"), QStringLiteral("ID-9")));
    clinic::PatientRecord p = clinic::ReadPatient(r.patient);
    ASSERT_TRUE(p.found);
    p.name = QStringLiteral(" 李雷雷 ");
    p.height = 172;
    p.weight = 65.5;
    p.marriage = QStringLiteral("已婚");
    p.address = QStringLiteral("北京市'海淀区");
    const int logs = count(QStringLiteral("jxc_log"));
    ASSERT_TRUE(clinic::SavePatient(r.patient, p));
    EXPECT_EQ(text("select hz_name || '|' || hz_sg || '|' || hz_tz || '|' || hz_hf from jxc_hzzl where hz_sn=?",
                   {r.patient}),
              QStringLiteral("李雷雷|172|65.5|已婚"));
    EXPECT_EQ(text("select hz_address from jxc_hzzl where hz_sn=?", {r.patient}),
              SanitizeInput(QStringLiteral("北京市'海淀区")));
    EXPECT_EQ(count(QStringLiteral("jxc_log")), logs + 1);
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), QStringLiteral("更新患者信息：李雷雷"));
    p.name = QStringLiteral("  ");
    EXPECT_EQ(clinic::SavePatient(r.patient, p).text(), QStringLiteral("患者姓名必须填写！"));
}

// ------------------------------------------------- the registration refund

namespace {

// A visit's figures after a registration refund was tried: state/fee state |
// its charge records (payable/paid, "-" for none) | the income of the visit
// and its refunds | the patient's spending/balance.
QString refundFigures(const QString& number, const QString& patient) {
    return QStringList{
        posting::ScalarText(QStringLiteral("select gh_zt || '/' || gh_sfzt from jxc_ghxxb where gl_djh=?"), {number}),
        // The visit's charge record, then its refund records.
        posting::ScalarText(QStringLiteral("select coalesce(group_concat(ls_yfje || '/' || ls_sfje, ' '), '-') from "
                                           "(select ls_yfje, ls_sfje from jxc_mzsf where gl_djh=? or "
                                           "(gl_djh2=? and gl_djh like 'TK%') order by id)"),
                            {number, number}),
        QString::number(posting::ScalarNum(
            QStringLiteral("select coalesce(sum(fy_je),0) from jxc_yyfy where gl_djh=? or gl_djh in "
                           "(select gl_djh from jxc_mzsf where gl_djh2=? and gl_djh like 'TK%')"),
            {number, number})),
        posting::ScalarText(QStringLiteral("select hz_zje || '/' || hz_zhje from jxc_hzzl where hz_sn=?"), {patient})}
        .join(QStringLiteral(" | "));
}

}  // namespace

// The registration desk refunds a waiting visit's fee only while nothing
// else of the visit was charged: a visit the doctor sent back to waiting
// after adding an item (10) and a drug (8), which the cash desk then charged
// (18), keeps its charge record, its income rows and its paid lines, so
// they can still be refunded or handed out; the cash desk refunds the fee
// with them, and the registration desk does not refund it again. A fee the
// cash desk took from the prepaid balance goes back there. Worked by hand
// from a fee of 10 collected at registration (the last case: left open and
// charged from a balance of 20).
TEST_F(ClinicVisitTest, RegistrationRefundKeepsWhatWasCharged) {
    const QString charged = QStringLiteral("该挂号单的诊疗项目或药品已经收费，不能在此退款，请到门诊收费处退款！");
    const qint64 blood = itemId(QStringLiteral("血常规"));
    const auto addAndSendBack = [&](const QString& number, bool item, bool drug) {
        ASSERT_TRUE(clinic::OpenVisit(number));
        if (item) ASSERT_TRUE(clinic::AddItemLines(number, {blood}));
        if (drug) prescribe(number, G1, 8, 1);
        ASSERT_TRUE(clinic::CancelVisit(number));
    };
    const auto chargeAll = [](const QString& number, const QString& account) {
        ASSERT_TRUE(clinic::ChargeVisit(number, account, clinic::ReadChargeDue(number).due));
    };
    struct Case {
        const char* what;
        bool collectAtDesk;
        std::function<void(const clinic::Registered&)> before;
        QString message;  // "" when the refund is done
        const char* after;
    } cases[] = {
        {"item and drug charged", true,
         [&](const clinic::Registered& r) {
             addAndSendBack(r.number, true, true);
             chargeAll(r.number, QStringLiteral("100001"));
         },
         charged, "0/已结清 | 28/28 | 20 | 28/0"},
        {"a drug charged", true,
         [&](const clinic::Registered& r) {
             addAndSendBack(r.number, false, true);
             chargeAll(r.number, QStringLiteral("100001"));
         },
         charged, "0/已结清 | 18/18 | 10 | 18/0"},
        {"fee, item and drug refunded at the cash desk", true,
         [&](const clinic::Registered& r) {
             addAndSendBack(r.number, true, true);
             chargeAll(r.number, QStringLiteral("100001"));
             clinic::StageRefundLines(r.number);
             const clinic::Statement s = clinic::RefundLines();
             for (const auto& row : testing_support::rows(s.sql, s.params).rows)
                 clinic::SetRefundTick(row[0].toLongLong(), true);
             ASSERT_TRUE(clinic::RefundLines(r.number, QStringLiteral("100001")));
         },
         QStringLiteral("该挂号单的挂号费已退款，不能再次退款！"), "0/已退款 | 28/28 -28/-28 | 0 | 0/0"},
        {"item and drug added, nothing charged", true,
         [&](const clinic::Registered& r) { addAndSendBack(r.number, true, true); }, QString(), "3/已退款 | 10/10 -10/-10 | 0 | 0/0"},
        {"the fee charged from the prepaid balance", false,
         [&](const clinic::Registered& r) {
             ASSERT_TRUE(clinic::TopUp(r.patient, 20, QStringLiteral("100001")));
             chargeAll(r.number, QStringLiteral("100005"));
         },
         QString(), "3/已退款 | 10/10 -10/-10 | 0 | 0/20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const clinic::Registered r = registerOne(patient(QStringLiteral("退号")));
        if (c.collectAtDesk) ASSERT_TRUE(clinic::CollectFee(r.number, QStringLiteral("100001")));
        c.before(r);
        const auto before = snapshot();
        EXPECT_EQ(clinic::CheckRefund(clinic::ReadVisit(r.number)).text(), c.message);
        const Outcome o = clinic::RefundRegistration(r.number);
        EXPECT_EQ(o.text(), c.message);
        if (!c.message.isEmpty()) expectSame(before, snapshot());
        EXPECT_EQ(refundFigures(r.number, r.patient), QString::fromUtf8(c.after));
    }
}

// ------------------------------------------------ a visit two doctors hold

namespace {

// The text a doctor's change of a closed visit answers.
const QString kVisitClosed = QStringLiteral("该挂号单已确诊或已取消，不能诊断！");

// What a doctor does on a visit he opened: "pending" or "confirm" (saving
// the diagnosis), "item" and "drug" (adding lines), "change:<id>",
// "delete:<id>" (a drug line), "deleteitem:<id>". Answers the outcome's kind.
QString doctorDoes(const QString& number, const QString& action) {
    const QString verb = action.section(QLatin1Char(':'), 0, 0);
    const qint64 id = action.section(QLatin1Char(':'), 1).toLongLong();
    clinic::DiagnosisTexts t;
    t.type = QStringLiteral("内科");
    Outcome o;
    if (verb == QLatin1String("pending") || verb == QLatin1String("confirm")) {
        o = clinic::SaveDiagnosis(number, t, verb == QLatin1String("confirm"));
    } else if (verb == QLatin1String("item")) {
        o = clinic::AddItemLines(number, {qint64(posting::ScalarNum(QStringLiteral("select min(id) from jxc_mzjcxm")))});
    } else if (verb == QLatin1String("drug")) {
        o = clinic::SaveDrugLine({0, number, G2, 3, 1});
    } else if (verb == QLatin1String("change")) {
        clinic::DrugLineInput in = clinic::ReadDrugLine(id);
        in.quantity = 7;
        o = clinic::SaveDrugLine(in);
    } else if (verb == QLatin1String("delete")) {
        o = clinic::DeleteDrugLine(id);
    } else if (verb == QLatin1String("deleteitem")) {
        o = clinic::DeleteItemLine(id);
    }
    if (!o.ok() && o.kind() == Outcome::Kind::Changed && o.text() != kVisitClosed) return QStringLiteral("other");
    return o.ok() ? QStringLiteral("done") : o.kind() == Outcome::Kind::Changed ? QStringLiteral("changed") : QStringLiteral("refused");
}

// A second doctor's program: connects, logs in, says "ready", waits for the
// go file and does the actions (comma-separated) on the visit; prints their
// outcomes.
const testing_support::ChildRoutineRegistrar doctorChild(QStringLiteral("clinic-doctor"), [](const QStringList& args) {
    if (args.size() < 4) return 2;
    return runPostingChild(args[0], args[1], [&] {
        QStringList kinds;
        for (const QString& action : args[3].split(QLatin1Char(','))) kinds << doctorDoes(args[2], action);
        std::printf("%s\n", qPrintable(kinds.join(QLatin1Char(' '))));
        std::fflush(stdout);
        return 0;
    });
});

}  // namespace

// A visit two doctors opened: one confirms it, or sends it back to waiting
// and the desk refunds its fee; the other's save and every line change
// then read its state again and change nothing. Before, his pending save
// turned the confirmed diagnosis and its record back to "待确诊", and on the
// refunded visit made a charge record that asked for the refunded fee
// again (with an item added: 20 due for a visit that owes nothing).
TEST_F(ClinicVisitTest, TheDoctorsSaveReadsTheVisitStateAgain) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> meanwhile;
        const char* state;    // gh_zt, the diagnosis's and the record's ls_qzzt after
    } cases[] = {
        {"the other doctor confirmed it", [](const QString& n) { ASSERT_TRUE(clinic::SaveDiagnosis(n, texts(), true)); },
         "1|已确诊|已确诊"},
        {"sent back to waiting, the fee refunded",
         [](const QString& n) {
             ASSERT_TRUE(clinic::CancelVisit(n));
             ASSERT_TRUE(clinic::RefundRegistration(n));
         },
         "3||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const clinic::Registered r = registerOne(patient(QStringLiteral("两医生")));
        ASSERT_TRUE(clinic::CollectFee(r.number, QStringLiteral("100001")));
        ASSERT_TRUE(clinic::OpenVisit(r.number));  // both doctors have it open
        const qint64 drug = prescribe(r.number, G1, 5, 1);
        ASSERT_TRUE(clinic::AddItemLines(r.number, {itemId(QStringLiteral("血常规"))}));
        const qint64 item = qint64(num("select id from jxc_mzjcd where gl_djh=?", {r.number}));
        c.meanwhile(r.number);
        const auto before = snapshot();
        QStringList kinds;
        for (const QString& a : {QStringLiteral("pending"), QStringLiteral("confirm"), QStringLiteral("item"),
                                 QStringLiteral("drug"), QStringLiteral("change:%1").arg(drug),
                                 QStringLiteral("delete:%1").arg(drug), QStringLiteral("deleteitem:%1").arg(item)})
            kinds << doctorDoes(r.number, a);
        EXPECT_EQ(kinds.join(QLatin1Char(' ')), QStringLiteral("changed changed changed changed changed changed changed"));
        expectSame(before, snapshot());
        EXPECT_EQ(field("jxc_ghxxb", "gh_zt", r.number) + QLatin1Char('|') + field("jxc_mzd", "ls_qzzt", r.number) +
                      QLatin1Char('|') + field("jxc_mzsf", "ls_qzzt", r.number),
                  QString::fromUtf8(c.state));
    }
}

// The same with two doctors' programs: both save at the same moment, one
// confirming, the other pending: whichever comes second, the visit ends
// confirmed everywhere. Then the second program, still holding the
// confirmed visit, and a third holding one the desk cancelled and refunded,
// change nothing.
TEST_F(ClinicVisitTest, TwoDoctorsProgramsOneVisit) {
    const auto run = [&](const QString& go, const QVector<QStringList>& programs) {
        QVector<std::shared_ptr<testing_support::ChildProcess>> children;
        for (const QStringList& p : programs)
            children << std::make_shared<testing_support::ChildProcess>(QStringLiteral("clinic-doctor"),
                                                                        QStringList{programDir(), go} + p);
        for (auto& c : children) EXPECT_EQ(c->readLine(), QStringLiteral("ready"));
        QFile f(go);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        QStringList results;
        for (auto& c : children) results << c->readLine();
        for (auto& c : children) EXPECT_EQ(c->finish(), 0);
        return results;
    };
    const clinic::Registered r = registerOne(patient(QStringLiteral("甲")));
    ASSERT_TRUE(clinic::OpenVisit(r.number));
    const qint64 drug = prescribe(r.number, G1, 5, 1);
    QStringList same = run(programDir() + QStringLiteral("/go-same"), {{r.number, QStringLiteral("confirm")},
                                                                       {r.number, QStringLiteral("pending")}});
    EXPECT_EQ(same[0], QStringLiteral("done"));
    EXPECT_TRUE(same[1] == QStringLiteral("done") || same[1] == QStringLiteral("changed")) << same[1].toStdString();
    EXPECT_EQ(field("jxc_ghxxb", "gh_zt", r.number) + field("jxc_mzd", "ls_qzzt", r.number) +
                  field("jxc_mzsf", "ls_qzzt", r.number),
              QStringLiteral("1已确诊已确诊"));

    const clinic::Registered b = registerOne(patient(QStringLiteral("乙")));
    ASSERT_TRUE(clinic::CollectFee(b.number, QStringLiteral("100001")));
    ASSERT_TRUE(clinic::OpenVisit(b.number));
    ASSERT_TRUE(clinic::CancelVisit(b.number));
    ASSERT_TRUE(clinic::RefundRegistration(b.number));
    const auto before = snapshot();
    const QString lines = QStringLiteral("pending,item,drug,change:%1,delete:%1").arg(drug);
    const QStringList later = run(programDir() + QStringLiteral("/go-later"),
                                  {{r.number, lines}, {b.number, QStringLiteral("pending,confirm,item,drug")}});
    EXPECT_EQ(later, (QStringList{QStringLiteral("changed changed changed changed changed"),
                                  QStringLiteral("changed changed changed changed")}));
    expectSame(before, snapshot());
    // The cancelled visit's record stays as the refund closed it.
    EXPECT_EQ(text("select ls_sfzt||'/'||ls_sfje from jxc_mzsf where gl_djh=?", {b.number}), QStringLiteral("已结清/10"));
}

// ------------------------------------------------------------------ the age

// A patient's age is counted in whole years to the day, beside his name
// and on his prescription and case record: a year more on each birthday
// (29 February's from 1 March of other years), 0 for a birth date ahead or
// one that does not read. Before, periods of 365.25 days made a patient
// born 30 years ago today 29, and a child one year old today 0.
TEST_F(ClinicVisitTest, AgeInWholeYearsToTheDay) {
    const clinic::Registered r = registerOne(patient(QStringLiteral("年龄")));
    ASSERT_TRUE(clinic::OpenVisit(r.number));
    ASSERT_TRUE(clinic::SaveDiagnosis(r.number, texts(), false));
    const struct {
        const char* birthday;
        QDate today;
        int age;
    } cases[] = {
        {"1997-03-05", QDate(2027, 3, 5), 30},  {"1997-03-05", QDate(2027, 3, 4), 29},
        {"2024-03-05", QDate(2025, 3, 5), 1},   {"2024-03-05", QDate(2025, 3, 4), 0},
        {"2000-02-29", QDate(2025, 2, 28), 24}, {"2000-02-29", QDate(2025, 3, 1), 25},
        {"2000-02-29", QDate(2024, 2, 29), 24}, {"2025-03-06", QDate(2025, 3, 5), 0},
        {"", QDate(2025, 3, 5), 0},
    };
    for (const auto& c : cases) {
        const QString birthday = QString::fromLatin1(c.birthday);
        SCOPED_TRACE(birthday.toStdString() + " on " + c.today.toString(Qt::ISODate).toStdString());
        os::Clock::setFixed(QDateTime(c.today, QTime(9, 30)));
        clinic::PatientRecord p = clinic::ReadPatient(r.patient);
        p.birthday = birthday;
        ASSERT_TRUE(clinic::SavePatient(r.patient, p));
        EXPECT_EQ(clinic::AgeText(birthday), QStringLiteral("%1岁(%2)").arg(c.age).arg(birthday));
        for (const char* kind : {"mzcf", "mzbl"}) {
            report::Report rep;
            SetDocumentPrintVariables(rep, r.number, QString::fromLatin1(kind));
            EXPECT_EQ(rep.variable(QStringLiteral("hzAge")), QString::number(c.age)) << kind;
        }
    }
}
