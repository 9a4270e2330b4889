// The goods picker of the sales order: TF_Spdd_Add ("增加商品(商品销售)"), the
// sales picker family in its order role: the goods with a stock row in the
// order's warehouse (with "只显示当前客户的商品信息" those of the customer's
// audited orders there), each added through the order line editor (no quick
// pick, no edits in the list, no duplicate question).
#pragma once

#include "sales/salepicker.h"

class TF_Spdd_Add : public documents::SaleGoodsPicker {
    Q_OBJECT
public:
    explicit TF_Spdd_Add(QWidget* parent = nullptr);
};

extern TF_Spdd_Add* F_Spdd_Add;
