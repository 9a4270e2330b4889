// The clinic's statistics without widgets: the statements of the five tabs
// of the statistics window (charges and refunds, registrations, treatment
// items, the doctors' turnover, patient top-ups), each over the clinic's
// own records of a period, and the doctor summary written into the
// operator's scratch rows of this program (jxc_jxchz) before it is read.
#pragma once

#include "services/clinic/clinicbase.h"

#include <QDate>

namespace clinic {

struct StatsFilter {
    QDate from, to;
    QString keyword;   // tabs 2, 3, 5: in the patient's name or phone
    QString account;   // tabs 1, 5: the account's name; "" for every account
    enum class Records { All, Charges, Refunds } records = Records::All;  // tab 1
    QString item;      // tab 3: the item's name; "" for every item
    QString doctor;    // tab 4: "" for every doctor
};

// Tab 1: the charge records of the period, each once with its patient (or
// the walk-in buyer), newest first.
Statement ChargeRecordStats(const StatsFilter& f);
// Tab 2: registrations seen or cancelled ("1", "3"), one by one or per day;
// a fee refunded at either desk counts 0 collected (the detail shows it so).
Statement RegistrationStats(const StatsFilter& f);
Statement RegistrationDays(const StatsFilter& f);
// Tab 3: paid item lines with their refunds as rows of their own, or paid
// items per day and item.
Statement ItemStats(const StatsFilter& f);
Statement ItemDays(const StatsFilter& f);
// Tab 4: the seven kinds of the doctors' turnover (fees, waived fees, fee
// refunds, items, item refunds, drugs, drug refunds).
Statement DoctorStats(const StatsFilter& f);
// Tab 4's summary: the operator's scratch rows replaced by the period's
// registrations (their fees as tab 2 counts them), items and drugs per day
// and doctor (one write transaction), then read per day and doctor.
Outcome WriteDoctorSummary(const StatsFilter& f);
Statement DoctorDays();
// Tab 5: the top-ups and balance refunds of the period, newest first.
Statement TopUpStats(const StatsFilter& f);

}  // namespace clinic
