#include "platform/report/barcode.h"

#include "platform/report/textlayout.h"

#include <QPainter>
#include <zint.h>

namespace report {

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

bool paintBarcode(QPainter& p, const QRectF& r, const QString& symbology, const QString& data, bool showText,
                  const QFont& textFont, const QColor& color, QString* error) {
    if (data.isEmpty()) {
        if (error) *error = QStringLiteral("条码内容为空");
        return false;
    }
    const int sym = symbologyId(symbology);
    if (sym < 0) {
        if (error) *error = QStringLiteral("不支持的条码类型：%1").arg(symbology);
        return false;
    }
    zint_symbol* s = ZBarcode_Create();
    if (!s) return false;
    s->symbology = sym;
    s->show_hrt = 0;
    s->input_mode = UNICODE_MODE;
    const QByteArray bytes = data.toUtf8();
    int rc = ZBarcode_Encode_and_Buffer_Vector(s, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                               int(bytes.size()), 0);
    if (rc >= ZINT_ERROR || !s->vector) {
        if (error) *error = QString::fromUtf8(s->errtxt);
        ZBarcode_Delete(s);
        return false;
    }
    const bool twoD = sym == BARCODE_QRCODE || sym == BARCODE_DATAMATRIX;
    QRectF area = r;
    QString hrt;
    double textH = 0;
    if (showText && !twoD) {
        hrt = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
        if (hrt.isEmpty()) hrt = data;
        QFontMetricsF fm(textFont, p.device());
        textH = fm.height();
        if (textH > r.height() * 0.45) textH = r.height() * 0.45;
        area.setHeight(r.height() - textH);
    }
    const zint_vector* v = s->vector;
    double sx = area.width() / v->width, sy = area.height() / v->height;
    double ox = area.left(), oy = area.top();
    if (twoD) {
        const double k = std::min(sx, sy);
        sx = sy = k;
        ox = area.left() + (area.width() - v->width * k) / 2;
        oy = area.top() + (area.height() - v->height * k) / 2;
    }
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const zint_vector_rect* rc2 = v->rectangles; rc2; rc2 = rc2->next) {
        if (rc2->colour > 0 && rc2->colour == 8) continue;  // white
        p.drawRect(QRectF(ox + rc2->x * sx, oy + rc2->y * sy, rc2->width * sx, rc2->height * sy));
    }
    p.restore();
    if (!hrt.isEmpty()) {
        p.save();
        p.setPen(color);
        drawTextBlock(p, QRectF(r.left(), r.bottom() - textH, r.width(), textH), hrt, textFont,
                      QStringLiteral("center"), QStringLiteral("center"), false);
        p.restore();
    }
    ZBarcode_Delete(s);
    return true;
}

}  // namespace report
