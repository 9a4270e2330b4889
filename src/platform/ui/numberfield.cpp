#include "platform/ui/numberfield.h"

#include "platform/ui/msgbox.h"

#include <QLineEdit>

namespace ui {

namespace {
numbers::FigureRule typedRule(const QLineEdit* e, numbers::FigureRule rule) {
    rule.checkDecimals = rule.checkDecimals && e->isModified();
    return rule;
}
}  // namespace

bool ReadNumberField(QLineEdit* e, const QString& caption, const numbers::FigureRule& rule, double* out) {
    double v = 0;
    const numbers::FigureFault fault = numbers::ReadFigure(e->text(), typedRule(e, rule), &v);
    if (fault != numbers::FigureFault::None) {
        Info(numbers::FigureRefusal(fault, caption, rule.decimals));
        e->setFocus();
        e->selectAll();
        return false;
    }
    *out = v;
    return true;
}

bool ReadNumberField(QLineEdit* e, const QString& caption, int decimals, bool negative, double* out) {
    return ReadNumberField(e, caption, numbers::FigureRule{decimals, negative, false, true}, out);
}

std::optional<double> FieldFigure(const QLineEdit* e, const numbers::FigureRule& rule) {
    double v = 0;
    if (numbers::ReadFigure(e->text(), typedRule(e, rule), &v) != numbers::FigureFault::None) return std::nullopt;
    return v;
}

}  // namespace ui
