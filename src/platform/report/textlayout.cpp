#include "platform/report/textlayout.h"

#include "platform/report/report.h"

#include <QFontDatabase>
#include <QFontMetricsF>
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
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

WrapMode wrapMode(bool wrap, bool keepWords) {
    if (!wrap) return WrapMode::None;
    return keepWords ? WrapMode::Words : WrapMode::Anywhere;
}

namespace {

// Every text is laid out at this resolution; devices draw it scaled.
const double kLayoutDpi = 1200;
const double kLayoutPxPerMm = kLayoutDpi / 25.4;
const double kEps = 0.01;  // millimetres
const QString kEllipsis = QStringLiteral("…");

QImage& layoutDevice() {
    static QImage img = [] {
        QImage i(8, 8, QImage::Format_ARGB32);
        const int dpm = int(std::lround(kLayoutDpi / 0.0254));
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

const QChar kBreak(0x200B);  // zero width space: a break opportunity
const QChar kJoin(0x2060);   // word joiner: no break here
const QChar kTimes(0x00D7);

// Chinese characters and the full-width signs set among them.
bool isCjk(QChar c) {
    const ushort u = c.unicode();
    return c.script() == QChar::Script_Han || (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF);
}

bool isColon(QChar c) { return c == QLatin1Char(':') || c == QChar(0xFF1A); }

// A text whose lines break only where a pack size allows: at spaces, before a
// multiplication sign (between the dimensions, "72mm×19mm" / "×100片") or a
// plus (between two packs, "50片/盒" / "+50支采血针"),
// between Chinese characters that do not stand for a number's unit and, with
// `afterColon`, after a colon ("1500IU:" / "500IU×30粒"). A number keeps its
// unit ("100片", "300单位", "19m/m") and a batch number or code stays whole.
QString joinWords(const QString& t, bool afterColon) {
    QString out;
    out.reserve(t.size() * 2);
    bool unit = false;  // the Chinese characters being read follow a number or word: its unit
    for (int i = 0; i < t.size(); ++i) {
        const QChar a = t[i];
        if (isCjk(a) && (i == 0 || !isCjk(t[i - 1]))) unit = i > 0 && !t[i - 1].isSpace();
        out += a;
        if (i + 1 >= t.size()) break;
        const QChar b = t[i + 1];
        if (a.isSpace() || b.isSpace()) continue;
        if (b == kTimes || b == QLatin1Char('*') || b == QLatin1Char('+')) out += kBreak;
        else if (afterColon && isColon(a)) out += kBreak;
        else if (isCjk(a) && !unit && !isCjk(b)) continue;  // a Chinese word, then a number: "每盒" / "10片"
        else if (!(isCjk(a) && isCjk(b)) || unit) out += kJoin;
    }
    return out;
}

// The text as laid out: line breaks as the layout's separators.
QString withSeparators(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    t.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return t;
}

double layoutLines(QTextLayout& layout, double widthPx, WrapMode wrap);

// The text as laid out in `widthPx`: where lines break only between words, a
// break after a colon is taken only when no other break makes the lines fit.
QString forLayout(const QString& text, WrapMode wrap, const QFont& font, double widthPx) {
    QString t = withSeparators(text);
    if (wrap == WrapMode::None) return t;
    // A label keeps its value on its line ("有效期：" never ends a line before "2027-02-28").
    for (int i = t.size() - 2; i >= 0; --i)
        if (t[i] == QChar(0xFF1A) && !t[i + 1].isSpace()) t.insert(i + 1, kJoin);
    if (wrap != WrapMode::Words) return t;
    const QString strict = joinWords(t, false);
    if (!t.contains(QLatin1Char(':')) && !t.contains(QChar(0xFF1A))) return strict;
    QTextLayout layout(strict, font, &layoutDevice());
    layoutLines(layout, widthPx, wrap);
    for (int i = 0; i < layout.lineCount(); ++i)
        if (layout.lineAt(i).naturalTextWidth() > widthPx + 0.5) return joinWords(t, true);
    return strict;
}

// Lays the text out; returns the total height in layout pixels.
double layoutLines(QTextLayout& layout, double widthPx, WrapMode wrap) {
    QTextOption opt;
    switch (wrap) {
    case WrapMode::None: opt.setWrapMode(QTextOption::NoWrap); break;
    case WrapMode::Words: opt.setWrapMode(QTextOption::WordWrap); break;
    case WrapMode::Anywhere: opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere); break;
    }
    layout.setTextOption(opt);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(wrap == WrapMode::None ? 1e9 : std::max(1.0, widthPx));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

QString lineText(const QTextLayout& layout, const QTextLine& line) {
    QString s = layout.text().mid(line.textStart(), line.textLength());
    s.remove(kBreak);
    s.remove(kJoin);
    while (!s.isEmpty() && (s.back().isSpace() || s.back() == QChar::LineSeparator)) s.chop(1);
    return s;
}

FontSpec sized(const FontSpec& f, double size) {
    FontSpec r = f;
    r.size = size;
    return r;
}

// `text` cut at the right with an ellipsis to fit `widthMm`.
QString elide(const QString& text, const FontSpec& font, double widthMm) {
    QFontMetricsF fm(makeFont(font), &layoutDevice());
    const double w = widthMm * kLayoutPxPerMm;
    if (fm.horizontalAdvance(text) <= w) return text;
    QString s = text;
    while (!s.isEmpty() && fm.horizontalAdvance(s + kEllipsis) > w) s.chop(1);
    return s + kEllipsis;
}

}  // namespace

TextMeasure measureText(const QString& text, const FontSpec& font, double widthMm, WrapMode wrap) {
    TextMeasure m;
    if (text.isEmpty()) return m;
    const QFont f = makeFont(font);
    const double widthPx = widthMm * kLayoutPxPerMm;
    QTextLayout layout(forLayout(text, wrap, f, widthPx), f, &layoutDevice());
    m.heightMm = layoutLines(layout, widthPx, wrap) / kLayoutPxPerMm;
    double w = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        w = std::max(w, line.naturalTextWidth());
        m.lines << lineText(layout, line);
    }
    m.widthMm = w / kLayoutPxPerMm;
    return m;
}

double textHeightMm(const QString& text, const FontSpec& font, double widthMm) {
    return measureText(text, font, widthMm, WrapMode::Anywhere).heightMm;
}

double lineHeightMm(const FontSpec& font) { return measureText(QStringLiteral("国g"), font, 1000, WrapMode::None).heightMm; }

double minimumFitSize(double size) { return std::min(size, std::max(5.0, size * 0.6)); }

FittedText fitText(const QString& text, const FontSpec& font, double boxW, double boxH, WrapMode wrap, bool growable) {
    const double size = font.size > 0 ? font.size : 9;
    FittedText out{text, size, 0, false, false};
    if (text.isEmpty()) return out;
    const double w = boxW - 2 * kTextPadX, h = boxH - 2 * kTextPadY;
    auto fits = [&](const TextMeasure& m) {
        return m.widthMm <= w + kEps && (growable || m.heightMm <= h + kEps);
    };
    TextMeasure m = measureText(text, sized(font, size), w, wrap);
    out.heightMm = m.heightMm;
    if (fits(m) || (growable && wrap == WrapMode::Anywhere)) return out;
    // Smaller sizes, down to the minimum: the largest that fits.
    const double lo = minimumFitSize(size);
    TextMeasure atMin = measureText(text, sized(font, lo), w, wrap);
    if (fits(atMin)) {
        double good = lo, bad = size;
        TextMeasure best = atMin;
        for (int i = 0; i < 7 && bad - good > 0.05; ++i) {
            const double mid = (good + bad) / 2;
            TextMeasure mm = measureText(text, sized(font, mid), w, wrap);
            if (fits(mm)) {
                good = mid;
                best = mm;
            } else {
                bad = mid;
            }
        }
        out.size = std::floor(good * 20) / 20;
        if (out.size < lo) out.size = lo;
        out.heightMm = measureText(text, sized(font, out.size), w, wrap).heightMm;
        out.shrunk = true;
        return out;
    }
    // Even the smallest size does not fit: the lines that fit, the last one
    // (or any line wider than the box) cut with an ellipsis.
    const FontSpec small = sized(font, lo);
    QStringList lines = atMin.lines;
    if (lines.isEmpty()) lines << text;
    int keep = lines.size();
    if (!growable) {
        const double one = lineHeightMm(small);
        keep = std::clamp(int(std::floor((h + kEps) / std::max(0.01, one))), 1, int(lines.size()));
    }
    QStringList kept;
    for (int i = 0; i < keep; ++i) {
        QString l = lines[i];
        if (i == keep - 1 && keep < lines.size()) {
            QStringList rest = lines.mid(i);
            l = rest.join(QString()) + kEllipsis;
        }
        kept << elide(l, small, w);
    }
    out.text = kept.join(QLatin1Char('\n'));
    out.size = lo;
    out.shrunk = lo < size;
    out.elided = true;
    out.heightMm = measureText(out.text, small, w, wrap).heightMm;
    return out;
}

namespace {

// The laid-out lines of a text item and where they start, in layout pixels
// from the top left of the item's inner box.
struct PlacedLayout {
    explicit PlacedLayout(const Item& it)
        : layout(forLayout(it.text, wrapMode(it.wrap, it.keepWords), makeFont(it.font),
                           (it.rect.width() - 2 * kTextPadX) * kLayoutPxPerMm),
                 makeFont(it.font), &layoutDevice()) {}
    QTextLayout layout;
    QVector<QPointF> origins;
    QRectF bounds;  // layout pixels
};

void placeLines(PlacedLayout& pl, const Item& it) {
    const QRectF inner = it.rect.adjusted(kTextPadX, kTextPadY, -kTextPadX, -kTextPadY);
    const double w = inner.width() * kLayoutPxPerMm, h = inner.height() * kLayoutPxPerMm;
    const double total = layoutLines(pl.layout, w, wrapMode(it.wrap, it.keepWords));
    double y0 = 0;
    if (it.vAlign == QLatin1String("center")) y0 = (h - total) / 2;
    else if (it.vAlign == QLatin1String("bottom")) y0 = h - total;
    if (y0 < 0) y0 = 0;
    for (int i = 0; i < pl.layout.lineCount(); ++i) {
        const QTextLine line = pl.layout.lineAt(i);
        const double lw = line.naturalTextWidth();
        double x = 0;
        if (it.hAlign == QLatin1String("center")) x = (w - lw) / 2;
        else if (it.hAlign == QLatin1String("right")) x = w - lw;
        const QPointF origin(x - line.x(), y0);
        pl.origins << origin;
        pl.bounds |= QRectF(x, y0 + line.y(), std::max(lw, 0.001), line.height());
    }
}

}  // namespace

QRectF textBounds(const Item& it) {
    if (it.text.isEmpty()) return {};
    PlacedLayout pl(it);
    placeLines(pl, it);
    const QRectF& b = pl.bounds;
    const QPointF o = it.rect.topLeft() + QPointF(kTextPadX, kTextPadY);
    return QRectF(o.x() + b.x() / kLayoutPxPerMm, o.y() + b.y() / kLayoutPxPerMm, b.width() / kLayoutPxPerMm,
                  b.height() / kLayoutPxPerMm);
}

void drawTextItem(QPainter& p, const Item& it, double k, const QPointF& originPx) {
    if (it.text.isEmpty() || it.rect.width() <= 2 * kTextPadX) return;
    PlacedLayout pl(it);
    placeLines(pl, it);
    p.save();
    p.translate(originPx.x() + (it.rect.left() + kTextPadX) * k, originPx.y() + (it.rect.top() + kTextPadY) * k);
    p.scale(k / kLayoutPxPerMm, k / kLayoutPxPerMm);
    // Nothing is drawn outside the item's box.
    p.setClipRect(QRectF(-kTextPadX * kLayoutPxPerMm, -kTextPadY * kLayoutPxPerMm, it.rect.width() * kLayoutPxPerMm,
                         it.rect.height() * kLayoutPxPerMm),
                  Qt::IntersectClip);
    for (int i = 0; i < pl.layout.lineCount(); ++i) pl.layout.lineAt(i).draw(&p, pl.origins[i]);
    p.restore();
}

void drawTextBlock(QPainter& p, const QRectF& r, const QString& text, const QFont& font, const QString& hAlign,
                   const QString& vAlign, bool wrap) {
    if (text.isEmpty() || r.width() <= 0) return;
    QTextLayout layout(withSeparators(text), font, p.device());
    const double total = layoutLines(layout, r.width(), wrap ? WrapMode::Anywhere : WrapMode::None);
    double y0 = r.top();
    if (vAlign == QLatin1String("center")) y0 = r.top() + (r.height() - total) / 2;
    else if (vAlign == QLatin1String("bottom")) y0 = r.bottom() - total;
    if (y0 < r.top()) y0 = r.top();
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
