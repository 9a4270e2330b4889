// The goods-receipt picker TF_Cgrk_Add ("增加商品(商品入库)"): the kit's
// picker listing, instead of goods, the open lines of the audited purchase
// receipts of the document's warehouse and supplier (all of them, or those
// of the class chosen in the tree). A picked line is staged with the line
// dialog; one purchase-receipt line is taken once per goods receipt.
// "整单入库" receives every open line of the focused line's purchase receipt
// at once (entry page only, while the document and the picked list are
// empty).
#pragma once

#include "documents/goodspicker.h"

class TF_Cgrk_Add : public documents::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Cgrk_Add(QWidget* parent = nullptr);

    QPushButton* btnZdrk = nullptr;  // 整单入库

    void btnSeleClick() override;
    void quickAdd() override;
    void btnZdrkClick();

protected:
    QString listStatement(bool byClass, const QString& classCode, QVariantList& params) const override;
    QString pickedStatement(QVariantList& params) const override;
    bool copyPicked(documents::DocTarget& target) override;
    void pickedReopened() override;

private:
    // The focused purchase-receipt line's key (0 without one, or when it is
    // taken already: then said).
    qint64 lineToAdd();
};

extern TF_Cgrk_Add* F_Cgrk_Add;
