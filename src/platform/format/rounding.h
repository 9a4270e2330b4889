// The system's two roundings, both half away from zero, kept here alone.
//
// What is stored (amounts, prices and quantities written by the posting and
// the entry forms) adds 0.000000001 first and then rounds: the nudge lifts a
// value that binary cannot hold exactly, 2.675 or 1.005, over its half, and
// pulls a negative one back under it, so -2.675 is stored as -2.67.
//
// What is shown (grid cells, footers, report fields) reads the value at 15
// significant digits and rounds that decimal text, the same for both signs:
// 2.675 shows as 2.68 and -2.675 as -2.68.
#pragma once

#include <QString>

namespace numbers {

// The stored rounding to `decimals` places (0..12); never a negative zero.
double roundStored(double x, int decimals);
// The stored rounding as SQL over an expression (SQLite's round() also
// rounds half away from zero).
QString roundStoredSql(const QString& expr, int decimals);

// The shown rounding of |value| to `decimals` places: its integer digits
// (no leading zeros, "" below one) and exactly `decimals` fraction digits.
void shownDigits(double value, int decimals, QString& intPart, QString& fracPart);
// The shown rounding as a number.
double roundShown(double value, int decimals);
// The shown rounding as text: "-1,234.57" (grouping) or "-1234.57"; a value
// that rounds to zero shows without its sign.
QString shownFixed(double value, int decimals, bool grouping);

}  // namespace numbers
