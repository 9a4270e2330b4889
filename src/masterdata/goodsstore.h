// The goods record's rules that do not need a window: which documents name
// a goods item, deleting goods, barcode uniqueness over main, unit and extra
// barcodes, and the child rows (auxiliary units, extra barcodes) that new
// goods keep in the staging tables under the code "-1" until they are saved.
//
// Every change runs in one write transaction and changes nothing when it
// refuses; refusals come back as an Outcome with the text the form shows.
#pragma once

#include "services/core/outcome.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace goods {

// The pseudo-goods that carries document discounts; never deleted or disabled.
inline const QString kDiscountGoods = QStringLiteral("00000000");
// The goods code of staged child rows of a goods item not saved yet.
inline const QString kStagedCode = QStringLiteral("-1");

// ----------------------------------------------------------- use in documents
// A line that names a goods item: the table, the document's number and, for
// lines still being entered, the operator entering them.
struct GoodsUse {
    QString table;
    QString number;
    QString operatorName;
    bool entering = false;  // a staging line of a document being entered
};
// The document-line tables a goods item can be named in, in the order they
// are searched: purchase receipts, sales, the stock ledger (opening stock
// left out), then every other document kind, the terminal's copies, and the
// lines of documents being entered.
QStringList DocumentLineTables();
// The first line (lowest id of the first table that has one) naming the
// goods; nothing when no document names it.
std::optional<GoodsUse> FindGoodsUse(const QString& code);

// --------------------------------------------------------------------- delete
// Why the goods may not be deleted ("" when it may): the pseudo-goods, or a
// document that names it.
QString GoodsDeleteRefusal(const QString& code);
// Deletes the goods with its extra barcodes, units, opening-stock ledger
// rows, stock and batch rows, after checking again inside the transaction;
// then its picture file.
Outcome DeleteGoods(const QString& code);
// The batch delete: each goods on its own, a refused one never stops the
// others. `lines` gets one line per refusal.
struct BatchDeleteResult {
    int deleted = 0;
    QStringList lines;
};
struct GoodsRef {
    QString code;
    QString name;
};
BatchDeleteResult DeleteGoodsBatch(const QVector<GoodsRef>& goods);

// ------------------------------------------------------------------- barcodes
// The barcode is the main barcode of a goods item (other than the row with
// `exceptGoodsId`).
bool IsMainBarcode(const QString& barcode, int exceptGoodsId = 0);
// The barcode is the barcode of an auxiliary unit (other than the unit row
// `exceptUnitId`) or an extra barcode (other than the row `exceptExtraId`)
// of any goods.
bool IsUnitOrExtraBarcode(const QString& barcode, int exceptUnitId = 0, int exceptExtraId = 0);

// ----------------------------------------------------------------- the record
// A goods row as column -> value; columns are checked against the catalogue.
using GoodsValues = QVector<QPair<QString, QVariant>>;

// Saves new goods: refuses a code in use ("商品编号已经存在，请重新输入！")
// and a main barcode held by a unit or an extra barcode; inserts the row;
// then moves the operator's staged units and extra barcodes to the new code,
// leaving out those whose barcode is held elsewhere or equals the main
// barcode and units named like the base unit; keeps the goods' first
// auxiliary unit in its columns. One transaction. Without an operator name
// (imports) no staged rows are moved.
Outcome InsertGoods(const GoodsValues& values, const QString& operatorName);

// Saves changes of the goods row `id` that was loaded with `loadedCode`.
// Refuses a code held by another row ("商品编号已存在！"), a main barcode
// held by a unit or an extra barcode, and a change of code while any
// document line names the goods; moves its units and extra barcodes with a
// new code; rewrites its name, unit, pack size and approval number in
// the ledger rows that still hold the old ones; keeps the first auxiliary
// unit in its columns; with `sameCommissionForClass` gives every goods of
// the class code the same commission. One transaction.
struct GoodsUpdate {
    int id = 0;
    QString loadedCode;
    GoodsValues values;
    bool sameCommissionForClass = false;
};
Outcome UpdateGoods(const GoodsUpdate& update);

// ------------------------------------------------------- staged child rows
// Deletes every staged unit and extra barcode this program keeps for the
// operator (whatever goods code they carry): a new goods dialog opening,
// resetting or cancelled.
void DiscardStagedChildren(const QString& operatorName);

}  // namespace goods
