/*
 * Draws every button picture as vector strokes, so no image files are needed. A glyph name selects
 * one branch of drawGlyph, which paints in a fixed 64 x 64 box. drawnPixmap prepares a pixmap
 * whose painter is scaled so that this box fills the size asked for, and GlyphPixmap and
 * TilePixmap differ only in what they paint there. DrawnIconEngine keeps name, colour and style
 * and calls one of the two again at each paint, so a QIcon follows the size and pixel ratio of its
 * target. No state is shared between paints.
 */
#include "shell/icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace shell {

namespace {

// Draws the glyph into the 64 x 64 box with the painter's pen and brush set
// by the caller (pen for strokes, `fill` for solid parts).
void drawGlyph(QPainter& p, const QString& g, const QColor& c) {
    // The width is in box units and scales with the picture: at size 32 the stroke is 4.2 * 32 /
    // 64 = 2.1 wide. Round caps reach 2.1 units past an end point, so coordinates need to stay at
    // least that far inside the box.
    const QPen pen(c, 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Switches the brush for all shapes that follow, not just the next one. A branch that goes on
    // with outlines after a solid part has to call fill(false) first.
    auto fill = [&](bool on) { p.setBrush(on ? QBrush(c) : Qt::NoBrush); };
    auto line = [&](qreal x1, qreal y1, qreal x2, qreal y2) { p.drawLine(QPointF(x1, y1), QPointF(x2, y2)); };
    auto arrowHead = [&](qreal x, qreal y, qreal dx, qreal dy) {
        // head at (x,y) pointing along (dx,dy)
        const qreal s = 7;
        // The two barbs run back from the tip at 45 degrees on either side. For a tip at (12,26)
        // pointing left, (-1,0), they end at (19,19) and (19,33). The direction must have length
        // 1, or the head changes size.
        line(x, y, x - dx * s - dy * s, y - dy * s + dx * s);
        line(x, y, x - dx * s + dy * s, y - dy * s - dx * s);
    };
    // A path of straight segments through the points, closed or open.
    auto poly = [&](std::initializer_list<QPointF> points, bool closed = false) {
        QPainterPath path;
        for (const QPointF& pt : points) {
            if (path.elementCount() == 0) path.moveTo(pt);
            else path.lineTo(pt);
        }
        if (closed) path.closeSubpath();
        // QPainter fills an open path as if it were closed, so with the brush on even a tick mark
        // would come out as a solid triangle.
        p.drawPath(path);
    };
    auto docBody = [&](qreal x, qreal y, qreal w, qreal h) {
        // A sheet with its top right corner cut off by 10 units: docBody(14, 8, 36, 48) runs from
        // (40,8) to (50,18) there. Width and height must therefore be larger than 10.
        poly({{x, y}, {x + w - 10, y}, {x + w, y + 10}, {x + w, y + h}, {x, y + h}}, true);
    };

    // Names must match exactly, case included, and related glyphs share a branch that tests the
    // name again for its details. Each call begins with the normal pen and no brush, so a branch
    // may leave either changed when it ends.
    if (g == QLatin1String("cart")) {
        line(8, 14, 16, 14);
        poly({{16, 14}, {22, 40}, {50, 40}, {55, 22}, {19, 22}});
        fill(true);
        p.drawEllipse(QPointF(25, 50), 3.5, 3.5);
        p.drawEllipse(QPointF(46, 50), 3.5, 3.5);
    } else if (g == QLatin1String("return")) {
        QPainterPath a;
        a.moveTo(14, 26);
        a.lineTo(40, 26);
        a.cubicTo(56, 26, 56, 50, 40, 50);
        a.lineTo(24, 50);
        p.drawPath(a);
        arrowHead(12, 26, -1, 0);
    } else if (g == QLatin1String("inbox")) {
        poly({{10, 36}, {16, 16}, {48, 16}, {54, 36}, {54, 52}, {10, 52}}, true);
        poly({{10, 36}, {23, 36}, {26, 42}, {38, 42}, {41, 36}, {54, 36}});
        line(32, 6, 32, 28);
        arrowHead(32, 29, 0, 1);
    } else if (g == QLatin1String("plan") || g == QLatin1String("order")) {
        p.drawRoundedRect(QRectF(14, 12, 36, 44), 4, 4);
        fill(true);
        p.drawRoundedRect(QRectF(24, 8, 16, 8), 2, 2);
        // The clip on top of the board is solid; the brush goes off again because the tick of
        // "order" is a path and would be filled.
        fill(false);
        if (g == QLatin1String("plan")) {
            line(21, 28, 43, 28);
            line(21, 37, 43, 37);
            line(21, 46, 35, 46);
        } else {
            poly({{21, 35}, {29, 43}, {43, 27}});
        }
    } else if (g == QLatin1String("ledger")) {
        p.drawRoundedRect(QRectF(14, 8, 36, 48), 4, 4);
        line(22, 8, 22, 56);
        line(28, 22, 43, 22);
        line(28, 31, 43, 31);
    } else if (g == QLatin1String("search")) {
        p.drawEllipse(QPointF(27, 27), 14, 14);
        // The handle is drawn with a copy of the pen, so `pen` itself stays at the normal width.
        QPen thick = pen;
        thick.setWidthF(6);
        p.setPen(thick);
        line(38, 38, 52, 52);
    } else if (g == QLatin1String("warehouse")) {
        poly({{8, 26}, {32, 10}, {56, 26}});
        line(14, 24, 14, 54);
        line(50, 24, 50, 54);
        line(10, 54, 54, 54);
        p.drawRect(QRectF(22, 34, 20, 20));
        line(22, 41, 42, 41);
        line(22, 48, 42, 48);
    } else if (g == QLatin1String("sale") || g == QLatin1String("price")) {
        poly({{10, 30}, {30, 10}, {52, 10}, {52, 32}, {32, 52}}, true);
        fill(true);
        p.drawEllipse(QPointF(42, 20), 3.5, 3.5);
        fill(false);
        if (g == QLatin1String("price")) {
            line(24, 30, 34, 40);
            line(34, 30, 24, 40);
        }
    } else if (g == QLatin1String("truck")) {
        p.drawRect(QRectF(6, 18, 32, 24));
        poly({{38, 24}, {50, 24}, {57, 33}, {57, 42}, {38, 42}});
        fill(true);
        p.drawEllipse(QPointF(17, 48), 5, 5);
        p.drawEllipse(QPointF(47, 48), 5, 5);
    } else if (g == QLatin1String("print")) {
        p.drawRect(QRectF(18, 8, 28, 14));
        p.drawRoundedRect(QRectF(8, 22, 48, 22), 4, 4);
        p.drawRect(QRectF(18, 36, 28, 20));
        line(23, 44, 41, 44);
        line(23, 50, 35, 50);
    } else if (g == QLatin1String("transfer") || g == QLatin1String("switch")) {
        line(12, 22, 50, 22);
        arrowHead(52, 22, 1, 0);
        line(52, 42, 14, 42);
        arrowHead(12, 42, -1, 0);
        if (g == QLatin1String("switch")) {
            fill(true);
            // The dot comes from the pen, not the ellipse: 0.2 across plus the 4.2 stroke gives
            // about 4.4 units.
            p.drawEllipse(QPointF(32, 32), 0.1, 0.1);
        }
    } else if (g == QLatin1String("split")) {
        line(8, 32, 26, 32);
        poly({{26, 32}, {50, 14}});
        poly({{26, 32}, {50, 50}});
        // (0.8, -0.6) is a direction of length 1, as 0.64 + 0.36 = 1, so this head is as large as
        // those of the straight arrows.
        arrowHead(52, 13, 0.8, -0.6);
        arrowHead(52, 51, 0.8, 0.6);
    } else if (g == QLatin1String("loss")) {
        p.drawRoundedRect(QRectF(10, 10, 44, 44), 8, 8);
        line(20, 26, 44, 26);
        line(32, 36, 32, 48);
        line(26, 42, 38, 42);
    } else if (g == QLatin1String("count")) {
        p.drawRoundedRect(QRectF(12, 10, 40, 46), 4, 4);
        for (int i = 0; i < 3; ++i) {
            // The rows lie at y = 22, 33 and 44, each with a small tick and a line beside it.
            const qreal y = 22 + i * 11;
            poly({{18, y}, {21, y + 3}, {26, y - 3}});
            line(31, y, 45, y);
        }
    } else if (g == QLatin1String("alarm")) {
        QPainterPath b;
        b.moveTo(14, 46);
        b.lineTo(50, 46);
        b.cubicTo(44, 40, 46, 30, 44, 24);
        b.cubicTo(42, 14, 22, 14, 20, 24);
        b.cubicTo(18, 30, 20, 40, 14, 46);
        p.drawPath(b);
        line(32, 8, 32, 12);
        fill(true);
        p.drawEllipse(QPointF(32, 53), 4, 4);
    } else if (g == QLatin1String("expiry")) {
        p.drawEllipse(QPointF(32, 34), 21, 21);
        line(32, 34, 32, 22);
        line(32, 34, 41, 40);
        line(24, 6, 40, 6);
    } else if (g == QLatin1String("chart")) {
        line(10, 54, 56, 54);
        fill(true);
        p.drawRect(QRectF(14, 34, 8, 18));
        p.drawRect(QRectF(28, 22, 8, 30));
        p.drawRect(QRectF(42, 12, 8, 40));
    } else if (g == QLatin1String("rank")) {
        fill(true);
        p.drawRect(QRectF(24, 22, 16, 32));
        p.drawRect(QRectF(8, 34, 14, 20));
        p.drawRect(QRectF(42, 40, 14, 14));
        fill(false);
        poly({{32, 6}, {35, 12}, {29, 12}}, true);
    } else if (g == QLatin1String("pie")) {
        p.drawEllipse(QPointF(30, 34), 20, 20);
        fill(true);
        QPainterPath s;
        s.moveTo(36, 28);
        // Angles count anticlockwise from three o'clock, so 90 with a sweep of -90 runs clockwise
        // from (36,8) to (56,28). Starting at the centre (36,28) and closing the path makes it a
        // quarter slice. Its centre lies 6 units right of and above that of the circle, so the
        // slice looks pulled out.
        s.arcTo(QRectF(16, 8, 40, 40), 90, -90);
        s.closeSubpath();
        p.drawPath(s);
    } else if (g == QLatin1String("money")) {
        p.drawEllipse(QPointF(32, 32), 23, 23);
        line(24, 18, 32, 29);
        line(40, 18, 32, 29);
        line(32, 29, 32, 48);
        line(24, 32, 40, 32);
        line(24, 40, 40, 40);
    } else if (g == QLatin1String("bank")) {
        poly({{8, 24}, {32, 10}, {56, 24}}, true);
        for (qreal x : {16.0, 27.0, 37.0, 48.0}) line(x, 30, x, 46);
        line(8, 52, 56, 52);
    } else if (g == QLatin1String("asset")) {
        p.drawRect(QRectF(12, 14, 22, 40));
        p.drawRect(QRectF(34, 28, 18, 26));
        for (qreal y : {22.0, 31.0, 40.0}) line(19, y, 27, y);
        line(40, 38, 46, 38);
    } else if (g == QLatin1String("report") || g == QLatin1String("doc")) {
        docBody(14, 8, 36, 48);
        line(22, 26, 42, 26);
        line(22, 35, 42, 35);
        line(22, 44, 34, 44);
    } else if (g == QLatin1String("users")) {
        p.drawEllipse(QPointF(24, 22), 8, 8);
        QPainterPath b;
        b.moveTo(8, 52);
        b.cubicTo(8, 36, 40, 36, 40, 52);
        p.drawPath(b);
        p.drawEllipse(QPointF(44, 24), 6.5, 6.5);
        // Inside this branch `c` is the path and hides the colour parameter; `fill` still refers
        // to the colour.
        QPainterPath c;
        c.moveTo(44, 38);
        c.cubicTo(52, 38, 57, 43, 57, 50);
        p.drawPath(c);
    } else if (g == QLatin1String("person")) {
        p.drawEllipse(QPointF(32, 22), 10, 10);
        QPainterPath b;
        b.moveTo(12, 54);
        b.cubicTo(12, 36, 52, 36, 52, 54);
        p.drawPath(b);
    } else if (g == QLatin1String("tools")) {
        QPen thick = pen;
        thick.setWidthF(8);
        p.setPen(thick);
        line(14, 50, 32, 32);
        p.setPen(pen);
        QPen ring = pen;
        ring.setWidthF(6);
        p.setPen(ring);
        // drawArc takes sixteenths of a degree. The arc starts at 85 and sweeps 280 degrees to
        // 365, that is 5, which leaves the jaw of the spanner open for 80 degrees at the upper
        // right.
        p.drawArc(QRectF(30, 12, 22, 22), 85 * 16, 280 * 16);
    } else if (g == QLatin1String("gear")) {
        p.drawEllipse(QPointF(32, 32), 8, 8);
        QPainterPath r;
        const int teeth = 8;
        for (int i = 0; i < teeth * 2; ++i) {
            // Sixteen points, 22.5 degrees apart, alternate between radius 23 and 17 and give
            // eight pointed teeth. Point 0 is (55,32), point 1 about (47.7,38.5).
            const qreal a = i * M_PI / teeth;
            const qreal rad = (i % 2) ? 17 : 23;
            QPointF pt(32 + rad * std::cos(a), 32 + rad * std::sin(a));
            if (i == 0) r.moveTo(pt);
            else r.lineTo(pt);
        }
        r.closeSubpath();
        p.drawPath(r);
    } else if (g == QLatin1String("member")) {
        p.drawRoundedRect(QRectF(6, 14, 52, 36), 6, 6);
        p.drawEllipse(QPointF(22, 30), 6, 6);
        line(14, 43, 30, 43);
        line(36, 26, 50, 26);
        line(36, 35, 50, 35);
    } else if (g == QLatin1String("lock")) {
        p.drawRoundedRect(QRectF(14, 28, 36, 26), 4, 4);
        QPainterPath s;
        s.moveTo(21, 28);
        s.lineTo(21, 21);
        s.cubicTo(21, 8, 43, 8, 43, 21);
        s.lineTo(43, 28);
        p.drawPath(s);
        line(32, 38, 32, 44);
    } else if (g == QLatin1String("exit")) {
        // From 125 degrees the arc sweeps 290 to 415, that is 55. The gap of 70 degrees is centred
        // on the top, where the vertical stroke passes through.
        p.drawArc(QRectF(12, 12, 40, 40), 125 * 16, 290 * 16);
        line(32, 8, 32, 32);
    } else if (g == QLatin1String("help")) {
        p.drawEllipse(QPointF(32, 32), 23, 23);
        QPainterPath q;
        q.moveTo(24, 25);
        q.cubicTo(24, 15, 40, 15, 40, 25);
        q.cubicTo(40, 32, 32, 32, 32, 39);
        p.drawPath(q);
        fill(true);
        p.drawEllipse(QPointF(32, 47), 2.5, 2.5);
    } else if (g == QLatin1String("note")) {
        poly({{10, 10}, {54, 10}, {54, 40}, {40, 54}, {10, 54}}, true);
        line(18, 22, 46, 22);
        line(18, 31, 40, 31);
        poly({{54, 40}, {40, 40}, {40, 54}});
    } else if (g == QLatin1String("skin")) {
        QPainterPath pal;
        pal.moveTo(32, 8);
        pal.cubicTo(12, 8, 6, 26, 8, 36);
        pal.cubicTo(10, 50, 26, 58, 34, 54);
        pal.cubicTo(40, 50, 32, 44, 38, 40);
        pal.cubicTo(46, 36, 56, 42, 56, 30);
        pal.cubicTo(56, 16, 46, 8, 32, 8);
        p.drawPath(pal);
        fill(true);
        p.drawEllipse(QPointF(22, 22), 3.5, 3.5);
        p.drawEllipse(QPointF(36, 18), 3.5, 3.5);
        p.drawEllipse(QPointF(19, 36), 3.5, 3.5);
    } else if (g == QLatin1String("clinic")) {
        p.drawRoundedRect(QRectF(8, 8, 48, 48), 10, 10);
        fill(true);
        // Without a pen the two bars keep their exact width of 10; the stroke would add 2.1 units
        // on each side.
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(27, 16, 10, 32), 2, 2);
        p.drawRoundedRect(QRectF(16, 27, 32, 10), 2, 2);
    } else if (g == QLatin1String("pill")) {
        p.save();
        // The capsule is drawn lying flat around the origin, then turned 45 degrees so that its
        // right end points up. save and restore keep this turn away from anything drawn later with
        // the same painter.
        p.translate(32, 32);
        p.rotate(-45);
        p.drawRoundedRect(QRectF(-22, -10, 44, 20), 10, 10);
        line(0, -10, 0, 10);
        p.restore();
    } else if (g == QLatin1String("thermo")) {
        p.drawRoundedRect(QRectF(26, 6, 12, 36), 6, 6);
        fill(true);
        p.drawEllipse(QPointF(32, 48), 9, 9);
        fill(false);
        line(42, 16, 50, 16);
        line(42, 25, 50, 25);
        line(42, 34, 48, 34);
    } else if (g == QLatin1String("invoice")) {
        // The lower edge is a torn-off zigzag: the points step 6 units to the left and alternate
        // between y = 56 and y = 52.
        poly({{14, 8}, {50, 8}, {50, 56}, {44, 52}, {38, 56}, {32, 52}, {26, 56}, {20, 52}, {14, 56}}, true);
        line(22, 22, 42, 22);
        line(22, 31, 42, 31);
        line(22, 40, 34, 40);
    } else if (g == QLatin1String("contract")) {
        docBody(10, 8, 34, 46);
        line(17, 24, 35, 24);
        line(17, 33, 31, 33);
        line(52, 22, 36, 48);
        line(36, 48, 34, 54);
    } else if (g == QLatin1String("gift")) {
        p.drawRect(QRectF(10, 24, 44, 12));
        p.drawRect(QRectF(14, 36, 36, 20));
        line(32, 24, 32, 56);
        QPainterPath bow;
        bow.moveTo(32, 24);
        // Each curve starts and ends at the knot (32,24), so one cubic is enough for a whole loop
        // of the bow.
        bow.cubicTo(22, 8, 12, 20, 32, 24);
        bow.moveTo(32, 24);
        bow.cubicTo(42, 8, 52, 20, 32, 24);
        p.drawPath(bow);
    } else if (g == QLatin1String("quote")) {
        QPainterPath b;
        b.addRoundedRect(QRectF(8, 10, 48, 34), 8, 8);
        p.drawPath(b);
        poly({{20, 44}, {16, 56}, {30, 44}});
        line(18, 24, 46, 24);
        line(18, 32, 38, 32);
    } else if (g == QLatin1String("lend")) {
        p.drawRect(QRectF(22, 8, 20, 18));
        QPainterPath h;
        h.moveTo(6, 40);
        h.lineTo(16, 40);
        h.lineTo(28, 46);
        h.lineTo(42, 46);
        // moveTo lifts the pen inside the same path, so these lines form three separate strokes
        // drawn by a single drawPath.
        h.moveTo(16, 40);
        h.cubicTo(24, 34, 34, 34, 40, 38);
        h.moveTo(6, 54);
        h.lineTo(24, 54);
        h.lineTo(56, 42);
        p.drawPath(h);
    } else if (g == QLatin1String("shield")) {
        QPainterPath s;
        s.moveTo(32, 6);
        s.lineTo(52, 14);
        s.cubicTo(52, 36, 44, 50, 32, 58);
        s.cubicTo(20, 50, 12, 36, 12, 14);
        s.closeSubpath();
        p.drawPath(s);
        poly({{22, 32}, {29, 39}, {42, 25}});
    } else if (g == QLatin1String("pos")) {
        p.drawRoundedRect(QRectF(10, 10, 44, 28), 4, 4);
        line(32, 38, 32, 46);
        p.drawRoundedRect(QRectF(14, 46, 36, 10), 3, 3);
        line(18, 20, 30, 20);
        line(18, 28, 40, 28);
    } else if (g == QLatin1String("stethoscope")) {
        QPainterPath s;
        s.moveTo(16, 8);
        s.lineTo(16, 24);
        s.cubicTo(16, 38, 36, 38, 36, 24);
        s.lineTo(36, 8);
        s.moveTo(26, 34);
        s.lineTo(26, 44);
        s.cubicTo(26, 56, 48, 56, 48, 44);
        s.lineTo(48, 38);
        p.drawPath(s);
        p.drawEllipse(QPointF(48, 33), 5, 5);
    } else if (g == QLatin1String("batch")) {
        p.drawRect(QRectF(8, 20, 20, 20));
        p.drawRect(QRectF(36, 20, 20, 20));
        line(8, 48, 56, 48);
        // Three strokes stand under the left box (8 to 28) and three under the right one (36 to
        // 56).
        for (qreal x : {12.0, 18.0, 22.0, 40.0, 44.0, 50.0}) line(x, 48, x, 56);
    } else {
        // An unknown or empty name gives an empty rounded square, so a mistyped glyph shows up as
        // a blank frame and raises no error.
        p.drawRoundedRect(QRectF(12, 12, 40, 40), 8, 8);
    }
}

// A transparent pixmap of `size` x `size` at the pixel ratio, painted by
// `paint` in the 64 x 64 box of the glyphs.
template <class Paint>
QPixmap drawnPixmap(int size, qreal dpr, Paint paint) {
    // The pixmap holds size times dpr real pixels, for example 40 x 40 for size 32 at 1.25. With
    // the ratio set before the painter is opened, the painting code goes on working in the
    // unscaled size.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content, and glyphs cover only part of it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 64 x 64 box onto the size: at size 32 the factor is 0.5 and the point (64,64) lands
    // on (32,32).
    p.scale(size / 64.0, size / 64.0);
    paint(p);
    return pm;
}
}  // namespace

