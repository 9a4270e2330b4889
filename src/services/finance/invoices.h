// The invoice registers without widgets: the ledger jxc_fpdjb of what ought
// to be invoiced, what was invoiced and what is outstanding per partner, on
// the supplier side (purchase register, fp_type "ghs", own rows "CP") and
// the customer side (sales register, "kh", "XP").
//
// Own invoice rows are saved, changed and deleted here; rows are audited,
// taken out of the balance again ("排除单据") and have their invoice
// registered. Each of these is one write transaction that claims the row by
// its id and state (another operator's change first answers "changed" and
// writes nothing) and ends in RecalcInvoiceBalances from the row's date.
// Auditing and excluding need the register's audit right (wlzk 14 / 15).
#pragma once

#include "services/core/outcome.h"
#include "services/finance/auditatsave.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace finance {

enum class InvoiceSide { Purchase, Sales };

// What differs between the two registers.
struct InvoiceSideInfo {
    const char* type;        // fp_type: "ghs" / "kh"
    const char* prefix;      // own rows: "CP" / "XP"
    const char* partyTable;  // jxc_ghsxx / jxc_khxx
    const char* partyCode;   // ghs_sn / kh_sn
    const char* partyName;   // ghs_name / kh_name
    const char* partyQuick;  // ghs_jm / kh_jm
    const char* partyForbid; // ghs_forbid / kh_forbid
    int auditRight;          // wlzk 14 / 15
    const char* auditWhat;   // "进货发票审核" / "销售发票审核"
    const char* kindName;    // "进货发票" / "销售发票"
    const char* noParty;     // "请选择供货商！" / "请选择客户！"
    const char* logParty;    // "供货商：" / "客户："
    QStringList registerPrefixes;  // numbers that take a registration: "CJ" / "XS", "WX"
    const char* registerRefusal;   // "只能登记采购单的发票信息！" / "只能登记销售单的发票信息！"
};
const InvoiceSideInfo& InvoiceSideOf(InvoiceSide side);

// The operator holds the register's audit right.
bool MayAuditInvoices(InvoiceSide side);

// The partner's name; "" when there is no such partner.
QString InvoicePartyName(InvoiceSide side, const QString& party);
// The partner's current balance: fp_ljje of its latest audited row of the
// side by date, then id; "" when it has none.
QString InvoiceBalanceText(InvoiceSide side, const QString& party);
// The number an own row dated `date` would get now (shown in the editor).
QString NextOwnInvoiceNo(InvoiceSide side, const QString& date);

// One row of the ledger as the dialogs show it.
struct InvoiceRow {
    qint64 id = 0;
    QString number, date, invoiceNo, note, party, partyName, handlerName;
    double due = 0;       // fp_yfje
    double invoiced = 0;  // fp_kpje
    bool audited = false;
};
// False when no row of the side has that id.
bool InvoiceRowOf(InvoiceSide side, qint64 id, InvoiceRow* out);

struct OwnInvoice {
    QString party;      // partner code
    QString partyName;  // for the log line
    QString date;       // "yyyy-MM-dd"
    QString invoiceNo;
    QString handler;    // u_sn
    QString note;
    double amount = 0;  // invoiced; never 0, may be negative
};
using OwnInvoiceSave = FinanceSaved;
// A new own row under the next number of the side's prefix and date, its
// balance the partner's balance on or before the date less the amount;
// audited at once when cs_shdj asks for it and the operator holds the audit
// right, then the chain walked from its date. Refused: amount 0
// ("开票金额不能为0！"), no handler ("经办人不能为空！"), no invoice number
// ("发票号码不能为空！").
OwnInvoiceSave AddOwnInvoice(InvoiceSide side, const OwnInvoice& e);
// Changes the pending own row with that id: handler, amount, invoice number,
// note, date and operator; number, state and balance stay.
Outcome ModifyOwnInvoice(InvoiceSide side, qint64 id, const OwnInvoice& e);
// Deletes the pending own row with that id.
Outcome DeleteOwnInvoice(InvoiceSide side, qint64 id);

// Audits the pending rows with these ids (the current row, or every listed
// row): each partner's chain walked once from its earliest audited row.
// All or nothing: a row audited or removed meanwhile answers "changed".
Outcome AuditInvoiceRows(InvoiceSide side, const QVector<qint64>& ids);
// Takes the audited row with that id out of the balance: pending again.
// `listedNo` is the number the list shows for the row: a row without one (an
// opening or carry-forward row) is refused ("单据号为空不能排除！"), and the
// row must still carry it.
Outcome ExcludeInvoiceRow(InvoiceSide side, qint64 id, const QString& listedNo);

struct InvoiceRegistration {
    QString invoiceNo;
    QString date;       // fp_kprq "yyyy-MM-dd"
    QString handler;    // u_sn
    QString note;
    QString partyName;  // for the log line
    double amount = 0;  // replaces the invoiced amount; not below 0
};
// Writes the invoice onto the audited document row with that id, which must
// still carry `listedNo`. Refused: a number the side does not register
// (the side's registerRefusal), an amount below 0 ("开票金额不能为负数！"),
// no handler ("经办人不能为空！"), an amount without an invoice number
// ("发票号码不能为空！"; an amount of 0 clears the registration).
Outcome RegisterInvoice(InvoiceSide side, qint64 id, const QString& listedNo, const InvoiceRegistration& r);
// The refusal of registering on a row numbered `listedNo` ("" when it may).
QString RegistrationRefusal(InvoiceSide side, const QString& listedNo);

// Walks the chains again from the date: of the partner, or of every partner
// of the side's table (in id order) when `party` is empty.
Outcome RecomputeInvoices(InvoiceSide side, const QString& party, const QString& fromDate);

// ---------------------------------------------------------------- the lists
struct InvoiceStatement {
    QString sql;
    QVariantList params;
};
struct InvoiceCriteria {
    QString from, to;  // "yyyy-MM-dd"; the last day is taken whole
    QString party;     // partner code, "" for all
    QString keyword;   // trimmed and cleaned by the form
};
// Pending rows: partner (not disabled) and handler joined (a row whose
// handler is gone shows with an empty name), newest first. Columns: id,
// gl_djh, fp_rq, fp_no, fp_yfje, fp_kpje, fp_djtxt, fp_ghskh, the side's
// partner name column, u_name, a_name, fp_note, fp_check.
InvoiceStatement PendingInvoicesStatement(InvoiceSide side, const InvoiceCriteria& c);
// Per partner the sum of fp_yfje of the pending rows (yfje), by code.
InvoiceStatement PendingInvoiceSummaryStatement(InvoiceSide side, const InvoiceCriteria& c);
// The opening row of every partner with audited rows before the period
// (fp_djtxt "期初应开", its balance in fp_qcje and fp_ljje), then the
// period's audited rows; by partner, date, opening first, id.
InvoiceStatement InvoiceStatementDetail(InvoiceSide side, const InvoiceCriteria& c);
// Per partner with audited rows in the period: qcje (opening), yfje, kpje
// and wfje = qcje + yfje - kpje, by code.
InvoiceStatement InvoiceStatementSummary(InvoiceSide side, const InvoiceCriteria& c);

}  // namespace finance
