// The statements of the goods register's list: the goods with their class
// name and the stock in the first auxiliary unit, narrowed by class, search
// text and the disabled switch in SQL, ordered by a column of a fixed list.
#pragma once

#include "platform/db/db.h"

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

// The shelf tags' rows (goodsprice.fr3): every goods column with the class
// name `gc_name` and the shop's short name `company`; one goods by its row
// id, or all but the discount goods narrowed as the list is (search text
// first, else exactly the chosen class), by goods code. Where the shop keeps
// no retail prices (cs_lsj off: the field is hidden and stays empty) the
// price a tag prints, g_lsj, is the price the till sells at
// (TillBasePrice): a tag never shows a price the shop cannot see.
struct PriceTagChoice {
    qint64 goodsId = 0;  // one goods; 0: the list's goods
    QString search;      // upper-cased search text
    QString classCode;   // the chosen class (used without a search text)
    bool showDisabled = false;
};
db::ResultSet PriceTagRows(const PriceTagChoice& choice, const QString& company);

}  // namespace goods
