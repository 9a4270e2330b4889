// The stock documents without a trading partner on the document kit:
// transfers (DB), losses (BS) and overflows (BY) described in
// stockkinds.cpp, the stocktake (PD) in kcpd.cpp; StockDocumentForm is what their windows share beyond
// the kit: the save through services/stock/stockdocs.h (header, log
// line, audit at save) and the pending list opened from its statement.
#pragma once

#include "documents/docform.h"
#include "forms/formregistry.h"
#include "services/stock/stockcommon.h"

namespace stockdocs {

// The descriptions (built once).
const documents::DocumentKind& TransferKind();
const documents::DocumentKind& LossKind();
const documents::DocumentKind& OverflowKind();

// What every stock kind starts from (code "DB", "BS", "BY", "PD"): no party
// or money, stock clerks as handlers, the warehouse held while lines are on
// the entry, re-dating by the date right, the poster's audits.
documents::DocumentKind StockKindBase(const char* code);

// A right of the stock module (kcgl) at a position.
documents::Right StockRight(int position);
// A column of a stock kind's grids; `when` is its own rule for being shown.
documents::Column StockColumn(const char* field, const char* caption, int width,
                              documents::Format f = documents::Format::Text, ui::Summary footer = ui::Summary::None,
                              std::function<bool()> when = {});

// The number of a saved stock document by its header's id ("" when gone).
QString NumberOfHeader(const QString& kind, qint64 headerId);

class StockQueryPage;

class StockDocumentForm : public documents::DocumentForm, public forms::FormWithArgs {
    Q_OBJECT
public:
    StockQueryPage* query = nullptr;  // the query page ("" until added)

    // Opened in the mode "pending" (the business analysis), the window
    // shows its pending page once, as it is shown.
    void setFormArgs(const forms::FormArgs& args) override { m_openPending = args.mode == QLatin1String("pending"); }

protected:
    // Adds the query page of audited documents as the window's third page.
    void addQueryPage(StockQueryPage* page, const QString& caption);
    StockDocumentForm(QWidget* parent, const documents::DocumentKind& kind, const QString& objectName);
    SaveResult saveEntry() override;
    // Opens the pending list on a statement, by number (newest first when
    // `descending`).
    void openPendingStatement(const stock::Statement& s, bool descending);
    void showEvent(QShowEvent* e) override;

private:
    bool m_openPending = false;
};

}  // namespace stockdocs
