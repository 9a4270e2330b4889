#include "platform/report/textlayout.h"

#include "platform/report/report.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace report {

QString resolveFamily(const QString& family) {
    static QStringList families;
    if (families.isEmpty()) families = QFontDatabase::families();
    auto has = [&](const QString& f) {
        for (const QString& x : families)
            if (x.compare(f, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    if (!family.isEmpty() && has(family)) return family;
    static const char* const cjk[] = {"Noto Sans CJK SC", "Noto Serif CJK SC", "WenQuanYi Zen Hei",
                                      "WenQuanYi Micro Hei", "Droid Sans Fallback", "AR PL UMing CN"};
    for (const char* f : cjk)
        if (has(QLatin1String(f))) return QLatin1String(f);
    return QGuiApplication::font().family();
}

QFont makeFont(const FontSpec& f) {
    QFont font(resolveFamily(f.family));
    font.setPointSizeF(f.size > 0 ? f.size : 9);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

namespace {

const double kMeasureDpi = 300;

QString prepared(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    t.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return t;
}

// Lays the text out; returns the total height in device units.
double layoutLines(QTextLayout& layout, double width, bool wrap) {
    QTextOption opt;
    opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(opt);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        if (wrap) line.setLineWidth(std::max(1.0, width));
        else line.setLineWidth(1e7);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

QImage& measureDevice() {
    static QImage img = [] {
        QImage i(8, 8, QImage::Format_ARGB32);
        const int dpm = int(std::lround(kMeasureDpi / 0.0254));
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

}  // namespace

double textHeightMm(const QString& text, const FontSpec& font, double widthMm) {
    if (text.isEmpty()) return 0;
    QTextLayout layout(prepared(text), makeFont(font), &measureDevice());
    const double px = layoutLines(layout, widthMm / 25.4 * kMeasureDpi, true);
    return px / kMeasureDpi * 25.4;
}

void drawTextBlock(QPainter& p, const QRectF& r, const QString& text, const QFont& font, const QString& hAlign,
                   const QString& vAlign, bool wrap) {
    if (text.isEmpty() || r.width() <= 0) return;
    QTextLayout layout(prepared(text), font, p.device());
    const double total = layoutLines(layout, r.width(), wrap);
    double y0 = r.top();
    if (vAlign == QLatin1String("center")) y0 = r.top() + (r.height() - total) / 2;
    else if (vAlign == QLatin1String("bottom")) y0 = r.bottom() - total;
    if (y0 < r.top() && vAlign != QLatin1String("top")) y0 = std::max(y0, r.top() - 0.0);
    p.save();
    p.setClipRect(r.adjusted(-r.width() * 0.02 - 1, -2, r.width() * 0.02 + 1, 2), Qt::IntersectClip);
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        const double lw = line.naturalTextWidth();
        double x = r.left();
        if (hAlign == QLatin1String("center")) x = r.left() + (r.width() - lw) / 2;
        else if (hAlign == QLatin1String("right")) x = r.right() - lw;
        line.draw(&p, QPointF(x - line.x(), y0));
    }
    p.restore();
}

}  // namespace report
