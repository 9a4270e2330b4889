// The stocktake's goods picker ("盘点商品添加"): the kit's GoodsPicker over
// the batches of the counted warehouse ("商品清单" all of them, "商品列表"
// those of the class chosen in the class tree), the batches picked so far
// with their counts (the operator's staging rows of jxc_tempspxf), and
// "确定(F5)" copying them into the stocktake, each batch its own line
// (services/stock/stocktake.h). A batch is staged once: picking it
// again is refused before the line editor opens.
#pragma once

#include "documents/goodspicker.h"
#include "services/stock/stocktake.h"

class TF_Kcpd_Add : public documents::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Kcpd_Add(QWidget* parent = nullptr);

    // Picks batches for the stocktake (the entry, or a pending document by
    // its header id); true when lines were copied. The entry's settled
    // number comes back in target.number.
    static bool Pick(documents::DocTarget& target);

    db::Query* batches() { return goodsList(); }
    db::Query* classBatches() { return classList(); }

    // The focused batch through the line editor (F8, menu, double click).
    void btnSeleClick() override;
    // The focused batch as booked (double click with cs_tmzdsc).
    void quickAdd() override;

protected:
    QString listStatement(bool byClass, const QString& classCode, QVariantList& params) const override;
    QString pickedStatement(QVariantList& params) const override;
    bool copyPicked(documents::DocTarget& target) override;
    void pickedReopened() override;
    void editPicked(qint64 id, const QString& goods) override;
    Outcome deletePicked(qint64 id) override;

private:
    // The focused batch of the list shown; false when there is none or it
    // is staged already (told).
    bool focusedBatch(stock::CountedBatch* out);
};

extern TF_Kcpd_Add* F_Kcpd_Add;
