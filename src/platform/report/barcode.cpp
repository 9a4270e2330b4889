/*
 * Encodes a string as a zint vector symbol, then either measures its modules or paints its
 * rectangles. Measuring and painting share encode(), so both work on the same width with quiet
 * zones. Painting converts zint's units to modules and modules to painter units, and rounds to
 * device dots where the painter's transform allows. No state is kept between calls; each encodes
 * anew and frees its symbol on return.
 */
#include "platform/report/barcode.h"

#include "platform/report/textlayout.h"

#include <QPainter>
#include <cmath>
#include <memory>
#include <zint.h>

namespace report {

// An empty name means Code 128. The EAN names share one number, since zint picks EAN-8 or EAN-13
// from the count of digits.
int symbologyId(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("code128") || n.isEmpty()) return BARCODE_CODE128;
    if (n == QLatin1String("ean13") || n == QLatin1String("ean8") || n == QLatin1String("ean")) return BARCODE_EANX;
    if (n == QLatin1String("upca")) return BARCODE_UPCA;
    if (n == QLatin1String("code39")) return BARCODE_CODE39;
    if (n == QLatin1String("itf14")) return BARCODE_ITF14;
    if (n == QLatin1String("qrcode") || n == QLatin1String("qr")) return BARCODE_QRCODE;
    if (n == QLatin1String("datamatrix")) return BARCODE_DATAMATRIX;
    if (n == QLatin1String("pdf417")) return BARCODE_PDF417;
    return -1;
}

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// The symbol of `data` as vectors, quiet zones included; null (with `error`
// set) when the data cannot be encoded.
Symbol encode(const QString& symbology, const QString& data, QString* error) {
    if (data.isEmpty()) {
        if (error) *error = QStringLiteral("条码内容为空");
        return nullptr;
    }
    const int sym = symbologyId(symbology);
    if (sym < 0) {
        if (error) *error = QStringLiteral("不支持的条码类型：%1").arg(symbology);
        return nullptr;
    }
    Symbol s(ZBarcode_Create());
    if (!s) return nullptr;
    s->symbology = sym;
    // Zint leaves its own caption out of the vectors; paintBarcode() draws the text itself in the
    // caller's font.
    s->show_hrt = 0;
    s->input_mode = UNICODE_MODE;
    s->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                     int(bytes.size()), 0);
    // Codes below ZINT_ERROR are warnings that still come with a usable symbol, so they pass.
    if (rc >= ZINT_ERROR || !s->vector) {
        if (error) *error = QString::fromUtf8(s->errtxt);
        return nullptr;
    }
    return s;
}

// Vector units per module: zint draws a module two units wide at scale 1.
double unitsPerModule(const zint_symbol& s) { return 2.0 * (s.scale > 0 ? s.scale : 1.0); }

bool isTwoD(int sym) { return sym == BARCODE_QRCODE || sym == BARCODE_DATAMATRIX; }

}  // namespace

double barcodeModuleMm(const QString& symbology, const QString& data, double boxWidthMm) {
    const Symbol s = encode(symbology, data, nullptr);
    if (!s || s->vector->width <= 0) return 0;
    // Vectors 200 units wide at scale 1 are 100 modules, so a 50 mm box gives 0.5 mm. Rounding to
    // dots comes later, in paintBarcode(), and can make the drawn module narrower.
    return boxWidthMm / (s->vector->width / unitsPerModule(*s));
}

bool paintBarcode(QPainter& p, const QRectF& r, const QString& symbology, const QString& data, bool showText,
                  const QFont& textFont, const QColor& color, QString* error) {
    const Symbol s = encode(symbology, data, error);
    if (!s) return false;
    const bool twoD = isTwoD(s->symbology);
    QRectF area = r;
    QString hrt;
    double textH = 0;
    if (showText && !twoD) {
        hrt = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
        if (hrt.isEmpty()) hrt = data;
        QFontMetricsF fm(textFont, p.device());
        textH = fm.height();
        // Caps the text so the bars keep at least 55% of the height: in a box 40 high, text of 25
        // becomes 18 and leaves 22.
        if (textH > r.height() * 0.45) textH = r.height() * 0.45;
        area.setHeight(r.height() - textH);
    }
    const zint_vector* v = s->vector;
    const double perModule = unitsPerModule(*s);
    const double modules = v->width / perModule, rows = v->height / perModule;
    double module = area.width() / modules;  // painter units
    if (twoD) module = std::min(module, area.height() / rows);
    // Whole device dots per module where the device's scale is known and a
    // module is at least one dot wide; the symbol stays centred in its box.
    const QTransform t = p.deviceTransform();
    // Rotated or sheared painters are not snapped, as m11 alone no longer gives their dots per
    // unit.
    const bool snap = t.type() <= QTransform::TxScale && t.m11() > 0 && module * t.m11() >= 1;
    // At one dot per unit, 30 modules in a width of 100 go from 3.33 to 3 dots, leaving 5 either
    // side. The 1e-6 keeps 2.9999999 from falling to 2.
    if (snap) module = std::floor(module * t.m11() + 1e-6) / t.m11();
    double ox = area.left() + (area.width() - modules * module) / 2;
    // The left edge must land on a whole dot too, or the bars would straddle two.
    if (snap) ox = (std::round(ox * t.m11() + t.dx()) - t.dx()) / t.m11();
    const double sx = module / perModule;
    const double sy = twoD ? sx : area.height() / v->height;
    const double oy = twoD ? area.top() + (area.height() - rows * module) / 2 : area.top();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const zint_vector_rect* rc = v->rectangles; rc; rc = rc->next) {
        if (rc->colour == 8) continue;  // white
        p.drawRect(QRectF(ox + rc->x * sx, oy + rc->y * sy, rc->width * sx, rc->height * sy));
    }
    p.restore();
    if (!hrt.isEmpty()) {
        p.save();
        p.setPen(color);
        drawTextBlock(p, QRectF(r.left(), r.bottom() - textH, r.width(), textH), hrt, textFont, QStringLiteral("center"),
                      QStringLiteral("center"), false);
        p.restore();
    }
    return true;
}

}  // namespace report
