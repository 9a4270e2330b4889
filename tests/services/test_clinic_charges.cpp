// The clinic's cash desk and pharmacy counter worked by hand: charges before
// and after confirmation, the prepaid balance (top-up, paying exactly the
// balance, one cent more, balance refunds), refunds of fees, items and
// drugs to the balance and to cash tied to their visit both ways,
// dispensing in parts and withdrawing all, walk-in sales taken back and
// handed out again, and two desks at one moment.
#include "services/clinic/charges.h"
#include "services/clinic/dispensing.h"
#include "services/clinic/walkin.h"
#include "services/documents/printlines.h"
#include "services/documents/printvars.h"
#include "platform/report/report.h"
#include "test_clinic_fixture.h"

#include <QFile>

using namespace clinic_test;

namespace {

const QString kCashCode = QStringLiteral("100001");
const QString kWechatCode = QStringLiteral("100003");
const QString kBalanceCode = QStringLiteral("100005");

class ClinicDeskTest : public ClinicVisitTest {
protected:
    void SetUp() override {
        ClinicVisitTest::SetUp();
        openStock();  // G1 150 in W1 (100 of B1 at 5, 50 of B2 at 6.5)
    }
    // A registered visit (fee deferred) with the items and drug lines given
    // (G1 at the price, by quantity), saved as the doctor left it.
    clinic::Registered visit(const QString& name, const QVector<qint64>& items, const QVector<QPair<double, double>>& drugs,
                             bool confirmed, const QString& patientCard = {}) {
        const clinic::Registered r = registerOne(patient(name, patientCard));
        EXPECT_TRUE(clinic::OpenVisit(r.number));
        if (!items.isEmpty()) EXPECT_TRUE(clinic::AddItemLines(r.number, items));
        for (const auto& [price, qty] : drugs) prescribe(r.number, G1, price, qty);
        EXPECT_TRUE(clinic::SaveDiagnosis(r.number, texts(), confirmed));
        return r;
    }
    static Outcome charge(const QString& visit, const QString& account, QString* time = nullptr) {
        return clinic::ChargeVisit(visit, account, clinic::ReadChargeDue(visit).due, time);
    }
    static QStringList lineIds(const clinic::Statement& s) {
        QStringList ids;
        for (const auto& r : testing_support::rows(s.sql, s.params).rows) ids << r[0].toString();
        return ids;
    }
    static double balance(const QString& patient) {
        return num("select hz_zhje from jxc_hzzl where hz_sn=?", {patient});
    }
    static QString patientFigures(const QString& patient) {
        return text("select hz_zje || '/' || hz_zhje || '/' || hz_czje from jxc_hzzl where hz_sn=?", {patient});
    }
    // Ticks the staged refund rows of these kinds (1 fee, 2 items, 3 drugs).
    static void tickRefund(const QList<int>& kinds) {
        const clinic::Statement s = clinic::RefundLines();
        for (const auto& r : testing_support::rows(s.sql, s.params).rows)
            if (kinds.contains(r[1].toInt())) clinic::SetRefundTick(r[0].toLongLong(), true);
    }
    // The journal rows of a number: kind:amount:account, in order.
    static QString cashBook(const QString& no) {
        return text("select coalesce(group_concat(r, ' '), '') from (select xj_dlx||':'||xj_je||':'||xj_kmmc r "
                    "from jxc_xjyh where gl_djh=? order by id)",
                    {no});
    }
    // The visit's sale as posted: ledger quantity, cash journal, receivable.
    static QString sale(const QString& no) {
        return QStringLiteral("%1/%2/%3")
            .arg(num("select coalesce(sum(gl_sl),0) from jxc_goodslist where gl_djh=?", {no}))
            .arg(num("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh=?", {no}))
            .arg(num("select coalesce(sum(k_yfje),0) from jxc_ysyfk where gl_djh=?", {no}));
    }
};

}  // namespace

// A visit charged before the doctor confirms it, then again after a line was
// added: the second charge collects only the new line; drugs never enter the
// income rows; nothing leaves stock until the drugs are dispensed.
TEST_F(ClinicDeskTest, ChargeBeforeAndAfterConfirmation) {
    const clinic::Registered r = visit(QStringLiteral("张三"), {itemId(QStringLiteral("血常规"))}, {{8, 2}}, false);
    clinic::ChargeDue d = clinic::ReadChargeDue(r.number);
    EXPECT_NEAR(d.fee, 10, 1e-9);
    EXPECT_NEAR(d.items, 10, 1e-9);
    EXPECT_NEAR(d.drugs, 16, 1e-9);
    EXPECT_NEAR(d.due, 36, 1e-9);
    EXPECT_FALSE(d.confirmed);
    QString time;
    ASSERT_TRUE(charge(r.number, kCashCode, &time));
    EXPECT_EQ(time, QStringLiteral("2025-03-05 09:30:00"));
    EXPECT_EQ(text("select ls_yfje||'/'||ls_sfje||'/'||ls_sfzt||'/'||ls_kmmc||'/'||t_fkr||'/'||ls_name from jxc_mzsf "
                   "where gl_djh=?",
                   {r.number}),
              QStringLiteral("36/36/未结清/现金/admin/挂号单：GH25030510001，门诊收费"));
    EXPECT_EQ(text("select fy_je||'/'||fy_lx||'/'||fy_sc||'/'||fy_note||'/'||fy_kmmc||'/'||fy_flag from jxc_yyfy "
                   "where gl_djh=?",
                   {r.number}),
              QStringLiteral("20/门诊收费/门诊诊疗或挂号收入/门诊诊疗或挂号收入/现金/2"));
    EXPECT_EQ(text("select gh_sjfy||'/'||gh_sfzt||'/'||gh_sffs from jxc_ghxxb where gl_djh=?", {r.number}),
              QStringLiteral("10/已结清/现金"));
    EXPECT_EQ(text("select group_concat(t_fk||ls_fkje||t_mobile) from jxc_mzsp where gl_djh=?", {r.number}),
              QStringLiteral("已结清162025-03-05"));
    EXPECT_EQ(text("select t_fk||ls_fkje from jxc_mzjcd where gl_djh=?", {r.number}), QStringLiteral("已结清10"));
    EXPECT_EQ(field("jxc_mzd", "ls_sfzt", r.number), QStringLiteral("已结清"));
    EXPECT_EQ(patientFigures(r.patient), QStringLiteral("36/0/0"));
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {r.number}), 0);
    // The money is in the cash book now: fee and item as the income row's
    // journal row, the drugs paid as their own row.
    EXPECT_EQ(cashBook(r.number), QStringLiteral("收入收款:20:现金 处方开药单:16:现金"));

    // The doctor adds a drug and confirms; the second charge collects 5.
    prescribe(r.number, G1, 5, 1);
    ASSERT_TRUE(clinic::SaveDiagnosis(r.number, texts(), true));
    EXPECT_EQ(text("select ls_yfje||'/'||ls_sfje from jxc_mzsf where gl_djh=?", {r.number}), QStringLiteral("41/36"));
    d = clinic::ReadChargeDue(r.number);
    EXPECT_NEAR(d.due, 5, 1e-9);
    EXPECT_NEAR(d.total, 41, 1e-9);
    EXPECT_TRUE(d.confirmed);
    // A desk that saw 36 due charges nothing now.
    const auto before = snapshot();
    EXPECT_EQ(clinic::ChargeVisit(r.number, kCashCode, 36).kind(), Outcome::Kind::Changed);
    expectSame(before, snapshot());
    ASSERT_TRUE(charge(r.number, kWechatCode));
    EXPECT_EQ(text("select ls_yfje||'/'||ls_sfje||'/'||ls_sfzt||'/'||ls_kmmc from jxc_mzsf where gl_djh=?", {r.number}),
              QStringLiteral("41/41/已结清/微信支付"));
    EXPECT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh=?"), {r.number}), 1);  // drugs only: no income
    EXPECT_EQ(field("jxc_mzd", "ls_kmmc", r.number), QStringLiteral("微信支付"));
    EXPECT_EQ(patientFigures(r.patient), QStringLiteral("41/0/0"));
    EXPECT_EQ(cashBook(r.number), QStringLiteral("收入收款:20:现金 处方开药单:16:现金 处方开药单:5:微信支付"));
    // The receipt right after the second charge lists that payment only.
    const PrintLinesQuery q = BuildPrintLinesSql(r.number, QStringLiteral("MZSF"), QStringLiteral("2025-03-05 09:30:00"));
    EXPECT_EQ(testing_support::rows(q.sql, q.params).rows.size(), 4);  // same moment: every line
}

