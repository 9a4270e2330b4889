// Figures that reach a service as typed text, and the quantity the windows
// ask about before they take it. The reading is the windows' own
// (platform/format/typednumber.h), so a service refuses what a window would.
#pragma once

#include "platform/format/typednumber.h"
#include "services/core/outcome.h"

namespace figures {

// A quantity beyond any shop's stock of one goods (a barcode scanned into
// the quantity, a slip of the keyboard): every line editor and document
// grid asks before it takes one, No the default.
inline constexpr double kUnusualQuantity = 1000000;
inline bool UnusualQuantity(double qty) { return qty >= kUnusualQuantity; }

// The figure in `text` by `rule`; a refusal naming `caption` otherwise
// ("“数量”必须是数字，请重新输入！"), `*out` untouched.
Outcome ReadTyped(const QString& text, const QString& caption, const numbers::FigureRule& rule, double* out);

}  // namespace figures
