// The purchase line record: the money and quantity values every purchase
// line carries (receipt, order and return lines and the picker's staging
// rows), how they follow from one another, how they are rounded, the text
// forms of the batch identity and the defaults of a new line.
//
// One unit for every writer: the document grids' in-place edits, the
// picker's edits of its staged rows, the line-entry dialogs and the barcode
// entry compute their values here, so a line reads the same whichever road
// wrote it.
#pragma once

#include "services/core/outcome.h"
#include "services/posting/stockledger.h"

#include <QDate>
#include <QString>

// The decimals lines are rounded to: prices to `price` (PriceDecimals),
// amounts to `amount` (cs_jews when cs_zjews is on, else the price decimals);
// `roundAmounts` tells whether the amount rounding is on (cs_zjews), which
// the dialog and the barcode entry follow while in-place edits always round.
struct LineDecimals {
    int price = 2;
    int amount = 2;
    bool roundAmounts = false;
};
// From the loaded settings.
LineDecimals CurrentLineDecimals();
// An amount as the documents store it: rounded to the amount decimals when
// amount rounding is on, as it stands otherwise (from the loaded settings).
double DocumentAmount(double v);

// The values of one line, per unit of entry.
struct PurchaseLine {
    double dj = 0;     // price without tax
    double taxdj = 0;  // price with tax
    double tax = 0;    // tax rate, percent
    double dzl = 1;    // discount rate, 1 = none
    double sl = 1;     // quantity in the unit of entry
    double zsl = 1;    // quantity in base units
    double je = 0;     // amount without tax, after discount
    double taxje = 0;  // tax amount, after discount
    double zje = 0;    // total with tax, after discount
};

// Price with tax from a price and back (the back way divides only for a
// positive rate).
double TaxPriceOf(double price, double taxRate);
double PriceFromTaxPrice(double taxPrice, double taxRate);

// The five fields a grid or the picker edits in place.
enum class LineField { Price, TaxPrice, TaxRate, Quantity, Discount };
// The field of a column suffix ("dj", "taxdj", "tax", "sl", "dzl"); false
// for any other.
bool LineFieldOf(const QString& suffix, LineField* field);
// The name a refusal gives the field: "单价", "含税单价", "税率", "数量",
// "打折率".
QString LineFieldCaption(LineField field);

// An in-place edit of one field, typed as `text`: a price or rate that is
// empty, negative or no number counts as 0, a quantity or discount that is
// empty, not above 0 or no number as 1. Prices follow the edited one
// rounded to the price decimals; the three amounts are recomputed from the
// stored prices and always rounded to the amount decimals (a tax-rate edit
// keeps the amount without tax). `factor` converts the quantity to base
// units.
PurchaseLine EditLine(PurchaseLine line, LineField field, const QString& text, double factor, const LineDecimals& d);

// The line's figures finite and within the money range (prices and amounts
// by money::CheckAmounts, the others by money::CheckQuantities), as every
// writer of a line checks them.
Outcome CheckLineFigures(const PurchaseLine& line);

// The three amounts from the stored prices, quantity and discount, rounded
// to the amount decimals when `round` holds.
void ComputeAmounts(PurchaseLine& line, const LineDecimals& d, bool round);

// What the line-entry dialog confirms (receipt and order dialogs): the
// fields as typed, the total as the dialog keeps it. A total above 0 with a
// price of exactly 0 makes the price total / quantity (discount 1, tax 0).
// Prices are rounded for storage, the amounts computed from them (rounded
// when amount rounding is on); the total stays as given.
struct LineEntry {
    double price = 0;
    double taxPrice = 0;
    double taxRate = 0;
    double discount = 1;
    double quantity = 1;
    double total = 0;
    double factor = 1;
};
PurchaseLine ConfirmLine(const LineEntry& e, const LineDecimals& d);
// The dialog's total: price with tax x discount x quantity, rounded to the
// amount decimals when amount rounding is on.
double LineTotal(double taxPrice, double discount, double quantity, const LineDecimals& d);

// A new line of one unit at `price` (barcode entry, quick add): tax 0,
// discount 1, quantity 1, base quantity `factor`; the amounts equal the
// price, rounded when amount rounding is on.
PurchaseLine OneUnitLine(double price, double factor, const LineDecimals& d);
// One more unit on a line (a barcode scanned again): quantity + 1, base
// quantity + factor, the amounts from the stored prices for the new
// quantity, rounded when amount rounding is on.
PurchaseLine AddOneUnit(PurchaseLine line, double factor, const LineDecimals& d);

// ------------------------------------------------------------ batch identity
// NormalizeBatchNo, the batch number as stored, is the stock ledger's
// (stockledger.h), which compares batches by it.
// An expiry date as stored: "yyyy-MM", or "yyyy-MM-dd" when `withDay`
// (cs_posrq); "" for an empty expiry.
QString ExpiryText(const QDate& date, bool withDay, bool empty = false);
// A stored expiry read back: "-01" appended when shorter than 10
// characters; text that does not parse ("0000-00", "") gives `today`.
QDate ExpiryDateOf(const QString& stored, const QDate& today);
// An expiry kept by month as text ("2028-01", also "2028/1" or "2028.01" as
// a sheet may hold it) as the lines store it ("2028-01"); empty when the
// text is no year and month.
QString ExpiryMonthText(const QString& text);
// Production date plus the shelf life in whole months (day clipped to the
// month's end), one day less when `withDay`.
QDate DefaultExpiry(const QDate& production, int shelfLifeMonths, bool withDay);
// The expiry text of a line: `expiry` may not come before `production`
// (both as dates; an empty expiry is always allowed). For the save check.
bool ExpiryBeforeProduction(const QDate& production, const QDate& expiry, bool withDay);

// ------------------------------------------------------------ defaults
// The proposed price of a goods in a unit by cs_cgdj ("1" last purchase
// price g_scjj, "2" preset purchase price g_jj, else the average g_pjjj):
// from jxc_goods for the base unit, from the jxc_goodsdw row for an
// auxiliary unit; 0 when missing. Rounded to the price decimals.
double DefaultPurchasePrice(const QString& goodsCode, const QString& unitName = {});
// The unit factor a purchase line uses: GetUnitFactor with cs_fzdw on, else 1.
double PurchaseUnitFactor(const QString& goodsCode, const QString& unitName);
// Parses a figure as the windows read one (platform/format/typednumber.h:
// plain digits and one point, a minus allowed, empty is 0, the places left
// to the field); false for anything else ("abc", "inf", "2,5", "1e1").
bool ParseLineNumber(const QString& text, double* value);
