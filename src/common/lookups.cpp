/*
 * Combo items that carry a code behind the shown name, and fixed answers for the other lookups.
 * AddComboItem stores the code in the item's user data, GetComboItemCode reads it back, and
 * FindComboItemByCode searches through that reader. The fillers leave the combo as it is, and the
 * price, stock and default lookups return constants without touching the database.
 */
#include "common/lookups.h"

#include <QComboBox>
#include <stdexcept>

void AddComboItem(QComboBox* combo, const QString& text, const QString& code) {
    // TMyObject goes in by value, so the item owns its copy of the code and nothing has to be
    // freed when the list is cleared. The combo must not be null.
    combo->addItem(text, QVariant::fromValue(TMyObject(code)));
}
QString GetComboItemCode(const QComboBox* combo, int index) {
    // A null combo throws as well. So does currentIndex() of a combo with nothing selected,
    // because that is -1; check the index before asking for its code.
    if (!combo || index < 0 || index >= combo->count()) throw std::out_of_range("combo item index out of range");
    const QVariant v = combo->itemData(index);
    // An item added without a TMyObject reads as "", so plain and coded items can share one list.
    return v.canConvert<TMyObject>() ? v.value<TMyObject>().comboS : QString();
}
int FindComboItemByCode(const QComboBox* combo, const QString& code) {
    // The loop bound keeps each index valid, so the reader does not throw here, but a null combo
    // fails at count(). With the codes "-1", "1000", "1000", a search for "1000" gives 1. A search
    // for "" finds the first item without a code.
    for (int i = 0; i < combo->count(); ++i)
        if (GetComboItemCode(combo, i) == code) return i;
    return -1;
}
void FillOperatorCombo(QComboBox*, const QString&) {}
void FillEmployeeCombo(QComboBox*, const QString&, const QString&) {}
void FillSalesmanCombo(QComboBox*, const QString&, const QString&, const QString&) {}
void FillComboFromTable(QComboBox*, const QString&, const QString&, const QString&, const QString&, const QString&) {}
void FillCxComboFromTable(QComboBox*, const QString&, const QString&, const QString&, const QString&, const QString&) {}
void FillCodedCombo(QComboBox*, const QString&, const QString&, const QString&, const QString&, const QString&) {}
void FillCodedComboWhere(QComboBox*, const QString&, const QString&, const QString&, const QString&, const SqlWhere&,
                         const QString&) {}
void FillCodedComboWhereAllFirst(QComboBox*, const QString&, const QString&, const QString&, const QString&,
                                 const SqlWhere&, const QString&) {}
void FillWarehouseCombo(QComboBox*, const QString&, const QString&, const QString&, const QString&, const SqlWhere&,
                        const QString&) {}
SqlWhere OperatorWarehouseWhere() { return {}; }
void FillSettlementCombo(QComboBox*, const QString&) {}
void FillGoodsUnitCombo(QComboBox*, const QString&) {}
QString GetDefaultCustomerCode() { return {}; }
QString GetDefaultCustomerName() { return {}; }
QString GetDefaultSupplierCode() { return {}; }
QString GetDefaultSupplierName() { return {}; }
QString GetDefaultWarehouseCode() { return {}; }
QString GetDefaultWarehouseName() { return {}; }
QString GetDefaultEmployeeCode() { return {}; }
QString GetDefaultEmployeeName() { return {}; }
QString GetCustomerGoodsPrice(const QString&, const QString&) { return QStringLiteral("0"); }
QString GetCustomerUnitPrice(const QString&, const QString&, const QString&) { return QStringLiteral("0"); }
QString GetCustomerTypeCode(const QString&) { return QStringLiteral("1000"); }
// A factor of 1 leaves a quantity unchanged when multiplied or divided by it.
double GetUnitFactor(const QString&, const QString&) { return 1; }
QString GetUnitBarcode(const QString&, const QString&) { return {}; }
void SyncGoodsAuxUnit(const QString&) {}
QString GetStockQty(const QString&, const QString&) { return QStringLiteral("0"); }
// Goes through the returning form so both give the same figure. That call finishes before out is
// written, so out may be the same string as w or g.
void GetStockQty(const QString& w, const QString& g, QString& out) { out = GetStockQty(w, g); }
void IncEmployeePurchaseCount(const QString&) {}
void IncEmployeeSalesCount(const QString&) {}
QString SanitizeInput(const QString& t) { return t; }
QString SanitizeName(const QString& t) { return t; }
void OpenSupplierList() {}
void OpenCustomerList() {}
void OpenSupplierQuery(const QString&) {}
void OpenCustomerQuery(const QString&) {}
void DeleteContract(const QString&) {}
void LinkContract(const QString&, const QString&, const QString&) {}
QString GetImportFieldId(const QString&, const QString&) { return {}; }
QString GetPinyinInitials(const QString& t) { return t; }
int NthPos(const QString&, const QString&, int) { return 0; }