// The prepaid balance: a top-up, a charge of exactly the balance, one cent
// more refused, balance refunds up to the balance; "100005" never takes a
// top-up or a balance refund.
TEST_F(ClinicDeskTest, PrepaidBalance) {
    const clinic::Registered a = visit(QStringLiteral("李四"), {itemId(QStringLiteral("⊙※△静脉注射"))}, {}, true,
                                       QStringLiteral("ID-1"));
    QString cz;
    EXPECT_EQ(clinic::TopUp(a.patient, 0, kCashCode).text(), QStringLiteral("充值金额必须大于0！"));
    EXPECT_EQ(clinic::TopUp(a.patient, 50, kBalanceCode).kind(), Outcome::Kind::Refused);
    ASSERT_TRUE(clinic::TopUp(a.patient, 50, kCashCode, &cz));
    EXPECT_EQ(cz, QStringLiteral("CZ25030510001"));
    EXPECT_EQ(text("select cz_rq||'/'||cz_je||'/'||cz_kmmc||'/'||a_name from jxc_mzcz where gl_djh=?", {cz}),
              QStringLiteral("2025-03-05/50/现金/admin"));
    EXPECT_EQ(patientFigures(a.patient), QStringLiteral("0/50/50"));

    // 10 fee + 40 item = 50: exactly the balance.
    ASSERT_NEAR(clinic::ReadChargeDue(a.number).due, 50, 1e-9);
    ASSERT_TRUE(charge(a.number, kBalanceCode));
    EXPECT_EQ(patientFigures(a.patient), QStringLiteral("50/0/50"));
    EXPECT_EQ(field("jxc_mzsf", "ls_kmmc", a.number), QStringLiteral("门诊余额支付"));
    // The balance was booked in cash at its top-up: paying from it moves no
    // account, and its income row names none.
    EXPECT_EQ(cashBook(cz), QStringLiteral("门诊充值:50:现金"));
    EXPECT_EQ(cashBook(a.number), QString());
    EXPECT_EQ(text("select fy_je||'/'||fy_kmmc from jxc_yyfy where gl_djh=?", {a.number}), QStringLiteral("50/不记入账户"));

    // One cent more than the balance: refused, nothing written.
    ASSERT_TRUE(clinic::TopUp(a.patient, 40, kCashCode));
    const clinic::Registered b = visit(QStringLiteral("李四"), {}, {{30.01, 1}}, true, QStringLiteral("ID-1"));
    ASSERT_NEAR(clinic::ReadChargeDue(b.number).due, 40.01, 1e-9);
    const auto before = snapshot();
    EXPECT_EQ(charge(b.number, kBalanceCode).text(), QStringLiteral("该患者的账户余额不足以支付本次费用！"));
    expectSame(before, snapshot());

    // Balance refunds.
    const struct {
        double amount;
        QString account;
        const char* message;
        const char* after;
    } refunds[] = {{0, kCashCode, "退款金额必须大于0！", "50/40/90"},
                   {40.01, kCashCode, "退款金额不能大于账户余额！", "50/40/90"},
                   {15, kBalanceCode, "请选择退款方式！", "50/40/90"},
                   {15, kCashCode, "", "50/25/75"},
                   {25, kWechatCode, "", "50/0/50"}};
    for (const auto& c : refunds) {
        QString no;
        const Outcome o = clinic::RefundBalance(a.patient, c.amount, c.account, &no);
        EXPECT_EQ(o.text(), QString::fromUtf8(c.message)) << c.amount;
        EXPECT_EQ(patientFigures(a.patient), QString::fromUtf8(c.after));
        if (o) EXPECT_NEAR(num("select cz_je from jxc_mzcz where gl_djh=?", {no}), -c.amount, 1e-9);
        if (o) EXPECT_EQ(cashBook(no), QStringLiteral("门诊余额退款:%1:").arg(-c.amount) + clinic::AccountName(c.account));
    }
    EXPECT_EQ(clinic::CheckBalanceRefund(a.patient).text(), QStringLiteral("该患者账户没有余额，不能退款！"));
    EXPECT_EQ(clinic::RefundBalance(a.patient, 1, kCashCode).text(), QStringLiteral("该患者账户没有余额，不能退款！"));
    // A charge from the balance lifts a spending total below 0 to 0; one from cash does not.
    setPatientFiguresByHand(a.patient, QStringLiteral("hz_zje=-80, hz_zhje=100"));
    const clinic::Registered c = visit(QStringLiteral("李四"), {}, {{10, 1}}, true, QStringLiteral("ID-1"));
    ASSERT_TRUE(charge(c.number, kBalanceCode));
    EXPECT_EQ(patientFigures(a.patient), QStringLiteral("0/80/50"));
}