QPixmap GlyphPixmap(const QString& glyph, const QColor& color, int size, qreal dpr) {
    return drawnPixmap(size, dpr, [&](QPainter& p) { drawGlyph(p, glyph, color); });
}

QPixmap TilePixmap(const QString& glyph, const QColor& base, int size, qreal dpr) {
    return drawnPixmap(size, dpr, [&](QPainter& p) {
        // The gradient runs from the top left to the bottom right corner, from slightly lighter to
        // slightly darker than the base colour.
        QLinearGradient g(0, 0, 64, 64);
        g.setColorAt(0, base.lighter(118));
        g.setColorAt(1, base.darker(108));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1, 1, 62, 62), 15, 15);
        // Shrinks the glyph about the centre of the box instead of its corner. A point at x = 8
        // moves to 32 - 24 * 0.62 = 17.12, so the whole box fits between 12.16 and 51.84 and
        // leaves a margin on the tile.
        p.translate(32, 32);
        p.scale(0.62, 0.62);
        p.translate(-32, -32);
        // drawGlyph sets its own pen and brush, so the missing pen and the gradient used for the
        // tile do not reach the glyph.
        drawGlyph(p, glyph, Qt::white);
    });
}

namespace {
// Draws at the size and pixel ratio each paint asks for.
class DrawnIconEngine : public QIconEngine {
public:
    DrawnIconEngine(QString glyph, QColor color, bool tile) : m_glyph(std::move(glyph)), m_color(color), m_tile(tile) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The picture stays square. In a 40 x 24 rectangle the side is 24 and the picture is moved
        // 8 to the right, which centres it.
        const int side = qMin(rect.width(), rect.height());
        // The ratio comes from the device being painted on, so a window moved to a screen with
        // another scaling gets a newly drawn picture. Without a device 1.0 is used.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QColor c = m_color;
        // Grey replaces the stored colour: a plain glyph turns grey itself, while a tile turns
        // grey and keeps its white glyph. Other modes look like the normal one.
        if (mode == QIcon::Disabled) c = QColor(160, 160, 160);
        QPixmap pm = m_tile ? TilePixmap(m_glyph, c, side, dpr) : GlyphPixmap(m_glyph, c, side, dpr);
        painter->drawPixmap(QRect(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side), pm);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        // paint() covers only the centred square, so the strips beside it in a size that is not
        // square must be cleared here. This pixmap has ratio 1, so `size` is a number of real
        // pixels.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    // QIcon calls this when a shared icon has to be detached, and the caller owns the copy. A new
    // member must be passed on here too, or copies lose it.
    QIconEngine* clone() const override { return new DrawnIconEngine(m_glyph, m_color, m_tile); }

private:
    QString m_glyph;
    QColor m_color;
    // With true, m_color is the colour of the tile and the glyph is white; with false, m_color is
    // the colour of the glyph.
    bool m_tile;
};
}  // namespace

// QIcon takes ownership of the engine, so nothing here deletes it.
QIcon TileIcon(const QString& glyph, const QColor& base) { return QIcon(new DrawnIconEngine(glyph, base, true)); }
QIcon GlyphIcon(const QString& glyph, const QColor& color) { return QIcon(new DrawnIconEngine(glyph, color, false)); }

}  // namespace shell
