// The audited sales (XS) and customer returns (XT) as one list of
// documents: what the sales document query's "单据表" lists and what the
// daily mail sends as "销售退货单据表". Both read this one statement, so the
// mailed workbook holds the rows the query shows.
#pragma once

#include "services/salessupport/statement.h"

#include <QString>
#include <QStringList>

namespace salessupport {

// The selects of the audited headers, one per kind: "" both, "xs" sales
// only, "xt" returns only (any other kind: both). Each gives id, gl_djh,
// kh_sn, ck_sn, u_sn, a_name, rq, yfje, sfje, wfje (still owed), hkje, yhje,
// gtype ("商品销售" / "顾客退货"), dnote, gl_djh2, ls_th, ht_sn, dsort ("1"
// sales, "2" returns), checker, chkrq, ls_yf, ls_bzf, ls_yffs.
QStringList SalesDocumentHeaders(const QString& kind = {});

// The customer (k) joined to the headers (d), and the columns the list
// takes from it, the handler (u) and the warehouse (w). Every join is an
// outer one: a document whose customer, handler or warehouse row is gone
// is still listed (and counted) with an empty name.
QString SalesDocumentCustomerJoin();
QString SalesDocumentColumns();

// Every audited sale and return dated from .. to (text comparison, both
// included), newest first, sales before returns on one date.
Statement SalesDocumentsOfPeriod(const QString& from, const QString& to);

}  // namespace salessupport