// Refunds: the deferred fee, an item and undispensed drugs, to the balance
// and to cash; each refund record and its visit name each other, so every
// refund of the visit is found again; a dispensed visit is refused.
TEST_F(ClinicDeskTest, RefundsOfFeesItemsAndDrugs) {
    const clinic::Registered r = visit(QStringLiteral("王五"), {itemId(QStringLiteral("血常规"))}, {{8, 2}, {5, 1}}, true);
    ASSERT_TRUE(charge(r.number, kCashCode));
    EXPECT_EQ(patientFigures(r.patient), QStringLiteral("41/0/0"));

    clinic::StageRefundLines(r.number);
    {
        const clinic::Statement s = clinic::RefundLines();
        QStringList staged;
        for (const auto& row : testing_support::rows(s.sql, s.params).rows)
            staged << row[1].toString() + QLatin1Char(':') + row[3].toString() + QLatin1Char(':') + row[7].toString();
        EXPECT_EQ(staged, (QStringList{"1:门诊挂号:10", "2:血常规:10", "3:阿莫西林胶囊:16", "3:阿莫西林胶囊:5"}));
    }
    EXPECT_EQ(clinic::RefundLines(r.number, kCashCode).text(), QStringLiteral("请选择需要退款的项目！"));

    // Fee and item to the balance: a TK record, a negative income row.
    tickRefund({1, 2});
    EXPECT_NEAR(clinic::RefundTickedTotal(), 20, 1e-9);
    QString tk1;
    ASSERT_TRUE(clinic::RefundLines(r.number, kBalanceCode, &tk1));
    EXPECT_EQ(tk1, QStringLiteral("TK25030510001"));
    EXPECT_EQ(text("select ls_yfje||'/'||ls_sfje||'/'||ls_sfzt||'/'||ls_kmmc||'/'||gl_djh2||'/'||ls_name||'/'||hz_sn "
                   "from jxc_mzsf where gl_djh=?",
                   {tk1}),
              QStringLiteral("-20/-20/已结清/现金/GH25030510001/门诊退款，挂号单：GH25030510001，门诊退款/") + r.patient);
    EXPECT_EQ(text("select fy_je||'/'||fy_sc||'/'||fy_kmmc from jxc_yyfy where gl_djh=?", {tk1}),
              QStringLiteral("-20/门诊退款/不记入账户"));
    EXPECT_EQ(cashBook(tk1), QString());  // into the balance: the drawer pays nothing out
    EXPECT_EQ(text("select gh_sfzt||'/'||gl_djh2||'/'||gh_sffs2||'/'||a_name2 from jxc_ghxxb where gl_djh=?", {r.number}),
              QStringLiteral("已退款/") + tk1 + QStringLiteral("/门诊余额支付/admin"));
    EXPECT_EQ(text("select t_fk||'/'||gl_djh2||'/'||ls_kmmc2 from jxc_mzjcd where gl_djh=?", {r.number}),
              QStringLiteral("已退款/") + tk1 + QStringLiteral("/门诊余额支付"));
    EXPECT_EQ(field("jxc_mzd", "ls_sfzt", r.number), QStringLiteral("已结清"));  // drugs still paid
    EXPECT_EQ(patientFigures(r.patient), QStringLiteral("21/20/0"));

    // One drug line to cash: no income row, the balance untouched.
    clinic::StageRefundLines(r.number);
    const clinic::Statement s = clinic::RefundLines();
    const auto rows = testing_support::rows(s.sql, s.params).rows;
    ASSERT_EQ(rows.size(), 2);
    clinic::SetRefundTick(rows[1][0].toLongLong(), true);
    QString tk2;
    ASSERT_TRUE(clinic::RefundLines(r.number, kCashCode, &tk2));
    EXPECT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh=?"), {tk2}), 0);
    EXPECT_EQ(cashBook(tk2), QStringLiteral("门诊退款:-5:现金"));  // paid back out of the drawer
    EXPECT_EQ(patientFigures(r.patient), QStringLiteral("16/20/0"));
    EXPECT_EQ(field("jxc_mzd", "ls_sfzt", r.number), QStringLiteral("已结清"));
    // Both refunds of the visit are found from its record, each from its own.
    EXPECT_EQ(clinic::RefundNumbersOf(r.number), (QStringList{tk1, tk2}));
    EXPECT_EQ(clinic::RefundNumbersOf(tk2), QStringList{tk2});
    EXPECT_EQ(field("jxc_mzsf", "gl_djh2", r.number), tk2);
    for (const QString& tk : {tk1, tk2}) {
        report::Report rep;
        SetDocumentPrintVariables(rep, tk, QStringLiteral("mzsftk"));
        EXPECT_EQ(rep.variable(QStringLiteral("xh")), QStringLiteral("1")) << tk.toStdString();
        const PrintLinesQuery q = BuildPrintLinesSql(tk, QStringLiteral("MZSFTK"));
        EXPECT_EQ(testing_support::rows(q.sql, q.params).rows.size(), tk == tk1 ? 2 : 1);
    }

    // The last drug line dispensed: the visit can no longer be refunded.
    ASSERT_TRUE(clinic::Dispense(r.number, lineIds(clinic::UndispensedLines(r.number))));
    EXPECT_EQ(clinic::CheckLineRefund(r.number).text(), QStringLiteral("该单据已发药，不能退款！"));
    clinic::StageRefundLines(r.number);
    EXPECT_EQ(testing_support::rows(clinic::RefundLines().sql, clinic::RefundLines().params).rows.size(), 0);
    // Every drug refunded: the diagnosis reads "已退款".
    const clinic::Registered all = visit(QStringLiteral("赵六"), {}, {{8, 1}}, true);
    ASSERT_TRUE(charge(all.number, kCashCode));
    clinic::StageRefundLines(all.number);
    tickRefund({3});
    ASSERT_TRUE(clinic::RefundLines(all.number, kCashCode));
    EXPECT_EQ(field("jxc_mzd", "ls_sfzt", all.number), QStringLiteral("已退款"));
    expectInvariants();
}

// Dispensing in parts, the rest, then withdrawing all: the visit's sale
// follows, and at the end stock, ledger and receivable are as before; the
// money taken at the charge stays where it was booked throughout.
TEST_F(ClinicDeskTest, DispensingAndWithdrawal) {
    const clinic::Registered r = visit(QStringLiteral("孙七"), {}, {{8, 2}, {8, 3}}, true);
    ASSERT_TRUE(charge(r.number, kCashCode));
    const auto before = snapshot();
    const double stock = kcSl(G1, W1);
    const QStringList ids = lineIds(clinic::UndispensedLines(r.number));
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(clinic::Dispense(r.number, {}).text(), QStringLiteral("请选择药品进行发药！"));
    int changed = 0;
    ASSERT_TRUE(clinic::Dispense(r.number, {ids[0]}, &changed));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(sale(r.number), QStringLiteral("2/50/16"));
    EXPECT_NEAR(kcSl(G1, W1), stock - 2, 1e-9);
    EXPECT_EQ(field("jxc_mzd", "ls_fyzt", r.number), QStringLiteral("未发药"));
    EXPECT_EQ(text("select t_fy||'/'||t_fysj||'/'||t_fyr from jxc_mzsp where id=?", {ids[0]}),
              QStringLiteral("已发药/2025-03-05 09:30:00/admin"));
    // Dispensed already: the same line again changes nothing.
    EXPECT_EQ(clinic::Dispense(r.number, {ids[0]}).kind(), Outcome::Kind::Changed);
    ASSERT_TRUE(clinic::Dispense(r.number, {ids[1]}));
    EXPECT_EQ(sale(r.number), QStringLiteral("5/50/40"));
    EXPECT_EQ(field("jxc_mzd", "ls_fyzt", r.number), QStringLiteral("已发药"));
    EXPECT_EQ(cashBook(r.number), QStringLiteral("收入收款:10:现金 处方开药单:40:现金"));
    clinic::DispensingFilter f;
    f.from = f.to = QDate(2025, 3, 5);
    EXPECT_EQ(lineIds(clinic::VisitsToDispense(f)).size(), 0);
    EXPECT_EQ(lineIds(clinic::DispensedVisits(f)).size(), 1);
    expectInvariants();

    EXPECT_EQ(clinic::Withdraw(r.number, {}).text(), QStringLiteral("请选择需要撤回的药品！"));
    ASSERT_TRUE(clinic::Withdraw(r.number, lineIds(clinic::DispensedLines(r.number)), &changed));
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(field("jxc_mzd", "ls_fyzt", r.number), QStringLiteral("未发药"));
    EXPECT_EQ(sale(r.number), QStringLiteral("0/50/0"));
    for (const char* table : {"jxc_kcsp", "jxc_tkc", "jxc_goodslist", "jxc_xjyh", "jxc_ysyfk", "jxc_kcjs"})
        EXPECT_EQ(snapshot().value(QString::fromLatin1(table)), before.value(QString::fromLatin1(table))) << table;
    EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn=?", {KH}), 0, 1e-9);
    expectInvariants();
}

