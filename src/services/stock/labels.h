// The barcode-label queue: goods with the number of labels to print for
// each (jxc_tm, shared by the operators and kept after printing), and the
// label rows of one print (jxc_txm), one per label, kept apart per operator
// and carrying the goods code they were made from.
#pragma once

#include "services/stock/stockcommon.h"

namespace stock {

// The queue joined with its goods, in queue order: id, g_sn, g_name, g_sptm,
// g_sj, tm_sl.
Statement LabelQueueStatement();
// The goods a label can be made for (in use, with a barcode, not
// "00000000"), matching `text` in name, short code, code or barcode:
// g_sn, g_name, g_sptm, g_sj; by code.
Statement LabelGoodsStatement(const QString& text);

enum class LabelAdd { Added, Exists, NoCode, NoGoods };
// Queues `count` labels of a goods item: NoCode for an empty code, NoGoods
// when no goods item has it; Exists (nothing written) when it is queued
// already and `addToQueued` is false, else the count is added to it.
LabelAdd QueueLabels(const QString& goodsCode, int count, bool addToQueued);
// Sets the count of a queued goods item; a count not above 0 is refused.
QString SetLabelCount(const QString& goodsCode, int count);
void RemoveQueuedLabels(const QString& goodsCode);

// Makes the current operator's label rows afresh from the queue (`tm_sl`
// rows per queued goods item, in queue order; other operators' rows are left
// alone) and returns the statement of the print: one row per label, tm_code
// with every column of its goods item, matched by goods code. One
// transaction. The number of labels in `count`.
Statement PrepareLabelPrint(int* count = nullptr);

}  // namespace stock
