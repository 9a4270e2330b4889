// Member postings: points, level, total spent, purchase count and stored
// value of a member's terminal sale or return and their reversal, the
// carried-over spending remainder, levels by points, and the release of
// top-up gift instalments.
#pragma once

#include "services/core/outcome.h"

#include <QString>

// Posts (op "XS", "XT") or reverses (op "unXS", "unXT") the member figures of
// one terminal ticket of jxc_posxsd. Runs in one transaction (a savepoint
// inside the caller's); a failure is answered with nothing written.
[[nodiscard]] Outcome PostMemberSale(const QString& ticketNo, const QString& memberCode, const QString& op);

// With jf_yelj on and jf_mfje set: hy_ye = whole part of hy_zje modulo
// jf_mfje taken as a whole number.
void UpdateMemberPointRemainder(const QString& memberCode);
// hl_sn of a level whose points range holds `points`; "100001" when none.
QString GetLevelForPoints(const QString& points);
// With the member's hy_sj on: the level of hy_zjf + added, "" when none;
// with it off: the member's current level.
QString GetUpgradedLevel(const QString& memberCode, qint64 addedPoints);

// Releases the calendar gift instalments due to all members (monthly from
// the 10th, daily) and lapses the missed purchase-triggered ones. Each
// member's releases and balance credit land together in one transaction;
// a failure stops the run silently (earlier members stay released).
void ReleaseMemberGiftInstalments();

namespace posting_steps {
// PostMemberSale without its own transaction; throws db::Error.
void PostMemberSale(const QString& ticketNo, const QString& memberCode, const QString& op);
// A till sale or return taken back in the back office keeps its payment
// row; when the unaudited document is deleted (`sale` false: a return),
// the payment goes with it: the member's stored value, points, total spent
// and count go back (op "unXS" or "unXT") and the till's copies of the
// ticket (jxc_posxsd, jxc_posxssp) are deleted. Nothing for a number
// without a payment row, or with only a held ticket's.
void DropTillPayment(const QString& ticketNo, bool sale);
}  // namespace posting_steps
