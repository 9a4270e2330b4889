// Fixture of the clinic's rules: the posting tests' shop (two goods, two
// warehouses, the settings) with a doctor whose fee is 10, two examination
// items, and helpers that register patients and read a visit's rows. After
// every case the clinic's invariants are checked against the rows the
// clinic wrote: stock, batches and ledger agree and each document's clinic
// sale holds its paid and dispensed drugs, its drugs' money booked when
// they were paid; every patient's balance, top-ups and spending are his
// movements; every paid line has its charge record, payment and income row
// (a refunded one its refund record); every account moved by exactly the
// money the desks took in and paid back through it, each income row with
// its journal row; the statistics' summaries are their details and agree
// with the money.
#pragma once

#include "services/clinic/clinicstats.h"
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
    void TearDown() override {
        if (!HasFatalFailure()) expectClinicInvariants();
        PostingTest::TearDown();
    }

    // A patient whose figures the case set by hand to reach a rule about
    // them: they are not held against his movements.
    void setPatientFiguresByHand(const QString& patient, const QString& assignments) {
        exec(QStringLiteral("update jxc_hzzl set ") + assignments + QStringLiteral(" where hz_sn=?"), {patient});
        m_handSet << patient;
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

    // The sum of a column of a statement's rows (and their count).
    static double sumOf(const clinic::Statement& s, const char* column, int* rows = nullptr,
                        const QString& where = QStringLiteral("1=1")) {
        const QString sql = QStringLiteral("select coalesce(sum(%1), 0), count(*) from (%2) where %3")
                                .arg(QString::fromLatin1(column), s.sql, where);
        const auto rs = testing_support::rows(sql, s.params);
        if (rows) *rows = rs.rows[0][1].toInt();
        return rs.rows[0][0].toDouble();
    }

    // ------------------------------------------------------------ invariants
    void expectClinicInvariants() const {
        expectInvariants();
        expectClinicSales();
        expectNoBatchBelowZeroBesideStock();
        expectPatientMovements();
        expectPaidLinesRecorded();
        expectDeskMoney();
        expectStatisticsAreTheirDetails();
        expectStatisticsAgreeWithTheMoney();
    }

    // The name of the prepaid balance's account: no money is in it.
    static QString balanceAccountName() { return text("select yh_name from jxc_yhzh where yh_sn='100005'"); }

    // Each document's clinic sale holds exactly its paid and dispensed drug
    // lines (ledger quantity, receivable). Their money is booked when they
    // are paid, whether or not they went out: a visit's "处方开药单" rows are
    // its drugs paid through an account (a refund pays them back under its
    // own number); a walk-in sale's rows follow its lines handed out, as
    // the drugs taken back are paid back.
    static void expectClinicSales() {
        const QString balance = balanceAccountName();
        const auto docs = testing_support::rows("select distinct gl_djh from jxc_mzsp order by gl_djh");
        for (const auto& d : docs.rows) {
            const QString no = d[0].toString();
            const QString due = QStringLiteral(" from jxc_mzsp where gl_djh=? and t_fk='已结清' and t_fy='已发药'");
            const double qty = num(QStringLiteral("select coalesce(sum(ls_sl),0)") + due, {no});
            const double amount = num(QStringLiteral("select coalesce(sum(ls_zje),0)") + due, {no});
            EXPECT_NEAR(num("select coalesce(sum(gl_sl),0) from jxc_goodslist where gl_djh=?", {no}), qty, 1e-6)
                << "stock ledger of the clinic sale " << no.toStdString();
            EXPECT_NEAR(num("select coalesce(sum(k_yfje),0) from jxc_ysyfk where gl_djh=?", {no}), amount, 1e-6)
                << "receivable of the clinic sale " << no.toStdString();
            const double paid =
                no.startsWith(QLatin1String("MZ"))
                    ? amount
                    : num("select coalesce(sum(ls_fkje),0) from jxc_mzsp where gl_djh=? and t_fk in ('已结清','已退款') "
                          "and coalesce(ls_kmmc,'')<>?",
                          {no, balance});
            EXPECT_NEAR(num("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh=? and xj_dlx in ('处方开药单','开药售药单')",
                            {no}),
                        paid, 1e-6)
                << "drugs paid of " << no.toStdString();
        }
    }

    // Each account moved by exactly the money the clinic's desks took in and
    // paid back through it, as their own records tell: fees collected (at
    // either desk) less those refunded, items and prescribed drugs paid less
    // those refunded, each by the account on the line; the walk-in sales'
    // charge records; the top-ups and balance refunds. The prepaid balance's
    // account holds nothing: what it paid was booked at the top-up. Every
    // income row of the clinic names an account with money (or none) and
    // has its journal row.
    static void expectDeskMoney() {
        const QString balance = balanceAccountName();
        const QString clinicNumbers =
            QStringLiteral("gl_djh like 'GH%' or gl_djh like 'MZ%' or gl_djh like 'TK%' or gl_djh like 'CZ%'");
        EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_kmmc=?"), {balance}), 0)
            << "journal rows in the prepaid balance's account";
        EXPECT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("fy_kmmc=?"), {balance}), 0)
            << "income rows in the prepaid balance's account";
        expectExpenseRowsFollowJournal(clinicNumbers);
        const auto accounts = testing_support::rows(
            QStringLiteral("select yh_name from jxc_yhzh where yh_name<>? union select xj_kmmc from jxc_xjyh where ") +
                clinicNumbers,
            {balance});
        for (const auto& a : accounts.rows) {
            const QString account = a[0].toString();
            const QVariantList k{account};
            double desk =
                num("select coalesce(sum(gh_sjfy),0) from jxc_ghxxb where gh_sffs=? and gh_sfzt in ('已结清','已退款')", k) -
                num("select coalesce(sum(gh_sjfy),0) from jxc_ghxxb where gh_sffs2=? and gh_sfzt='已退款'", k);
            for (const char* table : {"jxc_mzjcd", "jxc_mzsp"}) {
                const QString lines = QStringLiteral(" from %1 where gl_djh like 'GH%' and ").arg(QLatin1String(table));
                desk += num(QStringLiteral("select coalesce(sum(ls_fkje),0)") + lines +
                                QStringLiteral("ls_kmmc=? and t_fk in ('已结清','已退款')"),
                            k) -
                        num(QStringLiteral("select coalesce(sum(ls_zje),0)") + lines +
                                QStringLiteral("ls_kmmc2=? and t_fk='已退款'"),
                            k);
            }
            desk += num("select coalesce(sum(ls_sfje),0) from jxc_mzsf where gl_djh like 'MZ%' and ls_kmmc=?", k);
            desk += num("select coalesce(sum(cz_je),0) from jxc_mzcz where cz_kmmc=?", k);
            EXPECT_NEAR(num(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh where xj_kmmc=? and xj_chk='1' "
                                           "and (") +
                                clinicNumbers + QLatin1Char(')'),
                            k),
                        desk, 1e-6)
                << "the clinic's money in " << account.toStdString();
        }
    }

    // The clinic chooses its drugs' batches itself: it never takes a batch
    // below zero while another batch of the goods in that warehouse holds stock.
    static void expectNoBatchBelowZeroBesideStock() {
        const auto rs = testing_support::rows(
            "select g_sn, ck_sn from jxc_tkc group by g_sn, ck_sn having min(t_sl) < -1e-9 and max(t_sl) > 1e-9");
        for (const auto& r : rs.rows)
            ADD_FAILURE() << "a batch below zero beside stock: " << r[0].toString().toStdString() << "/"
                          << r[1].toString().toStdString();
    }

    // A patient's top-ups are his top-up rows; his balance those less what
    // he paid from it plus what was refunded into it; his spending what he
    // paid and still has (fees, items and drugs not refunded).
    void expectPatientMovements() const {
        const QString balanceAccount = text("select yh_name from jxc_yhzh where yh_sn='100005'");
        const auto patients = testing_support::rows("select hz_sn, hz_zhje, hz_czje, hz_zje from jxc_hzzl order by id");
        for (const auto& p : patients.rows) {
            const QString code = p[0].toString();
            if (m_handSet.contains(code)) continue;
            SCOPED_TRACE("patient " + code.toStdString());
            // A sum over the patient's visits: of their fees (g) and of their
            // item and drug lines (l); `account` is bound to each sum's "?".
            const auto overVisits = [&](const char* feeSum, const char* lineSum, const QVariantList& account) {
                double sum = num(QStringLiteral("select coalesce(sum(%1),0) from jxc_ghxxb g where g.hz_sn=?")
                                     .arg(QString::fromUtf8(feeSum)),
                                 account + QVariantList{code});
                for (const char* table : {"jxc_mzjcd", "jxc_mzsp"})
                    sum += num(QStringLiteral("select coalesce(sum(%1),0) from %2 l inner join jxc_ghxxb g "
                                              "on g.gl_djh=l.gl_djh where g.hz_sn=?")
                                   .arg(QString::fromUtf8(lineSum), QString::fromLatin1(table)),
                               account + QVariantList{code});
                return sum;
            };
            const QVariantList b{balanceAccount};
            const double toppedUp = num("select coalesce(sum(cz_je),0) from jxc_mzcz where hz_sn=?", {code});
            const double paidFromBalance =
                overVisits("case when g.gh_sffs=? and g.gh_sfzt in ('已结清','已退款') then g.gh_sjfy else 0 end",
                           "case when l.ls_kmmc=? and l.t_fk in ('已结清','已退款') then l.ls_fkje else 0 end", b);
            const double refundedToBalance =
                overVisits("case when g.gh_sffs2=? and g.gh_sfzt='已退款' then g.gh_sjfy else 0 end",
                           "case when l.ls_kmmc2=? and l.t_fk='已退款' then l.ls_zje else 0 end", b);
            const double spent = overVisits("case when g.gh_sfzt='已结清' then g.gh_sjfy else 0 end",
                                            "case when l.t_fk='已结清' then l.ls_fkje else 0 end", {});
            EXPECT_NEAR(p[2].toDouble(), toppedUp, 1e-6) << "top-ups";
            EXPECT_NEAR(p[1].toDouble(), toppedUp - paidFromBalance + refundedToBalance, 1e-6) << "balance";
            EXPECT_NEAR(p[3].toDouble(), spent, 1e-6) << "spending";
        }
    }

    // Every fee and line the cash desk took has its payment time, its
    // visit's charge record and, for fees and items, the income row; a
    // refunded one the refund record naming the visit. The visit's record
    // holds what was paid, and the visit's income rows with its refunds'
    // come to the fees and items it still has paid.
    static void expectPaidLinesRecorded() {
        const auto visits = testing_support::rows(
            "select gl_djh, gh_sfzt, coalesce(gh_sjfy,0), gh_fycl, coalesce(gl_djh2,''), gh_zt, coalesce(gh_tksj,''), "
            "coalesce(gh_sffs2,'') from jxc_ghxxb order by id");
        for (const auto& v : visits.rows) {
            const QString no = v[0].toString();
            SCOPED_TRACE("visit " + no.toStdString());
            const QString feeState = v[1].toString();
            const double fee = v[2].toDouble();
            const QVariantList n{no};
            const int charged = count(QStringLiteral("jxc_mzjcd"), QStringLiteral("gl_djh=? and t_fk in ('已结清','已退款')"), n) +
                          count(QStringLiteral("jxc_mzsp"), QStringLiteral("gl_djh=? and t_fk in ('已结清','已退款')"), n);
            const bool feeTaken = fee > 1e-9 && (feeState == clinic::kPaid || feeState == clinic::kRefunded);
            // Refunded at the registration desk: the fee is no longer on the
            // registration, its charge record and refund record keep it.
            const bool cancelled = v[5].toString() == clinic::kStateCancelled && feeState == clinic::kRefunded;
            if (!charged && !feeTaken && !cancelled) continue;
            const int records = count(QStringLiteral("jxc_mzsf"), QStringLiteral("gl_djh=?"), n);
            EXPECT_EQ(records, 1) << "the visit's charge record";
            double refundedHere = 0;
            if (cancelled) {
                // Its record stays on the day it was paid, closed; the refund
                // record the registration names gives the paid amount back on
                // the refund's day, through the account the fee came into.
                const QString tk = v[4].toString();
                EXPECT_EQ(count(QStringLiteral("jxc_mzsf"), QStringLiteral("gl_djh=? and gl_djh2=? and gl_djh like 'TK%'"),
                                {tk, no}),
                          1)
                    << "the registration's refund record";
                refundedHere = -money(QStringLiteral("jxc_mzsf"), QStringLiteral("ls_sfje"), tk);
                EXPECT_GT(refundedHere, 1e-9) << "the fee refunded";
                EXPECT_EQ(text("select substr(ls_xsrq,1,10)||'|'||ls_kmmc||'|'||ls_sfzt from jxc_mzsf where gl_djh=?", {tk}),
                          v[6].toString().left(10) + QLatin1Char('|') + v[7].toString() + QStringLiteral("|已结清"))
                    << "the refund record's day, account and state";
                EXPECT_EQ(text("select ls_sfzt||'|'||coalesce(gl_djh2,'') from jxc_mzsf where gl_djh=?", n),
                          QStringLiteral("已结清|") + tk)
                    << "the cancelled visit's record, closed";
            }
            const QString refundOf = QStringLiteral("(select 1 from jxc_mzsf r where r.gl_djh=%1 and r.gl_djh2=? "
                                                    "and r.gl_djh like 'TK%')");
            for (const char* table : {"jxc_mzjcd", "jxc_mzsp"}) {
                const QString t = QString::fromLatin1(table);
                EXPECT_EQ(count(t, QStringLiteral("gl_djh=? and t_fk in ('已结清','已退款') and coalesce(t_fksj,'')=''"), n), 0)
                    << "paid lines without a payment time in " << table;
                EXPECT_EQ(count(t, QStringLiteral("gl_djh=? and t_fk='已退款' and not exists ") +
                                       refundOf.arg(t + QStringLiteral(".gl_djh2")),
                                {no, no}),
                          0)
                    << "refunded lines without their refund record in " << table;
            }
            if (feeState == clinic::kRefunded && fee > 1e-9) {
                EXPECT_EQ(count(QStringLiteral("jxc_mzsf"),
                                QStringLiteral("gl_djh=? and gl_djh2=? and gl_djh like 'TK%'"), {v[4].toString(), no}),
                          1)
                    << "the fee's refund record";
            }
            if (records == 0) continue;
            const double paid = (v[3].toString() == clinic::kFeeCharged ? fee : 0) + refundedHere +
                                money(QStringLiteral("jxc_mzjcd"), QStringLiteral("ls_fkje"), no) +
                                money(QStringLiteral("jxc_mzsp"), QStringLiteral("ls_fkje"), no);
            EXPECT_NEAR(money(QStringLiteral("jxc_mzsf"), QStringLiteral("ls_sfje"), no), paid, 1e-6)
                << "paid on the visit's charge record";
            const double kept = (feeState == clinic::kPaid ? fee : 0) +
                                num("select coalesce(sum(ls_fkje),0) from jxc_mzjcd where gl_djh=? and t_fk='已结清'", n);
            EXPECT_NEAR(num("select coalesce(sum(fy_je),0) from jxc_yyfy where fy_flag='2' and (gl_djh=? or gl_djh in "
                            "(select gl_djh from jxc_mzsf where gl_djh2=? and gl_djh like 'TK%'))",
                            {no, no}),
                        kept, 1e-6)
                << "income of the visit and its refunds";
        }
    }

    // Each summary is its detail over a period that holds every record: the
    // registrations (count and fees kept), the items (quantity and amount),
    // the doctors' summary (the registrations, items and drugs of the
    // details; its total the detail's, but for fees of visits not yet seen,
    // which the summary counts once the visit is seen or cancelled).
    static void expectStatisticsAreTheirDetails() {
        clinic::StatsFilter f;
        f.from = QDate(2000, 1, 1);
        f.to = QDate(2099, 12, 31);
        int registrations = 0;
        const double fees = sumOf(clinic::RegistrationStats(f), "gh_sjfy", &registrations);
        EXPECT_NEAR(sumOf(clinic::RegistrationDays(f), "cs"), registrations, 1e-9) << "registrations per day";
        EXPECT_NEAR(sumOf(clinic::RegistrationDays(f), "je"), fees, 1e-6) << "fees per day";
        const double items = sumOf(clinic::ItemStats(f), "je");
        EXPECT_NEAR(sumOf(clinic::ItemDays(f), "je"), items, 1e-6) << "items per day";
        EXPECT_NEAR(sumOf(clinic::ItemDays(f), "cs"), sumOf(clinic::ItemStats(f), "cs"), 1e-6) << "item counts per day";

        const clinic::Statement detail = clinic::DoctorStats(f);
        EXPECT_TRUE(clinic::WriteDoctorSummary(f));
        const clinic::Statement days = clinic::DoctorDays();
        EXPECT_NEAR(sumOf(days, "rc"), registrations, 1e-9) << "doctors' registrations";
        EXPECT_NEAR(sumOf(days, "ghje"), fees, 1e-6) << "doctors' fees";
        EXPECT_NEAR(sumOf(days, "zlje"), items, 1e-6) << "doctors' items";
        EXPECT_NEAR(sumOf(days, "cfje"), sumOf(detail, "je", nullptr, QStringLiteral("kind in (6, 7)")), 1e-6)
            << "doctors' drugs";
        const double notSeenYet = num("select coalesce(sum(gh_sjfy),0) from jxc_ghxxb where gh_sfzt='已结清' "
                                      "and gh_zt in ('0','2')");
        EXPECT_NEAR(sumOf(days, "je") + notSeenYet, sumOf(detail, "je"), 1e-6) << "doctors' turnover";
    }

    // The statistics read from the clinic's records agree with the cash
    // book: the doctors' turnover (fees, items and drugs less their
    // refunds) is the money of the visits and their refunds in the accounts
    // and what the prepaid balances paid for them (top-ups less balances,
    // as the patients' figures are their movements); the top-ups of each
    // account are its top-up rows.
    void expectStatisticsAgreeWithTheMoney() const {
        clinic::StatsFilter f;
        f.from = QDate(2000, 1, 1);
        f.to = QDate(2099, 12, 31);
        if (m_handSet.isEmpty())
            EXPECT_NEAR(sumOf(clinic::DoctorStats(f), "je"),
                        num("select coalesce(sum(xj_je),0) from jxc_xjyh where xj_chk='1' and (gl_djh like 'GH%' "
                            "or gl_djh like 'TK%')") +
                            num("select coalesce(sum(coalesce(hz_czje,0)-coalesce(hz_zhje,0)),0) from jxc_hzzl"),
                        1e-6)
                << "the doctors' turnover against the money";
        const auto accounts = testing_support::rows("select distinct cz_kmmc from jxc_mzcz");
        for (const auto& a : accounts.rows) {
            f.account = a[0].toString();
            EXPECT_NEAR(sumOf(clinic::TopUpStats(f), "cz_je"),
                        num("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh like 'CZ%' and xj_kmmc=?",
                            {f.account}),
                        1e-6)
                << "top-ups into " << f.account.toStdString();
        }
    }

    QStringList m_handSet;
};

}  // namespace clinic_test