// A walk-in sale: saved (paid, handed out, posted), a line taken back, then
// handed out again: three charge records; the sale follows every step.
TEST_F(ClinicDeskTest, WalkInSaleTakenBackAndHandedOutAgain) {
    const QString proposed = clinic::NextWalkInNumber();
    EXPECT_EQ(proposed, QStringLiteral("MZ25030510001"));
    EXPECT_EQ(clinic::CheckWalkInSave(proposed).refusal.text(), QStringLiteral("单据中没有业务发生，不能保存！"));
    clinic::DrugLineInput line{0, proposed, G1, 8, 2, QStringLiteral("1粒"), QStringLiteral("口服"), QStringLiteral("每日三次"),
                               QStringLiteral("饭后\"服用\"")};
    QString number;
    ASSERT_TRUE(clinic::SaveWalkInLine(line, nullptr, &number));
    EXPECT_EQ(number, proposed);
    line.price = 5;
    line.quantity = 1;
    ASSERT_TRUE(clinic::SaveWalkInLine(line));
    line.quantity = 0;
    EXPECT_EQ(clinic::SaveWalkInLine(line).text(), QStringLiteral("数量必须大于0，请重新输入！"));
    EXPECT_NEAR(clinic::WalkInAmount(number), 21, 1e-9);
    const Checks c = clinic::CheckWalkInSave(number);
    EXPECT_FALSE(c.refused());
    EXPECT_EQ(c.questions, QStringList{QStringLiteral("单据保存后当前诊断即完成，确认吗？")});
    clinic::WalkInSale sale{number, QStringLiteral(" 路人甲 "), QStringLiteral("女"), QStringLiteral("13900000000"),
                            QStringLiteral("感冒"), kCashCode};
    QString saved;
    ASSERT_TRUE(clinic::SaveWalkIn(sale, &saved));
    EXPECT_EQ(saved, number);
    EXPECT_EQ(text("select ls_xm||'/'||ls_sex||'/'||ls_yfje||'/'||ls_sfje||'/'||ls_kmmc||'/'||ls_status||'/'||ls_qzzt||"
                   "ls_sfzt||ls_fyzt from jxc_mzxsd where gl_djh=?",
                   {number}),
              QStringLiteral("路人甲/女/21/21/现金/1/已确诊已结清已发药"));
    EXPECT_EQ(text("select group_concat(t_fk||t_fy||t_mobile||ls_kmmc, ',') from jxc_mzsp where gl_djh=?", {number}),
              QStringLiteral("已结清已发药2025-03-05现金,已结清已发药2025-03-05现金"));
    EXPECT_EQ(text("select ls_bz from jxc_mzsp where gl_djh=? order by id limit 1", {number}),
              SanitizeInput(QStringLiteral("饭后\"服用\"")));
    EXPECT_EQ(this->sale(number), QStringLiteral("3/21/21"));
    EXPECT_EQ(text("select xj_dlx from jxc_xjyh where gl_djh=?", {number}), QStringLiteral("开药售药单"));
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), QStringLiteral("增加开药售药单") + number +
                                                                              QStringLiteral("，共2种药品"));

    EXPECT_EQ(clinic::CheckHandOut(number).text(), QStringLiteral("该单据药品发放已经完成，无需发药！"));
    const QStringList ids = lineIds(clinic::TakeBackLines(number));
    ASSERT_TRUE(clinic::TakeBack(number, {ids[1]}));
    EXPECT_EQ(this->sale(number), QStringLiteral("2/16/16"));
    EXPECT_EQ(text("select t_fy||'/'||t_tkr||'/'||ls_kmmc2||'/'||coalesce(t_fyr,'') from jxc_mzsp where id=?", {ids[1]}),
              QStringLiteral("未发药/admin/现金/"));
    ASSERT_TRUE(clinic::CheckHandOut(number));
    ASSERT_TRUE(clinic::HandOut(number, lineIds(clinic::HandOutLines(number))));
    EXPECT_EQ(this->sale(number), QStringLiteral("3/21/21"));
    const auto records = testing_support::rows(
        "select ls_yfje, ls_sfje, ls_name, ls_kmmc, ls_sfzt, ls_qzzt from jxc_mzsf where gl_djh=? order by id", {number});
    ASSERT_EQ(records.rows.size(), 3);
    const QStringList names{QStringLiteral("开药售药单：") + number + QStringLiteral("，销售收入"),
                            QStringLiteral("开药售药单：") + number + QStringLiteral("，药品退回"),
                            QStringLiteral("开药售药单：") + number + QStringLiteral("，药品发放")};
    const double amounts[] = {21, -5, 5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(records.rows[i][0].toDouble(), amounts[i], 1e-9);
        EXPECT_NEAR(records.rows[i][1].toDouble(), amounts[i], 1e-9);
        EXPECT_EQ(records.rows[i][2].toString(), names[i]);
        EXPECT_EQ(records.rows[i][3].toString() + records.rows[i][4].toString() + records.rows[i][5].toString(),
                  QStringLiteral("现金已结清已确诊"));
    }
    // Taken back entirely: nothing of the sale is posted.
    ASSERT_TRUE(clinic::TakeBack(number, lineIds(clinic::TakeBackLines(number))));
    EXPECT_EQ(this->sale(number), QStringLiteral("0/0/0"));
    EXPECT_EQ(clinic::CheckTakeBack(number).text(), QStringLiteral("该单据药品尚未发放，不能撤回！"));
    expectInvariants();
}

// Before a walk-in save the lines meet the default warehouse's stock: short
// with negative stock off refuses (at the check and again at the save),
// short with it on asks first.
TEST_F(ClinicDeskTest, WalkInStockChecks) {
    const QString number = clinic::NextWalkInNumber();
    ASSERT_TRUE(clinic::SaveWalkInLine({0, number, G1, 8, 100}));
    ASSERT_TRUE(clinic::SaveWalkInLine({0, number, G1, 8, 51}));  // 151 of G1, 150 held
    cs_kc = QStringLiteral("False");
    const QString refusal = QStringLiteral("当前仓库中商品‘10000001’库存不足，\r\n\r\n不能销售。");
    EXPECT_EQ(clinic::CheckWalkInSave(number).refusal.text(), refusal);
    EXPECT_EQ(clinic::SaveWalkIn({number, QStringLiteral("甲"), QStringLiteral("男"), {}, {}, kCashCode}).text(), refusal);
    EXPECT_EQ(count(QStringLiteral("jxc_mzxsd")), 0);
    cs_kc = QStringLiteral("True");
    const Checks c = clinic::CheckWalkInSave(number);
    EXPECT_FALSE(c.refused());
    EXPECT_EQ(c.questions.first(), QStringLiteral("当前仓库中商品‘10000001’库存不足，\r\n\r\n销售将会出现负库存，是否继续？"));
    ASSERT_TRUE(clinic::SaveWalkIn({number, QStringLiteral("甲"), QStringLiteral("男"), {}, {}, kCashCode}));
    EXPECT_NEAR(kcSl(G1, W1), -1, 1e-9);
    expectInvariants();
}

