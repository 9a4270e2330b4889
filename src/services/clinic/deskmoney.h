// The money the clinic's desks take and pay back, booked in the cash book
// the moment it changes hands, in the account chosen at the desk; internal
// to services/clinic. Every routine runs inside the caller's transaction,
// dates what it writes today and walks the account it booked from today.
//
// The prepaid balance's account ("100005") holds no money: the balance was
// booked in the account it was topped up into, so paying from it, or a
// refund into it, moves no account (its income row names none).
#pragma once

#include <QString>

namespace clinic::deskmoney {

// Whether the account (a name) is the prepaid balance's.
bool IsBalance(const QString& account);
// An audited income row of jxc_yyfy of the number (income "2", staff and
// department "100001", the operator), signed (below 0 for a refund), with
// the journal row its audit writes ("收入收款") in the account; in the
// prepaid balance's account the row names no account and has none.
void Income(const QString& number, const QString& type, double amount, const QString& account, const QString& note,
            const QString& caption);
// Money taken in (above 0) or paid back (below 0) at a desk through the
// account, not counted by an income row: one checked journal row of the
// kind, with the patient or buyer as party and the clinic's staff member
// as handler; nothing for 0 or the prepaid balance.
void Money(const QString& number, const QString& kind, double amount, const QString& account, const QString& partyName,
           const QString& partyCode, const QString& note);
// A refund of the visit as the charge records keep it, dated `time`: a
// record of its own numbered "TK" of the day (payable and paid the given
// amounts negated, "已结清", the account the visit's record names, the
// visit's queue number and patient, its gl_djh2 the visit), and the visit's
// record naming it (gl_djh2, t_tksj, t_tkr, ls_kmmc2 the account paid back
// through). The visit's record keeps its amounts and date: the day it was
// paid keeps its figures, the refund counts on its own day. Answers the TK
// number; `patient` gets the visit's patient.
QString RefundRecord(const QString& visit, double payable, double paid, const QString& refundAccount,
                     const QString& name, const QString& time, QString* patient = nullptr);
// The name of a patient (hz_sn), "" when there is none.
QString PatientName(const QString& patient);

}  // namespace clinic::deskmoney
