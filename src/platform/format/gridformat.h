// Display formats of grid cells, footers and editors: number patterns in the
// "positive;negative;zero" language ("0", "#", ",", ".", literals) and date
// patterns ("yyyy-mm-dd hh:nn:ss").
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace ui {

// Formats a number by a pattern. "0" is a digit always shown, "#" a digit
// shown when significant, "," anywhere in a section groups thousands, the
// first "." is the decimal point, text in quotes and every other character is
// copied. Sections split by ";": the second, when present, formats negative
// values (without their own sign), the third zero. The value is rounded half
// away from zero to the section's decimals (at 15 significant digits, so
// 1.005 shows as 1.01 under "0.00"); a value that rounds to zero counts as
// zero. An empty pattern gives the shortest form of the number.
QString formatFloat(const QString& pattern, double value);

// Formats a date and time: yyyy, yy, mmmm, mmm, mm, m, dddd, ddd, dd, d, hh, h,
// nn, n, ss, s, zzz, am/pm; "mm" and "m" right after an hour are minutes;
// quoted text and other characters are copied.
QString formatDateTime(const QString& pattern, const QDateTime& value);

// True when the pattern is a date pattern rather than a number pattern.
bool isDateTimePattern(const QString& pattern);

// The number a cell value holds: numbers, and texts that read as numbers
// (blanks and thousands commas ignored). False for nulls and other text.
bool numericValue(const QVariant& v, double* out);

// The date a cell value holds: dates, and ISO texts ("2024-05-01",
// "2024-05-01 13:45:00", "2024-05-01T13:45:00").
bool dateTimeValue(const QVariant& v, QDateTime* out);

// A value as shown without a pattern: null as "", whole doubles without
// decimals, other doubles in their shortest form, the rest as text.
QString plainText(const QVariant& v);

// A value as shown under a pattern: number patterns format values that hold
// numbers, date patterns values that hold dates; any other value shows as
// plain text. Nulls show as "".
QString displayText(const QVariant& v, const QString& pattern);

}  // namespace ui

namespace ui {
// The workbook number format that shows numbers as a number pattern does
// (its first section: grouping, integer and fraction digits, literal text
// quoted); "" for an empty or date pattern.
QString excelNumberFormat(const QString& pattern);
// True when the pattern writes nothing but the number (no literal text).
bool isPlainNumberPattern(const QString& pattern);
}  // namespace ui
