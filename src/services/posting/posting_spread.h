// Booking the difference between what a document's lines total and what was
// really paid or received (purchase receipts and sales).
#pragma once

#include <QString>

namespace posting {

struct SpreadSpec {
    QString header, headerKey, headerDue, headerPaid;  // header table, number column, due and paid amounts
    QString lines, lineKey;                            // lines table and its number column
    QString prefix;                                    // "jh_" or "ls_"
    bool purchase = false;                             // purchase lines: no gifts, no discount factor
};

// With cs_xsjgts "1": the "00000000" line carries target - lineTotal. With
// "0" and a shortfall above 0.4: the shortfall, in units of the price
// decimals, is shared once out over the ordinary lines (equal shares, none
// taken below zero, what a line cannot take goes to the others), the lines'
// prices and tax are recomputed and the header's due and paid amounts become
// the new line total; otherwise they become `lineTotal`. The amounts written
// are kept to six places (KeptAmount).
void SpreadDifference(const SpreadSpec& s, const QString& docNo, double target, double lineTotal);

}  // namespace posting
