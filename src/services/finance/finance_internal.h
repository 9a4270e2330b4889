// Small pieces the finance services share (not for forms).
#pragma once

#include "services/core/moneyrange.h"
#include "services/core/outcome.h"
#include "services/posting/posting_sql.h"

#include <QString>

namespace finance {

// A refusal with the information icon, as the finance windows show them.
inline Outcome FinanceRefusal(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }
[[noreturn]] inline void FinanceRefuse(const QString& text) { throw posting::Refused(FinanceRefusal(text)); }
// The text of the refusal of amounts out of the range every money service
// keeps (services/core/moneyrange.h); "" when all are in range.
inline QString MoneyRangeRefusal(std::initializer_list<double> amounts) {
    const Outcome o = money::CheckAmounts(amounts);
    return o.ok() ? QString() : o.text();
}
// "您没有权限进行" + what + "！"
inline Outcome NoRightRefusal(const QString& what) {
    return FinanceRefusal(QStringLiteral("您没有权限进行") + what + QStringLiteral("！"));
}
// Another operator changed or removed what the form showed.
inline QString FinanceChangedText(const QString& docNo) {
    return QStringLiteral("单据：") + docNo + QStringLiteral("，已被其他操作员更改，本次操作未执行！");
}
[[noreturn]] inline void FinanceChanged(const QString& docNo) {
    throw posting::Refused(Outcome::changed(FinanceChangedText(docNo)));
}

}  // namespace finance
