// The goods sales rankings: goods by net quantity sold (sales "xs" less
// customer returns "xt"), all goods or a class's, one goods by customer
// type, region or customer, goods-customer pairs, and the slow movers
// (sales against purchases and stock). Widget-free.
#pragma once

#include "services/reports/reportcommon.h"

namespace reports {

struct RankingFilter {
    Period period;
    QString warehouse = QStringLiteral("-1");  // a code; "-1" every one the operator sees
    QString keyword;    // the goods box
    QString classCode;  // the class tab's class
};

// Per goods in use (not the discount goods): g_sn, g_name, g_kc, xssl,
// xsje, xslr, je, taxje, lrl (and gc_name); most sold first. The keyword
// is contained in the goods' code, quick code, name or size.
Statement RankingBasic(const RankingFilter& f);
Statement RankingByClass(const RankingFilter& f);
// One goods (the keyword: its code or name, or contained in the
// size) per customer type (kt_name), region (as kt_name) or
// customer (khname, with xslr and lrl); most sold first.
enum class RankingBy { CustomerType, Region, Customer };
Statement RankingOneGoods(const RankingFilter& f, RankingBy by);
// Per goods and customer: gsn, gname, khname and the sums; most sold first.
Statement RankingGoodsCustomers(const RankingFilter& f);
// Every goods in use with purchases or sales in the period or stock now
// (of the warehouse chosen, or of every warehouse the operator sees):
// g_sn, g_name, cgsl, xssl, g_kc, zzbl = round(xssl × 100 / (cgsl + g_kc),
// 2) (0 when that is 0); the slowest first, unsold goods before all.
Statement RankingSlowMovers(const RankingFilter& f);

}  // namespace reports
