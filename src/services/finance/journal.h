// The cash and bank journal (jxc_xjyh) without widgets: the vouchers that
// move money in, out and between accounts without a document behind them
// (receipts "XJ", payments "XC", transfers "XZ"), their audit, un-audit and
// deletion, the walk of the running balances again, the lists of the
// journal window, and a stored row as a printed voucher.
//
// A voucher has no table of its own: it is the row (a transfer: the two
// rows) under one number. Every save, audit, un-audit and deletion is one
// write transaction; an audit or un-audit claims the rows by their status,
// so the second of two operators changes nothing and is told so.
#pragma once

#include "services/core/outcome.h"
#include "services/finance/auditatsave.h"
#include "services/finance/voucherprint.h"

#include <QString>
#include <QVariantList>

namespace finance {

// xj_dlx of the voucher rows.
inline const QString kReceiptVoucherKind = QStringLiteral("现金银行收款");
inline const QString kPaymentVoucherKind = QStringLiteral("现金银行付款");
inline const QString kTransferVoucherKind = QStringLiteral("现金银行转账");

// The audit right of the journal: rcgl 13 "现金银行审核".
bool MayAuditJournal();

enum class VoucherKind { Receipt, Payment };
// "XJ" / "XC".
QString VoucherPrefix(VoucherKind k);

struct VoucherEntry {
    QString account;   // the account's name
    QString handler;   // the handler's name
    QString note;
    QString date;      // "yyyy-MM-dd"
    double amount = 0; // as entered; a payment stores minus it
};

using VoucherSave = FinanceSaved;

// A new receipt or payment under the next number of its prefix and date,
// audited at once when cs_shdj asks for it and the operator may audit.
// Refused: amount 0 ("金额必须填写！"), no handler ("请选择经办人！"), no
// account ("请选择账户！").
VoucherSave AddVoucher(VoucherKind kind, const VoucherEntry& e);
// A stored receipt or payment as its dialog shows it (the amount as it was
// entered: a payment's sign turned back); false when the row is gone.
bool StoredVoucher(qint64 rowId, VoucherKind kind, VoucherEntry* out);
// Changes the pending receipt or payment row with that id in place (date,
// handler, amount, account, remark); its number stays. "Changed" when it is
// no longer a pending voucher of that kind.
Outcome ModifyVoucher(qint64 rowId, VoucherKind kind, const VoucherEntry& e);

struct TransferEntry {
    QString from, to;  // account names
    QString handler;
    QString note;
    QString date;
    double amount = 0;
};
// A transfer: the source row (minus the amount) and the target row under one
// "XZ" number, audited at once as AddVoucher. Refused in this order: one
// account for both ("出款、入款不能为同一个账户！"), an amount not above 0
// ("金额必须大于0！"), no handler ("请选择经办人！"), more than the source's
// audited balance ("转出的金额不能大于出款账户中的金额！").
VoucherSave AddTransfer(const TransferEntry& e);

// Audits the pending rows of the number of the row with that id, walking
// each row's account from its date. Needs rcgl 13.
Outcome AuditJournalRow(qint64 rowId);
// The same by number (the audit at save, tests).
Outcome AuditVoucherNumber(const QString& docNo);
// Un-audits the audited voucher rows of the number of the row with that id
// (receipts, payments, transfers only: "只能取消审核出款、入款和转账信息！")
// and walks both accounts of a transfer again. Needs rcgl 13.
Outcome UnauditJournalRow(qint64 rowId);
// Deletes the pending rows of the number of the row with that id (both rows
// of a transfer).
Outcome DeleteJournalRow(qint64 rowId);
// Walks the running balances again from the date: the named account, or
// every account of jxc_yhzh when `account` is empty.
Outcome RecomputeJournal(const QString& account, const QString& fromDate);

// The voucher of a stored row, as the journal prints it.
bool VoucherOfJournalRow(qint64 rowId, VoucherPrint* out);

// ---------------------------------------------------------------- the lists
struct JournalStatement {
    QString sql;
    QVariantList params;
};
struct JournalCriteria {
    QString from, to;  // "yyyy-MM-dd"
    QString account;   // "" for every account
    QString keyword;   // trimmed and cleaned by the form
};
// Pending rows dated from..to (no time of day on the last day), newest first.
JournalStatement PendingJournalStatement(const JournalCriteria& c);
// Audited rows of the period (the whole last day), by account, date, id.
JournalStatement JournalDetailStatement(const JournalCriteria& c);
// Per account the sum of the detail's amounts (sfje) and its closing
// balance at the end of the period (ljje), by account name.
JournalStatement JournalSummaryStatement(const JournalCriteria& c);

}  // namespace finance
