// The registers drawn from the documents, read only: the acceptance
// register (the lines of audited purchase receipts, the findings shown as
// passed), the prescription registers (the lines of audited sales of
// prescription drugs with what the sale recorded of the prescription) and
// the split-pack register (the stock-ledger movements of purchase and sale
// of goods sold in opened packs, each with its batch's stock), with the
// sales of one batch behind a split-pack row.
//
// Every line the documents hold is listed: a line whose partner or
// warehouse is gone keeps its row with empty names. Lists keep to the
// operator's warehouses; keywords are matched as contained text with
// wildcards taken literally.
#pragma once

#include "services/gsp/gspcommon.h"

#include <QDate>
#include <QString>

namespace gsp {

// The acceptance register of receipts dated from `from` to `to` (whole
// days): every line column, the goods' g_name, gg_name, color_name, g_yjlx,
// g_isjk, g_tym, g_sccs, the supplier's name ghs_name, the receipt's j_jhrq, j_chkrq,
// j_checker, the warehouse's ck_name and the findings ysjg, bzjc ("合格"),
// hgz ("有"), clyj ("接收"); newest line first. A keyword matches the
// receipt's number or the supplier's name, quick code or code.
Statement AcceptanceRegisterStatement(const QDate& from, const QDate& to, const QString& keyword);

// The prescription registers (both alike) of sales dated from `from` to
// `to`: lines of goods marked prescription drugs (g_iscf), every line
// column, the goods' g_name, gg_name, color_name, g_yjlx, g_isjk, g_zczh,
// gsp_name, g_tym, g_sccs, the customer's kh_name, the sale's ls_xsrq, ls_chkrq,
// ls_checker, ck_name; newest line first. A keyword matches the sale's
// number or the customer's name, quick code or code.
Statement PrescriptionRegisterStatement(const QDate& from, const QDate& to, const QString& keyword);

// The split-pack register: the ledger rows of sales and customer returns
// (xs, xt: the quantity in xs_sl) and of purchases and purchase returns
// (cj, ct: in jh_sl), with the ledger's sign, of goods with a split factor
// (g_clxs > 0), dated from `from` to `to`; every ledger column, the goods'
// g_yjlx, g_isjk, g_zczh, gsp_name, g_sccs, checker ("质量管理员") and
// the stock t_sl of the movement's batch (goods, warehouse, batch number,
// expiry and production date; null when the batch holds no row); newest
// first. A keyword matches the number or the partner's name, quick code or
// code.
Statement SplitPackRegisterStatement(const QDate& from, const QDate& to, const QString& keyword);

// The audited sales lines of a goods item's batch (batch number and expiry)
// dated from `from` to `to`, in the operator's warehouses, newest first:
// every line column with the goods' g_name, gg_name, color_name, g_tym,
// g_yjlx, g_isjk, g_zczh, gsp_name, g_sccs, kh_name, ls_xsrq, ck_name,
// ls_chkrq, ls_checker (the printed drill-down of a split-pack row).
Statement BatchSalesStatement(const QString& goods, const QString& batch, const QString& expiry, const QDate& from,
                              const QDate& to);

}  // namespace gsp
