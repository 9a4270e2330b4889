// The goods-receipt window TF_Cgrk ("商品入库"): with the goods-receipt step
// on (cs_sprk), goods of audited purchase receipts are received into stock
// here. The kit's document window for kind RK (purchasing/purchasekinds.cpp:
// the entry page with the barcode entry over open purchase lines, the
// pending page) plus what only a goods receipt has: the page "入库查询" (the
// kit's query page of audited goods receipts, by document, by goods and
// line by line, with the un-audits) and the page "待入库单据查询" (audited
// purchase receipts with open lines: the whole receipt taken into the
// entry, and the rest of a receipt cancelled).
#pragma once

#include "documents/docform.h"
#include "documents/docquery.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class PeriodPresetButton;
}

// The page "入库查询": audited goods receipts in the kit's three views,
// living inside the window (its exit closes the window, F5 saves the entry).
class TF_CgrkQuery : public documents::DocumentQueryForm {
    Q_OBJECT
public:
    explicit TF_CgrkQuery(QWidget* parent);

    QComboBox* comCk = nullptr;       // 收货仓库
    QLineEdit* tGoodsKey = nullptr;   // 商品名称/编号/简码 (goods and line views)

protected:
    forms::QuerySource documentsStatement(const Criteria& c) const override;
    forms::QuerySource documentLinesStatement(const QString& docNo) const override;
    forms::QuerySource summaryStatement(const Criteria& c) const override;
    forms::QuerySource summaryLinesStatement(const QString& goods, const Criteria& c) const override;
    forms::QuerySource detailStatement(const Criteria& c) const override;
    const documents::DocumentKind* kindOf(const QString& docNo) const override;
    void onActivate() override;

private:
    static Views makeViews();
    // The audited goods receipts' rows (header h, supplier s, warehouse c)
    // that pass the period, warehouse, scope and key.
    QString filters(const Criteria& c, QVariantList& p) const;
    QString goodsFilter(QVariantList& p) const;
};

class TF_Cgrk : public documents::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Cgrk(QWidget* parent = nullptr);

    // page "入库查询"
    QWidget* cxTab3 = nullptr;
    TF_CgrkQuery* query = nullptr;
    // page "待入库单据查询"
    QWidget* cxTab4 = nullptr;
    QDateEdit* tDate41 = nullptr;
    QDateEdit* tDate42 = nullptr;
    ui::PeriodPresetButton* btnPeriod4 = nullptr;
    QLineEdit* tKey4 = nullptr;
    QPushButton* btnSearch4 = nullptr;
    QPushButton* btn_Zdrk = nullptr;    // 整单入库
    QPushButton* btn_Qxrk = nullptr;    // 取消入库
    QPushButton* btn_Export4 = nullptr;
    ui::DataGrid* cxGrid7 = nullptr;    // receipts with open lines
    QLabel* lblJh = nullptr;
    ui::DataGrid* cxGrid8 = nullptr;    // the current receipt's open lines
    db::Query* openReceipts() { return &m_receipts; }
    db::Query* openReceiptLines() { return &m_receiptLines; }

    void btnSearch4Click();
    void setJhsp();
    // "整单入库": the current receipt's open lines become the entry's lines.
    void btn_ZdrkClick();
    // "取消入库": the current receipt's rest cancelled (asked first).
    void btn_QxckClick();
    void btn_Export4Click(const QString& path = {});

protected:
    SaveResult saveEntry() override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
    QString pendingLinesCaption() const override;
    void resetExtras() override;
    void addPressed() override;

private:
    void buildQueryPage();
    void buildReceiptsPage();
    QString currentReceipt() const;
    db::Query m_receipts;
    db::Query m_receiptLines;
    OpenSourcesWidgets m_page4;
};

extern TF_Cgrk* F_Cgrk;
