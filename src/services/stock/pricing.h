// Price adjustment of one goods item: its selling terms (preset prices,
// discount, out-of-use flag, special prices with their period), the
// readable text of what a save changes, the price-change log, and what each
// customer class pays.
#pragma once

#include "services/stock/stockcommon.h"
#include "platform/db/db.h"

namespace stock {

// The selling terms as the adjustment dialog holds them.
struct SellingTerms {
    double purchasePrice = 0;  // g_jj
    double salePrice = 0;      // g_sj
    double discount = 1;       // g_dzll, above 0
    bool outOfUse = false;     // g_jy
    bool special = false;      // g_tjsp
    double specialPrice = 0;   // g_tj
    double memberPrice = 0;    // g_hyj
    bool period = false;       // g_tjqx
    QString periodStart;       // "yyyy-MM-dd HH:mm:ss"
    QString periodEnd;
};

// The terms stored for a goods item; false when there is no such goods item.
bool LoadSellingTerms(const QString& goods, SellingTerms* terms);

// The change text of a save (empty when nothing logged changed), comparing
// the stored goods row with the new terms.
QString PriceChangeText(const QString& goods, const SellingTerms& terms);

// Saves the terms: refuses a discount not above 0 ("商品折扣必须大于0！") and a
// special goods item whose two special prices are both not above 0
// ("商品特价不能为0或负数！"). The last purchase price g_scjj follows the
// purchase price only when that changed; the moving average g_pjjj is never
// touched. A change text is logged to jxc_sptjb. One transaction. "" when
// saved, else why not.
QString SaveSellingTerms(const QString& goods, const SellingTerms& terms);

// The goods of the price adjustment, by id: those in use (with
// `disabledOnly` the stopped ones instead), of the class (gc_sn prefix),
// whose short code, name, code, pack size, barcode, approval-number
// short code or short name contains the text, only special-price goods
// with `specialOnly`; the goods columns with the class name gc_name.
Statement PriceGoodsStatement(const QString& classCode, const QString& text, bool specialOnly, bool disabledOnly);

// The log of price changes from `from` to the end of `to`, whose goods code,
// name or short code contains the keyword: id, tj_rq, g_sn, g_name, tj_nr,
// a_name; newest first.
Statement PriceLogStatement(const QString& from, const QString& to, const QString& keyword);

// What each customer class pays for the goods item: ordinary customers, then
// every member level in order: hl_sn, hl_name, g_name, sp_sj, sp_dzll,
// sp_zk, sp_dxdz, sp_zzzk, sp_tjsp, sp_tj, sp_zzdj. Empty for no goods item.
db::ResultSet CustomerPrices(const QString& goods);

}  // namespace stock
