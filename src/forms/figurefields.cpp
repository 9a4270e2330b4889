/*
 * Builds the input rules for typed figures from the loaded decimal settings, and puts a question
 * before unusually large quantities are accepted.
 */
#include "forms/figurefields.h"

#include "platform/ui/askdefault.h"
#include "services/core/context.h"
#include "services/core/figures.h"

namespace forms {

numbers::FigureRule QuantityRule(bool negative) { return {QtyDecimals, negative, true, true}; }

numbers::FigureRule PriceRule(bool negative) { return {PriceDecimals, negative, true, true}; }

numbers::FigureRule AmountRule(bool negative) {
    bool ok = false;
    const int amount = cs_jews.trimmed().toInt(&ok);
    // With PriceDecimals 2, a switched-on setting of "4" gives 4 places and "1" still gives 2; "7"
    // or unreadable text falls back to 2.
    const int places = IsTrue(cs_zjews) && ok && amount >= 0 && amount <= 6 ? qMax(amount, PriceDecimals) : PriceDecimals;
    return {places, negative, true, true};
}

numbers::FigureRule RateRule(bool negative) { return {4, negative, true, true}; }

bool UnusualQuantityConfirmed(double qty, const QString& caption) {
    if (!figures::UnusualQuantity(qty)) return true;
    return ui::AskDefaultNo(numbers::FigureCaption(caption) + QStringLiteral("“") +
                            numbers::PlainFigure(qty) +
                            QStringLiteral("”超过一百万，可能是把条码输入了数量栏。确定要保存这个数量吗？"));
}

}  // namespace forms
