// The document query over every audited stock document of a period, the
// lines of one document, and the batch query over the stock ledger.
// Widget-free.
#pragma once

#include "services/reports/reportcommon.h"

#include <optional>

namespace reports {

struct DocumentFilter {
    Period period;
    QString search;  // contained in the number, the reference number or the note
    // The amounts of purchase documents need the cost right, those of sales
    // and customer returns the sale-price right; without, they are null.
    bool mayViewCost = true;
    bool mayViewSale = true;
};
// The audited documents of every kind (gift redemptions all), of the
// operator's warehouses: djh, rq, yfje, sfje, zflx, dnote, a_name, ghskh,
// u_name, ck_name, djh2, dsort; by kind.
Statement DocumentList(const DocumentFilter& f);
// The lines of a document by its number's first two letters: g_sn, g_name,
// dw_name, gg_name, color_name, sl in line order; nothing for another kind.
Statement DocumentLines(const QString& docNo);

// The stock-ledger rows whose number, batch number or expiry contains the
// text, newest first; nullopt for an empty text (nothing is run).
std::optional<Statement> BatchQuery(const QString& text);

}  // namespace reports
