// The header change of a pending sales document or customer return
// (TF_ModiDateXs, "修改开单日期"): the kit's header change dialog for kind XS
// (date, customer, warehouse, salesperson, invoice, freight and packing fee
// with who pays them) and kind XT (date, customer, warehouse, handler,
// invoice; the invoice amount shown positive and stored negated), with the
// checks of the warehouse first: every goods must have a stock row there
// (a sale: but the "00000000" line; a return: every line), and a batch a
// sale's lines take more of than it holds is refused (stock may not go
// negative) or asked about. A sale's contract follows its new number and
// customer.
#pragma once

#include "documents/headerchange.h"

class TF_ModiDateXs : public documents::HeaderChangeDialog {
    Q_OBJECT
public:
    explicit TF_ModiDateXs(QWidget* parent = nullptr);

protected:
    bool checkChange(const QString& warehouse) override;
    HeaderValues extraValues() const override;
    void activated() override;
};

extern TF_ModiDateXs* F_ModiDateXs;
