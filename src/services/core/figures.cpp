/*
 * Reads a typed figure by a rule and turns a fault into an information refusal, writing the result
 * only when the reading succeeded.
 */
#include "services/core/figures.h"

namespace figures {

Outcome ReadTyped(const QString& text, const QString& caption, const numbers::FigureRule& rule, double* out) {
    double v = 0;
    const numbers::FigureFault fault = numbers::ReadFigure(text, rule, &v);
    if (fault != numbers::FigureFault::None)
        return Outcome::refused(numbers::FigureRefusal(fault, caption, rule.decimals), Outcome::Icon::Information);
    *out = v;
    return Outcome::done();
}

}  // namespace figures
