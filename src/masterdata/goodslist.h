// The statements of the goods register's list: the goods with their class
// name and the stock in the first auxiliary unit, narrowed by class, search
// text and the disabled switch in SQL, ordered by a column of a fixed list.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace goods {

struct GoodsListFilter {
    QString classCode;         // goods whose class code begins with it; "" = all
    QString search;            // contained in code, name, quick code, short name, barcode, pack size or approval number
    bool showDisabled = false;  // also disabled goods and the discount goods
    QString orderField;        // a field of SortableFields(); "" = by goods code
    bool descending = false;
};

// The columns a search looks in.
QStringList SearchFields();
// The fields the list may be ordered by (the grid's columns).
QStringList SortableFields();
// The list statement; values appended to `params`.
QString GoodsListSql(const GoodsListFilter& filter, int qtyDecimals, QVariantList& params);
// The footer's stock: the stock of the goods that are not disabled, by
// class code and search text; "0" when there is none.
QString GoodsStockTotal(const QString& classCode, const QString& search);
// Its statement (one row, one value, null when no goods), values appended
// to `params`: the register reads it beside the window.
QString GoodsStockTotalSql(const QString& classCode, const QString& search, QVariantList& params);

}  // namespace goods
