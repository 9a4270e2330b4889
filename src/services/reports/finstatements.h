// The financial statements: the open receivables and payables per partner
// with each partner's ledger entries, the operating statement (income,
// expenses and profit of a period beside all time) with the entries behind
// each row, the balance sheet of a day and the charts' figures. The
// statement, balance-sheet and pie rows are the operator's rows of
// jxc_tempspxf of this program (g_sn the row code, ts_note the label, ts_zje
// the all-time or closing amount, ts_dj the period amount), rebuilt in one
// transaction per run. Widget-free.
#pragma once

#include "services/reports/reportcommon.h"

#include <optional>

namespace reports {

// Customers and suppliers with an open balance, not forbidden, whose code,
// name or quick code begins with the keyword: code, name, lx ("客户" or
// "供货商"), ys (receivable), yf (payable), k_type ("kh" or "ghs"); by
// type text, then code.
Statement PartnerBalances(const QString& keyword);
// What a partner's entry list keeps.
enum class EntryFilter { All, Owing, Settled };
// A partner's jxc_ysyfk rows of the period, newest first: k_rq, gl_djh,
// k_djtxt, k_yfje, k_sfje, qkje, a_name, u_name (the employee, empty when
// gone), k_note.
Statement PartnerEntries(const QString& code, const QString& type, const Period& period, EntryFilter filter);

// Rebuilds the operator's operating statement: rows 100 (income: 101 sales,
// 102 other income with one row per income type 102101, ...), 200
// (expenses: 201 cost of sales, 202 other expenses with 202101, ..., 204
// payables), 300 (profit); ts_zje all time, ts_dj the period, each type's
// period amount written into its own row. Returns g_sn, ts_note, ts_dj,
// ts_zje by code.
Statement BuildOperatingStatement(const Period& period);
// The entries behind a statement row (its code and label) in the period:
// rq, sm, je, djh, u_name, note. A heading row (100, 200, 300) has none
// (nullopt: the list keeps what it shows); an unknown code lists nothing.
std::optional<Statement> StatementEntries(const QString& code, const QString& label, const Period& period);

// Rebuilds the operator's balance sheet at the end of `day` ("yyyy-MM-dd"):
// 100 assets = 101 stock value of that day + 102 fixed assets + 103 cash +
// 104 banks (1041, ... per account by name) + 109 receivables; 200 = 201
// payables + 202 the deposits of loans held then (booked into the accounts
// above and owed back to the customers; the row only when there are any).
// Returns g_sn, ts_note, ts_zje by code.
Statement BuildBalanceSheet(const QString& day);

// The pies' rows: income = 101 sales income and one row per income type
// (1021, ...); expenses = 201 cost of sales and one row per expense type
// (2021, ...), all time, the statement's own figures. Returns g_sn,
// ts_note, ts_zje by code.
Statement BuildIncomePie();
Statement BuildExpensePie();

// Per month "yyyy-MM" between two months: the sales profit (yf, je) or the
// expenses (yf, je), months ascending.
Statement MonthlyProfit(const QString& fromMonth, const QString& toMonth);
Statement MonthlyExpense(const QString& fromMonth, const QString& toMonth);

// Deletes the operator's statement rows (the window closing).
void ClearStatementRows();

}  // namespace reports