// Two operators start a sale on the same number: the second one's line
// goes under a number of its own; leaving a sale drops only one's own lines.
TEST_F(ClinicDeskTest, TwoOperatorsOneProposedNumber) {
    const QString proposed = clinic::NextWalkInNumber();
    ASSERT_TRUE(clinic::SaveWalkInLine({0, proposed, G1, 8, 1}));
    exec("insert into jxc_admin (a_sn, a_name, r_sn, a_flag, a_jy, a_jyt) values ('100002', '小王', '100001', 0, 0, 0)");
    CurrentOperatorName = QStringLiteral("小王");
    QString number;
    ASSERT_TRUE(clinic::SaveWalkInLine({0, proposed, G1, 8, 2}, nullptr, &number));
    EXPECT_EQ(number, QStringLiteral("MZ25030510002"));
    ASSERT_TRUE(clinic::DiscardWalkIn(number));
    CurrentOperatorName = QStringLiteral("admin");
    EXPECT_EQ(count(QStringLiteral("jxc_mzsp"), QStringLiteral("gl_djh=?"), {proposed}), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_mzsp"), QStringLiteral("gl_djh=?"), {number}), 0);
}

// ------------------------------------------------------------ the cash book

// Every desk books its money in the account chosen there, the moment it
// changes hands; the pharmacy moves stock only. Worked by hand, one patient
// (all visits hers) through a day, with what the cash and WeChat accounts
// hold, her prepaid balance and the stock of G1 after each step. Before,
// only drugs handed out reached the cash book, as a clinic sale: after the
// first four steps the drawer had taken 86 (fee 10, item 10 and drugs 16,
// a top-up of 50) and "现金" held 16; drugs paid from the balance booked
// into "门诊余额支付", an account with no money behind it.
TEST_F(ClinicDeskTest, EveryDeskBooksItsMoneyWhenItChangesHands) {
    const qint64 blood = itemId(QStringLiteral("血常规"));
    const QString card = QStringLiteral("ID-7");
    const clinic::Registered a = visit(QStringLiteral("刘一"), {blood}, {{8, 2}}, true, card);
    const clinic::Registered b = visit(QStringLiteral("刘一"), {blood}, {{5, 1}}, true, card);
    const clinic::Registered c = visit(QStringLiteral("刘一"), {}, {{8, 1}}, true, card);
    const clinic::Registered d = registerOne(patient(QStringLiteral("刘一"), card));
    const QString p = a.patient;
    QString walkIn = clinic::NextWalkInNumber();
    const auto refund = [&](const QString& visit, const QString& account) {
        clinic::StageRefundLines(visit);
        tickRefund({3});
        return clinic::RefundLines(visit, account);
    };
    // What an account moved since the day began (the shop's stock was
    // bought in cash before it).
    const auto held = [](const char* account) {
        return num("select coalesce(sum(xj_je),0) from jxc_xjyh where xj_kmmc=?", {QString::fromUtf8(account)});
    };
    const double cashBefore = held("现金");
    const auto moved = [&](const char* account) {
        return held(account) - (QByteArray(account) == "现金" ? cashBefore : 0);
    };
    // clang-format off
    const struct {
        const char* step;
        std::function<Outcome()> act;
        double cash, wechat, balance, stock;
    } steps[] = {
        {"A's fee 10 collected in cash at the registration desk",
         [&] { return clinic::CollectFee(a.number, kCashCode); }, 10, 0, 0, 150},
        {"A's blood test 10 and G1 8 x 2 charged in cash (26)", [&] { return charge(a.number, kCashCode); }, 36, 0, 0, 150},
        {"A's G1 handed out: the stock moves, the money does not again",
         [&] { return clinic::Dispense(a.number, lineIds(clinic::UndispensedLines(a.number))); }, 36, 0, 0, 148},
        {"a top-up of 50 in cash: the drawer took 86", [&] { return clinic::TopUp(p, 50, kCashCode); }, 86, 0, 50, 148},
        {"B's fee 10, blood test 10 and G1 5 x 1 paid from the balance (25): no account moves",
         [&] { return charge(b.number, kBalanceCode); }, 86, 0, 25, 148},
        {"B's G1 refunded into the balance before it went out", [&] { return refund(b.number, kBalanceCode); },
         86, 0, 30, 148},
        {"C's fee 10 and G1 8 x 1 charged by WeChat (18)", [&] { return charge(c.number, kWechatCode); }, 86, 18, 30, 148},
        {"C's G1, paid but not handed out, refunded out of WeChat: its stock never moved",
         [&] { return refund(c.number, kWechatCode); }, 86, 10, 30, 148},
        {"a balance refund of 15 in cash", [&] { return clinic::RefundBalance(p, 15, kCashCode); }, 71, 10, 15, 148},
        {"a walk-in sale of G1 8 x 2 in cash",
         [&] { EXPECT_TRUE(clinic::SaveWalkInLine({0, walkIn, G1, 8, 2}, nullptr, &walkIn));
               return clinic::SaveWalkIn({walkIn, QStringLiteral("路人"), QStringLiteral("男"), {}, {}, kCashCode}, &walkIn); },
         87, 10, 15, 146},
        {"the walk-in's drugs taken back: their money paid back",
         [&] { return clinic::TakeBack(walkIn, lineIds(clinic::TakeBackLines(walkIn))); }, 71, 10, 15, 148},
        {"D's fee 10 collected by WeChat", [&] { return clinic::CollectFee(d.number, kWechatCode); }, 71, 20, 15, 148},
        {"D refunded at the registration desk: paid back out of WeChat", [&] { return clinic::RefundRegistration(d.number); },
         71, 10, 15, 148},
    };
    // clang-format on
    for (const auto& st : steps) {
        SCOPED_TRACE(st.step);
        const Outcome o = st.act();
        ASSERT_TRUE(o) << o.text().toStdString();
        EXPECT_NEAR(moved("现金"), st.cash, 1e-9);
        EXPECT_NEAR(moved("微信支付"), st.wechat, 1e-9);
        EXPECT_NEAR(moved("门诊余额支付"), 0, 1e-9);
        EXPECT_NEAR(balance(p), st.balance, 1e-9);
        EXPECT_NEAR(kcSl(G1, W1), st.stock, 1e-9);
        expectDeskMoney();
    }
    // Each movement under its own number, on the day it happened.
    EXPECT_EQ(cashBook(a.number), QStringLiteral("收入收款:10:现金 收入收款:10:现金 处方开药单:16:现金"));
    EXPECT_EQ(cashBook(d.number), QStringLiteral("收入收款:10:微信支付 收入收款:-10:微信支付"));
    EXPECT_EQ(text("select group_concat(fy_je||'/'||fy_sc||'/'||fy_kmmc, ' ') from jxc_yyfy where gl_djh=?", {d.number}),
              QStringLiteral("10/挂号收费/微信支付 -10/门诊退款/微信支付"));
    EXPECT_EQ(text("select count(distinct xj_rq)||xj_rq from jxc_xjyh where substr(gl_djh,1,2) in ('GH','TK','CZ','MZ')"),
              QStringLiteral("12025-03-05"));
}

// ------------------------------------------------------------ worked by hand

// One patient at the cash desk, the pharmacy and the walk-in counter, step
// after step, with what every table holds after each, worked out by hand:
// the charge records of the step's document (payable/paid/state, its
// refunds after it), the visit's payment and dispensing states, the income
// rows and the top-ups summed, the patient's spending/balance/top-ups, the
// stock of G1 in the default warehouse, the clinic sales posted (ledger
// quantity, receivable) and what the cash and WeChat accounts hold: the
// money as it changed hands at the desks, never at the pharmacy. A refused
// step leaves every table as it was.
TEST_F(ClinicDeskTest, WorkedByHandStepByStep) {
    cs_kc = QStringLiteral("False");
    const qint64 blood = itemId(QStringLiteral("血常规"));
    // V1: fee 10 deferred, blood test 10, G1 8 x 2; not confirmed yet.
    const clinic::Registered v1 = visit(QStringLiteral("张三"), {blood}, {{8, 2}}, false, QStringLiteral("ID-9"));
    // V2: fee 10, blood test 10, G1 80 x 1: 100 due. V3: fee 10, G1 40.01 x 1: 50.01 due.
    const clinic::Registered v2 = visit(QStringLiteral("张三"), {blood}, {{80, 1}}, true, QStringLiteral("ID-9"));
    const clinic::Registered v3 = visit(QStringLiteral("张三"), {}, {{40.01, 1}}, true, QStringLiteral("ID-9"));
    const QString p = v1.patient;
    ASSERT_EQ(v2.patient, p);
    QString walkIn = clinic::NextWalkInNumber();
    // The cash the shop's stock was bought with, before the desks' day.
    const double cashBefore = num("select coalesce(sum(xj_je),0) from jxc_xjyh where xj_kmmc='现金'");

    const auto tick = [](const QString& visit, const QList<int>& kinds) {
        clinic::StageRefundLines(visit);
        tickRefund(kinds);
    };
    const auto walkInLine = [&](double price, double qty) {
        return clinic::SaveWalkInLine({0, walkIn, G1, price, qty}, nullptr, &walkIn);
    };
    const auto saveWalkIn = [&] {
        return clinic::SaveWalkIn({walkIn, QStringLiteral("路人"), QStringLiteral("男"), {}, {}, kCashCode}, &walkIn);
    };
    const auto figures = [&](const QString& doc) {
        const QString clinicDocs = QStringLiteral(" where gl_djh like 'GH%' or gl_djh like 'MZ%'");
        return QStringList{
            text("select coalesce(group_concat(r, ' '), '') from (select ls_yfje||'/'||ls_sfje||'/'||ls_sfzt r from jxc_mzsf "
                 "where gl_djh=? or (gl_djh like 'TK%' and gl_djh2=?) order by id)",
                 {doc, doc}),
            text("select coalesce(ls_sfzt||'/'||ls_fyzt, '') from jxc_mzd where gl_djh=?", {doc}),
            QString::number(num("select coalesce(sum(fy_je),0) from jxc_yyfy where fy_lx='门诊收费'")),
            QString::number(num("select coalesce(sum(cz_je),0) from jxc_mzcz")),
            patientFigures(p),
            QString::number(kcSl(G1, W1)),
            QStringLiteral("%1/%2")
                .arg(num("select coalesce(sum(gl_sl),0) from jxc_goodslist" + clinicDocs))
                .arg(num("select coalesce(sum(k_yfje),0) from jxc_ysyfk" + clinicDocs)),
            QStringLiteral("%1/%2")
                .arg(num("select coalesce(sum(xj_je),0) from jxc_xjyh where xj_kmmc='现金'") - cashBefore)
                .arg(num("select coalesce(sum(xj_je),0) from jxc_xjyh where xj_kmmc='微信支付'"))}
            .join(QStringLiteral(" | "));
    };
    const QString w = QStringLiteral("W");  // the walk-in sale, whatever number it is saved under
    // clang-format off
    const struct {
        const char* step;
        QString doc;
        std::function<Outcome()> act;
        const char* message;  // a refusal; "" when the step is done
        const char* after;    // records | visit | income | top-ups | patient | stock | sales | cash/WeChat
        std::function<void()> prepare = nullptr;  // done before the tables are read
    } steps[] = {
        {"V1 charged in cash before confirmation: fee 10 + item 10 income, drugs 16 not", v1.number,
         [&] { return charge(v1.number, kCashCode); }, "",
         "36/36/未结清 | 已结清/未发药 | 20 | 0 | 36/0/0 | 150 | 0/0 | 36/0"},
        {"a drug 5 x 1 added, confirmed; the second charge collects 5, no income", v1.number,
         [&] { prescribe(v1.number, G1, 5, 1);
               EXPECT_TRUE(clinic::SaveDiagnosis(v1.number, texts(), true));
               return charge(v1.number, kWechatCode); }, "",
         "41/41/已结清 | 已结清/未发药 | 20 | 0 | 41/0/0 | 150 | 0/0 | 36/5"},
        {"a top-up of 0", {}, [&] { return clinic::TopUp(p, 0, kCashCode); }, "充值金额必须大于0！", nullptr},
        {"a top-up into the balance's own account", {}, [&] { return clinic::TopUp(p, 100, kBalanceCode); }, "请选择收款方式！",
         nullptr},
        {"a top-up of 100 in cash", {}, [&] { return clinic::TopUp(p, 100, kCashCode); }, "",
         " |  | 20 | 100 | 41/100/100 | 150 | 0/0 | 136/5"},
        {"V2 (100 due) paid from a balance of exactly 100", v2.number, [&] { return charge(v2.number, kBalanceCode); }, "",
         "100/100/已结清 | 已结清/未发药 | 40 | 100 | 141/0/100 | 150 | 0/0 | 136/5"},
        {"a top-up of 50 by WeChat", {}, [&] { return clinic::TopUp(p, 50, kWechatCode); }, "",
         " |  | 40 | 150 | 141/50/150 | 150 | 0/0 | 136/55"},
        {"V3 (50.01 due) from a balance of 50: one cent short", v3.number, [&] { return charge(v3.number, kBalanceCode); },
         "该患者的账户余额不足以支付本次费用！", nullptr},
        {"a balance refund of 0", {}, [&] { return clinic::RefundBalance(p, 0, kCashCode); }, "退款金额必须大于0！", nullptr},
        {"a balance refund one cent above the balance", {}, [&] { return clinic::RefundBalance(p, 50.01, kCashCode); },
         "退款金额不能大于账户余额！", nullptr},
        {"a balance refund of 20 in cash", {}, [&] { return clinic::RefundBalance(p, 20, kCashCode); }, "",
         " |  | 40 | 130 | 141/30/130 | 150 | 0/0 | 116/55"},
        {"a refund of V2 with nothing ticked", v2.number, [&] { return clinic::RefundLines(v2.number, kCashCode); },
         "请选择需要退款的项目！", nullptr, [&] { tick(v2.number, {}); }},
        {"V2's deferred fee and item refunded to the balance: -20 income", v2.number,
         [&] { tick(v2.number, {1, 2}); return clinic::RefundLines(v2.number, kBalanceCode); }, "",
         "100/100/已结清 -20/-20/已结清 | 已结清/未发药 | 20 | 130 | 121/50/130 | 150 | 0/0 | 116/55"},
        {"V2's undispensed drug refunded in cash: no income row, the visit refunded", v2.number,
         [&] { tick(v2.number, {3}); return clinic::RefundLines(v2.number, kCashCode); }, "",
         "100/100/已结清 -20/-20/已结清 -80/-80/已结清 | 已退款/未发药 | 20 | 130 | 41/50/130 | 150 | 0/0 | 36/55"},
        {"V1's first drug line (8 x 2) dispensed", v1.number,
         [&] { return clinic::Dispense(v1.number, lineIds(clinic::UndispensedLines(v1.number)).mid(0, 1)); }, "",
         "41/41/已结清 | 已结清/未发药 | 20 | 130 | 41/50/130 | 148 | 2/16 | 36/55"},
        {"V1's rest (5 x 1) dispensed", v1.number,
         [&] { return clinic::Dispense(v1.number, lineIds(clinic::UndispensedLines(v1.number))); }, "",
         "41/41/已结清 | 已结清/已发药 | 20 | 130 | 41/50/130 | 147 | 3/21 | 36/55"},
        {"a refund of the dispensed V1", v1.number, [&] { return clinic::CheckLineRefund(v1.number); }, "该单据已发药，不能退款！",
         nullptr},
        {"V1 withdrawn whole: no sale left", v1.number,
         [&] { return clinic::Withdraw(v1.number, lineIds(clinic::DispensedLines(v1.number))); }, "",
         "41/41/已结清 | 已结清/未发药 | 20 | 130 | 41/50/130 | 150 | 0/0 | 36/55"},
        {"a walk-in sale without lines", {}, [&] { return clinic::CheckWalkInSave(walkIn).refusal; }, "单据中没有业务发生，不能保存！",
         nullptr},
        {"a walk-in line of quantity 0", {}, [&] { return walkInLine(8, 0); }, "数量必须大于0，请重新输入！", nullptr},
        {"a walk-in sale of 151 with 150 held, negative stock off", {},
         [&] { EXPECT_TRUE(walkInLine(8, 151));
               const Outcome o = saveWalkIn();
               EXPECT_TRUE(clinic::DiscardWalkIn(walkIn));
               return o; }, "当前仓库中商品‘10000001’库存不足，\r\n\r\n不能销售。", nullptr},
        {"a walk-in sale of 8 x 2 and 5 x 1 saved in cash", w,
         [&] { EXPECT_TRUE(walkInLine(8, 2)); EXPECT_TRUE(walkInLine(5, 1)); return saveWalkIn(); }, "",
         "21/21/已结清 |  | 20 | 130 | 41/50/130 | 147 | 3/21 | 57/55"},
        {"its 5 x 1 taken back", w, [&] { return clinic::TakeBack(walkIn, lineIds(clinic::TakeBackLines(walkIn)).mid(1)); }, "",
         "21/21/已结清 -5/-5/已结清 |  | 20 | 130 | 41/50/130 | 148 | 2/16 | 52/55"},
        {"handed out again", w, [&] { return clinic::HandOut(walkIn, lineIds(clinic::HandOutLines(walkIn))); }, "",
         "21/21/已结清 -5/-5/已结清 5/5/已结清 |  | 20 | 130 | 41/50/130 | 147 | 3/21 | 57/55"},
    };
    // clang-format on
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (s.prepare) s.prepare();
        const auto before = snapshot();
        const Outcome o = s.act();
        EXPECT_EQ(o.text(), QString::fromUtf8(s.message));
        if (!s.after) {
            EXPECT_FALSE(o.ok());
            expectSame(before, snapshot());
            continue;
        }
        ASSERT_TRUE(o.ok());
        EXPECT_EQ(figures(s.doc == w ? walkIn : s.doc), QString::fromUtf8(s.after));
    }
    expectInvariants();
}

