// The movement ledger over a period: every movement with the stock before and
// after it (detail), or per goods item the opening stock, the receipts, the
// issues and the closing stock (summary), at document prices or at cost.
#pragma once

#include "services/stock/stockcommon.h"

namespace stock {

struct MovementFilter {
    QString from;                              // "yyyy-MM-dd"
    QString to;                                // "yyyy-MM-dd", up to the end of that day
    QString keyword;                           // already sanitised
    bool exact = false;                        // "精确查询": the keyword equals code, short code, name or pack size
    QString classCode;                         // goods class code prefix
    QString warehouse = QStringLiteral("-1");  // "-1": every warehouse the operator may see
    bool atCost = false;                       // "按成本价统计": sales and customer returns at cost
};

// The caption of a ledger row as the detail shows it ("" for a row the
// detail does not list).
QString MovementCaption(const QString& kind, double qty);

// Detail rows within the period: id, gc_name, gl_djh, gl_kdrq, g_sn, g_name,
// dw_name, ghs_name, gg_name, color_name, dnote, ck_sn, ck_name, gl_sqsl,
// gl_sqje, rkdj, rksl, rkje, ckdj, cksl, ckje, gl_kc, gl_pjjj, gl_kczje,
// gl_checker, gl_chkrq, a_name, gl_note; by warehouse name, goods code,
// date, id.
Statement MovementDetailStatement(const MovementFilter& f);

// The opening rows (kind qc) whatever their date, as receipts captioned
// "期初数"; rows of quantity 0 left out when `hideZero`. By goods code,
// date, id. Same columns as the detail.
Statement OpeningRowsStatement(const MovementFilter& f, bool hideZero);

// Works out the summary into this connection's scratch table (a temporary
// table, so the shared file is not written): receipts and issues within
// the period per goods item, the discount goods' amounts, and the closing
// and opening balances of every goods item and warehouse from their latest
// ledger rows (with `periodOnly`, closing only from rows within the period
// and opening only for goods items that moved in it). Then
// MovementSummaryStatement lists it.
void FillMovementSummary(const MovementFilter& f, bool periodOnly);
// Per goods item: g_sn, g_name, gc_name, dw_name, gg_name, color_name,
// gl_kc, gl_kczje (opening), rksl, rkzje, cksl, ckzje, glkc, glkczje
// (closing); by goods code. Its counting statement gives the same rows with
// g_sn and the figures only.
Statement MovementSummaryStatement(const MovementFilter& f);

}  // namespace stock
