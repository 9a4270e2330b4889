#include "services/clinic/deskmoney.h"

#include "platform/os/clock.h"
#include "services/clinic/clinicbase.h"
#include "services/core/context.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"

#include <cmath>

using namespace posting;

namespace clinic::deskmoney {

bool IsBalance(const QString& account) { return !account.isEmpty() && account == AccountName(kBalanceAccount); }

void Income(const QString& number, const QString& type, double amount, const QString& account, const QString& note,
            const QString& caption) {
    const QString today = os::Clock::todayText();
    const QString walk =
        PostIncomeRow(number, today, amount, kClinicStaff, note, IsBalance(account) ? kNoAccountName : account, type, caption);
    if (!walk.isEmpty()) RecalcAccountBalances(walk, today);
}

void Money(const QString& number, const QString& kind, double amount, const QString& account, const QString& partyName,
           const QString& partyCode, const QString& note) {
    if (std::llround(amount * 1e6) == 0 || IsBalance(account) || !ExpenseMovesMoney(account)) return;
    const QString today = os::Clock::todayText();
    const QString handler =
        ScalarText(QStringLiteral("select u_name from jxc_user where u_sn = ? limit 1"), {kClinicStaff});
    InsertCashRow(today, number, kind, amount, handler, partyName, partyCode, QString(), account, note);
    RecalcAccountBalances(account, today);
}

QString PatientName(const QString& patient) {
    return ScalarText(QStringLiteral("select hz_name from jxc_hzzl where hz_sn = ? order by id limit 1"), {patient});
}

}  // namespace clinic::deskmoney
