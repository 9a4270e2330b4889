// The purchase statistics: the ledger's purchase receipts and returns ("cj",
// "ct"; returns net) line by line, per goods, per class and the cheapest
// price of each goods per supplier (goods purchase statistics); the audited
// purchase documents of a purchaser with their lines, and his ledger lines
// and goods (salesman purchase statistics). Widget-free.
#pragma once

#include "services/reports/reportcommon.h"

namespace reports {

struct PurchaseFilter {
    Period period;
    QString keyword;        // goods form: g_sn, g_jm, g_name, gg_name of the row or g_jc of the goods
    QString classCode;      // goods form: the class and its sub-classes
    QString supplierCode;   // picked; "" none
    QString supplierText;   // goods form, when none was picked: code, quick code or name contains it
    QString handlerName;    // the ledger's u_name; "" any
    QString docKind;        // "cj", "ct" or "" both
    QString warehouse;      // a warehouse code; "" any
    bool scoped = true;
};

// Every column of the ledger rows with the goods' g_jc, the supplier's and
// the warehouse's names; newest first.
Statement PurchaseLines(const PurchaseFilter& f);
// Per goods: g_sn, gname, dwname, ggname, colorname, ghsname (largest of
// the rows), sl, zje, je, taxje; by goods code. `withDocument` keeps the
// rows that carry a document number (the salesman form).
Statement PurchaseSummary(const PurchaseFilter& f, bool withDocument = false);
// Per class of the goods: gc_sn, gcname, sl, zje, je, taxje; dates, class
// and scoping only.
Statement PurchaseByClass(const PurchaseFilter& f);
// Per goods and supplier of receipts ("cj"), goods in use other than the
// discount goods: g_sn, ghs_sn, gname, ghsname, dwname, ggname, colorname
// (as the newest of those rows names them), dj = the lowest price; each
// goods' suppliers cheapest first.
Statement PurchasePriceComparison(const PurchaseFilter& f);

// The audited purchase receipts and returns of the period: djh, ghs_sn,
// ck_sn, rq, yfje, sfje, zflx, u_sn, dnote, a_name, ghs_name, ghs_jm,
// u_name, ck_name; the purchaser by name, supplier, kind and warehouse as
// the filter says; newest first.
Statement PurchaserDocuments(const PurchaseFilter& f);
// The lines of a receipt ("CJ...") or return ("CT...") in line order: g_sn,
// g_name, dw_name, gg_name, sl, dj, zje, tax, je, taxdj, taxje.
Statement PurchaseDocumentLines(const QString& docNo);
// The purchaser's ledger rows with a document number, by date.
Statement PurchaserLines(const PurchaseFilter& f);

}  // namespace reports
