// The clinic's cash desk without widgets: a visit charged (the deferred
// registration fee, the item lines and the drug lines still open), the
// patients' prepaid balances topped up and refunded, and paid lines
// refunded; the desk's lists.
//
// Each is one write transaction that reads the balance and the line states
// again inside it: a balance is never overdrawn by two desks, a line paid,
// refunded or dispensed meanwhile is refused, and a charge whose amount due
// moved since its dialog opened is refused. The prepaid balance's account
// "100005" pays charges only; it never takes a top-up or a balance refund.
#pragma once

#include "services/clinic/clinicbase.h"

#include <QDate>
#include <QVector>

namespace clinic {

// ------------------------------------------------------------------ charge
struct ChargeDue {
    QString visit;
    QString patient;
    QString queue;         // gh_xh of the charge record
    bool confirmed = false;  // the visit's diagnosis is confirmed
    bool cancelled = false;  // refunded at the registration desk ("3"): owes nothing
    double fee = 0;        // "待收挂号费"
    double items = 0;      // "待收诊疗项目总计"
    double drugs = 0;      // "待收处方药费总计"
    double due = 0;        // D, the three together
    double total = 0;      // T, what the visit billed, paid or not
    double balance = 0, spent = 0, toppedUp = 0;  // hz_zhje, hz_zje, hz_czje
    bool found = false;
};
// What a visit owes now, and its patient's account. A visit cancelled with
// its fee refunded owes nothing.
ChargeDue ReadChargeDue(const QString& visit);
// "该挂号单已取消，不能收费！" for a visit the registration desk refunded
// and cancelled (a list read before the refund still shows it).
Outcome CheckCharge(const QString& visit);
// Charges the visit into the account: everything open is paid, the visit's
// record, income row (fee and items only), registration, lines, diagnosis
// and patient written, and the money booked in the account (the income
// row's journal row, the drugs' own row "处方开药单"); from "100005" the
// balance pays ("该患者的账户余额不足以支付本次费用！" above it) and no account
// moves. Drugs leave stock only when they are handed out. A cancelled
// visit is refused (CheckCharge, read again inside); `shownDue` is what the
// dialog showed: a visit whose due amount moved meanwhile is refused as
// changed. Answers the payment time the receipt lists.
Outcome ChargeVisit(const QString& visit, const QString& accountCode, double shownDue, QString* paymentTime = nullptr);

// ------------------------------------------------------------------ balance
// A patient's account: hz_zhje, hz_zje, hz_czje.
struct PatientAccount {
    double balance = 0, spent = 0, toppedUp = 0;
};
PatientAccount ReadPatientAccount(const QString& patient);
// The amount of a CZ record (negative for a balance refund).
double TopUpAmount(const QString& number);
// The account a visit was charged to (its record's ls_kmmc).
QString ChargeAccount(const QString& visit);
// A top-up (above 0, "充值金额必须大于0！") into any account but "100005",
// booked there ("门诊充值"); answers the CZ number.
Outcome TopUp(const QString& patient, double amount, const QString& accountCode, QString* number = nullptr);
// "该患者账户没有余额，不能退款！" for a patient without a balance.
Outcome CheckBalanceRefund(const QString& patient);
// A balance refund (above 0, not above the balance read inside), out of any
// account but "100005" ("门诊余额退款"); answers the CZ number.
Outcome RefundBalance(const QString& patient, double amount, const QString& accountCode, QString* number = nullptr);

// ------------------------------------------------------------------ refund
// "该单据已发药，不能退款！" for a visit whose drugs went out.
Outcome CheckLineRefund(const QString& visit);
// The refundable lines of the visit staged in the operator's rows of
// jxc_mzxzb (this program's): the deferred fee collected, paid items, paid
// undispensed drugs; none ticked.
void StageRefundLines(const QString& visit);
// The staged rows: id, dsort, id2, xm_name, xm_dw, ls_dj, ls_sl, ls_zje, ls_sele.
Statement RefundLines();
// Ticks or unticks a staged row (stored in the row); the ticked total.
void SetRefundTick(qint64 rowId, bool ticked);
double RefundTickedTotal();
// Refunds the ticked rows into the account (A above 0, "请选择需要退款的项目！"):
// a TK record tied to the visit both ways (its gl_djh2 the visit, the
// visit's record's gl_djh2 the TK number), the income row of fee and items,
// the lines' states, the diagnosis record, the patient; the money paid back
// out of the account (the income row's journal row, the drugs' own row
// "门诊退款"), or into the prepaid balance from "100005". A line refunded or
// dispensed meanwhile is refused. Answers the TK number.
Outcome RefundLines(const QString& visit, const QString& accountCode, QString* number = nullptr);
// The refund numbers of a charge record: its own for a TK record, every
// refund of the visit for a visit's record.
QStringList RefundNumbersOf(const QString& recordNumber);

// ------------------------------------------------------------------ lists
struct ChargeFilter {
    QDate from, to;
    QString doctor;   // a_name of the record; "" for every doctor
    QString keyword;  // in the patient's name, ID card or phone
};
// Records waiting for payment (tab 1, by id) or settled (tab 2, newest first).
Statement WaitingCharges(const ChargeFilter& f);
Statement SettledCharges(const ChargeFilter& f);
// The lines of a visit: the registration fee, the items, the drugs.
Statement ChargeLines(const QString& visit);
// Patients, the newest `limit` (0: all), searched in name, card, phone and address.
Statement Patients(const QString& keyword, int limit);
// A patient's top-ups and balance refunds, newest first.
Statement TopUps(const QString& patient);

}  // namespace clinic
