// What the clinic's rules share: the words its state columns hold, the
// statement a list is opened with, and the small readings every clinic form
// makes of a visit (the registration row with its patient).
//
// The clinic keys every visit by its registration number ("GH" + yymmdd +
// serial) in jxc_ghxxb, jxc_mzd, jxc_mzjcd, jxc_mzsp and jxc_mzsf; a
// patient is jxc_hzzl by hz_sn.
#pragma once

#include "services/core/liststatement.h"
#include "services/core/outcome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace clinic {

// ------------------------------------------------------------ visit states
// gh_zt / gh_zttxt of jxc_ghxxb.
inline const QString kStateWaiting = QStringLiteral("0");
inline const QString kStateConfirmed = QStringLiteral("1");
inline const QString kStateDiagnosing = QStringLiteral("2");
inline const QString kStateCancelled = QStringLiteral("3");
inline const QString kWaitingText = QStringLiteral("待就诊");
inline const QString kConfirmedText = QStringLiteral("已确诊");
inline const QString kDiagnosingText = QStringLiteral("诊断中");
inline const QString kCancelledText = QStringLiteral("已取消");
// The diagnosis's confirmation state (ls_qzzt).
inline const QString kPendingDiagnosis = QStringLiteral("待确诊");

// --------------------------------------------------- payment and dispensing
inline const QString kUnpaid = QStringLiteral("未结清");
inline const QString kPaid = QStringLiteral("已结清");
inline const QString kRefunded = QStringLiteral("已退款");
inline const QString kUndispensed = QStringLiteral("未发药");
inline const QString kDispensed = QStringLiteral("已发药");

// ------------------------------------------------------------ fee handling
inline const QString kFeeCharged = QStringLiteral("挂号后收费");
inline const QString kFeeWaived = QStringLiteral("免除挂号费");

// The prepaid balance's account of jxc_yhzh: it pays charges only.
inline const QString kBalanceAccount = QStringLiteral("100005");
inline const QString kCashAccountName = QStringLiteral("现金");
// Employee and department every clinic record carries.
inline const QString kClinicStaff = QStringLiteral("100001");

// A list's statement, its bound values and how its count and totals are
// read (the forms open it as it is).
using Statement = ListStatement;

// A keyword's condition over columns: one of them contains it, as cleaned
// (SanitizeInput, the form names, cards and notes are stored in) or as
// typed (numbers and phones keep their "-"); "" for an empty keyword. "%"
// and "_" stand for themselves.
QString KeywordCondition(const QStringList& columns, const QString& keyword, QVariantList& params);
// The same over the patient columns (alias "h"): name, ID card, phone.
QString PatientKeywordCondition(const QString& keyword, QVariantList& params);
// The end of a period as stored texts compare: the day and " 23:59:59".
QString PeriodEnd(const QDate& to);

// The doctors: operators whose a_flag is not 0, in id order, with their
// registration fee.
struct Doctor {
    QString name;
    double fee = 0;
};
QVector<Doctor> Doctors();

// The accounts of jxc_yhzh in id order (code and name); without the prepaid
// balance's account unless asked.
struct Account {
    QString code;
    QString name;
};
QVector<Account> Accounts(bool withBalance);
// The name of the account of the code; "" when there is none, or when it is
// the prepaid balance's and that may not be used (`balanceAllowed` false).
QString AccountName(const QString& code, bool balanceAllowed = true);

// "32岁(1993-03-05)": the age shown beside a patient's name, in whole years
// to the day (AgeInYears of services/core/formats.h).
QString AgeText(const QString& birthday);

// A visit as the clinic forms show it: the registration and its patient.
struct Visit {
    QString number;  // gl_djh
    QString patient;  // hz_sn
    QString name, card, birthday, phone, sex, address;
    QString doctor;   // gh_ys
    QString queue;    // gh_xh
    QString caseNo;   // gh_blxh
    QString registered;  // gh_rq
    QString visitTime;   // gh_jzsj
    QString state;       // gh_zt
    QString stateText;   // gh_zttxt
    double fee = 0;          // gh_fy
    QString feeHandling;     // gh_fycl
    double collected = 0;    // gh_sjfy
    QString feeState;        // gh_sfzt
    QString feeAccount;      // gh_sffs
    bool found = false;
};
// The visit of the registration number; `found` false when there is none.
Visit ReadVisit(const QString& number);

}  // namespace clinic
