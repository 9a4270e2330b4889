// Fixture of the clinic's rules: the posting tests' shop (two goods, two
// warehouses, the settings) with a doctor whose fee is 10, two examination
// items, and helpers that register patients and read a visit's rows.
#pragma once

#include "services/clinic/diagnosis.h"
#include "services/clinic/registration.h"
#include "test_posting_fixture.h"

namespace clinic_test {

using namespace posting_test;

inline const QString kDoctor = QStringLiteral("admin");

class ClinicVisitTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        exec("update jxc_admin set a_ghf=10, a_flag=1 where a_name='admin'");
        exec("insert into jxc_mzjcxm (xm_sn, xm_bh, xm_name, xm_dj, xm_dw, xm_note, xm_sele) "
             "values ('100005', 'B-1', '血常规', 10, '次', '', 0)");
    }

    // A registration as the desk makes it.
    static clinic::RegistrationInput patient(const QString& name, const QString& card = {},
                                             const QString& handling = clinic::kFeeCharged) {
        clinic::RegistrationInput in;
        in.name = name;
        in.card = card;
        in.birthday = QDate(1990, 3, 5);
        in.phone = QStringLiteral("13800000000");
        in.sex = QStringLiteral("男");
        in.doctor = kDoctor;
        in.fee = 10;
        in.feeHandling = handling;
        in.visitTime = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
        return in;
    }
    static clinic::Registered registerOne(const clinic::RegistrationInput& in) {
        clinic::Registered r;
        const Outcome o = clinic::Register(in, &r);
        EXPECT_TRUE(o) << o.text().toStdString();
        return r;
    }
    // The id of the item master row of a name.
    static qint64 itemId(const QString& name) {
        return qint64(num(QStringLiteral("select id from jxc_mzjcxm where xm_name=?"), {name}));
    }
    static QString field(const QString& table, const QString& column, const QString& number) {
        return text(QStringLiteral("select %1 from %2 where gl_djh=? order by id limit 1").arg(column, table), {number});
    }
    static double money(const QString& table, const QString& column, const QString& number) {
        return num(QStringLiteral("select coalesce(sum(%1),0) from %2 where gl_djh=?").arg(column, table), {number});
    }
    static double patientTotal(const QString& patient) {
        return num(QStringLiteral("select hz_zje from jxc_hzzl where hz_sn=?"), {patient});
    }
    // A drug line of the visit.
    static qint64 prescribe(const QString& number, const QString& goods, double price, double qty) {
        clinic::DrugLineInput in;
        in.number = number;
        in.goods = goods;
        in.price = price;
        in.quantity = qty;
        in.dose = QStringLiteral("1");
        in.usage = QStringLiteral("口服");
        in.frequency = QStringLiteral("每日三次");
        qint64 id = 0;
        const Outcome o = clinic::SaveDrugLine(in, &id);
        EXPECT_TRUE(o) << o.text().toStdString();
        return id;
    }
    static clinic::DiagnosisTexts texts(const QString& type = QStringLiteral("内科")) {
        clinic::DiagnosisTexts t;
        t.type = type;
        t.height = QStringLiteral("175");
        t.weight = QStringLiteral("70");
        return t;
    }
};

}  // namespace clinic_test