// Drugs leave the default warehouse only as far as its stock covers them
// when negative stock is off; with it on the counter is asked first. Only
// the chosen lines count, checked again when they are handed out.
TEST_F(ClinicDeskTest, DispensingMeetsTheStock) {
    const clinic::Registered r = visit(QStringLiteral("钱九"), {}, {{8, 100}, {8, 60}}, true);  // 150 of G1 held
    ASSERT_TRUE(charge(r.number, kCashCode));
    const QStringList ids = lineIds(clinic::UndispensedLines(r.number));
    ASSERT_EQ(ids.size(), 2);
    const QString shortOff = QStringLiteral("当前仓库中商品‘10000001’库存不足，\r\n\r\n不能销售。");
    const QString shortOn = QStringLiteral("当前仓库中商品‘10000001’库存不足，\r\n\r\n销售将会出现负库存，是否继续？");
    cs_kc = QStringLiteral("False");
    EXPECT_EQ(clinic::CheckDispensingStock(r.number, ids).refusal.text(), shortOff);
    const auto before = snapshot();
    EXPECT_EQ(clinic::Dispense(r.number, ids).text(), shortOff);
    expectSame(before, snapshot());
    EXPECT_FALSE(clinic::CheckDispensingStock(r.number, {ids[0]}).refused());
    ASSERT_TRUE(clinic::Dispense(r.number, {ids[0]}));
    EXPECT_EQ(clinic::Dispense(r.number, {ids[1]}).text(), shortOff);  // 60 wanted, 50 left
    cs_kc = QStringLiteral("True");
    const Checks c = clinic::CheckDispensingStock(r.number, {ids[1]});
    EXPECT_FALSE(c.refused());
    EXPECT_EQ(c.questions, QStringList{shortOn});
    ASSERT_TRUE(clinic::Dispense(r.number, {ids[1]}));
    EXPECT_NEAR(kcSl(G1, W1), -10, 1e-9);
    EXPECT_TRUE(clinic::CheckDispensingStock(r.number, {ids[1]}).questions.isEmpty());  // handed out already
    expectInvariants();
}

