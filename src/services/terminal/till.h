// The till's open ticket and what changes it, without widgets.
//
// The open ticket is the set of rows of jxc_lsxssp under the ticket number
// and the current operator's name; every statement here filters by both,
// because two tills may hold one number for a moment. A line is a row from
// the first scan on, so a till that is killed loses nothing: the number of
// each cashier's open ticket is noted in a small file beside the program and
// reopened at that cashier's next start.
//
// Every write runs in one short write transaction; a write that adds lines
// settles the ticket number first (SettleDocNo of the sales kind), so lines
// never join another operator's ticket. Nothing here asks the user: the
// questions (expired batch, restricted drug) are the form's, the refusals
// come back as an Outcome with the text the form shows.
#pragma once

#include "platform/db/db.h"
#include "services/core/outcome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace till {

// What the cashier is told of a database failure: plain words by its kind
// (db::plainMessage); the statement and the engine's text go to the
// program's log only.
Outcome TillFailure(const db::Error& e);

// ------------------------------------------------------------ settings
// The terminal's row of jxc_poscs.
struct PosSettings {
    int qxjk = 0;       // pos_qxjk: cash drawer (0 none, 1 print queue, 2 parallel port)
    int jkzl = 0;       // pos_jkzl: drawer command choice (not used)
    int kxjk = 0;       // pos_kxjk: customer display port (0 none, 1 to 8)
    bool dkqx = false;  // pos_dkqx: open the drawer at checkout
    int tmlx = 0;       // pos_tmlx: scale-barcode layout, 0 none
    QString jzqz;       // pos_jzqz: prefix of weighed goods
    QString jsqz;       // pos_jsqz: prefix of counted goods
    int jews = 0;       // pos_jews: decimals of the amount field
    int djws = 0;       // pos_djws: decimals of the price field
    int zlws = 0;       // pos_zlws: decimals of the weight field
};
PosSettings LoadPosSettings();

// ------------------------------------------------------------ the ticket
// A fresh ticket number ("XS" + yymmdd + serial).
QString NewTicketNumber();
// Lines of the open ticket (this number, the current operator).
int TicketLineCount(const QString& ticket);
// With cs_zjews on: ls_zje, ls_je and ls_zcb of the ticket's lines rounded
// to cs_jews decimals in the database.
void RoundTicketAmounts(const QString& ticket);
// Sum of ls_zje of the ticket's lines; `withoutPseudo` leaves out the
// pseudo-goods "00000000".
double TicketTotal(const QString& ticket, bool withoutPseudo = false);
// The ticket grid's statement: the lines joined with their goods, in id
// order; g_name is the goods name followed by g_tmbz and t_zp.
QString TicketGridSql();
QVariantList TicketGridParams(const QString& ticket);

// The number each cashier's open ticket has, noted in "tillara.ini" beside
// the program ("" forgets it).
void NoteOpenTicket(const QString& operatorName, const QString& ticket);
QString NotedOpenTicket(const QString& operatorName);
// The noted number when the operator still has lines under it and no saved
// sale holds it (a till killed with a ticket open); "" otherwise.
QString TicketToReopen(const QString& operatorName);

// Keeps on the payment row of a paid ticket or return the member's
// stored-value balance after it (pos_hyye), so that a ticket printed again
// later shows the balance as it was then. Part of the caller's transaction.
void KeepBalanceAfter(const QString& ticket, const QString& memberCode);

// The start of the cashier's shift: the first receipt row of today
// (jxc_posxsd, with a time) of the operator after the last one of another
// operator today, else the operator's first of today, else `now`.
QString ShiftStartTime(const QString& operatorName, const QDateTime& now);

// ------------------------------------------------------------ pricing
// The member shown on the sales screen ("" number: none).
struct MemberShown {
    QString number;       // hy_bh
    QString levelFactor;  // hl_zk as shown
    bool selected() const { return !number.trimmed().isEmpty(); }
};
// The pricing columns of a goods row.
struct GoodsPricing {
    double dzll = 1;   // g_dzll
    bool tjsp = false; // g_tjsp
    bool tjqx = false; // g_tjqx
    QString ks, js;    // g_ks, g_js
    double tj = 0;     // g_tj
    double hyj = 0;    // g_hyj
};
GoodsPricing ReadGoodsPricing(const QString& goods);
// hl_dxzk of jxc_dxdz for the goods and the member's level (an empty level
// without a member); nullopt when there is none.
std::optional<double> PerLevelDiscount(const QString& goods, const MemberShown& member);
struct Priced {
    double price = 0;   // ls_dj
    double factor = 1;  // ls_dzl
};
// The pricing rules in their order: the member day alone (jf_hyrzk with a
// member, 1 without); otherwise the level's factor, the goods' own discount
// while the factor is 1, a per-level discount over both, an active special
// price (g_tj without a member, g_hyj with one) when no per-level discount
// applies; a factor <= 0 becomes 1. `now` is "yyyy-MM-dd HH:mm:ss".
Priced ApplyPricingRules(double price, const GoodsPricing& g, const MemberShown& member,
                         const std::optional<double>& levelDiscount, bool memberDay, double memberDayFactor,
                         const QString& now);
// The same, reading the goods, the level discount and the member day from
// the database and the loaded settings.
Priced PriceFor(const QString& goods, double price, const MemberShown& member);

// Special prices whose period ended before `today` ("yyyy-MM-dd") are
// switched off; returns how many goods changed.
int ClearExpiredSpecialPrices(const QString& today);

