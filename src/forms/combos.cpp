#include "forms/combos.h"

#include "services/context.h"

#include <QComboBox>
#include <stdexcept>

namespace {

CodedItems withAllFirst(const QString& caption, CodedItems items) {
    if (!caption.isEmpty()) items.prepend({caption, kAllEntriesCode});
    return items;
}

void fillPlain(QComboBox* combo, const QStringList& front, const QStringList& values) {
    combo->clear();
    combo->addItems(front);
    combo->addItems(values);
}

}  // namespace

void AddComboItem(QComboBox* combo, const QString& text, const QString& code) {
    combo->addItem(text, QVariant::fromValue(TMyObject(code)));
}

QString GetComboItemCode(const QComboBox* combo, int index) {
    if (!combo || index < 0 || index >= combo->count()) throw std::out_of_range("combo item index out of range");
    const QVariant v = combo->itemData(index);
    return v.canConvert<TMyObject>() ? v.value<TMyObject>().comboS : QString();
}

int FindComboItemByCode(const QComboBox* combo, const QString& code) {
    for (int i = 0; i < combo->count(); ++i)
        if (GetComboItemCode(combo, i) == code) return i;
    return -1;
}

void SetComboItems(QComboBox* combo, const CodedItems& items) {
    combo->clear();
    for (const CodedItem& i : items) AddComboItem(combo, i.text, i.code);
}

void FillOperatorCombo(QComboBox* combo, const QString& allCaption) { SetComboItems(combo, OperatorItems(allCaption)); }

void FillEmployeeCombo(QComboBox* combo, const QString& flagColumn, const QString& allCaption) {
    SetComboItems(combo, EmployeeItems(flagColumn, allCaption));
}

void FillSalesmanCombo(QComboBox* combo, const QString& nameColumn, const QString& codeColumn,
                       const QString& allCaption) {
    SetComboItems(combo, SalesmanItems(SelectedCustomerCode, nameColumn, codeColumn, allCaption));
    if (combo->count() > 0) combo->setCurrentIndex(0);
}

void FillComboFromTable(QComboBox* combo, const QString& table, const QString& column, const QString& order,
                        const QString& blankFlag, const QString& extraItem) {
    const QStringList values = TableColumnValues(table, column, order);
    QStringList front;
    if (blankFlag == QLatin1String("1")) front << QString();
    if (!extraItem.isEmpty()) front << extraItem;
    fillPlain(combo, front, values);
}

void FillCxComboFromTable(QComboBox* combo, const QString& table, const QString& column, const QString& order,
                          const QString& blankFlag, const QString& extraItem) {
    const QStringList values = TableColumnValues(table, column, order);
    QStringList front;
    if (!extraItem.isEmpty()) front << extraItem;
    if (blankFlag == QLatin1String("1")) front << QString();
    fillPlain(combo, front, values);
}

void FillCodedCombo(QComboBox* combo, const QString& table, const QString& nameColumn, const QString& codeColumn,
                    const QString& order, const QString& allCaption) {
    SetComboItems(combo, withAllFirst(allCaption, CodedTableItems(table, nameColumn, codeColumn, order)));
}

void FillCodedComboWhere(QComboBox* combo, const QString& table, const QString& nameColumn,
                         const QString& codeColumn, const QString& order, const SqlWhere& where,
                         const QString& allCaption) {
    CodedItems items = CodedTableItems(table, nameColumn, codeColumn, order, where);
    if (!where.isEmpty() && !allCaption.isEmpty()) items.push_back({allCaption, kAllEntriesCode});
    SetComboItems(combo, items);
}

void FillCodedComboWhereAllFirst(QComboBox* combo, const QString& table, const QString& nameColumn,
                                 const QString& codeColumn, const QString& order, const SqlWhere& where,
                                 const QString& allCaption) {
    SetComboItems(combo, withAllFirst(allCaption, CodedTableItems(table, nameColumn, codeColumn, order, where)));
}

void FillWarehouseCombo(QComboBox* combo, const QString& table, const QString& nameColumn,
                        const QString& codeColumn, const QString& order, const SqlWhere& where,
                        const QString& allCaption) {
    const QString all = allCaption == QStringLiteral("所有仓库") ? allCaption : QString();
    SetComboItems(combo, withAllFirst(all, CodedTableItems(table, nameColumn, codeColumn, order, where)));
}

void FillSettlementCombo(QComboBox* combo, const QString& kind) { SetComboItems(combo, SettlementItems(kind)); }

void FillGoodsUnitCombo(QComboBox* combo, const QString& goodsCode) { fillPlain(combo, {}, GoodsUnitNames(goodsCode)); }
