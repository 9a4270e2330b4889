// Sales commission: what each salesperson earned over a period, by the
// staff member's own method (on the money received for his sales, or on
// the gross profit above a minimum per unit) and by the goods' own rules
// (an amount per unit, a share of the amount or of the profit). The
// summary is written to the operator's rows of jxc_jxchz of this program
// (a_inst; one transaction; other operators' and programs' rows are never
// touched) and read back; the detail is one statement over the sources.
// Both commission windows and the daily mail report use these.
#pragma once

#include "services/reports/reportcommon.h"

namespace reports {

// The category choice, by position of the category box.
enum class CommissionCategory {
    All = 0,
    StaffOnMoney = 1,   // 业务员按销售额提成
    StaffOnProfit = 2,  // 业务员按毛利提成
    GoodsPerUnit = 3,   // 商品按件数提成
    GoodsOnAmount = 4,  // 商品按销售额提成
    GoodsOnProfit = 5,  // 商品按毛利提成
};

struct CommissionArgs {
    Period period;
    QString salesman = QStringLiteral("-1");  // a staff code; "-1" every one
    CommissionCategory category = CommissionCategory::All;
    bool giftsExcluded = false;  // "赠品不参与提成"
    bool scoped = true;          // the operator's warehouses only (the windows)
};

// The gift mark a gift line's goods name ends with.
inline const QString kGiftMark = QStringLiteral("(赠品)");

// Rebuilds the operator's commission rows and returns the statement that
// reads them, by salesperson code, then row kind (hz_flag 1001, 1002,
// 2001, 3001, 4001, 5001). Throws db::Error when the database fails
// (nothing is then written).
Statement CommissionSummary(const CommissionArgs& args);
// The lines behind the commission: u_sn, u_name, tcfs, dsort, g_sn, g_name,
// dw_name, gg_name, color_name, gl_djh, gl_kdrq, ghs_sn, ghs_name, gl_sl,
// gl_taxdj, gl_zje, gl_lr, gl_cbj, gl_zcb, u_tc, u_zdlr, tcje; by
// salesperson code, then dsort, then newest first.
Statement CommissionDetail(const CommissionArgs& args);

}  // namespace reports
