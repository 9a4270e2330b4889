// The till cash documents of jxc_crk as the back office lists and adds
// them: cash put into a till ("r", "RK...") or taken out ("c", "CK...")
// outside sales. The till writes its own (handover.h, SaveCashMove); the
// back office adds one for a chosen cashier through the same save, so the
// document carries date and time and falls inside the cashier's shift as
// the handover sums it. Widget-free.
#pragma once

#include "services/core/liststatement.h"

#include <QString>
#include <optional>

namespace till {

struct TillCashFilter {
    QString from;     // "yyyy-MM-dd"
    QString to;       // "yyyy-MM-dd", the whole day
    QString cashier = QStringLiteral("-1");  // a_name exactly; "-1" every cashier ("" names nobody)
};
// The documents of the period, newest first: id, gl_djh, crk_rq, rkje (the
// cash-in amount, else 0), ckje (the cash-out amount, else 0), djlx ("POS
// 入款" / "POS 出款"), a_name, a_name2. Rows of other flags are not listed.
ListStatement TillCashList(const TillCashFilter& f);

}  // namespace till
