// A ticket at the till as the sales screen writes it for the services'
// tests: boxes of a goods item picked from batch B1 at a price, and a
// sale taken back whole.
#pragma once

#include "services/core/outcome.h"
#include "services/terminal/till.h"
#include "services/terminal/tillreturn.h"
#include "test_posting_fixture.h"

namespace posting_test {

// A line of `qty` boxes of `goods` at `price` (cost 5, batch B1 of that
// expiry) appended to *ticket, a new ticket when it is empty; *ticket
// receives the number the line went under.
inline Outcome ringUp(QString* ticket, double qty, double price, const QString& goods = G1,
                      const QString& expiry = QStringLiteral("2026-01-01")) {
    if (ticket->isEmpty()) *ticket = till::NewTicketNumber();
    till::TicketLine l;
    l.goods = goods;
    l.unit = QStringLiteral("盒");
    l.price = price;
    l.quantity = qty;
    l.amount = qty * price;
    l.listPrice = price;
    l.cost = 5;
    l.batch = QStringLiteral("B1");
    l.expiry = expiry;
    return till::AddTicketLine(l, ticket);
}

// The whole of `sale` taken back at the till and refunded by `refund`.
inline Outcome takeBack(const QString& sale, const till::RefundTenders& refund) {
    const till::StagedReturn staged = till::StageSaleReturn(sale, till::NewReturnNumber());
    if (!staged.outcome.ok()) return staged.outcome;
    return till::SaveReturn(staged.returnNo, staged.source, refund).outcome;
}

}  // namespace posting_test
