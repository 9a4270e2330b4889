// The clinic statistics agree with the clinic's records: every tab's totals
// equal the rows summed by SQL; the doctor summary of a day is the
// registrations' collected fees plus the paid items and drugs; a refund
// inside the period nets to 0 in the doctor detail.
#include "services/clinic/charges.h"
#include "services/clinic/clinicstats.h"
#include "services/clinic/walkin.h"
#include "test_clinic_fixture.h"

using namespace clinic_test;

namespace {

class ClinicStatsTest : public ClinicVisitTest {
protected:
    void SetUp() override {
        ClinicVisitTest::SetUp();
        openStock();
        // A: fee deferred and collected at the charge, an item and a drug; its item refunded.
        a = registerOne(patient(QStringLiteral("甲")));
        clinic::OpenVisit(a.number);
        clinic::AddItemLines(a.number, {itemId(QStringLiteral("血常规"))});
        prescribe(a.number, G1, 8, 2);
        clinic::SaveDiagnosis(a.number, texts(), true);
        EXPECT_TRUE(clinic::ChargeVisit(a.number, QStringLiteral("100001"), 36));
        clinic::StageRefundLines(a.number);
        const clinic::Statement s = clinic::RefundLines();
        for (const auto& r : testing_support::rows(s.sql, s.params).rows)
            if (r[1].toInt() == 2) clinic::SetRefundTick(r[0].toLongLong(), true);
        EXPECT_TRUE(clinic::RefundLines(a.number, QStringLiteral("100001")));
        // B: a waived fee, an item, charged by wechat.
        b = registerOne(patient(QStringLiteral("乙"), {}, clinic::kFeeWaived));
        clinic::CloseWaivedFee(b.number);
        clinic::OpenVisit(b.number);
        clinic::AddItemLines(b.number, {1});
        clinic::SaveDiagnosis(b.number, texts(), true);
        EXPECT_TRUE(clinic::ChargeVisit(b.number, QStringLiteral("100003"), 12));
        // C: fee collected at the desk and refunded there.
        c = registerOne(patient(QStringLiteral("丙")));
        EXPECT_TRUE(clinic::CollectFee(c.number, QStringLiteral("100001")));
        EXPECT_TRUE(clinic::RefundRegistration(c.number));
        // D: still waiting.
        registerOne(patient(QStringLiteral("丁")));
        // A walk-in sale and a top-up with its refund.
        const QString no = clinic::NextWalkInNumber();
        clinic::SaveWalkInLine({0, no, G1, 7, 3});
        EXPECT_TRUE(clinic::SaveWalkIn({no, QStringLiteral("路人"), QStringLiteral("男"), QStringLiteral("139"), {},
                                        QStringLiteral("100001")}));
        EXPECT_TRUE(clinic::TopUp(a.patient, 100, QStringLiteral("100001")));
        EXPECT_TRUE(clinic::RefundBalance(a.patient, 30, QStringLiteral("100003")));
        f.from = QDate(2025, 3, 1);
        f.to = QDate(2025, 3, 5);
    }
    clinic::Registered a, b, c;
    clinic::StatsFilter f;
};

}  // namespace

