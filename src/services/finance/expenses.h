// Expenses and income (jxc_yyfy) without widgets: the documents "FY"
// (expense, stored as minus the amount entered) and "SR" (income) of the
// expense window, their save with the audit at save, their audit (a journal
// row "费用付款" or "收入收款" in the chosen account, unless "不记入账户",
// then the account walked from the document's date), un-audit, deletion,
// the lists of the window and a document as its printed voucher.
//
// Rows of jxc_yyfy that other postings write (freight, packing, stock cost
// differences, the gift redemption's cost) follow their own documents: this
// window lists them but neither changes, deletes nor un-audits them.
// Every write is one transaction that claims the document by id and state.
#pragma once

#include "services/core/outcome.h"
#include "services/finance/auditatsave.h"
#include "services/finance/voucherprint.h"
#include "services/posting/posting.h"

#include <QString>
#include <QVariantList>
#include <QVector>

namespace finance {

enum class ExpenseKind { Expense, Income };

// The account text of a document that moves no account's money.
inline const QString& kNoAccount = kNoAccountName;
// The placeholder of the department lists that opens the department list.
inline const QString kNewDepartmentItem = QStringLiteral("添加新部门...");

// "FY" / "SR".
QString ExpensePrefix(ExpenseKind k);
// The audit right of expenses and income: rcgl 12 "费用及收入审核".
bool MayAuditExpenses();

struct ExpenseEntry {
    QString type;        // fy_lx: the type's name
    QString handler;     // u_sn
    QString department;  // de_sn ("-1" or "" when none is chosen)
    QString account;     // an account's name or kNoAccount
    QString date;        // "yyyy-MM-dd"
    QString note;
    double amount = 0;   // as entered; an expense stores minus it
};

// A new document under the next number of its prefix and date, audited at
// once when cs_shdj asks for it and the operator holds rcgl 12. Refused in
// this order: amount 0 ("金额必须填写！"), no type ("请选择费用类型！" /
// "请选择收入类型！"), no handler ("请选择经办人！"), no department
// ("请选择部门！"), an account that is gone.
FinanceSaved AddExpense(ExpenseKind kind, const ExpenseEntry& e);
// Changes the pending document with that id in place (date, type, handler,
// department, account, amount, remark); number, operator, kind and state
// stay. Only this window's own documents.
Outcome ModifyExpense(qint64 id, ExpenseKind kind, const ExpenseEntry& e);
// Deletes the pending document with that id (this window's own only).
Outcome DeleteExpense(qint64 id);
// Audits the pending documents with these ids, in that order, all or
// nothing: each account's balances walked once from its earliest document.
Outcome AuditExpenses(const QVector<qint64>& ids);
// Un-audits the audited document with that id: its journal row goes and its
// account is walked again. Only this window's own documents.
Outcome UnauditExpense(qint64 id);

// The document as its editor shows it (the amount as entered); false when gone.
bool StoredExpense(qint64 id, ExpenseKind* kind, ExpenseEntry* out);
// The kind of this window's own document with that id; false for a row of
// another posting (or a row that is gone).
bool OwnExpenseKind(qint64 id, ExpenseKind* kind);
// The id of the document with that number; 0 when none.
qint64 ExpenseIdOfNumber(const QString& number);
// The printed voucher of the document.
bool ExpenseVoucher(qint64 id, VoucherPrint* out);

// ---------------------------------------------------------------- the lists
struct ExpenseStatement {
    QString sql;
    QVariantList params;
};
struct ExpenseCriteria {
    QString from, to;     // "yyyy-MM-dd"; the last day taken whole
    QString type;         // a type's name, "" for every type
    QString department;   // de_sn, "" for every department
    QString keyword;      // trimmed and cleaned by the form
};
// Pending documents of both kinds, by id; handler and department
// outer-joined (u_name, de_name empty when gone).
ExpenseStatement PendingExpensesStatement(const ExpenseCriteria& c);
// Audited documents of both kinds, newest first; the keyword is looked for
// in the number, account, remark and handler's name.
ExpenseStatement ExpenseDetailStatement(const ExpenseCriteria& c);
// The audited documents per type and department (fyje), the type's remark
// (fy_note) and the department's name; the keyword is not looked for in the
// handler's name; by the type's id.
ExpenseStatement ExpenseSummaryStatement(const ExpenseCriteria& c);

}  // namespace finance