// ---------------------------------------------------------------- two desks

namespace {

// A cashier's program: connects, logs in, stages a refund's rows first when
// it refunds (both cashiers see the item open), says "ready", waits for the
// go file and charges or refunds.
const testing_support::ChildRoutineRegistrar deskChild(QStringLiteral("clinic-desk"), [](const QStringList& args) {
    if (args.size() < 5) return 2;
    const bool refund = args[2] == QLatin1String("refund");
    return runPostingChild(
        args[0], args[1],
        [&] {
            const Outcome o = refund ? clinic::RefundLines(args[3], QStringLiteral("100001"))
                                     : clinic::ChargeVisit(args[3], QStringLiteral("100005"), args[4].toDouble());
            std::printf("%s\n", o ? "done" : o.kind() == Outcome::Kind::Changed ? "changed" : "refused");
            std::fflush(stdout);
            return 0;
        },
        [&] {
            if (!refund) return;
            clinic::StageRefundLines(args[3]);
            const clinic::Statement s = clinic::RefundLines();
            for (const auto& r : MainDb()->select(s.sql, s.params).rows)
                if (r[1].toInt() == 2) clinic::SetRefundTick(r[0].toLongLong(), true);
        });
});

}  // namespace

// Two cashiers charge two visits of one patient from a balance that covers
// one of them, at the same moment: one is paid, the other refused; then two
// cashiers refund the same item at the same moment: it is refunded once.
TEST_F(ClinicDeskTest, TwoCashiersAtTheSameMoment) {
    const clinic::Registered a = visit(QStringLiteral("周八"), {itemId(QStringLiteral("⊙※△静脉注射"))}, {}, true,
                                       QStringLiteral("ID-8"));
    const clinic::Registered b = visit(QStringLiteral("周八"), {itemId(QStringLiteral("⊙※△静脉注射"))}, {}, true,
                                       QStringLiteral("ID-8"));
    ASSERT_TRUE(clinic::TopUp(a.patient, 60, kCashCode));
    QString paid;  // the visit the balance paid
    for (const QString& step : {QStringLiteral("charge"), QStringLiteral("refund")}) {
        SCOPED_TRACE(step.toStdString());
        const QString go = programDir() + QStringLiteral("/go-") + step;
        const bool charging = step == QLatin1String("charge");
        QStringList one{programDir(), go, step, charging ? a.number : paid, QStringLiteral("50")};
        QStringList two{programDir(), go, step, charging ? b.number : paid, QStringLiteral("50")};
        testing_support::ChildProcess p1(QStringLiteral("clinic-desk"), one);
        testing_support::ChildProcess p2(QStringLiteral("clinic-desk"), two);
        ASSERT_EQ(p1.readLine(), QStringLiteral("ready"));
        ASSERT_EQ(p2.readLine(), QStringLiteral("ready"));
        QFile f(go);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        QStringList results{p1.readLine(), p2.readLine()};
        EXPECT_EQ(p1.finish(), 0);
        EXPECT_EQ(p2.finish(), 0);
        results.sort();
        EXPECT_EQ(results, (QStringList{charging ? QStringLiteral("done") : QStringLiteral("changed"),
                                        charging ? QStringLiteral("refused") : QStringLiteral("done")}));
        if (charging) paid = field("jxc_mzsf", "ls_sfzt", a.number) == clinic::kPaid ? a.number : b.number;
    }
    EXPECT_NEAR(balance(a.patient), 10, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_mzsf"), QStringLiteral("gl_djh like 'TK%'")), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh like 'TK%'")), 1);
    EXPECT_EQ(text("select t_fk from jxc_mzjcd where gl_djh=?", {paid}), QStringLiteral("已退款"));
}

// ------------------------------------------------------------ statistics

