// Combo boxes that carry a code behind each shown name, and the fillers of
// the system's recurring lists (the lists themselves come from
// services/core/lookups.h).
#pragma once

#include "services/core/lookups.h"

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

// Adds an item showing `text` that carries `code`.
void AddComboItem(QComboBox* combo, const QString& text, const QString& code);
// The code of an item ("" for an item without one). An index outside the
// list throws std::out_of_range.
QString GetComboItemCode(const QComboBox* combo, int index);
// The code of the current item; `none` when no item is current ("-1",
// every warehouse, unless the caller says otherwise).
QString CurrentComboCode(const QComboBox* combo, const QString& none = QStringLiteral("-1"));
// The name the current item shows; "-1" for the all-entries item and ""
// when no item is current (an empty list names nobody).
QString CurrentComboName(const QComboBox* combo);
// The index of the first item that carries `code`; -1 when none.
int FindComboItemByCode(const QComboBox* combo, const QString& code);
// Replaces the combo's items by the list.
void SetComboItems(QComboBox* combo, const CodedItems& items);

// ------------------------------------------------------------ combo fillers
// Each clears the list first. An all-entries item is added only when a
// caption is passed.
void FillOperatorCombo(QComboBox* combo, const QString& allCaption = {});
void FillEmployeeCombo(QComboBox* combo, const QString& flagColumn = {}, const QString& allCaption = {});
// The salesmen of the customer first; the first item is made current.
void FillSalesmanCombo(QComboBox* combo, const QString& customerCode, const QString& nameColumn,
                       const QString& codeColumn, const QString& allCaption = {});
// The column's values; blankFlag "1" adds an empty item, extraItem one more
// item: blank first, then the extra one.
void FillComboFromTable(QComboBox* combo, const QString& table, const QString& column, const QString& order,
                        const QString& blankFlag = {}, const QString& extraItem = {});
// The same with the extra item before the blank one.
void FillCxComboFromTable(QComboBox* combo, const QString& table, const QString& column, const QString& order,
                          const QString& blankFlag = {}, const QString& extraItem = {});
// All-entries item first.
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
void FillSettlementCombo(QComboBox* combo, const QString& kind);
void FillGoodsUnitCombo(QComboBox* combo, const QString& goodsCode);
