// Steps shared by the audit routines of the posting engine (not for forms).
#pragma once

#include <QString>
#include <QVariant>

namespace posting {

// Adds to the stock row of (goods, warehouse): kc_sl += dQty, kc_zsl +=
// dBook, kc_xssl += dSold; creates the row with those figures and kc_cbj =
// newCost when there is none.
void MoveStockRow(const QString& goods, const QString& warehouse, double dQty, double dBook, double dSold,
                  double newCost);

// A checked cash-journal row with a provisional balance of 0.
void InsertCashRow(const QString& date, const QString& docNo, const QString& kind, double amount,
                   const QVariant& handlerName, const QVariant& partyName, const QVariant& partyCode,
                   const QVariant& warehouseName, const QVariant& account, const QVariant& note);

// Freight and packing paid by the shop ("我方付运费"): for each amount above
// 0 an expense row and a cash row, then the account's balances. `docWord` is
// "采购单" or "销售单".
void PostFreight(const QString& docNo, const QString& date, const QString& payer, double freight, double packing,
                 const QVariant& handlerCode, const QVariant& handlerName, const QVariant& partyCode,
                 const QVariant& partyName, const QString& account, const QString& docWord);

// The month "yyyy-MM" of a date text, refreshed for all warehouses and the
// document's one.
void RefreshMonthTotals(const QString& warehouse, const QString& date);

}  // namespace posting
