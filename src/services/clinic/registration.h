// The clinic's registration desk without widgets: a patient registered with
// a doctor for one visit, the fee collected, waived, refunded, the visit
// time changed, and the lists of registrations and of the waiting queue.
//
// Each change is one write transaction that reads again what it checks: the
// queue, case and registration numbers are drawn inside the registration's
// transaction, so two desks registering at one moment never share one; a
// refund or a time change re-reads the registration's state there.
#pragma once

#include "services/clinic/clinicbase.h"

#include <QDate>
#include <QDateTime>

namespace clinic {

// A patient found by ID card: the oldest patient holding it.
struct PatientFound {
    QString code, name, birthday, phone, sex;
    bool found = false;
};
// The card is trimmed and cleaned (SanitizeInput) first; nothing is found
// for an empty card.
PatientFound FindPatientByCard(const QString& card);

// What the registration panel holds.
struct RegistrationInput {
    QString name;
    QString card;
    QDate birthday;
    QString phone;
    QString sex;          // "男" or "女"
    QString doctor;       // the doctor's name
    double fee = 0;       // the doctor's fee shown
    QString feeHandling;  // kFeeCharged or kFeeWaived
    QDateTime visitTime;  // as picked
};
struct Registered {
    QString number;   // GH...
    QString patient;  // hz_sn
    QString queue;    // gh_xh
    QString caseNo;   // gh_blxh
    bool newPatient = false;
};
// The visit time stored for a picked time: the picked moment, or now when it
// lies before the start of the current hour.
QString VisitTimeText(const QDateTime& picked);
// Registers: name and phone required ("姓名和手机不能空！"); the patient found
// by ID card (the oldest, left unchanged) or created; the day's queue and
// case numbers and the registration number; the registration ("待就诊",
// "未结清") and its charge record.
Outcome Register(const RegistrationInput& in, Registered* out = nullptr);

// The amount the fee dialog collects: the fee, or 0 when it is waived.
double FeeToCollect(const Visit& v);
// Collects the fee of a registration whose fee is still open into the
// account (any but the prepaid balance's): the registration settled, the
// patient's total raised, the charge record's payment, an income row with
// its journal row in the account when the amount is above 0. Answers the
// amount in *collected.
Outcome CollectFee(const QString& number, const QString& accountCode, double* collected = nullptr);
// A waived fee whose dialog was left: settled as "现金" without a collection.
Outcome CloseWaivedFee(const QString& number);

// The refund's refusals as the desk checks them before its dialog:
// "该挂号单的费用为0，不能退款！", "该挂号单不是待就诊状态，不能退款！".
Outcome CheckRefund(const Visit& v);
// Refunds a waiting registration's collected fee and cancels the visit:
// "已取消", "已退款", the patient's total lowered (not below 0), the fee
// paid back today out of the account it came into (a negative income row
// with its journal row; into the prepaid balance when it paid). The visit's
// charge record keeps its day and amounts and is closed ("已结清"); a TK
// refund record of today gives them back (deskmoney::RefundRecord), and
// the registration names it (gl_djh2). A cancelled visit owes the cash desk
// nothing.
// Answers the amount refunded.
Outcome RefundRegistration(const QString& number, double* refunded = nullptr);

// "不能修改就诊时间，就诊状态必须是待就诊！" unless the visit waits.
Outcome CheckVisitTimeChange(const Visit& v);
// A waiting visit's new time; refused when it lies before the start of the
// current hour ("就诊时间不能小于当前时间！").
Outcome ChangeVisitTime(const QString& number, const QDateTime& picked);

// ------------------------------------------------------------------ lists
struct RegistrationFilter {
    QDate from, to;
    QString state;    // gh_zttxt; "" for every state
    QString doctor;   // gh_ys; "" for every doctor
    QString keyword;  // in the patient's name, ID card or phone
};
// The registrations of days from..to (gh_rq), newest first, with their
// patients.
Statement RegistrationList(const RegistrationFilter& f);
// The waiting queue: visits waiting or being diagnosed whose visit time lies
// in the period, in registration order.
Statement QueueList(const RegistrationFilter& f);

}  // namespace clinic
