// Goods issues (CK): with the goods-issue step on (cs_spck), an audited sale
// lowers only the book quantity (kc_zsl) and leaves its lines outstanding;
// goods issues take them off the shelf (kc_sl, g_kc, the batch) and count
// them in the sales line's ls_cksl. The rest of a sale that will never be
// issued is cancelled by a customer return made and audited at once.
//
// Save, audit, un-audit and the entry of lines are the second stock step's
// (services/documents/stockstep.h) over GoodsIssueStep(): one logic with the
// goods receipt. Rights: xsgl 6 entry, 9 audit, 13 un-audit (an auditor
// other than the operator must hold xsgl 11), 8 the rest cancellation.
#pragma once

#include "services/core/outcome.h"
#include "services/documents/stockstep.h"

#include <QString>

// A sales line awaits issue while ls_sl > ls_cksl + ls_qxsl (sold, issued,
// cancelled); its outstanding quantity as an SQL expression over the alias.
inline QString OutstandingIssueQtySql(const QString& alias = QStringLiteral("l")) {
    return OpenSourceQtySql(GoodsIssueStep(), alias);
}

// The audit of a saved issue by header id (or number), the un-audit's
// checks and the un-audit; see stockstep.h.
[[nodiscard]] inline Outcome AuditGoodsIssue(qint64 headerId) { return AuditStepDocument(GoodsIssueStep(), headerId); }
[[nodiscard]] inline Outcome AuditGoodsIssue(const QString& docNo) { return AuditStepDocument(GoodsIssueStep(), docNo); }
inline Checks CheckUnauditGoodsIssue(const QString& docNo) { return CheckUnauditStepDocument(GoodsIssueStep(), docNo); }
[[nodiscard]] inline Outcome UnauditGoodsIssue(const QString& docNo) { return UnauditStepDocument(GoodsIssueStep(), docNo); }

// "全部取消": every listed issue un-audited that passes the un-audit's
// refusals (each in its own transaction); the others are passed over.
// Answers how many were un-audited.
int UnauditGoodsIssues(const QStringList& docNos);

// Cancelling the rest of the audited sale `saleNo`, in one write
// transaction: every outstanding quantity of this run is marked cancelled
// (ls_qxsl), the sale is complete for issue (ls_crk 1), and a customer
// return of those quantities is written, dated today, and audited at once
// (its lines keep the sales lines' key id2): cash row, receivable, invoice
// row when cs_kp, ledger rows "xt", the book quantity up and the sold
// quantity down; the shelf, g_kc and the batches stay. The return's number
// is drawn over both return tables inside the transaction; its tax amount is
// its total less its amount before tax. Needs the return audit right (xsgl
// 8). Refused, nothing written: no right, not an audited sale, a warehouse
// the operator is not bound to, nothing outstanding. The return's number in
// *returnNo.
[[nodiscard]] Outcome CancelSaleRest(const QString& saleNo, QString* returnNo = nullptr);
