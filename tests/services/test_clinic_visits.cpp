// The clinic's registration desk and the doctor's visit, worked by hand:
// the day's numbers, returning patients, visit times, the fee collected,
// waived, left open and refunded with every table's figures, two desks at
// one moment, the visit's amounts payable and paid, confirmation, and the
// lines a charge has counted kept as they are.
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
// patient's total at 0 when it was smaller, and deletes the visit's income
// rows and charge record. Zero fees and visits that do not wait are refused
// with nothing written.
TEST_F(ClinicVisitTest, Refunds) {
    const clinic::Registered r = registerOne(patient(QStringLiteral("钱七")));
    ASSERT_TRUE(clinic::CollectFee(r.number, QStringLiteral("100001")));
    exec("update jxc_hzzl set hz_zje=4 where hz_sn=?", {r.patient});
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
    EXPECT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh=?"), {r.number}), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_mzsf"), QStringLiteral("gl_djh=?"), {r.number}), 0);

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

// Lines the charge desk counted ("已结清", "已退款") are neither changed nor
// deleted; open lines are.
TEST_F(ClinicVisitTest, PaidLinesStayAsCounted) {
    const clinic::Registered r = registerOne(patient(QStringLiteral("王二")));
    ASSERT_TRUE(clinic::OpenVisit(r.number));
    ASSERT_TRUE(clinic::AddItemLines(r.number, {itemId(QStringLiteral("血常规")), itemId(QStringLiteral("⊙※△皮下注射"))}));
    const qint64 drug = prescribe(r.number, G1, 5, 2);
    const qint64 item =
        qint64(num("select id from jxc_mzjcd where gl_djh=? and xm_name='血常规'", {r.number}));
    for (const QString& state : {clinic::kPaid, clinic::kRefunded}) {
        SCOPED_TRACE(state.toStdString());
        exec("update jxc_mzsp set t_fk=? where id=?", {state, drug});
        exec("update jxc_mzjcd set t_fk=? where id=?", {state, item});
        const auto before = snapshot();
        clinic::DrugLineInput change = clinic::ReadDrugLine(drug);
        change.quantity = 9;
        EXPECT_EQ(clinic::SaveDrugLine(change).text(), QStringLiteral("该药品已经付款或退款，不能修改！"));
        EXPECT_EQ(clinic::DeleteDrugLine(drug).text(), QStringLiteral("该药品已经付款或退款，不能删除！"));
        EXPECT_EQ(clinic::DeleteItemLine(item).text(), QStringLiteral("该诊疗项目已经付款或退款，不能删除！"));
        expectSame(before, snapshot());
    }
    exec("update jxc_mzsp set t_fk='未结清' where id=?", {drug});
    clinic::DrugLineInput change = clinic::ReadDrugLine(drug);
    change.quantity = 4;
    ASSERT_TRUE(clinic::SaveDrugLine(change));
    EXPECT_NEAR(num("select ls_zje from jxc_mzsp where id=?", {drug}), 20, 1e-9);
    ASSERT_TRUE(clinic::DeleteDrugLine(drug));
    EXPECT_EQ(count(QStringLiteral("jxc_mzsp"), QStringLiteral("gl_djh=?"), {r.number}), 0);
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