// ------------------------------------------------------------ look-up
enum class Road { None, Code, UnitBarcode, ExtraBarcode, Fragment };
// The candidates of an entered text: every column of jxc_goods, the batch
// (t_yxq, t_ph, t_scrq, t_sl), the unit the line sells in (dwname) and the
// barcode it was found by (sptm).
struct Lookup {
    Road road = Road::None;
    db::ResultSet rows;
};
// Code or main barcode (the earliest-expiring batch left after what the
// ticket takes), then with cs_fzdw a unit barcode or an extra barcode, then
// the fragment search over code, name, quick code and barcode.
Lookup FindGoods(const QString& text, const QString& warehouse, const QString& ticket);
// The fragment search: every goods that may be sold (not the discount
// goods, not disabled) whose code, name, quick code or barcode contains the
// text (as LIKE '%text%' finds it), with each of its batches in the
// warehouse (only those in stock unless stock may go negative), by goods
// code and then expiry, at most kMostFragmentRows rows. The goods are
// matched in memory; only their batches are read.
constexpr int kMostFragmentRows = 1000;
db::ResultSet FragmentCandidates(const QString& text, const QString& warehouse, bool negativeStock);
// Reads the goods the fragment search matches in memory, when they are not
// held yet (the till calls it once it is shown).
void PrepareGoodsLookup();

// The buyer registration the ticket holds (ls_xm, ls_cardno, t_cfhm,
// t_addr, t_mobile, t_yaoshi).
struct Registration {
    QString name, idCard, prescriptionNo, address, mobile, pharmacist;
    bool empty() const { return name.isEmpty(); }
    // A buyer was truly registered: name and identity card both given.
    bool complete() const { return !name.isEmpty() && !idCard.isEmpty(); }
};
// The registration note of a restricted drug's line.
inline const QString kRegisteredNote = QStringLiteral("已实名登记，可以销售。");

// A batch counts as expired when it has a batch number and an expiry that
// is neither empty nor "0000-00" and sorts before `month` ("yyyy-MM").
bool BatchExpired(const QString& batch, const QString& expiry, const QString& month);

// One line as it is written.
struct TicketLine {
    QString goods, unit, barcode, barcodeNote;
    double factor = 1;      // g_zhxs
    double price = 0;       // ls_dj = ls_taxdj
    double discount = 1;    // ls_dzl
    double discounted = -1; // ls_dhdj; below 0: price × discount
    double quantity = 1;    // ls_sl = ls_cksl
    double amount = 0;      // ls_zje = ls_zhje = ls_je
    double listPrice = 0;   // ls_lsj
    double cost = 0;        // ls_cbj2, per base unit
    QString batch, expiry, production;
    QString gift;           // t_zp
    QString note;           // t_cfsm
    Registration reg;
};
// The line a candidate row makes at quantity 1: unit factor and barcode
// note, the retail or customer price, the unit price, the pricing rules,
// the cost of today in the warehouse.
TicketLine LineFromCandidate(const db::ResultSet& rows, int row, const QString& warehouse, const MemberShown& member,
                             const Registration& reg, bool restricted);
// Appends the line to the ticket in one write transaction; the number is
// settled first and *ticket holds the number the line went under.
Outcome AddTicketLine(const TicketLine& line, QString* ticket);

// ------------------------------------------------------------ line changes
struct LineChange {
    qint64 lineId = 0;
    double quantity = 0;   // xsl
    double listPrice = 0;  // spyj
    double factor = 1;     // dzl
    double price = 0;      // spdj
    bool permanentPrice = false;
    bool wholeTicket = false;
    QString supervisor;    // who authorised a price change ("" none)
};
// The discounted price a factor gives (2 decimals) and the factor a
// discounted price gives (4 decimals), as the panel keeps them together.
double PriceForFactor(double listPrice, double factor);
double FactorForPrice(double listPrice, double price);
// Confirms the line panel: the checks (negative price, quantity, lowest
// discount cs_zdzk, maximum per sale, stock), then the whole-ticket
// discount, or the line with a permanent price and, when its batch is too
// small, the rest split over further batches, earliest expiry first. Stock
// is judged in base units; lines split off sell in the base unit. One
// write transaction.
Outcome ChangeTicketLine(const QString& ticket, const QString& warehouse, const LineChange& change);
// The current line made a gift: t_zp "(赠品)", prices and amounts 0.
Outcome MakeGift(const QString& ticket, qint64 lineId);
// Quantities and amounts of every line multiplied by the doses.
Outcome MultiplyDoses(const QString& ticket, double doses);
Outcome DeleteTicketLine(const QString& ticket, qint64 lineId);
Outcome DeleteTicketLines(const QString& ticket);
// The registration a line carries.
Registration LineRegistration(qint64 lineId);

// ------------------------------------------------------------ checkout entry
// The checks before checkout: the maximum per sale (a refusal), a batch
// that goes short (a question with cs_kc on, else a refusal).
Checks CheckoutChecks(const QString& ticket, const QString& warehouse);

// ------------------------------------------------------------ supervisors
// The operators marked as supervisors (a_pos <> 0), by id.
QStringList SupervisorNames();
// A supervisor (a_pos <> 0) with the typed password, checked as the login
// checks it; his role code in *roleCode. The authorisation is logged.
bool CheckSupervisor(const QString& name, const QString& typed, const QString& what, QString* roleCode = nullptr);
// An operator with the typed password (the pharmacist's review).
bool CheckOperator(const QString& name, const QString& typed);

}  // namespace till
