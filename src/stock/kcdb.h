// The stock transfer window (caption "库存调拨"): the kit's document window
// for kind DB with two warehouses and no party. What is its own: the batch
// check before the save, the pending list of transfers and the print
// variables of the entry.
#pragma once

#include "stock/stockdocform.h"

class TF_Kcdb : public stockdocs::StockDocumentForm {
    Q_OBJECT
public:
    explicit TF_Kcdb(QWidget* parent = nullptr);

protected:
    bool checkExtras() override;
    QMap<QString, QString> entryPrintVariables() const override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
};

extern TF_Kcdb* F_Kcdb;
