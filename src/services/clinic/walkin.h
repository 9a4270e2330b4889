// Walk-in drug sales at the clinic counter without widgets: the lines of a
// sale being entered (the operator's own, under a number settled at every
// line written), the save that takes payment and hands the drugs out in one
// transaction (number settled, header, charge record and its money in the
// sale's account, lines paid and dispensed, the sale posted by
// PostClinicSale), the lines handed out again and taken back later (the
// customer pays for them again, is paid back for them), and the query of
// saved sales.
//
// Before a save the lines are checked against the default warehouse's
// stock: short with negative stock off refuses, short with it on asks.
#pragma once

#include "services/clinic/clinicbase.h"
#include "services/clinic/diagnosis.h"

#include <QDate>
#include <QStringList>

namespace clinic {

// A new sale's proposed number (the day's next "MZ").
QString NextWalkInNumber();
// The number a new sale starts under: the sale this operator's program left
// entered and unsaved (a program started again finds it), else the next.
QString WalkInNumberToStart();
// The operator's lines entered under the number.
Statement WalkInEntryLines(const QString& number);
// What they come to ("应收金额"), the pseudo-goods left out.
double WalkInAmount(const QString& number);
// Adds (with the number settled first: another operator's lines under it
// send this sale to a fresh number, answered in *number) or changes a line.
Outcome SaveWalkInLine(const DrugLineInput& line, qint64* id = nullptr, QString* number = nullptr);
Outcome DeleteWalkInLine(qint64 lineId);

// Before the save: a sale without lines is refused ("单据中没有业务发生，
// 不能保存！"), lines short of stock refused or asked about, then the
// confirmation "单据保存后当前诊断即完成，确认吗？".
Checks CheckWalkInSave(const QString& number);
struct WalkInSale {
    QString number;  // proposed
    QString name, sex, phone, note;
    QString accountCode;  // not "100005"
};
// Saves, takes payment, hands out and posts the sale; answers the number
// it was saved under.
Outcome SaveWalkIn(const WalkInSale& sale, QString* savedNumber = nullptr);
// Drops the operator's lines entered under the number.
Outcome DiscardWalkIn(const QString& number);

// ------------------------------------------------------------ after saving
// A saved sale's buyer and time.
struct WalkInBuyer {
    QString name, phone, sex, time, account;
    bool found = false;
};
WalkInBuyer ReadWalkIn(const QString& number);
// "该单据药品发放已经完成，无需发药！" when nothing waits to be handed out;
// "该单据药品尚未发放，不能撤回！" when nothing was handed out.
Outcome CheckHandOut(const QString& number);
Outcome CheckTakeBack(const QString& number);
// The lines each dialog shows: paid and not handed out, paid and handed out.
Statement HandOutLines(const QString& number);
Statement TakeBackLines(const QString& number);
// Hands out / takes back the chosen lines with their charge record, its
// money taken in or paid back through the sale's account, and log line, and
// re-posts the sale ("请选择药品进行发放！", "请选择需要撤回的药品！").
Outcome HandOut(const QString& number, const QStringList& lineIds, int* changed = nullptr);
Outcome TakeBack(const QString& number, const QStringList& lineIds, int* changed = nullptr);

// ------------------------------------------------------------------ query
struct WalkInFilter {
    QDate from, to;
    QString keyword;  // in the number, the customer's name, phone or the remark
    bool newestFirst = true;
};
Statement WalkInSales(const WalkInFilter& f);
Statement WalkInLines(const QString& number);

}  // namespace clinic
