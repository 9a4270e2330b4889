// Member cards without widgets: the card password's stored form and its
// check (the back office's dialogs and the till's member selection share
// it), saving and changing a member with its checks and level fallback, the
// crediting rule of money paid in for stored value, and the opening deposit
// of a new card.
//
// Every routine that writes runs in one write transaction (a savepoint
// inside a caller's) and answers an Outcome: all of it lands or none does.
// Messages, tickets and pictures follow the commit in the callers.
#pragma once

#include "services/core/cardpassword.h"
#include "services/core/outcome.h"

#include <QDate>
#include <QString>

struct TenderMoney;  // services/posting/posting.h

namespace members {

// The walk-in member every sale without a card is booked to.
inline const QString kWalkInMember = QStringLiteral("100001");
// The default level and the cash account deposits are booked to.
inline const QString kDefaultLevel = QStringLiteral("100001");
inline const QString kCashAccount = QStringLiteral("现金");

// ---------------------------------------------------------- card passwords
// The stored form and the one check of a card password live below both the
// members and the till (services/core/cardpassword.h).
using passwords::kCardPasswordMaxLength;
using passwords::CardPasswordText;
using passwords::CardPasswordHash;
using passwords::CardPasswordHashes;
using passwords::IsCardPasswordHash;
using passwords::CheckCardPassword;
using passwords::CheckMemberPassword;

// ------------------------------------------------------------------ levels
// The level a member dialog stores: the chosen one; with auto-upgrade a level
// whose range holds the points (the lowest id when several do), else the
// level with the lowest lower bound, else "0" (no level at all).
QString LevelForSave(const QString& chosenLevel, bool autoUpgrade, double points);
// A level whose range holds the points; "" when none.
QString LevelHoldingPoints(double points);

// Adds a level (id 0; its code NextCode over hl_sn) or changes the level of
// that id: the name trimmed and cleaned, required.
Outcome SaveMemberLevel(qint64 id, const QString& name, double discount, double lower, double upper);

// ------------------------------------------------------------ member fields
struct MemberEntry {
    QString card;       // hy_bh
    QString name;       // hy_name
    QString scheme;     // hh_sn
    QString level;      // hl_sn chosen in the list
    QString password;   // typed
    QString password2;  // typed again
    qint64 points = 0;  // hy_jf and hy_zjf of a new member
    double stored = 0;  // stored value of a new member (shown, read-only, when modifying)
    bool enabled = true;
    bool hasExpiry = false;
    bool autoUpgrade = true;
    QDate expiry;
    QDate birthday;
    QDate joined;
    QString sex;
    QString tele, mobile, email, idKind, idNo, employer, address, other, note;
};

// The checks before a new member is stored (and before the charge window
// opens), in the dialog's order; a done outcome when all pass.
Outcome CheckNewMember(const MemberEntry& e);
// The checks of a change of the member `memberCode`.
Outcome CheckMemberChange(const QString& memberCode, const MemberEntry& e);

// ---------------------------------------------------------------- tenders
// What the cashier takes for money paid in.
struct Tenders {
    double due = 0;
    double cash = 0;
    double card = 0;
    double wechat = 0;
    double alipay = 0;
    // cash + card + WeChat + Alipay - due, to the cent.
    double change() const;
    // The change is not below 0 (to the cent).
    bool covers() const;
};
inline const QString kTendersShort = QStringLiteral("付款金额不足，不能保存！");
// The payment as the cash book takes it: the cash kept is the cash tendered
// less the change.
TenderMoney TenderMoneyOf(const Tenders& pay);

// -------------------------------------------------------- crediting rule
// What money paid in for stored value credits to a card under a scheme:
// kind 0 the amount times hh_yh1; kind 2 with a top-up gift rule for exactly
// that amount the amount plus the gift at once (mode 0), or the amount alone
// with the gift paid later in instalments (modes 1-4, the rule's note);
// otherwise the amount itself.
struct Credit {
    double amount = 0;   // paid in (xf_je)
    double balance = 0;  // added to the card now
    double gift = 0;     // hs_zsje of the rule
    double giftNow = 0;  // xf_yhje: the gift credited now (mode 0)
    int mode = 0;        // hs_zsfs
    double instalment = 0;  // hs_myje
    QString giftDate;    // xf_zsrq: today when a rule applied
    QString ruleNote;    // hs_note of a rule paid in instalments
    bool rule = false;   // a gift rule applied
    int kind = -1;       // hh_zl of the scheme; -1 when there is none
    double factor = 1;   // hh_yh1 of a kind-0 scheme
};
Credit CreditFor(const QString& schemeCode, double amount);

// --------------------------------------------------------- saving members
struct NewMemberResult {
    QString code;         // hy_sn drawn
    QString movement;     // "XF" number of the deposit ("" without one)
    double balance = 0;   // hy_zhje after the deposit
    qint64 addedPoints = 0;
    qint64 points = 0;    // hy_jf after the deposit
    QString level;
};
// Stores a new member in one write transaction: the checks again (the card
// number re-checked against what others stored meanwhile), the code drawn,
// the row inserted, and with a stored value above 0 the opening deposit of
// `pay` (its tenders must cover it): the "XF" movement "会员开户时充值", the
// balance by the crediting rule, the "现金" journal row and its balances, and
// with jf_jfgz "0" the points of the deposit and the level. Nothing is
// written when anything fails. The picture, the ticket and the message are
// the caller's, after the commit.
Outcome SaveNewMember(const MemberEntry& e, const Tenders* pay, NewMemberResult* out = nullptr);
// Changes a member in one write transaction (card number, points, balance
// and totals stay); the password only when a new one is typed.
Outcome SaveMemberChange(const QString& memberCode, const MemberEntry& e);
// Sets the member's password (an empty one too) after the two entries agree.
Outcome SetMemberPassword(const QString& memberCode, const QString& password, const QString& password2);

// The opening deposit of a member row just inserted (inside the caller's
// transaction; throws on a database error): movement, balance, journal.
// Returns the movement number.
QString BookOpeningDeposit(const QString& memberCode, const QString& memberName, const QString& schemeCode,
                           const Tenders& pay, Credit* credit = nullptr);

// The placeholders of the new member's message: {hyname}, {hybh}, {hysr},
// {czje} the amount paid in, {bcjf} and {zjf} the points, {czkje} the card
// balance after the deposit.
struct DepositMessage {
    QString name, card, birthday;
    double amount = 0;
    double balance = 0;
    qint64 points = 0;
};
// Sends the top-up template to the mobile number and records it (nothing
// unless cs_sms is on and the number is not empty). After the commit.
void NotifyNewMember(const DepositMessage& m, const QString& memberCode, const QString& mobile);

}  // namespace members
