// The member register's rules without widgets: the statements of its four
// lists (members, purchases, stored-value movements, birthdays), clearing
// points or consumption of exactly the listed members, the manual points
// and consumption adjustments, the state flip, deleting a member and the
// lines of the mobile-number export.
//
// Search texts are bound with "%" and "_" matching only themselves; the
// advanced query's comparisons are fixed SQL pieces with their values bound.
#pragma once

#include "services/core/outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace members {

struct MemberStatement {
    QString sql;
    QVariantList params;
};

// The advanced query's criteria; each applies when its flag is set.
struct AdvancedCriteria {
    enum class Op { Equal, Greater, Less };
    bool byScheme = false;
    QString scheme;
    bool byPoints = false;
    Op pointsOp = Op::Equal;
    double points = 0;
    bool bySpent = false;
    Op spentOp = Op::Equal;
    double spent = 0;
    bool byBalance = false;
    Op balanceOp = Op::Equal;
    double balance = 0;
    bool byBirthday = false;
    QDate birthdayFrom, birthdayTo;
    bool byJoined = false;
    QDate joinedFrom, joinedTo;
    bool byExpiry = false;
    QDate expiryFrom, expiryTo;
    bool byIdNo = false;
    QString idNo;
    bool byAddress = false;
    QString address;
};

// The member search of the register's first page.
struct MemberFilter {
    QString search;  // card, quick code, name, landline or mobile contains it
    QString level;   // "" for every level
    enum class State { All, Enabled, Disabled } state = State::All;
    bool advanced = false;
    AdvancedCriteria criteria;
};

// Every member but the walk-in member, with the level's name and discount
// and the scheme's name (empty when the code matches no row) and the texts
// status, qx, jfsj; newest first.
MemberStatement MemberListStatement(const MemberFilter& f);
// The number of members the filter lists.
int CountListedMembers(const MemberFilter& f);
// Clears points (hy_jf, hy_zjf to 0, level "100001") or consumption (hy_zje,
// hy_ye to 0) of exactly the members the filter lists, in one transaction,
// with its log line; the number of members changed in *count.
Outcome ClearListedPoints(const MemberFilter& f, const QString& stateText, const QString& levelText, int* count);
Outcome ClearListedConsumption(const MemberFilter& f, const QString& stateText, const QString& levelText,
                               int* count);

// Terminal sales of members in the period (sale time within from .. to
// 23:59:59) whose card, name or quick code contains the search; newest first.
MemberStatement PurchasesStatement(const QDate& from, const QDate& to, const QString& search);
// Stored-value movements in the period with the deposited amount sjje.
MemberStatement MovementsStatement(const QDate& from, const QDate& to, const QString& search);
// Members (the walk-in and disabled ones too) whose birthday falls within
// `days` days from `today`, both ends included, across the year's end; a
// window of a year or more takes every member with a birthday.
MemberStatement BirthdaysStatement(const QDate& today, int days);
// The movement with its member for the ticket (hyxf.fr3).
MemberStatement MovementTicketStatement(const QString& number);

// Raises hy_jf and hy_zjf by the adjustment (truncated to whole points) and
// puts the member on the level of its accumulated points after it
// (GetLevelForPoints), whatever its auto-upgrade flag; logs it.
Outcome AdjustMemberPoints(const QString& memberCode, double adjustment);
// Raises hy_zje by the adjustment; logs it.
Outcome AdjustMemberConsumption(const QString& memberCode, double adjustment);
// Flips hy_status.
Outcome ToggleMemberState(const QString& memberCode);

// Why the member may not be deleted; done when it may: a member with sales,
// and one whose card still holds money.
Outcome CheckMemberDelete(const QString& memberCode);
// Deletes the member with its stored-value movements and takes the referral
// points back from its referrer (jf_jsrjl), in one transaction. The picture
// file is the caller's.
Outcome DeleteMember(const QString& memberCode);

// The mobile-number export's lines: "card name mobile" of every member with
// a mobile number, by id.
enum class MobileChoice { All, PointsAtLeast, NoPoints, BirthdayToday };
QStringList MobileExportLines(MobileChoice choice, double minPoints, const QDate& today);

// The picture file of a member: "HY" + code + ".jpg".
QString MemberPictureName(const QString& memberCode);

}  // namespace members
