// The clinic's visits worked through by hand, one table row each: what the
// registration desk, the doctor, the cash desk and the pharmacy say at every
// step, and what every record holds afterwards (the registration, the
// patient's account, the charge records, the income rows, the diagnosis, the
// lines, the stock and the clinic sale, and March's and April's registration
// and doctor statistics). The clinic fixture's invariants are checked after
// every row.
#include "services/clinic/charges.h"
#include "services/clinic/clinicstats.h"
#include "services/clinic/diagnosis.h"
#include "services/clinic/dispensing.h"
#include "services/clinic/registration.h"
#include "services/core/formats.h"
#include "test_clinic_fixture.h"

#include <QFile>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace clinic_test;

namespace clinic_byhand {

// Declared ahead because ByHandCase::steps takes the fixture by reference, while the fixture in
// turn needs ByHandCase as its parameter type.
class ClinicByHandTest;

// The accounts appear in the figures under their names: this one as 现金, the next as POS刷银行卡 and
// the third as 门诊余额支付. Paying with the third moves the patient's prepaid balance and leaves no
// line under 账户.
const QString kCash = QStringLiteral("100001");
const QString kCard = QStringLiteral("100002");
const QString kBalance = QStringLiteral("100005");

// A visit as a case walks it: its numbers, its lines by name and what every
// step said.
struct Walk {
    // The registration number and the patient number. Both are empty until registerPatient, or the
    // case itself, fills them, and the other steps and figures() look records up by them.
    QString visit, patient;
    // Maps a case's own name for a line to its row id. Item and drug ids come from different
    // tables and may be equal, so refund() relies on the name: one starting with "d" has to be a
    // drug line, and an item's name must not start with "d".
    QMap<QString, qint64> line;
    // Joined with single spaces for the comparison, so the order of pushes is part of the expected
    // result. An entry may hold spaces itself, as pharmacy() does.
    QStringList said;
};

struct ByHandCase {
    const char* name;
    // Gets the fixture for the helpers that are not static, otherDoctorProgram and
    // setPatientFiguresByHand. The static helpers are called without it, which is why most rows
    // leave the parameter unnamed.
    std::function<void(ClinicByHandTest&, Walk&)> steps;
    const char* said;     // what the steps said, one word per step
    const char* figures;  // the records afterwards, one line per record
    // A reason here makes the test skip the row before any step runs; null, the default, runs it.
    const char* skip = nullptr;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ByHandCase. With it a failing row is reported by its name instead of a dump of the struct's
// bytes.
void PrintTo(const ByHandCase& c, std::ostream* os) { *os << c.name; }

// Formats a figure so that it compares as text. Rounding to six decimals drops binary remainders,
// so a balance left at about 4e-15 after 27.99 + 0.01 - 28 prints as 0. The test against 0 also
// turns a negative zero into a plain one, which would otherwise print as "-0". The 'g' format
// leaves out trailing zeros: 10.0 becomes "10".
QString n(double v) {
    double r = std::round(v * 1e6) / 1e6;
    if (r == 0) r = 0;
    return QString::number(r, 'g', 12);
}

// Keeps the exact message, so a case using it pins the wording the user sees. verdict() below is
// for steps where only the refusal counts.
QString word(const Outcome& o) { return o.ok() ? QStringLiteral("ok") : o.text(); }
// Tells a refusal with a message from one without: a failed outcome with an empty text says
// "silent", which would not match the "refused" the cases expect.
QString verdict(const Outcome& o) {
    if (o.ok()) return QStringLiteral("ok");
    return o.text().isEmpty() ? QStringLiteral("silent") : QStringLiteral("refused");
}

// The type is a parameter because it is a required field: a case passes blanks to see the save
// refused. The other two texts are the same for all saves.
clinic::DiagnosisTexts diagnosisTexts(const QString& type = QStringLiteral("内科")) {
    clinic::DiagnosisTexts t;
    t.type = type;
    t.height = QStringLiteral("175");
    t.weight = QStringLiteral("70");
    return t;
}

// Another doctor's program holding the visit open: says "ready", waits for
// the go file, then does its actions (comma-separated) on the visit and
// prints a verdict for each.
const testing_support::ChildRoutineRegistrar otherDoctor(
    QStringLiteral("clinic-byhand-doctor"), [](const QStringList& args) {
        // The four arguments are the program directory, the go file, the visit and the action
        // list, in the order otherDoctorProgram passes them. Too few give exit code 2, which fails
        // the parent's check for 0.
        if (args.size() < 4) return 2;
        return posting_test::runPostingChild(args[0], args[1], [&] {
            const QString visit = args[2];
            QStringList verdicts;
            for (const QString& action : args[3].split(QLatin1Char(','))) {
                // Starts as a failure with a text, so a word that no branch below matches prints
                // "refused". The action "deletedrug:42" carries the line id after its 11-character
                // prefix, and mid(11) takes the "42".
                Outcome o = Outcome::failed(QStringLiteral("unknown action"));
                if (action == QLatin1String("pending")) o = clinic::SaveDiagnosis(visit, diagnosisTexts(), false);
                else if (action == QLatin1String("confirm")) o = clinic::SaveDiagnosis(visit, diagnosisTexts(), true);
                else if (action == QLatin1String("item"))
                    o = clinic::AddItemLines(
                        visit, {qint64(posting::ScalarNum(QStringLiteral("select id from jxc_mzjcxm where xm_name=?"),
                                                          {QStringLiteral("血常规")}))});
                else if (action == QLatin1String("drug")) {
                    // One piece at 3, on goods that are in stock, so the line itself is an
                    // ordinary one and a refusal comes from the state of the visit.
                    clinic::DrugLineInput in;
                    in.number = visit;
                    in.goods = posting_test::G1;
                    in.price = 3;
                    in.quantity = 1;
                    o = clinic::SaveDrugLine(in);
                } else if (action.startsWith(QLatin1String("deletedrug:")))
                    o = clinic::DeleteDrugLine(action.mid(11).toLongLong());
                // An action that is refused does not end the loop, so the output has one verdict
                // per action in the order given.
                verdicts << verdict(o);
            }
            // All verdicts go out as one line because the parent reads exactly one after releasing
            // the child. They are plain ASCII words, so the encoding of the pipe does not matter.
            std::printf("%s\n", qPrintable(verdicts.join(QLatin1Char(' '))));
            // Output to a pipe is normally buffered, and the parent is blocked in readLine() until
            // this line arrives.
            std::fflush(stdout);
            return 0;
        });
    });

// Runs one table row per test. The static helpers act for the desk, the doctor, the cash desk and
// the pharmacy and append what each was told to Walk::said; figures() then reads the records back.
// The two are kept apart so that a row checks both the answers given and what was really stored.
class ClinicByHandTest : public ClinicVisitTest, public testing::WithParamInterface<ByHandCase> {
protected:
    // The base fixture has to be set up before the stock is opened. The rows count on 150 pieces
    // of G1 in the default warehouse, 100 in batch B1 and 50 in B2.
    void SetUp() override {
        ClinicVisitTest::SetUp();
        openStock();
    }

public:
    // Public and static because the suite is instantiated at namespace scope, before a fixture
    // object exists. What needs the database therefore sits inside the lambdas, which run later.
    static std::vector<ByHandCase> cases();

protected:
    // ------------------------------------------------------------ steps
    static void registerPatient(Walk& w, const QString& name, const QString& handling = clinic::kFeeCharged) {
        const clinic::Registered r = registerOne(patient(name, {}, handling));
        w.visit = r.number;
        w.patient = r.patient;
    }
    static void addItem(Walk& w, const QString& lineName, const QString& item) {
        w.said << word(clinic::AddItemLines(w.visit, {itemId(item)}));
        // AddItemLines returns an outcome and no id, so the new line is found as the highest id of
        // the visit. This holds because one item is added at a time.
        w.line[lineName] = qint64(num(QStringLiteral("select max(id) from jxc_mzjcd where gl_djh=?"), {w.visit}));
    }
    // Each drug line is for the same goods, G1, so lines differ by price and quantity alone and
    // all draw on the same two batches. Like registerPatient it says nothing.
    static void addDrug(Walk& w, const QString& lineName, double price, double qty) {
        w.line[lineName] = prescribe(w.visit, G1, price, qty);
    }
    // confirmed false saves a pending diagnosis that can still be changed; true confirms it, after
    // which the visit takes no further saves, items or drug deletions.
    static void save(Walk& w, bool confirmed, const QString& type = QStringLiteral("内科")) {
        w.said << word(clinic::SaveDiagnosis(w.visit, diagnosisTexts(type), confirmed));
    }
    // What the charge dialog shows (fee/items/drugs/due/total), then the charge.
    static void charge(Walk& w, const QString& account, double shownDue) {
        // Read before the charge, so the words show what the cashier saw even when the charge is
        // then refused. The total also counts what was paid earlier: with 10 paid at the desk, an
        // item of 10 and a drug of 8 it says due:0/10/8/18/28.
        const clinic::ChargeDue d = clinic::ReadChargeDue(w.visit);
        w.said << QStringLiteral("due:%1/%2/%3/%4/%5").arg(n(d.fee), n(d.items), n(d.drugs), n(d.due), n(d.total));
        // The amount comes from the case and not from d.due, so the row states by hand what the
        // cashier is looking at when charging.
        w.said << word(clinic::ChargeVisit(w.visit, account, shownDue));
    }
    // The refund dialog: the refundable rows staged, those named ticked
    // ("fee" the registration fee, "d..." a drug line, else an item line),
    // the amount shown, the refund.
    static void refund(Walk& w, const QStringList& names, const QString& account) {
        // The answer is recorded and the walk goes on regardless, so a refusal here does not keep
        // the later steps from running.
        w.said << word(clinic::CheckLineRefund(w.visit));
        // Staging comes first because ticks, total and refund all work on the staged rows. Without
        // an argument RefundLines() gives the statement that lists them; with a visit and an
        // account it performs the refund.
        clinic::StageRefundLines(w.visit);
        const clinic::Statement s = clinic::RefundLines();
        const auto staged = testing_support::rows(s.sql, s.params);
        // Counts all refundable rows, ticked or not: a fee, an item and two drugs give staged:4
        // even if three of them are refunded.
        w.said << QStringLiteral("staged:") + QString::number(staged.rows.size());
        for (const auto& r : staged.rows) {
            // Column 0 is the staged row's own id, used for the tick; column 1 is its kind, 1 for
            // the fee, 2 for an item and 3 for a drug; column 2 is the id of the line it came
            // from.
            const int dsort = r[1].toInt();
            const qint64 source = r[2].toLongLong();
            // The kind is compared along with the id, since an item and a drug line can share a
            // number. Without it, ticking "d1" could also tick an item. The fee has no entry in
            // w.line and is matched by its kind alone.
            for (const QString& name : names)
                if ((name == QLatin1String("fee") && dsort == 1) ||
                    (dsort == (name.startsWith(QLatin1Char('d')) ? 3 : 2) && w.line.value(name) == source))
                    clinic::SetRefundTick(r[0].toLongLong(), true);
        }
        // Taken after the ticks and before the refund, as the dialog shows it. Ticking the fee of
        // 10, an item of 10 and a drug of 5 gives refund:25.
        w.said << QStringLiteral("refund:") + n(clinic::RefundTickedTotal());
        w.said << word(clinic::RefundLines(w.visit, account));
    }
    // Looks the ids up by name. A name that was not added gives 0, the default of QMap::value, and
    // no error, so a misspelt name shows up in the outcome of the step that uses it.
    static QStringList ids(const Walk& w, const QStringList& names) {
        QStringList out;
        for (const QString& name : names) out << QString::number(w.line.value(name));
        return out;
    }
    // The names must be those of drug lines: the ids are passed on as bare numbers that no longer
    // tell which table they belong to.
    static void dispense(Walk& w, const QStringList& names) { w.said << word(clinic::Dispense(w.visit, ids(w, names))); }
    static void withdraw(Walk& w, const QStringList& names) { w.said << word(clinic::Withdraw(w.visit, ids(w, names))); }
    // The visit's dispensing state, what its sale takes out of each batch
    // and the default warehouse's batches of the goods.
    static QString pharmacy(const Walk& w) {
        // For 120 pieces this reads "已发药 B1:100,B2:20 B1=0 B2=30": first what the sale took from
        // each batch, then what the batches still hold. A visit without sale rows has "-" in the
        // middle, which is how a full withdrawal looks.
        return field(QStringLiteral("jxc_mzd"), QStringLiteral("ls_fyzt"), w.visit) + QLatin1Char(' ') +
               joined(QStringLiteral("select t_ph||':'||(sum(gl_sl)+0) from jxc_goodslist where gl_djh=? "
                                     "group by t_ph order by t_ph"),
                      {w.visit}) +
               QStringLiteral(" B1=") + n(batchQty(G1, W1, QStringLiteral("B1"))) + QStringLiteral(" B2=") +
               n(batchQty(G1, W1, QStringLiteral("B2")));
    }
    // Another doctor's program with the visit open; `meanwhile` runs while it
    // waits, then it does its actions; its verdicts are said.
    void otherDoctorProgram(Walk& w, const QString& actions, const std::function<void()>& meanwhile) {
        // The visit number in the name ties the go file to the visit the child is holding.
        const QString go = programDir() + QStringLiteral("/go-") + w.visit;
        testing_support::ChildProcess child(QStringLiteral("clinic-byhand-doctor"),
                                            {programDir(), go, w.visit, actions});
        // Waiting for this line fixes the order: the child already has the visit open when
        // `meanwhile` changes it. Without the wait the child might start after the change, and the
        // case would no longer test a stale program.
        EXPECT_EQ(child.readLine(), QStringLiteral("ready"));
        meanwhile();
        // Creating the file is the signal and it stays empty. It must come after `meanwhile`, or
        // the child could act first.
        QFile f(go);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        // Blocks until the child has done its actions, so figures() later sees their effects, if
        // there were any.
        w.said << QStringLiteral("other:[") + child.readLine() + QStringLiteral("]");
        EXPECT_EQ(child.finish(), 0);
    }

