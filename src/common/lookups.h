// Choosing and proposing master data: combo fillers with the code behind
// each shown name, the default customer, supplier, warehouse and staff, the
// proposed sale price, units and barcodes, stock figures, the shared partner
// lists, text clean-up and a few small helpers.
#pragma once

#include "common/sqlident.h"

#include <QMetaType>
#include <QString>

class QComboBox;

// The object a coded combo item carries: the code behind the shown name
// ("-1" for the all-entries item). Kept by value in the item's user data.
class TMyObject {
public:
    TMyObject() = default;
    explicit TMyObject(const QString& code) : comboS(code) {}
    QString comboS;
};
Q_DECLARE_METATYPE(TMyObject)

// The all-entries item's code.
inline const QString kAllEntriesCode = QStringLiteral("-1");

// Adds an item showing `text` that carries `code`.
void AddComboItem(QComboBox* combo, const QString& text, const QString& code);
// The code of an item ("" for an item without one). An index outside the
// list throws std::out_of_range.
QString GetComboItemCode(const QComboBox* combo, int index);
// The index of the first item that carries `code`; -1 when none.
int FindComboItemByCode(const QComboBox* combo, const QString& code);

// ------------------------------------------------------------ combo fillers
// Each clears the list first. An all-entries item is added only when a
// caption is passed. Table, column and order names are checked; conditions
// are bound.
void FillOperatorCombo(QComboBox* combo, const QString& allCaption = {});
void FillEmployeeCombo(QComboBox* combo, const QString& flagColumn = {}, const QString& allCaption = {});
void FillSalesmanCombo(QComboBox* combo, const QString& nameColumn, const QString& codeColumn,
                       const QString& allCaption = {});
void FillComboFromTable(QComboBox* combo, const QString& table, const QString& column, const QString& order,
                        const QString& blankFlag = {}, const QString& extraItem = {});
void FillCxComboFromTable(QComboBox* combo, const QString& table, const QString& column, const QString& order,
                          const QString& blankFlag = {}, const QString& extraItem = {});
void FillCodedCombo(QComboBox* combo, const QString& table, const QString& nameColumn, const QString& codeColumn,
                    const QString& order, const QString& allCaption = {});
// The all-entries item is appended last, and only when both the condition
// and the caption are non-empty.
void FillCodedComboWhere(QComboBox* combo, const QString& table, const QString& nameColumn,
                         const QString& codeColumn, const QString& order, const SqlWhere& where,
                         const QString& allCaption = {});
void FillCodedComboWhereAllFirst(QComboBox* combo, const QString& table, const QString& nameColumn,
                                 const QString& codeColumn, const QString& order, const SqlWhere& where,
                                 const QString& allCaption = {});
// All-entries item first only when the caption is exactly "所有仓库".
void FillWarehouseCombo(QComboBox* combo, const QString& table, const QString& nameColumn,
                        const QString& codeColumn, const QString& order, const SqlWhere& where,
                        const QString& allCaption = {});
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
void FillSettlementCombo(QComboBox* combo, const QString& kind);
// The goods' base unit, then with cs_fzdw on the distinct auxiliary units.
void FillGoodsUnitCombo(QComboBox* combo, const QString& goodsCode);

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
// The shared partner lists of the data module.
void OpenSupplierList();
void OpenCustomerList();
void OpenSupplierQuery(const QString& direction);
void OpenCustomerQuery(const QString& direction);
// Contract register helpers.
void DeleteContract(const QString& contractCode);
void LinkContract(const QString& contractCode, const QString& supplierCode, const QString& docNo);
// i_fieldid of the jxc_import row of that table and caption; "" when none.
QString GetImportFieldId(const QString& caption, const QString& importTable);
// Upper-case pinyin initials (quick-search code); ASCII passes unchanged.
QString GetPinyinInitials(const QString& text);
// Position (from 1) of the n-th occurrence of part in text, counting
// overlapping ones; of the last one when there are fewer; 0 when none.
int NthPos(const QString& part, const QString& text, int n);
