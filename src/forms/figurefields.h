// What the windows of both programs do with typed figures beyond reading
// them (platform/ui/numberfield.h): the rules of the recurring kinds of
// field, and the question asked before a quantity of a million or more is
// taken.
#pragma once

#include "platform/format/typednumber.h"

#include <QString>

namespace forms {

// The rules of the recurring fields, by the loaded settings: a quantity
// (QtyDecimals), a price (PriceDecimals), an amount (the price decimals, or
// the amount decimals where amounts keep more), a rate or discount (four
// places). A minus only where `negative`; an empty field reads 0.
numbers::FigureRule QuantityRule(bool negative = false);
numbers::FigureRule PriceRule(bool negative = false);
numbers::FigureRule AmountRule(bool negative = true);
numbers::FigureRule RateRule(bool negative = false);

// Asks before a quantity of a million or more is taken, No the default
// (figures::UnusualQuantity): "<caption>“N”超过一百万，可能是把条码输入了数量栏。
// 确定要保存这个数量吗？". True when the quantity may be taken (also for
// every smaller one).
bool UnusualQuantityConfirmed(double qty, const QString& caption = QStringLiteral("数量"));

}  // namespace forms
