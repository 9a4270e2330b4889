// The movements of restricted drugs, the goods with a most one sale may
// hold (g_xzsl > 0): every stock movement in detail, or summed per goods
// over a period with the closing stock.
//
// Both views count a movement alike, by what it did to the stock: a row
// that brought stock in is received, one that took it out issued, with
// their quantities and amounts as positive figures; opening stock and
// stocktakes are received with their sign (a stocktake's loss a negative
// receipt). Amounts are at cost: a sale or customer return by its cost
// (gl_cbj, gl_zcb), not its selling price. So for every goods item and
// warehouse, the closing stock of the day before the period + received -
// issued = the closing stock, in quantity and in amount, in the detail and
// in the summary alike.
#pragma once

#include "services/core/outcome.h"
#include "services/gsp/gspcommon.h"

#include <QDate>
#include <QString>

namespace gsp {

struct RestrictedFilter {
    QDate from, to;
    QString keyword;    // goods code, quick code, name or size contains it
    QString warehouse;  // "-1" or "": every warehouse the operator sees
};

// The detail: every movement of a restricted goods in the period, with the
// goods' class name gc_name, unit, size and g_xzsl, the document
// type dnote, received rkdj/rksl/rkje, issued ckdj/cksl/ckje (at cost) and the
// ledger's running stock after it (gl_kc, gl_pjjj, gl_kczje); by warehouse
// name, goods code, date and ledger order.
Statement RestrictedDetailStatement(const RestrictedFilter& f);

// The summary's run: the operator's rows of jxc_jxchz of this program
// (OwnRows) replaced by the period's received and issued figures per goods
// and the closing stock per goods and warehouse (the last row on or before
// the period's end), in one write transaction; other operators' and
// programs' rows untouched.
[[nodiscard]] Outcome FillRestrictedSummary(const RestrictedFilter& f);
// The summary's rows: per goods, the sums of the operator's rows (rksl,
// rkzje, cksl, ckzje, glkc, glkczje) with the goods' columns, by goods code.
Statement RestrictedSummaryStatement(const RestrictedFilter& f);

}  // namespace gsp
