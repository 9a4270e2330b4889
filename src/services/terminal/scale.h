// Scale barcodes: labels a shop's scale prints for goods sold by weight or
// count. 13 characters (layouts 1 and 2) or 18 (layouts 3 to 6): a
// two-character prefix, a five-character item code, one or two five-digit
// fields and a check digit that is not examined. The decoder is a pure
// function; finding the goods reads the database.
#pragma once

#include "services/terminal/till.h"

#include <QString>

namespace till {

// True when the settings name a layout and the text has the layout's
// length family (13 or 18) and one of the two prefixes.
bool IsScaleBarcode(const QString& text, const PosSettings& s);
// The five digits read with a decimal point before the last `decimals`
// digits ("01234", 3 -> 1.234).
double ScaleField(const QString& digits, int decimals);

struct ScaleFigures {
    double quantity = 0;
    double price = 0;   // ls_dj
    double factor = 1;  // ls_dzl
    double amount = 0;  // ls_zje
    // False when a field of the barcode holds other than digits, or when
    // the label sells nothing (a weight of 00000): a misread label, never a
    // line of quantity 0.
    bool valid = true;
    bool nothingWeighed = false;  // the reason was a quantity of 0
};
// Quantity, price, amount and factor of a scale barcode under the
// settings' layout, from the goods' price and factor after the pricing
// rules. Layouts whose price or amount comes from the barcode sell at
// factor 1 where the layout says so.
ScaleFigures DecodeScaleBarcode(const QString& code, const PosSettings& s, double goodsPrice, double pricingFactor);

// The goods a scale item code names in the warehouse: a unit barcode first
// (its earliest batch with stock), then the goods' or an extra barcode.
struct ScaleGoods {
    bool found = false;
    QString goods, unit;
    double factor = 1;
    double price = 0;
    double listPrice = 0;
    QString batch, expiry, production;
};
ScaleGoods FindScaleGoods(const QString& itemCode, const QString& warehouse);

}  // namespace till
