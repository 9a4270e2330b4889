// Goods reminders (jxc_tx) and the lists of the today's-events window,
// without any window: which reminders are due at start-up, the statements of
// the five pages and of the reminder list, and the writing of a reminder.
#pragma once

#include "shell/sqlstatement.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace reminders {

inline const QString kAllStaff = QStringLiteral("全体人员");
inline const QString kAtStart = QStringLiteral("程序启动时");

// tx_fs: once, daily, weekly, monthly.
enum Kind { Once = 1, Daily = 2, Weekly = 3, Monthly = 4 };
// The text of a kind ("提醒一次" ...); "" outside 1..4.
QString KindText(int kind);

// What the reminder dialog edits.
struct Reminder {
    QString recipient = kAllStaff;  // tx_dx: an operator's name or "全体人员"
    int kind = Once;                // tx_fs
    QDate date;                     // once
    QVector<int> weekdays;          // weekly: 1 Monday .. 7 Sunday
    int monthDay = 1;               // monthly: 1 .. 31
    bool expiry = true;             // tx_flag "2" expiry, "1" stock alarm
    int days = 10;                  // tx_ts of an expiry reminder
};

// tx_sj as stored: the date ("yyyy-MM-dd", "" without one), "程序启动时",
// "每周" + ascending weekday digits separated by commas ("" when none is
// ticked), "每月" + two-digit day + "日".
QString TimeText(const Reminder& r);
// A stored row read back into the dialog's terms.
Reminder FromRow(const QString& flag, int kind, const QString& timeText, const QString& days, const QString& recipient);

// Appends a reminder for the goods, entered today by the operator. Returns its id.
qint64 AddReminder(const Reminder& r, const QString& goodsCode, const QString& operatorName);
// Rewrites a reminder (goods, entry date and id kept) and marks it not shown.
void ModifyReminder(qint64 id, const Reminder& r, const QString& operatorName);
void DeleteReminder(qint64 id);

// ----------------------------------------------------------- start-up check
// The ids of the reminders due at a start on `today` for the operator:
// for the operator or all staff, and daily ("程序启动时"), or once on today
// and not yet shown, or monthly on today's day, or weekly on today's weekday.
QVector<qint64> DueReminderIds(const QString& operatorName, const QDate& today);
// Marks the reminders shown (tx_zt "1").
void MarkShown(const QVector<qint64>& ids);
// jxc_txdisp: t_sjtx "0" opens the today's-events window at every start.
bool EventsWindowAtEveryStart();
void SetEventsWindowAtEveryStart(bool atEveryStart);

// ------------------------------------------------------------- the pages
// Search texts are matched as parts of the columns named; the caller passes
// them trimmed and cleaned.

// Goods reminders of the range d1 .. d2 ("yyyy-MM-dd") as seen on `today`.
SqlStatement GoodsRemindersSql(const QString& text, const QDate& d1, const QDate& d2, const QDate& today);
// Goods below their minimum stock, over all warehouses ("-1") or in one.
SqlStatement StockAlarmSql(const QString& warehouseCode, const QString& text);
// The month batches must expire in or before to be listed: today + days.
QString ExpiryLimitMonth(const QDate& today, int days);
// Batches with stock whose expiry month (the first seven characters of
// t_yxq, so "2024-05" and "2024-05-20" alike) is not after the limit month.
SqlStatement ExpirySql(const QString& warehouseCode, const QString& text, const QDate& today, int days);
// Customers whose last receivable row leaves a balance; restricted to one
// customer when a code is given, and by the partner warehouse rule.
SqlStatement ReceivablesSql(const QString& customerCode);
// Suppliers with a licence expiring on or before today + days.
SqlStatement SupplierLicencesSql(const QString& text, const QDate& today, int days);
// The reminder list: entered in d1 .. d2, newest first.
SqlStatement ReminderListSql(const QString& text, const QDate& d1, const QDate& d2);
// The customer picker of the receivables page (customers with their type).
SqlStatement CustomerPickerSql();

// The expiry page's starting day count: tx_ts of the newest expiry reminder
// not yet shown (else of the newest one), "1" when there is none.
QString DefaultExpiryDays();

}  // namespace reminders
