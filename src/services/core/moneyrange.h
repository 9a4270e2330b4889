// The range every money service takes, whoever calls it: a finite amount
// whose size a stored figure (six decimals in a double) still keeps exact.
// Text typed into a form is checked by the form first; this is the last
// line for amounts that reach a service any other way (NaN, infinity,
// 1e12 typed or computed).
#pragma once

#include "platform/format/typednumber.h"
#include "services/core/outcome.h"

#include <cmath>
#include <initializer_list>

namespace money {

// The largest amount a service takes (its size; negative amounts alike).
inline constexpr double kLargest = numbers::kLargestFigure;  // the bound of typed figures

inline bool InRange(double v) { return std::isfinite(v) && std::fabs(v) <= kLargest; }

// A refusal when any of the amounts is not finite or beyond the range;
// done otherwise.
inline Outcome CheckAmounts(std::initializer_list<double> amounts) {
    for (double v : amounts) {
        if (!std::isfinite(v))
            return Outcome::refused(QStringLiteral("金额不是有效的数字，不能保存！"), Outcome::Icon::Information);
        if (std::fabs(v) > kLargest)
            return Outcome::refused(QStringLiteral("金额超出允许的范围，不能保存！"), Outcome::Icon::Information);
    }
    return Outcome::done();
}

// The same for quantities (and other figures that are no money: days,
// rates), refused in their own words.
inline Outcome CheckQuantities(std::initializer_list<double> quantities) {
    const Outcome o = CheckAmounts(quantities);
    if (o.ok()) return o;
    return Outcome::refused(QString(o.text()).replace(QStringLiteral("金额"), QStringLiteral("数量")), o.icon());
}

}  // namespace money
