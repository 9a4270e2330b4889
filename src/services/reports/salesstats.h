// The statements of the goods sales statistics and of the salesman sales
// statistics' first page: sales ("xs") and customer returns ("xt") of the
// stock ledger (returns carry negative quantities and amounts, so every sum
// is net; a receipt's rounding-off, a sale row of the discount goods, is
// no sale of goods and is left out: GoodsSalesOnly), purchases ("cj",
// "ct") on the supplier page. Widget-free; the
// forms open them on their own queries, the daily mail report writes two of
// them to workbooks.
#pragma once

#include "services/reports/reportcommon.h"

namespace reports {

// The criteria of the goods sales statistics' first page.
struct GoodsSalesFilter {
    Period period;
    QString keyword;         // contained in g_sn, g_jm, g_name or gg_name
    QString classCode;       // the class and its sub-classes; "" all
    QString warehouse;       // a warehouse code; "-1" or "" every one the operator sees
    bool scoped = true;      // false: every warehouse whatever the operator (the mail report)
    QString customerCode;    // "" any
    QString filterWarehouse; // the filter dialog's warehouse code; "" any
    QString docKind;         // "xs", "xt" or "" both
    QString handlerName;     // the ledger's salesperson name; "" any
};

// One row per ledger row, newest first: gl_djh, gl_kdrq, ghs_name, g_sn,
// g_name, dw_name, gl_cbj, gl_dj, gl_sl, gl_zcb, gl_je, gl_tax, gl_taxdj,
// gl_taxje, gl_zje, gl_lr, lrl, u_name, ck_name, gg_name, color_name.
Statement GoodsSalesDetail(const GoodsSalesFilter& f);
// One row per goods code of a goods still kept: g_sn, gname, ghsname (the
// goods' own supplier), sl, je, taxje, zcb, zje, lr, lrl; by goods code.
Statement GoodsSalesSummary(const GoodsSalesFilter& f);
// One row per class of the goods: gc_sn, gcname and the same sums; by class code.
Statement GoodsSalesByClass(const GoodsSalesFilter& f);

// The supplier and customer pages' criteria.
struct PartnerSalesFilter {
    Period period;
    QString classCode;
    QString partnerCode;  // "" every partner
    QString region;       // z_name; "" any
    QString partyType;    // suppliers: gt_name; customers: kt_sn; "" any
    bool scoped = true;
};

// Every supplier of jxc_ghsxx by code with its purchases (cj/ct rows by
// their supplier: jhsl, jhje) and the sales of goods whose own supplier it
// is (xs/xt: xssl, xsje, xslr), xswcl and lrl.
Statement SupplierSales(const PartnerSalesFilter& f);
// The xs, xt, cj and ct rows of goods whose own supplier is `supplier`,
// newest first, with the detail's columns and lrl.
Statement SupplierGoodsRows(const PartnerSalesFilter& f, const QString& supplier);
// One row per customer: ghs_sn, khname, xssl, je, taxje, zcb, xsje, xslr, lrl.
Statement CustomerSales(const PartnerSalesFilter& f);
// One row per customer and class: ghs_sn, khname, gc_sn, gcname and the sums.
Statement CustomerClassSales(const PartnerSalesFilter& f);
// The customer's rows, newest first (the detail's columns).
Statement CustomerGoodsRows(const PartnerSalesFilter& f, const QString& customer);
// The customer's sales per goods: g_sn, gname, ghsname, xssl, je, taxje,
// xsje, xslr, lrl; by goods code.
Statement CustomerGoodsSummary(const PartnerSalesFilter& f, const QString& customer);

// ---------------------------------------------------- salesman statistics
struct SalesmanFilter {
    Period period;
    QString salesman;        // the ledger's u_name; "" every salesperson
    QString customerCode;    // "" any
    QString filterWarehouse; // a warehouse code; "" any
    QString docKind;         // "xs", "xt" or "" both
    QString keyword;         // contained in g_sn, g_jm or g_name (goods detail)
    bool scoped = true;
};

// One row per posted sale or customer return: djh, khname, khsn, rq, yfje,
// sfje, lr, lrl, fktype, uname, dnote, aname, ckname, cksn; newest first.
Statement SalesmanDocuments(const SalesmanFilter& f);
// The ledger rows of one document in posting order, gg_name from the goods.
Statement DocumentLedgerRows(const QString& docNo);
// The salesperson's sales per goods: g_sn, g_name, dw_name, sl, je, taxje,
// zje, lr, g_kc, gg_name, color_name, g_bz; by goods code. Customer,
// warehouse filter, kind and keyword do not apply.
Statement SalesmanGoodsSummary(const SalesmanFilter& f);
// One goods' rows of the summary's salesperson and period, by document number.
Statement SalesmanGoodsRows(const SalesmanFilter& f, const QString& goods);
// The salesperson's ledger rows with every criterion, newest first.
Statement SalesmanGoodsDetail(const SalesmanFilter& f);

}  // namespace reports
