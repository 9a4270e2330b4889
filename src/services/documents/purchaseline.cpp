/*
 * Works out the prices, quantities and amounts of a purchase line, along with its expiry texts and
 * its default price and unit factor. The calculations take a line by value and hand back the
 * changed copy, except ComputeAmounts, which writes into the line it is given. In-place edits and
 * confirmed entries settle the two prices first and then pass through ComputeAmounts, because the
 * amounts derive from the stored prices. Rounding places travel in a LineDecimals built from the
 * loaded settings, so those must be loaded before CurrentLineDecimals, DocumentAmount or the
 * default lookups run.
 */
#include "services/documents/purchaseline.h"

#include <QRegularExpression>

#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/core/moneyrange.h"
#include "services/posting/stockledger.h"
#include "services/core/svcdb.h"

#include "platform/db/db.h"
#include "platform/format/typednumber.h"

LineDecimals CurrentLineDecimals() {
    LineDecimals d;
    d.price = PriceDecimals;
    d.roundAmounts = IsTrue(cs_zjews);
    bool ok = false;
    const int a = cs_jews.trimmed().toInt(&ok);
    // toInt yields 0 for text that is no number, so without `ok` an unreadable setting would round
    // amounts to whole units. The fallback to the price decimals also matters with amount rounding
    // off, since EditLine rounds regardless.
    d.amount = d.roundAmounts && ok && a >= 0 && a <= 6 ? a : d.price;
    return d;
}

double DocumentAmount(double v) {
    const LineDecimals d = CurrentLineDecimals();
    return d.roundAmounts ? RoundToDecimals(v, d.amount) : v;
}

double TaxPriceOf(double price, double taxRate) { return price * (1 + taxRate / 100); }

double PriceFromTaxPrice(double taxPrice, double taxRate) {
    // With a rate of 13, 113 gives back 100; a rate of 0 or below returns the price unchanged.
    return taxRate > 0 ? taxPrice / (1 + taxRate / 100) : taxPrice;
}

bool LineFieldOf(const QString& suffix, LineField* field) {
    static const struct {
        const char* name;
        LineField f;
    } kFields[] = {{"dj", LineField::Price},    {"taxdj", LineField::TaxPrice}, {"tax", LineField::TaxRate},
                   {"sl", LineField::Quantity}, {"dzl", LineField::Discount}};
    // The whole suffix must match, so "taxdj" is not taken for "dj"; on no match `*field` keeps
    // its old value.
    for (const auto& k : kFields)
        if (suffix.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            *field = k.f;
            return true;
        }
    return false;
}

QString LineFieldCaption(LineField field) {
    switch (field) {
    case LineField::Price: return QStringLiteral("单价");
    case LineField::TaxPrice: return QStringLiteral("含税单价");
    case LineField::TaxRate: return QStringLiteral("税率");
    case LineField::Quantity: return QStringLiteral("数量");
    case LineField::Discount: return QStringLiteral("打折率");
    }
    return {};
}

bool ParseLineNumber(const QString& text, double* value) {
    // A figure as a window takes it (the places are the field's, counted
    // there); empty is 0.
    return numbers::ReadFigure(text, {6, true, true, false}, value) == numbers::FigureFault::None;
}

namespace {

// A typed price or rate: empty, negative or no number is 0.
double priceOf(const QString& text) {
    double v = 0;
    return ParseLineNumber(text, &v) && v > 0 ? v : 0;
}
// A typed quantity or discount: empty, not above 0 or no number is 1.
double countOf(const QString& text) {
    double v = 0;
    return ParseLineNumber(text, &v) && v > 0 ? v : 1;
}

double amount(double v, const LineDecimals& d, bool round) { return round ? RoundToDecimals(v, d.amount) : v; }

}  // namespace

Outcome CheckLineFigures(const PurchaseLine& l) {
    if (const Outcome o = money::CheckAmounts({l.dj, l.taxdj, l.je, l.taxje, l.zje}); !o.ok()) return o;
    return money::CheckQuantities({l.sl, l.zsl, l.dzl, l.tax});
}

// The tax comes from the difference of the two prices, not from `tax`. Each amount is rounded on
// its own, so je + taxje can miss zje by a last place: dj 1.01, taxdj 1.02, sl 0.4 at two decimals
// give 0.40, 0.00 and 0.41.
void ComputeAmounts(PurchaseLine& l, const LineDecimals& d, bool round) {
    l.je = amount(l.dj * l.sl * l.dzl, d, round);
    l.zje = amount(l.taxdj * l.sl * l.dzl, d, round);
    l.taxje = amount((l.taxdj - l.dj) * l.sl * l.dzl, d, round);
}

PurchaseLine EditLine(PurchaseLine l, LineField field, const QString& text, double factor, const LineDecimals& d) {
    switch (field) {
    case LineField::Price:
        l.dj = priceOf(text);
        // Only the derived price is rounded; the typed one stays as entered. A price of 10 at rate
        // 13 gives 11.3.
        l.taxdj = RoundToDecimals(TaxPriceOf(l.dj, l.tax), d.price);
        break;
    case LineField::TaxPrice:
        l.taxdj = priceOf(text);
        l.dj = RoundToDecimals(l.taxdj / (1 + l.tax / 100), d.price);
        break;
    case LineField::TaxRate: {
        l.tax = priceOf(text);
        l.taxdj = RoundToDecimals(TaxPriceOf(l.dj, l.tax), d.price);
        // Saved first because ComputeAmounts overwrites all three amounts; the early return then
        // skips the shared recomputation below, which would replace it again.
        const double je = l.je;
        ComputeAmounts(l, d, true);
        l.je = je;  // a new rate leaves the amount without tax as it was
        return l;
    }
    case LineField::Quantity:
        l.sl = countOf(text);
        // The base quantity changes only in this case; the other edits ignore `factor`.
        l.zsl = l.sl * factor;
        break;
    case LineField::Discount:
        l.dzl = countOf(text);
        break;
    }
    ComputeAmounts(l, d, true);
    return l;
}

