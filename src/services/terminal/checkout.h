// Taking the money for the open ticket, without widgets.
//
// The checkout dialog shows the due, lets the cashier split it over six
// tenders and grant a capped rounding-off; this service judges what the
// dialog holds and turns the ticket into an audited sale in ONE write
// transaction: the lines finished, the terminal's copies of the lines, the
// payment row, the member posting, the sales header, the spreading of the
// difference between the lines and the amount taken, the audit into stock
// and ledgers (which puts the terminal mark on the ledger rows). Either all of it
// lands or none of it does: a till killed at any moment leaves the ticket
// unpaid (its lines still open, brought back at the cashier's next start)
// or paid, never between. Printing, the drawer, the display and the
// consumption text message come after the commit, and a failure of any of
// them never touches the sale.
#pragma once

#include "services/core/outcome.h"

#include <QString>
#include <functional>

namespace till {

// The six tenders in their fixed order: cash, stored value, bank card,
// medical-insurance card, WeChat, Alipay.
struct Tenders {
    double cash = 0, stored = 0, card = 0, medical = 0, wechat = 0, alipay = 0;
    double sum() const { return cash + stored + card + medical + wechat + alipay; }
    double at(int i) const;
    void set(int i, double v);
};

// The due of a ticket whose total reads `total`, cut (never rounded up) to
// `decimals` (cs_posfkws): "2" keeps two decimals of 12.345 (12.34), "0"
// keeps the integer part of 12.99 (12); a text without a point stays whole.
QString DueText(const QString& total, const QString& decimals);

// What the open ticket totals for checkout: the sum of its lines' amounts,
// lines of quantity 0 (a weighed item of no weight) left out, since the
// checkout drops them.
double CheckoutTotal(const QString& ticket);
// The ticket's total as the screen and the customer display show it: the
// sum rounded to two decimals, in its shortest text ("22.81" for 8.00 +
// 14.808, "88" for 88.00).
QString ShownTotalText(double total);
// The due of the open ticket as the checkout dialog shows it and the
// checkout expects it: the shown total of CheckoutTotal cut by cs_posfkws.
QString CheckoutDue(const QString& ticket);

// Money as the till shows it: with the checkout's decimals (cs_posfkws),
// never fewer than two (a due cut to whole yuan reads "21.00"), rounded,
// always that many ("21.60", "130.00", "0.00").
QString PaymentText(double amount);
// The ticket's total as the sales screen shows it (`hjje`): the due the
// checkout will take of the ticket's lines (CheckoutDue, or the unrounded
// sum `withoutPseudo` of the lines other than the pseudo-goods, cut the
// same way), in PaymentText. "0.00" for a ticket without lines.
QString TotalOnScreen(const QString& ticket, bool withoutPseudo = false);

// The stored value a member may pay with: the balance plus a consumption
// gift instalment that the sale releases (monthly, else daily, of the
// member's top-ups with a gift released at consumption). `instalment`
// receives that instalment.
double MemberSpendable(const QString& memberCode, double* instalment = nullptr);

// What the checkout dialog holds at save.
struct Payment {
    QString ticket;        // the ticket number shown
    QString memberNumber;  // hy_bh shown on the sales screen ("" none)
    QString warehouse;     // ck_sn
    QString guide;         // u_sn ("" none)
    QString checker;       // the checker chosen ("" the operator)
    QString note;          // the note typed
    double due = 0;        // the due shown
    double roundOff = 0;   // the rounding-off granted
    double maxRoundOff = 0;  // the operator's maximum (a_zreoje)
    Tenders tenders;
    bool storedEnabled = false;  // the stored-value field could be used
    double balance = 0;          // the balance shown for the member
    // The change as the dialog computes it: rounding-off + tenders - due.
    double change() const;
};

// The checks of the save in their order: negative tenders, a short payment,
// a rounding-off above the maximum, cash far above the due (over 99999),
// then the question when a member's balance does not cover the due.
Checks CheckPayment(const Payment& p);

// The operator's maximum rounding-off (a_zreoje of jxc_admin).
double MaxRoundOff(const QString& operatorName);

// Pays the ticket: the checks that refuse (not the question) are run again,
// then everything is written in one write transaction. Refused, with
// nothing written, when the ticket has no lines, when its lines no longer
// make the due shown, when the stored value paid exceeds what the member
// may spend, and answers Changed when the ticket was paid already (a second
// press, another window). *paidNo receives the number the sale was saved
// under (the ticket's own, or a fresh one when a saved document of another
// kind held it).
Outcome Checkout(const Payment& p, QString* paidNo = nullptr);
// After a commit the disk failed to make durable (an Uncertain outcome):
// opens the database again and says whether the ticket `number` was saved
// after all; `paidNo` gets the number when it was. Still Uncertain, its text
// telling the cashier both.
Outcome LookAgainAfterUncertainCommit(const Outcome& failure, const QString& number, QString* paidNo);

// The consumption text message after a member's sale, sent by the members'
// work through this slot after the commit; unset, nothing is sent or
// recorded. Called with the sale's number, the member code and the amount
// taken; what it throws is swallowed.
using ConsumptionSms = std::function<void(const QString& saleNo, const QString& memberCode, double taken)>;
ConsumptionSms& ConsumptionSmsHook();

// Test seam: called with the name of each step inside the transaction
// (before it runs), so a test can fail or end the program at any step.
using CheckoutStepHook = std::function<void(const char* step)>;
void SetCheckoutStepHook(CheckoutStepHook hook);
// The steps in their order.
const char* const* CheckoutSteps(int* count);

}  // namespace till