TEST_F(ClinicStatsTest, EveryTabAgreesWithTheRecords) {
    // Tab 1: the charge records, all, charges only, refunds only.
    int rows = 0;
    EXPECT_NEAR(sumOf(clinic::ChargeRecordStats(f), "ls_yfje", &rows), num("select sum(ls_yfje) from jxc_mzsf"), 1e-9);
    EXPECT_EQ(rows, count(QStringLiteral("jxc_mzsf")));
    // Refunds: A's item (10) and C's fee (10), each beside its charge record.
    f.records = clinic::StatsFilter::Records::Refunds;
    EXPECT_NEAR(sumOf(clinic::ChargeRecordStats(f), "ls_sfje"), -20, 1e-9);
    f.records = clinic::StatsFilter::Records::Charges;
    EXPECT_NEAR(sumOf(clinic::ChargeRecordStats(f), "ls_sfje"), num("select sum(ls_sfje) from jxc_mzsf where ls_sfje>0"),
                1e-9);
    f.account = QStringLiteral("微信支付");
    EXPECT_NEAR(sumOf(clinic::ChargeRecordStats(f), "ls_sfje", &rows), 12, 1e-9);
    EXPECT_EQ(rows, 1);
    f.account.clear();
    f.records = clinic::StatsFilter::Records::All;
    const clinic::Statement t1 = clinic::ChargeRecordStats(f);
    EXPECT_EQ(text(QStringLiteral("select hz_name || hz_tele from (") + t1.sql + QStringLiteral(") where gl_djh like 'MZ%'"),
                   t1.params),
              QStringLiteral("路人139"));

    // Tab 2: A, B and C were seen or cancelled; D waits.
    EXPECT_NEAR(sumOf(clinic::RegistrationStats(f), "gh_sjfy", &rows), 10, 1e-9);
    EXPECT_EQ(rows, 3);
    EXPECT_NEAR(sumOf(clinic::RegistrationStats(f), "cs"), 3, 1e-9);
    EXPECT_NEAR(sumOf(clinic::RegistrationDays(f), "cs"), 3, 1e-9);
    EXPECT_NEAR(sumOf(clinic::RegistrationDays(f), "je"),
                num("select sum(gh_sjfy) from jxc_ghxxb where gh_zt in ('1','3')"), 1e-9);
    f.keyword = QStringLiteral("乙");
    EXPECT_NEAR(sumOf(clinic::RegistrationStats(f), "cs"), 1, 1e-9);
    f.keyword.clear();

    // Tab 3: A's item paid and refunded inside the period nets 0; B's stays.
    EXPECT_NEAR(sumOf(clinic::ItemStats(f), "je", &rows), 12, 1e-9);
    EXPECT_EQ(rows, 3);
    EXPECT_NEAR(sumOf(clinic::ItemStats(f), "cs"), 1, 1e-9);
    EXPECT_NEAR(sumOf(clinic::ItemDays(f), "je"), num("select sum(ls_zje) from jxc_mzjcd where t_fk='已结清'"), 1e-9);
    f.item = QStringLiteral("血常规");
    EXPECT_NEAR(sumOf(clinic::ItemStats(f), "je", &rows), 0, 1e-9);
    EXPECT_EQ(rows, 2);
    f.item.clear();

    // Tab 4: every kind summed equals the records; C's refund nets 0.
    const clinic::Statement d = clinic::DoctorStats(f);
    EXPECT_NEAR(sumOf(d, "je"),
                num("select sum(gh_fy) from jxc_ghxxb where gh_sfzt in ('已结清','已退款') and gh_fycl<>'免除挂号费'") +
                    num("select coalesce(sum(gh_sjfy),0) from jxc_ghxxb where gh_sfzt='已结清' and gh_fycl='免除挂号费'") -
                    num("select sum(gh_fy) from jxc_ghxxb where gh_sfzt='已退款'") +
                    num("select sum(ls_zje) from jxc_mzjcd where t_fk in ('已结清','已退款')") -
                    num("select coalesce(sum(ls_zje),0) from jxc_mzjcd where t_fk='已退款'") +
                    num("select sum(ls_zje) from jxc_mzsp where gl_djh like 'GH%' and t_fk in ('已结清','已退款')"),
                1e-9);
    EXPECT_NEAR(num(QStringLiteral("select sum(je) from (") + d.sql + QStringLiteral(") where gl_djh=?"),
                    QVariantList(d.params) << c.number),
                0, 1e-9);
    EXPECT_EQ(text(QStringLiteral("select group_concat(mc, ',') from (") + d.sql + QStringLiteral(") where gl_djh=?"),
                   QVariantList(d.params) << c.number),
              QStringLiteral("门诊挂号,门诊挂号--退款"));
    EXPECT_EQ(text(QStringLiteral("select mc from (") + d.sql + QStringLiteral(") where gl_djh=?"),
                   QVariantList(d.params) << b.number),
              QStringLiteral("门诊挂号-免除挂号费"));
    // The footer as the window reads it (the count statement's kinds side
    // by side, the list paged) agrees with the list's own rows; so does a
    // doctor's.
    // Every record is the one doctor's: chosen, the doctor lists them all;
    // another doctor lists none.
    int allRows = 0;
    sumOf(d, "je", &allRows);
    ASSERT_GT(allRows, 0);
    for (const QString& doctor : {QString(), QStringLiteral("admin"), QStringLiteral("nobody")}) {
        SCOPED_TRACE(doctor.toStdString());
        f.doctor = doctor;
        const clinic::Statement ds = clinic::DoctorStats(f);
        int doctorRows = 0;
        sumOf(ds, "je", &doctorRows);
        EXPECT_EQ(doctorRows, doctor == QLatin1String("nobody") ? 0 : allRows);
        ASSERT_FALSE(ds.countSql.isEmpty());
        db::Query q(MainDb(), QStringLiteral("doctors"));
        q.setPaged(true, 2, 2);
        q.setSql(ds.sql, ds.params);
        q.setCountStatement(ds.countSql, ds.countParams, ds.countParts);
        q.open();
        int listRows = 0;
        const double sl = sumOf(ds, "sl", &listRows);
        const double je = sumOf(ds, "je");
        const QVector<QVariant> footer = q.aggregate(
            {{QString(), db::Aggregate::Count}, {QStringLiteral("sl"), db::Aggregate::Sum}, {QStringLiteral("je"), db::Aggregate::Sum}});
        EXPECT_EQ(footer[0].toInt(), listRows);
        EXPECT_EQ(q.recordCount(), listRows);
        EXPECT_NEAR(footer[1].toDouble(), sl, 1e-9);
        EXPECT_NEAR(footer[2].toDouble(), je, 1e-9);
    }
    f.doctor.clear();

    // The doctor summary of the day: collected fees + paid items + paid drugs.
    ASSERT_TRUE(clinic::WriteDoctorSummary(f));
    const clinic::Statement days = clinic::DoctorDays();
    const auto rs = testing_support::rows(days.sql, days.params);
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.rows[0][0].toString() + rs.rows[0][1].toString(), QStringLiteral("2025-03-05admin"));
    EXPECT_NEAR(rs.rows[0][2].toDouble(), 3, 1e-9);  // registrations seen or cancelled
    const double fees = num("select sum(gh_sjfy) from jxc_ghxxb where gh_zt in ('1','3')");
    const double items = num("select sum(ls_zje) from jxc_mzjcd where t_fk='已结清'");
    const double drugs = num("select sum(ls_zje) from jxc_mzsp where gl_djh like 'GH%' and t_fk='已结清'");
    EXPECT_NEAR(rs.rows[0][3].toDouble(), fees, 1e-9);
    EXPECT_NEAR(rs.rows[0][4].toDouble(), items, 1e-9);
    EXPECT_NEAR(rs.rows[0][5].toDouble(), drugs, 1e-9);
    EXPECT_NEAR(rs.rows[0][6].toDouble(), fees + items + drugs, 1e-9);
    EXPECT_NEAR(fees + items + drugs, 10 + 12 + 16, 1e-9);
    // Run again: the operator's rows are replaced, not added to.
    ASSERT_TRUE(clinic::WriteDoctorSummary(f));
    EXPECT_NEAR(sumOf(clinic::DoctorDays(), "je"), 38, 1e-9);

    // Tab 5: the top-up and the balance refund.
    EXPECT_NEAR(sumOf(clinic::TopUpStats(f), "cz_je", &rows), num("select sum(cz_je) from jxc_mzcz"), 1e-9);
    EXPECT_EQ(rows, 2);
    f.account = QStringLiteral("微信支付");
    EXPECT_NEAR(sumOf(clinic::TopUpStats(f), "cz_je"), -30, 1e-9);

    // Nothing of another period.
    f.from = f.to = QDate(2025, 3, 4);
    f.account.clear();
    for (const clinic::Statement& s : {clinic::ChargeRecordStats(f), clinic::RegistrationStats(f), clinic::ItemStats(f),
                                       clinic::DoctorStats(f), clinic::TopUpStats(f)})
        EXPECT_EQ(testing_support::rows(s.sql, s.params).rows.size(), 0);
}