double LineTotal(double taxPrice, double discount, double quantity, const LineDecimals& d) {
    return amount(taxPrice * discount * quantity, d, d.roundAmounts);
}

PurchaseLine ConfirmLine(const LineEntry& in, const LineDecimals& d) {
    LineEntry e = in;
    // The quantity test keeps the division below from dividing by zero. A total of 30 for 4 units
    // gives both prices as 7.5.
    if (e.total > 0 && e.price == 0 && e.quantity != 0) {
        e.discount = 1;
        e.taxRate = 0;
        e.price = e.total / e.quantity;
        e.taxPrice = e.price;
    }
    PurchaseLine l;
    l.dj = RoundToDecimals(e.price, d.price);
    l.taxdj = RoundToDecimals(e.taxPrice, d.price);
    l.tax = e.taxRate;
    l.dzl = e.discount;
    l.sl = e.quantity;
    l.zsl = e.quantity * e.factor;
    ComputeAmounts(l, d, d.roundAmounts);
    // Replaces the computed total, which may differ once the price is rounded: 10 for 3 units
    // stores a price of 3.33 at two decimals and je 9.99, while zje stays 10.
    l.zje = e.total;
    return l;
}

PurchaseLine OneUnitLine(double price, double factor, const LineDecimals& d) {
    PurchaseLine l;
    // Both prices are equal because the new line has rate 0, so taxje keeps its default of 0. The
    // price is stored as passed, without rounding.
    l.dj = l.taxdj = price;
    l.sl = 1;
    l.zsl = factor;
    l.je = l.zje = amount(price, d, d.roundAmounts);
    return l;
}

PurchaseLine AddOneUnit(PurchaseLine l, double factor, const LineDecimals& d) {
    l.sl += 1;
    // Added rather than recomputed from sl, so units already counted keep their factor: 20 base
    // units plus one of factor 12 make 32.
    l.zsl += factor;
    l.je = amount(l.dj * l.dzl * l.sl, d, d.roundAmounts);
    l.zje = amount(l.dj * l.dzl * (1 + l.tax / 100) * l.sl, d, d.roundAmounts);
    l.taxje = amount((l.taxdj - l.dj) * l.dzl * l.sl, d, d.roundAmounts);
    return l;
}

// ------------------------------------------------------------ batch identity

QString ExpiryText(const QDate& date, bool withDay, bool empty) {
    if (empty) return {};
    return date.toString(withDay ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM"));
}

QDate ExpiryDateOf(const QString& stored, const QDate& today) {
    QString t = stored.trimmed();
    // A month-only text becomes the first of that month, "2028-01" reading as 2028-01-01.
    if (t.size() < 10) t += QStringLiteral("-01");
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : today;
}

QString ExpiryMonthText(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return {};
    const int year = m.captured(1).toInt(), month = m.captured(2).toInt();
    // "2028/13" passes the pattern but is refused here; a full date already fails the pattern.
    if (year < 1900 || month < 1 || month > 12) return {};
    return QDate(year, month, 1).toString(QStringLiteral("yyyy-MM"));
}

QDate DefaultExpiry(const QDate& production, int shelfLifeMonths, bool withDay) {
    QDate e = production.addMonths(shelfLifeMonths);  // clips the day to the month's end
    // The last day counts as usable: 2025-03-15 plus 24 months gives 2027-03-14.
    return withDay ? e.addDays(-1) : e;
}

bool ExpiryBeforeProduction(const QDate& production, const QDate& expiry, bool withDay) {
    if (!production.isValid() || !expiry.isValid()) return false;
    if (withDay) return expiry < production;
    // Compares whole months, since a month-only expiry reads back as day 1. Production 2025-03-15
    // and expiry 2025-03-01 both count 24303, so the expiry is not before production.
    return expiry.year() * 12 + expiry.month() < production.year() * 12 + production.month();
}

// ------------------------------------------------------------ defaults

double DefaultPurchasePrice(const QString& goodsCode, const QString& unitName) {
    // A column name cannot be a bound parameter, so it is put into the SQL text, and only from
    // these three literals; the goods code and unit are bound.
    const QString column = cs_cgdj == QLatin1String("1")   ? QStringLiteral("g_scjj")
                           : cs_cgdj == QLatin1String("2") ? QStringLiteral("g_jj")
                                                           : QStringLiteral("g_pjjj");
    QString v;
    // An empty unit name means the base unit and skips the lookup.
    const bool aux = !unitName.isEmpty() &&
                     svc::scalar(QStringLiteral("select dw_name from jxc_goods where g_sn=?"), {goodsCode}) != unitName;
    if (aux)
        v = svc::scalar(QStringLiteral("select %1 from jxc_goodsdw where g_sn=? and dw_name=? order by id limit 1")
                            .arg(column),
                        {goodsCode, unitName});
    else
        v = svc::scalar(QStringLiteral("select %1 from jxc_goods where g_sn=?").arg(column), {goodsCode});
    // A missing or non-numeric price becomes 0 instead of being converted.
    return RoundToDecimals(db::isNumber(v) ? db::toNumber(v) : 0.0, PriceDecimals);
}

double PurchaseUnitFactor(const QString& goodsCode, const QString& unitName) {
    return IsTrue(cs_fzdw) ? GetUnitFactor(goodsCode, unitName) : 1.0;
}
