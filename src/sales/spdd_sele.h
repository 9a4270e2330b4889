// The line editor of the sales order: TF_Spdd_Sele ("商品信息(销售订单)"), the
// sales editor family in its order role (no registration, no stock or
// limit checks; the history is the goods' latest order lines).
#pragma once

#include "sales/salelineeditor.h"

class TF_Spdd_Sele : public documents::SaleLineEditor {
    Q_OBJECT
public:
    explicit TF_Spdd_Sele(QWidget* parent = nullptr);
};

extern TF_Spdd_Sele* F_Spdd_Sele;
