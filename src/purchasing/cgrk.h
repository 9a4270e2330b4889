// The goods-receipt window TF_Cgrk ("商品入库"): with the goods-receipt step
// on (cs_sprk), goods of audited purchase receipts are received into stock
// here. The kit's second-step window (documents/stepform.h) for kind RK
// (purchasing/purchasekinds.cpp: the entry page with the barcode entry over
// open purchase lines, the pending page), described for a goods receipt:
// the page "入库查询" (audited goods receipts, by document, by goods and
// line by line, with the un-audits) and the page "待入库单据查询" (audited
// purchase receipts with open lines: the whole receipt taken into the
// entry, and the rest of a receipt cancelled).
#pragma once

#include "documents/stepform.h"

// The page "入库查询": audited goods receipts in the kit's three views,
// living inside the window (its exit closes the window, F5 saves the entry).
class TF_CgrkQuery : public documents::StepQueryForm {
    Q_OBJECT
public:
    explicit TF_CgrkQuery(QWidget* parent);

private:
    static Description describe();
};

class TF_Cgrk : public documents::StepDocumentForm {
    Q_OBJECT
public:
    explicit TF_Cgrk(QWidget* parent = nullptr);

    TF_CgrkQuery* query = nullptr;      // page "入库查询"
    // page "待入库单据查询"
    QPushButton* btn_Zdrk = nullptr;    // 整单入库
    QPushButton* btn_Qxrk = nullptr;    // 取消入库
    QLabel* lblJh = nullptr;
    db::Query* openReceipts() { return sources(); }
    db::Query* openReceiptLines() { return sourceLines(); }

    void setJhsp() { showSourceLines(); }
    // "整单入库": the current receipt's open lines become the entry's lines.
    void btn_ZdrkClick() { takeWholeSource(); }
};

extern TF_Cgrk* F_Cgrk;
