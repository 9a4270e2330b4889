// Choosing the member of the open ticket at the till, without widgets: the
// member found by card number, telephone, mobile, quick code or name with
// the member's password, refused when expired; and the ticket re-priced for
// the member (the level's factor, the member day, the goods' own discounts
// and special prices) or, the member removed, for no member.
#pragma once

#include "services/core/outcome.h"
#include "services/terminal/heldtickets.h"
#include "services/terminal/till.h"

#include <QString>

namespace till {

struct MemberChoice {
    Outcome outcome;      // refused: the text the dialog shows; the dialog stays open
    MemberRecord member;  // its balance: the stored value plus a due consumption instalment
    double instalment = 0;
};
// The active member whose card number, telephone, mobile, quick code or
// name is `key` and whose password is `password` (bound; an empty password
// matches an empty one). A card number names one member; when another text
// matches several, the cashier is asked for the card number. A member whose
// validity ended before today is refused.
MemberChoice ChooseTillMember(const QString& key, const QString& password);

// Re-prices the open ticket (this number, the current operator) in one
// write transaction: for a member on a member day every line takes the
// member-day factor; for a member otherwise every line takes the level's
// factor and then each non-gift line its goods' rules (ApplyPricingRules),
// base-unit lines from the retail price g_sj, lines of another unit keeping
// their price. `removed` first returns every non-gift line to factor 1; on
// a member day without a member nothing else changes.
Outcome RepriceTicket(const QString& ticket, const MemberShown& member, bool removed);

}  // namespace till
