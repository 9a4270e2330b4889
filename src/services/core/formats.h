// Display formats of prices, amounts and quantities, driven by the loaded
// decimals and currency symbol (forms/applyformats.h puts them on editors
// and grid columns); the audit hooks; amounts in Chinese capital
// numerals; the weekday name; a person's age; the clearing of the print
// scratch rows.
#pragma once

#include "services/core/context.h"

#include <QString>

// ----------------------------------------------------------- format texts
// Display formats in the "positive;negative" pattern language of
// FormatFloat below. Each returns "" for decimals outside 0..6 (the
// Apply routines then leave a target's display format unchanged).
//   price  P: S + ",0" + F + ";-" + S + ",0" + F   (S = cs_hbfh or "#")
//   amount A: "#,0" + F + ";-#,0" + F
//   qty    Q: "#0" + F + ";-#" + F                 (d = 0: "#;-#")
QString PriceDisplayFormat(int decimals, const QString& currencySymbol);
QString AmountFooterFormat(int decimals);
QString QtyDisplayFormat(int decimals);
// The same from the loaded settings.
QString PriceDisplayFormat();   // PriceDecimals, cs_hbfh
QString AmountFooterFormat();   // cs_jews
QString QtyDisplayFormat();     // QtyDecimals
// Amount decimals as an integer (cs_jews; -1 when it is not 0..6).
int AmountDecimals();

// Formats a number by such a pattern (the grid's pattern language, see
// platform/format/gridformat.h: "0", "#", ",", ".", literals; a second section
// for negative values, a third for zero).
QString FormatFloat(const QString& pattern, double value);

// ------------------------------------------------------------ audit hooks
// Asked before a document is audited / un-audited; any answer other than
// "ok" is shown and the action stops. Both answer "ok".
QString CheckAuditAllowed(const QString& docNo, const QString& docDate);
QString CheckUnauditAllowed(const QString& docNo);
void CheckUnauditAllowed(const QString& docNo, QString& out);

// ------------------------------------------------------------ text services
// The amount in Chinese capital numerals; "" for text that is not a plain
// decimal number.
QString MoneyToChineseUpper(const QString& amount);
// "零" .. "玖" for "0" .. "9"; "" for "." and anything else.
QString ChineseDigit(const QString& ch);
// The unit word of a position counted from the right (1 = fen).
QString ChineseMoneyUnit(int position);
// Today's weekday, "星期日 " .. "星期六 " (with a trailing blank).
QString GetWeekdayName();
// The age of someone born on `birthday` ("yyyy-MM-dd", a time after it is
// ignored) today, in whole years counted to the day: a year more on each
// birthday (one born on 29 February on 1 March of other years); 0 for a
// date that does not read or lies ahead.
int AgeInYears(const QString& birthday);
// Deletes the current operator's rows of jxc_tempspxf (those under no
// feature's key, ScratchKind) and of jxc_tempspxf2.
void ClearPrintScratch();
