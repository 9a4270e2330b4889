// Master codes, goods-class and goods codes, member numbers, document
// numbers and the small existence probes used around saving and auditing.
// Codes and numbers are computed afresh from the stored rows each time;
// nothing is reserved. Table and column names come from the calling code and
// are checked against the database; every value is bound.
#pragma once

#include "services/core/sqlident.h"

#include <QString>

// Next master code of the main database: the largest numeric code of the
// column plus one; "100001" when the table has no numeric code.
QString NextCode(const QString& table, const QString& codeColumn);
// The same on the account-set registry database.
QString NextAccountSetCode(const QString& table, const QString& codeColumn);
// Next member number: the largest 6-character numeric number plus one;
// "100001" when there is none or the result is shorter than 6 characters.
QString NextMemberNo(const QString& table, const QString& numberColumn);

// Code for the goods-class row with key gc_key: a top-level class (parent
// key 1) gets the next 4-digit code from "1000"; a child gets its parent's
// code followed by a 3-digit serial from "100".
QString NextGoodsClassCode(const QString& gcKey);
// Next 8-digit goods code beginning with the class code (or class ID).
QString NextGoodsCode(const QString& classCode);

// The latest day a document may carry is a year from today: a later date
// (a year typed by mistake, a scanner's code landing in a date box) is
// refused in these words, naming the date and today. "" for a date that may
// be used; a date with a time of day is judged by its day.
QString DocumentDateRefusal(const QString& date);

// Next document number for today / for a date "yyyy-MM-dd": prefix, the date
// as "yymmdd" and a five-digit serial from 10001. For XS the terminal's
// jxc_posxssp and jxc_lsxssptemp count too, for XT jxc_posthsp, for YS, YF,
// SK and FK jxc_ysyfk_dj.
QString NextDocNo(const QString& table, const QString& numberColumn, const QString& prefix);
QString NextDocNoForDate(const QString& table, const QString& numberColumn, const QString& prefix,
                         const QString& dateText);
// A number for the date held in neither the header nor the lines table of a
// kind: the larger of NextDocNoForDate over each.
QString NextDocNoOverBoth(const QString& header, const QString& lines, const QString& numberColumn,
                          const QString& prefix, const QString& dateText);
// True when the number is held in the table by a row of another operator
// (or, for XS/XT, by the terminal's lines or the sales scratch lines).
bool IsDocNoUsedByOther(const QString& table, const QString& numberColumn, const QString& docNo);
// Repairs a number that two operators issued at once (kinds "CJ", "CT", "CD",
// "XS", "XT", the goods issue "CK" and the stock documents "DB", "BS", "BY", "CF", "KB", the customer borrow "JH"): an audited document keeps it, or else the first operator by name;
// every other unaudited header with the number gets a fresh number for its own
// date, with its operator's lines. No document is deleted. One transaction.
// Returns the number the current operator's unaudited document carries
// afterwards (docNo when it kept it or has none), so an audit that follows
// reads the right header.
QString ResolveDocNoConflict(const QString& docNo, const QString& kind);

// A return of a whole sale (XT) or receipt (CT) marks its source with its
// number (ls_th/ls_fdmc, j_th/j_dhdid). The mark belongs to the return's
// header: the one whose source (th_fdmc) names the sale, or else the first
// header (lowest id) holding the number, the one that was saved under it.
// Called before header `headerId` of `kind` leaves `oldNo` for `newNo`
// (inside the caller's transaction): the mark follows it. Other kinds: nothing.
void CarryReturnMark(const QString& kind, qint64 headerId, const QString& oldNo, const QString& newNo);
// Called before header `headerId` holding `no` is deleted: its source may be
// returned as a whole again.
void ClearReturnMark(const QString& kind, qint64 headerId, const QString& no);

// True when the first row that the condition selects has a non-empty value
// in the column.
bool RecordExists(const QString& table, const QString& column, const SqlWhere& where);
// True when some row has the value in the column.
bool ValueExists(const QString& table, const QString& column, const QVariant& value);
// The id (as text) of the lowest-id row with the value; "" when none.
QString FindFirstId(const QString& table, const QString& column, const QVariant& value);

// Adds the zone to jxc_zone with a new code when it is missing; nothing for "".
void EnsureZone(const QString& zoneName);
