// Choosing and proposing master data: coded lists (the name shown and the
// code behind it) for the forms' combo boxes, the default customer,
// supplier, warehouse and staff, the proposed sale price, units and barcodes, stock figures, the shared partner
// lists, text clean-up and a few small helpers.
#pragma once

#include "services/core/sqlident.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Query;
}

// An entry of a coded list: the name shown and the code behind it. The forms
// put such lists into their combo boxes (forms/combos.h).
struct CodedItem {
    QString text;
    QString code;
    bool operator==(const CodedItem&) const = default;
};
using CodedItems = QVector<CodedItem>;

// The all-entries item's code.
inline const QString kAllEntriesCode = QStringLiteral("-1");

// ------------------------------------------------------------ coded lists
// Table, column and order names are checked; conditions are bound. An
// all-entries item is added only when a caption is passed.
// Operators not locked out; the all-entries item first, for the
// administrator's role only; with the partner restriction (cs_shtc) only
// the current operator.
CodedItems OperatorItems(const QString& allCaption = {});
// Staff not locked out (with a flag column, only those with the flag on);
// the all-entries item first unless the partner restriction applies, which
// keeps the staff of the operator's warehouses.
CodedItems EmployeeItems(const QString& flagColumn = {}, const QString& allCaption = {});
// Salesmen: first those named in the customer's kh_usn, then the others,
// each by u_sn; the all-entries item last.
CodedItems SalesmanItems(const QString& customerCode, const QString& nameColumn, const QString& codeColumn,
                         const QString& allCaption = {});
// The values of one column of a table, in the order given.
QStringList TableColumnValues(const QString& table, const QString& column, const QString& order);
// (name, code) of the rows the condition selects, in the order given.
CodedItems CodedTableItems(const QString& table, const QString& nameColumn, const QString& codeColumn,
                           const QString& order, const SqlWhere& where = {});
// A list a combo box shows from a table: the name column, the code column
// ("" for names alone, whose items then carry an empty code), the order and
// the condition.
struct TableList {
    QString table;
    QString name;
    QString code;
    QString order;
    SqlWhere where;
};
// Its rows in order, at most `limit` (-1: all). With `typed`, only those
// whose name contains it (case ignored) or whose code starts with it; with
// `code`, only the rows of that code.
CodedItems TableListItems(const TableList& list, const QString& typed = {}, int limit = -1, const QString& code = {});
// The condition that keeps the warehouses whose ck_asn holds the current
// operator's code (what lists pass under cs_cgyh).
SqlWhere OperatorWarehouseWhere();
// With cs_shtc on and a role other than the administrator's, staff,
// suppliers and customers are restricted to those bound to all warehouses
// ("-1") or to a warehouse whose ck_asn holds the operator's code: the
// condition on `column` (its value appended to params); "" otherwise.
QString PartnerWarehouseCondition(const QString& column, QVariantList& params);
// "按实付款结算" (code "1"), then for "cg" "余款记入应付帐", for "xs"
// "余款记入应收帐" (code "2").
CodedItems SettlementItems(const QString& kind);
// The goods' base unit, then with cs_fzdw on the distinct auxiliary units.
QStringList GoodsUnitNames(const QString& goodsCode);

// ----------------------------------------------------------------- defaults
QString GetDefaultCustomerCode();
QString GetDefaultCustomerName();
QString GetDefaultSupplierCode();
QString GetDefaultSupplierName();
QString GetDefaultWarehouseCode();
QString GetDefaultWarehouseName();
QString GetDefaultEmployeeCode();
QString GetDefaultEmployeeName();

// ------------------------------------------------- prices, units and stock
// Proposed unit price in the base unit, as the shortest decimal text.
QString GetCustomerGoodsPrice(const QString& customerCode, const QString& goodsCode);
// The price the till starts a line of one base unit at, before the member,
// special-price and discount rules: with cs_xsdj "1" the default retail
// customer's price (GetCustomerGoodsPrice of "100001"), else the goods' sale
// price `salePrice` (g_sj). Shelf tags print it where the shop keeps no
// retail prices.
double TillBasePrice(const QString& goodsCode, double salePrice);
// Proposed price in an auxiliary unit.
QString GetCustomerUnitPrice(const QString& customerCode, const QString& goodsCode, const QString& unitName);
// The customer's kt_sn with customer-type pricing on; "1000" otherwise.
QString GetCustomerTypeCode(const QString& customerCode);
// g_zhxs of the auxiliary unit; 1 when the unit is none of the goods' auxiliary units.
double GetUnitFactor(const QString& goodsCode, const QString& unitName);
QString GetUnitBarcode(const QString& goodsCode, const QString& unitName);
// Copies the first auxiliary unit into jxc_goods (dw_name2, g_zhxs).
void SyncGoodsAuxUnit(const QString& goodsCode);
// kc_sl of jxc_kcsp for the warehouse and goods; "0" when there is no row.
QString GetStockQty(const QString& warehouseCode, const QString& goodsCode);
void GetStockQty(const QString& warehouseCode, const QString& goodsCode, QString& out);

// ------------------------------------------------------------------ others
void IncEmployeePurchaseCount(const QString& staffCode);
void IncEmployeeSalesCount(const QString& staffCode);
// Replace characters of free text before it is stored (full-width forms).
// They change stored text only; no statement relies on them for safety.
QString SanitizeInput(const QString& text);
QString SanitizeName(const QString& text);
// The partner lists, opened on the caller's query: every supplier not
// locked out, every customer with its type name (ktname); the query forms'
// lists under the partner restriction, "1" newest first.
void OpenSupplierList(db::Query* q);
void OpenCustomerList(db::Query* q);
void OpenSupplierQuery(db::Query* q, const QString& direction);
void OpenCustomerQuery(db::Query* q, const QString& direction);
// i_fieldid of the jxc_import row of that table and caption; "" when none.
QString GetImportFieldId(const QString& caption, const QString& importTable);
// Upper-case pinyin initials (quick-search code); ASCII passes unchanged.
QString GetPinyinInitials(const QString& text);
// Position (from 1) of the n-th occurrence of part in text, counting
// overlapping ones; of the last one when there are fewer; 0 when none.
int NthPos(const QString& part, const QString& text, int n);
