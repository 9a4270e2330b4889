// Barcodes through libzint, drawn as vector rectangles so they stay sharp on
// printers and in PDF.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace report {

// Zint symbology number for a name ("code128", "ean13", "qrcode", ...); -1 when unknown.
int symbologyId(const QString& name);
// Draws the barcode into rectPx. Returns false (and draws nothing) when the
// data cannot be encoded; `error` then says why.
bool paintBarcode(QPainter& p, const QRectF& rectPx, const QString& symbology, const QString& data,
                  bool showText, const QFont& textFont, const QColor& color, QString* error = nullptr);

}  // namespace report
