// The partner account windows without widgets: the statements of the
// customer window (往来账务(客户)) and the supplier window (往来账务(供货商)).
//
// - Documents tab: the audited sales and customer returns (purchase receipts
//   and purchase returns) of a period with what each was due, paid,
//   discounted, settled later and still owes; the fee summary; the goods
//   lines of one document; the statement's balance from the partner ledger.
// - Goods tabs: what customers bought (summary per goods, the lines of one
//   goods, the sale-line ledger, the months), what a supplier delivered, and
//   how the goods recorded under a supplier sold.
// - Analysis: sales per customer type or region with the customers of one,
//   and the customers whose last sale or return is older than a number of
//   days (scratch rows of this program's operator in jxc_tempspxf, under
//   the analysis's own key).
//
// Every list is scoped to the operator's warehouses when operators are bound
// to them (cs_cgyh), on the document's or the ledger row's warehouse. Every
// outside value is bound; keywords are matched literally.
#pragma once

#include "services/core/liststatement.h"
#include "services/core/outcome.h"
#include "services/finance/arap.h"

#include <QString>

namespace finance {

// ------------------------------------------------------------ documents tab

struct AccountCriteria {
    QString from, to;  // "yyyy-MM-dd"
    QString party;     // partner code; "" every partner
    QString key;       // documents: the number contains it; fee summary: the
                       // partner's code, quick code or name contains it
    bool descending = false;  // "倒序": date and number descending
};

// One row per audited document of the side's two kinds: djh, the partner's
// code, name and quick code (kh_sn, kh_name, kh_jm / ghs_sn, ghs_name,
// ghs_jm), ck_sn, ck_name, rq, yfje, sfje, yhje, hkje, wfje (still owed),
// the kind text (fktype / zflx), dsort ('1' sales and receipts, '2'
// returns), dnote, checker, chkrq, the fees (ls_yf, ls_bzf, ls_yffs / j_yf,
// j_bzf, j_yffs), u_sn, u_name, a_name. Ordered by date, kind order,
// number (descending: date and number descending, kind order ascending);
// counted and summed by a statement of its own, in the two kinds' parts.
ListStatement AccountDocuments(ArApSide side, const AccountCriteria& c);

// One row per partner and freight payer over the audited sales (purchase
// receipts) of the period with freight or packing fee: the partner's code
// and name, ls_yffs / j_yffs, yfje, sfje, yhje, yf, bzf and sl (the lines'
// quantities); ordered by partner code. Returns never enter it.
ListStatement AccountFeeSummary(ArApSide side, const AccountCriteria& c);

// The stock-ledger rows of a document in id order, with sl and zje: on the
// customer side a return's quantity and total with the opposite sign.
ListStatement AccountDocumentLines(ArApSide side, const QString& docNo);

// The statement's balance up to the end date (its whole last day): the
// partner's last running balance of the side's ledger, or with no partner
// the sum over every partner of the side of each one's last balance; "0"
// when there is none. The value as the database gives it, unrounded.
QString StatementBalance(ArApSide side, const QString& party, const QString& to);

// ------------------------------------------------------------ goods tabs

struct GoodsViewCriteria {
    QString from, to;    // "yyyy-MM-dd"
    QString party;       // the partner picked (code); "" every partner
    QString partyText;   // a partner's name as typed, matched as text where a view does so
    QString goodsKey;    // the window's goods keyword: goods code, name or quick code contains it
    bool descending = false;
};

// What customers bought, per goods (sales and returns, net): g_sn, g_name,
// dw_name, g_kc, gg_name, color_name, g_sccs, g_bz, g_jm, sl, je, taxje,
// zje; ordered by the goods' id.
ListStatement ConsumptionSummary(const GoodsViewCriteria& c);
// The sale and return lines of one goods in id order whose number, customer
// name or customer quick code contains `partyText` (every line when it is
// empty).
ListStatement ConsumptionGoodsLines(const GoodsViewCriteria& c, const QString& goods);
// The sale and return lines with lr (gross profit) and lrl (its rate in
// per cent of the amount before tax, 2 decimals, 0 without an amount).
ListStatement ConsumptionLedger(const GoodsViewCriteria& c);
// Per month ("yyyy-MM", latest first) of the sales alone, whose customer
// name or quick code contains `partyText`: xssl, xsje, xslr.
ListStatement ConsumptionByMonth(const GoodsViewCriteria& c);

// What a supplier delivered, per goods (receipts and purchase returns, net;
// without the pseudo-goods and disabled goods): g_sn, g_name, g_jm, dw_name,
// gg_name, color_name, g_sccs, g_bz, g_kc, sl, zje, je, taxje, rq (latest);
// ordered by goods code.
ListStatement SupplySummary(const GoodsViewCriteria& c);
ListStatement SupplyLedger(const GoodsViewCriteria& c);

// How the goods recorded under a supplier sold: the supplier is matched by
// `partyText` in its name, quick code or code (summary) or name and quick
// code (ledger) through the goods' own supplier, whatever partner the
// ledger row names. Summary per goods: g_sn, g_name, dw_name, gg_name,
// color_name, xssl, xsje, xslr, lrl, je, taxje, ghs_name, ghs_jm, g_sccs,
// g_bz, g_kc. Ledger: the lines, newest first, with ghs_jm and lrl.
ListStatement SupplierGoodsSalesSummary(const GoodsViewCriteria& c);
ListStatement SupplierGoodsSalesLedger(const GoodsViewCriteria& c);

// ------------------------------------------------------------ analysis

enum class CustomerGroup { Type, Region };
// The name a customer without type or region is shown under.
QString NoGroupName(CustomerGroup g);  // "无类型" / "无地区"

// Sales per customer type name (region name) over the period: khtype,
// xssl, xsje, xslr, je, taxje; groups whose name contains `choice` ("" for
// all); customers without one under "无类型" / "无地区".
ListStatement CustomerGroupStatistic(CustomerGroup g, const QString& from, const QString& to, const QString& choice);
// The customers of one group (its name as the statistic shows it) with the
// same sums per customer name: kh_name, xssl, xsje, xslr, je, taxje.
ListStatement CustomerGroupCustomers(CustomerGroup g, const QString& from, const QString& to, const QString& group);

// The churn analysis's scratch rows, in one write transaction: this
// program's rows of the operator in jxc_tempspxf under the analysis's own
// key are removed (no other feature's rows there), one row is
// written per customer whose latest sale or return (over every date and
// warehouse) lies more than `days` days before today (ghs_sn the customer,
// g_sn that date).
Outcome MarkLapsedCustomers(int days);
// The customers of the scratch rows that have sales or returns in the
// operator's warehouses: kh_sn, kh_name, kh_lxr, kh_tele, kh_address,
// kt_name, z_name and their all-time xssl, xsje, xslr; by customer code.
ListStatement LapsedCustomers();
// A customer's sale and return lines, newest first.
ListStatement CustomerHistory(const QString& customer);

}  // namespace finance
