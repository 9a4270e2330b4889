// The header change of a pending sales document (TF_ModiDateXs, "修改开单日期"):
// the kit's header change dialog for kind XS (date, customer, warehouse,
// salesperson, invoice, freight and packing fee with who pays them), with the
// sale's checks of the warehouse first: every goods must have a stock row
// there, and a batch its lines take more of than it holds is refused (stock
// may not go negative) or asked about. The contract follows the new number
// and customer.
#pragma once

#include "documents/headerchange.h"

class TF_ModiDateXs : public documents::HeaderChangeDialog {
    Q_OBJECT
public:
    explicit TF_ModiDateXs(QWidget* parent = nullptr);

protected:
    bool checkChange(const QString& warehouse) override;
};

extern TF_ModiDateXs* F_ModiDateXs;
