// Figures typed by a user: the one reading of every number field and grid
// cell of both programs. A figure is plain digits with at most one decimal
// point, a leading minus only where the field takes one, no more decimal
// places than the field keeps, and within the range a stored figure keeps
// exact. Anything else ("inf", "nan", "1e1", "0x10", "2,5", "1,000",
// full-width digits, thousands of digits) is no figure: it is refused with
// the field's caption and never becomes 0.
#pragma once

#include <QString>

namespace numbers {

// The largest figure (its size) a field takes; the money services keep the
// same bound (services/core/moneyrange.h).
inline constexpr double kLargestFigure = 999999999.99;

struct FigureRule {
    int decimals = 6;          // decimal places the field keeps
    bool negative = false;     // a leading minus allowed
    bool emptyIsZero = false;  // an empty field reads 0 (else it is no figure)
    bool checkDecimals = true; // false: a figure the program wrote itself, places not counted
};

enum class FigureFault { None, NotANumber, TooManyDecimals, OutOfRange };

// Reads `text` (blanks around it ignored) by the rule; the value in `*out`
// only when the answer is None. Decimal places are counted without trailing
// zeros ("2.500" has one).
FigureFault ReadFigure(const QString& text, const FigureRule& rule, double* out);

// A figure written as the reading takes it back: plain digits, at most six
// places, no trailing zeros ("1000000", "12.5", "-0.25").
QString PlainFigure(double v);

// A caption as a refusal names it: blanks, full-width blanks and the colon
// taken out ("新  数  量：" -> "新数量").
QString FigureCaption(const QString& caption);

// The refusal of a fault, naming the field: "“数量”必须是数字，请重新输入！",
// "“单价”最多只能有2位小数，请重新输入！" ("…必须是整数…" for a field without
// places), "“金额”超出允许的范围，请重新输入！".
// Empty for None.
QString FigureRefusal(FigureFault fault, const QString& caption, int decimals);

}  // namespace numbers
