// The goods-issue window TF_Spck ("商品出库"): with the goods-issue step on
// (cs_spck), goods of audited sales leave the shelf here. The kit's
// document window for kind CK (GoodsIssueKind: the entry page with the
// barcode entry over outstanding sales lines, the pending page) plus what
// only a goods issue has: the page "出库查询" (the kit's query page of
// audited goods issues, by document, by goods and line by line, with the
// un-audits) and the page "待出库单据查询" (audited sales with outstanding
// lines: the whole sale taken into the entry, and the rest of a sale
// cancelled as an audited customer return). Its picker and line dialog are
// TF_Spck_Add and TF_Spck_Sele (the kit's second-step ones).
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

const documents::DocumentKind& GoodsIssueKind();

// The page "出库查询": audited goods issues in the kit's three views,
// living inside the window (its exit closes the window, F5 saves the entry).
class TF_SpckQuery : public documents::DocumentQueryForm {
    Q_OBJECT
public:
    explicit TF_SpckQuery(QWidget* parent);

    QComboBox* comCk = nullptr;      // 出货仓库
    QLineEdit* tGoodsKey = nullptr;  // 商品名称/编号/简码 (goods and line views)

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
    // The audited issues' rows (header h, customer k, warehouse c) that pass
    // the period, warehouse, scope and key; `withBatch` matches the key
    // against the line's batch number too (r).
    QString filters(const Criteria& c, QVariantList& p, bool withBatch = false) const;
    QString goodsFilter(QVariantList& p) const;
};

class TF_Spck : public documents::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Spck(QWidget* parent = nullptr);

    // page "出库查询"
    QWidget* cxTab3 = nullptr;
    TF_SpckQuery* query = nullptr;
    // page "待出库单据查询"
    QWidget* cxTab4 = nullptr;
    QDateEdit* tDate41 = nullptr;
    QDateEdit* tDate42 = nullptr;
    ui::PeriodPresetButton* btnPeriod4 = nullptr;
    QLineEdit* tKey4 = nullptr;
    QPushButton* btnSearch4 = nullptr;
    QPushButton* btn_Zdrk4 = nullptr;  // 整单出库
    QPushButton* btn_Qxck = nullptr;   // 取消出库
    QPushButton* btn_Export4 = nullptr;
    ui::DataGrid* cxGrid7 = nullptr;   // sales with outstanding lines
    QLabel* lblXs = nullptr;
    ui::DataGrid* cxGrid8 = nullptr;   // the current sale's outstanding lines
    db::Query* openSales() { return &m_sales; }
    db::Query* openSaleLines() { return &m_saleLines; }

    void btnSearch4Click();
    void setLsxssp();
    // "整单出库": the current sale's outstanding lines become the entry's lines.
    void btn_Zdrk4Click();
    // "取消出库": the current sale's rest cancelled (asked first).
    void btn_QxckClick();
    void btn_Export4Click(const QString& path = {});

protected:
    SaveResult saveEntry() override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
    QString pendingLinesCaption() const override;
    QMap<QString, QString> entryPrintVariables() const override;
    void resetExtras() override;
    void addPressed() override;

private:
    void buildQueryPage();
    void buildSalesPage();
    QString currentSale() const;
    db::Query m_sales;
    db::Query m_saleLines;
    OpenSourcesWidgets m_page4;
};

extern TF_Spck* F_Spck;
