// Stocktakes without windows: the last audited stocktake and the un-audit of
// every other business document posted after it.
#pragma once

#include <QString>
#include <QStringList>

namespace stock {

// Why the stocktake `docNo` counted on `date` in `warehouse` cannot be
// audited: a document with a ledger row in that warehouse dated after that
// day for one of its goods (the first such row by id). "" when it may be.
// The stocktake stays pending, and the text says so.
QString StocktakeAuditRefusal(const QString& docNo, const QString& date, const QString& warehouse);

// The audited stocktake with the latest date (then the highest id) over all
// warehouses; `number` empty when there is none.
struct LastStocktake {
    QString number;
    QString date;
};
LastStocktake LastAuditedStocktake();

// Takes back every document with ledger rows (other than stocktakes and
// opening stock) dated after `date`, in reverse posting order: the latest
// ledger date first, then the highest ledger id, so each un-audit finds the
// documents posted after it already taken back (a sale is taken back before
// the receipt whose goods it took). Each document is one call of the shared
// un-audit routine, atomic on its own. A document the routine would refuse,
// or that would need a question answered (a batch going short), is passed
// over with its reason; numbers of kinds without an un-audit are counted
// and passed over. Nothing is asked.
struct AfterStocktakeUnaudit {
    int total = 0;         // documents found after the date
    int done = 0;          // taken back
    QStringList passed;    // "number：reason" of each one not taken back
};
AfterStocktakeUnaudit UnauditAfterStocktake(const QString& date);

}  // namespace stock
