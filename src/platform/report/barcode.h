// Barcodes through libzint, drawn as vector rectangles so they stay sharp on
// printers and in PDF.
//
// A barcode's box holds the symbol with its quiet zones (the blank margins a
// scanner needs, ten modules either side of a Code 128), so nothing a
// template puts beside the box can touch the bars. On a device of known
// resolution (a label printer, an image) every module is drawn a whole number
// of device dots wide, the symbol centred in its box: bars of 2.3 dots each
// would print as 2 and 3 dots and fail to scan.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace report {

// Zint symbology number for a name ("code128", "ean13", "qrcode", ...); -1 when unknown.
int symbologyId(const QString& name);

// The width of one module (the narrowest bar) when `data` is drawn in a box
// `boxWidthMm` wide, quiet zones included; 0 when the data cannot be encoded.
// A label printer of 203 dpi needs at least 2 dots, 0.2502 mm.
double barcodeModuleMm(const QString& symbology, const QString& data, double boxWidthMm);

// Draws the barcode into rectPx. Returns false (and draws nothing) when the
// data cannot be encoded; `error` then says why.
bool paintBarcode(QPainter& p, const QRectF& rectPx, const QString& symbology, const QString& data,
                  bool showText, const QFont& textFont, const QColor& color, QString* error = nullptr);

}  // namespace report