// Drugs paid before the doctor confirms keep their payment day: the
// confirmation stamps only lines not paid yet, so the clinic sale (stock
// ledger, cash journal) falls on the day the statistics count the drugs.
// Before, a line paid at 17:00 on 31 March and confirmed on 1 April was
// posted in April and counted in March.
TEST_F(ClinicDeskTest, DrugsPaidBeforeConfirmationPostOnTheirPaymentDay) {
    const struct {
        const char* what;
        bool paidFirst;
        const char* day;  // the line's business date, ledger, cash journal, doctors' statistics
    } cases[] = {
        {"paid 2025-03-31 17:00, confirmed 2025-04-01", true, "2025-03-31"},
        {"confirmed 2025-04-01, paid then", false, "2025-04-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        os::Clock::setFixed(QDateTime(QDate(2025, 3, 31), QTime(17, 0)));
        const clinic::Registered r = visit(QStringLiteral("跨月"), {}, {{8, 2}}, false);
        if (c.paidFirst) ASSERT_TRUE(charge(r.number, kCashCode));
        os::Clock::setFixed(QDateTime(QDate(2025, 4, 1), QTime(9, 0)));
        ASSERT_TRUE(clinic::SaveDiagnosis(r.number, texts(), true));
        if (!c.paidFirst) ASSERT_TRUE(charge(r.number, kCashCode));
        ASSERT_TRUE(clinic::Dispense(r.number, lineIds(clinic::UndispensedLines(r.number))));
        clinic::StatsFilter f;
        f.from = QDate(2025, 3, 1);
        f.to = QDate(2025, 4, 30);
        const clinic::Statement d = clinic::DoctorStats(f);
        const QString day = QString::fromUtf8(c.day);
        EXPECT_EQ(QStringList({field("jxc_mzsp", "t_mobile", r.number), field("jxc_goodslist", "gl_kdrq", r.number),
                               field("jxc_xjyh", "xj_rq", r.number),
                               text(QStringLiteral("select substr(rq, 1, 10) from (") + d.sql +
                                        QStringLiteral(") where kind = 6 and gl_djh = ?"),
                                    QVariantList(d.params) << r.number)}),
                  QStringList({day, day, day, day}));
    }
}

// A fee refunded at the cash desk counts as nothing collected in the
// registration summary, the doctors' summary and the registration detail,
// as one refunded at the registration desk does. Worked by hand: a fee of
// 10, a blood test of 10 and two drug lines, 8 x 1 and 8 x 2, charged (44);
// the fee, the test and the 8 x 1 refunded (28), the 8 x 2 handed out: the
// patient spent 16. A second visit's fee of 10 collected and refunded at
// the registration desk. Before, the doctors' summary said 26 and the
// registration summary 10.
TEST_F(ClinicDeskTest, RefundedFeesCountNothingInTheSummaries) {
    const clinic::Registered v = visit(QStringLiteral("钱一"), {itemId(QStringLiteral("血常规"))}, {{8, 1}, {8, 2}}, true);
    ASSERT_TRUE(charge(v.number, kCashCode));
    clinic::StageRefundLines(v.number);
    const clinic::Statement staged = clinic::RefundLines();
    for (const auto& row : testing_support::rows(staged.sql, staged.params).rows)
        if (row[1].toInt() != 3 || row[7].toDouble() == 8) clinic::SetRefundTick(row[0].toLongLong(), true);
    ASSERT_NEAR(clinic::RefundTickedTotal(), 28, 1e-9);
    ASSERT_TRUE(clinic::RefundLines(v.number, kCashCode));
    ASSERT_TRUE(clinic::Dispense(v.number, lineIds(clinic::UndispensedLines(v.number))));
    EXPECT_NEAR(patientTotal(v.patient), 16, 1e-9);
    const clinic::Registered w = registerOne(patient(QStringLiteral("钱二")));
    ASSERT_TRUE(clinic::CollectFee(w.number, kCashCode));
    ASSERT_TRUE(clinic::RefundRegistration(w.number));
    {
        // Its refund ticket, the doctor never having opened the visit: the
        // patient and the queue number from the registration.
        const QStringList refunds = clinic::RefundNumbersOf(w.number);
        ASSERT_EQ(refunds.size(), 1);
        report::Report rep;
        SetDocumentPrintVariables(rep, refunds.first(), QStringLiteral("mzsftk"));
        EXPECT_EQ(rep.variable(QStringLiteral("hzName")), QStringLiteral("钱二"));
        EXPECT_EQ(rep.variable(QStringLiteral("xh")), w.queue);
    }

    clinic::StatsFilter f;
    f.from = f.to = QDate(2025, 3, 5);
    ASSERT_TRUE(clinic::WriteDoctorSummary(f));
    const clinic::Statement details = clinic::RegistrationStats(f);
    const QString perVisit = QStringLiteral("select group_concat(gh_sfzt || ':' || gh_sjfy, ' ') from (%1)").arg(details.sql);
    const struct {
        const char* what;
        clinic::Statement statement;
        const char* column;
        double expected;
    } figures[] = {
        {"registration summary", clinic::RegistrationDays(f), "je", 0},
        {"registration detail", details, "gh_sjfy", 0},
        {"doctors' fees", clinic::DoctorDays(), "ghje", 0},
        {"doctors' items", clinic::DoctorDays(), "zlje", 0},
        {"doctors' drugs", clinic::DoctorDays(), "cfje", 16},
        {"doctors' turnover", clinic::DoctorDays(), "je", 16},
        {"doctors' detail", clinic::DoctorStats(f), "je", 16},
    };
    for (const auto& c : figures) EXPECT_NEAR(sumOf(c.statement, c.column), c.expected, 1e-9) << c.what;
    EXPECT_EQ(text(perVisit, details.params), QStringLiteral("已退款:0 已退款:0"));
    EXPECT_NEAR(sumOf(clinic::DoctorDays(), "rc"), 2, 1e-9);
}

// ------------------------------------------------------------ a refunded visit

namespace {

// A cash desk's program whose list was read before the registration desk
// refunded the visit: it says whether the visit was listed, waits for the go
// file, then opens the charge from that list and saves it: the amount due
// read again, the charge's check, the charge of what it read, the amount
// due after it.
const testing_support::ChildRoutineRegistrar staleDeskChild(QStringLiteral("clinic-stale-desk"), [](const QStringList& args) {
    if (args.size() < 3) return 2;
    return runPostingChild(
        args[0], args[1],
        [&] {
            const double due = clinic::ReadChargeDue(args[2]).due;
            const QString check = clinic::CheckCharge(args[2]).text();
            const Outcome o = clinic::ChargeVisit(args[2], QStringLiteral("100001"), due);
            std::printf("%g|%s|%s|%s|%g\n", due, qPrintable(check),
                        o ? "done" : o.kind() == Outcome::Kind::Changed ? "changed" : "refused", qPrintable(o.text()),
                        clinic::ReadChargeDue(args[2]).due);
            std::fflush(stdout);
            return 0;
        },
        [&] {
            clinic::ChargeFilter f;
            f.from = f.to = QDate(2025, 3, 5);
            const clinic::Statement list = clinic::WaitingCharges(f);
            int listed = 0;
            for (const auto& r : MainDb()->select(list.sql, list.params).rows) listed += r[1].toString() == args[2];
            std::printf("listed %d\n", listed);
        });
});

}  // namespace

// A visit whose fee the registration desk collected, with a blood test the
// doctor wrote before sending it back to waiting; the registration desk then
// refunds the fee and cancels the visit while a cash desk's program still
// lists it. The cash desk reads nothing due, is refused with a message and
// writes nothing. Before, it read 20 due (the refunded fee and the test of a
// visit that never took place), took it, and still read the fee 10 due
// after each charge.
TEST_F(ClinicDeskTest, ARefundedRegistrationIsDueNowhere) {
    const clinic::Registered r = registerOne(patient(QStringLiteral("陈二")));
    ASSERT_TRUE(clinic::CollectFee(r.number, kCashCode));
    ASSERT_TRUE(clinic::OpenVisit(r.number));
    ASSERT_TRUE(clinic::AddItemLines(r.number, {itemId(QStringLiteral("血常规"))}));
    ASSERT_TRUE(clinic::CancelVisit(r.number));
    const QString go = programDir() + QStringLiteral("/go-stale");
    testing_support::ChildProcess desk(QStringLiteral("clinic-stale-desk"), {programDir(), go, r.number});
    ASSERT_EQ(desk.readLine(), QStringLiteral("listed 1"));
    ASSERT_EQ(desk.readLine(), QStringLiteral("ready"));

    ASSERT_TRUE(clinic::RefundRegistration(r.number));
    EXPECT_EQ(field("jxc_ghxxb", "gh_zt", r.number), clinic::kStateCancelled);
    EXPECT_NEAR(clinic::ReadChargeDue(r.number).due, 0, 1e-9);
    const auto before = snapshot();
    QFile f(go);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(desk.readLine(), QStringLiteral("0|该挂号单已取消，不能收费！|changed|该挂号单已取消，不能收费！|0"));
    EXPECT_EQ(desk.finish(), 0);
    expectSame(before, snapshot());
    EXPECT_EQ(patientFigures(r.patient), QStringLiteral("0/0/0"));
    // The visit's record stays closed, no longer waiting for payment.
    EXPECT_EQ(count(QStringLiteral("jxc_mzsf"), QStringLiteral("gl_djh=? and ls_sfzt='已结清'"), {r.number}), 1);
}
