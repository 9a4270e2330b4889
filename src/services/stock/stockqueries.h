// The statements of the stock lists: current stock per goods item (one
// warehouse or all), the batch rows, the stock at the end of a past day, the
// stock alarm with the alarm goods' purchases and sales, the batches of one
// goods item, and the batches near or past their expiry. Each is a plain
// select with every value bound, ordered as its list shows it; the goods item
// "00000000" is never listed.
#pragma once

#include "services/stock/stockcommon.h"

namespace stock {

class HeldTextSearch;

// -------------------------------------------------------- current stock
struct CurrentStockFilter {
    QString warehouse = QStringLiteral("-1");  // "-1": every warehouse the operator may see, summed per goods item
    QString location;                          // storage location prefix ("" or "所有库位": any)
    QString classCode;                         // goods class code prefix ("": every class)
    QString keyword;                           // already sanitised
    // The goods' searched columns held by the list that searches (null: the
    // keyword is matched in SQL); the same rows either way.
    HeldTextSearch* heldGoods = nullptr;
    bool hideZero = false;                     // "不显示库存为零的商品"
    bool showDisabled = false;                 // "显示禁用商品"
    // The search dialog's further conditions.
    QString supplier;                          // the goods' supplier code ("": any)
    QString compareOp;                         // one of ComparisonOperators(), "" for none
    double compareQty = 0;
};

// Columns: g_sn, g_name, gc_name, kcsl, kczsl, xssl, g_scjj, cbjj, g_sj,
// xszje, kczje, g_jc, dw_name, gg_name, color_name, hj_name, g_sccs, g_jy,
// dw_name2, fzkc, g_zhxs, g_bz, g_zdkc; in goods code order. An operator not
// in ComparisonOperators() throws db::Error.
Statement CurrentStockStatement(const CurrentStockFilter& f);
// The goods columns the current stock's keyword is looked for in (in one
// warehouse or all).
QStringList CurrentStockKeyColumns(const QString& warehouse);

// -------------------------------------------------------- batch rows
struct BatchFilter {
    QString warehouse = QStringLiteral("-1");
    QString classCode;
    QString keyword;
};
// Columns: id (of the batch row), g_sn, g_name, g_jm, gc_name, dw_name,
// gg_name, color_name, g_sccs, g_bz, g_bzq, t_scrq, t_ph, t_yxq, t_jhrq, t_sl,
// kc_cbj, zje, ck_sn, ck_name; goods not disabled, in goods code order.
Statement BatchStockStatement(const BatchFilter& f);

// -------------------------------------------------------- stock at a day
struct HistoryFilter {
    QString warehouse;  // one warehouse
    QString date;       // "yyyy-MM-dd": the end of that day
    QString classCode;
    QString keyword;
};
// Every stock row of the warehouse whose goods item has ledger rows up to the
// end of the day, with the figures of the latest of them (latest date, then
// highest id): g_sn, g_name, gc_name, dw_name, g_pjjj, kc_sl, kc_zsl, ck_sn,
// ck_name, gg_name, color_name, gl_pjjj, gl_kc, gl_kczje.
Statement StockHistoryStatement(const HistoryFilter& f);

// -------------------------------------------------------- alarm
// Goods below their minimum stock: over all warehouses the goods' total
// g_kc (disabled goods left out), in one warehouse its kc_sl. Columns: g_sn,
// g_name, dw_name, gg_name, color_name, g_zdkc, kc, g_sccs, g_scjj, g_jj,
// g_jc, g_tym, g_bz; lowest stock first.
Statement StockAlarmStatement(const QString& warehouse, const QString& keyword);
// The audited purchases, purchase returns, sales and customer returns of a
// goods item in the period ("yyyy-MM-dd" both, the second to its end):
// rq, djh, dnote, ghskh, rksl, cksl, ck_sn, ck_name, u_name, a_name, g_sn,
// xh; in kind order.
Statement AlarmMovementsStatement(const QString& goods, const QString& warehouse, const QString& from,
                                  const QString& to);
// The minimum stock of a goods item set; needs the stock-alarm right
// (kcgl 4). "" when done, else why not.
QString SetMinimumStock(const QString& goods, double minimum);

// The batch rows of one goods item (all warehouses with "-1"), newest
// first: g_sn, g_name, t_ph, t_yxq, t_jhrq, t_sl, t_scrq, ck_sn.
Statement GoodsBatchesStatement(const QString& goods, const QString& warehouse);

// -------------------------------------------------------- cost rows
// The stock rows of goods in use with their cost, for the correction of one
// row's cost: id, g_sn, g_name, gg_name, dw_name, ck_sn, ck_name, kc_cbj,
// kc_sl; goods code, name or short code containing the keyword; only rows
// of cost 0 when `zeroOnly`; by goods code.
Statement StockCostStatement(const QString& warehouse, const QString& keyword, bool zeroOnly);

// -------------------------------------------------------- expiry
// The month "yyyy-MM" up to which batches are listed: today + days.
QString ExpiryLimitMonth(int days);
// Batches with stock, a batch number and an expiry whose month (its first
// seven characters) is not after the limit month, in the warehouse chosen
// (exactly; "-1": every warehouse the operator may see), whose goods code,
// name or short code contains the keyword: g_sn, g_name, dw_name, gg_name,
// g_sccs, t_ph, t_yxq, t_sl, ck_name, t_jhrq, t_scrq; by batch id.
Statement ExpiryStatement(const QString& warehouse, const QString& keyword, int days);

}  // namespace stock
