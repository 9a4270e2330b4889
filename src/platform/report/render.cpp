/*
 * Paints prepared report pages, laid out in millimetres, onto an image or into a PDF. Both go
 * through paintPage(), which multiplies positions by the device units per millimetre, so the
 * outputs differ in that scale and in how a page is set up. Items are painted in list order, a
 * later one covering what lies under it.
 */
#include "platform/report/barcode.h"
#include "platform/report/report.h"
#include "platform/report/textlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace report {

namespace {

double ptToPx(double pt, double pxPerMm) { return pt / 72.0 * 25.4 * pxPerMm; }

QPen pen(const Item& it, double pxPerMm) {
    QPen p(it.color);
    // A line of 0.25 pt at 96 dpi is 0.33 pixels and is raised to 0.5; a width of 0 would make Qt
    // draw a one-pixel cosmetic line.
    p.setWidthF(std::max(0.5, ptToPx(it.frameWidth, pxPerMm)));
    // Square caps reach half a pen width past the ends, so frame sides drawn as separate lines
    // close at the corners.
    p.setCapStyle(Qt::SquareCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

}  // namespace

void paintPage(QPainter& p, const Page& page, double k, const QPointF& o) {
    auto map = [&](const QRectF& r) { return QRectF(o.x() + r.x() * k, o.y() + r.y() * k, r.width() * k, r.height() * k); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Item& it : page.items) {
        const QRectF r = map(it.rect);
        switch (it.kind) {
        case ObjectType::Text: {
            if (it.fill.isValid()) p.fillRect(r, it.fill);
            if (!it.text.isEmpty()) {
                p.setPen(it.color);
                drawTextItem(p, it, k, o);
            }
            if (!it.frame.isEmpty()) {
                p.setPen(pen(it, k));
                if (it.frame.contains(QLatin1Char('l'))) p.drawLine(r.topLeft(), r.bottomLeft());
                if (it.frame.contains(QLatin1Char('t'))) p.drawLine(r.topLeft(), r.topRight());
                if (it.frame.contains(QLatin1Char('r'))) p.drawLine(r.topRight(), r.bottomRight());
                if (it.frame.contains(QLatin1Char('b'))) p.drawLine(r.bottomLeft(), r.bottomRight());
            }
            break;
        }
        case ObjectType::Line:
            p.setPen(pen(it, k));
            p.drawLine(r.topLeft(), r.topLeft() + QPointF(r.width(), r.height()));
            break;
        case ObjectType::Rect:
            p.setPen(pen(it, k));
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            // Cleared so that the fill does not carry over to later items.
            p.setBrush(Qt::NoBrush);
            break;
        case ObjectType::Picture: {
            if (it.text.isEmpty()) break;
            QImageReader reader(it.text);
            QImage img = reader.read();
            if (img.isNull()) break;
            QRectF target = r;
            if (it.keepAspect) {
                // An image of 200 by 100 in a box of 50 by 50 becomes 50 by 25, with 12.5 above
                // and below.
                QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2, s.width(), s.height());
            }
            p.drawImage(target, img);
            break;
        }
        case ObjectType::Barcode: {
            if (it.text.isEmpty()) break;
            FontSpec small = it.font;
            QString err;
            // Data that cannot be encoded is printed as red text in the box, so the failure shows
            // on the page.
            if (!paintBarcode(p, r, it.symbology, it.text, it.showText, makeFont(small), it.color, &err)) {
                p.setPen(Qt::red);
                drawTextBlock(p, r, it.text, makeFont(small), QStringLiteral("center"), QStringLiteral("center"), true);
            }
            break;
        }
        }
    }
    p.restore();
}

QImage renderPageImage(const Page& page, double dpi) {
    const double k = dpi / 25.4;
    // Rounded up so no part of the page is cut: 210 mm at 96 dpi is 793.7, hence 794 pixels. The
    // minimum of 1 keeps a page of zero size from giving a null image.
    const QSize size(std::max(1, int(std::ceil(page.size.width() * k))), std::max(1, int(std::ceil(page.size.height() * k))));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, k);
    p.end();
    return img;
}

bool writePdf(const Prepared& pr, const QString& path, QString* error) {
    if (pr.pages.isEmpty()) {
        if (error) *error = QStringLiteral("报表没有页面");
        return false;
    }
    QFileInfo fi(path);
    if (!fi.absoluteDir().exists()) {
        if (error) *error = QStringLiteral("文件夹不存在：%1").arg(QDir::toNativeSeparators(fi.absolutePath()));
        return false;
    }
    QPdfWriter w(path);
    const int dpi = 600;
    w.setResolution(dpi);
    w.setCreator(QStringLiteral("Stockara"));
    // Zero margins put the painter's origin at the page corner, and ExactMatch keeps Qt from
    // replacing a label's size with a close standard one.
    auto layoutFor = [](const Page& pg) {
        return QPageLayout(QPageSize(pg.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    };
    // The first layout must be set before begin(), which opens the first page; later ones are set
    // before newPage() for the same reason.
    w.setPageLayout(layoutFor(pr.pages.first()));
    QPainter p;
    if (!p.begin(&w)) {
        if (error) *error = QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    for (int i = 0; i < pr.pages.size(); ++i) {
        if (i > 0) {
            w.setPageLayout(layoutFor(pr.pages[i]));
            w.newPage();
        }
        paintPage(p, pr.pages[i], dpi / 25.4);
    }
    p.end();
    // paintPage() reports no write errors, so the finished file is checked once end() has closed
    // the document.
    if (!QFileInfo::exists(path) || QFileInfo(path).size() == 0) {
        if (error) *error = QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

}  // namespace report
