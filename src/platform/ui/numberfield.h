// Number fields of every window read through the one reading of typed
// figures (platform/format/typednumber.h): what the user typed is checked
// before anything uses it, and a refusal names the field.
#pragma once

#include "platform/format/typednumber.h"

#include <optional>

class QLineEdit;

namespace ui {

// The figure in `e` by `rule`. A refusal is shown ("系统提示") naming the
// field by `caption`, the field gets the focus with its text selected, and
// the answer is false; `*out` is set only on true. Decimal places are
// counted in what the user typed (a modified field); a figure the window
// wrote itself (a total it recomputed) is taken with its places.
bool ReadNumberField(QLineEdit* e, const QString& caption, const numbers::FigureRule& rule, double* out);
// The same with the common rule: `decimals` places, a minus where
// `negative`, an empty field no figure.
bool ReadNumberField(QLineEdit* e, const QString& caption, int decimals, bool negative, double* out);

// The figure in `e` without a word: what a window recomputes from while
// the user types (nothing while the field holds no figure).
std::optional<double> FieldFigure(const QLineEdit* e, const numbers::FigureRule& rule);

}  // namespace ui
