// The loss and overflow window (caption "商品报损/报溢"): the kit's document
// window for the kinds BS and BY in one, with one warehouse and no party.
// The kind chosen on the entry ("单据类型") gives the entry its number, date
// caption and lines; it is held while the entry has lines. The pending page
// lists both kinds, each document acting as its number's kind.
#pragma once

#include "stock/stockdocform.h"

class QComboBox;

class TF_Bsby : public stockdocs::StockDocumentForm {
    Q_OBJECT
public:
    explicit TF_Bsby(QWidget* parent = nullptr);

    QComboBox* comKind = nullptr;  // 商品报损 / 商品报溢

protected:
    void resetExtras() override;
    void linesChanged(bool any) override;
    QMap<QString, QString> entryPrintVariables() const override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
    const documents::DocumentKind& kindOfNumber(const QString& number) const override;
};

extern TF_Bsby* F_Bsby;