    // ------------------------------------------------------------ figures
    static QString joined(const QString& sql, const QVariantList& p) {
        QStringList out;
        for (const auto& r : testing_support::rows(sql, p).rows) {
            QStringList cells;
            for (const QVariant& v : r) cells << v.toString();
            out << cells.join(QLatin1Char('/'));
        }
        return out.isEmpty() ? QStringLiteral("-") : out.join(QLatin1Char(','));
    }
    // One month's statistics taken three ways: registrations, the doctor summary and the detail
    // rows. For a fee of 10, an item of 10 and a drug of 8 it reads 挂号 1/10 医生 1/10/10/8/28 明细
    // 3/28, so the summary's total can be compared with the sum of the details.
    static QString month(const QString& label, const QDate& from, const QDate& to) {
        clinic::StatsFilter f;
        f.from = from;
        f.to = to;
        int detailRows = 0;
        const double detail = sumOf(clinic::DoctorStats(f), "je", &detailRows);
        // DoctorDays() takes no filter: it reads the summary as last written. The write has to
        // come first, and the sums below must be read before the next month is written.
        EXPECT_TRUE(clinic::WriteDoctorSummary(f));
        const clinic::Statement days = clinic::DoctorDays();
        return label + QStringLiteral(" 挂号 %1/%2 医生 %3/%4/%5/%6/%7 明细 %8/%9")
                           .arg(n(sumOf(clinic::RegistrationDays(f), "cs")), n(sumOf(clinic::RegistrationDays(f), "je")),
                                n(sumOf(days, "rc")), n(sumOf(days, "ghje")), n(sumOf(days, "zlje")),
                                n(sumOf(days, "cfje")), n(sumOf(days, "je")), QString::number(detailRows), n(detail));
    }
    // Reads the records back in a fixed order, one labelled line each, to match the figures text
    // of a row. A line added, dropped or moved here has to change in all rows. Reading is not free
    // of effects, since month() writes the doctor summary.
    static QString figures(const Walk& w) {
        const QVariantList v{w.visit};
        const QVariantList p{w.patient};
        QStringList out;
        out << QStringLiteral("登记 ") +
                   joined(QStringLiteral("select gh_zt, gh_zttxt, gh_sfzt, coalesce(gh_sjfy,0)+0, coalesce(gh_sffs,''), "
                                         "coalesce(gh_sffs2,'') from jxc_ghxxb where gl_djh=?"),
                          v);
        // In order: what the patient has paid, the prepaid balance and the top-ups. In the prepaid
        // case 28 is topped up and spent, 8 goes back to the balance and is then paid out, which
        // leaves 20/0/20.
        out << QStringLiteral("患者 %1/%2/%3")
                   .arg(n(num(QStringLiteral("select hz_zje from jxc_hzzl where hz_sn=?"), p)),
                        n(num(QStringLiteral("select hz_zhje from jxc_hzzl where hz_sn=?"), p)),
                        n(num(QStringLiteral("select hz_czje from jxc_hzzl where hz_sn=?"), p)));
        // Refunds have records with their own TK numbers that name the visit in gl_djh2, so they
        // are not counted here. A count above 1 would mean that a later charge opened a second
        // record instead of adding to the first.
        const int records = count(QStringLiteral("jxc_mzsf"), QStringLiteral("gl_djh=?"), v);
        QString record = QStringLiteral("记录 ") + QString::number(records);
        // The amounts are what is owed and what was received: 28/10 with 未结清 means the fee is paid
        // and lines worth 18 are still open. Without a record there is nothing to read, and the
        // line ends at the count.
        if (records)
            record += QStringLiteral(": %1/%2/%3/%4")
                          .arg(n(money(QStringLiteral("jxc_mzsf"), QStringLiteral("ls_yfje"), w.visit)),
                               n(money(QStringLiteral("jxc_mzsf"), QStringLiteral("ls_sfje"), w.visit)),
                               field(QStringLiteral("jxc_mzsf"), QStringLiteral("ls_sfzt"), w.visit),
                               field(QStringLiteral("jxc_mzsf"), QStringLiteral("coalesce(ls_qzzt,'')"), w.visit));
        out << record;
        // Refund records carry negative amounts, so 25 given back shows as -25 and a visit without
        // refunds as 0.
        out << QStringLiteral("退款 ") +
                   n(num(QStringLiteral("select coalesce(sum(ls_sfje),0) from jxc_mzsf where gl_djh like 'TK%' and gl_djh2=?"),
                         v));
        // Holds the fee and the items but not the drugs, whose money shows under 销售. A visit paid
        // with 28, of which 8 was for a drug, has 20 here. Refund rows are negative and bring the
        // sum down.
        out << QStringLiteral("收入 ") +
                   n(num(QStringLiteral("select coalesce(sum(fy_je),0) from jxc_yyfy where gl_djh=? or gl_djh in "
                                        "(select gl_djh from jxc_mzsf where gl_djh like 'TK%' and gl_djh2=?)"),
                         {w.visit, w.visit}));
        // The visit's refund records (each names its visit).
        const QString tk = QStringLiteral("(select gl_djh from jxc_mzsf where gl_djh like 'TK%' and gl_djh2=?)");
        // Ordering by id keeps the rows in the order they were written, so the charge stands
        // before its refund and the text can be compared as a whole.
        out << QStringLiteral("记录文字 ") +
                   joined(QStringLiteral("select ls_name, coalesce(ls_kmmc,'') from jxc_mzsf where gl_djh=? or gl_djh in ") +
                              tk + QStringLiteral(" order by id"),
                          {w.visit, w.visit});
        out << QStringLiteral("收入行 ") +
                   joined(QStringLiteral("select fy_lx, fy_sc, fy_kmmc, fy_je+0 from jxc_yyfy where gl_djh=? or gl_djh in ") +
                              tk + QStringLiteral(" order by id"),
                          {w.visit, w.visit});
        // Confirmation, payment and dispensing are separate states, so a diagnosis can be 已确诊 and
        // 未结清 at once. No row in the table gives "-", which shows that a refused save left nothing
        // behind.
        out << QStringLiteral("诊断 ") +
                   joined(QStringLiteral("select ls_qzzt, ls_sfzt, ls_fyzt, coalesce(ls_th,0)+0 from jxc_mzd where gl_djh=?"), v);
        out << QStringLiteral("项目 ") + joined(QStringLiteral("select t_fk from jxc_mzjcd where gl_djh=? order by id"), v);
        // Despite its name, t_mobile holds a date. It is filled on unpaid lines too, and in the
        // case that runs over a month end the two lines keep different days.
        out << QStringLiteral("药品 ") +
                   joined(QStringLiteral("select t_fk, t_fy, coalesce(t_mobile,'') from jxc_mzsp where gl_djh=? order by id"), v);
        out << QStringLiteral("库存 ") + n(kcSl(G1, W1));
        // One date per sale row, repeats included, so the number of dates also tells the number of
        // rows: two drug lines of 121 pieces in all over two batches give three.
        out << QStringLiteral("销售 %1/%2 账 ")
                   .arg(n(num(QStringLiteral("select coalesce(sum(gl_sl),0) from jxc_goodslist where gl_djh=?"), v)),
                        n(num(QStringLiteral("select coalesce(sum(k_yfje),0) from jxc_ysyfk where gl_djh=?"), v))) +
                   joined(QStringLiteral("select gl_kdrq from jxc_goodslist where gl_djh=? order by id"), v);
        // The money of the visit, its refunds and the patient's top-ups in
        // the cash book: each account's sum and the days it moved.
        const QString moneyOf = QStringLiteral(
            "(gl_djh=? or gl_djh in (select gl_djh from jxc_mzsf where gl_djh like 'TK%' and gl_djh2=?) "
            "or gl_djh in (select gl_djh from jxc_mzcz where hz_sn=?))");
        // One value for each placeholder of moneyOf, in its order: the visit, the visit its
        // refunds name, the patient.
        const QVariantList m{w.visit, w.visit, w.patient};
        QStringList accounts;
        // An account whose money went in and out again is still listed, as 现金/0/2025-03-05. The
        // inner query binds the account name before m because its placeholder comes first. Money
        // of the same patient's other visits is left out; the patient's top-ups are not tied to a
        // visit and count in full.
        for (const auto& r : testing_support::rows(QStringLiteral("select xj_kmmc, sum(xj_je) from jxc_xjyh where ") +
                                                       moneyOf + QStringLiteral(" group by xj_kmmc order by xj_kmmc"),
                                                   m)
                                 .rows)
            accounts << r[0].toString() + QLatin1Char('/') + n(r[1].toDouble()) + QLatin1Char('/') +
                            joined(QStringLiteral("select distinct xj_rq from jxc_xjyh where xj_kmmc=? and ") + moneyOf +
                                       QStringLiteral(" order by xj_rq"),
                                   QVariantList{r[0]} + m);
        out << QStringLiteral("账户 ") + (accounts.isEmpty() ? QStringLiteral("-") : accounts.join(QLatin1Char(' ')));
        // Both months are read in each row, so an amount posted to the wrong month shows twice:
        // missing in one line and surplus in the other.
        out << month(QStringLiteral("三月"), QDate(2025, 3, 1), QDate(2025, 3, 31));
        out << month(QStringLiteral("四月"), QDate(2025, 4, 1), QDate(2025, 4, 30));
        QString all = out.join(QLatin1Char('\n'));
        // Numbers are generated in the run, so they are replaced by fixed marks before the
        // comparison. The expected texts then hold whatever number the visit got.
        all.replace(w.visit, QStringLiteral("{GH}"));
        for (const auto& r : testing_support::rows(QStringLiteral("select gl_djh from jxc_mzsf where gl_djh like 'TK%'")).rows)
            all.replace(r[0].toString(), QStringLiteral("{TK}"));
        return all;
    }
};

// In each row the adjacent literals join into one string. In said the words are parted by single
// spaces, also where a literal breaks; in figures each record but the last ends with a newline.
std::vector<ByHandCase> ClinicByHandTest::cases() {
    const QString refusedAtWaiting = QStringLiteral("该挂号单不是待就诊状态，不能退款！");
    return {
        // ---------------------------------------------------------------- desk
        {"FeeRefundedAtTheDeskWithoutPaidLines",
         [](ClinicByHandTest&, Walk& w) {
             // A blank name is enough for the refusal. The attempt leaves no trace: March counts
             // one registration, the one made next.
             clinic::RegistrationInput nameless = patient(QStringLiteral(" "));
             w.said << word(clinic::Register(nameless));
             registerPatient(w, QStringLiteral("甲"));
             // The fee has not been collected yet, so there is nothing to give back. The same
             // message returns after the refund below, when the fee is 0 again.
             w.said << word(clinic::RefundRegistration(w.visit));
             w.said << verdict(clinic::CollectFee(w.visit, kBalance));
             w.said << word(clinic::CollectFee(w.visit, kCash));
             // Opening takes the visit out of the waiting state, which blocks the desk's refund.
             // Cancelling puts it back, and the same refund then succeeds.
             w.said << word(clinic::OpenVisit(w.visit));
             w.said << word(clinic::RefundRegistration(w.visit));
             w.said << word(clinic::CancelVisit(w.visit));
             w.said << word(clinic::RefundRegistration(w.visit));
             w.said << word(clinic::RefundRegistration(w.visit));
             // A refunded registration is cancelled for good and cannot be opened again. The 10 in
             // and 10 out stay as two detail rows with a sum of 0.
             w.said << verdict(clinic::OpenVisit(w.visit));
         },
         "姓名和手机不能空！ 该挂号单的费用为0，不能退款！ refused ok ok 该挂号单不是待就诊状态，不能退款！ ok ok "
         "该挂号单的费用为0，不能退款！ refused",
         "登记 3/已取消/已退款/0/现金/现金\n"
         "患者 0/0/0\n"
         "记录 1: 10/10/已结清/\n"
         "退款 -10\n"
         "收入 0\n"
         "记录文字 挂号单{GH}，挂号费收入/现金,挂号单{GH}，挂号退款/现金\n"
         "收入行 挂号费/挂号收费/现金/10,挂号费/门诊退款/现金/-10\n"
         "诊断 -\n"
         "项目 -\n"
         "药品 -\n"
         "库存 150\n"
         "销售 0/0 账 -\n"
         "账户 现金/0/2025-03-05\n"
         "三月 挂号 1/0 医生 1/0/0/0/0 明细 2/0\n"
         "四月 挂号 0/0 医生 0/0/0/0/0 明细 0/0"},

        {"FeeRefundRefusedOnceItemAndDrugArePaid",
         [](ClinicByHandTest&, Walk& w) {
             registerPatient(w, QStringLiteral("乙"));
             w.said << word(clinic::CollectFee(w.visit, kCash));
             w.said << word(clinic::OpenVisit(w.visit));
             addItem(w, QStringLiteral("item"), QStringLiteral("血常规"));
             addDrug(w, QStringLiteral("d1"), 8, 1);
             // Back to waiting, so the refusal two steps on is not about the visit being open: it
             // comes once the item and the drug are paid. Before the charge 10 of the 28 was paid,
             // so 18 is due.
             w.said << word(clinic::CancelVisit(w.visit));
             charge(w, kCash, 18);
             w.said << verdict(clinic::RefundRegistration(w.visit));
             w.said << word(clinic::OpenVisit(w.visit));
             save(w, true);
             // Nothing is due any more, and a charge of 0 is accepted. The total still says 28
             // because it includes what was paid before.
             charge(w, kCash, 0);
             dispense(w, {QStringLiteral("d1")});
             // With the only drug line handed out, the whole visit is closed to line refunds, the
             // unrefunded item included.
             w.said << word(clinic::CheckLineRefund(w.visit));
         },
         "ok ok ok ok due:0/10/8/18/28 ok refused ok ok due:0/0/0/0/28 ok ok 该单据已发药，不能退款！",
         "登记 1/已确诊/已结清/10/现金/\n"
         "患者 28/0/0\n"
         "记录 1: 28/28/已结清/已确诊\n"
         "退款 0\n"
         "收入 20\n"
         "记录文字 挂号单：{GH}，门诊收费/现金\n"
         "收入行 挂号费/挂号收费/现金/10,门诊收费/门诊诊疗或挂号收入/现金/10\n"
         "诊断 已确诊/已结清/已发药/1\n"
         "项目 已结清\n"
         "药品 已结清/已发药/2025-03-05\n"
         "库存 149\n"
         "销售 1/8 账 2025-03-05\n"
         "账户 现金/28/2025-03-05\n"
         "三月 挂号 1/10 医生 1/10/10/8/28 明细 3/28\n"
         "四月 挂号 0/0 医生 0/0/0/0/0 明细 0/0"},

        {"WaivedFeeCountsNothing",
         [](ClinicByHandTest&, Walk& w) {
             registerPatient(w, QStringLiteral("丙"), clinic::kFeeWaived);
             // A waived fee is settled with no money, so the refund finds 0, and the later charge
             // asks for the item's 10 alone. The statistics still count the visit, with a fee of
             // 0.
             w.said << word(clinic::CloseWaivedFee(w.visit));
             w.said << word(clinic::RefundRegistration(w.visit));
             w.said << word(clinic::OpenVisit(w.visit));
             addItem(w, QStringLiteral("item"), QStringLiteral("血常规"));
             save(w, true);
             charge(w, kCash, 10);
         },
         "ok 该挂号单的费用为0，不能退款！ ok ok ok due:0/10/0/10/10 ok",
         "登记 1/已确诊/已结清/0/现金/\n"
         "患者 10/0/0\n"
         "记录 1: 10/10/已结清/已确诊\n"
         "退款 0\n"
         "收入 10\n"
         "记录文字 挂号单：{GH}，门诊收费/现金\n"
         "收入行 门诊收费/门诊诊疗或挂号收入/现金/10\n"
         "诊断 已确诊/已结清/未发药/0\n"
         "项目 已结清\n"
         "药品 -\n"
         "库存 150\n"
         "销售 0/0 账 -\n"
         "账户 现金/10/2025-03-05\n"
         "三月 挂号 1/0 医生 1/0/10/0/10 明细 2/10\n"
         "四月 挂号 0/0 医生 0/0/0/0/0 明细 0/0"},

        // -------------------------------------------------------------- doctor
        {"DoctorSavesPendingCancelsAndConfirms",
         [](ClinicByHandTest&, Walk& w) {
             registerPatient(w, QStringLiteral("丁"));
             w.said << word(clinic::CollectFee(w.visit, kCash));
             w.said << word(clinic::OpenVisit(w.visit));
             // A type made of blanks counts as missing, even for a pending save.
             save(w, false, QStringLiteral("  "));
             clinic::DrugLineInput none;
             none.number = w.visit;
             none.goods = G1;
             none.price = 8;
             // Zero is already refused; the smallest quantity has to be above it. Neither this
             // line nor the blank diagnosis leaves a record.
             none.quantity = 0;
             w.said << word(clinic::SaveDrugLine(none));
             addItem(w, QStringLiteral("item"), QStringLiteral("血常规"));
             save(w, false);
             // The state code after a pending save is 2. The cancel below then brings the text
             // back to 待就诊, and the item already added stays with the visit.
             w.said << field(QStringLiteral("jxc_ghxxb"), QStringLiteral("gh_zt"), w.visit);
             w.said << word(clinic::CancelVisit(w.visit));
             w.said << field(QStringLiteral("jxc_ghxxb"), QStringLiteral("gh_zttxt"), w.visit);
             w.said << word(clinic::OpenVisit(w.visit));
             addDrug(w, QStringLiteral("d1"), 8, 1);
             save(w, true);
             // From here the visit is confirmed: opening, saving, adding and deleting are all
             // refused. The figures prove that the lines are unchanged: 28 owed, of which 10 is
             // paid.
             w.said << verdict(clinic::OpenVisit(w.visit));
             w.said << verdict(clinic::SaveDiagnosis(w.visit, diagnosisTexts(), false));
             w.said << verdict(clinic::AddItemLines(w.visit, {itemId(QStringLiteral("血常规"))}));
             w.said << verdict(clinic::DeleteDrugLine(w.line.value(QStringLiteral("d1"))));
             w.said << word(clinic::RefundRegistration(w.visit));
             // Checks that the visit's single drug line has its own id in id2.
             w.said << (num(QStringLiteral("select count(*) from jxc_mzsp where gl_djh=? and id2=id"), {w.visit}) == 1
                            ? QStringLiteral("id2")
                            : QStringLiteral("no-id2"));
         },
         "ok ok 疾病类型必须填写！ 数量必须大于0，请重新输入！ ok ok 2 ok 待就诊 ok ok refused refused refused refused "
         "该挂号单不是待就诊状态，不能退款！ id2",
         "登记 1/已确诊/已结清/10/现金/\n"
         "患者 10/0/0\n"
         "记录 1: 28/10/未结清/已确诊\n"
         "退款 0\n"
         "收入 10\n"
         "记录文字 挂号单{GH}，挂号费收入/现金\n"
         "收入行 挂号费/挂号收费/现金/10\n"
         "诊断 已确诊/未结清/未发药/1\n"
         "项目 未结清\n"
         "药品 未结清/未发药/2025-03-05\n"
         "库存 150\n"
         "销售 0/0 账 -\n"
         "账户 现金/10/2025-03-05\n"
         "三月 挂号 1/10 医生 1/10/0/0/10 明细 1/10\n"
         "四月 挂号 0/0 医生 0/0/0/0/0 明细 0/0"},

        {"OtherDoctorsProgramAfterTheDeskRefunded",
         [](ClinicByHandTest& t, Walk& w) {
             registerPatient(w, QStringLiteral("戊"));
             w.said << word(clinic::CollectFee(w.visit, kCash));
             w.said << word(clinic::OpenVisit(w.visit));
             addItem(w, QStringLiteral("item"), QStringLiteral("血常规"));
             // The desk cancels and refunds while the other doctor still has the visit open. All
             // four late actions have to be refused against the stored state: the figures show no
             // diagnosis, no drug and just the item added beforehand.
             t.otherDoctorProgram(w, QStringLiteral("pending,item,drug,confirm"), [&] {
                 w.said << word(clinic::CancelVisit(w.visit));
                 w.said << word(clinic::RefundRegistration(w.visit));
             });
         },
         "ok ok ok ok ok other:[refused refused refused refused]",
         "登记 3/已取消/已退款/0/现金/现金\n"
         "患者 0/0/0\n"
         "记录 1: 10/10/已结清/\n"
         "退款 -10\n"
         "收入 0\n"
         "记录文字 挂号单{GH}，挂号费收入/现金,挂号单{GH}，挂号退款/现金\n"
         "收入行 挂号费/挂号收费/现金/10,挂号费/门诊退款/现金/-10\n"
         "诊断 -\n"
         "项目 未结清\n"
         "药品 -\n"
         "库存 150\n"
         "销售 0/0 账 -\n"
         "账户 现金/0/2025-03-05\n"
         "三月 挂号 1/0 医生 1/0/0/0/0 明细 2/0\n"
         "四月 挂号 0/0 医生 0/0/0/0/0 明细 0/0"},

        {"OtherDoctorsProgramAfterConfirmation",
         [](ClinicByHandTest& t, Walk& w) {
             registerPatient(w, QStringLiteral("己"));
             w.said << word(clinic::CollectFee(w.visit, kCash));
             w.said << word(clinic::OpenVisit(w.visit));
             addItem(w, QStringLiteral("item"), QStringLiteral("血常规"));
             addDrug(w, QStringLiteral("d1"), 8, 1);
             // The line id goes into the action text before the child starts, so the child deletes
             // by number a line that was still deletable when it opened the visit. After the
             // confirmation d1 must still be there.
             t.otherDoctorProgram(
                 w, QStringLiteral("pending,item,deletedrug:%1").arg(w.line.value(QStringLiteral("d1"))),
                 [&] { save(w, true); });
         },
         "ok ok ok ok other:[refused refused refused]",
         "登记 1/已确诊/已结清/10/现金/\n"
         "患者 10/0/0\n"
         "记录 1: 28/10/未结清/已确诊\n"
         "退款 0\n"
         "收入 10\n"
         "记录文字 挂号单{GH}，挂号费收入/现金\n"
         "收入行 挂号费/挂号收费/现金/10\n"
         "诊断 已确诊/未结清/未发药/1\n"
         "项目 未结清\n"
         "药品 未结清/未发药/2025-03-05\n"
         "库存 150\n"
         "销售 0/0 账 -\n"
         "账户 现金/10/2025-03-05\n"
         "三月 挂号 1/10 医生 1/10/0/0/10 明细 1/10\n"
         "四月 挂号 0/0 医生 0/0/0/0/0 明细 0/0"},

        // ---------------------------------------------------------- cash desk
        {"FeeItemAndOneDrugRefundedTheOtherDispensed",
         [](ClinicByHandTest&, Walk& w) {
             registerPatient(w, QStringLiteral("庚"));
             w.said << word(clinic::OpenVisit(w.visit));
             addItem(w, QStringLiteral("item"), QStringLiteral("血常规"));
             addDrug(w, QStringLiteral("d1"), 8, 2);
             addDrug(w, QStringLiteral("d2"), 5, 1);
             save(w, true);
             // The fee was not collected at the desk, so it is part of this charge: 10 + 10 + 8 x
             // 2 + 5 = 41.
             charge(w, kCash, 41);
             // Staged but with nothing ticked, the refund is refused. refund() stages again and
             // still finds 4 rows, so staging twice does not double them.
             clinic::StageRefundLines(w.visit);
             w.said << word(clinic::RefundLines(w.visit, kCash));
             // 10 + 10 + 5 = 25 goes back and d1's 16 stays. The income refund is -20, as the
             // drug's 5 is not part of income. The detail has 7 rows: four paid and three
             // refunded.
             refund(w, {QStringLiteral("fee"), QStringLiteral("item"), QStringLiteral("d2")}, kCash);
             dispense(w, {QStringLiteral("d1")});
             w.said << word(clinic::CheckLineRefund(w.visit));
         },
         "ok ok ok due:10/10/21/41/41 ok 请选择需要退款的项目！ ok staged:4 refund:25 ok ok 该单据已发药，不能退款！",
         "登记 1/已确诊/已退款/10/现金/现金\n"
         "患者 16/0/0\n"
         "记录 1: 41/41/已结清/已确诊\n"
         "退款 -25\n"
         "收入 0\n"
         "记录文字 挂号单：{GH}，门诊收费/现金,门诊退款，挂号单：{GH}，门诊退款/现金\n"
         "收入行 门诊收费/门诊诊疗或挂号收入/现金/20,门诊收费/门诊退款/现金/-20\n"
         "诊断 已确诊/已结清/已发药/1\n"
         "项目 已退款\n"
         "药品 已结清/已发药/2025-03-05,已退款/未发药/2025-03-05\n"
         "库存 148\n"
         "销售 2/16 账 2025-03-05\n"
         "账户 现金/16/2025-03-05\n"
         "三月 挂号 1/0 医生 1/0/0/16/16 明细 7/16\n"
         "四月 挂号 0/0 医生 0/0/0/0/0 明细 0/0"},

        {"ItemsChargedBeforeAndAfterConfirmationOneRefundedToCard",
         [](ClinicByHandTest&, Walk& w) {
             registerPatient(w, QStringLiteral("辛"));
             w.said << word(clinic::CollectFee(w.visit, kCash));
             w.said << word(clinic::OpenVisit(w.visit));
             addItem(w, QStringLiteral("item"), QStringLiteral("血常规"));
             save(w, false);
             // Charged while the diagnosis is still pending. The second charge adds to the same
             // record: 10 + 10 + 12 = 32.
             charge(w, kCash, 10);
             addItem(w, QStringLiteral("inj"), QStringLiteral("⊙※△肌肉注射"));
             save(w, true);
             charge(w, kCash, 12);
             // Paid in cash but refunded to the card, so the accounts part: cash keeps 32 and the
             // card stands at -12. The query after it checks that the income row names the
             // refund's account and not the one first paid with.
             refund(w, {QStringLiteral("inj")}, kCard);
             w.said << text(QStringLiteral("select fy_kmmc from jxc_yyfy where fy_je<0 and gl_djh like 'TK%'"));
         },
         "ok ok ok ok due:0/10/0/10/20 ok ok ok due:0/12/0/12/32 ok ok staged:3 refund:12 ok POS刷银行卡",
         "登记 1/已确诊/已结清/10/现金/\n"
         "患者 20/0/0\n"
         "记录 1: 32/32/已结清/已确诊\n"
         "退款 -12\n"
         "收入 20\n"
         "记录文字 挂号单：{GH}，门诊收费/现金,门诊退款，挂号单：{GH}，门诊退款/现金\n"
         "收入行 挂号费/挂号收费/现金/10,门诊收费/门诊诊疗或挂号收入/现金/10,门诊收费/门诊诊疗或挂号收入/现金/12,门诊收费/门诊退款/POS刷银行卡/-12\n"
         "诊断 已确诊/已退款/未发药/0\n"
         "项目 已结清,已退款\n"
         "药品 -\n"
         "库存 150\n"
         "销售 0/0 账 -\n"
         "账户 POS刷银行卡/-12/2025-03-05 现金/32/2025-03-05\n"
         "三月 挂号 1/10 医生 1/10/10/0/20 明细 4/20\n"
         "四月 挂号 0/0 医生 0/0/0/0/0 明细 0/0"},

        {"PrepaidBalancePaysExactlyAndTakesTheDrugBack",
         [](ClinicByHandTest&, Walk& w) {
             registerPatient(w, QStringLiteral("壬"));
             w.said << word(clinic::OpenVisit(w.visit));
             addItem(w, QStringLiteral("item"), QStringLiteral("血常规"));
             addDrug(w, QStringLiteral("d1"), 8, 1);
             save(w, true);
             w.said << word(clinic::TopUp(w.patient, 0, kCash));
             w.said << word(clinic::CheckBalanceRefund(w.patient));
             // One cent short of the 28 due, so the charge is refused and the balance stays as it
             // was. The next top-up of 0.01 makes it exactly enough, which shows that the limit
             // itself is allowed.
             w.said << word(clinic::TopUp(w.patient, 27.99, kCash));
             charge(w, kBalance, 28);
             w.said << word(clinic::TopUp(w.patient, 0.01, kCard));
             w.said << verdict(clinic::TopUp(w.patient, 5, kBalance));
             charge(w, kBalance, 28);
             // The drug's 8 goes back to the balance, not to an account, and can then be paid out:
             // 8.01 is too much, 8 empties it. Cash ends at 27.99 - 8 = 19.99 and the card at
             // 0.01.
             refund(w, {QStringLiteral("d1")}, kBalance);
             w.said << word(clinic::RefundBalance(w.patient, 8.01, kCash));
             w.said << word(clinic::RefundBalance(w.patient, 8, kCash));
         },
         "ok ok ok 充值金额必须大于0！ 该患者账户没有余额，不能退款！ ok due:10/10/8/28/28 "
         "该患者的账户余额不足以支付本次费用！ ok refused due:10/10/8/28/28 ok ok staged:3 refund:8 ok "
         "退款金额不能大于账户余额！ ok",
         "登记 1/已确诊/已结清/10/门诊余额支付/\n"
         "患者 20/0/20\n"
         "记录 1: 28/28/已结清/已确诊\n"
         "退款 -8\n"
         "收入 20\n"
         "记录文字 挂号单：{GH}，门诊收费/门诊余额支付,门诊退款，挂号单：{GH}，门诊退款/门诊余额支付\n"
         "收入行 门诊收费/门诊诊疗或挂号收入/不记入账户/20\n"
         "诊断 已确诊/已退款/未发药/1\n"
         "项目 已结清\n"
         "药品 已退款/未发药/2025-03-05\n"
         "库存 150\n"
         "销售 0/0 账 -\n"
         "账户 POS刷银行卡/0.01/2025-03-05 现金/19.99/2025-03-05\n"
         "三月 挂号 1/10 医生 1/10/10/0/20 明细 4/20\n"
         "四月 挂号 0/0 医生 0/0/0/0/0 明细 0/0"},

        {"ReturningPatientsWaivedVisitAndTheFirstVisitRefunded",
         [](ClinicByHandTest& t, Walk& w) {
             const clinic::Registered first =
                 registerOne(patient(QStringLiteral("甲"), QStringLiteral("110101199003051234")));
             w.said << word(clinic::CollectFee(first.number, kCash));
             clinic::RegistrationInput again =
                 patient(QStringLiteral("别名"), QStringLiteral(" 110101199003051234 "), clinic::kFeeWaived);
             again.phone = QStringLiteral("13900000000");
             const clinic::Registered second = registerOne(again);
             w.visit = second.number;
             w.patient = second.patient;
             w.said << (second.patient == first.patient ? QStringLiteral("same") : QStringLiteral("new"));
             w.said << second.queue + QLatin1Char('/') + second.caseNo;
             w.said << text(QStringLiteral("select hz_name||hz_tele from jxc_hzzl where hz_sn=?"), {w.patient});
             // Starts at -1 so that a collected amount of 0 is known to have been written by the
             // call. The refund below does the same.
             double collected = -1;
             const QString took = word(clinic::CollectFee(second.number, kCard, &collected));
             w.said << took + QLatin1Char(':') + n(collected);
             w.said << word(clinic::RefundRegistration(second.number));
             // Puts the patient's total below the fee about to be refunded. The refund still gives
             // the full 10, and the total ends at 0 instead of 4 - 10 = -6.
             t.setPatientFiguresByHand(w.patient, QStringLiteral("hz_zje=4"));
             double refunded = -1;
             const QString gave = word(clinic::RefundRegistration(first.number, &refunded));
             w.said << gave + QLatin1Char(':') + n(refunded);
         },
         "ok same 2/10002 甲13800000000 ok:0 该挂号单的费用为0，不能退款！ ok:10",
         "登记 0/待就诊/已结清/0/POS刷银行卡/\n"
         "患者 0/0/0\n"
         "记录 1: 10/0/未结清/\n"
         "退款 0\n"
         "收入 0\n"
         "记录文字 挂号单{GH}，挂号费收入/POS刷银行卡\n"
         "收入行 -\n"
         "诊断 -\n"
         "项目 -\n"
         "药品 -\n"
         "库存 150\n"
         "销售 0/0 账 -\n"
         "账户 -\n"
         "三月 挂号 1/0 医生 1/0/0/0/0 明细 3/0\n"
         "四月 挂号 0/0 医生 0/0/0/0/0 明细 0/0"},

        // ----------------------------------------------------------- pharmacy
        {"DrugOverTwoBatchesHandedOutAndTakenBack",
         [](ClinicByHandTest&, Walk& w) {
             registerPatient(w, QStringLiteral("子"));
             w.said << word(clinic::OpenVisit(w.visit));
             // More than batch B1 holds, so the hand-out has to go on into B2: 100 from B1 and 20
             // of B2's 50. The money is 10 + 120 x 2 = 250.
             addDrug(w, QStringLiteral("d1"), 2, 120);
             save(w, true);
             charge(w, kCash, 250);
             dispense(w, {QStringLiteral("d1")});
             w.said << pharmacy(w);
             w.said << word(clinic::CheckLineRefund(w.visit));
             // Taking the drug back removes the sale rows and restores both batches, but it is no
             // refund: the line stays paid, and the 240 stays in March's figures.
             withdraw(w, {QStringLiteral("d1")});
             w.said << pharmacy(w);
         },
         "ok ok due:10/0/240/250/250 ok ok 已发药 B1:100,B2:20 B1=0 B2=30 该单据已发药，不能退款！ ok "
         "未发药 - B1=100 B2=50",
         "登记 1/已确诊/已结清/10/现金/\n"
         "患者 250/0/0\n"
         "记录 1: 250/250/已结清/已确诊\n"
         "退款 0\n"
         "收入 10\n"
         "记录文字 挂号单：{GH}，门诊收费/现金\n"
         "收入行 门诊收费/门诊诊疗或挂号收入/现金/10\n"
         "诊断 已确诊/已结清/未发药/1\n"
         "项目 -\n"
         "药品 已结清/未发药/2025-03-05\n"
         "库存 150\n"
         "销售 0/0 账 -\n"
         "账户 现金/250/2025-03-05\n"
         "三月 挂号 1/10 医生 1/10/0/240/250 明细 2/250\n"
         "四月 挂号 0/0 医生 0/0/0/0/0 明细 0/0"},

        {"SecondHandOutRepostsOverBothBatches",
         [](ClinicByHandTest&, Walk& w) {
             registerPatient(w, QStringLiteral("丑"));
             w.said << word(clinic::OpenVisit(w.visit));
             addDrug(w, QStringLiteral("d1"), 2, 120);
             addDrug(w, QStringLiteral("d2"), 8, 1);
             save(w, true);
             charge(w, kCash, 258);
             // With one of two lines handed out the diagnosis stays 未发药; it changes when the last
             // one is out.
             dispense(w, {QStringLiteral("d2")});
             w.said << pharmacy(w);
             // The sale now covers both lines: 121 pieces, 100 from B1 and 21 from B2, which
             // leaves 0 and 29. The amount is 240 + 8 = 248.
             dispense(w, {QStringLiteral("d1")});
             w.said << pharmacy(w);
         },
         "ok ok due:10/0/248/258/258 ok ok 未发药 B1:1 B1=99 B2=50 ok 已发药 B1:100,B2:21 B1=0 B2=29",
         "登记 1/已确诊/已结清/10/现金/\n"
         "患者 258/0/0\n"
         "记录 1: 258/258/已结清/已确诊\n"
         "退款 0\n"
         "收入 10\n"
         "记录文字 挂号单：{GH}，门诊收费/现金\n"
         "收入行 门诊收费/门诊诊疗或挂号收入/现金/10\n"
         "诊断 已确诊/已结清/已发药/1\n"
         "项目 -\n"
         "药品 已结清/已发药/2025-03-05,已结清/已发药/2025-03-05\n"
         "库存 29\n"
         "销售 121/248 账 2025-03-05,2025-03-05,2025-03-05\n"
         "账户 现金/258/2025-03-05\n"
         "三月 挂号 1/10 医生 1/10/0/248/258 明细 3/258\n"
         "四月 挂号 0/0 医生 0/0/0/0/0 明细 0/0"},

        {"DrugsPaidBeforeConfirmationPostOnTheirPaymentDay",
         [](ClinicByHandTest&, Walk& w) {
             // The last day of March, so that the two payments fall in different months. The clock
             // has to be set before the registration, which takes its day from it.
             os::Clock::setFixed(QDateTime(QDate(2025, 3, 31), QTime(17, 0)));
             registerPatient(w, QStringLiteral("癸"));
             w.said << word(clinic::OpenVisit(w.visit));
             addDrug(w, QStringLiteral("d1"), 8, 1);
             save(w, false);
             charge(w, kCash, 18);
             // The next day the pending visit is opened again and gets a second drug. The 18 paid
             // yesterday stays in March, and 6 belongs to April, which counts no registration of
             // its own.
             os::Clock::setFixed(QDateTime(QDate(2025, 4, 1), QTime(9, 0)));
             w.said << word(clinic::OpenVisit(w.visit));
             addDrug(w, QStringLiteral("d2"), 6, 1);
             save(w, true);
             charge(w, kCash, 6);
             // Both drugs are handed out together in April, yet the sale rows carry two dates,
             // 2025-03-31 and 2025-04-01, each the day its line was paid.
             dispense(w, {QStringLiteral("d1"), QStringLiteral("d2")});
         },
         "ok ok due:10/0/8/18/18 ok ok ok due:0/0/6/6/24 ok ok",
         "登记 1/已确诊/已结清/10/现金/\n"
         "患者 24/0/0\n"
         "记录 1: 24/24/已结清/已确诊\n"
         "退款 0\n"
         "收入 10\n"
         "记录文字 挂号单：{GH}，门诊收费/现金\n"
         "收入行 门诊收费/门诊诊疗或挂号收入/现金/10\n"
         "诊断 已确诊/已结清/已发药/1\n"
         "项目 -\n"
         "药品 已结清/已发药/2025-03-31,已结清/已发药/2025-04-01\n"
         "库存 148\n"
         "销售 2/14 账 2025-03-31,2025-04-01\n"
         "账户 现金/24/2025-03-31,2025-04-01\n"
         "三月 挂号 1/10 医生 1/10/0/8/18 明细 2/18\n"
         "四月 挂号 0/0 医生 0/0/0/6/6 明细 1/6"},
    };
}

// Walks the row's steps and then compares. Both comparisons are EXPECTs, so a failing row reports
// wrong words and wrong records in one run.
TEST_P(ClinicByHandTest, Visit) {
    const ByHandCase& c = GetParam();
    if (c.skip) GTEST_SKIP() << c.skip;
    Walk w;
    c.steps(*this, w);
    EXPECT_EQ(w.said.join(QLatin1Char(' ')), QString::fromUtf8(c.said));
    EXPECT_EQ(figures(w), QString::fromUtf8(c.figures));
}

// The row name becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters and digits. It also allows a single row to be picked with a filter.
INSTANTIATE_TEST_SUITE_P(ClinicByHand, ClinicByHandTest, testing::ValuesIn(ClinicByHandTest::cases()),
                         [](const testing::TestParamInfo<ByHandCase>& info) { return std::string(info.param.name); });

// A patient's age in whole years to the day, as shown beside the name.
class ClinicByHandAgeTest : public ClinicVisitTest {};

// The rows sit on both sides of the birthday: born on 5 March 1993 the patient is 32 on 5 March
// 2025, born a day later still 31. The last row has a birthday on 29 February in a year that lacks
// that day; by 5 March it has passed, which gives 25.
TEST_F(ClinicByHandAgeTest, WholeYearsToTheDay) {
    const struct {
        const char* birthday;
        QDate today;
        const char* shown;
    } rows[] = {
        {"1993-03-05", QDate(2025, 3, 5), "32岁(1993-03-05)"},
        {"1993-03-06", QDate(2025, 3, 5), "31岁(1993-03-06)"},
        {"1995-03-05", QDate(2025, 3, 4), "29岁(1995-03-05)"},
        {"2024-03-05", QDate(2025, 3, 5), "1岁(2024-03-05)"},
        {"2000-02-29", QDate(2025, 3, 5), "25岁(2000-02-29)"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.birthday);
        // AgeText takes just the birthday and reads today from the clock, so the clock is set anew
        // for each row before the call.
        os::Clock::setFixed(QDateTime(r.today, QTime(9, 30)));
        EXPECT_EQ(clinic::AgeText(QString::fromLatin1(r.birthday)), QString::fromUtf8(r.shown));
    }
}

}  // namespace clinic_byhand
