// Held tickets: an open ticket put aside in the terminal's receipt tables
// (header jxc_posxsd marked pos_note "gd", lines jxc_posxssp) and brought
// back later, on this till or another. Hold, resume and delete are one
// write transaction each; resume claims the held header first, so of two
// tills resuming one ticket only one gets it. The buyer registration and
// the note of a restricted drug travel with the held lines.
#pragma once

#include "services/core/outcome.h"
#include "services/terminal/till.h"

#include <QString>
#include <QVariantList>

namespace till {

struct HoldHeader {
    QString member;     // hy_sn of the member shown ("" none)
    QString guide;      // u_sn of the sales guide
    QString warehouse;  // ck_sn
    double total = 0;   // pos_yfje: the total shown
};
// Copies the open ticket's lines to the held tables, writes the header and
// empties the open ticket. Refused for an empty ticket.
Outcome HoldTicket(const QString& ticket, const HoldHeader& h);

struct Resumed {
    Outcome outcome;
    QString member;  // hy_sn of the held ticket ("" none)
    Registration reg;
};
// Brings the held ticket back as the current operator's open ticket under
// its own number. Refused while `currentTicket` has lines; answers Changed
// when another till took the held ticket first.
Resumed ResumeHeldTicket(const QString& heldNo, const QString& currentTicket);
Outcome DeleteHeldTicket(const QString& heldNo);

// With cs_poshooktoday on (empty counts as on): held tickets of days before
// `today` are deleted; returns how many.
int PurgeOldHeldTickets(const QString& today);

// The held-ticket list of a period ("yyyy-MM-dd" both) whose member's name
// or number contains `key`, and the lines of one held ticket.
QString HeldListSql();
QVariantList HeldListParams(const QString& from, const QString& to, const QString& key);
QString HeldLinesSql();
QVariantList HeldLinesParams(const QString& heldNo);

// The member shown for a member code: number, name, level name, level
// factor, points, stored value; empty when none.
struct MemberRecord {
    QString code, number, name, level, levelFactor, points, balance;
    bool found() const { return !number.isEmpty(); }
};
MemberRecord ReadMember(const QString& memberCode);

}  // namespace till
