// The window of a second-step document (goods receipt RK, goods issue CK;
// services/documents/stockstep.h): the kit's document window for the step's
// kind plus two pages of its own, both built here from the step's tables and
// a short description:
// - the query page of audited step documents (StepQueryForm: by document,
//   by goods and line by line, the warehouse and goods key, the un-audits
//   under the step's right), living inside the window (its exit closes the
//   window, F5 saves the entry);
// - the page of audited source documents (purchase receipts, sales) with
//   open lines: the period and a key over them, the whole source taken into
//   the entry (an issue asks about, or stops at, a short shelf first), the
//   rest of a source cancelled after a question, the export.
// The save, the pending list and the scan are the step's. A window gives its
// description, its query page and what is truly its own (a print variable).
#pragma once

#include "documents/docform.h"
#include "documents/docquery.h"

#include <functional>

struct StockStep;

namespace documents {

// The page of audited step documents in the kit's three views. The views'
// columns are the window's; the statements are the step's.
class StepQueryForm : public DocumentQueryForm {
    Q_OBJECT
public:
    QComboBox* comCk = nullptr;      // the warehouse
    QLineEdit* tGoodsKey = nullptr;  // 商品名称/编号/简码 (goods and line views)

    struct Description {
        Views views;
        QString objectName;        // TF_Cgrk_Query
        QString title;             // 入库查询
        QString warehouseCaption;  // 收货仓库：
        // The goods summary's unit: the source line's rather than the step line's.
        bool summaryUnitOfSource = false;
        // The goods summary's search text matches the line's batch number too.
        bool summaryKeyMatchesBatch = false;
        // Newest first: by date, then id (otherwise by id alone).
        bool newestByDate = true;
    };

protected:
    StepQueryForm(QWidget* parent, const StockStep& step, const DocumentKind& kind, const Description& d);

    forms::QuerySource documentsStatement(const Criteria& c) const override;
    forms::QuerySource documentLinesStatement(const QString& docNo) const override;
    forms::QuerySource summaryStatement(const Criteria& c) const override;
    forms::QuerySource summaryLinesStatement(const QString& goods, const Criteria& c) const override;
    forms::QuerySource detailStatement(const Criteria& c) const override;
    const DocumentKind* kindOf(const QString& docNo) const override;
    void onActivate() override;

private:
    // The audited step documents' rows (header h, party p, warehouse c)
    // that pass the period, warehouse, scope and key; `withBatch` matches
    // the key against the line's batch number (r) too.
    QString filters(const Criteria& c, QVariantList& p, bool withBatch = false) const;
    const StockStep& m_step;
    const DocumentKind& m_kind;
    bool m_summaryUnitOfSource;
    bool m_summaryKeyMatchesBatch;
    bool m_newestByDate;
};

class StepDocumentForm : public DocumentForm {
    Q_OBJECT
public:
    struct Description {
        QString objectName;       // TF_Cgrk
        QString sourceDate;       // the source header's date: j_jhrq / ls_xsrq
        // the query page
        QString queryCaption;     // the tab: 入库查询
        std::function<StepQueryForm*(QWidget*)> makeQuery;
        // the page of sources with open lines (DocumentForm::OpenSourcesPage)
        QString sourcesCaption;   // 待入库单据查询
        QString keyCaption;
        QString wholeName, wholeCaption;
        QString cancelName, cancelCaption;
        QString linesLabelName;
        Columns sourceColumns, sourceLineColumns;
        QString sourcesQueryName, sourceLinesQueryName;  // Q_Jhd, Q_Jhsp2
        bool clearKeyOnShow = false;  // the page's key cleared each time it is shown
        // The caption over the lines: without a source, and with one (%1 its
        // number, %2 its party's name).
        QString linesLabelEmpty;
        QString linesLabel;
        QString cancelQuestion;
        std::function<Outcome(const QString& sourceNo)> cancelRest;
        QString exportName;  // the workbook of the sources
    };

    // the query page
    QWidget* cxTab3 = nullptr;
    // the page of sources with open lines
    QWidget* cxTab4 = nullptr;
    QDateEdit* tDate41 = nullptr;
    QDateEdit* tDate42 = nullptr;
    ui::PeriodPresetButton* btnPeriod4 = nullptr;
    QLineEdit* tKey4 = nullptr;
    QPushButton* btnSearch4 = nullptr;
    QPushButton* btn_Export4 = nullptr;
    ui::DataGrid* cxGrid7 = nullptr;  // the sources with open lines
    ui::DataGrid* cxGrid8 = nullptr;  // the current source's open lines

    // Lists the sources with open lines of the period and key.
    void btnSearch4Click();
    // The current source's open lines, captioned with its number and party.
    void showSourceLines();
    // "整单…": the current source's open lines become the entry's lines.
    void takeWholeSource();
    // "取消…": the current source's rest cancelled (asked first).
    void btn_QxckClick();
    void btn_Export4Click(const QString& path = {});

protected:
    StepDocumentForm(QWidget* parent, const DocumentKind& kind, const StockStep& step, const Description& d);

    StepQueryForm* queryPage() const { return m_query; }
    const OpenSourcesWidgets& sourcesPage() const { return m_page4; }
    db::Query* sources() { return &m_sources; }
    db::Query* sourceLines() { return &m_sourceLines; }

    SaveResult saveEntry() override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
    QString pendingLinesCaption() const override;
    void resetExtras() override;
    void addPressed() override;

private:
    QString currentSource() const;
    const StockStep& m_step;
    Description m_d;
    StepQueryForm* m_query = nullptr;
    db::Query m_sources;
    db::Query m_sourceLines;
    OpenSourcesWidgets m_page4;
};

}  // namespace documents
