// Posting of the clinic's sales: the paid ("已结清") and dispensed ("已发药")
// lines of a prescription (GH...) or walk-in sale (MZ...) become clinic sale
// lines with batches of the default warehouse and are posted as a sale to the
// default customer, settled in full: stock, ledger and a receivable row
// that leaves the customer's balance as it was. Every call first takes back
// what the previous call of the same number posted, so the postings always
// match the lines paid and dispensed at that moment. The money is no part
// of it: the desk that took it booked it in the cash book when it was paid
// (services/clinic), and handing drugs out or taking them back moves stock
// only.
#pragma once

#include "services/core/outcome.h"

#include <QString>

// One transaction per call (a savepoint inside the caller's). A line is
// always posted in full: it takes the one batch that covers it, or is split
// over the batches by expiry, and a part that no batch covers stays on the
// line's own batch (which may go negative). A failure is answered with
// nothing changed.
[[nodiscard]] Outcome PostClinicSale(const QString& docNo);

namespace posting_steps {
void PostClinicSale(const QString& docNo);
}  // namespace posting_steps
