// The settings the posting engine's tests and benchmarks run under: two
// decimals for prices, quantities and amounts; purchase returns and sales
// allowed when the stock is zero; no separate goods stock-out step;
// operators not bound to warehouses. Header only, so the
// benchmark program (which has no test framework) can use it too.
#pragma once

#include "services/core/comm.h"

namespace testing_support {

inline void usePostingSettings() {
    PriceDecimals = 2;
    QtyDecimals = 2;
    cs_jews = QStringLiteral("2");
    cs_kc = QStringLiteral("True");
    cs_spck = QStringLiteral("False");
    cs_cgyh = QStringLiteral("0");
}

}  // namespace testing_support
