/*
 * Books what the clinic's desks take and pay back, and links a refund to its visit. Income and
 * Money first write their row and then recalculate the account from today; both keep the prepaid
 * balance's account out of the journal. RefundRecord writes charge records only, so the money
 * itself has to be booked separately. Nothing here opens a transaction.
 */
#include "services/clinic/deskmoney.h"

#include "platform/os/clock.h"
#include "services/clinic/clinicbase.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"

#include <cmath>

using namespace posting;

namespace clinic::deskmoney {

// Accounts are compared by name. The test for empty comes first because AccountName answers ""
// when the account does not exist, and a blank account would then count as the balance.
bool IsBalance(const QString& account) { return !account.isEmpty() && account == AccountName(kBalanceAccount); }

void Income(const QString& number, const QString& type, double amount, const QString& account, const QString& note,
            const QString& caption) {
    const QString today = os::Clock::todayText();
    const QString walk =
        PostIncomeRow(number, today, amount, kClinicStaff, note, IsBalance(account) ? kNoAccountName : account, type, caption);
    // An empty answer means no account was moved, so there is nothing to recalculate.
    if (!walk.isEmpty()) RecalcAccountBalances(walk, today);
}

void Money(const QString& number, const QString& kind, double amount, const QString& account, const QString& partyName,
           const QString& partyCode, const QString& note) {
    // Amounts are compared in millionths, so a rounding rest such as 0.0000004 counts as 0.
    if (std::llround(amount * 1e6) == 0 || IsBalance(account) || !ExpenseMovesMoney(account)) return;
    const QString today = os::Clock::todayText();
    const QString handler =
        ScalarText(QStringLiteral("select u_name from jxc_user where u_sn = ? limit 1"), {kClinicStaff});
    InsertCashRow(today, number, kind, amount, handler, partyName, partyCode, QString(), account, note);
    RecalcAccountBalances(account, today);
}

QString RefundRecord(const QString& visit, double payable, double paid, const QString& refundAccount,
                     const QString& name, const QString& time, QString* patient) {
    const Rows rec = Sel(QStringLiteral("select hz_sn, gh_xh, ls_kmmc from jxc_mzsf where gl_djh = ? order by id limit 1"),
                         {visit});
    // A visit without a charge record takes its patient from the registration.
    const QString who = rec.empty() ? ReadVisit(visit).patient : rec.s(0, "hz_sn");
    const QString no =
        NextDocNoForDate(QStringLiteral("jxc_mzsf"), QStringLiteral("gl_djh"), QStringLiteral("TK"), os::Clock::todayText());
    // The refund record and its visit name each other.
    Exec(QStringLiteral("insert into jxc_mzsf (gl_djh, ls_xsrq, t_fksj, ls_yfje, ls_sfje, ls_tkje, u_sn, de_sn, ls_name, "
                        "a_name, t_fkr, ls_kmmc, ls_sfzt, gh_xh, hz_sn, gl_djh2) "
                        "values (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {no, time, time, -payable, -paid, kClinicStaff, kClinicStaff, name, CurrentOperatorName, CurrentOperatorName,
          rec.empty() ? refundAccount : rec.s(0, "ls_kmmc"), kPaid, rec.s(0, "gh_xh"), who, visit});
    // Only the visit's own record is changed; the new one carries the TK number.
    Exec(QStringLiteral("update jxc_mzsf set gl_djh2 = ?, t_tksj = ?, t_tkr = ?, ls_kmmc2 = ? where gl_djh = ?"),
         {no, time, CurrentOperatorName, refundAccount, visit});
    if (patient) *patient = who;
    return no;
}

QString PatientName(const QString& patient) {
    return ScalarText(QStringLiteral("select hz_name from jxc_hzzl where hz_sn = ? order by id limit 1"), {patient});
}

}  // namespace clinic::deskmoney
