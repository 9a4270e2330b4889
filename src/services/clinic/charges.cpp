/*
 * Moves clinic money between visits, patient accounts and cash accounts, and builds the queries
 * behind the desk's lists. The writing operations share one pattern: cheap checks on the
 * arguments, then a RunAtomically block that reads the database again, refuses by throwing, and
 * only afterwards hands the number or time to the caller. ReadChargeDue supplies the figures that
 * ChargeVisit settles. A line refund takes three calls in order: StageRefundLines copies the
 * refundable lines into the operator's own rows of jxc_mzxzb, SetRefundTick marks some of them,
 * and RefundLines pays the marked ones back. Fees and items are booked as income, while drugs are
 * booked through deskmoney::Money directly.
 */
#include "services/clinic/charges.h"
#include "services/clinic/deskmoney.h"
#include "services/core/moneyrange.h"

#include "platform/os/clock.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/lookups.h"
#include "services/posting/posting_sql.h"

#include <cmath>

using namespace posting;

namespace clinic {

namespace {

// Leaves a RunAtomically block with a message for the operator. Call it only inside such a block,
// because that is where Refused is turned into the returned Outcome.
[[noreturn]] void refuseCharge(const QString& text) { throw Refused(Outcome::refused(text, Outcome::Icon::Information)); }

// Amounts are doubles, so they are compared as whole cents: 0.1 + 0.2 and 0.3 differ as doubles,
// but both give 30. Halves round away from zero, and negative amounts keep their sign.
qint64 cents(double v) { return std::llround(v * 100); }

const QString kIncomeText = QStringLiteral("门诊诊疗或挂号收入");
const QString kRefundText = QStringLiteral("门诊退款");

// Fees and items taken or paid back: an income row with its journal row.
void income(const QString& number, double amount, const QString& account, const QString& text) {
    deskmoney::Income(number, QStringLiteral("门诊收费"), amount, account, text, text);
}

// Top-ups and balance refunds draw from the same CZ series, as both are rows of jxc_mzcz. Both
// callers take the number inside the transaction that inserts the row under it.
QString newTopUpNumber() {
    return NextDocNoForDate(QStringLiteral("jxc_mzcz"), QStringLiteral("gl_djh"), QStringLiteral("CZ"),
                            os::Clock::todayText());
}

}  // namespace

// ------------------------------------------------------------------ charge

ChargeDue ReadChargeDue(const QString& visit) {
    // Combines the charge record, the registration and three sums over the lines. The sums have no
    // grouping, so each yields exactly one row and reading row 0 is valid even for a visit without
    // lines.
    ChargeDue d;
    d.visit = visit;
    const Rows rec = Sel(QStringLiteral("select hz_sn, gh_xh, ls_qzzt from jxc_mzsf where gl_djh = ? order by id limit 1"),
                         {visit});
    const Visit v = ReadVisit(visit);
    // Either record is enough for the visit to exist. With neither, the result carries just the
    // visit number, zero amounts and found = false, which callers must test.
    if (rec.empty() && !v.found) return d;
    d.found = true;
    d.patient = rec.empty() ? v.patient : rec.s(0, "hz_sn");
    d.queue = rec.empty() ? v.queue : rec.s(0, "gh_xh");
    // Confirmation is read from the charge record alone, so a visit that has no such record yet
    // counts as unconfirmed.
    d.confirmed = !rec.empty() && rec.s(0, "ls_qzzt") == kConfirmedText;
    d.cancelled = v.found && v.state == kStateCancelled;
    // Registrations whose fee is handled in another way than kFeeCharged are left out, so they add
    // nothing to the due amount or the total.
    const Rows fee = Sel(QStringLiteral("select coalesce(sum(gh_fy), 0) fy, coalesce(sum(gh_sjfy), 0) sjfy from jxc_ghxxb "
                                        "where gl_djh = ? and gh_fycl = ?"),
                         {visit, kFeeCharged});
    const Rows items = Sel(QStringLiteral("select coalesce(sum(ls_zje), 0) zje, coalesce(sum(ls_fkje), 0) fkje "
                                          "from jxc_mzjcd where gl_djh = ?"),
                           {visit});
    const Rows drugs = Sel(QStringLiteral("select coalesce(sum(ls_zje), 0) zje, coalesce(sum(ls_fkje), 0) fkje "
                                          "from jxc_mzsp where gl_djh = ?"),
                           {visit});
    // A cancelled visit never took place: its fee was refunded (gh_sjfy back
    // to 0) and what the doctor wrote before is owed by nobody.
    if (!d.cancelled) {
        d.fee = fee.d(0, "fy") - fee.d(0, "sjfy");
        d.items = items.d(0, "zje") - items.d(0, "fkje");
        d.drugs = drugs.d(0, "zje") - drugs.d(0, "fkje");
    }
    // Due is billed minus paid. With a fee of 10 uncollected, items of 80 with 50 paid and drugs
    // of 30 unpaid, due is 10 + 30 + 30 = 70, while total is 10 + 80 + 30 = 120. For a cancelled
    // visit the three parts keep their initial 0.
    d.due = d.fee + d.items + d.drugs;
    d.total = fee.d(0, "fy") + items.d(0, "zje") + drugs.d(0, "zje");
    const PatientAccount a = ReadPatientAccount(d.patient);
    d.balance = a.balance;
    d.spent = a.spent;
    d.toppedUp = a.toppedUp;
    return d;
}

// Tests the cancelled state and nothing else. ReadVisit leaves the state unset for an unknown
// number, so existence is not checked here; ChargeVisit does that beforehand through
// ReadChargeDue.
Outcome CheckCharge(const QString& visit) {
    if (ReadVisit(visit).state == kStateCancelled)
        return Outcome::changed(QStringLiteral("该挂号单已取消，不能收费！"));
    return Outcome::done();
}

// Checks everything first, then writes the charge record, the bookings, the line states and the
// patient's figures in one transaction. All amounts come from the single ReadChargeDue call at the
// start, because the later updates change the very columns it reads.
Outcome ChargeVisit(const QString& visit, const QString& accountCode, double shownDue, QString* paymentTime) {
    if (const Outcome o = money::CheckAmounts({shownDue}); !o.ok()) return o;
    QString time;
    const Outcome o = RunAtomically([&] {
        const QString account = AccountName(accountCode, true);
        if (account.isEmpty()) refuseCharge(QStringLiteral("请选择收款方式！"));
        // What is open now, and the balance now: another desk may have
        // charged, refunded or topped up since the dialog opened.
        const ChargeDue d = ReadChargeDue(visit);
        if (!d.found) throw Refused(Outcome::changed(QStringLiteral("该挂号单已被删除！")));
        // Cancelled at the registration desk meanwhile: nothing is owed.
        if (const Outcome c = CheckCharge(visit); !c) throw Refused(c);
        // Guards against taking a sum the patient was not told. If the dialog showed 70.00 and an
        // item of 20.00 was added since, the due amount is now 9000 cents against 7000, and the
        // charge is refused.
        if (cents(d.due) != cents(shownDue))
            throw Refused(Outcome::changed(QStringLiteral("该患者的待收费用已被其他操作员更改，请重新收费！")));
        const bool fromBalance = accountCode == kBalanceAccount;
        // The balance may be used up exactly: 70.00 due against a balance of 70.00 passes, against
        // 69.99 it is refused.
        if (fromBalance && cents(d.due) > cents(d.balance))
            refuseCharge(QStringLiteral("该患者的账户余额不足以支付本次费用！"));
        const QString date = os::Clock::todayText();
        time = os::Clock::nowText();
        // An unconfirmed visit keeps kUnpaid on its charge record even though its open lines are
        // paid below. It therefore stays in WaitingCharges and can be charged again for lines
        // added later; a confirmed one moves to SettledCharges.
        const QString state = d.confirmed ? kPaid : kUnpaid;
        const QString name = QStringLiteral("挂号单：") + visit + QStringLiteral("，门诊收费");
        // The record is updated if it exists and inserted only when no row matched. The update
        // writes the whole billed total, not just this payment, so a second charge of the same
        // visit covers the first one too.
        const int n = Exec(QStringLiteral("update jxc_mzsf set ls_yfje = ?, ls_sfje = ?, ls_tkje = 0, ls_sfzt = ?, t_fksj = ?, "
                                          "t_fkr = ?, ls_kmmc = ?, ls_name = ? where gl_djh = ?"),
                           {d.total, d.total, state, time, CurrentOperatorName, account, name, visit});
        if (n == 0)
            Exec(QStringLiteral("insert into jxc_mzsf (gl_djh, ls_xsrq, t_fksj, ls_yfje, ls_sfje, ls_tkje, u_sn, de_sn, ls_name, "
                                "a_name, t_fkr, ls_kmmc, ls_sfzt, gh_xh, hz_sn) values (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {visit, time, time, d.due, d.due, kClinicStaff, kClinicStaff, name, CurrentOperatorName,
                  CurrentOperatorName, account, state, d.queue, d.patient});
        // The money is the account's now: fees and items as income, drugs
        // as their payment (they leave stock when they are handed out).
        const double incomeNow = d.fee + d.items;
        // Drugs are excluded from the income row. With a fee of 10, items of 50 and drugs of 30,
        // 60 is booked here and 30 by the Money call below. A visit with drugs alone gets no
        // income row.
        if (cents(incomeNow) != 0) income(visit, incomeNow, account, kIncomeText);
        deskmoney::Money(visit, QStringLiteral("处方开药单"), d.drugs, account, deskmoney::PatientName(d.patient),
                         d.patient, name);
        // The kUnpaid condition here and in the next two updates keeps lines settled earlier as
        // they are: their first account, payer and time survive, and refunded lines do not become
        // paid again.
        Exec(QStringLiteral("update jxc_ghxxb set gh_sjfy = gh_fy, gh_sfzt = ?, gh_sffs = ?, t_fksj = ? "
                            "where gl_djh = ? and gh_fycl = ? and gh_sfzt = ?"),
             {kPaid, account, time, visit, kFeeCharged, kUnpaid});
        // Setting the paid amount to the full line amount is what makes ReadChargeDue report
        // nothing open for the line next time.
        Exec(QStringLiteral("update jxc_mzjcd set t_fk = ?, ls_kmmc = ?, ls_fkje = ls_zje, t_fkr = ?, t_fksj = ? "
                            "where gl_djh = ? and t_fk = ?"),
             {kPaid, account, CurrentOperatorName, time, visit, kUnpaid});
        // On drug lines t_fksj takes the full payment time and t_mobile the day alone, so the
        // order of the two values matters.
        Exec(QStringLiteral("update jxc_mzsp set t_fk = ?, ls_kmmc = ?, ls_fkje = ls_zje, t_fkr = ?, t_fksj = ?, t_mobile = ? "
                            "where gl_djh = ? and t_fk = ?"),
             {kPaid, account, CurrentOperatorName, time, date, visit, kUnpaid});
        Exec(QStringLiteral("update jxc_mzd set ls_sfzt = ? where gl_djh = ?"), {kPaid, visit});
        // Raises the patient's spending by this payment only, not by the visit's total, so
        // repeated charges of one visit are not counted twice. RefundLines lowers the same column.
        Exec(QStringLiteral("update jxc_hzzl set hz_zje = coalesce(hz_zje, 0) + ? where hz_sn = ?"), {d.due, d.patient});
        // Runs after the spending was raised above, so the floor applies to the new value: a
        // stored -100 plus 70 gives -30, which becomes 0. The balance itself was checked against
        // the due amount earlier in this transaction.
        if (fromBalance)
            Exec(QStringLiteral("update jxc_hzzl set hz_zhje = coalesce(hz_zhje, 0) - ?, "
                                "hz_zje = max(coalesce(hz_zje, 0), 0) where hz_sn = ?"),
                 {d.due, d.patient});
        if (d.confirmed) Exec(QStringLiteral("update jxc_mzd set ls_kmmc = ? where gl_djh = ?"), {account, visit});
    });
    // The time is handed out only on success; after a refusal the caller's string is unchanged.
    if (o && paymentTime) *paymentTime = time;
    return o;
}

// ------------------------------------------------------------------ balance

PatientAccount ReadPatientAccount(const QString& patient) {
    // An unknown patient gives three zeros, the same answer as an account that was never used, so
    // the result cannot serve as a test of existence.
    PatientAccount a;
    const Rows p = Sel(QStringLiteral("select coalesce(hz_zhje, 0) zhje, coalesce(hz_zje, 0) zje, coalesce(hz_czje, 0) czje "
                                      "from jxc_hzzl where hz_sn = ? order by id limit 1"),
                       {patient});
    if (p.empty()) return a;
    a.balance = p.d(0, "zhje");
    a.spent = p.d(0, "zje");
    a.toppedUp = p.d(0, "czje");
    return a;
}

double TopUpAmount(const QString& number) {
    return ScalarNum(QStringLiteral("select coalesce(cz_je, 0) from jxc_mzcz where gl_djh = ? order by id limit 1"), {number});
}

QString ChargeAccount(const QString& visit) {
    return ScalarText(QStringLiteral("select ls_kmmc from jxc_mzsf where gl_djh = ? order by id limit 1"), {visit});
}

// Adds a jxc_mzcz record, raises the balance and the topped-up sum together, and books the money
// in the receiving account.
Outcome TopUp(const QString& patient, double amount, const QString& accountCode, QString* number) {
    if (const Outcome o = money::CheckAmounts({amount}); !o.ok()) return o;
    // The test is made in cents, so an amount that rounds to nothing, such as 0.004, is refused as
    // well as zero and negative ones.
    if (cents(amount) <= 0) return Outcome::refused(QStringLiteral("充值金额必须大于0！"), Outcome::Icon::Information);
    QString no;
    const Outcome o = RunAtomically([&] {
        // AccountName answers an empty name for the balance account here, so the test below
        // refuses it too. Otherwise a balance could be topped up out of itself.
        const QString account = AccountName(accountCode, false);
        if (account.isEmpty()) refuseCharge(QStringLiteral("请选择收款方式！"));
        no = newTopUpNumber();
        Exec(QStringLiteral("insert into jxc_mzcz (gl_djh, hz_sn, cz_rq, cz_je, cz_kmmc, a_name) values (?, ?, ?, ?, ?, ?)"),
             {no, patient, os::Clock::todayText(), amount, account, CurrentOperatorName});
        // The number of rows changed doubles as the test that the patient still exists. The record
        // was inserted just before, so the refusal has to abandon the whole transaction, not
        // merely stop here.
        if (Exec(QStringLiteral("update jxc_hzzl set hz_zhje = coalesce(hz_zhje, 0) + ?, hz_czje = coalesce(hz_czje, 0) + ? "
                                "where hz_sn = ?"),
                 {amount, amount, patient}) == 0)
            throw Refused(Outcome::changed(QStringLiteral("该患者已被删除！")));
        deskmoney::Money(no, QStringLiteral("门诊充值"), amount, account, deskmoney::PatientName(patient), patient,
                         QStringLiteral("充值单：") + no + QStringLiteral("，患者充值"));
    });
    if (o && number) *number = no;
    return o;
}

Outcome CheckBalanceRefund(const QString& patient) {
    if (cents(ScalarNum(QStringLiteral("select coalesce(hz_zhje, 0) from jxc_hzzl where hz_sn = ?"), {patient})) <= 0)
        return Outcome::refused(QStringLiteral("该患者账户没有余额，不能退款！"), Outcome::Icon::Information);
    return Outcome::done();
}

// The mirror of TopUp: the same tables and columns with the sign reversed, plus a limit at the
// current balance.
Outcome RefundBalance(const QString& patient, double amount, const QString& accountCode, QString* number) {
    if (const Outcome o = money::CheckAmounts({amount}); !o.ok()) return o;
    if (cents(amount) <= 0) return Outcome::refused(QStringLiteral("退款金额必须大于0！"), Outcome::Icon::Information);
    QString no;
    const Outcome o = RunAtomically([&] {
        const QString account = AccountName(accountCode, false);
        if (account.isEmpty()) refuseCharge(QStringLiteral("请选择退款方式！"));
        // The balance now: another desk may have charged or refunded it.
        const Outcome none = CheckBalanceRefund(patient);
        // Passes the refusal on as it is, so the operator reads the same message here as from an
        // earlier call of CheckBalanceRefund.
        if (!none) throw Refused(none);
        const double balance =
            ScalarNum(QStringLiteral("select coalesce(hz_zhje, 0) from jxc_hzzl where hz_sn = ?"), {patient});
        // Part of the balance may be refunded. With 50.00 available, 50.00 passes and 50.01 is
        // refused, since 5001 is above 5000 cents.
        if (cents(amount) > cents(balance)) refuseCharge(QStringLiteral("退款金额不能大于账户余额！"));
        no = newTopUpNumber();
        // Stored as a negative top-up. After a top-up of 200 and a refund of 50 the records read
        // 200 and -50, and both the balance and hz_czje went up by 200 and down by 50.
        Exec(QStringLiteral("insert into jxc_mzcz (gl_djh, hz_sn, cz_rq, cz_je, cz_kmmc, a_name) values (?, ?, ?, ?, ?, ?)"),
             {no, patient, os::Clock::todayText(), -amount, account, CurrentOperatorName});
        Exec(QStringLiteral("update jxc_hzzl set hz_zhje = coalesce(hz_zhje, 0) - ?, hz_czje = coalesce(hz_czje, 0) - ? "
                            "where hz_sn = ?"),
             {amount, amount, patient});
        deskmoney::Money(no, QStringLiteral("门诊余额退款"), -amount, account, deskmoney::PatientName(patient), patient,
                         QStringLiteral("充值单：") + no + QStringLiteral("，患者余额退款"));
    });
    if (o && number) *number = no;
    return o;
}

// ------------------------------------------------------------------ refund

Outcome CheckLineRefund(const QString& visit) {
    // Looks at the visit's diagnosis record, not at single lines, so once it is marked dispensed
    // the fee and the items cannot be refunded through RefundLines either.
    if (ScalarText(QStringLiteral("select ls_fyzt from jxc_mzd where gl_djh = ? order by id limit 1"), {visit}) ==
        kDispensed)
        return Outcome::refused(QStringLiteral("该单据已发药，不能退款！"), Outcome::Icon::Information);
    return Outcome::done();
}

// Replaces the operator's staged rows, so at most one visit is staged per operator and program.
// Each row remembers its source as a pair: dsort names the table (1 jxc_ghxxb, 2 jxc_mzjcd, 3
// jxc_mzsp) and id2 the row in it. RefundLines depends on this pair to find the line again.
void StageRefundLines(const QString& visit) {
    db::Transaction t(MainDb());
    QVariantList own = OwnParams();
    Exec(QStringLiteral("delete from jxc_mzxzb where ") + OwnRows(), own);
    // Each insert appends its conditions to a copy of this list. The operator and program come
    // first because their placeholders stand in the select list, ahead of the where clause.
    const QVariantList who{CurrentOperatorName, ProgramKey()};
    // The amount staged is what was actually collected, gh_sjfy, not the fee as billed.
    Exec(QStringLiteral("insert into jxc_mzxzb (gl_djh, xm_name, xm_dw, ls_dj, ls_sl, ls_zje, id2, dsort, a_name, a_inst, "
                        "ls_sele) select gl_djh, '门诊挂号', '次', gh_sjfy, 1, gh_sjfy, id, 1, ?, ?, 0 from jxc_ghxxb "
                        "where gl_djh = ? and gh_fycl = ? and gh_sfzt = ? order by id"),
         QVariantList(who) << visit << kFeeCharged << kPaid);
    Exec(QStringLiteral("insert into jxc_mzxzb (gl_djh, xm_name, xm_dw, ls_dj, ls_sl, ls_zje, id2, dsort, a_name, a_inst, "
                        "ls_sele) select gl_djh, xm_name, xm_dw, ls_dj, ls_sl, ls_zje, id, 2, ?, ?, 0 from jxc_mzjcd "
                        "where gl_djh = ? and t_fk = ? order by id"),
         QVariantList(who) << visit << kPaid);
    // The left join keeps a drug line whose goods record no longer exists; it is staged without a
    // name but can still be refunded.
    Exec(QStringLiteral("insert into jxc_mzxzb (gl_djh, xm_name, xm_dw, ls_dj, ls_sl, ls_zje, id2, dsort, a_name, a_inst, "
                        "ls_sele) select s.gl_djh, g.g_name, g.dw_name, s.ls_dj, s.ls_sl, s.ls_zje, s.id, 3, ?, ?, 0 "
                        "from jxc_mzsp s left join jxc_goods g on g.g_sn = s.g_sn "
                        "where s.gl_djh = ? and s.t_fk = ? and s.t_fy = ? order by s.id"),
         QVariantList(who) << visit << kPaid << kUndispensed);
    t.commit();
}

Statement RefundLines() {
    return {QStringLiteral("select id, dsort, id2, xm_name, xm_dw, ls_dj, ls_sl, ls_zje, ls_sele from jxc_mzxzb where ") +
                OwnRows() + QStringLiteral(" order by dsort, id"),
            OwnParams()};
}

// The ownership condition keeps a row id from touching rows staged by another operator or program.
void SetRefundTick(qint64 rowId, bool ticked) {
    Exec(QStringLiteral("update jxc_mzxzb set ls_sele = ? where id = ? and ") + OwnRows(),
         QVariantList{ticked ? 1 : 0, rowId} + OwnParams());
}

// Sums over the operator's ticked rows without naming a visit. This agrees with what RefundLines
// pays as long as that is called for the visit staged last.
double RefundTickedTotal() {
    return ScalarNum(QStringLiteral("select coalesce(sum(ls_zje), 0) from jxc_mzxzb where ls_sele <> 0 and ") + OwnRows(),
                     OwnParams());
}

// Works in three passes: add up the ticked rows, check each source line again, then write. All
// lines are checked before the first write, and one line that is no longer open refuses the whole
// refund.
Outcome RefundLines(const QString& visit, const QString& accountCode, QString* number) {
    QString no;
    const Outcome o = RunAtomically([&] {
        const Rows ticked = Sel(QStringLiteral("select dsort, id2, coalesce(ls_zje, 0) zje from jxc_mzxzb "
                                               "where gl_djh = ? and ls_sele <> 0 and ") +
                                    OwnRows() + QStringLiteral(" order by dsort, id"),
                                QVariantList{visit} + OwnParams());
        double all = 0, feesAndItems = 0;
        for (int i = 0; i < ticked.size(); ++i) {
            // Splits the sum by booking. A ticked fee of 10, an item of 50 and a drug of 30 give
            // all = 90 and feesAndItems = 60; the remaining 30 is the drugs' share.
            all += ticked.d(i, "zje");
            if (ticked.i(i, "dsort") != 3) feesAndItems += ticked.d(i, "zje");
        }
        // With nothing ticked the sum is 0, so this also catches an empty selection.
        if (cents(all) <= 0) refuseCharge(QStringLiteral("请选择需要退款的项目！"));
        const Outcome dispensed = CheckLineRefund(visit);
        if (!dispensed) throw Refused(dispensed);
        const QString account = AccountName(accountCode, true);
        if (account.isEmpty()) refuseCharge(QStringLiteral("请选择退款方式！"));
        // Each line as it is now: refunded or dispensed meanwhile, it is not refunded again.
        for (int i = 0; i < ticked.size(); ++i) {
            const qint64 dsort = ticked.i(i, "dsort");
            const QVariant id = ticked.v(i, "id2");
            // Repeats the conditions StageRefundLines selected by, since the staged rows are a
            // snapshot. A valid result means the source row still has that state.
            const bool open =
                dsort == 1   ? Scalar(QStringLiteral("select 1 from jxc_ghxxb where id = ? and gh_sfzt = ?"), {id, kPaid}).isValid()
                : dsort == 2 ? Scalar(QStringLiteral("select 1 from jxc_mzjcd where id = ? and t_fk = ?"), {id, kPaid}).isValid()
                             : Scalar(QStringLiteral("select 1 from jxc_mzsp where id = ? and t_fk = ? and t_fy = ?"),
                                      {id, kPaid, kUndispensed})
                                   .isValid();
            if (!open) throw Refused(Outcome::changed(QStringLiteral("所选项目已被退款或发药，请重新选择！")));
        }
        const QString time = os::Clock::nowText();
        QString patient;
        // Must come before the other writes: it supplies the refund number they all refer to and
        // fills in the patient, whose account is changed further down.
        no = deskmoney::RefundRecord(visit, all, all, account,
                                     QStringLiteral("门诊退款，挂号单：") + visit + QStringLiteral("，门诊退款"), time,
                                     &patient);
        if (cents(feesAndItems) != 0) income(no, -feesAndItems, account, kRefundText);
        // Drugs not handed out yet: their money goes back out of the account.
        deskmoney::Money(no, kRefundText, -(all - feesAndItems), account, deskmoney::PatientName(patient), patient,
                         QStringLiteral("门诊退款，挂号单：") + visit + QStringLiteral("，门诊退款"));
        // The paid amounts on the lines are left alone. A refunded item of 50 still has 50 paid,
        // so ReadChargeDue counts it as 0 owed and the visit is not asked for the money again.
        for (int i = 0; i < ticked.size(); ++i) {
            const qint64 dsort = ticked.i(i, "dsort");
            const QVariant id = ticked.v(i, "id2");
            if (dsort == 1)
                Exec(QStringLiteral("update jxc_ghxxb set gh_sfzt = ?, gh_tksj = ?, gl_djh2 = ?, gh_sffs2 = ?, a_name2 = ? "
                                    "where id = ?"),
                     {kRefunded, time, no, account, CurrentOperatorName, id});
            else
                Exec(QStringLiteral("update %1 set t_fk = ?, t_tksj = ?, gl_djh2 = ?, ls_kmmc2 = ?, t_tkr = ? where id = ?")
                         .arg(dsort == 2 ? QStringLiteral("jxc_mzjcd") : QStringLiteral("jxc_mzsp")),
                     {kRefunded, time, no, account, CurrentOperatorName, id});
        }
        // The diagnosis record becomes refunded only when no drug line of the visit is in another
        // state; a visit without drug lines qualifies too. A line with no state counts as not
        // refunded because of the coalesce. This has to follow the loop above, which sets the
        // states.
        if (!Scalar(QStringLiteral("select 1 from jxc_mzsp where gl_djh = ? and coalesce(t_fk, '') <> ? limit 1"),
                    {visit, kRefunded})
                 .isValid())
            Exec(QStringLiteral("update jxc_mzd set ls_sfzt = ? where gl_djh = ?"), {kRefunded, visit});
        Exec(QStringLiteral("update jxc_hzzl set hz_zje = coalesce(hz_zje, 0) - ? where hz_sn = ?"), {all, patient});
        // Money returned to the prepaid balance raises hz_zhje but not hz_czje, because it is not
        // a new top-up.
        if (accountCode == kBalanceAccount)
            Exec(QStringLiteral("update jxc_hzzl set hz_zhje = coalesce(hz_zhje, 0) + ? where hz_sn = ?"), {all, patient});
        // Clears the ticks, so calling again without a new selection finds a sum of 0 and is
        // refused.
        Exec(QStringLiteral("update jxc_mzxzb set ls_sele = 0 where ") + OwnRows(), OwnParams());
    });
    if (o && number) *number = no;
    return o;
}

QStringList RefundNumbersOf(const QString& recordNumber) {
    // A refund's own number needs no lookup. For any other number the refund records pointing to
    // it through gl_djh2 are collected, oldest first.
    if (recordNumber.startsWith(QLatin1String("TK"), Qt::CaseInsensitive)) return {recordNumber};
    QStringList out;
    const Rows r = Sel(QStringLiteral("select gl_djh from jxc_mzsf where gl_djh2 = ? and gl_djh like 'TK%' order by id"),
                       {recordNumber});
    for (int i = 0; i < r.size(); ++i) out << r.s(i, "gl_djh");
    return out;
}

// ------------------------------------------------------------------ lists

namespace {

// Conditions and their values are appended side by side, since the placeholders are filled by
// position; a new condition must add its value at the same point. The inner join leaves out
// records whose patient no longer exists.
Statement chargeList(const ChargeFilter& f, const QString& state, bool newestFirst) {
    Statement s;
    s.sql = QStringLiteral(
        "select s.id, s.gl_djh, substr(s.ls_xsrq, 1, 10) as jzrq, s.ls_xsrq, s.gh_xh, s.hz_sn, h.hz_name, h.hz_sex, "
        "h.hz_tele, h.hz_zhje, s.a_name, s.ls_yfje, s.ls_sfje, coalesce(s.ls_yfje, 0) - coalesce(s.ls_sfje, 0) as wfje, "
        "s.ls_sfzt, s.ls_qzzt, s.ls_kmmc, s.t_fksj, s.t_fkr, s.ls_tkje, s.t_tksj, s.gl_djh2, s.t_tkr "
        "from jxc_mzsf s inner join jxc_hzzl h on h.hz_sn = s.hz_sn where s.ls_xsrq >= ? and s.ls_xsrq <= ? "
        "and s.ls_sfzt = ?");
    // The times are compared as text. A bare start date sorts before any time on that day, and
    // PeriodEnd supplies the last second of the final day, so both days are included.
    s.params << f.from.toString(QStringLiteral("yyyy-MM-dd")) << PeriodEnd(f.to) << state;
    if (!f.doctor.isEmpty()) {
        s.sql += QStringLiteral(" and s.a_name = ?");
        s.params << f.doctor;
    }
    const QString key = PatientKeywordCondition(f.keyword, s.params);
    if (!key.isEmpty()) s.sql += QStringLiteral(" and ") + key;
    s.sql += newestFirst ? QStringLiteral(" order by s.id desc") : QStringLiteral(" order by s.id");
    return s;
}

}  // namespace

Statement WaitingCharges(const ChargeFilter& f) { return chargeList(f, kUnpaid, false); }
Statement SettledCharges(const ChargeFilter& f) { return chargeList(f, kPaid, true); }

// Joins three tables into one column layout, named by the first select, so each part must keep the
// same number and order of columns. Paid, unpaid and refunded lines all appear. The registration
// fee shows the billed amount, or the collected one where the fee was waived. Sorting goes by
// position: kind first, then row id.
Statement ChargeLines(const QString& visit) {
    return {QStringLiteral(
                "select 1 as dsort, g.id, '门诊挂号' as gname, '次' as dw_name, "
                "case when g.gh_fycl <> ? then g.gh_fy else g.gh_sjfy end as ls_dj, 1 as ls_sl, "
                "case when g.gh_fycl <> ? then g.gh_fy else g.gh_sjfy end as ls_zje, '' as t_dcyl, '' as t_yf, "
                "'' as t_pl, '' as ls_bz, g.gh_sfzt as t_fk, g.t_fksj, '' as t_fy from jxc_ghxxb g where g.gl_djh = ? "
                "union all select 2, j.id, j.xm_name, j.xm_dw, j.ls_dj, j.ls_sl, j.ls_zje, '', '', '', j.ls_note, j.t_fk, "
                "j.t_fksj, '' from jxc_mzjcd j where j.gl_djh = ? "
                "union all select 3, s.id, g.g_name, g.dw_name, s.ls_dj, s.ls_sl, s.ls_zje, s.t_dcyl, s.t_yf, s.t_pl, "
                "s.ls_bz, s.t_fk, s.t_fksj, s.t_fy from jxc_mzsp s left join jxc_goods g on g.g_sn = s.g_sn "
                "where s.gl_djh = ? order by 1, 2"),
            {kFeeWaived, kFeeWaived, visit, visit, visit}};
}

// The keyword's values go into the parameters before the limit, matching the order of the
// placeholders. An empty keyword condition lists every patient.
Statement Patients(const QString& keyword, int limit) {
    Statement s;
    s.sql = QStringLiteral("select h.id, h.hz_sn, h.hz_name, h.hz_sex, h.hz_tele, h.hz_zhje, h.hz_zje, h.hz_czje, "
                           "h.hz_birthday, h.hz_sg, h.hz_tz, h.hz_hf, h.hz_sy, h.hz_jg, h.hz_jzrq, h.hz_lxr, h.hz_lxtele, "
                           "h.hz_gx, h.hz_shr, h.hz_shtele, h.hz_address, h.hz_card from jxc_hzzl h");
    const QString key = KeywordCondition({QStringLiteral("h.hz_name"), QStringLiteral("h.hz_card"),
                                          QStringLiteral("h.hz_tele"), QStringLiteral("h.hz_address")},
                                         keyword, s.params);
    if (!key.isEmpty()) s.sql += QStringLiteral(" where ") + key;
    s.sql += QStringLiteral(" order by h.id desc");
    if (limit > 0) {
        s.sql += QStringLiteral(" limit ?");
        s.params << limit;
    }
    return s;
}

Statement TopUps(const QString& patient) {
    return {QStringLiteral("select id, gl_djh, cz_rq, cz_je, cz_kmmc, a_name, hz_sn from jxc_mzcz where hz_sn = ? "
                           "order by id desc"),
            {patient}};
}

}  // namespace clinic
