// The goods-issue window TF_Spck ("商品出库"): with the goods-issue step on
// (cs_spck), goods of audited sales leave the shelf here. The kit's
// second-step window (documents/stepform.h) for kind CK (GoodsIssueKind:
// the entry page with the barcode entry over outstanding sales lines, the
// pending page), described for a goods issue: the page "出库查询" (audited
// goods issues, by document, by goods and line by line, with the
// un-audits) and the page "待出库单据查询" (audited sales with outstanding
// lines: the whole sale taken into the entry, and the rest of a sale
// cancelled as an audited customer return); its print variables add the
// customer's. Its picker and line dialog are TF_Spck_Add and TF_Spck_Sele
// (the kit's second-step ones).
#pragma once

#include "documents/stepform.h"

const documents::DocumentKind& GoodsIssueKind();

// The page "出库查询": audited goods issues in the kit's three views,
// living inside the window (its exit closes the window, F5 saves the entry).
class TF_SpckQuery : public documents::StepQueryForm {
    Q_OBJECT
public:
    explicit TF_SpckQuery(QWidget* parent);

private:
    static Description describe();
};

class TF_Spck : public documents::StepDocumentForm {
    Q_OBJECT
public:
    explicit TF_Spck(QWidget* parent = nullptr);

    TF_SpckQuery* query = nullptr;     // page "出库查询"
    // page "待出库单据查询"
    QPushButton* btn_Zdrk4 = nullptr;  // 整单出库
    QPushButton* btn_Qxck = nullptr;   // 取消出库
    QLabel* lblXs = nullptr;
    db::Query* openSales() { return sources(); }
    db::Query* openSaleLines() { return sourceLines(); }

    void setLsxssp() { showSourceLines(); }
    // "整单出库": the current sale's outstanding lines become the entry's lines.
    void btn_Zdrk4Click() { takeWholeSource(); }

protected:
    QMap<QString, QString> entryPrintVariables() const override;
};

extern TF_Spck* F_Spck;
